#!/usr/bin/python3
"""Oracle of "vtfont transform".

  transform_check.py VTFONT FONT WORKDIR
      save: a spec of move, rotate, scale, width, override range, comment,
          italic, complete composites and optimize is written by "transform
          save"; the file must equal, byte for byte, the one this script
          writes from the file rules (BOM, CR LF, the parameter order, four
          or two decimals, TRUE/FALSE, percent and XML escapes).
      load: a script with older forms (Angle 1250, skew Horizontal 100),
          lower-case names, "yes" for a boolean and an unknown step, and one
          that stops at an unknown parameter.
      run: FONT (a TrueType font) is transformed with one step at a time on
          the glyphs A, B and C about the fixed point (0, 0); the exported
          font's points and advances must be fontTools' transform of the
          original ones (within one unit), undo and redo identical; an
          override range A-C then a move moves only A-C and selects them;
          Cancel at 50 % leaves the font as it was; italic with the update
          exports italic angle -12 and names the master by its italic style
          name ("Regular" becomes "Italic", "Book" "Book Italic").
      Prints "ok" or the differences and exits 1 on differences.
"""
import json
import math
import os
import subprocess
import sys

from fontTools.pens.boundsPen import BoundsPen
from fontTools.ttLib import TTFont

VT = None
WORK = None


def vt(*args, expect=0):
    run = subprocess.run([VT, *args], capture_output=True, text=True)
    if run.returncode != expect:
        raise RuntimeError("%s: exit %d: %s" % (" ".join(args), run.returncode, run.stderr.strip()))
    return run


def path(name):
    return os.path.join(WORK, name)


# --- save ---

def real(value, decimals):
    return "%.*f" % (decimals, value)


def percent(text):
    out = ""
    for c in text.replace("\r\n", "\n"):
        out += {"\r": "%#xD;", "%": "%pc;", "&": "%amp;", "<": "%lt;", ">": "%gt;"}.get(c, c)
    return out.replace("\n", "\r\n")


def xml(text):
    out = ""
    for c in text:
        out += {'"': "&quot;", "&": "&amp;", "'": "&apos;", "<": "&lt;", ">": "&gt;"}.get(c, c)
    return out.replace("\r\n", "\n").replace("\n", "\r\n")


def boolean(value):
    return "TRUE" if value else "FALSE"


AROUND = [("AroundType", 0, str), ("AroundCorner", 0, str), ("AroundXPos", 0, str), ("AroundYPos", 0, str)]
COMMENT = ("Add comments here. You can use it to add a description, hints or other valuable information "
           "about the use of the script.")
# Element name: parameters in written order with default and form.
STEPS = {
    "OutlineMove": [("Horizontal", 0, str), ("Vertical", 0, str)],
    "OutlineRotate": AROUND + [("Angle2", 10.0, lambda v: real(v, 4))],
    "OutlineScale": AROUND + [("Horizontal", 100.0, lambda v: real(v, 4)), ("Vertical", 100.0, lambda v: real(v, 4)),
                              ("PreserveBearings", False, boolean)],
    "MetricsWidth": [("WidthType", 0, str), ("Width", 1500.0, lambda v: real(v, 2)), ("Adjust", 0, str)],
    "GlyphOverrideRange": [("Characters", "", percent)],
    "OtherComments": [("Content", COMMENT, xml)],
    "EffectsItalic": [("Angle", 12.0, lambda v: real(v, 4)), ("UpdateMetrics", False, boolean),
                      ("PreserveBearings", False, boolean)],
    "GlyphCompleteComposites": [("Mechanism", 3, str)],
    "OutlineOptimize": [],
}


def expected_file(spec):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', "<DATA>", "  <TransformScript>"]
    for step in spec:
        name = step["step"]
        lines.append("    <%s>" % name)
        for param, default, form in STEPS[name]:
            lines.append("      <%s>%s</%s>" % (param, form(step.get(param, default)), param))
        lines.append("    </%s>" % name)
    lines += ["  </TransformScript>", "</DATA>"]
    return b"\xef\xbb\xbf" + "".join(line + "\r\n" for line in lines).encode("utf-8")


