// The Options dialog: the update interval's mapping, the language that
// switches at once and comes back after Cancel, the data files a user
// already has, which a copy never replaces, and the validation findings of
// the open fonts, which follow the validation options after OK.
#include "gui/dialogs/AdvancedEditForm.h"
#include "gui/dialogs/ProgramDialogs.h"
#include "gui/dialogs/ExternalsForm.h"
#include "gui/dialogs/OptionsForm.h"
#include "gui/dialogs/UserDataFiles.h"

#include "framework/gui/LanguageExtended.h"
#include "framework/gui/filesystem.selectfolder.h"
#include "gui/panels/PanelTestHelpers.h"
#include "framework/gui/LanguageHandlers.h"
#include "framework/localization/LanguageManager.h"
#include "framework/localization/LocalizationHandler.h"
#include "gui/overview/OverviewWindowFixture.h"
#include "gui/shell/ApplicationSettings.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineValidationLimits.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineIssues.h"
#include "support/Mnemonics.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QAction>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

using namespace vt;
using namespace vt::dialogs;

namespace {

// Missing parent folders are created and an existing file is replaced. The bytes are on disk on
// return, since QFile closes at the end of the scope. A failed ASSERT ends only this helper.
void WriteFile(const QString &aPath, const QByteArray &aBytes)
{
    QDir().mkpath(QFileInfo(aPath).absolutePath());
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aBytes);
}

