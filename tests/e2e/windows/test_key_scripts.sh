# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The exploration and adventure key scripts on the Windows build under Wine:
# the same screens as the POSIX build's at every step (the terminal build's
# steps, whose `source "$(dirname "$0")/lib.sh"` takes this folder's helpers).
source "$(dirname "$0")/../test_key_scripts.sh"
