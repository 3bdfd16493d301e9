/*
 * Checks how the language manager loads translation files, picks a language, falls back when a
 * text is missing and passes translated texts on to objects, snippets and subscribers. The fixture
 * writes a small set of language files into a temporary folder, and most tests load them into a
 * manager of their own. Handlers and the localization host are shared by all managers, so the
 * fixture resets them around each test. The free snippet functions work through the global
 * manager, which the snippet test creates and frees itself. Two tests add threads or the event
 * loop, and the last one reads the real English file from the source tree.
 */
#include "framework/localization/LanguageManager.h"
#include "framework/localization/LocalizationHandler.h"
#include "framework/localization/TranslationRepository.h"

#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using namespace vt;

namespace {

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves just this function, so
// the caller carries on without the file.
void WriteFile(const QString &path, const QString &text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// Sets an environment variable for one test and restores it afterwards.
class TEnvGuard {
public:
    // The old value is read in the initializers, before the body overwrites it. fHad tells a
    // variable that was unset from one that was empty, since qgetenv() returns an empty array for
    // both.
    TEnvGuard(const char *name, const QByteArray &value) : fName(name), fOld(qgetenv(name)), fHad(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~TEnvGuard()
    {
        if (fHad)
            qputenv(fName, fOld);
        else
            qunsetenv(fName);
    }

private:
    // Holds the pointer and not a copy, so the name must outlive the guard. The tests pass string
    // literals.
    const char *fName;
    QByteArray fOld;
    bool fHad;
};

// A plain object standing in for a form in tests without widgets.
class TFakeForm : public QObject {
public:
    using QObject::QObject;
};

// Writes the object's "text" property; serves every object.
class TTextHandler : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    // Returning true with an empty text is fine here, because AddText() drops empty texts.
    bool AddProperties(QObject *base, TLocalizationProperties &properties) const override
    {
        properties.AddText(base->property("text").toString());
        return true;
    }
    bool SetProperties(QObject *base, const TDetailedTranslationItem &item) const override
    {
        // An item without a text leaves the property alone. Tests rely on this: a property that is
        // still invalid shows that no text was ever applied.
        if (item.fAvailableProperties.Contains(TItemPropertyType::Text))
            base->setProperty("text", item.fText);
        return true;
    }
};

// Gives each test a fresh folder with language files and one handler that serves any object. The
// counts and fallbacks expected below depend on the exact entries written here, so adding a line
// to a file can break several tests.
class LanguageManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fDir.isValid());
        fLang = fDir.filePath("Lang");
        QDir().mkpath(fLang);
        // Makes four elements, because the two Forms lines belong to one number snippet. Progress
        // values are measured against this count.
        WriteFile(fLang + "/lang.en", "_meta.locale = \"en\";\n_meta.language = \"English\";\n"
                                      "Forms.X.btnOK = \"OK\";\nForms.X.btnOnlyEn = \"Only English\";\n"
                                      "Snippets.Test.Hello = \"Hello\";\n"
                                      "NumberSnippets.Test.Files.Forms[0] = \"%d file\";\n"
                                      "NumberSnippets.Test.Files.Forms[1] = \"%d files\";\n");
        // Makes eight elements. Forms.X.btnOnlyEn is left out to exercise the English fallback,
        // and the texts of Test.Bad and Test.Things use placeholders that do not suit the values
        // passed later.
        WriteFile(fLang + "/lang.de", "_meta.locale = \"de\";\n_meta.language = \"Deutsch\";\n"
                                      "_meta.pluralforms = \"form2a\";\n"
                                      "Forms.X = \"Fenster\";\nForms.X.btnOK = \"Gut (de)\";\n"
                                      "Forms.FakeForm = \"Fenster\";\nForms.FakeForm.btnOK = \"Gut (de)\";\n"
                                      "Snippets.Test.Hello = \"Hallo\";\nSnippets.Test.Bad = \"Wert %s %d\";\n"
                                      "NumberSnippets.Test.Files.Forms[0] = \"%d Datei\";\n"
                                      "NumberSnippets.Test.Files.Forms[1] = \"%d Dateien\";\n"
                                      "NumberSnippets.Test.Things.Forms[0] = \"%s Ding\";\n"
                                      "NumberSnippets.Test.Things.Forms[1] = \"%s Dinge\";\n");
        // Has one global entry and no snippets, so it shows both how a country file overrides the
        // plain language and how snippets behave without an entry.
        WriteFile(fLang + "/lang.de-CH", "_meta.locale = \"de-CH\";\n_meta.language = \"Schweizerdeutsch\";\n"
                                         "Globals.btnOK = \"Guet (de-CH)\";\n");
        WriteFile(fLang + "/lang.ar", "_meta.locale = \"ar\";\n_meta.language = \"Arabic\";\n");
        WriteFile(fLang + "/lang.broken", "no locale here\n");
        // The handler list is static, so handlers left by an earlier test are removed before the
        // one for these tests goes in.
        TLocalizationHandlers::Free();
        TLocalizationHandlers::AddHandler<TTextHandler>(500);
    }
    void TearDown() override
    {
        TLocalizationHandlers::Free();
        // A host may hold lambdas that capture a test's local variables by reference. Replacing it
        // here keeps them from being called after those variables are gone.
        SetLocalizationHost(TLocalizationHost());
    }

    QTemporaryDir fDir;
    QString fLang;
};

