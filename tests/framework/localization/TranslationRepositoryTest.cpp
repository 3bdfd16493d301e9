/*
 * Checks the translation repository through every stage of its work: collecting texts, saving and
 * loading the XML master file, deploying one language file per language, and exchanging pending
 * texts with translators. Most tests start from the sample data of Fill() and compare the written
 * files byte by byte or by telling fragments. Several save, load and save again, since a second
 * pass must not change anything. Others cover damaged input, plural rules, ignored elements, use
 * from several threads and the report of texts that are too wide.
 */
#include "framework/localization/LocalizationHandler.h"
#include "framework/localization/TranslationRepository.h"

#include "framework/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <ctime>
#include <thread>

using namespace vt;

namespace {

// The marker text tells a file that is missing from one that is empty, which matters where an
// empty file is the expected result.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteRepositoryFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Reads "text", "hint" and "items" properties of any object.
class TPropertyHandler : public TLocalizationHandler {
public:
    using TLocalizationHandler::TLocalizationHandler;
    // Returning true without adding anything says that the object is known but has no texts.
    // Properties that were never set read as empty, and empty texts are dropped.
    bool AddProperties(QObject *base, TLocalizationProperties &p) const override
    {
        if (base->property("separator").toBool())
            return true; // recognised, nothing to translate
        p.AddText(base->property("text").toString());
        p.AddHint(base->property("hint").toString());
        if (base->property("items").isValid())
            p.AddItems(base->property("items").toStringList());
        // The size is recorded at scale 1 with a fixed height of 20, and just for objects that
        // define a width.
        if (base->property("width").isValid())
            p.AddSize(1, base->property("width").toInt(), 20);
        return true;
    }
};

// A repository with two languages, a form control, a snippet and a number snippet.
void Fill(TTranslationRepository &r)
{
    r.fVersion = "15.0";
    r.fApplication = "Veltrane";
    r.fAuthor = "Karvello";
    // English is the source language: its file carries the source texts themselves, so no English
    // translations are added below.
    r.LanguageDefinitions().Add("en", "English", TPluralForms::Form2a, TLangSetState::Default);
    TLanguageInfo *de = r.LanguageDefinitions().Add("de", "Deutsch");
    de->fContributors = "A, B";
    // Russian is defined but gets no translation, so it has no file to deploy yet and plenty of
    // pending texts.
    r.LanguageDefinitions().Add("ru", "", TPluralForms::Form3e);
    r.LanguageDefinitions().Add("xx", "Hidden", TPluralForms::Form1, TLangSetState::Excluded);

    TTranslationElement *button = r.ForceElement("Forms.X.btnOK");
    button->fWidth = 75;
    button->fHeight = 25;
    button->fProperties.ForceUsed("Text", "&OK")->fTranslations.AddSet("de", "&Gut");
    button->fProperties.ForceUsed("Hint", "Accept \"all\"\r\nchanges")->fTranslations.AddSet("de", "Alles \\ annehmen");
    TTranslationElement *combo = r.ForceElement("Forms.X.cb");
    combo->fWordWrap = true;
    // Twelve entries reach two-digit indexes, where sorting by text and sorting by number give
    // different orders.
    QStringList items;
    for (int i = 0; i < 12; ++i)
        items << QStringLiteral("Item %1").arg(i);
    combo->fProperties.ForceUsed("Items", items);
    for (int i = 0; i < 12; ++i)
        combo->fProperties.FindByName(QStringLiteral("Items[%1]").arg(i))->fTranslations.AddSet("de", QStringLiteral("Eintrag %1").arg(i));
    // Texts made of blanks, or with blanks at both ends, must survive the XML file and the
    // deployed file unchanged.
    r.ForceElement("Snippets.Test.Hello")->fProperties.ForceUsed("Text", " ")->fTranslations.AddSet("de", "  Hallo  ");
    TTranslationElement *files = r.ForceElement("NumberSnippets.Test.Files");
    files->fProperties.ForceUsed("Forms", "%d file", "%d files");
    files->fProperties.FindByName("Forms[0]")->fTranslations.AddSet("de", "%d Datei");
    files->fProperties.FindByName("Forms[1]")->fTranslations.AddSet("de", "%d Dateien");
    r.ForceElement("Globals.btnCancel")->fProperties.ForceUsed("Text", "Cancel")->fTranslations.AddSet("de", "Abbrechen");
    TTranslationElement *unused = r.ForceElement("Forms.X.old");
    // An unused element keeps its translation in the master file but is neither deployed nor sent
    // to translators.
    unused->fItemState = TItemState::Unused;
    unused->fProperties.ForceUsed("Text", "Old")->fTranslations.AddSet("de", "Alt");
}

// Cuts out the time of the last save, which differs between two otherwise equal files. Without
// both tags the text comes back unchanged.
QByteArray WithoutModified(QByteArray xml)
{
    const int a = xml.indexOf("<modified>");
    const int b = xml.indexOf("</modified>");
    return a >= 0 && b > a ? xml.remove(a, b - a) : xml;
}

} // namespace

