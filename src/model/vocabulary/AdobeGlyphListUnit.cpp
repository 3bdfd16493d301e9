/*
 * Maps codepoints to glyph names and back, and old glyph names to new ones, from
 * semicolon-separated text lists. Loading replaces the entries, overriding renames or appends
 * them. Lookups by codepoint use a binary search while the sorted flag holds and a scan otherwise;
 * lookups by name go through a hash that is built on first need and dropped by the methods that
 * change or reorder entries. Call SortByCodepoint after loading to get the fast search.
 */
#include "model/vocabulary/AdobeGlyphListUnit.h"

#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/ReferenceText.h"

#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QStringList>
#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace vt {

TGlyphNames *GlobalGlyphList = nullptr;
TGlyphNames *GlobalGlyphNames = nullptr;
TLegacyGlyphNameList *GlobalLegacyGlyphNames = nullptr;

namespace {

// Hexadecimal of any number of digits without prefix; false for anything else
// and for values beyond 32 bits.
bool TryHexField(const QString &aText, qint32 &aValue)
{
    if (aText.isEmpty())
        return false;
    quint64 value = 0;
    for (QChar c : aText) {
        const char16_t u = c.unicode();
        int digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        else if (u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else
            return false;
        value = (value << 4) | quint64(digit);
        // Tested after each digit, so the value never exceeds 32 bits before the next shift,
        // however long the text is; leading zeros do no harm.
        if (value > 0xFFFFFFFFull)
            return false;
    }
    aValue = qint32(quint32(value));
    return true;
}

// The field after the first ";" up to the next one.
QString SecondField(const QString &aLine, qsizetype aFirstSemicolon)
{
    // For "0041;A;x" with the first semicolon at 4 the result is "A"; without a second semicolon
    // the rest of the line counts.
    const qsizetype next = aLine.indexOf(u';', aFirstSemicolon + 1);
    return next < 0 ? aLine.mid(aFirstSemicolon + 1) : aLine.mid(aFirstSemicolon + 1, next - aFirstSemicolon - 1);
}

QStringList LinesOfFile(const QString &aFilename, bool aUtf8, bool *aOk)
{
    const QByteArray data = ReadReferenceFile(aFilename, aOk);
    if (!aUtf8)
        return ReferenceTextLines(data);
    return Utf8TextLines(data);
}

} // namespace

// --- TGlyphNames ---------------------------------------------------------------

// The font loading thread and the main thread look names up at once, so the
// index is built and read under a lock.
struct TGlyphNames::TNameIndex {
    // Held for each use of the two fields below. The entry list is not covered, so it must not
    // change while another thread looks names up.
    std::mutex Lock;
    bool Valid = false;
    // The first entry in list order wins, as a scan of the list would find.
    QHash<QString, qint32> Codepoints;
};

TGlyphNames::TGlyphNames() : fNameIndex(std::make_unique<TNameIndex>()) {}

TGlyphNames::~TGlyphNames() = default;

void TGlyphNames::InvalidateNameIndex()
{
    const std::lock_guard<std::mutex> guard(fNameIndex->Lock);
    fNameIndex->Valid = false;
    // Emptying matters as much as the flag: the rebuild skips names already in the hash, so a
    // stale entry would win over the new one.
    fNameIndex->Codepoints.clear();
}

void TGlyphNames::Clear()
{
    fGlyphNames.clear();
    InvalidateNameIndex();
}

TGlyphName *TGlyphNames::GetItem(int Index) const
{
    if (Index < 0 || size_t(Index) >= fGlyphNames.size())
        throw std::out_of_range("List index out of bounds");
    return fGlyphNames[size_t(Index)].get();
}

void TGlyphNames::AddName(qint32 aCodepoint, const QString &aName, bool aOverride)
{
    // Done before the override branch, which returns early after changing a name.
    InvalidateNameIndex();
    if (aOverride) {
        if (TGlyphName *existing = GetItemByCodepoint(aCodepoint)) {
            existing->GlyphName = aName;
            return;
        }
    }
    // The flag promises ascending order to the binary search; an entry
    // appended below the last one breaks that promise, so the flag drops.
    if (fSortedByCodepoint && !fGlyphNames.empty() && aCodepoint < fGlyphNames.back()->Codepoint)
        fSortedByCodepoint = false;
    // Without aOverride a codepoint may occur more than once. Each entry is allocated on its own,
    // so pointers handed out stay valid while the vector grows or is sorted.
    fGlyphNames.push_back(std::make_unique<TGlyphName>(aCodepoint, aName));
}

void TGlyphNames::ParseLines(const QStringList &aLines, bool aOverride)
{
    for (const QString &line : aLines) {
        const qsizetype semi = line.indexOf(u';');
        const QString codeField = semi < 0 ? line : line.left(semi);
        if (codeField.isEmpty() || codeField.startsWith(u'#'))
            continue;
        qint32 code = 0;
        if (!TryHexField(codeField, code))
            continue;
        // A line without a semicolon still adds its codepoint, with an empty name.
        AddName(code, semi < 0 ? QString() : SecondField(line, semi), aOverride);
    }
    // Makes the next SortByCodepoint really sort, since it returns at once while the flag is set.
    fSortedByCodepoint = false;
}

void TGlyphNames::LoadFromFile(const QString &TheFilename)
{
    // Clearing comes before reading, so a file that cannot be read leaves an empty list;
    // OverrideFromFile keeps the entries in that case.
    Clear();
    bool ok = false;
    const QStringList lines = LinesOfFile(TheFilename, false, &ok);
    if (ok)
        ParseLines(lines, false);
    fSortedByCodepoint = false;
}

void TGlyphNames::LoadFromStream(QIODevice &StreamData) { LoadFromBytes(StreamData.readAll()); }

void TGlyphNames::LoadFromBytes(const QByteArray &aData)
{
    Clear();
    ParseLines(Utf8TextLines(aData), false);
}

void TGlyphNames::OverrideFromFile(const QString &aFilename)
{
    bool ok = false;
    const QStringList lines = LinesOfFile(aFilename, true, &ok);
    if (ok)
        ParseLines(lines, true);
    fSortedByCodepoint = false;
}

void TGlyphNames::SortByCodepoint()
{
    if (fSortedByCodepoint)
        return;
    // A stable sort keeps entries of equal codepoint in their earlier order, so the binary search
    // finds the same one as the scan did.
    std::stable_sort(fGlyphNames.begin(), fGlyphNames.end(),
                     [](const auto &a, const auto &b) { return a->Codepoint < b->Codepoint; });
    fSortedByCodepoint = true;
    // Order decides which entry a repeated name resolves to: a name listed first with 00A0 and
    // then with 0020 gives 00A0 before the sort and 0020 after it.
    InvalidateNameIndex();
}

TGlyphName *TGlyphNames::GetItemByCodepoint(qint32 aCodepoint) const
{
    if (fSortedByCodepoint) {
        const auto it = std::lower_bound(fGlyphNames.begin(), fGlyphNames.end(), aCodepoint,
                                         [](const auto &item, qint32 key) { return item->Codepoint < key; });
        return (it != fGlyphNames.end() && (*it)->Codepoint == aCodepoint) ? it->get() : nullptr;
    }
    for (const auto &item : fGlyphNames)
        if (item->Codepoint == aCodepoint)
            return item.get();
    return nullptr;
}

QString TGlyphNames::GetGlyphName(qint32 aCodepoint) const
{
    const TGlyphName *item = GetItemByCodepoint(aCodepoint);
    return item ? item->GlyphName : QString();
}

QString TGlyphNames::GetGlyphNameEx(qint64 TheCharacterMapping) const
{
    // Guards the narrowing to 32 bits; without it a larger value could wrap onto the codepoint of
    // another entry.
    if (TheCharacterMapping >= INT32_MIN && TheCharacterMapping <= INT32_MAX) {
        const QString name = GetGlyphName(qint32(TheCharacterMapping));
        if (!name.isEmpty())
            return name;
    }
    if (!IsUnicodeScalar(TheCharacterMapping))
        return {};
    // Pads to at least four digits: hexadecimal 41 gives u0041, 1F600 gives u1F600. An entry with
    // an empty name ends up here too.
    return QStringLiteral("u") + QString::number(TheCharacterMapping, 16).toUpper().rightJustified(4, u'0');
}

qint32 TGlyphNames::GetUnicodeValueBasic(const QString &GlyphName) const
{
    // Taken for the lookup as well as the build, since another thread may be filling the hash.
    const std::lock_guard<std::mutex> guard(fNameIndex->Lock);
    if (!fNameIndex->Valid) {
        fNameIndex->Codepoints.reserve(qsizetype(fGlyphNames.size()));
        for (const auto &item : fGlyphNames)
            if (!fNameIndex->Codepoints.contains(item->GlyphName))
                fNameIndex->Codepoints.insert(item->GlyphName, item->Codepoint);
        fNameIndex->Valid = true;
    }
    return fNameIndex->Codepoints.value(GlyphName, -1);
}

qint32 TGlyphNames::GetUnicodeValue(const QString &aName) const
{
    const qint32 value = GetUnicodeValueBasic(aName);
    return value != -1 ? value : CodePointOfPrefixedName(aName);
}

qint32 TGlyphNames::SearchPartOfName(const QString &SearchString, qint64 PreviousUnicodeValue, bool MatchCase,
                                     bool FindWholeWordsOnly, bool SearchBackward) const
{
    const QString needle = MatchCase ? SearchString : SearchString.toUpper();
    auto matches = [&](const TGlyphName &item) {
        const QString name = MatchCase ? item.GlyphName : item.GlyphName.toUpper();
        return FindWholeWordsOnly ? name == needle : name.contains(needle);
    };
    if (!SearchBackward) {
        // Returns the first hit in list order, not the nearest codepoint, so stepping from match
        // to match needs a sorted list. Start with -1 going forward and with a value above the
        // last codepoint going backward.
        for (const auto &item : fGlyphNames)
            if (item->Codepoint > PreviousUnicodeValue && matches(*item))
                return item->Codepoint;
    } else {
        for (auto it = fGlyphNames.rbegin(); it != fGlyphNames.rend(); ++it)
            if ((*it)->Codepoint < PreviousUnicodeValue && matches(**it))
                return (*it)->Codepoint;
    }
    return -1;
}

// --- TLegacyGlyphNameList --------------------------------------------------------

void TLegacyGlyphNameList::ParseLines(const QStringList &aLines)
{
    for (const QString &line : aLines) {
        const qsizetype semi = line.indexOf(u';');
        const QString newName = semi < 0 ? line : line.left(semi);
        if (newName.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString oldName = semi < 0 ? QString() : SecondField(line, semi);
        // The new name comes first in a line and the old one second; a line lacking either adds
        // nothing.
        if (oldName.isEmpty())
            continue;
        fItems.push_back(std::make_unique<TLegacyGlyphName>(newName, oldName));
    }
}

void TLegacyGlyphNameList::LoadFromFile(const QString &aFilename)
{
    Clear();
    bool ok = false;
    const QStringList lines = LinesOfFile(aFilename, false, &ok);
    if (ok)
        ParseLines(lines);
}

void TLegacyGlyphNameList::LoadFromStream(QIODevice &aStreamData) { LoadFromBytes(aStreamData.readAll()); }

void TLegacyGlyphNameList::LoadFromBytes(const QByteArray &aData)
{
    Clear();
    ParseLines(Utf8TextLines(aData));
}

QString TLegacyGlyphNameList::GetNewGlyphName(const QString &aOldGlyphName) const
{
    // The comparison is exact, and the first of several entries for one old name wins.
    for (const auto &item : fItems)
        if (item->GlyphNameOld == aOldGlyphName)
            return item->GlyphNameNew;
    return {};
}

} // namespace vt
