// The main window offscreen: the first start's layout, the dock layout and
// position that come back, the update cycle over fake frames and panels, the
// caption, closing all documents and committing a pending property edit.
#include "ShellFakes.h"

#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "gui/shell/GlyphNamesCommands.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "support/TestPaths.h"
#include "framework/Exception.h"
#include "framework/gui/dialogs.progress.h"
#include "framework/threading.progressthread.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/CommandIcons.h"
#include "gui/shell/DockLayout.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/FrameMasters.h"
#include "gui/shell/FramePreview.h"
#include "gui/shell/MainFormPosition.h"
#include "gui/shell/MainFrm.h"
#include "model/outlines/OutlineValidationLimits.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QMimeData>
#include <QTimer>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <atomic>
#include <cmath>
#include <map>

using namespace vt;
using namespace vt::shell;
using namespace vt::shell::testing;

namespace {

// Fixture for tests that build a real TMainFormVeltrane on top of TOwnSettingsTest, which supplies
// fSettings and fHome. Tests about what survives a restart build one window in an inner scope,
// store its state, let it go, and then build a second window that has to read that state back. The
// layout and position checks compute their expected geometry from the screen the window reports,
// so they do not depend on one screen size. UpdateCycleTest further down derives from this class
// and adds a window that is already shown, fake documents and refresh counters.
class MainWindowTest : public TOwnSettingsTest {
protected:
    // Finds a dock panel by its object name, since captions change while the program runs: "Glyph
    // Properties" becomes "Glyph Properties (Aacute)". The result is null for an unknown name and
    // callers use it without a check, so renaming a panel in the window means renaming it here
    // too.
    static QDockWidget *Panel(QMainWindow &aWindow, const char *aName)
    {
        return aWindow.findChild<QDockWidget *>(QString::fromLatin1(aName));
    }
};

TEST_F(MainWindowTest, FirstStartShowsTheDesignLayout)
{
    TMainFormVeltrane window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Karvello Veltrane"));
    EXPECT_EQ(QThread::currentThread()->objectName(), QStringLiteral("VeltraneMain"));

    // Object name to expected caption. The loop reads it with at(), which throws for a name that
    // is not listed, so a new panel fails this test until its row is added and the count of 13 is
    // raised.
    const std::map<QString, QString> captions{
        {"dpAnchors", "Anchors"},          {"dpBackground", "Background"},     {"dpFind", "Find"},
        {"dpFontProperties", "Font Properties"}, {"dpGlyphMembers", "Glyph Members"}, {"dpGlyphProperties", "Glyph Properties"},
        {"dpMasters", "Masters and Layers"}, {"dpPalette", "Palette"},         {"dpPreview", "Preview"},
        {"dpSamples", "Samples"},          {"dpTransform", "Transform"},       {"dpValidation", "Validation"},
        {"dpVariations", "Variations"}};
    QStringList hidden;
    const QList<QDockWidget *> panels = window.findChildren<QDockWidget *>();
    ASSERT_EQ(panels.size(), 13);
    for (QDockWidget *panel : panels) {
        EXPECT_EQ(panel->windowTitle(), captions.at(panel->objectName())) << panel->objectName().toStdString();
        // isHidden asks for the panel's own hidden state, which does not depend on whether its
        // parents are on screen at the moment.
        if (panel->isHidden())
            hidden.append(panel->objectName());
    }
    // findChildren returns the panels in the window's child order, so the names are sorted before
    // they are compared with the alphabetical list. The expected list has eight names: the seven
    // of the design layout plus Find.
    hidden.sort();
    // The design layout hides seven; Find, floated by it, closes again at once
    // because no document is open for it to search.
    EXPECT_EQ(hidden, QStringList({"dpBackground", "dpFind", "dpFontProperties", "dpMasters", "dpPalette",
                                   "dpSamples", "dpValidation", "dpVariations"}));

    // The glyph's panels share tabs whose captions are never cut short.
    const QList<QTabBar *> dockTabs = window.findChildren<QTabBar *>(Qt::FindDirectChildrenOnly);
    // The direct-children search picks the tab bars that QMainWindow makes for its dock areas and
    // leaves out tab bars nested in other widgets. Without this assertion an empty list would let
    // the loop below pass with nothing compared.
    ASSERT_FALSE(dockTabs.isEmpty());
    for (QTabBar *tabs : dockTabs)
        EXPECT_EQ(tabs->elideMode(), Qt::ElideNone);

    // Find is closed at this point, yet it keeps its floating state and the position the layout
    // gave it, so both can be read from the hidden panel.
    QDockWidget *find = Panel(window, "dpFind");
    EXPECT_TRUE(find->isFloating());
    EXPECT_EQ(find->geometry().topLeft(), QPoint(100, 200));
    for (Qt::DockWidgetArea area : {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea,
                                    Qt::BottomDockWidgetArea})
        EXPECT_FALSE(find->isAreaAllowed(area));
    // Two separate ways of docking are shut off: with no allowed area a drag finds nowhere to drop
    // the panel, and without the floatable feature its title bar has no button that toggles
    // between floating and docked.
    EXPECT_FALSE(find->features().testFlag(QDockWidget::DockWidgetFloatable)) << "no button docks it";

    // The place of Font Properties follows from the screen's usable area. With an area of 800 by
    // 800 at the origin, x is 800 / 8 = 100 and top is 800 / 10 = 80. QRect::bottom() is 799, one
    // less than the height, so the panel's height is 0.7 * (799 - 80) = 503.3, rounded to 503.
    const QRect area = window.screen()->availableGeometry();
    QDockWidget *properties = Panel(window, "dpFontProperties");
    EXPECT_TRUE(properties->isFloating());
    const int top = area.height() / 10;
    EXPECT_EQ(properties->geometry().topLeft(), QPoint(area.width() / 8, top));
    EXPECT_EQ(properties->geometry().height(), int(std::lround(0.7 * (area.bottom() - top))));

    // Hidden menus get a suffix, so one comparison covers titles, order and visibility. The two
    // hidden ones stay in the menu bar; the shortcut test further down reads its items from such a
    // hidden menu.
    QStringList menus, toolbars;
    for (QAction *action : window.menuBar()->actions())
        menus.append(action->menu()->title() + (action->isVisible() ? QString() : QStringLiteral("(hidden)")));
    EXPECT_EQ(menus, QStringList({"&File", "&Edit", "&View", "&Insert", "Fon&t", "Too&ls", "&Help",
                                  "HiddenShortcuts(hidden)", "Developer Tools(hidden)"}));
    for (QToolBar *toolbar : window.findChildren<QToolBar *>())
        toolbars.append(toolbar->windowTitle());
    EXPECT_EQ(toolbars, QStringList({"Standard", "Drawing", "Grid", "Align or Distribute", "Glyph", "Overview", "Tools"}));
    // Joining the three status fields with a bar keeps empty ones visible in the result: "|| "
    // means the first two are empty and the third holds a single space, not nothing.
    EXPECT_EQ(window.StatusText(0) + QLatin1Char('|') + window.StatusText(1) + QLatin1Char('|') + window.StatusText(2),
              QStringLiteral("|| "));
    // The picture is written to the test's own folder, and once more to the path in the
    // environment variable when that is set. The result of save() is not looked at, so a path that
    // cannot be written does not fail the test.
    window.grab().save(fHome.filePath("mainwindow.png"));
    if (qEnvironmentVariableIsSet("VELTRANE_TEST_SCREENSHOT"))
        window.grab().save(qEnvironmentVariable("VELTRANE_TEST_SCREENSHOT"));
}

// A command's picture at the toolbars' size, checked as every button's is:
// the icon theme's picture of its freedesktop name or the pictogram drawn
// for it, never a placeholder, and with enough ink to be seen.
QImage CommandPicture(const QString &aCommand, const QIcon &aShown)
{
    // Puts the command's name into each failure message below, which otherwise could not tell
    // which of the many buttons was being checked.
    SCOPED_TRACE(aCommand.toStdString());
    EXPECT_FALSE(aShown.isNull());
    // An icon taken from the theme carries the theme's name for it. One painted by the program is
    // recognised instead by PictogramName having an entry for the command, so a button with
    // neither source fails here even if its icon is not null.
    EXPECT_TRUE(!aShown.name().isEmpty() || !PictogramName(aCommand).isEmpty())
        << "neither the theme's picture nor a drawn one";
    // A fixed pixel format makes pictures from different sources comparable pixel by pixel later
    // and gives each pixel an alpha value. The loops use the picture's own width and height, since
    // an icon may return a pixmap smaller than the 24 by 24 asked for.
    const QImage picture = aShown.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    int inked = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            inked += qAlpha(picture.pixel(x, y)) > 128;
    // A pixel counts as ink when it is more than half opaque. A full picture has 24 * 24 = 576
    // pixels, so at least 25 of them, a little over 4 percent, have to be inked.
    EXPECT_GT(inked, 24) << "a picture that shows next to nothing";
    return picture;
}

// Every button of the toolbars and of the panels' own button rows shows a
// picture of what it does: the icon theme's for the commands the
// freedesktop naming has, a drawn pictogram in the theme's sizes for the
// others; no two commands look alike; fields on the bars show themselves.
TEST_F(MainWindowTest, EveryToolbarAndPanelButtonHasAPictureOfItsOwn)
{
    TMainFormVeltrane window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::map<QString, QImage> pictures; // by command
    for (QToolBar *toolbar : window.findChildren<QToolBar *>()) {
        for (QAction *action : toolbar->actions()) {
            QWidget *face = toolbar->widgetForAction(action);
            // Separators and embedded fields such as combo boxes have no picture to check. An
            // action without a widget is not skipped: its own icon is taken instead of a button's.
            if (action->isSeparator() || (face && !qobject_cast<QToolButton *>(face)))
                continue;
            auto *button = qobject_cast<QToolButton *>(face);
            // A button that the toolbar made for an action has that action as its default action
            // and goes by the action's name. A tool button that was inserted as a widget has none,
            // so its own object name and its own icon are used.
            const bool ownButton = button && !button->defaultAction();
            const QString command = ownButton ? button->objectName() : action->objectName();
            // emplace keeps the first entry for a name, so a command that sits on two toolbars is
            // stored once and is not reported as looking like itself.
            pictures.emplace(command, CommandPicture(command, button ? button->icon() : action->icon()));
        }
    }
    // Guards the loop above: if the search found few or no buttons, the checks on each picture and
    // on each pair would pass with hardly anything compared.
    EXPECT_GT(pictures.size(), 60u);
    // The masters panel's commands, the compatibility options of its
    // drop-down among them, and the preview panel's toggle buttons.
    const QString panelCommands[] = {
        "acMasterInterpolate",        "miMasterAddLayer",           "acMasterDeleteLayer",
        "acMasterEditAcrossLayers",   "acMasterShowCompatibility",  "acMasterCompOffset",
        "acMasterCompShowAllMasters", "acMasterCompShowIncompatible", "acMasterCompShowAllConnections",
        "acMasterMakeCompatible"};
    for (const QString &command : panelCommands) {
        QAction *action = window.Masters().findChild<QAction *>(command);
        ASSERT_NE(action, nullptr) << command.toStdString();
        // The insertion has to succeed, so a panel command sharing its object name with a toolbar
        // command or with an earlier panel command fails here instead of silently dropping out of
        // the comparison.
        EXPECT_TRUE(pictures.emplace(command, CommandPicture(command, action->icon())).second);
    }
    for (const char *name : {"btnUnderline", "btnStrikeThrough", "btnPreviewInstances"}) {
        auto *button = window.Preview().findChild<QToolButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isCheckable()) << name;
        // The button shows no text, so the picture has to tell alone what it does.
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly) << name;
        EXPECT_TRUE(pictures.emplace(name, CommandPicture(name, button->icon())).second);
    }
    // A button added to either row later has to bring its picture too.
    for (QWidget *panel : {static_cast<QWidget *>(&window.Masters()), static_cast<QWidget *>(&window.Preview())})
        for (QToolButton *button : panel->findChildren<QToolButton *>())
            EXPECT_FALSE(button->icon().isNull()) << button->objectName().toStdString() << " shows its caption";
    // Starting b just after a compares each pair once and no picture with itself. With at least 61
    // toolbar pictures, 10 panel commands and 3 preview buttons that makes 74 pictures and 74 * 73
    // / 2 = 2701 comparisons or more. The map is ordered by command name, so failures come in a
    // stable order.
    for (auto a = pictures.begin(); a != pictures.end(); ++a)
        for (auto b = std::next(a); b != pictures.end(); ++b)
            EXPECT_NE(a->second, b->second) << a->first.toStdString() << " looks like " << b->first.toStdString();
    const std::pair<const char *, const char *> themed[] = {
        {"miFileOpen", "document-open"}, {"miFileSave", "document-save"}, {"miEditUndo", "edit-undo"},
        {"miEditCut", "edit-cut"},       {"btnZoomIn", "zoom-in"}};
    for (const auto &[command, name] : themed) {
        QAction *action = window.findChild<QAction *>(QString::fromLatin1(command));
        ASSERT_NE(action, nullptr) << command;
        EXPECT_EQ(action->icon().name(), QString::fromLatin1(name)) << command << ": the theme's own picture";
    }
    EXPECT_EQ(window.Preview().btnUnderline->icon().name(), QStringLiteral("format-text-underline"));
    EXPECT_EQ(window.Preview().btnStrikeThrough->icon().name(), QStringLiteral("format-text-strikethrough"));
    // A drawn picture comes in the theme's sizes.
    const QIcon drawn = PictogramIcon(PictogramName(QStringLiteral("btnMakeSimple")));
    // An icon built from ready pixmaps is not enlarged by Qt: asked for 48 pixels while holding
    // nothing above 32, it would answer with 32 and fail the comparison.
    for (int size : {16, 24, 32, 48})
        EXPECT_EQ(drawn.pixmap(size).size(), QSize(size, size)) << size;
    if (qEnvironmentVariableIsSet("VELTRANE_TEST_SCREENSHOT"))
        window.grab().save(qEnvironmentVariable("VELTRANE_TEST_SCREENSHOT"));
}

