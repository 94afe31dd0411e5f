# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The README's pictures: tools/screenshots draws them again into a scratch
# folder, and they must be the ones checked in, byte for byte (a change that
# changes a screen brings its new picture along). Each screen picture places
# every character of its text, and the Queen's picture, opened in headless
# Chromium, shows the black screen, the hero in the console's white and the
# Queen's mark in bright white where the picture puts them.
set -euo pipefail

: "${KINGSGATE_SCREENSHOTS:?the picture program is not given}"
: "${KINGSGATE_WORLD_TOOL:?the world tool is not given}"
SOURCE=${KINGSGATE_SOURCE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
WORK=$(mktemp -d /tmp/kingsgate-shots-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

"$SOURCE/tools/screenshots" "$WORK/images" >/dev/null || fail "tools/screenshots failed"
if ! diff -r "$SOURCE/docs/images" "$WORK/images" >"$WORK/diff" 2>&1; then
  head -c 4000 "$WORK/diff" >&2
  fail "the pictures in docs/images differ from what the game draws now: run tools/screenshots and commit them"
fi

# Read as XML (which shows they are well formed): every text element gives
# one place for each character; the Queen's picture's size, and the centres
# of the hero and of the Queen's mark.
read -r width height hero_x hero_y queen_x queen_y < <(python3 - "$WORK/images" <<'PY'
import pathlib
import sys
import xml.etree.ElementTree as ET

ns = "{http://www.w3.org/2000/svg}"
marks = {}
for path in sorted(pathlib.Path(sys.argv[1]).glob("*.svg")):
    if path.name == "world-map.svg":
        continue  # the world tool's, tested with the tool
    svg = ET.parse(path).getroot()
    texts = list(svg.iter(ns + "text"))
    assert texts, f"{path.name}: no text"
    for text in texts:
        xs = text.get("x").split()
        assert len(xs) == len(text.text), f"{path.name}: {len(xs)} places for {text.text!r}"
        if path.name == "queen.svg":
            for x, character in zip(xs, text.text):
                if character in "●后":
                    marks[character] = (x, text.get("y"))
    if path.name == "queen.svg":
        size = (svg.get("width"), svg.get("height"))
print(*size, *marks["●"], *marks["后"])
PY
) || fail "the pictures are not what a screen's picture is"

source "$SOURCE/tests/e2e/browser.sh"
need_browser
browser_screenshot "$WORK/images/queen.svg" "$width" "$height" "$WORK/shot.png"

PYTHONPATH="$SOURCE/tests/support" python3 - "$WORK/shot.png" "$width" "$height" \
  "$hero_x" "$hero_y" "$queen_x" "$queen_y" <<'PY' || fail "the screenshot is not the Queen's picture"
import sys

from png_pixels import colour_at, colour_counts, near, pixels

path, width, height, hero_x, hero_y, queen_x, queen_y = sys.argv[1], *map(int, sys.argv[2:])
w, h, rows = pixels(path)
assert (w, h) == (width, height), f"screenshot is {w}x{h}, the picture {width}x{height}"

BLACK, WHITE, BRIGHT = (0, 0, 0), (0xC0, 0xC0, 0xC0), (0xFF, 0xFF, 0xFF)
colours = colour_counts(rows, w)
black = sum(n for colour, n in colours.items() if near(colour, BLACK))
ink = sum(n for colour, n in colours.items() if near(colour, WHITE, 24))
print(f"screenshot {w}x{h}: black {black / (w * h):.1%}, white ink {ink / (w * h):.1%}")
assert black > w * h * 0.6, "the screen is not black"
assert ink > w * h * 0.03, "too little text: the characters are not drawn"
assert near(colour_at(rows, w, hero_x, hero_y), WHITE, 24), f"no hero at ({hero_x}, {hero_y})"
# The Queen's mark is bright: some of its strokes within its two cells.
bright = [(x, y) for y in range(queen_y - 10, queen_y + 10) for x in range(queen_x - 10, queen_x + 10)
          if near(colour_at(rows, w, x, y), BRIGHT, 16)]
assert len(bright) > 20, f"no bright mark at ({queen_x}, {queen_y})"
PY
