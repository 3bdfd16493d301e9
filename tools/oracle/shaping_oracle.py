#!/usr/bin/python3
"""Oracle of the glyph run and of the Coverage and ClassDef codecs.

Each subcommand runs "vtfont" (its path is the first argument), compares with
the peer and prints one line per disagreement; nothing when all agree.

  hb VTFONT               "vtfont shape --lookup-order --json --no-glyph-names"
                          without features against "hb-shape --shapers=fallback"
                          in every key, for Latin, Greek and Cyrillic in DejaVu
                          Sans and Liberation Sans, unpointed Hebrew in Ezra SIL
                          and Arabic without marks in Amiri
  features VTFONT         "vtfont shape --lookup-order --features F" with F the
                          default features of the text's script against plain
                          "hb-shape" in glyph ids and drawing positions, for
                          Latin with kerning, ligatures and stacked marks in
                          DejaVu Sans, Serif and Liberation Sans, pointed
                          Hebrew in Ezra SIL, unpointed Arabic in Amiri and
                          lam-alef ligatures with a mark on either component
                          in DejaVu Sans;
                          the differences listed in ALLOWED_DIFFERENCES are
                          reported only when they go away
  staged VTFONT           "vtfont shape --json --no-glyph-names" in its default
                          staged mode without --features against plain
                          "hb-shape" in every key, for Latin texts with
                          ligatures and kerning in DejaVu Sans and Liberation
                          Sans
  arabic-marks VTFONT DIR "vtfont shape --json" in its staged mode against plain
                          "hb-shape" in glyphs and advances, for Arabic words
                          whose shadda and fatha are reordered or rewritten
                          by ccmp (into one ligature, or into a pair of other
                          glyphs) and for a vowelled paragraph, in Amiri and
                          in the shaping_fixtures.py fonts made in DIR
  segments VTFONT         the scripts of "vtfont segments" against fontTools'
                          ot_tags_from_script of each segment's strong characters
  nfc VTFONT              "vtfont shape --features normalize" on DejaVu Sans
                          gives the glyphs of Python's NFC form where the font
                          has them
  codec VTFONT DIR COUNT  COUNT seeded random coverages and class definitions
                          (made-up glyph order) through otl-encode/otl-decode
                          and fontTools both ways; ours in the smaller format
"""
import json
import os
import random
import subprocess
import sys
import unicodedata

from fontTools import unicodedata as ftunicodedata
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables

DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
DEJAVU_SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"
LIBERATION = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
EZRA = "/usr/share/fonts/truetype/ezra/SILEOT.ttf"
AMIRI = "/usr/share/fonts/opentype/fonts-hosny-amiri/Amiri-Regular.ttf"

LATIN = "The quick brown fox jumps over the lazy dog, 1234567890! (Ärger?)"
GREEK = "Ταχίστη αλώπηξ βαφής ψημένη γη, δρασκελίζει υπέρ νωθρού κυνός"
CYRILLIC = "Съешь же ещё этих мягких французских булок, да выпей чаю."
HEBREW = "דג סקרן שט בים מאוכזב ולפתע מצא חברה"
ARABIC = "نص حكيم له سر قاطع وذو شأن عظيم مكتوب على ثوب أخضر"

HB_CASES = [(DEJAVU, LATIN), (DEJAVU, GREEK), (DEJAVU, CYRILLIC), (LIBERATION, LATIN),
            (LIBERATION, GREEK), (LIBERATION, CYRILLIC), (EZRA, HEBREW), (AMIRI, ARABIC)]

# The features hb-shape turns on by default for a horizontal run of the script;
# "normalize" composes as hb-shape does before the lookups.
LATIN_FEATURES = ("normalize,ccmp,locl,rlig,rclt,calt,clig,liga,kern,mark,mkmk,curs,dist,abvm,blwm,"
                  "ltra,ltrm")
ARABIC_FEATURES = ("normalize,stch,ccmp,locl,isol,fina,fin2,fin3,medi,med2,init,rlig,calt,liga,clig,mset,"
                   "kern,mark,mkmk,curs,dist,abvm,blwm,rtla,rtlm")
# hb-shape orders Hebrew marks by its own combining classes (dagesh and the
# shin/sin dots right after the letter), not canonically; the texts come in
# that order already and are not normalized, so both sides see the same input.
HEBREW_FEATURES = LATIN_FEATURES.replace("normalize,", "")

