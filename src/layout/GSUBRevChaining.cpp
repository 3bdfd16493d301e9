/*
 * Moves a reverse chaining subtable between the font's binary form, the project and undo streams
 * and the editable rule. Loading turns coverages into context classes and puts the substitutes
 * into a temporary single-substitution lookup that the rule refers to. On the way out, Flatten
 * gathers those nested pairs into one sorted list, from which the coverage and the substitute
 * array are both written, so that their entries line up. Deletion runs in steps: the flags are
 * calculated first, then the undo record is written from them, and only then are the marked
 * subtables removed.
 */
#include "layout/GSUBRevChaining.h"

#include "framework/Format.h"
#include "framework/UnitWarningCollector.h"
#include "layout/ContextLookup.h"
#include "layout/FeatureSetStream.h"
#include "layout/GSUBSingle.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QSet>

namespace vt {

namespace {

// The kind of temporary lookup the reader asks for. LoadFromFontStream casts that lookup's
// subtable to TGSUBSingleLookupSub without a check, so this value and the cast must change
// together.
constexpr int kSingleSubstitutionKind = 11;

// Reads a count and then that many values. Require is called for the whole array before the first
// value is read, and the stream is left just behind the array, which lets consecutive arrays be
// read by consecutive calls.
QList<quint16> ReadUInt16s(TByteReader &aStream, const char *aWhat)
{
    const int count = aStream.ReadUInt16();
    aStream.Require(count, 2, aWhat);
    QList<quint16> values;
    for (int i = 0; i < count; ++i)
        values << aStream.ReadUInt16();
    return values;
}

} // namespace

TGSUBRevChainingContextLookupSub::TGSUBRevChainingContextLookupSub(TOpenTypeFeatureSet *aFeatureSet,
                                                                   TAbstractFeatureSetLookup *aParent)
    : TAbstractFeatureSetLookupSub(aFeatureSet, aParent), fRule(std::make_unique<TContextRule>(aFeatureSet))
{
}

bool TGSUBRevChainingContextLookupSub::Empty() const
{
    // A prepared subtable keeps its substitutions only in the pair list; one
    // without backtrack or lookahead still substitutes.
    return fPreparedForExport ? fList.IsEmpty() : fRule->SubstTables().IsEmpty();
}

void TGSUBRevChainingContextLookupSub::Clear()
{
    TAbstractFeatureSetLookupSub::Clear();
    fRule->Clear();
}

void TGSUBRevChainingContextLookupSub::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TAbstractFeatureSetLookupSub::AssignVX14(aSource);
    // A source of another type still hands over its base part; the rule here then stays as it was.
    if (const auto *source = dynamic_cast<const TGSUBRevChainingContextLookupSub *>(aSource))
        fRule->AssignVX14(source->fRule.get());
}

void TGSUBRevChainingContextLookupSub::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractFeatureSetLookupSub::LoadFromProjectStreamVX13(aStream, aVersion);
    fRule->Clear();
    // The number says whether a rule follows. Any value but 1 leaves the rule empty, as it was
    // cleared just before; SaveToProjectStreamVX14 writes 1 and then the rule.
    if (fss::ReadI32(aStream) == 1)
        fRule->LoadFromProjectStreamVX13(aStream, aVersion);
}

void TGSUBRevChainingContextLookupSub::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractFeatureSetLookupSub::SaveToProjectStreamVX14(aStream);
    fss::WriteI32(aStream, 1);
    fRule->SaveToProjectStreamVX14(aStream);
}

// Taking just the class out of its sequence would move the classes behind it one place nearer to
// the input, and the rule would match other text. Classes used inside the nested substitutions are
// not looked at here.
void TGSUBRevChainingContextLookupSub::RemoveClass(TGlyphClass *aClass)
{
    if (fRule->BackTrack().Contains(aClass) || fRule->LookAhead().Contains(aClass))
        fRule->Clear();
}

// Copies the rule's deletion mark into the subtable's own flags, where the lookup's
// SaveToUndoStream and DeleteMarkedGlyphs look for it. It has to run before both of them.
void TGSUBRevChainingContextLookupSub::CalculateDeletionFlags()
{
    fRule->CalculateDeletionFlags();
    fFlags.Clear();
    if (fRule->Flags().Contains(ccfDelete))
        fFlags.Include(ccfDelete);
}

// Empties the rule but leaves fFlags alone: the lookup still needs the mark there to delete the
// subtable itself.
void TGSUBRevChainingContextLookupSub::DeleteMarkedGlyphs()
{
    if (fRule->Flags().Contains(ccfDelete))
        fRule->Clear();
}

void TGSUBRevChainingContextLookupSub::ReferenceLookups(bool aIncludeRev)
{
    if (aIncludeRev)
        fRule->SubstTables().ReferenceLookups(aIncludeRev);
}

