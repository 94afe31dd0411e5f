# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Time in the adventure stops while the console is too small for the game, on
# the Windows build under Wine as on a terminal: a Pawn on its way to the hero
# starts no battle in 5 seconds of a window too small, and comes on once the
# window fits again and a key is pressed.
source "$(dirname "$0")/lib.sh"
use_fixture adventure_world
# A Pawn in the start area, on the hero's row, 20 columns away: two seconds
# or so of chasing.
echo "Pawn 7 41 10" >"$WORK/map_info/enemies1.txt"
start_shell 80 25
start_with_console_helper "$(windows_path "$GAME") --adventure"
new_game
wait_for 'Lv 1  HP 200/200' || fail "the adventure did not start"
wait_for '兵' || fail "no Pawn in the area"

# The first key wakes the Pawn (it can take a second to reach the game under
# Wine); once the Pawn has left its place the window is made too small.
home=$(row 9)
keys x
pawn_moved() { [[ "$(row 9)" != "$home" ]]; }
eventually pawn_moved || fail "the Pawn did not set out"
[[ "$(ask_console 'size 50 15')" == enlarged ]] || fail "the console refused to shrink the window"
wait_for 'Please enlarge the console window' || fail "no note for a window too small"
sleep 5
[[ "$(ask_console 'size 80 25')" == enlarged ]] || fail "the console refused to enlarge the window"
wait_for 'Lv 1  HP 200/200' || fail "the game did not come back"
# Nothing moves before a key either: a battle that had begun would show by now.
sleep 2
screen_matches '兵' || fail "the Pawn is gone"
screen_matches 'appears!' && fail "a battle began while the window was too small"
screen_matches '■' && fail "the curtain closed while the window was too small"

# A key, and the Pawn comes on.
keys x
wait_for 'ポーン appears!' || fail "the Pawn did not come once the game could be seen"
keys C-c
wait_for 'EXIT=' || fail "Ctrl-C did not end the game"
