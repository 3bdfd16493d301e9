// The main window as the program makes it, with a real document: each Font
// and Tools command of the automation tools opens its dialog, the menus keep
// their accelerator letters unique, F7 toggles the validation panel, the
// panel follows the overview's selection, and a raster import traces the
// picture its dialog ends with.
#include "app/AutomationTools.h"

#include "document/DocumentTestData.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "formats/artwork/BitmapTracer.h"
#include "gui/about/ConvertBitmapToContoursForm.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "gui/automation/FrameValidation.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameFont.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

using namespace vt;

namespace {

// Gives each test a main window with one font open, over settings and a configuration folder of
// its own. SetUp points the environment and the global settings at the fixture before it builds
// the window, then adds the panels and commands, and loads the font last. Tests reach the window
// by command name and the open font through fFrame, a plain pointer that is good only until
// TearDown closes the documents. DialogOf runs a command whose modal dialog would otherwise block
// the test, closing it from a timer.
class AutomationToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fHome.isValid());
        fOldConfig = qgetenv("XDG_CONFIG_HOME");
        // Set before the window is built, so that configuration looked up through this variable
        // lands in the temporary folder and not in the user's own.
        qputenv("XDG_CONFIG_HOME", fHome.path().toUtf8());
        shell::SetAppSettings(&fSettings);
        fWindow = std::make_unique<shell::TMainFormVeltrane>();
        fPanels = new TFontPanels(*fWindow);
        InstallAutomationTools(*fWindow);
        fWindow->LoadFontFile(test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf")), -1);
        ASSERT_EQ(fPanels->Items().size(), 1);
        fFrame = &fPanels->Items().first()->FrameFont();
    }
    void TearDown() override
    {
        fWindow->CloseAllDocuments(false, true);
        fWindow.reset();
        // The global settings pointer holds the address of a fixture member, so it is cleared
        // before the fixture dies, but only after the window is gone.
        shell::SetAppSettings(nullptr);
        // A variable that was unset was read as an empty array, so it comes back set but empty,
        // which the XDG rules treat as unset.
        qputenv("XDG_CONFIG_HOME", fOldConfig);
    }

    // Triggers the command; the title of the first modal dialog it opens.
    // Every modal dialog is cancelled (automatic kerning opens its wizard
    // over the designer). Empty when none opened.
    QString DialogOf(const char *aCommand)
    {
        QAction *command = fWindow->Command(QString::fromLatin1(aCommand));
        EXPECT_NE(command, nullptr) << aCommand;
        if (!command)
            return QString();
        QString title;
        QTimer poll;
        poll.setInterval(20);
        // Runs inside the event loop of the modal dialog while trigger() is still waiting. Each
        // tick handles the one active dialog, so a second dialog over the first is closed on an
        // earlier tick than the one beneath it, or on a later one if it opens afterwards.
        QObject::connect(&poll, &QTimer::timeout, [&title] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            // Later dialogs and repeated ticks leave the first title in place.
            if (title.isEmpty())
                title = modal->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        // Must start before the trigger: a modal dialog keeps trigger() from returning, and
        // nothing else here would close it.
        poll.start();
        command->trigger();
        return title;
    }

    QTemporaryDir fHome;
    QByteArray fOldConfig;
    shell::TAppSettings fSettings;
    std::unique_ptr<shell::TMainFormVeltrane> fWindow;
    TFontPanels *fPanels = nullptr;
    TFrameFont *fFrame = nullptr;
};

TEST_F(AutomationToolsTest, EachCommandOpensItsDialog)
{
    struct TCase {
        const char *Command;
        const char *Caption;
        const char *Dialog;
    };
    const TCase cases[] = {
        {"miToolsTransform", "Glyph &Transformer...", "Transform Wizard"},
        {"miFontProblemReport", "&Validate...", "Font Validation Wizard"},
        {"miToolsAutoMetrics", "&AutoMetrics...", "Automatic Metrics Wizard"},
        {"miToolsAutoKern", "Auto&Kern...", "Automatic Kerning Wizard"},
        {"miToolsImportImage", "&Import Image...", "Open image file"},
    };
    // Import Image opens its dialog only for a single selected glyph, so one is selected before
    // the loop.
    fFrame->SelectGlyph(0);
    for (const TCase &c : cases) {
        EXPECT_EQ(DialogOf(c.Command), QString::fromLatin1(c.Dialog)) << c.Command;
        EXPECT_EQ(fWindow->Command(QString::fromLatin1(c.Command))->text(), QString::fromLatin1(c.Caption));
    }
    EXPECT_FALSE(fFrame->IsDocumentDirty()) << "every dialog was cancelled";
}

TEST_F(AutomationToolsTest, ImportImageWantsOneSelectedGlyph)
{
    fFrame->Selection().SelectAll();
    // A modal dialog would hold trigger() until the poll had read its title, so an empty title
    // means that none came up.
    EXPECT_EQ(DialogOf("miToolsImportImage"), QString());
}

