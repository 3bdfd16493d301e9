#!/usr/bin/python3
"""Time fontTools' decompile and compile of a font's glyf table.

    bench_glyf.py FONT [REPEAT]

Prints one line: the best time of one decompile plus compile of every glyph
in milliseconds, and the number of glyphs. The glyf benchmark
(bench/GlyfBench.cpp) runs it beside its own decode and encode of the same
font so the two can be compared.
"""
import sys
import time

from fontTools.ttLib import TTFont, newTable


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    font = TTFont(sys.argv[1])
    data = font.reader['glyf']
    locations = list(font['loca'].locations)  # decoded once, outside the timing
    best = None
    for _ in range(repeat):
        font['loca'].locations = list(locations)  # compile rewrites them
        start = time.perf_counter()
        table = newTable('glyf')
        table.decompile(data, font)
        for name in table.glyphOrder:
            table[name].expand(table)  # decode every glyph, as the compile must
        table.compile(font)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    print('%.3f %d' % (best * 1000, len(table.glyphOrder)))


if __name__ == '__main__':
    main()