TEST(TranslationRepository, MasterFileRoundTrips)
{
    QTemporaryDir dir;
    TTranslationRepository r;
    Fill(r);
    // The 10 milliseconds must come out as ".010", so leading zeros count.
    r.fCreationTimestamp = QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 10), Qt::UTC);
    r.SaveToMasterFile(dir.filePath("master.xml"));
    const QByteArray first = ReadAll(dir.filePath("master.xml"));
    EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(first.contains("<created>2024-03-05T07:08:09.010Z</created>"));
    EXPECT_TRUE(first.contains("<tool>Karvello Translation Manager</tool>"));
    // An empty description is still written, and so is this plural rule. German, added without
    // naming a rule, gets no such attribute in the next check.
    EXPECT_TRUE(first.contains("<langset lang=\"ru\" description=\"\" pluralforms=\"form3e\"/>"));
    EXPECT_TRUE(first.contains("<langset lang=\"de\" description=\"Deutsch\" contributors=\"A, B\"/>"));
    EXPECT_TRUE(first.contains("<item name=\"Forms.X.btnOK\" width=\"75\" height=\"25\">"));
    EXPECT_TRUE(first.contains("<item name=\"Forms.X.old\" state=\"unused\">"));

    TTranslationRepository loaded;
    loaded.LoadFromMasterFile(dir.filePath("master.xml"));
    EXPECT_EQ(loaded.fCreationTimestamp, r.fCreationTimestamp);
    EXPECT_EQ(loaded.fVersion, "15.0");
    ASSERT_EQ(loaded.Count(), r.Count());
    // The lookup ignores letter case, and the lone blank comes back as it was.
    EXPECT_EQ(loaded.FindElement("snippets.test.hello")->fProperties.FindByName("Text")->fText, " ");
    EXPECT_EQ(loaded.FindElement("Snippets.Test.Hello")->fProperties.FindByName("Text")->fTranslations.FindByLang("de")->fText,
              "  Hallo  ");
    // An XML parser turns a plain line break of CR and LF into a single LF. Getting both back
    // shows that the CR was written in a protected form.
    EXPECT_EQ(loaded.FindElement("Forms.X.btnOK")->fProperties.FindByName("Hint")->fText, "Accept \"all\"\r\nchanges");
    loaded.SaveToMasterFile(dir.filePath("again.xml"));
    EXPECT_EQ(WithoutModified(ReadAll(dir.filePath("again.xml"))), WithoutModified(first));
}

