#!/usr/bin/python3
"""Checks a font whose glyphs were all given one advance width against its source.

    metrics_export_check.py SRC OUT WIDTH
        every glyph of OUT has the advance WIDTH, and every simple outline of
        SRC reappears in OUT (glyph by glyph index: the export may rename
        glyphs but keeps their order) with each point moved right
        by trunc((WIDTH - advance in SRC) / 2), vertically unmoved.
    metrics_export_check.py gasp OUT LIMIT/BEHAVIOUR...
        OUT's gasp ranges are exactly the given ones, in order.

Prints "OK" or the differences found (at most ten).
"""
import sys

from fontTools.ttLib import TTFont


def trunc_half(value):
    return int(value / 2)


def check_width(src_path, out_path, width):
    src, out = TTFont(src_path), TTFont(out_path)
    problems = []
    out_glyf, src_glyf = out["glyf"], src["glyf"]
    for name in out.getGlyphOrder():
        advance = out["hmtx"][name][0]
        if advance != width:
            problems.append(f"{name}: advance {advance}")
    src_order, out_order = src.getGlyphOrder(), out.getGlyphOrder()
    if len(src_order) != len(out_order):
        return [f"{len(out_order)} glyphs, {len(src_order)} in the source"]
    for name, out_name in zip(src_order, out_order):
        glyph = src_glyf[name]
        if glyph.isComposite() or glyph.numberOfContours <= 0:
            continue
        shift = trunc_half(width - src["hmtx"][name][0])
        expected = [(x + shift, y) for x, y in glyph.getCoordinates(src_glyf)[0]]
        actual = list(out_glyf[out_name].getCoordinates(out_glyf)[0])
        if expected != actual:
            firsts = next((i for i, (a, b) in enumerate(zip(expected, actual)) if a != b), len(actual))
            problems.append(f"{name}: shift {shift}, point {firsts} "
                            f"{expected[firsts] if firsts < len(expected) else None} "
                            f"!= {actual[firsts] if firsts < len(actual) else None}")
    return problems


def check_gasp(out_path, ranges):
    out = TTFont(out_path)
    expected = [tuple(int(v) for v in r.split("/")) for r in ranges]
    actual = sorted(out["gasp"].gaspRange.items()) if "gasp" in out else []
    return [] if actual == expected else [f"gasp {actual} != {expected}"]


def main():
    if sys.argv[1] == "gasp":
        problems = check_gasp(sys.argv[2], sys.argv[3:])
    else:
        problems = check_width(sys.argv[1], sys.argv[2], int(sys.argv[3]))
    print("\n".join(problems[:10]) if problems else "OK")


if __name__ == "__main__":
    main()
