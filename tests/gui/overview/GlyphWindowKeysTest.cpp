// The main window's keys with a real glyph window focused: the controller
// keeps the keys it uses, the panel toggles, the hidden tag items and the tab
// switching still reach the window, and J shows and hides the mask.
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "gui/glyphedit/ControllerGlyph.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/overview/DockPanelFont.h"
#include "gui/overview/FontPanels.h"
#include "gui/overview/FrameFont.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/ResultSet.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/KvcPaintBox.h"
#include "gui/shell/MainFrm.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "gui/overview/OverviewWindowFixture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QTabBar>
#include <QTest>

using namespace vt;

namespace {

class GlyphWindowKeysTest : public test::OverviewWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(OpenFont(test::sourcePath(QStringLiteral("data/Templates/UnicodeRegular.ttf")), true));
        ASSERT_TRUE(fFrame->FontManager().FontContainer().GlyphByName(QStringLiteral("A"), fGlyph));
        fGlyphWindow = &fFrame->OpenGlyphWindow(*fGlyph, fFrame->parentWidget(), 0);
        FocusCanvas();
    }

    // A floating panel that was shown took the activation; a click into the
    // canvas brings it back.
    void FocusCanvas()
    {
        QApplication::setActiveWindow(fWindow.get());
        fWindow->Documents().Activate(fGlyphWindow->DockPanel());
        fGlyphWindow->Canvas().setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), &fGlyphWindow->Canvas()) << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
        ASSERT_EQ(fWindow->ActiveFormInfo().FrameGlyph(), fGlyphWindow);
    }
    QDockWidget &Panel(const char *aName) const { return *fWindow->findChild<QDockWidget *>(QString::fromLatin1(aName)); }
    // Keys go where the focus is, as the keyboard sends them.
    static void Press(int aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
    {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
        QTest::keyClick(focus, Qt::Key(aKey), aModifiers);
        QCoreApplication::processEvents();
    }

    TGlyphContainer *fGlyph = nullptr;
    TFrameGlyph *fGlyphWindow = nullptr;
};

TEST_F(GlyphWindowKeysTest, PanelTogglesReachTheWindow)
{
    struct TCase {
        const char *Panel;
        int Key;
        Qt::KeyboardModifiers Modifiers;
    };
    for (const TCase &c : {TCase{"dpGlyphProperties", Qt::Key_F4, Qt::NoModifier},
                           TCase{"dpFontProperties", Qt::Key_F2, Qt::ControlModifier},
                           TCase{"dpTransform", Qt::Key_F6, Qt::NoModifier},
                           TCase{"dpBackground", Qt::Key_F9, Qt::NoModifier},
                           TCase{"dpAnchors", Qt::Key_F4, Qt::ShiftModifier}}) {
        QDockWidget &panel = Panel(c.Panel);
        const bool shown = !panel.isHidden();
        Press(c.Key, c.Modifiers);
        EXPECT_EQ(panel.isHidden(), shown) << c.Panel;
        FocusCanvas();
        Press(c.Key, c.Modifiers);
        EXPECT_EQ(panel.isHidden(), !shown) << c.Panel;
        FocusCanvas();
    }
}

