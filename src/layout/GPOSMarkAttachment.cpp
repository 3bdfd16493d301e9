/*
 * Reads, writes, edits and applies the subtables that attach marks by anchors. The base subtable
 * holds two class lists, bases and marks; the mark subtable adds pairs that tie a mark class to an
 * anchor class, so marks and pairs must change together. Coordinates live in the feature set's
 * anchor store under glyph, anchor class, side and component: reading files them there, and
 * writing and applying look them up again. Applying finds the pair of the mark, then the target
 * before it, and stores the attachment only when both anchors are valid.
 */
#include "layout/GPOSMarkAttachment.h"

#include "framework/UnitWarningCollector.h"
#include "layout/AnchorClasses.h"
#include "layout/FeatureSetStream.h"
#include "layout/GlyphAnchors.h"
#include "layout/ItemListMatch.h"
#include "layout/LayoutExplorer.h"
#include "layout/LayoutFont.h"
#include "layout/LookupApplication.h"
#include "layout/LookupRunMemo.h"
#include "layout/OpenTypeCoverageTable.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/TableOptimizer.h"
#include "layout/VariationIndexMasters.h"
#include "model/variations/FontMasters.h"
#include "model/variations/ItemVariationStore.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <algorithm>

namespace vt {

using fdt::ReadInteger;
using fdt::WriteInteger;

namespace {

// The format word that tells a VariationIndex from a plain device table, which can stand at the
// same offset.
constexpr quint16 kVariationIndexFormat = 0x8000;
// These are LookupKind numbers, not the lookup types of the GPOS table, where mark to base is 4,
// mark to ligature 5 and mark to mark 6.
constexpr int kKindMarkToBase = 3;
constexpr int kKindMarkToMark = 4;
// The questions application asks the run memo.
enum : int { kMemoBaseGlyph, kMemoMarkGlyph };
constexpr int kKindMarkToLigature = 6;

// The glyphs of the classes, each once (first occurrence), by glyph index.
void FlatSortedClass(const TGlyphClassReferenceList &aClasses, TGlyphClass &aFlat)
{
    aClasses.GetFlatClass(aFlat, true);
    // A coverage table lists its glyphs in ascending order, and the arrays beside it are indexed
    // by coverage position. Both must therefore be built from this one sorted class.
    aFlat.SortByGlyphId();
}

// The device table at aOffset when it is a VariationIndex.
bool ReadVariationIndex(TByteReader &aStream, qint64 aTableStart, quint16 aOffset, quint16 &aOuter, quint16 &aInner)
{
    // A NULL offset leaves the stream and both output values untouched.
    if (aOffset == 0)
        return false;
    aStream.Seek(aTableStart + aOffset);
    aOuter = aStream.ReadUInt16();
    aInner = aStream.ReadUInt16();
    // The format is the third word, so the outputs are already filled when another kind of device
    // table answers false. They count only when the result is true.
    return aStream.ReadUInt16() == kVariationIndexFormat;
}

} // namespace

// ---- anchor-based subtable ----

TGPOSXXXLookupSub::TGPOSXXXLookupSub(TOpenTypeFeatureSet *aFeatureSet, TAbstractFeatureSetLookup *aParent)
    : TAbstractGPOSLookupSub(aFeatureSet, aParent), fBases(aFeatureSet), fMarks(aFeatureSet)
{
}

void TGPOSXXXLookupSub::ReferenceClasses(bool aIncludeSingle)
{
    fBases.ReferenceClasses(aIncludeSingle);
    fMarks.ReferenceClasses(aIncludeSingle);
}

void TGPOSXXXLookupSub::BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph, const TGlyphClass *aGlyphClass)
{
    for (int side = 0; side < 2; ++side) {
        const TGlyphClassReferenceList &classes = side == 0 ? fBases : fMarks;
        for (int i = 0; i < classes.Count(); ++i) {
            const TGlyphClass *c = classes[i];
            // A class can match twice, by holding the glyph and by being the class asked for, and
            // then gets two leaves. A negative aGlyph asks for no glyph.
            const int matches = (aGlyph >= 0 && c->ContainsGlyph(aGlyph) ? 1 : 0) + (c == aGlyphClass ? 1 : 0);
            for (int k = 0; k < matches; ++k) {
                auto *leaf = aGroup.AddChild<TOTLFExplorerGPOSXXX>();
                if (side == 0)
                    leaf->SetFirst(c, aGlyph);
                else
                    leaf->SetSecond(c, aGlyph);
            }
        }
    }
}

void TGPOSXXXLookupSub::Clear()
{
    fBases.Clear();
    fMarks.Clear();
}

void TGPOSXXXLookupSub::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TAbstractGPOSLookupSub::AssignVX14(aSource);
    // The cast is unchecked: the caller must pass a subtable of this type.
    const auto *source = static_cast<const TGPOSXXXLookupSub *>(aSource);
    fBases.AssignVX14(source->fBases);
    fMarks.AssignVX14(source->fMarks);
}

void TGPOSXXXLookupSub::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TAbstractGPOSLookupSub::LoadFromProjectStreamVX13(aStream, aVersion);
    // The two lists follow each other without a tag, so bases come before marks here and in
    // SaveToProjectStreamVX14.
    fBases.LoadFromProjectStream(aStream);
    fMarks.LoadFromProjectStream(aStream);
}

void TGPOSXXXLookupSub::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TAbstractGPOSLookupSub::SaveToProjectStreamVX14(aStream);
    fBases.SaveToProjectStream(aStream);
    fMarks.SaveToProjectStream(aStream);
}

// Chooses the naming in RegisterClass. A subtable without a lookup answers false, like the mark to
// mark and mark to ligature kinds.
bool TGPOSXXXLookupSub::MarkToBaseNames() const
{
    return Parent() && Parent()->LookupKind() == kKindMarkToBase;
}

void TGPOSXXXLookupSub::ReadAnchor(TByteReader &aStream, int aGlyph, bool aMark, TAnchorClass *aAnchorClass)
{
    // A mark or a plain base has one anchor per class, kept under component 0.
    DoReadAnchor(aStream, aGlyph, 0, aMark, aAnchorClass);
}

