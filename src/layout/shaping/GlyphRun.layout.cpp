#include "layout/shaping/GlyphRun.h"

#include "document/GlyphContainer.h"
#include "model/outlines/layers/GlyphLayer.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// Halves go to the even neighbour, as everywhere in the layout.
int RoundEven(double aValue)
{
    return int(std::nearbyint(aValue));
}

bool StrongDirection(TBidiClass aClass)
{
    return aClass == bcLeftToRight || aClass == bcRightToLeft || aClass == bcArabicLetter;
}

} // namespace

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
    fBoundingBoxRetrieved = true;
    fOutlineBoundingBox = {};
    TGlyphLayerNew *layer = fInstanceObject ? fInstanceObject->Layer() : fGlyph->Layers().DefaultMaster();
    if (!layer)
        return fOutlineBoundingBox;
    // Outline boxes keep y upwards with Top the smaller value; the layout's
    // y grows downwards from the base line.
    const TDoubleRect box = layer->BoundingBoxByMode(gdmMonochrome);
    if (box.Right <= box.Left && box.Bottom <= box.Top)
        return fOutlineBoundingBox;
    fOutlineBoundingBox = {fLeft + box.Left * fScale, fBase - box.Bottom * fScale, fLeft + box.Right * fScale,
                           fBase - box.Top * fScale};
    return fOutlineBoundingBox;
}

bool TGlyphPositioning::HasOutlines()
{
    const TDoubleRect &box = OutlineBoundingBox();
    return box.Right > box.Left || box.Bottom > box.Top;
}

bool TGlyphPositioning::InBoundingBox(const TCoordinatePoint &aPos)
{
    const TDoubleRect &box = OutlineBoundingBox();
    const double x = aPos.X * fScale;
    const double y = aPos.Y * fScale;
    return box.Left <= x && x <= box.Right && box.Top <= y && y <= box.Bottom;
}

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

void TGlyphPositioning::Scroll(double aX, double aY)
{
    fLeft += aX;
    fRight += aX;
    fBase += aY;
    fTop += aY;
    fBottom += aY;
    fBoundingBoxRetrieved = false;
}

bool TScriptSegment::AlignsRight() const
{
    for (const auto &glyph : fGlyphs) {
        if (StrongDirection(glyph->BidiClass()))
            return glyph->BidiClass() != bcLeftToRight;
    }
    return !LTR();
}

