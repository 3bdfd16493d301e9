/*
 * Positions the glyphs of a shaped run and finds the glyph at a point or those in a rectangle. The
 * run's CalcPositions passes a current position from segment to segment; a segment sets glyph
 * origins, then cell edges, then lines or columns by writing mode. Glyph edges are in scaled units
 * with y downwards, outlines in font units with y upwards, and tested points arrive unscaled. The
 * outline box is cached per glyph, so moving a glyph or changing its scale or draw mode must clear
 * fBoundingBoxRetrieved. Advance and placement changes must precede CalcPositions; ResetPositions
 * wipes them.
 */
#include "layout/shaping/GlyphRun.h"

#include "document/ColorGlyphs.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Halves go to the even neighbour, as everywhere in the layout.
int RoundEven(double aValue)
{
    // nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives
    // 4.
    return int(std::nearbyint(aValue));
}

bool StrongDirection(TBidiClass aClass)
{
    return aClass == bcLeftToRight || aClass == bcRightToLeft || aClass == bcArabicLetter;
}

// Font units, y upwards; empty for a glyph without a layer.
TDoubleRect InkBox(const TGlyphPositioning &aGlyph)
{
    TGlyphLayerNew *layer = aGlyph.DrawLayer();
    return layer ? layer->Outline()->BoundingBoxInk() : TDoubleRect{};
}

// ASCII digits alone; digits of other scripts are left untouched by TabularFigures.
bool IsDigit(qint32 aCodepoint)
{
    return aCodepoint >= '0' && aCodepoint <= '9';
}

// Whether a colour layer of aGlyph, topmost first, draws at aPos (font
// units): each layer's glyph is taken at the location of aLayer.
bool ColorLayerAtPos(const TGlyphContainer &aGlyph, const TGlyphLayerNew &aLayer, const TCoordinatePoint &aPos)
{
    const TColorGlyphs &colors = aGlyph.ColorGlyphs();
    const TBaseLayer *location = aLayer.BaseLayer();
    for (int i = colors.Count() - 1; i >= 0; --i) {
        TGlyphContainer *member = colors.Items(i).fGlyph;
        // Without a location no layer can be instanced, so the result is then false for the whole
        // glyph.
        if (!member || !location)
            continue;
        // The unique_ptr owns the instance, and Layer() is reached through it, so it has to stay
        // alive until the outline has been tested.
        const std::unique_ptr<TLayerInstance> instance = member->Layers().InstanceNeededEx(*location);
        if (instance && instance->Layer() && instance->Layer()->OutlineAtPos(aPos))
            return true;
    }
    return false;
}

int InkWidth(TOutlineBase &aOutline)
{
    const TDoubleRect ink = aOutline.BoundingBoxInk();
    return RoundEven(ink.Right - ink.Left);
}

} // namespace

// aPos is unscaled and is brought to the scale of the edges here. All four edges count as inside,
// so a point on the border of two cells lies in both and the caller's order decides.
bool TGlyphPositioning::InCell(const TCoordinatePoint &aPos) const
{
    const double x = aPos.X * fScale;
    const double y = aPos.Y * fScale;
    return fLeft <= x && x <= fRight && fTop <= y && y <= fBottom;
}

const TDoubleRect &TGlyphPositioning::OutlineBoundingBox()
{
    if (fBoundingBoxRetrieved)
        return fOutlineBoundingBox;
    // Set before the work is done, so that an empty result is cached as well and a glyph without a
    // layer is not measured again.
    fBoundingBoxRetrieved = true;
    fOutlineBoundingBox = {};
    TGlyphLayerNew *layer = DrawLayer();
    if (!layer)
        return fOutlineBoundingBox;
    // Outline boxes keep y upwards with Top the smaller value; the layout's
    // y grows downwards from the base line.
    const TDoubleRect box = layer->BoundingBoxByMode(fDrawMode);
    // Both extents must be missing for the box to count as empty: a flat horizontal stroke with no
    // height still keeps its box.
    if (box.Right <= box.Left && box.Bottom <= box.Top)
        return fOutlineBoundingBox;
    // Subtracting from the base line flips y, so the larger outline value becomes the upper edge.
    // With scale 0.5, fBase 100 and an outline from -200 to 700, Top is 100 - 350 = -250 and
    // Bottom is 100 + 100 = 200.
    fOutlineBoundingBox = {fLeft + box.Left * fScale, fBase - box.Bottom * fScale, fLeft + box.Right * fScale,
                           fBase - box.Top * fScale};
    return fOutlineBoundingBox;
}

