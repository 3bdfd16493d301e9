// The editing overlays of the glyph edit painter: other masters, the
// compatibility view and the mask (stage D); information texts, selections,
// points, snap marks, the selection frame with its handles, rubber bands and
// tool previews (stage E).
#include "gui/glyphedit/GlyphEditPainter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/project/VeltraneProject.h"
#include "framework/utils.color.h"
#include "model/variations/VariationMetrics.h"
#include "gui/glyphedit/FreeDrawLayer.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/Contour.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/GlyphContainerLookups.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineIssues.h"
#include "model/variations/BaseLayer.h"
#include "model/variations/FontMaster.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// A temporary layer of the glyph at the painter's location holding one path.
std::unique_ptr<TGlyphLayerIntermediate> previewLayer(TBaseGlyphLayer &aActive, const TBaseLayer *aLayer,
                                                      const TContour &aContour)
{
    // The layer takes its owner from the active layer and its position from aLayer; with no aLayer
    // it gets an empty tuple. The caller owns the result, which needs to live only as long as the
    // drawing calls that use it.
    auto layer = std::make_unique<TGlyphLayerIntermediate>(aActive.Owner(), aLayer ? aLayer->Tuple() : TVarTuple());
    // The path is made quadratic whatever the curve type of aContour. Its points are added as
    // copies, so the source contour stays with its owner and may be a local of the caller, as in
    // DrawUserDefinedContour.
    auto path = std::make_unique<TContour>(bcQuadraticTTF);
    for (int i = 0; i < aContour.Count(); ++i)
        path->AddCopy(*aContour.Items(i));
    path->SetClosed(aContour.Closed());
    layer->Outline()->Elements().AddPath(std::move(path));
    return layer;
}

} // namespace

// Spreads labels that would overprint each other. One pass over the sorted labels compares each
// with its predecessor, whose position may already have been changed. With a line height of 20 the
// step is 25, so two overlapping labels at y 100 and 105 end up at 100 and 130. The caller's
// vector is reordered as well.
void RepositionLabels(std::vector<TAnchorLabel> &aLabels, int aLineHeight)
{
    // Starting from the original positions keeps the result the same when the function runs again
    // on the same labels; otherwise the shifts would add up.
    for (TAnchorLabel &label : aLabels)
        label.vPointUse = label.vPointOrg;
    // Top to bottom, then left to right, so that the loop below compares neighbours. Labels at the
    // same position keep the order in which the caller added them.
    std::stable_sort(aLabels.begin(), aLabels.end(), [](const TAnchorLabel &a, const TAnchorLabel &b) {
        return a.vPointUse.y() != b.vPointUse.y() ? a.vPointUse.y() < b.vPointUse.y()
                                                  : a.vPointUse.x() < b.vPointUse.x();
    });
    const int step = int(std::lrint(aLineHeight * 1.25));
    for (size_t i = 1; i < aLabels.size(); ++i) {
        const TAnchorLabel &upper = aLabels[i - 1];
        TAnchorLabel &lower = aLabels[i];
        const int dx = std::abs(upper.vPointUse.x() - lower.vPointUse.x());
        // Two labels clash when they are less than a line apart and their left edges are closer
        // than either text width. With left edges 40 apart and an upper width of 60 the lower one
        // moves; at a vertical distance of exactly aLineHeight it stays.
        if (std::abs(upper.vPointUse.y() - lower.vPointUse.y()) < aLineHeight
            && (dx < upper.vTextWidth || dx < lower.vTextWidth))
            lower.vPointUse.ry() += step;
    }
}

// Steps the masters diagonally while the active one stays exactly at aOrigin. With a column of 600
// units, 1000 units per em and a scale of 0.5, one step is 300 by 150 pixels, so position 0 with
// the active master at 2 lies at (-600, -300) from aOrigin, up and to the left.
QPoint CompatibilityOrigin(const QPoint &aOrigin, double aColumnUnits, int aUnitsPerEm, double aScale,
                           int aPosition, int aActive)
{
    // Rounding happens before the multiplication by the position, so neighbouring masters are all
    // the same whole number of pixels apart.
    const int column = int(std::lrint(aColumnUnits * aScale));
    const int row = int(std::lrint(aUnitsPerEm * aScale * 0.3));
    return aOrigin + QPoint(column * (aPosition - aActive), row * (aPosition - aActive));
}

// --- Stage D ------------------------------------------------------------------------------

namespace {

// Derives an unfilled outline style with visible nodes in one colour. Whatever is not set here
// comes from aBase, so callers run InitDrawOptions first and pass the fresh options.
TOutlineDrawOptions masterOptions(const TOutlineDrawOptions &aBase, TAlphaColor aColor, float aPen, int aOn,
                                  float aOff)
{
    TOutlineDrawOptions o = aBase;
    o.LineColor = aColor;
    o.NodeColor = aColor;
    o.PenWidth = aPen;
    o.FillOutline = false;
    o.ShowNodes = true;
    o.NodeRadiusOn = float(aOn);
    o.NodeRadiusOff = aOff;
    return o;
}

// Opaque grey stands in when the layer has no base layer or when that base layer is not a font
// master; the cast yields null in both cases.
TAlphaColor masterColor(const TBaseGlyphLayer &aLayer)
{
    const auto *master = dynamic_cast<const TFontMaster *>(aLayer.BaseLayer());
    return master ? master->Color() : 0xFF808080;
}

} // namespace

// Draws the other masters at the same origin as the active layer, each in its master's colour.
// Visibility is decided by the base layer, so a layer without one is skipped.
void TGlyphEditPainterBase::DrawMasters()
{
    TGlyphContainer *glyph = Glyph();
    if (!glyph)
        return;
    TGlyphLayers &layers = glyph->Layers();
    for (int i = 0; i < layers.Count(); ++i) {
        TGlyphLayerMaster *layer = layers.Items(i);
        if (layer == fActiveLayer || !layer->BaseLayer() || !layer->BaseLayer()->IsVisible())
            continue;
        InitDrawOptions();
        DrawLayer(*layer, masterOptions(fOutlineDrawOptions, masterColor(*layer), DPIValueS1, DPIValue2, DPIValueS1D5),
                  fOrigin.toPoint());
    }
}

namespace {

// Only TGlyphLayerNew carries the issue lists. A layer of another type counts as having no issues,
// and an entry in either list is enough for a yes.
bool hasIssues(TBaseGlyphLayer &aLayer)
{
    auto *layer = dynamic_cast<TGlyphLayerNew *>(&aLayer);
    return layer && (!layer->CompatibilityIssues().IsEmpty() || !layer->CompatibilityIssuesExtended().IsEmpty());
}

// By location, then name.
bool logicallyBefore(const TBaseGlyphLayer *a, const TBaseGlyphLayer *b)
{
    const TBaseLayer *la = a->BaseLayer(), *lb = b->BaseLayer();
    // Layers with a base layer sort before those without. Two layers without one compare as equal
    // in both directions, which std::stable_sort needs for a consistent order.
    if (!la || !lb)
        return la != nullptr && lb == nullptr;
    const TVarTuple &ta = la->Tuple(), &tb = lb->Tuple();
    // The first differing coordinate decides, so (0, 1) comes before (1, 0). The name is only a
    // tie-break for layers at the same location.
    if (ta != tb)
        return std::lexicographical_compare(ta.begin(), ta.end(), tb.begin(), tb.end());
    return la->Name() < lb->Name();
}

// Gives null both for an index past the end and for an element that is not a path, so callers can
// walk two layers in parallel and skip whatever does not pair up. The index must not be negative,
// as only the upper end is tested.
const TContour *pathAt(const TBaseGlyphLayer &aLayer, int aElement)
{
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    if (aElement >= elements.Count())
        return nullptr;
    const TOutlinePath *path = elements[aElement]->AsPath();
    return path ? &path->Contour() : nullptr;
}

} // namespace

