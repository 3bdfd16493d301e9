// TOffscreenGlyphView: a glyph edit window without widgets, for the developer
// tool, tests and benchmarks: a canvas of a given size and resolution with a
// zoom factor and scroll position, the painter, the selection helper and the
// controller. Canvas x = (x - scroll x) * zoom, canvas y = -(y + scroll y) *
// zoom. It counts what the controller asked of it.
#pragma once

#include "gui/glyphedit/ControllerGlyph.h"
#include "gui/glyphedit/GlyphEditPainter.h"
#include "gui/glyphedit/GlyphSelectionHelper.h"

#include <memory>

namespace vt {

// Answers the controller with plain arithmetic on fZoom and fScroll, and leaves requests that need
// widgets empty. The painter is built on the IGlyphPaintBox side of this object and the controller
// on its IControllerGlyphActions side. The unique_ptr members rule out copying, so both keep
// matching the one object they were built with.
class TOffscreenGlyphView : public IControllerGlyphActions, public IGlyphPaintBox {
public:
    TOffscreenGlyphView(TTrueTypeFontManager &aFontManager, IControllerFontActions *aFontActions, QSize aSize,
                        int aPPI);
    ~TOffscreenGlyphView() override;

    TControllerGlyph &Controller() const { return *fController; }
    TGlyphEditPainter &Painter() const { return *fPainter; }
    // Sets the view and paints once.
    const QImage &Paint();
    // Stores the value as it is, without the clamp of SetActualZoomFactor, and leaves the scroll
    // alone, so the top-left corner keeps its place instead of the centre. The value must not be
    // zero, because the conversions to units divide by it.
    void SetZoom(double aZoom) { fZoom = aZoom; }
    void SetScroll(const TCoordinatePoint &aScroll) { fScroll = aScroll; }

    // Nothing in this class resets the counters, so measure a step by the difference before and
    // after it. One RefreshGlyph raises this counter, fCaptionCount and fInvalidateCount.
    int fRefreshCount = 0;
    int fInvalidateCount = 0;
    int fCaptionCount = 0;
    int fModeChanges = 0;
    TGlyphCursor fCursor = gcDefault;

    // IGlyphPaintBox
    QSize PaintBoxSize() const override { return fSize; }
    int PaintBoxPPI() const override { return fPPI; }

    // IControllerGlyphActions
    void RefreshGlyph() override;
    void InvalidateCanvas() override { ++fInvalidateCount; }
    // A caret request is counted as a canvas request, so fInvalidateCount covers both.
    void InvalidateCaret() override { InvalidateCanvas(); }
    void UpdateStatus() override {}
    void ShowStatus(const QString &, const QString &) override {}
    void UpdateRulerMarks(int, int) override {}
    void AutoScroll() override {}
    int GetCanvasWidth() override { return fSize.width(); }
    int GetCanvasHeight() override { return fSize.height(); }
    void GlyphModeChanged(TGlyphMode, TGlyphMode) override { ++fModeChanges; }
    void SetMeasureTexts(const QString &, const QString &, const QString &, const QString &) override {}
    void UpdateRulers() override {}
    void UpdateHintingIndicator() override {}
    void FreeDrawGlobalInc() override;
    void FreeDrawGlobalDec() override;
    void TextToolChanged() override {}
    void ResetToolBar() override {}
    void UpdateCaption() override { ++fCaptionCount; }
    int ScaleToDPI(int aValue) override;
    // There is no dialog to edit a guideline in, so the answer is null.
    TGuideline *EditGuideline(TGuideLineSettings &, TGuideline *) override { return nullptr; }
    TCoordinatePoint CanvasPointToUnits(const TCoordinatePoint &aPoint) override;
    double CanvasToUnitsX(double aX) override { return aX / fZoom + fScroll.X; }
    // Undoes UnitsToCanvasY: at zoom 2 and scroll y -55, canvas y 50 gives -25 + 55 = 30 units.
    // The sign flips because canvas y grows downwards and glyph y upwards.
    double CanvasToUnitsY(double aY) override { return -aY / fZoom - fScroll.Y; }
    double UnitsToCanvasX(double aX) override { return (aX - fScroll.X) * fZoom; }
    double UnitsToCanvasY(double aY) override { return -(fScroll.Y + aY) * fZoom; }
    void ZoomAtPoint(const TCoordinatePoint &aPoint, double aZoomFactor) override;
    void SetActualZoomFactor(bool aStopAutoCenterAndZoomGlyph, double aValue) override;
    void CenterCoordinate(const TCoordinatePoint &aPointUnits) override;
    double GetActualZoomFactor() override { return fZoom; }
    void ScrollBy(double aDeltaX, double aDeltaY) override;
    void ScrollByPixels(int aDeltaX, int aDeltaY) override;
    TCoordinatePoint GetScrollPosition() override { return fScroll; }
    void SetCanvasCursor(TGlyphCursor aCursor, bool) override { fCursor = aCursor; }
    void RefreshCursor() override {}
    int GetSelectedPaletteIndex() override { return -1; }

private:
    QSize fSize;
    int fPPI;
    double fZoom = 1;
    // The units at the top-left corner with y negated, so a scroll y of -55 shows 55 at the top
    // edge.
    TCoordinatePoint fScroll;
    std::unique_ptr<TGlyphEditPainter> fPainter;
    std::unique_ptr<TGlyphSelectionHelper> fSelection;
    // Declared last so that it is also destroyed first when the constructor throws and the
    // destructor does not run.
    std::unique_ptr<TControllerGlyph> fController;
};

} // namespace vt
