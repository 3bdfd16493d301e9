#!/usr/bin/python3
"""Time fontTools decompiling every PairPos subtable of a font's GPOS table.

    bench_pairpos.py FONT [REPEAT]

Prints one line: the best time of one pass over every PairPos subtable in
milliseconds, and the number of subtables. The pair positioning benchmark
(bench/PairPosBench.cpp) runs it beside its own reading of the same
subtables into a feature set.
"""
import struct
import sys
import time

from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otBase, otTables


def pair_pos_offsets(data):
    """Absolute offsets of the PairPos subtables, extensions unwrapped."""
    (lookup_list,) = struct.unpack_from(">H", data, 8)
    (count,) = struct.unpack_from(">H", data, lookup_list)
    result = []
    for i in range(count):
        (offset,) = struct.unpack_from(">H", data, lookup_list + 2 + 2 * i)
        lookup = lookup_list + offset
        kind, _, sub_count = struct.unpack_from(">HHH", data, lookup)
        for k in range(sub_count):
            (sub,) = struct.unpack_from(">H", data, lookup + 6 + 2 * k)
            sub += lookup
            if kind == 9:
                _, kind_inside, extension = struct.unpack_from(">HHL", data, sub)
                if kind_inside == 2:
                    result.append(sub + extension)
            elif kind == 2:
                result.append(sub)
    return result


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    font = TTFont(sys.argv[1])
    data = font.reader["GPOS"]
    offsets = pair_pos_offsets(data)
    best = None
    for _ in range(repeat):
        start = time.perf_counter()
        for offset in offsets:
            sub = otTables.PairPos()
            sub.decompile(otBase.OTTableReader(data, offset=offset, tableTag="GPOS"), font)
        elapsed = (time.perf_counter() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    print("%.3f %d" % (best, len(offsets)))


if __name__ == "__main__":
    main()
