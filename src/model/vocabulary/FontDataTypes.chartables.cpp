/*
 * Converts between Unicode and the character numberings that fonts carry, and between Windows
 * language identifiers and language codes, by means of constant tables. The Mac OS Roman look-ups
 * and the Type 1 set build their tables on the first call and keep them until the program ends,
 * while the code-page and language look-ups walk their rows each time. The Mac string conversions
 * and the symbol-font pair also rely on the Windows-1252 byte functions. A failed look-up gives -1
 * for a number and an empty string for a language code; the locale tag and the language name fall
 * back to a visible placeholder instead.
 */
#include "model/vocabulary/FontDataTypes.chartables.h"

#include "model/vocabulary/FontDataTypes.ansi.h"

#include <QHash>
#include <QStringList>
#include <array>

namespace vt {

#include "model/vocabulary/generated/CharTables.inc"

// Bits 0 to 31 lie in ulCodePageRange1 and bits 32 to 63 in ulCodePageRange2, so code page 437
// with bit 63 is the top bit of the second field. The rows are sorted by code page, not by bit.
// Their number must match kCodepageRecordCount: missing rows would be filled with zeros, and code
// page 0 would then be found with bit 0.
const TheCodepageRecord CodepageRecords[kCodepageRecordCount] = {
    {437, 63, "US"},
    {708, 61, "Arabic; ASMO 708"},
    {737, 60, "Greek; former 437 G"},
    {775, 59, "MS-DOS Baltic"},
    {850, 62, "WE/Latin 1"},
    {852, 58, "Latin 2"},
    {855, 57, "IBM Cyrillic; primarily Russian"},
    {857, 56, "IBM Turkish"},
    {860, 55, "MS-DOS Portuguese"},
    {861, 54, "MS-DOS Icelandic"},
    {862, 53, "Hebrew"},
    {863, 52, "MS-DOS Canadian French"},
    {864, 51, "Arabic"},
    {865, 50, "MS-DOS Nordic"},
    {866, 49, "MS-DOS Russian"},
    {869, 48, "IBM Greek"},
    {874, 16, "Thai"},
    {932, 17, "JIS/Japan"},
    {936, 18, "Chinese: Simplified chars\u2014PRC and Singapore"},
    {949, 19, "Korean Wansung"},
    {950, 20, "Chinese: Traditional chars\u2014Taiwan and Hong Kong SAR"},
    {1250, 1, "Latin 2: Eastern Europe"},
    {1251, 2, "Cyrillic"},
    {1252, 0, "Latin 1"},
    {1253, 3, "Greek"},
    {1254, 4, "Turkish"},
    {1255, 5, "Hebrew"},
    {1256, 6, "Arabic"},
    {1257, 7, "Windows Baltic"},
    {1258, 8, "Vietnamese"},
    {1361, 21, "Korean Johab"},
};

// Each identifier and each code occurs once, so both directions of look-up agree.
// LanguageIdToLocaleTag asks this table first, which is why 1033 is written as plain "en" without
// a region.
const TDefaultLangRecord DefaultLanguages[8] = {
    {1043, "nl"}, {1033, "en"}, {1035, "fi"}, {1036, "fr"}, {1031, "de"}, {1032, "el"}, {1037, "he"}, {1038, "hu"},
};

// The set differs from DefaultLanguages: Arabic (3073) is only here and Greek (1032) only there,
// so an identifier known to one table may be unknown to the other.
const TGlyphsLangRecord GlyphsLanguages[8] = {
    {1043, "nld"}, {1033, "eng"}, {1035, "fin"}, {1036, "fra"},
    {1031, "deu"}, {1037, "heb"}, {1038, "hun"}, {3073, "ara"},
};

namespace {

// Indices 0..94 are U+0020..U+007E, 95..188 U+00A1..U+00FF without the soft
// hyphen, then these 56.
constexpr int kType1Tail[56] = {
    0x0131, 0x0141, 0x0142, 0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x0192, 0x02C6, 0x02C7, 0x02D8,
    0x02D9, 0x02DA, 0x02DB, 0x02DC, 0x02DD, 0x03C0, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A, 0x201C, 0x201D, 0x201E,
    0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A, 0x2044, 0x20AC, 0x2113, 0x2122, 0x2126, 0x212E, 0x2202,
    0x2206, 0x220F, 0x2211, 0x2212, 0x221A, 0x221E, 0x222B, 0x2248, 0x2260, 0x2264, 0x2265, 0x25CA, 0xFB01, 0xFB02,
};

// The parts add up to the array size: 95 characters from U+0020, 94 from U+00A1 and 56 from the
// tail make 245. Nothing checks the index while filling, so a change to a range or to the tail
// must keep this sum equal to kType1CharacterCount.
const std::array<int, kType1CharacterCount> &Type1Characters()
{
    static const std::array<int, kType1CharacterCount> table = [] {
        std::array<int, kType1CharacterCount> t{};
        int i = 0;
        for (int c = 0x20; c <= 0x7E; ++c)
            t[size_t(i++)] = c;
        // Skipping U+00AD shifts what follows by one: U+00AC has index 106 and U+00AE has index
        // 107.
        for (int c = 0xA1; c <= 0xFF; ++c) {
            if (c != 0xAD)
                t[size_t(i++)] = c;
        }
        for (int c : kType1Tail)
            t[size_t(i++)] = c;
        return t;
    }();
    return table;
}

// The result is compared byte for byte with the ASCII codes of the tables, so case matters to the
// callers.
QByteArray Latin1(const QString &s)
{
    return s.toLatin1();
}

// Parts of a tag separated by '-' or blanks (and control characters).
QStringList SplitLocaleTag(const QString &tag)
{
    QStringList parts;
    const qsizetype n = tag.size();
    qsizetype i = 0;
    auto isBlank = [&](qsizetype k) { return k < n && tag[k].unicode() >= 1 && tag[k].unicode() <= 32; };
    while (isBlank(i))
        ++i;
    // "en-GB" and "en GB" both give "en" and "GB", since a blank ends a part just as a hyphen
    // does. Two hyphens in a row give an empty part between them.
    while (i < n) {
        const qsizetype start = i;
        while (i < n && tag[i].unicode() > 32 && tag[i] != QLatin1Char('-'))
            ++i;
        parts.append(tag.mid(start, i - start));
        while (isBlank(i))
            ++i;
        if (i < n && tag[i] == QLatin1Char('-')) {
            // A hyphen at the very end adds an empty part, so "en-" has two parts;
            // LocaleTagToLanguageId treats that differently from "en".
            if (i + 1 == n)
                parts.append(QString());
            do {
                ++i;
            } while (isBlank(i));
        }
    }
    return parts;
}

} // namespace

// A result of -1 can also come from a row that exists but has no code point, such as the Apple
// logo.
int MacRomanToUnicode(int code)
{
    // Looked up once per code of a font's Mac Roman cmap: the table is walked
    // once into a map by code, the last row of a code winning as before.
    static const QHash<int, int> byCode = [] {
        QHash<int, int> map;
        for (const TMacintoshCharacterRecord &row : MacintoshCharacterSets)
            map.insert(row.MacChar, row.Unicode);
        return map;
    }();
    return byCode.value(code, -1);
}

int UnicodeToMacRoman(int codePoint)
{
    // Asked for every character of a font when its Mac Roman cmap is made:
    // the table is walked once into a map by character, the first row of a
    // character winning as the walk did.
    static const QHash<int, int> byCharacter = [] {
        QHash<int, int> map;
        for (const TMacintoshCharacterRecord &row : MacintoshCharacterSets)
            if (!map.contains(row.Unicode))
                map.insert(row.Unicode, row.MacChar);
        return map;
    }();
    // A character with a row returns here even when its code is -1, as for Lslash. The switch
    // below is reached only by characters that have no row.
    if (const auto found = byCharacter.constFind(codePoint); found != byCharacter.cend())
        return found.value();
    switch (codePoint) {
    case 0x0000:
        return 0;
    case 0x000D:
        return 13;
    case 0x20AC:
        return 219;
    default:
        return -1;
    }
}

// Works on single UTF-16 units, and units that cannot be mapped are left out, so the result may be
// shorter than the text.
QByteArray StringToMacRoman(const QString &text)
{
    QByteArray result;
    result.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\n' || u == '\r') {
            result.append(char(u));
            continue;
        }
        int mac = UnicodeToMacRoman(u);
        // The second attempt looks up the Windows-1252 byte value as if it were a code point.
        if (mac == -1)
            mac = UnicodeToMacRoman(UnicodeToAnsiByte(u));
        // The test leaves out code 0 as well as -1, so U+0000 is dropped.
        if (mac > 0)
            result.append(char(mac));
    }
    return result;
}

