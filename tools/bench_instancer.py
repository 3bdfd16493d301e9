#!/usr/bin/python3
"""Time fontTools' instancer cutting a variable font to its default location
and writing the static font, the peer of the cut benchmark
(bench/VarCutBench.cpp).

    bench_instancer.py REPEAT FONT...

Prints one line per font: "<path> <best milliseconds of one read, cut and save>".
"""
import io
import sys
import time

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer


def best_ms(path, repeat):
    best = None
    for _ in range(repeat):
        start = time.perf_counter()
        font = TTFont(path)
        pins = {axis.axisTag: axis.defaultValue for axis in font["fvar"].axes}
        instancer.instantiateVariableFont(font, pins).save(io.BytesIO())
        elapsed = (time.perf_counter() - start) * 1000.0
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    repeat = int(sys.argv[1])
    for path in sys.argv[2:]:
        print("%s %.3f" % (path, best_ms(path, repeat)))


if __name__ == "__main__":
    main()