TEST_F(GlyphWindowKeysTest, CtrlDigitsTagTheWindowsGlyph)
{
    // The tag goes to the shown master's layer, as the window's tag menu sets it.
    const TTagObject &tag = fGlyph->Layers().DefaultMaster()->TagObject();
    Press(Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(tag.TagType(), ttIndex);
    EXPECT_EQ(tag.TagIndex(), 2);
    Press(Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(tag.TagIndex(), 4);
}

TEST_F(GlyphWindowKeysTest, CtrlTabSwitchesTabsWhilePlainTabSelectsInTheGlyph)
{
    QTabBar &tabs = fWindow->Documents().Tabs();
    ASSERT_EQ(tabs.count(), 2);
    ASSERT_EQ(fWindow->Documents().ActivePage(), fGlyphWindow->DockPanel());
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(fWindow->Documents().ActivePage(), fPanels->Items().first());
    EXPECT_EQ(fWindow->ActiveFormInfo().ActiveForm(), tafFont);
    Press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fWindow->Documents().ActivePage(), fGlyphWindow->DockPanel());
    EXPECT_EQ(fWindow->ActiveFormInfo().FrameGlyph(), fGlyphWindow);
    // The editor keeps Tab for itself: the first element becomes selected.
    FocusCanvas();
    const TControllerGlyph &controller = fGlyphWindow->ControllerGlyph();
    ASSERT_EQ(controller.NumberOfSelectedElements() + controller.NumberOfSelectedPoints(), 0);
    Press(Qt::Key_Tab);
    EXPECT_EQ(fWindow->Documents().ActivePage(), fGlyphWindow->DockPanel());
    EXPECT_EQ(controller.NumberOfSelectedElements() + controller.NumberOfSelectedPoints(), 1);
}

// Comma and full stop walk the overview's cells; the ends stop them and grey
// the toolbar's buttons.
TEST_F(GlyphWindowKeysTest, PreviousAndNextGlyphFollowTheCells)
{
    const std::vector<TGlyphListItem *> &cells = fFrame->GlyphListView().Items();
    ASSERT_GE(cells.size(), 3u);
    auto cellGlyph = [&cells](size_t aCell) {
        return TGlyphListView::GetRowData(cells.at(aCell))->GlyphContainer()->GlyphIndex();
    };
    const int first = cellGlyph(0);
    const int last = cellGlyph(cells.size() - 1);
    TControllerGlyph &controller = fGlyphWindow->ControllerGlyph();
    ASSERT_TRUE(controller.JumpToGlyph(first));
    EXPECT_TRUE(fFrame->ShowsGlyphAtEnd(first, false));
    EXPECT_FALSE(fFrame->ShowsGlyphAtEnd(first, true));
    Press(Qt::Key_Comma);
    EXPECT_EQ(controller.GlyphIndex(), first) << "nothing before the first cell";
    Press(Qt::Key_Period);
    EXPECT_EQ(controller.GlyphIndex(), cellGlyph(1));
    Press(Qt::Key_Comma);
    EXPECT_EQ(controller.GlyphIndex(), first);
    ASSERT_TRUE(controller.JumpToGlyph(last));
    EXPECT_TRUE(fFrame->ShowsGlyphAtEnd(last, true));
    Press(Qt::Key_Period);
    EXPECT_EQ(controller.GlyphIndex(), last) << "nothing after the last cell";
    int previous = -1;
    fFrame->GetPrevGlyph(last, previous);
    EXPECT_EQ(previous, cellGlyph(cells.size() - 2));
}

// J is the View menu's Show Mask: the document's option, the menu's check
// mark and what the window draws follow it both ways.
TEST_F(GlyphWindowKeysTest, JShowsAndHidesTheMaskAsTheViewMenuDoes)
{
    auto *master = dynamic_cast<TGlyphLayerMaster *>(fGlyph->Layers().DefaultMaster());
    ASSERT_NE(master, nullptr);
    // The outline becomes the mask; the layer itself is left empty.
    master->SwapWithMask();
    ASSERT_TRUE(master->HasMask());
    fGlyphWindow->RefreshGlyph();
    TVeltraneProject &project = ProjectFile(Manager());
    project.MaskVisible = false;
    QAction &command = *fWindow->Command(QStringLiteral("acMaskView"));
    fWindow->UpdateMenuAndToolWindows({mcMenu});
    ASSERT_TRUE(command.isEnabled());
    ASSERT_FALSE(command.isChecked());
    // The mask's lines and points are drawn in one grey.
    auto maskPixels = [this] {
        const QImage shown = fGlyphWindow->Canvas().grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                count += shown.pixel(x, y) == 0xFF808080u;
        return count;
    };
    const int hidden = maskPixels();
    for (bool expected : {true, false}) {
        Press(Qt::Key_J);
        EXPECT_EQ(project.MaskVisible, expected);
        EXPECT_EQ(command.isChecked(), expected);
        EXPECT_EQ(maskPixels() > hidden + 50, expected) << expected;
    }
}

TEST_F(GlyphWindowKeysTest, CtrlWAndCtrlF4CloseTheGlyphWindowAtOnce)
{
    for (int key : {int(Qt::Key_W), int(Qt::Key_F4)}) {
        if (!fGlyphWindow) {
            fGlyphWindow = &fFrame->OpenGlyphWindow(*fGlyph, fFrame->parentWidget(), 0);
            FocusCanvas();
        }
        ASSERT_EQ(fFrame->GlyphWindows().Count(), 1);
        Press(key, Qt::ControlModifier);
        EXPECT_EQ(fFrame->GlyphWindows().Count(), 0) << key;
        EXPECT_TRUE(fUI.Messages().isEmpty()) << "no question for a glyph window";
        EXPECT_EQ(fPanels->Items().size(), 1) << "the document stays";
        fGlyphWindow = nullptr;
    }
}

} // namespace
