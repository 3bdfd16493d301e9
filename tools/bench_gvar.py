#!/usr/bin/python3
"""Time fontTools' decompile and compile of a font's gvar table.

    bench_gvar.py FONT [REPEAT]

Prints one line: the best time of one decompile of every glyph's variations
plus compile in milliseconds, and the number of glyphs. The gvar benchmark
(bench/GvarBench.cpp) runs it beside its own decode and encode of the same
font so the two can be compared.
"""
import sys
import time

from fontTools.ttLib import TTFont, newTable


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    font = TTFont(sys.argv[1])
    data = font.reader['gvar']
    font['glyf']  # outlines decoded once, outside the timing
    best = None
    for _ in range(repeat):
        start = time.perf_counter()
        table = newTable('gvar')
        table.decompile(data, font)
        for name in font.getGlyphOrder():
            table.variations[name]  # lazy glyphs are decoded here
        table.compile(font)
        elapsed = (time.perf_counter() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    print("%.1f %d" % (best, len(font.getGlyphOrder())))


if __name__ == "__main__":
    main()
