/*
 * Parses the semicolon-separated Unicode character data into one mapping for each valid line and
 * answers questions about names, categories, combining classes and decompositions. The load
 * routines all end in LoadFromBytes, which hands each line to ParseLine, sorts the result by code
 * point and then indexes the canonical decompositions in TCanonicals. Lookups rely on that order
 * for their binary search. Constant tables translate between enum values and the short codes of
 * the file by position. The free routines at the end take a names object or fall back on the
 * global one, and cope with neither being set.
 */
#include "model/vocabulary/UnicodeNames.h"

#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/ReferenceText.h"

#include <QFile>
#include <QIODevice>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string_view>
#include <stdexcept>

namespace vt {

TUnicodeNames *GlobalUnicodeNames = nullptr;

namespace {

struct CategoryRow {
    const char *code;
    const char *description;
};

// The row number is the TGeneralCategory value, cast in both directions, so rows and enum must
// keep the same order.
const std::array<CategoryRow, 30> cCategories = {{
    {"Lu", "an uppercase letter"},
    {"Ll", "a lowercase letter"},
    {"Lt", "a digraphic character, with first part uppercase"},
    {"Lm", "a modifier letter"},
    {"Lo", "other letters, including syllables and ideographs"},
    {"Mn", "a nonspacing combining mark (zero advance width)"},
    {"Mc", "a spacing combining mark (positive advance width)"},
    {"Me", "an enclosing combining mark"},
    {"Nd", "a decimal digit"},
    {"Nl", "a letterlike numeric character"},
    {"No", "a numeric character of other type"},
    {"Pc", "a connecting punctuation mark, like a tie"},
    {"Pd", "a dash or hyphen punctuation mark"},
    {"Ps", "an opening punctuation mark (of a pair)"},
    {"Pe", "a closing punctuation mark (of a pair)"},
    {"Pi", "an initial quotation mark"},
    {"Pf", "a final quotation mark"},
    {"Po", "a punctuation mark of other type"},
    {"Sm", "a symbol of mathematical use"},
    {"Sc", "a currency sign"},
    {"Sk", "a non-letterlike modifier symbol"},
    {"So", "a symbol of other type"},
    {"Zs", "a space character (of various non-zero widths)"},
    {"Zl", "U+2028 LINE SEPARATOR only"},
    {"Zp", "U+2029 PARAGRAPH SEPARATOR only"},
    {"Cc", "a C0 or C1 control code"},
    {"Cf", "a format control character"},
    {"Cs", "a surrogate code point"},
    {"Co", "a private-use character"},
    {"Cn", "a reserved unassigned code point or a noncharacter"},
}};

// Indexed by TBidiClass. The first entry is blank and has no code in the file, so searches start
// at 1 and an empty field never matches it.
const std::array<const char *, 24> cBidiCodes = {{
    "", "L", "R", "AL", "EN", "ES", "ET", "AN", "CS", "NSM", "BN", "B", "S", "WS", "ON",
    "LRE", "LRO", "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI",
}};

// Indexed by TDecompositionType. The first two entries stand for types written without a tag, so
// tag searches start at 2.
const std::array<const char *, 18> cDecompositionTags = {{
    "", "", "<font>", "<noBreak>", "<initial>", "<medial>", "<final>", "<isolated>", "<circle>",
    "<super>", "<sub>", "<vertical>", "<wide>", "<narrow>", "<small>", "<square>", "<fraction>", "<compat>",
}};

using Span = std::string_view;

Span Trim(Span s)
{
    // The cast to an unsigned byte matters where char is signed: a UTF-8 byte such as C3 would
    // otherwise be negative and be cut off as a blank.
    while (!s.empty() && quint8(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && quint8(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Hexadecimal text of up to eight digits; raises for anything else, as the
// platform's conversion of "$" + text does.
struct ParseError {};

// Each digit shifts the value by four bits, so eight digits just fit: "00E9" gives 14 * 16 + 9 =
// 233. Text from 80000000 up comes out negative, which ParseLine refuses as a code point.
qint32 HexToInt(Span s)
{
    if (s.empty() || s.size() > 8)
        throw ParseError{};
    quint32 value = 0;
    for (char c : s) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            throw ParseError{};
        value = (value << 4) | quint32(digit);
    }
    return qint32(value);
}

bool TryDecimal(Span s, qint32 &value)
{
    s = Trim(s);
    if (s.empty())
        return false;
    // from_chars does not take a leading plus, so it is removed here.
    if (s.front() == '+')
        s.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // All the text must be consumed: "12a" fails although 12 was already stored in value, so the
    // caller has to overwrite it on failure.
    return ec == std::errc() && ptr == s.data() + s.size();
}

QString ToQString(Span s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

template <size_t N>
int IndexOfCode(const std::array<const char *, N> &table, Span code, int first)
{
    for (int i = first; i < int(N); ++i)
        if (code == table[i])
            return i;
    return -1;
}

// Codes match exactly, including case; an unknown or empty code counts as unassigned.
TGeneralCategory CategoryOf(Span code)
{
    for (int i = 0; i < int(cCategories.size()); ++i)
        if (code == cCategories[i].code)
            return TGeneralCategory(i);
    return gcUnassigned;
}

// ASCII-only case changes: only the letters a to z change.
QChar AsciiUpper(QChar c) { return (c >= u'a' && c <= u'z') ? QChar(c.unicode() - 32) : c; }
QChar AsciiLower(QChar c) { return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + 32) : c; }

} // namespace

QString GeneralCategoryCode(TGeneralCategory aCategory)
{
    return QString::fromLatin1(cCategories[size_t(aCategory)].code);
}

QString GeneralCategoryDescription(TGeneralCategory aCategory)
{
    return QString::fromLatin1(cCategories[size_t(aCategory)].description);
}

TGeneralCategory GeneralCategoryFromCode(QStringView aCode)
{
    // The bytes need a named variable because the Span only points into them.
    const QByteArray code = aCode.toLatin1();
    return CategoryOf(Span(code.constData(), size_t(code.size())));
}

QString BidiClassCode(TBidiClass aClass) { return QString::fromLatin1(cBidiCodes[size_t(aClass)]); }

TBidiClass BidiClassFromCode(QStringView aCode)
{
    const QByteArray code = aCode.toLatin1();
    const int i = IndexOfCode(cBidiCodes, Span(code.constData(), size_t(code.size())), 1);
    return i < 0 ? bcUnknown : TBidiClass(i);
}

QString DecompositionTypeTag(TDecompositionType aType)
{
    return QString::fromLatin1(cDecompositionTags[size_t(aType)]);
}

// Marks that take no room of their own, controls and format characters fall to the default, while
// spacing marks and spaces need a width.
bool TUnicodeMapping::RequiresPositiveAW() const
{
    switch (GeneralCategory) {
    case gcUppercaseLetter: case gcLowercaseLetter: case gcTitlecaseLetter: case gcOtherLetter:
    case gcSpacingMark: case gcDecimalNumber: case gcLetterNumber: case gcOtherNumber:
    case gcConnectorPunctuation: case gcDashPunctuation: case gcOpenPunctuation: case gcClosePunctuation:
    case gcInitialPunctuation: case gcFinalPunctuation: case gcMathSymbol: case gcCurrencySymbol:
    case gcOtherSymbol: case gcSpaceSeparator:
        return true;
    default:
        return false;
    }
}

// --- TCanonicals -------------------------------------------------------------

static quint64 PairKey(qint32 a, qint32 b) { return (quint64(quint32(a)) << 32) | quint32(b); }

void TCanonicals::Clear()
{
    // The two indexes hold positions in fItems, so the three must be emptied together.
    fItems.clear();
    fByCodePoint.clear();
    fByMapping.clear();
}

// For a repeated code point or mapping pair the first entry added stays the one found; later ones
// are kept in the list but not indexed.
void TCanonicals::Add(qint32 aUnicodeValue, qint32 aMapping1, qint32 aMapping2)
{
    const int index = int(fItems.size());
    fItems.push_back(std::make_unique<TCanonical>(aUnicodeValue, aMapping1, aMapping2));
    if (!fByCodePoint.contains(aUnicodeValue))
        fByCodePoint.insert(aUnicodeValue, index);
    // The pair (0041, 0300) packs into 0000004100000300. A mapping to a single character has -1 as
    // its second part, which fills the low half with FFFFFFFF and so differs from every real pair.
    const quint64 key = PairKey(aMapping1, aMapping2);
    if (!fByMapping.contains(key))
        fByMapping.insert(key, index);
}

const TCanonical *TCanonicals::ByCodePoint(qint32 aCodePoint) const
{
    const auto it = fByCodePoint.constFind(aCodePoint);
    return it == fByCodePoint.cend() ? nullptr : fItems[size_t(*it)].get();
}

const TCanonical *TCanonicals::Find(qint32 aDecompositionMapping1, qint32 aDecompositionMapping2) const
{
    const auto it = fByMapping.constFind(PairKey(aDecompositionMapping1, aDecompositionMapping2));
    return it == fByMapping.cend() ? nullptr : fItems[size_t(*it)].get();
}

// --- TUnicodeNames -----------------------------------------------------------

TUnicodeNames::TUnicodeNames() : fCanonicals(std::make_unique<TCanonicals>()) {}
TUnicodeNames::~TUnicodeNames() = default;

void TUnicodeNames::Clear()
{
    fItems.clear();
    // The canonical list is derived from the items and must not outlast them.
    fCanonicals->Clear();
}

void TUnicodeNames::LoadFromFile(const QString &Filename)
{
    QFile file(Filename);
    // A file that cannot be opened leaves an empty list, not the previous data, and raises
    // nothing.
    if (!file.open(QIODevice::ReadOnly)) {
        Clear();
        return;
    }
    LoadFromStream(file);
}

void TUnicodeNames::LoadFromStream(QIODevice &fsData) { LoadFromBytes(fsData.readAll()); }

void TUnicodeNames::LoadFromBytes(const QByteArray &aData)
{
    Clear();
    // The ASCII file is parsed as it stands; a byte-order mark or bytes
    // beyond ASCII go through the common decoding of the reference files.
    const bool ascii = std::none_of(aData.begin(), aData.end(), [](char c) { return quint8(c) >= 0x80; });
    // This array must live until the loop ends, since the line pointers and fields point into its
    // buffer.
    const QByteArray utf8 = ascii ? aData : DecodeReferenceText(aData).toUtf8();

    // A rough guess of 60 bytes a line that merely saves reallocations; a wrong guess does no
    // harm.
    fItems.reserve(size_t(utf8.size() / 60));
    const char *p = utf8.constData();
    const char *end = p + utf8.size();
    while (p < end) {
        const char *eol = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
        // The last line may lack a line feed and then ends with the data.
        const char *lineEnd = eol ? eol : end;
        const char *trimmedEnd = lineEnd;
        if (trimmedEnd > p && trimmedEnd[-1] == '\r')
            --trimmedEnd;
        ParseLine(p, trimmedEnd);
        p = eol ? eol + 1 : end;
    }

    // GetUnicodeCodePointInfo and the name search need ascending code points. The stable sort
    // keeps repeated code points in file order, so the first one is found.
    const auto byValue = [](const auto &a, const auto &b) { return a->UnicodeValue < b->UnicodeValue; };
    if (!std::is_sorted(fItems.begin(), fItems.end(), byValue))
        std::stable_sort(fItems.begin(), fItems.end(), byValue);
    // Runs after the sort, so among characters sharing a mapping pair TCanonicals finds the lowest
    // code point.
    for (const auto &item : fItems)
        if (item->DecompositionType == dtCanonical)
            fCanonicals->Add(item->UnicodeValue, item->DecompositionMapping1, item->DecompositionMapping2);
}

// Reads fields by position, counted from 0. "00C0;LATIN CAPITAL LETTER A WITH GRAVE;Lu;0;L;0041
// 0300;;;;N;...;;;00E0;" gives code point 192, canonical parts 0041 and 0300, no uppercase mapping
// and lowercase 00E0. A line with too few fields yields empty text for the rest.
void TUnicodeNames::ParseLine(const char *aBegin, const char *aEnd)
{
    // Cuts the next field off the rest of the line; the last field is the rest.
    Span rest(aBegin, size_t(aEnd - aBegin));
    bool more = true;
    auto next = [&]() -> Span {
        if (!more)
            return {};
        const size_t semi = rest.find(';');
        if (semi == Span::npos) {
            more = false;
            return rest;
        }
        Span field = rest.substr(0, semi);
        rest.remove_prefix(semi + 1);
        return field;
    };

    try {
        const Span field0 = Trim(next());
        if (field0.empty() || field0.front() == '#')
            return;
        auto mapping = std::make_unique<TUnicodeMapping>();
        mapping->UnicodeValue = HexToInt(field0);
        if (mapping->UnicodeValue < 0)
            return;
        // Each call consumes one field, so these calls must stay in file order, including those
        // whose result is dropped.
        const Span name = next();
        const Span category = next();
        const Span combining = next();
        const Span bidi = next();
        const Span decomposition = Trim(next());
        for (int i = 6; i <= 9; ++i)
            next();
        const Span oldName = next();
        next();
        const Span upper = Trim(next());
        const Span lower = Trim(next());

        // Controls share one name, so the older name tells them apart: 000A becomes "<control>
        // [LINE FEED (LF)]".
        if (name == "<control>" && !oldName.empty())
            mapping->UnicodeName = QStringLiteral("%1 [%2]").arg(ToQString(name), ToQString(oldName));
        else
            mapping->UnicodeName = ToQString(name);
        mapping->GeneralCategory = CategoryOf(category);
        if (!TryDecimal(combining, mapping->CanonicalCombiningClass))
            mapping->CanonicalCombiningClass = -1;
        const int bidiIndex = IndexOfCode(cBidiCodes, bidi, 1);
        mapping->BidiClass = bidiIndex < 0 ? bcUnknown : TBidiClass(bidiIndex);

        Span words = decomposition;
        if (words.empty()) {
            mapping->DecompositionType = dtNone;
        } else if (words.front() != '<') {
            mapping->DecompositionType = dtCanonical;
        } else {
            // "<compat> 0020 0308" splits at position 8 into the tag, found at index 17, and the
            // code points "0020 0308". An unknown tag counts as no decomposition.
            const size_t blank = words.find(' ');
            const Span tag = words.substr(0, blank);
            const int tagIndex = IndexOfCode(cDecompositionTags, tag, 2);
            mapping->DecompositionType = tagIndex < 0 ? dtNone : TDecompositionType(tagIndex);
            words = blank == Span::npos ? Span() : Trim(words.substr(blank + 1));
        }
        // Just these types store their code points; for the others the mapping fields keep their
        // initial values.
        switch (mapping->DecompositionType) {
        case dtCanonical: case dtInitial: case dtMedial: case dtFinal: case dtIsolated: case dtCompatibility: {
            // "0041 0300" fills 65, 768, -1, -1. Longer decompositions are cut to their first four
            // code points, and an unreadable one drops the whole line.
            qint32 m[4] = {-1, -1, -1, -1};
            for (int i = 0; i < 4 && !words.empty(); ++i) {
                const size_t blank = words.find(' ');
                m[i] = HexToInt(Trim(words.substr(0, blank)));
                words = blank == Span::npos ? Span() : Trim(words.substr(blank + 1));
            }
            // A decomposition that is empty, starts with 0 or maps a character to itself is not
            // stored.
            if (m[0] > 0 && m[0] != mapping->UnicodeValue) {
                mapping->DecompositionMapping1 = m[0];
                mapping->DecompositionMapping2 = m[1];
                mapping->DecompositionMapping3 = m[2];
                mapping->DecompositionMapping4 = m[3];
            }
            break;
        }
        default:
            break;
        }
        mapping->UppercaseMapping = upper.empty() ? -1 : HexToInt(upper);
        mapping->LowercaseMapping = lower.empty() ? -1 : HexToInt(lower);
        // Added last, so a field that raised an error leaves no half-filled entry behind.
        fItems.push_back(std::move(mapping));
    } catch (const ParseError &) {
        // a malformed line is skipped; the rest of the file loads
    }
}

// Code points without a line of their own give null. 4E01 is one, because the data gives just the
// first and last code point of that ideograph range.
const TUnicodeMapping *TUnicodeNames::GetUnicodeCodePointInfo(qint64 Index) const
{
    const auto it = std::lower_bound(fItems.begin(), fItems.end(), Index,
                                     [](const auto &item, qint64 key) { return item->UnicodeValue < key; });
    if (it == fItems.end() || (*it)->UnicodeValue != Index)
        return nullptr;
    return it->get();
}

QString TUnicodeNames::GetUnicode(qint64 Index) const
{
    if (Index < 0)
        return {};
    const TUnicodeMapping *mapping = GetUnicodeCodePointInfo(Index);
    return mapping ? mapping->UnicodeName : QString();
}

// Turns "LATIN CAPITAL LETTER A WITH GRAVE" into "Latin capital letter A with grave". Unknown
// characters give empty text.
QString TUnicodeNames::GetCharacterDescription(qint64 aCharMapping, bool aIsSymbol) const
{
    // Symbol fonts keep their characters above EFFF, so those codes are translated first. A value
    // too large for int becomes -1 and ends in empty text.
    if (aIsSymbol && aCharMapping > 0xEFFF)
        aCharMapping = aCharMapping > INT32_MAX ? -1 : SymbolCodePointToUnicode(int(aCharMapping));
    if (aCharMapping < 0)
        return {};
    const TUnicodeMapping *mapping = GetUnicodeCodePointInfo(aCharMapping);
    if (!mapping)
        return {};
    QString text = mapping->UnicodeName;
    for (QChar &c : text)
        c = AsciiLower(c);
    static const QString capital = QStringLiteral("capital letter ");
    const qsizetype at = text.indexOf(capital);
    // In the example the phrase starts at 6 and is 15 long, so the letter at 21 is raised. The
    // length test guards names that end with the phrase.
    if (at >= 0 && at + capital.size() < text.size())
        text[at + capital.size()] = AsciiUpper(text[at + capital.size()]);
    if (!text.isEmpty())
        text[0] = AsciiUpper(text[0]);
    return text;
}

QString TUnicodeNames::GetCharacterGeneralCategory(qint64 aCharMapping, bool aIsSymbol) const
{
    if (aIsSymbol)
        return {};
    const TUnicodeMapping *mapping = GetUnicodeCodePointInfo(aCharMapping);
    return mapping ? GeneralCategoryDescription(mapping->GeneralCategory) : QString();
}

// The previous value itself is excluded, so passing the last result back steps to the next match.
// Start a forward search with -1 to include code point 0, and a backward one with a value above
// the last. No match gives -1.
int TUnicodeNames::SearchPartOfName(const QString &SearchString, qint64 PreviousUnicodeValue, bool MatchCase,
                                    bool FindWholeWordsOnly, bool SearchBackward) const
{
    if (fItems.empty())
        return -1;
    const QString needle = MatchCase ? SearchString : SearchString.toUpper();
    auto matches = [&](const TUnicodeMapping &m) {
        const QString name = MatchCase ? m.UnicodeName : m.UnicodeName.toUpper();
        // The whole-word option compares the complete name: "LETTER A" then does not find "LATIN
        // CAPITAL LETTER A".
        return FindWholeWordsOnly ? name == needle : name.contains(needle);
    };
    if (!SearchBackward) {
        for (const auto &item : fItems)
            if (item->UnicodeValue > PreviousUnicodeValue && matches(*item))
                return item->UnicodeValue;
    } else {
        for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
            if ((*it)->UnicodeValue < PreviousUnicodeValue && matches(**it))
                return (*it)->UnicodeValue;
    }
    return -1;
}

// --- free routines -----------------------------------------------------------

bool IsNonVisualChar(qint32 aCodePoint, const TUnicodeNames *aNames)
{
    // The fixed tests come first and hold even when no names are loaded. Space and no-break space
    // (160) count as non-visual too.
    if (aCodePoint <= 32 || (aCodePoint >= 127 && aCodePoint <= 160))
        return true;
    switch (aCodePoint) {
    case 0xAD: case 0x34F: case 0x115F: case 0x1160: case 0x2800: case 0x2D7C: case 0x3164: case 0xFFA0:
    case 0x1680: case 0x180E: case 0x2011: case 0x3000: case 0xFEFF:
        return true;
    default:
        break;
    }
    if ((aCodePoint >= 0xFFF9 && aCodePoint <= 0xFFFD) || (aCodePoint >= 0x2000 && aCodePoint <= 0x200F) ||
        (aCodePoint >= 0x2028 && aCodePoint <= 0x202F) || (aCodePoint >= 0x205F && aCodePoint <= 0x2063) ||
        (aCodePoint >= 0xFE00 && aCodePoint <= 0xFE0F))
        return true;
    if (!aNames)
        return false;
    // Catches format characters the fixed lists leave out, such as 2066. A code point without data
    // counts as visual.
    const TUnicodeMapping *mapping = aNames->GetUnicodeCodePointInfo(aCodePoint);
    return mapping && (mapping->GeneralCategory == gcControl || mapping->GeneralCategory == gcFormat);
}

bool IsNonVisualChar(qint32 aCodePoint) { return IsNonVisualChar(aCodePoint, GlobalUnicodeNames); }

qint32 CombiningClassOf(qint32 aCodePoint, const TUnicodeNames *aNames)
{
    if (!aNames)
        aNames = GlobalUnicodeNames;
    const TUnicodeMapping *mapping = aNames ? aNames->GetUnicodeCodePointInfo(aCodePoint) : nullptr;
    // -1 means the class is unknown, which differs from 0, the class of ordinary characters.
    return mapping ? mapping->CanonicalCombiningClass : -1;
}

// Answers from a fixed list and needs no names; other marks, such as 064B, give false.
bool IsArabicModifierCombiningMark(qint32 aCodePoint)
{
    switch (aCodePoint) {
    case 0x0654: case 0x0655: case 0x0658: case 0x06DC: case 0x06E3: case 0x06E7: case 0x06E8: case 0x08D3:
    case 0x08F3:
        return true;
    default:
        return false;
    }
}

} // namespace vt
