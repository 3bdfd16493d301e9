#!/usr/bin/python3
"""Oracle of "vtfont otl-roundtrip" and "vtfont kern-convert".

  roundtrip IN OUT OUT2   OUT is IN after one otl-roundtrip, OUT2 is OUT after
                          another. Checks that OUT passes ots-sanitize, that
                          fontTools reads its GSUB, GPOS and GDEF and verifies
                          every checksum, that every other table is IN's byte
                          for byte, that GDEF keeps IN's glyph classes and
                          carets, that hb-shape shapes the sample texts of
                          every script of IN exactly as with IN (a variable
                          IN also at every axis's limits), and that OUT2's
                          GSUB, GPOS and GDEF are OUT's byte for byte.
  strip TABLE IN OUT      writes IN without TABLE (the other tables untouched).
  to-gpos KERNONLY OUT    OUT came from "kern-convert KERNONLY OUT --to-gpos":
                          no kern table, one GPOS lookup (a pair lookup under
                          'kern'), and the sample texts shape as with KERNONLY.
                          Prints the lookup's glyph pair count as "pairs N".
  to-kern IN OUT          OUT came from "kern-convert IN OUT --to-kern": its
                          kern pairs are sorted and unique, between encoded
                          glyphs, never 0, each one a value that IN's pair
                          lookups give that pair, and OUT passes ots-sanitize.
                          Prints "pairs N subtables M".
  layout IN OUT           OUT's GSUB and GPOS do what IN's do: every lookup
                          in its place, flattened (otlfd_layout_check.view),
                          and the features of every language system.
                          Prints "ok N lookups alike".
  shaping IN OUT          OUT (any font written from IN, its glyph names
                          kept) passes ots-sanitize and hb-shape shapes the
                          sample texts of every script of IN exactly as
                          with IN.
  block IN OUT FIRST LAST OUT passes ots-sanitize and hb-shape shapes every
                          two characters of IN from the block FIRST to LAST
                          (hexadecimal code points), and every two joined by
                          a virama of the block, exactly as with IN: the
                          joins the sample texts miss in a script whose
                          letters join or stack.
  autoclass IN PLAIN OUT  PLAIN came from "otl-roundtrip IN PLAIN", OUT from
                          "otl-roundtrip IN OUT --autoclass": OUT passes
                          ots-sanitize; every pair of encoded glyphs that a
                          pair lookup of IN kerns shapes with PLAIN and with
                          OUT exactly as with IN (hb-shape, one pair a line),
                          so neither the round trip nor auto-class changes
                          any kerning; OUT holds fewer PairPos entries (glyph
                          pair records plus class pair records) than PLAIN.
                          Prints "entries IN PLAIN OUT" and "ok N pairs
                          shaped alike".
Prints "ok" lines on success; otherwise the first differences on standard
output and exits 1.
"""
import itertools
import json
import os
import subprocess
import sys
import tempfile
import unicodedata

from fontTools import unicodedata as ud
from fontTools.ttLib import TTFont

import otlfd_layout_check
from oracle_modes import run_modes

LAYOUT = ("GSUB", "GPOS", "GDEF")

# Running text per script, beside runs made from the font's own characters.
SAMPLES = {
    "Latn": ["The quick brown fox jumps over the lazy dog.", "AVATAR Wolf Tyre fi fl ffi ffl office",
             "Te Ta Yo P. V, L' ÅÉÎõüçñ ĳ ŀl", "a\u0301 e\u0323\u0302 o\u0308\u0304 n\u0303 g\u030C"],
    "Grek": ["Ταχίστη αλώπηξ βαφής ψημένη γη", "ΑΥΤΟΚΙΝΗΤΟ ἄλφα ᾖ"],
    "Cyrl": ["Съешь же ещё этих мягких французских булок", "ТАЯ Уа бгдп"],
    "Hebr": ["בְּרֵאשִׁית בָּרָא אֱלֹהִים אֵת הַשָּׁמַיִם", "שָׁלוֹם עוֹלָם", "וַיֹּ֥אמֶר אֱלֹהִ֖ים יְהִ֣י א֑וֹר"],
    "Arab": ["بِسْمِ ٱللَّٰهِ ٱلرَّحْمَٰنِ ٱلرَّحِيمِ", "لا إله إلا الله"],
    "Tibt": ["སྐྱེས་ བཀྲ་ཤིས་བདེ་ལེགས།", "ཧྐྵྨྱྼ་རྒྱ་སྒྲུབས་ཀྲྀ་ཨོཾ"],
}


