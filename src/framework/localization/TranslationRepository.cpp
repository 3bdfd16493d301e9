/*
 * Keeps the table of translatable texts with their translations, and moves it between the running
 * program, an XML master file and the plain text files translators work with. Collecting finds or
 * creates an element by its case-folded name, marks it as accessed and refreshes its English texts
 * on the first touch, while loaded translations stay attached. Deploy and the export methods pass
 * the elements through exporter objects that filter, sort and write lines; completed files are
 * merged back into the table. One recursive mutex guards the table, because the public methods
 * call each other while holding it. Load the master file before the excludes, since loading
 * overwrites the state of the elements it names.
 */
#include "framework/localization/TranslationRepository.h"

#include "framework/localization/LocalizationHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSaveFile>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace vt {

namespace {

const QString kApplicationTool = QStringLiteral("Karvello Translation Manager");
const QString kToolVersion = QStringLiteral("1.0.26");
const QString kContribute = QStringLiteral(
    "To contribute a translation or to improve this one, please write to support@karvello.com.");

// Indexed by the numeric value of the state, so the order must follow the enum. The empty name
// belongs to Used, which the master file expresses by leaving the attribute out.
const char *const kItemStateNames[] = {"", "unused", "ignored"};
// Used in both directions: a state indexes the table, and TextToLangSetState casts a matching
// index back to the enum. Reordering either side alone would change the meaning of saved files.
const char *const kLangSetStateNames[] = {"default", "included", "excluded", "dangling"};

// A small element tree read with white space kept as it is.
struct TXmlNode {
    QString Name;
    QXmlStreamAttributes Attributes;
    // Gathers the character data directly inside the element, so for an element with children it
    // also holds the indentation between them. Only leaf elements have a Text worth reading.
    QString Text;
    std::vector<std::unique_ptr<TXmlNode>> Children;

    // Gives the first child of that name, compared with case, or null when there is none.
    const TXmlNode *Child(const QString &name) const
    {
        for (const auto &c : Children)
            if (c->Name == name)
                return c.get();
        return nullptr;
    }
    bool HasAttribute(const QString &name) const { return Attributes.hasAttribute(name); }
    // A missing attribute and an empty one both give an empty string; HasAttribute tells them
    // apart.
    QString Attribute(const QString &name) const { return Attributes.value(name).toString(); }
};

// Builds the tree with a stack of the currently open elements. On malformed input the partial tree
// is dropped, error is filled with the position, and null is returned.
std::unique_ptr<TXmlNode> ParseXml(const QByteArray &bytes, QString &error)
{
    QXmlStreamReader reader(bytes);
    std::unique_ptr<TXmlNode> root;
    std::vector<TXmlNode *> stack;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            auto node = std::make_unique<TXmlNode>();
            node->Name = reader.name().toString();
            node->Attributes = reader.attributes();
            // The raw pointer is taken before the node is moved to its owner. It stays valid
            // afterwards, since only the unique_ptr moves and not the node.
            TXmlNode *raw = node.get();
            if (stack.empty())
                root = std::move(node);
            else
                stack.back()->Children.push_back(std::move(node));
            stack.push_back(raw);
        } else if (reader.isEndElement()) {
            if (!stack.empty())
                stack.pop_back();
        } else if (reader.isCharacters() && !stack.empty()) {
            // The reader may deliver one text in several pieces, so they are appended. Character
            // references such as the one WriteText produces arrive here already resolved.
            stack.back()->Text += reader.text();
        }
    }
    // An error also ends the loop, so it can only be told from a normal end here.
    if (reader.hasError()) {
        error = QStringLiteral("%1 (line %2, column %3)")
                    .arg(reader.errorString())
                    .arg(reader.lineNumber())
                    .arg(reader.columnNumber());
        return nullptr;
    }
    return root;
}

// Blanks around the number are accepted: " 12 " gives 12, while "12px" and an empty attribute give
// 0.
int ToIntOrZero(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The main text is addressed by the element name alone, other properties by a suffix:
// "Main.Button" for Text, "Main.Button.Hint" for Hint. LoadCompletedTranslations reverses this by
// reading a missing property name as Text.
QString PropertyKey(const TTranslationElement &element, const TTranslationProperty &property)
{
    if (property.fName == QLatin1String("Text"))
        return element.fName;
    return element.fName + QLatin1Char('.') + property.fName;
}

// Whether a "Forms[n]" property exists in a language with the given rule.
bool IsPluralFormInRange(const QString &propertyName, TPluralForms forms)
{
    // For "Forms[3]" the bracket is at 5 and the size is 8, so the number is the one character
    // from position 6. With a rule of two forms, 3 is out of range and the result is false.
    const qsizetype open = propertyName.indexOf(QLatin1Char('['));
    if (open < 0 || propertyName.size() < open + 2)
        return false;
    bool ok = false;
    const int n = QStringView(propertyName).mid(open + 1, propertyName.size() - open - 2).toInt(&ok);
    return ok && n >= 0 && n < PluralFormCount(forms);
}

// Text content with its carriage returns as character references, which XML
// readers would otherwise turn into line feeds.
void WriteText(QXmlStreamWriter &xml, const QString &text)
{
    // The split removes the carriage returns and the loop puts a reference between the parts:
    // "a\r\nb" becomes "a", the reference, then a line feed and "b".
    const QStringList parts = text.split(QLatin1Char('\r'));
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        // Empty parts come from leading, trailing or neighbouring carriage returns; they need only
        // the references.
        if (!parts[i].isEmpty())
            xml.writeCharacters(parts[i]);
    }
}

