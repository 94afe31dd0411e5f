# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Helpers for the smoke tests of the Windows build under Wine: those of the
# terminal build's end-to-end tests, with the game started through the
# project's Wine (tools/wine-run), whose server tools/build-windows has started.
# Wine's console does not follow a resized pane, and the terminal build's tests
# stay the authority on layout; the first key of a run can take a second or
# more under Wine, which the deadlines allow for.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

WINE_RUN="$SOURCE/tools/wine-run"

start_game() {
  start_shell "$@"
  keys "$WINE_RUN '$GAME'; echo EXIT=\$?" Enter
}

# A Windows path of a file below the scratch folder, as Wine names it.
windows_path() { echo "Z:${1//\//\\}"; }

# Starts a Windows command line under the test's console helper
# (console_window.cpp), which does what ask_console asks of the console the
# command runs on.
start_with_console_helper() {
  [[ -n ${KINGSGATE_CONSOLE_WINDOW:-} ]] || fail "KINGSGATE_CONSOLE_WINDOW names no program"
  local helper="$WINE_RUN '$KINGSGATE_CONSOLE_WINDOW' '$(windows_path "$WORK/console")'"
  keys "${2:-} $helper '$1'; echo EXIT=\$?" Enter
}

# Asks the console helper for something (see console_window.cpp) and prints
# its answer.
ask_console() {
  rm -f "$WORK/console.done"
  echo "$1" >"$WORK/console.asked"
  mv "$WORK/console.asked" "$WORK/console"
  eventually test -f "$WORK/console.done" || fail "the console helper did not answer '$1'"
  cat "$WORK/console.done"
}
