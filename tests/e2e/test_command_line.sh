# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The command line: --help, --version and an unknown option answer on their
# streams with their statuses and leave the terminal's modes alone; WORLD
# names the folder to play, and a folder that is not there is one line.
source "$(dirname "$0")/lib.sh"
use_fixture
mkdir "$WORK/elsewhere"
cd "$WORK"

"$GAME" --help >out.txt 2>err.txt || fail "--help ended with $?"
grep -q '^Usage: kingsgate \[OPTION\]\.\.\. \[WORLD\]$' out.txt || fail "no usage: $(cat out.txt)"
grep -q -- '--version' out.txt && grep -q 'Ctrl-L' out.txt && grep -q 'map_form/' out.txt ||
  fail "help without the options, the keys or the world: $(cat out.txt)"
[[ ! -s err.txt ]] || fail "--help wrote to stderr: $(cat err.txt)"

"$GAME" --version >out.txt 2>err.txt || fail "--version ended with $?"
grep -Eqx 'kingsgate [0-9]+\.[0-9]+\.[0-9]+' out.txt || fail "version: $(cat out.txt)"

status=0
"$GAME" --bogus >out.txt 2>err.txt || status=$?
((status == 2)) || fail "an unknown option ended with $status"
[[ ! -s out.txt ]] || fail "an unknown option wrote to stdout"
[[ "$(cat err.txt)" == "kingsgate: unrecognized option '--bogus'
Try 'kingsgate --help' for more information." ]] || fail "unknown option said: $(cat err.txt)"

# On a terminal: the same answers, and the terminal's modes as they were.
start_shell 120 25
keys "stty -g >modes-before; $GAME --help; echo HELP=\$?; $GAME -V; echo VERSION=\$?; $GAME -x; echo BAD=\$?; stty -g >modes-after" Enter
wait_for 'BAD=2' || fail "the answers did not come"
screen_matches 'HELP=0' && screen_matches 'VERSION=0' && screen_matches "invalid option -- 'x'" ||
  fail "wrong answers on the terminal"
[[ "$(pane '#{alternate_on}')" == 0 ]] || fail "alternate screen left on"
eventually test -s modes-after || fail "modes not read"
cmp -s modes-before modes-after || fail "the terminal's modes changed"

# WORLD: the game plays the named folder from anywhere.
keys "clear; cd elsewhere; $GAME ..; echo EXIT=\$?" Enter
wait_for 'AREA7' || fail "the named world not played"
expect_hero_at 12 5
signal_game TERM
wait_for 'EXIT=143' || fail "the game did not end on TERM"

keys "clear; $GAME no-such-world; echo EXIT=\$?" Enter
wait_for 'EXIT=1' || fail "a missing world folder did not end with status 1"
screen_matches '^kingsgate: cannot enter the world folder no-such-world: No such file or directory$' ||
  fail "no line for the missing folder"