// Font units grow upwards and canvas pixels downwards, hence the minus for Y. With the origin at
// (100, 300) and a scale of 0.5, the point (200, 400) lands at (200, 100). The result is not
// rounded, and the origin is a parameter because each compared master may have its own.
QPointF TGlyphEditPainterBase::AtOrigin(const QPoint &aOrigin, const TCoordinatePoint &aPoint) const
{
    return {aOrigin.x() + aPoint.X * fScaleFactor, aOrigin.y() - aPoint.Y * fScaleFactor};
}

// Chooses the layers to compare, sorts them, works out a common column width and then draws each
// with its boxes, mismatches, connections and labels. The default master must exist, since it may
// be added to the list below.
void TGlyphEditPainterBase::DrawCompatibility()
{
    TGlyphContainer *glyph = Glyph();
    TFontContainer *font = Font();
    if (!glyph || !font || !glyph->Layers().DefaultMaster())
        return;
    const TCompatibilityOptions options = fVeltraneProject->ShowCompatibility;
    TGlyphLayers &layers = glyph->Layers();
    // The active layer goes in first and is skipped in the loop, so it is present exactly once
    // whatever the options say. The search for its index after sorting relies on that.
    std::vector<TBaseGlyphLayer *> shown{fActiveLayer};
    bool anyIssues = false;
    for (int i = 0; i < layers.Count(); ++i) {
        TGlyphLayerMaster *layer = layers.Items(i);
        if (layer == fActiveLayer)
            continue;
        // Evaluated for layers that end up hidden too, because anyIssues decides below whether the
        // default master joins the list.
        const bool issues = hasIssues(*layer);
        anyIssues = anyIssues || issues;
        // copAllMasters wins over everything else. Without it, copIncompatible picks the layers
        // with issues regardless of visibility, and with neither option the visibility of the base
        // layer decides.
        if (options.Contains(copAllMasters)
            || (options.Contains(copIncompatible) ? issues
                                                   : layer->BaseLayer() && layer->BaseLayer()->IsVisible()))
            shown.push_back(layer);
    }
    // When only incompatible masters are asked for and there are some, the default master is shown
    // beside them even if it has no issues itself. The search avoids a second entry when it is the
    // active layer or was already picked.
    TGlyphLayerMaster *defaultMaster = layers.DefaultMaster();
    if (options.Contains(copIncompatible) && !options.Contains(copAllMasters) && anyIssues
        && std::find(shown.begin(), shown.end(), defaultMaster) == shown.end())
        shown.push_back(defaultMaster);
    std::stable_sort(shown.begin(), shown.end(), logicallyBefore);
    // The index has to be taken after the sort, since it is the fixed point from which
    // CompatibilityOrigin counts the steps of all other layers.
    const int active = int(std::find(shown.begin(), shown.end(), fActiveLayer) - shown.begin());
    double column = 0;
    for (TBaseGlyphLayer *layer : shown) {
        // The column is the widest advance or ink width among the shown layers, in font units. An
        // advance of 600 with ink 650 wide gives 650, so one shared step leaves room for the
        // widest drawing.
        column = std::max(column, double(std::lrint(layer->Metrics().AdvanceWidth())));
        const TDoubleRect ink = layer->Outline()->BoundingBoxInk();
        column = std::max(column, double(std::lrint(ink.Right - ink.Left)));
    }
    const bool offset = options.Contains(copOffset);
    QPoint previousOrigin;
    for (int i = 0; i < int(shown.size()); ++i) {
        TBaseGlyphLayer &layer = *shown[size_t(i)];
        // Without copOffset all layers lie on top of each other at the painter's origin. The
        // origins are reported in drawing order, which is the sorted order.
        const QPoint origin =
            offset ? CompatibilityOrigin(fOrigin.toPoint(), column, font->UnitsPerEm(), fScaleFactor, i, active)
                   : fOrigin.toPoint();
        fReport.CompatibilityOrigins << origin;
        const TOutlineElements &elements = layer.Outline()->Elements();
        // Component boxes in red.
        QPen boxPen(AlphaToQColor(0xFFFF0000));
        boxPen.setWidthF(DPIValue2);
        fCanvas->setPen(boxPen);
        fCanvas->setBrush(Qt::NoBrush);
        fCanvas->setOpacity(0.6);
        for (int e = 0; e < elements.Count(); ++e)
            if (elements[e]->AsComponent()) {
                // The vertical flip in AtOrigin can turn the two corners into a rectangle of
                // negative height; normalized() puts that right before drawing.
                const TDoubleRect box = elements[e]->VisualBoundingBox();
                fCanvas->drawRect(QRectF(AtOrigin(origin, {box.Left, box.Bottom}), AtOrigin(origin, {box.Right, box.Top}))
                                      .normalized());
            }
        // The opacity belongs to the painter's state, so it has to go back to 1 before the
        // outlines and connections that follow.
        fCanvas->setOpacity(1);
        // The active layer's outline is not drawn in this method; it only gets its component
        // boxes, connections and labels here.
        if (&layer != fActiveLayer) {
            InitDrawOptions();
            bool paths = false;
            for (int e = 0; e < elements.Count() && !paths; ++e)
                paths = elements[e]->AsPath() != nullptr;
            // Red marks a layer with compatibility issues and green one without, in place of the
            // master's own colour that DrawMasters uses.
            TOutlineDrawOptions o = masterOptions(fOutlineDrawOptions, hasIssues(layer) ? 0xFFFF0000 : 0xFF008000,
                                                  DPIValueS1, DPIValue2, DPIValueS1D5);
            // Nodes are switched on only if the layer has at least one path, so a layer built
            // purely from components is drawn without them.
            o.ShowNodes = paths;
            DrawLayer(layer, o, origin);
            DrawFirstMismatches(layer, origin);
        }
        // Each layer is joined to the one before it in sorted order, not to the active one. Three
        // layers thus give two sets of connections, and the first layer has none.
        if (i > 0)
            DrawConnections(*shown[size_t(i - 1)], previousOrigin, layer, origin);
        // Labels appear only when the masters are spread out; at a common origin they would be
        // written over each other.
        if (offset)
            DrawCompatibilityLabels(layer, origin);
        previousOrigin = origin;
    }
}