// An instance object takes precedence even if its layer is null; there is no fallback to the
// default master then, so callers have to test the result.
TGlyphLayerNew *TGlyphPositioning::DrawLayer() const
{
    return fInstanceObject ? fInstanceObject->Layer() : fGlyph->Layers().DefaultMaster();
}

// Each edge is rounded by itself rather than the width, so neighbouring cells that share an edge
// also share the rounded one and selections join without gap or overlap.
TDoubleRect TGlyphPositioning::SelectedRect() const
{
    return {double(RoundEven(fLeft)), double(RoundEven(fTop)), double(RoundEven(fRight)), double(RoundEven(fBottom))};
}

// The strict comparisons demand a real overlap: a box that merely touches aRect, or that rounds to
// no width or height, is not in it.
bool TGlyphPositioning::GlyphInRect(const TDoubleRect &aRect)
{
    const TDoubleRect &box = OutlineBoundingBox();
    const double left = std::max<double>(RoundEven(box.Left), aRect.Left);
    const double right = std::min<double>(RoundEven(box.Right), aRect.Right);
    const double top = std::max<double>(RoundEven(box.Top), aRect.Top);
    const double bottom = std::min<double>(RoundEven(box.Bottom), aRect.Bottom);
    return left < right && top < bottom;
}

bool TGlyphPositioning::HasOutlines() const
{
    // Not the outline box: a glyph without contours gets its whole cell as
    // its box, which must not hide the glyphs drawn over it.
    const TGlyphLayerNew *layer = DrawLayer();
    return layer && layer->Outline()->HasOutlines();
}

bool TGlyphPositioning::InBoundingBox(const TCoordinatePoint &aPos)
{
    const TDoubleRect &box = OutlineBoundingBox();
    const double x = aPos.X * fScale;
    const double y = aPos.Y * fScale;
    return box.Left <= x && x <= box.Right && box.Top <= y && y <= box.Bottom;
}

// The box is tested first as a cheap rejection, and without aPrecise it is the whole answer.
// Precise tests then go by draw mode, since colour layers may draw where the glyph's own outline
// does not.
bool TGlyphPositioning::GlyphAtPos(const TCoordinatePoint &aPos, bool aPrecise)
{
    if (!InBoundingBox(aPos))
        return false;
    TGlyphLayerNew *layer = DrawLayer();
    if (!aPrecise || !layer)
        return true;
    // Font units from the glyph's origin, y upwards.
    const TCoordinatePoint point{aPos.X - fLeft / fScale, fBase / fScale - aPos.Y};
    switch (fGlyph->ModeNormalized(fDrawMode)) {
    case gdmColorCOLR:
    case gdmColorDev:
        return ColorLayerAtPos(*fGlyph, *layer, point);
    case gdmColorSVG:
    case gdmColorSBIX:
        // A picture may cover any of its box.
        return true;
    default:
        return layer->OutlineAtPos(point);
    }
}

// Clears the advance and placement adjustments along with the origin, so they have to be applied
// again before the next CalcPositions.
void TGlyphPositioning::ResetPosition()
{
    fLeft = 0;
    fBase = 0;
    fXAdvance = 0;
    fYAdvance = 0;
    fXPlacementVal = 0;
    fXPlacementMrk = 0;
    fYPlacement = 0;
    fBoundingBoxRetrieved = false;
}

