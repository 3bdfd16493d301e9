#!/usr/bin/python3
"""Glyphs sources with bracket layers, exported by "vtfont designspace-export"
and built by fontmake as a variable font: inside each rule's region the
substituted glyph shows, outside it the glyph itself.

usage: bracket_variable_check.py VTFONT WORKDIR SOURCE...

For every substitution of every rule whose input glyph the font encodes, the
character is shaped with hb-shape --variations at a location inside the
rule's first condition set (the middle of each condition's range) and at one
outside it on the rule's first axis (halfway to the axis's end below the
minimum or above the maximum, whichever the axis reaches). The glyph
expected there is the substitute of the first rule whose condition sets hold
the location (rules split where they overlap may hold it), else the glyph
itself; the glyph names come back as written, as the build keeps them
(--no-production-names). Prints
{"sources": N, "rules": N, "checked": N, "mismatches": [...]}, or
{"skipped": reason} when fontmake is missing.
"""
import json
import os
import subprocess
import sys

from fontTools.designspaceLib import DesignSpaceDocument
from fontTools.ttLib import TTFont

try:
    import fontmake  # noqa: F401
except ImportError:
    print(json.dumps({"skipped": "fontmake is not installed"}))
    sys.exit(0)


def shaped(font, char, location):
    variations = ",".join("%s=%g" % (tag, value) for tag, value in sorted(location.items()))
    run = subprocess.run(["hb-shape", "--no-positions", "--no-clusters", "--variations=" + variations,
                          "--text=" + char, font], capture_output=True, text=True, check=True)
    return run.stdout.strip().strip("[]")


def user(axis, design):
    return axis.map_backward(design) if axis.map else design


def expected(rules, axes, glyph, location):
    """The glyph the rules put in glyph's place at the location (user units)."""
    for rule in rules:
        for conditions in rule.conditionSets:
            held = True
            for condition in conditions:
                axis = axes[condition["name"]]
                value = axis.map_forward(location[axis.tag]) if axis.map else location[axis.tag]
                low, high = condition.get("minimum"), condition.get("maximum")
                if (low is not None and value < low) or (high is not None and value > high):
                    held = False
            if held:
                for source, target in rule.subs:
                    if source == glyph:
                        return target
    return glyph


def main():
    vtfont, work = sys.argv[1], sys.argv[2]
    report = {"sources": 0, "rules": 0, "checked": 0, "mismatches": []}
    for path in sys.argv[3:]:
        name = os.path.splitext(os.path.basename(path))[0]
        folder = os.path.join(work, name)
        os.makedirs(folder, exist_ok=True)
        document = os.path.join(folder, name + ".designspace")
        subprocess.run([vtfont, "designspace-export", path, document], check=True, capture_output=True)
        run = subprocess.run(["/usr/bin/python3", "-m", "fontmake", "-m", document, "-o", "variable",
                              "--no-production-names", "--output-dir", os.path.join(folder, "vf")],
                             capture_output=True, text=True)
        if run.returncode != 0:
            report["mismatches"].append({"source": name, "what": "fontmake", "detail": run.stderr[-600:]})
            continue
        report["sources"] += 1
        built = os.path.join(folder, "vf", sorted(os.listdir(os.path.join(folder, "vf")))[0])
        font = TTFont(built)
        reverse = {}
        for code, glyph in sorted(font.getBestCmap().items()):
            reverse.setdefault(glyph, chr(code))
        ds = DesignSpaceDocument.fromfile(document)
        axes = {a.name: a for a in ds.axes}
        defaults = {a.tag: a.default for a in ds.axes}
        for rule in ds.rules:
            report["rules"] += 1
            if not rule.conditionSets:
                continue
            inside, outside = dict(defaults), dict(defaults)
            first = None
            for condition in rule.conditionSets[0]:
                axis = axes[condition["name"]]
                low = condition.get("minimum")
                high = condition.get("maximum")
                low_user = user(axis, low) if low is not None else axis.minimum
                high_user = user(axis, high) if high is not None else axis.maximum
                inside[axis.tag] = (low_user + high_user) / 2
                if first is None:
                    first = (axis, low_user, high_user)
            if first is None:
                continue
            axis, low_user, high_user = first
            if low_user > axis.minimum:
                outside[axis.tag] = axis.minimum + (low_user - axis.minimum) / 2
            elif high_user < axis.maximum:
                outside[axis.tag] = high_user + (axis.maximum - high_user) / 2
            else:
                outside = None
            for source, target in rule.subs:
                if source not in reverse:
                    continue
                report["checked"] += 1
                for what, location in (("inside", inside), ("outside", outside)):
                    if location is None:
                        continue
                    want = expected(ds.rules, axes, source, location)
                    if what == "inside" and want != target:
                        report["mismatches"].append({"source": name, "what": "rule order", "glyph": source,
                                                     "expected": target, "first rule gives": want})
                    got = shaped(built, reverse[source], location)
                    if got != want:
                        report["mismatches"].append({"source": name, "what": what, "location": location,
                                                     "glyph": source, "expected": want, "got": got})
    print(json.dumps(report))


if __name__ == "__main__":
    main()
