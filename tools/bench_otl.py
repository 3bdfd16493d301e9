#!/usr/bin/python3
"""Time fontTools decompiling and compiling a font's GDEF, GSUB and GPOS.

    bench_otl.py FONT [REPEAT]

Prints one line: the best time of one pass in milliseconds (every subtable
decompiled, then the three tables compiled), and the number of lookups. The
layout round-trip benchmark (bench/OtlRoundtripBench.cpp) runs it beside its
own reading and writing of the same tables, as "vtfont otl-roundtrip" does.
"""
import sys
import time

from fontTools.ttLib import TTFont, newTable

TAGS = ("GDEF", "GSUB", "GPOS")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    font = TTFont(sys.argv[1])
    font.getGlyphOrder()
    data = {tag: font.reader[tag] for tag in TAGS if tag in font}
    best, lookups = None, 0
    for _ in range(repeat):
        start = time.perf_counter()
        lookups = 0
        for tag, raw in data.items():
            table = newTable(tag)
            table.decompile(raw, font)
            # fontTools decompiles lazily; this reads every subtable.
            table.table.ensureDecompiled(recurse=True)
            if tag != "GDEF":
                lookups += table.table.LookupList.LookupCount
            font[tag] = table
        for tag in data:
            font[tag].compile(font)
        elapsed = (time.perf_counter() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    print("%.3f %d" % (best, lookups))


if __name__ == "__main__":
    main()