void TGPOSXXXLookupSub::ReadComponentAnchor(TByteReader &aStream, int aGlyph, int aComponentIndex,
                                            TAnchorClass *aAnchorClass)
{
    DoReadAnchor(aStream, aGlyph, aComponentIndex, false, aAnchorClass);
}

// Files the anchor's own coordinates first, under the null master, and then, for format 3 in a
// variable font, one anchor for each master the deltas belong to. The stream is left wherever the
// last table ended, so callers must seek before they read on.
void TGPOSXXXLookupSub::DoReadAnchor(TByteReader &aStream, int aGlyph, int aComponentIndex, bool aMark,
                                     TAnchorClass *aAnchorClass)
{
    const qint64 start = aStream.Position();
    // An anchor offset beyond the table must not become an anchor at (0, 0).
    aStream.Require(1, 6, "Anchor");
    const quint16 format = aStream.ReadUInt16();
    const qint16 x = aStream.ReadInt16();
    const qint16 y = aStream.ReadInt16();
    TGlyphAnchors &anchors = FeatureSet()->Anchors();
    TOTGPOSAnchor *anchor = anchors.ForceAnchor(aGlyph, aAnchorClass, aMark, aComponentIndex, nullptr);
    anchor->SetXCoord(x);
    anchor->SetYCoord(y);
    // Formats 1 to 3 all begin with format, x and y, so the coordinates are kept for format 2 and
    // even for an unknown format; only the warning tells that something was passed over.
    if (format == 2)
        LogWarning(QStringLiteral("Known, but only partly supported anchor table (Format 2 - provides an index to a "
                                  "glyph contour point; the AnchorPoint) found!"));
    else if (format != 1 && format != 3)
        LogWarning(QStringLiteral("Unknown anchor table (Format %d) found!"), FormatArgs{int(format)});
    const TLayoutFont *font = FeatureSet()->Font();
    if (format != 3 || !font || !font->IsVariable())
        return;

    // Each region the devices vary over becomes a master with its own anchor.
    const quint16 xDevice = aStream.ReadUInt16();
    // Both offsets are read before either is followed, because ReadVariationIndex moves the stream
    // away from them.
    const quint16 yDevice = aStream.ReadUInt16();
    TItemVariationStore *store = font->ItemVariationStore();
    quint16 xOuter = 0, xInner = 0, yOuter = 0, yInner = 0;
    const bool variesX = ReadVariationIndex(aStream, start, xDevice, xOuter, xInner);
    const bool variesY = ReadVariationIndex(aStream, start, yDevice, yOuter, yInner);
    TVariationIndexMasters unshared;
    // While the feature set offers masters for the whole reading, all anchors share them;
    // otherwise the local object serves this one anchor.
    TVariationIndexMasters &indexMasters = FeatureSet()->ReadingMasters() ? *FeatureSet()->ReadingMasters() : unshared;
    constexpr int kNone = TVariationIndexMasters::kNoSubtable;
    for (const auto &[tuple, master] : indexMasters.Masters(*store, *font->Masters(), variesX ? xOuter : kNone,
                                                            variesY ? yOuter : kNone)) {
        // A coordinate without a VariationIndex asked for its masters with kNone, and its delta is
        // 0 for every master the other one brings.
        const int dx = variesX ? store->GetDelta(*tuple, xOuter, xInner) : 0;
        const int dy = variesY ? store->GetDelta(*tuple, yOuter, yInner) : 0;
        TOTGPOSAnchor *layered = anchors.ForceAnchor(aGlyph, aAnchorClass, aMark, aComponentIndex, master);
        // Masters store whole coordinates, not deltas: x 300 with a delta of -20 is filed as 280,
        // and a y that does not vary is repeated unchanged.
        layered->SetXCoord(qint16(x + dx));
        layered->SetYCoord(qint16(y + dy));
    }
}

// ---- pairs ----

TMarkBaseSetAnchorPair::TMarkBaseSetAnchorPair(TOpenTypeFeatureSet *aFeatureSet, TGlyphClass *aMarkClass,
                                               TAnchorClass *aAnchorClass)
    : TAbstractFeatureSetObject(aFeatureSet), fMarkClass(aMarkClass), fAnchorClass(aAnchorClass)
{
}

bool TMarkBaseSetAnchorPair::Matches(const TMarkBaseSetAnchorPair &aItem) const
{
    // Identity decides, not content: two class objects with the same glyphs do not match.
    return fMarkClass.get() == aItem.fMarkClass.get() && fAnchorClass.get() == aItem.fAnchorClass.get();
}

// Both ids are resolved against the feature set's lists, so glyph classes and anchor classes must
// be loaded before any pair.
void TMarkBaseSetAnchorPair::LoadFromProjectStream(QIODevice &aStream, int aVersion)
{
    // Version 2 has one more integer in front of the mark class; it is read only to get past it.
    if (aVersion == 2)
        ReadInteger(aStream);
    SetMarkClass(FeatureSet()->GlyphClasses().GetItem(ReadInteger(aStream)));
    qint32 anchorId = ReadInteger(aStream);
    // Up to version 10 the id was stored one higher: 1 becomes 0, the first listed class, and 0
    // becomes -1, the entry/exit class.
    if (aVersion <= 10)
        --anchorId;
    TAnchorClassList &classes = FeatureSet()->AnchorClasses();
    SetAnchorClass(anchorId == -1 ? classes.EntryExitClass() : classes.Items(anchorId));
}

void TMarkBaseSetAnchorPair::SaveToProjectStream(QIODevice &aStream) const
{
    WriteInteger(aStream, fMarkClass ? fMarkClass->Id234() : -1);
    // The id goes out without the shift of the older versions, so what is written here has to be
    // read back as version 11 or later.
    WriteInteger(aStream, fAnchorClass ? (fAnchorClass->IsCursive() ? -1 : fAnchorClass->Id()) : -1);
}

TAnchorClass *TMarkBaseSetAnchorPairList::AnchorClassByGlyph(int aGlyph) const
{
    // When a glyph is in several mark classes the first pair wins. MarkPairIndex follows the same
    // rule, so the written font and the application agree on the anchor class.
    for (const auto &pair : *this)
        if (pair->MarkClass() && pair->MarkClass()->ContainsGlyph(aGlyph))
            return pair->AnchorClass();
    return nullptr;
}

