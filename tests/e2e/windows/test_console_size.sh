# A console too small for the game shows the note instead, on the Windows
# build under Wine (which takes its console's size from the pane at start);
# the player can then enlarge the window, and the game shows as soon as it
# fits.
source "$(dirname "$0")/lib.sh"
use_fixture
[[ -n ${KINGSGATE_CONSOLE_WINDOW:-} ]] || fail "KINGSGATE_CONSOLE_WINDOW names no program"
windows_path() { echo "Z:${1//\//\\}"; }
start_shell 50 15
# Wine's console keeps the size it started with: a program of the test's own
# enlarges the window as a player would, once told to by the trigger file.
keys "$WINE_RUN '$KINGSGATE_CONSOLE_WINDOW' '$(windows_path "$WORK/enlarge")' 80 25" \
  " '$(windows_path "$GAME")'; echo EXIT=\$?" Enter
wait_for 'Please enlarge the console window' || fail "no note for a small console"
wait_for 'to at least 61 x 21\.' || fail "the note does not say the size needed"
wait_for 'It is now 50 x 15\.' || fail "the note does not say the size now"
screen | grep -q 'AREA7' && fail "game drawn into a console too small for it"

# Keys typed meanwhile wait, and act once the game can be seen.
press Down
tm resize-window -t "$SESSION" -x 80 -y 25
touch "$WORK/enlarge"
eventually test -s "$WORK/enlarge.done" || fail "the window was not set"
[[ "$(cat "$WORK/enlarge.done")" == enlarged ]] || fail "the console refused to enlarge the window"
wait_for 'AREA7' || fail "the game is not shown once the window fits"
screen | grep -q 'Please enlarge' && fail "the note stayed"
expect_hero_at 12 6
press Right
expect_hero_at 14 6
keys C-c
wait_for 'EXIT=58' || fail "Ctrl-C did not end the game"