def ots(path):
    run = subprocess.run(["ots-sanitize", path, os.devnull], capture_output=True, text=True)
    return "" if run.returncode == 0 else (run.stdout + run.stderr).strip()[:400]


def raw_tables(path):
    font = TTFont(path, lazy=True)
    return {tag: font.reader[tag] for tag in font.reader.keys()}


def cmap_of(path):
    return TTFont(path)["cmap"].getBestCmap() or {}


def scripts_of(font):
    """The ISO script codes of the font's characters, most frequent first."""
    counts = {}
    skipped = {"Zyyy", "Zinh", "Zzzz"}
    for cp in font["cmap"].getBestCmap() or {}:
        script = ud.script(chr(cp))
        if script not in skipped:
            counts[script] = counts.get(script, 0) + 1
    return sorted(counts, key=lambda s: -counts[s])


def texts_for(path, with_marks=True):
    font = TTFont(path)
    cmap = font["cmap"].getBestCmap() or {}
    texts = []
    for script in scripts_of(font):
        texts += [t for t in SAMPLES.get(script, []) if all(ord(c) in cmap or c == " " for c in t)
                  and (with_marks or not any(ud.category(c) == "Mn" for c in t))]
        chars = [chr(cp) for cp in sorted(cmap) if ud.script(chr(cp)) == script
                 and (with_marks or ud.category(chr(cp)) != "Mn")]
        marks = [chr(cp) for cp in sorted(cmap) if ud.category(chr(cp)) == "Mn"][:40]
        # Neighbouring characters meet each other (kerning, ligatures, contexts);
        # every letter carries a mark somewhere.
        for k in range(0, len(chars), 24):
            texts.append("".join(chars[k:k + 24]))
        if marks and with_marks:
            texts.append("".join(c + marks[i % len(marks)] for i, c in enumerate(chars[:200])))
    return texts


def shape(path, texts, variations=None):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as f:
        f.write("\n".join(texts) + "\n")
        name = f.name
    extra = ["--variations=" + variations] if variations else []
    try:
        run = subprocess.run(["hb-shape", "--output-format=json", "--text-file=" + name, path] + extra,
                             capture_output=True, text=True, check=True)
    finally:
        os.unlink(name)
    return run.stdout.splitlines()


def placed(line):
    """Glyphs with their clusters and pen positions, and the run's advance."""
    x = y = 0
    result = []
    for g in json.loads(line):
        result.append((g["g"], g["cl"], x + g["dx"], y + g["dy"]))
        x, y = x + g["ax"], y + g["ay"]
    return result, (x, y)


def axis_limits(path):
    """hb-shape variations at each axis's minimum and maximum; none for a static font."""
    font = TTFont(path)
    if "fvar" not in font:
        return []
    return ["%s=%g" % (axis.axisTag, value) for axis in font["fvar"].axes for value in (axis.minValue, axis.maxValue)]


def compare_shaping(reference, candidate, problems, by_position=False, variations=None):
    """by_position: the same glyphs at the same places, texts without marks.
    HarfBuzz splits a kern table's value between the two glyphs' advance and
    offset where GPOS puts it on the first advance, it kerns a kern table's
    pairs across marks, and it places marks itself only without GPOS."""
    texts = texts_for(reference, with_marks=not by_position)
    a, b = shape(reference, texts, variations), shape(candidate, texts, variations)
    for text, x, y in zip(texts, a, b):
        if (placed(x) != placed(y)) if by_position else (x != y):
            problems.append("shaping differs for %r%s:\n  %s\n  %s" % (
                text, " at " + variations if variations else "", x[:300], y[:300]))
            return len(texts)
    if len(a) != len(b):
        problems.append("hb-shape gave %d and %d lines" % (len(a), len(b)))
    return len(texts)


def gdef_summary(path):
    font = TTFont(path)
    if "GDEF" not in font:
        return {}, {}
    table = font["GDEF"].table
    classes = dict(table.GlyphClassDef.classDefs) if table.GlyphClassDef else {}
    carets = {}
    if table.LigCaretList:
        glyphs = table.LigCaretList.Coverage.glyphs
        for glyph, lig in zip(glyphs, table.LigCaretList.LigGlyph):
            carets[glyph] = [(c.Format, getattr(c, "Coordinate", None)) for c in lig.CaretValue]
    return {g: c for g, c in classes.items() if c}, carets


