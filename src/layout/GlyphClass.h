// Glyph classes: named, ordered glyph lists that lookups refer to instead of
// single glyphs, the set's class list with its system class "class0", the
// single-glyph classes and their fast table, automatic names, and the
// non-owning class reference lists of lookups and rules. Glyphs are glyph
// indices of the set's font.
#pragma once

#include "framework/utils.hashkeys.h"
#include "layout/FeatureSetObject.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <array>
#include <vector>

namespace vt {

class TLayoutFont;
class TOTLFExplorerBase;

enum TGlyphClassSource : quint8 { gcsUndefined, gcsAuto, gcsFont, gcsUser, gcsSingle, gcsGDEF, gcsSystem };
enum TClassUniqueState : quint8 { cusUnknown, cusYes, cusNo };
enum TGlyphClassFlag : quint8 { kgfMarkedForDeletion, kgfHasGlyphsDeleting, kgfMarkedForDeletionFull };
enum TGlyphClassCleanFlag : quint8 { gcfSingleOnly, gcfDeleteMarked, gcfEmpty };
using TGlyphClassFlags = TEnumSet<TGlyphClassFlag, quint8>;
using TGlyphClassCleanFlags = TEnumSet<TGlyphClassCleanFlag, quint8>;

class TGlyphClass;
class TGlyphClassList;

class TGlyphClassReferenceList : public TFeatureSetReferenceList<TGlyphClass> {
public:
    using TFeatureSetReferenceList<TGlyphClass>::TFeatureSetReferenceList;

    TGlyphClassFlags Flags() const;
    // The index of an equal class already referenced, else appends.
    int AddUnique(TGlyphClass *aClass);
    int FindEqualClass(const TGlyphClass *aClass) const;
    bool Matches(const TGlyphClassReferenceList &aList) const;
    int GetTotalGlyphCount() const;
    // Classes of this set with the ids of the source's classes.
    void AssignVX14(const TGlyphClassReferenceList &aSource);
    void ReferenceClasses(bool) { ReferenceAll(); }
    void DeleteMarkedGlyphs();
    // Every entry that is aClass becomes, at its place, the single-glyph
    // classes of its glyphs in the class's order.
    void BreakClass(const TGlyphClass *aClass);
    QString Description() const;
    // Second classes of a pair subtable, ready for format 2.
    void Sort4PairAdjustmentFormat2();
    TGlyphClass *FindClassByGlyph(int aGlyph) const;
    // The primary glyph of the first class; the list must not be empty.
    int FirstGlyphIndex() const;
    // The display names from the last class to the first.
    QString DescriptionRev() const;
    // By the name of each class's first glyph, then its index.
    void SortByGlyphName();
    // A class other than class0 holds the glyph.
    bool ContainsGlyph(int aGlyph) const;
    // For class0: the glyph is named neither here nor in aIncludes.
    bool ClassContainsGlyph(int aIndex, const TGlyphClassReferenceList *aIncludes, int aGlyph) const;
    void GetFlatClass(TGlyphClass &aClass, bool aUniqueOnly) const;
    bool Deleting() const;
    void LoadFromProjectStream(QIODevice &aStream);
    // The classes marked for deletion with their positions, so that an undo
    // can put them back.
    void SaveToUndoStream(QIODevice &aStream) const;
    void LoadFromUndoStream(QIODevice &aStream);
};

class TGlyphClass : public TAbstractFeatureSetObject {
public:
    TGlyphClass(TOpenTypeFeatureSet *aFeatureSet, TGlyphClassSource aSource);

    TGlyphClassSource Source() const { return fSource; }
    // Single-glyph classes have no name to look up, so the class lists follow.
    void SetSource(TGlyphClassSource aSource);
    TGlyphClassFlags Flags() const { return fFlags; }
    TGlyphClassReferenceList &SubClasses() { return fSubClasses; }
    const TGlyphClassReferenceList &SubClasses() const { return fSubClasses; }
    const QList<int> &Glyphs() const { return fGlyphs; }
    int GlyphCount() const { return int(fGlyphs.size()); }

    QString DisplayName() const override;
    bool Empty() const override { return fGlyphs.isEmpty(); }
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    // The glyphs pending deletion with their positions (u32 count, then
    // position and glyph index per glyph), and their return to those places.
    void SaveGlyphsToUndoStream(QIODevice &aStream) const;
    void LoadGlyphsFromUndoStream(QIODevice &aStream);