// Marks, for each pair of paths with the same element index, the first point of aMaster that has
// no counterpart or a different on/off-curve type in the active layer. If the active contour has 4
// points and the other starts with the same 4 types and has a fifth, that fifth point is marked.
void TGlyphEditPainterBase::DrawFirstMismatches(TBaseGlyphLayer &aMaster, const QPoint &aOrigin)
{
    const int count = std::min(aMaster.Outline()->Elements().Count(), fActiveLayer->Outline()->Elements().Count());
    for (int e = 0; e < count; ++e) {
        const TContour *own = pathAt(*fActiveLayer, e), *other = pathAt(aMaster, e);
        if (!own || !other)
            continue;
        for (int j = 0; j < other->Count(); ++j)
            if (j >= own->Count() || own->Items(j)->OnCurve != other->Items(j)->OnCurve) {
                const QPointF at = AtOrigin(aOrigin, other->Items(j)->Coordinate);
                DrawRedDot(at);
                // DrawRedDot leaves no pen and a red brush behind, so both are set again to get an
                // open ring around the dot.
                fCanvas->setPen(AlphaToQColor(0xFFFF0000));
                fCanvas->setBrush(Qt::NoBrush);
                fCanvas->drawEllipse(at, fWorkingPointHalfSize, fWorkingPointHalfSize);
                // Later points would often differ merely because of the first mismatch, so one
                // mark per contour is drawn and the outer loop goes on with the next element.
                break;
            }
    }
}

// Joins matching elements of two neighbouring layers. Elements pair by index and points by their
// index in the contour; which points get a line depends on the options and on the active layer's
// selection.
void TGlyphEditPainterBase::DrawConnections(TBaseGlyphLayer &aFrom, const QPoint &aFromOrigin, TBaseGlyphLayer &aTo,
                                            const QPoint &aToOrigin)
{
    const TCompatibilityOptions options = fVeltraneProject->ShowCompatibility;
    TGlyphLayerSelection &selection = fActiveLayer->Selection();
    const bool pointMode = fActiveLayer->SelectionMode() == smPoint;
    const bool anySelection = selection.PointSelection().Count() > 0 || selection.ElementSelection().Count() > 0;
    auto connect = [&](const QPointF &a, const QPointF &b, bool aSelected, bool aMismatch) {
        SetStrokeStyle(aSelected ? glsCompSelectedPoint : glsCompPoint);
        // Only the colour of the pen is replaced, so the width and pattern chosen by the stroke
        // style for selected or plain points survive a mismatch.
        if (aMismatch) {
            QPen pen = fCanvas->pen();
            pen.setColor(AlphaToQColor(0xFFFF0000));
            fCanvas->setPen(pen);
        }
        DrawLineCrisp(a, b);
        fCanvas->setPen(AlphaToQColor(0xFFFF0000));
        fCanvas->setBrush(Qt::NoBrush);
        fCanvas->setOpacity(0.6);
        fCanvas->drawEllipse(a, fWorkingPointHalfSize, fWorkingPointHalfSize);
        fCanvas->drawEllipse(b, fWorkingPointHalfSize, fWorkingPointHalfSize);
        fCanvas->setOpacity(1);
    };
    const TOutlineElements &from = aFrom.Outline()->Elements(), &to = aTo.Outline()->Elements();
    for (int e = 0; e < std::min(from.Count(), to.Count()); ++e) {
        const TOutlineComponent *c1 = from[e]->AsComponent(), *c2 = to[e]->AsComponent();
        // Two components are joined by a single line between the same corner of their boxes. The
        // line turns red when they place different glyphs.
        if (c1 && c2) {
            const TDoubleRect b1 = from[e]->VisualBoundingBox(), b2 = to[e]->VisualBoundingBox();
            connect(AtOrigin(aFromOrigin, {b1.Left, b1.Bottom}), AtOrigin(aToOrigin, {b2.Left, b2.Bottom}), false,
                    c1->Component().fGlyph != c2->Component().fGlyph);
            continue;
        }
        const TContour *a = pathAt(aFrom, e), *b = pathAt(aTo, e);
        if (!a || !b)
            continue;
        auto pair = [&](int j, bool aSelected) {
            // The counts may differ between the contours, and the loop below runs to the larger
            // one, so an index that is missing on either side is dropped here.
            if (j < a->Count() && j < b->Count())
                connect(AtOrigin(aFromOrigin, a->Items(j)->Coordinate), AtOrigin(aToOrigin, b->Items(j)->Coordinate),
                        aSelected, a->Items(j)->OnCurve != b->Items(j)->OnCurve);
        };
        if (!options.Contains(copAllConnections) && !anySelection) {
            // The recommended start point only, the later layer's first.
            const int start = b->RecommendedStartPoint > 0 ? b->RecommendedStartPoint : a->RecommendedStartPoint;
            if (start > 0)
                pair(start, false);
            continue;
        }
        for (int j = 0; j < std::max(a->Count(), b->Count()); ++j) {
            // The selection is that of the active layer, even when neither of the two layers is
            // the active one. It is applied by element and point index, which stand for the same
            // point across the masters.
            const bool selected = pointMode && selection.PointSelectionExists(e, j);
            // With copAllConnections each pair is drawn. Otherwise, selected points in point mode
            // limit the lines to themselves, and any other kind of selection leaves just the first
            // point of each contour.
            if (options.Contains(copAllConnections) || (pointMode && selection.PointSelection().Count() > 0 ? selected
                                                                                                              : j == 0))
                pair(j, selected);
        }
    }
}

// Writes the master's name at its ink box and a caption at each contour and component. The caller
// has already placed aOrigin, so the labels move with the offset drawing.
void TGlyphEditPainterBase::DrawCompatibilityLabels(TBaseGlyphLayer &aLayer, const QPoint &aOrigin)
{
    fCanvas->setPen(AlphaToQColor(fColorText));
    fCanvas->setOpacity(1);
    const int ascent = fCanvas->fontMetrics().ascent();
    auto text = [&](const QPointF &aTopLeft, const QString &aText) {
        // drawText expects the baseline, while the callers think in terms of the top left corner;
        // adding the ascent converts one to the other.
        fCanvas->drawText(QPointF(aTopLeft.x(), aTopLeft.y() + ascent), aText);
    };
    const TDoubleRect ink = aLayer.Outline()->BoundingBoxInk();
    if (aLayer.BaseLayer())
        text(AtOrigin(aOrigin, {ink.Left, ink.Bottom}) - QPointF(0, 4 * DPIValue10), aLayer.BaseLayer()->Name());
    const QPointF shift(5 * DPIValue10, 2 * DPIValue10);
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    // Contours and members are counted separately from 0. A path, a component and another path are
    // labelled Contour 0, Member 0 and Contour 1, so the numbers are not element indices.
    int contour = 0, member = 0;
    for (int e = 0; e < elements.Count(); ++e) {
        if (const TOutlinePath *path = elements[e]->AsPath()) {
            if (path->Contour().Count() > 0)
                text(AtOrigin(aOrigin, path->Contour().Items(0)->Coordinate) - shift,
                     QStringLiteral("Contour %1 with %2 points").arg(contour).arg(path->Contour().Count()));
            // An empty contour has no first point to hang a label on, but it still uses up its
            // number, so the contours after it keep theirs.
            ++contour;
        } else if (const TOutlineComponent *component = elements[e]->AsComponent()) {
            const TDoubleRect box = elements[e]->VisualBoundingBox();
            // A component may have no glyph; it is then labelled with its number and an empty
            // name.
            const TGlyphContainerLookups *placed = component->Component().fGlyph;
            text(AtOrigin(aOrigin, {box.Left, box.Bottom}) - shift,
                 QStringLiteral("Member %1 Glyph %2").arg(member).arg(placed ? placed->GlyphName() : QString()));
            ++member;
        }
    }
}

