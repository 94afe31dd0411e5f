# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Ctrl-C ends the Windows build under Wine with the console's interrupt
# status and leaves the terminal as it was: modes, a visible cursor, and no
# game left on the screen. Output that is no console is refused.
source "$(dirname "$0")/lib.sh"
use_fixture
start_shell
keys 'stty -g > modes.before' Enter
keys "$WINE_RUN '$GAME'; echo EXIT=\$?" Enter
wait_for 'AREA7' || fail "area 7 not shown"
press Right
expect_hero_at 14 5
keys C-c
wait_for 'EXIT=58' || fail "Ctrl-C did not end the game with STATUS_CONTROL_C_EXIT"
[[ "$(pane '#{cursor_flag}')" == 1 ]] || fail "cursor left hidden"
screen | grep -q 'AREA7' && fail "the game's screen stayed"
keys 'stty -g > modes.after; cmp -s modes.before modes.after && echo MODES-SAME' Enter
wait_for 'MODES-SAME' || fail "terminal modes not restored"

cd "$WORK"
if "$WINE_RUN" "$GAME" </dev/null >out.txt 2>err.txt; then fail "ran without a console"; fi
grep -q '^kingsgate: ' err.txt || fail "no message on stderr: $(cat err.txt)"
[[ ! -s out.txt ]] || fail "wrote to standard output without a console"
