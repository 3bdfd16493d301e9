/*
 * Loads the translation files, keeps the chosen language and puts its texts into object trees and
 * snippets. CreateLanguageManager has to run before StartLanguageManager, which otherwise does
 * nothing; the latter loads the files and then selects a language. TrySetLang stores the matching
 * translations and starts a pass over the host's forms and data modules, after which the
 * subscribers are told. The walk builds a dotted key for each named object and looks up its texts
 * under that key. fLock guards the translations and the selection, which the lookups copy before
 * they search.
 */
#include "framework/localization/LanguageManager.h"

#include "framework/localization/LocalizationHandler.h"
#include "framework/localization/TranslationRepository.h"
#include "framework/System.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSemaphore>
#include <QThreadPool>
#include <algorithm>
#include <cxxabi.h>
#include <mutex>
#include <typeinfo>

namespace vt {

namespace {

// The rows are indexed by the numeric value of TMsgDlgBtn, so their order has to follow that
// enumeration; a row out of place gives a button the wrong caption.
const TSnippetRec kButtonSnippets[kMsgDlgBtnCount] = {
    {QStringLiteral("GlobalMsgDlgYes"), QStringLiteral("&Yes")},
    {QStringLiteral("GlobalMsgDlgNo"), QStringLiteral("&No")},
    {QStringLiteral("GlobalMsgDlgOK"), QStringLiteral("OK")},
    {QStringLiteral("GlobalMsgDlgCancel"), QStringLiteral("Cancel")},
    {QStringLiteral("GlobalMsgDlgAbort"), QStringLiteral("&Abort")},
    {QStringLiteral("GlobalMsgDlgRetry"), QStringLiteral("&Retry")},
    {QStringLiteral("GlobalMsgDlgIgnore"), QStringLiteral("&Ignore")},
    {QStringLiteral("GlobalMsgDlgAll"), QStringLiteral("&All")},
    {QStringLiteral("GlobalMsgDlgNoToAll"), QStringLiteral("N&o to All")},
    {QStringLiteral("GlobalMsgDlgYesToAll"), QStringLiteral("Yes to &All")},
    {QStringLiteral("GlobalMsgDlgHelp"), QStringLiteral("&Help")},
    {QStringLiteral("GlobalMsgDlgClose"), QStringLiteral("&Close")},
};

// The registration order of the start-up table.
const TMsgDlgBtn kButtonRegistrationOrder[kMsgDlgBtnCount] = {
    TMsgDlgBtn::mbYes,   TMsgDlgBtn::mbNo,       TMsgDlgBtn::mbOK,     TMsgDlgBtn::mbCancel,
    TMsgDlgBtn::mbHelp,  TMsgDlgBtn::mbAbort,    TMsgDlgBtn::mbRetry,  TMsgDlgBtn::mbIgnore,
    TMsgDlgBtn::mbAll,   TMsgDlgBtn::mbNoToAll,  TMsgDlgBtn::mbYesToAll, TMsgDlgBtn::mbClose,
};

// The classes are matched by name through the meta-object chain, so derived classes count too.
// Renaming one of them without changing the text here makes its objects None, and they are then no
// longer treated as roots.
TLocalizationRootKind DefaultClassify(QObject *object)
{
    if (object->inherits("vt::TKVBaseForm") || object->inherits("vt::TKVBaseMainForm"))
        return TLocalizationRootKind::Form;
    if (object->inherits("vt::TKVBaseFrame"))
        return TLocalizationRootKind::Frame;
    if (object->inherits("vt::TDataModule"))
        return TLocalizationRootKind::DataModule;
    return TLocalizationRootKind::None;
}

void DefaultSetRightToLeft(bool rightToLeft)
{
    // Without a GUI application object there is no layout direction to set.
    if (qGuiApp)
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}

TLocalizationHost MakeDefaultHost()
{
    TLocalizationHost host;
    host.Classify = DefaultClassify;
    // With these empty lists a pass finds no forms or data modules until SetLocalizationHost
    // supplies some.
    host.Forms = [] { return QList<QObject *>(); };
    host.DataModules = [] { return QList<QObject *>(); };
    host.SetRightToLeft = DefaultSetRightToLeft;
    return host;
}

std::mutex gHostLock;
// Built on first use, so it is ready even when another file's static initialisation asks for it.
TLocalizationHost &HostStorage()
{
    static TLocalizationHost host = MakeDefaultHost();
    return host;
}

std::unique_ptr<TLanguageManager> gManager;

TLocalizationRootKind Classify(QObject *object)
{
    const TLocalizationHost &host = LocalizationHost();
    return host.Classify ? host.Classify(object) : TLocalizationRootKind::None;
}

QString Bracketed(const QString &open, const QString &text, const QString &close)
{
    return open + text + close;
}

} // namespace

// The button is used as an index without a check, so it must be one of the kMsgDlgBtnCount values.
const TSnippetRec &MsgDlgButtonSnippet(TMsgDlgBtn button)
{
    return kButtonSnippets[int(button)];
}

void SetLocalizationHost(const TLocalizationHost &host)
{
    std::lock_guard<std::mutex> lock(gHostLock);
    // Merging starts from the defaults and not from the present host: a function left empty goes
    // back to its default, even if an earlier call had set it.
    TLocalizationHost merged = MakeDefaultHost();
    if (host.Classify)
        merged.Classify = host.Classify;
    if (host.Forms)
        merged.Forms = host.Forms;
    if (host.DataModules)
        merged.DataModules = host.DataModules;
    if (host.SetRightToLeft)
        merged.SetRightToLeft = host.SetRightToLeft;
    HostStorage() = merged;
}

const TLocalizationHost &LocalizationHost()
{
    return HostStorage();
}

QString UserLocaleName()
{
    QString name;
    // The first variable that is not empty wins, so LC_ALL overrides LC_MESSAGES, and both
    // override LANG.
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = qEnvironmentVariable(variable);
        if (!name.isEmpty())
            break;
    }
    // "de_AT.UTF-8@euro" -> "de_AT"
    name = name.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    // Tested after the cut, so that "C.UTF-8", by now "C", also gives en-US.
    if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
        name = QStringLiteral("en-US");
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name.left(85);
}

