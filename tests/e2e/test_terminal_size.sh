# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# A terminal too small for the game shows a note; keys typed meanwhile wait,
# and the game comes back once it fits. Output that is no terminal is refused.
source "$(dirname "$0")/lib.sh"
use_fixture
start_game
wait_for 'AREA7' || fail "area 7 not shown"
tm resize-window -t "$SESSION" -x 50 -y 15
wait_for '61' || fail "no note for a small terminal"
screen | grep -q 'AREA7' && fail "game drawn into a terminal too small for it"
tm resize-window -t "$SESSION" -x 80 -y 25
wait_for 'AREA7' || fail "game not repainted after the resize"
expect_hero_at 12 5
[[ "$(row 0)" == "##########門門門門門#"* ]] || fail "top row not repainted"

# Keys typed while the game cannot be seen wait, and act in order once it can.
tm resize-window -t "$SESSION" -x 50 -y 15
wait_for '61' || fail "no note for a small terminal"
press Down 3
press Right # a wall three columns on: half step, after the moves down
screen_matches 'AREA7' && fail "game drawn into a terminal too small for it"
tm resize-window -t "$SESSION" -x 80 -y 25
wait_for 'AREA7' || fail "game not repainted after the resize"
expect_hero_at 13 8

cd "$WORK"
if "$GAME" </dev/null >out.txt 2>err.txt; then fail "ran without a terminal"; fi
[[ $(wc -l <err.txt) -eq 1 ]] || fail "expected one line on stderr, got: $(cat err.txt)"
[[ ! -s out.txt ]] || fail "wrote to standard output without a terminal"
