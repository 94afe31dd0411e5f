# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# tools/check-layers on copies of the sources: it passes on them as they are,
# and refuses each fault below with a line that names it.
source "$(dirname "$0")/lib.sh"

# A copy of what the checker reads: the graph, the docs' table and the
# folders' sources.
fresh_copy() {
  rm -rf "$WORK/copy"
  mkdir -p "$WORK/copy/tools" "$WORK/copy/docs"
  cp "$SOURCE/tools/check-layers" "$SOURCE/tools/layers.txt" "$WORK/copy/tools/"
  cp "$SOURCE/docs/development.md" "$WORK/copy/docs/"
  local folder
  for folder in $(awk '/^[a-z]/ && $1 != "kept" && $1 != "contract" {print $1}' "$SOURCE/tools/layers.txt"); do
    mkdir -p "$WORK/copy/$folder"
    cp "$SOURCE/$folder"/*.h "$SOURCE/$folder"/*.cpp "$WORK/copy/$folder/" 2>/dev/null || true
  done
}

fresh_copy
out=$(python3 "$WORK/copy/tools/check-layers") || fail "the sources as they are do not pass: $out"
[[ -z $out ]] || fail "a pass said something: $out"

# Each fault: a name, what the refusal must say, and the change that makes it.
refuses() {
  local name=$1 expected=$2 change=$3 out status=0
  fresh_copy
  (cd "$WORK/copy" && eval "$change")
  out=$(python3 "$WORK/copy/tools/check-layers") || status=$?
  ((status == 1)) || fail "$name: the checker ended with $status: $out"
  grep -qE -- "$expected" <<<"$out" || fail "$name: no line says '$expected': $out"
}

refuses "pursuit includes battle" \
  '^pursuit/enemy_pursuit.cpp:[0-9]+: includes battle/, which pursuit/ may not include' \
  'sed -i "0,/^#include \"world/s//#include \"battle\/random.h\"\n&/" pursuit/enemy_pursuit.cpp'

refuses "exploration keeps a pointer the adventure sets" \
  '^exploration/hero_movement.cpp:[0-9]+: the variable gKeyFilter \(KeyFilter\), a callback exploration/ keeps' \
  'printf "using KeyFilter = bool (*)(int key);\nvoid SetKeyFilter(KeyFilter filter);\n" >>exploration/hero_movement.h
   printf "KeyFilter gKeyFilter = nullptr;\nvoid SetKeyFilter(KeyFilter filter) { gKeyFilter = filter; }\n" >>exploration/hero_movement.cpp
   printf "bool TakesKeys(int) { return true; }\nvoid Hook() { SetKeyFilter(TakesKeys); }\n" >>adventure/adventure.cpp'

refuses "a struct of a lower layer carries a callback a higher one fills in" \
  '^world/area_view.h:[0-9]+: the member FrameHooks::draw \(FrameHooks is used by adventure/\)' \
  'printf "struct FrameHooks {\n  void (*draw)(int shift);\n};\n" >>world/area_view.h
   printf "FrameHooks gHooks;\n" >>adventure/adventure_view.h'

refuses "a game layer includes a backend" \
  '^frame/main.cpp:[0-9]+: includes terminal/, which frame/ may not include \(a backend is linked in' \
  'sed -i "0,/^#include \"frame/s//#include \"terminal\/terminfo.h\"\n&/" frame/main.cpp'

refuses "a backend includes more of a higher layer than the contract it defines" \
  '^terminal/posix_text.cpp:[0-9]+: includes worldtool/, which terminal/ may not include' \
  'sed -i "s|#include \"worldtool/tool_text.h\"|&\n#include \"worldtool/world_check.h\"|" terminal/posix_text.cpp'

refuses "a game layer includes a platform header" \
  '^world/world_grid.cpp:[0-9]+: <unistd.h> belongs in the posix folders only' \
  'sed -i "0,/^#include/s//#include <unistd.h>\n&/" world/world_grid.cpp'

refuses "the graph lets a game layer include a shared folder" \
  '^tools/layers.txt:[0-9]+: battle/ lists protocol/, which only the backends use' \
  'sed -i "s/^\(battle .*\)$/\1 protocol/" tools/layers.txt'

refuses "the graph runs in a circle" \
  '^tools/layers.txt: a circle: ' \
  'sed -i "s/^\(world .*\)$/\1 exploration/" tools/layers.txt'

refuses "the docs' table says otherwise" \
  '^docs/development.md:[0-9]+: the layer table says pursuit/ may include' \
  'sed -i "s/^\(| .pursuit\/. | .* | \).*|$/\1the above but the backends |/" docs/development.md'

refuses "a listed callback is kept no more" \
  '^tools/layers.txt:[0-9]+: console/ keeps no callback gDevice any more' \
  'sed -i "s/\bgDevice\b/gInstalledDevice/g" console/console.cpp'

# --write-docs mends the table.
fresh_copy
sed -i 's/^\(| .pursuit\/. | .* | \).*|$/\1the above but the backends |/' "$WORK/copy/docs/development.md"
python3 "$WORK/copy/tools/check-layers" --write-docs >/dev/null || true
cmp -s "$WORK/copy/docs/development.md" "$SOURCE/docs/development.md" ||
  fail "--write-docs did not write the table back"
