// Mark attachment: mark-to-base and mark-to-mark subtables, and the base of
// every anchor-based subtable. A subtable holds no coordinates: it lists the
// base glyph classes, the mark glyph classes and, per mark class, the anchor
// class through which the mark attaches; the coordinates are the glyphs'
// anchors in the feature set's anchor store. Reading a binary subtable
// therefore creates anchor classes and fills the store; writing collects the
// anchors from the store per glyph and class.
//
// For mark-to-mark the bases are the marks attached to (Mark2) and the marks
// the attaching ones (Mark1). Mark-to-ligature shares everything but its base
// array, which it reads and writes per ligature component.
#pragma once

#include "layout/GPOSLookup.h"
#include "layout/GlyphClass.h"
#include "layout/LookupGlyphIndex.h"
#include "model/variations/OwningList.h"

namespace vt {

class TAnchorClass;
class TAnchorClassReferenceList;
class TOpenTypeCoverageTable;

// Base of the anchor-based subtables (mark attachment and cursive).
class TGPOSXXXLookupSub : public TAbstractGPOSLookupSub {
public:
    TGPOSXXXLookupSub(TOpenTypeFeatureSet *aFeatureSet, TAbstractFeatureSetLookup *aParent);

    TGlyphClassReferenceList &Base() { return fBases; }
    const TGlyphClassReferenceList &Base() const { return fBases; }
    TGlyphClassReferenceList &Mark() { return fMarks; }
    const TGlyphClassReferenceList &Mark() const { return fMarks; }

    bool Empty() const override { return fBases.IsEmpty() || fMarks.IsEmpty(); }
    int GetItemCount() const override { return fBases.GetTotalGlyphCount() * fMarks.GetTotalGlyphCount(); }
    int GetMaxContext() const override { return 1; }
    void ReferenceClasses(bool aIncludeSingle) override;
    // A leaf per base class and per mark class that holds the glyph, and
    // another for the searched class itself.
    void BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph, const TGlyphClass *aGlyphClass) override;
    void Clear() override;
    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;

    // One binary anchor table at the reader's position, into the glyph's
    // anchor of aAnchorClass in the default master; a VariationIndex device
    // of a variable font adds the anchor in every master it varies over.
    void ReadAnchor(TByteReader &aStream, int aGlyph, bool aMark, TAnchorClass *aAnchorClass);
    void ReadComponentAnchor(TByteReader &aStream, int aGlyph, int aComponentIndex, TAnchorClass *aAnchorClass);

protected:
    void DoReadAnchor(TByteReader &aStream, int aGlyph, int aComponentIndex, bool aMark, TAnchorClass *aAnchorClass);
    // Mark-to-base names its classes "M2B_…", the other kinds "M2M_…".
    bool MarkToBaseNames() const;

    TGlyphClassReferenceList fBases;
    TGlyphClassReferenceList fMarks;
};

// One mark class and the anchor class through which its glyphs attach.
class TMarkBaseSetAnchorPair : public TAbstractFeatureSetObject {
public:
    TMarkBaseSetAnchorPair(TOpenTypeFeatureSet *aFeatureSet, TGlyphClass *aMarkClass, TAnchorClass *aAnchorClass);

    TGlyphClass *MarkClass() const { return fMarkClass.get(); }
    void SetMarkClass(TGlyphClass *aClass) { fMarkClass = TRefPtr<TGlyphClass>(aClass); }
    TAnchorClass *AnchorClass() const { return fAnchorClass.get(); }
    void SetAnchorClass(TAnchorClass *aClass) { fAnchorClass = TRefPtr<TAnchorClass>(aClass); }
    // The same class objects.
    bool Matches(const TMarkBaseSetAnchorPair &aItem) const;

    // Mark class id and anchor class id (-1: the cursive class), i32 each;
    // version 2 wrote an extra value first, and up to version 10 anchor
    // class ids counted the old cursive class as 0.
    void LoadFromProjectStream(QIODevice &aStream, int aVersion);
    void SaveToProjectStream(QIODevice &aStream) const;

private:
    TRefPtr<TGlyphClass> fMarkClass;
    TRefPtr<TAnchorClass> fAnchorClass;
};

