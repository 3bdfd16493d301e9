/*
 * Runs the glyph controller against a canvas held in memory. The constructor builds the painter
 * and the selection helper first because the controller is given references to both. Paint lets
 * the controller draw and hands out the painter's image. The zoom and scroll methods only change
 * numbers, so a new image needs another Paint.
 */
#include "gui/glyphedit/OffscreenGlyphView.h"

#include "model/vocabulary/FontDataTypes.numbers.h"

#include <algorithm>

namespace vt {

TOffscreenGlyphView::TOffscreenGlyphView(TTrueTypeFontManager &aFontManager, IControllerFontActions *aFontActions,
                                         QSize aSize, int aPPI)
    : fSize(aSize), fPPI(aPPI)
{
    fPainter = std::make_unique<TGlyphEditPainter>(*this);
    fSelection = std::make_unique<TGlyphSelectionHelper>(aFontManager);
    fController = std::make_unique<TControllerGlyph>(aFontActions, *fPainter, *fSelection, aFontManager, *this);
    // A resolution of 144 passes 1.5, and 96 passes 1.
    fController->InitDistanceValues(aPPI / 96.0);
}

// The controller unregisters before the painter and helper it points at go.
TOffscreenGlyphView::~TOffscreenGlyphView() { fController.reset(); }

const QImage &TOffscreenGlyphView::Paint()
{
    fController->PaintTheGlyph();
    return fPainter->Canvas();
}

void TOffscreenGlyphView::RefreshGlyph()
{
    ++fRefreshCount;
    fPainter->InvalidateGlyphRun();
    // fController is still null while the controller's constructor runs, so a call back from there
    // must not reach through it.
    if (fController && fController->ValidGlyph())
        fController->UpdateActiveLayer();
    UpdateCaption();
    InvalidateCanvas();
}

void TOffscreenGlyphView::FreeDrawGlobalInc()
{
    fController->FreeDrawLayer().GlobalInc();
    RefreshGlyph();
}

void TOffscreenGlyphView::FreeDrawGlobalDec()
{
    fController->FreeDrawLayer().GlobalDec();
    RefreshGlyph();
}

int TOffscreenGlyphView::ScaleToDPI(int aValue) { return MulDivRound(aValue, fPPI, 96); }

TCoordinatePoint TOffscreenGlyphView::CanvasPointToUnits(const TCoordinatePoint &aPoint)
{
    return {CanvasToUnitsX(aPoint.X), CanvasToUnitsY(aPoint.Y)};
}

void TOffscreenGlyphView::ZoomAtPoint(const TCoordinatePoint &aPoint, double aZoomFactor)
{
    // Centring comes first because the conversion needs the old zoom; the zoom change then keeps
    // that point in the middle.
    CenterCoordinate(CanvasPointToUnits(aPoint));
    SetActualZoomFactor(true, aZoomFactor);
}

void TOffscreenGlyphView::SetActualZoomFactor(bool, double aValue)
{
    // The centre stays where it was.
    const TCoordinatePoint centre = CanvasPointToUnits({fSize.width() / 2.0, fSize.height() / 2.0});
    // The lower bound keeps the zoom above zero, since the conversions to units divide by it.
    fZoom = std::clamp(aValue, 0.001, 500.0);
    CenterCoordinate(centre);
}

void TOffscreenGlyphView::CenterCoordinate(const TCoordinatePoint &aPointUnits)
{
    fScroll.X = aPointUnits.X - fSize.width() / 2.0 / fZoom;
    // With height 100, zoom 2 and y 30 the scroll becomes -30 - 25 = -55, and canvas y is then
    // -(-55 + 30) * 2 = 50, the middle.
    fScroll.Y = -aPointUnits.Y - fSize.height() / 2.0 / fZoom;
}

void TOffscreenGlyphView::ScrollBy(double aDeltaX, double aDeltaY)
{
    fScroll.X += aDeltaX;
    fScroll.Y += aDeltaY;
}

void TOffscreenGlyphView::ScrollByPixels(int aDeltaX, int aDeltaY) { ScrollBy(aDeltaX / fZoom, aDeltaY / fZoom); }

} // namespace vt
