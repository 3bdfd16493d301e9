// The file commands on a real document: save and save as with their names
// and folders, the export folder and its settings dialog, the Glyphs export
// that leaves the project alone, new fonts from the templates, and closing
// the active window.
#include "ShellFakes.h"

#include "support/TestPaths.h"
#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "framework/Exception.h"
#include "framework/utils.meminifileex.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

namespace {

// Runs the main window's file commands with real fonts and projects, while the dialogs and
// document panels around them are fakes. Open loads a font through the window and returns the
// frame the fake panels made for it; a test then calls a command and compares the project, the
// settings and the requests kept by the scripted UI. Handlers set on fUI play the user's answers,
// so they must be in place before the command that opens the dialog. Every test has its own
// window, settings object and temporary folder.
class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fFolder.isValid());
        // The settings are published before the window is built, and the panels and the dialog UI
        // are handed over before any file is loaded, so a document never opens without them.
        SetAppSettings(&fSettings);
        fWindow = std::make_unique<TMainFormVeltrane>();
        fPanels = std::make_unique<TFakeDocumentPanels>(*fWindow);
        fWindow->SetDocumentPanels(fPanels.get());
        fWindow->SetDocumentUI(&fUI);
    }
    void TearDown() override
    {
        // Teardown runs backwards: documents close while the window and its panels exist, the
        // window goes next, and the settings object is withdrawn last. Without the explicit reset
        // the members would be destroyed in reverse order, fPanels before the window that was
        // given a pointer to it.
        fWindow->CloseAllDocuments(false, true);
        fWindow.reset();
        SetAppSettings(nullptr);
    }
    // Returns the last frame in the panels' list, so a second call yields the second document's
    // frame. The messages shown by the UI go into the failure text, where they tell why nothing
    // opened.
    TFakeFrameFont &Open(const QString &aFileName)
    {
        fWindow->LoadFontFile(aFileName, -1);
        EXPECT_FALSE(fPanels->Frames.empty()) << fUI.Messages().join(u'|').toStdString();
        return *fPanels->Frames.back();
    }
    // The save dialog answers with that file name, keeping each request.
    void AnswerSave(const QString &aFileName)
    {
        // The name is captured by value because the handler runs later, when a command opens the
        // save dialog.
        fUI.OnSaveFile = [aFileName](const TSaveFileRequest &, QString &aChosen) {
            aChosen = aFileName;
            return true;
        };
    }

    // The suggested names expected below, such as DejaVuSans.qzp, come from this file's base name;
    // another font here changes those expectations.
    const QString Sans = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString Serif = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSerif.ttf"));
    QTemporaryDir fFolder;
    shell::TAppSettings fSettings;
    TScriptedDocumentUI fUI;
    std::unique_ptr<TMainFormVeltrane> fWindow;
    std::unique_ptr<TFakeDocumentPanels> fPanels;
};

TEST_F(FileCommandsTest, SavingAFontAsksForAProjectNameOnceThenSavesInPlace)
{
    TFakeFrameFont &frame = Open(Sans);
    TVeltraneProject &project = ProjectFile(frame.FontManager());
    // The name has no extension on purpose: "Mine" must end up as "Mine.qzp", both in the project
    // and on disk.
    const QString chosen = fFolder.filePath(QStringLiteral("Mine"));
    AnswerSave(chosen);
    ASSERT_TRUE(fWindow->SaveToProject(frame, false)) << fUI.Messages().join(u'|').toStdString();
    ASSERT_EQ(fUI.SaveFileRequests.size(), 1);
    const TSaveFileRequest &request = fUI.SaveFileRequests.first();
    EXPECT_EQ(request.fTitle, QStringLiteral("Save project"));
    EXPECT_EQ(request.fFilter, QStringLiteral("Veltrane Project (*.qzp)|*.qzp"));
    // Before the first save the suggestion is taken from the opened font: DejaVuSans.ttf gives
    // DejaVuSans.qzp in the font's own folder.
    EXPECT_EQ(request.fFileName, QStringLiteral("DejaVuSans.qzp"));
    EXPECT_EQ(request.fInitialDir, QFileInfo(Sans).absolutePath());
    EXPECT_EQ(project.FileName(), chosen + QStringLiteral(".qzp")) << "an extension is added when missing";
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral(".qzp")));
    EXPECT_EQ(project.State(), psSavedProject);
    // The folder remembered for later dialogs is the one chosen in the dialog, not the font's
    // folder that was suggested.
    EXPECT_EQ(fSettings.SaveDialogInitialDirNew, fFolder.path());
    EXPECT_EQ(fSettings.Recents().Projects().Item(0).FileName, chosen + QStringLiteral(".qzp"));
    EXPECT_EQ(frame.CaptionRefreshes, 1);

    // The scripted answer is still installed, so an unwanted second dialog would succeed
    // unnoticed; the unchanged request count is what proves there was none.
    ASSERT_TRUE(fWindow->SaveToProject(frame, false));
    EXPECT_EQ(fUI.SaveFileRequests.size(), 1) << "a saved project saves without a dialog";
}

