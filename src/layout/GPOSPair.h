// Pair positioning: the font's kerning. A pair is a first and a second glyph
// class with per-master values for each of the two glyphs; glyph kerning is
// a pair of single-glyph classes, class kerning a pair of larger classes,
// and one subtable may mix both. A pair whose second class is the class-0
// placeholder stands for every second glyph that no other second class of
// its subtable holds (the class 0 of a PairPos format 2 subtable).
//
// The binary forms (GPOSPair.format.cpp): a subtable of glyph pairs only is
// written as PairPos format 1, one with classes as format 2 unless the
// first or the second classes overlap, and a subtable whose bytes would
// overflow 16-bit offsets is split before the font is written.
#pragma once

#include "framework/utils.slotpool.h"
#include "layout/GPOSLookup.h"
#include "layout/GPOSPairIndex.h"
#include "layout/GPOSValue.h"
#include "layout/LookupGlyphIndex.h"
#include "layout/OpenTypeCoverageTable.h"

#include <QList>

#include <array>

namespace vt {

class TGlyphClass;
class TGlyphClassReferenceList;
class TLookupRunMemo;

class TGPOSPair : public TAbstractFeatureSetObject {
public:
    TGPOSPair(TOpenTypeFeatureSet *aFeatureSet, TGlyphClass *aLeft, TGlyphClass *aRight)
        : TAbstractFeatureSetObject(aFeatureSet), fClassFirst(aLeft), fClassSecond(aRight),
          fLayersFirst(aFeatureSet), fLayersSecond(aFeatureSet)
    {
    }

    TGlyphClass *ClassFirst() const { return fClassFirst; }
    TGlyphClass *ClassSecond() const { return fClassSecond; }
    void SetClassFirst(TGlyphClass *aClass)
    {
        fClassFirst = aClass;
        TLayoutEdits::Note();
    }
    void SetClassSecond(TGlyphClass *aClass)
    {
        fClassSecond = aClass;
        TLayoutEdits::Note();
    }
    int ItemIndex() const { return fItemIndex; }
    void SetItemIndex(int aIndex) { fItemIndex = aIndex; }
    TGPOSValueLayers &LayersFirst() { return fLayersFirst; }
    const TGPOSValueLayers &LayersFirst() const { return fLayersFirst; }
    TGPOSValueLayers &LayersSecond() { return fLayersSecond; }
    const TGPOSValueLayers &LayersSecond() const { return fLayersSecond; }
    std::array<TGPOSValueLayers *, 2> AllLayers() { return {&fLayersFirst, &fLayersSecond}; }

    bool IsValid() const { return fClassFirst && fClassSecond; }
    quint16 GetValueFormatsFirst() const { return fLayersFirst.GetValueFormats(); }
    quint16 GetValueFormatsSecond() const { return fLayersSecond.GetValueFormats(); }
    // The same glyphs in both classes and matching layers on both sides.
    bool Matches(const TGPOSPair &aPair) const;
    bool AllEmpty() const { return fLayersFirst.AllEmpty() && fLayersSecond.AllEmpty(); }
    // Plain kerning: nothing on the second glyph and only the advance of the
    // first (right to left: placement and advance alike).
    bool IsBasic(bool aRTL) const;
    TDeleteRange ContainsMasterMarkedForDeletion() const;

    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    // The same, with the masters of the source's layers looked up in aMatches.
    void AssignVX14(const TGPOSPair &aSource, TMasterMatches &aMatches);
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;

