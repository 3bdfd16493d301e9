#!/usr/bin/python3
"""fontTools' view of a TrueType font's statistics over all glyphs, for the
oracle test of "vtfont font-metrics".

  font_metrics.py check FONT JSON
      JSON is the output of "vtfont font-metrics FONT JSON". Compares:
      the maxp maxima (points, contours, composite points and contours,
      component elements and depth, instructions) with fontTools' maxp recalculation
      over glyf; the hhea extremes (advance width maximum, minimum left and
      right side bearings, maximum x extent) over the glyphs with outlines,
      from hmtx and the glyf bounds; the font box (the union of the glyf
      bounds of the glyphs with outlines, composites resolved) within 0.5;
      AvgCharWidth, the sum of the positive hmtx advances div their count.
      Prints every difference and "<n> values, <m> differ"; exits 1 when any
      differ.
"""
import copy
import json
import sys

from fontTools.ttLib import TTFont


def expected(path):
    font = TTFont(path)
    glyf = font['glyf']
    hmtx = font['hmtx'].metrics
    maxp = copy.deepcopy(font['maxp'])
    maxp.recalc(font)
    values = {
        'MaxPoints': maxp.maxPoints,
        'MaxContours': maxp.maxContours,
        'MaxCompositePoints': maxp.maxCompositePoints,
        'MaxCompositeContours': maxp.maxCompositeContours,
        'MaxComponentElements': maxp.maxComponentElements,
        'MaxComponentDepth': maxp.maxComponentDepth,
        'MaxSizeOfInstructions': max(
            (len(glyf[name].program.getBytecode()) if hasattr(glyf[name], 'program') else 0)
            for name in font.getGlyphOrder()),
    }
    advances = [hmtx[name][0] for name in font.getGlyphOrder()]
    positive = [a for a in advances if a > 0]
    values['AvgCharWidth'] = sum(positive) // len(positive) if positive else 0
    values['AdvanceWidthMax'] = max(advances)
    lsbs, rsbs, extents = [], [], []
    box = None
    for name in font.getGlyphOrder():
        g = glyf[name]
        if g.numberOfContours == 0:
            continue
        g.recalcBounds(glyf)
        advance, lsb = hmtx[name]
        width = g.xMax - g.xMin
        lsbs.append(lsb)
        rsbs.append(advance - lsb - width)
        extents.append(lsb + width)
        bounds = (g.xMin, g.yMin, g.xMax, g.yMax)
        box = bounds if box is None else (min(box[0], bounds[0]), min(box[1], bounds[1]),
                                          max(box[2], bounds[2]), max(box[3], bounds[3]))
    values['MinLeftSideBearing'] = min(lsbs)
    values['MinRightSideBearing'] = min(rsbs)
    values['MaxXExtent'] = max(extents)
    return values, list(box)


def check(path, result_path):
    with open(result_path) as f:
        result = json.load(f)
    values, box = expected(path)
    differ = 0
    for key, theirs in values.items():
        ours = result['calculated'][key]
        if ours != theirs:
            differ += 1
            print(f'{key}: ours {ours}, fontTools {theirs}')
    for side, ours, theirs in zip(('xMin', 'yMin', 'xMax', 'yMax'), result['fontBBox'], box):
        if abs(ours - theirs) > 0.5:
            differ += 1
            print(f'fontBBox {side}: ours {ours}, fontTools {theirs}')
    print(f'{len(values) + 4} values, {differ} differ')
    return 1 if differ else 0


def main(argv):
    if len(argv) == 4 and argv[1] == 'check':
        return check(argv[2], argv[3])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