// Gives the class part of a key, for example "vt::TMainForm" becomes "MainForm". It uses the
// run-time type, so a class without its own meta-object still gets its own name; the meta-object
// is asked only when demangling fails. The object must not be null.
QString LocalizationClassName(const QObject *object)
{
    QString name;
    int status = 0;
    char *demangled = abi::__cxa_demangle(typeid(*object).name(), nullptr, nullptr, &status);
    if (status == 0 && demangled)
        name = QString::fromLatin1(demangled);
    // The demangled name was allocated with malloc and belongs to this function; freeing null
    // after a failure does no harm.
    std::free(demangled);
    if (name.isEmpty())
        name = QString::fromLatin1(object->metaObject()->className());
    // Template arguments go first: in "vt::TBox<vt::TItem>" the search for the last "::" would
    // otherwise end up inside the brackets.
    const qsizetype angle = name.indexOf(QLatin1Char('<'));
    if (angle >= 0)
        name.truncate(angle);
    const qsizetype colons = name.lastIndexOf(QLatin1String("::"));
    if (colons >= 0)
        name = name.mid(colons + 2);
    // One T is dropped and no more, so "TTable" gives "Table".
    if (name.startsWith(QLatin1Char('T')))
        name.remove(0, 1);
    return name;
}

// --- TTranslations ---

TTranslation *TTranslations::FindByCountry(const QString &code) const
{
    // Codes of one or two characters name a language without a country, so they never match here.
    if (code.size() < 3)
        return nullptr;
    for (const auto &t : fList)
        if (t->Lang() == code)
            return t.get();
    return nullptr;
}

