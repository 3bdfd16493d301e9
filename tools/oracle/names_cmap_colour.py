#!/usr/bin/python3
"""fontTools' side of the name, cmap, COLR, CPAL and SVG tests.

    names_cmap_colour.py compare IN OUT
        OUT (written by "vtfont retable") must hold IN's cmap subtables (same
        pairs, formats and mappings), name records (same bytes), COLR layers,
        CPAL palettes and SVG documents; in OUT's name table, records with
        equal stored bytes of one unit width share an offset, and every SVG
        document is gzip-compressed. Prints "OK" or the first difference.
    names_cmap_colour.py rebuilt IN OUT [--no-legacy]
        OUT's cmap (from "--rebuild-cmap") has (0,3), (1,0), (3,1) in order (no
        (1,0) with --no-legacy), plus
        (0,4) and (3,10) where IN maps beyond the BMP or its mappings overflow
        format 4; (0,3) and (3,1) share one offset; getBestCmap() equals IN's.
    names_cmap_colour.py cmap-formats
        A cmap table with one subtable of each format 0, 2, 4, 6, 12, 13, 14
        compiled by fontTools, as JSON: the table in hex and each subtable's
        pair, format, mappings (code, glyph id) and variation sequences
        (base, selector, glyph id or -1 for the default glyph).
    names_cmap_colour.py cmap-read HEX
        The same JSON for a cmap table given in hex.
    names_cmap_colour.py svg-font OUT
        A small font whose SVG table holds one compressed and one plain document.
    names_cmap_colour.py scattered-font OUT
        A font whose only subtable, (3,10) format 12, maps 40,000 scattered BMP
        code points, more than format 4 can hold.
"""
import gzip
import json
import random
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable
from fontTools.ttLib.tables.S_V_G_ import SVGDocument


def first_difference(name, a, b):
    if a == b:
        return None
    if isinstance(a, dict) and isinstance(b, dict):
        for key in sorted(set(a) | set(b), key=repr):
            if a.get(key) != b.get(key):
                return "%s[%r]: %r != %r" % (name, key, a.get(key), b.get(key))
    if isinstance(a, list) and isinstance(b, list):
        for i, (x, y) in enumerate(zip(a, b)):
            if x != y:
                return "%s[%d]: %r != %r" % (name, i, x, y)
        return "%s: %d entries != %d" % (name, len(a), len(b))
    return "%s: %r != %r" % (name, a, b)


def table_bytes(font, tag):
    return font.reader[tag]


def cmap_subtables(font):
    return {(t.platformID, t.platEncID): (t.format, dict(t.cmap) if t.format != 14 else
                                          {k: sorted(v) for k, v in t.uvsDict.items()})
            for t in font["cmap"].tables}


def name_records(font):
    return sorted((n.platformID, n.platEncID, n.langID, n.nameID, n.toBytes()) for n in font["name"].names)


def shared_offsets_problem(raw):
    count, storage = struct.unpack(">2xHH", raw[:6])
    seen = {}
    for i in range(count):
        pid, eid, lid, nid, length, offset = struct.unpack(">6H", raw[6 + 12 * i:18 + 12 * i])
        text = raw[storage + offset:storage + offset + length]
        key = (pid in (0, 3), text)
        if key in seen and seen[key] != offset:
            return "name: equal texts of (%d,%d,%d,%d) at offsets %d and %d" % (pid, eid, lid, nid, seen[key], offset)
        seen.setdefault(key, offset)
    return None


def colr_layers(font):
    return {g: [(l.name, l.colorID) for l in layers] for g, layers in font["COLR"].ColorLayers.items()}


def svg_documents(font):
    return [(d.data if isinstance(d.data, str) else d.data.decode("utf-8"), d.startGlyphID, d.endGlyphID)
            for d in font["SVG "].docList]