// Origin, base line and cell edges move together, which keeps hit testing right without a new
// layout; the outline box is derived from them and must be recomputed.
void TGlyphPositioning::Scroll(double aX, double aY)
{
    fLeft += aX;
    fRight += aX;
    fBase += aY;
    fTop += aY;
    fBottom += aY;
    fBoundingBoxRetrieved = false;
}

// The first glyph with a strong direction decides, Arabic letters counting as right to left.
// Digits, spaces and other weak or neutral glyphs are passed over; if nothing strong is found, the
// segment's own direction is used.
bool TScriptSegment::AlignsRight() const
{
    for (const auto &glyph : fGlyphs) {
        if (StrongDirection(glyph->BidiClass()))
            return glyph->BidiClass() != bcLeftToRight;
    }
    return !LTR();
}

void TScriptSegment::CalcPositions(TSegmentLayoutContext &aContext, bool aFirstSegment,
                                   const TDoubleRect &aCurrentPos)
{
    // Set up front so that an empty segment hands the position on unchanged to the next one.
    fNextPos = aCurrentPos;
    if (fGlyphs.empty())
        return;
    // The order matters: LayOutBoxes derives the right edges from the fLeft values set by
    // PlaceGlyphs.
    PlaceGlyphs(aContext, aCurrentPos);
    LayOutBoxes(aContext, aCurrentPos);
    switch (aContext.WritingMode) {
    case wmHorizontalTB:
        LayOutLines(aContext, aFirstSegment, aCurrentPos);
        break;
    case wmVerticalRL:
        LayOutColumns(aContext, aCurrentPos);
        break;
    case wmVerticalLR:
        // Boxes only: no columns are laid out.
        for (const auto &glyph : fGlyphs) {
            // Hit testing and the outline box read scale and draw mode from the glyph itself, so
            // both must be stored here, and a box cached under the old values dropped.
            glyph->fScale = aContext.Scale;
            glyph->fDrawMode = aContext.DrawMode;
            glyph->fBoundingBoxRetrieved = false;
        }
        break;
    }
}

void TScriptSegment::PlaceGlyphs(const TSegmentLayoutContext &aContext, const TDoubleRect &aCurrentPos)
{
    const double scale = aContext.Scale;
    double penX = aCurrentPos.Left;
    const double penY = aCurrentPos.Top;
    if (fRoot->fAllInstances) {
        // One glyph per instance, each in a cell with a margin around its ink.
        TGlyphPositioning &glyph = *fGlyphs.front();
        const double margin = scale * (fRoot->FontContainer()->UnitsPerEm() / 8);
        // Subtracting the ink's left offset puts the ink, not the origin, one margin from the pen.
        // With 1000 units per em, scale 0.1 and ink starting at 50, the margin is 12.5, fLeft is
        // the pen + 7.5 and the ink begins at the pen + 12.5.
        glyph.fLeft = penX + margin - InkBox(glyph).Left * scale;
        glyph.fBase = penY;
        return;
    }
    // Starts with the segment's direction and is switched by each strong glyph, so that neutral
    // glyphs follow the last strong one before them.
    bool leftToRight = LTR();
    for (const auto &item : fGlyphs) {
        TGlyphPositioning &glyph = *item;
        if (StrongDirection(glyph.BidiClass()))
            leftToRight = glyph.BidiClass() == bcLeftToRight;
        // A cursive connection wins over a mark attachment. The anchor's fLeft and fBase are read
        // as they stand, so it must come earlier in fGlyphs; its value placement is already
        // included, and attached glyphs move along with it.
        const TGlyphPositioning *anchor =
            glyph.fConnectGlyphCursPrev ? glyph.fConnectGlyphCursPrev : glyph.fPlacementGlyphMarkPos;
        const double advance = (glyph.AdvanceWidth() + glyph.fXAdvance) * scale;
        // Numbers run left to right even among right-to-left glyphs. With the pen at 100, scale
        // 0.1, width 600 and fXAdvance -50, the advance is 55: the glyph sits at 100 and the pen
        // goes to 155.
        if (leftToRight || glyph.BidiClass() == bcEuropeanNumber || glyph.BidiClass() == bcArabicNumber) {
            if (anchor) {
                glyph.fLeft = anchor->fLeft;
                glyph.fBase = anchor->fBase;
                if (glyph.fPlacementGlyphAdjkPos)
                    glyph.fLeft += (anchor->AdvanceWidth() + anchor->fXAdvance) * scale;
            } else {
                glyph.fLeft = penX;
                glyph.fBase = penY;
            }
            glyph.fLeft += glyph.fXPlacementMrk * scale;
            glyph.fBase -= glyph.fYPlacement * scale;
            // Nonspacing marks and glyphs without any advance leave the pen alone, so the next
            // base follows the previous base and not the mark.
            if ((glyph.AdvanceWidth() != 0 || glyph.fXAdvance != 0) &&
                glyph.OriginalGeneralCategory() != gcNonspacingMark)
                penX = glyph.fLeft + advance;
        } else {
            // Right to left, the pen is the right edge of the glyph, so the advance is taken off
            // first: a pen at 100 and an advance of 55 place the glyph at 45.
            penX -= advance;
            glyph.fLeft = anchor ? anchor->fLeft : penX;
            glyph.fBase = anchor ? anchor->fBase : penY;
            glyph.fBase -= glyph.fYPlacement * scale;
            glyph.fLeft += glyph.fXPlacementMrk * scale;
            if (!glyph.ActsAsMark())
                penX = glyph.fLeft;
        }
        // Added after the pen moved: a value placement moves its own glyph only.
        glyph.fLeft += glyph.fXPlacementVal * scale;
    }
}