TEST(TranslationRepository, MasterFileEdgeCases)
{
    QTemporaryDir dir;
    TTranslationRepository r;
    r.LoadFromMasterFile(dir.filePath("missing.xml")); // not an error
    EXPECT_EQ(r.Count(), 0);

    // Broken XML raises, unlike a missing file. Well-formed XML with a foreign root element, as in
    // the next case, loads as empty without an error.
    WriteRepositoryFile(dir.filePath("bad.xml"), "<data><project>");
    EXPECT_THROW(r.LoadFromMasterFile(dir.filePath("bad.xml")), Exception);

    WriteRepositoryFile(dir.filePath("other.xml"), "<other><project><items><item name=\"a\"/></items></project></other>");
    r.LoadFromMasterFile(dir.filePath("other.xml"));
    EXPECT_EQ(r.Count(), 0);

    // Packs many oddities into one file: a root tag in capitals, no project data, unknown plural
    // and state names, blank and repeated languages, a width that is no number and a property
    // without a name.
    WriteRepositoryFile(dir.filePath("nometa.xml"),
              "<DATA><project><langsets><langset lang=\"de\" description=\"Deutsch\" pluralforms=\"bogus\" state=\"odd\"/>"
              "<langset lang=\"\"/><langset lang=\"de\" description=\"twice\"/></langsets>"
              "<items><item name=\"Forms.A.b\" width=\"x\"><properties>"
              "<property><value>Hi</value><translations><translation lang=\"fr\">Salut</translation>"
              "<translation lang=\"fr\">Second</translation><translation lang=\"\">none</translation></translations></property>"
              "<property name=\"Hint\" state=\"ignored\"/></properties></item></items></project></DATA>");
    r.LoadFromMasterFile(dir.filePath("nometa.xml"));
    // The version falls back to "1.0" when the file gives none.
    EXPECT_EQ(r.fVersion, "1.0");
    // Two languages remain: "de", whose first definition wins, and "fr", which is added because a
    // translation uses it. The blank one is dropped.
    ASSERT_EQ(r.LanguageDefinitions().Count(), 2);
    EXPECT_EQ(r.LanguageDefinitions().Item(0)->fPluralForms, TPluralForms::Form2a);
    EXPECT_EQ(r.LanguageDefinitions().Item(0)->fState, TLangSetState::Included);
    EXPECT_EQ(r.LanguageDefinitions().Item(0)->fDescription, "Deutsch");
    const TLanguageInfo *fr = r.LanguageDefinitions().FindByLang("fr");
    ASSERT_TRUE(fr);
    // A language that is used but never defined is kept and marked, so its translations are not
    // lost on loading.
    EXPECT_EQ(fr->fState, TLangSetState::Dangling);
    EXPECT_EQ(fr->fDescription, "unknown");
    TTranslationElement *e = r.FindElement("Forms.A.b");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->fWidth, 0);
    EXPECT_EQ(e->fTouched, 0);
    // A property without a name counts as "Text". Of the two French values the first stays, and
    // the translation without a language is dropped.
    EXPECT_EQ(e->fProperties.FindByName("Text")->fTranslations.FindByLang("fr")->fText, "Salut");
    EXPECT_EQ(e->fProperties.FindByName("Text")->fTranslations.Count(), 1);
    EXPECT_EQ(e->fProperties.FindByName("Hint")->fItemState, TItemState::Ignored);

    // A dangling language is neither deployed nor requested.
    r.Deploy(dir.path());
    r.ExportPendingTranslations(dir.path());
    EXPECT_FALSE(QFile::exists(dir.filePath("lang.fr")));
    EXPECT_FALSE(QFile::exists(dir.filePath("todo.fr")));
}

TEST(TranslationRepository, TimesAreWrittenInUtcAndReadEitherWay)
{
    // A local zone two hours east of UTC, so that a local time written with
    // its own clock reading would differ from the UTC text.
    struct TZoneGuard {
        // The old value and the flag are read by these initializers before the constructor body
        // changes the variable.
        QByteArray fOld = qgetenv("TZ");
        bool fHad = qEnvironmentVariableIsSet("TZ");
        TZoneGuard()
        {
            // The sign in a POSIX time zone runs against common use, so "-2" lies two hours east
            // of UTC. tzset() makes the C library read the variable again.
            qputenv("TZ", "XST-2");
            tzset();
        }
        ~TZoneGuard()
        {
            if (fHad)
                qputenv("TZ", fOld);
            else
                qunsetenv("TZ");
            tzset();
        }
    } zone;
    const QDateTime local(QDate(2025, 6, 1), QTime(12, 30, 0, 5), Qt::LocalTime);
    // Stops the test if the zone did not take effect, since the checks below would then prove
    // nothing.
    ASSERT_EQ(local.offsetFromUtc(), 7200);
    const QString text = MasterTimeToText(local);
    // 12:30 local time less two hours is 10:30 UTC.
    EXPECT_EQ(text, "2025-06-01T10:30:00.005Z");
    EXPECT_EQ(MasterTextToTime(text), local);
    EXPECT_EQ(MasterTextToTime("2025-06-01T12:30:00.005Z"), QDateTime(QDate(2025, 6, 1), QTime(12, 30, 0, 5), Qt::UTC));
    // Without the trailing Z the text is read as local time, so the same digits name a moment two
    // hours earlier than in the line above.
    EXPECT_EQ(MasterTextToTime("2025-06-01T12:30:00.005"), local);
}