TAnchorClass *TMarkBaseSetAnchorPairList::FindAnchor(const TGlyphClass *aMarkClass) const
{
    for (const auto &pair : *this)
        if (pair->MarkClass() == aMarkClass)
            return pair->AnchorClass();
    // Nil is also the answer for a pair that has no anchor class; RemoveByMark tells the two cases
    // apart by its result.
    return nullptr;
}

TMarkBaseSetAnchorPair *TMarkBaseSetAnchorPairList::ForceAnchor(TGlyphClass *aMarkClass, TAnchorClass *aAnchorClass)
{
    // Appends without looking for a pair the mark class already has. After a duplicate, the
    // searches answer the earlier pair.
    return Add(std::make_unique<TMarkBaseSetAnchorPair>(fFeatureSet, aMarkClass, aAnchorClass));
}

// Takes out the first pair of the mark class only, and leaves aClass untouched when there is none.
bool TMarkBaseSetAnchorPairList::RemoveByMark(const TGlyphClass *aMarkClass, TAnchorClass *&aClass)
{
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->MarkClass() != aMarkClass)
            continue;
        aClass = Items(i)->AnchorClass();
        Delete(i);
        return true;
    }
    return false;
}

bool TMarkBaseSetAnchorPairList::UpdateAnchor(const TGlyphClass *aMarkClass, TAnchorClass *aAnchorClass)
{
    for (const auto &pair : *this) {
        if (pair->MarkClass() == aMarkClass) {
            pair->SetAnchorClass(aAnchorClass);
            return true;
        }
    }
    return false;
}

void TMarkBaseSetAnchorPairList::AssignVX14(const TMarkBaseSetAnchorPairList &aSource)
{
    Clear();
    for (const auto &source : aSource) {
        const TAnchorClass *anchor = source->AnchorClass();
        // The pairs must point to classes of this feature set, not of the source's, so the mark
        // class is looked up by class and the anchor class by name. Both kinds of class have to be
        // in this set before the pairs are assigned.
        ForceAnchor(fFeatureSet->GlyphClasses().GetClass(source->MarkClass()),
                    anchor ? fFeatureSet->AnchorClasses().FindClass(anchor->Name()) : nullptr);
    }
}

void TMarkBaseSetAnchorPairList::DeleteMarkedClasses()
{
    // Backwards, so that a deletion does not move the pairs still to be visited.
    for (int i = Count() - 1; i >= 0; --i)
        if (ClassMarkedForDeletion(Items(i)->MarkClass()))
            Delete(i);
}

bool TMarkBaseSetAnchorPairList::Matches(const TMarkBaseSetAnchorPairList &aOther) const
{
    return ItemsMatch(*this, aOther);
}

void TMarkBaseSetAnchorPairList::LoadFromProjectStream(QIODevice &aStream, int aVersion)
{
    const qint32 count = fss::ReadCount(aStream, 8);
    for (qint32 i = 0; i < count; ++i)
        Add(std::make_unique<TMarkBaseSetAnchorPair>(fFeatureSet, nullptr, nullptr))
            ->LoadFromProjectStream(aStream, aVersion);
}

void TMarkBaseSetAnchorPairList::SaveToProjectStream(QIODevice &aStream) const
{
    WriteInteger(aStream, Count());
    for (const auto &pair : *this)
        pair->SaveToProjectStream(aStream);
}

void TMarkBaseSetAnchorPairList::SaveToUndoStream(QIODevice &aStream) const
{
    const qint64 countPosition = aStream.pos();
    // The number of records is known only after the walk, so a zero holds its place and is
    // overwritten at the end.
    WriteInteger(aStream, 0);
    qint32 count = 0;
    for (int i = 0; i < Count(); ++i) {
        if (!ClassMarkedForDeletion(Items(i)->MarkClass()))
            continue;
        // The index is the pair's place in the full list, so this must run before
        // DeleteMarkedClasses takes the pairs out.
        WriteInteger(aStream, i);
        Items(i)->SaveToProjectStream(aStream);
        ++count;
    }
    fss::WriteI32At(aStream, countPosition, count);
}

void TMarkBaseSetAnchorPairList::LoadFromUndoStream(QIODevice &aStream)
{
    const qint32 count = fss::ReadCount(aStream, 12);
    for (qint32 n = 0; n < count; ++n) {
        const qint32 position = ReadInteger(aStream);
        // A position equal to Count() is valid and puts the pair behind the last one.
        if (position < 0 || position > Count())
            fFeatureSet->RaiseError(QStringLiteral("Undo/Redo stream error: Anchor Pair index out of bounds (%d)"),
                                    {position});
        auto pair = std::make_unique<TMarkBaseSetAnchorPair>(fFeatureSet, nullptr, nullptr);
        // Version 12 expects neither the extra integer of version 2 nor the shifted ids, which is
        // the form SaveToProjectStream wrote.
        pair->LoadFromProjectStream(aStream, 12);
        // Records come in ascending order, so each index fits the list as rebuilt so far. Of A B C
        // D, with B and D deleted, A C is left: B goes in at 1, and then D at 3.
        Insert(position, std::move(pair));
    }
}

// ---- mark attachment subtable ----

TGPOSMarkToXXXLookupSub::TGPOSMarkToXXXLookupSub(TOpenTypeFeatureSet *aFeatureSet,
                                                 TAbstractFeatureSetLookup *aParent)
    : TGPOSXXXLookupSub(aFeatureSet, aParent), fPairs(aFeatureSet)
{
}

void TGPOSMarkToXXXLookupSub::AddMark(TGlyphClass *aMarkClass, TAnchorClass *aAnchorClass)
{
    // Each mark class gets its pair at once. A class in the marks alone would find no anchor class
    // when the font is written, and ApplyAt, which asks the pairs, would not see it.
    fMarks.Add(aMarkClass);
    fPairs.ForceAnchor(aMarkClass, aAnchorClass);
}