void TScriptSegment::LayOutBoxes(const TSegmentLayoutContext &aContext, const TDoubleRect &aCurrentPos)
{
    const double scale = aContext.Scale;
    const int lineHeight = RoundEven(aContext.Metrics.LineHeight * scale);
    const TFontContainer &font = *fRoot->FontContainer();
    const bool vertical = aContext.WritingMode != wmHorizontalTB;
    double y = aCurrentPos.Top;
    for (size_t i = 0; i < fGlyphs.size(); ++i) {
        TGlyphPositioning &glyph = *fGlyphs[i];
        glyph.fLineHeight = lineHeight;
        if (fRoot->fAllInstances) {
            // Only the first glyph has a place; the others keep theirs.
            if (i == 0) {
                const TDoubleRect ink = InkBox(glyph);
                // Ink width plus a margin for either side, the same eighth of an em that
                // PlaceGlyphs used.
                glyph.fRight = glyph.fLeft + 2 * scale * (font.UnitsPerEm() / 8) + (ink.Right - ink.Left) * scale;
            }
            continue;
        }
        if (!vertical) {
            glyph.fRight = glyph.fLeft + (glyph.AdvanceWidth() + glyph.fXAdvance) * scale;
            continue;
        }
        const TGlyphLayerNew *layer = glyph.DrawLayer();
        const double advanceHeight = layer ? layer->Metrics().ValueAH() : 0;
        // The advance height counts if the font has vertical metrics and the value is positive;
        // otherwise a cell is one em high, so glyphs never stack on the same spot for want of a
        // height.
        const double extent = font.IncludesVertical() && advanceHeight > 0 ? advanceHeight : font.UnitsPerEm();
        glyph.fRight = aCurrentPos.Right;
        // Cells are aligned at the right edge of the column, which replaces the fLeft from
        // PlaceGlyphs.
        glyph.fLeft = glyph.fRight - (layer ? layer->Metrics().ValueAW() : 0) * scale;
        glyph.fTop = y;
        glyph.fBottom = y + extent * scale;
        y = glyph.fBottom;
    }
}

