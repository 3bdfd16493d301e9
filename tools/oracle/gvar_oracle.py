#!/usr/bin/python3
"""fontTools' view of outline and advance variations, for the oracle tests of
"vtfont gvar-roundtrip", "gvar-instance" and "hvar-rebuild".

  gvar_oracle.py roundtrip IN OUT
      per glyph, the tuple variations of IN and OUT (all-zero tuples dropped,
      deltas of unlisted points inferred by iup_delta) must have the same
      regions in the same order and deltas within 1 unit.
  gvar_oracle.py shift-origin IN OUT
      writes a copy of IN whose every tuple moves the first phantom point
      (the origin) by 7 + (glyph index mod 5) units in x.
  gvar_oracle.py instance IN OUT TAG=V[,TAG=V...]
      instantiates IN with fontTools.varLib.instancer and compares with OUT:
      points with x taken from the origin (x - (xMin - lsb)), component
      offsets and advances, each within 1 unit.
  gvar_oracle.py hvar IN OUT
      at every region peak of IN's HVAR store, every glyph's advance delta
      from OUT's HVAR equals IN's.
Each mode prints "<n> glyphs, <m> differ" and exits 1 when m > 0.
"""
import io
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables.TupleVariation import TupleVariation
from fontTools.varLib.instancer import instantiateVariableFont
from fontTools.varLib.models import normalizeLocation, piecewiseLinearMap, supportScalar
from fontTools.varLib.varStore import VarStoreInstancer


def inferred(font, name, var):
    """The tuple's deltas with those of unlisted points inferred."""
    coords, controls = font["glyf"]._getCoordinatesAndControls(name, font["hmtx"].metrics, None)
    var = TupleVariation(var.axes, list(var.coordinates))
    var.calcInferredDeltas(coords, controls.endPts)
    return [tuple(d) if d is not None else (0, 0) for d in var.coordinates]


def full_deltas(font, name, var):
    return inferred(font, name, var)


def variations(font, name):
    result = []
    for var in font["gvar"].variations.get(name, []):
        deltas = full_deltas(font, name, var)
        if all(abs(x) < 0.5 and abs(y) < 0.5 for x, y in deltas):
            continue
        result.append((var.axes, deltas))
    return result


def same_region(a, b):
    keys = set(a) | set(b)
    for k in keys:
        ra = a.get(k, (0, 0, 0))
        rb = b.get(k, (0, 0, 0))
        if any(abs(p - q) > 1 / 16384 for p, q in zip(ra, rb)):
            return False
    return True


def roundtrip(src_path, out_path):
    src, out = TTFont(src_path), TTFont(out_path)
    differ = 0
    names = src.getGlyphOrder()
    for name in names:
        a, b = variations(src, name), variations(out, name)
        problem = None
        if len(a) != len(b):
            problem = "%d tuples, %d written" % (len(a), len(b))
        else:
            for i, ((ra, da), (rb, db)) in enumerate(zip(a, b)):
                if not same_region(ra, rb):
                    problem = "tuple %d region %s != %s" % (i, ra, rb)
                    break
                for j, (p, q) in enumerate(zip(da, db)):
                    if abs(p[0] - q[0]) > 1 or abs(p[1] - q[1]) > 1:
                        problem = "tuple %d point %d: %s != %s" % (i, j, p, q)
                        break
                if problem:
                    break
        if problem:
            differ += 1
            if differ <= 20:
                print("%s: %s" % (name, problem))
    print("%d glyphs, %d differ" % (len(names), differ))
    return differ == 0


def shift_origin(src_path, out_path):
    font = TTFont(src_path)
    for index, name in enumerate(font.getGlyphOrder()):
        for var in font["gvar"].variations.get(name, []):
            deltas = [(round(x), round(y)) for x, y in inferred(font, name, var)]
            origin = len(deltas) - 4
            x, y = deltas[origin]
            deltas[origin] = (x + 7 + index % 5, y)
            var.coordinates = deltas
    font.save(out_path)
    return True


def piecewiseLinearMap_all(loc, segments):
    return {tag: piecewiseLinearMap(v, segments.get(tag, {})) if segments.get(tag) else v
            for tag, v in loc.items()}


def origin_shift(font, name, where):
    """The x move of the origin phantom point at a normalized location."""
    shift = 0.0
    for var in font["gvar"].variations.get(name, []):
        scalar = supportScalar(where, var.axes)
        if scalar:
            shift += scalar * inferred(font, name, var)[-4][0]
    return round(shift)


