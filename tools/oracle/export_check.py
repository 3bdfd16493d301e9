#!/usr/bin/python3
"""Checks a font written by the exporter against its source.

    export_check.py desktop SRC OUT
        OUT loads in fontTools with every table decompiled and every checksum
        verified, the whole file sums to 0xB1B0AFBA, it has no DSIG table and
        no Macintosh name or cmap records, and shaping the sample texts with
        hb-shape gives the same glyph names, clusters, advances and offsets as
        the source (for .notdef only names and clusters: an empty .notdef gets
        the missing-glyph outline with its own advance).
    export_check.py outlines SRC OUT
        OUT passes the desktop structure checks, and per glyph name the
        character mapping, the advance width and the outline points equal
        SRC's (but an empty .notdef, which gets the missing-glyph box; an
        outline may sit up to two units sideways where SRC's hmtx disagrees
        with its points), the left side bearing is the outline's x minimum,
        and SRC glyphs the export dropped are unreachable (control codes may
        come from SRC's Macintosh subtable).
    export_check.py same A B
        A and B hold the same tables with the same bytes, head apart.
    export_check.py same-but-component-flags A B
        As same, but composite glyphs may differ in the component flags a
        project does not hold (ROUND_XY_TO_GRID, USE_MY_METRICS and the
        offset-scaling flags): A from the font, B from its saved project.
    export_check.py component-flags SRC OUT
        Every component of every composite glyph of SRC has, in OUT's glyph of
        the same index, the same glyph and those kept flags.
    export_check.py composites SRC OUT
        Every composite glyph of SRC has, in OUT's glyph of the same index,
        the same components with the same vertical offsets, transforms and
        kept flags, each placed where SRC shows it, and its left side bearing
        where SRC shows the glyph.
    export_check.py hinted OUT
        OUT carries fpgm, prep and "cvt " and at least one glyph program.
    export_check.py unhinted OUT
        OUT carries none of fpgm, prep, "cvt " and no glyph program.

Prints "OK" or the differences found (at most a few per text).
"""
import json
import struct
import subprocess
import sys

from fontTools.pens.recordingPen import DecomposingRecordingPen
from fontTools.ttLib import TTFont

TEXTS = [
    "AVAWAY",
    "office fluffy afflict",
    "To Wa Yo, 1/2 + ff",
    "\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064a\u0643\u0645",
    "\u0628\u0650\u0633\u0652\u0645\u0650 \u0671\u0644\u0644\u0651\u064e\u0647\u0650",
    "\u0645\u062d\u0645\u062f \u0644\u0627 \u0644\u0644\u0647",
]


