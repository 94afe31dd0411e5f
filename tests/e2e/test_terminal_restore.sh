# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Every way out leaves the terminal as it was: modes, main screen, cursor.
source "$(dirname "$0")/lib.sh"
use_fixture
start_shell
keys 'stty -g > modes.before' Enter
eventually test -s "$WORK/modes.before" || fail "terminal modes not saved"

only_the_prompt() { [[ "$(screen | grep -c .)" == 1 ]] && screen_matches '^PROMPT\$ ?$'; }

run_and_end() {
  local how=$1 expected_status=$2
  keys 'clear' Enter
  eventually only_the_prompt || fail "$how: screen not cleared"
  keys "$GAME" Enter
  wait_for 'AREA7' || fail "$how: game did not start"
  [[ "$(pane '#{alternate_on}')" == 1 ]] || fail "$how: not on the alternate screen"
  case $how in
    ctrl-c) keys C-c ;;
    *) signal_game "$how" ;;
  esac
  wait_for '^PROMPT\$ ?$' || fail "$how: no prompt after the game"
  keys 'echo EXIT=$?' Enter
  wait_for "EXIT=$expected_status" || fail "$how: expected exit status $expected_status"
  [[ "$(pane '#{alternate_on}')" == 0 ]] || fail "$how: alternate screen left on"
  [[ "$(pane '#{cursor_flag}')" == 1 ]] || fail "$how: cursor left hidden"
  screen | grep -q 'AREA7' && fail "$how: the game's screen stayed on the main screen"
  keys 'stty -g > modes.after; cmp -s modes.before modes.after && echo MODES-SAME' Enter
  wait_for 'MODES-SAME' || fail "$how: terminal modes not restored"
}

run_and_end ctrl-c 130
run_and_end TERM 143
run_and_end HUP 129
run_and_end SEGV 139