def svg_compression_problem(raw):
    list_offset = struct.unpack(">I", raw[2:6])[0]
    count = struct.unpack(">H", raw[list_offset:list_offset + 2])[0]
    for i in range(count):
        at = list_offset + 2 + 12 * i
        offset, length = struct.unpack(">II", raw[at + 4:at + 12])
        start = list_offset + offset
        if raw[start:start + 3] != b"\x1f\x8b\x08":
            return "SVG: document %d does not start 1F 8B 08" % i
    return None


def compare(src_path, out_path):
    src, out = TTFont(src_path), TTFont(out_path)
    checks = []
    if "cmap" in src:
        checks.append(("cmap", cmap_subtables(src), cmap_subtables(out)))
    if "name" in src:
        checks.append(("name", name_records(src), name_records(out)))
    if "COLR" in src:
        checks.append(("COLR", colr_layers(src), colr_layers(out)))
    if "CPAL" in src:
        checks.append(("CPAL", src["CPAL"].palettes, out["CPAL"].palettes))
    if "SVG " in src:
        checks.append(("SVG", svg_documents(src), svg_documents(out)))
    for name, a, b in checks:
        problem = first_difference(name, a, b)
        if problem:
            return problem
    if "name" in out:
        problem = shared_offsets_problem(table_bytes(out, "name"))
        if problem:
            return problem
    if "SVG " in out:
        return svg_compression_problem(table_bytes(out, "SVG "))
    return None


def cmap_record_offsets(raw):
    count = struct.unpack(">H", raw[2:4])[0]
    return [struct.unpack(">HHI", raw[4 + 8 * i:12 + 8 * i]) for i in range(count)]


def rebuilt(src_path, out_path, legacy):
    src, out = TTFont(src_path), TTFont(out_path)
    best = src.getBestCmap()
    records = cmap_record_offsets(table_bytes(out, "cmap"))
    pairs = [(p, e) for p, e, _ in records]
    expected = [(0, 3), (1, 0), (3, 1)] if legacy else [(0, 3), (3, 1)]
    beyond_bmp = max(best) > 0xFFFF
    overflow = (0, 4) in pairs and not beyond_bmp
    if beyond_bmp or overflow:
        expected += [(0, 4), (3, 10)]
    if (0, 5) in pairs:
        expected.append((0, 5))
    if pairs != sorted(expected):
        return "cmap records %s, expected %s" % (pairs, sorted(expected))
    offsets = {(p, e): o for p, e, o in records}
    if offsets[(0, 3)] != offsets[(3, 1)]:
        return "(0,3) at %d, (3,1) at %d" % (offsets[(0, 3)], offsets[(3, 1)])
    return first_difference("getBestCmap", best, out.getBestCmap())


def glyph_order(count):
    return [".notdef"] + ["g%d" % i for i in range(1, count)]


def cmap_formats():
    order = glyph_order(300)
    font = TTFont()
    font.setGlyphOrder(order)
    rng = random.Random(7)
    cmap = newTable("cmap")
    cmap.tableVersion = 0
    cmap.tables = []

    def add(fmt, pid, eid, mapping, uvs=None):
        sub = CmapSubtable.newSubtable(fmt)
        sub.platformID, sub.platEncID, sub.language = pid, eid, 0
        sub.cmap = {c: order[g] for c, g in mapping.items()}
        if fmt == 14:
            sub.uvsDict = uvs
        cmap.tables.append(sub)

    add(0, 1, 0, {c: rng.randrange(256) for c in range(0, 256, 3)})
    add(2, 1, 2, {**{c: rng.randrange(1, 300) for c in range(0x20, 0x7F)},
                  **{0x8140 + c: 100 + c for c in range(40)}, **{0x8240 + c: 120 + c for c in range(30)},
                  **{0x8340 + c: rng.randrange(1, 300) for c in range(0, 60, 2)}})
    add(4, 3, 1, {**{c: 10 + c - 0x41 for c in range(0x41, 0x5B)}, **{c: rng.randrange(1, 300) for c in range(0x100, 0x140)},
                  0x20AC: 5, 0xFFFD: 6})
    add(6, 1, 1, {c: rng.randrange(300) for c in range(0x20, 0x7F)})
    add(12, 3, 10, {**{c: c - 0x41 + 1 for c in range(0x41, 0x5B)}, **{0x1F600 + c: 200 + c for c in range(20)},
                    **{0x10000 + 7 * c: rng.randrange(1, 300) for c in range(30)}})
    add(13, 0, 6, {**{c: 1 for c in range(0x30, 0x40)}, **{0x20000 + c: 2 for c in range(100)}})
    add(14, 0, 5, {}, {0xFE00: [(0x4E00, None), (0x4E01, None), (0x4E05, "g9")], 0xE0100: [(0x82A6, "g33")]})
    font["cmap"] = cmap
    print(json.dumps(describe(cmap.compile(font), order)))


