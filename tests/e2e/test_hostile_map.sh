# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Control bytes in a map file show as placeholders: they neither move the
# cursor nor reach the terminal as commands.
source "$(dirname "$0")/lib.sh"
use_fixture
# Row 3 of area 7: a title change, a screen clear, leaving the alternate
# screen, a bell, a C1 CSI, DEL, tab, a lone CR and a cut double-byte
# character, padded to the row's 59 bytes.
python3 - "$WORK/map_form/map1/7.txt" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, 'rb').read().split(b'\r\n')
hostile = b'#\x1b]0;PWNED\x07\x1b[2J\x1b[?1049l\x9b31m\x7f\t\rX'
hostile = hostile + b' ' * (58 - len(hostile)) + b'\x81'
assert len(hostile) == 59
lines[3] = hostile
open(path, 'wb').write(b'\r\n'.join(lines))
PY
start_game
wait_for 'AREA7' || fail "area 7 not shown"
expect_hero_at 12 5 # drawn after the whole area
[[ "$(pane '#{pane_title}')" != *PWNED* ]] || fail "the map retitled the terminal"
[[ "$(pane '#{alternate_on}')" == 1 ]] || fail "the map left the alternate screen"
line=$(row 3)
# 0x9B is a lead byte without its trail here: one placeholder.
[[ "$line" == "#?]0;PWNED??[2J?[?1049l?31m???X"*"?" ]] || fail "placeholders not shown: '$line'"
# Rows around it keep their places.
[[ "$(row 2)" == "#"*"#" ]] || fail "row 2 disturbed"
[[ "$(row 4)" == "#"*"#" ]] || fail "row 4 disturbed"
