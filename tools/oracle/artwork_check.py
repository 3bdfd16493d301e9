#!/usr/bin/python3
"""Glyphs of a font written as vector artwork, read back by "vtfont artwork"
and compared contour by contour with fontTools' own geometry.

usage: artwork_check.py VTFONT FONT WORKDIR GLYPH...

Writes into WORKDIR and reads with VTFONT:
  absolute.svg   path data of fontTools' SVGPathPen under nested transforms
  relative.svg   the same outlines as relative path data (implicit repeats,
                 h, v, q, c) under other nested transforms
  glyphs.eps     the outlines drawn in PostScript (moveto, lineto, curveto)
  ghostscript.pdf    glyphs.eps written by Ghostscript's pdfwrite
  objectstreams.pdf  ghostscript.pdf rewritten by qpdf with object streams
  cairo.eps          ghostscript.pdf written as EPS by pdftocairo
  encrypted.pdf      ghostscript.pdf encrypted by qpdf (must be refused)
  encrypted-streams.pdf  the same with object streams and a cross-reference
                     stream

SVG: the expectation is fontTools' svgLib path parser on the same path data,
mapped by the same transforms and flipped by the viewBox height. PostScript
and PDF: the outlines mapped by the same translation and scale, y up. Each
contour is compared by its exact bounds within 0.01 units and its signed
area within what moving its outline by 0.01 units can change (pdftocairo
writes three decimals). Prints {"compared": N, "mismatches": [...], "refused": ["exit code and
message of each encrypted copy", ...]}.
"""
import json
import os
import subprocess
import sys

from fontTools.misc.transform import Transform
from fontTools.pens.areaPen import AreaPen
from fontTools.pens.basePen import BasePen
from fontTools.pens.boundsPen import BoundsPen
from fontTools.pens.recordingPen import RecordingPen
from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.svgLib.path import parse_path
from fontTools.ttLib import TTFont

TOLERANCE = 0.01
HEIGHT = 4000


def num(value):
    text = ("%.6f" % value).rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class RelativePathPen(BasePen):
    """Relative path data: m, then h, v, l (repeated pairs after one l), q, c, z."""

    def __init__(self, glyphSet):
        super().__init__(glyphSet)
        self.parts = []
        self.current = (0, 0)
        self.start = (0, 0)
        self.lastCommand = None

    def _rel(self, p):
        return (p[0] - self.current[0], p[1] - self.current[1])

    def _emit(self, command, numbers):
        text = " ".join(num(n) for n in numbers)
        if command == self.lastCommand == "l":
            self.parts.append(text)
        else:
            self.parts.append(command + " " + text)
        self.lastCommand = command

    def _moveTo(self, p):
        self._emit("m", self._rel(p))
        self.current = self.start = p

    def _lineTo(self, p):
        dx, dy = self._rel(p)
        if dy == 0:
            self._emit("h", [dx])
        elif dx == 0:
            self._emit("v", [dy])
        else:
            self._emit("l", [dx, dy])
        self.current = p

    def _qCurveToOne(self, p1, p2):
        self._emit("q", list(self._rel(p1)) + list(self._rel(p2)))
        self.current = p2

    def _curveToOne(self, p1, p2, p3):
        self._emit("c", list(self._rel(p1)) + list(self._rel(p2)) + list(self._rel(p3)))
        self.current = p3

    def _closePath(self):
        self.parts.append("z")
        self.lastCommand = None
        self.current = self.start

    def text(self):
        return " ".join(self.parts)


class CubicPostScriptPen(BasePen):
    """moveto, lineto, curveto (quadratics raised exactly), closepath."""

    def __init__(self, glyphSet):
        super().__init__(glyphSet)
        self.lines = []

    def _moveTo(self, p):
        self.lines.append("%s %s moveto" % (num(p[0]), num(p[1])))

    def _lineTo(self, p):
        self.lines.append("%s %s lineto" % (num(p[0]), num(p[1])))

    def _curveToOne(self, p1, p2, p3):
        self.lines.append(" ".join(num(v) for v in (*p1, *p2, *p3)) + " curveto")

    def _closePath(self):
        self.lines.append("closepath")


class ContourSplitter(BasePen):
    """Recordings of one contour each."""

    def __init__(self, glyphSet=None):
        super().__init__(glyphSet)
        self.contours = []

    def _moveTo(self, p):
        self.contours.append(RecordingPen())
        self.contours[-1].moveTo(p)

    def _lineTo(self, p):
        self.contours[-1].lineTo(p)

    def _curveToOne(self, p1, p2, p3):
        self.contours[-1].curveTo(p1, p2, p3)

    def _closePath(self):
        self.contours[-1].closePath()

    def _endPath(self):
        self.contours[-1].endPath()


def measure(recording):
    area = AreaPen()
    bounds = BoundsPen(None)
    recording.replay(area)
    recording.replay(bounds)
    return area.value, bounds.bounds


def measured_json(contours):
    """Our contours: on-curve points with pairs of control points between them."""
    result = []
    for points in contours:
        pen = RecordingPen()
        pen.moveTo(tuple(points[0][:2]))
        i = 1
        n = len(points)
        while i < n:
            if points[i][2]:
                pen.lineTo(tuple(points[i][:2]))
                i += 1
            else:
                end = points[i + 2] if i + 2 < n else points[0]
                pen.curveTo(tuple(points[i][:2]), tuple(points[i + 1][:2]), tuple(end[:2]))
                i += 3
        pen.closePath()
        result.append(measure(pen))
    return result


