/*
 * Lays one glyph layer out on a page in printer dots and paints it with a painter the caller has
 * made active. The placement is worked out first; the grid, the bearing lines and the outline's
 * transform all take their origin and scale from it, which keeps them in register. The guides are
 * painted first, then the outline, then the texts, so later parts lie over earlier ones. The text
 * font and the black pen stay set on the painter afterwards.
 */
#include "document/GlyphPrintPage.h"

#include "framework/Format.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/outlines/layers/LayeredGlyph.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace vt {

namespace {

// An em is 1000 x 2400 / 600 dots, 4000 at 600 dots per inch (6.67 inches),
// whatever its units.
constexpr double kDotsPerEm = 1000.0 * 2400.0 / kGlyphPrintDotsPerInch;
// In page dots, unlike the point size below, which the device's resolution turns into dots.
constexpr int kTextMargin = 32;
constexpr int kTextPointSize = 72;
// The grid starts at the editor's smallest step and doubles until its lines
// lie as far apart on paper as the editor keeps them on screen (16 pixels at
// 96 pixels per inch).
constexpr int kGridUnits = 100;
// 16 * 600 / 96 gives 100 dots.
constexpr double kMinGridDots = 16.0 * kGlyphPrintDotsPerInch / 96;
constexpr int kGridPenWidth = 2;
constexpr int kBearingPenWidth = 4;

TOutlineDrawOptions printDrawOptions(const TPrintGlyphOptions &aOptions)
{
    TOutlineDrawOptions options;
    // InitEx runs before the assignments, so the values set here stand whatever it fills in.
    options.InitEx(kGlyphPrintDotsPerInch);
    options.GlyphDrawMode = gdmMonochrome;
    options.PenWidth = 8;
    options.FillOutline = aOptions.fFill;
    options.ShowNodes = aOptions.fShowNodes;
    options.NodeRadiusOn = 12;
    options.NodeRadiusOff = 9.0f;
    return options;
}

// The elements to print: the selected ones (or those holding selected
// points) when only the selection is printed, else all.
TElementSelection printedElements(TBaseGlyphLayer &aLayer, const TPrintGlyphOptions &aOptions)
{
    TElementSelection elements;
    const TGlyphLayerSelection &selection = aLayer.Selection();
    if (aOptions.fPrintSelection) {
        elements.Assign(selection.ElementSelection());
        // Selected points count only when no element is selected; with both present, the elements
        // alone decide.
        if (elements.Count() == 0)
            elements.FromPoints(selection.PointSelection());
        return elements;
    }
    for (int i = 0; i < aLayer.Outline()->Elements().Count(); ++i)
        elements.AddSelection(i);
    return elements;
}

// Grid lines through the glyph origin, one step apart, over the whole area.
void drawGrid(QPainter &aPainter, const QRect &aArea, const TGlyphPrintPlacement &aPlacement)
{
    // A scale of 0 would make the step 0, and doubling it below would never end.
    if (!(aPlacement.Scale > 0))
        return;
    // At 1000 units per em the scale is 4 and the step 400 dots, wide enough at once. At 10000
    // units it is 0.4, and the step goes from 40 to 80 to 160 dots.
    double step = kGridUnits * aPlacement.Scale;
    while (step < kMinGridDots)
        step *= 2;
    aPainter.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), kGridPenWidth));
    const QPointF origin = aPlacement.Origin;
    // Steps back from the origin by whole steps to the first line inside the area, so that one
    // line runs exactly through the origin. With the origin at 2480, the left edge at 0 and a step
    // of 400, floor(6.2) is 6 and the first line is at 80. An origin left of the area gives a
    // negative floor, which moves the start to the right instead.
    for (double x = origin.x() - std::floor((origin.x() - aArea.left()) / step) * step; x <= aArea.right(); x += step)
        aPainter.drawLine(QPointF(x, aArea.top()), QPointF(x, aArea.bottom()));
    for (double y = origin.y() - std::floor((origin.y() - aArea.top()) / step) * step; y <= aArea.bottom(); y += step)
        aPainter.drawLine(QPointF(aArea.left(), y), QPointF(aArea.right(), y));
}

// The left and right side bearing lines, dashed, from top to bottom of the area.
void drawBearings(QPainter &aPainter, const QRect &aArea, const TGlyphPrintPlacement &aPlacement,
                  const TOutlineMetrics &aMetrics)
{
    aPainter.setPen(QPen(Qt::black, kBearingPenWidth, Qt::DashLine));
    for (const int position : {aMetrics.PosLSB(), aMetrics.PosRSB()}) {
        // The bearing positions are in font units from the glyph origin, so they are scaled before
        // the origin is added.
        const double x = aPlacement.Origin.x() + position * aPlacement.Scale;
        aPainter.drawLine(QPointF(x, aArea.top()), QPointF(x, aArea.bottom()));
    }
}

} // namespace

