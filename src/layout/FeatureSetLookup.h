// Lookups and their subtables. The set keeps one owning list of lookups for
// GSUB and GPOS together; features and variations refer to them. Each kind
// reports its kind code and creates its own subtable class; the items of
// each kind live with the kind.
#pragma once

#include "layout/FeatureSetObject.h"
#include "layout/GlyphNameSuggestions.h"
#include "layout/LookupStartCache.h"

#include <QList>
#include <QStringList>

namespace vt {

class TGlyphClass;
class TAbstractFeatureSetLookup;
class TFeatureSetLookupList;
class TFontMaster;
class TAnchorClass;
class TOTLFExplorerBase;
class TLookupList;
class TByteReader;
class TByteWriter;
class TTableOptimizer;
class TLookupApplication;

class TAbstractFeatureSetLookupSub : public TAbstractFeatureSetObject {
public:
    TAbstractFeatureSetLookupSub(TOpenTypeFeatureSet *aFeatureSet, TAbstractFeatureSetLookup *aParent)
        : TAbstractFeatureSetObject(aFeatureSet), fParent(aParent) {}

    TAbstractFeatureSetLookup *Parent() const { return fParent; }
    quint16 InternalFlags() const { return fInternalFlags; }
    void SetInternalFlags(quint16 aFlags) { fInternalFlags = aFlags; }
    bool IsGPOS() const;
    bool IsGSUB() const;

    QString DisplayName() const override;
    bool Empty() const override { return true; }
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;