def location(text):
    result = {}
    for part in text.split(","):
        tag, value = part.split("=")
        result[tag] = float(value)
    return result


def instance(src_path, out_path, where):
    src = TTFont(src_path)
    where_normalized = normalizeLocation(location(where), {
        a.axisTag: (a.minValue, a.defaultValue, a.maxValue) for a in src["fvar"].axes})
    if "avar" in src:
        where_normalized = piecewiseLinearMap_all(where_normalized, src["avar"].segments)
    # Saved and read again, so its coordinates are rounded as in a file.
    buffer = io.BytesIO()
    instantiateVariableFont(TTFont(src_path), location(where)).save(buffer)
    buffer.seek(0)
    ref = TTFont(buffer)
    out = TTFont(out_path)
    rg, og = ref["glyf"], out["glyf"]
    names = ref.getGlyphOrder()
    differ = 0
    for name in names:
        problem = None
        ra, rl = ref["hmtx"][name]
        oa, ol = out["hmtx"][name]
        if abs(ra - oa) > 1:
            problem = "advance %d != %d" % (ra, oa)
        g, h = rg[name], og[name]
        if not problem and g.isComposite() != h.isComposite():
            problem = "composite differs"
        if not problem and g.numberOfContours != 0:
            # Relative to the origin: the written lsb says where the box starts.
            g.recalcBounds(rg)
            h.recalcBounds(og)
            rs, os_ = g.xMin - rl, h.xMin - ol
        if not problem and g.isComposite():
            # The reference's composite lsb may come from boxes of components
            # not yet instantiated; take the origin's move from gvar instead.
            rs = origin_shift(src, name, where_normalized)
            os_ = 0
            for c, d in zip(g.components, h.components):
                if c.glyphName != d.glyphName or abs((c.x - rs) - (d.x - os_)) > 1 or abs(c.y - d.y) > 1:
                    problem = "component %s (%d, %d) != %s (%d, %d)" % (
                        c.glyphName, c.x - rs, c.y, d.glyphName, d.x - os_, d.y)
                    break
        elif not problem and g.numberOfContours > 0:
            pc, _, _ = g.getCoordinates(rg)
            qc, _, _ = h.getCoordinates(og)
            if len(pc) != len(qc):
                problem = "%d points, %d written" % (len(pc), len(qc))
            for j, (p, q) in enumerate(zip(pc, qc)):
                if abs((p[0] - rs) - (q[0] - os_)) > 1 or abs(p[1] - q[1]) > 1:
                    problem = "point %d: %s != %s" % (j, (p[0] - rs, p[1]), (q[0] - os_, q[1]))
                    break
        if problem:
            differ += 1
            if differ <= 20:
                print("%s: %s" % (name, problem))
    print("%d glyphs, %d differ" % (len(names), differ))
    return differ == 0


def hvar(src_path, out_path):
    src, out = TTFont(src_path), TTFont(out_path)
    axis_tags = [a.axisTag for a in src["fvar"].axes]
    sh, oh = src["HVAR"].table, out["HVAR"].table
    names = src.getGlyphOrder()
    peaks = []
    for region in sh.VarStore.VarRegionList.Region:
        peaks.append({axis_tags[i]: r.PeakCoord for i, r in enumerate(region.VarRegionAxis)})

    def index(table, gid):
        mapping = table.AdvWidthMap
        if mapping is None:
            return 0, gid
        name = names[gid]
        value = mapping.mapping[name]
        return value >> 16, value & 0xFFFF

    differ = 0
    for peak in peaks:
        si = VarStoreInstancer(sh.VarStore, src["fvar"].axes, peak)
        oi = VarStoreInstancer(oh.VarStore, src["fvar"].axes, peak)
        for gid in range(len(names)):
            a = si[(lambda o, i: (o << 16) | i)(*index(sh, gid))]
            b = oi[(lambda o, i: (o << 16) | i)(*index(oh, gid))]
            if round(a) != round(b):
                differ += 1
                if differ <= 20:
                    print("%s at %s: %s != %s" % (names[gid], peak, a, b))
    print("%d glyphs, %d differ" % (len(names), differ))
    return differ == 0


def main(argv):
    mode = argv[1]
    if mode == "roundtrip":
        ok = roundtrip(argv[2], argv[3])
    elif mode == "shift-origin":
        ok = shift_origin(argv[2], argv[3])
    elif mode == "instance":
        ok = instance(argv[2], argv[3], argv[4])
    elif mode == "hvar":
        ok = hvar(argv[2], argv[3])
    else:
        raise SystemExit("unknown mode " + mode)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