const TSnippetRec SHello{"Test.Hello", "Hello"};
// The German text is "Wert %s %d", which wants two values where this one wants a single number.
const TSnippetRec SBad{"Test.Bad", "Value %d"};
const TSnippetRec SMissing{"Test.Missing", "Missing %s"};
const TNumberSnippetRec SFiles{"Test.Files", "%d file", "%d files"};
// The German forms use %s where a number is passed, so they cannot be formatted and the English
// forms have to step in.
const TNumberSnippetRec SThings{"Test.Things", "%d thing", "%d things"};

} // namespace

TEST_F(LanguageManagerTest, LoadListsAutoFirstThenByDescription)
{
    // Both variables are emptied so that LANG decides the system language.
    TEnvGuard lcAll("LC_ALL", "");
    TEnvGuard lcMessages("LC_MESSAGES", "");
    TEnvGuard lang("LANG", "de_AT.UTF-8");
    TLanguageManager m;
    m.Load(fLang);
    const TTranslations &t = m.Translations();
    ASSERT_EQ(t.Count(), 5); // auto, ar, de, de-CH, en; the file without a locale is dropped
    EXPECT_EQ(t.Item(0)->Lang(), "auto");
    EXPECT_EQ(t.Item(0)->Description(), "System language (de-AT)");
    QStringList order;
    // Starts at 1 because "auto" keeps the first place whatever its description; the others follow
    // by description, not by locale.
    for (int i = 1; i < t.Count(); ++i)
        order << t.Item(i)->Description();
    EXPECT_EQ(order, QStringList({"Arabic (ar)", "Deutsch (de)", "English (en)", "Schweizerdeutsch (de-CH)"}));
    // Progress: items of the translation over items of English (4 elements).
    EXPECT_DOUBLE_EQ(t.FindByLanguage("de")->Progress(), 8.0 / 4.0);
    EXPECT_DOUBLE_EQ(t.FindByCountry("de-CH")->Progress(), 1.0 / 4.0);

    // "auto" resolves to de-AT: no country file, language de.
    EXPECT_TRUE(m.TrySetLang("auto", false));
    EXPECT_EQ(m.Lang(), "auto");
    EXPECT_EQ(SnippetText(SHello), "Hello"); // no global manager: English

    // A folder that does not exist still yields two entries, "auto" and an English translation
    // without items, so there is always something to select.
    TLanguageManager empty;
    empty.Load(fDir.filePath("nothing-here"));
    ASSERT_EQ(empty.Translations().Count(), 2);
    EXPECT_EQ(empty.Translations().Item(1)->Description(), "English (en)");
    EXPECT_EQ(empty.Translations().Item(1)->Count(), 0);
}

