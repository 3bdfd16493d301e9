// Scripts, language systems and features of a feature set. One feature list
// serves GSUB and GPOS together; a feature belongs to a table only through
// its lookups. Language tag 0 is the default language system. Tags are tag
// signatures (TagSignature: the first character in the lowest byte); lists
// sort them by their characters in reading order.
#pragma once

#include "layout/FeatureSetLookup.h"

#include <QHash>
#include <QtEndian>
#include <QStringList>

namespace vt {

class TOpenTypeFeature;

class TOpenTypeFeatureReferenceList : public TFeatureSetReferenceList<TOpenTypeFeature> {
public:
    using TFeatureSetReferenceList::TFeatureSetReferenceList;

    TOpenTypeFeature *FindByTag(quint32 aTag) const;
    TOpenTypeFeature *FindByName(const QString &aName) const;
    // The features of this set at the ids of the source's features.
    void Assign(const TOpenTypeFeatureReferenceList &aSource);
    void ReferenceLookups(bool aIncludeRev);
    void RemoveLookup(const TAbstractFeatureSetLookup *aLookup);
    // Appends every feature of aFeatures (a list or reference list) tagged aTag.
    template <class L>
    void AddFeaturesByTagByRef(const L &aFeatures, quint32 aTag)
    {
        for (const auto &f : aFeatures)
            if (f->Tag() == aTag)
                Add(f.get());
    }
    void LoadFromProjectStream(QIODevice &aStream);
};

class TOpenTypeFeature : public TAbstractFeatureSetObject {
public:
    TOpenTypeFeature(TOpenTypeFeatureSet *aFeatureSet, quint32 aTag);

    quint32 Tag() const { return fTag; }
    void SetTag(quint32 aTag) { fTag = aTag; }
    QByteArray &FeatureParams() { return fFeatureParams; }
    const QByteArray &FeatureParams() const { return fFeatureParams; }
    TFeatureSetLookupReferenceList &Lookups() { return fLookups; }
    const TFeatureSetLookupReferenceList &Lookups() const { return fLookups; }

    QString DisplayName() const override;
    QString DisplayNameEx() const override;
    bool Empty() const override { return fLookups.IsEmpty(); }
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;

    // Same tag and the same lookups in any order.
    bool Matches(const TOpenTypeFeature &aFeature) const;
    void ReferenceLookups(bool aIncludeRev);
    void RemoveLookup(const TAbstractFeatureSetLookup *aLookup) { fLookups.RemoveAll(aLookup); }

protected:
    void DoAssign(const TAbstractFeatureSetObject *aSource) override;

private:
    quint32 fTag;
    QByteArray fFeatureParams;
    TFeatureSetLookupReferenceList fLookups;
};

// Counts per key: features per tag, lookups per kind.
class TNamingCounter {
public:
    int IncGetCount(quint32 aKey) { return ++fCounts[aKey]; }
    int GetCount(quint32 aKey) const { return fCounts.value(aKey); }

private:
    QHash<quint32, int> fCounts;
};
using TFeatureNamingCounter = TNamingCounter;
using TLookupNamingCounter = TNamingCounter;

// Orders tags by their four characters: 'DFLT' before 'arab', 'kern' before 'liga'.
inline bool TagBefore(quint32 a, quint32 b) { return qbswap(a) < qbswap(b); }

QString MakeUniqueName(const QStringList &aUsed, const QString &aCandidate, bool aForceNumber, int aStart,
                       const QString &aBase);

class TOpenTypeFeatureList : public TFeatureSetObjectList<TOpenTypeFeature> {
public:
    using TFeatureSetObjectList::TFeatureSetObjectList;

