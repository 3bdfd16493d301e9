#!/usr/bin/python3
"""What an export of an opened font leaves as the font had it.

    export_keeps_check.py fixture OUT KIND
        A plain Regular font "Fixture Sans" with glyph names of its own
        (.notdef space A Aacute a aacute f f_f a.sc; f_f through 'liga', a.sc
        through 'smcp'), fsSelection REGULAR, name records for Windows and
        Macintosh and a Macintosh cmap subtable beside the Unicode ones.
        KIND: "cff" (CFF outlines), "cff-null" (also U+0000 mapped to space in
        the Unicode subtables), "ttf" (TrueType outlines, post names).
    export_keeps_check.py compare SRC OUT [--legacy] [--recalculated]
        [--no-post-names]
        OUT keeps SRC's glyph order and glyph names (in the charset or in
        post; with --no-post-names a TrueType OUT has none), the Unicode
        character mapping (U+0000 included or absent as in SRC), the style
        bits of fsSelection (italic, bold, regular) and every Windows name
        record. With --legacy OUT also keeps SRC's Macintosh name records and
        cmap subtable (which gains the control codes the Unicode mapping has),
        and has neither without it. With --recalculated the
        unique ID (3) and the version (5) are written anew, the names the
        recalculation makes on every export.
Prints "OK" or the differences found.
"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

ORDER = [".notdef", "space", "A", "Aacute", "a", "aacute", "f", "f_f", "a.sc"]
UNICODE = {0x20: "space", 0x41: "A", 0xC1: "Aacute", 0x61: "a", 0xE1: "aacute", 0x66: "f"}
# Mac Roman codes: Aacute is 0xE7, aacute 0x87.
MAC = {0x20: "space", 0x41: "A", 0xE7: "Aacute", 0x61: "a", 0x87: "aacute", 0x66: "f"}
FEATURES = "feature liga { sub f f by f_f; } liga;\nfeature smcp { sub a by a.sc; } smcp;\n"
RECALCULATED = (3, 5)
CONTROL_CODES = (0, 8, 9, 13, 29)


def draw(pen, name):
    if name == "space":
        return
    pen.moveTo((50, 0))
    pen.lineTo((50, 600))
    pen.lineTo((450, 600))
    pen.lineTo((450, 0))
    pen.closePath()


def fixture(path, kind):
    cff = kind != "ttf"
    unicode = dict(UNICODE)
    if kind == "cff-null":
        unicode[0] = "space"
    builder = FontBuilder(1000, isTTF=not cff)
    builder.setupGlyphOrder(ORDER)
    builder.setupCharacterMap(unicode)
    if cff:
        charstrings = {}
        for name in ORDER:
            pen = T2CharStringPen(500, None)
            draw(pen, name)
            charstrings[name] = pen.getCharString()
        builder.setupCFF("FixtureSans-Regular", {"FullName": "Fixture Sans Regular"}, charstrings, {})
    else:
        glyphs = {}
        for name in ORDER:
            pen = TTGlyphPen(None)
            draw(pen, name)
            glyphs[name] = pen.glyph()
        builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (500, 0 if name == "space" else 50) for name in ORDER})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Fixture Sans", "styleName": "Regular",
                            "uniqueFontIdentifier": "Fixture Sans:2024", "fullName": "Fixture Sans Regular",
                            "psName": "FixtureSans-Regular", "version": "Version 1.000",
                            "copyright": "Copyright Fixture", "designer": "A. Designer"}, mac=True)
    builder.setupOS2(fsSelection=0x40, usWeightClass=400, achVendID="FIXT", sTypoAscender=800,
                     sTypoDescender=-200, usWinAscent=800, usWinDescent=200, sxHeight=500, sCapHeight=600)
    builder.setupPost(keepGlyphNames=not cff)
    mac = CmapSubtable.newSubtable(0)
    mac.platformID, mac.platEncID, mac.language = 1, 0, 0
    mac.cmap = dict(MAC)
    builder.font["cmap"].tables.append(mac)
    builder.font["cmap"].tables.sort(key=lambda table: (table.platformID, table.platEncID))
    addOpenTypeFeaturesFromString(builder.font, FEATURES)
    builder.save(path)


def names(font, platform):
    return {(record.nameID, record.langID): record.toUnicode()
            for record in font["name"].names if record.platformID == platform}


def mac_cmap(font):
    table = font["cmap"].getcmap(1, 0)
    return None if table is None else {code: glyph for code, glyph in table.cmap.items() if glyph != ".notdef"}


def kept_mac_cmap(src):
    # The control codes keep their numbers in Mac Roman: those the Unicode
    # subtables map reach the Macintosh subtable too.
    kept = mac_cmap(src)
    unicode = src.getBestCmap()
    kept.update({code: unicode[code] for code in CONTROL_CODES if code in unicode})
    return kept


def compare(src_path, out_path, options):
    src, out = TTFont(src_path), TTFont(out_path)
    problems = []

    def expect(what, a, b):
        if a != b:
            problems.append("%s: %r != %r" % (what, a, b))

    if "--no-post-names" in options and "glyf" in out:
        expect("post format", out["post"].formatType, 3.0)
    else:
        expect("glyph names", src.getGlyphOrder(), out.getGlyphOrder())
    expect("character mapping", src.getBestCmap(), out.getBestCmap())
    expect("fsSelection italic, bold, regular", src["OS/2"].fsSelection & 0x61, out["OS/2"].fsSelection & 0x61)
    recalculated = "--recalculated" in options
    for platform in (3, 1):
        kept, written = names(src, platform), names(out, platform)
        if recalculated:
            kept = {key: text for key, text in kept.items() if key[0] not in RECALCULATED}
            written = {key: text for key, text in written.items() if key[0] not in RECALCULATED}
        if platform == 1:
            if "--legacy" not in options:
                kept = {}
            # Names the font does not have are written as empty Macintosh records.
            written = {key: text for key, text in written.items() if text}
        expect("name records of platform %d" % platform, kept, written)
    expect("Macintosh cmap", kept_mac_cmap(src) if "--legacy" in options else None, mac_cmap(out))
    return problems


def main():
    if sys.argv[1] == "fixture":
        fixture(sys.argv[2], sys.argv[3])
        print("OK")
    elif sys.argv[1] == "compare":
        problems = compare(sys.argv[2], sys.argv[3], sys.argv[4:])
        print("\n".join(problems) if problems else "OK")
    else:
        sys.exit("unknown mode " + sys.argv[1])


if __name__ == "__main__":
    main()