void WriteTextElement(QXmlStreamWriter &xml, const QString &name, const QString &text)
{
    xml.writeStartElement(name);
    WriteText(xml, text);
    xml.writeEndElement();
}

QString MetaLine(const QString &key, const QString &value)
{
    return TranslationEntryLine(key, value);
}

} // namespace

QString ItemStateToText(TItemState state)
{
    return QString::fromLatin1(kItemStateNames[int(state)]);
}

// Unknown and empty texts give Used, which fits the writer: it omits the attribute for that state.
TItemState TextToItemState(const QString &text)
{
    if (text == QLatin1String("unused"))
        return TItemState::Unused;
    if (text == QLatin1String("ignored"))
        return TItemState::Ignored;
    return TItemState::Used;
}

QString LangSetStateToText(TLangSetState state)
{
    return QString::fromLatin1(kLangSetStateNames[int(state)]);
}

TLangSetState TextToLangSetState(const QString &text)
{
    for (int i = 0; i < 4; ++i)
        if (text == QLatin1String(kLangSetStateNames[i]))
            return TLangSetState(i);
    // Included is the state the writer leaves out, so a missing attribute must come back as
    // Included.
    return TLangSetState::Included;
}

// Puts keys starting with "Globals." ahead of the rest and compares by character code within each
// group, so "Globals.Z" comes before "About.A".
bool TranslationKeyLess(const QString &a, const QString &b)
{
    const bool ga = a.startsWith(QLatin1String("Globals."));
    const bool gb = b.startsWith(QLatin1String("Globals."));
    if (ga != gb)
        return ga;
    return a < b;
}

// Earlier versions wrote the local clock with a "Z"; the time is now written
// in UTC, and a text without "Z" is read as local time.
QString MasterTimeToText(const QDateTime &time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QDateTime MasterTextToTime(const QString &text)
{
    QString t = text.trimmed();
    const bool utc = t.endsWith(QLatin1Char('Z'));
    // The "Z" is cut off because the pattern below has no place for it; the flag remembers it for
    // the last step.
    if (utc)
        t.chop(1);
    QDateTime result = QDateTime::fromString(t, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Accepts other ISO forms, for example a time without milliseconds. A text that fails here too
    // gives an invalid time, which the loader ignores.
    if (!result.isValid())
        result = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!result.isValid())
        return result;
    // Restamps the same clock reading as UTC without shifting it: "12:00:00.000Z" is parsed as
    // 12:00 local time and becomes 12:00 UTC.
    if (utc)
        result = QDateTime(result.date(), result.time(), Qt::UTC);
    return result;
}

// --- translations, properties, elements, languages ---

const TLanguageTranslation *TLanguageTranslations::FindByLang(const QString &lang) const
{
    for (const auto &t : fList)
        if (t.fLang == lang)
            return &t;
    return nullptr;
}

// Overwrites an existing translation, so the last call wins. Completed files use this, whereas the
// master loader adds only languages that are not there yet.
void TLanguageTranslations::ForceSet(const QString &lang, const QString &text)
{
    for (auto &t : fList)
        if (t.fLang == lang) {
            t.fText = text;
            return;
        }
    AddSet(lang, text);
}

TTranslationProperty *TTranslationProperties::FindByName(const QString &name) const
{
    for (const auto &p : fList)
        if (p->fName == name)
            return p.get();
    return nullptr;
}

// Adds without looking for a property of the same name; ForceProperty does the look-up first.
TTranslationProperty *TTranslationProperties::AddProperty(const QString &name)
{
    fList.push_back(std::make_unique<TTranslationProperty>(name));
    return fList.back().get();
}

TTranslationProperty *TTranslationProperties::ForceProperty(const QString &name)
{
    if (auto *p = FindByName(name))
        return p;
    return AddProperty(name);
}

// Refreshes the English text and brings an unused property back into use. Its translations are
// left as they are, even when the text has changed.
TTranslationProperty *TTranslationProperties::ForceUsed(const QString &name, const QString &text)
{
    TTranslationProperty *p = ForceProperty(name);
    p->fText = text;
    p->fItemState = TItemState::Used;
    return p;
}

// Writes one property per entry, named with its index, such as "Items[0]".
void TTranslationProperties::ForceUsed(const QString &name, const QStringList &items)
{
    // Marking "Items" first retires the whole numbered group, and the loop revives the entries
    // that still exist. If five items shrink to three, Items[3] and Items[4] stay unused but keep
    // their translations.
    MarkUnused(name);
    for (int i = 0; i < items.size(); ++i)
        ForceUsed(SafeFormat(QStringLiteral("%s[%d]"), {name, i}), items[i]);
}

// Fills six forms so that languages with more plural forms than English have a source text for
// each. "%d glyph" goes to Forms[0] and "%d glyphs" to Forms[1] through Forms[5]; the exporters
// later drop the forms a language does not have.
void TTranslationProperties::ForceUsed(const QString &name, const QString &form0, const QString &form1)
{
    ForceUsed(name + QLatin1String("[0]"), form0);
    for (int i = 1; i <= 5; ++i)
        ForceUsed(name + QLatin1Char('[') + QString::number(i) + QLatin1Char(']'), form1);
}

// Properties are flagged and not removed, so their translations survive should the text come back.
void TTranslationProperties::MarkUnused(const QString &name)
{
    const bool items = name == QLatin1String("Items");
    // "Items" matches by prefix because the entries are stored under indexed names such as
    // "Items[2]".
    for (const auto &p : fList)
        if (items ? p->fName.startsWith(QLatin1String("Items")) : p->fName == name)
            p->fItemState = TItemState::Unused;
}

void TTranslationElement::MarkAsAccessed()
{
    fLastAccessed = QDateTime::currentDateTime();
    // The count lets the collecting methods recognise the first access, the only one that
    // refreshes texts.
    ++fTouched;
}

TLanguageInfo *TLanguages::FindByLang(const QString &lang) const
{
    for (const auto &l : fList)
        if (l->fLang == lang)
            return l.get();
    return nullptr;
}

// Does not check for duplicates; callers look up the code with FindByLang first. The returned
// pointer survives later additions because the list holds owning pointers.
TLanguageInfo *TLanguages::Add(const QString &lang, const QString &description, TPluralForms forms,
                               TLangSetState state)
{
    auto info = std::make_unique<TLanguageInfo>();
    info->fLang = lang;
    info->fDescription = description;
    info->fPluralForms = forms;
    info->fState = state;
    fList.push_back(std::move(info));
    return fList.back().get();
}

// --- repository ---

TTranslationRepository::TTranslationRepository() : fCreationTimestamp(QDateTime::currentDateTime()) {}

TTranslationRepository::~TTranslationRepository() = default;

// Names are compared case-folded, so "Main.OK" and "main.ok" are one element. Null when it is not
// in the table.
TTranslationElement *TTranslationRepository::FindElement(const QString &name) const
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    return fByFoldedName.value(name.toCaseFolded(), nullptr);
}

