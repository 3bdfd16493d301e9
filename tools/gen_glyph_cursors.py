#!/usr/bin/python3
"""Writes the glyph editor's own cursors, data/Cursors/<id>.png: a 32 x 32
arrow with the hot spot at the top-left pixel and a 12 x 12 badge naming the
tool below and right of it. Pure Python, so it runs without imaging packages:
python3 tools/gen_glyph_cursors.py"""

import os
import struct
import zlib

ARROW = [
    "X",
    "XX",
    "XWX",
    "XWWX",
    "XWWWX",
    "XWWWWX",
    "XWWWWWX",
    "XWWWWWWX",
    "XWWWWWWWX",
    "XWWWWWWWWX",
    "XWWWWWXXXXX",
    "XWWXWWX",
    "XWX XWWX",
    "XX  XWWX",
    "X    XWWX",
    "     XWWX",
    "      XX",
]

# 12 x 12 badges: X black, W white; blank transparent.
BADGES = {
    5: ["  XXXX", " X    X", "X  XX  X", "X XXXX X", "X  XX  X", " X    X", "  XXXXX", "       XX", "        XX"],
    7: ["XXXXXXXXXX", "X        X", "X XXXXXX X", "X X    X X", "X X    X X", "X XXXXXX X", "X        X",
        "XXXXXXXXXX"],
    8: ["", "   XXXXX", "   XWWWX", "   XWWWX", "   XWWWX", "   XXXXX"],
    9: ["    X", "   XXX", "    X", " X  X  X", "XXXXXXXXX", " X  X  X", "    X", "   XXX", "    X"],
    10: ["    X", "   XXX", "    X", " X XXX X", "XXXXWXXXX", " X XXX X", "    X", "   XXX", "    X"],
    11: ["   XXXX", "  X    X", " X      X", " X     XXX", " X      X", "  X", "   XXXX"],
    12: ["    XX", "    XX", "    XX", "XXXXXXXXXX", "XXXXXXXXXX", "    XX", "    XX", "    XX"],
    13: ["    X", "    X", "    X", "XXXXXXXXXX", "    X", "    X", "    X"],
    14: ["XXXXXX", "X    X", "X  XXXXXX", "X  X    X", "XXXX XX X", "   X XX X", "   X    X", "   XXXXXX"],
    15: ["X", " X   XX", "  X X  X", "   X   X", "  X X X", " X   X"],
    16: ["XXXXXXXXXX", "X X X X XX", "X X X X XX", "X       XX", "XXXXXXXXXX"],
    17: ["  XXXX", " X    X", "X      X", "X XXXX X", "X      X", " X    X", "  XXXXX", "       XX", "        XX"],
    18: ["         X", "        XX", "       XX", "      XX", "     XX", "    XX", "   XX", "  XX", " XX", "XX"],
    19: ["XXXXXXXX", "X      X", "X      X", "X      X", "X      X", "XXXXXXXX"],
    20: ["  XXXX", " X    X", "X      X", "X      X", " X    X", "  XXXX"],
    21: ["       XX", "      XXX", "     XXX", "    XXX", "   XXX", "  XXX", " XX", "XX"],
    22: ["XXXXXXX", " X   X", "  X X", "   X", "  X X", " X   X", "XXXXXXX"],
    23: ["   XX", "  X  X", " X WW X", "X WWWW X", " X WWWWX", "  X WWX X", "   XXX  X", "         X"],
    24: ["X", " X", "  X", "   XXXXX", "  X", " X", "X"],
}


def pixels(cursor_id):
    image = [[(0, 0, 0, 0)] * 32 for _ in range(32)]

    def put(rows, left, top):
        for y, row in enumerate(rows):
            for x, c in enumerate(row):
                if c == "X":
                    image[top + y][left + x] = (0, 0, 0, 255)
                elif c == "W":
                    image[top + y][left + x] = (255, 255, 255, 255)

    put(ARROW, 0, 0)
    badge = BADGES[cursor_id]
    # A white ground keeps the badge readable on dark outlines.
    for y in range(len(badge) + 2):
        for x in range(max(len(r) for r in badge) + 2):
            image[16 + y][14 + x] = (255, 255, 255, 255)
    put(badge, 15, 17)
    return image


def png(image):
    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in image)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Cursors")
    os.makedirs(folder, exist_ok=True)
    for cursor_id in sorted(BADGES):
        with open(os.path.join(folder, "%d.png" % cursor_id), "wb") as f:
            f.write(png(pixels(cursor_id)))


if __name__ == "__main__":
    main()