TEST(TranslationRepository, DeployWritesExactFilesThatReloadIdentically)
{
    QTemporaryDir dir;
    TTranslationRepository r;
    Fill(r);
    r.Deploy(dir.path());
    EXPECT_FALSE(QFile::exists(dir.filePath("lang.xx")));  // excluded
    EXPECT_FALSE(QFile::exists(dir.filePath("lang.ru")));  // nothing translated
    const QByteArray de = ReadAll(dir.filePath("lang.de"));
    // The language and locale lines stand in the heading, followed by Globals, Forms and the
    // snippets. Lines end in CR LF, except for the last, which has no line break.
    QByteArray expected =
        "_meta.for = \"Veltrane\";\r\n"
        "_meta.author = \"Karvello\";\r\n"
        "_meta.contributors = \"A, B\";\r\n"
        "_meta.contribute = \"To contribute a translation or to improve this one, please write to support@karvello.com.\";\r\n"
        "_meta.language = \"Deutsch\";\r\n"
        "_meta.locale = \"de\";\r\n"
        "\r\n"
        "Globals.btnCancel = \"Abbrechen\";\r\n"
        "Forms.X.btnOK = \"&Gut\";\r\n"
        "Forms.X.btnOK.Hint = \"Alles \\\\ annehmen\";\r\n";
    // The entries are sorted as text. After "Items[1" comes "]" in one name and a digit in the
    // others, and digits sort before "]", so 10 and 11 precede 1.
    for (const char *i : {"0", "10", "11", "1", "2", "3", "4", "5", "6", "7", "8", "9"})
        expected += QByteArray("Forms.X.cb.Items[") + i + "] = \"Eintrag " + i + "\";\r\n";
    expected += "NumberSnippets.Test.Files.Forms[0] = \"%d Datei\";\r\n"
                "NumberSnippets.Test.Files.Forms[1] = \"%d Dateien\";\r\n"
                "Snippets.Test.Hello = \"  Hallo  \";";
    EXPECT_EQ(de, expected) << de.toStdString();

    // Reading the deployed file gives back every text, the list in its order.
    TTranslation t;
    t.LoadFromFile(dir.filePath("lang.de"));
    EXPECT_EQ(t.Lang(), "de");
    EXPECT_EQ(t.Description(), "Deutsch (de)");
    EXPECT_EQ(t.FindTranslation("Forms.X.btnOK")->fText, "&Gut");
    EXPECT_EQ(t.FindTranslation("Forms.X.btnOK")->fHint, "Alles \\ annehmen");
    QStringList items;
    for (int i = 0; i < 12; ++i)
        items << QStringLiteral("Eintrag %1").arg(i);
    // Loading puts the entries back by their index, so the textual order of the file does no harm.
    EXPECT_EQ(t.FindTranslation("Forms.X.cb")->fItems, items);
    EXPECT_EQ(t.FindTranslation("NumberSnippets.Test.Files")->fItems, QStringList({"%d Datei", "%d Dateien"}));
    EXPECT_EQ(t.FindTranslation("Snippets.Test.Hello")->fText, "  Hallo  ");
    // The unused element was left out of the file even though it has a German text.
    EXPECT_EQ(t.FindTranslation("Forms.X.old"), nullptr);

    // The source language carries the source texts; its six forms are cut to its rule.
    TTranslation en;
    en.LoadFromFile(dir.filePath("lang.en"));
    EXPECT_EQ(en.FindTranslation("Forms.X.btnOK")->fHint, "Accept \"all\"\r\nchanges");
    EXPECT_EQ(en.FindTranslation("NumberSnippets.Test.Files")->fItems, QStringList({"%d file", "%d files"}));

    // Deploying the reloaded master gives the same bytes.
    r.SaveToMasterFile(dir.filePath("master.xml"));
    TTranslationRepository reloaded;
    reloaded.LoadFromMasterFile(dir.filePath("master.xml"));
    QTemporaryDir again;
    reloaded.Deploy(again.path());
    // Equal bytes show that the master file keeps everything that deploying needs.
    EXPECT_EQ(ReadAll(again.filePath("lang.de")), de);
    EXPECT_EQ(ReadAll(again.filePath("lang.en")), ReadAll(dir.filePath("lang.en")));
}

