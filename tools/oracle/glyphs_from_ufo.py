#!/usr/bin/python3
"""Glyphs sources written by glyphsLib from a UFO, and a package cut from one.

usage: glyphs_from_ufo.py UFO OUTDIR

Writes OUTDIR/v2.glyphs and OUTDIR/v3.glyphs (format versions 2 and 3) and
OUTDIR/v3.glyphspackage: v3.glyphs's font-level keys as fontinfo.plist, its
glyph names as order.plist and each glyph as glyphs/<file name>.glyph, the
file name made by the reader's rule ("_" after every capital letter).
"""
import os
import re
import sys

import glyphsLib
import openstep_plist
import ufoLib2


def file_name(name):
    # The reader's rule for glyph files: a leading "." and characters file
    # systems refuse become "_", reserved device names get "_" in front,
    # and "_" follows every capital letter.
    if name.startswith("."):
        name = "_" + name[1:]
    reserved = {"CON", "PRN", "AUX", "NUL"} | {"COM%d" % i for i in range(1, 10)} | {"LPT%d" % i for i in range(1, 10)}
    name = ".".join("_" + p if p.upper() in reserved else p for p in name.split("."))
    out = ""
    for c in name:
        if ord(c) < 32 or ord(c) == 127 or c in '"*+/:<>?[\\]|':
            out += "_"
            continue
        out += c + ("_" if "A" <= c <= "Z" else "")
    return out[:248]


def dumps(value):
    # Data as one word between "<" and ">", as Glyphs writes it.
    return re.sub(r"<([0-9a-fA-F ]*)>", lambda m: "<" + m.group(1).replace(" ", "") + ">",
                  openstep_plist.dumps(value, indent=0))


def cut_package(source, folder):
    with open(source, encoding="utf-8") as f:
        raw = openstep_plist.load(f, use_numbers=True)
    glyphs = raw.pop("glyphs")
    os.makedirs(os.path.join(folder, "glyphs"), exist_ok=True)
    with open(os.path.join(folder, "fontinfo.plist"), "w", encoding="utf-8") as f:
        f.write(dumps(raw))
    with open(os.path.join(folder, "order.plist"), "w", encoding="utf-8") as f:
        f.write(dumps([g["glyphname"] for g in glyphs]))
    for glyph in glyphs:
        with open(os.path.join(folder, "glyphs", file_name(glyph["glyphname"]) + ".glyph"), "w", encoding="utf-8") as f:
            f.write(dumps(glyph))


def main():
    ufo, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for version in (2, 3):
        font = glyphsLib.to_glyphs([ufoLib2.Font.open(ufo)])
        font.format_version = version
        font.save(os.path.join(out, "v%d.glyphs" % version))
    cut_package(os.path.join(out, "v3.glyphs"), os.path.join(out, "v3.glyphspackage"))


if __name__ == "__main__":
    main()
