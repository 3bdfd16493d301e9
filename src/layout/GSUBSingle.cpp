/*
 * Keeps one-for-one glyph substitutions as items that pair an input class with an output class,
 * and carries them between the font's binary form, the editable item list and the shaping run.
 * Reading expands either binary format into items, and the auto-class step gathers neighbouring
 * items into class items. Writing goes the other way, flattening the items to glyph pairs whose
 * differences decide the format. Classes come from the feature set's shared class list, so equal
 * ones are reused and items only refer to them. During shaping, the test for a possible start and
 * the replacement itself consult the same remembered list of covering items.
 */
#include "layout/GSUBSingle.h"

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

// Covered glyphs beyond this are read as one class item; fewer as
// single-glyph items.
constexpr int kMaxSingleGlyphItems = 2;

// The difference is taken modulo 65536, so a pair that wraps has the same delta as one that does
// not: 65530 to 4 gives 10, just as 20 to 30 does.
int Delta(const TFlatListItem &aPair) { return (aPair.Right - aPair.Left) & 0xFFFF; }

int FirstGlyph(const TGlyphClassReferenceList &aList)
{
    // A missing class, whether the list is empty or its first entry is null, yields -1, which
    // callers must rule out before doing arithmetic on it.
    return aList.IsEmpty() || !aList[0] ? -1 : aList[0]->GetPrimaryGlyphIndex();
}

// b's input and output glyphs are a's plus one.
bool Follows(const TGSUBSimpleItem &a, const TGSUBSimpleItem &b)
{
    const int ia = FirstGlyph(a.Input()), oa = FirstGlyph(a.Output());
    // The checks for a negative result matter because -1 plus one is 0: without them an item
    // lacking a class would seem to be followed by one that starts at glyph 0.
    return ia >= 0 && oa >= 0 && FirstGlyph(b.Input()) == ia + 1 && FirstGlyph(b.Output()) == oa + 1;
}

} // namespace

// Both classes are fetched from the feature set by glyph id. The item list owns the new item, so
// the returned pointer is valid only while the item stays in that list.
TGSUBSimpleItem *TGSUBSingleLookupSub::AddPair(int aInput, int aOutput)
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().Add(classes.ForceByGlyphId(aInput));
    item->Output().Add(classes.ForceByGlyphId(aOutput));
    return Items().Add(std::move(item));
}

// An item without any input or output entry raises an error, while a null or empty class is merely
// passed over. Items are visited in list order and the first pair for a glyph wins, so an earlier
// item takes precedence over a later one, as it does in ApplyAt.
void TGSUBSingleLookupSub::GetFlatList(TFlatItemList &aList) const
{
    for (const auto &item : Items()) {
        if (item->Input().IsEmpty() || item->Output().IsEmpty())
            RaiseArgumentOutOfRange();
        const TGlyphClass *input = item->Input()[0];
        const TGlyphClass *output = item->Output()[0];
        if (!input || !output || input->Empty() || output->Empty())
            continue;
        // Glyphs are matched by position only between classes of equal size: [5 6 7] to [20 21 22]
        // gives 5 to 20, 6 to 21 and 7 to 22, while [5 6 7] to [20] sends all three to 20.
        const bool paired = input->GlyphCount() == output->GlyphCount() && input->GlyphCount() > 1;
        for (int k = 0; k < input->GlyphCount(); ++k)
            aList.AddUnique(input->Glyphs()[k], output->Glyphs()[paired ? k : 0]);
    }
    aList.SortByGlyphId();
}

// Every pair is compared with the first, so a list with no pair or a single one counts as
// constant.
bool TGSUBSingleLookupSub::HasConstantDelta() const
{
    TFlatItemList pairs;
    GetFlatList(pairs);
    for (int i = 1; i < pairs.Count(); ++i)
        if (Delta(*pairs[i]) != Delta(*pairs[0]))
            return false;
    return true;
}

bool TGSUBSingleLookupSub::IncludesGlyph(int aGlyph) const
{
    for (const auto &item : Items())
        if (!item->Input().IsEmpty() && item->Input()[0] && item->Input()[0]->ContainsGlyph(aGlyph))
            return true;
    return false;
}

