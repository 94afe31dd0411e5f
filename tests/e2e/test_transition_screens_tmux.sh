# Transitions under tmux's own name, which gives every sequence the presenter
# knows: SU and SD, ICH and DCH, ECH and EL.
source "$(dirname "$0")/transition_screens.sh"
check_transition_screens tmux-256color
