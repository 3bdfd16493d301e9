#!/usr/bin/python3
"""Glyphs sources read by "vtfont source-dump" and compared with glyphsLib's reading.

usage: glyphs_check.py VTFONT WORKDIR SOURCE...

SOURCE is a .glyphs file or a .glyphspackage folder (glyphsLib reads the
package's fontinfo.plist, order.plist and glyph files put together). Compared:
the glyph records (names and code points, in order), the axes (the "axes"
key, then the "Axes" parameter), the masters (names, coordinates), the
instances that are not variable (names, coordinates), per glyph and master
the master layer's width, points (closed paths compared from any start
point), components (base glyphs the font has, matrices) and anchors by the
reader's naming rules, the kerning classes made of the glyphs' kerning
groups, and the kerning per master and direction. Prints {"sources": N,
"glyphs": N, "mismatches": [...], "lookups": [[...], ...]}.
"""
import json
import math
import os
import subprocess
import sys

import glyphsLib
import openstep_plist

from glyphs_from_ufo import file_name as glyph_file_name
from source_order import source_contours


def load_raw(path):
    if os.path.isdir(path):
        with open(os.path.join(path, "fontinfo.plist"), encoding="utf-8") as f:
            raw = openstep_plist.load(f, use_numbers=False)
        with open(os.path.join(path, "order.plist"), encoding="utf-8") as f:
            order = openstep_plist.load(f, use_numbers=False)
        raw["glyphs"] = []
        for name in order:
            fname = glyph_file_name(name) + ".glyph"
            with open(os.path.join(path, "glyphs", fname), encoding="utf-8") as f:
                raw["glyphs"].append(openstep_plist.load(f, use_numbers=False))
        return raw
    with open(path, encoding="utf-8") as f:
        return openstep_plist.load(f, use_numbers=False)


def load_font(path):
    if not os.path.isdir(path):
        return glyphsLib.GSFont(path)
    # glyphsLib reads single files only: the package's texts put together.
    import tempfile
    with open(os.path.join(path, "fontinfo.plist"), encoding="utf-8") as f:
        text = f.read().rstrip()
    with open(os.path.join(path, "order.plist"), encoding="utf-8") as f:
        order = openstep_plist.load(f, use_numbers=False)
    pieces = []
    for name in order:
        with open(os.path.join(path, "glyphs", glyph_file_name(name) + ".glyph"), encoding="utf-8") as f:
            pieces.append(f.read().strip())
    text = text[:-1] + "glyphs = (\n" + ",\n".join(pieces) + "\n);\n}\n"
    with tempfile.NamedTemporaryFile("w", suffix=".glyphs", delete=False, encoding="utf-8") as f:
        f.write(text)
    try:
        return glyphsLib.GSFont(f.name)
    finally:
        os.unlink(f.name)


def anchor_key(name, version, x, y):
    cursive = ("entry", "exit") if version == 2 else ("entry", "#entry", "exit", "#exit")
    if name in cursive:
        return ("<cursive>", name.endswith("entry"), 0, x, y)
    mark = name.startswith("_")
    if mark:
        name = name[1:]
    component = 0
    cut = name.rfind("_")
    if cut >= 1:
        try:
            n = int(name[cut + 1:])
        except ValueError:
            n = 0
        if n >= 1:
            component = n - 1
            name = name[:cut]
    return (name, mark, component, x, y)


def round_even(v):
    return int(round(v))


def close(a, b):
    return all(abs(x - y) < 1e-3 for x, y in zip(a, b)) and len(a) == len(b)


def same_contour(want, have, closed):
    if len(want) != len(have):
        return False
    if not closed or not want:
        return want == have
    return any(want[k:] + want[:k] == have for k in range(len(want)))


def expected_axes(raw):
    axes = [a["tag"][:4] for a in raw.get("axes", [])]
    for p in raw.get("customParameters", []):
        if p.get("name") == "Axes" and p.get("disabled") != "1" and "value" in p:
            axes += [a["Tag"][:4] for a in p["value"]]
            break
    return axes


