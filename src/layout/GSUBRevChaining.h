// Reverse chaining contextual single substitution (GSUB 8). Each subtable
// keeps its context as one rule (backtrack and lookahead classes; the input
// list is unused) and its substitutions as nested single-substitution
// lookups, which the reader creates as temporary lookups of the set. Before
// writing, the substitutions are flattened into (input, output) glyph pairs
// and the nested records dropped (SaveToInternalStream); the binary subtable
// is written from those pairs. Matching runs from the end of the segment.
#pragma once

#include "layout/ContextRule.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GSUBSimple.h"

namespace vt {

class TGSUBRevChainingContextLookupSub : public TAbstractFeatureSetLookupSub {
public:
    TGSUBRevChainingContextLookupSub(TOpenTypeFeatureSet *aFeatureSet, TAbstractFeatureSetLookup *aParent);

    TContextRule &Rule() { return *fRule; }
    const TContextRule &Rule() const { return *fRule; }
    bool PreparedForExport() const { return fPreparedForExport; }
    // The flattened pairs, ascending by input glyph, once prepared.
    const TFlatItemList &Pairs() const { return fList; }
    TContextFlags Flags() const { return fFlags; }

    // Flattens the nested single substitutions into the pair list (the
    // first mapping of an input glyph wins; the others are reported) and
    // drops the nested records.
    void PrepareForExport();

    // Before preparation: no nested record; after it: no pair.
    bool Empty() const override;
    int GetItemCount() const override { return fRule->GetItemCount(); }
    void Clear() override;
    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    void SaveToUndoStream(QIODevice &aStream) const override { SaveToProjectStreamVX14(aStream); }
    void LoadFromUndoStream(QIODevice &aStream) override { LoadFromProjectStreamVX13(aStream, 12); }
    void BreakClass(TGlyphClass *) override {}
    // A context class that goes takes the whole rule with it.
    void RemoveClass(TGlyphClass *aClass) override;
    void CalculateDeletionFlags() override;
    void DeleteMarkedGlyphs() override;
    void ReferenceClasses(bool aIncludeSingle) override { fRule->ReferenceClasses(aIncludeSingle); }
    // The nested lookups count only when asked: they are the subtable's own.
    void ReferenceLookups(bool aIncludeRev) override;
    void ReplaceLookups(const TLookupReplacements &aReplacements) override;
    void ResolveLookupReferences(const TFeatureSetLookupList *aLookups) override;
    void LoadFromFontStream(TByteReader &aStream) override;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
    bool ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex) override;

private:
    // The pairs of the nested single substitutions, ascending, the first
    // mapping of an input glyph winning.
    void Flatten(TFlatItemList &aPairs) const;
    // The backtrack or lookahead class of a Coverage table of the subtable.
    TGlyphClass *ReadContextClass(TByteReader &aStream, qint64 aPosition);
    bool Matches(TLookupApplication &aSegment, int aIndex, QList<int> &aBackTrack, QList<int> &aLookAhead) const;
    bool IsInput(TLookupApplication &aSegment, int aGlyph) const;

    std::unique_ptr<TContextRule> fRule;
    bool fPreparedForExport = false;
    TFlatItemList fList;
    TContextFlags fFlags;
};

class TGSUBRevChainingContextLookup : public TAbstractFeatureSetLookup {
public:
    using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;

    int LookupKind() const override { return 17; }
    bool IsReverse() const override { return true; }
    int GetItemCount() const override { return -1; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGSUBRevChainingContextLookupSub>(FeatureSet(), this);
    }

    // Prepares every subtable for writing.
    void SaveToInternalStream();
    // Subtables left to be deleted go after the base behaviour.
    void DeleteMarkedGlyphs() override;
    // Subtables whose rule calls the lookup go.
    void RemoveLookup(const TAbstractFeatureSetLookup *aLookup) override;
    // The filter class, then only the subtables to be deleted, each with its
    // position, so that an undo puts them back; no object record.
    void SaveToUndoStream(QIODevice &aStream) const override;
    void LoadFromUndoStream(QIODevice &aStream) override;
};

} // namespace vt
