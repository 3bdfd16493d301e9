/*
 * Converts between tag text and packed 32-bit tags, describes tags from the built-in tables,
 * classifies scripts and implements the feature tag list. Look-ups scan a table from the start and
 * fall back to an "Unknown" text or a special script value when no row matches. Text enters
 * through TryTextToTag, which checks and pads it; the list's text form first passes through
 * SplitCommaText, and JoinCommaText writes it back with the quoting that the splitter undoes.
 */
#include "model/vocabulary/OpenTypeTags.h"

#include <QStringList>
#include <algorithm>

namespace vt {

namespace {

// The array reference accepts only literals of exactly four characters plus the terminator, so a
// shorter tag must spell out its blanks, as in "nko ".
constexpr quint32 T(const char (&s)[5]) { return TagSignature(s[0], s[1], s[2], s[3]); }

QString FromTable(const char16_t *aText) { return QString::fromUtf16(aText); }

bool InSet(quint32 aValue, std::initializer_list<quint32> aSet)
{
    return std::find(aSet.begin(), aSet.end(), aValue) != aSet.end();
}

const TOpenTypeScriptDesc *FindScript(quint32 aTag)
{
    for (int i = 0; i < OpenTypeScriptTableCount; ++i)
        if (OpenTypeScriptTable[i].Script == aTag)
            return &OpenTypeScriptTable[i];
    return nullptr;
}

const TOpenTypeLanguageDesc *FindLanguage(quint32 aTag)
{
    for (int i = 0; i < OpenTypeLanguageTableCount; ++i)
        if (OpenTypeLanguageTable[i].Language == aTag)
            return &OpenTypeLanguageTable[i];
    return nullptr;
}

const TOpenTypeFeatureDesc *FindFeature(quint32 aTag)
{
    for (int i = 0; i < OpenTypeFeatureTableCount; ++i)
        if (OpenTypeFeatureTable[i].Feature == aTag)
            return &OpenTypeFeatureTable[i];
    return nullptr;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

QString TagSignatureToString(quint32 aSignature)
{
    QString result(4, QChar(u' '));
    // Byte i of the value is character i, matching TagSignature. Each byte becomes the code point
    // of the same number, so a zero byte yields U+0000 and the length stays four.
    for (int i = 0; i < 4; ++i)
        result[i] = QChar(char16_t((aSignature >> (8 * i)) & 0xFF));
    return result;
}

QByteArray TagSignatureToBytes(quint32 aSignature)
{
    QByteArray result(4, ' ');
    for (int i = 0; i < 4; ++i)
        result[i] = char((aSignature >> (8 * i)) & 0xFF);
    return result;
}

QByteArray TOpenTypeLanguageTag::ToAnsiString() const
{
    // The default language system is stored as 0, which would otherwise come out as four zero
    // bytes.
    if (Signature == 0)
        return QByteArrayLiteral("DFLT");
    return TagSignatureToBytes(Signature);
}

TFeatureParamGroup TOpenTypeFeatureTagRec::FeatureParamGroup() const
{
    if (Signature == T("size"))
        return fpgOpticalSize;
    // Both last characters must be digits before the prefix counts: "ss05" is a stylistic set and
    // "cv12" a character variant, but "ss1 " stays undefined.
    if (IsDigit(Tag(2)) && IsDigit(Tag(3))) {
        if (Tag(0) == 's' && Tag(1) == 's')
            return fpgStylisticSet;
        if (Tag(0) == 'c' && Tag(1) == 'v')
            return fpgCharacterVariants;
    }
    return fpgUndefined;
}

int TOpenTypeFeatureTagRec::TagIndex() const
{
    int number = -1;
    // The result can be ignored because the call stores -1 in number when the tag has no two-digit
    // ending.
    TryFeatureTagNumber(Signature, number);
    return number;
}

bool TryFeatureTagNumber(quint32 aTag, int &aNumber)
{
    // The third and fourth characters sit in bits 16-23 and 24-31. For "cv12" they are '1' and
    // '2', giving 1 * 10 + 2 = 12; "ss00" gives 0, which still counts as success.
    const char c2 = char((aTag >> 16) & 0xFF), c3 = char((aTag >> 24) & 0xFF);
    aNumber = (IsDigit(c2) && IsDigit(c3)) ? (c2 - '0') * 10 + (c3 - '0') : -1;
    return aNumber >= 0;
}

bool IsValidTagText(const QString &aText)
{
    // One to four characters are accepted, but not blanks alone. Leading and inner blanks pass,
    // since only an entirely blank text is refused here.
    if (aText.size() > 4 || aText.trimmed().isEmpty())
        return false;
    for (QChar c : aText)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    // trimmed() also removes other white space; only blanks can pass the range test.
    return true;
}

bool TryTextToTag(const QString &aText, quint32 &aTag)
{
    if (!IsValidTagText(aText))
        return false;
    // Short text is padded with blanks on the right, so "nko" becomes the tag "nko ". The
    // narrowing to char loses nothing because validation limited the characters to 32..126. On
    // failure aTag keeps its old value.
    char c[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < aText.size(); ++i)
        c[i] = char(aText[i].unicode());
    aTag = TagSignature(c[0], c[1], c[2], c[3]);
    return true;
}

bool TryTextToFeatureTag(const QString &aText, quint32 &aTag) { return TryTextToTag(aText, aTag); }
bool TryTextToLanguageTag(const QString &aText, quint32 &aTag) { return TryTextToTag(aText, aTag); }

static QString TrimBlanks(const QString &aText)
{
    // Strips U+0020 only, where trimmed() would also remove control characters that a malformed
    // tag may hold. A text of blanks ends with first == last and gives an empty string.
    qsizetype first = 0, last = aText.size();
    while (first < last && aText[first] == u' ')
        ++first;
    while (last > first && aText[last - 1] == u' ')
        --last;
    return aText.mid(first, last - first);
}

QString ScriptTagToText(quint32 aTag) { return TrimBlanks(TagSignatureToString(aTag)); }
QString LanguageTagToText(quint32 aTag) { return TrimBlanks(TagSignatureToString(aTag)); }
QString FeatureTagToText(quint32 aTag) { return TrimBlanks(TagSignatureToString(aTag)); }

QString ScriptTagToDescription(quint32 aTag)
{
    const auto *row = FindScript(aTag);
    return row ? FromTable(row->Description) : QStringLiteral("Unknown");
}

QString ScriptTagToDisplayName(quint32 aTag)
{
    const auto *row = FindScript(aTag);
    return row ? FromTable(row->ShortName) : QStringLiteral("Unknown_") + ScriptTagToText(aTag);
}

bool IsKnownScriptTag(quint32 aTag) { return FindScript(aTag) != nullptr; }
bool IsValidScriptTag(quint32 aTag) { return IsKnownScriptTag(aTag); }

QString LanguageTagToDescription(quint32 aTag)
{
    if (const auto *row = FindLanguage(aTag))
        return FromTable(row->Description);
    // A table row takes precedence; only without one does 0 read as the default language system.
    return aTag == 0 ? QStringLiteral("Default") : QStringLiteral("Unknown");
}

QString LanguageTagToShortName(quint32 aTag)
{
    const auto *row = FindLanguage(aTag);
    return row ? FromTable(row->ShortName) : QStringLiteral("Unknown_") + LanguageTagToText(aTag);
}

bool IsKnownLanguageTag(quint32 aTag) { return FindLanguage(aTag) != nullptr; }

bool TryFixLanguageTagCase(quint32 aTag, quint32 &aFixed)
{
    // Upper-cases the tag byte by byte, touching only a to z: 'd' (100) becomes 'D' (68), while
    // digits and blanks stay. aFixed receives the result even when the function returns false.
    quint32 upper = 0;
    for (int i = 0; i < 4; ++i) {
        quint32 b = (aTag >> (8 * i)) & 0xFF;
        if (b >= 'a' && b <= 'z')
            b -= 'a' - 'A';
        upper |= b << (8 * i);
    }
    aFixed = upper;
    // True means that a correction was needed and leads to a known language, so a tag already in
    // upper case returns false even if it is in the table.
    if (upper == aTag)
        return false;
    // Comparing the trimmed texts instead of the raw values makes differences in blank padding
    // irrelevant.
    const QString text = LanguageTagToText(upper);
    for (int i = 0; i < OpenTypeLanguageTableCount; ++i)
        if (LanguageTagToText(OpenTypeLanguageTable[i].Language) == text)
            return true;
    return false;
}

QString FeatureTagToDescription(quint32 aTag)
{
    if (const auto *row = FindFeature(aTag))
        return FromTable(row->Description) + (row->Deprecated ? QStringLiteral(" (Deprecated)") : QString());
    QString result = QStringLiteral("Unknown_");
    for (int i = 0; i < 4; ++i) {
        const char16_t b = char16_t((aTag >> (8 * i)) & 0xFF);
        // Control characters and bytes 127 to 160 would be invisible or unprintable, so each
        // becomes an underscore. Ordinary blanks are kept, which means the description always
        // shows four characters after the prefix.
        result += (b < 32 || (b >= 127 && b <= 160)) ? QChar(u'_') : QChar(b);
    }
    return result;
}

QString FeatureTagToShortName(quint32 aTag)
{
    if (const auto *row = FindFeature(aTag))
        return FromTable(row->ShortName) + (row->Deprecated ? QStringLiteral("_Deprecated") : QString());
    return QStringLiteral("Unknown_") + FeatureTagToText(aTag);
}

bool IsDeprecatedFeature(quint32 aTag)
{
    const auto *row = FindFeature(aTag);
    return row && row->Deprecated;
}

bool IsKnownFeature(quint32 aTag) { return FindFeature(aTag) != nullptr; }

// Maps an older script tag to its second-version counterpart, such as "deva" to "dev2". Any other
// tag, including one that is already second-version, comes back unchanged.
quint32 IndicScriptTagV2(quint32 aTag)
{
    static const struct {
        quint32 from, to;
    } map[] = {{T("deva"), T("dev2")}, {T("beng"), T("bng2")}, {T("gujr"), T("gjr2")}, {T("guru"), T("gur2")},
               {T("knda"), T("knd2")}, {T("mlym"), T("mlm2")}, {T("orya"), T("ory2")}, {T("taml"), T("tml2")},
               {T("telu"), T("tel2")}, {T("mymr"), T("mym2")}};
    for (const auto &m : map)
        if (m.from == aTag)
            return m.to;
    return aTag;
}

quint32 ScriptTagFromUnicodeName(const QString &aName)
{
    if (aName.isEmpty())
        return cScriptUnknown;
    // The table is tried first, ignoring case and the underscores of aName: "Old_Italic" is looked
    // up as "OLDITALIC". A hit goes through IndicScriptTagV2, so a row tagged "beng" is returned
    // as "bng2".
    QString key = aName;
    key.remove(u'_');
    key = key.toUpper();
    for (int i = 0; i < OpenTypeScriptTableCount; ++i)
        if (FromTable(OpenTypeScriptTable[i].ShortName).toUpper() == key)
            return IndicScriptTagV2(OpenTypeScriptTable[i].Script);

    // Names the table search did not settle. cScriptNoTag marks a script that is recognised but
    // has no tag, which keeps it distinct from cScriptUnknown for a name found nowhere.
    static const struct {
        const char16_t *name;
        quint32 script;
    } fixed[] = {
        {u"Common", cScriptCommon}, {u"Oriya", T("orya")}, {u"Canadian_Aboriginal", cScriptNoTag},
        {u"Han", T("hani")}, {u"Inherited", cScriptInherited}, {u"Ugaritic", T("ugar")}, {u"Cypriot", T("cprt")},
        {u"Old_Persian", T("xpeo")}, {u"Kharoshthi", T("khar")}, {u"Cuneiform", cScriptNoTag},
        {u"Meetei_Mayek", T("mtei")}, {u"Old_Turkic", T("orkh")}, {u"Mandaic", T("mand")},
        {u"Miao", cScriptNoTag}, {u"Caucasian_Albanian", cScriptNoTag}, {u"Bassa_Vah", cScriptNoTag},
        {u"Duployan", cScriptNoTag}, {u"Elbasan", cScriptNoTag}, {u"Grantha", cScriptNoTag},
        {u"Pahawh_Hmong", cScriptNoTag}, {u"Khojki", cScriptNoTag}, {u"Linear_A", cScriptNoTag},
        {u"Mahajani", cScriptNoTag}, {u"Manichaean", cScriptNoTag}, {u"Mende_Kikakui", cScriptNoTag},
        {u"Modi", cScriptNoTag}, {u"Mro", cScriptNoTag}, {u"Old_North_Arabian", cScriptNoTag},
        {u"Nabataean", cScriptNoTag}, {u"Palmyrene", cScriptNoTag}, {u"Pau_Cin_Hau", cScriptNoTag},
        {u"Old_Permic", cScriptNoTag}, {u"Psalter_Pahlavi", cScriptNoTag}, {u"Siddham", cScriptNoTag},
        {u"Khudawadi", cScriptNoTag}, {u"Tirhuta", cScriptNoTag}, {u"Warang_Citi", cScriptNoTag},
    };
    // This comparison uses the unmodified name, so case and underscores must match exactly.
    for (const auto &f : fixed)
        if (aName == QStringView(f.name))
            return f.script;
    return cScriptUnknown;
}

// Relies on the numbering of the special values: unknown, common and inherited are 0 to 2, while
// cScriptNoTag (4) and cScriptMixed (8) are not neutral.
bool IsNeutralScript(quint32 aScript) { return aScript <= 2; }

bool IsBasicAlphabetScript(quint32 aScript)
{
    // The literals 1 and 2 are cScriptCommon and cScriptInherited; cScriptUnknown is not in the
    // set.
    return InSet(aScript, {1, 2, T("latn"), T("grek"), T("cyrl"), T("armn"), T("geor"), T("runr"), T("ogam")});
}

bool UsesComplexPositioning(quint32 aScript)
{
    return InSet(aScript, {T("tel2"), T("dev2"), T("thaa"), T("deva"), T("arab"), T("syrc"), T("beng"), T("thai"),
                           T("hebr"), T("telu")});
}

bool IsRightToLeftScript(quint32 aScript)
{
    return InSet(aScript, {T("nko "), T("thaa"), T("arab"), T("syrc"), T("mand"), T("adlm"), T("hebr"), T("samr")});
}

bool ScriptMatchesDirection(quint32 aScript, int aDirection)
{
    // Direction 0 takes every script outside the right-to-left set, including the special values,
    // and 1 takes those inside it. Any other direction places no restriction.
    switch (aDirection) {
    case 0: return !IsRightToLeftScript(aScript);
    case 1: return IsRightToLeftScript(aScript);
    default: return true;
    }
}

bool ScriptMatchesComplexGroup(quint32 aScript, quint32 aGlyphScript)
{
    // Shared glyphs and inherited marks have no script of their own, so the requested script
    // decides: a common glyph matches "thai" but not "latn". Other glyphs need an exact match.
    if (aGlyphScript == cScriptCommon || aGlyphScript == cScriptInherited)
        return UsesComplexPositioning(aScript);
    return aScript == aGlyphScript;
}

bool ScriptMatchesCursiveGroup(quint32 aScript, quint32 aGlyphScript)
{
    // Same scheme as ScriptMatchesComplexGroup with a smaller set: "thai", "thaa", "telu" and
    // "tel2" do not take shared glyphs here.
    if (aGlyphScript == cScriptCommon || aGlyphScript == cScriptInherited)
        return InSet(aScript, {T("dev2"), T("deva"), T("arab"), T("syrc"), T("beng"), T("hebr")});
    return aScript == aGlyphScript;
}

bool ScriptMatches(quint32 aScript, quint32 aGlyphScript, bool aLatinFallback)
{
    if (aGlyphScript == cScriptCommon || aGlyphScript == cScriptInherited)
        return true;
    // The fallback replaces the glyph's script before the comparison, so a Cyrillic or Greek glyph
    // is then compared as "latn".
    if (aLatinFallback && (aGlyphScript == T("cyrl") || aGlyphScript == T("grek")))
        aGlyphScript = T("latn");
    return aScript == aGlyphScript;
}

// Merges two scripts with the weaker value giving way, in the order unknown, inherited, common.
// Folding common, "latn" and inherited gives "latn"; adding "cyrl" then gives cScriptMixed, which
// no later script can undo. The argument order does not affect the result.
quint32 CombineScripts(quint32 a, quint32 b)
{
    if (a == cScriptUnknown)
        return b;
    if (b == cScriptUnknown)
        return a;
    if (a == cScriptInherited)
        return b;
    if (b == cScriptInherited)
        return a;
    if (a == cScriptCommon)
        return b;
    if (b == cScriptCommon)
        return a;
    return a == b ? a : cScriptMixed;
}

// --- TOpenTypeFeatureTagRecList ---------------------------------------------

bool TOpenTypeFeatureTagRecList::AddFeature(TOpenTypeFeatureTagRec aFeatureTag)
{
    // Keeps the first occurrence and its position; false tells the caller that the tag was already
    // there.
    if (fItems.contains(aFeatureTag))
        return false;
    fItems.append(aFeatureTag);
    return true;
}

bool TOpenTypeFeatureTagRecList::AddFeature(const QString &aFeatureText)
{
    quint32 tag = 0;
    if (!TryTextToTag(aFeatureText, tag))
        return false;
    return AddFeature(TOpenTypeFeatureTagRec{tag});
}

bool TOpenTypeFeatureTagRecList::RemoveFeature(TOpenTypeFeatureTagRec aFeatureTag)
{
    return fItems.removeOne(aFeatureTag);
}

void TOpenTypeFeatureTagRecList::AddAllKnownFeatures()
{
    // Going through AddFeature leaves tags already in the list where they are and appends just the
    // absent ones, in table order.
    for (int i = 0; i < OpenTypeFeatureTableCount; ++i)
        AddFeature(TOpenTypeFeatureTagRec{OpenTypeFeatureTable[i].Feature});
}

void TOpenTypeFeatureTagRecList::AddDefaultFeatures()
{
    static const quint32 defaults[] = {
        T("abvf"), T("abvm"), T("abvs"), T("blwm"), T("blws"), T("calt"), T("ccmp"), T("clig"),
        T("cpsp"), T("curs"), T("fin2"), T("fin3"), T("fina"), T("haln"), T("init"), T("isol"),
        T("kern"), T("liga"), T("ljmo"), T("locl"), T("mark"), T("med2"), T("medi"), T("mkmk"),
        T("opbd"), T("palt"), T("pres"), T("psts"), T("rlig"), T("size"), T("tjmo"), T("vjmo")};
    // Walking the table instead of the defaults gives the additions the table's order, and a
    // default without a table row is not added.
    for (int i = 0; i < OpenTypeFeatureTableCount; ++i) {
        const quint32 tag = OpenTypeFeatureTable[i].Feature;
        if (std::find(std::begin(defaults), std::end(defaults), tag) != std::end(defaults))
            AddFeature(TOpenTypeFeatureTagRec{tag});
    }
}

void TOpenTypeFeatureTagRecList::AddKernFeature()
{
    AddFeature(TOpenTypeFeatureTagRec{T("kern")});
    AddFeature(TOpenTypeFeatureTagRec{T("palt")});
}

void TOpenTypeFeatureTagRecList::Assign(const TOpenTypeFeatureTagRecList &aSource) { fItems = aSource.fItems; }

void TOpenTypeFeatureTagRecList::DoInclude(const TOpenTypeFeatureTagRecList &aSource)
{
    for (const auto &tag : aSource.fItems)
        AddFeature(tag);
}

void TOpenTypeFeatureTagRecList::DoExclude(const TOpenTypeFeatureTagRecList &aSource)
{
    // A tag absent from this list is simply passed over; removeOne takes out the first match only.
    for (const auto &tag : aSource.fItems)
        fItems.removeOne(tag);
}

void TOpenTypeFeatureTagRecList::LoadFromString(const QString &aString)
{
    // Replaces the old content. Items that are no valid tag text are dropped silently, and the
    // rest are appended directly, so unlike with AddFeature a repeated tag stays repeated.
    fItems.clear();
    for (const QString &item : SplitCommaText(aString)) {
        quint32 tag = 0;
        if (TryTextToTag(item, tag))
            fItems.append(TOpenTypeFeatureTagRec{tag});
    }
}

QString TOpenTypeFeatureTagRecList::SaveToString() const
{
    QStringList items;
    // The tags keep their padding here; JoinCommaText quotes those with blanks, so LoadFromString
    // restores the same four characters.
    for (const auto &tag : fItems)
        items << tag.ToWideString();
    return JoinCommaText(items);
}

void TOpenTypeFeatureTagRecList::SortByTag()
{
    // Tags that differ only in case compare equal, and the stable sort leaves them in their
    // previous relative order.
    std::stable_sort(fItems.begin(), fItems.end(), [](const auto &a, const auto &b) {
        return QString::compare(a.ToWideString(), b.ToWideString(), Qt::CaseInsensitive) < 0;
    });
}

// Scans once with i as the shared position. Anything up to U+0020 counts as a blank, and blanks
// separate unquoted items just as commas do: "a b,c" gives three items, and "a,,b" gives an empty
// one in the middle.
QStringList SplitCommaText(const QString &aText)
{
    QStringList result;
    qsizetype i = 0;
    const qsizetype n = aText.size();
    auto skipBlanks = [&] {
        while (i < n && aText[i].unicode() <= ' ')
            ++i;
    };
    skipBlanks();
    while (i < n) {
        QString item;
        if (aText[i] == u'"') {
            ++i;
            while (i < n) {
                if (aText[i] == u'"') {
                    // A doubled quote stands for one literal quote and does not end the item. A
                    // quoted item without a closing quote runs to the end of the text.
                    if (i + 1 < n && aText[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += aText[i++];
            }
            // text after the closing quote up to the separator belongs to the item
            while (i < n && aText[i].unicode() > ' ' && aText[i] != u',')
                item += aText[i++];
        } else {
            while (i < n && aText[i].unicode() > ' ' && aText[i] != u',')
                item += aText[i++];
        }
        result << item;
        skipBlanks();
        // The comma is optional after an item, and at most one is consumed per round, so a second
        // comma yields an empty item on the next pass.
        if (i < n && aText[i] == u',') {
            ++i;
            skipBlanks();
            if (i >= n)
                result << QString(); // a trailing comma ends with an empty item
        }
    }
    return result;
}

QString JoinCommaText(const QStringList &aItems)
{
    QStringList parts;
    for (const QString &item : aItems) {
        // An empty item has to be written as a pair of quotes; otherwise a list holding one empty
        // string would join to empty text and split back to no items.
        bool quote = item.isEmpty();
        for (QChar c : item)
            if (c.unicode() <= ' ' || c == u',' || c == u'"')
                quote = true;
        if (quote) {
            QString escaped = item;
            // Doubles inner quotes, the form SplitCommaText reads back: a"b is written as "a""b".
            escaped.replace(u'"', QStringLiteral("\"\""));
            parts << u'"' + escaped + u'"';
        } else {
            parts << item;
        }
    }
    return parts.join(u',');
}

} // namespace vt
