#!/usr/bin/env python3
"""Compares every glyph of an exported font with fontTools' decomposition of
the source font.

Usage: decompose_check.py SOURCE EXPORTED [--skip NAME,...]

--skip names source glyphs not to compare (deleted ones).

Glyphs are paired by a code point, else by name (the export renames
glyphs); glyphs the export left out are listed, not compared. Both fonts
are drawn segment by segment (implied on-curve points made
explicit, components resolved through the source's glyph set), contours in
drawing order. A glyph matches when it has the same contours with the same
segment kinds and every point within 1 unit. Prints a JSON object: the
number of glyphs compared, the names not exported and up to 20 mismatches
with the first difference; exits 1 when any compared glyph differs.
"""
import json
import sys

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

TOLERANCE = 1.0


class SegmentPen(BasePen):
    """Records contours as lists of (kind, points); components are drawn
    through the glyph set, so the result is decomposed."""

    def __init__(self, glyphSet):
        super().__init__(glyphSet)
        self.contours = []
        self.current = None

    def _moveTo(self, pt):
        self.current = [("move", [pt])]

    def _lineTo(self, pt):
        self.current.append(("line", [pt]))

    def _qCurveToOne(self, pt1, pt2):
        self.current.append(("qcurve", [pt1, pt2]))

    def _curveToOne(self, pt1, pt2, pt3):
        self.current.append(("curve", [pt1, pt2, pt3]))

    def _closePath(self):
        self._finish()

    def _endPath(self):
        self._finish()

    def _finish(self):
        contour = self.current
        self.current = None
        if not contour:
            return
        start = contour[0][1][0]
        # A closing line back to the start is the same contour without it.
        if len(contour) > 1 and contour[-1][0] == "line" and close(contour[-1][1][0], start):
            contour = contour[:-1]
        self.contours.append(contour)


def close(a, b):
    return abs(a[0] - b[0]) <= TOLERANCE and abs(a[1] - b[1]) <= TOLERANCE


def draw(font, name):
    glyph_set = font.getGlyphSet()
    pen = SegmentPen(glyph_set)
    glyph_set[name].draw(pen)
    return pen.contours


def same_contour(a, b):
    if len(a) != len(b):
        return False
    for (kind_a, points_a), (kind_b, points_b) in zip(a, b):
        if kind_a != kind_b or len(points_a) != len(points_b):
            return False
        if not all(close(p, q) for p, q in zip(points_a, points_b)):
            return False
    return True


def difference(source, exported):
    if len(source) != len(exported):
        return "%d contours, expected %d" % (len(exported), len(source))
    for index, (a, b) in enumerate(zip(source, exported)):
        if not same_contour(a, b):
            return "contour %d: %s, expected %s" % (index, b[:4], a[:4])
    return None


def pairs(source, exported, skip):
    """Source glyph name -> exported glyph name: the glyph the exported cmap
    gives for one of the source glyph's code points, else the same name."""
    exported_names = set(exported.getGlyphOrder())
    exported_cmap = exported.getBestCmap() or {}
    code_points = {}
    for code, name in (source.getBestCmap() or {}).items():
        code_points.setdefault(name, []).append(code)
    result = {}
    for name in source.getGlyphOrder():
        if name in skip:
            continue
        for code in code_points.get(name, []):
            if code in exported_cmap:
                result[name] = exported_cmap[code]
                break
    # A name another glyph's code point took is that glyph's now.
    taken = set(result.values())
    for name in source.getGlyphOrder():
        if name not in skip and name not in result and name in exported_names and name not in taken:
            result[name] = name
    return result


def main():
    args = sys.argv[1:]
    skip = set()
    if "--skip" in args:
        at = args.index("--skip")
        skip = set(filter(None, args[at + 1].split(",")))
        del args[at:at + 2]
    source_path, exported_path = args
    source = TTFont(source_path)
    exported = TTFont(exported_path)
    # The export draws its default box into an empty ".notdef".
    if not draw(source, source.getGlyphOrder()[0]):
        skip.add(source.getGlyphOrder()[0])
    paired = pairs(source, exported, skip)
    mismatches = []
    not_exported = []
    for name in source.getGlyphOrder():
        if name in skip:
            continue
        if name not in paired:
            not_exported.append(name)
            continue
        found = difference(draw(source, name), draw(exported, paired[name]))
        if found:
            mismatches.append({"glyph": name, "difference": found})
    json.dump({"compared": len(paired), "notExported": not_exported, "mismatchCount": len(mismatches),
               "mismatches": mismatches[:20]}, sys.stdout)
    sys.stdout.write("\n")
    return 1 if mismatches else 0


if __name__ == "__main__":
    sys.exit(main())