TEST_F(FileCommandsTest, ACancelledSaveAsSavesNothing)
{
    TFakeFrameFont &frame = Open(Sans);
    // Returning false is the user's Cancel. The project must keep the state of one made from a
    // font and must not enter the recent list.
    fUI.OnSaveFile = [](const TSaveFileRequest &, QString &) { return false; };
    EXPECT_FALSE(fWindow->SaveToProject(frame, false));
    EXPECT_EQ(ProjectFile(frame.FontManager()).State(), psProjectFromFont);
    EXPECT_EQ(fSettings.Recents().Projects().Count(), 0);
}

TEST_F(FileCommandsTest, ASavedProjectWhoseFolderWentAsksAgain)
{
    TFakeFrameFont &frame = Open(Sans);
    QDir gone(fFolder.filePath(QStringLiteral("gone")));
    ASSERT_TRUE(gone.mkpath(QStringLiteral(".")));
    AnswerSave(gone.filePath(QStringLiteral("a.qzp")));
    ASSERT_TRUE(fWindow->SaveToProject(frame, false));
    // The project still counts as saved under gone/a.qzp, but that folder no longer exists, so
    // saving in place is impossible.
    ASSERT_TRUE(gone.removeRecursively());
    // A different name in an existing folder shows that the second dialog's answer replaces the
    // project's old path.
    AnswerSave(fFolder.filePath(QStringLiteral("b.qzp")));
    ASSERT_TRUE(fWindow->SaveToProject(frame, false));
    EXPECT_EQ(fUI.SaveFileRequests.size(), 2) << "the project's folder is gone: save as";
    EXPECT_EQ(ProjectFile(frame.FontManager()).FileName(), fFolder.filePath(QStringLiteral("b.qzp")));
}

TEST_F(FileCommandsTest, TheDesktopExportAsksForTheFolderOnlyWhenItIsMissing)
{
    TFakeFrameFont &frame = Open(Sans);
    TMemIniFileEx &settings = ProjectFile(frame.FontManager()).ExportSettings();
    QDir target(fFolder.filePath(QStringLiteral("out")));
    ASSERT_TRUE(target.mkpath(QStringLiteral(".")));
    // Plays the settings dialog by writing the export path into the project's own settings, where
    // the export looks for it afterwards. It captures locals by reference, so it must not be
    // called once this test body has ended.
    fUI.OnExportSettings = [&](TTrueTypeFontManager &, int) {
        settings.WriteString(QStringLiteral("options.ttf"), QStringLiteral("path"), target.path());
        return true;
    };
    EXPECT_TRUE(fWindow->ExportDesktopFont(frame, false)) << fUI.Messages().join(u'|').toStdString();
    EXPECT_EQ(fUI.ExportSettingsStyles, QList<int>{0}) << "no folder yet: the settings come first";
    EXPECT_FALSE(target.entryList(QDir::Files).isEmpty());
    EXPECT_EQ(frame.OverviewUpdates, 1);

    EXPECT_TRUE(fWindow->ExportDesktopFont(frame, false));
    EXPECT_EQ(fUI.ExportSettingsStyles, QList<int>{0}) << "an existing folder exports at once";
    // The second argument forces the dialog although the folder exists, which adds another 0 to
    // the list of styles.
    EXPECT_TRUE(fWindow->ExportDesktopFont(frame, true));
    EXPECT_EQ(fUI.ExportSettingsStyles, QList<int>({0, 0})) << "export as always asks";

    // Without a handler the dialog counts as cancelled. The web export asks with style 1, the
    // desktop export with style 0.
    fUI.OnExportSettings = nullptr;
    EXPECT_FALSE(fWindow->ExportWebFont(frame, false)) << "a cancelled dialog exports nothing";
    EXPECT_EQ(fUI.ExportSettingsStyles, QList<int>({0, 0, 1}));
}

