#!/usr/bin/python3
"""The large font of the project benchmark, and FontForge's save and open of it.

    bench_project.py make OUT.ttf        writes a TrueType font of 65 535 glyphs
                                         made with fontTools (varied outlines,
                                         the first 20 000 mapped to code points)
    bench_project.py peer FONT [REPEAT]  opens FONT in FontForge, then times
                                         saving it as .sfd and (once the font
                                         is closed) opening that .sfd again;
                                         prints the best time of save plus
                                         open in milliseconds, then that
                                         run's save and open

The project benchmark (bench/ProjectBench.cpp) saves and loads the same font
as a project beside it.
"""
import os
import sys
import tempfile
import time

GLYPHS = 65535


def make(path):
    from fontTools.fontBuilder import FontBuilder
    from fontTools.pens.ttGlyphPen import TTGlyphPen

    names = ['.notdef'] + ['g%05d' % i for i in range(1, GLYPHS)]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(names)
    builder.setupCharacterMap({0x4E00 + i: names[i] for i in range(1, 20001)})
    glyphs, metrics = {}, {}
    for index, name in enumerate(names):
        pen = TTGlyphPen(None)
        # Two contours whose points depend on the glyph, with an off-curve
        # point so the outlines are not all alike.
        a = 50 + index % 97
        b = 300 + (index * 7) % 400
        pen.moveTo((a, 0))
        pen.lineTo((a, b))
        pen.qCurveTo((a + 150, b + 120), (a + 300, b))
        pen.lineTo((a + 300, 0))
        pen.closePath()
        pen.moveTo((a + 100, 100))
        pen.lineTo((a + 200, 100))
        pen.lineTo((a + 150, 100 + index % 50))
        pen.closePath()
        glyphs[name] = pen.glyph()
        metrics[name] = (a + 400, a)
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({'familyName': 'Bench Large', 'styleName': 'Regular'})
    builder.setupOS2(sTypoAscender=800, usWinAscent=800, usWinDescent=200)
    # Glyph names would overflow post format 2's indices: format 3, no names.
    builder.setupPost(keepGlyphNames=False)
    builder.save(path)


def peer(path, repeat):
    import fontforge

    best = None  # (total, save, open)
    with tempfile.TemporaryDirectory() as folder:
        for run in range(repeat):
            # A saved font is bound to its file, and opening that file while
            # the font is open hands back the same font without reading: the
            # font is closed (untimed) before the file is opened again.
            font = fontforge.open(path)
            sfd = os.path.join(folder, 'bench%d.sfd' % run)
            start = time.perf_counter()
            font.save(sfd)
            saved = time.perf_counter() - start
            font.close()
            start = time.perf_counter()
            again = fontforge.open(sfd)
            opened = time.perf_counter() - start
            if len(again) == 0:
                sys.exit('the saved font came back empty')
            again.close()
            run_times = (saved + opened, saved, opened)
            best = run_times if best is None else min(best, run_times)
    print(' '.join('%.3f' % (t * 1000) for t in best))


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    if sys.argv[1] == 'make':
        make(sys.argv[2])
    elif sys.argv[1] == 'peer':
        peer(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 3)
    else:
        sys.exit(__doc__)


if __name__ == '__main__':
    main()
