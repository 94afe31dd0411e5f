# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# NO_COLOR: the game sets no colour; text keeps the terminal's own, and the
# Queen's bright marker shows in bold.
source "$(dirname "$0")/lib.sh"
use_fixture
start_shell
keys "NO_COLOR=1 $GAME; echo EXIT=\$?" Enter
wait_for 'AREA7' || fail "area 7 not shown"
# An SGR colour: a foreground or background, normal or bright, or 256-colour.
colour=$'\e\\[([0-9;]*;)?(3[0-8]|4[0-8]|9[0-7]|10[0-7])[;m]'
screen_with_attributes | grep -Eq "$colour" && fail "colours set: $(screen_with_attributes | grep -E "$colour" | head -2 | cat -v)"

press Down 7
expect_hero_at 12 12
press Right 24
wait_for 'AREA8' || fail "no transition to area 8"
queen_shown() { [[ "$(char_at 3 20)" == "后" ]]; }
eventually queen_shown || fail "no Queen marker"
screen_with_attributes | sed -n 4p | grep -q $'\e\\[[0-9;]*1[;m][^后]*后' || fail "Queen marker not bold"
screen_with_attributes | grep -Eq "$colour" && fail "colours set in area 8"
true
