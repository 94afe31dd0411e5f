# What Windows reads of the program, in the built game and in the zip's:
# its icon, its application manifest and its version, as objdump lists the
# resources; the version the same as the game's own --version.
source "$(dirname "$0")/lib.sh"
zip="$(dirname "$GAME")/kingsgate-windows-x64.zip"
[[ -f $zip && ! $GAME -nt $zip ]] || fail "no zip as new as the game: run tools/build-windows"
(cd "$WORK" && cmake -E tar xf "$zip")
version=$("$WINE_RUN" "$GAME" --version </dev/null | tr -d '\r' | head -n 1)
[[ $version == "kingsgate "* ]] || fail "no version from the game: '$version'"
version=${version#kingsgate }

for exe in "$GAME" "$WORK/kingsgate-windows-x64/kingsgate.exe"; do
  # The resource types at the top of the tree: icons, the icon group, the
  # version and the manifest.
  types=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n '/^The .rsrc Resource Directory/,$p' |
    grep -E '^0[0-9a-f]{2}   Entry: ID: ' | sed -E 's/.*ID: 0x0*([0-9a-f]+),.*/\1/' | tr '\n' ' ')
  [[ $types == "3 e 10 18 " ]] || fail "$exe: resource types '$types', not icon, group, version, manifest"
  manifest=$(strings -a "$exe")
  for setting in 'requestedExecutionLevel level="asInvoker"' '8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a' \
    '<longPathAware xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">true' \
    '<activeCodePage xmlns="http://schemas.microsoft.com/SMI/2019/WindowsSettings">UTF-8'; do
    grep -qF -- "$setting" <<<"$manifest" || fail "$exe: the manifest lacks $setting"
  done
  texts=$(strings -a -el "$exe")
  for text in ProductName Kingsgate FileDescription ProductVersion "$version"; do
    grep -qxF -- "$text" <<<"$texts" || fail "$exe: the version resource lacks '$text'"
  done
done
