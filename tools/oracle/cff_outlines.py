"""Oracle for "vtfont outlines": the CFF or CFF2 outlines of a font as drawn by
fontTools into a RecordingPen, printed as the same JSON the tool prints.

usage: cff_outlines.py FONT[#N] [--glyphs LIST] [--location TAG=V,...]

Each contour is its point list [x, y, on]; a closing point equal to the
contour's start is dropped, as the tool drops it. Components are the seac
parts, by glyph index, with their offsets.
"""
import json
import sys

from fontTools.pens.recordingPen import RecordingPen
from fontTools.ttLib import TTFont


def parse_glyphs(text):
    if not text:
        return None
    wanted = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        wanted.update(range(int(first), int(last or first) + 1))
    return wanted


def contours_of(recording, order):
    contours, components, current = [], [], None

    def close():
        nonlocal current
        if current:
            if len(current) > 1 and current[-1][2] == 1 and current[-1][:2] == current[0][:2]:
                current.pop()
            contours.append(current)
        current = None

    for op, args in recording:
        if op == "moveTo":
            close()
            current = [[args[0][0], args[0][1], 1]]
        elif op == "lineTo":
            current.append([args[0][0], args[0][1], 1])
        elif op == "curveTo":
            *controls, end = args
            current.extend([[x, y, 0] for x, y in controls])
            current.append([end[0], end[1], 1])
        elif op in ("closePath", "endPath"):
            close()
        elif op == "addComponent":
            name, transform = args
            components.append({"index": order.index(name), "dx": transform[4], "dy": transform[5]})
    close()
    return contours, components


def main():
    args = sys.argv[1:]
    path, glyphs, location = args[0], None, None
    if "--glyphs" in args:
        glyphs = parse_glyphs(args[args.index("--glyphs") + 1])
    if "--location" in args:
        location = {}
        for pair in args[args.index("--location") + 1].split(","):
            tag, _, value = pair.partition("=")
            location[tag] = float(value)
    number = 0
    if "#" in path:
        path, _, face = path.rpartition("#")
        number = int(face)
    font = TTFont(path, fontNumber=number) if number or path.endswith((".ttc", ".otc")) else TTFont(path)
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet(location=location) if location else font.getGlyphSet()
    result = []
    for index, name in enumerate(order):
        if glyphs is not None and index not in glyphs:
            continue
        pen = RecordingPen()
        glyph_set[name].draw(pen)
        contours, components = contours_of(pen.value, order)
        result.append({"index": index, "name": name, "contours": contours, "components": components})
    json.dump({"unitsPerEm": font["head"].unitsPerEm, "glyphs": result}, sys.stdout)


if __name__ == "__main__":
    main()
