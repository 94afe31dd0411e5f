# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# kingsgate-world try: the sources built, checked and played in a folder of
# their own, which goes once the game has ended, however it ended and
# whatever it saved; the sources and the user's folders are never written.
# And the tool's report, when it cannot be written, fails the run with a line
# on stderr.
source "$(dirname "$0")/lib.sh"
TOOL=$(readlink -f "${KINGSGATE_WORLD_TOOL:?the world tool is not given}")

# UTF-8 sources made from the adventure's fixture world.
FIXTURE=$SOURCE/tests/fixtures/adventure_world
while IFS= read -r file; do
  mkdir -p "$WORK/src/$(dirname "$file")"
  iconv -f CP932 -t UTF-8 "$FIXTURE/$file" >"$WORK/src/$file" || fail "cannot convert $file"
done < <(cd "$FIXTURE" && find . -name '*.txt')
mkdir -p "$WORK/tmp" "$WORK/home"
sums() { (cd "$WORK/src" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
BEFORE=$(sums)

# Nothing may be left behind: no temporary folder, nothing in the home
# folder (where the game keeps a player's state), no source changed.
expect_nothing_left() {
  [[ -z "$(ls -A "$WORK/tmp")" ]] || fail "$1: left in the temporary folder: $(ls -A "$WORK/tmp")"
  [[ -z "$(ls -A "$WORK/home")" ]] || fail "$1: written to the home folder: $(ls -A "$WORK/home")"
  [[ "$(sums)" == "$BEFORE" ]] || fail "$1: the sources changed"
}

start_shell 80 25
try_world() {
  keys "clear; TMPDIR=$WORK/tmp HOME=$WORK/home $TOOL try $1 $WORK/src; echo EXIT=\$?" Enter
}

# The adventure, quit at once: quitting saves first, and the game ends only
# once that save has been written (otherwise it asks again), so the run
# below has written a save, wherever the game keeps it.
try_world --adventure
new_game
wait_for 'AREA7' || fail "the adventure did not start on the built world"
keys q
keys y
wait_for 'EXIT=0' || fail "the adventure did not end after its save"
screen_matches 'src: 0 errors|world: 0 errors' || fail "no check report after the game"
expect_nothing_left "the adventure"

# The plain game, ended with Ctrl-C: the interrupt ends the game, and the
# tool lives on to remove the folder.
try_world ""
wait_for 'AREA7' || fail "the plain game did not start on the built world"
keys C-c
wait_for 'EXIT=' || fail "the game did not end on Ctrl-C"
expect_nothing_left "Ctrl-C"

# A world with an error is reported and not played.
mv "$WORK/src/Abilities/Flame.txt" "$WORK/Flame.txt"
BEFORE=$(sums)
set +e
TMPDIR=$WORK/tmp HOME=$WORK/home "$TOOL" try "$WORK/src" >"$WORK/out" 2>&1 </dev/null
status=$?
set -e
((status == 1)) || fail "a world with an error gave status $status"
grep -q "src/Abilities/Flame.txt:1:1: error: cannot be opened" "$WORK/out" || fail "no error line: $(cat "$WORK/out")"
expect_nothing_left "a world with an error"

# A report that cannot be written.
if [[ -w /dev/full ]]; then
  set +e
  "$TOOL" check "$SOURCE/data" >/dev/full 2>"$WORK/err"
  status=$?
  set -e
  ((status == 2)) || fail "an unwritable report gave status $status"
  grep -qx "kingsgate-world: cannot write the output: No space left on device" "$WORK/err" ||
    fail "no reason for the unwritable report: $(cat "$WORK/err")"
fi
echo "PASS"