void TGPOSMarkToXXXLookupSub::Clear()
{
    TGPOSXXXLookupSub::Clear();
    fPairs.Clear();
}

void TGPOSMarkToXXXLookupSub::AssignVX14(const TAbstractFeatureSetObject *aSource)
{
    TGPOSXXXLookupSub::AssignVX14(aSource);
    fPairs.AssignVX14(static_cast<const TGPOSMarkToXXXLookupSub *>(aSource)->fPairs);
}

void TGPOSMarkToXXXLookupSub::LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion)
{
    TGPOSXXXLookupSub::LoadFromProjectStreamVX13(aStream, aVersion);
    // Streams before version 6 carry a counted list of integers here. Its values are dropped, but
    // they must be read for the stream to stand at the pairs.
    if (aVersion < 6) {
        const qint32 obsolete = fss::ReadCount(aStream, 4);
        for (qint32 i = 0; i < obsolete; ++i)
            ReadInteger(aStream);
    }
    fPairs.LoadFromProjectStream(aStream, aVersion);
}

void TGPOSMarkToXXXLookupSub::SaveToProjectStreamVX14(QIODevice &aStream) const
{
    TGPOSXXXLookupSub::SaveToProjectStreamVX14(aStream);
    fPairs.SaveToProjectStream(aStream);
}

void TGPOSMarkToXXXLookupSub::SaveToUndoStream(QIODevice &aStream) const
{
    // Only the three lists are recorded, not the inherited project record. They have no tags, so
    // LoadFromUndoStream must read them in this order.
    fBases.SaveToUndoStream(aStream);
    fMarks.SaveToUndoStream(aStream);
    fPairs.SaveToUndoStream(aStream);
}

void TGPOSMarkToXXXLookupSub::LoadFromUndoStream(QIODevice &aStream)
{
    fBases.LoadFromUndoStream(aStream);
    fMarks.LoadFromUndoStream(aStream);
    fPairs.LoadFromUndoStream(aStream);
}

TGlyphClass *TGPOSMarkToXXXLookupSub::RegisterClass(std::unique_ptr<TGlyphClass> aClass, bool aBaseSide)
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    TGlyphClass *result = nullptr;
    // Only a class for which ForceByClass answers true is given a generated name. The caller must
    // go on with the returned class, since it has given up its own.
    if (classes.ForceByClass(std::move(aClass), result))
        classes.CreateUniqueM2XClassName(*result, MarkToBaseNames(), aBaseSide);
    return result;
}

void TGPOSMarkToXXXLookupSub::CreateAnchorClasses(TAnchorClassReferenceList &aList, int aCount) const
{
    // One new anchor class for each mark class of the table: entry i of the list stands for mark
    // class number i in both arrays.
    for (int i = 0; i < aCount; ++i)
        aList.Add(FeatureSet()->AnchorClasses().CreateUniqueClass());
}

void TGPOSMarkToXXXLookupSub::CollectAnchorClasses(TAnchorClassReferenceList &aList) const
{
    // The order of first appearance becomes the class numbering in the written table, and pairs
    // that share an anchor class share a number: A, B, A gives A number 0 and B number 1.
    for (const auto &pair : fPairs)
        if (pair->AnchorClass() && aList.IndexOf(pair->AnchorClass()) < 0)
            aList.Add(pair->AnchorClass());
}

void TGPOSMarkToXXXLookupSub::LoadFromFontStream(TByteReader &aStream)
{
    // The caller has already read the format word, so the subtable starts two bytes back. Every
    // offset below counts from that start.
    const qint64 start = aStream.Position() - 2;
    aStream.Seek(start);
    const quint16 format = aStream.ReadUInt16();
    if (format != 1)
        RaiseError(QStringLiteral("Unsupported Mark To Base format %d"), {int(format)});
    const quint16 markCoverageOffset = aStream.ReadUInt16();
    const quint16 baseCoverageOffset = aStream.ReadUInt16();
    const quint16 markClassCount = aStream.ReadUInt16();
    const quint16 markArrayOffset = aStream.ReadUInt16();
    const quint16 baseArrayOffset = aStream.ReadUInt16();
    TOpenTypeCoverageTable markCoverage(FeatureSet());
    TOpenTypeCoverageTable baseCoverage(FeatureSet());
    aStream.Seek(start + markCoverageOffset);
    markCoverage.LoadFromStream(aStream);
    aStream.Seek(start + baseCoverageOffset);
    baseCoverage.LoadFromStream(aStream);
    // The base records must fit before the classes they index are made, so
    // that a damaged class count cannot flood the set with anchor classes.
    aStream.Seek(start + baseArrayOffset);
    aStream.Require(qint64(aStream.ReadUInt16()) * markClassCount, 2, "BaseArray");
    TAnchorClassReferenceList anchorClasses;
    CreateAnchorClasses(anchorClasses, markClassCount);
    aStream.Seek(start + markArrayOffset);
    ReadMarkArray(aStream, markCoverage, anchorClasses);
    aStream.Seek(start + baseArrayOffset);
    ReadBaseArray(aStream, baseCoverage, anchorClasses);
}

