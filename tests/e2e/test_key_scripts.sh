# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The exploration and adventure key scripts (tests/e2e/screens/): the whole
# screen after every step is the one each script expects.
source "$(dirname "$0")/lib.sh"
source "$SOURCE/tests/e2e/key_script.sh"
start_shell
play_key_script exploration
play_key_script adventure
