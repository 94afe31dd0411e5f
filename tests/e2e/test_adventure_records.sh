# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The adventure's records in a terminal, on the small world every foe of
# which falls to one blow: an enemy shows in a colour of its own, not the
# terrain's; the ending shows the run's summary and its new best; started
# again, the title still shows that summary and the world's best runs, kept
# in the state folder beside the save.
source "$(dirname "$0")/lib.sh"
use_fixture adventure_world
start_shell 80 25
play() { keys "clear; $GAME --adventure --seed=5 $WORK; echo EXIT=\$?" Enter; }

# The SGR parameters in force at the first cell of a row showing the
# character, from the capture with its attributes: the last escape before it
# on that row.
attributes_of() {
  screen_with_attributes | python3 -c '
import re, sys
char = sys.argv[1]
for line in sys.stdin.read().split("\n"):
    at = line.find(char)
    if at < 0:
        continue
    codes = re.findall(r"\x1b\[([0-9;]*)m", line[:at])
    print(codes[-1] if codes else "")
    break
' "$1"
}

play
new_game
wait_for 'AREA7' || fail "area 7 not shown"
press Right 19
expect_hero_at 57 9
keys Right
wait_for 'AREA8' || fail "no way into area 8"
wait_for '兵' || fail "no Pawn in area 8"
pawn=$(attributes_of '兵')
wall=$(attributes_of '#')
[[ -n $pawn && $pawn != "$wall" ]] ||
  fail "the Pawn's colour ($pawn) is not its own beside the terrain's ($wall)"

# The Pawn comes; then the Queen, the gate and the King.
keys x
wait_for 'ポーン appears!' || fail "the Pawn never came"
keys Enter
keys Enter
wait_for 'Saved\.' || fail "no save after the first battle"
wait_for 'AREA8' || fail "the curtain did not open again"
adventure_fixture_to_the_ending
for line in 'Time played [0-9]+:[0-9][0-9]' 'Battles won 3, fled 0' 'Herbs used 0, defeats 0' \
  'Normal, seed 5, chase in time' 'A new best: fastest, fewest defeats!'; do
  wait_for "$line" || fail "the ending's summary lacks '$line'"
done
keys Space
wait_for 'EXIT=0' || fail "the game did not end after the ending"
best=("$WORK"/.local/state/kingsgate/*.best)
[[ -f "${best[0]}" ]] || fail "no best runs beside the save: $(ls -a "$WORK"/.local/state/kingsgate)"

# Started again: the ended run's summary and the best runs on the title.
play
wait_for 'The King has fallen: this tale is told\.' || fail "the title forgot the ending"
for line in 'Battles won 3, fled 0' 'Normal, seed 5, chase in time' \
  'Normal +[0-9]+:[0-9][0-9]  #5 +0 in [0-9]+:[0-9][0-9]' 'Hard +- +-'; do
  screen_matches "$line" || fail "the title lacks '$line'"
done
keys Escape
wait_for 'EXIT=0' || fail "Esc on the title did not stop the game"
