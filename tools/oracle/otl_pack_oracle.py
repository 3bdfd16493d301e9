#!/usr/bin/python3
"""Oracle of "vtfont otl-pack", the table optimizer's placing of Coverage and
ClassDef tables.

  check FONT VTFONT DIR   gathers every Coverage and ClassDef table of FONT's
                          GSUB, GPOS and GDEF (equal tables once), in batches
                          that fit 16-bit offsets, runs otl-pack on each with
                          and without --compress and checks that fontTools
                          decodes every item at its offset to the gathered
                          glyphs and classes, that the plain output is the
                          header followed by each item's smaller encoding in
                          order, and that the packed output is never larger
  overflow VTFONT DIR     more than 64 KiB of items: exit 1 and the offset
                          message, with the hint about the setting only
                          without --compress, and no output file
Prints one line per disagreement; nothing when all agree.
"""
import json
import os
import struct
import subprocess
import sys

from fontTools.misc.testTools import FakeFont
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otBase, otTables

BATCH_LIMIT = 60000


def walk(value, seen, found):
    if id(value) in seen:
        return
    seen.add(id(value))
    if isinstance(value, otTables.Coverage):
        found.append(("coverage", list(value.glyphs)))
        return
    if isinstance(value, otTables.ClassDef):
        found.append(("classdef", dict(value.classDefs)))
        return
    if isinstance(value, (list, tuple)):
        for item in value:
            walk(item, seen, found)
    elif isinstance(value, otBase.BaseTable):
        for item in vars(value).values():
            walk(item, seen, found)


def gather(font):
    found = []
    for tag in ("GDEF", "GSUB", "GPOS"):
        if tag in font:
            walk(font[tag].table, set(), found)
    items, keys = [], set()
    for kind, data in found:
        if kind == "coverage":
            item = {"coverage": [font.getGlyphID(g) for g in data]}
        else:
            classes = {}
            for glyph, cls in data.items():
                if cls:
                    classes.setdefault(str(cls), []).append(font.getGlyphID(glyph))
            item = {"classdef": {k: sorted(v) for k, v in sorted(classes.items(), key=lambda kv: int(kv[0]))}}
        key = json.dumps(item, sort_keys=True)
        if key not in keys:
            keys.add(key)
            items.append(item)
    return items


def runs(pairs):
    """Ranges of consecutive glyphs with one value: (start, end, value)."""
    result = []
    for glyph, value in pairs:
        if result and result[-1][1] + 1 == glyph and result[-1][2] == value:
            result[-1][1] = glyph
        else:
            result.append([glyph, glyph, value])
    return result


def encode(item):
    if "coverage" in item:
        glyphs = item["coverage"]
        f1 = struct.pack(">HH", 1, len(glyphs)) + b"".join(struct.pack(">H", g) for g in glyphs)
        ranges, index = [], 0
        for start, end, _ in runs((g, 0) for g in glyphs):
            ranges.append(struct.pack(">HHH", start, end, index))
            index += end - start + 1
        f2 = struct.pack(">HH", 2, len(ranges)) + b"".join(ranges)
        return f1 if len(f1) < len(f2) else f2
    pairs = sorted((g, int(c)) for c, gs in item["classdef"].items() for g in gs)
    f2 = struct.pack(">HH", 2, len(runs(pairs))) + b"".join(struct.pack(">HHH", *r) for r in runs(pairs))
    if not pairs:
        return f2
    first, last = pairs[0][0], pairs[-1][0]
    values = dict(pairs)
    f1 = struct.pack(">HHH", 1, first, last - first + 1) + b"".join(
        struct.pack(">H", values.get(g, 0)) for g in range(first, last + 1))
    return f1 if len(f1) < len(f2) else f2


def batches(items):
    batch, size = [], 0
    for item in items:
        length = len(encode(item))
        if batch and size + length + 2 * (len(batch) + 2) > BATCH_LIMIT:
            yield batch
            batch, size = [], 0
        batch.append(item)
        size += length
    if batch:
        yield batch


