#!/usr/bin/python3
"""The peer of bench_fea_large: feaLib compiling the same feature files as
ours, a synthetic font of CJK size, and hb-shape comparing two fonts.

  cjk OUT.ttf                 writes a font of 20 000 ideographs with 2 000
                              vertical forms, 60 marks and their layout:
                              class and glyph kerning, mark-to-base,
                              mark-to-mark, single substitutions and GDEF
  time ROUNDS FONT FEA [OUT]  prints "<ms>", the best of ROUNDS runs of
                              feaLib building GSUB, GPOS and GDEF from FEA on
                              FONT and compiling them; OUT keeps the result
  peak FONT FEA               prints "<ms> <peak MiB>" of one feaLib run that
                              may fail (its message is not printed)
  compare FONT_A FONT_B       shapes every character of FONT_A's cmap, forty
                              to a line, with hb-shape on both fonts and
                              prints "<lines> <differing lines>" and the
                              first difference, on one line
"""
import random
import resource
import subprocess
import sys
import tempfile
import time

from fontTools.feaLib.builder import addOpenTypeFeatures, addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont

TABLES = ["GSUB", "GPOS", "GDEF"]


def box(width, height):
    pen = TTGlyphPen(None)
    pen.moveTo((50, 0))
    pen.lineTo((50, height))
    pen.lineTo((width - 50, height))
    pen.lineTo((width - 50, 0))
    pen.closePath()
    return pen.glyph()


def cjk_feature_file(ideographs, vertical, marks, rng):
    lines = ["languagesystem DFLT dflt;", "languagesystem hani dflt;", ""]
    lines.append("@MARKS = [%s];" % " ".join(marks))
    lines.append("table GDEF {")
    lines.append("  GlyphClassDef [%s], , @MARKS, ;" % " ".join(ideographs[:3000]))
    lines.append("} GDEF;")
    lines.append("feature vert {")
    for base, form in vertical:
        lines.append("  sub %s by %s;" % (base, form))
    lines.append("} vert;")
    # 150 first and 150 second classes of 40 glyphs each, 3 000 class pairs.
    firsts = [ideographs[i * 40:(i + 1) * 40] for i in range(150)]
    seconds = [ideographs[6000 + i * 40:6000 + (i + 1) * 40] for i in range(150)]
    for n, glyphs in enumerate(firsts):
        lines.append("@L%d = [%s];" % (n, " ".join(glyphs)))
    for n, glyphs in enumerate(seconds):
        lines.append("@R%d = [%s];" % (n, " ".join(glyphs)))
    lines.append("feature kern {")
    pairs = set()
    while len(pairs) < 30000:
        pairs.add((rng.randrange(12000, 20000), rng.randrange(12000, 20000)))
    lines.append("  lookup glyph_kern {")
    for first, second in sorted(pairs):
        lines.append("    pos %s %s %d;" % (ideographs[first], ideographs[second], -rng.randrange(5, 120)))
    lines.append("  } glyph_kern;")
    lines.append("  lookup class_kern {")
    class_pairs = set()
    while len(class_pairs) < 3000:
        class_pairs.add((rng.randrange(150), rng.randrange(150)))
    for first, second in sorted(class_pairs):
        lines.append("    pos @L%d @R%d %d;" % (first, second, -rng.randrange(5, 120)))
    lines.append("  } class_kern;")
    lines.append("} kern;")
    for n, mark in enumerate(marks):
        lines.append("markClass %s <anchor %d 700> @TOP%d;" % (mark, 300 + n, n % 3))
    lines.append("feature mark {")
    for n in range(3):
        lines.append("  lookup mark%d {" % n)
        for base in ideographs[:2000]:
            lines.append("    pos base %s <anchor 500 %d> mark @TOP%d;" % (base, 800 + n * 20, n))
        lines.append("  } mark%d;" % n)
    lines.append("} mark;")
    lines.append("feature mkmk {")
    for mark in marks:
        lines.append("  pos mark %s <anchor 300 900> mark @TOP0;" % mark)
    lines.append("} mkmk;")
    return "\n".join(lines) + "\n"