// A missing file reads as empty. The tests compare with non-empty text, so a copy that did not
// happen cannot pass.
QByteArray ReadFile(const QString &aPath)
{
    QFile file(aPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(OptionsFormTest, AnIntervalNotOfferedShowsNeverAndOKStoresZero)
{
    struct TCase {
        int Stored;
        const char *Shown;
        int Written;
    };
    // 14 is not among the offered intervals: the list shows Never and Finalize() writes 0, so the
    // old number is lost. 7 and 182 are offered and come back unchanged.
    for (const TCase &c : {TCase{14, "Never", 0}, TCase{7, "Once a week (recommended)", 7}, TCase{182, "Twice a year", 182},
                           TCase{0, "Never", 0}}) {
        shell::TAppSettings settings;
        settings.UpdateCheckInterval = c.Stored;
        TOptionsForm form(nullptr, settings);
        form.Initialize();
        EXPECT_EQ(form.cbUpdateCheckInterval->currentText(), QString::fromLatin1(c.Shown)) << c.Stored;
        form.Finalize();
        EXPECT_EQ(settings.UpdateCheckInterval, c.Written) << c.Stored;
    }
}

TEST(OptionsFormTest, FieldsGoBackUnchangedAndThePageIsRemembered)
{
    shell::TAppSettings settings;
    settings.OptionsPage = 42;
    settings.OverviewSampleFont = QStringLiteral("No Such Font Installed");
    settings.WarnBeforeAnchorDelete = false;
    settings.DefaultNamingTrademarkIncluded = true;
    {
        TOptionsForm form(nullptr, settings);
        form.Initialize();
        EXPECT_EQ(form.pcOptions->currentIndex(), 0) << "a page beyond the last opens General";
        EXPECT_FALSE(form.NamingEdit(QStringLiteral("Copyright Notice"))->isEnabled());
        EXPECT_TRUE(form.NamingEdit(QStringLiteral("Trademark"))->isEnabled());
        EXPECT_EQ(form.CheckBox(QStringLiteral("WarnBeforeAnchorDelete"))->isChecked(), false);
        form.pcOptions->setCurrentIndex(6);
        form.Finalize();
    }
    EXPECT_EQ(settings.OptionsPage, 6);
    EXPECT_EQ(settings.OverviewSampleFont, "No Such Font Installed") << "a font not installed is kept";
    EXPECT_FALSE(settings.WarnBeforeAnchorDelete);
    // Neither text was set here, so these are the defaults of TAppSettings after one trip through
    // the fields. The two trailing spaces and the font family placeholder must survive it.
    EXPECT_EQ(settings.DefaultPersVendorIDText, "KV  ");
    EXPECT_EQ(settings.DefaultNamingTrademarkText, "<font family>® Trademark of (your company).");
}

// The language manager and the handlers are shared by the whole process, so they are created in
// SetUp() and taken down in TearDown(). Two small files, lang.en and lang.de, hold a name and a
// locale each.
struct TLanguageFixture : ::testing::Test {
    void SetUp() override
    {
        for (const auto &[code, name] : {std::pair{"en", "English"}, std::pair{"de", "Deutsch"}})
            WriteFile(fDir.filePath(QStringLiteral("lang.%1").arg(QLatin1String(code))),
                      QByteArray("_meta.language = \"") + name + "\";\n_meta.locale = \"" + code + "\";\n");
        CreateLanguageManager();
        RegisterLanguageHandlers();
        RegisterLanguageExtended();
        LanguageManager()->Load(fDir.path());
        ASSERT_TRUE(LanguageManager()->TrySetLang(QStringLiteral("en"), false));
    }
    void TearDown() override
    {
        FreeLanguageManager();
        TLocalizationHandlers::Free();
        SetLocalizationHost(TLocalizationHost());
    }
    QTemporaryDir fDir;
};

TEST_F(TLanguageFixture, ALanguageSwitchesAtOnceAndCancelTakesItBack)
{
    for (bool ok : {false, true}) {
        shell::TAppSettings settings;
        settings.Language = QStringLiteral("en");
        TOptionsForm form(nullptr, settings);
        form.Initialize();
        EXPECT_EQ(form.cbLanguage->currentData().toString(), "en");
        const int german = form.cbLanguage->findData(QStringLiteral("de"));
        ASSERT_GE(german, 0);
        form.cbLanguage->setCurrentIndex(german);
        // setCurrentIndex() does not send activated(), which Qt keeps for a choice by the user, so
        // the test sends it by hand.
        emit form.cbLanguage->activated(german);
        EXPECT_EQ(LanguageManager()->Lang(), "de") << "the dialog shows the language at once";
        // In both runs the manager is already on de. OK has to store it; Cancel goes through
        // RestoreSettings(), which must put the manager back to en.
        if (ok) {
            form.Finalize();
            EXPECT_EQ(settings.Language, "de");
            EXPECT_EQ(LanguageManager()->Lang(), "de");
        } else {
            form.RestoreSettings();
            EXPECT_EQ(settings.Language, "en");
            EXPECT_EQ(LanguageManager()->Lang(), "en");
        }
        ASSERT_TRUE(LanguageManager()->TrySetLang(QStringLiteral("en"), false));
    }
}

TEST(UserDataFilesTest, ACopyNeverReplacesTheUsersFiles)
{
    QTemporaryDir program;
    QTemporaryDir installed;
    QTemporaryDir user;
    WriteFile(program.filePath("vendor.dat"), "program vendors");
    WriteFile(installed.filePath("vendor.dat"), "installed vendors");
    WriteFile(installed.filePath("tags.txt"), "installed tags");
    WriteFile(program.filePath("Unicode/Blocks.txt"), "blocks");
    WriteFile(program.filePath("Transform/Scripts/Bold.txt"), "bold");
    WriteFile(program.filePath("WOFFTest/page.html"), "page");
    WriteFile(user.filePath("Transform/Scripts/Bold.txt"), "my bold");
    WriteFile(user.filePath("tags.txt"), "my tags");

    // The order is the priority. vendor.dat is in both sources and comes from the program's;
    // tags.txt is only in the installed folder and at the user's, so the user's stays.
    const QStringList sources{program.path(), installed.path()};
    CopyDataFilesToUserDataFolder(user.path(), sources);
    EXPECT_EQ(ReadFile(user.filePath("vendor.dat")), "program vendors") << "the program's folder comes first";
    EXPECT_EQ(ReadFile(user.filePath("tags.txt")), "my tags");
    EXPECT_EQ(ReadFile(user.filePath("Unicode/Blocks.txt")), "blocks");
    EXPECT_EQ(ReadFile(user.filePath("Transform/Scripts/Bold.txt")), "my bold");
    EXPECT_EQ(ReadFile(user.filePath("WOFFTest/page.html")), "page");

    WriteFile(user.filePath("vendor.dat"), "my vendors");
    // The user's Scripts folder already exists with Bold.txt in it. Thin.txt still has to arrive,
    // so existing files must be checked one by one and not by folder.
    WriteFile(program.filePath("Transform/Scripts/Thin.txt"), "thin");
    CopyDataFilesToUserDataFolder(user.path(), sources);
    EXPECT_EQ(ReadFile(user.filePath("vendor.dat")), "my vendors");
    EXPECT_EQ(ReadFile(user.filePath("Transform/Scripts/Thin.txt")), "thin") << "a new file of a tree still comes";
}

TEST(AdvancedEditFormTest, FixLineBreaksIsOfferedExactlyWhenItChangesTheText)
{
    shell::TAppSettings settings;
    TAdvancedEditForm form(nullptr, settings);
    EXPECT_EQ(form.windowTitle(), "Edit Naming Field");
    // The lone line feed is what the button repairs: one\ntwo becomes one\r\ntwo, after which
    // another click would change nothing and the button goes off.
    form.SetText(QStringLiteral("one\ntwo"));
    EXPECT_TRUE(form.btnFixLineBreaks->isEnabled());
    form.btnFixLineBreaks->click();
    EXPECT_EQ(form.Text(), "one\r\ntwo");
    EXPECT_FALSE(form.btnFixLineBreaks->isEnabled());
    form.SetText(QStringLiteral("one\r\ntwo"));
    EXPECT_FALSE(form.btnFixLineBreaks->isEnabled());

    QTemporaryDir folder;
    const QString utf16 = folder.filePath("utf16.txt");
    // FF FE is the mark of little-endian UTF-16. The literal is three char16_t in the machine's
    // own byte order, 6 bytes without the terminator, so mark and text agree only on a
    // little-endian machine.
    WriteFile(utf16, QByteArray("\xFF\xFE") + QByteArray::fromRawData(reinterpret_cast<const char *>(u"é\r\n"), 6));
    form.LoadFromFile(utf16);
    EXPECT_EQ(form.Memo1->toPlainText(), "é\n");
    const QString latin = folder.filePath("plain.txt");
    WriteFile(latin, "caf\xC3\xA9");
    form.LoadFromFile(latin);
    EXPECT_EQ(form.Text(), "café") << "without a mark the text is UTF-8";
    const QString saved = folder.filePath("saved.txt");
    form.SaveToFile(saved);
    // Saving puts the UTF-8 mark in front and a line break at the end, though the loaded file had
    // neither. The literal is split after \xBF because the letters c, a and f are hex digits and
    // would be read into the escape.
    EXPECT_EQ(ReadFile(saved), "\xEF\xBB\xBF" "caf\xC3\xA9\r\n");
}

TEST(ExternalsFormTest, OnlyExecutablesAreTakenAndBlankTitlesStoreEmpty)
{
    QTemporaryDir folder;
    const QString viewer = folder.filePath("Viewer.sh");
    WriteFile(viewer, "#!/bin/sh\n");
    const QString text = folder.filePath("notes.txt");
    WriteFile(text, "notes");
    // Only the viewer gets the execute bit; notes.txt is refused and leaves its field empty.
    QFile::setPermissions(viewer, QFile::permissions(viewer) | QFile::ExeOwner);

    shell::TAppSettings settings;
    settings.ExternalsTitle2 = QStringLiteral("Old");
    TExternalsForm form(nullptr, settings);
    form.Initialize();
    EXPECT_EQ(form.edTitle[1]->text(), "Old");
    EXPECT_FALSE(form.TakeProgram(0, text));
    EXPECT_TRUE(form.edLocation[0]->text().isEmpty());
    EXPECT_TRUE(form.TakeProgram(0, viewer));
    EXPECT_EQ(form.edLocation[0]->text(), viewer);
    EXPECT_EQ(form.edTitle[0]->text(), "Viewer");
    // Finalize() tidies the titles: spaces and a tab alone become an empty string that overwrites
    // Old, and the third title loses its leading space and the control character \x01. The fields
    // count from 0, the settings from 1.
    form.edTitle[1]->setText(QStringLiteral("  \t "));
    form.edTitle[2]->setText(QStringLiteral(" Tool\x01"));
    form.Finalize();
    EXPECT_EQ(settings.ExternalsTitle1, "Viewer");
    EXPECT_EQ(settings.ExternalsLocation1, viewer);
    EXPECT_EQ(settings.ExternalsTitle2, "");
    EXPECT_EQ(settings.ExternalsTitle3, "Tool");
}

TEST(SelectFolderTest, CancelKeepsTheFolderAndAChosenOneIsTaken)
{
    QTemporaryDir start;
    QTemporaryDir chosen;
    QString folder = start.path();
    // The answer is arranged first, since the dialog blocks until it closes. folder is both the
    // input and the result and must change only when the function returns true.
    test::AnswerModal<QFileDialog>([](QFileDialog &aDialog) { aDialog.reject(); });
    EXPECT_FALSE(SelectExistingFolder(nullptr, folder, QStringLiteral("Pick")));
    EXPECT_EQ(folder, start.path());

    test::AnswerModal<QFileDialog>([&chosen](QFileDialog &aDialog) {
        EXPECT_EQ(aDialog.windowTitle(), "Pick");
        aDialog.setDirectory(chosen.path());
        // accept() is protected in QFileDialog, but it is a slot and can be called by name.
        QMetaObject::invokeMethod(&aDialog, "accept");
    });
    EXPECT_TRUE(SelectExistingFolder(nullptr, folder, QStringLiteral("Pick")));
    EXPECT_EQ(QDir(folder).canonicalPath(), QDir(chosen.path()).canonicalPath());
}

} // namespace

namespace {

// A glyph "a" whose second point lies a third of a unit beside a diagonal
// line: redundant only while diagonal redundant points are looked for.
QString WriteDiagonalFont(const QTemporaryDir &aDir)
{
    // On the line from (100, 0) to (500, 401) the height at x = 300 is 200.5, so the point (300,
    // 200) is 0.5 too low, about 0.35 at right angles to the line. With 400 in place of 401 it
    // would lie exactly on the line.
    const QString path = aDir.filePath(QStringLiteral("diagonal.ttf"));
    test::runOraclePython(R"(
import sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
fb = FontBuilder(1000, isTTF=True)
fb.setupGlyphOrder(['.notdef', 'a'])
fb.setupCharacterMap({0x61: 'a'})
pen = TTGlyphPen(None)
pen.moveTo((100, 0)); pen.lineTo((300, 200)); pen.lineTo((500, 401)); pen.lineTo((500, 0)); pen.closePath()
fb.setupGlyf({'.notdef': TTGlyphPen(None).glyph(), 'a': pen.glyph()})
fb.setupHorizontalMetrics({'.notdef': (500, 0), 'a': (600, 100)})
fb.setupHorizontalHeader()
fb.setupNameTable({'familyName': 'Diagonal', 'styleName': 'Regular'})
fb.setupOS2()
fb.setupPost()
fb.save(sys.argv[1])
)",
                          {path});
    return path;
}

// Runs the Options dialog against a window with an open font. The findings depend on a global flag
// that outlives the window, so each test has to put it back.
class OptionsValidationTest : public test::OverviewWindowTest {
protected:
    void TearDown() override
    {
        test::OverviewWindowTest::TearDown();
        // The window put the settings into the program-wide validator.
        const shell::TAppSettings defaults;
        // Set after the base teardown, so nothing in there can overwrite it, and from fresh
        // settings, so it follows the default if that changes.
        DiagonalRedundantOnCurvePointsDetection = defaults.DiagonalRedundantOnCurvePointsDetection;
    }
    TOutlineIssues &IssuesOfA() const
    {
        TFontContainer &font = Manager().FontContainer();
        return font.Items(font.GlyphIndexByName(QStringLiteral("a")))->Layers().DefaultMaster()->Issues();
    }
    // Options from the Tools menu, with diagonal detection switched to aOn
    // and the dialog closed by OK or Cancel.
    void ChangeDiagonalDetection(bool aOn, bool aOK)
    {
        // The handler must be in place before the action is triggered, because a modal dialog
        // holds trigger() until it is closed. The buttons are found by their text, mnemonic sign
        // included.
        test::AnswerModal<TOptionsForm>([aOn, aOK](TOptionsForm &aForm) {
            aForm.CheckBox(QStringLiteral("DiagonalRedundantOnCurvePointsDetection"))->setChecked(aOn);
            for (QPushButton *button : aForm.findChildren<QPushButton *>())
                if (button->text() == (aOK ? QStringLiteral("&OK") : QStringLiteral("&Cancel")))
                    button->click();
        });
        fWindow->findChild<QAction *>(QStringLiteral("miToolsOptions"))->trigger();
    }
    QTemporaryDir fDir;
};

TEST_F(OptionsValidationTest, FindingsFollowTheValidationOptionsAfterOK)
{
    const QString font = WriteDiagonalFont(fDir);
    ASSERT_FALSE(font.isEmpty());
    ASSERT_NO_FATAL_FAILURE(OpenFont(font));
    dialogs::InstallProgramDialogs(*fWindow);
    // This read matters: with findings already computed, the count after OK changes only if OK has
    // them worked out again.
    ASSERT_EQ(IssuesOfA().RedundantPoints().Count(), 0) << "diagonals are not looked at by default";

    ChangeDiagonalDetection(true, false);
    EXPECT_EQ(IssuesOfA().RedundantPoints().Count(), 0) << "Cancel changes nothing";

    ChangeDiagonalDetection(true, true);
    ASSERT_EQ(IssuesOfA().RedundantPoints().Count(), 1) << "the findings were read before OK and are checked anew";
    // Index 1 is the second point drawn, (300, 200).
    EXPECT_EQ(IssuesOfA().RedundantPoints().Items(0).PointIndex, 1);

    // The way back counts too: findings made with the option on must go when it is turned off.
    ChangeDiagonalDetection(false, true);
    EXPECT_EQ(IssuesOfA().RedundantPoints().Count(), 0);
}

} // namespace

