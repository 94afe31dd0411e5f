# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# Saves on the shipped world: a battle won and the game stopped with Q leave
# a save in the user's state folder and the world folder as it was; the next
# start offers to continue, which puts the hero back where he stood, and a
# new game starts from the world's hero. A state folder that cannot be read
# is said in one line and nothing in it is lost.
source "$(dirname "$0")/lib.sh"
WORLD="$SOURCE/data"
STATE="$WORK/state"
# What the world holds, to compare after play.
world_sums() { (cd "$WORLD" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
world_sums >"$WORK/world-before"
start_shell 80 25

# The screen column of the hero's glyph on row y: the shipped world's rows
# hold double-width walls before it. -1 when he is not on the row.
hero_screen_column() {
  local line prefix
  line=$(row "$1")
  prefix=${line%%●*}
  if [[ "$prefix" == "$line" ]]; then echo -1; else printf '%s' "$prefix" | wc -L; fi
}
hero_stands_at() { [[ "$(hero_screen_column "$2")" == "$1" ]]; }

# A first game: the Pawn near the start comes; strike until it falls and the
# game says it saved; then stop with Q, which saves again.
keys "XDG_STATE_HOME=$STATE $GAME --adventure --seed=1 $WORLD; echo EXIT=\$?" Enter
new_game
wait_for 'Lv 1  HP 30/30' || fail "the shipped world's hero is not shown"
keys Right
wait_for 'appears!' || fail "no battle came"
for ((i = 0; i < 40; i++)); do
  screen_matches 'Saved\.' && break
  keys Enter
  sleep 0.3
done
wait_for 'Saved\.' || fail "no save after the battle"
wait_for 'AREA|Arrows: walk' || true
keys q
wait_for 'Save and stop the adventure' || fail "Q does not ask"
keys y
wait_for 'EXIT=0' || fail "the game did not stop"

save=("$STATE"/kingsgate/data-*.save)
[[ -f "${save[0]}" ]] || fail "no save in the state folder: $(ls -R "$STATE")"
world_sums >"$WORK/world-after"
cmp -s "$WORK/world-before" "$WORK/world-after" || fail "the world's folder was written"
if git -C "$SOURCE" rev-parse --git-dir >/dev/null 2>&1; then
  [[ -z "$(git -C "$SOURCE" status --porcelain -- data)" ]] || fail "git sees data/ changed"
fi
read -r x y < <(sed -n 's/^place //p' "${save[0]}")
level=$(sed -n 's/^level //p' "${save[0]}")
area=$(sed -n 's/^area //p' "${save[0]}")

# Continue: the hero where he stood, at his level.
keys "clear; XDG_STATE_HOME=$STATE $GAME --adventure $WORLD; echo EXIT=\$?" Enter
wait_for '> Continue' || fail "no Continue offered"
screen_matches "Saved: .*  Lv $level  in area $area" || fail "the title does not show the save"
keys Enter
wait_for "Lv $level  HP" || fail "not continued at level $level"
eventually hero_stands_at "$x" "$y" || fail "the hero is not where he was saved ($x, $y)"
keys C-c
wait_for '^PROMPT\$ *$' || fail "Ctrl-C did not end the game"

# New game: the world's hero at the world's start; the save stays until the
# new game saves.
cp "${save[0]}" "$WORK/saved-before"
keys "clear; XDG_STATE_HOME=$STATE $GAME --adventure $WORLD; echo EXIT=\$?" Enter
wait_for '> Continue' || fail "no Continue offered the second time"
new_game
wait_for 'Lv 1  HP 30/30' || fail "the new game is not the world's hero"
eventually hero_stands_at 20 9 || fail "the new game's hero is not at the world's start"
keys C-c
wait_for '^PROMPT\$ *$' || fail "Ctrl-C did not end the new game"
cmp -s "$WORK/saved-before" "${save[0]}" || fail "the new game wrote over the save unsaved"

# A state folder that cannot be read: kingsgate/ is a file. The game says so,
# plays on, and cannot save; the file stays as it was.
rm -rf "$STATE"
mkdir -p "$STATE"
echo "not a folder" >"$STATE/kingsgate"
keys "clear; XDG_STATE_HOME=$STATE $GAME --adventure $WORLD 2>$WORK/err.txt; echo EXIT=\$?" Enter
wait_for 'The save cannot be read\.' || fail "the unreadable state folder is not said"
wait_for 'nothing will be saved over it' || fail "the title does not say saves are off"
new_game
wait_for 'Lv 1  HP 30/30' || fail "no new game after the note"
keys q
wait_for 'Save and stop the adventure' || fail "Q does not ask"
keys y
wait_for 'Could not save\. Stop without saving\?' || fail "stopping does not say the save failed"
keys y
wait_for 'EXIT=0' || fail "the game did not stop"
[[ "$(cat "$STATE/kingsgate")" == "not a folder" ]] || fail "the state file changed"
[[ "$(wc -l <"$WORK/err.txt")" == 1 ]] || fail "not one line on stderr: $(cat "$WORK/err.txt")"
grep -q "^kingsgate: $STATE/kingsgate/data-.*\.save: Not a directory; it cannot be set aside, so nothing was saved$" \
  "$WORK/err.txt" || fail "stderr: $(cat "$WORK/err.txt")"
world_sums >"$WORK/world-after"
cmp -s "$WORK/world-before" "$WORK/world-after" || fail "the world's folder was written"