TEST(TranslationRepository, NumberSnippetFormsFollowThePluralRule)
{
    struct Case {
        TPluralForms forms;
        int lines;
    };
    // The same two source texts are exported under three plural rules, and the number of lines has
    // to follow the rule: one, two or six.
    for (const Case c : {Case{TPluralForms::Form1, 1}, Case{TPluralForms::Form2a, 2}, Case{TPluralForms::Form6, 6}}) {
        TTranslationRepository r;
        r.LanguageDefinitions().Add("en", "English", c.forms, TLangSetState::Default);
        r.ForceElement("NumberSnippets.N")->fProperties.ForceUsed("Forms", "%d a", "%d b");
        // The exporter is used directly here, without a folder or a file, on a copy of the
        // language's data.
        TLanguageInfo info = *r.LanguageDefinitions().Item(0);
        TTranslationExporter exporter("App", "Me", info);
        exporter.DeployItem(*r.Item(0));
        EXPECT_EQ(exporter.Count(), c.lines) << PluralFormsToText(c.forms).toStdString();
    }
}

TEST(TranslationRepository, PendingAndCompletedTranslations)
{
    QTemporaryDir dir;
    TTranslationRepository r;
    Fill(r);
    TLanguageInfo *ar = r.LanguageDefinitions().Add("ar", "Arabic", TPluralForms::Form6);
    Q_UNUSED(ar);
    // Files from an earlier exchange. The export replaces the pending list but must leave the
    // translator's finished file as it is.
    WriteRepositoryFile(dir.filePath("todo.de"), "old");
    WriteRepositoryFile(dir.filePath("done.de"), "keep");
    // German lacks only the snippet's forms beyond its rule... make one text pending.
    r.ForceElement("Forms.X.lbl")->fProperties.ForceUsed("Text", "Label");
    r.ExportPendingTranslations(dir.path());
    EXPECT_EQ(ReadAll(dir.filePath("done.de")), "keep");
    const QByteArray todoDe = ReadAll(dir.filePath("todo.de"));
    // The new label is the one text that German lacks. The number snippet's forms beyond the first
    // two are not requested, because the German rule does not use them.
    EXPECT_EQ(todoDe, QByteArray("_meta.for = \"Veltrane\";\r\n_meta.language = \"Deutsch\";\r\n_meta.locale = \"de\";\r\n\r\n"
                                 "Can you please translate the text enclosed within all double quotes to Deutsch, while keeping "
                                 "the same plain text format?  Please be mindful that an '&' symbol may be used for access key "
                                 "functionality, so it should be preserved appropriately in the translation.\r\n\r\n"
                                 "Forms.X.lbl = \"Label\";"));
    const QByteArray todoAr = ReadAll(dir.filePath("todo.ar"));
    EXPECT_TRUE(todoAr.contains("\r\nPlural-Forms: nplurals=6;\r\nplural=n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && "
                                "n%100<=10 ? 3 : n%100>=11 ? 4 : 5;\r\n\r\nWhen translating"));
    // Arabic has six forms, numbered 0 to 5. The forms past the first repeat the English plural as
    // their source text.
    EXPECT_TRUE(todoAr.contains("NumberSnippets.Test.Files.Forms[5] = \"%d files\";"));
    EXPECT_FALSE(todoAr.contains("Forms.X.old"));
    // A language without a finished file gets an empty one for the translator to fill.
    EXPECT_EQ(ReadAll(dir.filePath("done.ar")), "");
    const QByteArray todoRu = ReadAll(dir.filePath("todo.ru"));
    // The Russian rule has three forms, so the requests stop at index 2.
    EXPECT_TRUE(todoRu.contains("Forms[2]"));
    EXPECT_FALSE(todoRu.contains("Forms[3]"));
    EXPECT_FALSE(QFile::exists(dir.filePath("todo.xx")));

    // The translator returns the German text; nothing is pending any more.
    WriteRepositoryFile(dir.filePath("done.de"), "_meta.locale = \"de\";\r\nforms.x.LBL = \"Beschriftung\";\r\nForms.Unknown = \"x\";\r\n"
                                       "Forms.X.btnOK.Hint = \"Neuer Hinweis\";");
    r.LoadCompletedTranslations(dir.path());
    EXPECT_EQ(r.FindElement("Forms.X.lbl")->fProperties.FindByName("Text")->fTranslations.FindByLang("de")->fText,
              "Beschriftung");
    EXPECT_EQ(r.FindElement("Forms.X.btnOK")->fProperties.FindByName("Hint")->fTranslations.FindByLang("de")->fText,
              "Neuer Hinweis");
    EXPECT_FALSE(r.FindElement("Forms.Unknown"));
    r.ExportPendingTranslations(dir.path());
    // Once nothing is pending, the old request file is removed, while the finished file stays.
    EXPECT_FALSE(QFile::exists(dir.filePath("todo.de")));
    EXPECT_TRUE(QFile::exists(dir.filePath("done.de")));
}

