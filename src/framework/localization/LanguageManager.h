// The language manager: loads the translation files of the "Lang" folder,
// selects the interface language, walks forms, frames and data modules so the
// localization handlers write translated texts into their components, answers
// look-ups of snippets and number snippets, and tells subscribers when the
// language has changed.
//
// Every unit declares its user-visible texts as TSnippetRec / TNumberSnippetRec
// constants, registers them at initialization and fetches them with
// SnippetText, SnippetFormat, NumberSnippetFormat or NumberSnippetCount:
//
//   const TSnippetRec SDone{"GlobalText.Done", "Done"};
//   const TNumberSnippetRec SGlyphs{"GlobalText.GlyphsNumber", "%d glyph", "%d glyphs"};
//   RegisterSnippet(SDone); RegisterNumberSnippet(SGlyphs);      // unit initialization
//   label->setText(NumberSnippetCount(SGlyphs, n));              // "3 glyphs"
//
// Look-ups never raise and may come from worker threads; everything else runs
// on the main thread.
#pragma once

#include "framework/Format.h"
#include "framework/localization/Translations.h"
#include "framework/utils.exceptions.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace vt {

class TTranslationRepository;

// A named, translatable text: looked up under "Snippets." + Name; Text is the English text.
struct TSnippetRec {
    QString Name;
    QString Text;
};

// A translatable text with plural forms, looked up under "NumberSnippets." + Name;
// Text0 is the English text for the count 1, Text1 for every other count.
struct TNumberSnippetRec {
    QString Name;
    QString Text0;
    QString Text1;
};

using TButtonCaptions = QStringList;

// Message-dialog button kinds, in their fixed order.
enum class TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose };
constexpr int kMsgDlgBtnCount = 12;

class TMsgDlgButtons {
public:
    TMsgDlgButtons() = default;
    TMsgDlgButtons(std::initializer_list<TMsgDlgBtn> buttons)
    {
        for (auto b : buttons)
            fBits |= 1u << unsigned(b);
    }
    bool Contains(TMsgDlgBtn b) const { return (fBits & (1u << unsigned(b))) != 0; }
    bool IsEmpty() const { return fBits == 0; }

private:
    unsigned fBits = 0;
};

// The twelve button snippets ("GlobalMsgDlgYes" ... "GlobalMsgDlgClose").
const TSnippetRec &MsgDlgButtonSnippet(TMsgDlgBtn button);

// A subscriber's language-change callback; identified by its object and method,
// so the same method may be subscribed twice and is unsubscribed once per call.
class TLangChangeListenerMethod {
public:
    TLangChangeListenerMethod() = default;
    TLangChangeListenerMethod(const void *object, QByteArray method, std::function<void(const QString &)> call)
        : fObject(object), fMethod(std::move(method)), fCall(std::move(call))
    {
    }
    template <class T>
    static TLangChangeListenerMethod Of(T *object, void (T::*method)(const QString &))
    {
        QByteArray id(reinterpret_cast<const char *>(&method), int(sizeof(method)));
        return TLangChangeListenerMethod(object, id, [object, method](const QString &lang) { (object->*method)(lang); });
    }

    bool SameAs(const TLangChangeListenerMethod &other) const
    {
        return fObject == other.fObject && fMethod == other.fMethod;
    }
    void operator()(const QString &lang) const
    {
        if (fCall)
            fCall(lang);
    }
    const void *Object() const { return fObject; }

private:
    const void *fObject = nullptr;
    QByteArray fMethod;
    std::function<void(const QString &)> fCall;
};

// The loaded translations: the "auto" entry first, then the others by description.
class TTranslations {
public:
    int Count() const { return int(fList.size()); }
    TTranslation *Item(int index) const { return fList[size_t(index)].get(); }
    void Add(std::unique_ptr<TTranslation> translation) { fList.push_back(std::move(translation)); }
    void Insert(int index, std::unique_ptr<TTranslation> translation)
    {
        fList.insert(fList.begin() + index, std::move(translation));
    }

    // The translation whose locale equals the whole code; only for codes of three or more characters.
    TTranslation *FindByCountry(const QString &code) const;
    // The translation whose locale equals the code cut at its first "-".
    TTranslation *FindByLanguage(const QString &code) const;
    void SortByDescription();
    void CalcProgress();

private:
    std::vector<std::unique_ptr<TTranslation>> fList;
};

// How the manager sees the objects it walks. The GUI framework installs the
// widget version (forms are top-level widgets, frames the base frames); the
// defaults know no forms and switch the layout direction of the application.
enum class TLocalizationRootKind { None, Form, Frame, DataModule };

struct TLocalizationHost {
    std::function<TLocalizationRootKind(QObject *)> Classify;
    std::function<QList<QObject *>()> Forms;       // every open form, in the screen's order
    std::function<QList<QObject *>()> DataModules; // every data module
    std::function<void(bool rightToLeft)> SetRightToLeft;
};

void SetLocalizationHost(const TLocalizationHost &host);
const TLocalizationHost &LocalizationHost();

// The user's locale name with "-" in place of "_", for example "de-AT"
// (from LC_ALL, LC_MESSAGES or LANG; at most 85 characters).
QString UserLocaleName();

// The name of a form, frame or data module in keys: its class name without
// namespace and without a leading upper-case "T".
QString LocalizationClassName(const QObject *object);

class TLanguageManager : public TObjectEx {
public:
    TLanguageManager();
    ~TLanguageManager() override;
    TLanguageManager(const TLanguageManager &) = delete;
    TLanguageManager &operator=(const TLanguageManager &) = delete;

