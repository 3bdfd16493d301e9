// Outline variations on an outline: the shape the delta lists address and
// the outline at a location, from the default outline and a glyph's tuple
// variation headers.
#pragma once

#include "model/variations/TupleVariations.h"

namespace vt {

class TOutlineBase;

TGlyphVariationShape VariationShapeOf(const TOutlineBase &aOutline);

// The headers' deltas summed at aTuple, one entry per delta index; false when
// an incompatible header applies there.
bool SumOutlineDeltas(const TTupleVariationHeaders &aHeaders, const TVarTuple &aTuple, bool aAllowExtrapolation,
                      QList<TCoordinatePoint> &aSums);

// Moves points and component offsets by the summed deltas. The first phantom
// point is the origin: a move of it by d shifts the outline by -d relative to
// the origin (which stays at 0) and the advance by d2 - d, as rasterizers read
// it. aAdvanceWidth receives that change.
void ApplyOutlineDeltas(TOutlineBase &aOutline, const QList<TCoordinatePoint> &aSums, double &aAdvanceWidthDelta);

} // namespace vt
