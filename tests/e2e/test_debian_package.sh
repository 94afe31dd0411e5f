# The Debian package: built by CPack, it holds the installation under /usr,
# dpkg installs it (into a scratch root with a database of its own, so the
# machine is left as it was), and the installed game starts on the installed
# world.
source "$(dirname "$0")/lib.sh"
command -v dpkg-deb >/dev/null || { echo "no dpkg here: skipped"; exit 77; }
BUILD=$(dirname "$GAME")
cpack --config "$BUILD/CPackConfig.cmake" -G DEB -B "$WORK/package" >"$WORK/cpack.log" 2>&1 ||
  fail "cpack failed: $(cat "$WORK/cpack.log")"
debs=("$WORK"/package/kingsgate_*.deb)
((${#debs[@]} == 1)) && [[ -f "${debs[0]}" ]] || fail "no single kingsgate_*.deb: ${debs[*]}"
deb=${debs[0]}

[[ "$(dpkg-deb --field "$deb" Package)" == kingsgate ]] || fail "package name"
[[ "$(dpkg-deb --field "$deb" Section)" == games ]] || fail "section"
dpkg-deb --field "$deb" Depends | grep -q 'libc6' || fail "no dependency on the C library"
dpkg-deb --field "$deb" Depends | grep -q 'libtinfo6' || fail "no dependency on the terminfo library"
contents=$(dpkg-deb --contents "$deb")
for file in ./usr/bin/kingsgate ./usr/share/kingsgate/world/map_form/map1/1.txt \
  ./usr/share/man/man6/kingsgate.6 ./usr/share/doc/kingsgate/README.md; do
  grep -q " $file\$" <<<"$contents" || fail "$file not in the package"
done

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

mkdir "$WORK/empty"
start_shell
keys "cd empty; $ROOT/usr/bin/kingsgate; echo EXIT=\$?" Enter
wait_for '^＃＃＃＃＃＃ ' || fail "the packaged game did not start on its world"
signal_game TERM
wait_for 'EXIT=143' || fail "the game did not end on TERM"