    // A font's kerning holds them by the ten thousand: they come from a pool
    // of fixed-size slots (utils.slotpool.h).
    VT_SLOT_POOLED(TGPOSPair)

private:
    TGlyphClass *fClassFirst;
    TGlyphClass *fClassSecond;
    int fItemIndex = 0;
    TGPOSValueLayers fLayersFirst;
    TGPOSValueLayers fLayersSecond;
};

// The coverage of a format 1 subtable being written; per entry the pair and
// the glyph position where its glyph was first met, and how often it was.
class TGPOSPairCoverage : public TOpenTypeCoverageTable {
public:
    using TOpenTypeCoverageTable::TOpenTypeCoverageTable;
    QList<int> IIndex;
    QList<int> JIndex;
    QList<int> Counts;
};

class TGPOSPairList : public TOwningList<TGPOSPair> {
public:
    explicit TGPOSPairList(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    // The first pair whose classes hold the same glyphs as the two given,
    // answered from an index kept beside the list (GPOSPairIndex.h).
    bool FindPair(const TGlyphClass &aFirst, const TGlyphClass &aSecond, TGPOSPair *&aPair) const;
    quint16 GetValueFormatsLeft() const;
    quint16 GetValueFormatsRight() const;
    void AssignVX14(const TGPOSPairList &aSource);
    // Each list: the class-0 placeholder, then the pairs' distinct classes.
    void CollectClasses(TGlyphClassReferenceList &aFirstClasses, TGlyphClassReferenceList &aSecondClasses) const;
    void RebuildIds();
    // By the primary glyphs of both classes, then item index; of several
    // pairs with the same two primary glyphs all but the earliest are
    // marked -1 and follow it.
    void SortByGlyphIndex();
    void RemoveDuplicates();
    void RemoveInvalidItems();
    void DeleteMarkedGlyphs();
    void ReferenceClasses(bool aIncludeSingle) const;
    void BuildCoverageTable(TGPOSPairCoverage &aCoverage) const;
    virtual void LoadFromProjectStream(QIODevice &aStream, int aVersion);
    virtual void SaveToProjectStream(QIODevice &aStream) const;
    // The pairs of glyphs marked for deletion, with their positions.
    void SaveToUndoStream(QIODevice &aStream) const;
    void LoadFromUndoStream(QIODevice &aStream);

private:
    TOpenTypeFeatureSet *fFeatureSet;
    mutable TGPOSPairIndex fIndex;
};

// Pairs gathered from several subtables, not owned.
class TGPOSPairReferenceList : public QList<TGPOSPair *> {
public:
    void AddUnique(TGPOSPair *aPair)
    {
        if (!contains(aPair))
            append(aPair);
    }
    // The count and each pair's id.
    void SaveToProjectStream(QIODevice &aStream) const;
};

enum TPairLookupSaveFormat : quint8 { plsfUndefined, plsfSingle, plsfClasses };

class TGPOSPairLookupSub : public TAbstractGPOSLookupSub {
public:
    // The internal flag that keeps a subtable in glyph pairs when written.
    static constexpr quint16 kPairPosFormat1Flag = 0x0002;

    using TAbstractGPOSLookupSub::TAbstractGPOSLookupSub;

    TGPOSPairList &Items() { return fItems; }
    const TGPOSPairList &Items() const { return fItems; }
    bool PairPosFormat1() const { return fPairPosFormat1; }
    void SetPairPosFormat1(bool aValue) { fPairPosFormat1 = aValue; }
    TPairLookupSaveFormat SaveFormat() const { return fSaveFormat; }

    // ValueFormat1: an empty subtable that is not its lookup's last still
    // writes XAdvance.
    quint16 GetValueFormatsLeft() const;
    quint16 GetValueFormatsRight() const { return fItems.GetValueFormatsRight(); }
    void DetermineFormat();
    // Format 2 unless forced to pairs, without classes (classes of one
    // glyph count when a later subtable kerns their glyphs), or with
    // overlapping first or second classes (those are broken into glyph pairs).
    void PrepareSaveFormat();
    // Every pair with a class becomes glyph pairs at its place.
    void BreakAllItems();
    // Whether a later pair subtable of the lookup kerns a glyph of this
    // one's first classes: as classes this subtable would take that glyph
    // first, as glyph pairs it lets the later one kern what it lacks.
    bool LaterSubtableKernsFirstGlyphs() const;
    bool PairExists(const TGlyphClass &aLeftGlyph, const TGlyphClass &aRightGlyph) const;
    void RemoveDuplicatePairs();
    TGPOSPair *FindPairByNames(const QString &aFirstName, const QString &aSecondName) const;