KERNING = "AVATAR To Wa yo Typography, LAYOUT \u201cWolf\u201d P.V."
LIGATURES = "ffi fl office ffl"
STACKED_MARKS = "q\u0301\u0302 x\u0323\u0302 a\u0301\u0302 e\u0323\u0302"
POINTED_HEBREW = ["\u05d1\u05bc\u05b0\u05e8\u05b5\u05d0\u05e9\u05c1\u05b4\u05d9\u05ea "
                  "\u05d1\u05bc\u05b8\u05e8\u05b8\u05d0 \u05d0\u05b1\u05dc\u05b9\u05d4\u05b4\u05d9\u05dd",
                  "\u05e9\u05c1\u05b8\u05dc\u05d5\u05b9\u05dd \u05e2\u05b2\u05dc\u05b5\u05d9\u05db\u05b6\u05dd"]
UNPOINTED_ARABIC = ["\u0646\u0635 \u062d\u0643\u064a\u0645 \u0644\u0647 \u0633\u0631 \u0642\u0627\u0637\u0639",
                    "\u0628\u0633\u0645 \u0627\u0644\u0644\u0647 \u0627\u0644\u0631\u062d\u0645\u0646 "
                    "\u0627\u0644\u0631\u062d\u064a\u0645",
                    "\u0644\u0627 \u0625\u0644\u0647 \u0625\u0644\u0627 \u0627\u0644\u0644\u0647",
                    "\u0641\u064a \u0627\u0644\u062d\u062f\u064a\u0642\u0629 \u0634\u062c\u0631\u0629 "
                    "\u0643\u0628\u064a\u0631\u0629"]

# A mark on the lam or on the alef of a lam-alef ligature attaches to that
# component's anchor.
LAM_ALEF_MARKS = ["\u0644\u064e\u0627 \u0644\u0627\u064e", "\u0628\u0644\u0650\u0627 \u0628\u0644\u0627\u0650"]

FEATURE_CASES = ([(font, LATIN_FEATURES, text) for font in (DEJAVU, DEJAVU_SERIF, LIBERATION)
                  for text in (KERNING, LIGATURES, STACKED_MARKS)]
                 + [(EZRA, HEBREW_FEATURES, text) for text in POINTED_HEBREW]
                 + [(AMIRI, ARABIC_FEATURES, text) for text in UNPOINTED_ARABIC]
                 + [(DEJAVU, ARABIC_FEATURES, text) for text in LAM_ALEF_MARKS])

# (font, text, cause): cases whose difference comes from a lookup kind the
# application does not have yet or from applying lookups in lookup order
# instead of hb-shape's stages.
ALLOWED_DIFFERENCES = []

# The staged mode applies the script's own features: no --features at all.
STAGED_TEXTS = [KERNING, LIGATURES, "Official affine flow: Efficient offload", "To AVOID LAYOUT, try Yvette's fjord.",
                "“Waffles” — VAT 1/2 off!"]
STAGED_CASES = [(font, text) for font in (DEJAVU, LIBERATION) for text in STAGED_TEXTS]

# Shadda and fatha typed in either order, on a letter joining both sides.
ARABIC_MARK_TEXTS = ["\u0627\u0644\u0646\u064E\u0651\u0627\u0633\u0650",
                     "\u0627\u0644\u0646\u0651\u064E\u0627\u0633\u0650",
                     "\u0628\u0651\u0628\u064E\u0651\u0628", "\u0628\u064E\u0651"]
ARABIC_PARAGRAPH = ("يُولَدُ جَمِيعُ النَّاسِ أَحْرَارًا مُتَسَاوِينَ فِي الكَرَامَةِ وَالحُقُوقِ. وَقَدْ وُهِبُوا عَقْلًا "
                    "وَضَمِيرًا وَعَلَيْهِمْ أَنْ يُعَامِلَ بَعْضُهُمْ بَعْضًا بِرُوحِ الإِخَاءِ.")

SEGMENT_TEXTS = [LATIN + " " + HEBREW, HEBREW + " abc", GREEK + " " + CYRILLIC,
                 ARABIC + " 123 " + ARABIC, "abc " + ARABIC + " def"]

NFC_TEXTS = ["e\u0301te\u0301", "A\u030Angstro\u0308m", "n\u0303o C\u0327a", "o\u0302\u0323 x\u0323\u0302"]