class TMarkBaseSetAnchorPairList : public TOwningList<TMarkBaseSetAnchorPair> {
public:
    explicit TMarkBaseSetAnchorPairList(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}
    virtual ~TMarkBaseSetAnchorPairList() = default;

    // The anchor class of the first pair whose mark class holds the glyph.
    TAnchorClass *AnchorClassByGlyph(int aGlyph) const;
    TAnchorClass *FindAnchor(const TGlyphClass *aMarkClass) const;
    // Always appends.
    TMarkBaseSetAnchorPair *ForceAnchor(TGlyphClass *aMarkClass, TAnchorClass *aAnchorClass);
    // The first pair of the class goes; its anchor class is answered.
    bool RemoveByMark(const TGlyphClass *aMarkClass, TAnchorClass *&aClass);
    bool UpdateAnchor(const TGlyphClass *aMarkClass, TAnchorClass *aAnchorClass);
    // This set's classes at the source's class ids and anchor class names.
    void AssignVX14(const TMarkBaseSetAnchorPairList &aSource);
    void DeleteMarkedClasses();
    bool Matches(const TMarkBaseSetAnchorPairList &aOther) const;

    virtual void LoadFromProjectStream(QIODevice &aStream, int aVersion);
    virtual void SaveToProjectStream(QIODevice &aStream) const;
    // The pairs of mark classes about to be deleted, with their positions.
    void SaveToUndoStream(QIODevice &aStream) const;
    void LoadFromUndoStream(QIODevice &aStream);

private:
    TOpenTypeFeatureSet *fFeatureSet;
};

// The mark attachment subtable (MarkBasePos / MarkMarkPos format 1).
class TGPOSMarkToXXXLookupSub : public TGPOSXXXLookupSub {
public:
    TGPOSMarkToXXXLookupSub(TOpenTypeFeatureSet *aFeatureSet, TAbstractFeatureSetLookup *aParent);

    TMarkBaseSetAnchorPairList &Pairs() { return fPairs; }
    const TMarkBaseSetAnchorPairList &Pairs() const { return fPairs; }
    // A mark class together with its pair.
    void AddMark(TGlyphClass *aMarkClass, TAnchorClass *aAnchorClass);

    void Clear() override;
    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    void SaveToUndoStream(QIODevice &aStream) const override;
    void LoadFromUndoStream(QIODevice &aStream) override;
    void LoadFromFontStream(TByteReader &aStream) override;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
    // Dissolves a class into single-glyph classes at its place.
    void BreakClass(TGlyphClass *aClass) override;
    void RemoveClass(TGlyphClass *aClass) override;
    bool Matches(const TAbstractFeatureSetLookupSub *aSub) const override;
    // Merges the single-glyph classes.
    QString AutoClass() override;
    void DeleteMarkedGlyphs() override;
    bool GetInputClass(int aIndex, TGlyphClass *aClass) const override;
    void RemoveInvalidItems() override;
    void ReferenceAnchors() override;
    void RemoveAnchorClass(TAnchorClass *aAnchorClass) override;
    void ReplaceAnchorClass(TAnchorClass *aOld, TAnchorClass *aNew) override;
    int MarkGlyphFlags() override;
    // Attaches the mark at aIndex to the glyph the run finds for it; false
    // when either anchor is missing or NULL, so that a later subtable may.
    bool ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex) override;
    bool MayStartWith(TLookupApplication &aSegment, int aGlyph) override;
    quint64 StartAnswersEpoch(TLookupApplication &aSegment) override;

    // The distinct anchor classes of the pairs, in order of first use.
    void CollectAnchorClasses(TAnchorClassReferenceList &aList) const;
    void CreateAnchorClasses(TAnchorClassReferenceList &aList, int aCount) const;
    void MergeSingleBases();
    void MergeSingleMarks();
    // Size in bytes of the base array written for the glyphs of aBaseClass.
    virtual int GetBaseArraySize(const TGlyphClass &aBaseClass, const TAnchorClassReferenceList &aAnchorClasses) const;

