# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# A save planted to take over the terminal, with window-title (OSC), colour
# and screen (CSI, also as C1 bytes) sequences in every field and in the
# state folder's own name: the adventure refuses it with its one line on
# standard error, which holds no byte below 0x20 but its line break, and the
# terminal's title and colours are as they were once that line is shown.
source "$(dirname "$0")/lib.sh"
WORLD="$SOURCE/data"
ATTACK=$'\e]0;PWNED\a\e]2;PWNED\e\\\e[31;41m\e[?25l\xc2\x9b42m\x9b44m\x9d0;PWNED\x9c\x7f'
STATE="$WORK/state-$ATTACK"
mkdir -p "$STATE"
# The shell in the pane starts the game through this script, so nothing of
# the attack is typed.
cat >"$WORK/play.sh" <<EOF
XDG_STATE_HOME=\$(printf '%s' "$WORK/state-"; cat "$WORK/attack") exec "$GAME" --adventure "$WORLD" 2>"$WORK/err"
EOF
printf '%s' "$ATTACK" >"$WORK/attack"
start_shell 80 25
title_before=$(pane '#{pane_title}')

# A first run leaves a save, so its name is the one the game looks for.
keys "bash $WORK/play.sh; echo EXIT=\$?" Enter
new_game
wait_for 'Lv 1  HP 30/30' || fail "the adventure did not start"
keys q
wait_for 'Save and stop the adventure' || fail "Q does not ask"
keys y
wait_for 'EXIT=0' || fail "the game did not stop"
save=("$STATE"/kingsgate/*.save)
[[ -f "${save[0]}" ]] || fail "no save in the state folder"

# The save, every field in it and its first line carrying the attack.
{
  printf 'kingsgate-adventure-save 1%s\n' "$ATTACK"
  for field in world name stats next-level exp level misc area place queen king gate; do
    printf '%s%s %s%s\n' "$ATTACK" "$field" "$ATTACK" "1"
  done
} >"$WORK/first-line.save"
{
  printf 'kingsgate-adventure-save 1\n'
  for field in world name stats next-level exp level misc area place queen king gate; do
    printf '%s%s %s\n' "$ATTACK" "$field" "$ATTACK"
  done
} >"$WORK/names.save"
{
  printf 'kingsgate-adventure-save 1\n'
  for field in world name stats next-level exp level misc area place queen king gate; do
    printf '%s %s\n' "$field" "$ATTACK"
  done
} >"$WORK/values.save"

for planted in first-line names values; do
  rm -f "$STATE"/kingsgate/*.refused-*
  cp "$WORK/$planted.save" "${save[0]}"
  # What follows the note on the screen; the line typed does not hold it.
  keys "clear; bash $WORK/play.sh; cat $WORK/err; echo AFTER-\$((6 * 7))" Enter
  wait_for 'It was set aside' || fail "$planted: the save is not refused on the title"
  keys x
  wait_for '^AFTER-42' || fail "$planted: the game did not stop from the title"

  grep -q 'set aside as' "$WORK/err" || fail "$planted: no refusal on stderr: $(cat -v "$WORK/err")"
  python3 - "$WORK/err" "$planted" <<'EOF' || fail "$planted: stderr holds what a terminal acts on: $(cat -v "$WORK/err")"
import sys
data = open(sys.argv[1], "rb").read()
bad = [b for b in data if (b < 0x20 and b != 0x0A) or b == 0x7F]
text = data.decode("utf-8")  # raises on a byte that is no UTF-8
bad += [c for c in text if 0x80 <= ord(c) <= 0x9F]
sys.exit(1 if bad or data.count(b"\n") != 1 else 0)
EOF
  [[ "$(pane '#{pane_title}')" == "$title_before" ]] ||
    fail "$planted: the terminal's title became $(pane '#{pane_title}')"
  after=$(screen_with_attributes | grep -a 'AFTER-42')
  [[ "$after" == "AFTER-42" ]] || fail "$planted: the colours changed: $(printf '%s' "$after" | cat -v)"
  [[ "$(pane '#{cursor_flag}')" == 1 ]] || fail "$planted: the cursor was hidden"
done
echo "PASS"
