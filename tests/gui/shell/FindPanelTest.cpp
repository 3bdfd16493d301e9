// The Find panel and the Overview toolbar's drop-downs over fake document
// panels: the search history, what reaches the overview or the glyph window,
// Enter, F3 and Shift+F3, and the check marks of the drop-downs.
#include "ShellFakes.h"

#include "document/controller/ControllerProject.h"
#include "document/project/EditorSettings.h"
#include "document/project/VeltraneProject.h"
#include "framework/gui/HelpContext.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/FindPanel.h"
#include "gui/shell/FrameBackground.h"
#include "gui/shell/MainFrm.h"
#include "gui/shell/Themes.h"
#include "support/WidgetColours.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

namespace {

// Drives the main window's find, view, zoom and drawing commands over fake document panels that
// record what reaches them. Activate docks a panel and makes it the active one: with a glyph it
// acts as a glyph window, without one as the font's overview. Tests then trigger actions found by
// object name and read the fakes, the settings or the check marks. After a test changes a fake's
// state directly, UpdateMenuAndToolWindows has to run before actions and fields follow it.
// ViewOptionsTest builds on this fixture and starts with an overview open.
class FindPanelTest : public TOwnSettingsTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base class only returns from its own SetUp, so it is checked here
        // before going on.
        ASSERT_NO_FATAL_FAILURE(TOwnSettingsTest::SetUp());
        // Set before the window is built, so that the window finds it already in place.
        fSettings.FactoryDefaults = true;
        fWindow = std::make_unique<TMainFormVeltrane>();
        fWindow->show();
        // The tests rely on keyboard focus, which needs an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        // Runs the idle step directly, so that each test starts after one pass of it whatever the
        // event loop has done so far.
        fWindow->OnIdle();
    }
    void TearDown() override
    {
        // The window goes before the base class takes down what it set up, the reverse of SetUp.
        fWindow.reset();
        TOwnSettingsTest::TearDown();
    }

    // The same font can be docked more than once, first as an overview and then with a glyph,
    // which gives two panels over one fake.
    TFakeDocumentPanel *Activate(TFakeFrameFont &aFont, IFrameGlyph *aGlyph = nullptr)
    {
        auto *panel = new TFakeDocumentPanel(&aFont, aGlyph);
        fWindow->DockAsTabbedDoc(panel, aFont.DisplayName);
        panel->Edit->setFocus();
        // The event is sent, not posted, so the window has handled the change of panel before this
        // returns; processEvents then delivers whatever that left in the queue.
        QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
        QCoreApplication::sendEvent(fWindow.get(), &posted);
        QCoreApplication::processEvents();
        return panel;
    }
    TFindPanel &Find() { return fWindow->FindPanel(); }
    void Search(const QString &aText)
    {
        // The text is put into the edit field without choosing a list entry, as if typed, and the
        // button starts the search.
        Find().cbSearchText->setEditText(aText);
        Find().btnSearch->click();
    }
    // Reads the combo's items from the top, so the newest search comes first.
    QStringList History()
    {
        QStringList items;
        for (int i = 0; i < Find().cbSearchText->count(); ++i)
            items << Find().cbSearchText->itemText(i);
        return items;
    }
    // The menu hangs on a tool button that is looked up by object name; the name must exist, as
    // the result is used at once.
    QMenu *DropDown(const char *aName)
    {
        return fWindow->findChild<QToolButton *>(QString::fromLatin1(aName))->menu();
    }
    // Opens the drop-down as the toolbar does and reads its check marks.
    static QStringList Checked(QMenu &aMenu)
    {
        // The check marks are brought up to date when this signal arrives, so emitting it is
        // enough and no popup has to open.
        emit aMenu.aboutToShow();
        QStringList checked;
        for (QAction *item : aMenu.actions())
            if (item->isChecked())
                checked << item->text();
        return checked;
    }

    // The order of these members matters: fGlyph points at fFont, and fWindow comes last so that
    // it would be destroyed before the fakes its panels refer to.
    TFakeFrameFont fFont;
    TFakeFrameGlyph fGlyph{&fFont};
    std::unique_ptr<TMainFormVeltrane> fWindow;
};

TEST_F(FindPanelTest, TheSameTextTwiceIsOneHistoryEntryOnTop)
{
    Activate(fFont);
    Search(QStringLiteral("a"));
    Search(QStringLiteral("b"));
    Search(QStringLiteral("a"));
    // After the first two searches the list is b, a. The third moves "a" back to the top instead
    // of adding it again, which gives a, b.
    EXPECT_EQ(History(), QStringList({"a", "b"}));
    EXPECT_EQ(Find().cbSearchText->currentText(), QStringLiteral("a"));
    // The history merges equal texts, but each click still searches, hence three finds for two
    // entries.
    ASSERT_EQ(fFont.Finds.size(), 3);
    EXPECT_EQ(fFont.Finds[2].Action, TFindAction::FindNext);
}

TEST_F(FindPanelTest, BlanksAreKeptButNotSearched)
{
    Activate(fFont);
    Search(QStringLiteral("   "));
    // Three blanks enter the history as typed, yet after trimming nothing is left to look for, so
    // the overview gets no request.
    EXPECT_EQ(History(), QStringList({"   "}));
    EXPECT_TRUE(fFont.Finds.isEmpty());
    Search(QStringLiteral("  H "));
    ASSERT_EQ(fFont.Finds.size(), 1);
    EXPECT_EQ(fFont.Finds[0].Query, QStringLiteral("H")) << "the query is trimmed";
}

