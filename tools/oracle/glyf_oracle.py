#!/usr/bin/python3
"""fontTools' view of TrueType glyph data, for the glyf codec's oracle tests.

  glyf_oracle.py names FONT
      prints the glyph order, one name a line (for "vtfont ... --names").
  glyf_oracle.py roundtrip IN OUT [--no-hinting]
      compares every glyph of OUT with the same glyph of IN: end points,
      points, on-curve flags, instructions (none expected with --no-hinting),
      components (glyph, offsets, 2x2, flags apart from the overlap bits) and
      the box against the box fontTools recalculates (composite boxes within
      1 unit). Prints the first difference
      of each glyph that differs and exits 1 when any does.
  glyf_oracle.py glif FONT JSON
      JSON maps a glyph index to GLIF outline lines; each glyph's lines,
      wrapped in <glyph><outline>, are parsed by fontTools.ufoLib.glifLib and
      must give the points fontTools' drawPoints gives for the glyph.
"""
import json
import sys

from fontTools.pens.recordingPen import RecordingPointPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import _g_l_y_f
from fontTools.ufoLib import glifLib

FLAG_ON_CURVE = 0x01
OVERLAP_BITS = _g_l_y_f.OVERLAP_COMPOUND | _g_l_y_f.NON_OVERLAPPING


def simple_form(glyph, glyf):
    coordinates, ends, flags = glyph.getCoordinates(glyf)
    return {
        'ends': list(ends),
        'points': [tuple(p) for p in coordinates],
        'on': [f & FLAG_ON_CURVE for f in flags],
    }


def component_form(component):
    form = {
        'glyph': component.glyphName,
        'flags': component.flags & ~OVERLAP_BITS,
        'offset': (getattr(component, 'x', None), getattr(component, 'y', None)),
        'match': (getattr(component, 'firstPt', None), getattr(component, 'secondPt', None)),
    }
    transform = getattr(component, 'transform', [[1, 0], [0, 1]])
    form['2x2'] = tuple(round(v * 16384) for row in transform for v in row)
    return form


def differences(name, before, after, glyf_before, glyf_after, no_hinting):
    if before.isComposite() != after.isComposite():
        return 'composite %s became %s' % (before.isComposite(), after.isComposite())
    if before.isComposite():
        a = [component_form(c) for c in before.components]
        b = [component_form(c) for c in after.components]
        if len(a) != len(b):
            return 'components %d -> %d' % (len(a), len(b))
        for i, (x, y) in enumerate(zip(a, b)):
            for key in x:
                if x[key] != y[key]:
                    return 'component %d %s: %r -> %r' % (i, key, x[key], y[key])
    else:
        a = simple_form(before, glyf_before)
        b = simple_form(after, glyf_after)
        for key in ('ends', 'points', 'on'):
            if a[key] != b[key]:
                for i, (x, y) in enumerate(zip(a[key], b[key])):
                    if x != y:
                        return '%s[%d]: %r -> %r' % (key, i, x, y)
                return '%s: %d -> %d entries' % (key, len(a[key]), len(b[key]))
    program_before = before.program.getBytecode() if hasattr(before, 'program') else b''
    program_after = after.program.getBytecode() if hasattr(after, 'program') else b''
    if no_hinting:
        program_before = b''
    if program_before != program_after:
        return 'instructions: %d bytes -> %d bytes' % (len(program_before), len(program_after))
    # Boxes are recalculated on writing; fonts in the wild carry stale ones.
    # A composite's box comes from its decomposed outline, rounded there.
    before.recalcBounds(glyf_before)
    box_before = (before.xMin, before.yMin, before.xMax, before.yMax)
    box_after = (after.xMin, after.yMin, after.xMax, after.yMax)
    tolerance = 1 if before.isComposite() else 0
    if any(abs(x - y) > tolerance for x, y in zip(box_before, box_after)):
        return 'box %r -> %r' % (box_before, box_after)
    return None


def roundtrip(path_in, path_out, no_hinting):
    font_in, font_out = TTFont(path_in), TTFont(path_out)
    glyf_in, glyf_out = font_in['glyf'], font_out['glyf']
    order = font_in.getGlyphOrder()
    if order != font_out.getGlyphOrder():
        print('glyph order differs')
        return 1
    failed = 0
    for name in order:
        before, after = glyf_in[name], glyf_out[name]
        if before.numberOfContours == 0 or after.numberOfContours == 0:
            if before.numberOfContours != after.numberOfContours:
                print('%s: %d contours -> %d' % (name, before.numberOfContours, after.numberOfContours))
                failed += 1
            continue
        problem = differences(name, before, after, glyf_in, glyf_out, no_hinting)
        if problem:
            print('%s: %s' % (name, problem))
            failed += 1
    print('%d glyphs, %d differ' % (len(order), failed))
    return 1 if failed else 0


def glif(path_font, path_json):
    font = TTFont(path_font)
    glyf = font['glyf']
    lines = json.load(open(path_json, encoding='utf-8'))
    order = font.getGlyphOrder()
    failed = 0
    for index, name in enumerate(order):
        text = '<glyph name="g" format="2"><outline>%s</outline></glyph>' % ''.join(lines[str(index)])
        ours = RecordingPointPen()
        glifLib.readGlyphFromString(text, pointPen=ours)
        theirs = RecordingPointPen()
        glyf[name].drawPoints(theirs, glyf)
        if normalized(ours.value) != normalized(theirs.value):
            print('%s: %r\n   != %r' % (name, ours.value[:6], theirs.value[:6]))
            failed += 1
    print('%d glyphs, %d differ' % (len(order), failed))
    return 1 if failed else 0


def normalized(calls):
    """Point pen calls without the keyword arguments nobody compares (names,
    identifiers, smooth flags), numbers as floats."""
    result = []
    for method, args, kwargs in calls:
        if method == 'addPoint':
            pt, segment_type = args[0], args[1] if len(args) > 1 else kwargs.get('segmentType')
            result.append(('p', (float(pt[0]), float(pt[1])), segment_type))
        elif method == 'addComponent':
            result.append(('c', args[0], tuple(round(float(v), 9) for v in args[1])))
        else:
            result.append((method,))
    return result


def main(argv):
    if len(argv) >= 2 and argv[0] == 'names':
        for name in TTFont(argv[1]).getGlyphOrder():
            print(name)
        return 0
    if len(argv) >= 3 and argv[0] == 'roundtrip':
        return roundtrip(argv[1], argv[2], '--no-hinting' in argv[3:])
    if len(argv) == 3 and argv[0] == 'glif':
        return glif(argv[1], argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