def run(command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        raise SystemExit("%s failed: %s" % (" ".join(command), done.stderr))
    return done.stdout


def check_hb(vtfont):
    for font, text in HB_CASES:
        ours = json.loads(run([vtfont, "shape", font, text, "--lookup-order", "--json", "--no-glyph-names"]))
        peer = json.loads(run(["hb-shape", "--shapers=fallback", "--output-format=json", "--no-glyph-names",
                               font, text]))
        if len(ours) != len(peer):
            print("%s %r: %d glyphs, hb-shape %d" % (os.path.basename(font), text, len(ours), len(peer)))
            continue
        for i, (a, b) in enumerate(zip(ours, peer)):
            if a != b:
                print("%s %r glyph %d: %s, hb-shape %s" % (os.path.basename(font), text, i, a, b))
                break


def check_staged(vtfont):
    for font, text in STAGED_CASES:
        ours = json.loads(run([vtfont, "shape", font, text, "--json", "--no-glyph-names"]))
        peer = json.loads(run(["hb-shape", "--output-format=json", "--no-glyph-names", font, text]))
        name = "%s %r" % (os.path.basename(font), text)
        if len(ours) != len(peer):
            print("%s: %d glyphs, hb-shape %d" % (name, len(ours), len(peer)))
            continue
        for i, (a, b) in enumerate(zip(ours, peer)):
            if a != b:
                print("%s glyph %d: %s, hb-shape %s" % (name, i, a, b))
                break


def glyphs_and_advances(glyphs):
    return [(g["g"], g["ax"]) for g in glyphs]


def check_arabic_marks(vtfont, folder):
    import shaping_fixtures
    shaping_fixtures.main(["shaping_fixtures.py", folder])
    fonts = [AMIRI] + [os.path.join(folder, name) for name in ("arabic-ccmp-ligature.ttf", "arabic-ccmp-pair.ttf")]
    cases = [(font, text) for font in fonts for text in ARABIC_MARK_TEXTS] + [(AMIRI, ARABIC_PARAGRAPH)]
    for font, text in cases:
        ours = glyphs_and_advances(json.loads(run([vtfont, "shape", font, text, "--json"])))
        peer = glyphs_and_advances(json.loads(run(["hb-shape", "--output-format=json", font, text])))
        name = "%s %r" % (os.path.basename(font), text)
        if len(ours) != len(peer):
            print("%s: %d glyphs, hb-shape %d" % (name, len(ours), len(peer)))
            continue
        for i, (a, b) in enumerate(zip(ours, peer)):
            if a != b:
                print("%s glyph %d: %s, hb-shape %s" % (name, i, a, b))
                break


def drawing(glyphs):
    return [(g["g"], g["dx"], g["dy"], g["ax"], g["ay"]) for g in glyphs]


def check_features(vtfont):
    allowed = {(font, text): cause for font, text, cause in ALLOWED_DIFFERENCES}
    for font, features, text in FEATURE_CASES:
        ours = drawing(json.loads(run([vtfont, "shape", font, text, "--lookup-order", "--features", features,
                                       "--json", "--no-glyph-names"])))
        peer = drawing(json.loads(run(["hb-shape", "--output-format=json", "--no-glyph-names", font, text])))
        name = "%s %r" % (os.path.basename(font), text)
        if (font, text) in allowed:
            if ours == peer:
                print("%s: agrees now; drop its allowed difference (%s)" % (name, allowed[(font, text)]))
            continue
        if len(ours) != len(peer):
            print("%s: %d glyphs, hb-shape %d" % (name, len(ours), len(peer)))
            continue
        for i, (a, b) in enumerate(zip(ours, peer)):
            if a != b:
                print("%s glyph %d: %s, hb-shape %s" % (name, i, a, b))
                break


def strong_script(chars):
    scripts = {unicodedata.bidirectional(c) and ftunicodedata.script(c) for c in chars}
    scripts -= {"Zyyy", "Zinh", "Zzzz"}
    return scripts


def check_segments(vtfont):
    font = TTFont(DEJAVU)
    cmap = font.getBestCmap()
    reverse = {}
    for code, name in cmap.items():
        reverse.setdefault(name, code)
    for text in SEGMENT_TEXTS:
        result = json.loads(run([vtfont, "segments", DEJAVU, text]))
        for segment in result["segments"]:
            chars = [chr(reverse[g]) for g in segment["glyphs"] if g in reverse]
            scripts = strong_script(chars)
            if not scripts:
                continue
            if len(scripts) != 1:
                print("%r: segment of mixed scripts %s" % (text, sorted(scripts)))
                continue
            tags = [t.strip() for t in ftunicodedata.ot_tags_from_script(scripts.pop())]
            if segment["script"].strip() not in tags:
                print("%r: segment %s, fontTools %s" % (text, segment["script"], tags))


def check_nfc(vtfont):
    font = TTFont(DEJAVU)
    cmap = font.getBestCmap()
    order = font.getGlyphOrder()
    for text in NFC_TEXTS:
        ours = [order[g["g"]] for g in json.loads(run([vtfont, "shape", DEJAVU, text, "--lookup-order",
                                                       "--features", "normalize", "--json",
                                                       "--no-glyph-names"]))]
        nfc = unicodedata.normalize("NFC", text)
        if not all(ord(c) in cmap for c in nfc):
            continue
        expected = [cmap[ord(c)] for c in nfc]
        if ours != expected:
            print("%r: %s, NFC %s" % (text, ours, expected))


def smaller_size(ids):
    ranges = 0
    for k, g in enumerate(ids):
        if k == 0 or g != ids[k - 1] + 1:
            ranges += 1
    return min(4 + 2 * len(ids), 4 + 6 * ranges) if ids else 4


class GlyphOrderFont:
    """Just enough of a font for fontTools' table compilers."""

    def __init__(self):
        self.order = ["g%d" % i for i in range(65536)]
        self.ids = {name: i for i, name in enumerate(self.order)}

    def getGlyphOrder(self):
        return self.order

    def getGlyphID(self, name):
        return self.ids[name]

    def getReverseGlyphMap(self):
        return self.ids

    def getGlyphName(self, gid):
        return self.order[gid]

    def getGlyphNameMany(self, gids):
        return [self.order[g] for g in gids]

    def getGlyphIDMany(self, names):
        return [self.ids[n] for n in names]

    def __contains__(self, tag):
        return False

    def __getitem__(self, tag):
        raise KeyError(tag)

    def get(self, tag, default=None):
        return default

    isLoaded = __contains__
    lazy = False


def compile_table(table, font):
    from fontTools.ttLib.tables.otBase import OTTableWriter
    writer = OTTableWriter()
    table.compile(writer, font)
    return writer.getAllData()


def decompile(table_class, data, font):
    from fontTools.ttLib.tables.otBase import OTTableReader
    table = table_class()
    table.decompile(OTTableReader(data), font)
    return table


def random_ids(rng):
    count = rng.choice([0, 1, 2, 3, 5, 20, 200])
    if rng.random() < 0.5:
        start = rng.randrange(0, 60000)
        return sorted(set(range(start, start + count)) | set(rng.sample(range(65536), rng.randrange(0, 4))))
    return sorted(rng.sample(range(65536), count))


def check_codec(vtfont, folder, count):
    rng = random.Random(23)
    font = GlyphOrderFont()
    for case in range(count):
        ids = random_ids(rng)
        with open(os.path.join(folder, "cov.json"), "w") as f:
            json.dump(ids, f)
        run([vtfont, "otl-encode", "coverage", os.path.join(folder, "cov.json"), os.path.join(folder, "cov.bin")])
        ours = open(os.path.join(folder, "cov.bin"), "rb").read()
        decoded = decompile(otTables.Coverage, ours, font)
        if [font.getGlyphID(g) for g in decoded.glyphs] != ids:
            print("coverage %d: fontTools reads %s from ours" % (case, decoded.glyphs[:8]))
        if len(ours) != smaller_size(ids):
            print("coverage %d: %d bytes, the smaller format has %d" % (case, len(ours), smaller_size(ids)))
        table = otTables.Coverage()
        table.glyphs = ["g%d" % i for i in ids]
        with open(os.path.join(folder, "ft.bin"), "wb") as f:
            f.write(compile_table(table, font))
        back = json.loads(run([vtfont, "otl-decode", "coverage", os.path.join(folder, "ft.bin")]))
        if back != ids:
            print("coverage %d: we read %s from fontTools" % (case, back[:8]))

        classes = {}
        for gid in random_ids(rng):
            classes[gid] = rng.randrange(1, 6)
        classes_json = {}
        for gid, cls in sorted(classes.items()):
            classes_json.setdefault(str(cls), []).append(gid)
        with open(os.path.join(folder, "cd.json"), "w") as f:
            json.dump(classes_json, f)
        run([vtfont, "otl-encode", "classdef", os.path.join(folder, "cd.json"), os.path.join(folder, "cd.bin")])
        ours = open(os.path.join(folder, "cd.bin"), "rb").read()
        decoded = decompile(otTables.ClassDef, ours, font)
        got = {font.getGlyphID(g): c for g, c in decoded.classDefs.items() if c}
        if got != classes:
            print("classdef %d: fontTools reads %d glyphs from ours, %d written" % (case, len(got), len(classes)))
        table = otTables.ClassDef()
        table.classDefs = {"g%d" % g: c for g, c in classes.items()}
        with open(os.path.join(folder, "ft.bin"), "wb") as f:
            f.write(compile_table(table, font))
        back = json.loads(run([vtfont, "otl-decode", "classdef", os.path.join(folder, "ft.bin")]))
        back.pop("0", None)
        if {int(g): int(c) for c, ids_ in back.items() for g in ids_} != classes:
            print("classdef %d: we read other classes from fontTools" % case)


def main(argv):
    command, vtfont = argv[1], argv[2]
    if command == "hb":
        check_hb(vtfont)
    elif command == "features":
        check_features(vtfont)
    elif command == "staged":
        check_staged(vtfont)
    elif command == "arabic-marks":
        check_arabic_marks(vtfont, argv[3])
    elif command == "segments":
        check_segments(vtfont)
    elif command == "nfc":
        check_nfc(vtfont)
    elif command == "codec":
        check_codec(vtfont, argv[3], int(argv[4]))
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
