#!/usr/bin/python3
"""fontTools' side of the colour-layer SVG test.

    colr_svg.py expected FONT PALETTE [--every N]
        The COLR (version 0) layers of FONT as JSON: {"unitsPerEm": n,
        "glyphs": {glyph id: [layer, ...]}} for every base glyph (every Nth
        with --every), each layer {"glyph": name, "bounds": [xMin, yMin, xMax,
        yMax] (the layer glyph's ink bounds, components resolved; null when it
        has no contours), "paint": "#RRGGBB" (upper case, from CPAL palette
        PALETTE) or "currentColor" (entry 0xFFFF), "opacity": alpha / 255 or
        null when opaque}.
    colr_svg.py svg FILE...
        What SVG documents hold, parsed with an XML parser and fontTools' SVG
        path parser, as JSON: {file name without folder and extension: {"root"
        (the root element's tag, namespace included), "transform" (of the
        group below the root), "paths": [path, ...]}}, each path {"bounds" (of
        its d attribute's curves; null when empty), "paint" (fill, or stroke
        when fill is "none"), "opacity" (the matching *-opacity as a number, or
        null), "strokeWidth" (a number, or null)}.
"""
import json
import os
import sys
import xml.etree.ElementTree as ET

from fontTools.pens.boundsPen import BoundsPen
from fontTools.svgLib.path import parse_path
from fontTools.ttLib import TTFont


def paint_of(palette, entry):
    if entry == 0xFFFF:
        return "currentColor", None
    color = palette[entry]
    paint = "#%02X%02X%02X" % (color.red, color.green, color.blue)
    return paint, None if color.alpha == 255 else color.alpha / 255.0


def expected(path, palette_index, every):
    font = TTFont(path)
    glyph_set = font.getGlyphSet()
    order = font.getGlyphOrder()
    ids = {name: i for i, name in enumerate(order)}
    palette = font["CPAL"].palettes[palette_index]
    layers_of = font["COLR"].ColorLayers
    bases = sorted(layers_of, key=lambda name: ids[name])[::every]
    glyphs = {}
    for base in bases:
        layers = []
        for layer in layers_of[base]:
            pen = BoundsPen(glyph_set)
            glyph_set[layer.name].draw(pen)
            paint, opacity = paint_of(palette, layer.colorID)
            layers.append({"glyph": layer.name, "bounds": list(pen.bounds) if pen.bounds else None,
                           "paint": paint, "opacity": opacity})
        glyphs[str(ids[base])] = layers
    return {"unitsPerEm": font["head"].unitsPerEm, "glyphs": glyphs}


def number_or_none(text):
    return None if text is None else float(text)


def svg_documents(files):
    result = {}
    for name in files:
        root = ET.parse(name).getroot()
        group = root[0] if len(root) else None
        paths = []
        for element in root.iter("{http://www.w3.org/2000/svg}path"):
            pen = BoundsPen(None)
            parse_path(element.get("d", ""), pen)
            attribute = "stroke" if element.get("fill") == "none" else "fill"
            paths.append({"bounds": list(pen.bounds) if pen.bounds else None,
                          "paint": element.get(attribute),
                          "opacity": number_or_none(element.get(attribute + "-opacity")),
                          "strokeWidth": number_or_none(element.get("stroke-width"))})
        key = os.path.splitext(os.path.basename(name))[0]
        result[key] = {"root": root.tag, "transform": None if group is None else group.get("transform"),
                       "paths": paths}
    return result


def main(argv):
    if len(argv) >= 3 and argv[0] == "expected":
        every = int(argv[argv.index("--every") + 1]) if "--every" in argv else 1
        print(json.dumps(expected(argv[1], int(argv[2]), every)))
    elif len(argv) >= 1 and argv[0] == "svg":
        print(json.dumps(svg_documents(argv[1:])))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
