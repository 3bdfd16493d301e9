#!/usr/bin/python3
"""A UFO made with ufoLib2 from a font's glyphs, for the UFO reader's tests.

usage: ufo_from_font.py FONT OUT.ufo COUNT

The first COUNT glyphs of FONT in glyph order (components kept, their bases
added), with code points, advances and outlines; every glyph with a code
point of category Lu or Ll gets an anchor "top" at (advance / 2, yMax + 50),
every glyph of category Mn an anchor "_top" at (advance / 2, yMin) and a
"top" above it; kerning groups public.kern1.O (O, Q) and public.kern2.V (V, W)
with a class pair, a glyph pair A V and a glyph-to-group pair T public.kern2.V;
lib public.glyphOrder as the font's order.
"""
import sys
import unicodedata

import ufoLib2
from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont


def main():
    path, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
    font = TTFont(path)
    glyph_set = font.getGlyphSet()
    order = font.getGlyphOrder()
    cmap = font.getBestCmap()
    unicodes = {}
    for code, name in cmap.items():
        unicodes.setdefault(name, []).append(code)
    wanted = list(order[:count])
    for extra in ["A", "V", "W", "O", "Q", "T", "acutecomb", "gravecomb", "uni0301", "uni0300"]:
        if extra in glyph_set and extra not in wanted:
            wanted.append(extra)
    i = 0
    while i < len(wanted):
        glyph = font["glyf"][wanted[i]] if "glyf" in font else None
        if glyph is not None and glyph.isComposite():
            for component in glyph.components:
                if component.glyphName not in wanted:
                    wanted.append(component.glyphName)
        i += 1
    ufo = ufoLib2.Font()
    ufo.info.familyName = "Oracle"
    ufo.info.unitsPerEm = font["head"].unitsPerEm
    ufo.info.ascender = font["hhea"].ascent
    ufo.info.descender = font["hhea"].descent
    for name in wanted:
        glyph = ufo.newGlyph(name)
        source = glyph_set[name]
        source.draw(glyph.getPen())
        glyph.width = source.width
        glyph.unicodes = sorted(unicodes.get(name, []))
        bounds = BoundsPen(glyph_set)
        source.draw(bounds)
        if not glyph.unicodes or bounds.bounds is None:
            continue
        category = unicodedata.category(chr(glyph.unicodes[0]))
        x_min, y_min, x_max, y_max = bounds.bounds
        middle = round(source.width / 2) if category != "Mn" else round((x_min + x_max) / 2)
        if category in ("Lu", "Ll"):
            glyph.appendAnchor({"name": "top", "x": middle, "y": round(y_max) + 50})
        elif category == "Mn":
            glyph.appendAnchor({"name": "_top", "x": middle, "y": round(y_min)})
            glyph.appendAnchor({"name": "top", "x": middle, "y": round(y_max) + 50})
    ufo.groups["public.kern1.O"] = [g for g in ("O", "Q") if g in ufo]
    ufo.groups["public.kern2.V"] = [g for g in ("V", "W") if g in ufo]
    ufo.kerning[("public.kern1.O", "public.kern2.V")] = -30
    ufo.kerning[("A", "V")] = -80
    ufo.kerning[("T", "public.kern2.V")] = 12.5
    ufo.lib["public.glyphOrder"] = [n for n in order if n in ufo]
    ufo.save(out, overwrite=True)


if __name__ == "__main__":
    main()
