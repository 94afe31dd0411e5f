# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Synchronized updates: a terminal that answers it has the mode gets each
# frame between its begin and its end, and the way out ends no update it did
# not begin; a terminal that says it lacks the mode, or does not answer, never
# sees the mode (st and kitty log a complaint for a stray end).
source "$(dirname "$0")/lib.sh"
use_fixture
start_shell

# How many times a byte string occurs in the log.
occurrences() { python3 -c 'import sys; print(open(sys.argv[1], "rb").read().count(sys.argv[2].encode()))' "$1" "$2"; }
# Whether every end in the log follows a begin that no end has closed yet.
ends_match_begins() {
  python3 - "$1" <<'PY'
import re, sys
depth = 0
for m in re.finditer(rb"\x1b\[\?2026([hl])", open(sys.argv[1], "rb").read()):
    depth += 1 if m.group(1) == b"h" else -1
    if depth not in (0, 1):
        sys.exit(1)
sys.exit(0 if depth == 0 else 1)
PY
}

for answer in set reset unrecognized none; do
  log="$WORK/output-$answer"
  keys 'clear' Enter
  keys "python3 $SOURCE/tests/e2e/answering_terminal.py $log $answer $GAME; echo EXIT=\$?" Enter
  wait_for 'AREA7' || fail "$answer: game did not start"
  press Down 2
  expect_hero_at 12 7
  keys C-c
  wait_for 'EXIT=130' || fail "$answer: the game did not end on Ctrl-C"
  begins=$(occurrences "$log" $'\e[?2026h')
  ends=$(occurrences "$log" $'\e[?2026l')
  if [[ $answer == set || $answer == reset ]]; then
    ((begins > 0)) || fail "$answer: no frame in a synchronized update"
    ends_match_begins "$log" || fail "$answer: $begins begins, $ends ends, not in pairs"
  else
    ((begins == 0 && ends == 0)) || fail "$answer: the mode was used ($begins begins, $ends ends)"
  fi
done
