// The localizable names of the font model: TSingleNameList holds one name as
// one string per Windows language (1033, English (United States), is the
// default); TNameInfoList holds raw name-table records keyed by language and
// OpenType name ID (naming templates, feature-parameter names).
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;

namespace vt {

class TIntegerList;

constexpr qint32 cDefaultNameLanguage = 1033;

class TNameInfo {
public:
    qint32 LanguageID = 0;
    qint32 NameID = 0;
    QString NameString;
};

class TNameInfoList {
public:
    TNameInfoList() = default;
    TNameInfoList(const TNameInfoList &) = delete;
    TNameInfoList &operator=(const TNameInfoList &) = delete;

    int Count() const { return int(fItems.size()); }
    TNameInfo *Item(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    void Clear() { fItems.clear(); }
    void Delete(int aIndex) { fItems.erase(fItems.begin() + aIndex); }

    // Keeps the pair (language, name ID) unique: an existing record gets the text.
    TNameInfo *AddName(qint32 aLanguageID, qint32 aNameID, const QString &aContent);
    TNameInfo *ForceName(qint32 aLanguageID, qint32 aNameID, const QString &aContent);
    TNameInfo *FindByLangName(qint32 aLanguageId, qint32 aNameId) const;
    bool Exists(qint32 aLanguageID, qint32 aNameID) const { return FindByLangName(aLanguageID, aNameID); }
    void DeleteByLanguageName(qint32 aLanguageID, qint32 aNameID);
    QString DefaultName(qint32 aNameID) const;
    void SetDefaultName(qint32 aNameID, const QString &aContent);
    void AddNonDefault(const class TSingleNameList &aSingleNameList, qint32 aNameID);
    void Assign(const TNameInfoList &aSource);
    void SortByNameId();

    // Record stream: int32 count, then per record LanguageID, NameID, length
    // (all int32 little-endian) and the UTF-16LE text. A record cut off by the
    // end of the stream ends loading; the records before it stay.
    void LoadFromStream(QIODevice &aStream);
    void SaveToStream(QIODevice &aStream) const;
    // Placeholders of naming templates stored by naming streams 3 and 4.
    void UpdateTagsToV5();

private:
    std::vector<std::unique_ptr<TNameInfo>> fItems;
};

class TSingleName {
public:
    TSingleName(qint32 aLanguage, const QString &aValue) : Language(aLanguage), Value(aValue) {}
    qint32 Language = 0;
    QString Value;
    bool IsDefault() const { return Language == cDefaultNameLanguage; }
};

class TSingleNameList {
public:
    TSingleNameList() = default;
    TSingleNameList(const TSingleNameList &) = delete;
    TSingleNameList &operator=(const TSingleNameList &) = delete;

    int Count() const { return int(fItems.size()); }
    TSingleName *Item(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    void Clear() { fItems.clear(); }

    QString DefaultName() const;
    void SetDefaultName(const QString &aValue) { ForceName(aValue); }
    bool ContainsDefault() const { return FindName(cDefaultNameLanguage) != nullptr; }
    int NonDefaultCount() const;

    TSingleName *AddName(qint32 aLanguage, const QString &aValue);
    TSingleName *FindName(qint32 aLanguage) const;
    QString NameByLanguage(qint32 aLanguage) const;
    TSingleName *ForceName(qint32 aLanguage, const QString &aValue);
    TSingleName *ForceName(const QString &aValue) { return ForceName(cDefaultNameLanguage, aValue); }
    void DeleteName(qint32 aLanguage);
    void ClearEmpty();
    void ClearNonDefault();
    void CollectLanguages(TIntegerList &aLanguages) const;
    void CollectLanguages(QList<qint32> &aLanguages) const;
    void Assign(const TSingleNameList &aSource);
    // Sorts both lists by language (a lasting side effect) and compares them.
    bool Same(TSingleNameList &aOther);

    // Current form: int32 count, then per entry Language, length and the
    // UTF-16LE text; a text beyond the end of the stream raises EStreamReadError.
    // aFromVX14Alfa reads the older form laid out like the record stream of
    // TNameInfoList (the name ID is read and dropped).
    void LoadFromStream(QIODevice &aStream, bool aFromVX14Alfa);
    void SaveToStream(QIODevice &aStream) const;

private:
    void SortByLanguage();

    std::vector<std::unique_ptr<TSingleName>> fItems;
};

} // namespace vt