// Takes plain numbers rather than a layer. On a page 4960 dots wide, 1000 units per em and an
// advance of 600 give a scale of 4, an advance of 2400 dots and an origin at (4960 - 2400) / 2 =
// 1280. If the ink starts at 70 where the bearing says 50, the origin moves left by 80 to 1200.
TGlyphPrintPlacement GlyphPrintPlacement(const QSize &aPage, int aUnitsPerEm, double aAdvanceWidth,
                                         double aLeftSideBearing, double aInkLeft)
{
    TGlyphPrintPlacement placement;
    // Units per em of 0 or less give scale 0 instead of a division by zero; drawGrid then draws
    // nothing.
    placement.Scale = aUnitsPerEm > 0 ? kDotsPerEm / aUnitsPerEm : 0;
    const int advance = int(RoundToInt(aAdvanceWidth * placement.Scale));
    placement.Origin.setX((aPage.width() - advance) / 2 -
                          int(RoundToInt((aInkLeft - aLeftSideBearing) * placement.Scale)));
    placement.Origin.setY(int(RoundToInt(aPage.height() * 0.75)));
    return placement;
}

void PaintGlyphPage(QPainter &aPainter, const QSize &aPage, TBaseGlyphLayer &aLayer,
                    const TPrintGlyphOptions &aOptions, const QString &aDocumentPath)
{
    TOutlineBase &outline = *aLayer.Outline();
    const TDoubleRect ink = outline.BoundingBoxInk();
    // The smaller of the two edges is the ink's left, whichever way round the box holds them.
    const TGlyphPrintPlacement placement =
        GlyphPrintPlacement(aPage, aLayer.Font()->UnitsPerEm(), aLayer.Metrics().AdvanceWidth(),
                            aLayer.Metrics().ValueLSB(), qMin(ink.Left, ink.Right));
    TOutlinePositionScaleTransformData transform;
    transform.Origin = placement.Origin;
    transform.Scale = placement.Scale;

    QFont font = aPainter.font();
    // A point size becomes dots through the device's resolution, so the height below is measured
    // for the painter's own device.
    font.setPointSize(kTextPointSize);
    // The grid and the bearings keep clear of the texts at the top and bottom.
    const int textHeight = QFontMetrics(font, aPainter.device()).height();
    // QRect built from two points includes both corners, hence the - 1 on the right and bottom
    // edges.
    const QRect guides(QPoint(0, kTextMargin + textHeight), QPoint(aPage.width() - 1, aPage.height() - textHeight - 1));
    if (aOptions.fPrintGrid || aOptions.fPrintBearings) {
        // The clip holds for the guides only; restoring the painter lets the outline and the texts
        // reach the rest of the page.
        aPainter.save();
        aPainter.setClipRect(guides);
        if (aOptions.fPrintGrid)
            drawGrid(aPainter, guides, placement);
        if (aOptions.fPrintBearings)
            drawBearings(aPainter, guides, placement, aLayer.Metrics());
        aPainter.restore();
    }

    const TOutlineDrawOptions options = printDrawOptions(aOptions);
    QPainterPath closed, open;
    const TCM matrix = transform.Matrix();
    const TElementSelection printed = printedElements(aLayer, aOptions);
    // An index outside the outline's element list is skipped, not treated as an error.
    for (int index : printed.List())
        if (outline.Elements().ValidIndex(index))
            outline.Elements()[index]->AddToPath(closed, open, options, matrix);
    // The save and restore keep painter settings changed while drawing the outline away from the
    // texts.
    aPainter.save();
    DrawItDirect::DrawOutlinePaths(aPainter, aPage, outline.Elements(), closed, transform, options, open);
    aPainter.restore();

    aPainter.setFont(font);
    aPainter.setPen(Qt::black);
    const int right = aPage.width() - kTextMargin;
    aPainter.drawText(QRect(QPoint(kTextMargin, kTextMargin), QPoint(right, aPage.height())),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      Format(QStringLiteral("%s - %s"), {aDocumentPath, aLayer.Glyph()->GlyphName()}));
    // The counts are those of the whole outline, even when only the selection is printed.
    aPainter.drawText(QRect(QPoint(kTextMargin, 0), QPoint(right, aPage.height())),
                      Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                      Format(QStringLiteral("Number of glyphs: %d, number of contours: %d, number of points: %d."),
                             {outline.NumberOfComponentsElements(), outline.NumberOfContours(),
                              outline.NumberOfPoints()}));
}

} // namespace vt
