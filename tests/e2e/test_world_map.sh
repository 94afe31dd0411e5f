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

command -v chromium >/dev/null || { echo "no chromium here (tools/run-tests installs it): skipped"; exit 77; }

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

# A fresh profile in the scratch folder: nothing of a user's browser is read
# or left behind, and the screenshot stays out of the repository.
if ! timeout 100 chromium --headless --no-sandbox --disable-gpu --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --hide-scrollbars --user-data-dir="$WORK/profile" --window-size="$width,$height" \
  --screenshot="$WORK/shot.png" "file://$WORK/world.svg" >"$WORK/chromium.log" 2>&1; then
  cat "$WORK/chromium.log" >&2
  fail "chromium did not take the screenshot"
fi
[[ -s $WORK/shot.png ]] || fail "no screenshot"

python3 - "$WORK/shot.png" "$width" "$height" "$hero_x" "$hero_y" "$world_bottom" <<'PY' || fail "the screenshot is not the world's picture"
import collections
import struct
import sys
import zlib

path, width, height, hero_x, hero_y, world_bottom = sys.argv[1], *map(int, sys.argv[2:])

def pixels(path):
    """Decodes an 8-bit RGB or RGBA PNG into rows of (r, g, b)."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG form"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    step = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = w * step
    rows, previous, at = [], bytes(stride), 0
    for _ in range(h):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        if kind == 2:  # up: most rows, so done a line at a time
            line = bytearray((x + y) & 0xFF for x, y in zip(line, previous))
        elif kind in (1, 3, 4):
            for i in range(stride):
                a = line[i - step] if i >= step else 0
                b = previous[i]
                if kind == 1:
                    line[i] = (line[i] + a) & 0xFF
                elif kind == 3:
                    line[i] = (line[i] + (a + b) // 2) & 0xFF
                else:
                    c = previous[i - step] if i >= step else 0
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return w, h, rows

w, h, rows = pixels(path)
assert (w, h) == (width, height), f"screenshot is {w}x{h}, the picture {width}x{height}"

def near(colour, target):
    return all(abs(c - t) <= 6 for c, t in zip(colour, target))

FLOOR, WALL, HERO = (0xEF, 0xE9, 0xD8), (0x4B, 0x55, 0x63), (0xF9, 0x73, 0x16)
# How many pixels have each colour, counted once for every colour asked about.
step = len(rows[0]) // w
colours = collections.Counter()
for row in rows:
    colours.update(zip(row[0::step], row[1::step], row[2::step]))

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
step = len(rows[0]) // w
assert near(rows[hero_y][hero_x * step:hero_x * step + 3], HERO), f"no hero's mark at ({hero_x}, {hero_y})"

# Below the world, the legend: its right margin (the last 12 of 16 pixels)
# stays white, so no label runs to the picture's edge.
WHITE = (0xFF, 0xFF, 0xFF)
inked = [(x, y) for y in range(world_bottom, h) for x in range(w - 12, w)
         if not near(rows[y][x * step:x * step + 3], WHITE)]
assert not inked, f"the legend runs into the right margin at {inked[:5]}"
PY
