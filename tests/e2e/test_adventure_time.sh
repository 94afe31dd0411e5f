# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Time in the adventure waits for the player: no enemy moves before the
# first key; the pause holds the screen still; ? shows the help; while the
# terminal is too small its note stops time (no battle after 5 seconds of
# it), and a key once it fits again lets the enemies come on.
source "$(dirname "$0")/lib.sh"
use_fixture adventure_world
# A Pawn in the start area, on the hero's row, 30 columns away.
echo "Pawn 7 51 10" >"$WORK/map_info/enemies1.txt"
start_shell 80 25
keys "$GAME --adventure; echo EXIT=\$?" Enter
new_game
wait_for 'Lv 1  HP 200/200' || fail "the adventure did not start"
wait_for '兵' || fail "no Pawn in the area"

# Still before the first key.
screen >"$WORK/first"
sleep 3
screen >"$WORK/later"
cmp -s "$WORK/first" "$WORK/later" || fail "something moved before the first key"

# The pause: the screen holds still for 3 seconds.
keys Space
wait_for 'Paused\.' || fail "Space does not pause"
screen >"$WORK/paused"
sleep 3
screen >"$WORK/later"
cmp -s "$WORK/paused" "$WORK/later" || fail "something moved while paused"
keys x
wait_for 'Arrows: walk' || fail "a key does not end the pause"

# The help, and back.
keys '?'
wait_for 'HOW TO PLAY' || fail "? does not show the help"
screen_matches 'Attack up   \+[0-9]+ attack for 11 turns' || fail "the help lacks the commands"
screen_matches 'Saved after every battle and when you stop, in:' ||
  fail "the help does not say where the save is"
screen_matches "$WORK/.local/state/kingsgate/" || fail "the help does not name the save's folder"
keys x
wait_for 'Arrows: walk' || fail "a key does not leave the help"

# Too small: the note, and no battle however long it stays.
tm resize-window -t "$SESSION" -x 50 -y 15
wait_for '61' || fail "no note for a small terminal"
sleep 5
tm resize-window -t "$SESSION" -x 80 -y 25
wait_for 'Lv 1  HP 200/200' || fail "the game did not come back"
screen_matches 'appears!' && fail "a battle began while the terminal was too small"
screen_matches '■' && fail "the curtain closed while the terminal was too small"

# A key, and the Pawn comes on.
keys x
wait_for 'ポーン appears!' || fail "the Pawn did not come once the game could be seen"
keys C-c
