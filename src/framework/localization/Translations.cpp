/*
 * Reads, holds and writes translation files made of lines such as Name.Property = "text";. On
 * loading, SplitTranslationText decodes the bytes into lines, ParseTranslationLine takes each
 * apart, and AddLine stores the result either in the translation's own settings or in an item that
 * ForceItem finds or creates. Items are owned by fItems, while fDataByName holds plain pointers to
 * them for look-ups by name. On writing, TranslationEntryLine builds lines that the parser can
 * read again, and WriteTranslationLines saves them. The plural routines are separate from this
 * path: they map a number to the position of the form to show.
 */
#include "framework/localization/Translations.h"

#include "framework/Exception.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <climits>

namespace vt {

namespace {

// The order must follow TPluralForms, because the converters below use a position in this table as
// the enum value and the reverse.
const char *const kPluralNames[] = {"form1",  "form2a", "form2b", "form3a", "form3b", "form3c",
                                    "form3d", "form3e", "form3f", "form3g", "form4",  "form6"};

bool IsBlankOrControl(QChar c)
{
    // A no-break space (U+00A0) lies above this range, so TrimControls leaves it in place.
    return c.unicode() <= 0x20;
}

// Trims blanks and control characters from both ends.
QString TrimControls(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && IsBlankOrControl(text[first]))
        ++first;
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

// Decides whether the part after the last dot of a key is a property or still belongs to the
// element name. With "Snippets.Main.Hint" the whole key stays the name; with
// "MainForm.Button.Hint" the answer is true and the parser splits off "Hint".
bool IsPropertyName(const QString &key, const QString &candidate)
{
    if (key.startsWith(QLatin1String("Snippets.")))
        return false; // snippet names are dotted themselves
    if (key.startsWith(QLatin1String("NumberSnippets.")))
        return candidate.startsWith(QLatin1String("Forms["));
    return candidate == QLatin1String("Text") || candidate == QLatin1String("TextPrompt") ||
           candidate == QLatin1String("Hint") || candidate.startsWith(QLatin1String("Items[")) ||
           candidate.startsWith(QLatin1String("Columns["));
}

} // namespace

QString PluralFormsToText(TPluralForms forms)
{
    return QString::fromLatin1(kPluralNames[int(forms)]);
}

// The comparison is exact, including letter case. Unknown or empty text gives Form2a, so a bad
// entry in a file never stops the load.
TPluralForms TextToPluralForms(const QString &text)
{
    for (int i = 0; i < int(std::size(kPluralNames)); ++i)
        if (text == QLatin1String(kPluralNames[i]))
            return TPluralForms(i);
    return TPluralForms::Form2a;
}

int PluralFormCount(TPluralForms forms)
{
    switch (forms) {
    case TPluralForms::Form1:
        return 1;
    case TPluralForms::Form2a:
    case TPluralForms::Form2b:
        return 2;
    case TPluralForms::Form4:
        return 4;
    case TPluralForms::Form6:
        return 6;
    // Covers the seven rules Form3a to Form3g. A new enum value with another number of forms needs
    // its own case, or it is counted as three.
    default:
        return 3;
    }
}

// Gives the zero-based form for a count n. The result stays below PluralFormCount of the same
// rule, and -1 means that n is negative or the rule is unknown.
int PluralFormIndex(TPluralForms forms, int n)
{
    if (n < 0)
        return -1;
    const int m10 = n % 10;
    const int m100 = n % 100;
    switch (forms) {
    case TPluralForms::Form1:
        return 0;
    case TPluralForms::Form2a:
        return n == 1 ? 0 : 1;
    case TPluralForms::Form2b:
        return n <= 1 ? 0 : 1;
    case TPluralForms::Form3a:
        // 21 gives 0 and 11 gives 1, because numbers ending in 11 are kept out of the first form;
        // only zero itself gives 2.
        return (m10 == 1 && m100 != 11) ? 0 : (n != 0 ? 1 : 2);
    case TPluralForms::Form3b:
        return n == 1 ? 0 : (n == 2 ? 1 : 2);
    case TPluralForms::Form3c:
        // Looks at the last two digits: 0, 19 and 101 give 1, while 20 and 100 give 2.
        return n == 1 ? 0 : ((n == 0 || (m100 >= 1 && m100 <= 19)) ? 1 : 2);
    case TPluralForms::Form3d:
        if (m10 == 1 && m100 != 11)
            return 0;
        // 22 and 29 give 1; 12 gives 2 because 10 to 19 are excluded, and so does 30 because it
        // ends in 0.
        return (m10 >= 2 && (m100 < 10 || m100 >= 20)) ? 1 : 2;
    case TPluralForms::Form3e:
        if (m10 == 1 && m100 != 11)
            return 0;
        // Narrower than Form3d: 22 gives 1, but 25 gives 2.
        return (m10 >= 2 && m10 <= 4 && (m100 < 10 || m100 >= 20)) ? 1 : 2;
    case TPluralForms::Form3f:
        // Tests the number itself and not its last digits, so 22 gives 2 here although Form3e
        // gives 1.
        return n == 1 ? 0 : ((n >= 2 && n <= 4) ? 1 : 2);
    case TPluralForms::Form3g:
        // Only 1 itself takes the first form: 21 gives 2 here, where Form3e gives 0.
        if (n == 1)
            return 0;
        return (m10 >= 2 && m10 <= 4 && (m100 < 10 || m100 >= 20)) ? 1 : 2;
    case TPluralForms::Form4:
        // The last two digits decide: 101 gives 0, 102 gives 1, 104 gives 2, and both 105 and 100
        // give 3.
        if (m100 == 1)
            return 0;
        if (m100 == 2)
            return 1;
        return (m100 == 3 || m100 == 4) ? 2 : 3;
    case TPluralForms::Form6:
        // 0, 1 and 2 each have a form of their own, but only as whole numbers: 102 passes this
        // test and ends at 5, 103 gives 3 and 111 gives 4.
        if (n <= 2)
            return n;
        if (m100 >= 3 && m100 <= 10)
            return 3;
        return m100 >= 11 ? 4 : 5;
    }
    return -1;
}

// --- items ---

void TDetailedTranslationItem::AddText(const QString &text)
{
    fText = text;
    // The flag records that a text was supplied, which the string alone can't show: an entry with
    // "" is available yet empty. The other Add methods follow the same rule.
    fAvailableProperties.Include(TItemPropertyType::Text);
}

void TDetailedTranslationItem::AddTextPrompt(const QString &text)
{
    fTextPrompt = text;
    fAvailableProperties.Include(TItemPropertyType::TextPrompt);
}

void TDetailedTranslationItem::AddHint(const QString &text)
{
    fHint = text;
    fAvailableProperties.Include(TItemPropertyType::Hint);
}

void TDetailedTranslationItem::AddItem(const QString &text)
{
    fItems.append(text);
    fAvailableProperties.Include(TItemPropertyType::Items);
}

void TDetailedTranslationItem::AddColumn(const QString &text)
{
    fColumns.append(text);
    fAvailableProperties.Include(TItemPropertyType::Columns);
}

void TDetailedTranslationItem::Clear()
{
    fAvailableProperties.Clear();
    fText.clear();
    fTextPrompt.clear();
    fHint.clear();
    fItems.clear();
    fColumns.clear();
}

// Copies the source with each text in square brackets, and only the properties marked available,
// so an absent hint stays absent while an available empty one becomes "[]". The source must be
// another object, since Clear runs before anything is read from it.
void TDetailedTranslationItem::AssignWithBrackets(const TDetailedTranslationItem &source)
{
    Clear();
    const auto bracket = [](const QString &t) { return QLatin1Char('[') + t + QLatin1Char(']'); };
    if (source.fAvailableProperties.Contains(TItemPropertyType::Text))
        AddText(bracket(source.fText));
    if (source.fAvailableProperties.Contains(TItemPropertyType::TextPrompt))
        AddTextPrompt(bracket(source.fTextPrompt));
    if (source.fAvailableProperties.Contains(TItemPropertyType::Hint))
        AddHint(bracket(source.fHint));
    if (source.fAvailableProperties.Contains(TItemPropertyType::Items))
        for (const QString &s : source.fItems)
            AddItem(bracket(s));
    if (source.fAvailableProperties.Contains(TItemPropertyType::Columns))
        for (const QString &s : source.fColumns)
            AddColumn(bracket(s));
}

// --- translation ---

size_t TTranslation::TNameHasher::operator()(const QString &key) const
{
    return NameHash(key);
}

QString TTranslation::Description() const
{
    QString result = fDescription.isEmpty() ? fLocale : fDescription;
    // The locale "auto" is not shown in brackets; description "Deutsch" with locale "de" gives
    // "Deutsch (de)".
    if (fLocale != QLatin1String("auto"))
        result += QLatin1String(" (") + fLocale + QLatin1Char(')');
    return result;
}

TDetailedTranslationItem *TTranslation::FindTranslation(const QString &element) const
{
    const auto it = fDataByName.find(element);
    return it == fDataByName.end() ? nullptr : it->second;
}

TDetailedTranslationItem *TTranslation::FindTranslation(const QString &base, const QString &source) const
{
    // The entry for this base wins over the shared one: base "MainForm" and source "Ok" try
    // "MainForm.Ok", then "Globals.Ok". An empty base skips the first step, which would otherwise
    // search for ".Ok". Returns null when neither exists.
    if (!base.isEmpty())
        if (auto *item = FindTranslation(base + QLatin1Char('.') + source))
            return item;
    return FindTranslation(QLatin1String("Globals.") + source);
}

TDetailedTranslationItem *TTranslation::ForceItem(const QString &element)
{
    if (auto *item = FindTranslation(element))
        return item;
    // Each item is allocated on its own, so the pointers in fDataByName stay valid when fItems
    // grows. Anything added to fItems must be entered in the map too, or look-ups miss it.
    fItems.push_back(std::make_unique<TDetailedTranslationItem>(element, QString()));
    auto *item = fItems.back().get();
    fDataByName.emplace(element, item);
    return item;
}

void TTranslation::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    LoadFromBytes(file.readAll());
}