TEST_F(FileCommandsTest, TheGlyphsExportLeavesTheProjectsNameAndState)
{
    TFakeFrameFont &frame = Open(Sans);
    TVeltraneProject &project = ProjectFile(frame.FontManager());
    const QString before = project.FileName();
    AnswerSave(fFolder.filePath(QStringLiteral("copy")));
    // Until a Glyphs writer is installed the controller says so.
    EXPECT_THROW(fWindow->ExportAsGlyphs(frame), Exception);
    ASSERT_EQ(fUI.SaveFileRequests.size(), 1);
    EXPECT_EQ(fUI.SaveFileRequests.first().fFileName, QStringLiteral("DejaVuSans.glyphs"));
    EXPECT_EQ(fUI.SaveFileRequests.first().fFilter, QStringLiteral("Glyphs (*.glyphs)|*.glyphs"));
    EXPECT_EQ(project.FileName(), before);
    EXPECT_EQ(project.State(), psProjectFromFont);
    // The folder is remembered as soon as the dialog is answered, even though the export itself
    // then throws.
    EXPECT_EQ(fSettings.SaveDialogInitialDirNew, fFolder.path());
    EXPECT_EQ(fSettings.Recents().Fonts().Item(0).FileName, Sans) << "nothing exported, nothing remembered";
}

TEST_F(FileCommandsTest, NewFontsComeFromTheTemplatesNamedInTurn)
{
    struct TCase {
        TFontSubfamilyStyle Style;
        const char *Family;
        const char *ProjectName;
    };
    // The regular style adds nothing to the project name, while bold italic is appended to the
    // family: "Other" becomes "Other Bold Italic.qzp".
    const TCase cases[] = {{fsfsRegular, "Sample", "Sample.qzp"}, {fsfsBoldItalic, "Other", "Other Bold Italic.qzp"}};
    for (const TCase &c : cases) {
        // Capturing the case by reference is fine here: the array outlives the loop, and each pass
        // installs a new handler before triggering the command.
        fUI.OnNewFont = [&c](TNewFontChoice &aChoice) {
            aChoice.fSubfamily = c.Style;
            aChoice.fFamilyName = QString::fromLatin1(c.Family);
            return true;
        };
        fWindow->Command(QStringLiteral("miFileNew"))->trigger();
    }
    ASSERT_EQ(fPanels->Frames.size(), 2u) << fUI.Messages().join(u'|').toStdString();
    for (size_t i = 0; i < 2; ++i) {
        TTrueTypeFontManager &manager = fPanels->Frames[i]->FontManager();
        EXPECT_TRUE(fPanels->Frames[i]->FromTemplate);
        EXPECT_EQ(ProjectFile(manager).FileName(), QString::fromLatin1(cases[i].ProjectName));
        EXPECT_GT(manager.FontContainer().Count(), 200);
    }

    // A stream without data is refused with a message and a null result. Comparing the whole
    // message list also shows that the two fonts before it caused none.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    EXPECT_EQ(fWindow->NewFontFromTemplate(empty, false, true), nullptr);
    EXPECT_EQ(fUI.Messages(), QStringList{"The specified file cannot be identified as a font file."});
    QBuffer regular;
    // The lambda runs while the argument is evaluated. It fills the buffer before opening it,
    // because QBuffer::setData does nothing on an open buffer.
    fWindow->NewFontFromTemplate(*[&] {
        QFile resource(QStringLiteral(":/vt/templates/UnicodeRegular.ttf"));
        resource.open(QIODevice::ReadOnly);
        regular.setData(resource.readAll());
        regular.open(QIODevice::ReadOnly);
        return &regular;
    }(), true, false);
    ASSERT_EQ(fPanels->Frames.size(), 3u);
    // Two fonts from the menu and this one make three; the refused empty stream took no number.
    EXPECT_EQ(fPanels->Frames[2]->FontManager().Filename(), QStringLiteral("Font3.ttf"))
        << "the third font from a template this run";
}