TTranslation *TTranslations::FindByLanguage(const QString &code) const
{
    // "de-AT" is looked up as "de". The entry's code must equal that exactly; one for "de-DE" does
    // not match.
    const QString language = code.section(QLatin1Char('-'), 0, 0);
    for (const auto &t : fList)
        if (t->Lang() == language)
            return t.get();
    return nullptr;
}

void TTranslations::SortByDescription()
{
    // The stable sort keeps entries with the same description in the order they were added.
    std::stable_sort(fList.begin(), fList.end(),
                     [](const auto &a, const auto &b) { return a->Description() < b->Description(); });
}

void TTranslations::CalcProgress()
{
    const TTranslation *english = FindByLanguage(QStringLiteral("en"));
    if (!english)
        return;
    // Progress is the share of the English texts, for example 150 of 200 gives 0.75. An empty
    // English entry gives 1.0 instead of a division by zero, and without an English entry the
    // values stay as they are.
    for (const auto &t : fList)
        t->SetProgress(english->Count() == 0 ? 1.0 : double(t->Count()) / english->Count());
}

// --- TLanguageManager ---

TLanguageManager::TLanguageManager()
    : fCollector(std::make_unique<TTranslationRepository>()),
      fStealthItem(std::make_unique<TDetailedTranslationItem>(QStringLiteral("Stealth"), QStringLiteral("[====]"))),
      fAlive(std::make_shared<std::atomic<bool>>(true))
{
}

TLanguageManager::~TLanguageManager()
{
    // Queued language switches hold their own share of this flag, so they can still read it after
    // the manager is gone and then leave the manager alone.
    fAlive->store(false);
}

// The files are read into a local list first, and the write lock is taken only to add them, so
// lookups are not held up by file access. The entries are held by pointer, so sorting and
// inserting do not move the objects that fCountry and fLanguage point to.
void TLanguageManager::Load(const QString &path)
{
    std::vector<std::unique_ptr<TTranslation>> loaded;
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        // Sorting by file name settles which of two files with the same country code is kept: the
        // first one.
        const QStringList files =
            QDir(path).entryList({QStringLiteral("lang.*")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString &file : files) {
            auto translation = std::make_unique<TTranslation>();
            try {
                translation->LoadFromFile(QDir(path).filePath(file));
            } catch (...) {
                continue; // an unreadable file is dropped
            }
            const QString locale = translation->Lang();
            if (locale.isEmpty())
                continue;
            // Duplicates are checked for codes of three characters or more. Two files for "de"
            // both stay, and FindByLanguage takes the one that comes first in the sorted list.
            if (locale.size() >= 3) {
                const bool known = fTranslations.FindByCountry(locale) ||
                                   std::any_of(loaded.begin(), loaded.end(),
                                               [&](const auto &t) { return t->Lang() == locale; });
                if (known)
                    continue;
            }
            loaded.push_back(std::move(translation));
        }
    }
    QWriteLocker lock(&fLock);
    for (auto &t : loaded)
        fTranslations.Add(std::move(t));
    // With no usable file an English entry is added, so there is still a language to choose.
    if (loaded.empty())
        fTranslations.Add(std::make_unique<TTranslation>(QStringLiteral("en"), QStringLiteral("English")));
    fTranslations.SortByDescription();
    fTranslations.CalcProgress();
    // Inserted after sorting and counting, so "auto" stands at the top whatever its description,
    // and its progress is not calculated.
    fTranslations.Insert(0, std::make_unique<TTranslation>(
                                QStringLiteral("auto"),
                                SafeFormat(QStringLiteral("System language (%s)"), {UserLocaleName()})));
}