// Creates the element when it is missing. The list owns it, and the index holds a plain pointer
// that stays valid when the list grows or is sorted, so an element removed from the list must
// leave the index too.
TTranslationElement *TTranslationRepository::ForceElement(const QString &name)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    if (TTranslationElement *element = FindElement(name))
        return element;
    fElements.push_back(std::make_unique<TTranslationElement>(name));
    TTranslationElement *element = fElements.back().get();
    fByFoldedName.insert(name.toCaseFolded(), element);
    return element;
}

// Changes the element after ForceElement has released its own lock, so the collecting methods call
// it with fLock already held.
TTranslationElement *TTranslationRepository::ForceAccessed(const QString &name)
{
    TTranslationElement *element = ForceElement(name);
    // Takes over the spelling of the latest access. The index entry stays right, as both spellings
    // fold to the same key.
    element->fName = name;
    element->MarkAsAccessed();
    // An excluded element stays ignored however often it is met; only an unused one is brought
    // back.
    if (element->fItemState != TItemState::Ignored)
        element->fItemState = TItemState::Used;
    return element;
}

// Reads the component through the handler registry and stores the result under elementName. A null
// component, or one that no handler serves, leaves the table unchanged.
void TTranslationRepository::Collect(const QString &elementName, QObject *base)
{
    TLocalizationProperties props;
    // The component is read before fLock is taken, so no handler runs while the table is locked by
    // this call.
    if (!base || !TLocalizationHandlers::AddProperties(base, props))
        return;
    const TItemPropertyTypes &found = props.fFound;
    // A size or word wrap alone does not make an element; there must be something to translate.
    if (!found.Contains(TItemPropertyType::Text) && !found.Contains(TItemPropertyType::TextPrompt) &&
        !found.Contains(TItemPropertyType::Hint) && !found.Contains(TItemPropertyType::Items) &&
        !found.Contains(TItemPropertyType::Columns))
        return;
    std::lock_guard<std::recursive_mutex> lock(fLock);
    TTranslationElement *element = ForceAccessed(elementName);
    // Later accesses only raise the count. The values of the first component seen under this name
    // are kept, even when another instance shows different texts.
    if (element->fTouched != 1)
        return;
    element->fWordWrap = found.Contains(TItemPropertyType::WordWrap);
    const bool sized = found.Contains(TItemPropertyType::Size);
    // Zero stands for an unknown size: the master file omits it and the overflow export skips the
    // element.
    element->fWidth = sized ? props.fWidth : 0;
    element->fHeight = sized ? props.fHeight : 0;
    TTranslationProperties &p = element->fProperties;
    // Updates one single-valued property: a text that was found is stored and marked used,
    // otherwise an earlier property of that name is retired with its translations.
    const auto text = [&](TItemPropertyType type, const QString &name, const QString &value) {
        if (found.Contains(type))
            p.ForceUsed(name, value);
        else
            p.MarkUnused(name);
    };
    text(TItemPropertyType::Text, QStringLiteral("Text"), props.fText);
    text(TItemPropertyType::TextPrompt, QStringLiteral("TextPrompt"), props.fTextPrompt);
    text(TItemPropertyType::Hint, QStringLiteral("Hint"), props.fHint);
    if (found.Contains(TItemPropertyType::Items))
        p.ForceUsed(QStringLiteral("Items"), props.fItems);
    else
        p.MarkUnused(QStringLiteral("Items"));
    if (found.Contains(TItemPropertyType::Columns))
        p.ForceUsed(QStringLiteral("Columns"), props.fColumns);
    else
        p.MarkUnused(QStringLiteral("Columns"));
}

