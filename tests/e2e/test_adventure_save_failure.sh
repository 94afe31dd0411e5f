# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# A save that fails tells why: with a state folder where no folder can be
# made, stopping with Q and Y shows the short line on the screen, and after
# the game standard error holds one line with the save's file and the
# system's reason.
source "$(dirname "$0")/lib.sh"
use_fixture adventure_world
start_shell 80 25
keys "XDG_STATE_HOME=/proc/self $GAME --adventure 2>$WORK/err.txt; echo EXIT=\$?" Enter
new_game
wait_for 'Lv 1  HP 200/200' || fail "the adventure did not start"
keys q
wait_for 'Save and stop the adventure\?' || fail "Q does not ask"
keys y
wait_for 'Could not save\. Stop without saving\?' || fail "the failed save is not said"
keys y
wait_for 'EXIT=0' || fail "the game did not end"
mapfile -t lines <"$WORK/err.txt"
((${#lines[@]} == 1)) || fail "not one line on standard error: $(cat "$WORK/err.txt")"
[[ ${lines[0]} =~ ^kingsgate:\ /proc/self/kingsgate/.*\.save:\ could\ not\ save:\ No\ such\ file\ or\ directory$ ]] ||
  fail "the line does not name the file and the reason: ${lines[0]}"