// Adds to what is already held instead of clearing first, so a text for a known name and property
// replaces the earlier one.
void TTranslation::LoadFromBytes(const QByteArray &bytes)
{
    for (const QString &line : SplitTranslationText(bytes))
        AddLine(line);
    // The recorded numbers serve a single load; the finished lists keep their order without them.
    fItemIndexes.clear();
    fColumnIndexes.clear();
}

// The writer sorts keys as text, so "Items[10]" comes before "Items[2]" in a
// file; each numbered entry is placed by its number instead of by its line.
// Entries without a number follow in file order; a repeated number replaces
// the earlier entry.
void TTranslation::PlaceListEntry(TDetailedTranslationItem *item, bool columns, const QString &property,
                                  const QString &text)
{
    QStringList &list = columns ? item->fColumns : item->fItems;
    QList<int> &indexes = columns ? fColumnIndexes[item] : fItemIndexes[item];
    // The numbers run parallel to the list, one for each entry. When the sizes differ the numbers
    // can't be matched to entries, so all existing ones are treated as unnumbered.
    if (indexes.size() != list.size()) // entries added outside the reader keep their place
        indexes = QList<int>(list.size(), INT_MAX);
    int index = BracketIndex(property);
    if (index < 0)
        index = INT_MAX;
    // INT_MAX sorts unnumbered entries last, and upper_bound places a new one behind its equals,
    // which keeps file order. With 0 and 10 present, 2 goes to position 1; a second 2 then finds
    // position 2, sees its own number just before it and replaces that text. Numbers only order
    // the entries: 0 and 5 alone end up at positions 0 and 1.
    const auto at = std::upper_bound(indexes.begin(), indexes.end(), index);
    const qsizetype pos = at - indexes.begin();
    if (index != INT_MAX && pos > 0 && indexes[pos - 1] == index) {
        list[pos - 1] = text;
    } else {
        indexes.insert(pos, index);
        list.insert(pos, text);
    }
    item->fAvailableProperties.Include(columns ? TItemPropertyType::Columns : TItemPropertyType::Items);
}

