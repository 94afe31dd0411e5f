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