// Enters the snippet under "Snippets." plus its name. The English text is written on the first
// access only, so of two records sharing a name the first collected one supplies it.
void TTranslationRepository::CollectSnippet(const TSnippetRec &snippet)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    TTranslationElement *element = ForceAccessed(NormalizeElementKey(QStringLiteral("Snippets.") + snippet.Name));
    if (element->fTouched == 1)
        element->fProperties.ForceUsed(QStringLiteral("Text"), snippet.Text);
}

void TTranslationRepository::CollectNumberSnippet(const TNumberSnippetRec &snippet)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    TTranslationElement *element =
        ForceAccessed(NormalizeElementKey(QStringLiteral("NumberSnippets.") + snippet.Name));
    // This overload spreads the two English texts over six numbered forms.
    if (element->fTouched == 1)
        element->fProperties.ForceUsed(QStringLiteral("Forms"), snippet.Text0, snippet.Text1);
}

// Only remembers the record, without looking for duplicates; an element appears once
// CollectSnippet is called for it.
void TTranslationRepository::RegisterSnippet(const TSnippetRec &snippet)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    fSnippetRecs.append(snippet);
}

void TTranslationRepository::UnregisterSnippet(const TSnippetRec &snippet)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    // Compares by name alone and removes the first match, so a name registered twice needs two
    // calls.
    for (qsizetype i = 0; i < fSnippetRecs.size(); ++i)
        if (fSnippetRecs[i].Name == snippet.Name) {
            fSnippetRecs.removeAt(i);
            return;
        }
}

void TTranslationRepository::RegisterNumberSnippet(const TNumberSnippetRec &snippet)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    fNumberSnippetRecs.append(snippet);
}

// Returns a copy made under the lock, so the caller can walk it while other threads register more
// records.
QList<TSnippetRec> TTranslationRepository::SnippetRecs() const
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    return fSnippetRecs;
}

QList<TNumberSnippetRec> TTranslationRepository::NumberSnippetRecs() const
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    return fNumberSnippetRecs;
}

// Takes no lock itself; SaveToMasterFile calls it with fLock held. Only the owning pointers change
// places, so the name index remains valid.
void TTranslationRepository::SortByName()
{
    std::stable_sort(fElements.begin(), fElements.end(),
                     [](const auto &a, const auto &b) { return a->fName < b->fName; });
}

// Builds the whole document in memory and then writes it in one go. The order by name keeps
// successive master files comparable.
void TTranslationRepository::SaveToMasterFile(const QString &fileName)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    SortByName();
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("data"));

    xml.writeStartElement(QStringLiteral("meta"));
    xml.writeTextElement(QStringLiteral("version"), fVersion);
    xml.writeTextElement(QStringLiteral("created"), MasterTimeToText(fCreationTimestamp));
    // The modification time is taken at each save, while the creation time is carried over from
    // the loaded file.
    xml.writeTextElement(QStringLiteral("modified"), MasterTimeToText(QDateTime::currentDateTime()));
    xml.writeTextElement(QStringLiteral("application"), fApplication);
    xml.writeTextElement(QStringLiteral("author"), fAuthor);
    xml.writeTextElement(QStringLiteral("tool"), kApplicationTool);
    xml.writeTextElement(QStringLiteral("toolversion"), kToolVersion);
    xml.writeEndElement();

    xml.writeStartElement(QStringLiteral("project"));
    xml.writeStartElement(QStringLiteral("langsets"));
    for (int i = 0; i < fLanguageDefinitions.Count(); ++i) {
        const TLanguageInfo *info = fLanguageDefinitions.Item(i);
        xml.writeStartElement(QStringLiteral("langset"));
        xml.writeAttribute(QStringLiteral("lang"), info->fLang);
        xml.writeAttribute(QStringLiteral("description"), info->fDescription);
        // Attributes holding the usual value are left out, here and below, so the loader must keep
        // giving the same defaults for missing ones.
        if (info->fPluralForms != TPluralForms::Form2a)
            xml.writeAttribute(QStringLiteral("pluralforms"), PluralFormsToText(info->fPluralForms));
        if (!info->fContributors.isEmpty())
            xml.writeAttribute(QStringLiteral("contributors"), info->fContributors);
        if (info->fState != TLangSetState::Included)
            xml.writeAttribute(QStringLiteral("state"), LangSetStateToText(info->fState));
        xml.writeEndElement();
    }
    xml.writeEndElement(); // langsets

    xml.writeStartElement(QStringLiteral("items"));
    for (const auto &element : fElements) {
        xml.writeStartElement(QStringLiteral("item"));
        xml.writeAttribute(QStringLiteral("name"), element->fName);
        if (element->fWidth > 0)
            xml.writeAttribute(QStringLiteral("width"), QString::number(element->fWidth));
        if (element->fHeight > 0)
            xml.writeAttribute(QStringLiteral("height"), QString::number(element->fHeight));
        if (element->fWordWrap)
            xml.writeAttribute(QStringLiteral("wordwrap"), QStringLiteral("true"));
        if (element->fItemState != TItemState::Used)
            xml.writeAttribute(QStringLiteral("state"), ItemStateToText(element->fItemState));
        xml.writeStartElement(QStringLiteral("properties"));
        for (int i = 0; i < element->fProperties.Count(); ++i) {
            const TTranslationProperty *property = element->fProperties.Item(i);
            xml.writeStartElement(QStringLiteral("property"));
            // The main text is written without a name; the loader reads a property without the
            // attribute as "Text".
            if (property->fName != QLatin1String("Text"))
                xml.writeAttribute(QStringLiteral("name"), property->fName);
            if (property->fItemState != TItemState::Used)
                xml.writeAttribute(QStringLiteral("state"), ItemStateToText(property->fItemState));
            // The English text goes through WriteText like the translations, so its carriage
            // returns survive the round trip.
            WriteTextElement(xml, QStringLiteral("value"), property->fText);
            xml.writeStartElement(QStringLiteral("translations"));
            for (int t = 0; t < property->fTranslations.Count(); ++t) {
                const TLanguageTranslation &translation = property->fTranslations.Item(t);
                xml.writeStartElement(QStringLiteral("translation"));
                xml.writeAttribute(QStringLiteral("lang"), translation.fLang);
                WriteText(xml, translation.fText);
                xml.writeEndElement();
            }
            xml.writeEndElement(); // translations
            xml.writeEndElement(); // property
        }
        xml.writeEndElement(); // properties
        xml.writeEndElement(); // item
    }
    xml.writeEndElement(); // items
    xml.writeEndElement(); // project
    xml.writeEndElement(); // data
    xml.writeEndDocument();

    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves the previous master file in place.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        RaiseError(QStringLiteral("Cannot create file \"%s\". %s"), {fileName, file.errorString()});
    file.write(bytes);
    // The result of write needs no check of its own, because commit also fails after an earlier
    // write error.
    if (!file.commit())
        RaiseError(QStringLiteral("Cannot write file \"%s\". %s"), {fileName, file.errorString()});
}