void TTranslation::AddLine(const QString &line)
{
    // Must come before parsing, because a commented-out entry such as # A = "b"; would otherwise
    // be accepted as an entry.
    if (IsCommentLine(line))
        return;
    const TSplit split = ParseTranslationLine(line);
    if (!split.Valid)
        return;
    if (split.Name.startsWith(QLatin1String("_meta."))) {
        // The parser may have split off a last part that looks like a property, so the full key is
        // put together again before comparing. Unknown "_meta." keys are ignored and never become
        // items.
        const QString key = split.PropName.isEmpty() ? split.Name : split.Name + QLatin1Char('.') + split.PropName;
        if (key == QLatin1String("_meta.locale"))
            fLocale = split.Text;
        else if (key == QLatin1String("_meta.language"))
            fDescription = split.Text;
        else if (key == QLatin1String("_meta.pluralforms"))
            fPluralForms = TextToPluralForms(split.Text);
        return;
    }
    TDetailedTranslationItem *item = ForceItem(split.Name);
    const QString &prop = split.PropName;
    // A key without a property carries the element's main text. "Forms[" entries of number
    // snippets share the Items list, so plural forms are read from there.
    if (prop.isEmpty())
        item->AddText(split.Text);
    else if (prop == QLatin1String("TextPrompt"))
        item->AddTextPrompt(split.Text);
    else if (prop == QLatin1String("Hint"))
        item->AddHint(split.Text);
    else if (prop.startsWith(QLatin1String("Items[")) || prop.startsWith(QLatin1String("Forms[")))
        PlaceListEntry(item, false, prop, split.Text);
    else if (prop.startsWith(QLatin1String("Columns[")))
        PlaceListEntry(item, true, prop, split.Text);
    // "Text" written out sets nothing
}