def describe(data, order):
    result = {"table": data.hex(), "subtables": []}
    for sub in _reread(data, order):
        entry = {"platform": sub.platformID, "encoding": sub.platEncID, "format": sub.format,
                 "map": sorted([c, order.index(g)] for c, g in sub.cmap.items()) if sub.format != 14 else [],
                 "uvs": sorted([b, s, -1 if g is None else order.index(g)]
                               for s, pairs in sub.uvsDict.items() for b, g in pairs) if sub.format == 14 else []}
        result["subtables"].append(entry)
    return result


def _reread(data, order):
    font = TTFont()
    font.setGlyphOrder(order)
    table = newTable("cmap")
    table.decompile(data, font)
    for sub in table.tables:
        sub.ensureDecompiled() if hasattr(sub, "ensureDecompiled") else None
    return table.tables


def empty_font(path_count, mapping, extra=None):
    order = glyph_order(path_count)
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(mapping)
    pen = TTGlyphPen(None)
    glyph = pen.glyph()
    fb.setupGlyf({g: glyph for g in order})
    fb.setupHorizontalMetrics({g: (500, 0) for g in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    return fb


def svg_font(path):
    fb = empty_font(4, {0x41: "g1", 0x42: "g2"})
    svg = newTable("SVG ")
    doc1 = '<svg xmlns="http://www.w3.org/2000/svg" id="glyph1"><path d="M0 0h100v100z"/></svg>'
    doc2 = '<svg xmlns="http://www.w3.org/2000/svg" id="glyph2"><circle r="50"/></svg>'
    svg.docList = [SVGDocument(doc1, 1, 1, compressed=True), SVGDocument(doc2, 2, 3, compressed=False)]
    fb.font["SVG "] = svg
    fb.save(path)


def scattered_font(path):
    rng = random.Random(40000)
    codes = [c for c in range(0x20, 0xFFFE) if not 0xD800 <= c <= 0xDFFF]
    codes = sorted(rng.sample(codes, 40000))
    order = glyph_order(500)
    fb = empty_font(500, {})
    cmap = newTable("cmap")
    cmap.tableVersion = 0
    sub = CmapSubtable.newSubtable(12)
    sub.platformID, sub.platEncID, sub.language = 3, 10, 0
    sub.cmap = {c: order[rng.randrange(1, 500)] for c in codes}
    cmap.tables = [sub]
    fb.font["cmap"] = cmap
    fb.save(path)


def main():
    command = sys.argv[1]
    if command == "compare":
        print(compare(sys.argv[2], sys.argv[3]) or "OK")
    elif command == "rebuilt":
        print(rebuilt(sys.argv[2], sys.argv[3], "--no-legacy" not in sys.argv[4:]) or "OK")
    elif command == "cmap-formats":
        cmap_formats()
    elif command == "cmap-read":
        print(json.dumps(describe(bytes.fromhex(sys.argv[2]), glyph_order(65536))))
    elif command == "svg-font":
        svg_font(sys.argv[2])
    elif command == "scattered-font":
        scattered_font(sys.argv[2])
    else:
        sys.exit("unknown command %s" % command)


if __name__ == "__main__":
    main()
