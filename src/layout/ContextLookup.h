// Contextual and chaining contextual lookups (GSUB 5 and 6, GPOS 7 and 8):
// a subtable is a list of context rules plus, per sequence, the exclusion
// classes: classes of a class-based subtable that no rule names but that
// still keep their glyphs out of class 0. The chaining kinds read all three
// binary formats and choose one when writing (ContextLookup.formats.cpp);
// matching and the nested lookups are in ContextLookup.apply.cpp.
#pragma once

#include "layout/ContextRule.h"
#include "layout/FeatureSetLookup.h"
#include "layout/LookupGlyphIndex.h"

namespace vt {

class TByteReader;
class TOpenTypeCoverageTable;

// A class of glyphs read from a file: a single glyph's own class, else an
// equal class of the set, else a new class under a context class name.
TGlyphClass *ContextClassOfGlyphs(TOpenTypeFeatureSet &aSet, const QList<int> &aGlyphs);
// The class's glyphs, once each, ascending.
TOpenTypeCoverageTable CoverageOfClass(const TGlyphClass &aClass);

// The class numbering of one class-based subtable: a class's value is its
// position; position 0 is always class 0.
class TChainedContextFormat2Helper {
public:
    TChainedContextFormat2Helper() : fBackTrack(nullptr), fInput(nullptr), fLookahead(nullptr) {}
    std::array<TGlyphClassReferenceList *, 3> Lists() { return {&fBackTrack, &fInput, &fLookahead}; }
    std::array<const TGlyphClassReferenceList *, 3> Lists() const { return {&fBackTrack, &fInput, &fLookahead}; }

    TGlyphClassReferenceList fBackTrack;
    TGlyphClassReferenceList fInput;
    TGlyphClassReferenceList fLookahead;
};

class TAbstractContextBaseLookupSub : public TAbstractFeatureSetLookupSub {
public:
    TAbstractContextBaseLookupSub(TOpenTypeFeatureSet *aFeatureSet, TAbstractFeatureSetLookup *aParent);

    TGlyphClassReferenceList &BackTrackExcl() { return fBackTrackExcl; }
    TGlyphClassReferenceList &InputExcl() { return fInputExcl; }
    TGlyphClassReferenceList &LookAheadExcl() { return fLookAheadExcl; }
    const TGlyphClassReferenceList &BackTrackExcl() const { return fBackTrackExcl; }
    const TGlyphClassReferenceList &InputExcl() const { return fInputExcl; }
    const TGlyphClassReferenceList &LookAheadExcl() const { return fLookAheadExcl; }
    // The exclusion lists in the order of a rule's sequences.
    std::array<TGlyphClassReferenceList *, 3> Exclusions() { return {&fBackTrackExcl, &fInputExcl, &fLookAheadExcl}; }
    std::array<const TGlyphClassReferenceList *, 3> Exclusions() const
    {
        return {&fBackTrackExcl, &fInputExcl, &fLookAheadExcl};
    }
    TContextRuleList &Rules() { return fRules; }
    const TContextRuleList &Rules() const { return fRules; }
    TContextFlags Flags() const { return fFlags; }
    // A rule with the classes and records of the lists, appended.
    TContextRule *AddRule(const QList<TGlyphClass *> &aBackTrack, const QList<TGlyphClass *> &aInput,
                          const QList<TGlyphClass *> &aLookAhead);

    // "Rule %d" by position; all of them with aForce, else only unnamed ones.
    void CreatePrettyRuleNames(bool aForce);
    // Each rule's flags, then the subtable's: changed when a rule is to be
    // deleted, deleted when every rule is.
    void RecalcRuleFlags();
    // Drops the rules that call the lookup.
    void RemoveRulesCalling(const TAbstractFeatureSetLookup *aLookup);
    // Name and comment of aSource, then its rules moved to the end of this
    // subtable's (aSource keeps none) and its exclusion classes appended:
    // what merging two subtables does.
    using TAbstractFeatureSetObject::Assign;
    void Assign(TAbstractContextBaseLookupSub &aSource);
    // The one record of every rule whose only nested lookup is empty goes.
    void DropEmptyLookupRecords();
    // Some rule has a nested record.
    bool IsReferencingTables() const;