def master_name(raw_master):
    if "name" in raw_master:
        return raw_master["name"].strip()
    return "".join(" " + raw_master[k] for k in ("weight", "width", "custom") if k in raw_master).strip()


def instance_name(raw_instance, raw):
    name = raw_instance["name"]
    family = raw.get("familyName", "")
    for p in raw_instance.get("properties", []):
        if p.get("key") != "familyNames":
            continue
        values = p.get("values")
        texts = {v["language"]: v["value"] for v in values} if values else {"dflt": p.get("value", "")}
        default = texts.get("dflt", "")
        if len(texts) == (1 if "dflt" in texts else 0) and family and default.startswith(family):
            rest = default[len(family):].strip()
            if rest:
                name = rest + " " + name
    return name


def coordinates(values, count):
    return [float(v) for v in values][:count] if len(values) >= count else [0.0] * count


def check(vtfont, workdir, index, path, mismatches, lookups):
    out = os.path.join(workdir, "dump%d.json" % index)
    run = subprocess.run([vtfont, "source-dump", path, out], capture_output=True, text=True)
    if run.returncode != 0:
        mismatches.append([path, "source-dump failed", run.stderr])
        return 0
    with open(out, encoding="utf-8") as f:
        dump = json.load(f)
    lookups.append([lookup["name"] for lookup in dump["lookups"]])
    raw = load_raw(path)
    font = load_font(path)
    version = 2 if int(raw.get(".formatVersion", "2")) == 2 else 3
    have = dump["font"]
    axes = expected_axes(raw)
    have_axes = [a["tag"] for a in have["axes"]]
    if [a.ljust(4) for a in axes] != [a.ljust(4) for a in have_axes]:
        mismatches.append([path, "axes", axes, have_axes])
        return 0
    n = len(axes)
    # Masters: names and coordinates (design space), in order.
    for i, master in enumerate(font.masters):
        mine = have["masters"][i]
        want_name = master_name(raw["fontMaster"][i])
        if want_name and want_name != mine["name"]:
            mismatches.append([path, "master name", i, want_name, mine["name"]])
        want = coordinates(master.axes, n) if version == 3 else list(master.axes)[:n]
        got = dump["design"]["masters"][i]
        if not close(want, got):
            mismatches.append([path, "master coordinates", master.name, want, got])
    instances = [i for i in font.instances if getattr(i, "type", None) != "variable"]
    raw_instances = [i for i in raw.get("instances", []) if i.get("type") != "variable"]
    want_names = [instance_name(i, raw) for i in raw_instances]
    if want_names != [i["name"] for i in have["instances"]]:
        mismatches.append([path, "instances", want_names, [i["name"] for i in have["instances"]]])
    for i, instance in enumerate(instances[:len(have["instances"])]):
        want = coordinates(instance.axes, n) if version == 3 else list(instance.axes)[:n]
        if not close(want, dump["design"]["instances"][i]):
            mismatches.append([path, "instance coordinates", instance.name, want, dump["design"]["instances"][i]])
    # Glyph records, in order.
    records = have["glyphs"][:len(font.glyphs)]
    names = [g.name for g in font.glyphs]
    if names != [g["name"] for g in records]:
        mismatches.append([path, "glyph names", names, [g["name"] for g in records]])
        return 0
    master_index = {m.id: i for i, m in enumerate(font.masters)}
    present = set(names)
    groups = {}
    for glyph, mine in zip(font.glyphs, records):
        want = sorted(int(u, 16) for u in (glyph.unicodes or []))
        if want != mine["codepoints"]:
            mismatches.append([path, glyph.name, "codepoints", want, mine["codepoints"]])
        for side, group in (("MMK_R_", glyph.leftKerningGroup), ("MMK_L_", glyph.rightKerningGroup)):
            if group:
                groups.setdefault(side + group, []).append(glyph.name)
        layers = {l["masterIndex"]: l for l in mine["layers"]}
        for layer in glyph.layers:
            m = master_index.get(layer.layerId)
            if m is None:
                continue
            got = layers.get(m)
            if got is None:
                mismatches.append([path, glyph.name, "no layer for master", m])
                continue
            if round(layer.width) != round(got["advanceWidth"]):
                mismatches.append([path, glyph.name, m, "width", layer.width, got["advanceWidth"]])
            paths = [p for p in layer.paths if p.nodes or version == 2]
            want_contours = [[[round_even(nd.position.x), round_even(nd.position.y), 0 if nd.type == "offcurve" else 1]
                              for nd in p.nodes] for p in paths]
            got_contours = [[[round_even(x), round_even(y), on] for x, y, on in c]
                            for c in source_contours(got, start_last=True)]
            if len(want_contours) != len(got_contours) or not all(
                    same_contour(w, h, p.closed) for w, h, p in zip(want_contours, got_contours, paths)):
                mismatches.append([path, glyph.name, m, "contours", want_contours, got["contours"]])
            want_components = [[c.name, list(c.transform)] for c in layer.components if c.name in present]
            got_components = [[c["glyph"], c["matrix"]] for c in got["components"]]
            if [c[0] for c in want_components] != [c[0] for c in got_components] or not all(
                    close(w[1], h[1]) for w, h in zip(want_components, got_components)):
                mismatches.append([path, glyph.name, m, "components", want_components, got_components])
            want_anchors = {}
            for a in layer.anchors:
                key = anchor_key(a.name, version, round_even(a.position.x), round_even(a.position.y))
                want_anchors[key[:3]] = key
            got_anchors = sorted((("<cursive>" if a["cursive"] else a["class"]), a["mark"], a["component"], a["x"], a["y"])
                                 for a in got["anchors"])
            if sorted(want_anchors.values()) != got_anchors:
                mismatches.append([path, glyph.name, m, "anchors", sorted(want_anchors.values()), got_anchors])
    have_groups = {k: sorted(v) for k, v in dump["classes"].items() if k.startswith("MMK_")}
    if {k: sorted(v) for k, v in groups.items()} != have_groups:
        mismatches.append([path, "kerning classes", groups, have_groups])
    # Kerning per master and direction.
    def side(name):
        if name.startswith("@"):
            return tuple(sorted(dump["classes"].get(name[1:], [])))
        return (name,) if name in present else ()
    want = set()
    directions = [("kerning", "Kerning1", False)] if version == 2 else [
        ("kerningLTR", "Kerning1", False), ("kerningRTL", "Kerning2", True)]
    for key, lookup, rtl in directions:
        for master_id, firsts in raw.get(key, {}).items():
            if master_id not in master_index:
                continue
            for first, seconds in firsts.items():
                for second, value in seconds.items():
                    a, b = side(first), side(second)
                    if a and b:
                        v = round_even(float(value))
                        want.add((lookup, a, b, master_index[master_id], v if rtl else 0, v))
    got = set()
    for pair in dump["pairs"]:
        if pair["lookup"] not in ("Kerning1", "Kerning2"):
            continue
        for m, values in pair["values"].items():
            got.add((pair["lookup"], tuple(sorted(pair["first"])), tuple(sorted(pair["second"])), int(m), values[0],
                     values[2]))
    if want != got:
        mismatches.append([path, "kerning", sorted(want - got)[:10], sorted(got - want)[:10]])
    return len(names)


def main():
    vtfont, workdir, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    mismatches, lookups = [], []
    glyphs = 0
    for index, path in enumerate(sources):
        glyphs += check(vtfont, workdir, index, path, mismatches, lookups)
    print(json.dumps({"sources": len(sources), "glyphs": glyphs, "mismatches": mismatches, "lookups": lookups}))


if __name__ == "__main__":
    main()