// Each byte gives exactly one character, so positions in the result match those in the input. A
// byte without a code point becomes a blank below 32 and otherwise the Windows-1252 character of
// the same value.
QString MacRomanToString(const QByteArray &bytes)
{
    QString result;
    result.reserve(bytes.size());
    for (char c : bytes) {
        const quint8 b = quint8(c);
        if (b == '\n' || b == '\r') {
            result.append(QChar(char16_t(b)));
            continue;
        }
        const int u = MacRomanToUnicode(b);
        if (u >= 0)
            result.append(QChar(char16_t(u)));
        else if (b < 32)
            result.append(QLatin1Char(' '));
        else
            result.append(QChar(AnsiByteToUnicode(b)));
    }
    return result;
}

int AdobeStandardEncodingToUnicode(int code)
{
    if (code < 0 || code > 255)
        return -1;
    return AdobeStandardEncodingTable[code];
}

int Type1IndexToCodePoint(int index)
{
    if (index < 0 || index >= kType1CharacterCount)
        return -1;
    return Type1Characters()[size_t(index)];
}

// Index 0 is a valid answer (the space), so callers must compare with -1 and not test for zero.
int Type1CodePointToIndex(int codePoint)
{
    const auto &t = Type1Characters();
    for (int i = 0; i < kType1CharacterCount; ++i) {
        if (t[size_t(i)] == codePoint)
            return i;
    }
    return -1;
}