    TOpenTypeFeature *FindByTag(quint32 aTag) const;
    TOpenTypeFeature *FindByName(const QString &aName) const;
    bool IncludesLookup(const TAbstractFeatureSetLookup *aLookup) const;
    bool HasUniqueName(const TOpenTypeFeature *aFeature) const;
    void ForceUniqueName(TOpenTypeFeature *aFeature);
    void ForceValidNames();
    void CreatePrettyNames(bool aForce);
    void Assign(const TOpenTypeFeatureList &aSource);
    void RemoveLookup(const TAbstractFeatureSetLookup *aLookup);
    void SortByTag();
    // Numbers inside names compare by value ("ss2" before "ss10"). A feature
    // read from a font has no name yet: it goes by the short name of its tag,
    // the name it is about to be given.
    void SortByNaturalName();
    void LoadFeatures(QIODevice &aStream, int aVersion);
};

class TOpenTypeFeatureLanguageList;

class TOpenTypeFeatureLanguage : public TAbstractFeatureSetObject {
public:
    TOpenTypeFeatureLanguage(TOpenTypeFeatureSet *aFeatureSet, quint32 aTag, TOpenTypeFeatureLanguageList *aParent);

    quint32 Tag() const { return fTag; }
    // The script moves a language between its default and its list
    // (TOpenTypeFeatureScript::ChangeLanguageTag); only it sets the tag.
    void SetTag(quint32 aTag) { fTag = aTag; }
    bool IsDefault() const { return fTag == 0; }
    TOpenTypeFeatureLanguageList *Parent() const { return fParent; }
    TOpenTypeFeatureReferenceList &Features() { return fFeatures; }
    const TOpenTypeFeatureReferenceList &Features() const { return fFeatures; }

    QString DisplayName() const override;
    bool Empty() const override { return fFeatures.IsEmpty(); }
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;

    bool ContainsFeature(quint32 aTag) const { return fFeatures.FindByTag(aTag) != nullptr; }
    void ReferenceFeatures() { fFeatures.ReferenceAll(); }
    void ReferenceLookups(bool aIncludeRev) { fFeatures.ReferenceLookups(aIncludeRev); }
    void RemoveFeature(const TOpenTypeFeature *aFeature) { fFeatures.Remove(aFeature); }
    void RemoveLookup(const TAbstractFeatureSetLookup *aLookup) { fFeatures.RemoveLookup(aLookup); }

    // The feature a layout engine applies for this language system whatever
    // features it was asked for (the LangSys's required feature). It also
    // stands in Features(), first when read; once it has left that list the
    // language has none.
    TOpenTypeFeature *RequiredFeature() const;
    void SetRequiredFeature(TOpenTypeFeature *aFeature) { fRequiredFeature = TRefPtr<TOpenTypeFeature>(aFeature); }

protected:
    void DoAssign(const TAbstractFeatureSetObject *aSource) override;

private:
    TOpenTypeFeatureReferenceList fFeatures;
    TRefPtr<TOpenTypeFeature> fRequiredFeature;
    quint32 fTag;
    TOpenTypeFeatureLanguageList *fParent;
};

class TOpenTypeFeatureScript;

class TOpenTypeFeatureLanguageList : public TFeatureSetObjectList<TOpenTypeFeatureLanguage> {
public:
    TOpenTypeFeatureLanguageList(TOpenTypeFeatureSet *aFeatureSet, TOpenTypeFeatureScript *aParent)
        : TFeatureSetObjectList(aFeatureSet), fParent(aParent) {}

    TOpenTypeFeatureScript *Parent() const { return fParent; }
    TOpenTypeFeatureLanguage *FindByTag(quint32 aTag) const;
    TOpenTypeFeatureLanguage *FindByDisplayName(const QString &aText) const;
    TOpenTypeFeatureLanguage *ForceByEnum(quint32 aTag);
    // Shares a language another holder keeps (the script's default).
    void AddShared(TOpenTypeFeatureLanguage *aLanguage) { Put(Count(), TRefPtr<TOpenTypeFeatureLanguage>(aLanguage)); }
    void Assign(const TOpenTypeFeatureLanguageList &aSource);
    void DeleteEmptyLanguages();
    void SortByName();

private:
    TOpenTypeFeatureScript *fParent;
};

class TOpenTypeFeatureScript : public TAbstractFeatureSetObject {
public:
    TOpenTypeFeatureScript(TOpenTypeFeatureSet *aFeatureSet, quint32 aTag);

    quint32 Tag() const { return fTag; }
    void SetTag(quint32 aTag) { fTag = aTag; }
    TOpenTypeFeatureLanguageList &Languages() { return fLanguages; }
    const TOpenTypeFeatureLanguageList &Languages() const { return fLanguages; }
    TOpenTypeFeatureLanguage *DefaultLanguage() const { return fDefaultLanguage.get(); }
    void DeleteDefaultLanguage() { fDefaultLanguage.reset(); }

