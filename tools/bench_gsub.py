#!/usr/bin/python3
"""Time fontTools' decompile and compile of a font's GSUB table.

    bench_gsub.py FONT [REPEAT]

Prints one line: the best time of one decompile of the whole table (every
lookup and subtable decoded) plus compile in milliseconds, as process (CPU)
time so that a busy machine weighs on both sides alike, and the number of
lookups. The GSUB benchmark (bench/GSUBBench.cpp) runs it beside its own
reading and writing of every subtable of the same font.
"""
import sys
import time

from fontTools.ttLib import TTFont, newTable


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    font = TTFont(sys.argv[1], lazy=False)
    data = font.reader['GSUB']
    font.getGlyphOrder()  # the glyph names, outside the timing
    best = None
    lookups = 0
    for _ in range(repeat):
        start = time.process_time()
        table = newTable('GSUB')
        table.decompile(data, font)
        table.table.LookupList.ensureDecompiled(recurse=True)
        lookups = len(table.table.LookupList.Lookup)
        table.compile(font)
        elapsed = (time.process_time() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    print("%.1f %d" % (best, lookups))


if __name__ == "__main__":
    main()
