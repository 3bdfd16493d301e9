/*
 * Keeps a list of tag colours and resolves tag objects against it. A tag's data word is a colour
 * or a list position depending on its type, so the two must be read together. Index tags store a
 * position, not an entry, so deleting or reordering entries changes the colour they show. Tag
 * objects call their handler whenever type or data changes; of the list's own operations only
 * Assign does so.
 */
#include "model/vocabulary/TagSettings.h"

#include "model/vocabulary/FontDataTypes.streams.h"

#include <QtEndian>
#include <cmath>

namespace vt {

namespace {

struct TTagDefault {
    const char *fDescription;
    TAlphaColor fColor;
};

constexpr TTagDefault kDefaultTags[] = {
    {"Important", 0xFFFF6666}, {"Incomplete", 0xFFFFC066}, {"Completed", 0xFF99FF9A},
    {"Review", 0xFFCD99FF},    {"Workspace", 0xFF99FEFF},
};

constexpr TTagDefault kGlyphTags[] = {
    {"Red", 0xFFE1683F},         {"Orange", 0xFFFDB149},    {"Brown", 0xFFB8955C},
    {"Yellow", 0xFFF9EB33},      {"Light Green", 0xFFBCF581}, {"Dark Green", 0xFF3BA73B},
    {"Cyan", 0xFF3FADFB},        {"Blue", 0xFF335CE6},      {"Purple", 0xFF9945D4},
    {"Pink", 0xFFFB7DBC},        {"Light Gray", 0xFFCCCCCC}, {"Dark Gray", 0xFF666666},
};

struct TNamedColor {
    const char *fName;
    int fRed, fGreen, fBlue;
};

// Names for new colours; when several lie close, the last one names it.
constexpr TNamedColor kNamedColors[] = {
    {"Red", 0xFF, 0x99, 0x99},       {"Blue", 0x9A, 0x99, 0xFF},    {"Light Green", 0x9A, 0xFF, 0x99},
    {"Orchid", 0xFF, 0x99, 0xCD},    {"Cyan", 0x99, 0xFF, 0xFF},    {"Cyan", 0x99, 0xCD, 0xFF},
    {"Magenta", 0xFF, 0x99, 0xFD},   {"Yellow", 0xFF, 0xFE, 0x99},  {"Orange", 0xFF, 0xCC, 0x99},
    {"Sulu", 0xCD, 0xFF, 0x99},      {"Aquamarine", 0x99, 0xFF, 0xCD}, {"Rose", 0xFF, 0x99, 0xCC},
    {"Yellow", 0xF7, 0xFF, 0x00},    {"Purple", 0x80, 0x17, 0xC9},  {"Pink", 0xFA, 0x5C, 0xAB},
    {"Green", 0xAB, 0xF2, 0x61},     {"Dark Gray", 0x40, 0x40, 0x40},
};

// Inclusive radius in RGB space: a difference of 18 in all three channels (about 31.2) still
// matches, 19 (about 32.9) does not.
constexpr double kNamedColorDistance = 32.0;
constexpr qint32 kTagListVersion = 1;
// A colour and an empty description: the least an entry occupies.
constexpr qint64 kMinEntryBytes = 8;

} // namespace

int TTagEntry::DefaultIndex() const
{
    for (int i = 0; i < int(std::size(kDefaultTags)); ++i) {
        if (kDefaultTags[i].fColor == fTagColor)
            return i;
    }
    return -1;
}

TTagSettings::TTagSettings()
{
    Reset();
}

void TTagSettings::AddEntry(TAlphaColor aColor, const QString &aDescription)
{
    TTagEntry &entry = AddTag();
    entry.fTagColor = aColor;
    entry.fTagDescription = aDescription;
}

void TTagSettings::Reset()
{
    Clear();
    for (const TTagDefault &tag : kDefaultTags)
        AddEntry(tag.fColor, QString::fromLatin1(tag.fDescription));
}

void TTagSettings::InitGlyphs()
{
    Clear();
    for (const TTagDefault &tag : kGlyphTags)
        AddEntry(tag.fColor, QString::fromLatin1(tag.fDescription));
}

// Entries are held by pointer, so the returned reference survives later growth of the list, until
// that entry is removed.
TTagEntry &TTagSettings::AddTag()
{
    fItems.push_back(std::make_unique<TTagEntry>());
    return *fItems.back();
}

TAlphaColor TTagSettings::TagColor(int aTagIndex) const
{
    return ValidIndex(aTagIndex) ? fItems[size_t(aTagIndex)]->fTagColor : 0;
}

// Looks for an exact match first, alpha included, and only then adds an entry. With the default
// tags, 0xFFFF6666 returns 0 and leaves the list unchanged.
int TTagSettings::ForceColor(TAlphaColor aColor)
{
    for (int i = 0; i < Count(); ++i) {
        if (fItems[size_t(i)]->fTagColor == aColor)
            return i;
    }
    const int red = int((aColor >> 16) & 0xFF);
    const int green = int((aColor >> 8) & 0xFF);
    const int blue = int(aColor & 0xFF);
    QString name;
    // Runs to the end without stopping, so a later match replaces an earlier one: 0xFFFF99CC first
    // matches "Orchid" at distance 1, then "Rose" at 0. Alpha plays no part here.
    for (const TNamedColor &named : kNamedColors) {
        const double dr = red - named.fRed;
        const double dg = green - named.fGreen;
        const double db = blue - named.fBlue;
        if (std::sqrt(dr * dr + dg * dg + db * db) <= kNamedColorDistance)
            name = QString::fromLatin1(named.fName);
    }
    // Taken before the entry is added, so it is both the new position and the number in the
    // fallback text: "Tag 5" in a list of five.
    const int index = Count();
    AddEntry(aColor, name.isEmpty() ? QStringLiteral("Tag %1").arg(index) : name);
    return index;
}

// Adding, deleting and Assign do not maintain the stored indices; new entries hold -1 until this
// runs.
void TTagSettings::RebuildIds()
{
    for (int i = 0; i < Count(); ++i)
        fItems[size_t(i)]->fItemIndex = i;
}

void TTagSettings::Assign(const TTagSettings &aSettings)
{
    // The copies are completed before they replace the old entries. Assigning a list to itself
    // copies nothing but still signals.
    if (&aSettings != this) {
        std::vector<std::unique_ptr<TTagEntry>> copies;
        for (const auto &entry : aSettings.fItems) {
            auto copy = std::make_unique<TTagEntry>();
            copy->fTagColor = entry->fTagColor;
            copy->fTagDescription = entry->fTagDescription;
            copies.push_back(std::move(copy));
        }
        fItems = std::move(copies);
    }
    Changed();
}

void TTagSettings::Changed()
{
    if (fOnChange)
        fOnChange(*this);
}

void TTagSettings::SaveToStream(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, kTagListVersion);
    fdt::WriteInteger(aStream, Count());
    for (const auto &entry : fItems) {
        fdt::WriteCardinal(aStream, entry->fTagColor);
        fdt::WriteString(aStream, entry->fTagDescription);
    }
}

