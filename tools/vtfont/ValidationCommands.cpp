// check, fix and render: the validation findings of every glyph's outline,
// the direction and overlap repairs, and the direct outline drawing, over
// whole fonts for the oracle tests.
#include "GlyfCodec.h"
#include "VtCommand.h"

#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/GlyphLayers.h"

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace vt::tool {

namespace {

// The selected element indices become one flat array, in the order List() gives them.
QJsonArray elementsJson(const TElementSelection &aSelection)
{
    QJsonArray result;
    for (int index : aSelection.List())
        result.append(index);
    return result;
}

QJsonArray pointsJson(const TPointSelection &aSelection)
{
    QJsonArray result;
    // A point needs two numbers to be found again, so each entry is an [element, point] pair:
    // point 4 of element 1 becomes [1,4].
    for (const TPointSelectionItem &item : aSelection.List())
        result.append(QJsonArray{item.ElementIndex, item.PointIndex});
    return result;
}

// Findings that are places rather than existing points are written as [x, y] pairs.
QJsonArray coordinatesJson(const TCoordinateList &aList)
{
    QJsonArray result;
    for (const TCoordinatePoint &p : aList)
        result.append(QJsonArray{p.X, p.Y});
    return result;
}

// Gathers the findings of one outline into an object with one key per kind of finding. An outline
// without findings gives an empty object, which runCheck relies on to leave the glyph out.
QJsonObject findingsJson(TOutlineIssues &aIssues)
{
    QJsonObject result;
    // Drops empty lists, so a missing key means that nothing of that kind was found.
    auto add = [&result](const char *aName, const QJsonArray &aList) {
        if (!aList.isEmpty())
            result.insert(QLatin1String(aName), aList);
    };
    add("IntersectingElements", elementsJson(aIssues.IntersectingElements()));
    add("IntersectingContoursPoints", coordinatesJson(aIssues.IntersectingContoursPoints()));
    add("IntersectingComponents", elementsJson(aIssues.IntersectingComponents()));
    add("IntersectingComponentsPoints", coordinatesJson(aIssues.IntersectingComponentsPoints()));
    add("DuplicateKnots", pointsJson(aIssues.DuplicateKnots()));
    add("OffCurveExtremePoints", coordinatesJson(aIssues.OffCurveExtremePoints()));
    add("RedundantPoints", pointsJson(aIssues.RedundantPoints()));
    add("SuspiciousPoints", pointsJson(aIssues.SuspiciousPoints()));
    add("OneAndTwoPointsContours", elementsJson(aIssues.OneAndTwoPointsContours()));
    add("ContoursWrongDirection", elementsJson(aIssues.ContoursWrongDirection()));
    add("ContoursOverlapping", elementsJson(aIssues.ContoursOverlapping()));
    add("DuplicateGlyphs", elementsJson(aIssues.DuplicateGlyphs()));
    add("EmptyComposites", elementsJson(aIssues.EmptyComposites()));
    add("ScaledComponents", elementsJson(aIssues.ScaledComponents()));
    add("DuplicateContours", elementsJson(aIssues.DuplicateContours()));
    return result;
}

// Builds the whole report in memory and writes it once, after the last glyph, so an exception
// while decoding or checking leaves the output file unwritten. The keys are glyph indices as text
// and QJsonObject sorts them as text, so "10" comes before "2".
void runCheck(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    const TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    TFontContainer font;
    DecodeGlyf(sfnt, TGlyphNameFile(), font);
    QJsonObject glyphs;
    for (int i = 0; i < font.Count(); ++i) {
        const QJsonObject findings = findingsJson(font[i]->Layers().DefaultMaster()->Issues());
        if (!findings.isEmpty())
            glyphs.insert(QString::number(i), findings);
    }
    WriteWholeFile(aArguments.Positional()[1], QJsonDocument(glyphs).toJson(QJsonDocument::Compact));
}

// Decodes every glyph, repairs the default master's outline in place and hands the changed
// container to SaveWithGlyf together with the loaded sfnt. With neither flag the font is still
// decoded and written again.
void runFix(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    TFontContainer font;
    DecodeGlyf(sfnt, TGlyphNameFile(), font);
    const bool directions = aArguments.HasFlag(QStringLiteral("--correct-directions"));
    const bool overlap = aArguments.HasFlag(QStringLiteral("--remove-overlap"));
    for (int i = 0; i < font.Count(); ++i) {
        TGlyphLayerMaster &layer = *font[i]->Layers().DefaultMaster();
        // Directions come first, so with both flags RemoveOverlap works on contours whose
        // directions were already corrected.
        if (directions)
            layer.Outline()->CorrectContourDirections(0);
        if (overlap)
            layer.RemoveOverlap();
    }
    SaveWithGlyf(sfnt, font, true, aArguments.Positional()[1]);
}

// Byte offset of the 16-bit unitsPerEm field in the head table.
constexpr int kUnitsPerEmOffset = 18;
// Different on the two axes, so that 45-degree edges miss the centres too.
constexpr double kPixelShiftX = 0.85;
constexpr double kPixelShiftY = 0.2;

// Reads the divisor of the render scale. The length asked for is 20 bytes, the offset 18 plus the
// two bytes of the field, and 0 is refused because runRender divides by the result.
int unitsPerEm(const TRawSfnt &aSfnt)
{
    TByteReader head(aSfnt.Table("head"));
    head.Require(kUnitsPerEmOffset + 2, 1, "head");
    head.Seek(kUnitsPerEmOffset);
    const int units = head.ReadUInt16();
    if (units == 0)
        throw VtError(QStringLiteral("head gives 0 units per em"));
    return units;
}

// 8-bit binary grey map: dark ink on white.
QByteArray greyMap(const QImage &aImage)
{
    // The PGM header: the magic P5, width and height, then 255 as the greatest grey value. One
    // byte per pixel follows, row by row from the top.
    QByteArray data = QStringLiteral("P5\n%1 %2\n255\n").arg(aImage.width()).arg(aImage.height()).toLatin1();
    for (int y = 0; y < aImage.height(); ++y) {
        // Reading pixels as QRgb needs an image of 32 bits per pixel, which runRender creates.
        // qGray ignores alpha, so the background has to be painted opaque to come out as 255.
        const QRgb *row = reinterpret_cast<const QRgb *>(aImage.constScanLine(y));
        for (int x = 0; x < aImage.width(); ++x)
            data.append(char(qGray(row[x])));
    }
    return data;
}

// Draws each chosen glyph into an image of its own size, and records the origin and scale used, so
// that a pixel can be traced back to font units.
void runRender(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    bool ppemOk = false;
    // Value gives an empty string when --ppem is missing and toInt fails on that, so a missing,
    // malformed or non-positive size ends in the same error.
    const int ppem = aArguments.Value(QStringLiteral("--ppem")).toInt(&ppemOk);
    if (!ppemOk || ppem <= 0)
        throw VtError(QStringLiteral("--ppem needs a positive number"));
    const TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    TFontContainer font;
    DecodeGlyf(sfnt, TGlyphNameFile(), font);
    int every = 1;
    // Without --every the step stays 1 and each glyph is considered.
    if (aArguments.HasValue(QStringLiteral("--every"))) {
        bool everyOk = false;
        every = aArguments.Value(QStringLiteral("--every")).toInt(&everyOk);
        if (!everyOk || every <= 0)
            throw VtError(QStringLiteral("--every needs a positive number"));
    }
    const QString folder = aArguments.Positional()[1];
    // mkpath also succeeds when the folder already exists, so a second run can write into the same
    // one.
    if (!QDir().mkpath(folder))
        throw VtError(QStringLiteral("cannot make %1").arg(folder));

    TOutlineDrawOptions options;
    options.GlyphOutlineMode = gomFMX_Winding;
    options.FillOutline = true;
    options.DrawLine = false;
    options.FillColor = 0xFF000000;
    // A new QImage holds uninitialised pixels, so the white has to come from the drawing itself.
    options.FillBackground = true;
    options.BackgroundColor = 0xFFFFFFFF;
    // Pixels per font unit. The cast keeps this from being an integer division: 50 ppem at 1000
    // units per em gives 0.05, not 0.
    const double scale = double(ppem) / unitsPerEm(sfnt);
    QJsonObject index;
    for (int i = 0; i < font.Count(); ++i) {
        TGlyphLayerMaster &layer = *font[i]->Layers().DefaultMaster();
        // Skipped glyphs get neither an image nor an index entry, and the others keep their glyph
        // index as file name: --every 3 considers glyphs 0, 3, 6 and so on.
        if (i % every != 0 || !layer.Outline()->HasOutlines())
            continue;
        // The ink box plus a pixel on every side. The box starts a fraction
        // into the pixel so that edges on the usual font-unit grids do not
        // run through pixel centres, where the pixel is half covered.
        const TDoubleRect ink = layer.Outline()->BoundingBoxInk();
        // With scale 0.05, Left 100 and Right 600, Origin.x is 1.85 - 5 = -3.15, which puts the
        // left edge at 1.85 and the right edge at 26.85. The width is ceil(25 + 0.85) + 2 = 28, so
        // more than a pixel stays free on both sides.
        TOutlinePositionScaleTransformData transform;
        transform.Scale = scale;
        transform.Origin =
            QPointF(float(1 + kPixelShiftX - ink.Left * scale), float(1 + kPixelShiftY + ink.Bottom * scale));
        const int width = int(std::ceil((ink.Right - ink.Left) * scale + kPixelShiftX)) + 2;
        // Bottom is the larger y of the box. With Top -10 and Bottom 700 at scale 0.05 the height
        // is ceil(35.5 + 0.2) + 2 = 38.
        const int height = int(std::ceil((ink.Bottom - ink.Top) * scale + kPixelShiftY)) + 2;
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        layer.DrawAlpha(image, options, transform);
        WriteWholeFile(QDir(folder).filePath(QString::number(i) + QStringLiteral(".pgm")), greyMap(image));
        // Taken from the transform, not computed again, so the index holds the origin after its
        // rounding to float, as the drawing used it.
        index.insert(QString::number(i), QJsonArray{transform.Origin.x(), transform.Origin.y(), scale});
    }
    WriteWholeFile(QDir(folder).filePath(QStringLiteral("index.json")),
                   QJsonDocument(index).toJson(QJsonDocument::Compact));
}

const VtCommandRegistrar check({
    QStringLiteral("check"),
    QStringLiteral("IN.ttf OUT.json"),
    QStringLiteral("writes each glyph's non-empty validation findings, by glyph index"),
    {},
    runCheck,
});

const VtCommandRegistrar fix({
    QStringLiteral("fix"),
    QStringLiteral("IN.ttf OUT.ttf [--correct-directions] [--remove-overlap]"),
    QStringLiteral("corrects contour directions and/or removes overlaps in every glyph, then writes glyf as "
                   "glyf-roundtrip does"),
    {},
    runFix,
});

// Both options must be declared as taking a value. Otherwise the 50 of "--ppem 50" would count as
// a third positional argument and RequirePositional(2) would fail.
const VtCommandRegistrar render({
    QStringLiteral("render"),
    QStringLiteral("IN.ttf OUTDIR --ppem N [--every K]"),
    QStringLiteral("draws every glyph with an outline (every K-th only with --every) black on white into "
                   "OUTDIR/<gid>.pgm; OUTDIR/index.json gives [ox, oy, scale] per glyph"),
    {QStringLiteral("--ppem"), QStringLiteral("--every")},
    runRender,
});

} // namespace

} // namespace vt::tool
