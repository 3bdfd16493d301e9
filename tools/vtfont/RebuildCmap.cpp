/*
 * Builds a new cmap from the Unicode content of an existing one. The source mappings are first
 * merged into one ordered map, which supplies the highest code point for choosing the encoding
 * records and then the characters to add. Variation sequences go in last, through the (0, 5)
 * subtable of the new cmap.
 */
#include "RebuildCmap.h"

#include "sfnt/TableCmap.h"

#include <map>

namespace vt::tool {

namespace {

std::map<int, int> UnicodeMappings(const TTableCmap &aCmap)
{
    std::map<int, int> mappings;
    // The order decides conflicts: the later pair overwrites the earlier one. A missing subtable
    // is skipped by the loop condition.
    for (const auto &[platformID, encodingID] : {std::pair{3, 10}, std::pair{3, 1}}) {
        const TCmapEncodingSubTable *subTable = aCmap.GetCmapEncodingSubTable(platformID, encodingID);
        for (int i = 0; subTable && i < subTable->Count(); ++i)
            mappings[subTable->Get(i).Character] = subTable->Get(i).GlyphIndex;
    }
    return mappings;
}

} // namespace

std::unique_ptr<TTableCmap> RebuildCmap(const TTableCmap &aSource, const TCmapRebuildOptions &aOptions)
{
    const std::map<int, int> mappings = UnicodeMappings(aSource);
    const TCmapEncodingSubTable *sequencesIn = aSource.GetCmapEncodingSubTable(0, 5);
    const bool hasSequences = sequencesIn && sequencesIn->UnicodeVariationSequences().Count() > 0;
    auto cmap = std::make_unique<TTableCmap>();
    TCmapRecordSet set;
    set.Symbol = aOptions.Symbol;
    set.Legacy = aOptions.Legacy;
    // The map is ordered, so its last key is the highest; -1 means nothing is mapped.
    set.HighestCodepoint = mappings.empty() ? -1 : mappings.rbegin()->first;
    set.VariationSequences = hasSequences;
    cmap->AddExporterEncodingRecords(set);
    for (const auto &[codepoint, glyph] : mappings)
        cmap->AddCharacterEx(glyph, codepoint, !aOptions.Symbol);
    TCmapEncodingSubTable *sequencesOut = cmap->GetCmapEncodingSubTable(0, 5);
    if (!hasSequences || !sequencesOut)
        return cmap;
    for (const TVariationSequence &sequence : sequencesIn->UnicodeVariationSequences().Items) {
        const auto base = mappings.find(sequence.Base);
        const bool isDefault = sequence.IsDefault() || (base != mappings.end() && base->second == sequence.GlyphIndex);
        // A default sequence is passed as its negated base: base 0x845B gives -33883 in place of a
        // glyph index.
        sequencesOut->UnicodeVariationSequences().AddSequence(sequence.Base, sequence.Selector,
                                                              isDefault ? -sequence.Base : sequence.GlyphIndex);
    }
    return cmap;
}

} // namespace vt::tool