TEST_F(LanguageManagerTest, DuplicateLongLocaleKeepsTheFirstFile)
{
    // The locale comes from the content of the file and not from its suffix, so this file competes
    // with lang.de-CH. A second country file is dropped, while a second file for a plain language
    // is kept, as the counts below show.
    WriteFile(fLang + "/lang.de-CH2", "_meta.locale = \"de-CH\";\n_meta.language = \"Zweite\";\n");
    WriteFile(fLang + "/lang.de2", "_meta.locale = \"de\";\n_meta.language = \"Deutsch B\";\n");
    TLanguageManager m;
    m.Load(fLang);
    int deCh = 0, de = 0;
    for (int i = 0; i < m.Translations().Count(); ++i) {
        // The comparison adds 1 for a match and 0 otherwise.
        deCh += m.Translations().Item(i)->Lang() == "de-CH";
        de += m.Translations().Item(i)->Lang() == "de";
    }
    EXPECT_EQ(deCh, 1);
    EXPECT_EQ(m.Translations().FindByCountry("de-CH")->RawDescription(), "Schweizerdeutsch");
    EXPECT_EQ(de, 2);
}

TEST_F(LanguageManagerTest, SelectionAndFallbackOrder)
{
    TLanguageManager m;
    m.Load(fLang);
    // An unknown language makes the call fail, and Lang() is "en" afterwards.
    EXPECT_FALSE(m.TrySetLang("xx", false));
    EXPECT_EQ(m.Lang(), "en");
    EXPECT_TRUE(m.TrySetLang("de-CH", false));
    EXPECT_EQ(m.Lang(), "de-CH");

    TFakeForm form;
    form.setObjectName("ignored-for-forms");
    // Declared after their parents, so they are destroyed first and take themselves out of the
    // parent's child list. In another order the parent would try to delete objects that live on
    // the stack.
    QObject btnOK(&form), onlyEn(&form), unnamed(&form), insideUnnamed(&unnamed);
    btnOK.setObjectName("btnOK");
    onlyEn.setObjectName("btnOnlyEn");
    insideUnnamed.setObjectName("btnOK");
    m.PerformLocalization("Forms.X", &btnOK);
    m.PerformLocalization("Forms.X", &onlyEn);
    m.PerformLocalization("Forms.X", &unnamed);
    // de-CH's global entry wins over de's specific one; English fills the rest.
    EXPECT_EQ(btnOK.property("text").toString(), "Guet (de-CH)");
    EXPECT_EQ(onlyEn.property("text").toString(), "Only English");
    // The object bears the known name btnOK, but its parent has no name. The walk stops at the
    // unnamed parent, so nothing below it is translated.
    EXPECT_FALSE(insideUnnamed.property("text").isValid());

    EXPECT_TRUE(m.TrySetLang("de", false));
    m.PerformLocalization("Forms.X", &btnOK);
    EXPECT_EQ(btnOK.property("text").toString(), "Gut (de)");

    QString text;
    EXPECT_TRUE(m.TryGetText("Forms.X.btnOK", text));
    EXPECT_EQ(text, "Gut (de)");
    EXPECT_FALSE(m.TryGetText("Forms.X.btnOnlyEn", text)); // no English fall-back here
    // Naming a language looks in that translation, although German is the current one.
    EXPECT_TRUE(m.TryGetText("de-CH", "Globals.btnOK", text));
    EXPECT_EQ(text, "Guet (de-CH)");
}

TEST_F(LanguageManagerTest, RightToLeftOnlyForArAndHe)
{
    bool rtl = false;
    int calls = 0;
    TLocalizationHost host;
    // Stands in for the host's layout switch and counts its calls, so that a missing call can be
    // told from one passing false.
    host.SetRightToLeft = [&](bool r) {
        rtl = r;
        ++calls;
    };
    SetLocalizationHost(host);
    TLanguageManager m;
    m.Load(fLang);
    m.TrySetLang("ar", false);
    EXPECT_TRUE(m.RightToLeft());
    EXPECT_EQ(calls, 0); // UpdateBiDi is off after construction
    m.SetUpdateBiDi(true);
    m.TrySetLang("ar", false);
    EXPECT_TRUE(rtl);
    // Only the bare codes count as right-to-left, so "ar-SA" turns it off even though the Arabic
    // file serves it.
    m.TrySetLang("ar-SA", false);
    EXPECT_FALSE(rtl);
    EXPECT_FALSE(m.RightToLeft());
    EXPECT_EQ(m.Lang(), "ar-SA"); // found through its language
    m.TrySetLang("he", false);
    EXPECT_TRUE(rtl); // no translation, still applied
    // With no file for "he" the current language stays as it was, although the direction has
    // already changed.
    EXPECT_EQ(m.Lang(), "ar-SA");
}