TEST(TranslationRepository, ExcludesMarkElementsIgnored)
{
    QTemporaryDir dir;
    // Mixes the accepted forms of a line: name and value, or the bare name, with leading blanks
    // allowed. The metadata line, the comment and the empty line must not become elements.
    WriteRepositoryFile(dir.filePath("excludes"), "_meta.locale = \"en\";\n; comment\n  Forms.AboutForm.lblVersion = \"1.0\";\n"
                                        "Forms.X.btnOK\n\n");
    TTranslationRepository r;
    Fill(r);
    r.LoadExcludesFromFile(dir.filePath("excludes"));
    r.LoadExcludesFromFile(dir.filePath("missing"));
    // Fill() has no such element, so reading the excludes creates it. It is then already ignored
    // when the form is collected later.
    EXPECT_EQ(r.FindElement("Forms.AboutForm.lblVersion")->fItemState, TItemState::Ignored);
    EXPECT_EQ(r.FindElement("Forms.X.btnOK")->fItemState, TItemState::Ignored);
    EXPECT_FALSE(r.FindElement("_meta.locale"));
    r.Deploy(dir.path());
    EXPECT_FALSE(ReadAll(dir.filePath("lang.de")).contains("btnOK"));
}

TEST(TranslationRepository, CollectRecordsOncePerRun)
{
    // The handler list is shared between tests, so it is emptied before and after this one.
    TLocalizationHandlers::Free();
    TLocalizationHandlers::AddHandler<TPropertyHandler>(500);
    TTranslationRepository r;
    QObject button;
    button.setProperty("text", "OK");
    button.setProperty("width", 75);
    r.Collect("Forms.X.btnOK", &button);
    button.setProperty("text", "Changed");
    // A second visit in the same run counts as a touch but does not take over the changed text, so
    // a text already translated on screen cannot replace the source text.
    r.Collect("forms.x.btnok", &button);
    TTranslationElement *e = r.FindElement("Forms.X.btnOK");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->fName, "forms.x.btnok"); // the name takes the last letter case
    EXPECT_EQ(e->fTouched, 2);
    EXPECT_EQ(e->fWidth, 75);
    EXPECT_EQ(e->fProperties.FindByName("Text")->fText, "OK");

    QObject separator, empty;
    separator.setProperty("separator", true);
    r.Collect("Forms.X.sep", &separator);
    r.Collect("Forms.X.empty", &empty);
    // Neither object gives any text, so no element is created, whether the handler calls it a
    // separator or finds nothing in it.
    EXPECT_FALSE(r.FindElement("Forms.X.sep"));
    EXPECT_FALSE(r.FindElement("Forms.X.empty"));

    // A shorter list marks the surplus entries unused; columns keep theirs.
    TTranslationProperties p;
    p.ForceUsed("Items", QStringList({"a", "b", "c"}));
    // The first entry takes the new text and stays in use, while the ones beyond the new length
    // keep their place as unused.
    p.ForceUsed("Items", QStringList({"x"}));
    EXPECT_EQ(p.FindByName("Items[0]")->fItemState, TItemState::Used);
    EXPECT_EQ(p.FindByName("Items[0]")->fText, "x");
    EXPECT_EQ(p.FindByName("Items[2]")->fItemState, TItemState::Unused);
    p.ForceUsed("Columns", QStringList({"a", "b"}));
    p.ForceUsed("Columns", QStringList({"x"}));
    EXPECT_EQ(p.FindByName("Columns[1]")->fItemState, TItemState::Used);
    TLocalizationHandlers::Free();
}

