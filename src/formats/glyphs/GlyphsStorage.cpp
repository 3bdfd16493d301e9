/*
 * Builds the content of a Glyphs file as a tree of keyed values and prints it as text. Callers
 * fill a dictionary through its add methods, which wrap a value in a storage object the dictionary
 * then owns; nested dictionaries and lists come back as references to be filled further. Printing
 * starts with Export on a dictionary: its entries print themselves in turn, and nested ones call
 * Export again, so the whole text grows in one string passed down by reference. SaveGlyphsText
 * then puts a finished text on disk.
 */
#include "formats/glyphs/GlyphsStorage.h"

#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.chartables.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "sfnt/io/UnnamedFile.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

const QString kBreak = QStringLiteral("\r\n");

bool isBareCharacter(QChar c)
{
    // Plain ASCII ranges, because QChar::isLetter would also accept letters such as "é" and leave
    // them unquoted.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.' || c == u'_';
}

// A tuple stays on one line, as in "(1,2)"; a list puts each number on its own line, with a comma
// after all but the last.
template <class T> void exportNumbers(QString &aOut, const QList<T> &aValues, bool aAsTuple, QString (*aText)(T))
{
    QStringList texts;
    for (const T value : aValues)
        texts.append(aText(value));
    if (aAsTuple) {
        aOut += u'(' + texts.join(u',') + u')';
        return;
    }
    aOut += u'(' + kBreak;
    // Without this test an empty list would print a blank line between its parentheses.
    if (!texts.isEmpty())
        aOut += texts.join(u',' + kBreak) + kBreak;
    aOut += u')';
}

// Control characters other than tabs and line breaks carry nothing in a
// text, and the readers of the format take them badly: they are left out.
bool isWrittenCharacter(QChar c)
{
    return c.unicode() >= 0x20 || c == u'\t' || c == u'\r' || c == u'\n';
}

QString integerText(qint64 aValue) { return QString::number(aValue); }
// The float widens to double on the way, and the rounding to three decimals hides the digits this
// adds: 0.1f becomes about 0.10000000149 and still prints "0.1".
QString floatText(float aValue) { return GlyphsNumber(aValue); }

} // namespace

