# Helpers for the end-to-end tests: run the real game in a private tmux
# server on a copy of a fixture world, type keys and read the screen.
set -euo pipefail

GAME=$(readlink -f "$1")
SOURCE=${KINGSGATE_SOURCE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
FIXTURE="$SOURCE/tests/fixtures/e2e_world"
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

# Copies the fixture world into the scratch folder the game runs in.
use_fixture() { cp -r "$FIXTURE/." "$WORK/"; }

# Starts an interactive shell in tmux (80 x 25) in the scratch folder.
start_shell() {
  local cols=${1:-80} rows=${2:-25}
  tm new-session -d -s "$SESSION" -x "$cols" -y "$rows" -c "$WORK" \
    "env -i HOME=$WORK HISTFILE=/dev/null TERM=screen-256color LANG=C.UTF-8 PS1='PROMPT\$ ' bash --norc --noprofile"
  wait_for 'PROMPT\$' || fail "shell did not start"
}

# Starts the game in the shell and waits for the first screen.
start_game() {
  start_shell "$@"
  tm send-keys -t "$SESSION" "$GAME; echo EXIT=\$?" Enter
}

screen() { tm capture-pane -p -t "$SESSION"; }
screen_with_attributes() { tm capture-pane -p -e -t "$SESSION"; }
row() { screen | sed -n "$(($1 + 1))p"; }

# Waits (up to 10 s) until the screen matches the extended regex.
wait_for() {
  local pattern=$1 i
  for ((i = 0; i < 200; i++)); do
    if screen | grep -Eq -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# Waits until the screen stops changing, so a key's effect has landed.
settle() {
  local before after i
  before=$(screen)
  for ((i = 0; i < 100; i++)); do
    sleep 0.1
    after=$(screen)
    [[ "$after" == "$before" ]] && return 0
    before=$after
  done
}

keys() { tm send-keys -t "$SESSION" "$@"; }
press() {
  local key=$1 count=${2:-1} i
  for ((i = 0; i < count; i++)); do keys "$key"; done
  settle
}

# Column of the hero glyph on a screen row, or -1.
hero_column() {
  local line
  line=$(row "$1")
  python3 -c 'import sys; s=sys.argv[1]; print(s.find("\u25cf"))' "$line"
}

# The character at index i of a screen row (columns, while the row before it
# holds only single-width text).
char_at() {
  python3 -c 'import sys; s=sys.argv[1]; i=int(sys.argv[2]); print(s[i] if i < len(s) else "")' "$(row "$1")" "$2"
}

expect_hero_at() {
  local x=$1 y=$2 got
  got=$(hero_column "$y")
  [[ "$got" == "$x" ]] || fail "hero expected at column $x of row $y, found $got"
}