// Merges the file into the table and does not clear it first. Element sizes, states and English
// texts come from the file, while languages and translations already present are kept.
void TTranslationRepository::LoadFromMasterFile(const QString &fileName)
{
    QFile file(fileName);
    // A missing master file is not an error; the table simply stays as it is.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        RaiseError(QStringLiteral("Cannot open file \"%s\". %s"), {fileName, file.errorString()});
    QString error;
    const std::unique_ptr<TXmlNode> root = ParseXml(file.readAll(), error);
    // Parsing is finished before the lock is taken and before anything is changed, so a malformed
    // file leaves the table untouched. The next statement relies on RaiseError not returning.
    if (!root)
        RaiseError(QStringLiteral("%s: %s"), {fileName, error.isEmpty() ? QStringLiteral("no root element") : error});
    // The root name is compared without case, unlike the names below it. A file with another root
    // is ignored without an error.
    if (root->Name.compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return;

    std::lock_guard<std::recursive_mutex> lock(fLock);
    if (const TXmlNode *meta = root->Child(QStringLiteral("meta"))) {
        if (const TXmlNode *created = meta->Child(QStringLiteral("created"))) {
            const QDateTime time = MasterTextToTime(created->Text);
            // An unreadable date keeps the creation time set by the constructor.
            if (time.isValid())
                fCreationTimestamp = time;
        }
        const TXmlNode *version = meta->Child(QStringLiteral("version"));
        fVersion = version ? version->Text : QStringLiteral("1.0");
        if (const TXmlNode *application = meta->Child(QStringLiteral("application")))
            fApplication = application->Text;
        if (const TXmlNode *author = meta->Child(QStringLiteral("author")))
            fAuthor = author->Text;
    } else {
        fVersion = QStringLiteral("1.0");
    }

    const TXmlNode *project = root->Child(QStringLiteral("project"));
    if (!project)
        return;
    if (const TXmlNode *langsets = project->Child(QStringLiteral("langsets"))) {
        for (const auto &node : langsets->Children) {
            if (node->Name != QLatin1String("langset"))
                continue;
            const QString lang = node->Attribute(QStringLiteral("lang"));
            // The first definition of a code wins, and an entry without a code is skipped.
            if (lang.isEmpty() || fLanguageDefinitions.FindByLang(lang))
                continue;
            TLanguageInfo *info = fLanguageDefinitions.Add(lang, node->Attribute(QStringLiteral("description")),
                                                           TextToPluralForms(node->Attribute(QStringLiteral("pluralforms"))),
                                                           TextToLangSetState(node->Attribute(QStringLiteral("state"))));
            info->fContributors = node->Attribute(QStringLiteral("contributors"));
        }
    }
    const TXmlNode *items = project->Child(QStringLiteral("items"));
    if (!items)
        return;
    for (const auto &node : items->Children) {
        if (node->Name != QLatin1String("item"))
            continue;
        // Loading does not count as an access, so the first collecting call after it still
        // refreshes the English texts.
        TTranslationElement *element = ForceElement(node->Attribute(QStringLiteral("name")));
        element->fWidth = ToIntOrZero(node->Attribute(QStringLiteral("width")));
        element->fHeight = ToIntOrZero(node->Attribute(QStringLiteral("height")));
        element->fItemState = TextToItemState(node->Attribute(QStringLiteral("state")));
        element->fWordWrap = node->Attribute(QStringLiteral("wordwrap")) == QLatin1String("true");
        const TXmlNode *properties = node->Child(QStringLiteral("properties"));
        if (!properties)
            continue;
        for (const auto &pnode : properties->Children) {
            if (pnode->Name != QLatin1String("property"))
                continue;
            const QString name =
                pnode->HasAttribute(QStringLiteral("name")) ? pnode->Attribute(QStringLiteral("name")) : QStringLiteral("Text");
            // A property that occurs twice is merged: the later English text and state win, while
            // its translations accumulate.
            TTranslationProperty *property = element->fProperties.ForceProperty(name);
            property->fItemState = TextToItemState(pnode->Attribute(QStringLiteral("state")));
            if (const TXmlNode *value = pnode->Child(QStringLiteral("value")))
                property->fText = value->Text;
            const TXmlNode *translations = pnode->Child(QStringLiteral("translations"));
            if (!translations)
                continue;
            for (const auto &tnode : translations->Children) {
                if (tnode->Name != QLatin1String("translation"))
                    continue;
                const QString lang = tnode->Attribute(QStringLiteral("lang"));
                if (lang.isEmpty())
                    continue;
                // A translation in an undeclared language gets a dangling definition. It is then
                // kept in the next save, although neither Deploy nor ExportPendingTranslations
                // writes files for that state.
                if (!fLanguageDefinitions.FindByLang(lang))
                    fLanguageDefinitions.Add(lang, QStringLiteral("unknown"), TPluralForms::Form2a,
                                             TLangSetState::Dangling);
                // Only a language still missing is added, so translations already in memory take
                // precedence over those in the file.
                if (!property->fTranslations.FindByLang(lang))
                    property->fTranslations.AddSet(lang, tnode->Text);
            }
        }
    }
}

// Marks the elements listed in the file as ignored. Call it after LoadFromMasterFile, which sets
// the states of its elements anew.
void TTranslationRepository::LoadExcludesFromFile(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return;
    QStringList lines;
    try {
        lines = ReadTranslationLines(fileName);
    } catch (const Exception &) {
        // An unreadable file is treated like a missing one: nothing is excluded.
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(fLock);
    for (const QString &raw : lines) {
        QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("_meta.")) || IsCommentLine(line))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line may be a bare key or a complete entry; everything from the first "=" on is
        // dropped, so "About.Title = x" gives "About.Title".
        if (eq >= 0)
            line = line.left(eq).trimmed();
        // The element is created when unknown, so that a later collecting call finds it already
        // ignored.
        if (!line.isEmpty())
            ForceElement(line)->fItemState = TItemState::Ignored;
    }
}

