# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# kingsgate-world try stopped while it builds: an interrupt, a hangup or a
# request to terminate waits until its private folder is gone and then ends
# the tool as the signal would have. A folder that SIGKILL left behind is
# removed by the next try, and nothing else in the temporary folder is: not
# a running try's folder, not another program's, not what a link there
# leads to.
source "$(dirname "$0")/lib.sh"
TOOL=$(readlink -f "${KINGSGATE_WORLD_TOOL:?the world tool is not given}")

# Sources that take seconds to build: a long text beside the world's own.
cp -r "$SOURCE/tools/world-source" "$WORK/src"
head -n 3000000 < <(yes 'あ') >"$WORK/src/long.txt"
mkdir -p "$WORK/tmp"
folders() { find "$WORK/tmp" -mindepth 1 -maxdepth 1 -name 'kingsgate-try-*'; }
has_folder() { [[ -n "$(folders)" ]]; }

# Starts try in the background, with the default action for every signal
# (a script's background job would ignore an interrupt), and waits until it
# has made its folder: it is building then.
start_try() {
  TMPDIR=$WORK/tmp env --default-signal "$TOOL" try "$WORK/src" </dev/null >"$WORK/out" 2>&1 &
  pid=$!
  eventually has_folder || fail "try made no folder: $(cat "$WORK/out")"
}

for signal in TERM INT HUP; do
  start_try
  kill "-$signal" "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  ((status == 128 + $(kill -l "$signal"))) ||
    fail "SIG$signal during the build: status $status, not the signal's: $(cat "$WORK/out")"
  [[ -z "$(ls -A "$WORK/tmp")" ]] || fail "SIG$signal during the build left $(ls -A "$WORK/tmp")"
done

# SIGKILL cannot be caught: the folder stays, for the next try to remove.
start_try
kill -KILL "$pid"
wait "$pid" || true
leftover=$(folders)
[[ -d "$leftover" ]] || fail "SIGKILL left no folder"

mkdir -p "$WORK/victim"
echo "the user's own" >"$WORK/victim/kept"
kept=("$WORK/tmp/kingsgate-try-$$-1" "$WORK/tmp/kingsgate-tried-1" "$WORK/tmp/kingsgate-try-999999999-2")
mkdir "${kept[0]}" "${kept[1]}" # a try of this script's, which runs; another program's
ln -s "$WORK/victim" "${kept[2]}"

# The next try, on sources with an error: it stops before the game.
rm "$WORK/src/long.txt" "$WORK/src/Abilities/Flame.txt"
set +e
TMPDIR=$WORK/tmp "$TOOL" try "$WORK/src" </dev/null >"$WORK/out" 2>&1
status=$?
set -e
((status == 1)) || fail "the next try gave status $status: $(cat "$WORK/out")"
[[ ! -e "$leftover" ]] || fail "the next try left the killed one's folder"
for path in "${kept[@]}"; do
  [[ -e "$path" || -L "$path" ]] || fail "the next try removed $path"
done
[[ "$(cat "$WORK/victim/kept")" == "the user's own" ]] || fail "the next try went through a link"
echo "PASS"
