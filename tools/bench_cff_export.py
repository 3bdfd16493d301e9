#!/usr/bin/python3
"""Time fontTools drawing every glyph of a TrueType font into a Type 2
charstring, the peer of the CFF export benchmark (bench/CFFExportBench.cpp).

    bench_cff_export.py REPEAT FONT...

Each glyph (components decomposed by the pen) is drawn through
T2CharStringPen with its advance and its charstring compiled to bytes.
Prints one line per font: "<path> <best milliseconds of one pass>".
"""
import sys
import time

from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.ttLib import TTFont


def one_pass(font, glyph_set, order):
    data = 0
    for name in order:
        pen = T2CharStringPen(font["hmtx"][name][0], glyph_set)
        glyph_set[name].draw(pen)
        charstring = pen.getCharString()
        charstring.compile()
        data += len(charstring.bytecode)
    return data


def best_ms(path, repeat):
    font = TTFont(path, lazy=False)
    glyph_set, order = font.getGlyphSet(), font.getGlyphOrder()
    best = None
    for _ in range(repeat):
        start = time.perf_counter()
        one_pass(font, glyph_set, order)
        elapsed = (time.perf_counter() - start) * 1000.0
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    repeat = int(sys.argv[1])
    for path in sys.argv[2:]:
        print("%s %.3f" % (path, best_ms(path, repeat)))


if __name__ == "__main__":
    main()