TGlyphPositioning *TScriptSegment::GlyphAtPos(const TCoordinatePoint &aPos, bool aPrecise) const
{
    // Marks first, so that a mark drawn over its base can be picked.
    for (const bool marks : {true, false}) {
        for (const auto &glyph : fGlyphs) {
            if (glyph->HasOutlines() && glyph->ActsAsMark() == marks && glyph->GlyphAtPos(aPos, aPrecise))
                return glyph.get();
        }
    }
    // Glyphs without contours, such as spaces, are found by their cell and come last, so that
    // their empty area does not win over ink reaching into it from a neighbour.
    for (const auto &glyph : fGlyphs) {
        if (!glyph->HasOutlines() && glyph->InCell(aPos))
            return glyph.get();
    }
    return nullptr;
}

// Appends without clearing, so that a run can collect over its segments. The list gets bare
// pointers; the glyphs stay owned by the segment and must outlive it.
void TScriptSegment::AddGlyphsInRect(const TDoubleRect &aRect, TGlyphPositioningList &aList) const
{
    for (const auto &glyph : fGlyphs) {
        if (glyph->GlyphInRect(aRect))
            aList.append(glyph.get());
    }
}

void TScriptSegment::ResetPositions()
{
    for (const auto &glyph : fGlyphs)
        glyph->ResetPosition();
}

void TScriptSegment::Scroll(double aX, double aY)
{
    for (const auto &glyph : fGlyphs)
        glyph->Scroll(aX, aY);
}

void TScriptSegment::Adjust(double aDX)
{
    for (const auto &glyph : fGlyphs) {
        glyph->fLeft += aDX;
        glyph->fBoundingBoxRetrieved = false;
    }
}

void TGlyphRun::CalcPositions(const TDoubleRect &aRect, const TCoordinatePoint &aOrigin,
                              TGlyphDrawMode aGlyphDrawMode, bool aForceLeftJustify, bool aFixBaseLine,
                              const TRunLayoutMetrics &aMetrics, TWritingMode aWritingMode, bool aAutoWrap,
                              bool aSingleLine, double aScale)
{
    for (const auto &segment : fSegments)
        for (int i = 0; i < segment->Count(); ++i)
            (*segment)[i]->fBoundingBoxRetrieved = false;
    // An emptied run has no lines: the count of its last layout would keep
    // a scroll bar over nothing.
    if (fSegments.empty()) {
        fLineCount = 0;
        fBottom = 0;
        return;
    }
    fScale = aScale;
    fOrigin = aOrigin;
    const int ascent = RoundEven(aScale * aMetrics.ClippingAscent);
    // With aFixBaseLine the given origin is the top of the text; adding the rounded ascent takes
    // it down to the first base line.
    if (aFixBaseLine)
        fOrigin.Y += ascent;
    TSegmentLayoutContext context;
    context.Rect = aRect;
    context.Rect.Left = RoundEven(fOrigin.X);
    context.Rect.Top = RoundEven(fOrigin.Y);
    context.Origin = fOrigin;
    context.DrawMode = aGlyphDrawMode;
    context.Metrics = aMetrics;
    // The first segment decides the alignment for the whole run; front() relies on the return for
    // an empty run above.
    context.AlignRight = !aForceLeftJustify && fSegments.front()->AlignsRight();
    context.WritingMode = aWritingMode;
    context.AutoWrap = aAutoWrap;
    context.SingleLine = aSingleLine;
    context.Scale = aScale;
    TDoubleRect current = context.Rect;
    for (size_t s = 0; s < fSegments.size(); ++s) {
        TScriptSegment &segment = *fSegments[s];
        segment.CalcPositions(context, s == 0, current);
        // Each segment continues where the one before it ended, so segments must be laid out in
        // order.
        current = segment.fNextPos;
    }
    fBottom = RoundEven(current.Top) - ascent;
    const int lineHeight = RoundEven(aScale * aMetrics.LineHeight);
    // Integer division: with a line height of 20 and a last base line at 56 this gives 56 / 20 + 1
    // = 3. A line height that rounds to zero counts as one line and avoids the division.
    fLineCount = lineHeight <= 0 ? 1 : RoundEven(current.Top) / lineHeight + 1;
}

