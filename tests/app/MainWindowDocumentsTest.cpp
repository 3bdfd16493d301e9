// The main window as the program makes it, with real documents: the
// code-point notation across a restart of the window and an OK in Options,
// the close question over three documents, a file opened twice, texts in
// the Transform panel that must leave a glyph's outline as it was, and the
// Grid bar's switches beside the View menu's.
#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "framework/ValueFormat.h"
#include "gui/dialogs/OptionsForm.h"
#include "gui/dialogs/ProgramDialogs.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameFont.h"
#include "gui/panels/PanelTestHelpers.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/FrameTransform.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/MainFrm.h"
#include "gui/shell/ShellFakes.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

using namespace vt;

namespace {

class MainWindowDocumentsTest : public shell::testing::TOwnSettingsTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TOwnSettingsTest::SetUp());
        fOldMode = DisplayMode();
    }
    void TearDown() override
    {
        CloseWindow();
        SetDisplayMode(fOldMode);
        TOwnSettingsTest::TearDown();
    }

    // The window with the program's document panels and dialogs.
    void MakeWindow(bool aShown)
    {
        fWindow = std::make_unique<shell::TMainFormVeltrane>();
        fPanels = new TFontPanels(*fWindow);
        dialogs::InstallProgramDialogs(*fWindow);
        fWindow->SetDocumentUI(&fUI);
        if (!aShown)
            return;
        fWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        fWindow->OnIdle();
    }
    // The window goes as the program ends it; its settings are written.
    void CloseWindow()
    {
        if (!fWindow)
            return;
        fWindow->CloseAllDocuments(false, true);
        fWindow.reset();
    }
    // Options from the Tools menu: the notation chosen (-1: as shown), then OK.
    int OptionsOK(int aNotation)
    {
        int shown = -1;
        test::AnswerModal<dialogs::TOptionsForm>([aNotation, &shown](dialogs::TOptionsForm &aForm) {
            shown = aForm.cbHexPrefix->currentIndex();
            if (aNotation >= 0)
                aForm.cbHexPrefix->setCurrentIndex(aNotation);
            for (QPushButton *button : aForm.findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("&OK"))
                    button->click();
        });
        fWindow->Command(QStringLiteral("miToolsOptions"))->trigger();
        return shown;
    }
    TFrameFont &Open(const QString &aFileName)
    {
        fWindow->LoadFontFile(aFileName, -1);
        QCoreApplication::processEvents();
        return fPanels->Items().last()->FrameFont();
    }
    // The template opened, and the glyph window of its A made the active panel.
    TFrameGlyph &OpenGlyphWindow(TFrameFont *&aFont, TGlyphContainer *&aGlyph)
    {
        aFont = &Open(test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf")));
        EXPECT_TRUE(aFont->FontManager().FontContainer().GlyphByName(QStringLiteral("A"), aGlyph));
        TFrameGlyph &window = aFont->OpenGlyphWindow(*aGlyph, aFont->parentWidget(), 0);
        QApplication::setActiveWindow(fWindow.get());
        fWindow->Documents().Activate(window.DockPanel());
        window.Canvas().setFocus();
        QCoreApplication::processEvents();
        EXPECT_EQ(fWindow->ActiveFormInfo().FrameGlyph(), &window);
        return window;
    }

    const QString Sans = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString Serif = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSerif.ttf"));
    const QString Mono = test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSansMono.ttf"));
    uint8_t fOldMode = 1;
    TScriptedDocumentUI fUI;
    std::unique_ptr<shell::TMainFormVeltrane> fWindow;
    TFontPanels *fPanels = nullptr;
};

// The notation chosen in Options writes code points the same way after the
// program started again, where each start begins with "$", and an OK in
// Options after the restart keeps it.
TEST_F(MainWindowDocumentsTest, TheCodePointNotationLastsAcrossARestart)
{
    const std::pair<int, const char *> cases[] = {{0, "8364"}, {2, "0x20AC"}, {3, "20AC"}, {1, "$20AC"}};
    for (const auto &[notation, euro] : cases) {
        SCOPED_TRACE(euro);
        SetDisplayMode(1);
        ASSERT_NO_FATAL_FAILURE(MakeWindow(false));
        OptionsOK(notation);
        CloseWindow();

        SetDisplayMode(1);
        shell::TAppSettings stored;
        stored.LoadFromFile();
        ASSERT_EQ(stored.CodePointNotation, notation);
        shell::SetAppSettings(&stored);
        const auto back = qScopeGuard([this] { shell::SetAppSettings(&fSettings); });
        ASSERT_NO_FATAL_FAILURE(MakeWindow(false));
        EXPECT_EQ(IntToDisplayStr(0x20AC), QString::fromLatin1(euro));
        EXPECT_EQ(OptionsOK(-1), notation) << "Options shows the notation in effect";
        EXPECT_EQ(stored.CodePointNotation, notation) << "and OK keeps it";
        EXPECT_EQ(IntToDisplayStr(0x20AC), QString::fromLatin1(euro));
        CloseWindow();
    }
    // A negative setting leaves the program's notation alone.
    fSettings.CodePointNotation = -1;
    SetDisplayMode(2);
    ASSERT_NO_FATAL_FAILURE(MakeWindow(false));
    EXPECT_EQ(DisplayMode(), 2);
}

