# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Ctrl-L repaints the whole screen after another program has written over it,
# and never reaches the game as a key, on the Windows build under Wine: the
# terminal build's steps, whose `source "$(dirname "$0")/lib.sh"` takes this
# folder's helpers, which start the game through Wine.
source "$(dirname "$0")/../test_repaint.sh"
