#!/usr/bin/python3
"""Checks a font written by "vtfont retable" against fontTools' reading of its
input.

    retable_check.py IN OUT [ORDER_TAG ...]

OUT must open with checkChecksums=2 and every table must decompile; its table
records must be in tag order and its table data, sorted by offset, must follow
ORDER_TAG ... (the tags present, in that order), then the other tags in tag
order. head (but checkSumAdjustment and the fields every write forces), hhea
(but numberOfHMetrics), maxp, per-glyph hmtx, the OS/2 fields of IN's version,
post names, gasp ranges and kern pairs must equal IN's. Prints "OK" or the
first difference.
"""
import struct
import sys

from fontTools.ttLib import TTFont

HEAD_FORCED = {"checkSumAdjustment", "tableVersion", "magicNumber", "fontDirectionHint", "glyphDataFormat"}


def fields(table, skip=()):
    return {k: v for k, v in vars(table).items() if k not in skip and not k.startswith("_")}


def first_difference(name, a, b):
    if isinstance(a, dict) and isinstance(b, dict):
        for key in sorted(set(a) | set(b), key=str):
            if a.get(key) != b.get(key):
                return "%s.%s: %r != %r" % (name, key, a.get(key), b.get(key))
        return None
    if a != b:
        if isinstance(a, list) and isinstance(b, list):
            for i, (x, y) in enumerate(zip(a, b)):
                if x != y:
                    return "%s[%d]: %r != %r" % (name, i, x, y)
            return "%s: %d entries != %d" % (name, len(a), len(b))
        return "%s: %r != %r" % (name, a, b)
    return None


def directory_tags(path):
    """The record tags in file order (fontTools' reader sorts them by offset)."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack(">H", data[4:6])[0]
    return [data[12 + 16 * i:16 + 16 * i].decode("latin-1") for i in range(count)]


def check_layout(out, out_path, order):
    tags = list(out.reader.tables.keys())
    records = directory_tags(out_path)
    if records != sorted(records, key=lambda t: t.encode("latin-1")):
        return "records not in tag order: %s" % records
    by_offset = sorted(tags, key=lambda t: out.reader.tables[t].offset)
    expected = [t for t in order if t in tags]
    expected += sorted((t for t in tags if t not in expected), key=lambda t: t.encode("latin-1"))
    if by_offset != expected:
        return "data order %s, expected %s" % (by_offset, expected)
    return None


def compare(src, out):
    checks = []
    if "head" in src:
        checks.append(("head", fields(src["head"], HEAD_FORCED), fields(out["head"], HEAD_FORCED)))
    if "hhea" in src:
        checks.append(("hhea", fields(src["hhea"], {"numberOfHMetrics"}), fields(out["hhea"], {"numberOfHMetrics"})))
    if "maxp" in src:
        a = fields(src["maxp"], {"tableVersion"})
        b = {k: v for k, v in fields(out["maxp"], {"tableVersion"}).items() if k in a}
        checks.append(("maxp", a, b))
    if "hmtx" in src:
        checks.append(("hmtx", dict(src["hmtx"].metrics), dict(out["hmtx"].metrics)))
    if "OS/2" in src:
        a = fields(src["OS/2"], {"version"})
        b = {k: v for k, v in fields(out["OS/2"], {"version"}).items() if k in a}
        a["panose"] = vars(a["panose"])
        b["panose"] = vars(b["panose"])
        checks.append(("OS/2", a, b))
    if "post" in src:
        checks.append(("post names", src.getGlyphOrder(), out.getGlyphOrder()))
        skip = {"formatType", "glyphOrder", "extraNames", "mapping", "minMemType42", "maxMemType42",
                "minMemType1", "maxMemType1"}
        checks.append(("post", fields(src["post"], skip), fields(out["post"], skip)))
    if "gasp" in src:
        checks.append(("gasp", src["gasp"].gaspRange, out["gasp"].gaspRange))
    if "kern" in src:
        a = [dict(t.kernTable) for t in src["kern"].kernTables if t.format == 0][:1]
        b = [dict(t.kernTable) for t in out["kern"].kernTables if t.format == 0][:1]
        checks.append(("kern", a, b))
    for name, a, b in checks:
        diff = first_difference(name, a, b)
        if diff:
            return diff
    return None


def main():
    src_path, out_path, order = sys.argv[1], sys.argv[2], sys.argv[3:]
    src = TTFont(src_path, lazy=False)
    out = TTFont(out_path, checkChecksums=2, lazy=False)
    for tag in out.keys():
        if tag != "GlyphOrder":
            out[tag]  # decompiles; raises on bad data
    problem = check_layout(out, out_path, order) or compare(src, out)
    print(problem or "OK")


if __name__ == "__main__":
    main()
