/*
 * Measures pair kerning by shaping the two glyphs as a run of their own and reading the first
 * one's adjustments, which reach composite positioning through an installed callback; the outputs
 * are written only on success.
 */
#include "layout/shaping/CompositeKerning.h"

#include "document/FontContainer.h"
#include "document/GlyphAttachment.h"
#include "layout/shaping/FeatureApplication.h"
#include "layout/shaping/GlyphRun.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

// The time a composite's kerning may take to shape.
constexpr int kKerningTimeoutMs = 2000;

} // namespace

bool TwoGlyphKerning(TFontContainer &aFont, int aFirst, int aSecond, TFontMaster *aMaster, int &aXAdvance,
                     int &aXPlacement)
{
    if (!aFont.ValidGlyphId(aFirst) || !aFont.ValidGlyphId(aSecond))
        return false;
    try {
        TGlyphRun run(&aFont, false);
        run.AddGlyph(aFont.Items(aFirst), aMaster);
        run.AddGlyph(aFont.Items(aSecond), aMaster);
        if (run.Count() != 1)
            return false;
        run.Prepare(kKerningTimeoutMs);
        TOpenTypeFeatureTagRecList tags;
        tags.AddFeature(TOpenTypeFeatureTagRec::FromSignature(TagSignature('k', 'e', 'r', 'n')));
        TScriptSegment &segment = *run[0];
        // False selects lookup-order mode, which applies the listed tags alone; the staged mode
        // would add its own, such as 'mark' and 'liga'.
        ApplyToRun(aFont.GetFeatureSet(), segment, tags, false, 0);
        // A requested lookup may also substitute, so the count is checked again: after a merge or
        // split, item 0 need not stand for the first glyph.
        if (segment.Count() != 2)
            return false;
        aXAdvance = segment[0]->fXAdvance;
        aXPlacement = segment[0]->fXPlacementVal;
        return true;
    } catch (const Exception &) {
        // A failed kerning places the bases without it.
        return false;
    }
}

void InstallCompositeKerning()
{
    SetCompositeKerning(&TwoGlyphKerning);
}

} // namespace vt