// Three documents, the middle one modified: its question comes before any
// document closes; Cancel keeps all three open and usable, No and Yes close
// them all, Yes after saving the modified one.
TEST_F(MainWindowDocumentsTest, TheCloseQuestionDecidesForEveryDocument)
{
    ASSERT_NO_FATAL_FAILURE(MakeWindow(true));
    const QString saved = fHome.filePath(QStringLiteral("Serif.qzp"));
    fUI.OnSaveFile = [&saved](const TSaveFileRequest &, QString &aChosen) {
        aChosen = saved;
        return true;
    };
    const struct {
        const char *Label;
        TMsgDlgBtn Answer;
        bool Closes;
    } cases[] = {{"Cancel", TMsgDlgBtn::mbCancel, false}, {"No", TMsgDlgBtn::mbNo, true}, {"Yes", TMsgDlgBtn::mbYes, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Label);
        QList<TFrameFont *> frames;
        for (const QString &file : {Sans, Serif, Mono})
            frames.append(&Open(file));
        ASSERT_EQ(fPanels->Items().size(), 3);
        ProjectFile(frames[1]->FontManager()).FontChangedOutsideHistory();
        ASSERT_TRUE(frames[1]->IsDocumentDirty());
        const int questions = int(fUI.Messages().size());
        fUI.QueueAnswer(c.Answer);
        fWindow->Command(QStringLiteral("miFileCloseAll"))->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(fUI.Messages().size(), questions + 1) << "one question, for the modified document";
        if (!c.Closes) {
            ASSERT_EQ(fPanels->Items().size(), 3);
            for (TFrameFont *frame : frames)
                EXPECT_TRUE(frame->IsAvailable()) << frame->FontDisplayName().toStdString();
            fUI.QueueAnswer(TMsgDlgBtn::mbCancel);
            fWindow->close();
            EXPECT_TRUE(fWindow->isVisible()) << "Cancel keeps the program running";
            EXPECT_EQ(fPanels->Items().size(), 3);
            fWindow->CloseAllDocuments(false, true);
            continue;
        }
        EXPECT_TRUE(fPanels->Items().isEmpty());
        EXPECT_TRUE(fWindow->Documents().Pages().isEmpty());
        EXPECT_EQ(fWindow->ActiveFormInfo().ActiveDocument(), nullptr);
        EXPECT_EQ(QFile::exists(saved), c.Answer == TMsgDlgBtn::mbYes);
    }
}

// Opened again by any path, an open file is the same document, brought
// forward.
TEST_F(MainWindowDocumentsTest, AFileOpenedAgainIsTheSameDocument)
{
    ASSERT_NO_FATAL_FAILURE(MakeWindow(true));
    TFrameFont &sans = Open(Sans);
    Open(Serif);
    ASSERT_EQ(fPanels->Items().size(), 2);
    fWindow->QueueFilesToOpen({QFileInfo(Sans).absolutePath() + QStringLiteral("/./DejaVuSans.ttf")});
    fWindow->EmptyOpenQueue();
    QCoreApplication::processEvents();
    EXPECT_EQ(fPanels->Items().size(), 2);
    EXPECT_EQ(fWindow->Documents().ActivePage(), sans.parentWidget());
    EXPECT_EQ(fWindow->ActiveFormInfo().ActiveDocument(), &sans);
}

