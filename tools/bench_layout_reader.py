#!/usr/bin/python3
"""Time fontTools decompiling a font's GSUB and GPOS tables completely.

    bench_layout_reader.py FONT [REPEAT]

Prints one line: the best time of one pass in milliseconds, and the number of
lookups. The layout reader benchmark (bench/LayoutReaderBench.cpp) runs it
beside its own reading of GDEF, GSUB and GPOS of the same font.
"""
import sys
import time

from fontTools.ttLib import TTFont, newTable


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    font = TTFont(sys.argv[1])
    data = {tag: font.reader[tag] for tag in ("GSUB", "GPOS") if tag in font}
    best, lookups = None, 0
    for _ in range(repeat):
        start = time.perf_counter()
        lookups = 0
        for tag, raw in data.items():
            table = newTable(tag)
            table.decompile(raw, font)
            # fontTools decompiles lazily; loading every lookup reads every subtable.
            table.table.ensureDecompiled(recurse=True)
            lookups += table.table.LookupList.LookupCount
        elapsed = (time.perf_counter() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    print("%.3f %d" % (best, lookups))


if __name__ == "__main__":
    main()
