# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The Debian package: built by dpkg-buildpackage from debian/ (through
# tools/debian-package, which holds lintian to it), the same bytes when built
# again elsewhere, laid out as Debian's games are; dpkg installs it (into a
# scratch root with a database of its own, so the machine is left as it was),
# and the installed game starts from /usr/games on the installed world, with
# documentation whose links resolve.
source "$(dirname "$0")/lib.sh"
for tool in dpkg-buildpackage dh lintian; do
  command -v $tool >/dev/null || { echo "no $tool here: skipped"; exit 77; }
done

# Built twice at once, in folders of different names, with another umask and
# time zone the second time.
KINGSGATE_JOBS=4 "$SOURCE/tools/debian-package" "$WORK/first" >"$WORK/first.log" 2>&1 &
first=$!
(umask 077 && TZ=Asia/Tokyo KINGSGATE_JOBS=4 \
  "$SOURCE/tools/debian-package" --no-lint "$WORK/second" >"$WORK/second.log" 2>&1) ||
  fail "the second build failed: $(tail -n 20 "$WORK/second.log")"
wait $first || fail "the package failed to build or lintian found tags: $(tail -n 30 "$WORK/first.log")"
debs=("$WORK"/first/kingsgate_*.deb)
((${#debs[@]} == 1)) && [[ -f "${debs[0]}" ]] || fail "no single kingsgate_*.deb: ${debs[*]}"
deb=${debs[0]}
cmp -s "$deb" "$WORK/second/$(basename "$deb")" ||
  fail "built twice, the package differs (diffoscope shows where)"

[[ "$(dpkg-deb --field "$deb" Package)" == kingsgate ]] || fail "package name"
[[ "$(dpkg-deb --field "$deb" Version)" == "$(python3 "$SOURCE/tools/changelog" version)" ]] ||
  fail "the package's version is not the project's"
[[ "$(dpkg-deb --field "$deb" Section)" == games ]] || fail "section"
dpkg-deb --field "$deb" Depends | grep -q 'libc6' || fail "no dependency on the C library"
dpkg-deb --field "$deb" Depends | grep -q 'libtinfo6' || fail "no dependency on the terminfo library"
contents=$(dpkg-deb --contents "$deb")
app=invalid.kingsgate.kingsgate
for file in ./usr/games/kingsgate ./usr/games/kingsgate-world \
  ./usr/share/games/kingsgate/world/map_form/map1/1.txt ./usr/share/man/man6/kingsgate.6.gz \
  ./usr/share/man/man6/kingsgate-world.6.gz ./usr/share/doc/kingsgate/changelog.gz \
  ./usr/share/doc/kingsgate/copyright ./usr/share/doc/kingsgate/README.md \
  ./usr/share/doc/kingsgate/CHANGELOG.md "./usr/share/applications/$app.desktop" \
  "./usr/share/metainfo/$app.metainfo.xml" "./usr/share/icons/hicolor/scalable/apps/$app.svg" \
  "./usr/share/icons/hicolor/128x128/apps/$app.png" "./usr/share/icons/hicolor/256x256/apps/$app.png"; do
  grep -q " $file\$" <<<"$contents" || fail "$file not in the package"
done
if grep -E ' \./usr/(bin|share/kingsgate)/' <<<"$contents"; then
  fail "the package has files where Debian's games do not go"
fi

# apt would accept it: its dependencies are met on this machine.
if command -v apt-get >/dev/null; then
  apt-get install -s "$deb" >"$WORK/apt.log" 2>&1 || fail "apt refuses it: $(cat "$WORK/apt.log")"
  grep -q '^Inst kingsgate ' "$WORK/apt.log" || fail "apt would not install it: $(cat "$WORK/apt.log")"
fi

ROOT="$WORK/root"
mkdir -p "$ROOT/var/lib/dpkg/info" "$ROOT/var/lib/dpkg/updates"
touch "$ROOT/var/lib/dpkg/status"
# The scratch database knows none of the system's packages, so dependencies
# are taken as met; apt checked them above.
dpkg --root="$ROOT" --force-depends --force-script-chrootless -i "$deb" >"$WORK/dpkg.log" 2>&1 ||
  fail "dpkg failed: $(cat "$WORK/dpkg.log")"
dpkg --root="$ROOT" -s kingsgate | grep -q '^Status: install ok installed' || fail "not installed"

# What it installed reads on its own and names Debian's folders.
check_installed_desktop_and_docs "$ROOT/usr" "$app"
grep -q '/usr/games/kingsgate' "$ROOT/usr/share/doc/kingsgate/README.md" ||
  fail "the installed README does not say where the game is"
zcat "$ROOT/usr/share/man/man6/kingsgate.6.gz" | grep -qxF '.I /usr/share/games/kingsgate/world' ||
  fail "kingsgate(6) does not name the installed world"
zcat "$ROOT/usr/share/doc/kingsgate/changelog.gz" | head -n 1 | grep -q '^kingsgate (' ||
  fail "changelog.gz is not the Debian changelog"

mkdir "$WORK/empty"
start_shell
keys "cd empty; $ROOT/usr/games/kingsgate; echo EXIT=\$?" Enter
wait_for '^＃＃＃＃＃＃ ' || fail "the packaged game did not start on its world"
signal_game TERM
wait_for 'EXIT=143' || fail "the game did not end on TERM"