def expected_from(draw, transform):
    splitter = ContourSplitter()
    draw(TransformPen(splitter, transform))
    return [measure(c) for c in splitter.contours]


def compare(label, expected, actual, mismatches):
    if len(expected) != len(actual):
        mismatches.append({"file": label, "contours": [len(expected), len(actual)]})
        return 0
    for index, ((ea, eb), (aa, ab)) in enumerate(zip(expected, actual)):
        # Points moved by up to 0.01 move the area by at most that much
        # times the outline's length, here taken as twice the box's sides.
        areaTolerance = max(TOLERANCE, TOLERANCE * 2 * ((eb[2] - eb[0]) + (eb[3] - eb[1])))
        bad = abs(ea - aa) > areaTolerance or any(
            abs(e - a) > TOLERANCE for e, a in zip(eb, ab))
        if bad:
            mismatches.append({"file": label, "contour": index, "expected": [ea, eb], "actual": [aa, ab]})
    return len(expected)


def artwork(vtfont, path):
    run = subprocess.run([vtfont, "artwork", path], capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit("vtfont artwork %s: %s" % (path, run.stderr))
    return json.loads(run.stdout)


def main():
    vtfont, fontPath, workdir = sys.argv[1:4]
    names = sys.argv[4:]
    font = TTFont(fontPath)
    glyphSet = font.getGlyphSet()
    os.makedirs(workdir, exist_ok=True)
    mismatches = []
    compared = 0

    # SVG: one path per glyph, each under two nested groups and its own flip.
    placements = [(Transform().translate(150 + 900 * i, 100).scale(0.75), Transform().translate(20, 30).rotate(0.1))
                  for i in range(len(names))]
    for form in ("absolute", "relative"):
        body = []
        expected = []
        for name, (outer, inner) in zip(names, placements):
            if form == "absolute":
                pen = SVGPathPen(glyphSet)
                glyphSet[name].draw(pen)
                data = pen.getCommands()
            else:
                pen = RelativePathPen(glyphSet)
                glyphSet[name].draw(pen)
                data = pen.text()
            # The glyph is drawn y up: the path flips it into SVG's y down.
            flip = Transform(1, 0, 0, -1, 0, 1500)
            body.append('<g transform="matrix(%s)"><g transform="matrix(%s)"><path transform="matrix(%s)" d="%s"/>'
                        '</g></g>' % (" ".join(num(v) for v in outer), " ".join(num(v) for v in inner),
                                      " ".join(num(v) for v in flip), data))
            toUser = Transform(1, 0, 0, -1, 0, HEIGHT).transform(outer).transform(inner).transform(flip)
            expected += expected_from(lambda p, d=data: parse_path(d, p), toUser)
        path = os.path.join(workdir, form + ".svg")
        with open(path, "w") as out:
            out.write('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d">%s</svg>\n'
                      % (900 * len(names) + 300, HEIGHT, "".join(body)))
        result = artwork(vtfont, path)
        compared += compare(form + ".svg", expected, measured_json(result["contours"]), mismatches)

    # PostScript: each glyph translated and scaled into points, one above the
    # other (a page wider than high comes back turned from pdftocairo).
    height = 60 * len(names) + 40
    lines = ["%!PS-Adobe-3.0 EPSF-3.0", "%%%%BoundingBox: 0 0 100 %d" % height, "%%EndComments",
             "%%BeginProlog", "%%EndProlog"]
    expected = []
    for i, name in enumerate(names):
        transform = Transform().translate(20, 20 + 60 * i).scale(0.05)
        pen = CubicPostScriptPen(glyphSet)
        glyphSet[name].draw(pen)
        lines.append("gsave 20 %d translate 0.05 0.05 scale newpath" % (20 + 60 * i))
        lines += pen.lines
        lines.append("fill grestore")
        expected += expected_from(glyphSet[name].draw, transform)
    lines += ["showpage", "%%Trailer", "%%EOF"]
    eps = os.path.join(workdir, "glyphs.eps")
    with open(eps, "w") as out:
        out.write("\n".join(lines) + "\n")
    pdf = os.path.join(workdir, "ghostscript.pdf")
    streams = os.path.join(workdir, "objectstreams.pdf")
    cairo = os.path.join(workdir, "cairo.eps")
    encrypted = os.path.join(workdir, "encrypted.pdf")
    subprocess.run(["gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-dEPSCrop", "-sDEVICE=pdfwrite",
                    "-sOutputFile=" + pdf, eps], check=True)
    subprocess.run(["qpdf", "--object-streams=generate", pdf, streams], check=True)
    subprocess.run(["pdftocairo", "-eps", pdf, cairo], check=True)
    encryptedStreams = os.path.join(workdir, "encrypted-streams.pdf")
    subprocess.run(["qpdf", "--encrypt", "user", "owner", "256", "--", pdf, encrypted], check=True)
    subprocess.run(["qpdf", "--object-streams=generate", "--encrypt", "user", "owner", "256", "--", pdf,
                    encryptedStreams], check=True)
    for path in (eps, pdf, streams, cairo):
        result = artwork(vtfont, path)
        compared += compare(os.path.basename(path), expected, measured_json(result["contours"]), mismatches)
    refused = []
    for path in (encrypted, encryptedStreams):
        run = subprocess.run([vtfont, "artwork", path], capture_output=True, text=True)
        refused.append("%d %s" % (run.returncode, run.stderr.strip()))
    print(json.dumps({"compared": compared, "mismatches": mismatches[:20], "refused": refused}))


main()