TEST(TranslationRepository, CollectorIsSafeAcrossThreads)
{
    TTranslationRepository r;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&r, t] {
            for (int i = 0; i < 300; ++i) {
                // All four threads collect the same names, so they compete for the same elements.
                // The R names contain the thread number and are therefore different for each
                // thread.
                r.CollectSnippet({QStringLiteral("S.%1").arg(i), "x"});
                r.CollectNumberSnippet({QStringLiteral("N.%1").arg(i % 7), "a", "b"});
                r.RegisterSnippet({QStringLiteral("R.%1.%2").arg(t).arg(i), "y"});
            }
        });
    for (auto &t : threads)
        t.join();
    // 300 snippets and 7 number snippets make 307 elements, however often they were collected.
    // Registered snippets are counted apart from them: 4 threads times 300 gives 1200.
    EXPECT_EQ(r.Count(), 307);
    EXPECT_EQ(r.SnippetRecs().size(), 1200);
    ASSERT_TRUE(r.FindElement("Snippets.S.5"));
    // One touch from each thread. A lost update would leave a smaller number.
    EXPECT_EQ(r.FindElement("Snippets.S.5")->fTouched, 4);
}

TEST(TranslationRepository, OverflowReportListsTextsThatDoNotFit)
{
    QTemporaryDir dir;
    TTranslationRepository r;
    r.LanguageDefinitions().Add("de", "Deutsch");
    r.LanguageDefinitions().Add("fr", "Français");
    TTranslationElement *e = r.ForceElement("Forms.X.btn");
    // The width is what the texts are measured against. The label further down has none, so its
    // long text is not reported.
    e->fWidth = 40;
    e->fHeight = 30;
    TTranslationProperty *text = e->fProperties.ForceUsed("Text", "OK \"x\"");
    text->fTranslations.AddSet("de", "A very much longer text that cannot fit into forty pixels");
    text->fTranslations.AddSet("fr", "Ok");
    TTranslationElement *unsized = r.ForceElement("Forms.X.lbl");
    unsized->fProperties.ForceUsed("Text", "x")->fTranslations.AddSet("de", "A very much longer text again");
    r.ExportOverflowedTranslations(dir.path());
    const QStringList lines = QString::fromUtf8(ReadAll(dir.filePath("lang.nofit"))).split("\r\n");
    // One line for the element, one for the source text, one for German and an empty remainder
    // after the last line break. The short French text fits and is left out.
    ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
    EXPECT_EQ(lines[0], "Forms.X.btn = \"OK \\\"x\\\"\";");
    // Shows the recorded width and height, with quotes escaped as in the language files.
    EXPECT_EQ(lines[1], "// en 40 30 -> OK \\\"x\\\"");
    EXPECT_TRUE(lines[2].startsWith("// de ")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(" -> A very much longer text that cannot fit into forty pixels"));
    EXPECT_EQ(lines[3], "");

    text->fTranslations.ForceSet("de", "Ok");
    r.ExportOverflowedTranslations(dir.path());
    // With nothing left to report, the file of the previous export is removed, so an old report
    // cannot be taken for a current one.
    EXPECT_FALSE(QFile::exists(dir.filePath("lang.nofit")));
}