TEST_F(FileCommandsTest, TheFileMenuHoldsItsCommandsWithTheirShortcuts)
{
    struct TCase {
        const char *Name;
        const char *Text;
        const char *Shortcut;
    };
    // An empty shortcut, as for miSortName, means that the command must have none.
    for (const TCase &c : {TCase{"miFileNew", "&New...", "Ctrl+N"}, TCase{"miFileOpen", "&Open...", "Ctrl+O"},
                           TCase{"miFileOpenInstalled", "Open &Installed Font...", "Ctrl+I"},
                           TCase{"miFileSave", "&Save Project", "Ctrl+S"}, TCase{"miFileSaveAll", "Sa&ve All", "Ctrl+Shift+S"},
                           TCase{"miFileExportSettings", "&Export Settings", "Ctrl+E"},
                           TCase{"miFileExportDesktop", "&Export Desktop Font (ttf/otf)", "Ctrl+Shift+E"},
                           TCase{"miFileExportWeb", "Export &Web Font (woff/woff2)", "Ctrl+Shift+W"},
                           TCase{"miFileExportAllFormats", "Export &All Formats", "Ctrl+Shift+A"},
                           TCase{"miFilePrint", "&Print...", "Ctrl+P"}, TCase{"miHSCloseF4", "&Close CTRL+F4", "Ctrl+F4"},
                           TCase{"miHSCloseW", "&Close CTRL+W", "Ctrl+W"},
                           TCase{"miFontOpenTypeDesigner", "&OpenType Designer...", "Ctrl+F8"},
                           TCase{"miSortName", "&Name", ""}}) {
        QAction *item = fWindow->Command(QString::fromLatin1(c.Name));
        ASSERT_NE(item, nullptr) << c.Name;
        EXPECT_EQ(item->text(), QString::fromUtf8(c.Text));
        // toString gives the portable form by default, so the comparison does not depend on the
        // language of the desktop.
        EXPECT_EQ(item->shortcut().toString(), QString::fromLatin1(c.Shortcut)) << c.Name;
    }
}

TEST_F(FileCommandsTest, CloseAsksAModifiedDocumentAndCancelKeepsIt)
{
    Open(Sans);
    Open(Serif);
    auto *first = dynamic_cast<TFakeDocumentPanel *>(fWindow->Documents().Pages().first());
    // The handler stands for the user's reply to the closing question; false keeps the page, so
    // both documents stay open.
    first->Answer = [](bool) { return false; };
    EXPECT_FALSE(fWindow->CloseDocumentPage(first));
    EXPECT_EQ(fWindow->Documents().Pages().size(), 2);
    first->Answer = nullptr;
    // SetUp does not show the window, but CloseActiveWindow goes by keyboard focus, which a widget
    // gets only in an active window.
    fWindow->show();
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    // The serif font was opened last, so the first page has to be brought forward before its edit
    // can take the focus.
    fWindow->Documents().Activate(first);
    first->Edit->setFocus();
    fWindow->CloseActiveWindow();
    EXPECT_EQ(fWindow->Documents().Pages().size(), 1) << "the page holding the focus goes";
}

} // namespace