// A run is a stretch of items in which input and output glyph both rise by one from item to item.
// With 10 to 50, 11 to 51, 12 to 52 and 20 to 9, the first three become [10 11 12] to [50 51 52]
// and the last stays. Neighbours are compared as they stand in the list, so the result depends on
// its order.
void TGSUBSingleLookupSub::SaveHook()
{
    if (Items().Count() < 3)
        return;
    int last = Items().Count() - 1;
    // Walking from the back means a merge changes only positions at or after i, so the indices
    // still to be visited remain right.
    for (int i = last; i >= 0; --i) {
        if (i > 0 && Follows(*Items()[i - 1], *Items()[i]))
            continue;
        // Only runs of three or more are merged; a pair of neighbours stays as two items.
        if (last - i >= 2)
            MergeRun(i, last);
        last = i - 1;
    }
}

// Both bounds are inclusive. The two classes are filled in the same item order, because position k
// of the input must correspond to position k of the output.
void TGSUBSingleLookupSub::MergeRun(int aFirst, int aLast)
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    auto input = std::make_unique<TGlyphClass>(FeatureSet(), gcsAuto);
    auto output = std::make_unique<TGlyphClass>(FeatureSet(), gcsAuto);
    for (int i = aFirst; i <= aLast; ++i) {
        input->AddGlyphByID(FirstGlyph(Items()[i]->Input()));
        output->AddGlyphByID(FirstGlyph(Items()[i]->Output()));
    }
    // The class is handed over here, so only the returned pointer may be used afterwards; it may
    // be an equal class that was already in the set.
    const auto offer = [&classes](std::unique_ptr<TGlyphClass> aClass) {
        TGlyphClass *result = nullptr;
        if (classes.ForceByClass(std::move(aClass), result))
            classes.CreateUniquePrefixedName(*result, QStringLiteral("SingleClass"));
        return result;
    };
    auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
    item->Input().Add(offer(std::move(input)));
    item->Output().Add(offer(std::move(output)));
    // The old items may go only now that their glyphs have been copied. Deleting from the back
    // keeps the remaining indices valid, and the merged item then takes the place where the run
    // began.
    for (int i = aLast; i >= aFirst; --i)
        Items().Delete(i);
    Items().Insert(aFirst, std::move(item));
}

// Passes usage and glyph type from input to output and returns the sum of what the marking calls
// report. Without a font nothing is marked and the result is 0.
int TGSUBSingleLookupSub::MarkGlyphFlags()
{
    TLayoutFont *font = FeatureSet()->Font();
    int marked = 0;
    for (const auto &item : Items()) {
        if (item->Input().IsEmpty() || item->Output().IsEmpty())
            RaiseArgumentOutOfRange();
        TGlyphClass *input = item->Input()[0];
        TGlyphClass *output = item->Output()[0];
        if (!font || !input || !output)
            continue;
        // No more output glyphs are marked than have an input partner: classes of 3 and 5 glyphs
        // give 3, and a single-glyph class on either side gives 1.
        const int count = input->IsSingleClass() || output->IsSingleClass()
                              ? 1
                              : std::min(input->GlyphCount(), output->GlyphCount());
        const int source = input->GetPrimaryGlyphIndex();
        if (source >= 0 && font->GlyphAccessible(source))
            marked += output->MarkGlyphFlags(lgfGSUB, count);
        // A base source makes its output a base too, unless the output is already in use as a
        // ligature. The ligature test below comes second and also hands on the source's component
        // count.
        if (font->OTTypeUsed(output->GetPrimaryGlyphIndex()) != gotLigature && font->OTTypeCalc(source) == gotBase)
            output->SetOTTypeCalc(gotBase, 0);
        if (font->OTTypeUsed(source) == gotLigature)
            output->SetOTTypeCalc(gotLigature, font->LigaCompCountUsed(source));
    }
    return marked;
}

void TGSUBSingleLookupSub::MoveCodepoints()
{
    TLayoutFont *font = FeatureSet()->Font();
    if (!font)
        return;
    for (const auto &item : Items()) {
        const TGlyphClass *input = item->Input().IsEmpty() ? nullptr : item->Input()[0];
        const TGlyphClass *output = item->Output().IsEmpty() ? nullptr : item->Output()[0];
        if (!input || !output || output->Empty())
            continue;
        // Input glyphs beyond the end of the output class fall back to its first glyph, so the
        // index never leaves the class.
        for (int k = 0; k < input->GlyphCount(); ++k)
            font->MoveGlyphCodePoints(input->Glyphs()[k], output->Glyphs()[k < output->GlyphCount() ? k : 0]);
    }
}