    void AddGlyphByID(int aId);
    void AddGlyphByIDs(const QList<int> &aIds);
    // Glyph g becomes aNewIndex[g]; a glyph that maps to -1 or lies outside
    // the map leaves the class.
    void ReindexGlyphs(const QList<int> &aNewIndex);
    void AddUniqueGlyphByID(int aId);
    void AddByClass(const TGlyphClass &aClass);
    void AddUniqueByClass(const TGlyphClass &aClass);
    // Name and glyph indices; the source may belong to another font.
    void AssignByValue(const TGlyphClass &aSource);
    void GetGlyphIdList(QList<int> &aList) const { aList.append(fGlyphs); }
    int GetPrimaryGlyph() const;
    int GetPrimaryGlyphIndex() const { return fGlyphs.isEmpty() ? -1 : fGlyphs.first(); }
    bool IsSingleClass() const { return fSource == gcsSingle; }
    // Changes with every change of the glyph list; unique across classes, so
    // (class, revision) tells whether a list is still the one seen before.
    quint64 GlyphsRevision() const { return fGlyphsRevision; }
    bool MatchesGlyph(int aGlyph) const { return IsSingleClass() && GetPrimaryGlyphIndex() == aGlyph; }
    bool Matches(const TGlyphClass &aClass) const { return fGlyphs == aClass.fGlyphs; }
    // Shaping asks this for every glyph against every class it meets: large
    // classes answer from a sorted copy of their glyphs; below kScanLimit a
    // scan is as quick.
    bool ContainsGlyph(int aGlyph) const
    {
        return fGlyphs.size() <= kScanLimit ? fGlyphs.contains(aGlyph) : ContainsGlyphSorted(aGlyph);
    }
    // Every glyph of aClass, as often as it occurs there, is also here.
    bool Contains(const TGlyphClass &aClass) const;
    bool OverlapsWith(const TGlyphClass &aClass) const;
    void RemoveDupes();
    // The first glyph named twice goes to aInfo.
    bool GetIsUnique(QString *aInfo = nullptr);
    bool Deleting() const;
    void CalculateClassDeletionFlags();
    // Flags the first aCount glyphs; answers how many did not carry it yet.
    int MarkGlyphFlags(int aFlag, int aCount);
    int MarkGlyphFlagsAll(int aFlag) { return MarkGlyphFlags(aFlag, GlyphCount()); }
    void GetRecursiveGlyphsList(QList<int> &aList) const { aList = fGlyphs; }
    // Tells each glyph its calculated OpenType type and that it has at
    // least aLigatureComponents components.
    void SetOTTypeCalc(TGlyphOpenTypeType aType, int aLigatureComponents);
    // By lowest code point (unmapped glyphs first), then by glyph index.
    void SortByCodePoint();
    void SortByGlyphId();

protected:
    void NameChanged(const QString &aOldName) override;
    void DoAssign(const TAbstractFeatureSetObject *aSource) override;
    void DoAssignByRef(const TAbstractFeatureSetObject *aSource) override;

private:
    friend class TGlyphClassList;
    void Reindex(const QString &aOldName, bool aWasSingle);
    // Tells the lists holding this class that its glyph list changed.
    void GlyphsChanged();
    void ComputeUniqueState(QString *aInfo);
    static constexpr qsizetype kScanLimit = 16;
    bool ContainsGlyphSorted(int aGlyph) const;
    static quint64 NextGlyphsRevision();
    // The id itself when the font holds it, else glyph 0, reported as repaired.
    int ValidGlyph(int aId) const;

    TGlyphClassFlags fFlags;
    TGlyphClassReferenceList fSubClasses;
    TGlyphClassSource fSource;
    TClassUniqueState fUniqueState = cusUnknown;
    QList<int> fGlyphs;
    // fGlyphs sorted, made on demand for large classes and dropped by
    // GlyphsChanged, the step every change of fGlyphs ends with.
    mutable std::vector<int> fSortedGlyphs;
    mutable bool fSortedGlyphsValid = false;
    quint64 fGlyphsRevision = NextGlyphsRevision();
    // The class lists that hold this class, once per place in each.
    std::vector<TGlyphClassList *> fNameIndexes;
};

class TGlyphClassList : public TFeatureSetObjectList<TGlyphClass> {
public:
    explicit TGlyphClassList(TOpenTypeFeatureSet *aFeatureSet);
    ~TGlyphClassList() override;

    // -1 is the system class.
    TGlyphClass *GetItem(int aIndex) const { return aIndex == -1 ? fClass0.get() : Items(aIndex); }
    TGlyphClass *Class0() const { return fClass0.get(); }
    // The class of this list at the other class's id (class0 for -1, nil for nil).
    TGlyphClass *GetClass(const TGlyphClass *aClass) const;
    // Glyphs over all classes.
    int GetCount() const;
    int GetNonAutoCount() const;
    bool IsReadOnly() const { return fIsReadOnly; }
    void SetIsReadOnly(bool aValue) { fIsReadOnly = aValue; }

