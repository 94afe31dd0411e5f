# SPDX-FileCopyrightText: The Kingsgate authors
# SPDX-License-Identifier: MIT

"""Reads the screenshots the browser tests take: 8-bit RGB or RGBA PNG files."""
import collections
import struct
import zlib


def pixels(path):
    """Decodes a PNG into its width, its height and its rows of bytes."""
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


def pixel_step(rows, width):
    """Bytes per pixel of decoded rows."""
    return len(rows[0]) // width


def colour_at(rows, width, x, y):
    step = pixel_step(rows, width)
    return tuple(rows[y][x * step:x * step + 3])


def colour_counts(rows, width):
    """How many pixels have each colour, counted in one pass."""
    step = pixel_step(rows, width)
    colours = collections.Counter()
    for row in rows:
        colours.update(zip(row[0::step], row[1::step], row[2::step]))
    return colours


def near(colour, target, within=6):
    return all(abs(c - t) <= within for c, t in zip(colour, target))
