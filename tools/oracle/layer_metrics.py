#!/usr/bin/python3
"""fontTools' view of glyph metrics, for the oracle tests of layer metrics and
metric expressions.

  layer_metrics.py metrics FONT JSON
      JSON maps a glyph index to {"aw", "lsb", "rsb", "ink", "box"}. aw must
      equal hmtx; ink must equal fontTools' BoundsPen box and box its
      ControlBoundsPen box on the glyph set (composites decomposed) within
      0.02; lsb must be the ink left and rsb the advance minus the ink right.
      Empty glyphs must report zero boxes. Two normalisations: the glyph set
      draws outlines as glyf stores them (fontTools would shift a glyph whose
      hmtx lsb differs from its xMin; vtfont takes only advances from hmtx),
      and a contour of a single point (a hinting anchor) is no ink. Prints the first differences and
      "<n> glyphs, <m> differ"; exits 1 when any differ.
  layer_metrics.py cases FONT CASES [--count N] [--seed S]
      writes N random cases {"glyph", "target", "expr"} for "vtfont expr":
      expressions over other glyphs' lsb, rsb, aw and bw, bare and quoted
      names, numbers, + - * /, min, max, abs and round; each case also
      carries the value fontTools' metrics give it ("value").
  layer_metrics.py expr FONT CASES RESULT
      checks each result of "vtfont expr": valid, and the case's value,
      rounded half to even, on its metric with the other side bearing kept,
      within 1 unit. Prints the first differences and "<n> cases, <m> differ";
      exits 1 when any differ.
"""
import json
import random
import re
import sys

from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

TOLERANCE = 0.02
BARE_NAME = re.compile(r'^[A-Za-z][A-Za-z0-9._-]*$')


def glyph_set(font):
    """The glyph set with every hmtx lsb set to the glyph's xMin, so that
    fontTools draws each outline where glyf stores it."""
    if not hasattr(font, 'stored_glyph_set'):
        glyf, hmtx = font['glyf'], font['hmtx']
        for name in font.getGlyphOrder():
            glyph = glyf[name]
            if hasattr(glyph, 'xMin'):
                hmtx[name] = (hmtx[name][0], glyph.xMin)
        font.stored_glyph_set = font.getGlyphSet()
    return font.stored_glyph_set


def bounds(font, name, pen_class):
    glyphs = glyph_set(font)
    recording = DecomposingRecordingPen(glyphs)
    glyphs[name].draw(recording)
    pen = pen_class(glyphs)
    contour = []
    for operator, arguments in recording.value:
        contour.append((operator, arguments))
        if operator not in ('closePath', 'endPath'):
            continue
        points = sum(1 for _, args in contour for point in args if point is not None)
        if pen_class is ControlBoundsPen or points > 1:
            for op, args in contour:
                getattr(pen, op)(*args)
        contour = []
    return pen.bounds


def font_metrics(font):
    """name -> (aw, ink box or None)"""
    hmtx = font['hmtx']
    return {name: (hmtx[name][0], bounds(font, name, BoundsPen)) for name in font.getGlyphOrder()}


def check_metrics(font_path, json_path):
    font = TTFont(font_path)
    ours = json.load(open(json_path))
    order = font.getGlyphOrder()
    differ = []
    for index, name in enumerate(order):
        got = ours.get(str(index))
        if got is None:
            differ.append(f'{index} {name}: missing')
            continue
        aw = font['hmtx'][name][0]
        ink = bounds(font, name, BoundsPen) or (0, 0, 0, 0)
        box = bounds(font, name, ControlBoundsPen) or (0, 0, 0, 0)
        problems = []
        if got['aw'] != aw:
            problems.append(f'aw {got["aw"]} != {aw}')
        for key, expected in (('ink', ink), ('box', box)):
            if any(abs(a - b) > TOLERANCE for a, b in zip(got[key], expected)):
                problems.append(f'{key} {got[key]} != {list(expected)}')
        if abs(got['lsb'] - ink[0]) > TOLERANCE:
            problems.append(f'lsb {got["lsb"]} != {ink[0]}')
        if abs(got['rsb'] - (aw - ink[2])) > TOLERANCE:
            problems.append(f'rsb {got["rsb"]} != {aw - ink[2]}')
        if problems:
            differ.append(f'{index} {name}: ' + '; '.join(problems))
    for line in differ[:20]:
        print(line)
    print(f'{len(order)} glyphs, {len(differ)} differ')
    return 1 if differ else 0


