// Character-level services between the Unicode data and fonts: the character
// map of an installed font face (its raw 'cmap' table) with glyph, previous-
// and next-character look-ups; conversions between Unicode and the double-byte
// code pages; the test for undefined code points; the OpenType mirroring pairs
// and the Arabic joining types of "ArabicShaping.txt".
#pragma once

#include "model/vocabulary/FontDataTypes.enums.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;
class QRawFont;

namespace vt {

class TUnicodeBlock;
class TUnicodeBlocks;

enum class TPreferredMapping {
    pmUndefined, pmMicrosoftBMP, pmMicrosoftFull, pmSymbol, pmMicrosoftShiftJis, pmMicrosoftPRC,
    pmMicrosoftBig5, pmMicrosoftWansung, pmMicrosoftJohab
};
using enum TPreferredMapping;

struct TCharacterMappingInfo {
    qint32 GlyphIndex = -1;
    qint32 UnicodeMappingIndex = -1; // position among the subtable's characters, in code order
    qint64 PreviousCharacterValue = -1;
    qint64 NextCharacterValue = -1;
};

struct TGlyphIndexAndCharMapping {
    qint32 GlyphIndex = -1;
    qint64 CharMapping = -1;
};

class TAvailableUnicodeBlock {
public:
    TAvailableUnicodeBlock() = default;
    ~TAvailableUnicodeBlock();
    TAvailableUnicodeBlock(const TAvailableUnicodeBlock &) = delete;
    TAvailableUnicodeBlock &operator=(const TAvailableUnicodeBlock &) = delete;

    bool FreeTheUnicodeBlock = false; // the entry owns TheUnicodeBlock
    TUnicodeBlock *TheUnicodeBlock = nullptr;
    qint64 FirstCharacter = 0;
    qint32 CharacterDisplayCount = 0;
};

class TFontCharacterMappings {
public:
    TFontCharacterMappings();
    ~TFontCharacterMappings();
    TFontCharacterMappings(const TFontCharacterMappings &) = delete;
    TFontCharacterMappings &operator=(const TFontCharacterMappings &) = delete;

    // Status: 0 read, -4 no installed face with that family name (or no font
    // data), -3 the face has no readable 'cmap'. The stream is empty after any failure.
    int GetFontDataMappings(const QString &aFontName, bool aIsBold, bool aIsItalic);
    int GetFontDataMappingsFromRawFont(const QRawFont &aFont);
    // Takes a raw 'cmap' table as read from a font (big-endian); -3 when empty.
    int SetMappingTable(const QByteArray &aCmap);

    TPreferredMapping GetPreferredMappingFromStream() const;
    TCharacterMappingInfo GetGlyphIndexFromStream(qint64 CharacterValue) const;
    TGlyphIndexAndCharMapping GetGlyphIndexFromGridUnicodeBlock(qint64 StartCharacterValue, qint64 Offset) const;
    void Clear();

    bool IsType1() const { return FIsType1; }
    bool IncludeAllUnicodeCharacters() const { return FIncludeAllUnicodeCharacters; }
    void SetIncludeAllUnicodeCharacters(bool aValue) { FIncludeAllUnicodeCharacters = aValue; }
    // The IDs of the last encoding record the preference scan read.
    int PrefPlatformID() const { return FPrefPlatformID; }
    int PrefPlatformSpecificEncodingID() const { return FPrefPlatformSpecificEncodingID; }

    const QByteArray &MappingData() const { return TheMappingStream->buffer(); }
    int UnicodeBlockCount() const { return int(TheAvailableUnicodeBlocks.size()); }
    TAvailableUnicodeBlock *GetKVUnicodeBlock(int Index) const { return TheAvailableUnicodeBlocks.at(size_t(Index)).get(); }
    std::vector<std::unique_ptr<TAvailableUnicodeBlock>> &AvailableUnicodeBlocks() { return TheAvailableUnicodeBlocks; }
    TUnicodeBlocks &UnicodeBlocksExtended() { return *TheUnicodeBlocksExtended; }

private:
    // The offset of the platform-3 subtable that matches the preference, or -1.
    qint64 PreferredSubtableOffset(TPreferredMapping aPreference) const;