// Sorts the covered glyphs into one class per mark class, filing their anchors on the way, and
// adds the classes as marks only when all records are read.
void TGPOSMarkToXXXLookupSub::ReadMarkArray(TByteReader &aStream, const TOpenTypeCoverageTable &aMarkCoverage,
                                            const TAnchorClassReferenceList &aAnchorClasses)
{
    const qint64 arrayStart = aStream.Position();
    const int classCount = aAnchorClasses.Count();
    std::vector<std::unique_ptr<TGlyphClass>> classes;
    for (int j = 0; j < classCount; ++j)
        classes.push_back(std::make_unique<TGlyphClass>(FeatureSet(), gcsFont));
    const int markCount = aStream.ReadUInt16();
    // Record i belongs to covered glyph i, so with unequal counts the records cannot be matched to
    // glyphs.
    if (markCount != aMarkCoverage.Count())
        RaiseError(QStringLiteral("Invalid GPOS table: MarkCount does not match CoverageCount"));
    aStream.Require(qint64(markCount) * 4, 1, "MarkArray");
    const TLayoutFont *font = FeatureSet()->Font();
    for (int i = 0; i < markCount; ++i) {
        const quint16 markClass = aStream.ReadUInt16();
        const quint16 anchorOffset = aStream.ReadUInt16();
        // Checked before the number is used as an index into both the classes and the anchor
        // classes.
        if (markClass >= classCount)
            RaiseError(QStringLiteral("Invalid GPOS table: mark class %d out of range"), {int(markClass)});
        const int id = aMarkCoverage[i];
        // A glyph the font does not have becomes glyph 0. Without a font nothing can be checked,
        // and the id is taken as it stands.
        const int glyph = !font || font->ValidGlyphId(id) ? id : 0;
        classes[markClass]->AddGlyphByID(glyph);
        // The glyph stays in its mark class without an anchor; SaveToFontStream leaves such a mark
        // out with a warning.
        if (anchorOffset == 0)
            continue;
        // The anchor lies elsewhere in the table, so the place of the next record is kept and
        // returned to.
        const qint64 next = aStream.Position();
        aStream.Seek(arrayStart + anchorOffset);
        ReadAnchor(aStream, glyph, true, aAnchorClasses[markClass]);
        aStream.Seek(next);
    }
    TGlyphClassList &glyphClasses = FeatureSet()->GlyphClasses();
    for (int j = 0; j < classCount; ++j) {
        // A lone glyph uses its single-glyph class and needs no generated name. An empty class
        // adds no mark, so its anchor class gets no pair here.
        if (classes[size_t(j)]->GlyphCount() < 2) {
            for (int glyph : classes[size_t(j)]->Glyphs())
                AddMark(glyphClasses.ForceByGlyphId(glyph), aAnchorClasses[j]);
            continue;
        }
        AddMark(RegisterClass(std::move(classes[size_t(j)]), false), aAnchorClasses[j]);
    }
}

int TGPOSMarkToXXXLookupSub::GetBaseArraySize(const TGlyphClass &aBaseClass,
                                              const TAnchorClassReferenceList &aAnchorClasses) const
{
    // Two bytes for the count and two for each offset: 10 bases and 3 anchor classes take 2 + 60 =
    // 62 bytes.
    return 2 + 2 * aBaseClass.GlyphCount() * aAnchorClasses.Count();
}

// Adds the covered glyphs as bases, one alone as its single-glyph class and several as one
// registered class. ReadBaseArray takes entry i of the result as the glyph of row i.
QList<int> TGPOSMarkToXXXLookupSub::AddBasesOfCoverage(const TOpenTypeCoverageTable &aBaseCoverage)
{
    TGlyphClassList &glyphClasses = FeatureSet()->GlyphClasses();
    QList<int> glyphs;
    if (aBaseCoverage.Count() < 2) {
        for (GlyphID id : aBaseCoverage)
            glyphs << fBases.Add(glyphClasses.ForceByGlyphId(id))->GetPrimaryGlyphIndex();
    } else {
        auto built = std::make_unique<TGlyphClass>(FeatureSet(), gcsFont);
        for (GlyphID id : aBaseCoverage)
            built->AddGlyphByID(id);
        glyphs = fBases.Add(RegisterClass(std::move(built), true))->Glyphs();
    }
    return glyphs;
}

void TGPOSMarkToXXXLookupSub::ReadBaseArray(TByteReader &aStream, const TOpenTypeCoverageTable &aBaseCoverage,
                                            const TAnchorClassReferenceList &aAnchorClasses)
{
    const qint64 arrayStart = aStream.Position();
    const int baseCount = aStream.ReadUInt16();
    if (baseCount != aBaseCoverage.Count())
        RaiseError(QStringLiteral("Invalid GPOS table: BaseCount does not match CoverageCount"));
    const int classCount = aAnchorClasses.Count();
    aStream.Require(qint64(baseCount) * classCount * 2, 1, "BaseArray");
    QList<quint16> offsets;
    // The whole matrix is read first, because following an anchor offset moves the stream.
    for (qint64 k = 0; k < qint64(baseCount) * classCount; ++k)
        offsets << aStream.ReadUInt16();

    const QList<int> glyphs = AddBasesOfCoverage(aBaseCoverage);
    for (int i = 0; i < baseCount; ++i) {
        for (int j = 0; j < classCount; ++j) {
            // One row per base, one column per anchor class: with 3 classes, base 2 and class 1
            // are found at 2 * 3 + 1 = 7.
            const quint16 offset = offsets[i * classCount + j];
            // NULL means that this base takes no marks of the class, so no anchor is filed.
            if (offset == 0)
                continue;
            aStream.Seek(arrayStart + offset);
            ReadAnchor(aStream, glyphs[i], false, aAnchorClasses[j]);
        }
    }
}

