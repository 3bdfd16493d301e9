#include "document/GlyphPrintPage.h"

#include "framework/Format.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/outlines/layers/LayeredGlyph.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QPainter>

namespace vt {

namespace {

// An em is 1000 x 2400 / 600 dots, 4000 at 600 dots per inch (6.67 inches),
// whatever its units.
constexpr double kDotsPerEm = 1000.0 * 2400.0 / kGlyphPrintDotsPerInch;
constexpr int kTextMargin = 32;
constexpr int kTextPointSize = 72;

TOutlineDrawOptions printDrawOptions(const TPrintGlyphOptions &aOptions)
{
    TOutlineDrawOptions options;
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
        if (elements.Count() == 0)
            elements.FromPoints(selection.PointSelection());
        return elements;
    }
    for (int i = 0; i < aLayer.Outline()->Elements().Count(); ++i)
        elements.AddSelection(i);
    return elements;
}

} // namespace

TGlyphPrintPlacement GlyphPrintPlacement(const QSize &aPage, int aUnitsPerEm, double aAdvanceWidth,
                                         double aLeftSideBearing, double aInkLeft)
{
    TGlyphPrintPlacement placement;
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
    const TGlyphPrintPlacement placement =
        GlyphPrintPlacement(aPage, aLayer.Font()->UnitsPerEm(), aLayer.Metrics().AdvanceWidth(),
                            aLayer.Metrics().ValueLSB(), qMin(ink.Left, ink.Right));
    TOutlinePositionScaleTransformData transform;
    transform.Origin = placement.Origin;
    transform.Scale = placement.Scale;

    const TOutlineDrawOptions options = printDrawOptions(aOptions);
    QPainterPath closed, open;
    const TCM matrix = transform.Matrix();
    const TElementSelection printed = printedElements(aLayer, aOptions);
    for (int index : printed.List())
        if (outline.Elements().ValidIndex(index))
            outline.Elements()[index]->AddToPath(closed, open, options, matrix);
    aPainter.save();
    DrawItDirect::DrawOutlinePaths(aPainter, aPage, outline.Elements(), closed, transform, options, open);
    aPainter.restore();

    QFont font = aPainter.font();
    font.setPointSize(kTextPointSize);
    aPainter.setFont(font);
    aPainter.setPen(Qt::black);
    const int right = aPage.width() - kTextMargin;
    aPainter.drawText(QRect(QPoint(kTextMargin, kTextMargin), QPoint(right, aPage.height())),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      Format(QStringLiteral("%s - %s"), {aDocumentPath, aLayer.Glyph()->GlyphName()}));
    aPainter.drawText(QRect(QPoint(kTextMargin, 0), QPoint(right, aPage.height())),
                      Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                      Format(QStringLiteral("Number of glyphs: %d, number of contours: %d, number of points: %d."),
                             {outline.NumberOfComponentsElements(), outline.NumberOfContours(),
                              outline.NumberOfPoints()}));
}

} // namespace vt
