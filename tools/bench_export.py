#!/usr/bin/python3
"""Time fontTools reading a font with every table and every glyph decoded and
writing it again, the peer of the export benchmark (bench/ExportBench.cpp).

    bench_export.py REPEAT FONT...

Prints one line per font: "<path> <best milliseconds of one read and save>"
and, for reference, the time of TTFont(path, lazy=False).save(), which keeps
the glyphs' bytes undecoded and so copies the glyph table.
"""
import io
import sys
import time

from fontTools.ttLib import TTFont


def decode_all_and_save(path):
    font = TTFont(path, lazy=False)
    font.ensureDecompiled(recurse=True)
    if "glyf" in font:
        glyf = font["glyf"]
        for name in glyf.keys():
            glyf[name].expand(glyf)
    font.save(io.BytesIO())


def undecoded_save(path):
    TTFont(path, lazy=False).save(io.BytesIO())


def best_ms(action, path, repeat):
    best = None
    for _ in range(repeat):
        start = time.perf_counter()
        action(path)
        elapsed = (time.perf_counter() - start) * 1000.0
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    repeat = int(sys.argv[1])
    for path in sys.argv[2:]:
        print("# %s lazy=False save, glyphs undecoded: %.3f ms" % (path, best_ms(undecoded_save, path, repeat)),
              file=sys.stderr)
        print("%s %.3f" % (path, best_ms(decode_all_and_save, path, repeat)))


if __name__ == "__main__":
    main()