void TGSUBRevChainingContextLookupSub::ReplaceLookups(const TLookupReplacements &aReplacements)
{
    fRule->SubstTables().ReplaceLookups(aReplacements);
}

void TGSUBRevChainingContextLookupSub::ResolveLookupReferences(const TFeatureSetLookupList *aLookups)
{
    fRule->SubstTables().ResolveLookupReferences(aLookups);
}

// ---- reading ----

TGlyphClass *TGSUBRevChainingContextLookupSub::ReadContextClass(TByteReader &aStream, qint64 aPosition)
{
    // Seeking moves the shared stream and nothing moves it back, so a caller must have finished
    // reading the arrays of the subtable first.
    TOpenTypeCoverageTable coverage(FeatureSet());
    aStream.Seek(aPosition);
    coverage.LoadFromStream(aStream);
    return ContextClassOfGlyphs(*FeatureSet(), QList<int>(coverage.begin(), coverage.end()));
}

void TGSUBRevChainingContextLookupSub::LoadFromFontStream(TByteReader &aStream)
{
    // The format word has already been consumed when this is called, so the subtable starts two
    // bytes back. The offsets read below count from this point: with start 1000, a coverage offset
    // of 20 means position 1020.
    const qint64 start = aStream.Position() - 2;
    LogTrace(Format(QStringLiteral("%s LoadFromFontStream Offset: %d"),
                    {LookupKindName(Parent() ? Parent()->LookupKind() : 17), int(start)}));
    aStream.Seek(start);
    if (aStream.ReadUInt16() != 1)
        RaiseError(QStringLiteral("Unsupported ReverseChainSingleSubstFormat"));
    const quint16 coverageOffset = aStream.ReadUInt16();
    // All three arrays are read in one go, in stream order, before any coverage is visited,
    // because each visit seeks elsewhere.
    const QList<quint16> backTrack = ReadUInt16s(aStream, "backtrack coverages");
    const QList<quint16> lookAhead = ReadUInt16s(aStream, "lookahead coverages");
    const QList<quint16> substitutes = ReadUInt16s(aStream, "substitute glyphs");

    TOpenTypeCoverageTable coverage(FeatureSet());
    aStream.Seek(start + coverageOffset);
    coverage.LoadFromStream(aStream);
    // Substitute i belongs to coverage entry i, so unequal counts leave no usable pairing. The
    // check comes before the rule is cleared, which keeps the old rule if RaiseError throws.
    if (coverage.Count() != substitutes.size())
        RaiseError(QStringLiteral("ReverseChainingContext: Coverage(%d) and substition(%d) counts do not match!"),
                   {coverage.Count(), int(substitutes.size())});
    fRule->Clear();
    for (quint16 offset : backTrack)
        fRule->BackTrack().Add(ReadContextClass(aStream, start + offset));
    for (quint16 offset : lookAhead)
        fRule->LookAhead().Add(ReadContextClass(aStream, start + offset));

    // The nested record points to this lookup, while the pairs go into its first subtable. Shaping
    // and Flatten both reach them through the record.
    TAbstractFeatureSetLookup *single = FeatureSet()->AddTempRevLookup(kSingleSubstitutionKind);
    auto *pairs = static_cast<TGSUBSingleLookupSub *>(single->AddSubTable());
    fRule->SubstTables().Add(single, 0);
    const TLayoutFont *font = FeatureSet()->Font();
    // Coverage 5, 9 with substitutes 20, 21 gives the pairs 5 to 20 and 9 to 21. If the font does
    // not know one of the two glyphs, that pair alone is left out; without a font nothing is
    // filtered.
    for (int i = 0; i < coverage.Count(); ++i)
        if (!font || (font->ValidGlyphId(coverage[i]) && font->ValidGlyphId(substitutes[i])))
            pairs->AddPair(coverage[i], substitutes[i]);
}

// ---- writing ----

void TGSUBRevChainingContextLookupSub::Flatten(TFlatItemList &aPairs) const
{
    // Input glyphs already taken, across all records and their subtables. Given 5 to 20 in one
    // record and 5 to 30 in a later one, the first pair is kept and the second is reported.
    QSet<int> inputs;
    for (const auto &record : fRule->SubstTables()) {
        const auto *single = dynamic_cast<const TGSUBSingleLookup *>(record->Table());
        if (!single) {
            LogError(QStringLiteral("Substitution table is not TGSUBSingleLookup!"));
            continue;
        }
        for (const auto &s : single->SubTables()) {
            TFlatItemList pairs;
            static_cast<const TGSUBSingleLookupSub *>(s.get())->GetFlatList(pairs);
            for (const auto &pair : pairs) {
                // A coverage lists a glyph once; the first substitute is the
                // one shaping has used, the others never acted.
                if (inputs.contains(pair->Left)) {
                    TWarningCollector::AddFmt(
                        QStringLiteral("Lookup %s: glyph %d has more than one reverse substitute; %d is dropped"),
                        {Parent() ? Parent()->DisplayName() : QString(), pair->Left, pair->Right});
                    continue;
                }
                inputs.insert(pair->Left);
                aPairs.Add(std::make_unique<TFlatListItem>(pair->Left, pair->Right));
            }
        }
    }
    // Sorting comes last, after precedence has been settled in record order. Sorting earlier would
    // lose the order that decides which mapping wins.
    aPairs.SortByGlyphId();
}

