# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Shared by the transition screen tests: after a transition in each
# direction, drawn by scrolling and shifting what the terminal showed, the
# screen is exactly what a repaint from nothing draws, characters and colours.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# The screen as text, each glyph that is not blank followed by its colours
# (a blank's foreground is never seen, and tmux leaves out blanks at the end
# of a row as it likes).
picture() {
  screen_with_attributes | python3 -c '
import re, sys
fg = bg = "default"  # the colours run on from one line to the next
for line in sys.stdin.read().split("\n"):
    out = []
    for part in re.split(r"(\x1b\[[0-9;]*m)", line):
        if part.startswith("\x1b["):
            for p in (part[2:-1] or "0").split(";"):
                n = int(p or 0)
                if n == 0: fg = bg = "default"
                elif 30 <= n <= 37 or 90 <= n <= 97: fg = n
                elif n == 39: fg = "default"
                elif 40 <= n <= 47 or 100 <= n <= 107: bg = n
                elif n == 49: bg = "default"
            continue
        for ch in part:
            out.append(ch if ch == " " else "%s[%s/%s]" % (ch, fg, bg))
    print("".join(out).rstrip())
'
}

# The screen after a transition (the caller has seen the hero on the entry
# edge, the last thing drawn), then the same after a repaint from a cleared
# screen: a terminal too small shows the note, and growing back draws
# everything.
expect_same_after_repaint() {
  local what=$1 before
  before=$(picture)
  tm resize-window -t "$SESSION" -x 50 -y 15
  wait_for 'Please enlarge' || fail "$what: no note for the small terminal"
  tm resize-window -t "$SESSION" -x 80 -y 25
  if ! eventually picture_is "$before"; then
    diff <(echo "$before") <(picture) >&2 || true
    fail "$what: the screen after the transition differs from a repaint"
  fi
}
picture_is() { [[ "$(picture)" == "$1" ]]; }

# Plays a transition in each direction with TERM=$1 and checks each screen.
check_transition_screens() {
  local term=$1
  use_fixture
  start_shell
  keys "TERM=$term $GAME" Enter
  wait_for 'AREA7' || fail "$term: area 7 not shown"
  press Down 7
  expect_hero_at 12 12
  press Right 22
  expect_hero_at 56 12
  press Right # half step onto the edge position
  expect_hero_at 57 12
  press Right
  wait_for 'AREA8' || fail "$term: no transition to area 8"
  expect_hero_at 0 12
  expect_same_after_repaint "$term right"
  press Left
  wait_for 'AREA7' || fail "$term: no transition back to area 7"
  expect_hero_at 57 12
  expect_same_after_repaint "$term left"
  press Left 23
  expect_hero_at 11 12
  press Up 10
  expect_hero_at 11 2
  press Up 3 # through the open gate
  wait_for 'AREA4' || fail "$term: no transition to area 4"
  expect_hero_at 11 19
  expect_same_after_repaint "$term up"
  press Down
  wait_for 'AREA7' || fail "$term: no transition down to area 7"
  expect_hero_at 11 0
  expect_same_after_repaint "$term down"
}