TEST_F(FindPanelTest, NothingIsSearchedWithoutADocument)
{
    // No panel was activated, so the click neither searches nor leaves an entry in the history.
    Search(QStringLiteral("a"));
    EXPECT_TRUE(History().isEmpty());
}

TEST_F(FindPanelTest, FlagsAndListReachTheOverview)
{
    Activate(fFont);
    Find().cbFindCaseSens->setChecked(true);
    Find().cbSearchText->setEditText(QStringLiteral("a"));
    // Both buttons send the flags as they are at the moment of the click: the first request is
    // case sensitive, the second looks for whole words, which arrives as ExactMatch.
    Find().btnSearchList->click();
    Find().cbFindCaseSens->setChecked(false);
    Find().cbFindWholeWords->setChecked(true);
    Find().btnSearch->click();
    ASSERT_EQ(fFont.Finds.size(), 2);
    EXPECT_EQ(fFont.Finds[0].Action, TFindAction::List);
    EXPECT_TRUE(fFont.Finds[0].CaseSensitive);
    EXPECT_FALSE(fFont.Finds[0].ExactMatch);
    EXPECT_FALSE(fFont.Finds[1].CaseSensitive);
    EXPECT_TRUE(fFont.Finds[1].ExactMatch);
    EXPECT_FALSE(fFont.Finds[1].InCategory);
}

TEST_F(FindPanelTest, CtrlFFocusesTheTextAndEnterFinds)
{
    Activate(fFont);
    Find().cbSearchText->setEditText(QStringLiteral("H"));
    fWindow->Command(QStringLiteral("acSearch"))->trigger();
    QDockWidget *panel = fWindow->findChild<QDockWidget *>(QStringLiteral("dpFind"));
    EXPECT_TRUE(panel->isVisible());
    // The old text is selected, so that typing replaces it instead of adding to it.
    EXPECT_EQ(Find().cbSearchText->lineEdit()->selectedText(), QStringLiteral("H"));
    QTest::keyClick(Find().cbSearchText->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(fFont.Finds.size(), 1);
    EXPECT_EQ(fFont.Finds[0].Query, QStringLiteral("H"));
}

// Keys go where the focus is, as the keyboard sends them.
void Press(int aKey, Qt::KeyboardModifiers aModifiers = Qt::NoModifier)
{
    // An ASSERT in here leaves only this function; callers that must stop wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key(aKey), aModifiers);
    QCoreApplication::processEvents();
}

// Whatever panel was shown before, what is typed after Ctrl+F is the text
// to find, not keys for the document.
TEST_F(FindPanelTest, KeysAfterCtrlFReachTheFindFieldAfterAnyPanelWasShown)
{
    struct TCase {
        const char *Panel;
        int Key;
        Qt::KeyboardModifiers Modifiers;
    };
    // The first row shows no panel and tests Ctrl+F alone. The others first bring up a dock with
    // its own key, which may move the focus away from the document.
    for (const TCase &c : {TCase{nullptr, 0, Qt::NoModifier}, TCase{"dpPreview", Qt::Key_F8, Qt::NoModifier},
                           TCase{"dpTransform", Qt::Key_F6, Qt::NoModifier},
                           TCase{"dpMasters", Qt::Key_F6, Qt::ControlModifier},
                           TCase{"dpGlyphProperties", Qt::Key_F4, Qt::NoModifier}}) {
        const std::string name = c.Panel ? c.Panel : "no panel";
        TFakeDocumentPanel *document = Activate(fFont);
        // Each round starts with the focus in the document, wherever the round before left it, and
        // the assertion below confirms this before any key is sent.
        QApplication::setActiveWindow(fWindow.get());
        document->Edit->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), document->Edit) << name;
        if (c.Panel) {
            QDockWidget &panel = *fWindow->findChild<QDockWidget *>(QString::fromLatin1(c.Panel));
            // Hidden first, so that the key has to show the panel; with the panel already visible
            // the check below would prove nothing.
            panel.hide();
            ASSERT_NO_FATAL_FAILURE(Press(c.Key, c.Modifiers));
            ASSERT_TRUE(panel.isVisible()) << name;
        }
        ASSERT_NO_FATAL_FAILURE(Press(Qt::Key_F, Qt::ControlModifier));
        QComboBox &field = *Find().cbSearchText;
        // An editable combo passes the focus to its line edit, so either the box or a child of it
        // counts as the field.
        auto inField = [&field] {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == &field || field.isAncestorOf(focus));
        };
        // The focus may arrive only after further events, so up to a second is allowed. On failure
        // the class of the widget that has it instead is printed.
        EXPECT_TRUE(QTest::qWaitFor(inField, 1000))
            << name << ": " << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
        for (int key : {Qt::Key_X, Qt::Key_Y})
            ASSERT_NO_FATAL_FAILURE(Press(key));
        // Exactly "xy" shows that neither key was lost to the document or a shortcut and that
        // nothing was left from the round before.
        EXPECT_EQ(field.currentText(), QStringLiteral("xy")) << name;
        field.setEditText(QString());
    }
}