// The result tells whether a translation matches; the pass runs in either case. With async the
// call returns before the texts have changed.
bool TLanguageManager::TrySetLang(const QString &lang, bool async)
{
    const QString code = lang == QLatin1String("auto") ? UserLocaleName() : lang;
    const bool rightToLeft = code == QLatin1String("ar") || code == QLatin1String("he");
    bool found;
    {
        // Both pointers and the code change under one write lock, so Selection cannot pair the new
        // country with the old language.
        QWriteLocker lock(&fLock);
        fCountry = fTranslations.FindByCountry(code);
        fLanguage = fTranslations.FindByLanguage(code);
        found = fCountry || fLanguage;
        // The code is stored as given: "auto" stays "auto", while the pointers belong to the
        // locale it stood for at this moment.
        if (found)
            fLang = lang;
    }
    fRightToLeft.store(rightToLeft);
    if (!async) {
        ApplyLanguage(rightToLeft);
        return found;
    }
    // The switch itself runs on the main thread; the pool task only hands it
    // over and waits, giving up when the manager goes away meanwhile.
    auto alive = fAlive;
    QThreadPool::globalInstance()->start([this, alive, rightToLeft] {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || !alive->load())
            return;
        // Shared, because the pool task may give up and return while the queued call still has to
        // release it.
        auto done = std::make_shared<QSemaphore>(0);
        QMetaObject::invokeMethod(
            app,
            [this, alive, rightToLeft, done] {
                // Checked again, since the manager may have been freed while this call waited in
                // the event queue.
                if (alive->load())
                    ApplyLanguage(rightToLeft);
                done->release();
            },
            Qt::QueuedConnection);
        // Waiting in slices of 100 ms lets the task notice that the manager or the application has
        // gone; a plain wait could last forever once the queued call is dropped.
        while (!done->tryAcquire(1, 100))
            if (!alive->load() || !QCoreApplication::instance())
                return;
    });
    return found;
}

void TLanguageManager::ApplyLanguage(bool rightToLeft)
{
    // The direction is set before the texts; with fUpdateBiDi off it is left as it is.
    if (fUpdateBiDi) {
        const TLocalizationHost &host = LocalizationHost();
        if (host.SetRightToLeft)
            host.SetRightToLeft(rightToLeft);
    }
    PerformGlobalLocalization();
}

void TLanguageManager::InitCollect(const QString &, const QString &)
{
    PerformGlobalLocalization();
}

void TLanguageManager::PerformGlobalLocalization()
{
    // LocalizeRoot skips what is in this list, so without clearing it a new language would not
    // reach roots that were done before.
    fMainControls.clear();
    const TLocalizationHost &host = LocalizationHost();
    if (host.Forms) {
        // The host's list is copied into guarded pointers, because localizing one form may destroy
        // another; a destroyed one reads as null and is skipped.
        QList<QPointer<QObject>> forms;
        for (QObject *form : host.Forms())
            forms.append(form);
        for (const auto &form : forms)
            if (form)
                PerformLocalizationForm(form);
    }
    if (host.DataModules) {
        QList<QPointer<QObject>> modules;
        for (QObject *module : host.DataModules())
            modules.append(module);
        for (const auto &module : modules)
            if (module)
                PerformLocalizationDataModule(module);
    }
    // A subscriber that unsubscribes (or is destroyed) during the pass is not called.
    std::vector<quint64> serials;
    // The serials are noted first because a listener may change the subscriber list while it is
    // called. One that subscribes during the pass is not called until the next.
    for (const auto &s : fSubscribers)
        serials.push_back(s.Serial);
    const QString lang = Lang();
    for (quint64 serial : serials) {
        const auto it = std::find_if(fSubscribers.begin(), fSubscribers.end(),
                                     [serial](const TSubscription &s) { return s.Serial == serial; });
        if (it == fSubscribers.end())
            continue;
        // Called through a copy, since the listener may unsubscribe itself and so erase the entry
        // it was called from.
        const TLangChangeListenerMethod method = it->Method;
        method(lang);
    }
}