// Writes one file per language, named "lang." plus the code, for example "lang.de". Excluded and
// dangling languages are passed over.
void TTranslationRepository::Deploy(const QString &folder)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    for (int i = 0; i < fLanguageDefinitions.Count(); ++i) {
        const TLanguageInfo &info = *fLanguageDefinitions.Item(i);
        if (info.fState != TLangSetState::Default && info.fState != TLangSetState::Included)
            continue;
        TTranslationExporter exporter(fApplication, fAuthor, info);
        for (const auto &element : fElements)
            exporter.DeployItem(*element);
        // A language without a single entry gets no file, since it would hold only the heading.
        if (exporter.Count() == 0)
            continue;
        exporter.SortByElement();
        exporter.SaveToFile(QDir(folder).filePath(QStringLiteral("lang.") + info.fLang));
    }
}

void TTranslationRepository::ExportPendingTranslations(const QString &folder)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    const QDir dir(folder);
    for (int i = 0; i < fLanguageDefinitions.Count(); ++i) {
        const TLanguageInfo &info = *fLanguageDefinitions.Item(i);
        if (info.fState != TLangSetState::Included)
            continue;
        TUntranslatedExporter exporter(fApplication, fAuthor, info);
        for (const auto &element : fElements)
            exporter.ProcessItem(*element);
        const QString todo = dir.filePath(QStringLiteral("todo.") + info.fLang);
        if (exporter.Count() == 0) {
            // Nothing is left to translate, so a list from an earlier run is removed.
            QFile::remove(todo);
            continue;
        }
        exporter.SortByElement();
        exporter.SaveToFile(todo);
        const QString done = dir.filePath(QStringLiteral("done.") + info.fLang);
        // An empty file for the finished lines is put beside the list, but an existing one is
        // never overwritten, as it may hold work not yet loaded.
        if (!QFileInfo::exists(done))
            WriteTranslationLines(done, {});
    }
}

// Reads the "done." file of each defined language, whatever its state, and stores its lines as
// translations. They replace earlier translations, and of two lines with the same key the later
// one wins.
void TTranslationRepository::LoadCompletedTranslations(const QString &folder)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    const QDir dir(folder);
    for (int i = 0; i < fLanguageDefinitions.Count(); ++i) {
        const QString code = fLanguageDefinitions.Item(i)->fLang;
        const QString done = dir.filePath(QStringLiteral("done.") + code);
        if (!QFileInfo::exists(done))
            continue;
        QStringList lines;
        try {
            lines = ReadTranslationLines(done);
        } catch (const Exception &) {
            // A file that cannot be read skips this language only; the others are still processed.
            continue;
        }
        for (const QString &line : lines) {
            if (IsCommentLine(line))
                continue;
            const TSplit split = ParseTranslationLine(line);
            if (!split.Valid || split.Name.startsWith(QLatin1String("_meta.")))
                continue;
            TTranslationElement *element = FindElement(split.Name);
            // A key that matches no element is dropped, so finished files cannot add elements to
            // the table.
            if (!element)
                continue;
            const QString name = split.PropName.isEmpty() ? QStringLiteral("Text") : split.PropName;
            // The property, unlike the element, is created when it is missing.
            element->fProperties.ForceProperty(name)->fTranslations.ForceSet(code, split.Text);
        }
    }
}

