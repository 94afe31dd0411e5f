# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The colours the Windows build gives its console, under Wine, started in a
# console whose own colours are white on blue (cmd's color 17): white on
# black for every cell of the first screen and bright white for the Queen's
# marker; with NO_COLOR the console's own colours, bright for bright. They
# are read from the console itself: Wine's terminal shows attribute 7 in the
# terminal's own colours, and keeps the blue of the cells before it.
source "$(dirname "$0")/lib.sh"
use_fixture
start_shell

# Every cell of the window in one attribute (two hex digits), but the
# Queen's at column 20 of row 3 when `queen` is given.
attributes_are() {
  local plain=$1 queen=${2:-} expected=() y x
  for ((y = 0; y < 25; y++)); do
    local line=()
    for ((x = 0; x < 80; x++)); do line+=("$plain"); done
    [[ -n $queen && $y == 3 ]] && line[20]=$queen
    expected+=("${line[*]}")
  done
  [[ "$(ask_console attributes)" == "$(printf '%s\n' "${expected[@]}")" ]]
}

for mode in colours no-colour; do
  if [[ $mode == colours ]]; then plain=07 bright=0f env=; else plain=17 bright=1f env=NO_COLOR=1; fi
  keys clear Enter
  start_with_console_helper "cmd /c color 17 & $(windows_path "$GAME")" "$env"
  wait_for 'AREA7' || fail "$mode: area 7 not shown"
  attributes_are "$plain" || fail "$mode: the first screen is not all $plain: $(ask_console attributes | sort | uniq -c | head -5)"
  press Down 7
  expect_hero_at 12 12
  press Right 24
  wait_for 'AREA8' || fail "$mode: no transition to area 8"
  queen_shown() { [[ "$(char_at 3 20)" == "后" ]]; }
  eventually queen_shown || fail "$mode: no Queen marker"
  attributes_are "$plain" "$bright" ||
    fail "$mode: area 8 is not $plain with the Queen $bright: $(ask_console attributes | sed -n 4p)"
  keys C-c
  # The pane's shell has no child left once the game and its cmd are gone.
  # Its screen is no witness: the shell may drop the rest of the line when
  # the interrupt reaches it first, and Wine's console may clear the screen
  # after the shell's new prompt.
  game_gone() { [[ -z "$(game_pid)" ]]; }
  eventually game_gone || fail "$mode: Ctrl-C did not end the game"
done