protected:
    virtual void ReadBaseArray(TByteReader &aStream, const TOpenTypeCoverageTable &aBaseCoverage,
                               const TAnchorClassReferenceList &aAnchorClasses);
    virtual void WriteBaseArray(TByteWriter &aStream, const TGlyphClass &aBaseClass, TTableOptimizer &aOptimizer,
                                const TAnchorClassReferenceList &aAnchorClasses);
    void ReadMarkArray(TByteReader &aStream, const TOpenTypeCoverageTable &aMarkCoverage,
                       const TAnchorClassReferenceList &aAnchorClasses);
    // A class made from glyphs, or the equal class the set already has; a
    // new one is named for its side.
    TGlyphClass *RegisterClass(std::unique_ptr<TGlyphClass> aClass, bool aBaseSide);
    // The base glyphs of a coverage become base classes: one glyph its own
    // class, more one class of them all; answers them in coverage order.
    QList<int> AddBasesOfCoverage(const TOpenTypeCoverageTable &aBaseCoverage);
    // All that the glyph index's answers read: the base classes and the
    // pairs' mark classes.
    void Fingerprint(TLookupFingerprint &aPrint) const;

private:
    // The first pair whose mark class holds the glyph; -1 for none.
    qint64 MarkPairIndex(TLookupRunMemo &aMemo, int aMarkGlyph) const;

    TMarkBaseSetAnchorPairList fPairs;
    // Which glyphs are bases and which pair takes a mark, kept across
    // shaping runs.
    TLookupGlyphIndex fGlyphIndex;
};

enum TMarkType { mtMarkToBase, mtMarkToMark, mtMarkToLigature };

class TGPOSMarkToXXXLookup : public TAbstractGPOSLookup {
public:
    explicit TGPOSMarkToXXXLookup(TOpenTypeFeatureSet *aFeatureSet) : TAbstractGPOSLookup(aFeatureSet) {}

    TMarkType MarkType() const { return fMarkType; }
    virtual void SetMarkType(TMarkType aMarkType) { fMarkType = aMarkType; }
    // 3, 4 or 6 by mark type.
    int LookupKind() const override;
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGPOSMarkToXXXLookupSub>(FeatureSet(), this);
    }

private:
    TMarkType fMarkType = mtMarkToBase;
};

class TGPOSMarkToMarkLookup : public TGPOSMarkToXXXLookup {
public:
    explicit TGPOSMarkToMarkLookup(TOpenTypeFeatureSet *aFeatureSet) : TGPOSMarkToXXXLookup(aFeatureSet)
    {
        SetMarkType(mtMarkToMark);
    }
};

// Mark-to-ligature (MarkLigPosFormat1): the bases are ligature glyphs with
// one anchor per mark class for each of their components; a mark takes the
// anchor of the component it followed when the ligature formed. The
// component count written is the glyph's used count in the font, and a
// LigatureAttach read with more components raises the glyph's count.
class TGPOSMarkToLigatureLookupSub : public TGPOSMarkToXXXLookupSub {
public:
    using TGPOSMarkToXXXLookupSub::TGPOSMarkToXXXLookupSub;

    int GetBaseArraySize(const TGlyphClass &aBaseClass, const TAnchorClassReferenceList &aAnchorClasses) const override;
    void ReferenceAnchors() override;
    // Also makes the calculated type of every glyph it attaches to a
    // ligature of the glyph's own component count.
    int MarkGlyphFlags() override;
    // The used count, or more when rules gave the glyph anchors for more
    // components: none of them is lost in writing.
    int WrittenComponentCount(int aGlyph) const;

protected:
    void ReadBaseArray(TByteReader &aStream, const TOpenTypeCoverageTable &aBaseCoverage,
                       const TAnchorClassReferenceList &aAnchorClasses) override;
    void WriteBaseArray(TByteWriter &aStream, const TGlyphClass &aBaseClass, TTableOptimizer &aOptimizer,
                        const TAnchorClassReferenceList &aAnchorClasses) override;

private:
    void ReadLigatureAttach(TByteReader &aStream, int aGlyph, const TAnchorClassReferenceList &aAnchorClasses);
    int UsedComponentCount(int aGlyph) const;
};

class TGPOSMarkToLigatureLookup : public TGPOSMarkToXXXLookup {
public:
    explicit TGPOSMarkToLigatureLookup(TOpenTypeFeatureSet *aFeatureSet) : TGPOSMarkToXXXLookup(aFeatureSet)
    {
        SetMarkType(mtMarkToLigature);
    }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGPOSMarkToLigatureLookupSub>(FeatureSet(), this);
    }
};

} // namespace vt
