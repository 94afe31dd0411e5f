# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Transitions under GNU screen's name, whose terminfo entry has SU and SD, ICH
# and DCH, but no ECH and no colour erase.
source "$(dirname "$0")/transition_screens.sh"
check_transition_screens screen-256color