void TGPOSMarkToXXXLookupSub::SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer)
{
    if (Empty())
        return;
    const qint64 start = aStream.Position();
    TAnchorClassReferenceList anchorClasses;
    // This one list numbers the classes for both the mark array and the base array; building it
    // separately for each could make the numbers disagree.
    CollectAnchorClasses(anchorClasses);

    // A mark without its mark anchor would be attached at its origin; it is
    // left out, so that the font says nothing about it.
    TGlyphClass marks(FeatureSet(), gcsAuto);
    FlatSortedClass(fMarks, marks);
    TGlyphClass attachable(FeatureSet(), gcsAuto);
    const TLayoutFont *font = FeatureSet()->Font();
    for (int glyph : marks.Glyphs()) {
        const TAnchorClass *anchorClass = fPairs.AnchorClassByGlyph(glyph);
        // A mark has a single anchor, under component 0, and only the one of the null master is
        // asked for.
        if (anchorClass && IsValidAnchor(FeatureSet()->Anchors().FindAnchor(glyph, anchorClass, true, 0, nullptr))) {
            attachable.AddGlyphByID(glyph);
            continue;
        }
        TWarningCollector::Add(QStringLiteral("Mark glyph \"%1\" has no mark anchor and is left out of subtable \"%2\"")
                                   .arg(font ? font->GlyphName(glyph) : QString::number(glyph), Name()));
    }
    TGlyphClass bases(FeatureSet(), gcsAuto);
    FlatSortedClass(fBases, bases);
    TOpenTypeCoverageTable markCoverage(FeatureSet());
    // Built from the marks that are kept, in the order of the class that also goes to the mark
    // array, so that coverage index and mark record stay in step.
    for (int glyph : attachable.Glyphs())
        markCoverage.Add(GlyphID(glyph));
    TOpenTypeCoverageTable baseCoverage(FeatureSet());
    for (int glyph : bases.Glyphs())
        baseCoverage.Add(GlyphID(glyph));

    aStream.WriteUInt16(1);
    // The second argument is where the returned word is about to stand: coverages at 2 and 4, the
    // mark array at 8 behind the class count at 6. Moving a header word means changing these
    // positions too.
    aStream.WriteUInt16(quint16(aOptimizer.OptStoreCoverage(aStream, start + 2, ofuint16, markCoverage)));
    aStream.WriteUInt16(quint16(aOptimizer.OptStoreCoverage(aStream, start + 4, ofuint16, baseCoverage)));
    aStream.WriteUInt16(quint16(anchorClasses.Count()));
    aStream.WriteUInt16(
        quint16(aOptimizer.OptStoreMarkArray(aStream, start + 8, ofuint16, fPairs, attachable, anchorClasses)));
    // The header is six words, 12 bytes, and the base array follows it directly. Nothing may be
    // written between this word and WriteBaseArray.
    aStream.WriteUInt16(12);
    WriteBaseArray(aStream, bases, aOptimizer, anchorClasses);
}

void TGPOSMarkToXXXLookupSub::WriteBaseArray(TByteWriter &aStream, const TGlyphClass &aBaseClass,
                                             TTableOptimizer &aOptimizer,
                                             const TAnchorClassReferenceList &aAnchorClasses)
{
    const qint64 saved = aOptimizer.SubOffset();
    // Anchor offsets in the base array count from the array's own start, not from the subtable.
    // The former value is put back at the end for whatever is written next.
    aOptimizer.SetSubOffset(aStream.Position());
    aStream.WriteUInt16(quint16(aBaseClass.GlyphCount()));
    // A base glyph without an anchor of a class gets a NULL offset: an
    // anchor at (0, 0) would pull the marks to the glyph's origin.
    std::vector<const TAnchorClass *> classes;
    for (const auto &anchorClass : aAnchorClasses)
        classes.push_back(anchorClass.get());
    // The rows follow the class the base coverage was built from, and the columns the list that
    // numbers the mark classes.
    for (int glyph : aBaseClass.Glyphs())
        aOptimizer.OptStoreInstantBaseAnchors(aStream, glyph, classes);
    aOptimizer.SetSubOffset(saved);
}

// Puts single-glyph classes in the place of aClass on both sides. On the mark side each new class
// inherits the anchor class of the pair that is removed.
void TGPOSMarkToXXXLookupSub::BreakClass(TGlyphClass *aClass)
{
    TGlyphClassList &classes = FeatureSet()->GlyphClasses();
    const QList<int> glyphs = aClass->Glyphs();
    fBases.BreakClass(aClass);
    for (int i = fMarks.Count() - 1; i >= 0; --i) {
        if (fMarks.Items(i) != aClass)
            continue;
        TAnchorClass *anchorClass = nullptr;
        // Without a pair there is no anchor class to hand on; the class then stays among the marks
        // and the walk ends.
        if (!fPairs.RemoveByMark(aClass, anchorClass))
            break;
        fMarks.Delete(i);
        // Inserting backwards at the same index keeps the order: for glyphs 5, 9, 12 the inserts
        // are 12, 9, 5, and the marks read 5, 9, 12 where the class stood.
        for (int g = int(glyphs.size()) - 1; g >= 0; --g)
            fMarks.Insert(i, classes.ForceByGlyphId(glyphs[g]));
        // The new pairs go to the end of the list, unlike the marks, so the numbering by
        // CollectAnchorClasses can change.
        for (int glyph : glyphs)
            fPairs.ForceAnchor(classes.ForceByGlyphId(glyph), anchorClass);
    }
}

void TGPOSMarkToXXXLookupSub::RemoveClass(TGlyphClass *aClass)
{
    fBases.RemoveAll(aClass);
    for (int i = fMarks.Count() - 1; i >= 0; --i) {
        if (fMarks.Items(i) != aClass)
            continue;
        // Each occurrence among the marks takes one pair with it, the counterpart of AddMark.
        fMarks.Delete(i);
        TAnchorClass *anchorClass = nullptr;
        fPairs.RemoveByMark(aClass, anchorClass);
    }
}

bool TGPOSMarkToXXXLookupSub::Matches(const TAbstractFeatureSetLookupSub *aSub) const
{
    if (!IsOtherOfSameKind(aSub))
        return false;
    const auto *other = dynamic_cast<const TGPOSMarkToXXXLookupSub *>(aSub);
    if (!other || fBases.Count() != other->fBases.Count() || fMarks.Count() != other->fMarks.Count())
        return false;
    // Compared by identity and position, so the same classes in another order are no match.
    for (int i = 0; i < fBases.Count(); ++i)
        if (fBases.Items(i) != other->fBases.Items(i))
            return false;
    for (int i = 0; i < fMarks.Count(); ++i)
        if (fMarks.Items(i) != other->fMarks.Items(i))
            return false;
    return fPairs.Matches(other->fPairs);
}

QString TGPOSMarkToXXXLookupSub::AutoClass()
{
    MergeSingleBases();
    MergeSingleMarks();
    return QString();
}

void TGPOSMarkToXXXLookupSub::MergeSingleBases()
{
    QList<int> glyphs;
    for (int i = fBases.Count() - 1; i >= 0; --i) {
        if (!fBases.Items(i)->IsSingleClass())
            continue;
        // The walk runs backwards and prepends, so the glyphs keep the order of their classes. The
        // merged class itself goes behind the remaining bases.
        glyphs.prepend(fBases.Items(i)->GetPrimaryGlyphIndex());
        fBases.Delete(i);
    }
    if (glyphs.isEmpty())
        return;
    auto merged = std::make_unique<TGlyphClass>(FeatureSet(), gcsAuto);
    merged->AddGlyphByIDs(glyphs);
    fBases.Add(RegisterClass(std::move(merged), true));
}

