// The translation repository: the master copy of everything translatable.
// Every element (control, snippet, number snippet) with its English source
// texts, the languages and their plural rules, and every translation. The
// language manager feeds it while collecting; the translation workflow saves
// and loads the master XML file, reads exclude lists and "done." files and
// writes translation files, "todo." requests and the "lang.nofit" report.
#pragma once

#include "framework/localization/LanguageManager.h"
#include "framework/localization/Translations.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

namespace vt {

enum class TItemState { Used, Unused, Ignored };
enum class TLangSetState { Default, Included, Excluded, Dangling };

QString ItemStateToText(TItemState state);       // "" for Used
TItemState TextToItemState(const QString &text); // anything unknown reads as Used
QString LangSetStateToText(TLangSetState state);
TLangSetState TextToLangSetState(const QString &text); // absent or unknown: Included

struct TLanguageTranslation {
    QString fLang;
    QString fText;
};

class TLanguageTranslations {
public:
    void AddSet(const QString &lang, const QString &text) { fList.append({lang, text}); }
    const TLanguageTranslation *FindByLang(const QString &lang) const;
    void ForceSet(const QString &lang, const QString &text);
    void MarkOutdated() {}
    int Count() const { return int(fList.size()); }
    const TLanguageTranslation &Item(int index) const { return fList[index]; }

private:
    QList<TLanguageTranslation> fList;
};

class TTranslationProperty {
public:
    explicit TTranslationProperty(QString name) : fName(std::move(name)) {}

    QString fName;
    QString fText;
    TLanguageTranslations fTranslations;
    TItemState fItemState = TItemState::Used;
};

class TTranslationProperties {
public:
    TTranslationProperty *FindByName(const QString &name) const;
    TTranslationProperty *AddProperty(const QString &name);
    TTranslationProperty *ForceProperty(const QString &name);
    TTranslationProperty *ForceUsed(const QString &name, const QString &text);
    // MarkUnused of the name, then name[i] for every entry.
    void ForceUsed(const QString &name, const QStringList &items);
    // name[0] gets form0, name[1] to name[5] get form1.
    void ForceUsed(const QString &name, const QString &form0, const QString &form1);
    // "Items" marks every property beginning with "Items"; any other name only that property.
    void MarkUnused(const QString &name);

    int Count() const { return int(fList.size()); }
    TTranslationProperty *Item(int index) const { return fList[size_t(index)].get(); }

private:
    std::vector<std::unique_ptr<TTranslationProperty>> fList;
};

class TTranslationElement {
public:
    explicit TTranslationElement(QString name) : fName(std::move(name)) {}
    void MarkAsAccessed();

    QString fName;
    int fWidth = 0;
    int fHeight = 0;
    QDateTime fLastAccessed;
    int fTouched = 0;
    TItemState fItemState = TItemState::Used;
    bool fWordWrap = false;
    TTranslationProperties fProperties;
};

class TLanguageInfo {
public:
    QString Description() const { return fDescription.isEmpty() ? fLang : fDescription; }

    QString fLang;
    QString fDescription;
    TPluralForms fPluralForms = TPluralForms::Form2a;
    QString fContributors;
    TLangSetState fState = TLangSetState::Included;
};

class TLanguages {
public:
    TLanguageInfo *FindByLang(const QString &lang) const;
    TLanguageInfo *Add(const QString &lang, const QString &description, TPluralForms forms = TPluralForms::Form2a,
                       TLangSetState state = TLangSetState::Included);
    int Count() const { return int(fList.size()); }
    TLanguageInfo *Item(int index) const { return fList[size_t(index)].get(); }

private:
    std::vector<std::unique_ptr<TLanguageInfo>> fList;
};

// One line of a translation file to write, with the elements it came from.
class TExportedTranslationItem : public TTranslationItem {
public:
    using TTranslationItem::TTranslationItem;
    QList<const TTranslationElement *> fSources;
};

// One element whose translations overflow its control.
class TOverflowTranslationItem : public TTranslationItem {
public:
    using TTranslationItem::TTranslationItem;
    QStringList fNoFits;
    int fWidth = 0;
    int fHeight = 0;
};

class TTranslationRepository : public TObjectEx {
public:
    TTranslationRepository();
    ~TTranslationRepository() override;