    // Per-master values; only the positioning kinds keep any.
    virtual void ForceDefault(TFontMaster *) {}
    virtual void ForceIntersections() {}
    virtual void DeleteVarLayers() {}
    virtual void DeleteMaster(TFontMaster *) {}
    virtual void Reinterpolate(TFontMaster *) {}
    // Kinds without class items (unknown and extension subtables) have
    // nothing to break or remove.
    virtual void BreakClass(TGlyphClass *) {}
    virtual void RemoveClass(TGlyphClass *) {}
    virtual int GetContextInputCount() const { return 1; }
    virtual int GetItemCount() const { return 0; }
    virtual int GetFullItemCount() const { return -1; }
    virtual int GetMaxContext() const { return 0; }
    virtual bool Matches(const TAbstractFeatureSetLookupSub *) const { return false; }
    virtual void DeleteMarkedGlyphs() {}
    virtual bool GetInputClass(int, TGlyphClass *) const { return true; }
    virtual void ReferenceAnchors() {}
    virtual void ReferenceClasses(bool) {}
    virtual void ReferenceLookups(bool) {}
    virtual int MarkGlyphFlags() { return 0; }
    virtual void PrepareForFontSave() {}
    // Splits a subtable that would overflow its offsets, once the set's
    // preparation for writing has run.
    virtual void PrepareForSave() {}
    // Splits a subtable whose rules cannot be written as they stand (context
    // rules whose classes overlap), inserting the rest right after itself.
    virtual void SplitForSave() {}
    // The binary subtable: the reader stands after the format field, the
    // writer at the subtable's start.
    virtual void LoadFromFontStream(TByteReader &) {}
    virtual void SaveToFontStream(TByteWriter &, TTableOptimizer &) {}
    // Recomputed before the record is written; a kind may add private data.
    virtual void UpdateInternalFlags(QIODevice &) { fInternalFlags = 0; }
    virtual void SortItems() {}
    // Classes made from the items; answers why the subtable was left as it
    // is (it then changes nothing, not even its classes), or empty.
    virtual QString AutoClass() { return QString(); }
    virtual void CalculateDeletionFlags() {}
    virtual void ClearValues() {}
    // Counts and values checked before a font export.
    virtual void CheckRanges() {}
    // Drops the items that cannot be written.
    virtual void RemoveInvalidItems() {}
    // Drops the items whose item index was set to -1.
    virtual void RemoveDroppedItems() {}
    virtual void RemoveAnchorClass(TAnchorClass *) {}
    virtual void ReplaceAnchorClass(TAnchorClass *, TAnchorClass *) {}
    // Nested lookup records of the contextual kinds.
    virtual void ReplaceLookups(const TLookupReplacements &) {}
    // Stored lookup indexes into lookups of aLookups, or of the set's list when nil.
    virtual void ResolveLookupReferences(const TFeatureSetLookupList *) {}
    virtual void MoveCodepoints() {}
    virtual void SaveToUndoStreamMasters(QIODevice &) const {}
    virtual void LoadFromUndoStreamMasters(QIODevice &) {}
    // Appends to aGroup a leaf for every item or rule that involves aGlyph
    // (-1: none) or refers to aGlyphClass itself (nil: none). Unknown and
    // extension subtables show nothing.
    virtual void BuildExplorer(TOTLFExplorerBase &, int /*aGlyph*/, const TGlyphClass * /*aGlyphClass*/) {}
    // A kind whose binary subtables are not read or written yet stands in
    // with subtables that hold nothing; a table round trip would lose it.
    virtual bool IsPlaceholder() const { return false; }
    // Applies the subtable to the segment at one glyph; true when the
    // subtable is taken there, which ends the lookup's attempt at that glyph.
    // The shaping engine's kinds override it.
    virtual bool ApplyAt(TLookupApplication &, int /*aIndex*/, int /*aAlternateIndex*/) { return false; }
    // False when ApplyAt cannot take the glyph wherever it stands, whatever
    // surrounds it: a walk unseen by any trace then passes such glyphs by.
    // Kinds that cannot tell say true.
    virtual bool MayStartWith(TLookupApplication &, int /*aGlyph*/) { return true; }
    // A number that moves whenever MayStartWith's answers may change, valid
    // for the segment's current walk; 0 for kinds that keep no answers from
    // one walk to the next (LookupStartCache.h).
    virtual quint64 StartAnswersEpoch(TLookupApplication &) { return 0; }
    // Substitution kinds that produce glyphs hand each made glyph with its
    // sources to aOnMade, in item order.
    virtual void ListMadeGlyphs(const TOnMadeGlyph &) const {}
    // The sources of the one glyph aData asks about; true when the subtable
    // makes it.
    bool GetSuggestedGlyphNameInfo(TGlyphNameSuggestions &aData) const;
    // Dissolves every named class the subtable uses into its glyphs.
    void BreakReferencedClasses();

private:
    friend class TFeatureSetLookupSubList;
    TAbstractFeatureSetLookup *fParent;
    quint16 fInternalFlags = 0;
};

class TFeatureSetLookupSubList : public TFeatureSetObjectList<TAbstractFeatureSetLookupSub> {
public:
    TFeatureSetLookupSubList(TOpenTypeFeatureSet *aFeatureSet, TAbstractFeatureSetLookup *aParent)
        : TFeatureSetObjectList(aFeatureSet), fParent(aParent) {}
    TAbstractFeatureSetLookupSub *FindByName(const QString &aName) const;
    // Takes a subtable of another lookup over; both lists share it until the
    // other one lets go.
    void Adopt(TAbstractFeatureSetLookupSub *aSub);
    void SaveSubTables(QIODevice &aStream) const;
    void LoadSubTables(QIODevice &aStream, int aVersion);

private:
    TAbstractFeatureSetLookup *fParent;
};

inline constexpr quint16 kLookupFlagRightToLeft = 0x0001;
inline constexpr quint16 kLookupFlagIgnoreMarks = 0x0008;
inline constexpr quint16 kLookupFlagUseMarkFilteringSet = 0x0010;

class TAbstractFeatureSetLookup : public TAbstractFeatureSetObject {
public:
    explicit TAbstractFeatureSetLookup(TOpenTypeFeatureSet *aFeatureSet);
    ~TAbstractFeatureSetLookup() override;

    quint16 Flags() const { return fFlags; }
    void SetFlags(quint16 aFlags) { fFlags = aFlags; }
    TGlyphClass *FilterClass() const { return fFilterClass.get(); }
    // Bit 0x0010 follows the class.
    void SetFilterClass(TGlyphClass *aClass);
    // IgnoreMarks makes a filter class meaningless.
    void NormalizeMarks();
    TFeatureSetLookupSubList &SubTables() { return fSubTables; }
    const TFeatureSetLookupSubList &SubTables() const { return fSubTables; }
    // The shaping engine's answers of which glyphs the subtables may take.
    TLookupStartCache &StartCache() { return fStartCache; }