void TGPOSMarkToXXXLookupSub::MergeSingleMarks()
{
    // Grouped by anchor class, in the order the groups first appear in the
    // marks, so that the result is the same on every run.
    std::vector<std::pair<TAnchorClass *, QList<int>>> groups;
    // Marks with different anchor classes cannot share a class, hence one group each. New groups
    // go in front during a backward walk, which orders them by their last mark: a (A), b (B), c
    // (A) give B with b, then A with a and c.
    for (int i = fMarks.Count() - 1; i >= 0; --i) {
        TGlyphClass *single = fMarks.Items(i);
        if (!single->IsSingleClass())
            continue;
        TAnchorClass *anchorClass = nullptr;
        // A single class without a pair has no anchor class to join; it is
        // dropped like its pair would have been.
        const bool paired = fPairs.RemoveByMark(single, anchorClass);
        fMarks.Delete(i);
        if (!paired)
            continue;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == anchorClass; });
        if (group == groups.end()) {
            groups.insert(groups.begin(), {anchorClass, {}});
            group = groups.begin();
        }
        group->second.prepend(single->GetPrimaryGlyphIndex());
    }
    for (const auto &[anchorClass, glyphs] : groups) {
        auto merged = std::make_unique<TGlyphClass>(FeatureSet(), gcsAuto);
        merged->AddGlyphByIDs(glyphs);
        AddMark(RegisterClass(std::move(merged), false), anchorClass);
    }
}

void TGPOSMarkToXXXLookupSub::DeleteMarkedGlyphs()
{
    fBases.DeleteMarkedGlyphs();
    fMarks.DeleteMarkedGlyphs();
    // Pairs have no glyphs of their own and go when their mark class is marked for deletion.
    fPairs.DeleteMarkedClasses();
}

bool TGPOSMarkToXXXLookupSub::GetInputClass(int, TGlyphClass *aClass) const
{
    // The input is the mark, not the base: ApplyAt is called at the mark and looks backwards for
    // its target. The position argument therefore makes no difference.
    for (const auto &pair : fPairs)
        if (pair->MarkClass())
            aClass->AddByClass(*pair->MarkClass());
    return true;
}

void TGPOSMarkToXXXLookupSub::RemoveInvalidItems()
{
    fBases.RemoveAll(nullptr);
    fMarks.RemoveAll(nullptr);
    // Only a missing mark class makes a pair invalid; one without an anchor class stays, and
    // ApplyAt passes over it.
    for (int i = fPairs.Count() - 1; i >= 0; --i)
        if (!fPairs.Items(i)->MarkClass())
            fPairs.Delete(i);
}

void TGPOSMarkToXXXLookupSub::ReferenceAnchors()
{
    TGlyphAnchors &anchors = FeatureSet()->Anchors();
    // One walk over a base glyph's sets finds the set of every pair.
    std::vector<const TAnchorClass *> classes;
    for (const auto &pair : fPairs)
        classes.push_back(pair->AnchorClass());
    std::vector<TVarAnchorSet *> sets;
    for (const auto &base : fBases)
        for (int glyph : base->Glyphs()) {
            TVarAnchorSetList *glyphSets;
            if (!anchors.FindByGlyph(glyph, glyphSets))
                continue;
            // A class the glyph has no base anchors for leaves a nil entry in sets, hence the test
            // below.
            glyphSets->FindAnchorSets(classes, false, sets);
            for (TVarAnchorSet *set : sets)
                if (set)
                    set->AnchorsLayers().ReferenceAnchor(0);
        }
    for (const auto &pair : fPairs) {
        if (pair->MarkClass())
            for (int glyph : pair->MarkClass()->Glyphs())
                anchors.ReferenceAnchor(glyph, pair->AnchorClass(), true, 0);
    }
}

void TGPOSMarkToXXXLookupSub::RemoveAnchorClass(TAnchorClass *aAnchorClass)
{
    for (int i = fPairs.Count() - 1; i >= 0; --i) {
        if (fPairs.Items(i)->AnchorClass() != aAnchorClass)
            continue;
        // A mark without its anchor class has nothing to attach by, so it leaves with its pair.
        // The bases stay, since other pairs may use them.
        fMarks.Remove(fPairs.Items(i)->MarkClass());
        fPairs.Delete(i);
    }
}

void TGPOSMarkToXXXLookupSub::ReplaceAnchorClass(TAnchorClass *aOld, TAnchorClass *aNew)
{
    // Two pairs may end up with the same anchor class; CollectAnchorClasses then gives them one
    // number.
    for (const auto &pair : fPairs)
        if (pair->AnchorClass() == aOld)
            pair->SetAnchorClass(aNew);
}

int TGPOSMarkToXXXLookupSub::MarkGlyphFlags()
{
    int marked = 0;
    for (const auto &base : fBases)
        marked += base->MarkGlyphFlagsAll(lgfGPOS);
    for (const auto &mark : fMarks) {
        // The mark side also gets its glyph type set, while the bases keep theirs.
        mark->SetOTTypeCalc(gotMark, 0);
        marked += mark->MarkGlyphFlagsAll(lgfGPOS);
    }
    return marked;
}

// Must cover everything the kept answers are drawn from: the base classes, the pair list and the
// glyphs of the mark classes. An answer that came to depend on other data would go stale unless
// that data were added here. The mark list is absent because the answers read the pairs.
void TGPOSMarkToXXXLookupSub::Fingerprint(TLookupFingerprint &aPrint) const
{
    aPrint.AddClasses(fBases);
    aPrint.Add(fPairs.Revision());
    for (const auto &pair : fPairs)
        aPrint.AddClass(pair->MarkClass());
}

// The index of the first pair whose mark class holds the glyph, or -1. The -1 is kept as well, so
// a glyph that is no mark is searched for once and then answered from the memo.
qint64 TGPOSMarkToXXXLookupSub::MarkPairIndex(TLookupRunMemo &aMemo, int aMarkGlyph) const
{
    return aMemo.Value(this, kMemoMarkGlyph, aMarkGlyph, [&]() -> qint64 {
        for (int i = 0; i < fPairs.Count(); ++i)
            if (fPairs[i]->MarkClass() && fPairs[i]->MarkClass()->ContainsGlyph(aMarkGlyph))
                return i;
        return -1;
    });
}

