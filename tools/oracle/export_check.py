#!/usr/bin/python3
"""Checks a font written by the exporter against fontTools' reading of the
font it was made from.

    export_check.py SOURCE EXPORTED

EXPORTED must open with checkChecksums=2 and every table must decompile; its
32-bit words must sum to 0xB1B0AFBA; it must have no DSIG table and no
Macintosh cmap or name records (legacy data left out). Per glyph name, the
character mapping, the advance width and the outline points must equal
SOURCE's (but an empty .notdef, which gets the missing-glyph box; an outline may sit up to two units sideways where SOURCE's hmtx
disagrees with its points) and the left side bearing must be the outline's x minimum (control codes may come from SOURCE's Macintosh
subtable); SOURCE glyphs that the export dropped are listed
and must be unreachable (no code point). Prints "OK" or the first difference.
"""
import struct
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont


def word_sum(path):
    data = open(path, "rb").read()
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def outline(font, name):
    glyph_set = font.getGlyphSet()
    pen = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(pen)
    return pen.value


def same_shape(a, b):
    """The same drawing, or the same moved sideways as a whole by up to two
    units: the importer places an outline whose side bearing in hmtx does not
    match its points where hmtx says."""
    if len(a) != len(b):
        return False
    shifts = set()
    for (op_a, pts_a), (op_b, pts_b) in zip(a, b):
        if op_a != op_b or len(pts_a) != len(pts_b):
            return False
        for pa, pb in zip(pts_a, pts_b):
            if pa is None or pb is None:
                if pa is not pb:
                    return False
                continue
            if pa[1] != pb[1]:
                return False
            shifts.add(pa[0] - pb[0])
    return len(shifts) <= 1 and all(abs(d) <= 2 for d in shifts)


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
    # The importer also takes the control codes of the Macintosh subtable,
    # which the export writes as the Unicode characters of the same number.
    mac = source["cmap"].getcmap(1, 0)
    mac_controls = {code: name for code, name in (mac.cmap.items() if mac else []) if code < 0x20}
    for code in sorted(set(exported_cmap) - set(source_cmap)):
        if mac_controls.get(code) != exported_cmap[code]:
            return "U+%04X: %r added" % (code, exported_cmap[code])
    for name in exported.getGlyphOrder():
        if name not in source["hmtx"].metrics:
            continue
        # An empty .notdef gets the missing-glyph box with its own advance.
        if name == ".notdef" and source["glyf"][name].numberOfContours == 0:
            continue
        advance, lsb = exported["hmtx"][name]
        if advance != source["hmtx"][name][0]:
            return "advance %s: %r != %r" % (name, advance, source["hmtx"][name][0])
        # The left side bearing is the outline's own: a few source glyphs
        # carry a stale one, one unit off their points.
        glyph = exported["glyf"][name]
        if glyph.numberOfContours != 0 and lsb != glyph.xMin:
            return "lsb %s: %r != xMin %r" % (name, lsb, glyph.xMin)
        if not same_shape(outline(exported, name), outline(source, name)):
            return "outline %s differs" % name
    return None


def main():
    difference = check(sys.argv[1], sys.argv[2])
    print(difference or "OK")


if __name__ == "__main__":
    main()