def lookup_subtables(font, tag):
    """Per lookup its type and subtables, extension lookups unwrapped."""
    if tag not in font or not font[tag].table.LookupList:
        return []
    extension = 7 if tag == "GSUB" else 9
    result = []
    for lookup in font[tag].table.LookupList.Lookup:
        if lookup.LookupType == extension:
            subs = [s.ExtSubTable for s in lookup.SubTable]
            kind = lookup.SubTable[0].ExtensionLookupType if lookup.SubTable else extension
        else:
            subs, kind = list(lookup.SubTable), lookup.LookupType
        result.append((kind, subs))
    return result


def anchor(a):
    return None if a is None else (a.XCoordinate, a.YCoordinate)


def carried_kinds(path):
    """What a round trip must keep of the kinds it rewrites: the plain context
    lookups present, the reverse mappings with their contexts and the cursive
    anchors, each lookup as one sorted entry."""
    font = TTFont(path)
    plain = [(tag, i) for tag, kind in (("GSUB", 5), ("GPOS", 7))
             for i, (k, _) in enumerate(lookup_subtables(font, tag)) if k == kind]
    reverse, cursive = [], []
    for kind, subs in lookup_subtables(font, "GSUB"):
        if kind == 8:
            entries = set()
            for sub in subs:
                context = (tuple(tuple(c.glyphs) for c in sub.BacktrackCoverage),
                           tuple(tuple(c.glyphs) for c in sub.LookAheadCoverage))
                seen = set()
                for glyph, substitute in zip(sub.Coverage.glyphs, sub.Substitute):
                    if glyph not in seen:
                        seen.add(glyph)
                        entries.add((context, glyph, substitute))
            reverse.append(sorted(entries))
    for kind, subs in lookup_subtables(font, "GPOS"):
        if kind == 3:
            anchors = {}
            for sub in subs:
                for glyph, record in zip(sub.Coverage.glyphs, sub.EntryExitRecord):
                    anchors.setdefault(glyph, (anchor(record.EntryAnchor), anchor(record.ExitAnchor)))
            cursive.append(sorted(anchors.items()))
    return plain, sorted(reverse), sorted(cursive)


def roundtrip(path_in, path_out, path_out2):
    problems = []
    message = ots(path_out)
    if message:
        problems.append("ots-sanitize: " + message)
    out = TTFont(path_out, checkChecksums=2)
    for tag in LAYOUT:
        if tag in out:
            out[tag].ensureDecompiled() if hasattr(out[tag], "ensureDecompiled") else out[tag].compile(out)
    raw_in, raw_out = raw_tables(path_in), raw_tables(path_out)
    for tag in sorted(set(raw_in) | set(raw_out)):
        if tag in LAYOUT or tag == "head":
            continue
        if raw_in.get(tag) != raw_out.get(tag):
            problems.append("table %s changed" % tag)
    head_in, head_out = bytearray(raw_in["head"]), bytearray(raw_out["head"])
    head_in[8:12] = head_out[8:12] = b"\0\0\0\0"  # checkSumAdjustment
    if head_in != head_out:
        problems.append("table head changed beyond checkSumAdjustment")
    classes_in, carets_in = gdef_summary(path_in)
    classes_out, carets_out = gdef_summary(path_out)
    if classes_in != classes_out:
        diff = sorted(g for g in set(classes_in) | set(classes_out) if classes_in.get(g) != classes_out.get(g))
        problems.append("GDEF glyph classes differ: %s" % diff[:10])
    if carets_in != carets_out:
        problems.append("GDEF carets differ")
    plain_out, reverse_out, cursive_out = carried_kinds(path_out)
    _, reverse_in, cursive_in = carried_kinds(path_in)
    if plain_out:
        problems.append("plain context lookups written: %s" % plain_out[:5])
    if reverse_in != reverse_out:
        problems.append("reverse chaining mappings differ")
    if cursive_in != cursive_out:
        problems.append("cursive anchors differ")
    texts = compare_shaping(path_in, path_out, problems)
    for variations in axis_limits(path_in):
        if not problems:
            compare_shaping(path_in, path_out, problems, variations=variations)
    raw_out2 = raw_tables(path_out2)
    for tag in LAYOUT:
        if raw_out.get(tag) != raw_out2.get(tag):
            problems.append("second round trip changed %s" % tag)
    return problems, ["ok %d texts shaped alike" % texts]


def every_lookup(font, table):
    return list(range(len(font[table].table.LookupList.Lookup)))


