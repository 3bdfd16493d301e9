/*
 * Stores, finds and removes naming records in a tree of platform, language and name ID, each level
 * owning the one below. A change made at the top finds or creates the platform list, which does
 * the same for the language list, which replaces or appends the field. Searches run from the end,
 * so the newest of several equal entries answers. On top of this, a set of translated names can be
 * matched against the Windows records to reuse its name ID, or be stored under a free one.
 */
#include "sfnt/NameList.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.namelists.h"

#include <algorithm>

namespace vt {

namespace {

constexpr quint16 kFirstFontSpecificNameId = 256;

// "Ab", U+0000, "cd" becomes "Ab"; a text that starts with U+0000 becomes empty but is still
// stored as a field.
QString CutAtNull(const QString &aText)
{
    const qsizetype nul = aText.indexOf(QChar(u'\0'));
    return nul < 0 ? aText : aText.left(nul);
}

template <class T> void EraseAt(std::vector<std::unique_ptr<T>> &aList, int aIndex)
{
    // The vector's erase checks nothing itself, so a negative or too large index has to be stopped
    // here.
    if (aIndex < 0 || aIndex >= int(aList.size()))
        RaiseArgumentOutOfRange();
    aList.erase(aList.begin() + aIndex);
}

// Whether the records of aNameID on aPlatform are exactly aNames: each in a
// language aNames holds, with its text, and as many records as names.
bool HoldsExactly(const TNamePlatformList &aPlatform, quint16 aNameID, const TSingleNameList &aNames)
{
    int records = 0;
    for (int l = 0; l < aPlatform.Count(); ++l) {
        const TNameLanguageList &language = *aPlatform.Get(l);
        QString text;
        // A language without this name ID is no mismatch yet; the count at the end decides.
        if (!language.GetNameString(aNameID, text))
            continue;
        const TSingleName *name = aNames.FindName(language.LanguageID);
        if (!name || name->Value != text)
            return false;
        ++records;
    }
    // Catches names that have no record: with English and German wanted and only English stored,
    // the loop finds no conflict, but 1 is not 2.
    return records == aNames.Count();
}

bool MayReuse(quint16 aNameID, TValidNameIds aValidNameIds)
{
    // Font-specific IDs may be shared in every mode; aValidNameIds decides only about the IDs
    // below 256.
    if (aNameID >= kFirstFontSpecificNameId)
        return true;
    switch (aValidNameIds) {
    case vniAll:
        return true;
    case vniFontSpecific:
        return false;
    case vniSubfamily:
        // In the OpenType name table, 2 is the subfamily name and 17 the typographic subfamily
        // name.
        return aNameID == 2 || aNameID == 17;
    case vniPostScript:
        return aNameID == 6;
    }
    return false;
}

} // namespace

// --- TNameLanguageList ---

TNameField *TNameLanguageList::Find(quint16 aNameID) const
{
    for (auto it = fFields.rbegin(); it != fFields.rend(); ++it)
        if ((*it)->NameID == aNameID)
            return it->get();
    return nullptr;
}

void TNameLanguageList::SetNameString(quint16 aNameID, const QString &aNameString)
{
    // Replacing in place keeps the field's position and prevents a second field of the same ID.
    if (TNameField *field = Find(aNameID))
        field->NameString = CutAtNull(aNameString);
    else
        fFields.push_back(std::make_unique<TNameField>(aNameID, CutAtNull(aNameString)));
}

bool TNameLanguageList::GetNameString(quint16 aNameID, QString &aNameString) const
{
    const TNameField *field = Find(aNameID);
    // On a miss aNameString keeps what the caller had in it.
    if (!field)
        return false;
    aNameString = field->NameString;
    return true;
}

bool TNameLanguageList::DeleteNameString(quint16 aNameID)
{
    const TNameField *field = Find(aNameID);
    if (!field)
        return false;
    // Compares addresses, not IDs, so exactly the field found goes, even if another one has the
    // same ID.
    std::erase_if(fFields, [field](const std::unique_ptr<TNameField> &f) { return f.get() == field; });
    return true;
}

void TNameLanguageList::Delete(int aIndex)
{
    EraseAt(fFields, aIndex);
}

void TNameLanguageList::Assign(const TNameLanguageList &aSource)
{
    // Without this test, clearing the fields would destroy the source before it is copied.
    if (&aSource == this)
        return;
    // The language ID is taken over as well, so the target may answer to another language within
    // its platform list afterwards.
    LanguageID = aSource.LanguageID;
    fFields.clear();
    for (const auto &field : aSource.fFields)
        fFields.push_back(std::make_unique<TNameField>(*field));
}

// --- TNamePlatformList ---

TNameLanguageList *TNamePlatformList::GetNameLanguageList(quint16 aLanguageID) const
{
    for (auto it = fLanguages.rbegin(); it != fLanguages.rend(); ++it)
        if ((*it)->LanguageID == aLanguageID)
            return it->get();
    return nullptr;
}

TNameLanguageList *TNamePlatformList::AddLanguage(quint16 aLanguageID)
{
    // Keeps one list per language, so that adding a name never splits a language in two.
    if (TNameLanguageList *existing = GetNameLanguageList(aLanguageID))
        return existing;
    fLanguages.push_back(std::make_unique<TNameLanguageList>(aLanguageID));
    return fLanguages.back().get();
}

void TNamePlatformList::SetNameStringEx(quint16 aLanguageID, quint16 aNameID, const QString &aNameString)
{
    AddLanguage(aLanguageID)->SetNameString(aNameID, aNameString);
}

bool TNamePlatformList::GetNameStringEx(quint16 aLanguageID, quint16 aNameID, QString &aNameString) const
{
    const TNameLanguageList *language = GetNameLanguageList(aLanguageID);
    return language && language->GetNameString(aNameID, aNameString);
}

bool TNamePlatformList::DeleteNameString(quint16 aLanguageID, quint16 aNameID)
{
    TNameLanguageList *language = GetNameLanguageList(aLanguageID);
    return language && language->DeleteNameString(aNameID);
}

bool TNamePlatformList::ContainsNameId(quint16 aNameID) const
{
    return std::any_of(fLanguages.begin(), fLanguages.end(),
                       [aNameID](const std::unique_ptr<TNameLanguageList> &l) { return l->ContainsNameId(aNameID); });
}

void TNamePlatformList::Remove(TNameLanguageList *aLanguage)
{
    // Matches by address and frees the list, so aLanguage is dangling afterwards; a pointer that
    // is not in this platform list changes nothing.
    std::erase_if(fLanguages, [aLanguage](const std::unique_ptr<TNameLanguageList> &l) { return l.get() == aLanguage; });
}

void TNamePlatformList::Delete(int aIndex)
{
    EraseAt(fLanguages, aIndex);
}

void TNamePlatformList::Assign(const TNamePlatformList &aSource)
{
    if (&aSource == this)
        return;
    PlatformID = aSource.PlatformID;
    PlatformSpecificEncodingID = aSource.PlatformSpecificEncodingID;
    fLanguages.clear();
    for (const auto &language : aSource.fLanguages) {
        fLanguages.push_back(std::make_unique<TNameLanguageList>(language->LanguageID));
        fLanguages.back()->Assign(*language);
    }
}

void TNamePlatformList::RemoveEmptyLanguageLists()
{
    // Later lists move up, so indices taken before this call no longer hold.
    std::erase_if(fLanguages, [](const std::unique_ptr<TNameLanguageList> &l) { return l->Count() == 0; });
}

// --- TNameList ---

TNamePlatformList *TNameList::AddPlatform(quint16 aPlatformID, qint16 aEncodingID)
{
    fPlatforms.push_back(std::make_unique<TNamePlatformList>(aPlatformID, aEncodingID));
    return fPlatforms.back().get();
}

void TNameList::DeletePlatform(quint16 aPlatformID, qint16 aEncodingID)
{
    // When there is no such platform this is null, which equals no entry, and nothing is removed.
    TNamePlatformList *platform = GetNamePlatformList(aPlatformID, aEncodingID);
    std::erase_if(fPlatforms, [platform](const std::unique_ptr<TNamePlatformList> &p) { return p.get() == platform; });
}

TNamePlatformList *TNameList::GetNamePlatformList(int aPlatformID, int aEncodingID) const
{
    if (aPlatformID < 0 || aEncodingID < 0)
        return nullptr;
    for (auto it = fPlatforms.rbegin(); it != fPlatforms.rend(); ++it)
        if ((*it)->PlatformID == aPlatformID && (*it)->PlatformSpecificEncodingID == aEncodingID)
            return it->get();
    return nullptr;
}

void TNameList::SetNameString(quint16 aPlatformID, qint16 aEncodingID, const QString &aNameString, quint16 aNameID,
                              quint16 aLanguageID)
{
    TNamePlatformList *platform = GetNamePlatformList(aPlatformID, aEncodingID);
    if (!platform)
        platform = AddPlatform(aPlatformID, aEncodingID);
    platform->SetNameStringEx(aLanguageID, aNameID, aNameString);
}

void TNameList::DeleteNameString(quint16 aPlatformID, qint16 aEncodingID, quint16 aNameID, quint16 aLanguageID)
{
    TNamePlatformList *platform = GetNamePlatformList(aPlatformID, aEncodingID);
    // The first test guards the second. After a success, a language list that lost its last field
    // stays in place, empty.
    if (!platform || !platform->DeleteNameString(aLanguageID, aNameID))
        RaiseFontException(QStringLiteral("Name string not found!"));
}

void TNameList::FromSingleNameList(const TSingleNameList &aNames, quint16 aNameID)
{
    const bool macintoshOnly = aNameID == 18 || aNameID == 20;
    // Creates no platform lists and leaves platforms other than 1 and 3 alone. Since names are
    // only set, records of aNameID in languages that aNames lacks stay as they are.
    for (const auto &platform : fPlatforms) {
        if (platform->PlatformID == 1) {
            platform->SetNameStringEx(0, aNameID, aNames.DefaultName());
        } else if (platform->PlatformID == 3 && !macintoshOnly) {
            for (int i = 0; i < aNames.Count(); ++i)
                platform->SetNameStringEx(quint16(aNames.Item(i)->Language), aNameID, aNames.Item(i)->Value);
        }
    }
}

quint16 TNameList::ForceNameString(const TSingleNameList &aNames, TValidNameIds aValidNameIds)
{
    // The Unicode encoding (3, 1) is preferred; the symbol encoding (3, 0) serves only when it is
    // absent.
    const TNamePlatformList *windows = GetNamePlatformList(3, 1);
    if (!windows)
        windows = GetNamePlatformList(3, 0);
    if (!windows)
        RaiseFontException(QStringLiteral("The name table holds no Windows platform to store names in"));
    // Collects each ID once, in order of first appearance: languages holding 1, 2, 256 and 2, 257
    // give 1, 2, 256, 257. The first match in this order is reused, which need not be the lowest
    // ID.
    std::vector<quint16> ids;
    for (int l = 0; l < windows->Count(); ++l)
        for (int f = 0; f < windows->Get(l)->Count(); ++f)
            if (std::find(ids.begin(), ids.end(), windows->Get(l)->Get(f)->NameID) == ids.end())
                ids.push_back(windows->Get(l)->Get(f)->NameID);
    for (quint16 id : ids)
        if (MayReuse(id, aValidNameIds) && HoldsExactly(*windows, id, aNames))
            return id;
    // The ID is unused on every platform, so storing the names also on the Macintosh lists
    // overwrites nothing.
    const quint16 id = GetNextAvailableFontSpecificNameId();
    FromSingleNameList(aNames, id);
    return id;
}

quint16 TNameList::GetNextAvailableFontSpecificNameId() const
{
    // The last ID tried is 65534; 65535 is never handed out.
    for (quint32 id = kFirstFontSpecificNameId; id < 0xFFFF; ++id) {
        const bool used = std::any_of(fPlatforms.begin(), fPlatforms.end(),
                                      [id](const std::unique_ptr<TNamePlatformList> &p) {
                                          return p->ContainsNameId(quint16(id));
                                      });
        if (!used)
            return quint16(id);
    }
    // This call must not return, as the function has no value left to give.
    RaiseFontException(QStringLiteral("The name table holds no free name ID"));
}

} // namespace vt