def file_sum(path):
    data = open(path, "rb").read()
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(">%dI" % (len(data) // 4), data)) & 0xFFFFFFFF


def shape(path, text):
    out = subprocess.run(["hb-shape", "--output-format=json", path, "--", text],
                         capture_output=True, check=True, text=True).stdout
    return [shaped(g) for g in json.loads(out)]


def shaped(glyph):
    # An empty .notdef gets the program's missing-glyph outline on export, so
    # its metrics may change; its name and cluster may not.
    if glyph["g"] == ".notdef":
        return (glyph["g"], glyph["cl"])
    return (glyph["g"], glyph["cl"], glyph["ax"], glyph["ay"], glyph["dx"], glyph["dy"])


def structure_problems(out_path):
    problems = []
    font = TTFont(out_path, checkChecksums=2, lazy=False)
    for tag in font.keys():
        font[tag]  # every table must decompile
    total = file_sum(out_path)
    if total != 0xB1B0AFBA:
        problems.append("file sum %08X" % total)
    if "DSIG" in font:
        problems.append("DSIG present")
    if any(record.platformID == 1 for record in font["name"].names):
        problems.append("Macintosh name records")
    if any(table.platformID == 1 for table in font["cmap"].tables):
        problems.append("Macintosh cmap subtables")
    return problems


def shaping_problems(src_path, out_path):
    problems = []
    for text in TEXTS:
        ours, theirs = shape(out_path, text), shape(src_path, text)
        if ours != theirs:
            for index, (a, b) in enumerate(zip(theirs, ours)):
                if a != b:
                    problems.append("%r glyph %d: source %s, exported %s" % (text, index, a, b))
                    break
            else:
                problems.append("%r: %d glyphs in the source, %d exported" % (text, len(theirs), len(ours)))
    return problems


def outline(font, name):
    glyph_set = font.getGlyphSet()
    pen = DecomposingRecordingPen(glyph_set)
    glyph_set[name].draw(pen)
    return pen.value


def same_shape(a, b):
    """The same drawing, or the same moved sideways as a whole by up to two
    units: the importer places an outline whose side bearing in hmtx does not
    match its points where hmtx says."""
    if len(a) != len(b):
        return False
    shifts = set()
    for (op_a, pts_a), (op_b, pts_b) in zip(a, b):
        if op_a != op_b or len(pts_a) != len(pts_b):
            return False
        for pa, pb in zip(pts_a, pts_b):
            if pa is None or pb is None:
                if pa is not pb:
                    return False
                continue
            if pa[1] != pb[1]:
                return False
            shifts.add(pa[0] - pb[0])
    return len(shifts) <= 1 and all(abs(d) <= 2 for d in shifts)


def outline_problems(source_path, exported_path):
    exported = TTFont(exported_path)
    source = TTFont(source_path)
    source_cmap = source.getBestCmap()
    exported_cmap = exported.getBestCmap()
    reached = set(source_cmap.values())
    dropped = sorted(set(source.getGlyphOrder()) - set(exported.getGlyphOrder()))
    for name in dropped:
        if name in reached:
            return ["mapped glyph %s dropped" % name]
    for code, name in sorted(source_cmap.items()):
        if exported_cmap.get(code) != name:
            return ["U+%04X: %r != %r" % (code, exported_cmap.get(code), name)]
    # The importer also takes the control codes of the Macintosh subtable,
    # which the export writes as the Unicode characters of the same number.
    mac = source["cmap"].getcmap(1, 0)
    mac_controls = {code: name for code, name in (mac.cmap.items() if mac else []) if code < 0x20}
    for code in sorted(set(exported_cmap) - set(source_cmap)):
        if mac_controls.get(code) != exported_cmap[code]:
            return ["U+%04X: %r added" % (code, exported_cmap[code])]
    for name in exported.getGlyphOrder():
        if name not in source["hmtx"].metrics:
            continue
        # An empty .notdef gets the missing-glyph box with its own advance.
        if name == ".notdef" and source["glyf"][name].numberOfContours == 0:
            continue
        advance, lsb = exported["hmtx"][name]
        if advance != source["hmtx"][name][0]:
            return ["advance %s: %r != %r" % (name, advance, source["hmtx"][name][0])]
        # The left side bearing is the outline's own: a few source glyphs
        # carry a stale one, one unit off their points.
        glyph = exported["glyf"][name]
        if glyph.numberOfContours != 0 and lsb != glyph.xMin:
            return ["lsb %s: %r != xMin %r" % (name, lsb, glyph.xMin)]
        if not same_shape(outline(exported, name), outline(source, name)):
            return ["outline %s differs" % name]
    return []



# ROUND_XY_TO_GRID, USE_MY_METRICS, SCALED_COMPONENT_OFFSET and
# UNSCALED_COMPONENT_OFFSET: what an export keeps of the source's components.
KEPT_COMPONENT_FLAGS = 0x0004 | 0x0200 | 0x0800 | 0x1000


def table_differences(path_a, path_b, ignored_component_flags=0):
    a, b = TTFont(path_a, lazy=True), TTFont(path_b, lazy=True)
    tags = sorted((set(a.reader.keys()) | set(b.reader.keys())) - {"head"})
    differences = []
    for tag in tags:
        if tag not in a.reader or tag not in b.reader:
            differences.append("table %s differs" % tag)
        elif a.reader[tag] != b.reader[tag]:
            if tag != "glyf" or not ignored_component_flags or \
                    glyf_differences(a, b, ignored_component_flags):
                differences.append("table %s differs" % tag)
    return differences


def glyf_differences(a, b, ignored_component_flags):
    """Glyph names whose descriptions differ but in ignored_component_flags."""
    if a.getGlyphOrder() != b.getGlyphOrder():
        return ["glyph order"]
    ga, gb = a["glyf"], b["glyf"]
    differing = []
    for name in a.getGlyphOrder():
        x, y = ga[name], gb[name]
        for glyph in (x, y):
            if glyph.isComposite():
                for component in glyph.components:
                    component.flags &= ~ignored_component_flags
        if x.compile(ga) != y.compile(gb):
            differing.append(name)
    return differing


def component_flag_problems(source_path, exported_path):
    # Glyphs are matched by index: an export may rename them.
    source, exported = TTFont(source_path), TTFont(exported_path)
    if len(source.getGlyphOrder()) != len(exported.getGlyphOrder()):
        return ["glyph counts %d != %d" % (len(exported.getGlyphOrder()), len(source.getGlyphOrder()))]
    sg, eg = source["glyf"], exported["glyf"]
    problems = []
    for index, name in enumerate(source.getGlyphOrder()):
        if not sg[name].isComposite():
            continue
        glyph = eg[exported.getGlyphOrder()[index]]
        if not glyph.isComposite():
            problems.append("%s is no composite" % name)
            continue
        want = [(source.getGlyphID(c.glyphName), c.flags & KEPT_COMPONENT_FLAGS) for c in sg[name].components]
        got = [(exported.getGlyphID(c.glyphName), c.flags & KEPT_COMPONENT_FLAGS) for c in glyph.components]
        if want != got:
            problems.append("%s: %r != %r" % (name, got, want))
        if len(problems) >= 5:
            break
    return problems


def x_min(font, name):
    glyph = font["glyf"][name]
    glyph.recalcBounds(font["glyf"])
    return getattr(glyph, "xMin", 0)


def composite_problems(source_path, exported_path):
    """Per composite (matched by index): the same component glyphs, y
    offsets, transforms and kept flags; each component's outline where the
    source shows it; the side bearing where the source shows the glyph. A
    source whose head flags leave bit 1 clear is shown at its hmtx side
    bearings (a stale one moves the outline); with bit 1 set, where its
    points are."""
    source, exported = TTFont(source_path), TTFont(exported_path)
    source_order, exported_order = source.getGlyphOrder(), exported.getGlyphOrder()
    if len(source_order) != len(exported_order):
        return ["glyph counts %d != %d" % (len(exported_order), len(source_order))]
    at_hmtx = not source["head"].flags & 0x0002
    problems = []
    for index, name in enumerate(source_order):
        if not source["glyf"][name].isComposite():
            continue
        out_name = exported_order[index]
        glyph = exported["glyf"][out_name]
        if not glyph.isComposite():
            problems.append("%s (%d) is no composite" % (name, index))
            continue
        shift = source["hmtx"][name][1] - x_min(source, name) if at_hmtx else 0
        want, got = [], []
        for component in source["glyf"][name].components:
            transform = getattr(component, "transform", [[1, 0], [0, 1]])
            want.append((source.getGlyphID(component.glyphName), component.y, [list(row) for row in transform],
                         component.flags & KEPT_COMPONENT_FLAGS,
                         x_min(source, component.glyphName) + component.x + shift))
        for component in glyph.components:
            transform = getattr(component, "transform", [[1, 0], [0, 1]])
            got.append((exported.getGlyphID(component.glyphName), component.y, [list(row) for row in transform],
                        component.flags & KEPT_COMPONENT_FLAGS,
                        x_min(exported, component.glyphName) + component.x))
        if want != got:
            problems.append("%s (%d): components (glyph, dy, transform, flags, left) %r != %r"
                            % (name, index, got, want))
        lsb, want_lsb = exported["hmtx"][out_name][1], x_min(source, name) + shift
        if lsb != want_lsb:
            problems.append("%s (%d): lsb %d != %d" % (name, index, lsb, want_lsb))
        if len(problems) >= 10:
            break
    return problems


def has_glyph_programs(font):
    if "glyf" not in font:
        return False
    glyf = font["glyf"]
    return any(hasattr(glyf[name], "program") and len(glyf[name].program.getBytecode()) > 0
               for name in font.getGlyphOrder())


def hinting_problems(out_path, want):
    font = TTFont(out_path)
    tables = [tag for tag in ("fpgm", "prep", "cvt ") if tag in font]
    programs = has_glyph_programs(font)
    if want and (len(tables) != 3 or not programs):
        return ["hinting tables %s, glyph programs %s" % (tables, programs)]
    if not want and (tables or programs):
        return ["unexpected hinting: tables %s, glyph programs %s" % (tables, programs)]
    return []


def main():
    mode = sys.argv[1]
    if mode == "desktop":
        problems = structure_problems(sys.argv[3]) + shaping_problems(sys.argv[2], sys.argv[3])
    elif mode == "same":
        problems = table_differences(sys.argv[2], sys.argv[3])
    elif mode == "same-but-component-flags":
        problems = table_differences(sys.argv[2], sys.argv[3], KEPT_COMPONENT_FLAGS)
    elif mode == "component-flags":
        problems = component_flag_problems(sys.argv[2], sys.argv[3])
    elif mode == "composites":
        problems = composite_problems(sys.argv[2], sys.argv[3])
    elif mode == "outlines":
        problems = structure_problems(sys.argv[3]) or outline_problems(sys.argv[2], sys.argv[3])
    elif mode in ("hinted", "unhinted"):
        problems = hinting_problems(sys.argv[2], mode == "hinted")
    else:
        sys.exit("unknown mode " + mode)
    print("\n".join(problems) if problems else "OK")


if __name__ == "__main__":
    main()
