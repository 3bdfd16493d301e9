#!/usr/bin/python3
"""Make a large Glyphs source by replicating a small one's glyphs, and measure
glyphsLib's peak memory reading it.

    bench_glyphs_memory.py make SOURCE OUT COUNT
        writes OUT: SOURCE with its glyph records repeated (the copies renamed
        "<name>.cN", without code points) until it holds COUNT glyphs
    bench_glyphs_memory.py peak PATH
        prints "<glyphs> <peak KiB>": glyphsLib.GSFont(PATH) in this process,
        the peak resident size of the whole process (the interpreter's own
        included, as /usr/bin/time -v reports it)

The Glyphs memory benchmark (bench/GlyphsMemoryBench.cpp) reads the same file
beside it.
"""
import re
import resource
import sys

import openstep_plist


def make(source, out, count):
    with open(source, encoding="utf-8") as f:
        font = openstep_plist.load(f, use_numbers=True)
    originals = font["glyphs"]
    glyphs = list(originals)
    copy = 0
    while len(glyphs) < count:
        copy += 1
        for glyph in originals:
            if len(glyphs) >= count:
                break
            replica = dict(glyph)
            replica["glyphname"] = "%s.c%d" % (glyph["glyphname"], copy)
            replica.pop("unicode", None)
            glyphs.append(replica)
    font["glyphs"] = glyphs
    # Data is written as Glyphs writes it, its hex digits in one run.
    text = re.sub(r"<([0-9a-fA-F ]*)>", lambda m: "<%s>" % m.group(1).replace(" ", ""),
                  openstep_plist.dumps(font, indent=0))
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


def peak(path):
    import glyphsLib

    font = glyphsLib.GSFont(path)
    kib = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    print("%d %d" % (len(font.glyphs), kib))


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "make":
        make(sys.argv[2], sys.argv[3], int(sys.argv[4]))
    elif len(sys.argv) >= 3 and sys.argv[1] == "peak":
        peak(sys.argv[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