class ExpressionMaker:
    """Random expressions with their value under fontTools' metrics."""

    def __init__(self, rng, metrics, names):
        self.rng = rng
        self.metrics = metrics
        self.names = names

    def value_of(self, keyword, name):
        aw, ink = self.metrics[name]
        return {'lsb': ink[0], 'rsb': aw - ink[2], 'aw': aw, 'bw': ink[2] - ink[0]}[keyword]

    def number(self):
        if self.rng.random() < 0.2:
            value = self.rng.randrange(0, 400) / 2
            return (f'{value:.1f}', value)
        value = self.rng.randrange(0, 200)
        return (str(value), float(value))

    def reference(self, destination):
        name = self.rng.choice(self.names)
        kind = self.rng.random()
        if kind < 0.15:
            return (name, self.value_of(destination, name))
        if kind < 0.25:
            return (f'"{name}"', self.value_of(destination, name))
        keyword = self.rng.choice(['lsb', 'rsb', 'aw', 'bw'])
        return (f'{keyword}({name})', self.value_of(keyword, name))

    def expression(self, destination, depth):
        r = self.rng.random()
        if depth <= 0 or r < 0.3:
            return self.reference(destination) if self.rng.random() < 0.7 else self.number()
        if r < 0.6:
            (a, va), (b, vb) = self.expression(destination, depth - 1), self.expression(destination, depth - 1)
            if self.rng.random() < 0.5:
                return (f'{a} + {b}', va + vb)
            # The right side of a subtraction keeps its own grouping.
            right = f'({b})' if ' ' in b else b
            return (f'{a} - {right}', va - vb)
        if r < 0.7:
            (a, va) = self.expression(destination, depth - 1)
            if self.rng.random() < 0.5:
                k = self.rng.randrange(1, 4)
                return (f'({a}) * {k}', va * k)
            k = self.rng.randrange(1, 5)
            return (f'({a}) / {k}', va / k)
        if r < 0.85:
            (a, va), (b, vb) = self.expression(destination, depth - 1), self.expression(destination, depth - 1)
            if self.rng.random() < 0.5:
                return (f'min({a}, {b})', min(va, vb))
            return (f'max({a},{b})', max(va, vb))
        (a, va) = self.expression(destination, depth - 1)
        if self.rng.random() < 0.5:
            return (f'abs({a})', abs(va))
        return (f'round({a})', float(round(va)))


def make_cases(font_path, cases_path, count, seed):
    font = TTFont(font_path)
    metrics = font_metrics(font)
    names = [n for n in font.getGlyphOrder() if metrics[n][1] is not None and BARE_NAME.match(n)]
    rng = random.Random(seed)
    maker = ExpressionMaker(rng, metrics, names)
    cases = []
    while len(cases) < count:
        glyph = rng.choice(names)
        target = rng.choice(['lsb', 'rsb', 'aw'])
        maker.names = [n for n in names if n != glyph]
        expr, value = maker.expression(target, 3)
        # A side bearing that would need a negative advance cannot be kept.
        if expected_metrics(metrics[glyph], target, round(value))['aw'] < 0:
            continue
        if rng.random() < 0.1:
            expr = '=' + expr
        cases.append({'glyph': glyph, 'target': target, 'expr': expr, 'value': value})
    json.dump(cases, open(cases_path, 'w'), indent=1)
    return 0


def expected_metrics(glyph_metrics, target, value):
    """lsb, rsb and aw once the value is on its metric, the other side
    bearing kept (an advance never goes below 0)."""
    aw, ink = glyph_metrics
    lsb, rsb, width = ink[0], aw - ink[2], ink[2] - ink[0]
    if target == 'lsb':
        return {'lsb': value, 'rsb': rsb, 'aw': value + width + rsb}
    if target == 'rsb':
        return {'lsb': lsb, 'rsb': value, 'aw': lsb + width + value}
    advance = max(value, 0)
    return {'lsb': lsb, 'rsb': advance - ink[2], 'aw': advance}


def check_expressions(font_path, cases_path, result_path):
    font = TTFont(font_path)
    metrics = font_metrics(font)
    cases = json.load(open(cases_path))
    results = json.load(open(result_path))
    differ = []
    if len(results) != len(cases):
        differ.append(f'{len(results)} results for {len(cases)} cases')
    for case, got in zip(cases, results):
        expected = expected_metrics(metrics[case['glyph']], case['target'], round(case['value']))
        problems = [] if got['valid'] else ['invalid']
        problems += [f'{k} {got[k]} != {expected[k]:.2f}' for k in ('lsb', 'rsb', 'aw') if abs(got[k] - expected[k]) > 1]
        if problems:
            differ.append(f'{case["glyph"]} {case["target"]} = {case["expr"]}: ' + '; '.join(problems))
    for line in differ[:20]:
        print(line)
    print(f'{len(cases)} cases, {len(differ)} differ')
    return 1 if differ else 0


def main(argv):
    if len(argv) >= 4 and argv[1] == 'metrics':
        return check_metrics(argv[2], argv[3])
    if len(argv) >= 4 and argv[1] == 'cases':
        count = int(argv[argv.index('--count') + 1]) if '--count' in argv else 50
        seed = int(argv[argv.index('--seed') + 1]) if '--seed' in argv else 1
        return make_cases(argv[2], argv[3], count, seed)
    if len(argv) >= 5 and argv[1] == 'expr':
        return check_expressions(argv[2], argv[3], argv[4])
    print(__doc__)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