QString GlyphsNumber(double aValue)
{
    // The fixed three decimals guarantee a point in the text, which stops the loop below from
    // eating the zeros of a whole number: 100 gives "100.000", then "100." and at last "100". In
    // the same way 2.5 goes from "2.500" to "2.5".
    QString text = QString::number(std::round(aValue * 1000.0) / 1000.0, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    // A small negative value such as -0.0004 rounds to negative zero, whose sign can survive the
    // trimming.
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString GlyphsQuoted(const QString &aText)
{
    // Empty text has to be quoted, since bare it would leave nothing between "=" and ";". The test
    // for emptiness also comes first because aText[0] needs a character to look at. Text like
    // "600" is quoted, which keeps it distinct from the integer 600.
    const bool bare = !aText.isEmpty() && !(aText[0] >= u'0' && aText[0] <= u'9')
                      && std::all_of(aText.begin(), aText.end(), isBareCharacter);
    if (bare)
        return aText;
    QString quoted(u'"');
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText[i];
        if (c == u'\\' || c == u'"')
            quoted += u'\\' + QString(c);
        else if (c == u'\r' || c == u'\n') {
            // One escape per line break, CR LF included: the reader turns it
            // back into a line break.
            if (c == u'\r' && i + 1 < aText.size() && aText[i + 1] == u'\n')
                ++i;
            // A backslash and the octal code of a line feed. A lone CR, a lone LF and a CR LF pair
            // all end up as this one escape.
            quoted += QStringLiteral("\\012");
        } else if (isWrittenCharacter(c))
            quoted += c;
    }
    return quoted + u'"';
}

QString GlyphsLanguage(int aLanguageID)
{
    return aLanguageID == cDefaultNameLanguage ? QStringLiteral("dflt") : LanguageIdToGlyphsLanguage(aLanguageID);
}

// The key goes out as it stands, without the quoting that text values get, so it must already be a
// bare word.
void TGlyphsStorageBase::ExportKeyValue(QString &aOut) const
{
    aOut += fKey + QStringLiteral(" = ");
    ExportValue(aOut);
    aOut += u';' + kBreak;
}

void TGlyphsStorageInteger::ExportValue(QString &aOut) const { aOut += QString::number(Value); }

void TGlyphsStorageDouble::ExportValue(QString &aOut) const { aOut += GlyphsNumber(Value); }

void TGlyphsStorageString::ExportValue(QString &aOut) const { aOut += GlyphsQuoted(Value); }

// Unlike GlyphsQuoted, this keeps line breaks as real ones and passes backslashes through
// unchanged, so feature code stays readable in the file.
void TGlyphsStorageStringBackslash::ExportValue(QString &aOut) const
{
    QString text = Value;
    text.removeIf([](QChar c) { return !isWrittenCharacter(c); });
    aOut += u'"' + text.replace(u'"', QStringLiteral("\\\"")) + u'"';
}

void TGlyphsStorageIntegers::ExportValue(QString &aOut) const
{
    exportNumbers<qint64>(aOut, fValues, fAsTuple, integerText);
}

void TGlyphsStorageDoubles::ExportValue(QString &aOut) const
{
    exportNumbers<float>(aOut, fValues, fAsTuple, floatText);
}

void TGlyphsStorageNodes::ExportValue(QString &aOut) const
{
    aOut += u'(' + kBreak + fNodes.join(u',' + kBreak) + kBreak + u')';
}

void TGlyphsStorageList::ExportValue(QString &aOut) const
{
    aOut += u'(' + kBreak;
    for (std::size_t d = 0; d < fDicts.size(); ++d) {
        // Export ends at the closing brace without a line break, so the separator is added here,
        // before each dictionary but the first.
        if (d > 0)
            aOut += u',' + kBreak;
        fDicts[d]->Export(aOut);
    }
    aOut += kBreak + u')';
}

void TGlyphsStorageList::AddDictValue(const QString &aKey, const QString &aValue)
{
    if (aValue.isEmpty())
        return;
    // The list holds its dictionaries by pointer, so this reference stays valid however many more
    // are added.
    TGlyphsDictionaryBase &dict = AddDict();
    dict.AddPair(QStringLiteral("key"), aKey);
    dict.AddPair(QStringLiteral("value"), aValue);
}

void TGlyphsStorageList::AddDictValues(const QString &aKey, const TSingleNameList &aNames)
{
    if (aNames.Count() == 0)
        return;
    TGlyphsDictionaryBase &dict = AddDict();
    dict.AddPair(QStringLiteral("key"), aKey);
    TGlyphsStorageList &values = dict.AddPairList(QStringLiteral("values"));
    for (int n = 0; n < aNames.Count(); ++n) {
        const TSingleName *name = aNames.Item(n);
        const QString language = GlyphsLanguage(name->Language);
        // The test comes before AddDict, so that a language without a code leaves no empty
        // dictionary behind.
        if (language.isEmpty())
            continue;
        TGlyphsDictionaryBase &value = values.AddDict();
        value.AddPair(QStringLiteral("language"), language);
        value.AddPair(QStringLiteral("value"), name->Value);
    }
}

void TGlyphsStorageList::AddAxisLocation(const TVariationAxes &aAxes, const TVarCoordinates &aCoordinates)
{
    TGlyphsDictionaryBase &parameter = AddDict();
    parameter.AddPair(QStringLiteral("name"), QStringLiteral("Axis Location"));
    TGlyphsStorageList &locations = parameter.AddPairList(QStringLiteral("value"));
    for (int a = 0; a < aAxes.Count(); ++a) {
        const TVariationAxis *axis = aAxes[a];
        // The coordinate is found by the axis's own LocationIndex, not by its place in this loop.
        // An axis whose index the coordinates do not cover is passed over.
        if (!axis->axisUsed || !aCoordinates.ValidIndex(axis->LocationIndex()))
            continue;
        TGlyphsDictionaryBase &location = locations.AddDict();
        location.AddPair(QStringLiteral("Axis"), axis->Names.DefaultName());
        location.AddPair(QStringLiteral("Location"), axis->DesignSpaceToUser(aCoordinates[axis->LocationIndex()]));
    }
}

TGlyphsDictionaryBase::~TGlyphsDictionaryBase() = default;

// Searches in the order of insertion and returns the first match, or null. Adding does not check
// for a key already present, so a repeated key is stored and printed twice while only its first
// entry is found here. The dictionary keeps ownership of the result.
const TGlyphsStorageBase *TGlyphsDictionaryBase::Find(const QString &aKey) const
{
    for (const auto &entry : fEntries)
        if (entry->Key() == aKey)
            return entry.get();
    return nullptr;
}

void TGlyphsDictionaryBase::AddPair(const QString &aKey, const QString &aText)
{
    add(std::make_unique<TGlyphsStorageString>(aKey, aText));
}

void TGlyphsDictionaryBase::AddPair(const QString &aKey, qint64 aValue)
{
    add(std::make_unique<TGlyphsStorageInteger>(aKey, aValue));
}

void TGlyphsDictionaryBase::AddPair(const QString &aKey, double aValue)
{
    add(std::make_unique<TGlyphsStorageDouble>(aKey, aValue));
}

void TGlyphsDictionaryBase::AddPair(const QString &aKey, const QList<qint64> &aValues, bool aAsTuple)
{
    add(std::make_unique<TGlyphsStorageIntegers>(aKey, aValues, aAsTuple));
}

void TGlyphsDictionaryBase::AddPairOptional(const QString &aKey, const QString &aText, const QString &aDefault)
{
    if (aText != aDefault)
        AddPair(aKey, aText);
}

void TGlyphsDictionaryBase::AddPairOptional(const QString &aKey, qint64 aValue, qint64 aDefault)
{
    if (aValue != aDefault)
        AddPair(aKey, aValue);
}

void TGlyphsDictionaryBase::AddPairOptional(const QString &aKey, bool aValue, bool aDefault)
{
    if (aValue != aDefault)
        AddPair(aKey, aValue);
}

void TGlyphsDictionaryBase::AddPairOptional(const QString &aKey, double aValue, double aDefault)
{
    // The comparison is exact and takes no account of the rounding in print: with a default of 1,
    // a value of 1.0001 is still written, as "1".
    if (aValue != aDefault)
        AddPair(aKey, aValue);
}

void TGlyphsDictionaryBase::AddPairOptional(const QString &aKey, const QList<float> &aValues)
{
    if (!aValues.isEmpty())
        add(std::make_unique<TGlyphsStorageDoubles>(aKey, aValues, false));
}

void TGlyphsDictionaryBase::AddTuple2(const QString &aKey, double a, double b)
{
    // The values are narrowed to float. From 16384 up, neighbouring floats lie about 0.002 apart,
    // so the third decimal is no longer exact there.
    add(std::make_unique<TGlyphsStorageDoubles>(aKey, QList<float>{float(a), float(b)}, true));
}

void TGlyphsDictionaryBase::AddTuple2(const QString &aKey, qint64 a, qint64 b)
{
    add(std::make_unique<TGlyphsStorageIntegers>(aKey, QList<qint64>{a, b}, true));
}

void TGlyphsDictionaryBase::AddPairBackslash(const QString &aKey, const QString &aText)
{
    add(std::make_unique<TGlyphsStorageStringBackslash>(aKey, aText));
}

TGlyphsDictionaryBase &TGlyphsDictionaryBase::AddPairDict(const QString &aKey)
{
    auto entry = std::make_unique<TGlyphsStorageDict>(aKey);
    // Taken before the entry is moved: the move hands over only the pointer, so the dictionary
    // itself keeps its address, while the local pointer is null afterwards.
    TGlyphsDictionaryBase &dict = entry->Dict();
    add(std::move(entry));
    return dict;
}

TGlyphsStorageList &TGlyphsDictionaryBase::AddPairList(const QString &aKey)
{
    auto entry = std::make_unique<TGlyphsStorageList>(aKey);
    TGlyphsStorageList &list = *entry;
    add(std::move(entry));
    return list;
}

void TGlyphsDictionaryBase::AddNodes(const QString &aKey, const QStringList &aNodes)
{
    add(std::make_unique<TGlyphsStorageNodes>(aKey, aNodes));
}

QString TGlyphsDictionaryBase::MasterID(int aIndex)
{
    // Padded with zeros to three digits, so 0 gives "m000" and 12 gives "m012"; a longer number is
    // not cut.
    return QStringLiteral("m%1").arg(aIndex, 3, 10, QLatin1Char('0'));
}

void TGlyphsDictionaryBase::AddMasterID(const QString &aKey, int aIndex) { AddPair(aKey, MasterID(aIndex)); }

// Adds two entries to this very dictionary, so it is meant for one call per dictionary; a second
// call would repeat both keys.
void TGlyphsDictionaryBase::AddNameValue(const QString &aName, qint64 aValue)
{
    AddPair(QStringLiteral("name"), aName);
    AddPair(QStringLiteral("value"), aValue);
}

void TGlyphsDictionaryBase::AddNameValue(const QString &aName, const QString &aValue)
{
    AddPair(QStringLiteral("name"), aName);
    AddPair(QStringLiteral("value"), aValue);
}

void TGlyphsDictionaryBase::AddNameValueBits(const QString &aName, quint32 aBits)
{
    QList<qint64> bits;
    // For 0x5 the list is 0 and 2; for 0 it is empty but still written. The unsigned 1u keeps the
    // shift defined up to bit 31.
    for (int b = 0; b < 32; ++b)
        if (aBits & (1u << b))
            bits.append(b);
    AddPair(QStringLiteral("name"), aName);
    AddPair(QStringLiteral("value"), bits, false);
}

void TGlyphsDictionaryBase::Export(QString &aOut) const
{
    // Pointers are sorted in place of the entries, so printing leaves the dictionary const and in
    // its order of insertion.
    std::vector<const TGlyphsStorageBase *> sorted;
    for (const auto &entry : fEntries)
        sorted.push_back(entry.get());
    // By code unit, capitals come before small letters: "Location" precedes "axis". The stable
    // sort keeps entries with equal keys in the order they were added.
    std::stable_sort(sorted.begin(), sorted.end(), [](const TGlyphsStorageBase *a, const TGlyphsStorageBase *b) {
        return QString::compare(a->Key(), b->Key(), Qt::CaseSensitive) < 0;
    });
    aOut += u'{' + kBreak;
    for (const TGlyphsStorageBase *entry : sorted)
        entry->ExportKeyValue(aOut);
    aOut += u'}';
}

void SaveGlyphsText(const QString &aText, const QString &aFileName)
{
    QString text = aText;
    // All breaks become a single LF first, so the later step to CR LF cannot double any. The pairs
    // must go before the lone CRs, or each CR LF would count as two breaks. This also evens out
    // the raw breaks inside feature code.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Written whole beside the former file before it takes its place: a
    // disk that fills up leaves the former file as it was.
    TUnnamedFile file(aFileName);
    file.Write(text.replace(u'\n', kBreak).toUtf8());
    file.Publish();
}

} // namespace vt
