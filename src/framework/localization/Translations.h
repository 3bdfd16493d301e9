// Translation files: one interface language per UTF-8 text file, one entry per
// line ("key = "text";"), read into a TTranslation. The line routines here are
// shared by the reader and by every writer of translation, request and report
// files.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vt {

// The kinds of translatable property, in this order.
enum class TItemPropertyType { Size, WordWrap, Text, TextPrompt, Hint, Items, Columns };

class TItemPropertyTypes {
public:
    TItemPropertyTypes() = default;
    TItemPropertyTypes(std::initializer_list<TItemPropertyType> types)
    {
        for (auto t : types)
            Include(t);
    }
    void Include(TItemPropertyType t) { fBits |= Bit(t); }
    void Exclude(TItemPropertyType t) { fBits &= ~Bit(t); }
    bool Contains(TItemPropertyType t) const { return (fBits & Bit(t)) != 0; }
    bool IsEmpty() const { return fBits == 0; }
    void Clear() { fBits = 0; }
    bool operator==(const TItemPropertyTypes &) const = default;

private:
    static unsigned Bit(TItemPropertyType t) { return 1u << unsigned(t); }
    unsigned fBits = 0;
};

// The plural rule of a language; the digit is its number of plural forms.
enum class TPluralForms { Form1, Form2a, Form2b, Form3a, Form3b, Form3c, Form3d, Form3e, Form3f, Form3g, Form4, Form6 };

QString PluralFormsToText(TPluralForms forms);
// An unrecognised name gives Form2a.
TPluralForms TextToPluralForms(const QString &text);
int PluralFormCount(TPluralForms forms);
// The plural form index of a count under a rule; -1 for a negative count.
int PluralFormIndex(TPluralForms forms, int count);

class TTranslationItem {
public:
    TTranslationItem() = default;
    TTranslationItem(QString element, QString text) : fElement(std::move(element)), fText(std::move(text)) {}
    virtual ~TTranslationItem() = default;

    QString fElement;
    QString fText;
};

// One translatable element of a loaded file.
class TDetailedTranslationItem : public TTranslationItem {
public:
    using TTranslationItem::TTranslationItem;

    void AddText(const QString &text);
    void AddTextPrompt(const QString &text);
    void AddHint(const QString &text);
    void AddItem(const QString &text);
    void AddColumn(const QString &text);
    void Clear();
    // The pseudo-language copy: every text of the source enclosed in "[" and "]".
    void AssignWithBrackets(const TDetailedTranslationItem &source);

    TItemPropertyTypes fAvailableProperties;
    QString fTextPrompt;
    QString fHint;
    QStringList fItems;
    QStringList fColumns;
};

// The texts of one language, in the order their elements first appear.
class TTranslation {
public:
    TTranslation() = default;
    TTranslation(QString locale, QString description) : fLocale(std::move(locale)), fDescription(std::move(description)) {}

    // Raises only what opening the file raises (vt::Exception); bad lines are skipped.
    void LoadFromFile(const QString &fileName);
    // The same from bytes in memory (a byte-order mark is honoured, UTF-8 otherwise).
    void LoadFromBytes(const QByteArray &bytes);

    TDetailedTranslationItem *FindTranslation(const QString &element) const;
    // aBase + "." + aSource first (when aBase is not empty), then "Globals." + aSource.
    TDetailedTranslationItem *FindTranslation(const QString &base, const QString &source) const;
    int GetPluralFormIndex(int count) const { return PluralFormIndex(fPluralForms, count); }

    const QString &Lang() const { return fLocale; }
    void SetLang(const QString &locale) { fLocale = locale; }
    // The description, or the locale when it is empty, followed by " (locale)"
    // unless the locale is "auto".
    QString Description() const;
    const QString &RawDescription() const { return fDescription; }
    void SetDescription(const QString &description) { fDescription = description; }
    TPluralForms PluralForms() const { return fPluralForms; }
    void SetPluralForms(TPluralForms forms) { fPluralForms = forms; }
    double Progress() const { return fTranslationProgress; }
    void SetProgress(double progress) { fTranslationProgress = progress; }

    int Count() const { return int(fItems.size()); }
    TDetailedTranslationItem *Item(int index) const { return fItems[size_t(index)].get(); }

    // Adds (or finds) the item of an element; used by the reader and by tests.
    TDetailedTranslationItem *ForceItem(const QString &element);

private:
    void AddLine(const QString &line);
    void PlaceListEntry(TDetailedTranslationItem *item, bool columns, const QString &property, const QString &text);

    QString fLocale;
    TPluralForms fPluralForms = TPluralForms::Form2a;
    QString fDescription;
    std::vector<std::unique_ptr<TDetailedTranslationItem>> fItems;
    struct TNameHasher {
        size_t operator()(const QString &key) const;
    };
    std::unordered_map<QString, TDetailedTranslationItem *, TNameHasher> fDataByName;
    double fTranslationProgress = 0;
    // While reading: the bracket index of every list entry, parallel to the
    // item's lists, so that entries land in their numbered order.
    QHash<TDetailedTranslationItem *, QList<int>> fItemIndexes;
    QHash<TDetailedTranslationItem *, QList<int>> fColumnIndexes;
};

// The 32-bit FNV-1a hash over the UTF-16 little-endian bytes of a key.
quint32 NameHash(const QString &key);

// The result of parsing one line.
struct TSplit {
    bool Valid = false;
    QString Name;
    QString PropName;
    QString Text;
};

bool IsCommentLine(const QString &line);
TSplit ParseTranslationLine(const QString &line);
QString EscapeText(const QString &text);
QString UnescapeText(const QString &body);
// Blanks and "=" become ".".
QString NormalizeElementKey(const QString &key);
// key + " = \"" + escaped text + "\";"
QString TranslationEntryLine(const QString &key, const QString &text);
// The number inside the first brackets of a property such as "Items[12]"; -1 when there is none.
int BracketIndex(const QString &property);

// Writes lines as UTF-8 without byte-order mark, CR LF between lines and none
// after the last; replaces an existing file. Raises vt::Exception on failure.
void WriteTranslationLines(const QString &fileName, const QStringList &lines);
// Reads a text file as lines (byte-order mark honoured, UTF-8 otherwise).
QStringList ReadTranslationLines(const QString &fileName);
QStringList SplitTranslationText(const QByteArray &bytes);

} // namespace vt