void TLanguageManager::LocalizeRoot(QObject *object, const QString &prefix)
{
    if (!object)
        return;
    for (const auto &done : fMainControls)
        if (done == object)
            return;
    // Entered before the walk, so that a root met again further down is not localized twice.
    fMainControls.append(object);
    PerformLocalization(prefix, object);
}

void TLanguageManager::PerformLocalizationForm(QObject *form)
{
    LocalizeRoot(form, QStringLiteral("Forms"));
}

void TLanguageManager::PerformLocalizationFrame(QObject *frame)
{
    LocalizeRoot(frame, QStringLiteral("Frames"));
}

void TLanguageManager::PerformLocalizationDataModule(QObject *dataModule)
{
    LocalizeRoot(dataModule, QStringLiteral("DataModules"));
}

// Picks the key prefix by the kind of root. An object that is no root is ignored, as its key
// depends on where it lies.
void TLanguageManager::PerformLocalization(QObject *object)
{
    switch (Classify(object)) {
    case TLocalizationRootKind::Form:
        PerformLocalizationForm(object);
        break;
    case TLocalizationRootKind::Frame:
        PerformLocalizationFrame(object);
        break;
    case TLocalizationRootKind::DataModule:
        PerformLocalizationDataModule(object);
        break;
    case TLocalizationRootKind::None:
        break;
    }
}

void TLanguageManager::PerformLocalization(QObject *form, QObject *base)
{
    // Localizes one part under the form's key, such as "Forms.MainForm.Panel1" for a part named
    // Panel1. A part that is no root is not entered in fMainControls, so this can be repeated.
    PerformLocalization(QStringLiteral("Forms.") + LocalizationClassName(form), base);
}

void TLanguageManager::PerformLocalization(const QString &prefix, QObject *base)
{
    if (!base)
        return;
    // Roots are keyed by class name, so all instances of a class share their texts; other objects
    // are keyed by object name.
    const TLocalizationRootKind kind = Classify(base);
    QString name;
    if (kind != TLocalizationRootKind::None) {
        name = LocalizationClassName(base);
        if (fCollect.load() && !name.isEmpty()) {
            const QString touched = prefix + QLatin1Char('.') + name;
            // Searching for the insert position keeps the list sorted and free of duplicates.
            const auto at = std::lower_bound(fTouchList.begin(), fTouchList.end(), touched);
            if (at == fTouchList.end() || *at != touched)
                fTouchList.insert(at, touched);
        }
    } else {
        name = base->objectName();
        // The toolkit names its own inner parts "qt_..." (the page stack of a
        // tab widget, the viewport of a scroll area): they are not translated,
        // and what they hold is keyed as if it belonged to their owner.
        if (name.startsWith(QLatin1String("qt_"))) {
            WalkChildren(prefix, base);
            return;
        }
    }
    // An object without a name ends its branch: its children are not visited either, as they would
    // have no key.
    if (name.isEmpty())
        return;
    // A button btnOk on a TMainForm arrives with the prefix "Forms.MainForm" and gets
    // "Forms.MainForm.btnOk", which is then the prefix for its own children.
    const QString key = prefix + QLatin1Char('.') + name;
    if (fCollect.load())
        fCollector->Collect(key, base);
    // Without an entry the object keeps the text it has.
    if (const TDetailedTranslationItem *item = FindItem(prefix, name))
        TLocalizationHandlers::SetProperties(base, *item);

    WalkChildren(key, base);
}

void TLanguageManager::WalkChildren(const QString &key, QObject *base)
{
    // Setting properties may add or destroy children, so the walk uses a guarded copy instead of
    // the live list.
    QList<QPointer<QObject>> children;
    for (QObject *child : base->children())
        children.append(child);
    for (const auto &child : children) {
        if (!child)
            continue;
        switch (Classify(child)) {
        // A frame starts a new key of its own, "Frames." and its class name, so its texts are the
        // same wherever it is placed.
        case TLocalizationRootKind::Frame:
            PerformLocalizationFrame(child);
            break;
        // Nested forms and data modules are not entered from their parent; a global pass takes
        // them from the host's lists.
        case TLocalizationRootKind::Form:
        case TLocalizationRootKind::DataModule:
            break;
        case TLocalizationRootKind::None:
            PerformLocalization(key, child);
            break;
        }
    }
}

