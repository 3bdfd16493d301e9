#!/usr/bin/python3
"""Fonts exported as UFO by "vtfont ufo-export" and built by fontmake as a
designer would: the default feature writers, TrueType output, overlaps kept.

usage: ufo_export_sweep.py VTFONT WORKDIR FONT...

Per font: the export must exit 0, ufoLib2 must open the UFO with validation,
and "fontmake -u UFO -o ttf --keep-overlaps" must build it. The built font is
then compared with the source (glyphs by glyph id, as production names rename
them):
- the cmap and the advance widths;
- the outlines, components decomposed, each contour as a closed cycle of
  points whatever its start and direction (the TrueType build reverses
  PostScript contours). A CFF source's cubic curves come back as quadratic
  splines, so there only the on-curve points are compared; glyphs whose side
  bearing disagrees with their ink are counted apart ("ink moved"): the
  program moves their ink to the side bearing, by design;
- shaping: hb-shape of test strings made from the font's own characters
  (runs of consecutive characters, pairs of common kerning letters, base
  letters with each combining mark, the inputs of ligatures) gives the same
  glyphs, clusters, advances and offsets.
Prints {"fonts": N, "built": N, "glyphs": N, "strings": N, "ink moved": N,
"mismatches": [...]}, or {"skipped": reason} when fontmake is missing.
"""
import json
import os
import subprocess
import sys
import unicodedata

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

try:
    import fontmake  # noqa: F401
    import ufoLib2
except ImportError:
    print(json.dumps({"skipped": "fontmake or ufoLib2 is not installed"}))
    sys.exit(0)

KERNING_LETTERS = "AVWTYLPFKRJOaeovwy.,-"
MARK_BASES = "aeinouAEINOU"


def contours(font, name, on_curve_only):
    """The glyph's contours as canonical point cycles, sorted. TrueType
    glyphs are read as their points stand, components placed: the glyph set
    would draw each glyph and component moved by its side bearing less the
    xMin its header states."""
    if "glyf" in font:
        glyf = font["glyf"]
        coordinates, ends, flags = glyf[name].getCoordinates(glyf)
        result, start = [], 0
        for end in ends:
            points = [(round(coordinates[i][0]), round(coordinates[i][1]), bool(flags[i] & 1))
                      for i in range(start, end + 1)]
            start = end + 1
            points = [p for p in points if p[2] or not on_curve_only]
            if points:
                result.append(canonical(points))
        return sorted(result)
    pen = DecomposingRecordingPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    result, current = [], []

    def close():
        if current:
            points = list(current)
            if len(points) > 1 and points[-1] == points[0]:
                points.pop()
            result.append(canonical(points))
            current.clear()

    for op, args in pen.value:
        if op == "moveTo":
            close()
            current.append((round(args[0][0]), round(args[0][1]), True))
        elif op in ("lineTo", "curveTo", "qCurveTo"):
            for i, p in enumerate(args):
                if p is None:
                    continue
                on = i == len(args) - 1
                if on or not on_curve_only:
                    current.append((round(p[0]), round(p[1]), on))
        elif op in ("closePath", "endPath"):
            close()
    close()
    return sorted(result)


def canonical(points):
    """The smallest rotation of the cycle or of its reverse."""
    if not points:
        return ()
    best = None
    for cycle in (points, points[::-1]):
        for i in range(len(cycle)):
            candidate = tuple(cycle[i:] + cycle[:i])
            if best is None or candidate < best:
                best = candidate
    return best


def shifted(cycles, dx):
    return sorted(canonical([(x + dx, y, on) for x, y, on in c]) for c in cycles)


def ink_shift(font, name):
    """How far the program's outline lies from the source's as drawn here."""
    if "glyf" not in font:
        bounds = font.getGlyphSet()[name]
        from fontTools.pens.boundsPen import BoundsPen
        pen = BoundsPen(font.getGlyphSet())
        bounds.draw(pen)
        if pen.bounds is None:
            return 0
        return font["hmtx"][name][1] - round(pen.bounds[0])
    glyph = font["glyf"][name]
    if glyph.numberOfContours == 0:
        return 0
    # The program keeps the points of a font whose head flags say the side
    # bearing is at x = 0, and otherwise moves them to the side bearing.
    if font["head"].flags & 0x0002:
        return 0
    glyph.recalcBounds(font["glyf"])
    return font["hmtx"][name][1] - glyph.xMin


