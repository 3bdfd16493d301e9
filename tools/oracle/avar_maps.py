#!/usr/bin/python3
"""Oracle of the axis model's avar reading and writing (fontTools).

  make IN OUTDIR SEED COUNT  writes COUNT copies of IN, each with a new avar:
                             per axis a random increasing segment map (slopes
                             1/2 to 2 on the sides the axis has) or an identity
                             map; prints the copies' paths, one a line
  check (SOURCE ROUNDTRIP AXES.json)...
                             for each triple, prints one line per axis whose
                             avar pairs in ROUNDTRIP differ from SOURCE's by
                             more than 2/16384 (an identity map may come back
                             empty), and one line per sample of AXES.json whose
                             normalized value differs from fontTools'
                             normalizeValue followed by SOURCE's avar map by
                             more than 4/16384; nothing when all agree
"""
import json
import os
import random
import sys

from fontTools.ttLib import TTFont, newTable
from fontTools.varLib.models import normalizeValue, piecewiseLinearMap

STEP = 1.0 / 16384


def quantize(v):
    return round(v * 16384) / 16384


def random_side(rng, sign):
    """Interior points of one side as (from, to) in 0..1, slopes 1/2 to 2."""
    while True:
        count = rng.randint(1, 3)
        xs = sorted(rng.uniform(0.05, 0.95) for _ in range(count))
        ys = sorted(rng.uniform(0.05, 0.95) for _ in range(count))
        pts = [(0.0, 0.0)] + [(quantize(x), quantize(y)) for x, y in zip(xs, ys)] + [(1.0, 1.0)]
        ok = True
        for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
            if x1 - x0 < 0.02 or not 0.5 <= (y1 - y0) / (x1 - x0) <= 2:
                ok = False
        if ok:
            return [(sign * x, sign * y) for x, y in pts[1:-1]]


def random_map(rng, axis):
    if rng.random() < 0.25:
        return {} if rng.random() < 0.5 else {-1.0: -1.0, 0.0: 0.0, 1.0: 1.0}
    segment = {-1.0: -1.0, 0.0: 0.0, 1.0: 1.0}
    if axis.minValue < axis.defaultValue:
        segment.update(random_side(rng, -1))
    if axis.maxValue > axis.defaultValue:
        segment.update(random_side(rng, 1))
    return dict(sorted(segment.items()))


def make(source, outdir, seed, count):
    rng = random.Random(seed)
    for i in range(count):
        font = TTFont(source)
        avar = newTable('avar')
        avar.segments = {a.axisTag: random_map(rng, a) for a in font['fvar'].axes}
        font['avar'] = avar
        path = os.path.join(outdir, 'avar-%03d.ttf' % i)
        font.save(path)
        print(path)


def is_identity(segment):
    return all(abs(k - v) <= STEP / 2 for k, v in segment.items())


def compare(source, roundtrip):
    a = TTFont(source)['avar'].segments
    b = TTFont(roundtrip)['avar'].segments
    for tag, expected in a.items():
        got = b.get(tag, {})
        if is_identity(expected) and (not got or is_identity(got)):
            continue
        pairs_a = sorted(expected.items())
        pairs_b = sorted(got.items())
        if len(pairs_a) != len(pairs_b) or any(
                abs(x0 - x1) > 2 * STEP or abs(y0 - y1) > 2 * STEP
                for (x0, y0), (x1, y1) in zip(pairs_a, pairs_b)):
            print('%s %s: %s != %s' % (os.path.basename(source), tag, pairs_a, pairs_b))


def samples(source, axes_json):
    font = TTFont(source)
    segments = font['avar'].segments if 'avar' in font else {}
    with open(axes_json) as f:
        axes = json.load(f)['axes']
    for axis in axes:
        triple = (axis['min'], axis['default'], axis['max'])
        segment = segments.get(axis['tag']) or {}
        for user, normalized in axis['samples']:
            expected = normalizeValue(user, triple)
            if segment:
                expected = piecewiseLinearMap(expected, segment)
            if abs(expected - normalized) > 4 * STEP:
                print('%s %s %r: %r != %r' % (os.path.basename(source), axis['tag'], user, normalized, expected))


def main():
    command = sys.argv[1]
    if command == 'make':
        make(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
    elif command == 'check':
        rest = sys.argv[2:]
        for i in range(0, len(rest) - 2, 3):
            compare(rest[i], rest[i + 1])
            samples(rest[i], rest[i + 2])
    else:
        sys.exit('unknown command ' + command)


if __name__ == '__main__':
    main()