bool TGPOSMarkToXXXLookupSub::MayStartWith(TLookupApplication &aSegment, int aGlyph)
{
    // Asks only about the mark, not about a target, so true means that ApplyAt is worth calling,
    // not that it will attach.
    return MarkPairIndex(fGlyphIndex.Answers(aSegment, [this](TLookupFingerprint &aPrint) { Fingerprint(aPrint); }), aGlyph) >= 0;
}

quint64 TGPOSMarkToXXXLookupSub::StartAnswersEpoch(TLookupApplication &aSegment)
{
    // Called for its effect: it brings the memo up to date with the fingerprint first, so that the
    // epoch read next belongs to the present classes.
    fGlyphIndex.Answers(aSegment, [this](TLookupFingerprint &aPrint) { Fingerprint(aPrint); });
    return fGlyphIndex.Epoch();
}

bool TGPOSMarkToXXXLookupSub::ApplyAt(TLookupApplication &aSegment, int aIndex, int)
{
    const TAbstractFeatureSetLookup *lookup = Parent();
    // A mark needs a glyph before it, so index 0 can never be attached.
    if (!lookup || aSegment.AtBreakPoint() || aIndex <= 0 || aIndex >= aSegment.ApplicationGlyphCount())
        return false;
    const quint16 flags = lookup->Flags();
    const TGlyphClass *filter = lookup->FilterClass();
    if (aSegment.IgnoreGlyph(aIndex, flags, filter))
        return false;
    // Most glyphs are no mark of the subtable: that answer is kept, and the
    // search for a target comes after it.
    const int markGlyph = aSegment.ApplicationGlyphAt(aIndex);
    TLookupRunMemo &memo = fGlyphIndex.Answers(aSegment, [this](TLookupFingerprint &aPrint) { Fingerprint(aPrint); });
    const qint64 pairIndex = MarkPairIndex(memo, markGlyph);
    if (pairIndex < 0)
        return false;
    const int kind = lookup->LookupKind();
    // The lookup's flags and filter class decide which glyphs are passed over on the way back to
    // the target.
    const int target = aSegment.GetPrecedingBaseGlyph(aIndex, flags, kind, filter);
    if (target < 0)
        return false;
    if (kind == kKindMarkToMark) {
        // Marks on different components of one ligature stay apart.
        const int baseLigature = aSegment.LigatureIndexAt(target);
        const int markLigature = aSegment.LigatureIndexAt(aIndex);
        const int markComponent = aSegment.ComponentIndexAt(aIndex);
        // The ligature indexes may differ only when one of them is set and the mark's component is
        // 0. The component test still follows: two marks of ligature 5 on components 1 and 2 pass
        // this line but are refused there.
        const bool sameLigature = baseLigature == markLigature || (baseLigature > 0 && markComponent == 0)
                                  || (markLigature > 0 && markComponent == 0);
        if (!sameLigature || aSegment.ComponentIndexAt(target) != markComponent)
            return false;
    }
    const int targetGlyph = aSegment.ApplicationGlyphAt(target);
    // Any base class holding the target lets the first pair whose mark class
    // holds the mark decide.
    const bool targetIsBase = memo.Value(this, kMemoBaseGlyph, targetGlyph, [&]() -> qint64 {
        for (const auto &base : fBases)
            if (base->ContainsGlyph(targetGlyph))
                return 1;
        return 0;
    });
    if (!targetIsBase)
        return false;
    const TMarkBaseSetAnchorPair *found = pairIndex >= 0 ? fPairs[int(pairIndex)] : nullptr;
    if (!found || !found->AnchorClass())
        return false;

    // Only a ligature has an anchor per component: a mark on component 2 takes the ligature's
    // anchor 2, while the mark's own anchor is always asked for under component 0.
    const int component = kind == kKindMarkToLigature ? aSegment.ComponentIndexAt(aIndex) : 0;
    const TGlyphAnchors &anchors = FeatureSet()->Anchors();
    const TBaseLayer *layer = aSegment.ApplicationLayer();
    // The anchor into aCopy; false when there is none to attach by.
    const auto anchorAt = [&](int aGlyph, bool aMark, int aComponent, TOTGPOSAnchor &aCopy) {
        const TOTGPOSAnchor *anchor = nullptr;
        std::unique_ptr<TVarAnchorLayerInstance> instance;
        // With an application layer the anchor comes from an instance made for that layer; without
        // one, the anchor of the null master is used.
        if (layer) {
            instance = anchors.InstanceNeededEx(aGlyph, found->AnchorClass(), aMark, *layer);
            anchor = instance->Layer()->Anchors().FindAnchor(aComponent);
        } else {
            anchor = anchors.FindAnchor(aGlyph, found->AnchorClass(), aMark, aComponent, nullptr);
        }
        if (!IsValidAnchor(anchor))
            return false;
        // The anchor may lie inside instance, which is gone when the lambda returns, so the caller
        // gets a copy.
        aCopy.Assign(*anchor);
        return true;
    };
    TOTGPOSAnchor baseAnchor, markAnchor;
    // Nothing to attach by: a later subtable may still have the anchors.
    if (!anchorAt(targetGlyph, false, component, baseAnchor) || !anchorAt(markGlyph, true, 0, markAnchor))
        return false;
    aSegment.StoreMark(target, aIndex, false, false, &markAnchor, &baseAnchor, component);
    return true;
}

// ---- lookup ----

int TGPOSMarkToXXXLookup::LookupKind() const
{
    // ApplyAt and MarkToBaseNames branch on these numbers, so an unknown type raises an error
    // instead of passing as some kind.
    switch (fMarkType) {
    case mtMarkToBase: return kKindMarkToBase;
    case mtMarkToMark: return kKindMarkToMark;
    case mtMarkToLigature: return kKindMarkToLigature;
    default: RaiseError(QStringLiteral("Unknown lookup type"));
    }
}

} // namespace vt