    virtual int GetItemCount() const;
    int FullItemCount() const;
    virtual bool IsReverse() const { return false; }
    virtual int GetContextInputCount() const;
    virtual int LookupKind() const { return 0; }
    // Contextual kinds drop their nested references to aLookup.
    virtual void RemoveLookup(const TAbstractFeatureSetLookup *) {}
    virtual void Optimize() {}
    // Asks every subtable in order; false at the first that cannot answer.
    virtual bool GetInputClass(int aIndex, TGlyphClass *aClass) const;
    // Contextual kinds add the lookups their rules call.
    virtual void GetUsedLookups(TLookupList &, int) const {}
    // Subtables from the last to the first.
    virtual void PrepareForFontSave();
    virtual std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable();
    bool IsGPOS() const;
    bool IsGSUB() const;
    bool IsChainedContext() const;
    bool IsUnknown() const { return LookupKind() == 0; }
    // Some subtable of the lookup is a stand-in of a kind not carried yet.
    bool HasPlaceholderSubTables() const;
    QString LookupTypeDescription() const;

    QString DisplayNameEx() const override;
    bool Empty() const override { return fSubTables.IsEmpty(); }
    void Clear() override;
    // The record of an undo step: object record, class indices, subtables in place.
    void SaveToUndoStream(QIODevice &aStream) const override;
    void LoadFromUndoStream(QIODevice &aStream) override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;

    TAbstractFeatureSetLookupSub *AddSubTable();
    TAbstractFeatureSetLookupSub *AddSubTable(const QString &aName);
    void RemoveEmptySubTables();
    int GetMaxContext() const;
    int MarkGlyphFlags();
    bool Matches(const TAbstractFeatureSetLookup &aLookup) const;
    // A copy in the same set: the same filter class object, new subtables.
    void Clone(const TAbstractFeatureSetLookup &aLookup);
    // Takes over aLookup's subtables, named after it.
    void MergeWith(TAbstractFeatureSetLookup &aLookup);
    virtual void CreatePrettySubTableNames(bool aForce);
    void ReferenceClasses(bool aIncludeSingle);
    void ReferenceLookups(bool aIncludeRev);
    void ReferenceAnchors();
    virtual void DeleteMarkedGlyphs();
    void RemoveClass(TGlyphClass *aClass);
    void BreakClass(TGlyphClass *aClass);
    // Why subtables were left as they are, each text once.
    QStringList AutoClass();
    void SortItems();
    void BreakReferencedClasses();
    void CalculateDeletionFlags();
    void ClearValues();
    void MoveCodepoints();
    void RemoveInvalidItems();
    void RemoveAnchorClass(TAnchorClass *aAnchorClass);
    void ReplaceAnchorClass(TAnchorClass *aOld, TAnchorClass *aNew);
    void ReplaceLookups(const TLookupReplacements &aReplacements);
    void ResolveLookupReferences(const TFeatureSetLookupList *aLookups);
    // A subtable may insert subtables after itself, so the count is re-read.
    void SplitForSave();
    void SaveToUndoStreamMasters(QIODevice &aStream) const;
    void LoadFromUndoStreamMasters(QIODevice &aStream);
    // Takes the source lookup's values of one master; the positioning kinds have them.
    virtual void ImportMaster(TFontMaster *, const TAbstractFeatureSetLookup *, TFontMaster *) {}
    // Every subtable runs the same per-master operation.
    template <class F>
    void ForEachSubTable(F aOperation)
    {
        for (const auto &s : fSubTables)
            aOperation(*s);
    }

protected:
    void DoAssign(const TAbstractFeatureSetObject *aSource) override;
    void DoAssignByRef(const TAbstractFeatureSetObject *aSource) override;
    bool AcceptsClassOf(const TAbstractFeatureSetObject *aSource) const override;
    // The undo record of the kinds that keep only the subtables an edit
    // touches: the filter class, then per subtable its position, whether it
    // is recreated (it went with the edit) and its own record.
    void LoadPlacedSubTablesFromUndoStream(QIODevice &aStream);

private:
    quint16 fFlags = 0;
    TRefPtr<TGlyphClass> fFilterClass;
    TFeatureSetLookupSubList fSubTables;
    TLookupStartCache fStartCache;
};

// The kinds. Each pairs a lookup class with its subtable class.
#define VT_DECLARE_LOOKUP_KIND(Lookup, Base, Kind)                                                    \
    class Lookup##Sub : public TAbstractFeatureSetLookupSub {                                         \
    public:                                                                                           \
        using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;                             \
        bool IsPlaceholder() const override { return true; }                                          \
    };                                                                                                \
    class Lookup : public Base {                                                                      \
    public:                                                                                           \
        using Base::Base;                                                                             \
        int LookupKind() const override { return Kind; }                                              \
        std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override                       \
        {                                                                                             \
            return std::make_unique<Lookup##Sub>(FeatureSet(), this);                                 \
        }                                                                                             \
    };