// Unlike the other exports, this gathers all languages in one file, "lang.nofit", and removes it
// when everything fits.
void TTranslationRepository::ExportOverflowedTranslations(const QString &folder)
{
    std::lock_guard<std::recursive_mutex> lock(fLock);
    TOverflowedTextExporter exporter(fLanguageDefinitions);
    for (const auto &element : fElements)
        exporter.ProcessItem(*element, fLanguageDefinitions);
    const QString nofit = QDir(folder).filePath(QStringLiteral("lang.nofit"));
    if (exporter.Count() == 0) {
        QFile::remove(nofit);
        return;
    }
    exporter.SortByElement();
    exporter.SaveToFile(nofit);
}

// --- exporters ---

TLangFileExporter::TLangFileExporter(QString application, QString author, const TLanguageInfo &langSet)
    : fApplication(std::move(application)), fAuthor(std::move(author)), fLangSet(langSet)
{
}

// The lines come from the derived exporter; this method only passes them on for writing.
void TLangFileExporter::SaveToFile(const QString &fileName) const
{
    WriteTranslationLines(fileName, Lines());
}

// Adds an entry for each used property that has a text in this language. Untranslated properties
// are left out and are not filled with English.
void TTranslationExporter::DeployItem(const TTranslationElement &item)
{
    if (item.fItemState != TItemState::Used)
        return;
    for (int i = 0; i < item.fProperties.Count(); ++i) {
        const TTranslationProperty &property = *item.fProperties.Item(i);
        if (property.fItemState != TItemState::Used)
            continue;
        // Six forms are stored for every number snippet; a language with two keeps Forms[0] and
        // Forms[1] and drops the rest.
        if (property.fName.startsWith(QLatin1String("Forms[")) &&
            !IsPluralFormInRange(property.fName, fLangSet.fPluralForms))
            continue;
        QString text;
        // The default language has its text in the property itself; the others need a stored
        // translation.
        if (fLangSet.fState == TLangSetState::Default) {
            text = property.fText;
        } else {
            const TLanguageTranslation *translation = property.fTranslations.FindByLang(fLangSet.fLang);
            if (!translation)
                continue;
            text = translation->fText;
        }
        auto exported = std::make_unique<TExportedTranslationItem>(PropertyKey(item, property), text);
        // Only a pointer to the element is kept, so the entry must not outlive it. Deploy
        // satisfies this by using up the exporter while it holds the lock.
        exported->fSources.append(&item);
        fItems.push_back(std::move(exported));
    }
}

void TTranslationExporter::SortByElement()
{
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return TranslationKeyLess(a->fElement, b->fElement); });
}

// The meta lines come first, then a blank line and the entries in their present order, so
// SortByElement has to run beforehand. Contributors and plural forms appear only when they say
// something beyond the default.
QStringList TTranslationExporter::Lines() const
{
    QStringList lines;
    lines << MetaLine(QStringLiteral("_meta.for"), fApplication);
    lines << MetaLine(QStringLiteral("_meta.author"), fAuthor);
    if (!fLangSet.fContributors.isEmpty())
        lines << MetaLine(QStringLiteral("_meta.contributors"), fLangSet.fContributors);
    lines << MetaLine(QStringLiteral("_meta.contribute"), kContribute);
    lines << MetaLine(QStringLiteral("_meta.language"), fLangSet.Description());
    lines << MetaLine(QStringLiteral("_meta.locale"), fLangSet.fLang);
    if (fLangSet.fPluralForms != TPluralForms::Form2a)
        lines << MetaLine(QStringLiteral("_meta.pluralforms"), PluralFormsToText(fLangSet.fPluralForms));
    lines << QString();
    for (const auto &item : fItems)
        lines << TranslationEntryLine(item->fElement, item->fText);
    return lines;
}



// Collects the used properties without a translation in this language and offers the English text
// as the one to translate.
void TUntranslatedExporter::ProcessItem(const TTranslationElement &item)
{
    if (item.fItemState != TItemState::Used)
        return;
    for (int i = 0; i < item.fProperties.Count(); ++i) {
        const TTranslationProperty &property = *item.fProperties.Item(i);
        // An existing but empty translation counts as done, because FindByLang still finds it.
        if (property.fItemState != TItemState::Used || property.fTranslations.FindByLang(fLangSet.fLang))
            continue;
        const QString key = PropertyKey(item, property);
        if (key.startsWith(QLatin1String("NumberSnippets"))) {
            bool wanted = false;
            // Looks for a form the language has at the end of the key. With two plural forms, a
            // key ending in ".Forms[1]" is wanted and one ending in ".Forms[4]" is not.
            for (int n = 0; n <= 5 && !wanted; ++n)
                wanted = n < PluralFormCount(fLangSet.fPluralForms) &&
                         key.endsWith(QStringLiteral(".Forms[%1]").arg(n));
            if (!wanted)
                continue;
        }
        auto exported = std::make_unique<TExportedTranslationItem>(key, property.fText);
        exported->fSources.append(&item);
        fItems.push_back(std::move(exported));
    }
}

// Plain order by key, without the precedence of "Globals." that deployed files have.
void TUntranslatedExporter::SortByElement()
{
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return a->fElement < b->fElement; });
}

