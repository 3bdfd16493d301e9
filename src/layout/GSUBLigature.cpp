/*
 * Replaces runs of glyphs by single ligature glyphs, both in shaping and in the written table.
 * Everything rests on one numbering of the combinations of an item's input glyphs:
 * ForEachCombination produces it, ApplyAt computes the same number from matched glyphs, and
 * LigatureGlyph turns it into the output glyph. Saving expands the items through BuildFlatList and
 * groups the result by first glyph, while SplitItem makes the same expansion permanent in the item
 * list. A change to the numbering in one place must be made in the others too.
 */
#include "layout/GSUBLigature.h"

#include "framework/UnitWarningCollector.h"
#include "layout/LayoutFont.h"
#include "layout/LookupApplication.h"
#include "layout/LookupRunMemo.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt {

namespace {

// The product of the input classes' glyph counts (0 with an empty or
// missing class).
qint64 CombinationCount(const TGSUBSimpleItem &aItem)
{
    // An empty input has to start from 0, since the empty product 1 would stand for a combination
    // without glyphs.
    qint64 count = aItem.Input().IsEmpty() ? 0 : 1;
    for (int k = 0; k < aItem.Input().Count(); ++k)
        count *= aItem.Input()[k] ? aItem.Input()[k]->GlyphCount() : 0;
    return count;
}

// Calls aVisit(glyphs, k) for every combination k of one glyph per input
// class, the first position varying slowest.
template <class Visit>
void ForEachCombination(const TGSUBSimpleItem &aItem, Visit aVisit)
{
    // A missing or empty class makes the count 0, so the loop below never reaches a null class or
    // an index into an empty one.
    const qint64 count = CombinationCount(aItem);
    const int positions = aItem.Input().Count();
    QList<int> at(positions, 0);
    QList<int> glyphs(positions);
    for (qint64 k = 0; k < count; ++k) {
        for (int p = 0; p < positions; ++p)
            glyphs[p] = aItem.Input()[p]->Glyphs()[at[p]];
        aVisit(glyphs, int(k));
        // Counts up like an odometer, the last position first, carrying to the left when a
        // position runs over. Classes of 2 and 3 glyphs give the places 00, 01, 02, 10, 11, 12 for
        // k = 0 to 5.
        for (int p = positions - 1; p >= 0; --p) {
            if (++at[p] < aItem.Input()[p]->GlyphCount())
                break;
            at[p] = 0;
        }
    }
}

} // namespace

// Index breaks ties, so entries with the same first glyph keep the order they were added in,
// whether or not the sort itself is stable.
void TFlatItemListLigature::SortByGlyphId()
{
    Sort([](const TFlatListItemLigature &a, const TFlatListItemLigature &b) {
        return a.Left != b.Left ? a.Left < b.Left : a.Index < b.Index;
    });
}

int TGSUBLigatureLookupSub::LigatureGlyph(const TGSUBSimpleItem &aItem, int aCombination, int aCombinations,
                                          bool &aMismatch)
{
    aMismatch = false;
    const TGlyphClass *output = aItem.Output().IsEmpty() ? nullptr : aItem.Output()[0];
    if (!output || output->Empty())
        return -1;
    // With 6 combinations, an output of 1 glyph serves them all, an output of 6 gives combination
    // 4 its glyph at place 4, and an output of 4 falls through to the first glyph with the
    // mismatch reported.
    if (output->GlyphCount() == 1)
        return output->Glyphs()[0];
    if (output->GlyphCount() == aCombinations)
        return output->Glyphs()[aCombination];
    aMismatch = true;
    return output->Glyphs()[0];
}

void TGSUBLigatureLookupSub::ForEachGlyphRule(
    const TGSUBSimpleItem &aItem, const std::function<void(const QList<int> &aComponents, int aLigature)> &aRule)
{
    const int combinations = int(CombinationCount(aItem));
    ForEachCombination(aItem, [&](const QList<int> &aGlyphs, int k) {
        // The mismatch is not passed on here; the rule simply gets the first output glyph. ApplyAt
        // is where it becomes a warning.
        bool mismatch = false;
        const int ligature = LigatureGlyph(aItem, k, combinations, mismatch);
        if (ligature >= 0)
            aRule(aGlyphs, ligature);
    });
}