TEST_F(AutomationToolsTest, MenuAcceleratorsAreUnique)
{
    for (const char *name : {"miFont", "miTools", "miView"}) {
        QMenu *menu = fWindow->menuBar()->findChild<QMenu *>(QString::fromLatin1(name));
        ASSERT_NE(menu, nullptr) << name;
        // A new set for each menu: the same letter may serve in two menus, but not twice in one.
        // Entries of submenus are not looked at.
        QSet<QChar> letters;
        for (const QAction *item : menu->actions()) {
            const qsizetype amp = item->text().indexOf(u'&');
            // A hidden item's letter opens nothing.
            if (amp < 0 || amp + 1 >= item->text().size() || !item->isVisible())
                continue;
            // "Auto&Kern..." has its ampersand at 4, so the letter is the K at 5, compared as "k";
            // lower case makes "&K" and "&k" clash.
            const QChar letter = item->text().at(amp + 1).toLower();
            EXPECT_FALSE(letters.contains(letter)) << name << " " << item->text().toStdString();
            letters.insert(letter);
        }
    }
}

TEST_F(AutomationToolsTest, F7TogglesTheValidationPanelThatFollowsTheSelection)
{
    QAction *toggle = fWindow->Command(QStringLiteral("acPanelsValidation"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->shortcut(), QKeySequence(Qt::Key_F7));
    auto *dock = fWindow->findChild<QDockWidget *>(QStringLiteral("dpValidation"));
    auto *panel = qobject_cast<TFrameValidation *>(dock->widget());
    ASSERT_NE(panel, nullptr);
    // The starting state is recorded, not assumed. isHidden tells the dock's own state, while
    // isVisible would also be false whenever the window around it is not shown.
    const bool hidden = dock->isHidden();
    toggle->trigger();
    EXPECT_NE(dock->isHidden(), hidden);
    toggle->trigger();
    EXPECT_EQ(dock->isHidden(), hidden);

    fFrame->Selection().SelectAll();
    fWindow->RouteChange({mcAny});
    EXPECT_EQ(panel->EmptyText(), QString()) << "several glyphs: no layer to validate";
    const int glyph = fFrame->FontManager().FontContainer().GlyphIndexByCodepoint('A');
    ASSERT_GE(glyph, 0);
    fFrame->SelectGlyph(glyph);
    fWindow->RouteChange({mcAny});
    EXPECT_NE(panel->EmptyText(), QString()) << "one glyph: its master is validated";
}

// The file chosen is blank; the picture pasted in the dialog has a 10 x 10
// square, and that square is what the glyph receives.
TEST_F(AutomationToolsTest, ARasterImportTracesThePicturePastedInItsDialog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("blank.png"));
    QImage blank(20, 20, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(file));
    // The copy shares its pixels until the first setPixel detaches it, so blank stays white.
    QImage square = blank;
    // Pixels 5 to 14 are filled, which puts the square's edges at 5 and 15.
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            square.setPixel(x, y, 0xFF000000u);
    QApplication::clipboard()->setImage(square);
    fSettings.ImportImageImportMode = 1;
    fSettings.ImportImageMultiplier = 1;
    fSettings.ImportImageBitmapPositionOrigin = bpoLeftBottom;
    fSettings.ImportImageBitmapPositionType = bptImage;
    InitializeBitmapTracerUnit();

    TTrueTypeFontManager &manager = fFrame->FontManager();
    const int glyph = manager.FontContainer().GlyphIndexByCodepoint(' ');
    ASSERT_GE(glyph, 0);
    // A reference to the glyph's own list, so the count read after the import shows what the
    // import added. The list must be empty now for that count to mean anything.
    const TOutlineElements &elements = manager.FontContainer().Items(glyph)->MainOutline()->Elements();
    ASSERT_EQ(elements.Count(), 0);
    fFrame->SelectGlyph(glyph);
    // The overview hands its selection to the document by a queued call.
    QApplication::processEvents();
    ASSERT_EQ(manager.SelectedGlyphList().Count(), 1);
    ASSERT_EQ(manager.SelectedGlyphList()[0], glyph);
    // Pastes in the dialog and generates; the progress of the trace closes
    // by itself.
    bool pasted = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&pasted] {
        auto *dialog = dynamic_cast<TConvertBitmapToContoursForm *>(QApplication::activeModalWidget());
        if (!dialog || pasted)
            return;
        // Set before the clicks, because generating can run an event loop in which this timer
        // fires again; otherwise the picture could be pasted and generated twice.
        pasted = true;
        dialog->findChild<QAction *>(QStringLiteral("acPaste"))->trigger();
        dialog->findChild<QPushButton *>(QStringLiteral("btnGenerate"))->click();
    });
    poll.start();
    // Does not return until the dialog is done, so the poll has to be running already.
    EXPECT_TRUE(manager.ActionOutlineImportFromFiles({file}, false, true));
    poll.stop();
    EXPECT_TRUE(pasted);
    ASSERT_EQ(elements.Count(), 1);
    const TOutlinePath *path = elements[0]->AsPath();
    ASSERT_NE(path, nullptr);
    QList<QPointF> points;
    for (const TTrueTypePoint *point : path->Contour())
        points << QPointF(point->Coordinate.X, point->Coordinate.Y);
    // One pixel becomes one unit and the white margin counts. With y upwards from the bottom, rows
    // 5 to 14 of 20 span 20 - 15 = 5 to 20 - 5 = 15. The comparison also fixes the order:
    // clockwise from the top left corner.
    EXPECT_EQ(points, (QList<QPointF>{{5, 15}, {15, 15}, {15, 5}, {5, 5}}));
    // Closing asks nothing of a document taken as saved.
    manager.UndoRedoRepeat().ClearModifiedProperty();
    ProjectFile(manager).ClearDirtyAfterLoad();
    FinalizeBitmapTracerUnit();
    // The clipboard belongs to the application, not the fixture, so the square would otherwise
    // still be there for later tests.
    QApplication::clipboard()->clear();
}

} // namespace