void TScriptSegment::CalcPositions(const TDoubleRect &aRect, const TCoordinatePoint &aOrigin, bool aAlignRight,
                                   bool aFirstSegment, const TRunLayoutMetrics &aMetrics,
                                   const TDoubleRect &aCurrentPos, double aScale)
{
    fNextPos = aCurrentPos;
    if (fGlyphs.empty())
        return;
    const int lineHeight = RoundEven(aMetrics.LineHeight * aScale);
    const int ascent = RoundEven(aMetrics.ClippingAscent * aScale);
    const int descent = RoundEven(aMetrics.ClippingDescent * aScale);
    double penX = aCurrentPos.Left;
    const double penY = aCurrentPos.Top;
    bool leftToRight = LTR();
    for (const auto &item : fGlyphs) {
        TGlyphPositioning &glyph = *item;
        if (StrongDirection(glyph.BidiClass()))
            leftToRight = glyph.BidiClass() == bcLeftToRight;
        const TGlyphPositioning *anchor =
            glyph.fConnectGlyphCursPrev ? glyph.fConnectGlyphCursPrev : glyph.fPlacementGlyphMarkPos;
        const double advance = (glyph.AdvanceWidth() + glyph.fXAdvance) * aScale;
        if (leftToRight || glyph.BidiClass() == bcEuropeanNumber || glyph.BidiClass() == bcArabicNumber) {
            if (anchor) {
                glyph.fLeft = anchor->fLeft;
                glyph.fBase = anchor->fBase;
                if (glyph.fPlacementGlyphAdjkPos)
                    glyph.fLeft += (anchor->AdvanceWidth() + anchor->fXAdvance) * aScale;
            } else {
                glyph.fLeft = penX;
                glyph.fBase = penY;
            }
            glyph.fLeft += glyph.fXPlacementMrk * aScale;
            glyph.fBase -= glyph.fYPlacement * aScale;
            if ((glyph.AdvanceWidth() != 0 || glyph.fXAdvance != 0) &&
                glyph.OriginalGeneralCategory() != gcNonspacingMark)
                penX = glyph.fLeft + advance;
        } else {
            penX -= advance;
            glyph.fLeft = anchor ? anchor->fLeft : penX;
            glyph.fBase = anchor ? anchor->fBase : penY;
            glyph.fBase -= glyph.fYPlacement * aScale;
            glyph.fLeft += glyph.fXPlacementMrk * aScale;
            if (!glyph.ActsAsMark())
                penX = glyph.fLeft;
        }
        // Added after the pen moved: a value placement moves its own glyph only.
        glyph.fLeft += glyph.fXPlacementVal * aScale;
        glyph.fRight = glyph.fLeft + advance;
        glyph.fLineHeight = lineHeight;
    }

    // The line: the pen's travel, from where this segment started.
    const bool ltrSegment = LTR();
    const double start = aCurrentPos.Left;
    double lineLeft = ltrSegment ? fGlyphs.front()->fLeft : std::min(penX, start);
    double lineRight = ltrSegment ? std::max(penX, start) : fGlyphs.front()->fRight;
    double shift = 0;
    if (!aAlignRight) {
        if (!ltrSegment || !aFirstSegment)
            shift = aCurrentPos.Left - lineLeft;
    } else {
        shift = aCurrentPos.Right - lineRight;
    }
    Adjust(shift);
    for (const auto &glyph : fGlyphs)
        glyph->fRight += shift;
    lineLeft += shift;
    lineRight += shift;
    if (!aAlignRight) {
        fNextPos.Left = lineRight;
        fNextPos.Right = aRect.Right;
    } else {
        fNextPos.Left = aRect.Left;
        fNextPos.Right = lineLeft;
    }
    double lineY = aCurrentPos.Top;
    if (EndsWithNewLine()) {
        lineY += lineHeight;
        fNextPos.Left = aOrigin.X;
        fNextPos.Right = aRect.Right;
    }
    for (const auto &glyph : fGlyphs) {
        glyph->fTop = glyph->fBase - ascent;
        glyph->fBottom = glyph->fBase - descent;
        glyph->fScale = aScale;
        glyph->fBoundingBoxRetrieved = false;
    }
    fNextPos.Top = lineY;
    fNextPos.Bottom = aRect.Bottom;
}

TGlyphPositioning *TScriptSegment::GlyphAtPos(const TCoordinatePoint &aPos) const
{
    // Marks first, so that a mark drawn over its base can be picked.
    for (const bool marks : {true, false}) {
        for (const auto &glyph : fGlyphs) {
            if (glyph->HasOutlines() && glyph->ActsAsMark() == marks && glyph->InBoundingBox(aPos))
                return glyph.get();
        }
    }
    for (const auto &glyph : fGlyphs) {
        if (!glyph->HasOutlines() && glyph->InCell(aPos))
            return glyph.get();
    }
    return nullptr;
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

void TGlyphRun::CalcPositions(const TDoubleRect &aRect, const TCoordinatePoint &aOrigin, bool aForceLeftJustify,
                              bool aFixBaseLine, const TRunLayoutMetrics &aMetrics, double aScale)
{
    if (fSegments.empty())
        return;
    fScale = aScale;
    fOrigin = aOrigin;
    const int ascent = RoundEven(aScale * aMetrics.ClippingAscent);
    if (aFixBaseLine)
        fOrigin.Y += ascent;
    TDoubleRect rect = aRect;
    rect.Left = RoundEven(fOrigin.X);
    rect.Top = RoundEven(fOrigin.Y);
    TDoubleRect current = rect;
    const bool alignRight = !aForceLeftJustify && fSegments.front()->AlignsRight();
    for (size_t s = 0; s < fSegments.size(); ++s) {
        TScriptSegment &segment = *fSegments[s];
        segment.CalcPositions(rect, fOrigin, alignRight, s == 0, aMetrics, current, aScale);
        current = segment.fNextPos;
    }
    fBottom = RoundEven(current.Top) - ascent;
    const int lineHeight = RoundEven(aScale * aMetrics.LineHeight);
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

TGlyphPositioning *TGlyphRun::GlyphAtPos(double aX, double aY) const
{
    if (fScale == 0)
        return nullptr;
    const TCoordinatePoint point{aX / fScale, aY / fScale};
    for (const auto &segment : fSegments) {
        if (TGlyphPositioning *glyph = segment->GlyphAtPos(point))
            return glyph;
    }
    return nullptr;
}

} // namespace vt
