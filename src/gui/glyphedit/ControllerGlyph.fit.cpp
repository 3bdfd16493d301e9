// Fitting the edited glyph into the canvas.
#include "gui/glyphedit/ControllerGlyph.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/VariationMetrics.h"

#include <algorithm>

namespace vt {

// Takes the tighter fit of width and height as the zoom and the middle of the box as the centre.
// Without a layer nothing changes, not even the auto-fit flag.
void TControllerGlyph::CenterAndZoomGlyph()
{
    if (!ValidLayer())
        return;
    AutoCenterAndZoomGlyph = true;
    TDoubleRect box = ActiveLayer()->Outline()->BoundingBoxInk();
    double left = std::min(box.Left, box.Right), right = std::max(box.Left, box.Right);
    double bottom = std::min(box.Top, box.Bottom), top = std::max(box.Top, box.Bottom);
    // A box without width, as for a blank glyph, borrows the span between the side bearings.
    if (right - left == 0) {
        left = MetricsLeft();
        right = MetricsRight();
    }
    if (const TVariationMetrics *metrics = ActiveMetrics()) {
        // The clipping descent is kept as a y below the baseline.
        top = std::max(top, double(metrics->WinAscent()));
        bottom = std::min(bottom, double(metrics->WinDescent()));
    }
    const double w = right - left, h = top - bottom;
    const double zoom = ActualZoomFactor();
    const double cw = fControllerGlyphActions.GetCanvasWidth() / zoom;
    const double ch = fControllerGlyphActions.GetCanvasHeight() / zoom;
    // Stays in force when the box has neither width nor height.
    double next = 0.2;
    // The current zoom cancels out: a 1000 by 800 pixel canvas and a 500 by 1000 unit box give
    // min(2, 0.8) * 0.92 = 0.736.
    if (w > 0 && h > 0)
        next = zoom * std::min(cw / w, ch / h) * 0.92;
    else if (w > 0)
        next = zoom * (cw / w) * 0.92;
    else if (h > 0)
        next = zoom * (ch / h) * 0.92;
    fControllerGlyphActions.SetActualZoomFactor(false, next);
    fControllerGlyphActions.CenterCoordinate({(left + right) / 2, (bottom + top) / 2});
}

} // namespace vt