def cjk(out_path):
    rng = random.Random(1)
    ideographs = ["uni%04X" % (0x4E00 + i) for i in range(20000)]
    vertical = [(g, g + ".vert") for g in ideographs[:2000]]
    marks = ["mark%02d" % i for i in range(60)]
    order = [".notdef"] + ideographs + [v for _, v in vertical] + marks
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    cmap = {0x4E00 + i: g for i, g in enumerate(ideographs)}
    cmap.update({0x3099 + i: m for i, m in enumerate(marks[:2])})
    fb.setupCharacterMap(cmap)
    glyph = box(1000, 800)
    fb.setupGlyf({name: glyph for name in order})
    metrics = {name: (1000, 50) for name in order}
    metrics.update({m: (0, 50) for m in marks})
    fb.setupHorizontalMetrics(metrics)
    fb.setupHorizontalHeader(ascent=880, descent=-120)
    fb.setupNameTable({"familyName": "Synthetic Ideographs", "styleName": "Regular"})
    fb.setupOS2(sTypoAscender=880, sTypoDescender=-120, usWinAscent=880, usWinDescent=120)
    fb.setupPost()
    addOpenTypeFeaturesFromString(fb.font, cjk_feature_file(ideographs, vertical, marks, rng), tables=TABLES)
    fb.font.save(out_path)


def build(font_path, fea_path):
    font = TTFont(font_path)
    for tag in TABLES:
        if tag in font:
            del font[tag]
    start = time.perf_counter()
    addOpenTypeFeatures(font, fea_path, tables=TABLES)
    for tag in TABLES:
        if tag in font:
            font[tag].compile(font)
    return font, (time.perf_counter() - start) * 1000


def timed(rounds, font_path, fea_path, out_path):
    best = None
    for _ in range(rounds):
        font, elapsed = build(font_path, fea_path)
        best = elapsed if best is None else min(best, elapsed)
    if out_path:
        font.save(out_path)
    print("%.1f" % best)


def peak(font_path, fea_path):
    start = time.perf_counter()
    try:
        build(font_path, fea_path)
    except Exception:
        pass
    elapsed = (time.perf_counter() - start) * 1000
    print("%.1f %.1f" % (elapsed, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024))


def shaped(font_path, text_path):
    return subprocess.run(["hb-shape", "--no-clusters", font_path, "--text-file", text_path],
                          capture_output=True, text=True, check=True).stdout.splitlines()


def compare(font_a, font_b):
    characters = sorted(c for c in TTFont(font_a).getBestCmap() if c > 0x20 and not 0xD800 <= c < 0xE000)
    lines = ["".join(chr(c) for c in characters[i:i + 40]) for i in range(0, len(characters), 40)]
    with tempfile.NamedTemporaryFile("w", suffix=".txt", encoding="utf-8") as text:
        text.write("\n".join(lines) + "\n")
        text.flush()
        a = shaped(font_a, text.name)
        b = shaped(font_b, text.name)
    differing = [(i, x, y) for i, (x, y) in enumerate(zip(a, b)) if x != y]
    first = ""
    if differing:
        i, x, y = differing[0]
        first = " line %d: %s | %s" % (i, x[:200], y[:200])
    print("%d %d%s" % (len(lines), len(differing) + abs(len(a) - len(b)), first))


if __name__ == "__main__":
    args = sys.argv[1:]
    if len(args) == 2 and args[0] == "cjk":
        cjk(args[1])
    elif len(args) in (4, 5) and args[0] == "time":
        timed(int(args[1]), args[2], args[3], args[4] if len(args) == 5 else None)
    elif len(args) == 3 and args[0] == "peak":
        peak(args[1], args[2])
    elif len(args) == 3 and args[0] == "compare":
        compare(args[1], args[2])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
