#!/usr/bin/python3
"""The glyph editor's snapping, text run and free drawing computed apart from
the program, on fontTools' outlines, for the oracle tests of "vtfont snap",
"vtfont smarttext" and "vtfont freedraw".

  glyphedit_oracle.py snap-cases FONT OUT.json [--count N] [--seed S]
      writes N random drag cases on simple glyphs of the font: guides, an
      optional grid, outline points on or off, Shift and Alt, point or line
      runs, some dragging an outline point (selected with others).
  glyphedit_oracle.py snap FONT CASES.json RESULT.json
      recomputes every case: the passes offer guidelines, outline points with
      their alignment lines and grid lines; a point beats lines, a horizontal
      and a vertical line meet at their crossing, else the nearest line wins
      (ties: diagonal, then horizontal); Shift keeps the larger movement;
      both ends rounded half to even for the difference. Compares end, diff,
      the kinds of the sources and the measuring values (1e-6).
  glyphedit_oracle.py smarttext-cases OUT.json [--count N] [--seed S]
      writes random texts ({"text"}) and item lists ({"items"}); no glyph
      name starts with "?", which the syntax reads as a placeholder.
  glyphedit_oracle.py smarttext CASES.json RESULTS.json
      parses each text by the run's syntax, writes the items back (a blank
      after a glyph name unless what follows is empty, "/", CR or LF) and
      reads that again; the reread must equal the items.
  glyphedit_oracle.py freedraw UPM SCRIPT.json OUT.pgm RESULT.json
      checks a, the multiplier and the size of the tracing bitmap, and the
      bitmap itself: pixels clearly inside the last stroke covering them are
      black when it paints and white when it erases, pixels clearly outside
      every stroke white.
Each check prints the first differences and "<n> cases, <m> differ"; exits 1
when any differ.
"""
import json
import math
import random
import sys

from fontTools.ttLib import TTFont

# --- snapping -----------------------------------------------------------------------


def glyph_contours(font, name):
    """Contours as lists of (x, y, on) moved to the hmtx side bearing, as the
    importer places glyf outlines."""
    glyf = font["glyf"]
    glyph = glyf[name]
    coords, ends, flags = glyph.getCoordinates(glyf)
    shift = font["hmtx"][name][1] - glyph.xMin if glyph.numberOfContours > 0 else 0
    contours, start = [], 0
    for end in ends:
        contours.append([(coords[i][0] + shift, coords[i][1], bool(flags[i] & 1)) for i in range(start, end + 1)])
        start = end + 1
    return contours


def guide_line(guide):
    kind = guide[0]
    if kind == "h":
        return (0.0, round(guide[1])), (1.0, round(guide[1]))
    if kind == "v":
        return (round(guide[1]), 0.0), (round(guide[1]), 1.0)
    x, y, degrees = guide[1], guide[2], guide[3]
    dx, dy = math.cos(math.radians(degrees)), math.sin(math.radians(degrees))
    dx = 0.0 if abs(dx) < 1e-5 else dx
    dy = 0.0 if abs(dy) < 1e-5 else dy
    return (x, y), (x + dx, y + dy)


def nearest_on_line(line, p):
    (x1, y1), (x2, y2) = line
    dx, dy = x2 - x1, y2 - y1
    t = ((p[0] - x1) * dx + (p[1] - y1) * dy) / (dx * dx + dy * dy)
    return (x1 + t * dx, y1 + t * dy)


def cross_point(a, b):
    (x1, y1), (x2, y2) = a
    (x3, y3), (x4, y4) = b
    det = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3)
    if abs(det) < 1e-12:
        return None
    t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / det
    return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))


