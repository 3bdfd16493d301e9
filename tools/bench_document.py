#!/usr/bin/python3
"""Time FontForge taking a font through the round of the document benchmark
(bench/DocumentBench.cpp): open the font, save it as .sfd, open that .sfd
and generate a font from it.

    bench_document.py REPEAT FONT...

Prints one line per font: "<path> <best milliseconds of one round>".
"""
import os
import sys
import tempfile
import time

import fontforge


def one_round(path, folder, run):
    sfd = os.path.join(folder, 'round%d.sfd' % run)
    start = time.perf_counter()
    font = fontforge.open(path)
    font.save(sfd)
    # A saved font is bound to its file and opening that file again while it
    # is open hands back the same font without reading: close it first.
    font.close()
    again = fontforge.open(sfd)
    again.generate(os.path.join(folder, 'round%d.ttf' % run))
    elapsed = time.perf_counter() - start
    if len(again) == 0:
        sys.exit('the saved font came back empty')
    again.close()
    return elapsed


def best_ms(path, repeat):
    with tempfile.TemporaryDirectory() as folder:
        return min(one_round(path, folder, run) for run in range(repeat)) * 1000.0


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    repeat = int(sys.argv[1])
    for path in sys.argv[2:]:
        print('%s %.3f' % (path, best_ms(path, repeat)))


if __name__ == '__main__':
    main()