// Draws the mask of a master layer in grey beneath the later overlays. Only TGlyphLayerMaster has
// a mask, so on any other active layer the cast fails and nothing happens.
void TGlyphEditPainterBase::DrawMask()
{
    auto *master = dynamic_cast<TGlyphLayerMaster *>(fActiveLayer);
    if (!master || !fVeltraneProject->MaskVisible || !master->HasMask())
        return;
    InitDrawOptions();
    TOutlineDrawOptions o = masterOptions(fOutlineDrawOptions, 0xFF808080, 1, DPIValue2, DPIValueS1D5);
    TOutlinePositionScaleTransformData transform = fOutlinePositionScaleTransformData;
    // Qt allows one active painter per image, so fCanvas has to end before DrawItDirect draws on
    // fImage. begin() starts with default painter state, which is why the font is kept and put
    // back; pen, brush and opacity must be set again by whoever draws next.
    const QFont font = fCanvas->font();
    fCanvas->end();
    DrawItDirect::DrawOutline(*fImage, master->Mask().Outline()->Elements(), o, transform);
    fCanvas->begin(fImage);
    fCanvas->setFont(font);
}

// --- Stage E ------------------------------------------------------------------------------

void TGlyphEditPainterBase::DrawInformationTexts()
{
    if (ColorMode())
        return;
    QStringList texts;
    if (!fActiveLayer->IsMaster())
        texts << QStringLiteral("Interpolated");
    if (const TGlyphContainer *glyph = Glyph(); glyph && glyph->AutoAttach())
        texts << QStringLiteral("Auto Attach");
    int quadratic = 0, cubic = 0;
    const TOutlineElements &elements = fActiveLayer->Outline()->Elements();
    // The conditional picks the counter to increment: cubic for bcCubicCFF, quadratic for any
    // other curve type. Components are not counted, and the mixed text needs at least one contour
    // of each kind.
    for (int e = 0; e < elements.Count(); ++e)
        if (const TOutlinePath *path = elements[e]->AsPath())
            ++(path->Contour().BezierCurve() == bcCubicCFF ? cubic : quadratic);
    if (quadratic > 0 && cubic > 0)
        texts << QStringLiteral("Mixed contours: %1 quadratic, %2 cubic").arg(quadratic).arg(cubic);
    fCanvas->setPen(AlphaToQColor(0xFF000080));
    fCanvas->setOpacity(1);
    // The line height is measured on a sample with tall and descending letters, so the spacing
    // does not depend on which texts are shown.
    const int advance = fCanvas->fontMetrics().boundingRect(QStringLiteral("WinYAJpg-H")).height() + DPIValue4;
    int y = DPIValue8;
    for (const QString &text : texts) {
        fCanvas->drawText(QPoint(DPIValue8, y + fCanvas->fontMetrics().ascent()), text);
        y += advance;
    }
    // The same list that was drawn goes into the report. In colour mode the early return leaves
    // the report's texts untouched.
    fReport.Info = texts;
}

void TGlyphEditPainterBase::DrawColorGlyphSelection()
{
    if (fActiveLayer->SelectionMode() != smColorCOLR)
        return;
    // While a selection preview exists it replaces the stored selection, so the overlay follows an
    // unfinished selection without the layer being changed.
    const TElementSelection &selection =
        fSelectionPreview ? fSelectionPreview->ColorGlyphs : fActiveLayer->Selection().ColorGlyphSelection();
    if (selection.Count() == 0)
        return;
    // The selected layers' own outlines, over the colours, so that a layer
    // hidden under others still shows where it is.
    TOutlineDrawOptions o = fOutlineDrawOptions;
    // Everything that could cover or clutter the colours is turned off, leaving a plain red line.
    // These changes are made on a copy, so fOutlineDrawOptions stays as it was for other overlays.
    o.GlyphDrawMode = gdmMonochrome;
    o.FillOutline = false;
    o.DrawLine = true;
    o.LineColor = 0xFFFF0000;
    o.FillBackground = false;
    o.ShowMetrics = false;
    o.ShowNodes = false;
    o.ShowUnderline = false;
    o.ShowStrikethrough = false;
    const QFont font = fCanvas->font();
    fCanvas->end();
    // The instance owns the layer being drawn, so it is kept until DrawOutline returns and is
    // released before the next index. An index that yields no instance is skipped.
    for (int index : selection.List())
        if (const std::unique_ptr<TLayerInstance> instance = fActiveLayer->ColorLayerInstance(index))
            DrawItDirect::DrawOutline(*fImage, instance->Layer()->Outline()->Elements(), o,
                                      fOutlinePositionScaleTransformData);
    fCanvas->begin(fImage);
    fCanvas->setFont(font);
}

void TGlyphEditPainterBase::DrawSelectedElements()
{
    if (ColorMode() || fActiveLayer->SelectionMode() != smElement)
        return;
    // During a move the shapes come from fMovingLayer but the selection still comes from the
    // active layer or the preview. The element indices must therefore mean the same elements in
    // both layers.
    TBaseGlyphLayer &layer = fMovingLayer ? *fMovingLayer : *fActiveLayer;
    const TElementSelection &selection =
        fSelectionPreview ? fSelectionPreview->Elements : fActiveLayer->Selection().ElementSelection();
    if (selection.Count() == 0)
        return;
    fReport.SelectedElements = selection.List();
    TOutlineDrawOptions o = fOutlineDrawOptions;
    o.FillOutline = false;
    o.LineColor = 0xFFFF0000;
    const QFont font = fCanvas->font();
    fCanvas->end();
    DrawItDirect::DrawSelectedElements(*fImage, layer.Outline()->Elements(), selection,
                                       fOutlinePositionScaleTransformData, o);
    fCanvas->begin(fImage);
    fCanvas->setFont(font);
}

// A point outside the visible area is neither drawn nor counted, so IssueMarks is the number of
// marks in view and not the number of issues in the glyph.
void TGlyphEditPainterBase::DrawIndicatorAtUnits(int aIndex, const TCoordinatePoint &aPoint)
{
    const QPoint pos = UnitsToCanvas(aPoint.X, aPoint.Y);
    if (!fRect.contains(pos))
        return;
    DrawIndicator(aIndex, pos);
    ++fReport.IssueMarks;
}

// Needs both the display switch and problem detection, and an outline that permits validation.
// Unlike DrawWarningPoints it draws nothing at all once OpenContours is above 1.
void TGlyphEditPainterBase::DrawIntersections()
{
    if (ColorMode() || !ShowIntersections || !EnableGlyphProblemDetection || OpenContours > 1
        || !fActiveLayer->Outline()->AllowValidation())
        return;
    TOutlineIssues &issues = fActiveLayer->Issues();
    for (const TCoordinatePoint &point : issues.IntersectingComponentsPoints())
        DrawIndicatorAtUnits(2, point);
    for (const TCoordinatePoint &point : issues.IntersectingContoursPoints())
        DrawIndicatorAtUnits(2, point);
}

