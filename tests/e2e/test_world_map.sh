# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

# The world's picture in a real browser: headless Chromium opens the SVG of
# the shipped world, drawn for the adventure with the hero's reach (the
# longest legend), and takes a screenshot, which must have the picture's size,
# show its floor, its walls and the hero's start where the picture puts it,
# and keep the legend's text inside the picture's margin.
set -euo pipefail

TOOL=$(readlink -f "${KINGSGATE_WORLD_TOOL:?the world tool is not given}")
SOURCE=${KINGSGATE_SOURCE:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
WORK=$(mktemp -d /tmp/kingsgate-map-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

source "$SOURCE/tests/e2e/browser.sh"
need_browser

"$TOOL" map "$SOURCE/data" --reach --adventure -o "$WORK/world.svg" || fail "the map was not drawn"

# The picture's size and the hero's mark, read from the SVG as XML (which
# also shows that it is well formed).
read -r width height hero_x hero_y world_bottom < <(python3 - "$WORK/world.svg" <<'PY'
import sys
import xml.etree.ElementTree as ET
svg = ET.parse(sys.argv[1]).getroot()
ns = "{http://www.w3.org/2000/svg}"
hero = next(c for c in svg.iter(ns + "circle") if c.get("class") == "hero")
bottom = max(int(r.get("y")) + int(r.get("height")) for r in svg.iter(ns + "rect")
             if r.get("class") == "area")
print(svg.get("width"), svg.get("height"), hero.get("cx"), hero.get("cy"), bottom)
PY
) || fail "the SVG is not well-formed XML"

browser_screenshot "$WORK/world.svg" "$width" "$height" "$WORK/shot.png"

PYTHONPATH="$SOURCE/tests/support" python3 - "$WORK/shot.png" "$width" "$height" "$hero_x" "$hero_y" "$world_bottom" <<'PY' || fail "the screenshot is not the world's picture"
import sys

from png_pixels import colour_at, colour_counts, near, pixels

path, width, height, hero_x, hero_y, world_bottom = sys.argv[1], *map(int, sys.argv[2:])

w, h, rows = pixels(path)
assert (w, h) == (width, height), f"screenshot is {w}x{h}, the picture {width}x{height}"

FLOOR, WALL, HERO = (0xEF, 0xE9, 0xD8), (0x4B, 0x55, 0x63), (0xF9, 0x73, 0x16)
# How many pixels have each colour, counted once for every colour asked about.
colours = colour_counts(rows, w)

def count(target):
    """Pixels of a colour, give or take the smoothing at the edges of shapes."""
    return sum(n for colour, n in colours.items() if near(colour, target))

def shaded(colour, opacity=0.35):
    """Floor under a reach shading, as the browser blends them."""
    return tuple(round(opacity * c + (1 - opacity) * f) for c, f in zip(colour, FLOOR))

total = w * h
# Floor, plain or shaded by when the hero reaches it.
floor = count(FLOOR) + count(shaded((0x16, 0xA3, 0x4A))) + count(shaded((0x25, 0x63, 0xEB)))
wall = count(WALL)
print(f"screenshot {w}x{h}: floor {floor / total:.1%}, walls {wall / total:.1%}")
assert floor > total * 0.10, "too little floor: the world is not drawn"
assert wall > total * 0.20, "too little wall: the world is not drawn"
assert near(colour_at(rows, w, hero_x, hero_y), HERO), f"no hero's mark at ({hero_x}, {hero_y})"

# Below the world, the legend: its right margin (the last 12 of 16 pixels)
# stays white, so no label runs to the picture's edge.
WHITE = (0xFF, 0xFF, 0xFF)
inked = [(x, y) for y in range(world_bottom, h) for x in range(w - 12, w)
         if not near(colour_at(rows, w, x, y), WHITE)]
assert not inked, f"the legend runs into the right margin at {inked[:5]}"
PY