void TLanguageManager::CancelLocalization(QObject *object)
{
    // Once removed, the object can be localized again before the next global pass. Entries of
    // destroyed objects are cleared out along with it.
    fMainControls.removeIf([object](const QPointer<QObject> &p) { return p.isNull() || p.data() == object; });
}

TDetailedTranslationItem *TLanguageManager::FindItem(const QString &prefix, const QString &name)
{
    // Taken before the lock below, because Selection locks for itself and a second read lock on
    // the same thread can block when a writer is waiting.
    const TSelection sel = Selection();
    QReadLocker lock(&fLock);
    const TTranslation *english = fTranslations.FindByLanguage(QStringLiteral("en"));
    if (sel.Lang == QLatin1String("[--]")) {
        const TDetailedTranslationItem *item = english ? english->FindTranslation(prefix, name) : nullptr;
        if (!item)
            return nullptr;
        // The one stealth item is overwritten by each such lookup, so the returned pointer has to
        // be used before the next call.
        fStealthItem->AssignWithBrackets(*item);
        return fStealthItem.get();
    }
    // For "de-AT" the country's entry is asked first, then "de", and English last.
    for (const TTranslation *t : {sel.Country, sel.Language}) {
        if (!t)
            continue;
        if (auto *item = t->FindTranslation(prefix, name))
            return item;
    }
    if (sel.Lang != QLatin1String("en") && english)
        return english->FindTranslation(prefix, name);
    return nullptr;
}

void TLanguageManager::Subscribe(const TLangChangeListenerMethod &method)
{
    // Serials are not reused, so a pass cannot take a new subscriber for one that has left.
    fSubscribers.push_back({fNextSerial++, method});
}

void TLanguageManager::Unsubscribe(const TLangChangeListenerMethod &method)
{
    // Removes one entry; a method that subscribed twice has to unsubscribe twice.
    const auto it = std::find_if(fSubscribers.begin(), fSubscribers.end(),
                                 [&](const TSubscription &s) { return s.Method.SameAs(method); });
    if (it != fSubscribers.end())
        fSubscribers.erase(it);
}

TLanguageManager::TSelection TLanguageManager::Selection() const
{
    QReadLocker lock(&fLock);
    return {fLang, fCountry, fLanguage};
}

QString TLanguageManager::Lang() const
{
    QReadLocker lock(&fLock);
    return fLang;
}

bool TLanguageManager::TryGetText(const QString &element, QString &text) const
{
    return TryGetText(Lang(), element, text);
}

// Unlike GetSnippet this does not fall back to English; on false the text is left unchanged.
bool TLanguageManager::TryGetText(const QString &lang, const QString &element, QString &text) const
{
    QReadLocker lock(&fLock);
    const TTranslation *translation;
    // The current language uses the stored pointers, which also makes "auto" work: no entry that
    // FindByCountry or FindByLanguage could find for it would hold the texts.
    if (lang != fLang)
        translation = fTranslations.FindByCountry(lang) ? fTranslations.FindByCountry(lang)
                                                          : fTranslations.FindByLanguage(lang);
    else
        translation = fCountry ? fCountry : fLanguage;
    const TDetailedTranslationItem *item = translation ? translation->FindTranslation(element) : nullptr;
    if (!item)
        return false;
    text = item->fText;
    return true;
}

