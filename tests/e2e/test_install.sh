# An installation into a DESTDIR: started in a folder without a world, the
# installed game copies the installed world into the user's data folder and
# plays the copy; the installed files are never written, and a second start
# plays the user's copy as the user left it.
source "$(dirname "$0")/lib.sh"
BUILD=$(dirname "$GAME")
ROOT="$WORK/root"
DESTDIR="$ROOT" cmake --install "$BUILD" --prefix /usr >"$WORK/install.log" ||
  fail "install failed: $(cat "$WORK/install.log")"
for file in bin/kingsgate bin/kingsgate-world share/kingsgate/world/map_form/map1/7.txt \
  share/kingsgate/world/map_info/map1.txt share/kingsgate/world/Hero_Info/Hero_Status_Info.txt \
  share/man/man6/kingsgate.6 share/doc/kingsgate/README.md share/man/man6/kingsgate-world.6 \
  share/doc/kingsgate/world-format.md share/doc/kingsgate/example-world/map_info/map1.txt; do
  [[ -f "$ROOT/usr/$file" ]] || fail "$file not installed"
done
# The installed world tool reads the installed world clean.
"$ROOT/usr/bin/kingsgate-world" check "$ROOT/usr/share/kingsgate/world" >"$WORK/check.log" ||
  fail "the installed world does not check: $(cat "$WORK/check.log")"
"$ROOT/usr/bin/kingsgate-world" check "$ROOT/usr/share/doc/kingsgate/example-world" >"$WORK/check.log" ||
  fail "the installed example world does not check: $(cat "$WORK/check.log")"
installed_tree() { (cd "$ROOT" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
installed_tree >"$WORK/tree-before"

mkdir "$WORK/empty"
start_shell
keys "cd empty; $ROOT/usr/bin/kingsgate; echo EXIT=\$?" Enter
# Area 7 of the shipped world: its top row begins with a wall of ＃.
wait_for '^＃＃＃＃＃＃ ' || fail "the installed world not played"
COPY="$WORK/.local/share/kingsgate/world" # HOME is $WORK
[[ -f "$COPY/map_form/map1/7.txt" && -f "$COPY/Hero_Info/Hero_Status_Info.txt" ]] ||
  fail "no copy in the user's data folder"
cmp -s "$COPY/map_form/map1/7.txt" "$ROOT/usr/share/kingsgate/world/map_form/map1/7.txt" ||
  fail "the copy differs from the installed world"
signal_game TERM
wait_for 'EXIT=143' || fail "the game did not end on TERM"

# The user's own change to the copy shows at the next start.
{
  printf 'COPYROW%52s\r\n' ''
  tail -n +2 "$COPY/map_form/map1/7.txt"
} >"$WORK/7.txt"
mv "$WORK/7.txt" "$COPY/map_form/map1/7.txt"
keys "clear; $ROOT/usr/bin/kingsgate; echo EXIT=\$?" Enter
wait_for '^COPYROW' || fail "the second start did not play the user's copy"
signal_game TERM
wait_for 'EXIT=143' || fail "the game did not end on TERM"

installed_tree >"$WORK/tree-after"
cmp -s "$WORK/tree-before" "$WORK/tree-after" ||
  fail "the installed tree changed: $(diff "$WORK/tree-before" "$WORK/tree-after" | head)"
[[ -z "$(ls -A "$WORK/empty")" ]] || fail "the game wrote into the folder it was started in"