// Every page's tab shows in the window as it opens: none hides behind the
// tab bar's arrows, which would also take two stops of Tab.
TEST(OptionsFormTest, EveryPagesTabShowsWithoutArrows)
{
    shell::TAppSettings settings;
    TOptionsForm form(nullptr, settings);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QTabBar &tabs = *form.pcOptions->tabBar();
    // A tab scrolled out of reach has a rectangle outside the bar's own. EXPECT goes on after a
    // failure, so every such tab is named.
    for (int page = 0; page < tabs.count(); ++page)
        EXPECT_TRUE(tabs.rect().contains(tabs.tabRect(page))) << tabs.tabText(page).toStdString();
}

// On every page a letter reaches one control: the page's own and the tabs
// and buttons around it.
TEST(OptionsFormTest, EveryPagesMnemonicsAreUnique)
{
    shell::TAppSettings settings;
    TOptionsForm form(nullptr, settings);
    for (int page = 0; page < form.pcOptions->count(); ++page) {
        // The page is switched first, so that its own controls are the ones compared with the tabs
        // and buttons. An empty result means no letter is used twice.
        form.pcOptions->setCurrentIndex(page);
        EXPECT_EQ(test::DuplicateMnemonics(form).join(u'\n').toStdString(), "") << form.pcOptions->tabText(page).toStdString();
    }
}