    bool Empty() const override { return fItems.IsEmpty(); }
    int GetItemCount() const override { return fItems.Count(); }
    int GetFullItemCount() const override;
    int GetContextInputCount() const override { return 2; }
    int GetMaxContext() const override { return 2; }
    bool Matches(const TAbstractFeatureSetLookupSub *aSub) const override;
    bool GetInputClass(int aPosition, TGlyphClass *aClass) const override;
    // Both classes of every pair using aClass become glyph pairs, appended.
    void BreakClass(TGlyphClass *aClass) override;
    void RemoveClass(TGlyphClass *aClass) override;
    void BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph, const TGlyphClass *aGlyphClass) override;
    void ReferenceClasses(bool aIncludeSingle) override { fItems.ReferenceClasses(aIncludeSingle); }
    void DeleteMarkedGlyphs() override { fItems.DeleteMarkedGlyphs(); }
    void RemoveInvalidItems() override { fItems.RemoveInvalidItems(); }
    void RemoveDroppedItems() override { fItems.RemoveDuplicates(); }
    void UpdateInternalFlags(QIODevice &aStream) override;
    void SortItems() override;
    QString AutoClass() override;
    void PrepareForFontSave() override;
    // Splits the subtable until its bytes fit 16-bit offsets.
    void PrepareForSave() override;
    void LoadFromFontStream(TByteReader &aStream) override;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
    // The first pair holding both glyphs gives its values; a class-based
    // subtable whose first classes hold the first glyph is taken even when
    // no pair holds the second, as a format 2 subtable would be.
    bool ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex) override;
    bool MayStartWith(TLookupApplication &aSegment, int aGlyph) override;
    quint64 StartAnswersEpoch(TLookupApplication &aSegment) override;

    void Clear() override { fItems.Clear(); }
    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    void SaveToUndoStream(QIODevice &aStream) const override { fItems.SaveToUndoStream(aStream); }
    void LoadFromUndoStream(QIODevice &aStream) override { fItems.LoadFromUndoStream(aStream); }
    // The pairs holding layers of masters marked for deletion.
    void SaveToUndoStreamMasters(QIODevice &aStream) const override;
    void LoadFromUndoStreamMasters(QIODevice &aStream) override;

protected:
    QList<TGPOSValueLayers *> ValueLayers() override { return ValueLayersOf(fItems); }
    void RemoveItemsWithEmptyLayers() override { DeleteItemsWithEmptyLayers(fItems); }

private:
    bool IsClass0(const TGlyphClass *aClass) const;
    // A valid pair with values on both sides.
    bool Usable(int aPair) const;
    const std::vector<int> &Candidates(TLookupRunMemo &aMemo, int aFirst) const;
    // The second glyph of a pair's second class, the class-0 placeholder
    // holding what no other second class of the subtable holds.
    bool SecondMatches(const TGPOSPair &aPair, int aGlyph, TLookupRunMemo &aMemo) const;
    // All that the glyph index's answers read of the pairs and their
    // classes; returns whether a pair moves its second glyph.
    bool Fingerprint(TLookupFingerprint &aPrint) const;
    // The glyph index's answers for the model as it is now.
    TLookupRunMemo &GlyphIndex(TLookupApplication &aSegment);
    // The glyphs a class-0 second class stands for when broken into pairs.
    QList<int> Class0Glyphs() const;
    void ReadFormat1(TByteReader &aStream, qint64 aStart);
    void ReadFormat2(TByteReader &aStream, qint64 aStart);
    void WriteFormat1(TByteWriter &aStream, TTableOptimizer &aOptimizer);
    void WriteFormat2(TByteWriter &aStream, TTableOptimizer &aOptimizer);
    // The bytes the subtable takes when written alone.
    qint64 MeasuredSize();
    void SplitOversized();
    // The last resort when splitting by classes moved nothing: the pairs
    // from a cut on move to aTarget; false when no cut keeps the meaning.
    bool SplitByPairs(TGPOSPairLookupSub &aTarget);

    TGPOSPairList fItems{FeatureSet()};
    bool fPairPosFormat1 = false;
    TPairLookupSaveFormat fSaveFormat = plsfUndefined;
    // Which pairs can take a first glyph, kept across shaping runs.
    TLookupGlyphIndex fGlyphIndex;
    // Whether a pair moves its second glyph (GetValueFormatsRight() != 0),
    // found with every fingerprint, that is in every walk.
    bool fMovesSecondGlyph = false;
};

class TGPOSPairLookup : public TAbstractGPOSLookup {
public:
    using TAbstractGPOSLookup::TAbstractGPOSLookup;
    int LookupKind() const override { return 2; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGPOSPairLookupSub>(FeatureSet(), this);
    }
    TGPOSPair *FindPairByNames(const QString &aFirstName, const QString &aSecondName) const;
    // Fixes every subtable's save format, then prepares them last to first.
    void PrepareForFontSave() override;
    void ImportMaster(TFontMaster *aDstMaster, const TAbstractFeatureSetLookup *aSource,
                      TFontMaster *aSrcLayer) override;
};

} // namespace vt
