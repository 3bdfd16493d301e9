// Four-letter tags of sfnt tables, variation axes, scripts, languages,
// features and vendors; the known sfnt tables and variation axes; lookup kinds
// of the layout model and the GPOS value formats.
#pragma once

#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <array>

namespace vt {

// At most four 8-bit characters; in normal form exactly four, shorter text
// padded with blanks. Tags compare through their big-endian 32-bit value, so
// "abc" and "abc " are the same tag.
struct TTag {
    quint8 Length = 0;
    std::array<char, 4> Chars{};

    TTag() = default;
    // The first four bytes of the literal, as they stand (not padded).
    TTag(const char *bytes);
    static TTag FromBytes(const char *bytes, int length);
    QByteArray Bytes() const { return QByteArray(Chars.data(), Length); }

    bool operator==(const TTag &other) const;
    bool operator<(const TTag &other) const;
};

TTag NormalizeTag(const TTag &tag);
// Four characters, each byte the character of the same code.
QString TagToString(const TTag &tag);
QString TagLastTwoChars(const TTag &tag);
// Padded with blanks, converted to Windows-1252 and cut to four characters.
TTag StringToTag(const QString &text);
TTag TextToTag(const QString &text);
// The first character in the highest byte ("wght" is $77676874).
quint32 TagToUInt32(const TTag &tag);
// The bytes of v from the lowest to the highest become the four characters.
TTag UInt32ToTag(quint32 v);
bool SameTag(const TTag &a, const TTag &b);
// -1, 0, 1 comparing the 32-bit forms as unsigned numbers.
int CompareTags(const TTag &a, const TTag &b);

// For valid user text (see IsValidTagText), four blanks overwritten by its
// first characters; otherwise false and the tag is left alone.
bool TryTextToTag(const QString &text, TTag &tag);
// z000 to z999 and zz00 to zz99: placeholder tags the feature-set optimizer
// deletes.
bool IsTemporaryZTag(const TTag &tag);

// The known sfnt tables: identifier (0 for an unknown tag) and description
// (empty for an unknown tag). The tag is compared exactly as given.
struct TKnownTableTag {
    const char *Tag;
    int Id;
    const char *Description;
};
inline constexpr int kKnownTableTagCount = 100;
extern const TKnownTableTag KnownTableTags[kKnownTableTagCount];
inline constexpr int kTableIdHead = 6;
int TableIdOfTag(const TTag &tag);
QString TableDescriptionOfTag(const TTag &tag);

struct TVariationAxisRecord {
    bool Registered;
    const char *Tag;
    const char *Name;
    const char *Description;
};
inline constexpr int kVariationAxisCount = 39;
extern const TVariationAxisRecord VariationAxes[kVariationAxisCount];
// Exact, case-sensitive tag comparison; false and an empty name otherwise.
bool TryGetAxisNameByTag(const TTag &tag, QString &name);

namespace fdt {
// Four bytes, one at a time.
TTag ReadTag(QIODevice &stream);
// The four characters of the normalised tag.
void WriteTag(QIODevice &stream, const TTag &tag);
} // namespace fdt
TTag ReadTag(TByteReader &reader);
void WriteTag(TByteWriter &writer, const TTag &tag);

// Lookup kinds of the layout model: 0 unknown, 1..8 GPOS, 11..17 GSUB,
// 255 an extension lookup.
QString LookupKindName(int kind);
bool IsGPOSLookupKind(int kind);
bool IsGSUBLookupKind(int kind);
bool IsUnknownLookupKind(int kind);
bool IsContextLookupKind(int kind);
bool IsAnyContextLookupKind(int kind);
// The OpenType lookup type of a kind, 0 for others.
int LookupKindToLookupType(int kind);
// The type and the table flag (0 GPOS, 1 otherwise).
void LookupKindToTableAndType(int kind, int &table, int &lookupType);
inline constexpr int kLookupKindIconBase = 180;
int LookupKindIconIndex(int kind);

// Bit n of a GPOS ValueFormat is the value of ordinal n.
enum TValueFormat : quint8 {
    vfXPlacement, vfYPlacement, vfXAdvance, vfYAdvance, vfXPlaDevice, vfYPlaDevice, vfXAdvDevice, vfYAdvDevice,
    vfReserved
};
using TValueFormats = TEnumSet<TValueFormat, quint16>;
// "[XPlacement,XAdvance]"; bits above 7 are not named.
QString ValueFormatToString(quint16 flags);
// 2 bytes for each of the bits 0 to 7 that is set.
int ValueRecordSize(quint16 flags);

} // namespace vt
