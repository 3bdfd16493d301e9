// The rules of contextual and chaining contextual lookups: a rule is three
// sequences of glyph classes (backtrack, nearest glyph first; input;
// lookahead) and the nested lookup records it applies, each naming a lookup
// and the input position it acts on. A sequence may hold the set's class 0,
// which stands for any glyph the other classes of that sequence (and the
// subtable's exclusion classes) do not hold.
#pragma once

#include "layout/GlyphClass.h"
#include "model/variations/OwningList.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <array>

namespace vt {

class TAbstractFeatureSetLookup;
class TByteWriter;
class TFeatureSetLookupList;
class TLookupApplication;

enum TContextFlag : quint8 { ccfDelete, ccfChanged, ccfExclusionChanged };
using TContextFlags = TEnumSet<TContextFlag, quint8>;

// One nested lookup record. The lookup is not owned; until the references
// are resolved only its index in the lookup list is known.
class TContextSubstTable : public TAbstractFeatureSetObject {
public:
    using TAbstractFeatureSetObject::TAbstractFeatureSetObject;

    TAbstractFeatureSetLookup *Table() const { return fTable; }
    void SetTable(TAbstractFeatureSetLookup *aTable) { fTable = aTable; }
    qint32 Index() const { return fIndex; }
    void SetIndex(qint32 aIndex) { fIndex = aIndex; }
    qint32 Sequence() const { return fSequence; }
    void SetSequence(qint32 aSequence) { fSequence = aSequence; }

    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    // Applies the lookup at the aSequence-th glyph of the matched input,
    // limited to the input from there on.
    bool ApplyToRun(TLookupApplication &aSegment, int aAlternateIndex, int aInputLength) const;

protected:
    void DoAssign(const TAbstractFeatureSetObject *aSource) override;

private:
    TAbstractFeatureSetLookup *fTable = nullptr;
    qint32 fIndex = -1;
    qint32 fSequence = 0;
};

class TContextSubstTableList : public TOwningList<TContextSubstTable> {
public:
    explicit TContextSubstTableList(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    TContextSubstTable *Add(qint32 aIndex, qint32 aSequence);
    TContextSubstTable *Add(TAbstractFeatureSetLookup *aTable, qint32 aSequence);
    void Assign(const TContextSubstTableList &aSource);
    void AssignVX14(const TContextSubstTableList &aSource);
    bool Matches(const TContextSubstTableList &aList) const;
    int MaxSequence() const;
    void ReferenceLookups(bool aIncludeRev) const;
    // Only the last record that calls the lookup.
    void RemoveByTable(const TAbstractFeatureSetLookup *aTable);
    void ReplaceLookups(const TLookupReplacements &aReplacements);
    // Unresolved records take the lookup at their index (of the set's list
    // when aLookups is nil); an index outside the list drops the record.
    void ResolveLookupReferences(const TFeatureSetLookupList *aLookups);
    void LoadFromProjectStream(QIODevice &aStream);
    void SaveToProjectStream(QIODevice &aStream) const;
    // seqLookupCount, then sequenceIndex and the lookup's index in the
    // written lookup list per record.
    void SaveToFontStream(TByteWriter &aStream) const;

private:
    TOpenTypeFeatureSet *fFeatureSet;
};

class TContextRule : public TAbstractFeatureSetObject {
public:
    explicit TContextRule(TOpenTypeFeatureSet *aFeatureSet);

    TGlyphClassReferenceList &BackTrack() { return fBackTrack; }
    const TGlyphClassReferenceList &BackTrack() const { return fBackTrack; }
    TGlyphClassReferenceList &Input() { return fInput; }
    const TGlyphClassReferenceList &Input() const { return fInput; }
    TGlyphClassReferenceList &LookAhead() { return fLookAhead; }
    const TGlyphClassReferenceList &LookAhead() const { return fLookAhead; }
    TContextSubstTableList &SubstTables() { return fSubstTables; }
    const TContextSubstTableList &SubstTables() const { return fSubstTables; }
    TContextFlags Flags() const { return fFlags; }
    void SetFlags(TContextFlags aFlags) { fFlags = aFlags; }

    bool Empty() const override { return fInput.IsEmpty(); }
    void Clear() override;
    void AssignVX14(const TAbstractFeatureSetObject *aSource) override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;

    // The items the nested lookups hold, up to the first contextual one.
    int GetItemCount() const;
    bool Matches(const TContextRule &aOther) const;
    void ReferenceClasses(bool aIncludeSingle);
    bool UsesClass0() const;
    bool UsesClass(const TGlyphClass *aClass) const;
    void CalculateDeletionFlags();
    // The three sequences, backtrack first.
    std::array<TGlyphClassReferenceList *, 3> Sequences() { return {&fBackTrack, &fInput, &fLookAhead}; }
    std::array<const TGlyphClassReferenceList *, 3> Sequences() const { return {&fBackTrack, &fInput, &fLookAhead}; }

protected:
    void DoAssign(const TAbstractFeatureSetObject *aSource) override;

private:
    TGlyphClassReferenceList fBackTrack;
    TContextFlags fFlags;
    TGlyphClassReferenceList fInput;
    TGlyphClassReferenceList fLookAhead;
    TContextSubstTableList fSubstTables;
};

// Non-owning.
using TRuleList = QList<TContextRule *>;

// The rules that share one first input class: one rule set of the binary
// formats.
struct TClassTreeItem {
    TGlyphClass *GlyphClass = nullptr;
    TRuleList Rules;
};

class TClassTree : public std::vector<TClassTreeItem> {
public:
    // The rules of the first item whose class holds the same glyphs in the
    // same order; nil when none.
    const TRuleList *GetRuleList(const TGlyphClass &aClass) const;
};

class TContextRuleList : public TOwningList<TContextRule> {
public:
    explicit TContextRuleList(TOpenTypeFeatureSet *aFeatureSet) : fFeatureSet(aFeatureSet) {}

    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    TContextRule *FindByName(const QString &aName) const;
    // Rules with an empty input are left out.
    void GetClassTree(TClassTree &aTree) const;
    bool UsesClass0() const;
    bool Matches(const TContextRuleList &aOther) const;
    void AssignVX14(const TContextRuleList &aSource);
    // Empty inputs first, then class 0 first, then by the first glyph of
    // the first input class; stable.
    void SortByClass();
    void LoadFromProjectStream(QIODevice &aStream, int aVersion);
    void SaveToProjectStream(QIODevice &aStream) const;

private:
    TOpenTypeFeatureSet *fFeatureSet;
};

} // namespace vt
