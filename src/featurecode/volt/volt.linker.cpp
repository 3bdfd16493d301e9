/*
 * Keeps a project's glyph definitions in one list that owns them and finds them by name or font
 * glyph with a linear scan. Add appends and marks the order as unknown; GetRange sorts by glyph ID
 * before it takes positions. That sort moves entries, so an index does not survive it, while an
 * entry pointer does.
 */
#include "featurecode/volt/volt.linker.h"

#include <algorithm>

namespace vt {

TVOLTLinkerEntry *TVOLTLinkerData::Add(std::unique_ptr<TVOLTLinkerEntry> aEntry)
{
    fSortedField = sfNone;
    fItems.push_back(std::move(aEntry));
    return fItems.back().get();
}

TVOLTLinkerEntry *TVOLTLinkerData::FindByVoltName(const QString &aVoltName) const
{
    const int index = IndexOfVoltName(aVoltName);
    return index < 0 ? nullptr : Items(index);
}

TVOLTLinkerEntry *TVOLTLinkerData::FindByGlyph(int aGlyph) const
{
    // Unmatched entries hold -1, so without the first test a search for -1 would return one of
    // them.
    for (const auto &entry : fItems)
        if (entry->Glyph >= 0 && entry->Glyph == aGlyph)
            return entry.get();
    return nullptr;
}

int TVOLTLinkerData::IndexOfVoltName(const QString &aVoltName) const
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i]->VoltName == aVoltName)
            return int(i);
    return -1;
}

void TVOLTLinkerData::SortByGlyphId()
{
    if (fSortedField == sfGlyphId)
        return;
    // Stable, so definitions with the same ID stay in their earlier order.
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return a->VoltGlyphId < b->VoltGlyphId; });
    fSortedField = sfGlyphId;
}

bool TVOLTLinkerData::GetRange(const QString &aFrom, const QString &aTo, TVOLTLinkerReferenceList &aItems)
{
    SortByGlyphId();
    const int from = IndexOfVoltName(aFrom);
    if (from < 0)
        return false;
    const int to = IndexOfVoltName(aTo);
    // Also catches a missing aTo, whose -1 is below any from that gets here.
    if (to < from)
        return false;
    for (int i = from; i <= to; ++i)
        aItems.push_back(Items(i));
    return true;
}

bool TVOLTLinkerData::IsGlyphMarkGlyph(int aGlyph) const
{
    const TVOLTLinkerEntry *entry = FindByGlyph(aGlyph);
    return entry && entry->IsMarkGlyph();
}

bool TVOLTLinkerData::IsGlyphLigatureGlyph(int aGlyph) const
{
    const TVOLTLinkerEntry *entry = FindByGlyph(aGlyph);
    return entry && entry->IsLigatureGlyph();
}

} // namespace vt