def test_strings(font):
    cmap = font.getBestCmap()
    chars = sorted(c for c in cmap if c >= 0x20 and unicodedata.category(chr(c))[0] not in "CZ")
    strings = []
    for i in range(0, len(chars), 24):
        strings.append("".join(chr(c) for c in chars[i:i + 24]))
    letters = [ch for ch in KERNING_LETTERS if ord(ch) in cmap]
    for first in letters:
        strings.append("".join(first + second for second in letters))
    bases = [ch for ch in MARK_BASES if ord(ch) in cmap]
    marks = [chr(c) for c in chars if unicodedata.category(chr(c)) == "Mn"]
    for i in range(0, len(marks), 12):
        strings.append("".join(b + m for m in marks[i:i + 12] for b in bases[:3]))
    reverse = {}
    for code, glyph in sorted(cmap.items()):
        reverse.setdefault(glyph, chr(code))
    if "GSUB" in font:
        for lookup in font["GSUB"].table.LookupList.Lookup:
            for sub in lookup.SubTable:
                while hasattr(sub, "ExtSubTable"):
                    sub = sub.ExtSubTable
                if sub.LookupType != 4:
                    continue
                for first, ligatures in sub.ligatures.items():
                    for ligature in ligatures:
                        names = [first] + list(ligature.Component)
                        if all(n in reverse for n in names):
                            strings.append("".join(reverse[n] for n in names))
    return [s for s in dict.fromkeys(strings) if "\n" not in s]


def shape(path, text_file):
    run = subprocess.run(["hb-shape", "--no-glyph-names", "--text-file", text_file, path],
                         capture_output=True, text=True, check=True)
    return run.stdout.splitlines()


def check_font(vtfont, work, path, report):
    name = os.path.splitext(os.path.basename(path))[0]
    ufo = os.path.join(work, name + ".ufo")
    built = os.path.join(work, name + ".ttf")
    found = []

    def mismatch(what, detail):
        found.append({"font": name, "what": what, "detail": str(detail)[:600]})

    run = subprocess.run([vtfont, "ufo-export", path, ufo], capture_output=True, text=True)
    if run.returncode != 0:
        mismatch("ufo-export", run.stderr[-600:])
        return found
    try:
        ufoLib2.Font.open(ufo, validate=True)
    except Exception as error:  # noqa: BLE001 - the reader's refusal is the finding
        mismatch("ufoLib2", error)
        return found
    run = subprocess.run(["/usr/bin/python3", "-m", "fontmake", "-u", ufo, "-o", "ttf", "--keep-overlaps",
                          "--output-path", built], capture_output=True, text=True)
    if run.returncode != 0:
        mismatch("fontmake", run.stderr[-600:])
        return found
    report["built"] += 1
    source, target = TTFont(path), TTFont(built)
    order, builtOrder = source.getGlyphOrder(), target.getGlyphOrder()
    report["glyphs"] += len(order)
    if len(order) != len(builtOrder):
        mismatch("glyph count", (len(order), len(builtOrder)))
        return found
    gid = {g: i for i, g in enumerate(order)}
    builtGid = {g: i for i, g in enumerate(builtOrder)}
    cmap = {c: gid[g] for c, g in source.getBestCmap().items() if c >= 0x20}
    builtCmap = {c: builtGid[g] for c, g in target.getBestCmap().items() if c >= 0x20}
    for code in sorted(set(cmap) | set(builtCmap)):
        if cmap.get(code) != builtCmap.get(code):
            mismatch("cmap", "U+%04X: %s %s" % (code, cmap.get(code), builtCmap.get(code)))
    cubic = "glyf" not in source
    for i, glyph in enumerate(order):
        other = builtOrder[i]
        if source["hmtx"][glyph][0] != target["hmtx"][other][0]:
            mismatch("advance", "%s: %s %s" % (glyph, source["hmtx"][glyph][0], target["hmtx"][other][0]))
        before = contours(source, glyph, cubic)
        after = contours(target, other, cubic)
        if before == after:
            continue
        dx = ink_shift(source, glyph)
        if dx and shifted(before, dx) == after:
            report["ink moved"] += 1
            continue
        mismatch("outline", "%s: %s | %s" % (glyph, before[:2], after[:2]))
    strings = test_strings(source)
    report["strings"] += len(strings)
    text_file = os.path.join(work, name + ".txt")
    with open(text_file, "w", encoding="utf-8") as out:
        out.write("\n".join(strings) + "\n")
    for text, a, b in zip(strings, shape(path, text_file), shape(built, text_file)):
        if a != b:
            mismatch("shaping", "%r: %s | %s" % (text, a[:250], b[:250]))
    return found


def main():
    vtfont, work = sys.argv[1], sys.argv[2]
    report = {"fonts": len(sys.argv) - 3, "built": 0, "glyphs": 0, "strings": 0, "ink moved": 0}
    mismatches = []
    for path in sys.argv[3:]:
        found = check_font(vtfont, work, path, report)
        # A font's first findings name its faults; the rest repeat them.
        mismatches.extend(found[:8])
        if len(found) > 8:
            mismatches.append({"font": found[0]["font"], "what": "more", "detail": str(len(found) - 8)})
    report["mismatches"] = mismatches
    print(json.dumps(report))


if __name__ == "__main__":
    main()
