#!/usr/bin/env python3
"""Checks vtfont undo-run on a TrueType font against fontTools and zlib.

    undo_oracle.py VTFONT FONT WORKDIR

Picks a hinted simple glyph that composites place (with their own
instructions), a second simple glyph and a third for clearing, writes a
script that moves, clears and retypes them, undoes, redoes, saves and
corrupts, runs it, and checks:
  - every line logs "ok", except the undo of a corrupted step, which logs the
    CRC error;
  - after undo every dumped glyph record equals the one before the edit,
    after redo the one after it;
  - the moved points are the points before plus the offset, and the points
    before are fontTools' glyf coordinates;
  - the instructions of the moved glyph and of the composites placing it are
    removed by the move and return on undo;
  - every stored undo item carries the complement of zlib's CRC-32 of its
    bytes, and is raw up to 255 bytes or a little-endian count and a zlib
    stream (fastest level) of that many bytes above;
  - the step names and the Modified state follow the script.
Prints the first difference and exits 1 on failure.
"""
import json
import os
import struct
import subprocess
import sys
import zlib

from fontTools.ttLib import TTFont

OFFSET = (30, -40)


def fail(message):
    print("undo oracle: " + message)
    sys.exit(1)


def pick_glyphs(font):
    glyf = font["glyf"]
    order = font.getGlyphOrder()

    def hinted(name):
        glyph = glyf[name]
        return hasattr(glyph, "program") and len(glyph.program.getBytecode()) > 0

    users = {}
    for name in order:
        glyph = glyf[name]
        if glyph.isComposite():
            for component in glyph.components:
                users.setdefault(component.glyphName, []).append(name)
    for name in order:
        glyph = glyf[name]
        if glyph.isComposite() or glyph.numberOfContours <= 0 or not hinted(name):
            continue
        composites = [c for c in users.get(name, []) if hinted(c)]
        if len(composites) >= 2:
            base = order.index(name)
            break
    else:
        fail("no hinted glyph placed by hinted composites")
    simple = [i for i, n in enumerate(order)
              if i != base and not glyf[n].isComposite() and glyf[n].numberOfContours > 0]
    return base, [order.index(c) for c in composites[:3]], simple[5], simple[9]


def fonttools_points(font, index):
    name = font.getGlyphOrder()[index]
    glyph = font["glyf"][name]
    coordinates, ends, flags = glyph.getCoordinates(font["glyf"])
    contours, start = [], 0
    for end in ends:
        contours.append([[x, y, bool(f & 1)] for (x, y), f in
                         zip(coordinates[start:end + 1], flags[start:end + 1])])
        start = end + 1
    return contours


def load(work, name):
    with open(os.path.join(work, name + ".json")) as f:
        return json.load(f)


def check_same(label, a, b, glyphs):
    for g in glyphs:
        if a["glyphs"][str(g)] != b["glyphs"][str(g)]:
            fail("%s: glyph %d differs" % (label, g))


def check_history(work, name):
    with open(os.path.join(work, name, "index.json")) as f:
        index = json.load(f)
    if not index:
        fail("history %s holds no item" % name)
    kinds = set()
    for entry in index:
        path = os.path.join(work, name, "u%d-%d.bin" % (entry["step"], entry["item"]))
        with open(path, "rb") as f:
            stored = f.read()
        crc = (~zlib.crc32(stored)) & 0xFFFFFFFF
        if crc != int(entry["crc"]):
            fail("%s: stored CRC %d, expected %d" % (path, entry["crc"], crc))
        if entry["compressed"]:
            count = struct.unpack("<I", stored[:4])[0]
            if stored[4:6] != b"\x78\x01":
                fail("%s: not a zlib stream of the fastest level" % path)
            plain = zlib.decompress(stored[4:])
            if len(plain) != count or count <= 255:
                fail("%s: count %d, %d bytes inflated" % (path, count, len(plain)))
        else:
            plain = stored
            if len(plain) > 255:
                fail("%s: %d bytes stored raw" % (path, len(plain)))
        kinds.add(entry["compressed"])
        # The action header: a 16-bit type, the target and two flags.
        if plain[4:6] != b"\x01\x01":
            fail("%s: not an executor record of a run" % path)
    return index, kinds


