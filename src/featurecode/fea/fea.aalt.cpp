/*
 * Collects, for each input glyph, the glyphs that can replace it. ProcessEntry reads one
 * substitution rule and files its outputs in the group of each input glyph, while ProcessLookups
 * feeds it from the collected lookups. Groups and their outputs keep the order of first
 * appearance, so whatever is processed earlier comes first.
 */
#include "featurecode/fea/fea.aalt.h"

#include "layout/ContextLookup.h"

namespace vt {

namespace {

constexpr int kMaxAaltDepth = 10;

} // namespace

void TAaltGroup::AddReplacement(const TGSUBSimpleItem &aEntry, int aIndex)
{
    // A reset of aIndex lasts for the classes that follow: with aIndex 2 and output classes of 3,
    // 1 and 3 glyphs, positions 2, 0 and 0 are taken.
    for (const auto &output : aEntry.Output()) {
        if (aIndex >= output->GlyphCount())
            aIndex = 0;
        if (output->GlyphCount() == 0)
            continue;
        const int glyph = output->Glyphs().at(aIndex);
        if (!fOutput.contains(glyph))
            fOutput.append(glyph);
    }
}

void TAaltGroups::ProcessEntry(const TGSUBSimpleItem &aEntry)
{
    if (aEntry.Input().IsEmpty())
        return;
    // Only the first input class is read; a glyph's position in it selects the output glyph.
    const QList<int> &glyphs = aEntry.Input()[0]->Glyphs();
    for (int i = 0; i < glyphs.size(); ++i) {
        TAaltGroup *group = nullptr;
        for (const auto &candidate : fGroups)
            if (candidate->Input() == glyphs[i]) {
                group = candidate.get();
                break;
            }
        if (!group)
            group = fGroups.emplace_back(std::make_unique<TAaltGroup>(glyphs[i])).get();
        group->AddReplacement(aEntry, i);
    }
}

void TAaltGroups::ProcessLookups()
{
    for (const TAbstractFeatureSetLookup *lookup : fLookupList)
        ProcessLookup(*lookup, 0);
}

// Depths 0 to 10 are read, so a circle ends after eleven levels. A lookup reached twice adds
// nothing new, since AddReplacement skips glyphs it already has.
void TAaltGroups::ProcessLookup(const TAbstractFeatureSetLookup &aLookup, int aDepth)
{
    // Contextual lookups may call each other in a circle.
    if (aDepth > kMaxAaltDepth)
        return;
    for (const auto &sub : aLookup.SubTables()) {
        if (const auto *simple = dynamic_cast<const TAbstractGSUBSimpleLookupSub *>(sub.get())) {
            for (const auto &item : simple->Items()) {
                const TGSUBSimpleItemType type = item->ItemType();
                if (type == sitSingle || type == sitAlternate)
                    ProcessEntry(*item);
            }
        } else if (const auto *context = dynamic_cast<const TAbstractContextBaseLookupSub *>(sub.get())) {
            for (const auto &rule : context->Rules())
                for (const auto &record : rule->SubstTables())
                    if (record->Table())
                        ProcessLookup(*record->Table(), aDepth + 1);
        }
    }
}

} // namespace vt