    std::unique_ptr<TGlyphClass> AddGlyphClass(TGlyphClassSource aSource, const QString &aName) const;
    TGlyphClass *GetClassByName(const QString &aName) const;
    TGlyphClass *GetClassByFullName(const QString &aName) const;
    TGlyphClass *GetClassByNameCI(const QString &aName) const;
    TGlyphClass *FindByGlyphId(int aId) const;
    TGlyphClass *FindByGlyphName(const QString &aName) const;
    // The single-glyph class of the named glyph; nil when the font lacks it.
    TGlyphClass *ForceByGlyphName(const QString &aName);
    TGlyphClass *ForceFullByName(const QString &aName);
    // Shares the other list's referenced classes (for lists that do not own them).
    void AssignReferenced(const TGlyphClassList &aList);
    void RemoveUnreferenced(TGlyphClass *aClass);
    TGlyphClass *FindClassByGlyph(int aGlyph) const;
    TGlyphClass *FindByClass(const TGlyphClass &aClass) const;
    // An equal named class replaces aClass (false), else aClass is appended.
    bool ForceByClass(std::unique_ptr<TGlyphClass> aClass, TGlyphClass *&aResult);
    TGlyphClass *ForceByGlyphId(int aId);
    TGlyphClass *ForceByGlyphIds(const QList<int> &aIds);
    // Every class of the list (class0 included) follows a new glyph order.
    void ReindexGlyphs(const QList<int> &aNewIndex);
    TGlyphClass *ForceByName(const QString &aName);
    void ForceUniqueCI();
    void ForceValidNames();

    void CreateUniqueAutoClassName(TGlyphClass &aClass, const QString &aPrefix);
    void CreateUniqueContextClassName(TGlyphClass &aClass) { AssignUniqueName(aClass, QStringLiteral("CG_"), nullptr); }
    void CreateUniquePrefixedName(TGlyphClass &aClass, const QString &aPrefix) { AssignUniqueName(aClass, aPrefix, nullptr); }
    void CreateUniqueM2XClassName(TGlyphClass &aClass, bool aMarkToBase, bool aBaseSide);

    // Copies, including comments and member classes.
    void Assign(const TGlyphClassList &aSource);
    void Merge(const TGlyphClassList &aSource);
    void CalculateClassDeletionFlags();
    void SetItem(int aIndex, TGlyphClass *aClass);
    // Streams older than version 5 did not mark single-glyph classes.
    void FixSingleSources();
    void CleanClasses(TGlyphClassCleanFlags aFlags);

    void BeginFastGlyphId();
    void EndFastGlyphId() { --fSinglesInSync; }
    bool IsInFastGlyphId() const { return fSinglesInSync > 0; }
    void RebuildSingles();
    // A class node under aGroup for every named class that holds aGlyph.
    void BuildExplorer(TOTLFExplorerBase &aGroup, int aGlyph) const;

    void SaveClassesToProjectStream(QIODevice &aStream) const;
    void LoadClassesFromProjectStream(QIODevice &aStream, int aVersion);

protected:
    void ItemAdded(TGlyphClass *aClass) override;
    void ItemRemoved(TGlyphClass *aClass) override;

private:
    friend class TGlyphClass;
    void AssignUniqueName(TGlyphClass &aClass, const QString &aPrefix, qint32 *aCounter);
    TGlyphClass *NewSingle(int aId);
    // The first class in list order with the name, class0 aside.
    TGlyphClass *FindByIndexedName(const QString &aName) const;
    void IndexName(TGlyphClass *aClass);
    void UnindexName(TGlyphClass *aClass, const QString &aName, bool aSingle);
    void ForgetFreeNumbers(const QString &aFreedName);
    void IndexContent(TGlyphClass *aClass);
    void UnindexContent(TGlyphClass *aClass);
    // Moves the classes whose glyphs changed to their current key.
    void RefreshContentIndex() const;

    TRefPtr<TGlyphClass> fClass0;
    qint32 fM2BBCounter = 0, fM2BMCounter = 0, fM2MBCounter = 0, fM2MMCounter = 0;
    qint32 fSinglesInSync = 0;
    std::vector<TGlyphClass *> fSingles;
    bool fIsReadOnly = false;
    // Every named class (not the single-glyph ones) under its name, kept in
    // step on add, remove, rename and change of source, so that naming the
    // thousands of classes a large font brings is not quadratic.
    QHash<TTextKey, std::vector<TGlyphClass *>> fByName;
    // Per numbered base: every number below this one is taken, so the search
    // for a free name starts there. A name leaving the index drops its bases.
    QHash<TTextKey, qint32> fFirstFreeNumber;
    // Every class, once per place, under a hash of its glyph list, so that
    // finding an equal class while reading is not a scan per class. A class
    // whose glyphs changed waits in fContentChanged until the next look-up.
    mutable QHash<size_t, std::vector<TGlyphClass *>> fByContent;
    mutable QHash<TGlyphClass *, size_t> fContentKey;
    mutable QSet<TGlyphClass *> fContentChanged;
};

// A class that a glyph deletion marked; nullptr is no class and never marked.
inline bool ClassMarkedForDeletion(const TGlyphClass *aClass)
{
    return aClass && aClass->Flags().Contains(kgfMarkedForDeletion);
}

} // namespace vt