def main():
    if len(sys.argv) != 4:
        fail("usage: undo_oracle.py VTFONT FONT WORKDIR")
    vtfont, font_path, work = sys.argv[1:]
    font = TTFont(font_path)
    base, composites, other, cleared = pick_glyphs(font)
    moved = [base, other]
    watched = moved + composites + [cleared]
    ids = " ".join(str(g) for g in watched)
    script = "\n".join([
        "select %d %d" % (base, other),
        "dump before " + ids,
        "move 2 %d %d" % OFFSET,
        "dump moved " + ids,
        "history moved",
        "undo",
        "dump undone " + ids,
        "redo",
        "dump redone " + ids,
        "select %d" % cleared,
        "clear 3",
        "dump cleared " + ids,
        "undo",
        "dump uncleared " + ids,
        "type stGlyphs 3",
        "save",
        "dump saved " + ids,
        "history all",
        "corrupt",
        "undo",
        "dump corrupted " + ids,
    ]) + "\n"
    os.makedirs(work, exist_ok=True)
    script_path = os.path.join(work, "script.txt")
    with open(script_path, "w") as f:
        f.write(script)
    log_path = os.path.join(work, "log.txt")
    if os.path.exists(log_path):
        os.remove(log_path)
    run = subprocess.run([vtfont, "undo-run", font_path, script_path, work], capture_output=True, text=True)
    if run.returncode != 0:
        fail("vtfont undo-run failed: " + run.stdout + run.stderr)
    with open(log_path) as f:
        log = f.read().splitlines()
    lines = script.splitlines()
    expected = ["ok"] * len(lines)
    expected[lines.index("corrupt") + 1] = "error: CRC32 check: corrupted data encountered!"
    if log != expected:
        for number, (got, want) in enumerate(zip(log + [""] * len(lines), expected)):
            if got != want:
                fail("line %d (%s): %r, expected %r" % (number + 1, lines[number], got, want))

    before, moved_dump = load(work, "before"), load(work, "moved")
    check_same("undo of the move", before, load(work, "undone"), watched)
    check_same("redo of the move", moved_dump, load(work, "redone"), watched)
    check_same("undo of the clear", load(work, "redone"), load(work, "uncleared"), watched)
    check_same("undo of a corrupted step", load(work, "saved"), load(work, "corrupted"), watched)

    for g in moved:
        old = before["glyphs"][str(g)]["points"]
        if old != fonttools_points(font, g):
            fail("glyph %d: points before differ from fontTools' glyf coordinates" % g)
        shifted = [[[x + OFFSET[0], y + OFFSET[1], on] for x, y, on in c] for c in old]
        if moved_dump["glyphs"][str(g)]["points"] != shifted:
            fail("glyph %d: moved points are not the old ones plus %s" % (g, OFFSET))
    for g in [base] + composites:
        if not before["glyphs"][str(g)]["instructions"]:
            fail("glyph %d: no instructions before the move" % g)
        if moved_dump["glyphs"][str(g)]["instructions"]:
            fail("glyph %d: instructions left after the move" % g)
    if load(work, "cleared")["glyphs"][str(cleared)]["points"]:
        fail("glyph %d: points left after clearing" % cleared)

    names = moved_dump["undoNames"]
    if names != ["Move Points"] or not moved_dump["modified"]:
        fail("after the move: steps %s, modified %s" % (names, moved_dump["modified"]))
    saved = load(work, "saved")
    type_step = "Glyph %d (%s) - Set Type" % (cleared, font.getGlyphOrder()[cleared])
    if saved["undoNames"] != [type_step, "Move Points"]:
        fail("after the type change: steps %s" % saved["undoNames"])
    if saved["modified"] or saved["redoNames"]:
        fail("after saving: modified %s, redo steps %s" % (saved["modified"], saved["redoNames"]))

    _, kinds = check_history(work, "moved")
    if kinds != {True}:
        fail("the move's record of two glyphs was not compressed")
    index, kinds = check_history(work, "all")
    if kinds != {True, False}:
        fail("expected raw and compressed items in the whole history, got %s" % kinds)
    print("undo oracle: %d glyphs checked, %d stored items" % (len(watched), len(index)))


if __name__ == "__main__":
    main()
