// Direct outline drawing of whole shaped runs: every glyph of a laid-out
// glyph run is drawn by its own layer at its box, with colours for marks,
// bases and highlighted glyphs. It lives above the shaping engine, beside
// the rest of the drawing service in the layers library, because it walks
// the run's segments and positionings.
#pragma once

#include "layout/shaping/GlyphRun.h"
#include "model/outlines/layers/DrawItDirect.h"

#include <QImage>

namespace vt::DrawItDirect {

// Milliseconds on a monotonic clock.
using TTickCount = qint64 (*)();

// Draws the glyphs of aRun (laid out by CalcPositions) on aBitmap at aScale
// pixels per font unit; line breaks draw nothing. After 200 glyphs the
// drawing stops as soon as more than a second has passed (or the clock went
// backwards), so a long preview cannot stall its caller. aHighlighted may be
// null. Returns the number of glyphs drawn; 0 for an empty bitmap.
int DrawGlyphRun(QImage &aBitmap, const TGlyphRun &aRun, const TGlyphPositioningList *aHighlighted,
                 const TDrawColorRecord &aColors, const TOutlineDrawOptions &aOptions, double aScale,
                 TTickCount aTickCount = nullptr);
// The same through a pooled image that starts as a copy of aBitmap (unless
// the options clear the background) and is copied back.
int DrawGlyphRunOnBitmap(QImage &aBitmap, const TGlyphRun &aRun, const TGlyphPositioningList *aHighlighted,
                         const TDrawColorRecord &aColors, const TOutlineDrawOptions &aOptions, double aScale,
                         TTickCount aTickCount = nullptr);

} // namespace vt::DrawItDirect
