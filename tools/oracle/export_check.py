#!/usr/bin/python3
"""Checks a font written by the exporter against fontTools' reading of the
font it was made from.

    export_check.py SOURCE EXPORTED

EXPORTED must open with checkChecksums=2 and every table must decompile; its
32-bit words must sum to 0xB1B0AFBA; it must have no DSIG table and no
Macintosh cmap or name records (legacy data left out). Per glyph name, the
character mapping, the advance width, the left side bearing and the outline
points must equal SOURCE's; SOURCE glyphs that the export dropped are listed
and must be unreachable (no code point). Prints "OK" or the first difference.
"""
import struct
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def word_sum(path):
    data = open(path, "rb").read()
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def outline(font, name):
    pen = RecordingPen()
    font.getGlyphSet()[name].draw(pen)
    return pen.value


def check(source_path, exported_path):
    exported = TTFont(exported_path, checkChecksums=2, lazy=False)
    for tag in exported.keys():
        exported[tag]
    total = word_sum(exported_path)
    if total != 0xB1B0AFBA:
        return "file sum 0x%08X" % total
    if "DSIG" in exported:
        return "DSIG written"
    if any(t.platformID == 1 for t in exported["cmap"].tables):
        return "Macintosh cmap record"
    if any(n.platformID == 1 for n in exported["name"].names):
        return "Macintosh name record"
    source = TTFont(source_path)
    source_cmap = source.getBestCmap()
    exported_cmap = exported.getBestCmap()
    reached = set(source_cmap.values())
    dropped = sorted(set(source.getGlyphOrder()) - set(exported.getGlyphOrder()))
    for name in dropped:
        if name in reached:
            return "mapped glyph %s dropped" % name
    for code, name in sorted(source_cmap.items()):
        if exported_cmap.get(code) != name:
            return "U+%04X: %r != %r" % (code, exported_cmap.get(code), name)
    if len(exported_cmap) != len(source_cmap):
        return "%d mappings != %d" % (len(exported_cmap), len(source_cmap))
    for name in exported.getGlyphOrder():
        if name not in source["hmtx"].metrics:
            continue
        if exported["hmtx"][name] != source["hmtx"][name]:
            return "hmtx %s: %r != %r" % (name, exported["hmtx"][name], source["hmtx"][name])
        if outline(exported, name) != outline(source, name):
            return "outline %s differs" % name
    return None


def main():
    difference = check(sys.argv[1], sys.argv[2])
    print(difference or "OK")


if __name__ == "__main__":
    main()