    void Load(const QString &path);
    // With async true the language is applied later on the main thread; the
    // result (whether a translation exists) is known at once either way.
    bool TrySetLang(const QString &lang, bool async);
    void InitCollect(const QString &folderDevSrc = QString(), const QString &folderDevDst = QString());
    void PerformGlobalLocalization();

    // The form, frame and data-module overloads: each object once per global pass.
    void PerformLocalizationForm(QObject *form);
    void PerformLocalizationFrame(QObject *frame);
    void PerformLocalizationDataModule(QObject *dataModule);
    // Chooses the overload by the host's classification.
    void PerformLocalization(QObject *object);
    // Components created after their form was localized.
    void PerformLocalization(QObject *form, QObject *base);
    // The walk.
    void PerformLocalization(const QString &prefix, QObject *base);
    void CancelLocalization(QObject *object);

    void Subscribe(const TLangChangeListenerMethod &method);
    void Unsubscribe(const TLangChangeListenerMethod &method);

    bool TryGetText(const QString &element, QString &text) const;
    bool TryGetText(const QString &lang, const QString &element, QString &text) const;
    QString GetSnippet(const TSnippetRec &snippet);
    QString GetSnippet(const QString &category, const QString &snippet);
    QString GetNumberSnippet(const TNumberSnippetRec &snippet, int number);
    TButtonCaptions GetCustomButtonCaptions(TMsgDlgButtons buttons);

    void BeginInterception() {}
    void EndInterception() {}

    QString Lang() const;
    const TTranslations &Translations() const { return fTranslations; }
    bool Collect() const { return fCollect.load(); }
    void SetCollect(bool collect) { fCollect.store(collect); }
    bool UpdateBiDi() const { return fUpdateBiDi; }
    void SetUpdateBiDi(bool update) { fUpdateBiDi = update; }
    // The right-to-left flag of the last language selection.
    bool RightToLeft() const { return fRightToLeft.load(); }
    TTranslationRepository &Collector() { return *fCollector; }
    const QStringList &TouchList() const { return fTouchList; }
    // Number of subscriptions; for tests.
    int SubscriberCount() const { return int(fSubscribers.size()); }

    // Registration of snippet records with the collector.
    void RegisterSnippet(const TSnippetRec &snippet);
    void RegisterNumberSnippet(const TNumberSnippetRec &snippet);

private:
    struct TSelection {
        QString Lang;
        TTranslation *Country = nullptr;
        TTranslation *Language = nullptr;
    };
    TSelection Selection() const;
    void ApplyLanguage(bool rightToLeft);
    TDetailedTranslationItem *FindItem(const QString &prefix, const QString &name);
    void LocalizeRoot(QObject *object, const QString &prefix);
    void WalkChildren(const QString &key, QObject *base);

    TTranslations fTranslations;
    TTranslation *fCountry = nullptr;
    TTranslation *fLanguage = nullptr;
    QString fLang = QStringLiteral("en");
    bool fUpdateBiDi = false;
    std::atomic<bool> fCollect{true};
    std::atomic<bool> fRightToLeft{false};
    std::unique_ptr<TTranslationRepository> fCollector;
    QStringList fTouchList;
    std::unique_ptr<TDetailedTranslationItem> fStealthItem;
    struct TSubscription {
        quint64 Serial;
        TLangChangeListenerMethod Method;
    };
    std::vector<TSubscription> fSubscribers;
    quint64 fNextSerial = 1;
    QList<QPointer<QObject>> fMainControls;
    // Guards the translation list and the selection against look-ups from workers.
    mutable QReadWriteLock fLock;
    // Cleared when the manager goes, so a pending asynchronous switch does nothing.
    std::shared_ptr<std::atomic<bool>> fAlive;
};

// The folder "Lang" next to the program (or in the installed data folder);
// empty when there is none.
QString ProgramLangFolder();
// The start of the interface language: InitCollect, Load of the program's
// "Lang" folder, then TrySetLang with the stored code, synchronously.
void StartLanguageManager(const QString &storedLang);

// The one process-wide manager (none before CreateLanguageManager and after FreeLanguageManager).
TLanguageManager *LanguageManager();
// The unit's initialization: creates the handler registry when missing, creates
// the manager and registers the twelve button snippets.
void CreateLanguageManager();
// The unit's finalization.
void FreeLanguageManager();

// The routines every unit uses; with no manager they give the English texts.
QString SnippetText(const TSnippetRec &snippet);
QString NumberSnippetText(const TNumberSnippetRec &snippet, int count);
// Falls back to the English text when the translated one does not fit the
// values, and to "FormatError" when that fails too; never raises.
QString SnippetFormat(const TSnippetRec &snippet, const FormatArgs &args);
inline QString SnippetFormat(const TSnippetRec &snippet, std::initializer_list<FormatArg> args)
{
    return SnippetFormat(snippet, FormatArgs(args));
}
// The same for the plural form of the count; the English fall-back is the
// English form of the count.
QString NumberSnippetFormat(const TNumberSnippetRec &snippet, int count, const FormatArgs &args);
inline QString NumberSnippetFormat(const TNumberSnippetRec &snippet, int count, std::initializer_list<FormatArg> args)
{
    return NumberSnippetFormat(snippet, count, FormatArgs(args));
}
// NumberSnippetFormat with the count as the only value.
QString NumberSnippetCount(const TNumberSnippetRec &snippet, int count);
void RegisterSnippet(const TSnippetRec &snippet);
void RegisterNumberSnippet(const TNumberSnippetRec &snippet);

} // namespace vt