// A theme chosen in the View menu repaints the panels, the pictures they
// keep included, in the new palette.
TEST_F(FindPanelTest, AThemeChangeRepaintsThePanels)
{
    // Style and palette belong to the whole application, so they are saved here and put back by
    // the guard even when an assertion ends the test early; otherwise later tests would run in the
    // dark theme.
    const QString platformStyle = QApplication::style()->name();
    const QPalette platformPalette = QApplication::palette();
    const auto restore = qScopeGuard([&] { ApplyLook(TLook::lkPlatform, platformStyle, platformPalette); });
    // Takes the part of the application: the menu command has stored the mode in the settings,
    // mode 2 gives the dark look and other values the light one, and the returned dock style goes
    // back to the window.
    fWindow->OnApplyTheme = [this] {
        const TLook look = fSettings.ThemeMode == 2 ? TLook::lkDark : TLook::lkLight;
        ApplyLook(look, QString(), QPalette());
        return DockStyleOf(look);
    };
    // The panels are shown before the first theme is chosen, so that they have something to
    // repaint when it changes.
    for (const char *name : {"dpPreview", "dpTransform", "dpBackground"})
        fWindow->findChild<QDockWidget *>(QString::fromLatin1(name))->show();
    fWindow->Command(QStringLiteral("acThemeLight"))->trigger();
    QCoreApplication::processEvents();
    const std::pair<const char *, QWidget *> parts[] = {
        {"preview", fWindow->findChild<QWidget *>(QStringLiteral("pbPreview"))},
        {"transform panel", fWindow->findChild<QDockWidget *>(QStringLiteral("dpTransform"))->widget()},
        {"background panel", fWindow->findChild<QDockWidget *>(QStringLiteral("dpBackground"))->widget()},
        {"toolbar", fWindow->findChild<QToolBar *>(QStringLiteral("tbStandard"))},
    };
    // The limits leave a gap: light must be above 160 and dark below 100, so a part that stays at
    // some middle tone fails in both themes.
    for (const auto &[name, widget] : parts) {
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_GT(vt::test::DominantLightness(*widget), 160) << name << " in the light theme";
    }
    fWindow->Command(QStringLiteral("acThemeDark"))->trigger();
    QCoreApplication::processEvents();
    // The parts were light a moment ago, so a panel that kept an old picture would still be above
    // the limit and fail here.
    for (const auto &[name, widget] : parts)
        EXPECT_LT(vt::test::DominantLightness(*widget), 100) << name << " in the dark theme";
}

TEST_F(FindPanelTest, F3InAGlyphWindowSearchesFromItsGlyph)
{
    Activate(fFont);
    // The font's overview is open as well, so the test shows that the active glyph window takes
    // both searches and the overview gets none.
    Activate(fFont, &fGlyph);
    ASSERT_TRUE(fWindow->ActiveFormInfo().IsGlyph());
    Find().cbSearchText->setEditText(QStringLiteral("b"));
    fWindow->Command(QStringLiteral("acSearchNext"))->trigger();
    fWindow->Command(QStringLiteral("acSearchPrevious"))->trigger();
    EXPECT_TRUE(fFont.Finds.isEmpty());
    ASSERT_EQ(fGlyph.Finds.size(), 2);
    EXPECT_EQ(fGlyph.Finds[0].Action, TFindAction::FindNext);
    EXPECT_EQ(fGlyph.Finds[1].Action, TFindAction::FindPrevious);
}

TEST_F(FindPanelTest, AutomaticCaptionKeepsTheType)
{
    QMenu &caption = *DropDown("miGlyphOverviewCaption");
    fSettings.GlyphCaptionType = gctCodePoint;
    int updates = 0;
    fWindow->OnUpdateFrameFonts = [&updates] { ++updates; };
    EXPECT_EQ(Checked(caption), QStringList({"Code-points"}));
    // The first item turns on the automatic caption and leaves the stored type alone, so the
    // earlier choice is not lost.
    caption.actions()[0]->trigger();
    EXPECT_TRUE(fSettings.GlyphCaptionAuto);
    EXPECT_EQ(fSettings.GlyphCaptionType, gctCodePoint);
    EXPECT_EQ(Checked(caption), QStringList({"Automatic"}));
    // Choosing a type stores it and switches the automatic caption off again.
    caption.actions()[5]->trigger();
    EXPECT_FALSE(fSettings.GlyphCaptionAuto);
    EXPECT_EQ(fSettings.GlyphCaptionType, gctCharacter);
    // Each of the two choices refreshes the overviews once.
    EXPECT_EQ(updates, 2);
}

TEST_F(FindPanelTest, GroupingAndSortingActOnTheActiveDocument)
{
    QMenu &grouping = *DropDown("miGlyphOverviewGrouping");
    QMenu &sorting = *DropDown("miGlyphOverviewSorting");
    EXPECT_TRUE(Checked(grouping).isEmpty()) << "no overview";
    Activate(fFont);
    Activate(fFont, &fGlyph);
    EXPECT_EQ(Checked(grouping), QStringList({"Default Grouping"}));
    // A glyph window is active, but grouping belongs to the overview, so the command must reach
    // the font the glyph window was opened from.
    grouping.actions()[2]->trigger();
    EXPECT_EQ(fFont.Group, TOverviewGrouping::AdvanceWidth) << "the glyph window's overview";
    sorting.actions()[0]->trigger();
    EXPECT_EQ(fFont.Sort, TOverviewSorting::GlyphName);
    // Reading the marks emits aboutToShow again, so they show the sorting just chosen.
    EXPECT_EQ(Checked(sorting), QStringList({"Glyph Name"}));
    fWindow->findChild<QAction *>(QStringLiteral("miSortingOrderToggle"))->trigger();
    EXPECT_EQ(fFont.Reversals, 1);
}

