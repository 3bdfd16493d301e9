// What the glyph editor asks a layer: selection facts and status texts, the
// command states, hit tests, keeping the selection inside the outline, and
// drawing the layer.
#include "model/outlines/layers/GlyphLayer.h"

#include "model/outlines/Intersecting.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/LayeredGlyph.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"

#include <QLocale>

#include <cmath>
#include <numeric>

namespace vt {

namespace {

// Reads the selection in effect through Selection() and resolves its indexes against the layer's
// outline, where a lookup fails once the outline no longer has the point or element. Colour layers
// are the outlines of other glyphs, so hit tests and ink boxes first fetch each one at this
// layer's location through ColorLayerInstance. Drawing and BoundingBoxByMode both let the glyph
// normalize the requested mode before choosing between outline, colour layers and SVG. DrawCanvas
// paints through an image handed to DrawAlpha and then puts that image on the painter.
bool colorMode(TElementSelectionMode aMode)
{
    return aMode == smColorCOLR || aMode == smColorSVG;
}

// Whole numbers as the status bar shows them, in the user's locale.
QString number(double aValue)
{
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    return QLocale::system().toString(qlonglong(std::lround(aValue)));
}

} // namespace

TOutlineSelectionInfo TBaseGlyphLayer::GetSelectionInfo()
{
    TOutlineSelectionInfo info;
    TGlyphLayerSelection &selection = Selection();
    // In a colour mode only the colour glyphs are counted; the other numbers stay 0 even if
    // elements or points are still selected.
    if (colorMode(SelectionMode())) {
        info.NumberOfColorGlyphs = selection.ColorGlyphSelection().Count();
        return info;
    }
    const TElementSelectionInfo elements = Outline()->Elements().SelectionInfo(selection.ElementSelection());
    info.NumberOfComponents = elements.SelectedComponents;
    info.NumberOfConctours = elements.SelectedContours;
    info.NumberOfPoints = selection.PointSelection().Count();
    return info;
}

void TBaseGlyphLayer::GetSelectedPointInfo(bool &SameX, bool &SameY, bool &SameCurveType, double &XValue,
                                           double &YValue, bool &OnCurve, TDoubleRect &aBoundingBox)
{
    if (SelectionMode() != smPoint)
        return;
    // From here on the box and the Same flags are set even for an empty selection, while XValue,
    // YValue and OnCurve are written only once a first point is found.
    aBoundingBox = SelectionBoundingBoxes().Point();
    SameX = SameY = SameCurveType = true;
    const TPointSelection &points = Selection().PointSelection();
    if (points.IsEmpty())
        return;
    const TOutlineElements &elements = Outline()->Elements();
    TTrueTypePoint *first = nullptr;
    // The first selected point is the reference for all others.
    if (!elements.GetNode(points.Items(0), first))
        return;
    XValue = first->Coordinate.X;
    YValue = first->Coordinate.Y;
    OnCurve = first->OnCurve;
    for (const TPointSelectionItem &item : points.List()) {
        TTrueTypePoint *p = nullptr;
        if (!elements.GetNode(item, p))
            continue;
        // Compared after rounding, as the status text shows whole numbers: 99.6 and 100.4 both
        // count as 100. XValue itself keeps the unrounded coordinate of the first point.
        SameX = SameX && std::lround(p->Coordinate.X) == std::lround(XValue);
        SameY = SameY && std::lround(p->Coordinate.Y) == std::lround(YValue);
        SameCurveType = SameCurveType && p->OnCurve == OnCurve;
    }
}

// Empty when no point is selected or the only one no longer exists. Two points at (100, 50) and
// (100, 80) in point mode give, with an English locale, "2 points selected (100, *), distance
// between them (30.0000)".
QString TBaseGlyphLayer::GetStatusGlyphInfoPoints()
{
    const TPointSelection &points = Selection().PointSelection();
    if (points.IsEmpty())
        return QString();
    const TOutlineElements &elements = Outline()->Elements();
    if (points.Count() == 1) {
        const TPointSelectionItem &item = points.Items(0);
        TTrueTypePoint *p = nullptr;
        if (!elements.GetNode(item, p))
            return QString();
        QString text = QStringLiteral("%1 [contour index: %2 point index: %3] selected (%4, %5)")
                           .arg(p->OnCurve ? QStringLiteral("Node") : QStringLiteral("Handle"))
                           .arg(item.ElementIndex)
                           .arg(item.PointIndex)
                           .arg(number(p->Coordinate.X), number(p->Coordinate.Y));
        // Only an on-curve point gets an angle, taken from the contour at that point's index.
        if (p->OnCurve)
            text += QStringLiteral(" Angle (%1)")
                        .arg(QLocale::system().toString(
                            elements[item.ElementIndex]->AsPath()->Contour().AngleAtIndex(item.PointIndex), 'f', 2));
        return text;
    }
    QString text = QStringLiteral("%1 points selected").arg(QLocale::system().toString(points.Count()));
    // Outside point mode GetSelectedPointInfo leaves its variables alone, so these start values
    // make the text go without coordinates.
    bool sameX = false, sameY = false, sameCurveType = false, onCurve = false;
    double x = 0, y = 0;
    TDoubleRect box{};
    GetSelectedPointInfo(sameX, sameY, sameCurveType, x, y, onCurve, box);
    if (sameX && sameY)
        text += QStringLiteral(" (%1, %2)").arg(number(x), number(y));
    else if (sameX)
        text += QStringLiteral(" (%1, *)").arg(number(x));
    else if (sameY)
        text += QStringLiteral(" (*, %1)").arg(number(y));
    // Both pointers are set only if both lookups succeed, and the distance uses the unrounded
    // coordinates.
    TTrueTypePoint *a = nullptr, *b = nullptr;
    if (points.Count() == 2 && elements.GetNode(points.Items(0), a) && elements.GetNode(points.Items(1), b))
        text += QStringLiteral(", distance between them (%1)")
                    .arg(QLocale::system().toString(TIntersecting::DistanceBetweenPoints(a->Coordinate, b->Coordinate),
                                                    'f', 4));
    return text;
}

namespace OutlineBase {

TColorGlyphCommandStates GetColorGlyphCommandStates(TBaseGlyphLayer &aLayer)
{
    TColorGlyphCommandStates states;
    const TElementSelection &selected = aLayer.Selection().ColorGlyphSelection();
    const int n = aLayer.Glyph() ? aLayer.Glyph()->ColorGlyphCount() : 0;
    // The order commands work on exactly one colour layer; with none or several selected all
    // states stay false.
    if (selected.Count() != 1)
        return states;
    const int p = selected.Items(0);
    // The last colour layer is the topmost. With 3 layers, index 2 can only go back, index 0 only
    // forward, and index 1 both ways.
    states.BringToFront = states.BringForward = p < n - 1;
    states.SendToBack = states.SendBackward = p > 0;
    return states;
}

TElementCommandStates GetElementCommandStates(TBaseGlyphLayer &aLayer)
{
    TElementCommandStates states;
    const TElementSelection &selected = aLayer.Selection().ElementSelection();
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    const int k = selected.Count(), n = elements.Count();
    states.AnySelected = k > 0;
    if (k == 1) {
        const int p = selected.Items(0);
        states.SingleComponent = elements.ValidIndex(p) && elements[p]->AsComponent();
        // Elements count the other way round from colour layers: index 0 is at the front. With 3
        // elements, index 0 can only go back and index 2 only forward.
        states.BringToFront = states.BringForward = p > 0;
        states.SendToBack = states.SendBackward = p < n - 1;
    } else if (k > 1 && k < n) {
        // Several elements can move as long as an unselected one is left to pass; with all of them
        // selected the order commands stay off.
        states.BringToFront = states.BringForward = states.SendToBack = states.SendBackward = true;
    }
    states.Align = k > 1;
    // Spacing needs at least one element between two outer ones, hence three or more.
    states.Distribute = k > 2;
    return states;
}

TPointCommandStates GetPointCommandStates(TBaseGlyphLayer &aLayer)
{
    TPointCommandStates states;
    const TPointSelection &selected = aLayer.Selection().PointSelection();
    const int k = selected.Count();
    states.AnySelected = k > 0;
    states.Align = k > 1;
    states.Distribute = k > 2;
    states.Join = k == 2 || k == 4;
    // Count is tested first, so Items(0) and Items(1) are read only when both exist. The two
    // points must lie in the same element.
    states.Split = k == 2 && selected.Items(0).ElementIndex == selected.Items(1).ElementIndex;
    states.AddOverlap = k > 1;
    return states;
}

} // namespace OutlineBase

bool TBaseGlyphLayer::OutlineAtPos(const TCoordinatePoint &aPos)
{
    // Filled by the search but not used further; only the yes or no is returned.
    TElementSelection found;
    return Outline()->Elements().ElementsAtPos(aPos, 0, found, TElementTypes{etPath, etComponent});
}

// The instance may own an interpolated layer or merely point at an existing one, so a caller has
// to keep it alive for as long as it uses Layer().
std::unique_ptr<TLayerInstance> TBaseGlyphLayer::ColorLayerInstance(int aIndex) const
{
    const TLayeredGlyph *glyph = Glyph();
    TLayeredGlyph *member = glyph ? glyph->ColorLayerGlyph(aIndex) : nullptr;
    if (!member)
        return nullptr;
    // With a location, the colour glyph supplies its layer there. Without one its default master
    // layer is used, wrapped by the constructor that takes no ownership; a glyph without such a
    // layer gives nil.
    if (const TBaseLayer *location = BaseLayer())
        return member->Layers().InstanceNeededEx(*location);
    TGlyphLayerMaster *main = member->Layers().DefaultMaster();
    return main ? std::make_unique<TLayerInstance>(main) : nullptr;
}

TDoubleRect TBaseGlyphLayer::ColorLayersInkBox(const QList<int> &aIndexes) const
{
    TDoubleRect box{};
    bool any = false;
    for (int index : aIndexes) {
        const std::unique_ptr<TLayerInstance> instance = ColorLayerInstance(index);
        if (!instance || !instance->Layer()->Outline()->HasOutlines())
            continue;
        const TDoubleRect ink = instance->Layer()->Outline()->BoundingBoxInk();
        // The first ink box replaces the zero box instead of being united with it. Otherwise ink
        // from 100 to 300 would yield a box reaching back to 0.
        box = any ? UnionDoubleRect(box, ink) : ink;
        any = true;
    }
    return box;
}

namespace {

// Runs aHit on each colour layer's instance, in the given order, and lists
// the layers hit.
template <typename THit>
bool collectColorLayers(const TBaseGlyphLayer &aLayer, bool aTopmostFirst, TElementSelection *aGlyphs, THit aHit)
{
    if (aGlyphs)
        aGlyphs->Clear();
    const TLayeredGlyph *glyph = aLayer.Glyph();
    const int n = glyph ? glyph->ColorGlyphCount() : 0;
    bool found = false;
    for (int k = 0; k < n; ++k) {
        // With 3 layers, topmost first visits 2, 1, 0, and hits are added in that order.
        const int index = aTopmostFirst ? n - 1 - k : k;
        // The instance lives for one pass of the loop, so aHit must not keep a reference to the
        // layer. Layers without an instance count as not hit.
        const std::unique_ptr<TLayerInstance> instance = aLayer.ColorLayerInstance(index);
        if (!instance || !aHit(*instance->Layer()))
            continue;
        found = true;
        // The loop runs on after a hit, so that every layer hit is listed.
        if (aGlyphs)
            aGlyphs->AddSelection(index);
    }
    return found;
}

} // namespace

bool TBaseGlyphLayer::ColorGlyphAtPos(const TCoordinatePoint &aPos, TElementSelection *aGlyphs)
{
    return collectColorLayers(*this, true, aGlyphs,
                              [&aPos](TGlyphLayerNew &aMember) { return aMember.OutlineAtPos(aPos); });
}

bool TBaseGlyphLayer::ColorGlyphInContour(const TContour &aContour, TElementSelection *aGlyphs)
{
    return collectColorLayers(*this, false, aGlyphs, [&aContour](TGlyphLayerNew &aMember) {
        // The outline test comes first, so an empty layer is never a hit.
        return aMember.Outline()->HasOutlines() && aMember.Outline()->GlyphInContour(aContour);
    });
}

bool TBaseGlyphLayer::ColorGlyphInRectangle(const TDoubleRect &aRect, TElementSelection *aGlyphs)
{
    TDoubleRect rect = aRect;
    // The comparisons below expect Left not above Right and Top not above Bottom, so the given
    // rectangle and each ink box are normalized alike.
    rect.NormalizeRect();
    return collectColorLayers(*this, false, aGlyphs, [&rect](TGlyphLayerNew &aMember) {
        if (!aMember.Outline()->HasOutlines())
            return false;
        TDoubleRect ink = aMember.Outline()->BoundingBoxInk();
        ink.NormalizeRect();
        // Containment, not overlap: ink from 10 to 50 fits a rectangle from 10 to 50, while ink
        // from 9 to 50 does not.
        return ink.Left >= rect.Left && ink.Right <= rect.Right && ink.Top >= rect.Top && ink.Bottom <= rect.Bottom;
    });
}

void TBaseGlyphLayer::PreventSelectionOutOfBounds()
{
    TGlyphLayerSelection &selection = Selection();
    const TOutlineElements &elements = Outline()->Elements();
    for (const TPointSelectionItem &item : selection.PointSelection().List()) {
        TTrueTypePoint *p = nullptr;
        if (!elements.GetNode(item, p)) {
            // One stale point empties the whole point selection. Clearing changes the list being
            // walked, so the loop has to end right here.
            selection.ClearPointSelection();
            break;
        }
    }
    for (int index : selection.ElementSelection().List())
        if (!elements.ValidIndex(index)) {
            // Points and elements are checked separately; a stale element leaves the point
            // selection as it is, and the loop ends for the same reason as above.
            selection.ClearElementSelection();
            break;
        }
}

void TBaseGlyphLayer::DrawOnBitmap(QImage &aCanvas, const TOutlineDrawOptions &aOptions,
                                   const TOutlinePositionScaleTransformData &aTransform)
{
    const TLayeredGlyph *glyph = Glyph();
    // Without a glyph the requested mode is taken as it is, and the colour cases then draw
    // nothing.
    const TGlyphDrawMode mode = glyph ? glyph->ModeNormalized(aOptions.GlyphDrawMode) : aOptions.GlyphDrawMode;
    switch (mode) {
    case gdmMonochrome:
        DrawItDirect::DrawOutline(aCanvas, Outline()->Elements(), aOptions, aTransform);
        return;
    case gdmColorCOLR:
    case gdmColorDev:
        // A palette index the glyph does not accept draws nothing; there is no fallback to the
        // plain outline.
        if (glyph && glyph->ValidPalette(aOptions.PaletteIndex)) {
            // The development mode outlines each layer; the others show
            // the colours alone.
            TOutlineDrawOptions options = aOptions;
            // Tests the mode asked for, not the normalized one that chose this case.
            options.DrawLine = aOptions.GlyphDrawMode == gdmColorDev;
            glyph->DrawColorLayers(aCanvas, options, aTransform);
        }
        return;
    case gdmColorSVG:
        // The font is needed for its units per em.
        if (glyph && Font())
            DrawItDirect::DrawSvgLayer(aCanvas, glyph->ColorSVGBytes(), Font()->UnitsPerEm(), aTransform, aOptions);
        return;
    default:
        return;
    }
}

void TBaseGlyphLayer::DrawAlpha(QImage &aBitmap, const TOutlineDrawOptions &aOptions,
                                const TOutlinePositionScaleTransformData &aTransform)
{
    DrawItDirect::DrawLayerOnBitmap(aBitmap, *this, aOptions, aTransform);
}

void TBaseGlyphLayer::DrawCanvas(QPainter &aCanvas, const QRect &aDestRect, const TOutlineDrawOptions &aOptions,
                                 const TOutlinePositionScaleTransformData &aTransform)
{
    if (aDestRect.isEmpty())
        return;
    QImage bitmap(aDestRect.size(), QImage::Format_ARGB32_Premultiplied);
    TOutlinePositionScaleTransformData moved = aTransform;
    // The image starts at the rectangle's corner, so the origin shifts by it: a point at canvas x
    // 120 in a rectangle starting at 100 lands at 20 in the image.
    moved.Origin -= QPointF(aDestRect.left(), aDestRect.top());
    if (!aOptions.FillBackground) {
        // A new QImage has undefined pixels, so it is cleared before anything is drawn over it.
        bitmap.fill(Qt::transparent);
        // The picture under the rectangle, when the canvas paints on an image.
        if (const auto *source = dynamic_cast<const QImage *>(aCanvas.device())) {
            // A copy of its own, taken before the painter writes to the same image again.
            const QImage under = source->copy(aDestRect);
            DrawItDirect::CopyBitmapPixels(under, bitmap);
        }
    }
    DrawAlpha(bitmap, aOptions, moved);
    DrawItDirect::StretchDrawDIB(aCanvas, aDestRect, bitmap);
}

TDoubleRect TBaseGlyphLayer::BoundingBoxByMode(TGlyphDrawMode aMode)
{
    const TLayeredGlyph *glyph = Glyph();
    const TGlyphDrawMode mode = glyph ? glyph->ModeNormalized(aMode) : aMode;
    const bool layered = mode == gdmColorCOLR || mode == gdmColorDev;
    // Layered modes without colour layers do not fall back to the outline's ink; they go on to the
    // metrics box at the end.
    if (layered && glyph && glyph->ColorGlyphCount() > 0) {
        QList<int> all(glyph->ColorGlyphCount());
        std::iota(all.begin(), all.end(), 0);
        return ColorLayersInkBox(all);
    }
    if (!layered && mode != gdmColorSVG && mode != gdmColorSBIX && Outline()->HasOutlines())
        return Outline()->BoundingBoxInk();
    // Last resort for SVG, SBIX and empty outlines: from 0 to the advance width, between the
    // Windows descent and ascent at this layer's location. Without a font or location the height
    // is 0.
    double descender = 0, ascender = 0;
    if (Font() && BaseLayer()) {
        const std::unique_ptr<TMetricsInstance> metrics = Font()->FontMasters().MetricsNeeded(*BaseLayer());
        descender = metrics->Metrics().WinDescent();
        ascender = metrics->Metrics().WinAscent();
    }
    return DoubleRect(0, descender, Metrics().IntValueAW(), ascender);
}

} // namespace vt
