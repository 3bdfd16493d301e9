"""The contours of a "vtfont source-dump" layer in the order a source file
holds their points.

The program keeps quadratic contours in TrueType direction; UFO and Glyphs
files hold every contour in the direction of cubic ones, so the program reads
a quadratic contour reversed and writes it reversed again. A closed contour
keeps its start point: in a UFO the first on-curve point, which stays first
(the first point when there is none); in a Glyphs file the last node, which
stays last. An open contour starts at its last point.
"""


def reversed_contour(points, closed, start_last=False):
    """points: [x, y, on-curve] lists."""
    if not closed:
        return points[::-1]
    if start_last:
        return points[-2::-1] + points[-1:]
    start = next((i for i, p in enumerate(points) if p[2]), 0)
    return [points[(start - i) % len(points)] for i in range(len(points))]


def source_contours(layer, start_last=False):
    """layer: a dumped layer with "contours", "cubic" and "closed";
    start_last: the file keeps a closed contour's start point last (Glyphs)."""
    return [points if cubic or not points else reversed_contour(points, closed, start_last)
            for points, cubic, closed in zip(layer["contours"], layer["cubic"], layer["closed"])]