    std::unique_ptr<QBuffer> TheMappingStream;
    bool FIsType1 = false;
    bool FIncludeAllUnicodeCharacters = false;
    mutable int FPrefPlatformID = -1;
    mutable int FPrefPlatformSpecificEncodingID = -1;
    std::vector<std::unique_ptr<TAvailableUnicodeBlock>> TheAvailableUnicodeBlocks;
    std::unique_ptr<TUnicodeBlocks> TheUnicodeBlocksExtended;
};

// Double-byte code pages (932, 936, 949, 950, 1361 and the other code pages
// the platform layer knows). A code of 256 or more is two bytes, high first.
// -1 when the code is negative, does not convert or gives more than one unit.
qint64 CodePageCharToUnicode(qint64 aCode, int aCodePage);
// A code point of the BMP converted to the code page: two bytes give
// first x 256 + second, one byte the byte; -1 when it has no form there.
qint64 UnicodeToCodePageChar(qint64 aCodePoint, int aCodePage);
// The text's bytes in the code page, each byte one character of the 8-bit
// code page (Windows-1252); empty when the text does not convert.
QString UnicodeToCodePageString(const QString &aText, int aCodePage);
// The reverse: when the text is empty or its first unit is above 255, every
// unit gives its high byte (when above 255) and its low byte; otherwise every
// unit its low byte. Empty when the bytes do not convert.
QString CodePageStringToUnicode(const QString &aText, int aCodePage);

// Whether the code point is undefined for the process-wide blocks and Unicode
// data; false while the blocks do not exist.
bool IsUndefinedCodePoint(qint64 aCodePoint);

class TOMPLPair {
public:
    TOMPLPair(quint32 aValue, quint32 aMirror) : UnicodeValue(aValue), Mirror(aMirror) {}
    quint32 UnicodeValue;
    quint32 Mirror;
};

// The OpenType mirroring pairs ("code; mirror # comment" lines, hexadecimal).
class TUnicodeOMPL {
public:
    void Clear();
    int Count() const { return int(fItems.size()); }
    const TOMPLPair *Item(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    bool SortedByCodepoint() const { return fSortedByCodepoint; }

    void LoadFromFile(const QString &Filename);
    void LoadFromStream(QIODevice &fsData);
    void LoadFromBytes(const QByteArray &aData);
    bool Exists(qint64 aCharMapping, quint32 &vMirror) const;

private:
    std::vector<std::unique_ptr<TOMPLPair>> fItems;
    bool fSortedByCodepoint = false;
};

class TKVUnicodeArabicShapingEntry {
public:
    TKVUnicodeArabicShapingEntry(quint32 aCodePoint, TOpenTypeJoiningTypes aType)
        : CodePoint(aCodePoint), JoiningType(aType) {}
    quint32 CodePoint;
    TOpenTypeJoiningTypes JoiningType;
};

class TUnicodeArabicShapingEntries {
public:
    void Clear();
    int Count() const { return int(fItems.size()); }
    const TKVUnicodeArabicShapingEntry *Item(int aIndex) const { return fItems.at(size_t(aIndex)).get(); }
    bool SortedByCodepoint() const { return fSortedByCodepoint; }

    // An absent file gives an empty list.
    void LoadFromFile(const QString &TheFilename);
    void LoadFromStream(QIODevice &fsData);
    void LoadFromBytes(const QByteArray &aData);
    TOpenTypeJoiningTypes GetArabicShapingEntry(qint64 aCharMapping) const;

private:
    std::vector<std::unique_ptr<TKVUnicodeArabicShapingEntry>> fItems;
    bool fSortedByCodepoint = false;
};

// The process-wide instances; the reference-data module creates, loads and owns them.
extern TUnicodeOMPL *GlobalUnicodeMirroring;
extern TUnicodeArabicShapingEntries *GlobalArabicShaping;

} // namespace vt