def layout(path_in, path_out):
    expected = otlfd_layout_check.view(TTFont(path_in), every_lookup)
    actual = otlfd_layout_check.view(TTFont(path_out), every_lookup)
    problems = []
    lookups_in, lookups_out = expected[0], actual[0]
    if len(lookups_in) != len(lookups_out):
        problems.append("%d lookups, written %d" % (len(lookups_in), len(lookups_out)))
    for index, (a, b) in enumerate(zip(lookups_in, lookups_out)):
        if a != b:
            problems.append("lookup %d differs: %s / written %s" % (index, repr(a)[:300], repr(b)[:300]))
    for key in sorted(set(expected[1]) | set(actual[1]), key=repr):
        if expected[1].get(key) != actual[1].get(key):
            problems.append("features of %s differ: %s / written %s" % (
                key, repr(expected[1].get(key))[:300], repr(actual[1].get(key))[:300]))
    return problems, ["ok %d lookups alike" % len(lookups_in)]


def shaping(path_in, path_out):
    problems = []
    message = ots(path_out)
    if message:
        problems.append("ots-sanitize: " + message)
    texts = compare_shaping(path_in, path_out, problems)
    return problems, ["ok %d texts shaped alike" % texts]


def block(path_in, path_out, first, last):
    problems = []
    message = ots(path_out)
    if message:
        problems.append("ots-sanitize: " + message)
    low, high = int(first, 16), int(last, 16)
    chars = [chr(cp) for cp in sorted(cmap_of(path_in)) if low <= cp <= high]
    viramas = [c for c in chars if unicodedata.combining(c) == 9]
    texts = ["".join(pair) for pair in itertools.product(chars, repeat=2)]
    texts += [a + v + b for v in viramas for a, b in itertools.product(chars, repeat=2)]
    if not chars:
        problems.append("IN has no character from %s to %s" % (first, last))
    for text, x, y in zip(texts, shape(path_in, texts), shape(path_out, texts)):
        if x != y:
            problems.append("shaping differs for %s:\n  %s\n  %s" % (
                " ".join("%04X" % ord(c) for c in text), x[:300], y[:300]))
            break
    return problems, ["ok %d texts shaped alike" % len(texts)]


def strip(tag, path_in, path_out):
    font = TTFont(path_in)
    del font[tag]
    font.save(path_out)
    return [], ["ok"]


def pair_lookups(font):
    """Per PairPos subtable in lookup order: a function (left, right) -> value or None."""
    result = []
    if "GPOS" not in font:
        return result
    for lookup in font["GPOS"].table.LookupList.Lookup:
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                sub = sub.ExtSubTable
            if getattr(sub, "LookupType", 2) != 2 and lookup.LookupType != 2 and lookup.LookupType != 9:
                continue
            if not hasattr(sub, "Coverage") or not hasattr(sub, "ValueFormat1"):
                continue
            result.append(sub)
    return result


def values_of(sub, left, right):
    covered = left in sub.Coverage.glyphs
    if not covered:
        return None
    if sub.Format == 1:
        index = sub.Coverage.glyphs.index(left)
        for record in sub.PairSet[index].PairValueRecord:
            if record.SecondGlyph == right:
                return getattr(record.Value1, "XAdvance", 0) if record.Value1 else 0
        return None
    c1 = sub.ClassDef1.classDefs.get(left, 0)
    c2 = sub.ClassDef2.classDefs.get(right, 0)
    record = sub.Class1Record[c1].Class2Record[c2]
    return getattr(record.Value1, "XAdvance", 0) if record.Value1 else 0


def to_gpos(path_kernonly, path_out):
    problems = []
    message = ots(path_out)
    if message:
        problems.append("ots-sanitize: " + message)
    out = TTFont(path_out)
    if "kern" in out:
        problems.append("the kern table stayed")
    lookups = out["GPOS"].table.LookupList.Lookup
    pairs = 0
    if len(lookups) != 1 or lookups[0].LookupType not in (2, 9):
        problems.append("GPOS has %d lookups of types %s" % (len(lookups), [l.LookupType for l in lookups]))
    else:
        for sub in lookups[0].SubTable:
            sub = sub.ExtSubTable if lookups[0].LookupType == 9 else sub
            if sub.Format == 1:
                pairs += sum(len(s.PairValueRecord) for s in sub.PairSet)
            else:
                problems.append("a class pair subtable")
    features = {r.FeatureTag for r in out["GPOS"].table.FeatureList.FeatureRecord}
    if features != {"kern"}:
        problems.append("GPOS features %s" % sorted(features))
    texts = compare_shaping(path_kernonly, path_out, problems, by_position=True)
    return problems, ["pairs %d" % pairs, "ok %d texts shaped alike" % texts]