void TGlyphEditPainterBase::DrawWarningPoints()
{
    if (ColorMode() || !ShowWarningPoints || !EnableGlyphProblemDetection
        || !fActiveLayer->Outline()->AllowValidation())
        return;
    TOutlineIssues &issues = fActiveLayer->Issues();
    // The issue lists hold element and point indices, not positions. An entry that no longer
    // matches a path or a point of the outline is skipped instead of being looked up.
    auto pointsOf = [&](const TPointSelection &aPoints, int aIndicator) {
        for (int i = 0; i < aPoints.Count(); ++i) {
            const TPointSelectionItem &item = aPoints.Items(i);
            const TContour *contour = pathAt(*fActiveLayer, item.ElementIndex);
            if (contour && item.PointIndex >= 0 && item.PointIndex < contour->Count())
                DrawIndicatorAtUnits(aIndicator, contour->Items(item.PointIndex)->Coordinate);
        }
    };
    pointsOf(issues.DuplicateKnots(), 3);
    for (const TCoordinatePoint &point : issues.OffCurveExtremePoints())
        DrawIndicatorAtUnits(2, point);
    pointsOf(issues.RedundantPoints(), 3);
    pointsOf(issues.SuspiciousPoints(), 3);
    // With OpenContours above 1 only the marks for tiny contours are left out; the point warnings
    // above have already been drawn.
    if (OpenContours > 1)
        return;
    const TElementSelection &small = issues.OneAndTwoPointsContours();
    for (int i = 0; i < small.Count(); ++i)
        if (const TContour *contour = pathAt(*fActiveLayer, small.Items(i)))
            for (int j = 0; j < contour->Count(); ++j)
                DrawIndicatorAtUnits(3, contour->Items(j)->Coordinate);
}

// Shows the guideline being dragged. Diagonal lines are worked out in font units from the drag
// data, while horizontal and vertical ones simply follow the pointer across the canvas.
void TGlyphEditPainterBase::DrawMovingGuideline()
{
    if (!GuidelineDragGlyphMode(fGlyphMode))
        return;
    TGuideLineSettings &guides = fVeltraneProject->GuideLines();
    if (!guides.ShowGuidelines() || !fDragData)
        return;
    // The OR forces full opacity: 0x00FF0000 becomes 0xFFFF0000, and an alpha already in the
    // colour is overridden.
    SetStroke(guides.GuideLineStyle(), ColorToARGB(guides.GuideColor()) | 0xFF000000u);
    // Width plus height is at least as long as the diagonal: 800 and 600 give 1400 against 1000.
    // Drawn that far in both directions, a line through a visible point crosses the whole view.
    const double reach = (fRectUnits.Right - fRectUnits.Left) + (fRectUnits.Bottom - fRectUnits.Top);
    auto through = [&](const TCoordinatePoint &a, double aAngle) {
        const double dx = std::cos(aAngle) * reach, dy = std::sin(aAngle) * reach;
        DrawLineCrisp(UnitsToCanvas(a.X - dx, a.Y - dy), UnitsToCanvas(a.X + dx, a.Y + dy));
    };
    if (fGlyphMode == GM_MoveGuidelineDiagonalStarted) {
        // The stored guideline keeps its position during the drag, so the offset is added to its
        // first point here. Its angle is in degrees and is converted to radians for through().
        if (const auto *line = dynamic_cast<const TGuidelineDiagonal *>(fDragData->SelectedGuideline()))
            through({double(line->Point1().X + fDragData->DiffUnits().X),
                     double(line->Point1().Y + fDragData->DiffUnits().Y)},
                    line->GetAngle() * M_PI / 180);
    } else if (fGlyphMode == GM_MoveGuidelineDiagonalAngleStarted) {
        const TCoordinatePoint &a = fDragData->PointStartUnits(), &b = fDragData->PointEndUnits();
        // While the angle is dragged the line passes through the start point towards the current
        // end point. If both coincide there is no direction yet and nothing is drawn.
        if (a.X != b.X || a.Y != b.Y)
            through(a, std::atan2(b.Y - a.Y, b.X - a.X));
    } else if (fGlyphMode == GM_GuidelineHorizontalStarted || fGlyphMode == GM_MoveGuidelineHorizontalStarted) {
        DrawLineCrisp(QPointF(0, fEndPoint.y()), QPointF(fRect.width(), fEndPoint.y()));
    } else {
        // All remaining modes accepted by GuidelineDragGlyphMode end up here as a vertical line.
        DrawLineCrisp(QPointF(fEndPoint.x(), 0), QPointF(fEndPoint.x(), fRect.height()));
    }
}

// Draws the metric line under the drag. The side bearings are computed in font units from the
// metrics and the drag offset, whereas top and bottom take the pointer's canvas position directly
// and are drawn with no italic angle.
void TGlyphEditPainterBase::DrawMovingMetricLine()
{
    if (!fActiveMetrics)
        return;
    const TAlphaColor color = ColorToARGB(fVeltraneProject->Metrics().LineColor()) | 0xFF000000u;
    SetStroke(glsLine, color);
    const TOutlineMetrics &metrics = fActiveLayer->Metrics();
    // Before there is drag data the offset is 0, so the line shows at its current place. With the
    // left bearing at 50, a caret offset of 10 and a drag of -5 it is drawn at 55 units.
    const int dx = fDragData ? fDragData->DiffUnits().X : 0;
    const int caret = fActiveMetrics->CaretOffset();
    switch (fGlyphMode) {
    case GM_MoveBearingLeftStarted:
        DrawMetricLine(false, UnitsToCanvas(metrics.PosLSB() + caret + dx, 0).x(), color, 0, fItalicAngle, -1);
        break;
    case GM_MoveBearingRightStarted:
        DrawMetricLine(false, UnitsToCanvas(metrics.PosRSB() + caret + dx, 0).x(), color, 1, fItalicAngle, -1);
        break;
    case GM_MoveBearingTopStarted:
        DrawMetricLine(true, fEndPoint.y(), color, 2, 0, -1);
        break;
    case GM_MoveBearingBottomStarted:
        DrawMetricLine(true, fEndPoint.y(), color, 3, 0, -1);
        break;
    default:
        break;
    }
}

// The preview belongs to the active layer alone; temporary and moving layers use their own
// selection. The cast is needed because Selection() has no const form here, and nothing is changed
// through it. The result is a reference, so it must not be kept beyond the preview or the layer.
const TPointSelection &TGlyphEditPainterBase::ShownPointSelection(const TBaseGlyphLayer &aLayer) const
{
    if (fSelectionPreview && &aLayer == fActiveLayer)
        return fSelectionPreview->Points;
    return const_cast<TBaseGlyphLayer &>(aLayer).Selection().PointSelection();
}

