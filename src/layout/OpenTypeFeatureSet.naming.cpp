// Suggested glyph names: which substitutions make a glyph and under which
// feature, so that automatic naming can call a small capital "a.smcp".
#include "layout/OpenTypeFeatureSet.h"

#include "layout/GlyphNameSuggestions.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

// Subtables in order until the first that makes the glyph.
bool LookupMakesGlyph(TAbstractFeatureSetLookup &aLookup, TGlyphNameSuggestions &aData)
{
    for (const auto &sub : aLookup.SubTables())
        if (sub->GetSuggestedGlyphNameInfo(aData))
            return true;
    return false;
}

} // namespace

bool TOpenTypeFeatureSet::GetSuggestedGlyphNameInfo(TGlyphNameSuggestions &aData)
{
    bool found = false;
    QString suffix;
    for (const auto &lookup : fLookups) {
        if (!LookupMakesGlyph(*lookup, aData))
            continue;
        found = true;
        // A feature uses the lookup directly or through its contextual rules.
        for (const auto &feature : fFeatures) {
            fLookups.ClearReferences();
            feature->ReferenceLookups(true);
            if (lookup->RefCount() == 0)
                continue;
            const QString tag = FeatureTagToText(feature->Tag()).trimmed();
            suffix = suffix.isEmpty() || suffix == tag ? tag : ChoosePreferredSuffix(suffix, tag);
        }
        aData.SetSuffix(suffix);
    }
    // The counting above borrowed the lookups' reference counters.
    UpdateReferenceCountersIfIdle();
    aData.SortByPreferredPrefix();
    return found;
}

} // namespace vt