def to_kern(path_in, path_out):
    problems = []
    message = ots(path_out)
    if message:
        problems.append("ots-sanitize: " + message)
    font_in = TTFont(path_in)
    order = font_in.getGlyphOrder()
    encoded = {order.index(g) for cp, g in (font_in["cmap"].getBestCmap() or {}).items() if cp > 0}
    kern = TTFont(path_out)["kern"]
    subs = kern.kernTables
    pairs = []
    for sub in subs:
        pairs += sorted(((order.index(l), order.index(r)), v) for (l, r), v in sub.kernTable.items())
    keys = [k for k, _ in pairs]
    if keys != sorted(set(keys)):
        problems.append("pairs are not sorted and unique across the subtables")
    subtables = pair_lookups(font_in)
    for (left, right), value in pairs:
        if value == 0:
            problems.append("pair %d %d has the value 0" % (left, right))
        if left not in encoded or right not in encoded:
            problems.append("pair %d %d has an unencoded glyph" % (left, right))
        names = (order[left], order[right])
        if not any(values_of(s, *names) == value for s in subtables):
            problems.append("pair %s %s %d is in no pair lookup of IN" % (names + (value,)))
        if len(problems) > 10:
            break
    return problems, ["pairs %d subtables %d" % (len(pairs), len(subs))]


def pair_entries(font):
    """Glyph pair records of format 1 plus class pair records of format 2."""
    count = 0
    for sub in pair_lookups(font):
        if sub.Format == 1:
            count += sum(len(s.PairValueRecord) for s in sub.PairSet)
        else:
            count += sub.Class1Count * sub.Class2Count
    return count


def kerned_texts(font):
    """A two-character text for every pair of encoded glyphs that a pair
    subtable of the font gives a value other than nothing."""
    by_glyph = {}
    for cp, name in sorted((font["cmap"].getBestCmap() or {}).items()):
        if cp > 0x20 and ud.category(chr(cp))[0] not in "CZ":
            by_glyph.setdefault(name, chr(cp))
    texts = []
    for sub in pair_lookups(font):
        for left in sub.Coverage.glyphs:
            if left not in by_glyph:
                continue
            if sub.Format == 1:
                rights = [r.SecondGlyph for r in sub.PairSet[sub.Coverage.glyphs.index(left)].PairValueRecord]
            else:
                c1 = sub.ClassDef1.classDefs.get(left, 0)
                row = sub.Class1Record[c1].Class2Record
                rights = [g for g in by_glyph if sub.ClassDef2.classDefs.get(g, 0) < len(row)
                          and any(getattr(v, f, 0) for v in (row[sub.ClassDef2.classDefs.get(g, 0)].Value1,
                                                            row[sub.ClassDef2.classDefs.get(g, 0)].Value2)
                                  if v is not None for f in ("XAdvance", "XPlacement", "YPlacement"))]
            texts += [by_glyph[left] + by_glyph[r] for r in rights if r in by_glyph]
    return sorted(set(texts))


def autoclass(path_in, path_plain, path_out):
    problems = []
    message = ots(path_out)
    if message:
        problems.append("ots-sanitize: " + message)
    texts = kerned_texts(TTFont(path_in))
    if not texts:
        problems.append("IN kerns no pair of encoded glyphs")
    original, plain, out = shape(path_in, texts), shape(path_plain, texts), shape(path_out, texts)
    if not len(original) == len(plain) == len(out) == len(texts):
        problems.append("hb-shape gave %d, %d and %d lines for %d texts" % (len(original), len(plain), len(out),
                                                                             len(texts)))
    for name, candidate in (("PLAIN", plain), ("OUT", out)):
        for text, x, y in zip(texts, original, candidate):
            if x != y:
                problems.append("%s %r: IN %s / %s" % (name, text, x[:200], y[:200]))
    entries = [pair_entries(TTFont(p)) for p in (path_in, path_plain, path_out)]
    if entries[2] >= entries[1]:
        problems.append("PairPos entries did not shrink: %d -> %d" % (entries[1], entries[2]))
    return problems, ["entries %d %d %d" % tuple(entries), "ok %d pairs shaped alike" % len(texts)]


def main(argv):
    modes = {"roundtrip": (roundtrip, 3), "strip": (strip, 3), "to-gpos": (to_gpos, 2), "to-kern": (to_kern, 2),
             "autoclass": (autoclass, 3), "layout": (layout, 2), "shaping": (shaping, 2), "block": (block, 4)}
    return run_modes(__doc__, modes, argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
