/*
 * Holds localized strings and moves them to and from binary streams. One container keys its
 * entries by language and name ID, the other by language alone, and both own them through unique
 * pointers. Lookups scan linearly and return the first match; the overwriting setters and the
 * default-language helpers build on them. Every load clears the container first. The record list
 * and the older single-name form share one reader that stops quietly at a cut-off record, while
 * the current single-name form throws. Entry pointers survive growth and sorting, but not
 * deletion, clearing, assignment or reloading.
 */
#include "model/vocabulary/FontDataTypes.namelists.h"

#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QIODevice>
#include <algorithm>

namespace vt {

using namespace fdt;

namespace {

// Reads length UTF-16LE code units. Returns false, reading nothing further,
// when the stream holds fewer bytes than that.
bool TryReadUtf16LE(QIODevice &aStream, qint32 aLength, QString &aText)
{
    aText.clear();
    // A zero or negative length counts as an empty text, not as a failure, so the caller carries
    // on with the next record.
    if (aLength <= 0)
        return true;
    const qint64 byteCount = qint64(aLength) * 2;
    // Checking before the buffer is allocated keeps a huge length in a damaged stream from
    // claiming memory. A negative remaining size skips the check, and the byte count returned by
    // the read decides instead.
    const qint64 remaining = StreamRemaining(aStream);
    if (remaining >= 0 && remaining < byteCount)
        return false;
    QByteArray bytes(byteCount, Qt::Uninitialized);
    if (aStream.read(bytes.data(), byteCount) != byteCount)
        return false;
    aText.resize(aLength);
    // The low byte comes first: 0x41 0x04 becomes U+0441. Without the quint8 casts a byte such as
    // 0xE9 could sign-extend and overwrite the high half.
    for (qint32 i = 0; i < aLength; ++i)
        aText[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
    return true;
}

// Reads an int32 only when four bytes remain.
bool TryReadInteger(QIODevice &aStream, qint32 &aValue)
{
    // On false the stream has not moved and aValue keeps its old value.
    const qint64 remaining = StreamRemaining(aStream);
    if (remaining >= 0 && remaining < 4)
        return false;
    aValue = ReadInteger(aStream);
    return true;
}

// The record layout shared by TNameInfoList and the older name form: count,
// then language, name ID, length and text per record.
template <class Add>
void ReadRecords(QIODevice &aStream, Add add)
{
    qint32 count = 0;
    if (!TryReadInteger(aStream, count))
        return;
    // A negative count reads nothing, and a count that is too large ends at the first incomplete
    // record. The callback runs only after all four parts are read, so a cut-off record is never
    // added in part.
    for (qint32 i = 0; i < count; ++i) {
        qint32 language = 0, nameId = 0, length = 0;
        QString text;
        if (!TryReadInteger(aStream, language) || !TryReadInteger(aStream, nameId) ||
            !TryReadInteger(aStream, length) || !TryReadUtf16LE(aStream, length, text))
            return;
        add(language, nameId, text);
    }
}

// Writes the code units alone; the caller must write the length first, counted in code units and
// not in bytes or characters. A character outside the BMP counts as two.
void WriteUtf16LE(QIODevice &aStream, const QString &aText)
{
    QByteArray bytes(aText.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const char16_t u = aText[i].unicode();
        bytes[2 * i] = char(u & 0xFF);
        bytes[2 * i + 1] = char(u >> 8);
    }
    aStream.write(bytes);
}

} // namespace

// --- TNameInfoList ---------------------------------------------------------------

TNameInfo *TNameInfoList::AddName(qint32 aLanguageID, qint32 aNameID, const QString &aContent)
{
    // Looking up first makes this an update when the pair exists: the record keeps its position
    // and only its text changes.
    TNameInfo *info = FindByLangName(aLanguageID, aNameID);
    if (!info) {
        fItems.push_back(std::make_unique<TNameInfo>());
        info = fItems.back().get();
    }
    info->LanguageID = aLanguageID;
    info->NameID = aNameID;
    info->NameString = aContent;
    return info;
}

// Ends in the same state as AddName, which also looks up the pair. In TSingleNameList the two
// differ, because AddName there appends without looking.
TNameInfo *TNameInfoList::ForceName(qint32 aLanguageID, qint32 aNameID, const QString &aContent)
{
    if (TNameInfo *info = FindByLangName(aLanguageID, aNameID)) {
        info->NameString = aContent;
        return info;
    }
    return AddName(aLanguageID, aNameID, aContent);
}

// Loading can bring in several records with the same pair; the first in list order wins. Returns
// null when there is none.
TNameInfo *TNameInfoList::FindByLangName(qint32 aLanguageId, qint32 aNameId) const
{
    for (const auto &item : fItems)
        if (item->LanguageID == aLanguageId && item->NameID == aNameId)
            return item.get();
    return nullptr;
}

void TNameInfoList::DeleteByLanguageName(qint32 aLanguageID, qint32 aNameID)
{
    // Runs backwards because Delete shifts the later records down; a forward loop would skip the
    // one after each hit. Removes duplicates of the pair too.
    for (int i = Count() - 1; i >= 0; --i)
        if (fItems[size_t(i)]->LanguageID == aLanguageID && fItems[size_t(i)]->NameID == aNameID)
            Delete(i);
}

QString TNameInfoList::DefaultName(qint32 aNameID) const
{
    const TNameInfo *info = FindByLangName(cDefaultNameLanguage, aNameID);
    // A missing record and a record with empty text both give an empty string; Exists tells them
    // apart.
    return info ? info->NameString : QString();
}

void TNameInfoList::SetDefaultName(qint32 aNameID, const QString &aContent)
{
    ForceName(cDefaultNameLanguage, aNameID, aContent);
}

// Overwrites or adds one record per non-default language. Records of this name ID in languages
// absent from aSingleNameList stay as they are.
void TNameInfoList::AddNonDefault(const TSingleNameList &aSingleNameList, qint32 aNameID)
{
    for (int i = 0; i < aSingleNameList.Count(); ++i) {
        const TSingleName *name = aSingleNameList.Item(i);
        if (!name->IsDefault())
            ForceName(name->Language, aNameID, name->Value);
    }
}

void TNameInfoList::Assign(const TNameInfoList &aSource)
{
    // Without this test, Clear would empty the source before it is copied.
    if (&aSource == this)
        return;
    Clear();
    // Copies go through AddName, so duplicate pairs in the source merge: the first one's position
    // is kept with the last one's text.
    for (const auto &item : aSource.fItems)
        AddName(item->LanguageID, item->NameID, item->NameString);
}

// Orders by name ID, then by language. Stability matters for duplicate pairs: their order is kept,
// so FindByLangName still returns the same record.
void TNameInfoList::SortByNameId()
{
    std::stable_sort(fItems.begin(), fItems.end(), [](const auto &a, const auto &b) {
        if (a->NameID != b->NameID)
            return a->NameID < b->NameID;
        return a->LanguageID < b->LanguageID;
    });
}

void TNameInfoList::LoadFromStream(QIODevice &aStream)
{
    Clear();
    // Appends directly instead of calling AddName, so duplicate pairs in the stream are kept as
    // they were stored.
    ReadRecords(aStream, [this](qint32 language, qint32 nameId, const QString &text) {
        auto info = std::make_unique<TNameInfo>();
        info->LanguageID = language;
        info->NameID = nameId;
        info->NameString = text;
        fItems.push_back(std::move(info));
    });
}

void TNameInfoList::SaveToStream(QIODevice &aStream) const
{
    WriteInteger(aStream, qint32(fItems.size()));
    for (const auto &item : fItems) {
        WriteInteger(aStream, item->LanguageID);
        WriteInteger(aStream, item->NameID);
        WriteInteger(aStream, qint32(item->NameString.size()));
        WriteUtf16LE(aStream, item->NameString);
    }
}

void TNameInfoList::UpdateTagsToV5()
{
    // The plain placeholders go first, so that the not-localized forms can
    // take over the plain names afterwards.
    static const struct {
        const char *from, *to;
    } steps[] = {
        {"<Font Family>", "<Font Family Localized>"},
        {"<Font Family Not Localized>", "<Font Family>"},
        {"<Font Subfamily>", "<Localized>"},
        {"<Font Subfamily Not Localized>", "<Font Subfamily>"},
    };
    // The steps run in table order on each text: "<Font Family>" becomes the localized form before
    // "<Font Family Not Localized>" turns into "<Font Family>". Run this only once per list; a
    // second run would take the new plain placeholders for old ones and convert them again.
    for (const auto &item : fItems)
        for (const auto &step : steps)
            item->NameString.replace(QString::fromLatin1(step.from), QString::fromLatin1(step.to),
                                     Qt::CaseInsensitive);
}

// --- TSingleNameList -------------------------------------------------------------

QString TSingleNameList::DefaultName() const
{
    const TSingleName *name = FindName(cDefaultNameLanguage);
    return name ? name->Value : QString();
}

int TSingleNameList::NonDefaultCount() const
{
    return int(std::count_if(fItems.begin(), fItems.end(), [](const auto &n) { return !n->IsDefault(); }));
}

// Appends without checking for the language, so duplicates are possible; ForceName is the call
// that avoids them.
TSingleName *TSingleNameList::AddName(qint32 aLanguage, const QString &aValue)
{
    fItems.push_back(std::make_unique<TSingleName>(aLanguage, aValue));
    return fItems.back().get();
}

TSingleName *TSingleNameList::FindName(qint32 aLanguage) const
{
    for (const auto &item : fItems)
        if (item->Language == aLanguage)
            return item.get();
    return nullptr;
}

QString TSingleNameList::NameByLanguage(qint32 aLanguage) const
{
    const TSingleName *name = FindName(aLanguage);
    return name ? name->Value : QString();
}

TSingleName *TSingleNameList::ForceName(qint32 aLanguage, const QString &aValue)
{
    // With duplicates only the first entry is changed, the same one that FindName and
    // NameByLanguage read.
    if (TSingleName *name = FindName(aLanguage)) {
        name->Value = aValue;
        return name;
    }
    return AddName(aLanguage, aValue);
}

void TSingleNameList::DeleteName(qint32 aLanguage)
{
    std::erase_if(fItems, [&](const auto &n) { return n->Language == aLanguage; });
}

// Drops entries whose text has no characters at all; one made of blanks stays.
void TSingleNameList::ClearEmpty()
{
    std::erase_if(fItems, [](const auto &n) { return n->Value.isEmpty(); });
}

void TSingleNameList::ClearNonDefault()
{
    std::erase_if(fItems, [](const auto &n) { return !n->IsDefault(); });
}

// Adds to aLanguages without clearing it, so calls on several lists build up the union of their
// languages.
void TSingleNameList::CollectLanguages(TIntegerList &aLanguages) const
{
    for (const auto &item : fItems)
        aLanguages.AddUnique(item->Language);
}

void TSingleNameList::CollectLanguages(QList<qint32> &aLanguages) const
{
    for (const auto &item : fItems)
        if (!aLanguages.contains(item->Language))
            aLanguages.append(item->Language);
}

void TSingleNameList::Assign(const TSingleNameList &aSource)
{
    if (&aSource == this)
        return;
    // Unlike TNameInfoList::Assign this keeps duplicates and order, since AddName only appends.
    Clear();
    for (const auto &item : aSource.fItems)
        AddName(item->Language, item->Value);
}

void TSingleNameList::SortByLanguage()
{
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return a->Language < b->Language; });
}

