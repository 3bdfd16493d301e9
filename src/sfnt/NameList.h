// The naming records of a font as a tree: platform and encoding, then
// language, then name ID, every text held as Unicode whatever the platform
// stores. Lists keep insertion order; the file order comes from sorting when
// the name table is written. The layout and variation models take their
// font-specific name IDs (256 and up) from TNameList through the
// TFontNameTable interface, since they sit below the font file layer.
#pragma once

#include "model/vocabulary/FontNameTable.h"

#include <QString>

#include <memory>
#include <vector>

namespace vt {

class TNameField {
public:
    TNameField(quint16 aNameID, const QString &aNameString) : NameID(aNameID), NameString(aNameString) {}
    quint16 NameID = 0;
    QString NameString;
};

class TNameLanguageList {
public:
    explicit TNameLanguageList(quint16 aLanguageID) : LanguageID(aLanguageID) {}

    TNameField *Get(int aIndex) const { return fFields.at(size_t(aIndex)).get(); }
    int Count() const { return int(fFields.size()); }
    // Replaces the text of an existing field; the text is cut at its first
    // U+0000.
    void SetNameString(quint16 aNameID, const QString &aNameString);
    bool GetNameString(quint16 aNameID, QString &aNameString) const;
    // False when the field is missing.
    bool DeleteNameString(quint16 aNameID);
    bool ContainsNameId(quint16 aNameID) const { return Find(aNameID) != nullptr; }
    void Delete(int aIndex);
    void Clear() { fFields.clear(); }
    void Assign(const TNameLanguageList &aSource);

    quint16 LanguageID = 0;

private:
    // The last field of that ID.
    TNameField *Find(quint16 aNameID) const;

    std::vector<std::unique_ptr<TNameField>> fFields;
};

class TNamePlatformList {
public:
    TNamePlatformList(quint16 aPlatformID, qint16 aEncodingID)
        : PlatformID(aPlatformID), PlatformSpecificEncodingID(aEncodingID)
    {
    }

    TNameLanguageList *Get(int aIndex) const { return fLanguages.at(size_t(aIndex)).get(); }
    int Count() const { return int(fLanguages.size()); }
    TNameLanguageList *GetNameLanguageList(quint16 aLanguageID) const;
    // The existing list of that language or a new one at the end.
    TNameLanguageList *AddLanguage(quint16 aLanguageID);
    void SetNameStringEx(quint16 aLanguageID, quint16 aNameID, const QString &aNameString);
    bool GetNameStringEx(quint16 aLanguageID, quint16 aNameID, QString &aNameString) const;
    // False when the language list or the field is missing.
    bool DeleteNameString(quint16 aLanguageID, quint16 aNameID);
    // In any language.
    bool ContainsNameId(quint16 aNameID) const;
    void Remove(TNameLanguageList *aLanguage);
    void Delete(int aIndex);
    void Clear() { fLanguages.clear(); }
    // Copies every language list and field.
    void Assign(const TNamePlatformList &aSource);
    // Drops the language lists that hold no field.
    void RemoveEmptyLanguageLists();

    quint16 PlatformID = 0;
    qint16 PlatformSpecificEncodingID = 0;

private:
    std::vector<std::unique_ptr<TNameLanguageList>> fLanguages;
};

class TNameList final : public TFontNameTable {
public:
    TNamePlatformList *Get(int aIndex) const { return fPlatforms.at(size_t(aIndex)).get(); }
    int Count() const { return int(fPlatforms.size()); }
    void Clear() { fPlatforms.clear(); }
    // Appends a new empty platform list; an existing one is not looked for.
    TNamePlatformList *AddPlatform(quint16 aPlatformID, qint16 aEncodingID);
    void DeletePlatform(quint16 aPlatformID, qint16 aEncodingID);
    // The last platform list of that pair, else none (also for negative values).
    TNamePlatformList *GetNamePlatformList(int aPlatformID, int aEncodingID) const;
    // Creates the platform and language lists when missing.
    void SetNameString(quint16 aPlatformID, qint16 aEncodingID, const QString &aNameString, quint16 aNameID,
                       quint16 aLanguageID);
    // Raises FontException "Name string not found!" when the platform list, the
    // language list or the field is missing.
    void DeleteNameString(quint16 aPlatformID, qint16 aEncodingID, quint16 aNameID, quint16 aLanguageID);

    // The export direction, on the platform lists present: Macintosh language 0
    // takes the default-language text (also when empty); Windows takes every
    // entry under its own language, except for IDs 18 and 20, which exist only
    // on the Macintosh platform.
    void FromSingleNameList(const TSingleNameList &aNames, quint16 aNameID);
    // The name ID whose Windows records hold exactly these names, among the IDs
    // from 256 up and those aValidNameIds allows; else the names are stored
    // under the next free font-specific ID. Needs a Windows (3, 1) or (3, 0)
    // platform list; raises FontException without one.
    quint16 ForceNameString(const TSingleNameList &aNames, TValidNameIds aValidNameIds) override;
    // The lowest ID from 256 up that no platform list holds in any language.
    quint16 GetNextAvailableFontSpecificNameId() const;

private:
    std::vector<std::unique_ptr<TNamePlatformList>> fPlatforms;
};

} // namespace vt
