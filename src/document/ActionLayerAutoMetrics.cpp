#include "document/ActionLayerAutoMetrics.h"

#include "document/ActionFontBaseMetrics.h"
#include "document/FontContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/LayeredGlyph.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

// The left side-bearing comes back by moving the outline by what the change
// moved it: a composite's bearing also follows its components, which may
// have been restored before or after it.
const TMetricsPropertyFlags kRestoredMetrics{mpAW, mpAH};

double outlineLeft(TGlyphLayerMaster &aLayer)
{
    // A composite's box follows glyphs changed since it was last measured.
    aLayer.Outline()->Changed();
    return aLayer.Outline()->BoundingBox().Left;
}

} // namespace

void TActionLayerAutoMetrics::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    TOutlineMetrics &metrics = aLayer.Metrics();
    metrics.SaveToUniversalStream(aStream);
    const double advance = metrics.ValueAW();
    const double left = outlineLeft(aLayer);
    changeLayer(aLayer);
    fdt::WriteDouble(aStream, outlineLeft(aLayer) - left);
    fdt::WriteDouble(aStream, advance);
}

void TActionLayerAutoMetrics::changeLayer(TGlyphLayerMaster &aLayer) const
{
    TOutlineMetrics &metrics = aLayer.Metrics();
    metrics.ClearExpressions();
    double a = fFontContainer->UnitsPerEm() / 200.0;
    if (a > 5)
        a = double(RoundToInt(a));
    if (aLayer.Glyph()->UsedAsMark()) {
        const TDoubleRect ink = aLayer.Outline()->BoundingBoxInk();
        MoveToLeftSideBearing(metrics, -(ink.Right - ink.Left) - 10 * a);
        metrics.InitAW(0);
        return;
    }
    const int bearing = int(RoundToInt(4 * a));
    SetSideBearings(metrics, bearing, bearing);
}

void TActionLayerAutoMetrics::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    TOutlineMetrics &metrics = aLayer.Metrics();
    metrics.SaveToUniversalStream(aOut);
    const double advance = metrics.ValueAW();
    metrics.LoadFromUniversalStream(aIn, 1, {gpMetrics, gpExpressions}, kRestoredMetrics);
    const double moved = fdt::ReadDouble(aIn);
    fdt::WriteDouble(aOut, -moved);
    aLayer.Outline()->MoveOutline(-moved, 0);
    aLayer.Outline()->Changed();
    // The universal form rounds; the exact advance follows.
    metrics.InitAW(fdt::ReadDouble(aIn));
    fdt::WriteDouble(aOut, advance);
}

} // namespace vt