    QString DisplayName() const override;
    bool Empty() const override { return fLanguages.IsEmpty() && !fDefaultLanguage; }
    void Clear() override;
    void SaveToProjectStreamVX14(QIODevice &aStream) const override;
    void LoadFromProjectStreamVX13(QIODevice &aStream, int aVersion) override;

    void AssignScript(const TOpenTypeFeatureScript &aSource);
    TOpenTypeFeatureLanguage *AddLanguage(quint32 aTag);
    TOpenTypeFeatureLanguage *ForceLanguage(quint32 aTag);
    // The language, one of this script's, takes the tag: with the default
    // tag it becomes the default language and leaves the list, a default
    // language given another tag joins the list; the object stays the same.
    void ChangeLanguageTag(TOpenTypeFeatureLanguage *aLanguage, quint32 aTag);
    bool ContainsLanguage(quint32 aTag) const;
    bool ContainsFeature(const TOpenTypeFeature *aFeature) const;
    void DeleteEmptyLanguages();
    void ReferenceFeatures();
    void ReferenceLookups(bool aIncludeRev);
    void RemoveFeature(const TOpenTypeFeature *aFeature);

    // The default language system first (when present), then the named ones.
    QList<TOpenTypeFeatureLanguage *> AllLanguages() const;
    // The same languages, visited without making a list: passes that remove
    // or replace many features visit them once for each. The visitor must not
    // add or remove languages; AllLanguages gives a list that stays put.
    template <class F>
    void ForEachLanguage(F aVisit) const
    {
        if (fDefaultLanguage)
            aVisit(fDefaultLanguage.get());
        for (const auto &language : fLanguages)
            aVisit(language.get());
    }

private:
    TOpenTypeFeatureLanguageList fLanguages;
    TRefPtr<TOpenTypeFeatureLanguage> fDefaultLanguage;
    quint32 fTag;
};

class TOpenTypeFeatureScriptList : public TFeatureSetObjectList<TOpenTypeFeatureScript> {
public:
    using TFeatureSetObjectList::TFeatureSetObjectList;

    TOpenTypeFeatureScript *FindByTag(quint32 aTag) const;
    TOpenTypeFeatureScript *FindByDisplayName(const QString &aText) const;
    TOpenTypeFeatureScript *ForceByEnum(quint32 aTag);
    void Assign(const TOpenTypeFeatureScriptList &aSource);
    void DeleteEmptyLanguages();
    void DeleteEmptyScripts();
    void ReferenceFeatures();
    void ReferenceLookups();
    void RemoveFeature(const TOpenTypeFeature *aFeature);
    void SortByTag();
    // Scripts have no names of their own: by tag as well.
    void SortByName() { SortByTag(); }
    void SortScriptLanguagesByName();
    void LoadScripts(QIODevice &aStream, int aVersion);
};

// The working entry of a feature while a language system is applied.
class TOpenTypeFeatureEx : public TAbstractFeatureSetObject {
public:
    using TAbstractFeatureSetObject::TAbstractFeatureSetObject;
    TOpenTypeFeature *SourceFeature = nullptr;
    TOpenTypeFeature *TargetFeature = nullptr;
    TFeatureSetLookupReferenceList *TargetLookups = nullptr;
};

class TOpenTypeFeatureExList : public TFeatureSetObjectList<TOpenTypeFeatureEx> {
public:
    using TFeatureSetObjectList::TFeatureSetObjectList;
    void Build(const TOpenTypeFeatureReferenceList &aFeatures);
    int FindByFeature(const TOpenTypeFeature *aFeature) const;
    void ResetTargetLookups();
};

struct TScriptLanguageInfo {
    TOpenTypeFeatureScript *Script = nullptr;
    TOpenTypeFeatureLanguage *Language = nullptr;
    void Init() { Script = nullptr, Language = nullptr; }
    bool IsValid() const { return Script && Language; }
};

// Language systems in the order feature files declare them.
class TLanguageSystems : public QList<TOpenTypeFeatureLanguage *> {
public:
    void SortByFea();
};

} // namespace vt