QString TLanguageManager::GetSnippet(const TSnippetRec &snippet)
{
    if (fCollect.load())
        fCollector->CollectSnippet(snippet);
    // The button snippet GlobalMsgDlgYes is looked up as "Snippets.GlobalMsgDlgYes", after
    // normalization.
    const QString key = NormalizeElementKey(QStringLiteral("Snippets.") + snippet.Name);
    const TSelection sel = Selection();
    QReadLocker lock(&fLock);
    const TTranslation *english = fTranslations.FindByLanguage(QStringLiteral("en"));
    if (sel.Lang == QLatin1String("[--]")) {
        // The marks show where a text comes from: "[...]" encloses one found in the English
        // translation, "!...!" the text built into the program.
        const TDetailedTranslationItem *item = english ? english->FindTranslation(key) : nullptr;
        return item ? Bracketed(QStringLiteral("["), item->fText, QStringLiteral("]"))
                    : Bracketed(QStringLiteral("!"), snippet.Text, QStringLiteral("!"));
    }
    // One translation is asked, the country's if there is one; a text it lacks is taken from
    // English and then from the snippet itself.
    const TTranslation *translation = sel.Country ? sel.Country : sel.Language;
    const TDetailedTranslationItem *item = translation ? translation->FindTranslation(key) : nullptr;
    if (!item && sel.Lang != QLatin1String("en") && english)
        item = english->FindTranslation(key);
    return item ? item->fText : snippet.Text;
}

QString TLanguageManager::GetSnippet(const QString &category, const QString &snippet)
{
    // The second part serves as key and as fall-back text: "Dialogs" and "Save" give the name
    // "Dialogs.Save" and, when nothing is found, "Save".
    return GetSnippet(TSnippetRec{category + QLatin1Char('.') + snippet, snippet});
}

QString TLanguageManager::GetNumberSnippet(const TNumberSnippetRec &snippet, int number)
{
    if (fCollect.load())
        fCollector->CollectNumberSnippet(snippet);
    // The built-in forms follow the English rule: 1 takes Text0, any other number, 0 included,
    // takes Text1.
    const QString fallback = number == 1 ? snippet.Text0 : snippet.Text1;
    const QString key = NormalizeElementKey(QStringLiteral("NumberSnippets.") + snippet.Name);
    const TSelection sel = Selection();
    if (sel.Lang == QLatin1String("[--]"))
        return Bracketed(QStringLiteral("!"), snippet.Text0, QStringLiteral("!"));
    QReadLocker lock(&fLock);
    const TTranslation *english = fTranslations.FindByLanguage(QStringLiteral("en"));
    const TTranslation *translation = sel.Country ? sel.Country : sel.Language;
    const TDetailedTranslationItem *item = translation ? translation->FindTranslation(key) : nullptr;
    if (!item && sel.Lang != QLatin1String("en") && english) {
        // The translation changes along with the item, because the plural rule below has to belong
        // to the language of the text.
        translation = english;
        item = english->FindTranslation(key);
    }
    if (!item)
        return fallback;
    const int index = translation->GetPluralFormIndex(number);
    // A translation with fewer forms than its rule asks for, say index 2 with two items, gives the
    // built-in text.
    if (index < 0 || index >= item->fItems.size())
        return fallback;
    return item->fItems[index];
}

TButtonCaptions TLanguageManager::GetCustomButtonCaptions(TMsgDlgButtons buttons)
{
    TButtonCaptions captions;
    // The captions follow the order of the enumeration, whatever order the caller named the
    // buttons in.
    for (int i = 0; i < kMsgDlgBtnCount; ++i)
        if (buttons.Contains(TMsgDlgBtn(i)))
            captions.append(GetSnippet(kButtonSnippets[i]));
    return captions;
}

void TLanguageManager::RegisterSnippet(const TSnippetRec &snippet)
{
    // Registering matters only while collecting; lookups work for snippets that were never
    // registered.
    if (fCollect.load())
        fCollector->RegisterSnippet(snippet);
}

void TLanguageManager::RegisterNumberSnippet(const TNumberSnippetRec &snippet)
{
    if (fCollect.load())
        fCollector->RegisterNumberSnippet(snippet);
}