// The pairs must be gathered before the records are cleared, as they are the only source. Run it
// once for a filled rule: a second call would find no records and leave fList empty. The backtrack
// and lookahead classes stay in the rule, because SaveToFontStream still reads them there.
void TGSUBRevChainingContextLookupSub::PrepareForExport()
{
    fPreparedForExport = true;
    fList.Clear();
    Flatten(fList);
    fRule->SubstTables().Clear();
}

void TGSUBRevChainingContextLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    // A subtable written without preparation still writes its substitutions.
    TFlatItemList unprepared;
    // Flattening into a local list leaves the nested records and fList untouched, so the subtable
    // can still be edited after this write.
    if (!fPreparedForExport)
        Flatten(unprepared);
    const TFlatItemList &pairs = fPreparedForExport ? fList : unprepared;
    aStream.WriteUInt16(1);
    TOpenTypeCoverageTable coverage(FeatureSet());
    for (const auto &pair : pairs)
        coverage.Add(GlyphID(pair->Left));
    aOptimizer.OptStoreInstantCoverage(aStream, coverage);
    // Backtrack goes first, then lookahead, each with its own count, which is the order
    // LoadFromFontStream reads them in.
    for (const TGlyphClassReferenceList *sequence : {&fRule->BackTrack(), &fRule->LookAhead()}) {
        aStream.WriteUInt16(quint16(sequence->Count()));
        for (const auto &c : *sequence)
            aOptimizer.OptStoreInstantCoverage(aStream, CoverageOfClass(*c));
    }
    // The substitutes follow the same sorted list as the coverage above. For the pairs 5 to 20 and
    // 9 to 21 the coverage gets 5, 9 and this array 20, 21.
    aStream.WriteUInt16(quint16(pairs.Count()));
    for (const auto &pair : pairs)
        aStream.WriteUInt16(quint16(pair->Right));
}

// ---- lookup ----

void TGSUBRevChainingContextLookup::SaveToInternalStream()
{
    for (const auto &s : SubTables())
        static_cast<TGSUBRevChainingContextLookupSub *>(s.get())->PrepareForExport();
}

void TGSUBRevChainingContextLookup::DeleteMarkedGlyphs()
{
    TAbstractFeatureSetLookup::DeleteMarkedGlyphs();
    // Walking backwards keeps the positions still to be visited valid after a deletion.
    for (int i = SubTables().Count() - 1; i >= 0; --i)
        if (static_cast<TGSUBRevChainingContextLookupSub *>(SubTables()[i])->Flags().Contains(ccfDelete))
            SubTables().Delete(i);
}

// Looks through the nested records, so it finds nothing in a subtable that PrepareForExport has
// already stripped of them.
void TGSUBRevChainingContextLookup::RemoveLookup(const TAbstractFeatureSetLookup *aLookup)
{
    for (int i = SubTables().Count() - 1; i >= 0; --i) {
        const auto *sub = static_cast<TGSUBRevChainingContextLookupSub *>(SubTables()[i]);
        for (const auto &record : sub->Rule().SubstTables())
            if (record->Table() == aLookup) {
                // Deleting the subtable also ends the life of the rule whose records are being
                // walked, so the inner loop must be left at once.
                SubTables().Delete(i);
                break;
            }
    }
}

void TGSUBRevChainingContextLookup::SaveToUndoStream(QIODevice &aStream) const
{
    fss::WriteI32(aStream, -1);
    fss::WriteI32(aStream, FilterClass() ? FilterClass()->Id234() : -1);
    // The number of entries is known only after the loop. A zero holds its place and is
    // overwritten at the end.
    const qint64 countAt = aStream.pos();
    fss::WriteI32(aStream, 0);
    qint32 written = 0;
    for (int i = 0; i < SubTables().Count(); ++i) {
        const auto *sub = static_cast<const TGSUBRevChainingContextLookupSub *>(SubTables()[i]);
        if (!sub->Flags().Contains(ccfDelete))
            continue;
        // The position is the one in the list before deletion, so this record has to be written
        // before DeleteMarkedGlyphs runs. Entries come out in ascending order.
        fss::WriteI32(aStream, i);
        fss::WriteU8(aStream, 1);
        sub->SaveToUndoStream(aStream);
        ++written;
    }
    fss::WriteI32At(aStream, countAt, written);
}

void TGSUBRevChainingContextLookup::LoadFromUndoStream(QIODevice &aStream)
{
    LoadPlacedSubTablesFromUndoStream(aStream);
}

} // namespace vt