    bool Empty() const override;
    void Clear() override;
    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    void SaveToUndoStream(QIODevice &aStream) const override { SaveToProjectStreamVX14(aStream); }
    void LoadFromUndoStream(QIODevice &aStream) override { LoadFromProjectStreamVX13(aStream, 12); }
    // Rules keep their place; the class leaves the first place it has in
    // each of their sequences.
    void RemoveClass(TGlyphClass *aClass) override;
    void BreakClass(TGlyphClass *) override {}
    int GetItemCount() const override;
    int GetMaxContext() const override;
    bool Matches(const TAbstractFeatureSetLookupSub *aSub) const override;
    void ReferenceClasses(bool aIncludeSingle) override;
    void ReferenceLookups(bool aIncludeRev) override;
    void ReplaceLookups(const TLookupReplacements &aReplacements) override;
    void ResolveLookupReferences(const TFeatureSetLookupList *aLookups) override;
    void CalculateDeletionFlags() override { RecalcRuleFlags(); }
    // Rules that use a deleted class and exclusion classes being deleted go.
    void DeleteMarkedGlyphs() override;
    // Drops the empty entries of every sequence and exclusion list.
    void RemoveInvalidItems() override;
    // One leaf per rule that holds the glyph outside class 0, and one more
    // per rule that names the class itself.
    void BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph, const TGlyphClass *aGlyphClass) override;
    void LoadFromFontStream(TByteReader &aStream) override;
    // The first rule that matches takes the subtable, whether or not its
    // nested lookups act.
    bool ApplyAt(TLookupApplication &aSegment, int aIndex, int aAlternateIndex) override;
    bool MayStartWith(TLookupApplication &aSegment, int aGlyph) override;
    quint64 StartAnswersEpoch(TLookupApplication &aSegment) override;

protected:
    virtual void ReadFormat1(TByteReader &aStream, qint64 aStart);
    virtual void ReadFormat2(TByteReader &, qint64) {}
    virtual void ReadFormat3(TByteReader &, qint64) {}
    // One glyph-based rule after its first input glyph; false drops it.
    virtual bool ReadRule(TByteReader &aStream, TContextRule &aRule) = 0;
    void ReadRuleSet(TByteReader &aStream, qint64 aPosition, int aFirstGlyph);
    void ReadClassSet(TByteReader &aStream, qint64 aPosition, const TChainedContextFormat2Helper &aHelper,
                      int aInputClass);
    // One class-based rule after its first input class; false drops it.
    virtual bool ReadClassRule(TByteReader &, TContextRule &, const TChainedContextFormat2Helper &) { return false; }
    // seqLookupCount and the SequenceLookupRecords, unresolved.
    static void ReadLookupRecords(TByteReader &aStream, TContextRule &aRule);
    // aCount SequenceLookupRecords, unresolved.
    static void ReadLookupRecords(TByteReader &aStream, TContextRule &aRule, int aCount);

private:
    // Matches the rule at the index and applies its records.
    bool ApplyRule(TLookupApplication &aSegment, const TContextRule &aRule, int aIndex, int aAlternateIndex) const;
    bool MatchRule(TLookupApplication &aSegment, const TContextRule &aRule, int aIndex, QList<int> &aBackTrack,
                   QList<int> &aInput, QList<int> &aLookAhead) const;
    // All that the glyph index's answers read: the rules' input classes and
    // the input exclusions.
    void Fingerprint(TLookupFingerprint &aPrint) const;
    // The rules whose first input can take the glyph, in order.
    const std::vector<int> &Candidates(TLookupApplication &aSegment, int aGlyph);

    TGlyphClassReferenceList fBackTrackExcl;
    TGlyphClassReferenceList fInputExcl;
    TGlyphClassReferenceList fLookAheadExcl;
    TContextRuleList fRules;
    TContextFlags fFlags;
    // Which rules can start at a glyph, kept across shaping runs.
    TLookupGlyphIndex fGlyphIndex;
};

class TAbstractChainedContextLookupSub : public TAbstractContextBaseLookupSub {
public:
    using TAbstractContextBaseLookupSub::TAbstractContextBaseLookupSub;

    // Without class 0 in any rule the exclusions mean nothing.
    void PrepareForFontSave() override;
    // Rules whose classes overlap those of earlier rules in one sequence
    // move to a new subtable right after this one.
    void SplitForSave() override;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
    // 1 glyph-based, 2 class-based, 3 coverage-based.
    int ChooseFormat() const;

protected:
    void ReadFormat2(TByteReader &aStream, qint64 aStart) override;
    void ReadFormat3(TByteReader &aStream, qint64 aStart) override;
    bool ReadRule(TByteReader &aStream, TContextRule &aRule) override;
    bool ReadClassRule(TByteReader &aStream, TContextRule &aRule, const TChainedContextFormat2Helper &aHelper) override;

private:
    void WriteFormat1(TByteWriter &aStream, TTableOptimizer &aOptimizer);
    void WriteFormat2(TByteWriter &aStream, TTableOptimizer &aOptimizer);
    void WriteFormat3(TByteWriter &aStream, TTableOptimizer &aOptimizer);
};