// --- line routines ---

quint32 NameHash(const QString &key)
{
    // FNV-1a over the UTF-16 units, low byte first; the 32-bit product wraps around by design.
    // Letter case is not folded, so "Ok" and "OK" are hashed as different input.
    quint32 hash = 2166136261u;
    for (QChar c : key) {
        const ushort u = c.unicode();
        hash = (hash ^ (u & 0xFF)) * 16777619u;
        hash = (hash ^ (u >> 8)) * 16777619u;
    }
    return hash;
}

bool IsCommentLine(const QString &line)
{
    const QString t = TrimControls(line);
    return t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')) || t.startsWith(QLatin1String("/*")) ||
           t.startsWith(QLatin1String("//"));
}

// Splits a line at its first equals sign. MainForm.Ok.Hint = "Go"; gives Name "MainForm.Ok",
// PropName "Hint" and Text "Go". Anything that doesn't fit the pattern returns with Valid not set
// here, and the caller skips it.
TSplit ParseTranslationLine(const QString &line)
{
    TSplit result;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return result;
    const QString key = TrimControls(line.left(eq));
    // Three characters is the shortest value, an opening quote followed by a closing quote and
    // semicolon, which stands for an empty text. The size test also rejects a lone "; whose single
    // quote would pass as both opening and closing.
    const QString value = TrimControls(line.mid(eq + 1));
    if (key.isEmpty() || value.size() < 3 || !value.startsWith(QLatin1Char('"')) ||
        !value.endsWith(QLatin1String("\";")))
        return result;
    result.Valid = true;
    result.Text = UnescapeText(value.mid(1, value.size() - 3));
    result.Name = key;
    const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString candidate = TrimControls(key.mid(dot + 1));
        if (IsPropertyName(key, candidate)) {
            result.Name = TrimControls(key.left(dot));
            result.PropName = candidate;
        }
    }
    return result;
}