    // Records a control; the handlers read its texts and size.
    void Collect(const QString &element, QObject *base);
    void CollectSnippet(const TSnippetRec &snippet);
    void CollectNumberSnippet(const TNumberSnippetRec &snippet);
    void RegisterSnippet(const TSnippetRec &snippet);
    void RegisterNumberSnippet(const TNumberSnippetRec &snippet);
    // Takes back one registration of a snippet of that name.
    void UnregisterSnippet(const TSnippetRec &snippet);

    // Nothing happens when the file does not exist; bad XML raises.
    void LoadFromMasterFile(const QString &fileName);
    void SaveToMasterFile(const QString &fileName);
    void LoadExcludesFromFile(const QString &fileName);
    void Deploy(const QString &folder);
    void ExportPendingTranslations(const QString &folder);
    void LoadCompletedTranslations(const QString &folder);
    void ExportOverflowedTranslations(const QString &folder);

    // Finds an element by name, ignoring letter case.
    TTranslationElement *FindElement(const QString &name) const;
    // Finds or appends; the name takes the letter case given.
    TTranslationElement *ForceElement(const QString &name);
    int Count() const { return int(fElements.size()); }
    TTranslationElement *Item(int index) const { return fElements[size_t(index)].get(); }

    TLanguages &LanguageDefinitions() { return fLanguageDefinitions; }
    QList<TSnippetRec> SnippetRecs() const;
    QList<TNumberSnippetRec> NumberSnippetRecs() const;

    QDateTime fCreationTimestamp;
    QString fVersion;
    QString fApplication;
    QString fAuthor;

private:
    TTranslationElement *ForceAccessed(const QString &name);
    void SortByName();

    std::vector<std::unique_ptr<TTranslationElement>> fElements;
    QHash<QString, TTranslationElement *> fByFoldedName;
    TLanguages fLanguageDefinitions;
    QList<TSnippetRec> fSnippetRecs;
    QList<TNumberSnippetRec> fNumberSnippetRecs;
    // Snippet look-ups may collect from worker threads.
    mutable std::recursive_mutex fLock;
};

// The exporters behind Deploy and ExportPendingTranslations: items collected
// for one language, written as the lines their Lines() gives.
class TLangFileExporter {
public:
    TLangFileExporter(QString application, QString author, const TLanguageInfo &langSet);
    virtual ~TLangFileExporter() = default;
    void SaveToFile(const QString &fileName) const;
    int Count() const { return int(fItems.size()); }
    // The lines of the file as written.
    virtual QStringList Lines() const = 0;

protected:
    QString fApplication;
    QString fAuthor;
    const TLanguageInfo &fLangSet;
    std::vector<std::unique_ptr<TExportedTranslationItem>> fItems;
};

class TTranslationExporter : public TLangFileExporter {
public:
    using TLangFileExporter::TLangFileExporter;
    void DeployItem(const TTranslationElement &item);
    void SortByElement();
    QStringList Lines() const override;
};

class TUntranslatedExporter : public TLangFileExporter {
public:
    using TLangFileExporter::TLangFileExporter;
    void ProcessItem(const TTranslationElement &item);
    void SortByElement();
    QStringList Lines() const override;
};

class TOverflowedTextExporter {
public:
    explicit TOverflowedTextExporter(const TLanguages &langSets);
    ~TOverflowedTextExporter();
    void ProcessItem(const TTranslationElement &item, const TLanguages &langSets);
    void SortByElement();
    void SaveToFile(const QString &fileName) const;
    int Count() const { return int(fItems.size()); }
    QStringList Lines() const;

private:
    struct TMeasure;
    std::unique_ptr<TMeasure> fMeasure;
    std::vector<std::unique_ptr<TOverflowTranslationItem>> fItems;
};

// "Globals." keys first, each group in ordinal order.
bool TranslationKeyLess(const QString &a, const QString &b);
// A time as "yyyy-mm-ddThh:nn:ss.zzzZ" in UTC; the reader takes UTC with "Z"
// and local time without it.
QString MasterTimeToText(const QDateTime &time);
QDateTime MasterTextToTime(const QString &text);

} // namespace vt
