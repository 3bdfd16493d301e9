/*
 * Replaces one glyph by a sequence of glyphs, and holds helpers that other substitutions share:
 * the writer for coverage plus offsets and the test for components in use. Shaping looks up the
 * items covering a glyph and takes the first. Saving first splits paired class items, which
 * changes the item list for good, then flattens the items to one entry per input glyph and stores
 * a sequence for each. The flat list must be sorted and free of repeats before it is written.
 */
#include "layout/GSUBMultiple.h"

#include "framework/UnitWarningCollector.h"
#include "layout/LayoutFont.h"
#include "layout/LookupApplication.h"
#include "layout/LookupRunMemo.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt {

void TFlatItemListMultiple::SortByGlyphId()
{
    // Compares Left alone, so the first item wins only as long as Sort leaves equal entries in the
    // order they were added.
    Sort([](const TFlatListItemMultiple &a, const TFlatListItemMultiple &b) { return a.Left < b.Left; });
    // Runs from the end so that a deletion does not shift the entries still to be compared. For
    // glyphs 5, 5, 5, 9 it drops the third and then the second, leaving 5 and 9.
    for (int i = Count() - 1; i > 0; --i)
        if (Items(i)->Left == Items(i - 1)->Left)
            Delete(i);
}

void WriteFlatEntries(TAbstractGSUBSimpleLookupSub &aSub, TByteWriter &aStream, TTableOptimizer &aOptimizer,
                      const TFlatItemListMultiple &aEntries,
                      const std::function<quint32(qint64, const TGSUBSimpleItem &)> &aStore)
{
    // Expects the caller to have just written the format word. With the subtable at s, the
    // coverage offset goes to s + 2, the count to s + 4 and the entry offsets to s + 6, s + 8 and
    // so on.
    const qint64 start = aStream.Position() - 2;
    TOpenTypeCoverageTable coverage(aSub.FeatureSet());
    // Coverage and offsets are both written in entry order, because a glyph's place in the
    // coverage selects its offset.
    for (const auto &entry : aEntries)
        coverage.Add(GlyphID(entry->Left));
    aStream.WriteUInt16(quint16(aOptimizer.OptStoreCoverage(aStream, start + 2, ofuint16, coverage)));
    aStream.WriteUInt16(quint16(aEntries.Count()));
    // aStore runs before the write, so it is given the position of the very field its result goes
    // into.
    for (const auto &entry : aEntries)
        aStream.WriteUInt16(quint16(aStore(aStream.Position(), *entry->Item)));
}

void TGSUBMultipleLookupSub::GetFlatList(TFlatItemListMultiple &aList) const
{
    for (const auto &item : Items()) {
        if (item->Input().IsEmpty())
            RaiseArgumentOutOfRange();
        const TGlyphClass *input = item->Input()[0];
        if (!input)
            continue;
        // The shorter of input and first output class sets the length: [a b c] -> [x y] gives
        // entries for a and b only. An item without output keeps an entry for each input glyph,
        // since it deletes them.
        int count = input->GlyphCount();
        if (!item->Output().IsEmpty() && item->Output()[0])
            count = std::min(count, item->Output()[0]->GlyphCount());
        for (int k = 0; k < count; ++k)
            aList.Add(std::make_unique<TFlatListItemMultiple>(input->Glyphs()[k], item.get()));
    }
    aList.SortByGlyphId();
}

// An empty list answers true, so callers rule out an empty input before they ask. A missing class
// answers false.
bool AllPrimaryGlyphsInUse(const TLayoutFont &aFont, const TGlyphClassReferenceList &aClasses)
{
    for (const auto &c : aClasses)
        if (!c || !aFont.GlyphInUse(c->GetPrimaryGlyphIndex()))
            return false;
    return true;
}

int TGSUBMultipleLookupSub::MarkGlyphFlags()
{
    TLayoutFont *font = FeatureSet()->Font();
    int marked = 0;
    for (const auto &item : Items())
        if (font && !item->Input().IsEmpty() && AllPrimaryGlyphsInUse(*font, item->Input()))
            for (const auto &c : item->Output())
                if (c)
                    marked += c->MarkGlyphFlags(lgfGSUB, 1);
    return marked;
}

int TGSUBMultipleLookupSub::GetFullItemCount() const
{
    int count = 0;
    for (const auto &item : Items()) {
        if (item->Input().IsEmpty()) {
            TWarningCollector::Add(QStringLiteral("Multiple substitution with 0 glyphclasses in input??"));
            continue;
        }
        // Neither a shorter output class nor glyphs repeated in other items lower this figure, so
        // it can exceed the entries of GetFlatList.
        for (int k = 0; k < item->Input().Count(); ++k)
            count += item->Input()[k] ? item->Input()[k]->GlyphCount() : 0;
    }
    return count;
}

