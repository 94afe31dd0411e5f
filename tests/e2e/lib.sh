# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Helpers for the end-to-end tests: run the real game in a private tmux
# server on a copy of a fixture world, type keys and read the screen.
set -euo pipefail

GAME=$(readlink -f "$1")
SOURCE=${KINGSGATE_SOURCE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
SOCKET="kingsgate-e2e-$$"
SESSION=game
WORK=$(mktemp -d /tmp/kingsgate-e2e-XXXXXX)
export LANG=C.UTF-8 LC_ALL=C.UTF-8

tm() { tmux -L "$SOCKET" -f /dev/null "$@"; }

cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$WORK" 2>/dev/null || { sleep 0.2; rm -rf "$WORK"; }
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  echo "--- screen ---" >&2
  tm capture-pane -p -t "$SESSION" >&2 2>/dev/null || true
  exit 1
}

# Copies a fixture world (by default e2e_world) into the scratch folder the
# game runs in.
use_fixture() { cp -r "$SOURCE/tests/fixtures/${1:-e2e_world}/." "$WORK/"; }

# Starts an interactive shell in tmux (80 x 25) in the scratch folder.
start_shell() {
  local cols=${1:-80} rows=${2:-25}
  tm new-session -d -s "$SESSION" -x "$cols" -y "$rows" -c "$WORK" \
    "env -i HOME=$WORK HISTFILE=/dev/null TERM=screen-256color LANG=C.UTF-8 PS1='PROMPT\$ ' bash --norc --noprofile"
  wait_for 'PROMPT\$' || fail "shell did not start"
}

# Starts the game in the shell; the caller waits for the first screen.
start_game() {
  start_shell "$@"
  keys "$GAME; echo EXIT=\$?" Enter
}

screen() { tm capture-pane -p -t "$SESSION"; }
screen_with_attributes() { tm capture-pane -p -e -t "$SESSION"; }
row() { screen | sed -n "$(($1 + 1))p"; }
pane() { tm display -p -t "$SESSION" "$1"; }

# How long a wait may take before the test fails: generous, since a loaded
# machine running several tests at once can be slow to draw.
DEADLINE_SECONDS=${KINGSGATE_E2E_DEADLINE:-15}

# Polls until the command succeeds or the deadline passes.
eventually() {
  local end=$((SECONDS + DEADLINE_SECONDS))
  while ! "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}

screen_matches() { screen | grep -Eq -- "$1"; }
# Waits until the screen matches the extended regex.
wait_for() { eventually screen_matches "$1"; }

keys() { tm send-keys -t "$SESSION" "$@"; }
# Types a key count times; the caller then waits for the effect it expects.
press() {
  local key=$1 count=${2:-1} i
  for ((i = 0; i < count; i++)); do keys "$key"; done
}

# On the adventure's title, in either language, a new game with the
# settings the title shows: past Continue when a save offers it.
new_game() {
  wait_for '(>|＞) ?(New game|Continue|はじめから|つづきから)' || fail "no title"
  screen_matches '(>|＞) ?(Continue|つづきから)' && keys Down
  wait_for '(>|＞) ?(New game|はじめから)' || fail "no new game offered"
  keys Enter
}

# On the adventure fixture's world, from the fallen Pawn in area 8 (the hero
# at its left edge): on to the Queen, whose fall opens the gate, back through
# area 7 and up through the gate to the King, and his fall: the ending shows.
adventure_fixture_to_the_ending() {
  press Right 15
  wait_for 'クイーン blocks the way!' || fail "no battle with the Queen"
  keys Enter
  keys Enter
  wait_for 'The gate has opened' || fail "the gate did not open"
  press Left 16
  wait_for 'AREA7' || fail "no way back to area 7"
  press Left 22
  press Up 10
  wait_for 'AREA4' || fail "the open gate did not let the hero through"
  press Up 14
  wait_for 'キング blocks the way!' || fail "no battle with the King"
  keys Enter
  keys Enter
  wait_for 'THE END' || fail "no ending"
}

# The game started from this test's shell: the pane's shell runs it as its
# only child. Signals go to this process alone, never to a game found by name.
game_pid() { ps -o pid= --ppid "$(pane '#{pane_pid}')" | tr -d ' '; }
signal_game() {
  local pid
  eventually test -n "$(game_pid)" || fail "no game running in the pane"
  pid=$(game_pid)
  kill -"$1" "$pid"
}

# Index of the hero glyph on a screen row (its column while the text before
# it is single-width), or -1. Bash counts characters in the UTF-8 locale.
hero_column() {
  local line prefix
  line=$(row "$1")
  prefix=${line%%●*}
  if [[ "$prefix" == "$line" ]]; then echo -1; else echo "${#prefix}"; fi
}

# The character at index i of a screen row (its column, while the text before
# it is single-width).
char_at() {
  local line
  line=$(row "$1")
  echo "${line:$2:1}"
}

hero_is_at() { [[ "$(hero_column "$2")" == "$1" ]]; }
# Waits until the hero stands at column x of row y. A check that a key did
# nothing is only sure once a later key's effect has been seen, so tests follow
# such a check with a move.
expect_hero_at() {
  local x=$1 y=$2
  eventually hero_is_at "$x" "$y" || fail "hero expected at column $x of row $y, found $(hero_column "$y")"
}

# An installation under the folder $1 (its /usr or /usr/local): its desktop
# entry and metainfo, named $2, pass the desktop's validators where they are
# installed, and every link of its documentation resolves inside the doc
# folder.
check_installed_desktop_and_docs() {
  local usr=$1 app=$2
  if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$usr/share/applications/$app.desktop" || fail "desktop entry invalid"
  fi
  if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$usr/share/metainfo/$app.metainfo.xml" >"$WORK/appstream.log" ||
      fail "metainfo invalid: $(cat "$WORK/appstream.log")"
  fi
  python3 "$SOURCE/tests/support/check_links.py" "$usr/share/doc/kingsgate" ||
    fail "the installed documentation has broken links"
}