def check_save(problems):
    spec = [
        {"step": "OutlineMove", "Horizontal": 10, "Vertical": -5},
        {"step": "OutlineRotate", "Angle2": -30.0},
        {"step": "OutlineScale", "AroundType": 2, "Horizontal": 150.0, "Vertical": 50.5, "PreserveBearings": True},
        {"step": "MetricsWidth", "WidthType": 3, "Width": 80.0, "Adjust": 2},
        {"step": "GlyphOverrideRange", "Characters": "<&>%"},
        {"step": "OtherComments", "Content": "Line \"one\" <&>\r\nline 'two'"},
        {"step": "EffectsItalic", "UpdateMetrics": True},
        {"step": "GlyphCompleteComposites", "Mechanism": 0},
        {"step": "OutlineOptimize"},
    ]
    with open(path("spec.json"), "w") as f:
        json.dump(spec, f)
    vt("transform", "save", path("spec.json"), path("spec.xml"))
    written = open(path("spec.xml"), "rb").read()
    if written != expected_file(spec):
        problems.append("save: written file differs:\n%r\n%r" % (written, expected_file(spec)))
    vt("transform", "load", path("spec.xml"), path("spec.back.json"))
    back = json.load(open(path("spec.back.json")))
    for given, read in zip(spec, back):
        for key, value in given.items():
            if read.get(key) != value:
                problems.append("save/load: %s %s read as %r, written %r" % (given["step"], key, read.get(key), value))


# --- load ---

def check_load(problems):
    legacy = ('<?xml version="1.0"?><data><transformscript>'
              "<outlinerotate><Angle>1250</Angle></outlinerotate>"
              "<OUTLINESKEW><horizontal>100</horizontal></OUTLINESKEW>"
              "<OutlineMirror><Horizontal>yes</Horizontal><Vertical>True</Vertical></OutlineMirror>"
              "<NoSuchStep><X>1</X></NoSuchStep><OutlineRound/>"
              "</transformscript></data>")
    with open(path("legacy.xml"), "w") as f:
        f.write(legacy)
    vt("transform", "load", path("legacy.xml"), path("legacy.json"))
    steps = json.load(open(path("legacy.json")))
    names = [s["step"] for s in steps]
    if names != ["OutlineRotate", "OutlineSkew", "OutlineMirror", "OutlineRound"]:
        problems.append("load: steps %s" % names)
    else:
        if steps[0]["Angle2"] != 12.5:
            problems.append("load: Angle 1250 read as %s" % steps[0]["Angle2"])
        if abs(steps[1]["Horizontal3"] - 45) > 1e-9 or steps[1]["Vertical3"] != 0:
            problems.append("load: skew Horizontal 100 read as %s" % steps[1])
        if steps[2]["Horizontal"] is not False or steps[2]["Vertical"] is not True:
            problems.append("load: booleans read as %s" % steps[2])
    stop = ('<?xml version="1.0"?><DATA><TransformScript><OutlineMove/>'
            "<OutlineRotate><Spin>1</Spin></OutlineRotate><OutlineRound/></TransformScript></DATA>")
    with open(path("stop.xml"), "w") as f:
        f.write(stop)
    run = vt("transform", "load", path("stop.xml"), path("stop.json"), expect=1)
    if "Unknown attribute <Spin> at <OutlineRotate>" not in run.stderr:
        problems.append("load: stop message %r" % run.stderr)
    if [s["step"] for s in json.load(open(path("stop.json")))] != ["OutlineMove"]:
        problems.append("load: steps before the error not kept")


# --- run ---

def glyph_points(font, name):
    glyf = font["glyf"]
    coords, ends, flags = glyf[name].getCoordinates(glyf)
    return [tuple(p) for p in coords], list(ends)


def ink_box(font, name):
    pen = BoundsPen(font.getGlyphSet())
    font.getGlyphSet()[name].draw(pen)
    return pen.bounds


def run_script(name, steps, *options, expect=0):
    with open(path(name + ".json"), "w") as f:
        json.dump(steps, f)
    vt("transform", "save", path(name + ".json"), path(name + ".xml"))
    run = vt("transform", "run", FONT, path(name + ".xml"), path(name + ".qzp"), *options, expect=expect)
    report = json.loads(run.stdout.strip().splitlines()[-1])
    out = path(name + ".export")
    os.makedirs(out, exist_ok=True)
    exported = vt("export", "--ttf", path(name + ".qzp"), out).stdout.strip().splitlines()[-1]
    return report, TTFont(exported)


def compare(problems, label, original, result, names, point_map, metrics):
    for g in names:
        points, ends = glyph_points(original, g)
        got, got_ends = glyph_points(result, g)
        expected = [point_map(x, y, g) for x, y in points]
        if got_ends != ends or any(abs(a[0] - b[0]) > 1 or abs(a[1] - b[1]) > 1 for a, b in zip(got, expected)):
            problems.append("%s: %s points %s, expected %s" % (label, g, got[:4], [tuple(map(round, p)) for p in expected[:4]]))
        advance = result["hmtx"][g][0]
        want = metrics(g)
        if abs(advance - want) > 1:
            problems.append("%s: %s advance %d, expected %d" % (label, g, advance, want))