void TGSUBLigatureLookupSub::BuildFlatList(TFlatItemListLigature &aList) const
{
    for (const auto &item : Items()) {
        const int combinations = int(CombinationCount(*item));
        ForEachCombination(*item, [&](const QList<int> &aGlyphs, int k) {
            bool mismatch = false;
            const int ligature = LigatureGlyph(*item, k, combinations, mismatch);
            // The list's current length serves as the running number by which SortByGlyphId keeps
            // item order among equal first glyphs.
            if (ligature >= 0)
                aList.Add(std::make_unique<TFlatListItemLigature>(aList.Count(), aGlyphs, ligature));
        });
    }
    aList.SortByGlyphId();
}

int TGSUBLigatureLookupSub::MarkGlyphFlags()
{
    TLayoutFont *font = FeatureSet()->Font();
    int marked = 0;
    for (const auto &item : Items()) {
        if (!font || item->Input().IsEmpty() || item->Output().IsEmpty() || !item->Output()[0])
            continue;
        TGlyphClass *output = item->Output()[0];
        // Reachability asks for all components to be in use, but the type below is worked out
        // whether or not they are.
        if (AllPrimaryGlyphsInUse(*font, item->Input()))
            marked += output->MarkGlyphFlags(lgfGSUB, 1);
        // Counts the components that are bases or ligatures; a component that is itself a ligature
        // counts as one. Marks and missing classes add nothing.
        int bases = 0;
        for (const auto &c : item->Input()) {
            const TGlyphOpenTypeType type = c ? font->OTTypeUsed(c->GetPrimaryGlyphIndex()) : gotUnassigned;
            bases += type == gotBase || type == gotLigature ? 1 : 0;
        }
        const TGlyphClass *first = item->Input()[0];
        // The first component settles the kind of the result. A base followed by a mark stays a
        // base, two bases and a mark give a ligature with count 2, and a leading mark gives a
        // mark. With any other first type the output keeps the type it has.
        switch (first ? font->OTTypeUsed(first->GetPrimaryGlyphIndex()) : gotUnassigned) {
        case gotBase:
            if (bases < 2)
                output->SetOTTypeCalc(gotBase, 0);
            else
                output->SetOTTypeCalc(gotLigature, bases);
            break;
        case gotLigature:
            output->SetOTTypeCalc(gotLigature, bases);
            break;
        case gotMark:
            output->SetOTTypeCalc(gotMark, 0);
            break;
        default:
            break;
        }
    }
    return marked;
}

int TGSUBLigatureLookupSub::GetFullItemCount() const
{
    int count = 0;
    for (const auto &item : Items()) {
        if (item->Input().IsEmpty()) {
            TWarningCollector::Add(QStringLiteral("Ligature substitution with 0 glyphclasses in input??"));
            continue;
        }
        // Each combination counts as one rule: classes of 2 and 3 glyphs add 6.
        count += int(CombinationCount(*item));
    }
    return count;
}

int TGSUBLigatureLookupSub::GetMaxContext() const
{
    int longest = 0;
    for (const auto &item : Items())
        longest = std::max(longest, item->Input().Count());
    return longest;
}

void TGSUBLigatureLookupSub::LoadFromFontStream(TByteReader &aStream)
{
    const TCoveredOffsets covered =
        ReadCoveredOffsets(*this, aStream, QStringLiteral("ReadSubTableLigature: Only SubstFormat 1 is supported!"),
                           QStringLiteral("Expecting coverage table to be the same size as number of Ligature Sets"));
    for (int i = 0; i < covered.Glyphs.size(); ++i)
        ReadLigatureSet(aStream, covered.Positions[i], covered.Glyphs[i]);
}

