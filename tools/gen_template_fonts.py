#!/usr/bin/python3
"""Writes the four template fonts a new font starts from (data/Templates/
Unicode{Regular,Italic,Bold,BoldItalic}.ttf): DejaVu Sans in its four styles,
cut down to Basic Latin, Latin-1 and Latin Extended-A, without hinting and
layout tables, so that a new font begins with real outlines and metrics but
no features to untangle. The output is generated; run this script again
rather than editing the fonts.

Usage: tools/gen_template_fonts.py [DEJAVU_FOLDER]
(default /usr/share/fonts/truetype/dejavu, Debian's fonts-dejavu-core)."""
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

STYLES = {
    "UnicodeRegular.ttf": "DejaVuSans.ttf",
    "UnicodeItalic.ttf": "DejaVuSans-Oblique.ttf",
    "UnicodeBold.ttf": "DejaVuSans-Bold.ttf",
    "UnicodeBoldItalic.ttf": "DejaVuSans-BoldOblique.ttf",
}
CODEPOINTS = list(range(0x20, 0x7F)) + list(range(0xA0, 0x180))


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/dejavu"
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "Templates")
    os.makedirs(target, exist_ok=True)
    options = subset.Options()
    options.hinting = False
    options.layout_features = []
    options.drop_tables += ["GSUB", "GPOS", "GDEF", "kern", "FFTM"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.glyph_names = True
    for name, font_file in STYLES.items():
        font = TTFont(os.path.join(source, font_file))
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=CODEPOINTS)
        subsetter.subset(font)
        # A fixed time stamp keeps the generated files the same from run to run.
        font["head"].created = font["head"].modified = 3600 * 24 * 365 * 100
        font.save(os.path.join(target, name), reorderTables=True)


if __name__ == "__main__":
    main()
