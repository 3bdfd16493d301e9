// Outline variations on an outline: the shape the delta lists address and
// the outline at a location, from the default outline and a glyph's tuple
// variation headers.
#pragma once

#include "model/variations/TupleVariations.h"

namespace vt {

class TFontMaster;
class TGlyphLayerMaster;
class TGlyphLayerNew;
class TGlyphLayers;
class TOutlineBase;

TGlyphVariationShape VariationShapeOf(const TOutlineBase &aOutline);

// The headers' deltas summed at aTuple, one entry per delta index; false when
// an incompatible header applies there. aTransformSums, when given, receives
// per component of a composite glyph the summed scale deltas of the headers
// that carry them (those built from masters; gvar has none).
bool SumOutlineDeltas(const TTupleVariationHeaders &aHeaders, const TVarTuple &aTuple, bool aAllowExtrapolation,
                      QList<TCoordinatePoint> &aSums, QList<TVarCompMatrix> *aTransformSums = nullptr);

// Moves points and component offsets by the summed deltas. The first phantom
// point is the origin: a move of it by d shifts the outline by -d relative to
// the origin (which stays at 0) and the advance by d2 - d, as rasterizers read
// it. aAdvanceWidth receives that change.
// aTransformSums, when given, adds to each component's scale terms.
void ApplyOutlineDeltas(TOutlineBase &aOutline, const QList<TCoordinatePoint> &aSums, double &aAdvanceWidthDelta,
                        const QList<TVarCompMatrix> *aTransformSums = nullptr);

// aLayer filled from the glyph's default master layer aDefault plus the
// headers at aLayer's location: outline, metrics, and the advance and
// vertical metrics the phantom deltas change. False, with an empty outline
// and the default metrics, where an incompatible header applies.
bool InterpolateFromDeltas(const TTupleVariationHeaders &aHeaders, const TGlyphLayerNew &aDefault,
                           TGlyphLayerNew &aLayer, bool aAllowExtrapolation);

// The glyph's layer of aMaster. An existing layer is left alone; otherwise a
// new one is added and filled from the default master layer and the headers
// at the master's location, without extrapolation. A glyph without a default
// master layer gets an empty layer.
TGlyphLayerMaster *GenerateLayer(const TTupleVariationHeaders &aHeaders, TGlyphLayers &aLayers, TFontMaster *aMaster);

} // namespace vt