int SymbolCodePointToUnicode(int code)
{
    if (code < 0)
        return -1;
    // Both forms of a code are accepted: 0xF041 and 0x41 each give the letter A. Codes from 0x100
    // to 0xEFFF and above 0xF0FF fail the next test.
    if (code >= 0xF000)
        code -= 0xF000;
    if (code >= 256)
        return -1;
    return AnsiByteToUnicode(quint8(code));
}

int UnicodeToSymbolCodePoint(int codePoint)
{
    // Must come before the cast to char16_t, which would cut 0x10041 down to 0x0041 and find the
    // letter A.
    if (codePoint < 0 || codePoint > 0xFFFF)
        return -1;
    bool ok = false;
    const quint8 b = UnicodeToAnsiByte(char16_t(codePoint), &ok);
    // Converting the byte back admits only exact matches, so a character replaced by a similar one
    // is refused. U+0041 passes and gives 0xF041.
    if (!ok || AnsiByteToUnicode(b) != codePoint)
        return -1;
    return 0xF000 + b;
}

int CodePageToRangeBit(int codePage)
{
    for (const TheCodepageRecord &row : CodepageRecords) {
        if (row.CodePage == codePage)
            return row.Bit;
    }
    return -1;
}

int LanguageCodeToDefaultId(const QString &code)
{
    if (code.isEmpty())
        return -1;
    const QByteArray c = Latin1(code);
    int result = -1;
    for (const TDefaultLangRecord &row : DefaultLanguages) {
        if (c == row.ISO639_1or2)
            result = row.LCID;
    }
    return result;
}

QString DefaultIdToLanguageCode(int lcid)
{
    for (const TDefaultLangRecord &row : DefaultLanguages) {
        if (row.LCID == lcid)
            return QString::fromLatin1(row.ISO639_1or2);
    }
    return QString();
}

// Unlike LanguageCodeToDefaultId, this ignores case: "ENG" and "eng" both give 1033.
int GlyphsLanguageToLanguageId(const QString &code)
{
    const QString upper = code.toUpper();
    for (const TGlyphsLangRecord &row : GlyphsLanguages) {
        if (QString::fromLatin1(row.ISO639_3).toUpper() == upper)
            return row.LCID;
    }
    return -1;
}

QString LanguageIdToGlyphsLanguage(int lcid)
{
    for (const TGlyphsLangRecord &row : GlyphsLanguages) {
        if (row.LCID == lcid)
            return QString::fromLatin1(row.ISO639_3);
    }
    return QString();
}

QString LanguageIdToLocaleTag(int lcid)
{
    const QString fromDefault = DefaultIdToLanguageCode(lcid);
    if (!fromDefault.isEmpty())
        return fromDefault;
    const TLocaleLanguageRecord *found = nullptr;
    for (const TLocaleLanguageRecord &row : LocaleLanguages) {
        if (row.LCID == lcid)
            found = &row;
    }
    // The last row with the identifier counts, and one without a language code is treated as
    // unknown.
    if (!found || !*found->ISO639_1or2)
        return QStringLiteral("??");
    QString tag = QString::fromLatin1(found->ISO639_1or2);
    if (*found->ISO3166)
        tag += QLatin1Char('-') + QString::fromLatin1(found->ISO3166);
    return tag;
}

int LocaleTagToLanguageId(const QString &tag)
{
    const QStringList parts = SplitLocaleTag(tag);
    const QString language = parts.isEmpty() ? QString() : parts[0].trimmed();
    // The default identifier stays as the answer when no row matches the region: "en" with an
    // unlisted region still gives 1033, while a language outside DefaultLanguages gives -1.
    int result = LanguageCodeToDefaultId(language);
    const QByteArray lang = Latin1(language);
    // Only the second part is taken as the region; further parts are ignored.
    if (parts.size() > 1 && !parts[1].trimmed().isEmpty()) {
        const QByteArray region = Latin1(parts[1].trimmed());
        for (const TLocaleLanguageRecord &row : LocaleLanguages) {
            if (lang == row.ISO639_1or2 && region == row.ISO3166)
                result = row.LCID;
        }
    } else if (parts.size() <= 1 && result == -1 && !lang.isEmpty()) {
        for (const TLocaleLanguageRecord &row : LocaleLanguages) {
            if (lang == row.ISO639_1or2)
                result = row.LCID;
        }
    }
    return result;
}

QString LanguageIdToName(int lcid)
{
    const TLocaleLanguageRecord *found = nullptr;
    for (const TLocaleLanguageRecord &row : LocaleLanguages) {
        if (row.LCID == lcid)
            found = &row;
    }
    if (found)
        return QString::fromUtf8(found->LCStr);
    return QStringLiteral("Unknown [%1]").arg(lcid);
}

} // namespace vt
