#!/usr/bin/python3
"""Time ufoLib2 reading a UFO whole and writing it again.

    bench_ufo.py UFO OUTDIR [REPEAT]

Prints one line: the best read time and the best write time of one pass in
milliseconds, and the number of glyphs. The UFO benchmark (bench/UFOBench.cpp)
runs it beside its own reader and writer on the same folder.
"""
import os
import sys
import time

import ufoLib2


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    repeat = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    read_best = write_best = None
    font = None
    for _ in range(repeat):
        start = time.perf_counter()
        font = ufoLib2.Font.open(sys.argv[1], lazy=False)
        elapsed = (time.perf_counter() - start) * 1000
        read_best = elapsed if read_best is None else min(read_best, elapsed)
        start = time.perf_counter()
        font.save(os.path.join(sys.argv[2], "peer.ufo"), overwrite=True)
        elapsed = (time.perf_counter() - start) * 1000
        write_best = elapsed if write_best is None else min(write_best, elapsed)
    print("%.3f %.3f %d" % (read_best, write_best, len(font)))


if __name__ == "__main__":
    main()