def check_run(problems):
    original = TTFont(FONT)
    names = ["A", "B", "C"]
    select = ("--select", "A,B,C", "--undo-check")
    advance = lambda g: original["hmtx"][g][0]

    def bearings(g):
        box = ink_box(original, g)
        return round(box[0]), round(advance(g) - box[2]), box

    def run(label, steps, point_map, metrics):
        report, result = run_script(label, steps, *select)
        if report["undoIdentical"] is not True or report["redoIdentical"] is not True:
            problems.append("%s: undo/redo %s" % (label, report))
        compare(problems, label, original, result, names, point_map, metrics)
        return report, result

    angle = math.radians(30)
    report, rotated = run("rotate", [{"step": "OutlineRotate", "Angle2": -30.0, "AroundType": 2}],
        lambda x, y, g: (x * math.cos(angle) - y * math.sin(angle), x * math.sin(angle) + y * math.cos(angle)),
        advance)

    def scaled(x, y, g):
        lsb, rsb, box = bearings(g)
        shift = round(1.5 * lsb) - 1.5 * box[0]
        return 1.5 * x + shift, 0.5 * y

    def scaled_width(g):
        lsb, rsb, box = bearings(g)
        return round(1.5 * lsb) + 1.5 * (box[2] - box[0]) + round(1.5 * rsb)

    run("scale", [{"step": "OutlineScale", "AroundType": 2, "Horizontal": 150.0, "Vertical": 50.0}], scaled,
        scaled_width)

    def widened(x, y, g):
        return x + round((600 - advance(g)) / 2), y

    run("width", [{"step": "MetricsWidth", "WidthType": 0, "Width": 600.0, "Adjust": 0}], widened, lambda g: 600)

    def centred(x, y, g):
        lsb, rsb, box = bearings(g)
        return x + int((lsb + rsb) / 2) - lsb, y

    run("centre", [{"step": "MetricsCenterGlyph"}], centred, advance)

    # The capital height the program keeps, as its export writes it (the
    # font itself may have an OS/2 table without one).
    half = rotated["OS/2"].sCapHeight // 2
    slope = math.tan(math.radians(12))
    report, italic = run("italic", [{"step": "EffectsItalic", "UpdateMetrics": True}],
                         lambda x, y, g: (x + slope * (y - half), y), advance)
    if abs(italic["post"].italicAngle + 12) > 0.01:
        problems.append("italic: exported italic angle %s" % italic["post"].italicAngle)
    dump = path("italic.dump.json")
    vt("project", "dump", path("italic.qzp"), dump)
    style = original["name"].getDebugName(2)
    style = "Italic" if style == "Regular" else style + " Italic"
    masters = [m["name"] for m in json.load(open(dump))["font"]["masters"]]
    if masters != [style]:
        problems.append("italic: masters %s, expected %s" % (masters, style))

    report, inverse = run_script("inverse", [{"step": "EffectsInverse"}], *select)
    top, bottom = original["OS/2"].usWinAscent, -original["OS/2"].usWinDescent
    for g in names:
        points, ends = glyph_points(inverse, g)
        w = advance(g)
        frame = points[ends[-2] + 1:] if len(ends) > 1 else points
        if frame != [(-2, top), (w + 2, top), (w + 2, bottom), (-2, bottom)]:
            problems.append("inverse: %s frame %s" % (g, frame))
        if len(ends) != len(glyph_points(original, g)[1]) + 1:
            problems.append("inverse: %s has %d contours" % (g, len(ends)))

    report, moved = run_script("range", [{"step": "GlyphOverrideRange", "Characters": "$41-$43"},
                                         {"step": "OutlineMove", "Horizontal": 10, "Vertical": 0}], "--undo-check")
    if report["selection"] != names:
        problems.append("range: selection %s" % report["selection"])
    compare(problems, "range", original, moved, names, lambda x, y, g: (x + 10, y), advance)
    compare(problems, "range", original, moved, ["D", "a"], lambda x, y, g: (x, y), advance)

    report, cancelled = run_script("cancel", [{"step": "OutlineMove", "Horizontal": 10},
                                              {"step": "OutlineMove", "Horizontal": 10}], "--cancel-at", "50", "--undo-check",
                                   expect=4)
    if report["status"] != "cancelled" or report["steps"]:
        problems.append("cancel: %s" % report)
    report, untouched = run_script("untouched", [], "--undo-check")
    for g in ["A", "a", "zero"]:
        if glyph_points(cancelled, g) != glyph_points(untouched, g):
            problems.append("cancel: %s changed" % g)


def main(argv):
    global VT, FONT, WORK
    if len(argv) != 3:
        print(__doc__)
        return 2
    VT, FONT, WORK = argv
    os.makedirs(WORK, exist_ok=True)
    problems = []
    check_save(problems)
    check_load(problems)
    check_run(problems)
    for p in problems:
        print(p)
    if not problems:
        print("ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
