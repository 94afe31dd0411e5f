# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Key scripts: the game driven by a list of keys, its whole screen compared
# after each step with the screen its script expects. The POSIX build and the
# Windows build under Wine play the same scripts against the same screens, so
# both show the same text at every step.
#
# A script (tests/e2e/screens/NAME.txt) opens with comment lines naming its
# world (a folder below the source) and the game's options:
#   # world: data
#   # options: --adventure
# then one block per step: a line "@@ KEY [COUNT]" (KEY as tmux names it,
# "start" for the first screen), then the 25 lines of the screen expected
# once the key has been pressed COUNT times (trailing blanks left out).
#
# With KINGSGATE_E2E_RECORD=1 a script's screens are written from the game
# instead, each once it has stood still for a second: for a new script, or
# after the game's screens changed on purpose.

SCREEN_ROWS=25

# A script's header: the lines before its first step.
script_header() { sed '/^@@ /,$d' "$1"; }
# A value of a script's header.
script_setting() { script_header "$1" | sed -n "s/^# $2: \?//p"; }

# Prints all the screen's rows once it has not changed for a second.
settled_screen() {
  local before now rows
  before=$(screen)
  while sleep 1; now=$(screen); [[ $now != "$before" ]]; do before=$now; done
  printf '%s\n' "$now"
  rows=$(printf '%s\n' "$now" | wc -l)
  for (( ; rows < SCREEN_ROWS; rows++)); do echo; done
}

play_key_script() {
  local script="$SOURCE/tests/e2e/screens/$1.txt" world options keyline key count expected
  world=$(script_setting "$script" world)
  options=$(script_setting "$script" options)
  rm -rf "${WORK:?}"/*
  cp -r "$SOURCE/$world/." "$WORK/"
  keys clear Enter
  keys "${WINE_RUN:+$WINE_RUN }'$GAME' $options; echo EXIT=\$?" Enter
  local record=${KINGSGATE_E2E_RECORD:-0} steps=()
  mapfile -t steps < <(grep -n '^@@ ' "$script")
  ((record)) && script_header "$script" >"$script.new"
  for keyline in "${steps[@]}"; do
    read -r key count <<<"${keyline#*:@@ }"
    [[ $key == start ]] || press "$key" "${count:-1}"
    if ((record)); then
      { echo "@@ ${keyline#*:@@ }"; settled_screen; } >>"$script.new"
      continue
    fi
    expected=$(sed -n "$((${keyline%%:*} + 1)),$((${keyline%%:*} + SCREEN_ROWS))p" "$script")
    screen_is() { [[ "$(screen)" == "$expected" ]]; }
    eventually screen_is ||
      fail "$1, after '${keyline#*:@@ }': the screen differs from the script's:
$(diff <(echo "$expected") <(screen))"
  done
  ((record)) && mv "$script.new" "$script"
  keys C-c
  # The shell's prompt again (a shell stops the line when its program dies of
  # the interrupt, as the POSIX game does), or the status Wine's ends with.
  wait_for '^(PROMPT\$ ?|EXIT=[0-9]+)$' || fail "$1: Ctrl-C did not end the game"
}
