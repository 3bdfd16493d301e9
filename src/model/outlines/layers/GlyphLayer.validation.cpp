// The layer-level plausibility tests of the metrics: boxes and advance widths
// that no sound glyph has, and colour layers that disagree with the base glyph.
#include "model/outlines/layers/GlyphLayer.h"

#include "model/outlines/layers/LayeredGlyph.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInstance.h"
#include "model/vocabulary/UnicodeNames.h"

#include <cmath>

namespace vt {

namespace {

// The glyf box fields are 16-bit.
bool beyondInt16(const TDoubleRect &aBox)
{
    // Both limits count as inside: a Right of 16383 passes, 16384 does not.
    return aBox.Left < -16384 || aBox.Right > 16383 || aBox.Top < -16384 || aBox.Bottom > 16383;
}

} // namespace

bool TBaseGlyphLayer::HasOutlineMetricsIssues()
{
    TLayeredFont *font = Font();
    if (!font)
        return false;
    const TDoubleRect p = Outline()->BoundingBox();
    const double u = font->UnitsPerEm();
    const TOutlineMetrics &metrics = Metrics();
    const int aw = metrics.IntValueAW();
    bool issue = beyondInt16(p);
    if (!issue) {
        double ascender = 0, descender = 0;
        if (BaseLayer()) {
            const std::unique_ptr<TMetricsInstance> m = font->FontMasters().MetricsNeeded(*BaseLayer());
            ascender = m->Metrics().WinAscent();
            descender = m->Metrics().WinDescent();
        }
        // Bottom holds the larger y and Top the smaller. With 1000 units per em and a WinAscent of
        // 800 the upper limit is 0.9 * 1000 + 800 = 1700; without a base layer it is 900. Side
        // bearings count only where the advance exceeds a tenth of the em, so zero-width glyphs
        // may hang far out.
        issue = p.Bottom > 0.9 * u + ascender || p.Top < descender - 0.9 * u ||
                (metrics.IntValueRSB() < -0.9 * u && aw > 0.1 * u) ||
                (metrics.IntValueLSB() < -0.9 * u && aw > 0.1 * u);
    }
    // The advance may exceed the box width by at most one em: at 1000 units per em, a box 100 wide
    // with an advance of 1150 leaves 1050, an issue.
    if (aw - (p.Right - p.Left) > u)
        issue = true;
    const TLayeredGlyph *glyph = Glyph();
    if (!glyph || !GlobalUnicodeNames)
        return issue;
    for (qint32 codePoint : glyph->CodePoints()) {
        const TUnicodeMapping *mapping = GlobalUnicodeNames->GetUnicodeCodePointInfo(codePoint);
        if (!mapping)
            continue;
        if (mapping->RequiresZeroAW() && aw != 0)
            issue = true;
        // Glyphs used as marks are excused here, but not from the zero-advance test above.
        if (mapping->RequiresPositiveAW() && !glyph->UsedAsMark() && aw == 0)
            issue = true;
    }
    return issue;
}

bool TBaseGlyphLayer::HasColorMetricsIssues()
{
    const TLayeredGlyph *glyph = Glyph();
    const int n = glyph ? glyph->ColorGlyphCount() : 0;
    for (int i = 0; i < n; ++i) {
        const std::unique_ptr<TLayerInstance> instance = ColorLayerInstance(i);
        if (!instance)
            continue;
        const TOutlineMetrics &member = instance->Layer()->Metrics();
        // Offsets are doubles and get a tolerance, advances must match as integers: 50.00005
        // against 50 agrees, 601 against 600 does not.
        if (std::abs(member.HorizontalOffset() - Metrics().HorizontalOffset()) > 1e-4 ||
            member.IntValueAW() != Metrics().IntValueAW())
            return true;
    }
    return false;
}

} // namespace vt