// On a screen 1600 pixels wide the bars take as many rows as they need to
// show every button: none waits behind a bar's overflow, and every bar,
// the Grid bar's display switches among them, is shown and offered.
TEST_F(MainWindowTest, AtSixteenHundredPixelsEveryToolbarButtonShows)
{
    TMainFormVeltrane window;
    window.resize(1600, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Lets the pending layout work finish, since row breaks and overflow buttons are read from the
    // toolbars right after this.
    QCoreApplication::processEvents();
    int buttons = 0;
    for (QToolBar *toolbar : window.findChildren<QToolBar *>()) {
        const std::string name = toolbar->objectName().toStdString();
        // A hidden bar is accepted only when it has no actions; one that holds commands and is
        // hidden would mean that its buttons cannot be reached from the bars.
        if (toolbar->isHidden()) {
            EXPECT_TRUE(toolbar->actions().isEmpty()) << name << ": only an empty bar stays hidden";
            continue;
        }
        EXPECT_FALSE(toolbar->actions().isEmpty()) << name << " shows empty";
        EXPECT_LE(toolbar->geometry().right(), window.width()) << name;
        // qt_toolbar_ext_button is the object name Qt gives to a toolbar's own overflow button.
        // The button may exist without being needed, so its visibility is checked and not its
        // presence.
        if (auto *overflow = toolbar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button")))
            EXPECT_FALSE(overflow->isVisible()) << name << " has buttons behind its overflow";
        for (QAction *action : toolbar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            QWidget *face = toolbar->widgetForAction(action);
            ASSERT_NE(face, nullptr) << name;
            // A toolbar hides the widgets that do not fit into it, so asking each widget catches a
            // lost button even where the overflow check above had nothing to look at.
            EXPECT_TRUE(face->isVisible()) << name << ": " << action->objectName().toStdString() << " is hidden";
            ++buttons;
        }
    }
    // The count includes embedded fields as well as buttons, as the loop skips just separators and
    // invisible actions. That is one reason why it is higher than the limit used in the picture
    // test.
    EXPECT_GT(buttons, 70);
    EXPECT_FALSE(window.findChild<QToolBar *>(QStringLiteral("tbGrid"))->isHidden());
    // The toolbar menu's items are brought up to date by this call, which belongs to opening the
    // menu. Reading them without it would show the state of an earlier moment.
    window.SubmenuPopupToolbars();
    for (const char *offered : {"acToolbarsGrid", "acToolbarsTools"})
        EXPECT_TRUE(window.Command(QString::fromLatin1(offered))->isVisible()) << offered;
    window.grab().save(fHome.filePath("toolbars-1600.png"));
    if (qEnvironmentVariableIsSet("VELTRANE_TEST_SCREENSHOT"))
        window.grab().save(qEnvironmentVariable("VELTRANE_TEST_SCREENSHOT"));
}

// A bar left without a command would show as a handle alone: it is neither
// shown nor offered, and the others keep their place.
TEST_F(MainWindowTest, ABarWithoutCommandsIsNeitherShownNorOffered)
{
    TMainFormVeltrane window;
    QToolBar *grid = window.findChild<QToolBar *>(QStringLiteral("tbGrid"));
    // actions() returns a list of its own, so removing actions from the bar does not disturb the
    // loop that walks over that list. The bar is emptied after the window's constructor has run,
    // so the decision to hide it has to be made later than that.
    for (QAction *action : grid->actions())
        grid->removeAction(action);
    window.resize(1600, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(grid->isHidden());
    // A neighbour with commands is checked along with it, so a window that hid every bar would not
    // pass.
    EXPECT_FALSE(window.findChild<QToolBar *>(QStringLiteral("tbAlignment"))->isHidden());
    window.SubmenuPopupToolbars();
    EXPECT_FALSE(window.Command(QStringLiteral("acToolbarsGrid"))->isVisible());
    EXPECT_TRUE(window.Command(QStringLiteral("acToolbarsAlignment"))->isVisible());
}

// The rows of a first start, and a bar the user moved, come back with the
// stored layout instead of being arranged anew.
TEST_F(MainWindowTest, StoredToolbarPlacesComeBack)
{
    QStringList rowStarts;
    {
        TMainFormVeltrane window;
        window.resize(1600, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // toolBarBreak tells whether a bar starts a new row. Qt does not count the first row as a
        // break, so the list holds the starts of the second and later rows and is empty when one
        // row is enough.
        for (QToolBar *toolbar : window.findChildren<QToolBar *>())
            if (window.toolBarBreak(toolbar))
                rowStarts.append(toolbar->objectName());
        EXPECT_FALSE(rowStarts.isEmpty()) << "one row cannot hold them all";
        // The row starts were noted before this move and are compared with the restored ones at
        // the end. That works because Overview does not start a row itself; if a new order of the
        // bars made it do so, the two lists would differ without anything being wrong with the
        // restoring.
        window.addToolBar(Qt::LeftToolBarArea, window.findChild<QToolBar *>(QStringLiteral("tbOverview")));
        // Closing is what stores the layout, so it has to happen before the scope ends and the
        // second window is built.
        window.close();
    }
    TMainFormVeltrane window;
    // The same width as in the first run, so that a difference in the rows comes from restoring
    // and not from the space available.
    window.resize(1600, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.toolBarArea(window.findChild<QToolBar *>(QStringLiteral("tbOverview"))), Qt::LeftToolBarArea);
    QStringList restored;
    for (QToolBar *toolbar : window.findChildren<QToolBar *>())
        if (window.toolBarBreak(toolbar))
            restored.append(toolbar->objectName());
    EXPECT_EQ(restored, rowStarts);
}

TEST_F(MainWindowTest, FloatingPanelsComeBackCorrected)
{
    // Filled in while the first window exists and used to work out the expected place in the
    // second one.
    int samplesIndex = -1;
    {
        TMainFormVeltrane window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QDockWidget *preview = Panel(window, "dpPreview");
        preview->setFloating(true);
        // An impossible width together with a small height: the panel has to come back at 200 by
        // 200 instead of 30000 by 100.
        preview->setGeometry(50, 60, 30000, 100);
        QDockWidget *samples = Panel(window, "dpSamples");
        samples->show();
        samples->setFloating(true);
        // A position far outside the monitor with a usable size: here just the place is corrected,
        // and the 300 by 150 is kept.
        samples->setGeometry(-9000, -9000, 300, 150);
        // The corrected place depends on the panel's number among the window's direct dock
        // children. A floating panel stays a child of the window, so it is still counted. The
        // second window creates its panels in the same order, which is why the number still fits
        // there.
        samplesIndex = int(window.findChildren<QDockWidget *>(QString(), Qt::FindDirectChildrenOnly).indexOf(samples));
        // The layout is written by calling the function directly. This window is destroyed without
        // being closed, so the test does not depend on what closing stores.
        SaveDockLayout(window, DockLayoutFileName());
    }
    QFile file(DockLayoutFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<VeltraneLayout>"));

    TMainFormVeltrane window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDockWidget *preview = Panel(window, "dpPreview");
    EXPECT_TRUE(preview->isFloating());
    EXPECT_EQ(preview->size(), QSize(200, 200));
    QDockWidget *samples = Panel(window, "dpSamples");
    ASSERT_TRUE(samples->isFloating());
    // A panel lost off screen is moved to a step of a twentieth of the monitor for each place in
    // the child order. On a monitor of 800 by 800 at the origin, number 3 would land at 3 * 40 =
    // 120 in both directions, so several lost panels do not cover each other completely.
    const QRect monitor = window.screen()->geometry();
    EXPECT_EQ(samples->pos(), QPoint(monitor.left() + samplesIndex * (monitor.width() / 20),
                                     monitor.top() + samplesIndex * (monitor.height() / 20)));
    EXPECT_EQ(samples->size(), QSize(300, 150));
    EXPECT_FALSE(Panel(window, "dpPalette")->isVisible()) << "the stored layout, not the design layout";
}

TEST_F(MainWindowTest, FactoryDefaultsIgnoreTheStoredLayoutAndPosition)
{
    {
        TMainFormVeltrane window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Both changes differ from a first start, a panel that the design layout hides and a
        // geometry far from the default, so the checks below can tell an ignored store from one
        // that was read.
        Panel(window, "dpPalette")->show();
        window.setGeometry(10, 20, 300, 200);
        window.close();
    }
    fSettings.FactoryDefaults = true;
    TMainFormVeltrane window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(Panel(window, "dpPalette")->isHidden());
    // The default place leaves 5 percent free on each side of the usable area: 800 by 800 at the
    // origin gives left and top 0.05 * 800 = 40 and a size of 0.9 * 800 = 720.
    const QRect area = window.screen()->availableGeometry();
    EXPECT_EQ(window.geometry(), QRect(area.left() + int(std::lround(0.05 * area.width())),
                                       area.top() + int(std::lround(0.05 * area.height())),
                                       int(std::lround(0.9 * area.width())), int(std::lround(0.9 * area.height()))));
}

TEST_F(MainWindowTest, PositionComesBackAndOffScreenGivesTheDefault)
{
    {
        TMainFormVeltrane window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Wide enough for the seven toolbars side by side.
        window.setGeometry(30, 40, 900, 500);
        window.close();
    }
    QSettings registry(RegistryFileName(), QSettings::IniFormat);
    const QString key = QStringLiteral("Software/Karvello/Veltrane/15.0/Position/Main Window/Position");
    // The last four numbers are left, top, width and height as set above. QSettings splits an
    // unquoted INI value at its commas into a list, so the parts are joined again before the
    // comparison; a quoted value would give a list of one and the same text.
    EXPECT_EQ(registry.value(key).toStringList().join(QLatin1Char(',')), QStringLiteral("1,0,30,40,900,500"));
    {
        // This window is not shown: the stored geometry has to be in place as soon as the
        // constructor is done.
        TMainFormVeltrane window;
        EXPECT_EQ(window.geometry(), QRect(30, 40, 900, 500));
    }
    registry.setValue(key, QStringLiteral("1,0,-30000,-30000,900,500"));
    // Writes the changed value to the file now. The window below reads the settings through an
    // object of its own and could otherwise still find the old position.
    registry.sync();
    TMainFormVeltrane window;
    const QRect area = window.screen()->availableGeometry();
    // The stored size of 900 by 500 is dropped along with the unreachable position; the size is
    // that of a first start.
    EXPECT_EQ(window.geometry().size(), QSize(int(std::lround(0.9 * area.width())), int(std::lround(0.9 * area.height()))));
}

TEST_F(MainWindowTest, ValidationLimitsComeFromTheSettings)
{
    fSettings.ValidationMaxNumberOfPoints = 7;
    fSettings.MaximumRedundantOffCurvePointsDistance = 0.5;
    {
        TMainFormVeltrane window;
        // The window's constructor copies the settings into these two variables, which belong to
        // the whole process and not to the window.
        EXPECT_EQ(ValidationMaxNumberOfPoints, 7);
        EXPECT_EQ(MaximumRedundantOffCurvePointsDistance, 0.5);
    }
    // The variables keep their values after the window is gone, so the defaults are put back for
    // the tests that run later in this process. The checks above are EXPECTs, which do not leave
    // the function, so this part is reached even when one of them fails.
    const shell::TAppSettings defaults;
    ValidationMaxNumberOfPoints = defaults.ValidationMaxNumberOfPoints;
    MaximumRedundantOffCurvePointsDistance = defaults.MaximumRedundantOffCurvePointsDistance;
}

TEST_F(MainWindowTest, AFloatingPanelIsShownWithinReach)
{
    TMainFormVeltrane window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QDockWidget *samples = Panel(window, "dpSamples");
    samples->setFloating(true);
    const QRect area = window.screen()->availableGeometry();
    // The margin is 32 pixels at 96 dots per inch and grows with the screen's density: 48 at 144.
    const int m = int(std::lround(32 * window.screen()->logicalDotsPerInch() / 96.0));
    struct TCase {
        const char *Label;
        QPoint From;
        QPoint To;
    };
    // Where a panel of 300 by 150 ends up when shown from a given place. With a margin of 32 and
    // an area of 800 by 800 at the origin, "below" gives y = 799 - 32 = 767, "right" gives x = 799
    // - 64 = 735, and "left" gives x = 64 - 300 = -236, so 64 pixels of its right end stay within
    // reach. Above the area it is moved exactly to the top edge, because the title bar has to be
    // visible for dragging.
    const TCase cases[] = {
        {"on screen", {100, 100}, {100, 100}},
        {"above", {100, area.top() - 500}, {100, area.top()}},
        {"below", {100, area.bottom() + 500}, {100, area.bottom() - m}},
        {"left", {area.left() - 5000, 100}, {area.left() + 2 * m - 300, 100}},
        {"right", {area.right() + 5000, 100}, {area.right() - 2 * m, 100}},
    };
    for (const TCase &c : cases) {
        // Hidden first, so that each case goes through the showing and isVisible() cannot be left
        // over from the case before.
        samples->hide();
        samples->setGeometry(QRect(c.From, QSize(300, 150)));
        window.ShowToolPanel(*samples);
        EXPECT_TRUE(samples->isVisible()) << c.Label;
        EXPECT_EQ(samples->pos(), c.To) << c.Label;
    }
    // The correction is meant for floating panels; the geometry of a docked one is decided by the
    // main window's layout.
    QDockWidget *docked = Panel(window, "dpTransform");
    const QRect before = docked->geometry();
    window.ShowToolPanel(*docked);
    EXPECT_EQ(docked->geometry(), before) << "a docked panel is left alone";
}

// Shows the window, passes the first idle moment and makes a page the
// active panel the way a click into it does.
class UpdateCycleTest : public MainWindowTest {
protected:
    // The order matters: the base class prepares the settings before the window's constructor
    // reads them, and the window has to be active before tests can move the keyboard focus around
    // in it.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        fWindow = std::make_unique<TMainFormVeltrane>();
        fWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
        // The first idle moment is run before the counting refreshers are installed below, so what
        // it does is not counted and the tests start from zero.
        fWindow->OnIdle();
        for (const char *name : {"dpFontProperties", "dpGlyphProperties", "dpTransform", "dpGlyphMembers", "dpPalette",
                                 "dpAnchors", "dpMasters", "dpVariations", "PreviewFeatures", "dpValidation",
                                 "dpPreview"})
            fWindow->SetPanelRefresher(QString::fromLatin1(name), [this, name](TModelChanges) { ++fRefreshes[name]; });
    }
    // The window goes first, while the settings of the base class are still there. It is also
    // destroyed here and not with the other members because fRefreshes is declared after it and
    // would be gone by then, while the installed refreshers write into that map.
    void TearDown() override
    {
        fWindow.reset();
        MainWindowTest::TearDown();
    }

    // Opens a fake document tab: an overview without aGlyph, a glyph window with it. The test does
    // not delete the panel, which belongs to the window's document area from here on, so the
    // returned pointer must not be used after a close that went through.
    TFakeDocumentPanel *AddDocument(TFakeFrameFont &aFont, IFrameGlyph *aGlyph = nullptr)
    {
        auto *panel = new TFakeDocumentPanel(&aFont, aGlyph);
        fWindow->DockAsTabbedDoc(panel, aFont.DisplayName);
        return panel;
    }
    void Focus(QWidget *aWidget)
    {
        // Moving the focus leads to an event that tells the window to look for the new active
        // panel. Sending one directly makes that happen before sendEvent returns, and
        // processEvents then runs the work that was put off, so callers can check the result at
        // once. The event may live on the stack because it is sent and not posted.
        aWidget->setFocus();
        QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
        QCoreApplication::sendEvent(fWindow.get(), &posted);
        QCoreApplication::processEvents();
    }

    // Outlive the window, whose closing asks them for their file names.
    TFakeFrameFont fFonts[3];
    // Belongs to the second font, so most tests that open it as a glyph window pass fFonts[1] for
    // the document.
    TFakeFrameGlyph fGlyph{&fFonts[1]};
    // Counts the closing questions across several pages, so that one answer function can refuse at
    // a given question.
    int fQuestions = 0;
    std::unique_ptr<TMainFormVeltrane> fWindow;
    std::map<QString, int> fRefreshes;
};

TEST_F(UpdateCycleTest, GlyphSelectionWaitsForTheIdleMoment)
{
    // Fifty changes of the glyph selection are merely noted, and the first processEvents turns
    // them into a single refresh. The second one shows that this refresh does not ask for another
    // by itself.
    for (int i = 0; i < 50; ++i)
        fWindow->RouteChange({mcGlyphSelection});
    EXPECT_EQ(fRefreshes["dpMasters"], 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(fRefreshes["dpMasters"], 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(fRefreshes["dpMasters"], 1);
}

TEST_F(UpdateCycleTest, ElementSelectionRefreshesAtOnce)
{
    // No events are processed between the change and the check, so the refresh has to happen
    // inside the call. Masters stays at 0 because, as the table in the next test lists, it does
    // not depend on the selected elements.
    fWindow->RouteChange({mcElementSelection});
    EXPECT_EQ(fRefreshes["dpPalette"], 1);
    EXPECT_EQ(fRefreshes["dpMasters"], 0);
}

TEST_F(UpdateCycleTest, EachPanelRefreshesForItsChanges)
{
    // Per change: the panels it refreshes, in the refresh order's names.
    const std::map<TModelChange, QStringList> table{
        {mcAny, {"dpFontProperties", "dpGlyphProperties", "dpTransform", "dpGlyphMembers", "dpPalette", "dpAnchors",
                 "dpMasters", "dpVariations", "PreviewFeatures", "dpValidation", "dpPreview"}},
        {mcFontProperties,
         {"dpFontProperties", "dpGlyphProperties", "dpTransform", "dpGlyphMembers", "dpAnchors", "PreviewFeatures",
          "dpPreview"}},
        {mcGlyph, {"dpGlyphProperties", "dpTransform", "dpGlyphMembers", "dpPalette", "dpAnchors", "dpMasters",
                   "dpVariations", "dpValidation", "dpPreview"}},
        {mcCoordinates, {"dpGlyphProperties", "dpTransform", "dpGlyphMembers", "dpAnchors", "dpMasters",
                         "dpVariations", "dpValidation", "dpPreview"}},
        {mcMaster, {"dpGlyphProperties", "dpTransform", "dpGlyphMembers", "dpAnchors", "dpVariations",
                    "dpValidation", "dpPreview"}},
        {mcSelectionMode, {"dpGlyphProperties", "dpTransform", "dpGlyphMembers"}},
        {mcGlyphSelection, {"dpGlyphProperties", "dpTransform", "dpGlyphMembers", "dpPalette", "dpAnchors",
                            "dpMasters", "dpVariations", "dpValidation"}},
        {mcElementSelection, {"dpGlyphProperties", "dpTransform", "dpGlyphMembers", "dpPalette", "dpAnchors"}},
        {mcMenu, {}},
    };
    // The counters are cleared for each change, and a count above zero is enough: the question is
    // which panels refresh, not how often. The map hands out its names in order, and the expected
    // names are sorted to match it.
    for (const auto &[change, expected] : table) {
        fRefreshes.clear();
        fWindow->UpdateMenuAndToolWindows({change});
        QStringList refreshed;
        for (const auto &[name, count] : fRefreshes)
            if (count > 0)
                refreshed.append(name);
        QStringList sorted = expected;
        sorted.sort();
        EXPECT_EQ(refreshed, sorted) << int(change);
    }
}

TEST_F(UpdateCycleTest, AnExceptionInAPanelIsSwallowed)
{
    // Makes one panel fail in the middle of the cycle. Glyph Properties comes before Transform in
    // the refresh order, so its count of 1 shows that the cycle was really under way when the
    // exception came.
    fWindow->SetPanelRefresher(QStringLiteral("dpTransform"),
                               [](TModelChanges) { throw Exception(QStringLiteral("panel failed")); });
    EXPECT_NO_THROW(fWindow->UpdateMenuAndToolWindows({mcAny}));
    EXPECT_EQ(fRefreshes["dpGlyphProperties"], 1);
}

TEST_F(UpdateCycleTest, CaptionNamesTheActiveDocumentAndGlyph)
{
    TFakeFrameFont &font = fFonts[0];
    font.FileName = QStringLiteral("/work/fonts/Sample Sans.vtp");
    TFakeDocumentPanel *overview = AddDocument(font);
    Focus(overview->Edit);
    EXPECT_EQ(fWindow->windowTitle(), QStringLiteral("Karvello Veltrane - [Sample Sans Regular - /work/fonts/Sample Sans.vtp]"));
    // The zoom choices follow the kind of the active window: sizes starting at 12 for an overview,
    // percentages starting at 1% for a glyph window, as checked at the end.
    EXPECT_EQ(fWindow->ZoomPresets().first(), QStringLiteral("12"));
    // Opening and activating the document may already have refreshed the mark, so the checks
    // compare with the count at this point instead of with zero.
    const int marks = font.ModifiedMarkRefreshes;
    fWindow->InvalidateActiveFont();
    EXPECT_EQ(font.OverviewUpdates, 1);
    EXPECT_EQ(font.ModifiedMarkRefreshes, marks + 1);
    fWindow->UpdateMenuAndToolWindows({mcMenu});
    EXPECT_EQ(font.ModifiedMarkRefreshes, marks + 1) << "a menu update stops before the document";

    TFakeFrameFont &unsaved = fFonts[1];
    unsaved.DisplayName = QStringLiteral("New Font");
    TFakeFrameGlyph &glyph = fGlyph;
    // With a glyph window active the glyph's name leads the caption, and "Untitled" takes the
    // place of the path because no file name is set for this font.
    glyph.Name = QStringLiteral("Aacute");
    AddDocument(unsaved);
    TFakeDocumentPanel *glyphWindow = AddDocument(unsaved, &glyph);
    Focus(glyphWindow->Edit);
    EXPECT_EQ(fWindow->windowTitle(), QStringLiteral("Karvello Veltrane - [Aacute - New Font - Untitled]"));
    EXPECT_EQ(fWindow->ZoomPresets().first(), QStringLiteral("1%"));
    EXPECT_EQ(Panel(*fWindow, "dpGlyphProperties")->windowTitle(), QStringLiteral("Glyph Properties (Aacute)"));
}

TEST_F(UpdateCycleTest, CancelOnTheSecondQuestionKeepsAllThreeOpen)
{
    TFakeFrameFont (&fonts)[3] = fFonts;
    fonts[0].FileName = QStringLiteral("/fonts/first.ttf");
    fonts[1].FileName = QStringLiteral("/fonts/second.ttf");
    fonts[2].FileName = QStringLiteral("/fonts/my \"best\" font.otf");
    // A value from an earlier session, put there so that a close that is called off can be seen to
    // leave it alone.
    fSettings.FilesFromLastTime2 = QStringLiteral("/fonts/earlier.ttf?-1");
    QList<TFakeDocumentPanel *> pages;
    for (TFakeFrameFont &font : fonts) {
        pages.append(AddDocument(font));
        // Refuses at the second question counted over all pages. The questions go from the
        // rightmost tab to the left: page 2 agrees as number 1, page 1 refuses as number 2, and
        // page 0 is not asked. Page 2 then has to be told that its agreement no longer counts.
        pages.last()->Answer = [this](bool) { return ++fQuestions != 2; };
    }
    EXPECT_FALSE(fWindow->CloseAllDocuments(true, false));
    EXPECT_EQ(fWindow->Documents().Pages().size(), 3) << "the rightmost, answered first, stays too";
    EXPECT_EQ(pages[2]->Abandoned, 1) << "and takes its document back";
    EXPECT_EQ(pages[0]->Abandoned + pages[1]->Abandoned, 0);
    EXPECT_EQ(fSettings.FilesFromLastTime2, QStringLiteral("/fonts/earlier.ttf?-1")) << "nothing closed";
    // Starts the counting anew, so that closing the window itself meets the same refusal at its
    // second question.
    fQuestions = 0;
    fWindow->close();
    EXPECT_TRUE(fWindow->isVisible()) << "a document refused, the program keeps running";
    EXPECT_EQ(fWindow->Documents().Pages().size(), 3);
    // The next questions are numbers 3, 4 and 5, none of which is 2, so this time each page
    // agrees.
    fQuestions = 2;
    EXPECT_TRUE(fWindow->CloseAllDocuments(true, false));
    // The stored list is in tab order although the questions run from the right. Entries are
    // separated by semicolons and end in a question mark and a number, here -1. A path with
    // quotation marks is put in quotes as a whole, with the inner marks doubled.
    EXPECT_EQ(fSettings.FilesFromLastTime2,
              QStringLiteral("/fonts/first.ttf?-1;/fonts/second.ttf?-1;\"/fonts/my \"\"best\"\" font.otf?-1\""));
}

// Three documents, the middle one modified and the active one: its question
// comes while all three are open, and the answer decides for all of them.
// Closed, the panels let go of the documents at once.
TEST_F(UpdateCycleTest, CloseAllAsksTheModifiedDocumentBeforeClosingAny)
{
    // The fake page reports just whether it may be closed, so "Yes" and "No" behave alike here:
    // either answer lets the close go on, and only "Cancel" stops it.
    const struct {
        const char *Answer;
        bool Closes;
    } cases[] = {{"Cancel", false}, {"Yes", true}, {"No", true}};
    // What the panels show; the refresher that sets it outlives each case.
    IFrameFont *shown = nullptr;
    fWindow->SetPanelRefresher(QStringLiteral("dpFontProperties"),
                               [&](TModelChanges) { shown = fWindow->ActiveFormInfo().ActiveDocument(); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Answer);
        QList<TFakeDocumentPanel *> pages;
        for (TFakeFrameFont &font : fFonts)
            pages.append(AddDocument(font));
        // Stays at -1 if the page is not asked at all, which then fails the comparison with 3.
        int openAtQuestion = -1;
        pages[1]->Answer = [&](bool aForce) {
            EXPECT_FALSE(aForce);
            openAtQuestion = int(fWindow->Documents().Pages().size());
            return c.Closes;
        };
        Focus(pages[1]->Edit);
        // Sets the starting value by hand, so that a later null can come only from a refresh that
        // ran during the close.
        shown = fWindow->ActiveFormInfo().ActiveDocument();
        fWindow->Command(QStringLiteral("miFileCloseAll"))->trigger();
        EXPECT_EQ(openAtQuestion, 3);
        if (!c.Closes) {
            EXPECT_EQ(fWindow->Documents().Pages().size(), 3);
            EXPECT_EQ(pages[2]->Abandoned, 1);
            EXPECT_EQ(fWindow->ActiveFormInfo().FrameFont(), &fFonts[1]);
            EXPECT_EQ(shown, &fFonts[1]) << "the panels still show the same document";
            EXPECT_EQ(fWindow->Documents().ActivePage(), pages[1]);
            // The answer function belongs to the cancelled round and expects an unforced question.
            // It is taken away before the forced close that clears the tabs for the next case.
            pages[1]->Answer = nullptr;
            fWindow->CloseAllDocuments(false, true);
            continue;
        }
        EXPECT_TRUE(fWindow->Documents().Pages().isEmpty());
        EXPECT_EQ(fWindow->ActiveFormInfo().FrameFont(), nullptr);
        // The refresher has to run again once the documents are gone. Otherwise the panels would
        // go on holding a pointer to a font that is no longer open.
        EXPECT_EQ(shown, nullptr) << "the panels show no closed document";
    }
}

TEST_F(UpdateCycleTest, TemplatesAreNotRememberedAndTabOrderIsKept)
{
    TFakeFrameFont (&fonts)[3] = fFonts;
    fonts[0].FileName = QStringLiteral("/fonts/a.ttf");
    fonts[1].FileName = QStringLiteral("Font1.ttf");
    fonts[1].FromTemplate = true;
    fonts[2].FileName = QStringLiteral("/fonts/c.ttc");
    // The number shows up after the question mark in the stored list, "/fonts/c.ttc?2", while the
    // first font keeps the fake's -1. The font made from a template is left out, and the two
    // others stay in tab order.
    fonts[2].Number = 2;
    for (TFakeFrameFont &font : fonts)
        AddDocument(font);
    EXPECT_TRUE(fWindow->CloseAllDocuments(true, false));
    EXPECT_EQ(fSettings.FilesFromLastTime2, QStringLiteral("/fonts/a.ttf?-1;/fonts/c.ttc?2"));
}

TEST_F(UpdateCycleTest, PendingEditGoesToTheDocumentItWasTypedFor)
{
    TFakeFrameFont &first = fFonts[0], &second = fFonts[1];
    TFakeDocumentPanel *a = AddDocument(first);
    TFakeDocumentPanel *b = AddDocument(second);
    std::vector<std::pair<IFrameFont *, QWidget *>> commits;
    // Records which document and which control a pending edit is committed for. Returning true
    // reports the control as dealt with.
    fWindow->ControlCommitters = {[&commits](IFrameFont *aDocument, QWidget *aControl) {
        commits.emplace_back(aDocument, aControl);
        return true;
    }};
    Focus(a->Edit);
    // Moves the focus from the edit field to its own page. The one commit counted below also shows
    // that the first focus into the field committed nothing.
    Focus(a);
    ASSERT_EQ(commits.size(), 1u) << "moving within a document commits the control left";
    EXPECT_EQ(commits[0], std::make_pair(static_cast<IFrameFont *>(&first), a->Edit));
    Focus(a->Edit);
    commits.clear();
    // The focus is already in the second document when the window notices the change, so it has to
    // remember the document and the control that were active before. Taking the current document
    // would write the typed text into the wrong font.
    Focus(b->Edit);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0].first, &first) << "not the document the focus moved into";
    EXPECT_EQ(commits[0].second, a->Edit);
    commits.clear();
    Focus(b);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0], std::make_pair(static_cast<IFrameFont *>(&second), b->Edit));
}

TEST_F(UpdateCycleTest, CommandBracketHoldsCommitsAndActivation)
{
    TFakeFrameFont &first = fFonts[0], &second = fFonts[1];
    TFakeDocumentPanel *a = AddDocument(first);
    TFakeDocumentPanel *b = AddDocument(second);
    int commits = 0;
    fWindow->ControlCommitters = {[&commits](IFrameFont *, QWidget *) { return ++commits > 0; }};
    Focus(a->Edit);
    {
        // Opening the bracket commits the pending edit, so the command works on current data. As
        // long as it lives, a change of focus neither commits nor changes the active document,
        // which keeps a command on the document it was started for.
        TMainFormVeltrane::TCommandBracket bracket(*fWindow);
        EXPECT_EQ(commits, 1) << "opening the bracket commits first";
        Focus(b->Edit);
        EXPECT_EQ(fWindow->ActiveFormInfo().FrameFont(), &first);
    }
    // Neither the focus change inside the bracket nor the end of the bracket added a commit.
    EXPECT_EQ(commits, 1);
}

TEST_F(UpdateCycleTest, DraggingAToolPanelHoldsTheActivePanel)
{
    TFakeDocumentPanel *a = AddDocument(fFonts[0]);
    TFakeDocumentPanel *b = AddDocument(fFonts[1]);
    int commits = 0;
    fWindow->ControlCommitters = {[&commits](IFrameFont *, QWidget *) { return ++commits > 0; }};
    Focus(a->Edit);
    QDockWidget *transform = Panel(*fWindow, "dpTransform");
    // The click goes to the dock panel itself, at a point covered by its content, so it has to be
    // told from a drag by its position.
    QTest::mouseClick(transform, Qt::LeftButton, {}, transform->widget()->geometry().center());
    EXPECT_EQ(commits, 0) << "a click into the content is no drag";
    // A point near the corner, in the title bar. The button stays down until the release below,
    // and in between the active document is held, as it is inside a command bracket.
    QTest::mousePress(transform, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(commits, 1) << "the drag commits the pending edit first";
    Focus(b->Edit);
    EXPECT_EQ(fWindow->ActiveFormInfo().FrameFont(), &fFonts[0]);
    QTest::mouseRelease(transform, Qt::LeftButton, {}, QPoint(5, 5));
    // The focus change during the drag was held back, so it is announced again once the button is
    // up, and this time it takes effect.
    Focus(b->Edit);
    EXPECT_EQ(fWindow->ActiveFormInfo().FrameFont(), &fFonts[1]);
}

TEST_F(UpdateCycleTest, EnterCommitsAndEscapeRestores)
{
    Focus(AddDocument(fFonts[0])->Edit);
    QWidget *properties = Panel(*fWindow, "dpGlyphProperties")->widget();
    auto *edit = new QLineEdit(properties);
    edit->show();
    // Called after the field was added, since the call receives just the parent and has to find
    // the controls inside it.
    fWindow->SetAllGenericKeyPress(*properties);
    Focus(edit);
    std::vector<std::pair<IFrameFont *, QWidget *>> commits;
    fWindow->ControlCommitters = {[&commits](IFrameFont *aDocument, QWidget *aControl) {
        commits.emplace_back(aDocument, aControl);
        return true;
    }};
    // The edit field sits in a tool panel, yet the commit names the document that was active
    // before the focus moved there: that is the font the panel describes.
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_EQ(commits[0], std::make_pair(static_cast<IFrameFont *>(&fFonts[0]), static_cast<QWidget *>(edit)));
    fRefreshes.clear();
    // Escape restores by refreshing the panels from the document. The focus leaves the field in
    // the process, which normally commits, so the last check makes sure that this move does not.
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(fRefreshes["dpFontProperties"], 1);
    EXPECT_FALSE(edit->hasFocus());
    EXPECT_EQ(commits.size(), 1u) << "the abandoned text is not committed";
}

TEST_F(UpdateCycleTest, ProgressShowsInTheStatusBar)
{
    auto *progress = fWindow->findChild<QWidget *>(QStringLiteral("sppnl"));
    auto *bar = fWindow->findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    fWindow->ProgressBegun(nullptr);
    EXPECT_TRUE(progress->isVisible());
    fWindow->ProgressChanged(nullptr, QString(), 40);
    EXPECT_EQ(bar->value(), 40);
    // The bar keeps its state as a dynamic property holding the number of the enumeration value,
    // so that is what is compared; pause and error are followed by the return to normal.
    for (TApplicationProgressState state : {TApplicationProgressState::apsPause, TApplicationProgressState::apsError,
                                            TApplicationProgressState::apsNormal}) {
        fWindow->ProgressStateChanged(nullptr, state);
        EXPECT_EQ(bar->property("progressState").toInt(), int(state));
    }
    fWindow->ProgressEnded(nullptr);
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(UpdateCycleTest, StatusTextsOfTheActivePanel)
{
    TFakeFrameFont &font = fFonts[1];
    font.Glyphs = 1;
    Focus(AddDocument(font)->Edit);
    // A function and not a list, so that each check reads the fields anew.
    auto texts = [this] { return QStringList{fWindow->StatusText(0), fWindow->StatusText(1), fWindow->StatusText(2)}; };
    EXPECT_EQ(texts(), QStringList({"", "", "1 glyph"}));
    font.Glyphs = 300;
    font.Selected = 2;
    fWindow->UpdateMenuAndToolWindows({mcMenu});
    EXPECT_EQ(texts(), QStringList({"2 items selected", "", "300 glyphs"}));

    // The members are the hint, the coordinates, the colour mode and the element mode. The status
    // bar shows both texts on one line with outer blanks removed and inner runs of white space,
    // line breaks included, reduced to one blank: "x  =  10" becomes "x = 10".
    fGlyph.WindowStatus = {QStringLiteral("  Drag to move\r\nthe point  "), QStringLiteral("x  =  10"),
                           TColorEditMode::None, true};
    Focus(AddDocument(font, &fGlyph)->Edit);
    EXPECT_EQ(texts(), QStringList({"Drag to move the point", "x = 10", "Contour mode"}));
    struct TCase {
        TColorEditMode Mode;
        bool Element;
        const char *Third;
    };
    // Colour mode wins over the element flag: COLR with the flag set still reads "Color mode
    // COLR". Without a colour mode the flag decides between "Contour mode", seen above, and "Point
    // mode".
    for (const TCase &c : {TCase{TColorEditMode::None, false, "Point mode"}, TCase{TColorEditMode::COLR, true, "Color mode COLR"},
                           TCase{TColorEditMode::SVG, false, "Color mode SVG"}}) {
        fGlyph.WindowStatus.ColorMode = c.Mode;
        fGlyph.WindowStatus.ElementMode = c.Element;
        fWindow->UpdateMenuAndToolWindows({mcMenu});
        EXPECT_EQ(fWindow->StatusText(2), QString::fromLatin1(c.Third));
    }
    // The hint is still in WindowStatus, so the empty field shows that the window leaves it out on
    // purpose.
    EXPECT_EQ(fWindow->StatusText(0), QString()) << "colour mode shows no hint";
}

TEST_F(UpdateCycleTest, PreviewControlsAndTheCompositeButtonFollowTheRules)
{
    // A split button as the Tools toolbar holds it: its choices in its menu.
    auto *composites = new QAction(QStringLiteral("Complete Composites"), fWindow.get());
    composites->setObjectName(QStringLiteral("btnCompositesNew"));
    auto *choices = new QMenu(fWindow.get());
    for (auto [name, caption] : {std::pair{"btnCompositesNewAuto", "&Auto (recommended)"},
                                 std::pair{"btnCompositesNewAnchor", "Anchor &Based"},
                                 std::pair{"btnCompositesNewAnchorEx", "Anchor Based &Reposition"},
                                 std::pair{"btnCompositesNewCC", "&Composite Data"}})
        choices->addAction(QString::fromLatin1(caption))->setObjectName(QString::fromLatin1(name));
    composites->setMenu(choices);
    fWindow->findChild<QToolBar *>(QStringLiteral("tbTools"))->addAction(composites);
    const QStringList previewControls{"sePreviewSize", "cbFeatures", "edPreviewText"};
    // The panel itself goes grey without a feature set to show.
    auto previewEnabled = [this, &previewControls] {
        QList<bool> result;
        // isEnabledTo leaves the state of the panel itself out of the answer, so a control can
        // count as enabled although the grey panel around it disables it in practice.
        for (const QString &name : previewControls)
            result.append(fWindow->Preview().findChild<QWidget *>(name)->isEnabledTo(&fWindow->Preview()));
        return result;
    };

    // The setting counts the choices from 1: the value 3 stands for the third entry, which is
    // index 2 in the menu, and the button takes over that entry's caption. The value 1 further
    // down selects the first entry and takes the check mark off index 2.
    fSettings.CompleteCompositesAction = 3;
    fWindow->UpdateMenuAndToolWindows({mcMenu});
    EXPECT_EQ(previewEnabled(), QList<bool>({false, false, false}));
    EXPECT_EQ(composites->text(), QStringLiteral("Anchor Based &Reposition"));
    EXPECT_TRUE(choices->actions().at(2)->isChecked());
    Focus(AddDocument(fFonts[0])->Edit);
    EXPECT_EQ(previewEnabled(), QList<bool>({true, true, true}));
    fSettings.CompleteCompositesAction = 1;
    fWindow->UpdateMenuAndToolWindows({mcMenu});
    EXPECT_EQ(composites->text(), QStringLiteral("&Auto (recommended)"));
    EXPECT_FALSE(choices->actions().at(2)->isChecked());
}

// A document that opens while no window of the program is active keeps the
// keyboard focus it was given for when the window comes back; the window
// does not take the activation itself.
TEST_F(UpdateCycleTest, AWindowWithoutActivationGetsItBackWithTheDocumentsFocus)
{
    // Another window of the program has the keys while the document opens,
    // then goes, leaving no window active.
    auto other = std::make_unique<QWidget>();
    other->show();
    other->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
    TFakeDocumentPanel *overview = AddDocument(fFonts[0]);
    overview->Edit->setFocus();
    // Destroys the active window. No window of the program is active from here until
    // activateWindow below.
    other.reset();
    QCoreApplication::processEvents();
    QEvent posted(TMainFormVeltrane::ActiveFormChangeEvent);
    QCoreApplication::sendEvent(fWindow.get(), &posted);
    // The window's focusWidget is the child that gets the keys once the window is active, and it
    // can be read while the window is inactive. QApplication::focusWidget, checked at the end, is
    // the widget that has the keys now.
    EXPECT_EQ(fWindow->focusWidget(), overview->Edit);
    fWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fWindow.get()));
    EXPECT_EQ(QApplication::focusWidget(), overview->Edit);
}

TEST_F(UpdateCycleTest, QueuedFilesStartTheOpenTimerAtIdle)
{
    auto *timer = fWindow->findChild<QTimer *>(QStringLiteral("tmrOpenFiles"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    TScriptedDocumentUI ui;
    fWindow->SetDocumentUI(&ui);
    QStringList loaded;
    // The log line is used as the sign that a load was started, so the test does not depend on
    // whether the paths exist.
    fWindow->OnLogLine = [&loaded](const QString &aLine) {
        if (aLine.startsWith(QLatin1String("LoadFontFile ")))
            loaded.append(aLine);
    };
    {
        TMainFormVeltrane::TCommandBracket bracket(*fWindow);
        fWindow->QueueFilesToOpen({QStringLiteral("/fonts/a.ttf"), QStringLiteral("/fonts/b c.ttc?1")});
        QCoreApplication::processEvents();
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(timer->interval(), 400);
        // Longer than two intervals of 400 milliseconds, so the timer has fired while the command
        // was still in progress, and it has to stay active for a later try.
        QTest::qWait(900);
        EXPECT_TRUE(loaded.isEmpty()) << "a command in progress keeps the queue waiting";
        EXPECT_TRUE(timer->isActive());
    }
    // The bracket is closed now, so a following tick may load both files. The part after the
    // question mark is no longer in the logged name, and a name with a blank is logged like the
    // other one, in quotes.
    EXPECT_TRUE(QTest::qWaitFor([&loaded] { return loaded.size() == 2; }, 2000));
    EXPECT_FALSE(timer->isActive()) << "one tick empties the queue";
    EXPECT_EQ(loaded, QStringList({"LoadFontFile \"/fonts/a.ttf\"", "LoadFontFile \"/fonts/b c.ttc\""}));
    EXPECT_TRUE(fWindow->FilesToBeOpened().isEmpty());
    // The window lives on until TearDown, but ui and loaded end with this function, so both links
    // to them are cut here.
    fWindow->SetDocumentUI(nullptr);
    fWindow->OnLogLine = nullptr;
}

TEST_F(UpdateCycleTest, ClipboardChangesRefreshPasteOnceAtIdle)
{
    Focus(AddDocument(fFonts[0])->Edit);
    QAction *paste = fWindow->Command(QStringLiteral("miEditPaste"));
    ASSERT_FALSE(paste->isEnabled());
    fFonts[0].CommandStateValue.AllowPaste = true;
    // Counting starts after the page was opened and activated, as that may already have asked for
    // the command state.
    fFonts[0].CommandStateQueries = 0;
    // Two changes in a row with no events processed between them; the window may note them but
    // must not ask the document yet.
    QGuiApplication::clipboard()->setText(QStringLiteral("one"));
    QGuiApplication::clipboard()->setText(QStringLiteral("two"));
    EXPECT_EQ(fFonts[0].CommandStateQueries, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(fFonts[0].CommandStateQueries, 1) << "one update for both changes";
    EXPECT_TRUE(paste->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(fFonts[0].CommandStateQueries, 1);

    // Without the error this value would turn Paste off at the next update. As the query fails as
    // well, Paste staying on shows that the old state was kept and the new value not used.
    fFonts[0].CommandStateValue.AllowPaste = false;
    fFonts[0].CommandStateError = true;
    QGuiApplication::clipboard()->setText(QStringLiteral("three"));
    QCoreApplication::processEvents();
    EXPECT_EQ(fFonts[0].CommandStateQueries, 2);
    EXPECT_TRUE(paste->isEnabled()) << "a failed update is ignored and keeps the state";
    // Back to normal, so that updates while the window is being torn down do not run into the
    // error.
    fFonts[0].CommandStateError = false;
}

TEST_F(UpdateCycleTest, CtrlDigitTagsTheActiveGlyphWindowOnly)
{
    // The shortcuts live in a menu that is not shown. Text and keys are joined, so that entries
    // with the same caption can be told apart and the order is checked as well.
    QStringList shortcuts;
    for (QAction *item : fWindow->menuBar()->findChild<QMenu *>(QStringLiteral("miHS"))->actions())
        shortcuts.append(item->text() + QLatin1Char(' ') + item->shortcut().toString());
    EXPECT_EQ(shortcuts, QStringList({"Hidden Ctrl+1", "Hidden Ctrl+2", "Hidden Ctrl+3", "Hidden Ctrl+4", "Hidden Ctrl+5",
                                      "&Close CTRL+F4 Ctrl+F4", "&Close CTRL+W Ctrl+W", "Previous Layer Alt+,",
                                      "Next Layer Alt+.", "Cut Shift+Del", "Paste Shift+Ins", "&Redo Ctrl+Shift+Z",
                                      "Previous Tab Ctrl+Shift+Tab", "Next Tab Ctrl+Tab"}));

    TFakeDocumentPanel *overview = AddDocument(fFonts[1]);
    Focus(overview->Edit);
    QTest::keyClick(overview->Edit, Qt::Key_2, Qt::ControlModifier);
    EXPECT_TRUE(fGlyph.Tags.isEmpty()) << "an overview has no tag command";
    TFakeDocumentPanel *glyphWindow = AddDocument(fFonts[1], &fGlyph);
    Focus(glyphWindow->Edit);
    QTest::keyClick(glyphWindow->Edit, Qt::Key_1, Qt::ControlModifier);
    QTest::keyClick(glyphWindow->Edit, Qt::Key_5, Qt::ControlModifier);
    QTest::keyClick(glyphWindow->Edit, Qt::Key_3, Qt::ControlModifier);
    // The digit on the key is one higher than the tag's number: the keys 1, 5 and 3 arrive as 0, 4
    // and 2, in the order pressed.
    EXPECT_EQ(fGlyph.Tags, QList<int>({0, 4, 2}));
}

TEST_F(UpdateCycleTest, GlyphPropertiesCaptionFollowsALanguageChange)
{
    fGlyph.Name = QStringLiteral("Aacute");
    Focus(AddDocument(fFonts[1], &fGlyph)->Edit);
    QDockWidget *panel = Panel(*fWindow, "dpGlyphProperties");
    // Emptied by hand, so the caption checked below must have been written by the language change,
    // with the glyph's name put in again.
    panel->setWindowTitle(QString());
    fWindow->LanguageChanged(QStringLiteral("en"));
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Glyph Properties (Aacute)"));
    EXPECT_EQ(fWindow->Documents().Tabs().font(), fWindow->font()) << "the tabs write in the window's font";
}

// Builds the event in place for the caller, as Qt's events cannot be copied freely. It keeps a
// pointer to aData, which therefore has to outlive it.
QDropEvent DropOf(QMimeData &aData, QPoint aAt, Qt::DropAction aAction)
{
    return QDropEvent(aAt, aAction, &aData, Qt::LeftButton, Qt::NoModifier);
}

TEST_F(UpdateCycleTest, DroppedFilesJoinTheOpenQueue)
{
    QMimeData data;
    // The web address between the two files has to be left out of the queue without stopping the
    // file after it.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/fonts/Sample Sans.ttf")),
                  QUrl(QStringLiteral("https://example.org/remote.ttf")), QUrl::fromLocalFile(QStringLiteral("/fonts/b.otf"))});
    // A point over the status bar, away from the document area, as the window itself is to take
    // the drop.
    const QPoint at = fWindow->statusBar()->geometry().center();
    {
        QDialog modal(fWindow.get());
        modal.setModal(true);
        // Shown without a loop of its own, so the test goes on while the dialog blocks the window.
        // The inner scope destroys it before the drag is tried again.
        modal.show();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(fWindow.get(), &enter);
        EXPECT_FALSE(enter.isAccepted()) << "nothing is dropped while a modal dialog waits";
    }
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(fWindow.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    QDropEvent drop = DropOf(data, at, Qt::CopyAction);
    QCoreApplication::sendEvent(fWindow.get(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(fWindow->FilesToBeOpened(), QStringList({"/fonts/Sample Sans.ttf", "/fonts/b.otf"}));
    // Accepting a move would allow the source of the drag to remove the files afterwards, so the
    // same data is refused when it comes with that action.
    QDropEvent move = DropOf(data, at, Qt::MoveAction);
    QCoreApplication::sendEvent(fWindow.get(), &move);
    EXPECT_FALSE(move.isAccepted()) << "only a copy is accepted";
}

TEST_F(MainWindowTest, CustomColorsComeBackAndAreStoredAtClose)
{
    // The custom colours belong to the whole process, so traces of earlier tests are cleared
    // first. White is the value that counts as an empty place.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    // The letters A to P stand for the places 0 to 15, so Q lies outside and is ignored like the
    // broken lines. The digits are in the order blue, green, red: "102030" in place P is red 0x30,
    // green 0x20, blue 0x10.
    fSettings.CustomColors = QStringLiteral("ColorA=0000FF\nColorB=zz\nColorQ=00FF00\ngarbage\nColorP=102030\n");
    TMainFormVeltrane window;
    EXPECT_EQ(QColorDialog::customColor(0), QColor(0xFF, 0, 0)) << "blue first, as stored";
    EXPECT_EQ(QColorDialog::customColor(1), QColor(Qt::white)) << "a broken line is skipped";
    EXPECT_EQ(QColorDialog::customColor(15), QColor(0x30, 0x20, 0x10));
    // Place 2 is stored as ColorC, again with blue first, so 12 34 56 is written as "563412".
    QColorDialog::setCustomColor(2, QColor(0x12, 0x34, 0x56));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.close());
    EXPECT_EQ(fSettings.CustomColors, QStringLiteral("ColorA=0000FF\nColorC=563412\nColorP=102030"))
        << "white places are empty";
}

TEST_F(UpdateCycleTest, ATaggedGlyphWindowsTabShowsTheTagColour)
{
    TFakeFrameGlyph untagged{&fFonts[1]};
    untagged.Tag = QColor(Qt::blue);
    // The glyph has a tag colour of its own, so a missing blue frame can come only from the glyph
    // not being valid.
    untagged.ValidGlyph = false;
    fGlyph.Tag = QColor(Qt::red);
    AddDocument(fFonts[1]);
    AddDocument(fFonts[1], &fGlyph);
    AddDocument(fFonts[1], &untagged);
    QTabBar &tabs = fWindow->Documents().Tabs();
    const QImage image = tabs.grab().toImage();
    // Wide limits instead of an exact colour, since the frame may be blended with the tab beneath
    // it. The points are tab bar coordinates used directly as pixels of the picture, which fits a
    // screen with one pixel per unit.
    auto reddish = [&image](QPoint aAt) {
        const QColor c = image.pixelColor(aAt);
        return c.red() > 150 && c.green() < 120 && c.blue() < 120;
    };
    auto bluish = [&image](QPoint aAt) {
        const QColor c = image.pixelColor(aAt);
        return c.blue() > 150 && c.red() < 120 && c.green() < 120;
    };
    const QRect overview = tabs.tabRect(0), tagged = tabs.tabRect(1), invalid = tabs.tabRect(2);
    EXPECT_TRUE(reddish(QPoint(tagged.center().x(), 2))) << "the frame's top edge";
    EXPECT_TRUE(reddish(QPoint(tagged.left(), tagged.center().y()))) << "the frame's left edge";
    EXPECT_FALSE(reddish(QPoint(overview.center().x(), 2)));
    EXPECT_FALSE(bluish(QPoint(invalid.center().x(), 2))) << "a window without a valid glyph shows no tag";
}

TEST_F(MainWindowTest, DockStyleIsKeptAtItsDefaultAfterAReset)
{
    // The same steps run with and without the reset to factory defaults. Either window starts with
    // the default style, and the one with the reset keeps it even when another style is asked for.
    for (bool reset : {false, true}) {
        fSettings.FactoryDefaults = reset;
        TMainFormVeltrane window;
        EXPECT_EQ(window.DockStyle(), QStringLiteral("VCLStyle"));
        const QPalette before = QApplication::palette();
        QPalette look = before;
        look.setColor(QPalette::Button, QColor(0x12, 0x34, 0x56));
        // UseDockStyle reads the application's palette at the time of the call. The palette is
        // shared by the whole process, so it is put back right after, and the checks see the
        // colours the window has taken for itself.
        QApplication::setPalette(look);
        window.UseDockStyle(QStringLiteral("VS2012Dark"));
        QApplication::setPalette(before);
        EXPECT_EQ(window.DockStyle(), reset ? QStringLiteral("VCLStyle") : QStringLiteral("VS2012Dark"));
        // One comparison for both rounds: the menu bar has the look's colour exactly when there
        // was no reset.
        EXPECT_EQ(window.menuBar()->palette().color(QPalette::Window) == QColor(0x12, 0x34, 0x56), !reset)
            << "the menu bar takes the look's button face";
    }
}

TEST_F(UpdateCycleTest, TabStatesTakeTheLooksColours)
{
    int overviewRefreshes = 0;
    fWindow->OnUpdateFrameFonts = [&overviewRefreshes] { ++overviewRefreshes; };
    AddDocument(fFonts[0]);
    AddDocument(fFonts[1]);
    const QPalette before = QApplication::palette();
    QPalette look = before;
    look.setColor(QPalette::Dark, QColor(40, 60, 80));
    look.setColor(QPalette::Button, QColor(200, 200, 200));
    look.setColor(QPalette::Light, QColor(255, 250, 5));
    look.setColor(QPalette::ButtonText, QColor(10, 20, 30));
    QApplication::setPalette(look);
    fWindow->UseDockStyle(QStringLiteral("VS2012"));
    QApplication::setPalette(before);
    // A change of the look also asks the overviews to redraw, once for the call and not once per
    // open document.
    EXPECT_EQ(overviewRefreshes, 1);
    struct TCase {
        TTabState State;
        QColor Start, Stop;
    };
    // Dark colours get lighter, light ones darker; each channel clamps.
    for (const TCase &c : {TCase{TTabState::Active, QColor(40, 60, 80), QColor(48, 68, 88)},
                           TCase{TTabState::NotActive, QColor(200, 200, 200), QColor(192, 192, 192)},
                           TCase{TTabState::Hot, QColor(255, 250, 5), QColor(247, 242, 0)}}) {
        // The start colours come from the palette roles Dark, Button and Light, and the stop
        // colours lie 8 away in each channel: 40 becomes 48 and 200 becomes 192, while 5 stops at
        // 0 instead of going below it.
        const TTabStateLook &state = fWindow->Documents().TabStateLook(c.State);
        EXPECT_EQ(state.StartColor, c.Start) << int(c.State);
        EXPECT_EQ(state.StopColor, c.Stop) << int(c.State);
        EXPECT_EQ(state.FontColor, QColor(10, 20, 30)) << int(c.State);
    }
    QTabBar &tabs = fWindow->Documents().Tabs();
    // The second document was opened last and is the current tab, so tab 1 is expected in the
    // active colours and tab 0 in the inactive ones.
    ASSERT_EQ(tabs.currentIndex(), 1);
    const QImage image = tabs.grab().toImage();
    // Allows a difference of 2 per channel, because a gradient's first and last pixel rows need
    // not have exactly the start and stop colours. The points are 3 pixels in from the tab's left
    // edge, clear of its border.
    auto near = [](const QColor &aSeen, const QColor &aExpected) {
        return std::abs(aSeen.red() - aExpected.red()) <= 2 && std::abs(aSeen.green() - aExpected.green()) <= 2 &&
               std::abs(aSeen.blue() - aExpected.blue()) <= 2;
    };
    const QRect active = tabs.tabRect(1), other = tabs.tabRect(0);
    EXPECT_TRUE(near(image.pixelColor(active.left() + 3, active.top()), QColor(40, 60, 80)))
        << image.pixelColor(active.left() + 3, active.top()).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(active.left() + 3, active.bottom()), QColor(48, 68, 88)));
    EXPECT_TRUE(near(image.pixelColor(other.left() + 3, other.top()), QColor(200, 200, 200)));
}

TEST_F(UpdateCycleTest, MovingToAnotherScreenRescalesTheTabs)
{
    QFont larger = fWindow->font();
    // Seven points more, so that the font surely differs from the one the tabs had.
    larger.setPointSize(larger.pointSize() + 7);
    fWindow->setFont(larger);
    // The event Qt sends to a window that has moved to another screen; sending it by hand spares
    // the test a second screen.
    QEvent moved(QEvent::ScreenChangeInternal);
    QCoreApplication::sendEvent(fWindow.get(), &moved);
    EXPECT_EQ(fWindow->Documents().Tabs().font(), larger);
    // Updates may be switched off while the bars are rescaled, and a bar left that way would no
    // longer repaint.
    for (QToolBar *toolbar : fWindow->findChildren<QToolBar *>())
        EXPECT_TRUE(toolbar->updatesEnabled()) << toolbar->objectName().toStdString();
}

} // namespace

TEST_F(UpdateCycleTest, F4HidesAndShowsTheGlyphProperties)
{
    TFakeDocumentPanel *overview = AddDocument(fFonts[0]);
    Focus(overview->Edit);
    QDockWidget *panel = Panel(*fWindow, "dpGlyphProperties");
    ASSERT_TRUE(panel->isVisible());
    QTest::keyClick(overview->Edit, Qt::Key_F4);
    EXPECT_FALSE(panel->isVisible());
    QTest::keyClick(overview->Edit, Qt::Key_F4);
    EXPECT_TRUE(panel->isVisible());
    // Ctrl+F2 reaches the window from a glyph window too.
    TFakeDocumentPanel *glyphWindow = AddDocument(fFonts[0], &fGlyph);
    Focus(glyphWindow->Edit);
    QDockWidget *properties = Panel(*fWindow, "dpFontProperties");
    // Whether Font Properties is open at this point does not matter here: the first key press has
    // to turn the state round and the second has to bring it back.
    const bool shown = properties->isVisible();
    QTest::keyClick(glyphWindow->Edit, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_NE(properties->isVisible(), shown);
    QTest::keyClick(glyphWindow->Edit, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_EQ(properties->isVisible(), shown);
}

TEST_F(UpdateCycleTest, PanelAndToolbarItemsAreCheckedBeforeTheirMenusOpen)
{
    QMenu *panels = fWindow->findChild<QMenu *>(QStringLiteral("miViewPanels"));
    ASSERT_NE(panels, nullptr);
    QStringList captions;
    for (QAction *item : panels->actions())
        captions.append(item->isSeparator() ? QStringLiteral("-") : item->text());
    EXPECT_EQ(captions, QStringList({"&Font Properties", "&Masters and Layers", "Va&riations", "&Glyph Properties",
                                     "&Transform", "&Validation", "Previe&w", "&Background", "&Samples", "-", "&Anchors",
                                     "&Palette", "M&embers"}));
    // The panels are changed directly and not through their menu items, so the check marks can be
    // right only if the call below reads the state of the panels.
    Panel(*fWindow, "dpMasters")->hide();
    Panel(*fWindow, "dpTransform")->show();
    fWindow->SubmenuPopupPanels();
    EXPECT_FALSE(fWindow->Command(QStringLiteral("acPanelsMasters"))->isChecked());
    EXPECT_TRUE(fWindow->Command(QStringLiteral("acPanelsTransformation"))->isChecked());

    // Hidden the same way, without its menu item. The Grid bar still has commands, so the item
    // stays on offer and just loses its check mark.
    fWindow->findChild<QToolBar *>(QStringLiteral("tbGrid"))->hide();
    fWindow->Command(QStringLiteral("acToolbarsLock"))->trigger();
    EXPECT_TRUE(fSettings.LockToolbars);
    EXPECT_FALSE(fWindow->findChild<QToolBar *>(QStringLiteral("tbStandard"))->isMovable());
    fWindow->SubmenuPopupToolbars();
    EXPECT_FALSE(fWindow->Command(QStringLiteral("acToolbarsGrid"))->isChecked());
    EXPECT_TRUE(fWindow->Command(QStringLiteral("acToolbarsStandard"))->isChecked());
    EXPECT_TRUE(fWindow->Command(QStringLiteral("acToolbarsLock"))->isChecked());
    fWindow->Command(QStringLiteral("acToolbarsStatusbar"))->trigger();
    EXPECT_FALSE(fWindow->statusBar()->isVisible());
}

TEST_F(UpdateCycleTest, CtrlTabWrapsAroundTheTabs)
{
    TFakeDocumentPanel *pages[] = {AddDocument(fFonts[0]), AddDocument(fFonts[1]), AddDocument(fFonts[2])};
    Focus(pages[2]->Edit);
    ASSERT_EQ(fWindow->Documents().ActivePage(), pages[2]);
    struct TCase {
        Qt::KeyboardModifiers Keys;
        int Expected;
    };
    // Starting from the last of three tabs: forward wraps from 2 to 0, backward wraps from 0 to 2,
    // backward again goes to 1 and forward returns to 2. Both ends are crossed once.
    const TCase steps[] = {{Qt::ControlModifier, 0},
                           {Qt::ControlModifier | Qt::ShiftModifier, 2},
                           {Qt::ControlModifier | Qt::ShiftModifier, 1},
                           {Qt::ControlModifier, 2}};
    for (const TCase &step : steps) {
        // The key goes to whichever widget has the focus at that moment, since the focus moves
        // into another page with each step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, step.Keys);
        QCoreApplication::processEvents();
        EXPECT_EQ(fWindow->Documents().ActivePage(), pages[step.Expected]);
        EXPECT_EQ(fWindow->ActiveFormInfo().FrameFont(), &fFonts[step.Expected]);
    }
}

TEST_F(UpdateCycleTest, APlatformSchemeChangeReappliesOnlyAFollowingTheme)
{
    int applied = 0;
    fWindow->OnApplyTheme = [&applied] {
        ++applied;
        return QStringLiteral("VS2012Dark");
    };
    for (int mode : {0, 1, 3}) {
        // Mode 0 follows the platform, while 1 and 3 stand for a theme the user has chosen, which
        // a change of the platform must not touch.
        fSettings.ThemeMode = mode;
        applied = 0;
        QEvent change(QEvent::ThemeChange);
        QCoreApplication::sendEvent(fWindow.get(), &change);
        // Two events for one change: they have to end in a single new application of the theme
        // once the events are processed.
        QCoreApplication::sendEvent(fWindow.get(), &change);
        QCoreApplication::processEvents();
        EXPECT_EQ(applied, mode == 0 ? 1 : 0) << mode;
    }
    // The menu command applies the theme whatever the mode was before. The counter was set to 0
    // for mode 3 and stayed there, so 1 means one application. The name returned by OnApplyTheme
    // becomes the dock style.
    fWindow->Command(QStringLiteral("acThemeDark"))->trigger();
    EXPECT_EQ(fSettings.ThemeMode, 2);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(fWindow->DockStyle(), QStringLiteral("VS2012Dark"));
    EXPECT_TRUE(fWindow->Command(QStringLiteral("acThemeDark"))->isChecked());
    EXPECT_FALSE(fWindow->Command(QStringLiteral("acThemeAuto"))->isChecked());
}

TEST_F(UpdateCycleTest, SymbolFontConversionsAndNames)
{
    TScriptedDocumentUI ui;
    fWindow->SetDocumentUI(&ui);
    // This test needs a real font behind the fake document, as the conversion and the undo list
    // are those of the font manager.
    fFonts[0].Manager = CreateFontManager();
    TTrueTypeFontManager &manager = *fFonts[0].Manager;
    manager.SetUI(&ui);
    ASSERT_TRUE(manager.LoadFontFromFileEx(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"))).Succeeded());
    Focus(AddDocument(fFonts[0])->Edit);
    QAction *toUnicode = fWindow->Command(QStringLiteral("miToolsConvertFontToUnicode"));
    QAction *toSymbol = fWindow->Command(QStringLiteral("miToolsConvertFontToSymbol"));
    EXPECT_FALSE(toUnicode->isEnabled());
    EXPECT_TRUE(toSymbol->isEnabled());

    const int steps = manager.UndoRedoRepeat().UndoCount();
    // The answer has to be queued before the command runs, because the command asks its question
    // and uses the answer within trigger().
    ui.QueueAnswer(TMsgDlgBtn::mbNo);
    toSymbol->trigger();
    EXPECT_FALSE(manager.FontContainer().IsSymbol());
    // Refusing must leave no undo step either, or the user could undo something that did not
    // happen.
    EXPECT_EQ(manager.UndoRedoRepeat().UndoCount(), steps) << "No changes nothing";
    ui.QueueAnswer(TMsgDlgBtn::mbYes);
    toSymbol->trigger();
    EXPECT_TRUE(manager.FontContainer().IsSymbol());
    EXPECT_TRUE(toUnicode->isEnabled()) << "a symbol font offers only the conversion to Unicode";
    EXPECT_FALSE(toSymbol->isEnabled());

    TGlyphPropertyFields fields;
    fields.GlyphIndex = 3;
    fields.Name = [] { return QStringLiteral("A"); };
    fields.CodePoints = [] { return QStringLiteral("65"); };
    fWindow->FramePropertiesGenerateName(fields);
    ASSERT_FALSE(ui.Messages().isEmpty());
    EXPECT_EQ(ui.Messages().last(), QStringLiteral("Generate glyph name does not work with Symbol fonts"));
    fWindow->SetDocumentUI(nullptr);
}

// Alt+L opens the Tools menu; these letters reach one item each there.
TEST_F(UpdateCycleTest, ToolsMenuMnemonicsAreUnique)
{
    auto mnemonics = [](QMenu &aMenu) {
        // Collects the visible items by the letter after the first mark, in lower case because the
        // menu does not tell Alt+G from Alt+g. A mark at the very end of a caption has no letter
        // and is passed over.
        std::map<QChar, QStringList> items;
        for (QAction *item : aMenu.actions()) {
            const QString text = item->text();
            const qsizetype amp = text.indexOf(QLatin1Char('&'));
            if (item->isVisible() && amp >= 0 && amp + 1 < text.size())
                items[text.at(amp + 1).toLower()].append(text);
        }
        return items;
    };
    QMenu *tools = fWindow->menuBar()->findChild<QMenu *>(QStringLiteral("miTools"));
    EXPECT_EQ(tools->title(), QStringLiteral("Too&ls"));
    auto items = mnemonics(*tools);
    // A letter nobody uses gives an empty list here and so a readable failure, and two items
    // sharing a letter show up as a list of two.
    EXPECT_EQ(items[u'g'], QStringList({"&Grid Options..."}));
    EXPECT_EQ(items[u'l'], QStringList({"Guide&lines Options..."}));
    EXPECT_EQ(items[u'm'], QStringList({"&Metrics Options..."}));
    EXPECT_EQ(items[u'n'], QStringList({"Glyph &Names"}));
    auto names = mnemonics(*tools->findChild<QMenu *>(QStringLiteral("miToolsGlyphNames")));
    EXPECT_EQ(names[u'g'], QStringList({"&Generate"}));
}

// A caption marks one letter: a menu reacts to the first mark alone, and an
// item marking two would show a letter that does nothing. Alt+I, S reaches
// Insert Glyphs, Alt+I, G the composite glyph member.
TEST_F(UpdateCycleTest, MenuCaptionsMarkOneLetterEach)
{
    const QRegularExpression mark(QStringLiteral("&[^&]"));
    // Submenus are children of their menus, so this search covers them as well as the top level.
    for (QMenu *menu : fWindow->menuBar()->findChildren<QMenu *>())
        for (QAction *item : menu->actions())
            EXPECT_LE(item->text().count(mark), 1) << item->text().toStdString();
    QMenu *insert = fWindow->menuBar()->findChild<QMenu *>(QStringLiteral("miInsert"));
    std::map<QChar, QStringList> letters;
    for (QAction *item : insert->actions())
        if (const qsizetype amp = item->text().indexOf(QLatin1Char('&')); amp >= 0 && item->isVisible())
            letters[item->text().at(amp + 1).toLower()].append(item->objectName());
    EXPECT_EQ(letters[u's'], QStringList({"miInsertGlyphs"}));
    EXPECT_EQ(letters[u'g'], QStringList({"miAddCGM"}));
}

TEST_F(UpdateCycleTest, HelpWithoutItsFileSaysWhereItLooked)
{
    TScriptedDocumentUI ui;
    fWindow->SetDocumentUI(&ui);
    // The message appears only when the file is missing, so the test stops here if a help file is
    // installed at that place.
    ASSERT_FALSE(QFile::exists(TMainFormVeltrane::HelpFileName()));
    QTest::keyClick(fWindow.get(), Qt::Key_F1);
    ASSERT_EQ(ui.Messages().size(), 1);
    EXPECT_EQ(ui.Messages().first(), QStringLiteral("Karvello Veltrane could not open the help file %1.")
                                         .arg(TMainFormVeltrane::HelpFileName()));
    fWindow->SetDocumentUI(nullptr);
}

TEST_F(UpdateCycleTest, CustomToolsFollowTheExternalsSettings)
{
    // Three settings for three slots: the first has a program and a title, the second has neither,
    // the third a program without a title. The location decides whether the item is visible and
    // the title gives its caption, which may be empty.
    fSettings.ExternalsLocation1 = QStringLiteral("/usr/bin/true");
    fSettings.ExternalsTitle1 = QStringLiteral("True");
    fSettings.ExternalsLocation3 = QStringLiteral("/usr/bin/false");
    fWindow->UpdateCustomTools();
    struct TCase {
        const char *Name;
        bool Visible;
        const char *Caption;
    };
    for (const TCase &c : {TCase{"miToolsLaunchCustom1", true, "True"}, TCase{"miToolsLaunchCustom2", false, ""},
                           TCase{"miToolsLaunchCustom3", true, ""}}) {
        QAction *item = fWindow->Command(QString::fromLatin1(c.Name));
        EXPECT_EQ(item->isVisible(), c.Visible) << c.Name;
        EXPECT_EQ(item->text(), QString::fromLatin1(c.Caption)) << c.Name;
    }
}

TEST_F(UpdateCycleTest, CommandsWaitingForTheirDialogsSaySo)
{
    TScriptedDocumentUI ui;
    fWindow->SetDocumentUI(&ui);
    for (const char *name : {"miToolsOptions", "miHelpAbout", "miToolsCustom", "miHelpCheckforUpdates"})
        fWindow->Command(QString::fromLatin1(name))->trigger();
    EXPECT_EQ(ui.Messages(), QStringList({"Options is not available yet.", "About is not available yet.",
                                          "Configure Externals is not available yet.",
                                          "Check for Updates is not available yet."}));
    fWindow->SetDocumentUI(nullptr);
}

TEST_F(UpdateCycleTest, TheGlyphPanelsAutoCompleteButtons)
{
    TGlyphNames list;
    list.LoadFromFile(test::sourcePath(QStringLiteral("data/glyphlist.dat")));
    GlobalGlyphList = &list;
    GlobalGlyphNames = &list;
    // An ASSERT below may leave the function early, so the global pointers are cleared by a guard.
    // It is declared after the list and therefore runs before the list is destroyed.
    const auto reset = qScopeGuard([] {
        GlobalGlyphList = nullptr;
        GlobalGlyphNames = nullptr;
    });
    fFonts[0].Manager = CreateFontManager();
    TTrueTypeFontManager &manager = *fFonts[0].Manager;
    ASSERT_TRUE(manager.LoadFontFromFileEx(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"))).Succeeded());
    Focus(AddDocument(fFonts[0])->Edit);
    const int steps = manager.UndoRedoRepeat().UndoCount();

    QString codePointField = QStringLiteral("0");
    // CodePoints is left unset on purpose to go with glyph 0: for .notdef the command has nothing
    // to read or look up and just clears the field, without an undo step.
    TGlyphPropertyFields notdef;
    notdef.GlyphIndex = 0;
    notdef.Name = [] { return QStringLiteral(".notdef"); };
    notdef.SetCodePoints = [&codePointField](const QString &aText) { codePointField = aText; };
    fWindow->FramePropertiesGenerateCodePoint(notdef);
    EXPECT_EQ(codePointField, QString()) << ".notdef only empties the field";
    EXPECT_EQ(manager.UndoRedoRepeat().UndoCount(), steps);

    const int smiley = manager.FontContainer().GlyphIndexByCodepoint(0x263A);
    // Index 0 is the glyph for missing characters, so a result of 0 would mean that the font has
    // no such character and the rest of the test would rename the wrong glyph.
    ASSERT_GT(smiley, 0);
    TGlyphPropertyFields fields;
    fields.GlyphIndex = smiley;
    fields.Name = [] { return QStringLiteral("old"); };
    // The name is made from what the field holds and not from the glyph's own code point 0x263A. A
    // code point with more than four hexadecimal digits takes the prefix "u", which gives
    // "u10FFFD", and the renaming is one undo step.
    fields.CodePoints = [] { return QStringLiteral("0x10FFFD"); };
    fWindow->FramePropertiesGenerateName(fields);
    EXPECT_EQ(manager.FontContainer().Items(smiley)->Name(), QStringLiteral("u10FFFD"));
    EXPECT_EQ(manager.UndoRedoRepeat().UndoCount(), steps + 1);
}

namespace {

// A worker that does nothing but wait for its cancellation, so a progress dialog running it stays
// open until something stops it.
class WaitingWorker : public TProgressThreadEx {
public:
    WaitingWorker() : TProgressThreadEx(QStringLiteral("WaitingWorker")) {}
    void DoWork() override
    {
        Running = true;
        // Asks every 5 milliseconds whether it should stop. Without an abort the loop does not
        // end, so Ended becoming true proves that the abort arrived and that the work was left in
        // the regular way.
        while (!CheckAbort())
            TThreadEx::SleepFor(5);
        Ended = true;
    }
    // Written by the worker's thread and read by the test's thread, hence atomic.
    std::atomic<bool> Running{false};
    std::atomic<bool> Ended{false};
};

// A termination signal closes the window while a progress dialog's worker
// reads a document: the close waits beneath the dialog, stops the worker and
// ends the window only once the dialog's caller has it back.
TEST_F(MainWindowTest, ACloseDuringAProgressDialogStopsItsWorkerAndWaitsForIt)
{
    TMainFormVeltrane window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WaitingWorker worker;
    bool visibleAfterClose = false;
    // ExecuteProgressDialog below does not return while the worker runs, so the closing has to be
    // scheduled before it. The timer fires inside the dialog's event loop and waits there until
    // the worker is really at work.
    QTimer::singleShot(0, &window, [&] {
        ASSERT_TRUE(QTest::qWaitFor([&] { return worker.Running.load(); }, 10000));
        window.close();
        // Noted right after close(), from beneath the dialog: the window must still be there,
        // because the caller of the dialog goes on using it.
        visibleAfterClose = window.isVisible();
    });
    TActionStatus status;
    ExecuteProgressDialog(&window, &worker, QStringLiteral("Working"), status);
    EXPECT_TRUE(visibleAfterClose) << "closed beneath the progress dialog";
    EXPECT_TRUE(worker.Ended.load());
    EXPECT_TRUE(window.isVisible()) << "the close waits for the dialog's caller";
    // The postponed close is carried out once events are processed again, which qWaitFor does
    // while it waits.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 5000)) << "the close comes back";
}

} // namespace