// Draws the indicators of one contour, then the optional lines between points and the optional
// first and last marks. Points outside the view get no indicator, and a selected one out of view
// is not reported either.
void TGlyphEditPainterBase::DrawContourPoints(const TContour &aContour, int aElement, const TBaseGlyphLayer &aLayer)
{
    const TPointSelection &selection = ShownPointSelection(aLayer);
    for (int i = 0; i < aContour.Count(); ++i) {
        const TTrueTypePoint &point = *aContour.Items(i);
        const QPoint pos = UnitsToCanvas(point.Coordinate.X, point.Coordinate.Y);
        if (!fRect.contains(pos))
            continue;
        const bool selected = selection.PointSelectionExists(aElement, i);
        // Layers are compared by address, so points of a temporary preview layer never reach the
        // report. While a move is running the moving layer counts instead of the active one.
        if (selected && &aLayer == (fMovingLayer ? fMovingLayer : fActiveLayer))
            fReport.SelectedPoints.append({aElement, i});
        // Indicators come in pairs, plain and selected: 6 and 7 for a corner, 8 and 9 for an
        // off-curve point, 10 and 11 for a smooth on-curve point.
        const int index = point.OnCurve ? (aContour.GetPointInfo(i).IsSmooth ? 10 : 6) : 8;
        DrawIndicator(index + (selected ? 1 : 0), pos);
    }
    if (ShowConnectionsBetweenPoints) {
        fCanvas->setPen(QPen(AlphaToQColor(0xFF808080), 1));
        for (int i = 0; i < aContour.Count(); ++i) {
            const TTrueTypePoint &a = *aContour.Items(i), &b = *aContour.Items((i + 1) % aContour.Count());
            // True unless both points are on the curve. The modulo joins the last point to the
            // first: with 4 points, index 3 pairs with 0.
            if (a.OnCurve != b.OnCurve || !a.OnCurve)
                DrawLineCrisp(UnitsToCanvas(a.Coordinate.X, a.Coordinate.Y), UnitsToCanvas(b.Coordinate.X, b.Coordinate.Y));
        }
    }
    if (ShowFirstAndLastPointIndicators && aContour.Count() > 0) {
        auto mark = [&](int aIndex, int aIndicator) {
            const TTrueTypePoint &p = *aContour.Items(aIndex);
            const QPoint pos = UnitsToCanvas(p.Coordinate.X, p.Coordinate.Y);
            if (fRect.contains(pos))
                DrawIndicator(aIndicator, pos - QPoint(fIndicatorSizeDiv2, 0));
        };
        // The last point is marked before the first, so the first mark stays on top where they
        // meet. A contour with a single point gets only the first mark.
        if (aContour.Count() >= 2)
            mark(aContour.Count() - 1, 5);
        mark(0, 4);
    }
}

// aForce skips the test of the selection mode, as the tool previews draw points of temporary
// layers whatever the mode is. Colour mode suppresses the points even then.
void TGlyphEditPainterBase::DrawPoints(TBaseGlyphLayer &aLayer, bool aForce)
{
    if (ColorMode() || (!aForce && aLayer.SelectionMode() != smPoint))
        return;
    const TOutlineElements &elements = aLayer.Outline()->Elements();
    for (int e = 0; e < elements.Count(); ++e)
        if (const TOutlinePath *path = elements[e]->AsPath())
            DrawContourPoints(path->Contour(), e, aLayer);
    // The point held by the drag is circled whichever layer was passed in, since it comes from the
    // drag data and not from aLayer.
    if (fDragData && fDragData->SelectedPoint()) {
        SetStroke(glsWorkPoint, 0xFF808080);
        const TCoordinatePoint &c = fDragData->SelectedPoint()->Coordinate;
        const QPoint pos = UnitsToCanvas(c.X, c.Y);
        fCanvas->drawEllipse(QPointF(pos), DPIValue2, DPIValue2);
    }
}

// Draws the anchors of all sets of the glyph at the current location and collects their labels.
// The text is written in a second step, because the labels can only be spread once all of them are
// known.
void TGlyphEditPainterBase::DrawAnchors()
{
    TFontContainer *font = Font();
    TGlyphContainer *glyph = Glyph();
    TVarAnchorSetList *sets = nullptr;
    if (!font || !glyph || !fLayer || !fVeltraneProject->Anchors().Visible()
        || !font->GetFeatureSet().Anchors().FindByGlyph(glyph->GetGlyphIndex(), sets) || !sets)
        return;
    fCanvas->setPen(AlphaToQColor(0xFF808080));
    fCanvas->setOpacity(1);
    const QFontMetrics metrics = fCanvas->fontMetrics();
    const int h = metrics.boundingRect(QStringLiteral("WinYAJpg-H")).height() - DPIValue2;
    // Outside an anchor drag the difference is zero, so the same position formula serves for both
    // the still and the moving state.
    const TPoint diff = fGlyphMode == GM_MoveAnchorStarted && fDragData ? fDragData->DiffUnits() : TPoint{};
    const TAnchorSelection &selection = fActiveLayer->Selection().AnchorSelection();
    std::vector<TAnchorLabel> labels;
    for (int s = 0; s < sets->Count(); ++s) {
        const TVarAnchorSet &set = *sets->Items(s);
        // The anchors used below belong to this instance, so it has to stay alive until the inner
        // loop is done.
        const std::unique_ptr<TVarAnchorLayerInstance> instance = set.AnchorsLayers().InstanceNeededEx(*fLayer);
        if (!instance || !instance->Layer())
            continue;
        const TOTGPOSAnchorList &anchors = instance->Layer()->Anchors();
        for (int k = 0; k < anchors.Count(); ++k) {
            const TOTGPOSAnchor &anchor = *anchors.Items(k);
            if (anchor.IsNULL())
                continue;
            // An anchor is identified by its class, by whether the set is for marks, and by its
            // index in the list. Selected anchors with AutoAttach stay where they are during a
            // drag.
            const bool selected = selection.AnchorSelectionExists(set.AnchorClass()->Id(), set.Mark(), k);
            // A dragged anchor moves with the drag; its label keeps the class name.
            const QPoint pos = selected && !anchor.AutoAttach()
                                   ? UnitsToCanvas(anchor.XCoord() + diff.X, anchor.YCoord() + diff.Y)
                                   : UnitsToCanvas(anchor.XCoord(), anchor.YCoord());
            if (fRect.contains(pos))
                DrawIndicator(selected ? 1 : 0, pos);
            QString name = set.AnchorClass()->Name();
            // The first anchor carries the bare class name; later ones get their index, so a class
            // "top" gives "top" and "top 1". The suffix for the anchor type follows after that.
            if (k > 0)
                name += QStringLiteral(" %1").arg(k);
            switch (set.AnchorType()) {
            case atEntry:
                name += QStringLiteral(" [Entry]");
                break;
            case atExit:
                name += QStringLiteral(" [Exit]");
                break;
            case atMark:
                name += QStringLiteral(" [M]");
                break;
            case atBase:
                break;
            }
            TAnchorLabel label;
            label.vPointOrg = QPoint(pos.x() - DPIValue2, pos.y() - h);
            label.vAnchorName = name;
            // The extra width keeps a small gap between labels, as RepositionLabels treats it as
            // part of the text.
            label.vTextWidth = metrics.horizontalAdvance(name) + DPIValue4;
            labels.push_back(label);
        }
    }
    RepositionLabels(labels, h);
    fCanvas->setPen(AlphaToQColor(0xFF808080));
    for (const TAnchorLabel &label : labels) {
        // The rectangle reaches one h above and below vPointUse and the text is centred in it, so
        // vPointUse.y is the middle of the line and not its top. To the right it extends as far as
        // the canvas.
        fCanvas->drawText(QRect(label.vPointUse.x(), label.vPointUse.y() - h, fRect.width() - label.vPointUse.x(), 2 * h),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label.vAnchorName);
        fReport.AnchorLabels << label;
    }
}

// Restores the opacity but leaves the painter without a pen and with a red brush. Code that draws
// after it has to set its own.
void TGlyphEditPainterBase::DrawRedDot(const QPointF &aPos)
{
    fCanvas->setOpacity(0.8);
    fCanvas->setPen(Qt::NoPen);
    fCanvas->setBrush(AlphaToQColor(0xFFFF0000));
    fCanvas->drawEllipse(aPos, fWorkingPointHalfSize, fWorkingPointHalfSize);
    fCanvas->setOpacity(1);
}

