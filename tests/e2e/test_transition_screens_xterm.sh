# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Transitions under xterm's name, whose terminfo entry has every sequence the
# presenter knows: SU and SD, ICH and DCH, ECH and EL with colour erase (tmux,
# the terminal here, understands them all).
source "$(dirname "$0")/transition_screens.sh"
check_transition_screens xterm-256color
