// Fixed character tables and their look-ups: Mac OS Roman with the 258
// standard Macintosh glyph names of the post table, the character set assumed
// for Type 1 fonts, Adobe StandardEncoding, the symbol-font code area, the
// code-page bits of the OS/2 table and the Windows language identifiers with
// their ISO codes. "The system's code page" here is always Windows-1252.
#pragma once

#include <QByteArray>
#include <QString>

namespace vt {

// One of the 258 standard Macintosh glyphs: the code point of its Mac OS
// Roman character (-1 for .notdef, .null, nonmarkingreturn and the Apple logo),
// its Mac OS Roman code (-1 for .notdef and the 32 glyphs from Lslash to dcroat
// that Mac OS Roman lacks) and its name.
struct TMacintoshCharacterRecord {
    int Unicode;
    qint16 MacChar;
    const char *PostScriptName;
};
using TheTheMacintoshCharacterSets = TMacintoshCharacterRecord;
inline constexpr int kMacintoshGlyphCount = 258;
extern const TMacintoshCharacterRecord MacintoshCharacterSets[kMacintoshGlyphCount];

// The code point of the last row with that Mac OS Roman code; -1 when none.
int MacRomanToUnicode(int code);
// The Mac OS Roman code of the first row with that code point; U+0000 gives 0,
// U+000D 13, the euro sign 219, everything else -1.
int UnicodeToMacRoman(int codePoint);
// Line feeds and carriage returns copied; characters outside Mac OS Roman
// tried through their Windows-1252 byte, dropped when that fails too.
QByteArray StringToMacRoman(const QString &text);
QString MacRomanToString(const QByteArray &bytes);

// Adobe StandardEncoding to Unicode; -1 outside the encoding.
int AdobeStandardEncodingToUnicode(int code);

// The 245 characters of the Type 1 character set by index.
inline constexpr int kType1CharacterCount = 245;
int Type1IndexToCodePoint(int index);
int Type1CodePointToIndex(int codePoint);

// Symbol fonts keep their characters at $F000..$F0FF.
int SymbolCodePointToUnicode(int code);
int UnicodeToSymbolCodePoint(int codePoint);

// The code pages of the OS/2 ulCodePageRange fields (descriptions in UTF-8).
struct TheCodepageRecord {
    int CodePage;
    int Bit;
    const char *Description;
};
inline constexpr int kCodepageRecordCount = 31;
extern const TheCodepageRecord CodepageRecords[kCodepageRecordCount];
// The bit of a code page, -1 when absent.
int CodePageToRangeBit(int codePage);

struct TDefaultLangRecord {
    int LCID;
    const char *ISO639_1or2;
};
extern const TDefaultLangRecord DefaultLanguages[8];

// The language codes of Glyphs sources.
struct TGlyphsLangRecord {
    int LCID;
    const char *ISO639_3;
};
extern const TGlyphsLangRecord GlyphsLanguages[8];

// The Windows locale identifiers with language, region and English name.
struct TLocaleLanguageRecord {
    int LCID;
    const char *ISO639_1or2;
    const char *ISO3166;
    const char *LCStr;
};
inline constexpr int kLocaleLanguageCount = 205;
extern const TLocaleLanguageRecord LocaleLanguages[kLocaleLanguageCount];

int LanguageCodeToDefaultId(const QString &code);
QString DefaultIdToLanguageCode(int lcid);
int GlyphsLanguageToLanguageId(const QString &code);
QString LanguageIdToGlyphsLanguage(int lcid);
// "en", "en-GB"; "??" when unknown.
QString LanguageIdToLocaleTag(int lcid);
int LocaleTagToLanguageId(const QString &tag);
// "English - United Kingdom"; "Unknown [12345]" when unknown.
QString LanguageIdToName(int lcid);

} // namespace vt