class Drag:
    def __init__(self, radius, start, end, zoom):
        self.radius, self.start, self.end, self.zoom = radius, start, end, zoom
        self.slots = {"point": None, "h": None, "v": None, "d": None}

    @staticmethod
    def better(slot, secondary, dist):
        if slot is None:
            return True
        if abs(dist - slot[1]) <= 1e-4:
            return secondary < slot[2]
        return dist < slot[1]

    def snap_point(self, p, dist):
        if dist > self.radius:
            return
        secondary = math.dist(self.end, p)
        if self.better(self.slots["point"], secondary, dist):
            self.slots["point"] = (p, dist, secondary, "point")

    def snap_line(self, p, source, dist):
        if self.slots["point"] is not None or dist > self.radius:
            return
        secondary = math.dist(self.end, source) if source is not None else 0.0
        kind = "v" if abs(p[0] - self.end[0]) <= 1e-4 else "h" if abs(p[1] - self.end[1]) <= 1e-4 else "d"
        if self.better(self.slots[kind], secondary, dist):
            self.slots[kind] = (p, dist, secondary, "line")

    def snap_guideline(self, line, source, lock):
        if not lock:
            near = nearest_on_line(line, self.end)
            self.snap_line(near, source, self.zoom * math.dist(self.end, near))
            return
        sx, sy = self.start
        ex, ey = self.end
        cross = cross_point(line, ((sx, sy), (ex + 1, sy)))
        if cross is not None:
            self.snap_line((cross[0], sy), source, self.zoom * math.dist(self.end, cross))
        cross = cross_point(line, ((sx, sy), (sx, ey + 1)))
        if cross is not None:
            self.snap_line((sx, cross[1]), source, self.zoom * math.dist(self.end, cross))

    def best_end(self, one_direction):
        slots, sources = self.slots, []
        end = self.end
        if slots["point"]:
            end, sources = slots["point"][0], ["point"]
        elif slots["h"] and slots["v"]:
            end, sources = (slots["h"][0][0], slots["v"][0][1]), ["line", "line"]
        else:
            def nearest(a, b):
                if a is None:
                    return b
                if b is None:
                    return a
                return a if b[1] > a[1] else b
            best = nearest(nearest(slots["v"], slots["h"]), slots["d"])
            if best:
                end, sources = best[0], [best[3]]
        end = list(end)
        if one_direction:
            if abs(end[1] - self.start[1]) > abs(end[0] - self.start[0]):
                end[0] = self.start[0]
            else:
                end[1] = self.start[1]
        return tuple(end), sources