TEST_F(LanguageManagerTest, SnippetsFormatAndFallBack)
{
    // The free functions below ask the global manager, so it has to exist before any German text
    // can come back. It is freed near the end of the test to check the state without one.
    CreateLanguageManager();
    TLanguageManager &m = *LanguageManager();
    m.Load(fLang);
    EXPECT_EQ(SnippetText(SHello), "Hello");
    ASSERT_TRUE(m.TrySetLang("de", false));
    EXPECT_EQ(SnippetText(SHello), "Hallo");
    EXPECT_EQ(SnippetFormat(SMissing, {"x"}), "Missing x");
    // The German text does not fit the values: English; that fails too: "FormatError".
    EXPECT_EQ(SnippetFormat(SBad, {7}), "Value 7");
    EXPECT_EQ(SnippetFormat(SBad, {"x"}), "FormatError");
    EXPECT_EQ(NumberSnippetCount(SFiles, 1), "1 Datei");
    EXPECT_EQ(NumberSnippetCount(SFiles, 3), "3 Dateien");
    // A translated form that does not fit falls back to the English form of the count.
    EXPECT_EQ(NumberSnippetCount(SThings, 3), "3 things");
    EXPECT_EQ(NumberSnippetCount(SThings, 1), "1 thing");
    EXPECT_EQ(NumberSnippetFormat(SFiles, 3, {"x"}), "FormatError");
    // A count of -1 gives the English plural although German is selected and has forms of its own.
    EXPECT_EQ(NumberSnippetText(SFiles, -1), "%d files");
    EXPECT_EQ(m.GetSnippet("Test", "Hello"), "Hallo");

    ASSERT_TRUE(m.TrySetLang("de-CH", false)); // the country has no snippets: it is searched alone, then English
    EXPECT_EQ(SnippetText(SHello), "Hello");

    const TButtonCaptions captions = m.GetCustomButtonCaptions({TMsgDlgBtn::mbCancel, TMsgDlgBtn::mbYes});
    // The captions do not follow the order of the request: Cancel was named first and comes back
    // second.
    EXPECT_EQ(captions, QStringList({"&Yes", "Cancel"}));
    EXPECT_EQ(m.Collector().SnippetRecs().size(), 12);
    EXPECT_TRUE(m.Collector().FindElement("Snippets.Test.Hello"));
    EXPECT_TRUE(m.Collector().FindElement("NumberSnippets.Test.Files"));
    FreeLanguageManager();
    // Without a global manager the texts come straight from the snippet records.
    EXPECT_EQ(SnippetText(SHello), "Hello");
    EXPECT_EQ(NumberSnippetCount(SFiles, 2), "2 files");
}

TEST(LanguageManagerNoTranslations, NumberSnippetUsesEnglishForms)
{
    TLanguageManager m;
    EXPECT_EQ(m.GetNumberSnippet({"G.Glyphs", "%d glyph", "%d glyphs"}, 1), "%d glyph");
    // Zero takes the plural, so 1 is the one count of these three that gives the singular.
    EXPECT_EQ(m.GetNumberSnippet({"G.Glyphs", "%d glyph", "%d glyphs"}, 0), "%d glyphs");
    EXPECT_EQ(m.GetNumberSnippet({"G.Glyphs", "%d glyph", "%d glyphs"}, 2), "%d glyphs");
}

TEST_F(LanguageManagerTest, PseudoLanguageBrackets)
{
    // This file holds nothing but its locale, so the bracketed texts below are not read from it.
    WriteFile(fLang + "/lang.stealth", "_meta.locale = \"[--]\";\n");
    TLanguageManager m;
    m.Load(fLang);
    ASSERT_TRUE(m.TrySetLang("[--]", false));
    // Square brackets mark a text that the English file knows, exclamation marks one it lacks,
    // such as Test.Missing.
    EXPECT_EQ(m.GetSnippet(SHello), "[Hello]");
    EXPECT_EQ(m.GetSnippet(SMissing), "!Missing %s!");
    // A number snippet comes back as its singular in exclamation marks, even for a count of 5 and
    // although the English file has an entry for it.
    EXPECT_EQ(m.GetNumberSnippet(SFiles, 5), "!%d file!");
    QObject b;
    b.setObjectName("btnOK");
    m.PerformLocalization("Forms.X", &b);
    EXPECT_EQ(b.property("text").toString(), "[OK]");
}

