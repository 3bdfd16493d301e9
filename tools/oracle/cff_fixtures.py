"""Builds the CFF2 and CID-keyed fixtures of the PostScript outline tests from
a URW font, with fontTools.

usage: cff_fixtures.py SOURCE.otf OUTDIR

OUTDIR/variable-cff2.otf: a CFF2 font with one axis (wght 400-700) built by
varLib from the source's first glyphs and two copies redrawn scaled through
T2CharStringPen: 1.1 at wght 700 and 1.03 at 550, an intermediate master.
OUTDIR/cid-keyed.otf: the same glyphs as a CID-keyed CFF with two Font DICTs
chosen by an FDSelect of format 3.
"""
import os
import sys

from fontTools.cffLib import FDArrayIndex, FDSelect, FontDict, PrivateDict
from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, SourceDescriptor
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.transform import Transform
from fontTools.pens.t2CharStringPen import T2CharStringPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont
from fontTools import varLib

GLYPH_COUNT = 40


def master(source, order, scale, path, names=None):
    names = names or order
    glyph_set = source.getGlyphSet()
    metrics = source["hmtx"].metrics
    char_strings, advances = {}, {}
    for name, new_name in zip(order, names):
        width = round(metrics[name][0] * scale)
        pen = T2CharStringPen(width, glyph_set)
        glyph_set[name].draw(TransformPen(pen, Transform(scale, 0, 0, scale, 0, 0)))
        char_strings[new_name] = pen.getCharString()
        advances[new_name] = (width, 0)
    builder = FontBuilder(1000, isTTF=False)
    builder.setupGlyphOrder(names)
    renamed = dict(zip(order, names))
    cmap = {code: renamed[name] for code, name in source.getBestCmap().items() if name in renamed}
    builder.setupCharacterMap(cmap)
    builder.setupCFF("FixtureSans", {"FullName": "Fixture Sans"}, char_strings, {})
    builder.setupHorizontalMetrics(advances)
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": "Fixture Sans", "styleName": "Regular"})
    builder.setupOS2()
    builder.setupPost()
    builder.save(path)


def variable(source, order, outdir):
    document = DesignSpaceDocument()
    axis = AxisDescriptor()
    axis.tag, axis.name, axis.minimum, axis.default, axis.maximum = "wght", "Weight", 400, 400, 700
    document.addAxis(axis)
    for scale, weight in ((1.0, 400), (1.03, 550), (1.1, 700)):
        path = os.path.join(outdir, "master-%d.otf" % weight)
        master(source, order, scale, path)
        descriptor = SourceDescriptor()
        descriptor.path, descriptor.location = path, {"Weight": weight}
        document.addSource(descriptor)
    font, _, _ = varLib.build(document)
    font.save(os.path.join(outdir, "variable-cff2.otf"))


def cid_keyed(source, order, outdir):
    names = [".notdef"] + ["cid%05d" % gid for gid in range(1, len(order))]
    path = os.path.join(outdir, "cid-keyed.otf")
    master(source, order, 1.0, path, names)
    font = TTFont(path)
    cff = font["CFF "].cff
    top = cff.topDictIndex[0]
    order = top.charset
    top.ROS = ("Adobe", "Identity", 0)
    top.CIDCount = len(order)
    fd_array = FDArrayIndex()
    for index in range(2):
        font_dict = FontDict()
        font_dict.setCFF2(False)
        font_dict.Private = PrivateDict()
        font_dict.Private.BlueValues = []
        font_dict.FontMatrix = [0.001, 0, 0, 0.001, 0, 0]
        font_dict.FontName = "FixtureSans-%d" % index
        fd_array.append(font_dict)
    private = top.Private
    for font_dict in fd_array:
        font_dict.Private = private
    top.FDArray = fd_array
    select = FDSelect()
    select.format = 3
    select.gidArray = [0 if gid < len(order) // 2 else 1 for gid in range(len(order))]
    top.FDSelect = select
    for char_string in top.CharStrings.values():
        char_string.private = private
    font.save(os.path.join(outdir, "cid-keyed.otf"))


def main():
    source_path, outdir = sys.argv[1], sys.argv[2]
    source = TTFont(source_path)
    order = source.getGlyphOrder()[:GLYPH_COUNT]
    variable(source, order, outdir)
    cid_keyed(source, order, outdir)


if __name__ == "__main__":
    main()