void TTagSettings::LoadFromStream(QIODevice &aStream)
{
    Clear();
    char versionBytes[4];
    fdt::ReadBytesChecked(aStream, versionBytes, sizeof versionBytes);
    if (qFromLittleEndian<qint32>(versionBytes) != kTagListVersion)
        return;
    const qint32 count = fdt::ReadInteger(aStream);
    // A negative count adds no entries.
    for (qint32 i = 0; i < count; ++i) {
        // The count is not trusted: an entry that cannot be there ends the
        // block as cut short instead of adding empty entries without end.
        const qint64 remaining = fdt::StreamRemaining(aStream);
        if (remaining >= 0 && remaining < kMinEntryBytes)
            throw EStreamReadError(QStringLiteral("Stream read error"));
        TTagEntry &entry = AddTag();
        entry.fTagColor = fdt::ReadCardinal(aStream);
        entry.fTagDescription = fdt::ReadString(aStream);
    }
}

// Compares all 32 bits, alpha included, and sets aIndex to -1 when nothing matches.
bool TryDefaultTagIndexOfColor(TAlphaColor aColor, int &aIndex)
{
    for (int i = 0; i < int(std::size(kGlyphTags)); ++i) {
        if (kGlyphTags[i].fColor == aColor) {
            aIndex = i;
            return true;
        }
    }
    aIndex = -1;
    return false;
}

void TTagObject::Changed()
{
    if (fOnChange)
        fOnChange(*this);
}

void TTagObject::SetTagType(TTagType aValue)
{
    if (aValue == fTagType)
        return;
    fTagType = aValue;
    Changed();
}

void TTagObject::SetTagData(quint32 aData)
{
    if (aData == fTagData)
        return;
    fTagData = aData;
    Changed();
}

TAlphaColor TTagObject::TagColor() const
{
    switch (fTagType) {
    case ttCustom:
        return fTagData;
    case ttIndex:
        // Data above INT32_MAX would not fit a valid index, so it gives 0, as does a tag without a
        // list.
        return (fTags && fTagData <= quint32(INT32_MAX)) ? fTags->TagColor(int(fTagData)) : 0;
    default:
        return 0;
    }
}

// Each setter signals separately, so the handler can run twice, the first time with the new type
// and the old data.
void TTagObject::SetTagColor(TAlphaColor aColor)
{
    SetTagType(ttCustom);
    SetTagData(aColor);
}

int TTagObject::TagIndex() const
{
    return fTagType == ttIndex ? int(fTagData) : -1;
}

void TTagObject::SetTagIndex(int aIndex)
{
    if (aIndex < 0) {
        SetTagType(ttNone);
        return;
    }
    SetTagType(ttIndex);
    SetTagData(quint32(aIndex));
}

// Sets both fields before signalling once. The list binding and the handler are not copied, so an
// index is resolved against this object's own list.
void TTagObject::Assign(const TTagObject &aSource)
{
    if (fTagType == aSource.fTagType && fTagData == aSource.fTagData)
        return;
    fTagType = aSource.fTagType;
    fTagData = aSource.fTagData;
    Changed();
}

bool TTagObject::EqualsEx(const TTagObject &aTagObject) const
{
    if (fTagType == ttNone && aTagObject.fTagType == ttNone)
        return true;
    if (fTagType == ttIndex && aTagObject.fTagType == ttIndex)
        return TagIndex() == aTagObject.TagIndex();
    return false;
}

void TTagObject::SaveToStream(QIODevice &aStream) const
{
    fdt::WriteWord(aStream, quint16(fTagType));
    fdt::WriteCardinal(aStream, fTagData);
}

void TTagObject::LoadFromStream(QIODevice &aStream)
{
    // Both values are read before either is stored, so an exception while reading leaves the tag
    // as it was.
    const quint16 type = fdt::ReadWord(aStream);
    const quint32 data = fdt::ReadCardinal(aStream);
    // A type this program does not know reads as no tag.
    SetTagType(type <= ttIndex ? TTagType(type) : ttNone);
    SetTagData(data);
}

} // namespace vt