def grid_lines(grid, zoom):
    """(horizontal values, vertical values) as the grid walk makes them."""
    step = max(1, grid["units"])
    minimum = max(1, grid["pixels"])
    while step * zoom < minimum:
        step *= 2
    width, height = grid["canvas"]
    sx, sy = grid["scroll"]

    def cut(value):
        rounded = round(value)
        return int(math.copysign(abs(rounded) // step, rounded)) * step

    cx, cy = cut(width / 2 / zoom + sx), cut(-height / 2 / zoom - sy)
    step_pixels = step * zoom
    verticals, horizontals = [], []
    for direction in (1, -1):
        x = cx if direction > 0 else cx - step
        for _ in range(int(width / step_pixels) + 2):
            verticals.append(x)
            canvas_x = (x - sx) * zoom
            if (canvas_x > width) if direction > 0 else (canvas_x < 0):
                break
            x += direction * step
    for direction in (1, -1):
        y = cy if direction > 0 else cy - step
        for _ in range(int(height / step_pixels) + 2):
            horizontals.append(y)
            canvas_y = -(sy + y) * zoom
            if (canvas_y < 0) if direction > 0 else (canvas_y > height):
                break
            y += direction * step
    return horizontals, verticals


def bearing(dx, dy):
    if dy == 0:
        return math.pi / 2 if dx > 0 else 3 * math.pi / 2 if dx < 0 else 0.0
    b = math.atan(dx / dy)
    return b + math.pi if dy < 0 else b


def snap_case(contours, case):
    zoom = case["zoom"]
    shift, alt = case.get("shift", False), case.get("alt", False)
    start = tuple(case["start"])
    if case.get("drag"):
        c, i = case["drag"]
        start = contours[c][i][:2]
    drag = Drag(case.get("snap", 6), start, tuple(case["to"]), zoom)
    if not alt:
        guides = case.get("guides", [])
        for kind in ("h", "v", "d"):
            for guide in guides:
                if guide[0] == kind:
                    drag.snap_guideline(guide_line(guide), None, shift)
        if case["mode"] == "point" and case.get("outline"):
            selected = {tuple(s) for s in case.get("selected", [])}
            dragged = tuple(case["drag"]) if case.get("drag") else None
            for c, contour in enumerate(contours):
                for i, (x, y, on) in enumerate(contour):
                    is_selected = (c, i) in selected
                    if not is_selected or (c, i) == dragged:
                        drag.snap_point((x, y), zoom * max(abs(drag.end[0] - x), abs(drag.end[1] - y)))
                    if not is_selected and on:
                        drag.snap_guideline(guide_line(["v", x]), (x, y), shift)
                        drag.snap_guideline(guide_line(["h", y]), (x, y), shift)
        if case.get("grid"):
            horizontals, verticals = grid_lines(case["grid"], zoom)
            for y in horizontals:
                drag.snap_guideline(guide_line(["h", y]), None, shift)
            for x in verticals:
                drag.snap_guideline(guide_line(["v", x]), None, shift)
    end, sources = drag.best_end(shift)
    width, height = abs(end[0] - start[0]), abs(end[1] - start[1])
    length = math.sqrt(width * width + height * height)
    angle = 0.0
    if length != 0:
        angle = (1.5 * math.pi - bearing(round(start[0]) - round(end[0]), round(start[1]) - round(end[1]))) * 180 / math.pi
    return {"end": list(end), "diff": [round(end[0]) - round(start[0]), round(end[1]) - round(start[1])],
            "sources": sources, "width": width, "height": height, "length": length, "angle": angle}


def snap_cases(font, count, seed):
    rng = random.Random(seed)
    glyf = font["glyf"]
    names = [n for n in font.getGlyphOrder() if glyf[n].numberOfContours > 0][:400]
    cases = []
    for _ in range(count):
        name = rng.choice(names)
        contours = glyph_contours(font, name)
        zoom = rng.choice([0.05, 0.1, 0.25, 0.37, 0.5, 1.0])
        c = rng.randrange(len(contours))
        i = rng.randrange(len(contours[c]))
        target = contours[rng.randrange(len(contours))]
        px, py, _ = target[rng.randrange(len(target))]
        reach = 8 / zoom
        to = [px + rng.uniform(-reach, reach), py + rng.uniform(-reach, reach)]
        case = {"glyph": name, "zoom": zoom, "start": [rng.uniform(-200, 1500), rng.uniform(-400, 1600)],
                "to": to, "drag": None, "selected": [], "shift": rng.random() < 0.25,
                "alt": rng.random() < 0.1, "outline": rng.random() < 0.7,
                "mode": rng.choice(["point", "point", "lines"]), "guides": [], "grid": None}
        if rng.random() < 0.4:
            case["drag"] = [c, i]
            case["selected"] = [[c, i]] + [[c, rng.randrange(len(contours[c]))] for _ in range(rng.randrange(3))]
        for _ in range(rng.randrange(4)):
            kind = rng.choice("hvd")
            if kind == "d":
                case["guides"].append(["d", int(px) + rng.randrange(-20, 20), int(py) + rng.randrange(-20, 20),
                                       rng.choice([30, 45, 60, 100, 135.5])])
            else:
                case["guides"].append([kind, (py if kind == "h" else px) + rng.uniform(-reach, reach)])
        if rng.random() < 0.4:
            case["grid"] = {"units": rng.choice([0, 10, 25, 50, 100]), "pixels": rng.choice([0, 8, 16]),
                            "canvas": [800, 600], "scroll": [px - 400 / zoom, -(py + 300 / zoom)]}
        if rng.random() < 0.2:
            case["snap"] = rng.choice([3, 6, 12])
        cases.append(case)
    return cases


def check_snap(font_path, cases_path, result_path):
    font = TTFont(font_path)
    cases = json.load(open(cases_path))
    results = json.load(open(result_path))
    differ = 0
    for n, (case, got) in enumerate(zip(cases, results)):
        want = snap_case(glyph_contours(font, case["glyph"]), case)
        problems = []
        for key in ("end", "diff"):
            if any(abs(a - b) > 1e-6 for a, b in zip(want[key], got[key])):
                problems.append(f"{key} {got[key]} != {want[key]}")
        if [s[0] for s in got["sources"]] != want["sources"]:
            problems.append(f"sources {got['sources']} != {want['sources']}")
        for key in ("width", "height", "length", "angle"):
            if abs(want[key] - got[key]) > 1e-6:
                problems.append(f"{key} {got[key]} != {want[key]}")
        if problems:
            differ += 1
            if differ <= 10:
                print(f"case {n} {json.dumps(case)}: " + "; ".join(problems))
    if len(results) != len(cases):
        differ += 1
        print(f"{len(results)} results for {len(cases)} cases")
    print(f"{len(cases)} cases, {differ} differ")
    return differ == 0

# --- the text run -----------------------------------------------------------------------


def parse(text):
    items, i = [], 0
    codes = [ord(ch) for ch in text]
    while i < len(codes):
        c = codes[i]
        i += 1
        if c == 10:
            items.append({"t": "newline"})
        elif c < 0x20:
            continue
        elif c != 0x2F:
            items.append({"t": "char", "cp": c})
        elif i < len(codes) and codes[i] == 0x2F:
            items.append({"t": "char", "cp": 0x2F})
            i += 1
        elif i < len(codes) and codes[i] == 0x3F:
            items.append({"t": "placeholder"})
            i += 1
        else:
            name = ""
            while i < len(codes) and 0x21 <= codes[i] <= 0x7E and codes[i] not in (0x5C, 0x2F):
                name += chr(codes[i])
                i += 1
            items.append({"t": "glyph", "name": name} if name else {"t": "char", "cp": 0x2F})
            if i < len(codes) and codes[i] in (0x20, 0x5C):
                i += 1
    return items


def write(items):
    text, after_glyph = "", False
    for item in items:
        kind = item["t"]
        if kind == "char":
            piece = "//" if item["cp"] == 0x2F else chr(item["cp"])
        elif kind == "glyph":
            piece = "/" + item["name"]
        elif kind == "newline":
            piece = "\r\n"
        elif kind == "placeholder":
            piece = "/?"
        else:
            piece = ""
        if not piece:
            continue
        if after_glyph and piece[0] not in "/\r\n":
            text += " "
        text += piece
        after_glyph = kind == "glyph"
    return text


def smarttext_cases(count, seed):
    rng = random.Random(seed)
    alphabet = ["a", "b", "/", "/", "?", " ", "\\", "\n", "\r", "\u00e9", "A", "\U0001F600", "x", ".", "_", "\t"]
    cases = []
    for n in range(count):
        if n % 2 == 0:
            cases.append({"text": "".join(rng.choice(alphabet) for _ in range(rng.randrange(1, 16)))})
            continue
        items = []
        for _ in range(rng.randrange(1, 10)):
            kind = rng.choice(["char", "char", "glyph", "glyph", "newline", "placeholder"])
            if kind == "char":
                items.append({"t": "char", "cp": ord(rng.choice("ab/? \\\u00e9x"))})
            elif kind == "glyph":
                # "/?" is a placeholder: no name starts with "?".
                name = rng.choice("aAf_.1") + "".join(rng.choice("aAf_.1?") for _ in range(rng.randrange(4)))
                items.append({"t": "glyph", "name": name})
            else:
                items.append({"t": kind})
        cases.append({"items": items})
    return cases


def check_smarttext(cases_path, results_path):
    cases = json.load(open(cases_path))
    results = json.load(open(results_path))
    differ = 0
    for case, got in zip(cases, results):
        items = parse(case["text"]) if "text" in case else case["items"]
        text = write(items)
        problems = []
        if got["items"] != items:
            problems.append(f"items {got['items']} != {items}")
        if got["text"] != text:
            problems.append(f"text {got['text']!r} != {text!r}")
        if got["reread"] != parse(text) or parse(text) != items:
            problems.append(f"reread {got['reread']} != {items}")
        if problems:
            differ += 1
            if differ <= 10:
                print(f"{json.dumps(case)}: " + "; ".join(problems))
    if len(results) != len(cases):
        differ += 1
    print(f"{len(cases)} cases, {differ} differ")
    return differ == 0

# --- free drawing ------------------------------------------------------------------------


def read_pgm(path):
    import numpy
    data = open(path, "rb").read()
    header = data.split(b"\n", 3)
    width, height = map(int, header[1].split())
    return numpy.frombuffer(header[3], dtype=numpy.uint8).reshape(height, width)


def check_freedraw(upm, script_path, pgm_path, result_path):
    import numpy
    a = (upm // 32) * 16 if upm > 511 else 256
    multiplier = ((10 * a) // 256) / 10
    size = 4 * round(a / multiplier)
    got = json.load(open(result_path))
    problems = []
    if (got["a"], got["size"]) != (a, size) or abs(got["multiplier"] - multiplier) > 1e-12:
        problems.append(f"{got} != a {a}, multiplier {multiplier}, size {size}")
    # The strokes as the layer keeps them.
    strokes, current, width_change = [], None, 0
    for step in json.load(open(script_path)):
        if step[0] == "start":
            current = {"width": min(512, max(1, step[1])), "draw": step[2], "points": [(step[3], step[4])], "lock": None}
            strokes.append(current)
        elif step[0] == "move" and current is not None:
            x, y = step[2], step[3]
            last = current["points"][-1]
            if not step[1]:
                current["lock"] = None
            elif current["lock"] is None and (abs(x - last[0]) > 0.001 or abs(y - last[1]) > 0.001):
                current["lock"] = "v" if abs(y - last[1]) > abs(x - last[0]) else "h"
            if current["lock"] == "h":
                y = last[1]
            elif current["lock"] == "v":
                x = last[0]
            current["points"].append((x, y))
        elif step[0] == "undo" and strokes:
            if strokes[-1] is current:
                current = None
            strokes.pop()
        elif step[0] == "clear":
            strokes, current = [], None
        elif step[0] in ("inc", "dec"):
            for stroke in strokes:
                stroke["width"] = min(512, max(1, stroke["width"] + (1 if step[0] == "inc" else -1)))
    bitmap = read_pgm(pgm_path)
    if bitmap.shape != (size, size):
        problems.append(f"bitmap {bitmap.shape} is not {size} square")
    else:
        scale = 1 / multiplier
        ys, xs = numpy.mgrid[0:size:3, 0:size:3]
        px, py = xs + 0.5, ys + 0.5
        state = numpy.zeros(px.shape, dtype=numpy.int8)  # 0 untouched, 1 black, 2 white
        unsure = numpy.zeros(px.shape, dtype=bool)
        for stroke in strokes:
            pts = [(round((x + a) * scale), -round((y - 3 * a) * scale)) for x, y in stroke["points"]]
            radius = round(stroke["width"] * scale) / 2
            dist = numpy.full(px.shape, numpy.inf)
            for (x1, y1), (x2, y2) in zip([pts[0]] + pts, pts):
                dx, dy = x2 - x1, y2 - y1
                length2 = dx * dx + dy * dy
                t = numpy.zeros(px.shape) if length2 == 0 else numpy.clip(((px - x1) * dx + (py - y1) * dy) / length2, 0, 1)
                dist = numpy.minimum(dist, numpy.hypot(px - (x1 + t * dx), py - (y1 + t * dy)))
            inside = dist < radius - 1.5
            edge = (dist >= radius - 1.5) & (dist <= radius + 1.5)
            state[inside] = 1 if stroke["draw"] else 2
            unsure[inside] = False
            unsure |= edge
        sample = bitmap[0:size:3, 0:size:3]
        wrong_black = (state == 1) & ~unsure & (sample > 64)
        wrong_white = (state != 1) & ~unsure & (sample < 192)
        if wrong_black.any() or wrong_white.any():
            problems.append(f"{int(wrong_black.sum())} pixels should be black, {int(wrong_white.sum())} white")
    for problem in problems:
        print(problem)
    print(f"1 cases, {1 if problems else 0} differ")
    return not problems


def option(args, name, default):
    return int(args[args.index(name) + 1]) if name in args else default


def main(args):
    command = args[0]
    if command == "snap-cases":
        font = TTFont(args[1])
        json.dump(snap_cases(font, option(args, "--count", 200), option(args, "--seed", 1)), open(args[2], "w"))
        return True
    if command == "snap":
        return check_snap(args[1], args[2], args[3])
    if command == "smarttext-cases":
        json.dump(smarttext_cases(option(args, "--count", 40), option(args, "--seed", 1)), open(args[1], "w"))
        return True
    if command == "smarttext":
        return check_smarttext(args[1], args[2])
    if command == "freedraw":
        return check_freedraw(int(args[1]), args[2], args[3], args[4])
    raise SystemExit(__doc__)


if __name__ == "__main__":
    sys.exit(0 if main(sys.argv[1:]) else 1)
