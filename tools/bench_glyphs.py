#!/usr/bin/python3
"""Make a large Glyphs source with glyphsLib and time glyphsLib reading it.

    bench_glyphs.py FONT OUTDIR [REPEAT]

The source is every glyph of FONT as a UFO (tools/oracle/ufo_from_font.py)
written by glyphsLib as OUTDIR/v3.glyphs (tools/oracle/glyphs_from_ufo.py).
Prints one line: the source's path, its glyph count and the best time of
glyphsLib.GSFont(path) in milliseconds. The Glyphs benchmark
(bench/GlyphsBench.cpp) imports the same file beside it.
"""
import os
import subprocess
import sys
import time

import glyphsLib
from fontTools.ttLib import TTFont


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    font, out = sys.argv[1], sys.argv[2]
    repeat = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    oracle = os.path.join(os.path.dirname(os.path.abspath(__file__)), "oracle")
    count = len(TTFont(font).getGlyphOrder())
    ufo = os.path.join(out, "source.ufo")
    subprocess.run([sys.executable, os.path.join(oracle, "ufo_from_font.py"), font, ufo, str(count)], check=True)
    subprocess.run([sys.executable, os.path.join(oracle, "glyphs_from_ufo.py"), ufo, out], check=True)
    path = os.path.join(out, "v3.glyphs")
    best = None
    glyphs = 0
    for _ in range(repeat):
        start = time.perf_counter()
        glyphs = len(glyphsLib.GSFont(path).glyphs)
        elapsed = (time.perf_counter() - start) * 1000
        best = elapsed if best is None else min(best, elapsed)
    print("%s %d %.3f" % (path, glyphs, best))


if __name__ == "__main__":
    main()
