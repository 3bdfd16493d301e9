// The main window as the program makes it, with a real document: each Font
// and Tools command of the automation tools opens its dialog, the menus keep
// their accelerator letters unique, F7 toggles the validation panel, and the
// panel follows the overview's selection.
#include "app/AutomationTools.h"

#include "document/DocumentTestData.h"
#include "document/TrueTypeFontManager.h"
#include "gui/automation/FrameValidation.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameFont.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

using namespace vt;

namespace {

class AutomationToolsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fHome.isValid());
        fOldConfig = qgetenv("XDG_CONFIG_HOME");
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
        shell::SetAppSettings(nullptr);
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
        QObject::connect(&poll, &QTimer::timeout, [&title] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (title.isEmpty())
                title = modal->windowTitle();
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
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
    EXPECT_EQ(DialogOf("miToolsImportImage"), QString());
}

TEST_F(AutomationToolsTest, MenuAcceleratorsAreUnique)
{
    for (const char *name : {"miFont", "miTools", "miView"}) {
        QMenu *menu = fWindow->menuBar()->findChild<QMenu *>(QString::fromLatin1(name));
        ASSERT_NE(menu, nullptr) << name;
        QSet<QChar> letters;
        for (const QAction *item : menu->actions()) {
            const qsizetype amp = item->text().indexOf(u'&');
            // A hidden item's letter opens nothing.
            if (amp < 0 || amp + 1 >= item->text().size() || !item->isVisible())
                continue;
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

} // namespace
