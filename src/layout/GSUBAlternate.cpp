/*
 * Loads, counts, saves and applies substitutions that swap one glyph for one of several choices.
 * Loading turns each non-empty set of the stream into an item with one input class and one output
 * class per alternate. Saving goes the other way: GetFlatList spreads the items over their input
 * glyphs, and WriteFlatEntries, shared with the multiple substitution, writes coverage and
 * offsets. ApplyAt searches the items directly and needs no flat list.
 */
#include "layout/GSUBAlternate.h"

#include "framework/UnitWarningCollector.h"
#include "layout/LayoutFont.h"
#include "layout/LookupApplication.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt {

// The entries only borrow the items, so the list must not outlive them or a change to Items().
void TGSUBAlternateLookupSub::GetFlatList(TFlatItemListAlternate &aList) const
{
    for (const auto &item : Items()) {
        if (item->Input().IsEmpty())
            RaiseArgumentOutOfRange();
        if (const TGlyphClass *input = item->Input()[0])
            for (int glyph : input->Glyphs())
                aList.Add(std::make_unique<TFlatListItemAlternate>(glyph, item.get()));
    }
    // Sorting also drops repeated glyphs: items for [a b] and [b c] give four entries before it
    // and three after.
    aList.SortByGlyphId();
}

int TGSUBAlternateLookupSub::MarkGlyphFlags()
{
    TLayoutFont *font = FeatureSet()->Font();
    int marked = 0;
    for (const auto &item : Items()) {
        if (item->Input().IsEmpty())
            RaiseArgumentOutOfRange();
        const TGlyphClass *input = item->Input()[0];
        // The primary glyph of the input class alone decides; other glyphs of the class being in
        // use does not count. Without a font nothing is marked.
        if (font && input && !input->Empty() && font->GlyphInUse(input->GetPrimaryGlyphIndex()))
            for (const auto &c : item->Output())
                if (c)
                    marked += c->MarkGlyphFlagsAll(lgfGSUB);
    }
    return marked;
}

int TGSUBAlternateLookupSub::GetFullItemCount() const
{
    int count = 0;
    for (const auto &item : Items()) {
        if (item->Input().IsEmpty() || !item->Input()[0]) {
            TWarningCollector::Add(QStringLiteral("Alternate substitution with 0 glyphclasses in input??"));
            continue;
        }
        // Glyphs shared by several items count once per item, so this can exceed the number of
        // entries GetFlatList leaves.
        count += item->Input()[0]->GlyphCount();
    }
    return count;
}

void TGSUBAlternateLookupSub::LoadFromFontStream(TByteReader &aStream)
{
    const TCoveredOffsets covered = ReadCoveredOffsets(
        *this, aStream, QStringLiteral("ReadSubTableAlternate: Only SubstFormat 1 is supported!"),
        QStringLiteral("Expecting coverage table to be the same size as number of Alternate Sets"));
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    for (int i = 0; i < covered.Glyphs.size(); ++i) {
        aStream.Seek(covered.Positions[i]);
        const quint16 count = aStream.ReadUInt16();
        aStream.Require(count, 2, "AlternateSet");
        // An empty set offers nothing: no item.
        if (count == 0)
            continue;
        auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
        item->Input().Add(classes.ForceByGlyphId(covered.Glyphs[i]));
        // One output class per alternate keeps the stream's order, so index k in ApplyAt finds the
        // k-th glyph read here.
        for (int k = 0; k < count; ++k)
            item->Output().Add(classes.ForceByGlyphId(aStream.ReadUInt16()));
        Items().Add(std::move(item));
    }
}

void TGSUBAlternateLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    ValidateSimpleItemCounts(*this, Items());
    TFlatItemListAlternate entries;
    GetFlatList(entries);
    // The format word has to be out before WriteFlatEntries, which takes the subtable to begin two
    // bytes before the position it is called at.
    aStream.WriteUInt16(1);
    WriteFlatEntries(*this, aStream, aOptimizer, entries, [&](qint64 aPosition, const TGSUBSimpleItem &aItem) {
        QList<quint16> alternates;
        for (int k = 0; k < aItem.Output().Count(); ++k)
            if (const TGlyphClass *output = aItem.Output()[k])
                for (int glyph : output->Glyphs())
                    alternates << quint16(glyph);
        return aOptimizer.OptStoreAlternateSet(aStream, aPosition, ofuint16, alternates);
    });
}

bool TGSUBAlternateLookupSub::ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex)
{
    if (aSegment.AtBreakPoint() || aIndex < 0 || aIndex >= aSegment.ApplicationGlyphCount()
        || !aSegment.SubstitutionAllowed(aIndex))
        return false;
    const int glyph = aSegment.ApplicationGlyphAt(aIndex);
    int alternate = aAlternateIndex;
    for (const auto &item : Items()) {
        const TGlyphClass *input = item->Input().IsEmpty() ? nullptr : item->Input()[0];
        if (!aSegment.ValidInputCountExact(item->Input().Count()) || !input || !input->ContainsGlyph(glyph))
            continue;
        // Once drawn, the random index holds for the rest of the search.
        if (alternate == -1)
            alternate = aSegment.RandomIndex(item->Output().Count());
        // Index 2 does not fit an item with two outputs, but a later item for the same glyph may
        // still have it, so the search goes on.
        if (alternate < 0 || alternate >= item->Output().Count())
            continue;
        const TGlyphClass *output = item->Output()[alternate];
        if (!output || output->Empty())
            continue;
        aSegment.StoreSubstitutionSingle(aIndex, *item, output->Glyphs()[0], glyph);
        return true;
    }
    return false;
}

} // namespace vt