// Texts that give no size or scale, and skews at a right angle, leave the
// selected outline of a real glyph window as it was; a good width changes
// it.
TEST_F(MainWindowDocumentsTest, TransformTextsThatAreNoNumbersLeaveTheOutline)
{
    ASSERT_NO_FATAL_FAILURE(MakeWindow(true));
    TFrameFont *font = nullptr;
    TGlyphContainer *glyph = nullptr;
    TFrameGlyph &window = OpenGlyphWindow(font, glyph);
    ASSERT_EQ(fWindow->ActiveFormInfo().FrameGlyph(), &window);
    window.EditCommand(shell::TEditCommand::SelectAll, 0);
    fWindow->UpdateMenuAndToolWindows({mcAny});
    auto box = [glyph] {
        const TDoubleRect r = glyph->Layers().DefaultMaster()->Outline()->BoundingBox();
        return QStringLiteral("%1 %2 %3 %4").arg(r.Left).arg(r.Bottom).arg(r.Right).arg(r.Top);
    };
    const QString before = box();
    shell::TFrameTransform &panel = fWindow->Transform();
    ASSERT_TRUE(panel.edTransformSizeH->isEnabled());
    const std::pair<QLineEdit *, const char *> cases[] = {
        {panel.edTransformSizeH, ""},        {panel.edTransformSizeH, "1O0"},    {panel.edTransformSizeV, "50,5"},
        {panel.edTransformSizeH, "0"},       {panel.edTransformScaleH, ""},      {panel.edTransformScaleV, "1O0 %"},
        {panel.edTransformScaleH, "50,5 %"}, {panel.edTransformScaleV, "0 %"},      {panel.edTransformSkewH, "90"},
        {panel.edTransformSkewH, "-90"},
    };
    for (const auto &[field, text] : cases) {
        SCOPED_TRACE(field->objectName().toStdString() + " \"" + text + "\"");
        const QString shown = field->text();
        field->setFocus();
        field->setText(QString::fromUtf8(text));
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(box(), before);
        EXPECT_EQ(field->text(), shown);
    }
    const QString width = panel.edTransformSizeH->text();
    panel.edTransformSizeH->setFocus();
    panel.edTransformSizeH->setText(QString::number(2 * width.toInt()));
    QTest::keyClick(panel.edTransformSizeH, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_NE(box(), before) << "a width that is a number is applied";
}

// Each button of the Grid bar switches what its View menu item switches in
// the active glyph window's document, and button and item are checked
// alike; the points' two marks are switched for every window. In the
// overview the buttons rest.
TEST_F(MainWindowDocumentsTest, TheGridBarsButtonsSwitchAsTheViewMenuDoes)
{
    ASSERT_NO_FATAL_FAILURE(MakeWindow(true));
    TFrameFont *font = nullptr;
    TGlyphContainer *glyph = nullptr;
    OpenGlyphWindow(font, glyph);
    TVeltraneProject &project = ProjectFile(font->FontManager());
    struct TCase {
        const char *Button;
        const char *Item; // nil: a button only
        std::function<bool()> Value;
    };
    const TCase cases[] = {
        {"btnShowGrid", "miViewGrid", [&] { return project.Grid().Visible(); }},
        {"btnSnapToGrid", "miViewSnaptoGrid", [&] { return project.Grid().SnapToGrid(); }},
        {"btnShowUserDefinedGuidelines", "miViewGuidelines", [&] { return project.GuideLines().ShowGuidelines(); }},
        {"btnSnapToUserDefinedGuidelines", "miViewSnaptoGuidelines",
         [&] { return project.GuideLines().SnapGuideLines(); }},
        {"btnLockUserDefinedGuidelines", "miViewLockGuidelines", [&] { return project.GuideLines().LockGuideLines(); }},
        {"btnShowMetrics", "miViewMetrics", [&] { return project.Metrics().Visible(); }},
        {"btnLockMetrics", "miLockMetrics", [&] { return project.Metrics().Locked(); }},
        {"btnShowAnchors", "miShowAnchors", [&] { return project.Anchors().Visible(); }},
        {"btnLockAnchors", "miLockAnchors", [&] { return project.Anchors().Locked(); }},
        {"btnShowConnectionsBetweenPoints", nullptr, [this] { return fSettings.ShowConnectionsBetweenPoints; }},
        {"btnShowFirstAndLastPoints", nullptr, [this] { return fSettings.ShowFirstAndLastPointIndicators; }},
    };
    auto *bar = fWindow->findChild<QToolBar *>(QStringLiteral("tbGrid"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    if (qEnvironmentVariableIsSet("VELTRANE_TEST_SCREENSHOT"))
        fWindow->grab().save(qEnvironmentVariable("VELTRANE_TEST_SCREENSHOT"));
    QMenu *view = fWindow->findChild<QMenu *>(QStringLiteral("miView"));
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Button);
        auto *button = bar->findChild<QToolButton *>(QString::fromLatin1(c.Button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isVisible());
        ASSERT_TRUE(button->isEnabled());
        QAction *item = c.Item ? fWindow->Command(QString::fromLatin1(c.Item)) : nullptr;
        if (c.Item) {
            ASSERT_NE(item, nullptr);
            EXPECT_TRUE(view->actions().contains(item)) << "the item is the View menu's";
        }
        const bool before = c.Value();
        auto expectShown = [&](bool aValue, const char *aAfter) {
            fWindow->UpdateMenuAndToolWindows({mcMenu});
            EXPECT_EQ(c.Value(), aValue) << aAfter;
            EXPECT_EQ(button->isChecked(), aValue) << aAfter;
            if (item)
                EXPECT_EQ(item->isChecked(), aValue) << aAfter;
        };
        expectShown(before, "at first");
        QTest::mouseClick(button, Qt::LeftButton);
        expectShown(!before, "after the button");
        if (item)
            item->trigger();
        else
            QTest::mouseClick(button, Qt::LeftButton);
        expectShown(before, "switched back");
    }
    fWindow->Documents().Activate(font->parentWidget());
    font->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(fWindow->ActiveFormInfo().IsFont());
    for (const TCase &c : cases)
        EXPECT_FALSE(bar->findChild<QToolButton *>(QString::fromLatin1(c.Button))->isEnabled()) << c.Button;
}

} // namespace
