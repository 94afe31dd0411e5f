# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Ctrl-L repaints the whole screen after another program has written over it,
# and never reaches the game as a key.
source "$(dirname "$0")/lib.sh"
use_fixture
start_game
wait_for 'AREA7' || fail "area 7 not shown"
expect_hero_at 12 5

# Another program writes to the game's terminal.
printf '\033[2J\033[5;1HSCRIBBLE SCRIBBLE SCRIBBLE' >"$(pane '#{pane_tty}')"
wait_for 'SCRIBBLE' || fail "the scribble did not reach the terminal"

keys C-l
scribble_gone() { ! screen_matches 'SCRIBBLE'; }
eventually scribble_gone || fail "Ctrl-L did not repaint"
wait_for 'AREA7' || fail "area 7 not repainted"
[[ "$(row 0)" == "##########門門門門門#"* ]] || fail "top row not repainted"
expect_hero_at 12 5
press Right
expect_hero_at 14 5