void TGlyphEditPainterBase::DrawSnapIndicators()
{
    if (!fDragData || !fVeltraneProject)
        return;
    for (const TSnapSource *source : fDragData->SnapSources()) {
        // A snap to a point is shown by a dot alone. Other sources get a line across the view, and
        // in addition a dot if an outline point was involved.
        if (source->SnapElement() == sePoint) {
            DrawRedDot(UnitsToCanvas(source->Point1().X, source->Point1().Y));
            continue;
        }
        SetStrokeStyle(fVeltraneProject->GuideLines().GuideLineStyle());
        QPen pen = fCanvas->pen();
        pen.setWidthF(2);
        fCanvas->setPen(pen);
        const TCoordinatePoint &a = source->Point1(), &b = source->Point2();
        const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::hypot(dx, dy);
        // Two equal points have no direction, and dividing by their distance of zero would give
        // invalid coordinates. Otherwise the vector is scaled to the length of reach: (3, 4) has
        // length 5 and becomes (0.6, 0.8) times reach.
        if (length > 0) {
            const double reach = (fRectUnits.Right - fRectUnits.Left) + (fRectUnits.Bottom - fRectUnits.Top);
            const double ux = dx / length * reach, uy = dy / length * reach;
            DrawLineCrisp(UnitsToCanvas(a.X - ux, a.Y - uy), UnitsToCanvas(a.X + ux, a.Y + uy));
        }
        if (const TTrueTypePoint *point = source->TTPoint())
            DrawRedDot(UnitsToCanvas(point->Coordinate.X, point->Coordinate.Y));
    }
}

// Records the handle in the report and draws it as a translucent white shape with a stroke on top.
// aHorizontalEdge matters for skew handles only.
void TGlyphEditPainterBase::DrawHandle(TGlyphPaintHandleKind aKind, const QPoint &aPos, bool aHorizontalEdge)
{
    fReport.Handles << TGlyphPaintHandle{aKind, aPos};
    const QPointF c(aPos);
    const double r = fWorkingPointHalfSize;
    QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    if (aKind == phkSkew) {
        const double large = fWorkingPointSkewHalfSizeLarge, small = fWorkingPointSkewHalfSizeSmall;
        // A skew handle is long in the direction of its edge: wide and flat on the top and bottom
        // edges, narrow and tall on the left and right ones.
        box = aHorizontalEdge ? QRectF(c.x() - large, c.y() - small, 2 * large, 2 * small)
                              : QRectF(c.x() - small, c.y() - large, 2 * small, 2 * large);
    }
    fCanvas->setPen(Qt::NoPen);
    fCanvas->setBrush(Qt::white);
    fCanvas->setOpacity(0.8);
    if (aKind == phkRotate || aKind == phkCentre)
        fCanvas->drawEllipse(box);
    else
        fCanvas->drawRect(box);
    fCanvas->setOpacity(1);
    SetStrokeStyle(glsWorkPoint);
    // The centre is a white disc with a diagonal cross and no ring, which sets it apart from the
    // rotate handles. All other kinds are outlined in the shape they were filled with.
    if (aKind == phkCentre) {
        DrawLineCrisp(box.topLeft(), box.bottomRight());
        DrawLineCrisp(box.topRight(), box.bottomLeft());
    } else if (aKind == phkRotate) {
        fCanvas->drawEllipse(DrawItDirect::OffsetRectByHalfStroke(box, fCanvas->pen().widthF()));
    } else {
        DrawRectCrisp(box);
    }
}

// Draws the zoom rectangle if one is being dragged, then the frame around the selection with the
// handles for the current tool. The reported frame and handles use canvas pixels.
void TGlyphEditPainterBase::DrawSelectionFrame()
{
    if (fGlyphMode == GM_ZoomInStarted) {
        QPen pen(AlphaToQColor(0xFF0000FF));
        pen.setWidthF(DPIValueS1);
        fCanvas->setPen(pen);
        fCanvas->setBrush(AlphaToQColor(0x408DBFF4));
        const double slant = fDragData ? fDragData->SlantWidth() : 0;
        // The slant is the length of the horizontal edges of a parallelogram. From (10, 10) to
        // (110, 60) with 80, the corners are (10, 10), (90, 10), (110, 60) and (30, 60).
        if (std::abs(slant) > 0.0001)
            fCanvas->drawPolygon(QPolygonF({QPointF(fStartPoint), QPointF(fStartPoint.x() + slant, fStartPoint.y()),
                                            QPointF(fEndPoint), QPointF(fEndPoint.x() - slant, fEndPoint.y())}));
        else
            fCanvas->drawRect(QRect(fStartPoint, fEndPoint).normalized());
    }
    // While points or elements are being dragged the frame and its handles are left out
    // altogether.
    switch (fGlyphMode) {
    case GM_MovePointsStarted:
    case GM_MoveElementsStarted:
    case GM_PointWorkingPointStarted:
    case GM_ContourWorkingPointStarted:
        return;
    default:
        break;
    }
    SetStrokeStyle(glsSelect);
    TGlyphLayerSelection &selection = fActiveLayer->Selection();
    TSelectionBoundingBoxes &boxes = fActiveLayer->SelectionBoundingBoxes();
    const TElementSelectionMode mode = fActiveLayer->SelectionMode();
    auto canvasRect = [&](const TDoubleRect &aBox) {
        // Width and height are the distances between the box's edges.
        const QPoint a = UnitsToCanvas(aBox.Left, aBox.Top), b = UnitsToCanvas(aBox.Right, aBox.Bottom);
        return QRect(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::abs(b.x() - a.x()),
                     std::abs(b.y() - a.y()));
    };
    // Colour glyphs get a bare frame without handles, and it is not entered in the report.
    if (mode == smColorCOLR && selection.ColorGlyphSelection().Count() > 0) {
        const QRect frame = canvasRect(boxes.ColorGlyph());
        DrawRectCrisp(QRectF(frame.left(), frame.top(), frame.width(), frame.height()));
        return;
    }
    if (fActiveLayer->Outline()->Elements().Count() == 0)
        return;
    TDoubleRect box{};
    if (mode == smElement && selection.ElementSelection().Count() > 0)
        box = boxes.Elements();
    else if (mode == smPoint && selection.PointSelection().Count() > 0)
        box = selection.GetPointSelectionMode() == psmMove ? TDoubleRect{} : boxes.Point();
    else
        return;
    const double width = std::abs(box.Right - box.Left), height = std::abs(box.Bottom - box.Top);
    // Measured in font units. An extent of 0.1 or less counts as flat, and a flat direction gets
    // no resize handles, as there is nothing to scale along it.
    const bool horizontal = width > 0.1, vertical = height > 0.1;
    const QRect frame = canvasRect(box);
    QRect handles = frame;
    // Small selections get their handles spread apart so that they do not cover each other. At a
    // width of 4 and a fWorkDist of 20, each side grows by 8. The drawn and reported frame keeps
    // its true size.
    if (handles.width() < fWorkDist) {
        const int grow = (fWorkDist - handles.width()) / 2;
        handles.adjust(-grow, 0, grow, 0);
    }
    if (handles.height() < fWorkDist) {
        const int grow = (fWorkDist - handles.height()) / 2;
        handles.adjust(0, -grow, 0, grow);
    }
    // QRect's right and bottom are one pixel in; the handles sit on the edges.
    const int left = handles.left(), top = handles.top(), right = handles.left() + handles.width(),
              bottom = handles.top() + handles.height();
    const int midX = (left + right) / 2, midY = (top + bottom) / 2;
    if (horizontal || vertical) {
        fReport.HasFrame = true;
        fReport.Frame = frame;
        DrawRectCrisp(QRectF(frame.left(), frame.top(), frame.width(), frame.height()));
    } else if (mode == smElement) {
        // A selected element without any extent would have no visible frame, so one handle marks
        // its place instead.
        DrawHandle(phkResize, QPoint(frame.left() + frame.width() / 2, frame.top() + frame.height() / 2));
    }
    switch (selection.GetUserSelector()) {
    case usResize:
        // Eight handles are drawn for a box with both extents. A flat one gets just the two at the
        // ends of its remaining direction.
        if (horizontal && vertical)
            for (const QPoint &p : {QPoint(left, top), QPoint(midX, top), QPoint(right, top), QPoint(right, midY),
                                    QPoint(right, bottom), QPoint(midX, bottom), QPoint(left, bottom),
                                    QPoint(left, midY)})
                DrawHandle(phkResize, p);
        else if (horizontal)
            for (const QPoint &p : {QPoint(left, midY), QPoint(right, midY)})
                DrawHandle(phkResize, p);
        else if (vertical)
            for (const QPoint &p : {QPoint(midX, top), QPoint(midX, bottom)})
                DrawHandle(phkResize, p);
        break;
    case usRotateAndSkew: {
        // The centre comes from the control point of the selection boxes and not from the frame,
        // so it may lie away from the middle. The corners rotate and the edge middles skew.
        const TCoordinatePoint centre = boxes.ControlPoint();
        DrawHandle(phkCentre, UnitsToCanvas(centre.X, centre.Y));
        for (const QPoint &p : {QPoint(left, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom)})
            DrawHandle(phkRotate, p);
        DrawHandle(phkSkew, QPoint(midX, top), true);
        DrawHandle(phkSkew, QPoint(midX, bottom), true);
        DrawHandle(phkSkew, QPoint(left, midY));
        DrawHandle(phkSkew, QPoint(right, midY));
        break;
    }
    case usMove:
    case usNone:
        break;
    }
}

