# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# What Windows reads of the program, in the built game and in the zip's:
# its icon, its application manifest and its version, as objdump lists the
# resources; the version the same as the game's own --version.
source "$(dirname "$0")/lib.sh"
zips=("$(dirname "$GAME")"/kingsgate-*-windows-x64.zip)
zip=${zips[-1]}
[[ -f $zip && ! $GAME -nt $zip ]] || fail "no zip as new as the game: run tools/build-windows"
(cd "$WORK" && cmake -E tar xf "$zip")
unpacked=$(basename "$zip" .zip)
version=$("$WINE_RUN" "$GAME" --version </dev/null | tr -d '\r' | head -n 1)
[[ $version == "kingsgate "* ]] || fail "no version from the game: '$version'"
version=${version#kingsgate }
[[ $unpacked == "kingsgate-$version-windows-x64" ]] || fail "the zip $unpacked is not of $version"
# Beside the game, the licences of what it holds.
for file in README.txt LICENSE.txt licenses/mingw-w64.txt licenses/GPL-3.txt \
  licenses/gcc-runtime-library-exception.txt; do
  [[ -s "$WORK/$unpacked/$file" ]] || fail "the zip has no $file"
done
grep -q 'winpthreads' "$WORK/$unpacked/licenses/mingw-w64.txt" || fail "no winpthreads notice"
grep -q 'LANG=C.UTF-8 wine kingsgate.exe' "$WORK/$unpacked/README.txt" || fail "no Wine note"

for exe in "$GAME" "$WORK/$unpacked/kingsgate.exe"; do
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
