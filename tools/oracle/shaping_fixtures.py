#!/usr/bin/python3
"""Small fonts for the shaping tests, made with fontTools.

    shaping_fixtures.py DIR

writes into DIR:
  arabic-ccmp-ligature.ttf  Arabic letters with init, medi and fina forms,
                            whose ccmp makes one mark ligature of shadda and
                            fatha
  arabic-ccmp-pair.ttf      the same letters, whose ccmp makes the ligature
                            and then splits it into a small fatha and a small
                            shadda (a pair of other glyphs)
  hostile-multiple.ttf      "a" doubled by a multiple substitution that nested
                            chain contexts reach again and again: the run
                            grows exponentially with the depth of the nesting
"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

# Joining letters (name, code point, dual joining) and marks.
ARABIC_LETTERS = [("alef", 0x0627, False), ("lam", 0x0644, True), ("noon", 0x0646, True), ("seen", 0x0633, True),
                  ("beh", 0x0628, True)]
ARABIC_MARKS = [("fatha", 0x064E), ("shadda", 0x0651), ("kasra", 0x0650)]
HOSTILE_DEPTH = 24


def box(width, height, bottom=0):
    pen = TTGlyphPen(None)
    pen.moveTo((20, bottom))
    pen.lineTo((20, bottom + height))
    pen.lineTo((max(width - 20, 40), bottom + height))
    pen.lineTo((max(width - 20, 40), bottom))
    pen.closePath()
    return pen.glyph()


def build(path, glyphs, cmap, features):
    """glyphs: name -> (advance, is mark)."""
    order = [".notdef"] + [name for name in glyphs if name != ".notdef"]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap(cmap)
    outlines = {}
    metrics = {}
    for name in order:
        advance, mark = glyphs.get(name, (500, False))
        outlines[name] = box(200, 100, 600) if mark else box(advance, 500)
        metrics[name] = (advance, 20)
    builder.setupGlyf(outlines)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Shaping Fixture", "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200)
    builder.setupPost()
    builder.addOpenTypeFeatures(features)
    builder.save(path)


def arabic_font(path, split_pair):
    glyphs = {".notdef": (500, False), "space": (250, False)}
    cmap = {0x20: "space"}
    for index, (name, codepoint, dual) in enumerate(ARABIC_LETTERS):
        width = 300 + 70 * index
        glyphs[name] = (width, False)
        cmap[codepoint] = name
        for form in (["init", "medi", "fina"] if dual else ["fina"]):
            # Each form a width of its own, so that advances tell the forms.
            glyphs["%s.%s" % (name, form)] = (width - {"init": 40, "medi": 80, "fina": 20}[form], False)
    for name, codepoint in ARABIC_MARKS:
        glyphs[name] = (0, True)
        cmap[codepoint] = name
    marks = ["shadda_fatha", "fatha.small", "shadda.small"]
    for name in marks:
        glyphs[name] = (0, True)
    ccmp = "lookup shaddaFatha { sub shadda fatha by shadda_fatha; } shaddaFatha;\n"
    if split_pair:
        ccmp += "lookup splitPair { sub shadda_fatha by fatha.small shadda.small; } splitPair;\n"
    positional = ""
    for form in ("init", "medi", "fina"):
        pairs = [(name, "%s.%s" % (name, form)) for name, _, dual in ARABIC_LETTERS if dual or form == "fina"]
        positional += "feature %s { %s } %s;\n" % (form, " ".join("sub %s by %s;" % pair for pair in pairs), form)
    bases = [name for name, (_, mark) in glyphs.items() if not mark and name != ".notdef"]
    all_marks = [name for name, (_, mark) in glyphs.items() if mark]
    features = ("languagesystem DFLT dflt;\nlanguagesystem arab dflt;\n"
                "feature ccmp {\n%s} ccmp;\n%s"
                "table GDEF { GlyphClassDef [%s], , [%s], ; } GDEF;\n"
                % (ccmp, positional, " ".join(bases), " ".join(all_marks)))
    build(path, glyphs, cmap, features)


def hostile_font(path):
    glyphs = {".notdef": (500, False), "a": (500, False), "b": (500, False)}
    cmap = {ord("a"): "a", ord("b"): "b"}
    # Each level applies the level below twice at its glyph; the lowest
    # doubles its glyph: 2^depth multiple substitutions per "a".
    lookups = ["lookup level0 { sub a by a a; } level0;"]
    for level in range(1, HOSTILE_DEPTH + 1):
        below = "level%d" % (level - 1)
        lookups.append("lookup level%d { sub a' lookup %s lookup %s; } level%d;" % (level, below, below, level))
    features = ("languagesystem DFLT dflt;\nlanguagesystem latn dflt;\n%s\n"
                "feature ccmp { lookup level%d; } ccmp;\n" % ("\n".join(lookups), HOSTILE_DEPTH))
    build(path, glyphs, cmap, features)


def main(argv):
    if len(argv) != 2:
        raise SystemExit(__doc__)
    folder = argv[1]
    arabic_font(os.path.join(folder, "arabic-ccmp-ligature.ttf"), False)
    arabic_font(os.path.join(folder, "arabic-ccmp-pair.ttf"), True)
    hostile_font(os.path.join(folder, "hostile-multiple.ttf"))


if __name__ == "__main__":
    main(sys.argv)
