# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# A stop from outside gives the terminal back as an exit does; continuing
# takes it again, repaints the whole screen and reads the keys typed meanwhile.
source "$(dirname "$0")/lib.sh"
use_fixture
start_shell
keys 'stty -g > modes.before' Enter
eventually test -s "$WORK/modes.before" || fail "terminal modes not saved"
tty=$(pane '#{pane_tty}')

is_stopped() { [[ "$(ps -o stat= -p "$1")" == T* ]]; }
user_has_terminal() {
  [[ "$(pane '#{alternate_on}')" == 0 && "$(pane '#{cursor_flag}')" == 1 ]] &&
    [[ "$(stty -g -F "$tty")" == "$(cat "$WORK/modes.before")" ]]
}

# Under sh, which has no job control, the stopped game keeps the terminal and
# nobody else resets it: what it holds then is the game's own doing.
keys 'clear' Enter
keys "sh -c '$GAME; echo EXIT=\$?'" Enter
wait_for 'AREA7' || fail "game did not start"
expect_hero_at 12 5
pid=$(ps -o pid= --ppid "$(game_pid)" | tr -d ' ')
[[ -n "$pid" ]] || fail "no game under sh"
kill -TSTP "$pid"
eventually is_stopped "$pid" || fail "the game did not stop"
eventually user_has_terminal || fail "terminal not restored while stopped"
screen_matches 'AREA7' && fail "the game's screen is on the main screen"
keys P # down, typed while stopped: the terminal keeps it
kill -CONT "$pid"
wait_for 'AREA7' || fail "not repainted after continuing"
[[ "$(pane '#{alternate_on}')" == 1 ]] || fail "alternate screen not taken back"
[[ "$(row 0)" == "##########門門門門門#"* ]] || fail "top row not repainted"
expect_hero_at 12 6
press Down
expect_hero_at 12 7
kill -TERM "$pid"
wait_for 'EXIT=143' || fail "the game did not end on TERM"

# Under the interactive shell the stop returns to its prompt, and fg resumes.
keys 'clear' Enter
keys "$GAME" Enter
wait_for 'AREA7' || fail "game did not start again"
signal_game TSTP
wait_for 'Stopped' || fail "the shell did not report the stop"
[[ "$(pane '#{alternate_on}')" == 0 ]] || fail "alternate screen left on while stopped"
[[ "$(pane '#{cursor_flag}')" == 1 ]] || fail "cursor left hidden while stopped"
keys 'fg' Enter
wait_for 'AREA7' || fail "not repainted after fg"
expect_hero_at 12 5
press Down
expect_hero_at 12 6
keys C-c
wait_for '^PROMPT\$ ?$' || fail "no prompt after the game"
