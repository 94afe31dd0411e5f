# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# An installation into a DESTDIR, at the prefix the build was configured
# with: every file where it belongs, the manual pages naming the folders the
# files went to, the desktop's files valid, and documentation whose links
# all resolve inside the installed doc folder. Started in a folder without a
# world, the installed game copies the installed world into the user's data
# folder and plays the copy; the installed files are never written, and a
# second start plays the user's copy as the user left it.
source "$(dirname "$0")/lib.sh"
BUILD=$(dirname "$GAME")
ROOT="$WORK/root"
DESTDIR="$ROOT" cmake --install "$BUILD" >"$WORK/install.log" ||
  fail "install failed: $(cat "$WORK/install.log")"
cache() { sed -n "s/^$1:[A-Z]*=//p" "$BUILD/CMakeCache.txt"; }
PREFIX=$(cache CMAKE_INSTALL_PREFIX)
APP=$(cache KINGSGATE_APP_ID)
USR="$ROOT$PREFIX"
WORLD="$PREFIX/share/kingsgate/world"
DOC="$PREFIX/share/doc/kingsgate"
for file in bin/kingsgate bin/kingsgate-world share/kingsgate/world/map_form/map1/7.txt \
  share/kingsgate/world/map_info/map1.txt share/kingsgate/world/Hero_Info/Hero_Status_Info.txt \
  share/man/man6/kingsgate.6 share/man/man6/kingsgate-world.6 share/doc/kingsgate/README.md \
  share/doc/kingsgate/CHANGELOG.md share/doc/kingsgate/LICENSE share/doc/kingsgate/adventure.md \
  share/doc/kingsgate/world-format.md share/doc/kingsgate/example-world/map_info/map1.txt \
  "share/applications/$APP.desktop" "share/metainfo/$APP.metainfo.xml" \
  "share/icons/hicolor/scalable/apps/$APP.svg" "share/icons/hicolor/128x128/apps/$APP.png" \
  "share/icons/hicolor/256x256/apps/$APP.png"; do
  [[ -f "$USR/$file" ]] || fail "$file not installed"
done
for size in 128 256; do
  [[ "$(od -An -tu1 -j16 -N8 "$USR/share/icons/hicolor/${size}x$size/apps/$APP.png" | tr -s ' ')" == \
    " 0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ]] ||
    fail "the $size icon is not $size by $size"
done

# The manual pages, the desktop entry and the README name this build's
# folders, wherever its prefix put them.
for page in kingsgate kingsgate-world; do
  grep -q "^\.TH .* \"[0-9]\{4\}-[0-9][0-9]-[0-9][0-9]\" \"kingsgate [0-9.]*\"" \
    "$USR/share/man/man6/$page.6" || fail "$page(6) has no date or version"
done
grep -qxF ".I $WORLD" "$USR/share/man/man6/kingsgate.6" || fail "kingsgate(6) does not name $WORLD"
grep -qxF ".I $DOC/adventure.md" "$USR/share/man/man6/kingsgate.6" ||
  fail "kingsgate(6) does not name $DOC/adventure.md"
grep -qxF ".I $DOC/world-format.md" "$USR/share/man/man6/kingsgate-world.6" ||
  fail "kingsgate-world(6) does not name $DOC/world-format.md"
if grep -n '/usr/share' "$USR/share/man/man6/"*.6 && [[ $PREFIX != /usr ]]; then
  fail "a manual page names /usr/share in a $PREFIX installation"
fi
grep -qxF "Exec=$PREFIX/bin/kingsgate" "$USR/share/applications/$APP.desktop" ||
  fail "the desktop entry does not start $PREFIX/bin/kingsgate"
grep -qF "$PREFIX/bin/kingsgate" "$USR/share/doc/kingsgate/README.md" ||
  fail "the installed README does not say where the game is"
if grep -n 'tools/\|build/' "$USR/share/doc/kingsgate/README.md"; then
  fail "the installed README speaks of the source tree"
fi

check_installed_desktop_and_docs "$USR" "$APP"

# The installed world tool reads the installed world clean.
"$USR/bin/kingsgate-world" check "$USR/share/kingsgate/world" >"$WORK/check.log" ||
  fail "the installed world does not check: $(cat "$WORK/check.log")"
"$USR/bin/kingsgate-world" check "$USR/share/doc/kingsgate/example-world" >"$WORK/check.log" ||
  fail "the installed example world does not check: $(cat "$WORK/check.log")"
installed_tree() { (cd "$ROOT" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort); }
installed_tree >"$WORK/tree-before"

mkdir "$WORK/empty"
start_shell
keys "cd empty; $USR/bin/kingsgate; echo EXIT=\$?" Enter
# Area 7 of the shipped world: its top row begins with a wall of ＃.
wait_for '^＃＃＃＃＃＃ ' || fail "the installed world not played"
COPY="$WORK/.local/share/kingsgate/world" # HOME is $WORK
[[ -f "$COPY/map_form/map1/7.txt" && -f "$COPY/Hero_Info/Hero_Status_Info.txt" ]] ||
  fail "no copy in the user's data folder"
cmp -s "$COPY/map_form/map1/7.txt" "$USR/share/kingsgate/world/map_form/map1/7.txt" ||
  fail "the copy differs from the installed world"
signal_game TERM
wait_for 'EXIT=143' || fail "the game did not end on TERM"

# The user's own change to the copy shows at the next start.
{
  printf 'COPYROW%52s\r\n' ''
  tail -n +2 "$COPY/map_form/map1/7.txt"
} >"$WORK/7.txt"
mv "$WORK/7.txt" "$COPY/map_form/map1/7.txt"
keys "clear; $USR/bin/kingsgate; echo EXIT=\$?" Enter
wait_for '^COPYROW' || fail "the second start did not play the user's copy"
signal_game TERM
wait_for 'EXIT=143' || fail "the game did not end on TERM"

installed_tree >"$WORK/tree-after"
cmp -s "$WORK/tree-before" "$WORK/tree-after" ||
  fail "the installed tree changed: $(diff "$WORK/tree-before" "$WORK/tree-after" | head)"
[[ -z "$(ls -A "$WORK/empty")" ]] || fail "the game wrote into the folder it was started in"
