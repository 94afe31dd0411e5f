# A console too small for the game shows the note instead, on the Windows
# build under Wine (which takes its console's size from the pane at start).
source "$(dirname "$0")/lib.sh"
use_fixture
start_game 50 18
wait_for 'Please enlarge the console window' || fail "no note for a small console"
wait_for 'to at least 61 x 21\.' || fail "the note does not say the size needed"
wait_for 'It is now 50 x 18\.' || fail "the note does not say the size now"
screen | grep -q 'AREA7' && fail "game drawn into a console too small for it"
keys C-c
wait_for 'EXIT=58' || fail "Ctrl-C did not end the game"