// Gives a shorter heading than a deployed file, then instructions for the translator, then the
// entries.
QStringList TUntranslatedExporter::Lines() const
{
    QStringList lines;
    lines << MetaLine(QStringLiteral("_meta.for"), fApplication);
    lines << MetaLine(QStringLiteral("_meta.language"), fLangSet.Description());
    lines << MetaLine(QStringLiteral("_meta.locale"), fLangSet.fLang);
    lines << QString();
    lines << QStringLiteral("Can you please translate the text enclosed within all double quotes to ") +
                 fLangSet.Description() +
                 QStringLiteral(", while keeping the same plain text format?  Please be mindful that an '&' symbol "
                                "may be used for access key functionality, so it should be preserved appropriately "
                                "in the translation.");
    lines << QString();
    // Only languages with six forms get the rule spelled out, since the numbered forms would
    // otherwise not show which counts they serve.
    if (fLangSet.fPluralForms == TPluralForms::Form6) {
        lines << QStringLiteral("Additionally, please be aware that ") + fLangSet.fLang +
                     QStringLiteral(" uses NumberSnippets with six plural forms, which should be handled similarly "
                                    "to how it's done with GNU gettext:");
        lines << QString();
        lines << QStringLiteral("Plural-Forms: nplurals=6;");
        // Following the rule, 103 leaves 3 and takes form 3, 11 takes form 4, and 100 leaves 0,
        // matches none of the conditions and takes form 5.
        lines << QStringLiteral(
            "plural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 : 5;");
        lines << QString();
        lines << QStringLiteral(
            "When translating NumberSnippets, ensure that the correct plural forms are applied according to this "
            "rule.");
        lines << QString();
    }
    for (const auto &item : fItems)
        lines << TranslationEntryLine(item->fElement, item->fText);
    return lines;
}


// Measures texts against an off-screen image, so the results do not depend on the resolution of
// the screen.
struct TOverflowedTextExporter::TMeasure {
    QImage Canvas{1200, 200, QImage::Format_RGB32};
    QFont Font;

    TMeasure()
    {
        // 96 dots per inch
        Canvas.setDotsPerMeterX(3780);
        // 3780 dots per metre times 0.0254 metres per inch is about 96. Both axes are set so that
        // widths and heights use the same scale.
        Canvas.setDotsPerMeterY(3780);
        // The application's default font at the time the exporter is created; a control with its
        // own font is measured with this one too.
        Font = QFont();
    }

    QSize Measure(const QString &text, int width, int height, bool wordWrap) const
    {
        const QFontMetrics metrics(Font, &Canvas);
        // Room is added in the direction in which the text may grow: wrapped text keeps the width
        // and gets 200 more in height, a single line keeps the height and gets 200 more in width.
        const QRect area = wordWrap ? QRect(0, 0, width, height + 200) : QRect(0, 0, width + 200, height);
        const int flags = wordWrap ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
        return metrics.boundingRect(area, flags, text).size();
    }
};

TOverflowedTextExporter::TOverflowedTextExporter(const TLanguages &) : fMeasure(std::make_unique<TMeasure>()) {}

// Defined here, where TMeasure is a complete type, because the unique_ptr needs that to delete it.
TOverflowedTextExporter::~TOverflowedTextExporter() = default;

// Measures every translation of the main text against the size recorded for the element. Hints,
// items and columns are not measured, and an element without a size is skipped.
void TOverflowedTextExporter::ProcessItem(const TTranslationElement &item, const TLanguages &langSets)
{
    if (item.fItemState != TItemState::Used || item.fWidth <= 0 || item.fHeight <= 0)
        return;
    const TTranslationProperty *property = item.fProperties.FindByName(QStringLiteral("Text"));
    if (!property || property->fItemState != TItemState::Used)
        return;
    TOverflowTranslationItem *overflow = nullptr;
    for (int i = 0; i < langSets.Count(); ++i) {
        const QString code = langSets.Item(i)->fLang;
        const TLanguageTranslation *translation = property->fTranslations.FindByLang(code);
        if (!translation)
            continue;
        const QSize size = fMeasure->Measure(translation->fText, item.fWidth, item.fHeight, item.fWordWrap);
        // Both directions have to fit: in a box of 80 by 20, a text of 95 by 16 is reported
        // because of its width, while one of exactly 80 by 20 passes.
        if (item.fWidth >= size.width() && item.fHeight >= size.height())
            continue;
        // The entry is created at the first language that does not fit and shared by the following
        // ones, so an element appears once at most.
        if (!overflow) {
            fItems.push_back(std::make_unique<TOverflowTranslationItem>(item.fName, property->fText));
            overflow = fItems.back().get();
            overflow->fWidth = item.fWidth;
            overflow->fHeight = item.fHeight;
        }
        overflow->fNoFits.append(
            SafeFormat(QStringLiteral("%s %d %d -> %s"), {code, size.width(), size.height(), translation->fText}));
    }
}

void TOverflowedTextExporter::SortByElement()
{
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](const auto &a, const auto &b) { return a->fElement < b->fElement; });
}

// Each block holds the English entry, a comment line with the size of the control, one comment
// line for each language that does not fit, and a blank line.
QStringList TOverflowedTextExporter::Lines() const
{
    QStringList lines;
    for (const auto &item : fItems) {
        lines << TranslationEntryLine(item->fElement, item->fText);
        lines << SafeFormat(QStringLiteral("// %s %d %d -> %s"),
                            {QStringLiteral("en"), item->fWidth, item->fHeight, EscapeText(item->fText)});
        for (const QString &noFit : item->fNoFits)
            lines << QStringLiteral("// ") + noFit;
        lines << QString();
    }
    return lines;
}

void TOverflowedTextExporter::SaveToFile(const QString &fileName) const
{
    WriteTranslationLines(fileName, Lines());
}

} // namespace vt