void TGSUBMultipleLookupSub::LoadFromFontStream(TByteReader &aStream)
{
    const TCoveredOffsets covered =
        ReadCoveredOffsets(*this, aStream, QStringLiteral("ReadSubTableMultiple: Only SubstFormat 1 is supported!"),
                           QStringLiteral("Expecting coverage table to be the same size as number of Sequences"));
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    for (int i = 0; i < covered.Glyphs.size(); ++i) {
        auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
        item->Input().Add(classes.ForceByGlyphId(covered.Glyphs[i]));
        aStream.Seek(covered.Positions[i]);
        const quint16 count = aStream.ReadUInt16();
        aStream.Require(count, 2, "Sequence");
        for (int k = 0; k < count; ++k)
            item->Output().Add(classes.ForceByGlyphId(aStream.ReadUInt16()));
        // Kept: an empty Sequence deletes its glyph.
        if (count == 0)
            TWarningCollector::Add(QStringLiteral("Invalid multiple substitution sequence found! GlyphCount = 0!"));
        Items().Add(std::move(item));
    }
}

void TGSUBMultipleLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    ValidateSimpleItemCounts(*this, Items());
    // Splitting must come before the flat list: for [a b] -> x [y z] the first output has one
    // glyph, so an unsplit item would leave b out. Going from the back keeps the indexes still to
    // be visited valid.
    for (int i = Items().Count() - 1; i >= 0; --i)
        SplitItem(i);
    TFlatItemListMultiple entries;
    GetFlatList(entries);
    aStream.WriteUInt16(1);
    WriteFlatEntries(*this, aStream, aOptimizer, entries, [&](qint64 aPosition, const TGSUBSimpleItem &aItem) {
        QList<quint16> sequence;
        for (int k = 0; k < aItem.Output().Count(); ++k)
            sequence << quint16(aItem.Output()[k]->GetPrimaryGlyph());
        return aOptimizer.OptStoreSequence(aStream, aPosition, ofuint16, sequence);
    });
}

const std::vector<int> &TGSUBMultipleLookupSub::Covering(TLookupApplication &aSegment, int aGlyph)
{
    TLookupRunMemo &memo = GlyphIndex(aSegment);
    return memo.Entries(this, 0, aGlyph, Items().Count(), [&](int aItem) {
        const TGSUBSimpleItem &item = *Items()[aItem];
        return !item.Input().IsEmpty() && item.Input()[0] && item.Input()[0]->ContainsGlyph(aGlyph);
    });
}

bool TGSUBMultipleLookupSub::MayStartWith(TLookupApplication &aSegment, int aGlyph)
{
    // The input is a single glyph, so a covering item is already a match apart from the conditions
    // ApplyAt checks on the position.
    return !Covering(aSegment, aGlyph).empty();
}

bool TGSUBMultipleLookupSub::ApplyAt(TLookupApplication &aSegment, int aIndex, int)
{
    if (aSegment.AtBreakPoint() || aIndex < 0 || aIndex >= aSegment.ApplicationGlyphCount()
        || !aSegment.SubstitutionAllowed(aIndex))
        return false;
    const int glyph = aSegment.ApplicationGlyphAt(aIndex);
    // The first item whose input holds the glyph takes it.
    const std::vector<int> &items = Covering(aSegment, glyph);
    if (items.empty())
        return false;
    const TGSUBSimpleItem &item = *Items()[items.front()];
    // Hands over the glyph's place in its input class, the same place by which SplitItem pairs
    // input and output glyphs.
    aSegment.StoreSubstitutionMultiple(aIndex, item, int(item.Input()[0]->Glyphs().indexOf(glyph)));
    return true;
}

void TGSUBMultipleLookupSub::SplitItem(int aIndex)
{
    const TGSUBSimpleItem *old = Items()[aIndex];
    if (old->Input().Count() != 1 || !old->Input()[0] || old->Input()[0]->GlyphCount() < 2)
        return;
    const TGlyphClass *input = old->Input()[0];
    // Single-glyph outputs are shared by all input glyphs and do not call for a split. One larger
    // class of another size leaves the whole item as it is, even if other classes would pair up.
    bool paired = false;
    for (int k = 0; k < old->Output().Count(); ++k) {
        if (!old->Output()[k] || old->Output()[k]->GlyphCount() <= 1)
            continue;
        if (old->Output()[k]->GlyphCount() != input->GlyphCount())
            return;
        paired = true;
    }
    if (!paired)
        return;
    // The item is kept alive in taken, because input and the output classes are still read through
    // it while its successors are inserted.
    const std::unique_ptr<TGSUBSimpleItem> taken = Items().Extract(aIndex);
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    for (int g = 0; g < input->GlyphCount(); ++g) {
        auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
        item->SetFlags(taken->Flags());
        item->Input().Add(classes.ForceByGlyphId(input->Glyphs()[g]));
        for (int k = 0; k < taken->Output().Count(); ++k) {
            const TGlyphClass *output = taken->Output()[k];
            if (!output || output->Empty())
                RaiseArgumentOutOfRange();
            item->Output().Add(classes.ForceByGlyphId(output->Glyphs()[output->GlyphCount() > 1 ? g : 0]));
        }
        // Inserting at aIndex + g puts the new items where the old one stood, in input order, so
        // precedence over later items is unchanged.
        Items().Insert(aIndex + g, std::move(item));
    }
}

} // namespace vt
