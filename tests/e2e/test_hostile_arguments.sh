# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Arguments and folder names that hold terminal sequences (a window title,
# colours, a C1 control, a byte that is no UTF-8): what the game and the
# world tool say of them on standard error shows those bytes as \xNN, so
# the terminal the lines reach acts on none of them.
source "$(dirname "$0")/lib.sh"
TOOL=${KINGSGATE_WORLD_TOOL:-}
ATTACK=$'\e]0;PWNED\a\e[31m\xc2\x9b2J\x9b\xff'
SHOWN='\x1B]0;PWNED\x07\x1B[31m\xC2\x9B2J\x9B\xFF'

# Runs a command and checks its standard error: the line it should hold
# (shown), and not one byte a terminal acts on but the line breaks.
expect_shown() {
  local what=$1 expected=$2
  shift 2
  "$@" >"$WORK/out" 2>"$WORK/err" </dev/null || true
  grep -qF -- "$expected" "$WORK/err" || fail "$what: $(cat -v "$WORK/err")"
  python3 - "$WORK/err" <<'EOF' || fail "$what: stderr holds what a terminal acts on: $(cat -v "$WORK/err")"
import sys
data = open(sys.argv[1], "rb").read()
text = data.decode("utf-8")  # raises on a byte that is no UTF-8
sys.exit(1 if any((c < " " and c != "\n") or "\x7f" <= c <= "\x9f" for c in text) else 0)
EOF
}

expect_shown "an unknown option" "unrecognized option '--$SHOWN'" "$GAME" "--$ATTACK"
expect_shown "a world folder that is not there" "cannot enter the world folder $WORK/$SHOWN" \
  "$GAME" "$WORK/$ATTACK"
if [[ -n "$TOOL" ]]; then
  expect_shown "the tool's unknown command" "unknown command $SHOWN" "$TOOL" "$ATTACK"
  expect_shown "the tool's unknown option" "unrecognized option '--$SHOWN'" "$TOOL" check "--$ATTACK"
  expect_shown "a source folder that is not there" "no source folder $WORK/$SHOWN" \
    "$TOOL" build "$WORK/$ATTACK" "$WORK/built"
  expect_shown "a world folder that is not there" "cannot enter the folder $WORK/$SHOWN" \
    "$TOOL" check "$WORK/$ATTACK"
fi
echo "PASS"
