#!/usr/bin/env python3
"""FontForge beside the outline-step bench: STEPS moves of every point of one
glyph (the glyphs with contours and no references, in turn), each preserved
with preserveLayerAsUndo, then undone with doUndoLayer.

Usage: bench_outline_undo.py STEPS FONT
Prints "<font> <perform ms> <undo ms>".
"""
import os
import sys
import time

import fontforge
import psMat


def main():
    steps = int(sys.argv[1])
    path = sys.argv[2]
    font = fontforge.open(path)
    glyphs = [g for g in font.glyphs() if g.foreground and not g.references][:steps]
    layer = glyphs[0].activeLayer
    move = psMat.translate(5, 3)
    done = []
    start = time.perf_counter()
    for i in range(steps):
        glyph = glyphs[i % len(glyphs)]
        glyph.preserveLayerAsUndo(layer)
        glyph.transform(move)
        done.append(glyph)
    perform = (time.perf_counter() - start) * 1000
    start = time.perf_counter()
    for glyph in reversed(done):
        glyph.doUndoLayer(layer)
    undo = (time.perf_counter() - start) * 1000
    print("%s %.3f %.3f" % (os.path.basename(path), perform, undo))


if __name__ == "__main__":
    main()
