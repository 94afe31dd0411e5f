# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Transitions under the VT100's name: a scroll region scrolled with LF and RI,
# relative moves without CHA and VPA, and neither shifts nor colour erase.
source "$(dirname "$0")/transition_screens.sh"
check_transition_screens vt100