void TGlyphRun::ResetPositions()
{
    for (const auto &segment : fSegments)
        segment->ResetPositions();
}

void TGlyphRun::Scroll(double aX, double aY)
{
    for (const auto &segment : fSegments)
        segment->Scroll(aX, aY);
}

void TGlyphRun::Adjust(double aDX)
{
    for (const auto &segment : fSegments)
        segment->Adjust(aDX);
}

TGlyphPositioning *TGlyphRun::GlyphAtPos(double aX, double aY, bool aPrecise) const
{
    // A zero scale would make the division below meaningless, so nothing is found.
    if (fScale == 0)
        return nullptr;
    return GlyphAtPos(QPointF(aX / fScale, aY / fScale), aPrecise);
}

TGlyphPositioning *TGlyphRun::GlyphAtPos(const QPointF &aPos, bool aPrecise) const
{
    const TCoordinatePoint point{aPos.x(), aPos.y()};
    for (const auto &segment : fSegments) {
        if (TGlyphPositioning *glyph = segment->GlyphAtPos(point, aPrecise))
            return glyph;
    }
    return nullptr;
}

void TGlyphRun::AddGlyphsInRect(const TDoubleRect &aRect, TGlyphPositioningList &aList) const
{
    for (const auto &segment : fSegments)
        segment->AddGlyphsInRect(aRect, aList);
}

// Setting 0 gives all digits a common width, 2 drops their advance adjustments, and other values
// change nothing. The width difference is added to fXAdvance, so a repeated call without
// ResetPositions in between adds it again.
void TGlyphRun::TabularFigures(int aSetting, double aUpemPerc)
{
    if (aSetting == 2) {
        for (const auto &segment : fSegments)
            for (int i = 0; i < segment->Count(); ++i)
                if (IsDigit((*segment)[i]->OriginalCodepoint()))
                    (*segment)[i]->fXAdvance = 0;
        return;
    }
    if (aSetting != 0)
        return;
    int sum = 0;
    int count = 0;
    TGlyphContainer *glyph = nullptr;
    for (qint32 digit = '0'; digit <= '9'; ++digit) {
        // Digits the font lacks are left out of both sum and count, so they don't pull the average
        // down.
        if (!fFontContainer->GlyphByCodepoint(digit, glyph))
            continue;
        sum += InkWidth(*glyph->MainOutline());
        ++count;
    }
    if (count == 0)
        return;
    // The average ink width plus 5 percent, widened by the fraction aUpemPerc: an average of 500
    // gives 525 for 0 and 630 for 0.2.
    const int width = RoundEven((aUpemPerc + 1) * 1.05 * sum / count);
    for (const auto &segment : fSegments) {
        for (int i = 0; i < segment->Count(); ++i) {
            TGlyphPositioning &digit = *(*segment)[i];
            if (!IsDigit(digit.OriginalCodepoint()) || !fFontContainer->GlyphByCodepoint(digit.OriginalCodepoint(), glyph))
                continue;
            // The digit as drawn in this segment: its master at the segment's
            // location, or the default master when the segment has none.
            TGlyphLayerMaster *layer =
                segment->Layer() ? glyph->Layers().FindByLayer(segment->Layer()) : glyph->Layers().DefaultMaster();
            if (!layer)
                continue;
            const TOutlineMetrics &metrics = layer->Metrics();
            // Brings the total advance to the common width and centres the ink in it. For width
            // 525 and a digit with advance 300, ink 200 and left bearing 60, the advance grows by
            // 225 and the placement is 325 / 2 - 60 = 102, leaving 162 before the ink and 163
            // after it.
            digit.fXAdvance = qint16(digit.fXAdvance + width - metrics.IntValueAW());
            digit.fXPlacementVal = qint16((width - InkWidth(*layer->Outline())) / 2 - metrics.IntValueLSB());
        }
    }
}

} // namespace vt
