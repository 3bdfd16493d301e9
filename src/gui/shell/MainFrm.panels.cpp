// The View menu's panel, toolbar and theme commands, the toolbar docks'
// popup menu, the hidden shortcuts that switch document tabs, and how the
// window takes a new theme.
#include "gui/shell/MainFrm.h"

#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

namespace vt::shell {

namespace {

// One row of a menu of things to show or hide. Action becomes the object name by which the command
// is looked up later, and Target is the object name of the widget it switches.
struct TToggleDefinition {
    const char *Action;
    const char *Caption;
    QKeyCombination Shortcut;
    // Null for a command that switches no widget; among these rows that is the toolbar lock, which
    // both loops over ToolbarActions test for.
    const char *Target;
};

// A default shortcut means none.
constexpr QKeyCombination NoKey{};

// The order of the rows is the order in the menus, and FillPanelsMenu puts a separator before
// "acPanelsAnchors", so nine items stand above the line and three below. Each Target must name an
// existing dock panel, as the result of the lookup is dereferenced.
const TToggleDefinition PanelActions[] = {
    {"acPanelsFontProperties", "&Font Properties", Qt::CTRL | Qt::Key_F2, "dpFontProperties"},
    {"acPanelsMasters", "&Masters and Layers", Qt::CTRL | Qt::Key_F6, "dpMasters"},
    {"acPanelsVariations", "Va&riations", Qt::CTRL | Qt::Key_F7, "dpVariations"},
    {"acPanelsGlyphProperties", "&Glyph Properties", QKeyCombination(Qt::Key_F4), "dpGlyphProperties"},
    {"acPanelsTransformation", "&Transform", QKeyCombination(Qt::Key_F6), "dpTransform"},
    {"acPanelsValidation", "&Validation", QKeyCombination(Qt::Key_F7), "dpValidation"},
    {"acPanelsPreview", "Previe&w", QKeyCombination(Qt::Key_F8), "dpPreview"},
    {"acPanelsBackground", "&Background", QKeyCombination(Qt::Key_F9), "dpBackground"},
    {"acPanelsSamples", "&Samples", QKeyCombination(Qt::Key_F12), "dpSamples"},
    {"acPanelsAnchors", "&Anchors", Qt::SHIFT | Qt::Key_F4, "dpAnchors"},
    {"acPanelsPalette", "&Palette", Qt::SHIFT | Qt::Key_F2, "dpPalette"},
    {"acPanelsGlyphMembers", "M&embers", Qt::SHIFT | Qt::Key_F8, "dpGlyphMembers"},
};

// The separators before "acToolbarsStatusbar" and "acToolbarsLock" divide these rows into seven,
// two and one. "ChromeTabs1" is not searched for among the children: it stands for the tab bar of
// the document area.
const TToggleDefinition ToolbarActions[] = {
    {"acToolbarsStandard", "&Standard", NoKey, "tbStandard"},
    {"acToolbarsTools", "&Tools", NoKey, "tbTools"},
    {"acToolbarsDrawing", "&Drawing", NoKey, "tbDrawing"},
    {"acToolbarsOverview", "&Overview", NoKey, "tbOverview"},
    {"acToolbarsGlyph", "&Glyph", NoKey, "tbGlyph"},
    {"acToolbarsGrid", "G&rid", NoKey, "tbGrid"},
    {"acToolbarsAlignment", "&Align or Distribute", NoKey, "tbAlignment"},
    {"acToolbarsStatusbar", "Stat&us bar", NoKey, "sb"},
    {"acToolbarsTabbar", "Ta&b bar", NoKey, "ChromeTabs1"},
    {"acToolbarsLock", "&Lock Docked Toolbars", NoKey, nullptr},
};

struct TThemeDefinition {
    const char *Action;
    const char *Caption;
    const char *Hint;
    // Stored as it is in the ThemeMode setting. PlatformThemeChanged relies on 0 being the mode
    // that follows the platform.
    int Mode;
};

const TThemeDefinition ThemeActions[] = {
    {"acThemeAuto", "&Auto", "Use light or dark theme based on Windows settings", 0},
    {"acThemeLight", "&Light", "", 1},
    {"acThemeDark", "&Dark", "", 2},
    {"acThemeWindows", "Windows", "", 3},
};

// Makes a checkable command with an application-wide shortcut. The caller still has to add it to a
// menu or widget, since Qt runs the shortcut of an action only when some widget holds it.
QAction *NewAction(QObject *aOwner, const char *aName, const char *aCaption, QKeyCombination aShortcut)
{
    auto *action = new QAction(QString::fromUtf8(aCaption), aOwner);
    action->setObjectName(QString::fromLatin1(aName));
    if (aShortcut != NoKey)
        action->setShortcut(QKeySequence(aShortcut));
    // Glyph windows and floating panels pass these keys on to the window.
    action->setShortcutContext(Qt::ApplicationShortcut);
    // A click flips the mark by itself, whatever became of the panel or bar. The two SubmenuPopup
    // methods therefore set it from the real state each time a menu opens.
    action->setCheckable(true);
    return action;
}

// The panels' and the toolbars' items, with the separators of the View menu.
void FillPanelsMenu(QMenu &aMenu, const QList<QAction *> &aActions)
{
    // The View menu and the popup are both filled from the same actions, so caption, check mark
    // and visibility agree in the two.
    for (QAction *action : aActions) {
        if (action->objectName() == QLatin1String("acPanelsAnchors"))
            aMenu.addSeparator();
        aMenu.addAction(action);
    }
}

void FillToolbarsMenu(QMenu &aMenu, const QList<QAction *> &aActions)
{
    for (QAction *action : aActions) {
        if (action->objectName() == QLatin1String("acToolbarsStatusbar") ||
            action->objectName() == QLatin1String("acToolbarsLock"))
            aMenu.addSeparator();
        aMenu.addAction(action);
    }
}

} // namespace

// Builds the View commands, the popup for the toolbar areas and the hidden shortcuts. The dock
// panels and the menus "miView" and "miHS" must exist already: they are found by name and used
// without a test.
void TMainFormVeltrane::CreateViewCommands()
{
    QList<QAction *> panels;
    for (const TToggleDefinition &definition : PanelActions) {
        QAction *action = NewAction(this, definition.Action, definition.Caption, definition.Shortcut);
        QDockWidget *panel = findChild<QDockWidget *>(QString::fromLatin1(definition.Target));
        connect(action, &QAction::triggered, this, [this, panel] { TogglePanel(*panel, false); });
        // Panel commands are added to the window too, so their keys belong to it and not just to
        // the menus. The toolbar rows below have no keys and skip this step.
        addAction(action);
        panels.append(action);
    }
    QList<QAction *> toolbars;
    for (const TToggleDefinition &definition : ToolbarActions) {
        QAction *action = NewAction(this, definition.Action, definition.Caption, definition.Shortcut);
        // The lock row has no widget to switch and gets its own handler. For the others the name
        // is captured and resolved at each click.
        if (!definition.Target)
            connect(action, &QAction::triggered, this, [this] { ToggleLockToolbars(); });
        else
            connect(action, &QAction::triggered, this, [this, name = QString::fromLatin1(definition.Target)] {
                QWidget *bar = name == QLatin1String("ChromeTabs1") ? static_cast<QWidget *>(&fDocuments->Tabs())
                                                                    : findChild<QWidget *>(name);
                // isHidden is the bar's own state, regardless of whether the window is on screen,
                // so the bar simply changes to the opposite.
                bar->setVisible(bar->isHidden());
            });
        toolbars.append(action);
    }
    QMenu &view = *menuBar()->findChild<QMenu *>(QStringLiteral("miView"));
    QMenu *panelsMenu = view.addMenu(QStringLiteral("Panel&s"));
    panelsMenu->setObjectName(QStringLiteral("miViewPanels"));
    FillPanelsMenu(*panelsMenu, panels);
    QMenu *toolbarsMenu = view.addMenu(QStringLiteral("&Toolbars"));
    toolbarsMenu->setObjectName(QStringLiteral("miViewToolbars"));
    FillToolbarsMenu(*toolbarsMenu, toolbars);
    QMenu *theme = view.addMenu(QStringLiteral("T&heme"));
    theme->setObjectName(QStringLiteral("miViewTheme"));
    for (const TThemeDefinition &definition : ThemeActions) {
        // Lines before Light and before Windows leave three groups: Auto, then Light and Dark,
        // then Windows.
        if (definition.Mode == 1 || definition.Mode == 3)
            theme->addSeparator();
        QAction *action = NewAction(this, definition.Action, definition.Caption, NoKey);
        action->setStatusTip(QString::fromUtf8(definition.Hint));
        // The mode is stored before ChangeTheme runs, so whatever that calls finds the new choice
        // in the settings.
        connect(action, &QAction::triggered, this, [this, mode = definition.Mode] {
            if (TAppSettings *settings = AppSettings())
                settings->ThemeMode = mode;
            ChangeTheme();
        });
        theme->addAction(action);
    }

    auto *popup = new QMenu(this);
    popup->setObjectName(QStringLiteral("TBpmToolbars"));
    QMenu *popupToolbars = popup->addMenu(QStringLiteral("Toolbars"));
    popupToolbars->setObjectName(QStringLiteral("TBpmToolbarsToolbars"));
    FillToolbarsMenu(*popupToolbars, toolbars);
    QMenu *popupPanels = popup->addMenu(QStringLiteral("Panels"));
    popupPanels->setObjectName(QStringLiteral("TBpmToolbarsPanels"));
    FillPanelsMenu(*popupPanels, panels);
    // The marks are refreshed just before a menu shows, because panels and bars can also be closed
    // by other means than these commands.
    for (QMenu *menu : {panelsMenu, popupPanels})
        connect(menu, &QMenu::aboutToShow, this, [this] { SubmenuPopupPanels(); });
    for (QMenu *menu : {toolbarsMenu, popupToolbars})
        connect(menu, &QMenu::aboutToShow, this, [this] { SubmenuPopupToolbars(); });
    // The toolbar areas offer the popup instead of the default one.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // The position is in window coordinates, like the central widget's geometry. A click over the
    // documents brings up nothing here; one on the surrounding areas opens the popup, which needs
    // the position on the screen.
    connect(this, &QWidget::customContextMenuRequested, this, [this, popup](const QPoint &aPos) {
        if (!centralWidget()->geometry().contains(aPos))
            popup->popup(mapToGlobal(aPos));
    });

    QMenu &hidden = *menuBar()->findChild<QMenu *>(QStringLiteral("miHS"));
    // Second keys of the Edit menu's commands.
    for (auto [name, caption, key, command] :
         {std::tuple{"miHSCut", "Cut", Qt::SHIFT | Qt::Key_Delete, "miEditCut"},
          std::tuple{"miHSPaste", "Paste", Qt::SHIFT | Qt::Key_Insert, "miEditPaste"},
          std::tuple{"miHSRedo", "Redo", Qt::CTRL | Qt::SHIFT | Qt::Key_Z, "miEditRedo"}}) {
        QAction *action = NewAction(this, name, caption, key);
        // These run once and have no state to show, so the checkable setting from NewAction is
        // taken back.
        action->setCheckable(false);
        // The shortcut goes through the Edit menu's own item. While that item is disabled, the
        // second key does nothing either, and the rules for enabling it stay in one place.
        connect(action, &QAction::triggered, this, [this, original = QString::fromLatin1(command)] {
            if (QAction *item = Command(original); item && item->isEnabled())
                item->trigger();
        });
        hidden.addAction(action);
        addAction(action);
    }
    // The last value is the step given to SwitchTab: -1 for the tab before, 1 for the one after.
    for (auto [name, caption, key, step] : {std::tuple{"acTabPrevious", "Previous Tab", Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1},
                                            std::tuple{"acTabNext", "Next Tab", Qt::CTRL | Qt::Key_Tab, 1}}) {
        QAction *action = NewAction(this, name, caption, key);
        action->setCheckable(false);
        connect(action, &QAction::triggered, this, [this, step] { SwitchTab(step); });
        hidden.addAction(action);
        addAction(action);
    }
}

// Closes a panel that is shown, or shows it and moves the focus into it. With aForceShow a panel
// already shown is not closed but goes through the showing steps again.
void TMainFormVeltrane::TogglePanel(QDockWidget &aPanel, bool aForceShow)
{
    // Hidden rather than not visible: a panel of a window not shown yet counts as shown.
    if (!aPanel.isHidden() && !aForceShow) {
        aPanel.close();
        return;
    }
    ShowToolPanel(aPanel);
    // Shown by a command, a panel with fields is where the user types next.
    const auto focus = fPanelFocusers.find(aPanel.objectName());
    // Panels without a registered focuser, or with an empty one, are shown and the focus stays
    // where it was.
    if (focus == fPanelFocusers.end() || !focus->second)
        return;
    // A floating panel is a window of its own, and a field in it gets the keyboard only once that
    // window is active; hence this comes before the focuser runs.
    if (aPanel.isFloating())
        aPanel.activateWindow();
    focus->second();
}

// Unlike TogglePanel this leaves the focus alone, so the user can go on working in the document.
// The update afterwards announces a glyph change to the menus and tool windows.
void TMainFormVeltrane::ToggleGlyphPropertiesVisiblity()
{
    QDockWidget &panel = *findChild<QDockWidget *>(QStringLiteral("dpGlyphProperties"));
    if (!panel.isHidden())
        panel.close();
    else
        ShowToolPanel(panel);
    UpdateMenuAndToolWindows({mcGlyph});
}

// The setting is the state: it is flipped first and then applied to the toolbars that exist now,
// where locked means not movable. Without settings nothing changes.
void TMainFormVeltrane::ToggleLockToolbars()
{
    TAppSettings *settings = AppSettings();
    if (!settings)
        return;
    settings->LockToolbars = !settings->LockToolbars;
    for (QToolBar *toolbar : findChildren<QToolBar *>())
        toolbar->setMovable(!settings->LockToolbars);
}

void TMainFormVeltrane::SubmenuPopupPanels()
{
    // Every row of PanelActions has a target, so the null test of the toolbar version is not
    // needed. setChecked does not emit triggered, so marking an item does not toggle its panel.
    for (const TToggleDefinition &definition : PanelActions)
        Command(QString::fromLatin1(definition.Action))
            ->setChecked(!findChild<QDockWidget *>(QString::fromLatin1(definition.Target))->isHidden());
}

void TMainFormVeltrane::SubmenuPopupToolbars()
{
    for (const TToggleDefinition &definition : ToolbarActions) {
        QAction *action = Command(QString::fromLatin1(definition.Action));
        if (!definition.Target) {
            const TAppSettings *settings = AppSettings();
            action->setChecked(settings && settings->LockToolbars);
            continue;
        }
        const QString name = QString::fromLatin1(definition.Target);
        const QWidget *bar = name == QLatin1String("ChromeTabs1") ? static_cast<QWidget *>(&fDocuments->Tabs())
                                                                  : findChild<QWidget *>(name);
        action->setChecked(!bar->isHidden());
        // A bar with nothing on it is not offered.
        if (const auto *toolbar = qobject_cast<const QToolBar *>(bar))
            action->setVisible(!toolbar->actions().isEmpty());
    }
}

// Moves through the pages in a ring. With three pages, a step forward from index 2 goes to 0 and a
// step back from 0 goes to 2.
void TMainFormVeltrane::SwitchTab(int aStep)
{
    const QList<QWidget *> pages = fDocuments->Pages();
    if (pages.isEmpty())
        return;
    // The index is -1 when no page is active; forward then starts at the first page and back at
    // the last.
    const int active = pages.indexOf(fDocuments->ActivePage());
    int next = 0;
    if (aStep > 0)
        next = active < 0 || active == pages.size() - 1 ? 0 : active + 1;
    else
        next = active <= 0 ? int(pages.size()) - 1 : active - 1;
    BringPageForward(pages.at(next));
}

// Applies the theme mode held in the settings; callers store a new mode before they come here. The
// menus are updated last, after the style and colours have been set.
void TMainFormVeltrane::ChangeTheme()
{
    if (QWidget *focus = QApplication::focusWidget())
        focus->clearFocus();
    ProcessControl(true);
    // The handler is optional: its result selects the dock style, and without one the colours
    // alone are applied.
    if (OnApplyTheme)
        UseDockStyle(OnApplyTheme());
    else
        ApplyStyleColors();
    UpdateMenuAndToolWindows({mcMenu});
}

// The platform's colour scheme changed: a look that follows it is chosen
// again, any other keeps its style but takes the colours once more.
void TMainFormVeltrane::PlatformThemeChanged()
{
    const TAppSettings *settings = AppSettings();
    // Missing settings count as a mode that does not follow the platform, so just the colours are
    // taken again.
    if (settings && settings->ThemeMode == 0)
        ChangeTheme();
    else
        ApplyStyleColors();
}

} // namespace vt::shell
