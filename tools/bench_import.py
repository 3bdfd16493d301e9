#!/usr/bin/python3
"""Time fontTools opening a font with every table decompiled, the peer of the
import benchmark (bench/ImportBench.cpp).

    bench_import.py REPEAT FONT...

Prints one line per font: "<path> <best milliseconds of one open>".
"""
import sys
import time

from fontTools.ttLib import TTFont


def best_ms(path, repeat):
    best = None
    for _ in range(repeat):
        start = time.perf_counter()
        TTFont(path).ensureDecompiled()
        elapsed = (time.perf_counter() - start) * 1000.0
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    repeat = int(sys.argv[1])
    for path in sys.argv[2:]:
        print("%s %.3f" % (path, best_ms(path, repeat)))


if __name__ == "__main__":
    main()