// Rectangle and freehand selection share fFreehandContour, so both go through the same preview
// layer and look alike. The fill has alpha 0x40, about a quarter, which keeps the glyph visible
// beneath it.
void TGlyphEditPainterBase::DrawRubberBand()
{
    if ((fGlyphMode != GM_RectangleSelectionStarted && fGlyphMode != GM_FreehandStarted) || !fFreehandContour
        || fFreehandContour->Count() == 0)
        return;
    auto layer = previewLayer(*fActiveLayer, fLayer, *fFreehandContour);
    TOutlineDrawOptions o = fOutlineDrawOptions;
    o.GlyphOutlineMode = gomFMX_Winding;
    o.GlyphDrawMode = gdmMonochrome;
    o.DrawLine = true;
    o.LineColor = 0xFF0000FF;
    o.PenWidth = DPIValueS1;
    o.FillOutline = true;
    o.FillColor = 0x408DBFF4;
    o.ShowNodes = false;
    DrawLayer(*layer, o, fOrigin.toPoint());
}

// Serves the measuring tool and the knife alike. Both points are already canvas positions, so no
// conversion is needed.
void TGlyphEditPainterBase::DrawMeasureLine()
{
    if (fGlyphMode != GM_MeasureStarted && fGlyphMode != GM_KnifeStarted)
        return;
    QPen pen(AlphaToQColor(fColorText));
    pen.setWidthF(2);
    fCanvas->setPen(pen);
    DrawLineCrisp(fStartPoint, fEndPoint);
}

// Shows the contour being drawn together with the pointer's position as its next point. The point
// is added to a copy, so the user's contour does not change until the tool itself changes it.
void TGlyphEditPainterBase::DrawUserDefinedContour()
{
    if ((fGlyphMode != GM_UserDefinedContour && fGlyphMode != GM_UserDefinedContourDragging) || !fUserDefinedContour)
        return;
    InitDrawOptions();
    TOutlineDrawOptions o = fOutlineDrawOptions;
    bool open = OpenContours >= 2;
    if (OpenContours < 2) {
        // FillOutline must be read before the next line clears it. A filled glyph with an alpha
        // above 240 gets a grey line and anything else the text colour: 255 gives grey, 200 does
        // not.
        o.LineColor = o.FillOutline && GlyphFillAlpha > 240 ? 0xFF808080 : fColorText;
        o.FillOutline = false;
    }
    if (fUserDefinedContourOpen) {
        o.GlyphOutlineMode = gomFMX_OpenContours;
        o.OpenContourMode = ocmOpen;
        open = true;
    }
    TContour rubber(bcQuadraticTTF);
    for (int i = 0; i < fUserDefinedContour->Count(); ++i)
        rubber.AddCopy(*fUserDefinedContour->Items(i));
    rubber.AddNewPointDouble(fUserDefinedContourPoint.X, fUserDefinedContourPoint.Y, true);
    // The path is left open if OpenContours is 2 or more or if the user's contour is marked as
    // open; otherwise the line back to the start is shown as well.
    rubber.SetClosed(!open);
    auto layer = previewLayer(*fActiveLayer, fLayer, rubber);
    DrawLayer(*layer, o, fOrigin.toPoint());
    DrawPoints(*layer, true);
}

// Once the drag has started the whole new object is previewed. Before that, a contour with one
// point at the start position is enough, and only its point is drawn.
void TGlyphEditPainterBase::DrawNewObject()
{
    if (fGlyphMode == GM_NewObjectStarted && fContourNewObject) {
        InitDrawOptions();
        TOutlineDrawOptions o = fOutlineDrawOptions;
        o.FillOutline = false;
        o.LineColor = fColorText;
        auto layer = previewLayer(*fActiveLayer, fLayer, *fContourNewObject);
        DrawLayer(*layer, o, fOrigin.toPoint());
        DrawPoints(*layer, true);
    } else if (fGlyphMode == GM_NewObjectStart && fDragData) {
        TContour start(bcQuadraticTTF);
        start.AddNewPointDouble(fDragData->PointStartUnits().X, fDragData->PointStartUnits().Y, true);
        auto layer = previewLayer(*fActiveLayer, fLayer, start);
        DrawPoints(*layer, true);
    }
}

void TGlyphEditPainterBase::DrawFreeDraw()
{
    if (!FreeDrawGlyphMode(fGlyphMode) || !fFreeDrawLayer)
        return;
    fFreeDrawLayer->DrawFMX(*fCanvas, fScrollPos, AlphaToQColor(fBackgroundColor), fScaleFactor);
    // During a stroke the brush circle is left out; it shows only while the tool is waiting for
    // one.
    if (fGlyphMode == GM_FreeDrawStarted)
        return;
    // The brush width is in font units and the ellipse needs a radius in pixels: a width of 40 at
    // a scale of 0.5 gives 10.
    const double radius = fFreeDrawLayer->BrushWidth() * fScaleFactor * 0.5;
    fCanvas->setOpacity(0.2);
    fCanvas->setPen(Qt::NoPen);
    fCanvas->setBrush(AlphaToQColor(0xFFA9A9A9));
    fCanvas->drawEllipse(QPointF(fEndPoint), radius, radius);
    fCanvas->setOpacity(1);
}

} // namespace vt