TEST_F(FindPanelTest, TheDisplayFormatStaysHiddenWithoutShortcuts)
{
    QMenu *format = fWindow->findChild<QMenu *>(QStringLiteral("miDisplayFormat"));
    ASSERT_NE(format, nullptr);
    // Visibility is asked of the menu's own action, the entry that would open it; its items are
    // then checked one by one for shortcuts.
    EXPECT_FALSE(format->menuAction()->isVisible());
    for (QAction *item : format->actions())
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
}

} // namespace

// The View menu's fill and zoom commands, the zoom combo and the status bar
// over the same fake panels.
namespace {

// The view commands are enabled only with a document open.
class ViewOptionsTest : public FindPanelTest {
protected:
    // With the overview docked here, a test that does not activate anything itself acts on the
    // overview.
    void SetUp() override
    {
        FindPanelTest::SetUp();
        Activate(fFont);
    }
};

QMenu &ViewSubmenu(QMainWindow &aWindow, const char *aName)
{
    return *aWindow.findChild<QMenu *>(QString::fromLatin1(aName));
}

// The checked items of a submenu, leaving out its Fill Outline toggle.
QStringList OpenAndReadChecks(QMenu &aMenu)
{
    // Fill Outline is a switch in the same menu as the opacities. Left in, it would appear next to
    // the chosen opacity and spoil the comparison with a single item.
    emit aMenu.aboutToShow();
    QStringList checked;
    for (QAction *item : aMenu.actions())
        if (item->isChecked() && item->objectName() != QLatin1String("miViewFillOutline"))
            checked << item->text();
    return checked;
}

QAction *ItemNamed(QMenu &aMenu, const QString &aText)
{
    // The text must match exactly, including any ampersand; without a match the result is null.
    for (QAction *item : aMenu.actions())
        if (item->text() == aText)
            return item;
    return nullptr;
}

TEST_F(ViewOptionsTest, OpacityTurnsTheFillOnAndChecksItsItem)
{
    QMenu &fill = ViewSubmenu(*fWindow, "miFill");
    fSettings.FilledOutline = false;
    // While the outline is not filled, "No Fill" is checked whatever alpha is stored.
    EXPECT_EQ(OpenAndReadChecks(fill), QStringList({"No Fill"}));
    ItemNamed(fill, QStringLiteral("20% Opacity"))->trigger();
    EXPECT_TRUE(fSettings.FilledOutline);
    // Opacity is stored as an alpha from 0 to 255: 20% of 255 is 51. Choosing it also turns the
    // fill on.
    EXPECT_EQ(fSettings.GlyphFillAlpha, 51);
    EXPECT_EQ(OpenAndReadChecks(fill), QStringList({"20% Opacity"}));
    // Written straight to the settings, as another part of the program might do. The marks follow
    // the stored alpha, so 128 matches no item, while 255 is "Solid".
    fSettings.GlyphFillAlpha = 128;
    EXPECT_TRUE(OpenAndReadChecks(fill).isEmpty()) << "no item for an alpha set elsewhere";
    fSettings.GlyphFillAlpha = 255;
    EXPECT_EQ(OpenAndReadChecks(fill), QStringList({"Solid"}));
}

TEST_F(ViewOptionsTest, FillOutlineAndApplyEverywhereToggle)
{
    int redraws = 0;
    fWindow->OnUpdateFrameFonts = [&redraws] { ++redraws; };
    const bool filled = fSettings.FilledOutline;
    fWindow->Command(QStringLiteral("miViewFillOutline"))->trigger();
    EXPECT_EQ(fSettings.FilledOutline, !filled);
    // Triggered twice, the option ends up off again, but each time counts as a change: with the
    // fill switch before it that makes three redraws.
    fWindow->Command(QStringLiteral("miFillApplyAll"))->trigger();
    fWindow->Command(QStringLiteral("miFillApplyAll"))->trigger();
    EXPECT_FALSE(fSettings.GlyphFillApplyAll);
    EXPECT_EQ(redraws, 3);
    EXPECT_EQ(fWindow->Command(QStringLiteral("miViewFillOutline"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
}

TEST_F(ViewOptionsTest, DrawModeItemsFollowTheSetting)
{
    QMenu &modes = ViewSubmenu(*fWindow, "miViewDrawMode");
    fWindow->Command(QStringLiteral("miViewDrawModeColorSVG"))->trigger();
    EXPECT_EQ(fSettings.GlyphDrawMode, gdmColorSVG);
    EXPECT_EQ(OpenAndReadChecks(modes), QStringList({"Color SVG"}));
    // This mode has no item in the menu, so no mark may remain on the one chosen before.
    fSettings.GlyphDrawMode = gdmColorSBIX;
    EXPECT_TRUE(OpenAndReadChecks(modes).isEmpty());
}

TEST_F(ViewOptionsTest, ZoomInTwiceArmsThenZooms)
{
    Activate(fFont);
    Activate(fFont, &fGlyph);
    QAction &zoomIn = *fWindow->findChild<QAction *>(QStringLiteral("btnZoomIn"));
    // The first press of the toolbar button only arms the zoom tool and leaves the zoom at 1; the
    // second multiplies it by 1.25, and the combo follows with 125.00%.
    zoomIn.trigger();
    EXPECT_EQ(fGlyph.Armed, 1);
    EXPECT_DOUBLE_EQ(fGlyph.Zoom, 1);
    zoomIn.trigger();
    EXPECT_DOUBLE_EQ(fGlyph.Zoom, 1.25);
    EXPECT_EQ(fWindow->edZoomFactor->currentText(), QStringLiteral("125.00%"));
    // The menu command has no arming step: 1.25 goes back to 1.0 at the first trigger.
    fWindow->Command(QStringLiteral("miViewZoomOut"))->trigger();
    EXPECT_DOUBLE_EQ(fGlyph.Zoom, 1.0) << "the menu zooms at once";
}

TEST_F(ViewOptionsTest, ZoomComboTakesPercentages)
{
    Activate(fFont);
    Activate(fFont, &fGlyph);
    QLineEdit &edit = *fWindow->edZoomFactor->lineEdit();
    // The percent sign may be left out: "250" means 250%, a factor of 2.5.
    fWindow->edZoomFactor->setEditText(QStringLiteral("250"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(fGlyph.Zoom, 2.5);
    // Text that is not a number leaves the zoom alone, and the combo returns to the zoom the
    // window really has.
    fWindow->edZoomFactor->setEditText(QStringLiteral("abc"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(fGlyph.Zoom, 2.5);
    EXPECT_EQ(fWindow->edZoomFactor->currentText(), QStringLiteral("250.00%")) << "the window's zoom again";
    // Set on the fake directly, so that a refused entry has to read the zoom from the window and
    // cannot fall back on the 250% shown before.
    fGlyph.Zoom = 12;
    fWindow->edZoomFactor->setEditText(QStringLiteral("-50%"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(fGlyph.Zoom, 12) << "a negative zoom";
    // Large zooms are shown without decimals: 1200% here, but 250.00% above.
    EXPECT_EQ(fWindow->edZoomFactor->currentText(), QStringLiteral("1200%"));
}

TEST_F(ViewOptionsTest, KeysTypedIntoTheZoomBoxReachItsFilter)
{
    Activate(fFont, &fGlyph);
    // The list must hold an entry that begins with the typed text. If the box completed "250" to
    // "2500%", Return would set a factor of 25 instead of 2.5.
    ASSERT_GE(fWindow->edZoomFactor->findText(QStringLiteral("2500%")), 0);
    // Typed into the box as the user types: the box passes the keys on.
    QComboBox &box = *fWindow->edZoomFactor;
    // Selected so that the typed digits replace the zoom now shown.
    box.lineEdit()->selectAll();
    QTest::keyClicks(&box, QStringLiteral("250"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(fGlyph.Zoom, 2.5);
    // With the overview active, the same box takes a plain number instead of a percentage: 36 sets
    // FontZoom to 36, not to 0.36.
    Activate(fFont);
    box.setEditText(QString());
    QTest::keyClicks(&box, QStringLiteral("3b6"));
    EXPECT_EQ(box.currentText(), QStringLiteral("36")) << "the overview takes digits only";
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(fFont.FontZoom, 36);
}

TEST_F(ViewOptionsTest, LettersInTheOverviewZoomComboAreDropped)
{
    Activate(fFont);
    QLineEdit &edit = *fWindow->edZoomFactor->lineEdit();
    fWindow->edZoomFactor->setEditText(QString());
    // Here the keys go to the line edit itself and not to the box around it; the letters have to
    // be dropped on this way too, so "2a4x" leaves 24.
    QTest::keyClicks(&edit, QStringLiteral("2a4x"));
    EXPECT_EQ(edit.text(), QStringLiteral("24"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(fFont.FontZoom, 24);
}

TEST_F(ViewOptionsTest, TogglesInvertTheProjectOptionsAndSettings)
{
    // The grid and mask switches are kept in the project, so the fake font needs a real font
    // manager that has one.
    fFont.Manager = CreateFontManager();
    // The grid and guideline switches work in a glyph window.
    Activate(fFont, &fGlyph);
    TVeltraneProject &project = ProjectFile(*fFont.Manager);
    // The values before the commands are read, not assumed, so the test holds whatever the
    // defaults are.
    const bool grid = project.Grid().Visible();
    const bool mask = project.MaskVisible;
    fWindow->Command(QStringLiteral("miViewGrid"))->trigger();
    fWindow->Command(QStringLiteral("acMaskView"))->trigger();
    EXPECT_EQ(project.Grid().Visible(), !grid);
    EXPECT_EQ(project.MaskVisible, !mask);
    // One repaint for the grid and one for the mask, as both change what the glyph windows draw.
    EXPECT_EQ(fFont.GlyphWindowRepaints, 2);
    fWindow->Command(QStringLiteral("miViewSnaptoGuidelines"))->trigger();
    EXPECT_EQ(fFont.GlyphWindowRepaints, 2) << "snapping shows nothing new";
    // Unlike the grid and the mask, the rulers are an application setting and are not stored in
    // the project.
    const bool rulers = fSettings.ShowRulers;
    fWindow->Command(QStringLiteral("acViewRulers"))->trigger();
    EXPECT_EQ(fSettings.ShowRulers, !rulers);
}

TEST_F(ViewOptionsTest, AStatusTextWithALineBreakShowsOnOneLine)
{
    // Line breaks become blanks, blanks at both ends go, and two blanks in plain text become one.
    // Not every run shrinks to a single blank, though: a break with a blank on either side leaves
    // two, as the third row expects.
    const std::pair<QString, QString> cases[] = {
        {" Move\r\nthe point ", "Move the point"},
        {"Move\nthe point", "Move the point"},
        {"Move \r\n the point", "Move  the point"},
        {"two  blanks", "two blanks"},
    };
    for (const auto &[text, shown] : cases)
        EXPECT_EQ(CleanStatusText(text), shown) << text.toStdString();
    Activate(fFont);
    Activate(fFont, &fGlyph);
    fGlyph.WindowStatus.Hint = QStringLiteral("Drag to move\nthe selection");
    // The hint was changed in the fake, so the window has to be updated before it reads and cleans
    // the new text.
    fWindow->UpdateMenuAndToolWindows({mcMenu});
    EXPECT_EQ(fWindow->StatusText(0), QStringLiteral("Drag to move the selection"));
    // Told by the window itself, between two updates; another window is not shown.
    fWindow->GlyphStatusChanged(fGlyph, QStringLiteral("Click\r\nto add a point"), QStringLiteral("x 12  y 40"));
    EXPECT_EQ(fWindow->StatusText(0), QStringLiteral("Click to add a point"));
    EXPECT_EQ(fWindow->StatusText(1), QStringLiteral("x 12 y 40"));
    EXPECT_EQ(fWindow->StatusText(2), QStringLiteral("Point mode"));
    // This window belongs to the same font as the active one, so its text is ignored because of
    // the window and not because of the font.
    TFakeFrameGlyph other(&fFont);
    fWindow->GlyphStatusChanged(other, QStringLiteral("elsewhere"), QString());
    EXPECT_EQ(fWindow->StatusText(0), QStringLiteral("Click to add a point"));
}

TEST_F(ViewOptionsTest, ZoomResetFitsTheGlyphOrStopsFitting)
{
    fWindow->Command(QStringLiteral("miViewFitonScreen"))->trigger();
    EXPECT_EQ(fFont.GridZooms, QList<TOverviewZoom>({TOverviewZoom::Reset}));
    Activate(fFont, &fGlyph);
    QAction &center = *fWindow->findChild<QAction *>(QStringLiteral("btnCenter"));
    EXPECT_TRUE(center.isChecked()) << "the window fits its glyph";
    // Fitting is a switch: as it is on, the command turns it off and leaves the zoom as it is, so
    // no fit is counted.
    fWindow->Command(QStringLiteral("miViewFitonScreen"))->trigger();
    EXPECT_FALSE(fGlyph.AutoFit);
    EXPECT_EQ(fGlyph.Fits, 0);
    EXPECT_FALSE(center.isChecked());
    // Turning the switch on again fits the glyph at once, which makes the single fit.
    center.trigger();
    EXPECT_TRUE(fGlyph.AutoFit);
    EXPECT_EQ(fGlyph.Fits, 1);
    EXPECT_TRUE(center.isChecked());
    EXPECT_TRUE(fWindow->Command(QStringLiteral("miViewFitonScreen"))->isChecked()) << "the menu mirrors the button";
    EXPECT_EQ(fWindow->Command(QStringLiteral("miViewFitonScreen"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
}

TEST_F(ViewOptionsTest, ZoomToSelectedFitsTheSelectionOnlyInAGlyphWindow)
{
    // Sent while the overview is active, it must do nothing; the empty GridZooms further down
    // confirms it.
    fWindow->Command(QStringLiteral("miViewZoomtoSelection"))->trigger();
    // Set before the panel is activated, so that the update made by the activation already enables
    // the button.
    fGlyph.CommandStateValue.HasSelection = true;
    Activate(fFont, &fGlyph);
    QAction &button = *fWindow->findChild<QAction *>(QStringLiteral("btnZoomSelected"));
    EXPECT_TRUE(button.isEnabled());
    button.trigger();
    EXPECT_EQ(fGlyph.SelectionZooms, QList<double>({0.75}));
    EXPECT_TRUE(fFont.GridZooms.isEmpty());
    // The fake does not announce the change, so the explicit update is what disables the button
    // and the menu item.
    fGlyph.CommandStateValue.HasSelection = false;
    fWindow->UpdateMenuAndToolWindows({mcMenu});
    EXPECT_FALSE(button.isEnabled());
    EXPECT_FALSE(fWindow->Command(QStringLiteral("miViewZoomtoSelection"))->isEnabled());
}

TEST_F(ViewOptionsTest, TheZoomComboFollowsTheActivePanel)
{
    // Different values for the two panels, so that the combo's text tells which one it was read
    // from.
    fFont.FontZoom = 18;
    fGlyph.Zoom = 10;
    Activate(fFont, &fGlyph);
    EXPECT_EQ(fWindow->edZoomFactor->currentText(), QStringLiteral("1000%"));
    fGlyph.Zoom = 2;
    // The window reports its own zoom change, and since it is the active one the combo follows
    // without a full update.
    fWindow->GlyphZoomChanged(fGlyph);
    EXPECT_EQ(fWindow->edZoomFactor->currentText(), QStringLiteral("200.00%"));
    Activate(fFont);
    EXPECT_EQ(fWindow->edZoomFactor->currentText(), QStringLiteral("18")) << "the overview's own, not the glyph's";
    // The overview is active by now, so the report of the glyph window must not overwrite its 18.
    fWindow->GlyphZoomChanged(fGlyph);
    EXPECT_EQ(fWindow->edZoomFactor->currentText(), QStringLiteral("18")) << "an inactive window";
    EXPECT_TRUE(fWindow->edZoomFactor->isEnabled());
    // Once the overview is no longer available there is no zoom to show: the combo is emptied and
    // disabled.
    fFont.Available = false;
    fWindow->UpdateMenuAndToolWindows({mcMenu});
    EXPECT_FALSE(fWindow->edZoomFactor->isEnabled());
    EXPECT_TRUE(fWindow->edZoomFactor->currentText().isEmpty());
}

TEST_F(ViewOptionsTest, APressedToolStartsOnceAndIsTheOnlyOneChecked)
{
    // Set before the activation, so that the colour drawing tools are enabled when the panel
    // becomes active.
    fGlyph.CommandStateValue.ColorEdit = true;
    Activate(fFont, &fGlyph);
    auto button = [this](const char *aName) { return fWindow->findChild<QAction *>(QString::fromLatin1(aName)); };
    button("btnZoomIn")->trigger();
    button("btnFreehand")->trigger();
    // Zoom In was pressed first but is no entry in this list; only Freehand was started as a
    // drawing tool.
    EXPECT_EQ(fGlyph.Tools, QList<TGlyphTool>({TGlyphTool::Freehand}));
    EXPECT_TRUE(button("btnFreehand")->isChecked());
    EXPECT_FALSE(button("btnZoomIn")->isChecked());
    // Pressing the checked tool again must neither send it a second time nor leave its button
    // unchecked.
    button("btnFreehand")->trigger();
    EXPECT_EQ(fGlyph.Tools.size(), 1) << "a checked tool is not restarted";
    EXPECT_TRUE(button("btnFreehand")->isChecked());
    QDockWidget &palette = *fWindow->findChild<QDockWidget *>(QStringLiteral("dpPalette"));
    // Hidden first, to show that starting the paint bucket brings the palette up.
    palette.hide();
    button("btnPaintBucket")->trigger();
    EXPECT_EQ(fGlyph.Tools.last(), TGlyphTool::PaintBucket);
    EXPECT_TRUE(palette.isVisible());
    EXPECT_FALSE(button("btnFreehand")->isChecked());
    // The window changes from colour editing to a master layer before the Insert command is used,
    // and the update lets the commands follow.
    fGlyph.CommandStateValue.ColorEdit = false;
    fGlyph.CommandStateValue.MasterLayer = true;
    fWindow->UpdateMenuAndToolWindows({mcMenu});
    fWindow->Command(QStringLiteral("miInsertFreeDraw"))->trigger();
    // The tool starts from the menu, but no toolbar button takes the mark, not even btnFreeDraw
    // for the same tool.
    EXPECT_EQ(fGlyph.Tools.last(), TGlyphTool::FreeDraw);
    for (const char *name : {"btnFreehand", "btnPaintBucket", "btnFreeDraw", "btnSelection"})
        EXPECT_FALSE(button(name)->isChecked()) << name << ": an Insert item unchecks them all";
}

TEST_F(ViewOptionsTest, TheGlyphWindowsToolComesBackToTheToolbar)
{
    Activate(fFont, &fGlyph);
    auto button = [this](const char *aName) { return fWindow->findChild<QAction *>(QString::fromLatin1(aName)); };
    // Each glyph mode is paired with the button that must be checked for it; the null in the last
    // row means that none may be.
    const std::pair<TGlyphMode, const char *> cases[] = {{GM_MeasureStart, "btnMeasure"},
                                                         {GM_KnifeStart, "btnMSIKnife"},
                                                         {GM_TextToolStarted, "acDrawingTextTool"},
                                                         {GM_None, "btnSelection"},
                                                         {GM_FreeDrawStart, nullptr}};
    for (const auto &[mode, tool] : cases) {
        // Two buttons are checked beforehand, so the reset has to clear the wrong ones as well as
        // check the right one.
        button("btnZoomIn")->setChecked(true);
        button("btnFreeDraw")->setChecked(true);
        fGlyph.CommandStateValue.GlyphMode = mode;
        fWindow->ResetDrawingTools();
        for (const char *name : {"btnMeasure", "btnMSIKnife", "acDrawingTextTool", "btnSelection", "btnZoomIn",
                                 "btnFreeDraw", "btnHand"})
            EXPECT_EQ(button(name)->isChecked(), tool && qstrcmp(name, tool) == 0) << mode << " " << name;
    }
    Activate(fFont);
    // With the overview active the reset must change nothing, so the mark set here by hand stays.
    button("btnHand")->setChecked(true);
    fWindow->ResetDrawingTools();
    EXPECT_TRUE(button("btnHand")->isChecked()) << "only while a glyph window is active";
}

TEST_F(ViewOptionsTest, SelectionAndColourModesReachTheGlyphWindow)
{
    Activate(fFont, &fGlyph);
    fWindow->Command(QStringLiteral("miViewModePoint"))->trigger();
    EXPECT_EQ(fGlyph.CommandStateValue.SelectionMode, smPoint);
    EXPECT_TRUE(fWindow->Command(QStringLiteral("miViewModePoint"))->isChecked());
    EXPECT_FALSE(fWindow->Command(QStringLiteral("miViewModeContour"))->isChecked());
    // The colour modes use the same SelectionMode value as point and contour selection, so
    // choosing one replaces the other.
    fWindow->findChild<QAction *>(QStringLiteral("miColorModeCOLR"))->trigger();
    EXPECT_EQ(fGlyph.CommandStateValue.SelectionMode, smColorCOLR);
    fWindow->UpdateMenuAndToolWindows({mcMenu});
    // One mode is shown in three places, and all three must be checked after the update.
    for (const char *name : {"miColorModeCOLR", "miViewColorModeCOLR", "btnColor"})
        EXPECT_TRUE(fWindow->findChild<QAction *>(QString::fromLatin1(name))->isChecked()) << name;
    EXPECT_FALSE(fWindow->findChild<QAction *>(QStringLiteral("miColorModeMono"))->isChecked());
    fWindow->findChild<QAction *>(QStringLiteral("btnContour"))->trigger();
    EXPECT_EQ(fGlyph.CommandStateValue.SelectionMode, smElement);

    int redraws = 0;
    fWindow->OnUpdateFrameFonts = [&redraws] { ++redraws; };
    QAction &singleStroke = *fWindow->Command(QStringLiteral("miViewOpenContours"));
    EXPECT_FALSE(singleStroke.isVisible());
    // The command is hidden from the menu but still acts when triggered, and it redraws the
    // overviews through the window's callback.
    singleStroke.trigger();
    EXPECT_EQ(redraws, 1) << "every overview shows its cells again";
}

TEST_F(ViewOptionsTest, TheBackgroundPanelShowsTheActiveGlyphWindowsBackground)
{
    TFakeBackgroundTarget background;
    // A value picked for the test, so that a 30 in the panel's field can only have been read from
    // this background.
    background.X = 30;
    fGlyph.Background = &background;
    fGlyph.CommandStateValue.AllowBackgroundPaste = true;
    TFrameBackground &panel = fWindow->Background();
    EXPECT_FALSE(panel.btnBackgroundFromGlyph->isEnabled()) << "an overview has no background";
    Activate(fFont, &fGlyph);
    EXPECT_EQ(panel.edBackgroundXPos->value(), 30);
    EXPECT_TRUE(panel.btnBackgroundPaste->isEnabled());
    // Only pasting depends on the clipboard; taking the background from the glyph stays possible.
    fGlyph.CommandStateValue.AllowBackgroundPaste = false;
    fWindow->UpdateMenuAndToolWindows({mcMenu});
    EXPECT_FALSE(panel.btnBackgroundPaste->isEnabled()) << "no picture on the clipboard";
    EXPECT_TRUE(panel.btnBackgroundFromGlyph->isEnabled());
    // Filling the panel's fields from the background must not count as the user's editing, so
    // nothing may be written back to it.
    EXPECT_TRUE(background.Sets.isEmpty());
}

// Picking a palette entry clicks the paint bucket only for a glyph window
// that edits colour layers.
TEST_F(ViewOptionsTest, APaletteEntryTakesUpThePaintBucketInColourMode)
{
    auto *bucket = fWindow->findChild<QAction *>(QStringLiteral("btnPaintBucket"));
    // If the window has no such button, one is added under the same object name, so that a lookup
    // by that name finds it.
    if (!bucket) {
        bucket = fWindow->findChild<QToolBar *>(QStringLiteral("tbDrawing"))->addAction(QStringLiteral("Paint Bucket"));
        bucket->setObjectName(QStringLiteral("btnPaintBucket"));
    }
    int clicks = 0;
    QObject::connect(bucket, &QAction::triggered, fWindow.get(), [&clicks] { ++clicks; });
    fWindow->PaletteColorIndexChanged();
    EXPECT_EQ(clicks, 0) << "the overview is active";
    Activate(fFont, &fGlyph);
    const std::pair<TColorEditMode, int> cases[] = {
        {TColorEditMode::None, 0}, {TColorEditMode::COLR, 1}, {TColorEditMode::SVG, 1}};
    for (const auto &[mode, expected] : cases) {
        clicks = 0;
        fGlyph.WindowStatus.ColorMode = mode;
        // Colour mode and ColorEdit are changed together, so that the fake describes one
        // consistent state in each case.
        fGlyph.CommandStateValue.ColorEdit = mode != TColorEditMode::None;
        fWindow->UpdateMenuAndToolWindows({mcMenu});
        fWindow->PaletteColorIndexChanged();
        EXPECT_EQ(clicks, expected) << int(mode);
    }
    // No update is made here, so the missing glyph has to be noticed at the call itself. The count
    // stays at the 1 left by the SVG case.
    fGlyph.ValidGlyph = false;
    fWindow->PaletteColorIndexChanged();
    EXPECT_EQ(clicks, 1) << "a window without a glyph";
}

} // namespace

TEST_F(FindPanelTest, HelpExplainsTheFindPanel)
{
    auto *help = Find().findChild<QPushButton *>(QStringLiteral("btnSearcHelp"));
    ASSERT_NE(help, nullptr);
    // The button carries only a number, and HelpPageOfContext turns it into a page. Checking both
    // ends catches a change to the number as well as to the table behind it.
    EXPECT_EQ(help->property("helpContext").toInt(), 186);
    EXPECT_EQ(HelpPageOfContext(help->property("helpContext").toInt()), QStringLiteral("find.html"));
}
