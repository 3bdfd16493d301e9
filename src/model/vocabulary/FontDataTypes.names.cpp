/*
 * Converts between the names, numbers and texts used around fonts: glyph names and code points,
 * file names, PostScript and style names, weight and width classes, and small text splits. The
 * functions keep no state of their own beyond constant tables. The glyph name lookups depend on
 * global lists that may be null, in which case they fall back to an empty string, -1 or a given
 * fallback. TrimControls, TryPlatformStrToInt and the strict hexadecimal parser are the shared
 * base of the name parsers. Most Try functions leave their outputs untouched on failure;
 * TrySplitNumberSuffix also reports through its number.
 */
#include "model/vocabulary/FontDataTypes.names.h"

#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "model/vocabulary/FontDataTypes.lists.h"

#include <QFileInfo>
#include <QStringList>

namespace vt {

namespace {

// These tests cover ASCII only; QChar::isUpper and its relatives would also accept letters such as
// É.
bool IsAsciiUpper(QChar c) { return c >= u'A' && c <= u'Z'; }
bool IsAsciiLower(QChar c) { return c >= u'a' && c <= u'z'; }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Returns the last extension in lower case with its dot: "dir.x/Font.TTF" gives ".ttf". Dots in
// directory names don't count. A path ending in a slash has an empty file name and so no
// extension, which matters for formats stored as directories.
QString Extension(const QString &aPath)
{
    const QString name = QFileInfo(aPath).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// Splits at a delimiter the way the platform's delimited text does when not
// strict: blanks and control characters end an item too, and runs of them
// between items vanish.
QStringList SplitDelimited(const QString &aText, QChar aDelimiter)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype n = aText.size();
    auto isBlank = [&](qsizetype k) { return aText[k].unicode() <= ' '; };
    while (i < n && isBlank(i))
        ++i;
    // Each pass takes one item and then at most one delimiter. With '.', "a..b" gives "a", "" and
    // "b", while "a b.c" gives "a", "b" and "c".
    while (i < n) {
        const qsizetype start = i;
        while (i < n && aText[i].unicode() > ' ' && aText[i] != aDelimiter)
            ++i;
        items << aText.mid(start, i - start);
        while (i < n && isBlank(i))
            ++i;
        if (i < n && aText[i] == aDelimiter) {
            // A delimiter at the very end ends the loop, so the empty item after it must be added
            // here: "a." gives "a" and "".
            if (i + 1 >= n)
                items << QString();
            ++i;
            while (i < n && isBlank(i))
                ++i;
        }
    }
    return items;
}

bool TryHexText(const QString &aText, qint64 &aValue)
{
    // Eight digits are at most 0xFFFFFFFF, so callers can cast the value to quint32 without loss.
    // Signs, prefixes and blanks are refused.
    if (aText.isEmpty() || aText.size() > 8)
        return false;
    qint64 value = 0;
    for (QChar c : aText) {
        int digit;
        if (IsAsciiDigit(c))
            digit = c.unicode() - '0';
        else if (c >= u'A' && c <= u'F')
            digit = c.unicode() - 'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c.unicode() - 'a' + 10;
        else
            return false;
        value = value * 16 + digit;
    }
    aValue = value;
    return true;
}

bool GlyphNamesLoaded() { return GlobalGlyphNames && GlobalGlyphNames->GetCount() > 0; }

} // namespace

// Strips spaces and control characters, that is codes up to 32, from both ends. Unlike
// QString::trimmed it keeps other Unicode blanks such as U+00A0. Text made only of blanks becomes
// empty.
QString TrimControls(const QString &aText)
{
    qsizetype first = 0, last = aText.size();
    while (first < last && aText[first].unicode() <= ' ')
        ++first;
    while (last > first && aText[last - 1].unicode() <= ' ')
        --last;
    return aText.mid(first, last - first);
}

// Accepts leading spaces, one sign, and decimal digits or hexadecimal digits after "$" or "0x".
// Trailing blanks or other characters make it fail, and aValue is then unchanged.
bool TryPlatformStrToInt(const QString &aText, int &aValue)
{
    qsizetype i = 0;
    const qsizetype n = aText.size();
    while (i < n && aText[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (aText[i] == u'+' || aText[i] == u'-')) {
        negative = aText[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && aText[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && aText[i] == u'0' && (aText[i + 1] == u'x' || aText[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches empty text as well as a lone sign or prefix such as "-" or "0x".
    if (i >= n)
        return false;
    qint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = aText[i];
        int digit;
        if (IsAsciiDigit(c))
            digit = c.unicode() - '0';
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c.unicode() - 'A' + 10;
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c.unicode() - 'a' + 10;
        else
            return false;
        value = value * base + digit;
        // Checked after every digit, so value stays small enough for the next multiplication and
        // long input cannot overflow the 64-bit sum.
        if (value > 0xFFFFFFFFll)
            return false;
    }
    if (base == 16) {
        // hexadecimal text covers the whole 32-bit pattern
        aValue = int(quint32(value));
        if (negative)
            aValue = -aValue;
        return true;
    }
    // Negating in 64 bits before the range test lets "-2147483648" through, although its positive
    // counterpart does not fit an int.
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    aValue = int(value);
    return true;
}

bool IsSupportedFontFile(const QString &aPath)
{
    static const QStringList extensions{".qzp", ".bck", ".ttf", ".otf", ".otc", ".opf", ".ttc",
                                        ".woff", ".woff2", ".ufo", ".plist", ".designspace", ".glyphs",
                                        ".glyphspackage"};
    return extensions.contains(Extension(aPath));
}

// Formats that share a number are treated as one kind, and 0 means that no extension matched.
int VectorFileKind(const QString &aPath)
{
    const QString ext = Extension(aPath);
    if (ext == u".glif")
        return 1;
    if (ext == u".svg")
        return 2;
    if (ext == u".ai" || ext == u".pdf")
        return 3;
    if (ext == u".eps" || ext == u".ps")
        return 4;
    if (ext == u".iges" || ext == u".igs")
        return 5;
    return 0;
}

// Windows reserves these names in any letter case. COM and LPT count only with one digit from 1 to
// 9, so "com1" matches but "COM0" and "COM10" don't.
bool IsReservedDeviceName(const QString &aName)
{
    const QString upper = aName.toUpper();
    if (upper == u"CON" || upper == u"PRN" || upper == u"AUX" || upper == u"NUL")
        return true;
    return upper.size() == 4 && (upper.startsWith(u"COM") || upper.startsWith(u"LPT")) && upper[3] >= u'1' &&
           upper[3] <= u'9';
}

// Builds a file name without extension: "A.alt" becomes "A_.alt" and "con.alt" becomes "_con.alt".
// Empty or blank input gives an empty string.
QString GlyphNameToFileName(const QString &aName)
{
    QString name = TrimControls(aName);
    if (name.isEmpty())
        return {};
    // Must come before the split, which would otherwise see an empty first part: ".notdef" becomes
    // "_notdef".
    if (name.startsWith(u'.'))
        name[0] = u'_';

    // Each part between dots is tested, because a device name in one part is enough to need the
    // prefix. The split also breaks at blanks, so "a b" comes back from the join as "a.b".
    QStringList parts = SplitDelimited(name, u'.');
    for (QString &part : parts)
        if (IsReservedDeviceName(part))
            part.prepend(u'_');
    name = parts.join(u'.');

    static const QString refused = QStringLiteral("\"*+/:<>?[\\]|");
    QString result;
    result.reserve(name.size() * 2);
    for (QChar c : name) {
        if (c.unicode() < 32 || c.unicode() == 127 || refused.contains(c)) {
            result += u'_';
            continue;
        }
        result += c;
        // The underscore after a capital keeps "A" and "a" apart on file systems that ignore case:
        // they become "A_" and "a".
        if (IsAsciiUpper(c))
            result += u'_';
    }
    // Cut last, because the added underscores can double the length.
    return result.left(248);
}

QString ToValidGlyphName(const QString &aName)
{
    // These names must pass unchanged; the rule below would turn ".notdef" into "_.notdef".
    if (aName == u".notdef" || aName == u".null" || aName == u"nonmarkingreturn")
        return aName;
    QString name = aName;
    if (!name.isEmpty() && (name[0] == u'.' || IsAsciiDigit(name[0])))
        name.prepend(u'_');
    // Spaces become underscores and other characters outside the allowed set are dropped, so "a-b
    // c" gives "ab_c". A name with no allowed character gives an empty result.
    QString result;
    for (QChar c : name) {
        if (c == u'.' || c == u'_' || IsAsciiDigit(c) || IsAsciiUpper(c) || IsAsciiLower(c))
            result += c;
        else if (c == u' ')
            result += u'_';
    }
    // The result is never longer than 63 characters.
    if (result.size() >= 64)
        result.truncate(63);
    return result;
}

// Needs at least one character before "comb", so aBase is never empty: "gravecomb" gives "grave",
// but "comb" alone is refused.
bool TryRemoveCombSuffix(const QString &aName, QString &aBase)
{
    if (aName.size() < 5 || !aName.endsWith(u"comb"))
        return false;
    aBase = aName.left(aName.size() - 4);
    return true;
}

// "a.001" gives "a" and 1. On false aNumber tells the cases apart: 0 means no dot stands fourth
// from the end, -1 means one does but no positive number follows, as in "a.alt". The three
// characters go through TryPlatformStrToInt, so "$1F" is accepted as 31.
bool TrySplitNumberSuffix(const QString &aName, QString &aBase, int &aNumber)
{
    aNumber = 0;
    if (aName.size() < 4 || aName[aName.size() - 4] != u'.')
        return false;
    const QString digits = aName.right(3);
    int number = 0;
    if (!TryPlatformStrToInt(digits, number) || number <= 0) {
        aNumber = -1;
        return false;
    }
    aNumber = number;
    aBase = aName.left(aName.size() - 4);
    return true;
}

bool TryRemoveSuffix(QString &aText, const QString &aSuffix)
{
    if (!aText.endsWith(aSuffix))
        return false;
    aText.chop(aSuffix.size());
    return true;
}

QString DefaultGlyphName(qint32 aCodePoint)
{
    // The special cases come before the table, so they work without it. Three control codes share
    // one name, so that name does not lead back to a single code point.
    if (aCodePoint == 0)
        return QStringLiteral(".null");
    if (aCodePoint == 9 || aCodePoint == 10 || aCodePoint == 13)
        return QStringLiteral("nonmarkingreturn");
    return GlobalGlyphNames ? GlobalGlyphNames->GetGlyphName(aCodePoint) : QString();
}

QString GlyphNameForCodePoint(qint32 aCodePoint, const QString &aFallback)
{
    // Unlike DefaultGlyphName, an absent or empty table returns the fallback even for code point
    // 0.
    if (!GlyphNamesLoaded())
        return aFallback;
    if (aCodePoint == 0)
        return QStringLiteral(".null");
    if (aCodePoint == 9 || aCodePoint == 10 || aCodePoint == 13)
        return QStringLiteral("nonmarkingreturn");
    // The plain lookup can come back empty, and then the caller's fallback wins. Without a
    // fallback the Ex lookup is used instead.
    if (!aFallback.isEmpty()) {
        const QString name = GlobalGlyphNames->GetGlyphName(aCodePoint);
        return name.isEmpty() ? aFallback : name;
    }
    return GlobalGlyphNames->GetGlyphNameEx(aCodePoint);
}

QString GlyphNameOfCodePoint(qint32 aCodePoint)
{
    return GlobalGlyphList ? GlobalGlyphList->GetGlyphName(aCodePoint) : QString();
}

// The -1 given without a list is not a Unicode scalar, so ParseCodePointsOfName simply goes on to
// its next source.
qint32 CodePointOfGlyphName(const QString &aName)
{
    return GlobalGlyphList ? GlobalGlyphList->GetUnicodeValueBasic(aName) : -1;
}

QString NewNameOfLegacyGlyphName(const QString &aName)
{
    return GlobalLegacyGlyphNames ? GlobalLegacyGlyphNames->GetNewGlyphName(aName) : QString();
}

// Tries the sources in a fixed order: the glyph list, the generated names, then the "uni" and "u"
// spellings. The first hit in a table ends the search with one code point; only the "uni" form can
// yield several. Returns false with an empty list when nothing fits.
bool ParseCodePointsOfName(const QString &aName, QList<qint32> &aList)
{
    aList.clear();
    const QString name = TrimControls(aName);

    const qint32 listed = CodePointOfGlyphName(name);
    if (IsUnicodeScalar(listed)) {
        aList.append(listed);
        return true;
    }
    if (GlyphNamesLoaded()) {
        const qint32 generated = GlobalGlyphNames->GetUnicodeValueBasic(name);
        if (IsUnicodeScalar(generated)) {
            aList.append(generated);
            return true;
        }
    }
    // Reads groups of four digits, so "uni00410042" gives 0041 and 0042. The first group that is
    // not hexadecimal or is a surrogate stops the loop, and the groups before it are kept. With a
    // suffix whose length is not a multiple of four, as in "uni0041.sc", this branch is not
    // entered.
    if (name.startsWith(u"uni") && name.size() > 3 && (name.size() - 3) % 4 == 0) {
        // Suffixes are not removed first: uni0041.alt reads 0041, then stops at ".alt".
        for (qsizetype i = 3; i < name.size(); i += 4) {
            qint64 value = 0;
            if (!TryHexText(name.mid(i, 4), value) || !IsUnicodeScalar(value))
                break;
            aList.append(qint32(value));
        }
    } else if (name.startsWith(u'u') && name.size() >= 5 && name.size() <= 7) {
        qint64 value = 0;
        if (TryHexText(name.mid(1), value) && IsUnicodeScalar(value))
            aList.append(qint32(value));
    }
    return !aList.isEmpty();
}

bool ParseCodePointsOfName(const QString &aName, TIntegerList &aList)
{
    QList<qint32> codes;
    const bool found = ParseCodePointsOfName(aName, codes);
    aList.Clear();
    for (qint32 code : codes)
        aList.Add(code);
    return found;
}

// Returns -1 both for an unknown name and for one that stands for several code points, such as a
// ligature.
qint32 SingleCodePointOfName(const QString &aName)
{
    QList<qint32> list;
    ParseCodePointsOfName(aName, list);
    return list.size() == 1 ? list.first() : -1;
}

qint32 CodePointOfPrefixedName(const QString &aName)
{
    int value = 0;
    qint64 hex = 0;
    // Plain digits are tried first and count as decimal: "65" gives 65, as do "$41", "0x41",
    // "uni0041" and "U0041".
    bool found = TryPlatformStrToInt(aName, value);
    if (!found && aName.startsWith(u"0x") && TryHexText(aName.mid(2), hex)) {
        value = int(quint32(hex));
        found = true;
    }
    if (!found) {
        const QString upper = aName.toUpper();
        if (upper.startsWith(u"UNI") && TryHexText(aName.mid(3), hex)) {
            value = int(quint32(hex));
            found = true;
        } else if (upper.startsWith(u'U') && TryHexText(aName.mid(1), hex)) {
            value = int(quint32(hex));
            found = true;
        }
    }
    // Hexadecimal values above 0x7FFFFFFF have become negative in the cast, so this test rejects
    // them as well as surrogates and noncharacters.
    if (!found || IsInvalidCodePoint(value))
        return -1;
    return value;
}

// Leaves out the surrogates but admits noncharacters, so U+FFFF passes here while
// IsInvalidCodePoint rejects it.
bool IsUnicodeScalar(qint64 v) { return (v >= 0 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0x10FFFF); }

bool IsInvalidCodePoint(qint64 v)
{
    if (v < 0 || v >= 0x110000)
        return true;
    if (v >= 0xD800 && v <= 0xDFFF)
        return true;
    if (v >= 0xFDD0 && v <= 0xFDEF)
        return true;
    // The last two code points of every plane are noncharacters: 0x1FFFE masked with 0xFFFF is
    // 0xFFFE.
    return (v & 0xFFFF) >= 0xFFFE;
}

bool IsIgnoredCodePoint(qint64) { return false; }

QString ToValidPostScriptName(const QString &aText)
{
    static const QString delimiters = QStringLiteral("%()/<>[]{}");
    QString result;
    for (QChar c : aText) {
        // A non-ASCII code unit turns into "?", which passes the test below and stays visible,
        // whereas blanks and delimiters vanish: "É (b)" gives "?b".
        if (c.unicode() > 127)
            c = u'?';
        if (c.unicode() >= 33 && c.unicode() <= 126 && !delimiters.contains(c))
            result += c;
    }
    return result;
}

QString MakePostScriptFontName(const QString &aFamily, const QString &aStyle)
{
    QString family = aFamily, style = aStyle;
    // Removing the hyphens from both parts leaves the joining one as the only separator: "My-Font"
    // and "Semi Bold" give "MyFont-SemiBold". It also comes before the empty test, so a style of
    // "-" adds no separator.
    family.remove(u'-');
    style.remove(u'-');
    return ToValidPostScriptName(style.isEmpty() ? family : family + u'-' + style);
}

QString AsciiLettersOnly(const QString &aText)
{
    QString result;
    for (QChar c : aText)
        if (IsAsciiUpper(c) || IsAsciiLower(c))
            result += c;
    return result;
}

QString ToPrintableAscii(const QString &aText)
{
    QString result;
    for (QChar c : aText) {
        // Trimming before adding the space folds a run of blanks and control characters into one
        // space: "a", two tabs and "b" give "a b". DEL and non-ASCII characters are dropped
        // without a space.
        if (c.unicode() <= 32)
            result = TrimControls(result) + u' ';
        else if (c.unicode() <= 126)
            result += c;
    }
    return TrimControls(result);
}

// Splits "My Font Bold Italic" into "My Font " and "Bold Italic"; the blank before the suffix
// stays in aFamily, so callers trim it themselves. Matching is case-sensitive.
void SplitStyleSuffix(const QString &aName, bool aWithBold, QString &aFamily, QString &aSuffix)
{
    aFamily = aName;
    aSuffix.clear();
    QStringList candidates;
    // "Bold Italic" must be tried before "Italic", which would also match and leave "Bold" in the
    // family.
    if (aWithBold)
        candidates << QStringLiteral("Bold Italic") << QStringLiteral("Bold");
    candidates << QStringLiteral("Italic");
    for (const QString &candidate : candidates) {
        if (aName.endsWith(candidate)) {
            aSuffix = candidate;
            aFamily = aName.left(aName.size() - candidate.size());
            return;
        }
    }
    // With no match the suffix is always "Regular", and it is cut from the family only if it is
    // really there.
    aSuffix = QStringLiteral("Regular");
    TryRemoveSuffix(aFamily, aSuffix);
}

// "Bold" becomes "Bold Italic", and "Regular" becomes "Italic" because the split drops it. A name
// that already ends in "Italic" is returned trimmed but otherwise unchanged.
QString MakeItalicStyleName(const QString &aName)
{
    const QString name = TrimControls(aName);
    QString family, suffix;
    SplitStyleSuffix(name, false, family, suffix);
    if (suffix == u"Italic")
        return name;
    return TrimControls(family + QStringLiteral(" Italic"));
}

// Raises ASCII letters at the start and after a space, hyphen or dot, and never lowers the rest of
// a word. Small words go back to lower case only between spaces, so "a man in a hat" gives "A Man
// in a Hat".
QString TitleCase(const QString &aText)
{
    QString result = aText;
    for (qsizetype i = 0; i < result.size(); ++i) {
        if (!IsAsciiLower(result[i]))
            continue;
        if (i == 0 || result[i - 1] == u' ' || result[i - 1] == u'-' || result[i - 1] == u'.')
            result[i] = QChar(result[i].unicode() - 32);
    }
    for (const char *word : {" With ", " And ", " An ", " A ", " In "}) {
        const QString w = QString::fromLatin1(word);
        result.replace(w, w.toLower());
    }
    return result;
}

// Matches exact values only: 450 gives "Regular", as does any other weight not listed.
QString WeightClassToName(int aWeight)
{
    switch (aWeight) {
    case 100: return QStringLiteral("Thin");
    case 200: return QStringLiteral("ExtraLight");
    case 300: return QStringLiteral("Light");
    case 500: return QStringLiteral("Medium");
    case 600: return QStringLiteral("Semibold");
    case 700: return QStringLiteral("Bold");
    case 800: return QStringLiteral("ExtraBold");
    case 900: return QStringLiteral("Black");
    case 950: return QStringLiteral("ExtraBlack");
    case 1000: return QStringLiteral("Heavy");
    default: return QStringLiteral("Regular");
    }
}

// Needs the exact spelling, so "Extra Bold" with a space falls through to 400. Three spellings
// share 600, and WeightClassToName returns only "Semibold" for it.
int WeightNameToClass(const QString &aName)
{
    static const struct {
        const char16_t *name;
        int weight;
    } table[] = {{u"Thin", 100},     {u"ExtraLight", 200}, {u"Light", 300},     {u"Regular", 400},
                 {u"Medium", 500},   {u"Semibold", 600},   {u"SemiBold", 600},  {u"DemiBold", 600},
                 {u"Bold", 700},     {u"ExtraBold", 800},  {u"Black", 900},     {u"ExtraBlack", 950},
                 {u"Heavy", 1000}};
    for (const auto &row : table)
        if (aName == QStringView(row.name))
            return row.weight;
    return 400;
}

// Each step covers 50 units either side of a full hundred: 400 is below 450 and gives 5. Weights
// below 150 give 2, and those from 950 up give 11.
int WeightClassIndex(int aWeight)
{
    for (int i = 0; i < 9; ++i)
        if (aWeight < 150 + 100 * i)
            return 2 + i;
    return 11;
}

// Class 5 and values outside 1 to 9 give 100.
double WidthClassToPercent(int aWidthClass)
{
    switch (aWidthClass) {
    case 1: return 50;
    case 2: return 62.5;
    case 3: return 75;
    case 4: return 87.5;
    case 6: return 112.5;
    case 7: return 125;
    case 8: return 150;
    case 9: return 200;
    default: return 100;
    }
}

int WidthPercentToWidthClass(double aPercent)
{
    // The bounds are the midpoints between neighbouring percentages of WidthClassToPercent, such
    // as 175 between 150 and 200, so the nearest class is chosen: 110 exceeds 106.25 and gives 6.
    // A value exactly on a bound goes to the narrower class.
    static const double bounds[] = {175, 137.5, 118.75, 106.25, 93.75, 81.25, 68.75, 56.25};
    for (int i = 0; i < 8; ++i)
        if (aPercent > bounds[i])
            return 9 - i;
    return 1;
}

// Removing spaces and hyphens first makes "Semi Condensed" and "Semi-Condensed" match the table.
// Letter case still counts, and unknown names give 100.
double WidthNameToPercent(const QString &aName)
{
    QString name = aName;
    name.remove(u' ');
    name.remove(u'-');
    static const struct {
        const char16_t *name;
        double percent;
    } table[] = {{u"UltraCondensed", 50},  {u"ExtraCondensed", 62.5}, {u"Condensed", 75},
                 {u"SemiCondensed", 87.5}, {u"SemiExpanded", 112.5},  {u"Expanded", 125},
                 {u"ExtraExpanded", 150},  {u"UltraExpanded", 200}};
    for (const auto &row : table)
        if (name == QStringView(row.name))
            return row.percent;
    return 100;
}

QString XmlEscape(const QString &aText)
{
    QString result;
    result.reserve(aText.size());
    // A single pass over the input never sees the ampersands it has written. Escaping the same
    // text twice does change it again: "&lt;" becomes "&amp;lt;".
    for (QChar c : aText) {
        switch (c.unicode()) {
        case '"': result += QStringLiteral("&quot;"); break;
        case '&': result += QStringLiteral("&amp;"); break;
        case '\'': result += QStringLiteral("&apos;"); break;
        case '<': result += QStringLiteral("&lt;"); break;
        case '>': result += QStringLiteral("&gt;"); break;
        default: result += c;
        }
    }
    return result;
}

QString EscapeAmpersands(const QString &aText)
{
    QString result = aText;
    result.replace(u'&', QStringLiteral("&&"));
    return result;
}

QString UnquoteString(const QString &aText, QChar aQuote)
{
    // A lone quote matches both as start and as end, hence the size test. Only the outer pair is
    // removed, and quotes inside stay as they are.
    if (!aText.isEmpty() && aText.startsWith(aQuote) && aText.endsWith(aQuote))
        return aText.size() < 2 ? QString() : aText.mid(1, aText.size() - 2);
    return aText;
}

QString RemovePrefixText(const QString &aText, const QString &aPrefix)
{
    if (aText.toUpper().startsWith(aPrefix.toUpper()))
        return aText.mid(aPrefix.size());
    return aText;
}

// Takes the text up to the first space, so "12 pt" gives 12, while "12pt" fails because the whole
// word must be a number.
bool TryLeadingInteger(const QString &aText, int &aValue)
{
    QString text = TrimControls(aText);
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0)
        text.truncate(blank);
    return TryPlatformStrToInt(text, aValue);
}

// Consumes aText piece by piece: "a,b,c" leaves "a" in aHead and "b,c" in aText. Without a
// separator the whole text moves to aHead and aText becomes empty, so a loop that runs until aText
// is empty comes to an end. "a," and "a" give the same result.
void SplitAtFirst(QString &aText, const QString &aSeparator, QString &aHead)
{
    const qsizetype at = aText.indexOf(aSeparator);
    if (at < 0) {
        aHead = aText;
        aText.clear();
        return;
    }
    aHead = aText.left(at);
    aText = aText.mid(at + aSeparator.size());
}

void SplitAtFirstEx(QString &aText, const QString &aSeparator, QString &aHead)
{
    SplitAtFirst(aText, aSeparator, aHead);
}

// Unlike SplitAtFirst it reports a missing separator and then leaves aHead and aTail untouched.
bool TrySplitAtFirst(const QString &aText, const QString &aSeparator, QString &aHead, QString &aTail)
{
    const qsizetype at = aText.indexOf(aSeparator);
    if (at < 0)
        return false;
    aHead = aText.left(at);
    aTail = aText.mid(at + aSeparator.size());
    return true;
}

QString TextBeforeFirst(const QString &aText, const QString &aSeparator)
{
    const qsizetype at = aText.indexOf(aSeparator);
    return at < 0 ? aText : aText.left(at);
}

} // namespace vt
