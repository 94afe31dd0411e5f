# Transitions under GNU screen's name: scrolls with LF and RI, shifts with ICH
# and DCH, and no erase in colour.
source "$(dirname "$0")/transition_screens.sh"
check_transition_screens screen-256color
