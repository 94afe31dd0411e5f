# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# A console too small for the game shows the note instead, on the Windows
# build under Wine (which takes its console's size from the pane at start);
# the player can then enlarge the window, and the game shows as soon as it
# fits.
source "$(dirname "$0")/lib.sh"
use_fixture
start_shell 50 15
start_with_console_helper "$(windows_path "$GAME")"
wait_for 'Please enlarge the console window' || fail "no note for a small console"
wait_for 'to at least 61 x 21\.' || fail "the note does not say the size needed"
wait_for 'It is now 50 x 15\.' || fail "the note does not say the size now"
screen | grep -q 'AREA7' && fail "game drawn into a console too small for it"

# Keys typed meanwhile wait, and act once the game can be seen. Wine's
# console keeps the size it started with: the helper enlarges its window as
# a player would, after the terminal has grown.
press Down
tm resize-window -t "$SESSION" -x 80 -y 25
[[ "$(ask_console 'size 80 25')" == enlarged ]] || fail "the console refused to enlarge the window"
wait_for 'AREA7' || fail "the game is not shown once the window fits"
screen | grep -q 'Please enlarge' && fail "the note stayed"
expect_hero_at 12 6
press Right
expect_hero_at 14 6
keys C-c
wait_for 'EXIT=58' || fail "Ctrl-C did not end the game"