// --- the process-wide manager and the plain routines ---

QString ProgramLangFolder()
{
    QString path;
    // The resource folder comes first, then the installed data. If neither exists the result is
    // empty, and Load then adds just its English entry.
    if (TSystemUtils::GetAppResourceFolder(QStringLiteral("Lang"), path))
        return path;
    path = QDir(TSystemUtils::InstalledDataFolder()).filePath(QStringLiteral("Lang"));
    return QFileInfo(path).isDir() ? path : QString();
}

void StartLanguageManager(const QString &storedLang)
{
    TLanguageManager *manager = LanguageManager();
    if (!manager)
        return;
    manager->InitCollect();
    // Loading has to come before the choice, which searches the loaded entries. The choice is made
    // synchronously, so the pass is over when this returns.
    manager->Load(ProgramLangFolder());
    manager->TrySetLang(storedLang, false);
}

TLanguageManager *LanguageManager()
{
    // Null before CreateLanguageManager and after FreeLanguageManager, so callers have to test it.
    // The manager stays owned here.
    return gManager.get();
}

void CreateLanguageManager()
{
    TLocalizationHandlers::EnsureCreated();
    // A second call keeps the existing manager with its language and subscribers.
    if (gManager)
        return;
    gManager = std::make_unique<TLanguageManager>();
    for (TMsgDlgBtn button : kButtonRegistrationOrder)
        gManager->RegisterSnippet(kButtonSnippets[int(button)]);
}

void FreeLanguageManager()
{
    // The destructor clears the alive flag, which makes language switches still waiting give up.
    gManager.reset();
}

QString SnippetText(const TSnippetRec &snippet)
{
    TLanguageManager *manager = LanguageManager();
    // Without a manager the built-in text is used, so this also works before start-up and after
    // shutdown.
    return manager ? manager->GetSnippet(snippet) : snippet.Text;
}

QString NumberSnippetText(const TNumberSnippetRec &snippet, int count)
{
    TLanguageManager *manager = LanguageManager();
    if (manager)
        return manager->GetNumberSnippet(snippet, count);
    return count == 1 ? snippet.Text0 : snippet.Text1;
}

namespace {

QString FormatWithFallback(const QString &text, const QString &english, const FormatArgs &args)
{
    // A translation whose placeholders do not fit the arguments makes Format throw; the English
    // text is tried next, and a fixed word is the last resort, so the caller gets no exception
    // from Format.
    try {
        return Format(text, args);
    } catch (...) {
    }
    try {
        return Format(english, args);
    } catch (...) {
    }
    return QStringLiteral("FormatError");
}

} // namespace

QString SnippetFormat(const TSnippetRec &snippet, const FormatArgs &args)
{
    return FormatWithFallback(SnippetText(snippet), snippet.Text, args);
}

QString NumberSnippetFormat(const TNumberSnippetRec &snippet, int count, const FormatArgs &args)
{
    // The English fall-back takes the English form of the count, so that a
    // broken translation of "%d glyphs" does not come out as "5 glyph".
    return FormatWithFallback(NumberSnippetText(snippet, count), count == 1 ? snippet.Text0 : snippet.Text1, args);
}

QString NumberSnippetCount(const TNumberSnippetRec &snippet, int count)
{
    // The count picks the form and is also its only argument: 5 with "%d glyphs" gives "5 glyphs".
    return NumberSnippetFormat(snippet, count, {count});
}

void RegisterSnippet(const TSnippetRec &snippet)
{
    // Without a manager the registration is dropped, not kept for later.
    if (TLanguageManager *manager = LanguageManager())
        manager->RegisterSnippet(snippet);
}

void RegisterNumberSnippet(const TNumberSnippetRec &snippet)
{
    if (TLanguageManager *manager = LanguageManager())
        manager->RegisterNumberSnippet(snippet);
}

} // namespace vt
