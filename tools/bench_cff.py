#!/usr/bin/python3
"""Time fontTools drawing every glyph of a CFF font into a RecordingPen.

    bench_cff.py FONT [REPEAT]

Prints one line: the best time of one pass over every glyph in milliseconds,
and the number of glyphs. The CFF benchmark (bench/CFFBench.cpp) runs it
beside its own decoding of every charstring of the same font.
"""
import sys
import time

from fontTools.cffLib import CFFFontSet
from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    repeat = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    data = TTFont(sys.argv[1]).reader["CFF "]
    best, count = None, 0
    for _ in range(repeat):
        start = time.perf_counter()
        # A fresh parse each pass, so no charstring is drawn from a cache.
        cff = CFFFontSet()
        cff.decompile(__import__("io").BytesIO(data), None)
        char_strings = cff.topDictIndex[0].CharStrings
        count = 0
        for name in char_strings.keys():
            char_strings[name].draw(RecordingPen())
            count += 1
        elapsed = (time.perf_counter() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    print("%.3f %d" % (best, count))


if __name__ == "__main__":
    main()