TEST_F(LanguageManagerTest, GlobalPassWalksFormsOnceAndNotifiesSubscribers)
{
    TFakeForm form;
    QObject child(&form);
    child.setObjectName("btnOK");
    TFakeForm nestedForm(&form); // another form inside is skipped
    QObject nestedChild(&nestedForm);
    nestedChild.setObjectName("btnOK");
    TLocalizationHost host;
    // Tells the manager which objects are forms. Both forms are named here, which is what makes
    // the walk stop at the nested one.
    host.Classify = [&](QObject *o) {
        return (o == &form || o == &nestedForm) ? TLocalizationRootKind::Form : TLocalizationRootKind::None;
    };
    // Returns the same form twice, so the pass has to cope with duplicates in the host's list.
    host.Forms = [&] { return QList<QObject *>{&form, &form}; };
    SetLocalizationHost(host);

    TLanguageManager m;
    m.Load(fLang);
    struct TListener {
        QStringList calls;
        void LanguageChanged(const QString &lang) { calls << lang; }
    } a, b;
    m.Subscribe(TLangChangeListenerMethod::Of(&a, &TListener::LanguageChanged));
    // Subscribing the same method again is not merged, so this listener is called twice per
    // change.
    m.Subscribe(TLangChangeListenerMethod::Of(&a, &TListener::LanguageChanged));
    m.Subscribe(TLangChangeListenerMethod::Of(&b, &TListener::LanguageChanged));
    ASSERT_TRUE(m.TrySetLang("de", false));
    // The form has no object name; its entry Forms.FakeForm matches the class name without the
    // leading T.
    EXPECT_EQ(form.property("text").toString(), "Fenster");
    EXPECT_EQ(child.property("text").toString(), "Gut (de)");
    EXPECT_FALSE(nestedChild.property("text").isValid());
    EXPECT_EQ(a.calls, QStringList({"de", "de"}));
    EXPECT_EQ(b.calls, QStringList({"de"}));
    EXPECT_TRUE(m.TouchList().contains("Forms.FakeForm"));
    // Collected once per run with its key.
    EXPECT_TRUE(m.Collector().FindElement("Forms.FakeForm.btnOK") == nullptr); // no English text on the object yet
    // Removes one of the two equal subscriptions, which leaves 3 - 1 = 2.
    m.Unsubscribe(TLangChangeListenerMethod::Of(&a, &TListener::LanguageChanged));
    EXPECT_EQ(m.SubscriberCount(), 2);

    // A subscriber removed during the pass is not called afterwards.
    struct TRemover {
        TLanguageManager *manager;
        TListener *victim;
        void LanguageChanged(const QString &)
        {
            manager->Unsubscribe(TLangChangeListenerMethod::Of(victim, &TListener::LanguageChanged));
        }
    } remover{&m, &b};
    // Taking b out and adding it again puts it behind the remover, so the order is a, remover, b.
    // If b came first, it would be called before it could be removed.
    m.Unsubscribe(TLangChangeListenerMethod::Of(&b, &TListener::LanguageChanged));
    m.Subscribe(TLangChangeListenerMethod::Of(&remover, &TRemover::LanguageChanged));
    m.Subscribe(TLangChangeListenerMethod::Of(&b, &TListener::LanguageChanged));
    a.calls.clear();
    b.calls.clear();
    m.TrySetLang("en", false);
    EXPECT_EQ(a.calls, QStringList({"en"}));
    EXPECT_TRUE(b.calls.isEmpty());
}