void TGSUBLigatureLookupSub::ReadLigatureSet(TByteReader &aStream, qint64 aPosition, int aFirstGlyph)
{
    aStream.Seek(aPosition);
    const quint16 count = aStream.ReadUInt16();
    aStream.Require(count, 2, "LigatureSet");
    // All offsets are read before the first is followed, because seeking to a ligature moves the
    // stream away from the offset array. They count from the start of the set, not of the
    // subtable.
    QList<qint64> ligatures;
    for (int k = 0; k < count; ++k)
        ligatures << aPosition + aStream.ReadUInt16();
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    for (const qint64 position : ligatures) {
        aStream.Seek(position);
        const quint16 ligature = aStream.ReadUInt16();
        const quint16 components = aStream.ReadUInt16();
        // A ligature of no glyphs cannot be matched, sorted or written; it
        // alone is dropped, not the ligatures around it.
        if (components == 0) {
            TWarningCollector::Add(
                QStringLiteral("[fixed] Ligature of glyph %1 with ComponentCount 0 dropped").arg(ligature));
            continue;
        }
        // The component count includes the first glyph, which comes from the coverage and is not
        // stored again: a count of 3 is followed by 2 glyphs. Zero must be gone by now, or the
        // subtraction would give -1.
        aStream.Require(components - 1, 2, "Ligature");
        auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
        item->Output().Add(classes.ForceByGlyphId(ligature));
        item->Input().Add(classes.ForceByGlyphId(aFirstGlyph));
        for (int c = 1; c < components; ++c)
            item->Input().Add(classes.ForceByGlyphId(aStream.ReadUInt16()));
        Items().Add(std::move(item));
    }
}

void TGSUBLigatureLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    ValidateSimpleItemCounts(*this, Items());
    // Taken before the format word is written, so that start + 2 below is the field of the
    // coverage offset.
    const qint64 start = aStream.Position();
    TFlatItemListLigature entries;
    BuildFlatList(entries);
    TOpenTypeCoverageTable coverage(FeatureSet());
    QList<QList<TOptLigature>> sets;
    // The entries are sorted by first glyph, so comparing with the last covered glyph is enough to
    // find a new group. First glyphs 5, 5, 9 give the coverage 5, 9 with sets of two ligatures and
    // one. Coverage and sets grow together and must stay parallel.
    for (const auto &entry : entries) {
        if (coverage.Count() == 0 || coverage[coverage.Count() - 1] != GlyphID(entry->Left)) {
            coverage.Add(GlyphID(entry->Left));
            sets.append(QList<TOptLigature>());
        }
        TOptLigature ligature;
        ligature.LigatureGlyph = quint16(entry->Ligature);
        // Starts at 1 because the coverage already names the first component.
        for (qsizetype c = 1; c < entry->Components.size(); ++c)
            ligature.Components << quint16(entry->Components[c]);
        sets.last() << ligature;
    }
    aStream.WriteUInt16(1);
    aStream.WriteUInt16(quint16(aOptimizer.OptStoreCoverage(aStream, start + 2, ofuint16, coverage)));
    aStream.WriteUInt16(quint16(sets.size()));
    // The optimizer is called before the write moves the stream, so the position it gets is that
    // of the offset field being filled.
    for (const QList<TOptLigature> &set : sets)
        aStream.WriteUInt16(quint16(aOptimizer.OptStoreLigatureSet(aStream, aStream.Position(), ofuint16, set)));
}

// The items whose first component class holds the first glyph, in order.
const std::vector<int> &TGSUBLigatureLookupSub::Candidates(TLookupApplication &aSegment, int aFirst)
{
    TLookupRunMemo &memo = GlyphIndex(aSegment);
    // The entries are places in Items(), in ascending order, which is what lets ApplyAt give
    // earlier items precedence.
    return memo.Entries(this, 0, aFirst, Items().Count(), [&](int aItem) {
        const TGSUBSimpleItem &item = *Items()[aItem];
        return item.Input().Count() > 0 && item.Input()[0] && item.Input()[0]->ContainsGlyph(aFirst);
    });
}

bool TGSUBLigatureLookupSub::MayStartWith(TLookupApplication &aSegment, int aGlyph)
{
    // Tests the first component only: false rules a ligature out, true does not promise that the
    // rest will match.
    return !Candidates(aSegment, aGlyph).empty();
}