// Counts covered input glyphs instead of items: one item of three glyphs and one of a single glyph
// give 4.
int TGSUBSingleLookupSub::GetFullItemCount() const
{
    int count = 0;
    for (const auto &item : Items()) {
        if (item->Input().IsEmpty() || !item->Input()[0]) {
            TWarningCollector::Add(QStringLiteral("Single substitution with 0 glyphclasses in input??"));
            continue;
        }
        count += item->Input()[0]->GlyphCount();
    }
    return count;
}

void TGSUBSingleLookupSub::LoadFromFontStream(TByteReader &aStream)
{
    // The stream arrives just behind the format word. Stepping back two bytes finds the start of
    // the subtable, from which the coverage offsets are measured.
    const qint64 start = aStream.Position() - 2;
    aStream.Seek(start);
    const quint16 format = aStream.ReadUInt16();
    switch (format) {
    case 1: LoadFormat1(aStream, start); break;
    case 2: LoadFormat2(aStream, start); break;
    default: RaiseError(QStringLiteral("Unknown Single Substitution Table format"));
    }
}

void TGSUBSingleLookupSub::LoadFormat1(TByteReader &aStream, qint64 aStart)
{
    const quint16 coverageOffset = aStream.ReadUInt16();
    const qint16 delta = aStream.ReadInt16();
    TOpenTypeCoverageTable coverage(FeatureSet());
    aStream.Seek(aStart + coverageOffset);
    coverage.LoadFromStream(aStream);
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    if (coverage.Count() > kMaxSingleGlyphItems) {
        auto input = std::make_unique<TGlyphClass>(FeatureSet(), gcsFont);
        auto output = std::make_unique<TGlyphClass>(FeatureSet(), gcsFont);
        // Input and output glyph are added in the same pass so that their positions agree:
        // coverage 10, 11, 12 with delta 40 becomes [10 11 12] to [50 51 52].
        for (GlyphID glyph : coverage) {
            input->AddGlyphByID(glyph);
            output->AddGlyphByID((glyph + delta) & 0xFFFF);
        }
        // An equal class already in the set is shared; a new one gets a name.
        const auto offer = [&classes](std::unique_ptr<TGlyphClass> aClass) {
            TGlyphClass *result = nullptr;
            if (classes.ForceByClass(std::move(aClass), result))
                classes.CreateUniquePrefixedName(*result, QStringLiteral("SubstClass"));
            return result;
        };
        auto item = std::make_unique<TGSUBSimpleItem>(FeatureSet());
        item->Input().Add(offer(std::move(input)));
        item->Output().Add(offer(std::move(output)));
        Items().Add(std::move(item));
        return;
    }
    // The delta wraps like the class form above: what was written as
    // 65530 + 10 must read back as glyph 4, not be dropped.
    const TLayoutFont *font = FeatureSet()->Font();
    for (GlyphID glyph : coverage) {
        const int substitute = (glyph + delta) & 0xFFFF;
        if (font->ValidGlyphId(glyph) && font->ValidGlyphId(substitute))
            AddPair(glyph, substitute);
    }
}

void TGSUBSingleLookupSub::LoadFormat2(TByteReader &aStream, qint64 aStart)
{
    const quint16 coverageOffset = aStream.ReadUInt16();
    const quint16 glyphCount = aStream.ReadUInt16();
    // The announced number of two-byte entries is checked against the stream before the loop
    // starts reading them.
    aStream.Require(glyphCount, 2, "SingleSubst substitutes");
    QList<int> substitutes;
    // The substitutes follow their count directly, so they are read before the stream moves off to
    // the coverage table.
    for (int i = 0; i < glyphCount; ++i)
        substitutes << aStream.ReadUInt16();
    TOpenTypeCoverageTable coverage(FeatureSet());
    aStream.Seek(aStart + coverageOffset);
    coverage.LoadFromStream(aStream);
    // Covered glyphs without a substitute in the table have nothing to be
    // replaced by; they are dropped with a warning.
    if (coverage.Count() != glyphCount)
        TWarningCollector::Add(QStringLiteral("Coverage count does not match glyph count!! Ignoring missing substitutes!"));
    const TLayoutFont *font = FeatureSet()->Font();
    // Covered glyph i belongs to substitute i, so the shorter list sets the limit: three covered
    // glyphs with two substitutes give two pairs.
    const int count = std::min<int>(coverage.Count(), glyphCount);
    for (int i = 0; i < count; ++i)
        if (font->ValidGlyphId(coverage[i]) && font->ValidGlyphId(substitutes[i]))
            AddPair(coverage[i], substitutes[i]);
}

void TGSUBSingleLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    // The size check comes before the first write, so a subtable with too many entries stops
    // without leaving a partial one in the stream.
    ValidateSimpleItemCounts(*this, Items());
    const qint64 start = aStream.Position();
    TFlatItemList pairs;
    GetFlatList(pairs);
    // Coverage and substitutes are both filled from the same sorted pairs, which is what lets a
    // reader match them by position.
    TOpenTypeCoverageTable coverage(FeatureSet());
    for (const auto &pair : pairs)
        coverage.Add(GlyphID(pair->Left));
    const bool constant = HasConstantDelta();
    aStream.WriteUInt16(constant ? 1 : 2);
    const quint32 coverageOffset = aOptimizer.OptStoreCoverage(aStream, start + 2, ofuint16, coverage);
    aStream.WriteUInt16(quint16(coverageOffset));
    if (constant) {
        // With no pairs the constant form is written with a delta of 0. Larger deltas are stored
        // as negative 16-bit numbers, 65535 as -1, and the masking on reading restores them.
        aStream.WriteInt16(qint16(quint16(pairs.IsEmpty() ? 0 : Delta(*pairs[0]))));
        return;
    }
    aStream.WriteUInt16(quint16(pairs.Count()));
    for (const auto &pair : pairs)
        aStream.WriteUInt16(quint16(pair->Right));
}

const std::vector<int> &TGSUBSingleLookupSub::Covering(TLookupApplication &aSegment, int aGlyph)
{
    // ApplyAt relies on these conditions: an item that passes has both classes and at least one
    // output glyph, so it can be used there without further checks.
    const auto covers = [&](int aItem) {
        const TGSUBSimpleItem &item = *Items()[aItem];
        if (item.Input().IsEmpty() || item.Output().IsEmpty())
            return false;
        const TGlyphClass *input = item.Input()[0];
        const TGlyphClass *output = item.Output()[0];
        return input && output && !output->Empty() && input->ContainsGlyph(aGlyph);
    };
    TLookupRunMemo &memo = GlyphIndex(aSegment);
    return memo.Entries(this, 0, aGlyph, Items().Count(), covers);
}

// True means only that some item covers the glyph; ApplyAt can still refuse the position.
bool TGSUBSingleLookupSub::MayStartWith(TLookupApplication &aSegment, int aGlyph)
{
    return !Covering(aSegment, aGlyph).empty();
}

bool TGSUBSingleLookupSub::ApplyAt(TLookupApplication &aSegment, int aIndex, int)
{
    // The range tests stand before SubstitutionAllowed so that it is asked only about an index
    // inside the run.
    if (aSegment.AtBreakPoint() || aIndex < 0 || aIndex >= aSegment.ApplicationGlyphCount()
        || !aSegment.SubstitutionAllowed(aIndex))
        return false;
    const int glyph = aSegment.ApplicationGlyphAt(aIndex);
    // The first item that covers the glyph takes it.
    const std::vector<int> &items = Covering(aSegment, glyph);
    if (items.empty())
        return false;
    const TGSUBSimpleItem &item = *Items()[items.front()];
    const TGlyphClass *input = item.Input()[0];
    const TGlyphClass *output = item.Output()[0];
    const int k = int(input->Glyphs().indexOf(glyph));
    // The glyph's place in the input class selects the output glyph, with the first one as the
    // fallback: for [5 6 7] to [20 21 22], glyph 6 has place 1 and becomes 21.
    const int pick = output->GlyphCount() > 1 && k < std::min(input->GlyphCount(), output->GlyphCount()) ? k : 0;
    aSegment.StoreSubstitutionSingle(aIndex, item, output->Glyphs()[pick], glyph);
    return true;
}

} // namespace vt