bool TSingleNameList::Same(TSingleNameList &aOther)
{
    // Sorting makes the pairwise comparison independent of insertion order. It comes before the
    // count test, so both lists end up sorted even when the result is false.
    SortByLanguage();
    aOther.SortByLanguage();
    if (Count() != aOther.Count())
        return false;
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i]->Language != aOther.fItems[i]->Language || fItems[i]->Value != aOther.fItems[i]->Value)
            return false;
    return true;
}

void TSingleNameList::LoadFromStream(QIODevice &aStream, bool aFromVX14Alfa)
{
    Clear();
    if (aFromVX14Alfa) {
        ReadRecords(aStream, [this](qint32 language, qint32, const QString &text) { AddName(language, text); });
        return;
    }
    // The entries read before an exception stay in the list, so after a failed load it holds a
    // partial result.
    const qint32 count = ReadInteger(aStream);
    for (qint32 i = 0; i < count; ++i) {
        // An entry takes at least eight bytes; a count the stream cannot hold
        // ends with the read error instead of a run of empty entries.
        const qint64 remaining = StreamRemaining(aStream);
        if (remaining >= 0 && remaining < 8)
            throw EStreamReadError(QStringLiteral("Stream read error"));
        // Read into a variable first because C++ leaves the evaluation order of arguments open; as
        // two arguments, the text could be read before the language.
        const qint32 language = ReadInteger(aStream);
        AddName(language, ReadString(aStream));
    }
}

void TSingleNameList::SaveToStream(QIODevice &aStream) const
{
    // Writes only the current form, so the result must be loaded with aFromVX14Alfa set to false.
    WriteInteger(aStream, qint32(fItems.size()));
    for (const auto &item : fItems) {
        WriteInteger(aStream, item->Language);
        WriteString(aStream, item->Value);
    }
}

} // namespace vt