bool TGSUBLigatureLookupSub::ApplyAt(TLookupApplication &aSegment, int aIndex, int)
{
    if (aSegment.AtBreakPoint() || aIndex < 0 || aIndex >= aSegment.ApplicationGlyphCount())
        return false;
    const quint16 flags = Parent() ? Parent()->Flags() : 0;
    const TGlyphClass *filter = Parent() ? Parent()->FilterClass() : nullptr;
    const int first = aSegment.ApplicationGlyphAt(aIndex);
    const int firstLigature = aSegment.LigatureIndexAt(aIndex);
    const int firstComponent = aSegment.ComponentIndexAt(aIndex);
    const std::vector<int> &candidates = Candidates(aSegment, first);
    // One list for all candidates: it keeps its room from one to the next.
    QList<int> collected;
    for (int candidate : candidates) {
        const TGSUBSimpleItem *item = Items()[candidate];
        const int n = item->Input().Count();
        // A quick bound on the glyphs left. Glyphs skipped by the lookup flags are still counted
        // here, so the walk below can come up short as well.
        if (!aSegment.ValidInputCount(n) || aSegment.ApplicationGlyphCount() - aIndex < n)
            continue;
        collected.clear();
        collected.reserve(n);
        collected << aIndex;
        bool conflict = false;
        while (collected.size() < n && !conflict) {
            // Collects the n positions first and compares glyphs later. They need not be adjacent,
            // as the lookup flags and filter class decide which glyphs are stepped over.
            const int next = aSegment.GetNextCompGlyph(collected.last(), flags, filter);
            if (next < 0)
                break;
            const int ligature = aSegment.LigatureIndexAt(next), component = aSegment.ComponentIndexAt(next);
            // Components of different ligatures formed earlier stay apart.
            if (firstLigature > 0 && firstComponent > 0)
                conflict = ligature != firstLigature || component != firstComponent;
            else
                conflict = ligature > 0 && component > 0 && ligature != firstLigature;
            collected << next;
        }
        if (conflict || collected.size() < n)
            continue;
        // Builds the number ForEachCombination would give the matched glyphs, one factor per
        // position. With classes of 2 and 3 glyphs, places 1 and 2 give 0 * 2 + 1 = 1, then 1 * 3
        // + 2 = 5, the last of 6 combinations. A glyph listed twice in a class counts at its first
        // place.
        int combination = 0, combinations = 1;
        bool matched = true, allMarks = true;
        for (int p = 0; p < n && matched; ++p) {
            const TGlyphClass *input = item->Input()[p];
            const int e = input ? int(input->Glyphs().indexOf(aSegment.ApplicationGlyphAt(collected[p]))) : -1;
            // Each collected glyph must allow substitution, not just the first. After a failure
            // the numbers are meaningless, but the item is then passed over.
            matched = e >= 0 && aSegment.SubstitutionAllowed(collected[p]);
            combination = combination * (matched ? input->GlyphCount() : 1) + std::max(e, 0);
            combinations *= matched ? input->GlyphCount() : 1;
            allMarks = allMarks && aSegment.ActsAsMark(collected[p]);
        }
        if (!matched)
            continue;
        bool mismatch = false;
        const int ligature = LigatureGlyph(*item, combination, combinations, mismatch);
        if (ligature < 0)
            continue;
        if (mismatch)
            aSegment.StoreWarning(QStringLiteral("Ligature number of input and output items mismatch; using first output glyph"));
        aSegment.StoreSubstitutionLigature(aIndex, *item, ligature, allMarks, collected);
        return true;
    }
    return false;
}

void TGSUBLigatureLookupSub::SplitItem(int aIndex)
{
    const TGSUBSimpleItem *old = Items()[aIndex];
    if (old->Output().IsEmpty())
        RaiseArgumentOutOfRange();
    const qint64 combinations = CombinationCount(*old);
    if (combinations < 2)
        return;
    // The item leaves the list but stays alive in taken, since its classes are read until the last
    // combination is visited.
    const std::unique_ptr<TGSUBSimpleItem> taken = Items().Extract(aIndex);
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    const TGlyphClass *output = taken->Output()[0];
    // Follows the same choice as LigatureGlyph: one output glyph per combination pairs by number,
    // otherwise each new item gets the first. An empty output gives items without output.
    const bool paired = output && output->GlyphCount() == combinations;
    ForEachCombination(*taken, [&](const QList<int> &aGlyphs, int k) {
        auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
        item->SetFlags(taken->Flags());
        for (int glyph : aGlyphs)
            item->Input().Add(classes.ForceByGlyphId(glyph));
        if (output && !output->Empty())
            item->Output().Add(classes.ForceByGlyphId(output->Glyphs()[paired ? k : 0]));
        Items().Insert(aIndex + k, std::move(item));
    });
}

void TGSUBLigatureLookupSub::PrepareForFontSave()
{
    // From the back, because a split inserts items at and after its own place and leaves the lower
    // indexes still to be visited unchanged.
    for (int i = Items().Count() - 1; i >= 0; --i)
        SplitItem(i);
    Items().PrepareForFontSave();
}

} // namespace vt