QString UnescapeText(const QString &body)
{
    QString out;
    out.reserve(body.size());
    bool escape = false;
    for (QChar c : body) {
        // Raw control characters are skipped before the escape state is looked at, so one between
        // a backslash and its letter doesn't break the pair.
        if (c.unicode() < 0x20)
            continue;
        if (!escape) {
            if (c == QLatin1Char('\\'))
                escape = true;
            else
                out += c;
            continue;
        }
        escape = false;
        // One escaped n becomes two characters, CR and LF; EscapeText folds such a pair back into
        // a single \n.
        if (c == QLatin1Char('n'))
            out += QLatin1String("\r\n");
        else if (c == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += c;
        // any other escaped character is dropped with its backslash
    }
    return out;
}

// Collects the text line by line and joins the lines with \n, treating CR LF, a lone CR and a lone
// LF alike. A break at the very end adds nothing: "a" followed by CR LF gives just a, while an
// empty line in the middle is kept.
QString EscapeText(const QString &text)
{
    QStringList lines;
    QString current;
    bool pendingLine = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            lines.append(current);
            current.clear();
            pendingLine = false;
            continue;
        }
        pendingLine = true;
        if (c.unicode() < 0x20)
            continue;
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            current += QLatin1Char('\\');
        current += c;
    }
    // Adds the last line if anything followed the final break, and also makes sure that an empty
    // text yields one empty line.
    if (pendingLine || lines.isEmpty())
        lines.append(current);
    return lines.join(QLatin1String("\\n"));
}

QString NormalizeElementKey(const QString &key)
{
    QString result = key;
    result.replace(QLatin1Char(' '), QLatin1Char('.'));
    // The parser cuts at the first equals sign, so one inside a key would end the key too early.
    // "Main Form.A=B" becomes "Main.Form.A.B"; look-ups of such a name need the same replacement.
    result.replace(QLatin1Char('='), QLatin1Char('.'));
    return result;
}

QString TranslationEntryLine(const QString &key, const QString &text)
{
    return NormalizeElementKey(key) + QLatin1String(" = \"") + EscapeText(text) + QLatin1String("\";");
}

// Reads the number between the first brackets: "Items[12]" gives 12. Missing or empty brackets, a
// sign, and a number too large for int all give -1.
int BracketIndex(const QString &property)
{
    const qsizetype open = property.indexOf(QLatin1Char('['));
    const qsizetype close = property.indexOf(QLatin1Char(']'), open + 1);
    if (open < 0 || close < 0)
        return -1;
    bool ok = false;
    const QStringView digits = QStringView(property).mid(open + 1, close - open - 1);
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > 0x7F)
            return -1;
    const int value = digits.toInt(&ok);
    return ok ? value : -1;
}

void WriteTranslationLines(const QString &fileName, const QStringList &lines)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure
    // leaves an existing file as it was. A failed write also makes commit return false, which is
    // why the result of write needs no test of its own.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    file.write(lines.join(QLatin1String("\r\n")).toUtf8());
    if (!file.commit())
        throw Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

QStringList SplitTranslationText(const QByteArray &bytes)
{
    // The encoding comes from a byte order mark if there is one; otherwise the bytes are taken as
    // UTF-8, which is what WriteTranslationLines produces.
    const auto encoding = QStringConverter::encodingForData(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Utf8));
    const QString text = decoder.decode(bytes);
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text after the last break still counts as a line, but a break at the end adds no empty one.
    // Empty lines in between are kept.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QStringList ReadTranslationLines(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    return SplitTranslationText(file.readAll());
}

} // namespace vt