VT_DECLARE_LOOKUP_KIND(TGPOSUnknownLookup, TAbstractFeatureSetLookup, 0)
VT_DECLARE_LOOKUP_KIND(TGSUBUnknownLookup, TAbstractFeatureSetLookup, 0)

#undef VT_DECLARE_LOOKUP_KIND

// A plain collection of lookups, for gathering.
class TLookupList : public QList<TAbstractFeatureSetLookup *> {
public:
    void AddUnique(TAbstractFeatureSetLookup *aLookup)
    {
        if (!contains(aLookup))
            append(aLookup);
    }
    void AddUniqueRange(const TLookupList &aList)
    {
        for (auto *l : aList)
            AddUnique(l);
    }
    void RemoveRange(const TLookupList &aList)
    {
        for (auto *l : aList)
            removeAll(l);
    }
};

class TFeatureSetLookupList : public TFeatureSetObjectList<TAbstractFeatureSetLookup> {
public:
    using TFeatureSetObjectList::TFeatureSetObjectList;

    TAbstractFeatureSetLookup *FindByName(const QString &aName) const;
    bool HasUniqueName(const TAbstractFeatureSetLookup *aLookup) const;
    void ForceUniqueName(TAbstractFeatureSetLookup *aLookup, bool aUseTypeDesc);
    // Every lookup without a name gets the name ForceUniqueName(lookup, true)
    // would give it, in list order, without a scan of the list per number
    // tried: a source of thousands of inline lookups names them all.
    void ForceUniqueNamesOfUnnamed();
    void CreatePrettyNames(bool aForce);
    void ForceValidNames();
    // A lookup just created in the designer: a unique kind name and one
    // subtable, which holds one empty rule "Rule 1" when it is contextual.
    void InitForFirstUse(TAbstractFeatureSetLookup *aLookup);
    void Assign(const TFeatureSetLookupList &aSource);
    void NeedIds() { RebuildIds(); }
    quint16 UsedLookupFlags() const;
    void DeleteEmptySubTables();
    void ReferenceClasses(bool aIncludeSingle);
    void ReferenceAnchors();
    void ReferenceLookups(bool aIncludeRev);
    void CalculateDeletionFlags();
    void RemoveInvalidItems();
    void CheckRanges();
    void RemoveLookup(const TAbstractFeatureSetLookup *aLookup);
    void ReplaceLookups(const TLookupReplacements &aReplacements);
    void ResolveLookupReferences(const TFeatureSetLookupList *aLookups);
    void RemoveAnchorClass(TAnchorClass *aAnchorClass);
    void ReplaceAnchorClass(TAnchorClass *aOld, TAnchorClass *aNew);
    void SplitForSave();
    void PrepareForFontSave();
    void Optimize();
    // Every subtable of every lookup runs the same operation.
    template <class F>
    void ForEachSubTable(F aOperation) const
    {
        for (const auto &l : *this)
            l->ForEachSubTable(aOperation);
    }
    // Shares a lookup another list owns (the GSUB or GPOS part of a set).
    void AddShared(TAbstractFeatureSetLookup *aLookup) { Put(Count(), TRefPtr<TAbstractFeatureSetLookup>(aLookup)); }
    int GetMaxContext() const;
    int MarkGlyphFlags();
    void SaveLookups(QIODevice &aStream) const;
    void LoadLookups(QIODevice &aStream, int aVersion);
};

class TFeatureSetLookupReferenceList : public TFeatureSetReferenceList<TAbstractFeatureSetLookup> {
public:
    using TFeatureSetReferenceList::TFeatureSetReferenceList;

    // The lookups of this set at the ids of the source's lookups.
    void Assign(const TFeatureSetLookupReferenceList &aSource);
    // Appends the lookups of a lookup list or of another reference list.
    template <class L>
    void AppendByRef(const L &aLookups)
    {
        for (const auto &l : aLookups)
            Add(l.get());
    }
    void ReferenceLookups(bool aIncludeRev);
    TAbstractFeatureSetLookup *FindByName(const QString &aName) const;
    // True when a referenced lookup belongs to GSUB (aGSUB) or to GPOS.
    bool ContainsLookupType(bool aGSUB) const;
    // References in the order of aLookups.
    void ForceFeatureLookupOrder(const TFeatureSetLookupList &aLookups);
    // By kind code, then by id.
    void SortByType();
    void LoadFromProjectStream(QIODevice &aStream);
};

} // namespace vt