FONT = FakeFont(["g%d" % i for i in range(65536)])


def decode(data, offset, item):
    font = FONT
    reader = otBase.OTTableReader(data, offset=offset)
    if "coverage" in item:
        table = otTables.Coverage()
        table.decompile(reader, font)
        return {"coverage": [int(g[1:]) for g in table.glyphs]}
    table = otTables.ClassDef()
    table.decompile(reader, font)
    classes = {}
    for glyph, cls in table.classDefs.items():
        if cls:
            classes.setdefault(str(cls), []).append(int(glyph[1:]))
    return {"classdef": {k: sorted(v) for k, v in sorted(classes.items(), key=lambda kv: int(kv[0]))}}


def pack(vtfont, folder, name, items, compress):
    src = os.path.join(folder, name + ".json")
    out = os.path.join(folder, name + (".packed" if compress else ".plain") + ".bin")
    with open(src, "w") as f:
        json.dump({"items": items}, f)
    args = [vtfont, "otl-pack", src, out] + (["--compress"] if compress else [])
    run = subprocess.run(args, capture_output=True)
    return run, out


def check(font_path, vtfont, folder):
    font = TTFont(font_path)
    items = gather(font)
    problems = []
    if not items:
        problems.append("%s: no tables gathered" % font_path)
    for number, batch in enumerate(batches(items)):
        name = "%s-%d" % (os.path.basename(font_path), number)
        outputs = {}
        for compress in (False, True):
            run, out = pack(vtfont, folder, name, batch, compress)
            if run.returncode != 0:
                problems.append("%s: exit %d %s" % (name, run.returncode, run.stderr.decode()))
                continue
            data = open(out, "rb").read()
            outputs[compress] = data
            count = struct.unpack(">H", data[:2])[0]
            if count != len(batch):
                problems.append("%s: count %d, expected %d" % (name, count, len(batch)))
                continue
            for i, item in enumerate(batch):
                offset = struct.unpack(">H", data[2 + 2 * i:4 + 2 * i])[0]
                if decode(data, offset, item) != item:
                    problems.append("%s%s: item %d decodes differently" % (name, " packed" if compress else "", i))
        if False in outputs:
            expected = struct.pack(">H", len(batch))
            position = 2 + 2 * len(batch)
            for item in batch:
                expected += struct.pack(">H", position)
                position += len(encode(item))
            expected += b"".join(encode(item) for item in batch)
            if outputs[False] != expected:
                problems.append("%s: plain output is not the header and the encodings in order" % name)
        if False in outputs and True in outputs and len(outputs[True]) > len(outputs[False]):
            problems.append("%s: packed %d > plain %d" % (name, len(outputs[True]), len(outputs[False])))
    return problems


def overflow(vtfont, folder):
    # 40 distinct coverages of 1000 glyphs in steps of two: 2004 bytes each in
    # format 1, about 80 KB in all, and no two share bytes worth packing.
    items = [{"coverage": list(range(k, k + 2000, 2))} for k in range(40)]
    problems = []
    hint = "Do consider enabling Optimize storage of OpenType layout features from the Options dialog"
    for compress in (False, True):
        run, out = pack(vtfont, folder, "overflow", items, compress)
        text = run.stderr.decode()
        if run.returncode != 1:
            problems.append("overflow: exit %d" % run.returncode)
        if "TTableOptimizerBase Offset out of ofuint16 bounds (" not in text:
            problems.append("overflow: message missing: %r" % text)
        if (hint in text) == compress:
            problems.append("overflow: hint %s with compress=%s" % ("present" if compress else "missing", compress))
        if os.path.exists(out):
            problems.append("overflow: output written")
    return problems


def main():
    if sys.argv[1] == "check":
        problems = check(sys.argv[2], sys.argv[3], sys.argv[4])
    elif sys.argv[1] == "overflow":
        problems = overflow(sys.argv[2], sys.argv[3])
    else:
        sys.exit("unknown command")
    for line in problems:
        print(line)


if __name__ == "__main__":
    main()