TEST_F(LanguageManagerTest, AsynchronousSwitchRunsOnTheMainThread)
{
    TLanguageManager m;
    m.Load(fLang);
    struct TListener {
        QThread *thread = nullptr;
        QString lang;
        void LanguageChanged(const QString &l)
        {
            thread = QThread::currentThread();
            lang = l;
        }
    } listener;
    m.Subscribe(TLangChangeListenerMethod::Of(&listener, &TListener::LanguageChanged));
    EXPECT_TRUE(m.TrySetLang("de", true));
    // The language has changed by the time the call returns, while subscribers hear of it later,
    // from the event loop.
    EXPECT_EQ(m.Lang(), "de");
    EXPECT_TRUE(listener.lang.isEmpty());
    QElapsedTimer timer;
    timer.start();
    // Events have to be processed for the queued notification to arrive. The limit of 5 seconds
    // turns a lost one into a failure instead of an endless loop.
    while (listener.lang.isEmpty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(listener.lang, "de");
    EXPECT_EQ(listener.thread, QCoreApplication::instance()->thread());
}

TEST_F(LanguageManagerTest, SnippetLookupsFromWorkersWhileSwitching)
{
    TLanguageManager m;
    m.Load(fLang);
    std::atomic<bool> stop{false};
    std::atomic<int> lookups{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            int n = 0;
            while (!stop.load()) {
                // The remainder keeps each thread within the names S0 to S49, so the four threads
                // keep collecting the same snippets at the same time.
                const QString s = m.GetSnippet({QStringLiteral("Worker.S%1").arg(n++ % 50), "x"});
                EXPECT_FALSE(s.isEmpty());
                m.GetNumberSnippet(SFiles, w);
                ++lookups;
            }
        });
    // Goes on until there have been at least 50 switches and 400 lookups, so slow workers still
    // overlap with the switching.
    for (int i = 0; i < 50 || lookups.load() < 400; ++i)
        m.TrySetLang(i % 2 ? "de" : "de-CH", false);
    // Must come before the joins, because the workers run until they see it. The joins in turn
    // must come before m is destroyed.
    stop = true;
    for (auto &t : workers)
        t.join();
    EXPECT_TRUE(m.Collector().FindElement("Snippets.Worker.S0"));
}

TEST(UserLocale, ComesFromTheEnvironment)
{
    TEnvGuard lcAll("LC_ALL", "");
    TEnvGuard lcMessages("LC_MESSAGES", "");
    {
        // The encoding and the modifier are cut off and the underscore becomes a hyphen. The
        // locale "C" names no language, so the next case expects "en-US".
        TEnvGuard lang("LANG", "pt_BR.UTF-8@x");
        EXPECT_EQ(UserLocaleName(), "pt-BR");
    }
    {
        TEnvGuard lang("LANG", "C");
        EXPECT_EQ(UserLocaleName(), "en-US");
    }
}

TEST(LocalizationProperties, SkipsUntranslatableTextsAndRoundsSizesToEven)
{
    TLocalizationProperties p;
    // A null text, a lone symbol and a bare ellipsis hold nothing to translate, so none of the
    // three calls may record anything.
    for (const QString &t : {QString(), QString(QChar(0x25BE)), QStringLiteral("...")}) {
        p.AddText(t);
        p.AddTextPrompt(t);
        p.AddHint(t);
    }
    EXPECT_TRUE(p.fFound.IsEmpty());
    // The size is divided by the scale: 91 / 1.5 is about 60.67 and rounds to 61, and 30 / 1.5 is
    // 20.
    p.AddSize(1.5f, 118 - 27, 30);
    EXPECT_EQ(p.fWidth, 61);
    EXPECT_EQ(p.fHeight, 20);
    p.AddSize(2.0f, 5, 7); // 2.5 and 3.5 go to the even neighbour
    EXPECT_EQ(p.fWidth, 2);
    EXPECT_EQ(p.fHeight, 4);
}

// Compares the English file in the source tree with the captions in the code, so a button text
// changed in one place has to be changed in the other as well.
TEST(ShippedTranslations, EnglishFileLoadsWithEveryButtonCaption)
{
    TLanguageManager m;
    m.Load(vt::test::sourcePath("data/Lang"));
    const TTranslation *en = m.Translations().FindByLanguage("en");
    ASSERT_TRUE(en);
    EXPECT_EQ(en->Description(), "English (en)");
    for (int b = 0; b < kMsgDlgBtnCount; ++b) {
        const TSnippetRec &snippet = MsgDlgButtonSnippet(TMsgDlgBtn(b));
        const TDetailedTranslationItem *item = en->FindTranslation("Snippets." + snippet.Name);
        ASSERT_TRUE(item) << snippet.Name.toStdString();
        EXPECT_EQ(item->fText, snippet.Text);
    }
    // Every number snippet offers the two English forms.
    for (int i = 0; i < en->Count(); ++i) {
        if (en->Item(i)->fElement.startsWith("NumberSnippets.")) {
            EXPECT_EQ(en->Item(i)->fItems.size(), 2) << en->Item(i)->fElement.toStdString();
        }
    }
}