class TAbstractContextBaseLookup : public TAbstractFeatureSetLookup {
public:
    using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;

    bool ParserIsReverse() const { return fParserIsReverse; }
    void SetParserIsReverse(bool aValue) { fParserIsReverse = aValue; }

    // Rules that call the lookup go; subtables left without rules go too.
    void RemoveLookup(const TAbstractFeatureSetLookup *aLookup) override;
    // Deeper lookups end up in front of the lookups that call them.
    void GetUsedLookups(TLookupList &aLookups, int aDepth) const override;
    // Only the subtables whose flags say they change (or go) are recorded,
    // each with its position, so that an undo puts deleted ones back.
    void SaveToUndoStream(QIODevice &aStream) const override;
    void LoadFromUndoStream(QIODevice &aStream) override;
    // The subtables purge their rules; those whose every rule was to be
    // deleted go.
    void DeleteMarkedGlyphs() override;
    // The subtables, then the rules of each.
    void CreatePrettySubTableNames(bool aForce) override;
    void DropEmptyLookupRecords();
    bool IsReferencingTables() const;

private:
    bool fParserIsReverse = false;
};

class TGPOSChainedContextLookupSub : public TAbstractChainedContextLookupSub {
public:
    using TAbstractChainedContextLookupSub::TAbstractChainedContextLookupSub;
};

class TGSUBChainedContextLookupSub : public TAbstractChainedContextLookupSub {
public:
    using TAbstractChainedContextLookupSub::TAbstractChainedContextLookupSub;
};

class TAbstractChainedContextLookup : public TAbstractContextBaseLookup {
public:
    using TAbstractContextBaseLookup::TAbstractContextBaseLookup;
};

class TGPOSChainedContextLookup : public TAbstractChainedContextLookup {
public:
    using TAbstractChainedContextLookup::TAbstractChainedContextLookup;
    int LookupKind() const override { return 5; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGPOSChainedContextLookupSub>(FeatureSet(), this);
    }
};

class TGSUBChainedContextLookup : public TAbstractChainedContextLookup {
public:
    using TAbstractChainedContextLookup::TAbstractChainedContextLookup;
    int LookupKind() const override { return 15; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGSUBChainedContextLookupSub>(FeatureSet(), this);
    }
};

// Plain context lookups (GSUB 5, GPOS 7): read into the same rules as the
// chaining kinds, with input positions only. They report the chaining kind,
// so every copy of the lookup list recreates them as chaining lookups and
// no font gets type 5 or 7 from this model.
class TAbstractContextLookupSub : public TAbstractContextBaseLookupSub {
public:
    using TAbstractContextBaseLookupSub::TAbstractContextBaseLookupSub;

protected:
    void ReadFormat2(TByteReader &aStream, qint64 aStart) override;
    void ReadFormat3(TByteReader &aStream, qint64 aStart) override;
    bool ReadRule(TByteReader &aStream, TContextRule &aRule) override;
    bool ReadClassRule(TByteReader &aStream, TContextRule &aRule, const TChainedContextFormat2Helper &aHelper) override;
    // A plain subtable that reaches a writer uncopied is written as the
    // chaining subtable of its rules: the rules move into aChained for the
    // writing and back afterwards, so classes and nested lookups stay the
    // same objects.
    void SaveAsChained(TAbstractChainedContextLookupSub &aChained, TByteWriter &aStream, TTableOptimizer &aOptimizer);
};

class TGPOSContextLookupSub : public TAbstractContextLookupSub {
public:
    using TAbstractContextLookupSub::TAbstractContextLookupSub;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
};

class TGSUBContextLookupSub : public TAbstractContextLookupSub {
public:
    using TAbstractContextLookupSub::TAbstractContextLookupSub;
    void SaveToFontStream(TByteWriter &aStream, TTableOptimizer &aOptimizer) override;
};

class TAbstractContextLookup : public TAbstractContextBaseLookup {
public:
    using TAbstractContextBaseLookup::TAbstractContextBaseLookup;
};

class TGPOSContextLookup : public TAbstractContextLookup {
public:
    using TAbstractContextLookup::TAbstractContextLookup;
    int LookupKind() const override { return 5; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGPOSContextLookupSub>(FeatureSet(), this);
    }
};

class TGSUBContextLookup : public TAbstractContextLookup {
public:
    using TAbstractContextLookup::TAbstractContextLookup;
    int LookupKind() const override { return 15; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TGSUBContextLookupSub>(FeatureSet(), this);
    }
};

} // namespace vt
