// Suggested glyph names: which substitutions make a glyph and under which
// feature, so that automatic naming can call a small capital "a.smcp".
#include "layout/OpenTypeFeatureSet.h"

#include "layout/GlyphNameSuggestions.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

void AddMadeGlyphSources(TGlyphNameSuggestions &aData, const TMadeGlyph &aMade)
{
    if (aMade.Ligature) {
        aData.AddFromLigature(aMade.Sources);
        return;
    }
    for (int source : aMade.Sources)
        aData.AddFromSingle(source);
}

bool TAbstractFeatureSetLookupSub::GetSuggestedGlyphNameInfo(TGlyphNameSuggestions &aData) const
{
    bool made = false;
    ListMadeGlyphs([&](const TMadeGlyph &aMade) {
        if (aMade.Glyph != aData.GlyphId())
            return;
        AddMadeGlyphSources(aData, aMade);
        made = true;
    });
    return made;
}

TGlyphNameSources::TGlyphNameSources(TOpenTypeFeatureSet &aSet)
{
    TFeatureSetLookupList &lookups = aSet.Lookups();
    fFeatureTags.resize(std::size_t(lookups.Count()));
    // A feature uses a lookup directly or through its contextual rules.
    for (const auto &feature : aSet.Features()) {
        lookups.ClearReferences();
        feature->ReferenceLookups(true);
        const QString tag = FeatureTagToText(feature->Tag()).trimmed();
        for (int l = 0; l < lookups.Count(); ++l)
            if (lookups[l]->RefCount() > 0)
                fFeatureTags[std::size_t(l)] << tag;
    }
    // The counting above borrowed the lookups' reference counters.
    aSet.UpdateReferenceCountersIfIdle();
    for (int l = 0; l < lookups.Count(); ++l) {
        const auto &subTables = lookups[l]->SubTables();
        for (int s = 0; s < subTables.Count(); ++s)
            subTables[s]->ListMadeGlyphs(
                [&](const TMadeGlyph &aMade) { fMade[aMade.Glyph].push_back({l, s, aMade}); });
    }
}

bool TGlyphNameSources::Suggest(TGlyphNameSuggestions &aData) const
{
    bool found = false;
    if (const auto made = fMade.find(aData.GlyphId()); made != fMade.end()) {
        QString suffix;
        const std::vector<TEntry> &entries = made->second;
        for (std::size_t first = 0; first < entries.size();) {
            // Of a lookup, only the first subtable that makes the glyph counts.
            const TEntry &start = entries[first];
            std::size_t end = first;
            for (; end < entries.size() && entries[end].Lookup == start.Lookup; ++end)
                if (entries[end].SubTable == start.SubTable)
                    AddMadeGlyphSources(aData, entries[end].Made);
            for (const QString &tag : fFeatureTags[std::size_t(start.Lookup)])
                suffix = suffix.isEmpty() || suffix == tag ? tag : ChoosePreferredSuffix(suffix, tag);
            aData.SetSuffix(suffix);
            found = true;
            first = end;
        }
    }
    aData.SortByPreferredPrefix();
    return found;
}

bool TOpenTypeFeatureSet::GetSuggestedGlyphNameInfo(TGlyphNameSuggestions &aData)
{
    return TGlyphNameSources(*this).Suggest(aData);
}

} // namespace vt
