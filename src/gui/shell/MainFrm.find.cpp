/*
 * Puts the find panel into its dock, adds the search commands to the Edit menu and fills the
 * overview toolbar with drop-down buttons. The docks, toolbars and menus are looked up by object
 * name, so they must exist before these methods run. Tables of captions and values drive the
 * drop-downs: an item captures its value for the click and also stores it as data, from which the
 * check marks are worked out when the menu opens. Grouping and sorting go to the frame of the
 * active document, while the caption type and the code-point notation go to the application
 * settings and are then announced through OnUpdateFrameFonts.
 */
#include "framework/ValueFormat.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/FindPanel.h"
#include "gui/shell/MainFrm.h"

#include <QComboBox>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::shell {

namespace {

// One menu entry: the caption, read as UTF-8, and the value applied when it is chosen. Table order
// is menu order.
template <class T> struct TChoice {
    const char *Caption;
    T Value;
};

const TChoice<TOverviewGrouping> GroupingChoices[] = {
    {"No Grouping", TOverviewGrouping::None},
    {"Default Grouping", TOverviewGrouping::Default},
    {"Advance Width", TOverviewGrouping::AdvanceWidth},
    {"Left Side Bearing", TOverviewGrouping::LeftSideBearing},
    {"Right Side Bearing", TOverviewGrouping::RightSideBearing},
};

const TChoice<TOverviewSorting> SortingChoices[] = {
    {"Glyph Name", TOverviewSorting::GlyphName},
    {"Glyph Index", TOverviewSorting::GlyphIndex},
    {"Code-point", TOverviewSorting::CodePoint},
    {"Advance Width", TOverviewSorting::AdvanceWidth},
    {"Left Side Bearing", TOverviewSorting::LeftSideBearing},
    {"Right Side Bearing", TOverviewSorting::RightSideBearing},
};

const TChoice<TGlyphCaptionType> CaptionChoices[] = {
    {"Glyph Name", gctGlyphName},   {"Glyph Index", gctGlyphIndex}, {"Code-points", gctCodePoint},
    {"Unicode Name", gctUnicodeName}, {"Character", gctCharacter},
};

// The toolbar owns the button and the button owns the menu. The menu is named after the button, so
// "miGlyphOverviewSorting" gives "miGlyphOverviewSortingMenu" and the two can be found separately.
QMenu *DropDown(QToolBar &aToolbar, const char *aName, const char *aCaption)
{
    auto *button = new QToolButton(&aToolbar);
    button->setObjectName(QString::fromLatin1(aName));
    button->setText(QString::fromUtf8(aCaption));
    // A click opens the menu at once, as the button has no action of its own.
    button->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(button);
    menu->setObjectName(QString::fromLatin1(aName) + QStringLiteral("Menu"));
    // setMenu does not take ownership; the parent given to the menu's constructor is what deletes
    // it.
    button->setMenu(menu);
    aToolbar.addWidget(button);
    return menu;
}

} // namespace

void TMainFormVeltrane::CreateFindPanel()
{
    QDockWidget *panel = findChild<QDockWidget *>(QStringLiteral("dpFind"));
    // The dock must already have its content widget, because the layout is installed on it.
    auto *layout = new QVBoxLayout(panel->widget());
    layout->setContentsMargins(0, 0, 0, 0);
    fFindPanel = new TFindPanel(fActiveFormInfo, panel->widget());
    layout->addWidget(fFindPanel);
    QMenu &edit = *menuBar()->findChild<QMenu *>(QStringLiteral("miEdit"));
    // The panel is shown and its window activated before the focus moves: a floating dock is a
    // window of its own and gets no keystrokes until it is active.
    QAction *search = AddCommand(edit, "acSearch", "&Find...", QKeySequence(Qt::CTRL | Qt::Key_F), [this, panel] {
        ShowToolPanel(*panel);
        panel->activateWindow();
        fFindPanel->FocusSearchText();
    });
    search->setStatusTip(QStringLiteral("Find a glyph"));
    // The toolbar is optional here. It shares the menu's action, so both follow the same enabled
    // state.
    if (QToolBar *standard = findChild<QToolBar *>(QStringLiteral("tbStandard")))
        standard->addAction(search);
    AddCommand(edit, "acSearchNext", "Find Ne&xt", QKeySequence(Qt::Key_F3),
               [this] { fFindPanel->Find(TFindAction::FindNext); });
    AddCommand(edit, "acSearchPrevious", "Find Previous", QKeySequence(Qt::SHIFT | Qt::Key_F3),
               [this] { fFindPanel->Find(TFindAction::FindPrevious); });
}

void TMainFormVeltrane::CreateOverviewDropDowns()
{
    QToolBar &toolbar = *findChild<QToolBar *>(QStringLiteral("tbOverview"));
    // Grouping and sorting act on the overview of the active document, also
    // from one of its glyph windows.
    QMenu *grouping = DropDown(toolbar, "miGlyphOverviewGrouping", "Glyph Grouping");
    for (const auto &choice : GroupingChoices) {
        // The active document is looked up at the click, not when the menu is built; without one
        // the click does nothing.
        QAction *item = grouping->addAction(QString::fromUtf8(choice.Caption), this, [this, value = choice.Value] {
            if (IFrameFont *frame = fActiveFormInfo.ActiveDocument())
                frame->SetGrouping(value);
        });
        // Qt flips the mark of a checkable item on every click, even on the current choice. The
        // aboutToShow handler below puts the marks right before they are seen again.
        item->setCheckable(true);
        item->setData(int(choice.Value));
    }
    QMenu *sorting = DropDown(toolbar, "miGlyphOverviewSorting", "Glyph Sorting");
    for (const auto &choice : SortingChoices) {
        QAction *item = sorting->addAction(QString::fromUtf8(choice.Caption), this, [this, value = choice.Value] {
            if (IFrameFont *frame = fActiveFormInfo.ActiveDocument())
                frame->SetSorting(value);
        });
        item->setCheckable(true);
        item->setData(int(choice.Value));
    }
    sorting->addSeparator();
    sorting->addAction(QStringLiteral("Toggle Sorting Order"), this, [this] {
        if (IFrameFont *frame = fActiveFormInfo.ActiveDocument()) {
            frame->ReverseSorting();
            UpdateMenuAndToolWindows({mcMenu});
        }
    })->setObjectName(QStringLiteral("miSortingOrderToggle"));
    // With no active document every item is unchecked.
    connect(grouping, &QMenu::aboutToShow, this, [this, grouping] {
        IFrameFont *frame = fActiveFormInfo.ActiveDocument();
        for (QAction *item : grouping->actions())
            item->setChecked(frame && item->data().toInt() == int(frame->Grouping()));
    });
    connect(sorting, &QMenu::aboutToShow, this, [this, sorting] {
        IFrameFont *frame = fActiveFormInfo.ActiveDocument();
        // The separator and the order toggle carry no data, which reads as 0; the isCheckable test
        // keeps them from matching a sorting whose value is 0.
        for (QAction *item : sorting->actions())
            item->setChecked(frame && item->isCheckable() && item->data().toInt() == int(frame->Sorting()));
    });

    // The caption under the cells is the same in every overview.
    QMenu *caption = DropDown(toolbar, "miGlyphOverviewCaption", "Glyph Caption");
    // An empty aType means automatic. It sets only the flag and leaves the stored type alone:
    // after "Character" and then "Automatic", GlyphCaptionType is still gctCharacter. The refresh
    // runs even when there are no settings.
    auto captionChosen = [this](std::optional<TGlyphCaptionType> aType) {
        if (TAppSettings *settings = AppSettings()) {
            settings->GlyphCaptionAuto = !aType;
            if (aType)
                settings->GlyphCaptionType = *aType;
        }
        if (OnUpdateFrameFonts)
            OnUpdateFrameFonts();
        UpdateMenuAndToolWindows({mcMenu});
    };
    // The empty braces make an empty optional, not the caption type with value 0.
    QAction *automatic = caption->addAction(QStringLiteral("Automatic"), this, [captionChosen] { captionChosen({}); });
    automatic->setCheckable(true);
    for (const auto &choice : CaptionChoices) {
        QAction *item = caption->addAction(QString::fromUtf8(choice.Caption), this,
                                           [captionChosen, value = choice.Value] { captionChosen(value); });
        item->setCheckable(true);
        item->setData(int(choice.Value));
    }
    // "Automatic" has no data and is recognized by its pointer. While the automatic flag is set,
    // the stored type is not marked, so one item at most is checked.
    connect(caption, &QMenu::aboutToShow, this, [caption, automatic] {
        const TAppSettings *settings = AppSettings();
        for (QAction *item : caption->actions())
            item->setChecked(settings && (item == automatic
                                              ? settings->GlyphCaptionAuto
                                              : !settings->GlyphCaptionAuto &&
                                                    item->data().toInt() == int(settings->GlyphCaptionType)));
    });

    // The code-point notation: offered in the View menu only as the form
    // defines it, hidden; its Ctrl+J would be "Set as Mask".
    QMenu *format = menuBar()->findChild<QMenu *>(QStringLiteral("miView"))->addMenu(QStringLiteral("Displa&y Format"));
    format->setObjectName(QStringLiteral("miDisplayFormat"));
    format->menuAction()->setVisible(false);
    format->menuAction()->setEnabled(false);
    // The number is what is stored in the settings and passed to SetDisplayMode: 0 for decimal, 1
    // for hexadecimal.
    const std::pair<const char *, int> notations[] = {{"&Decimal", 0}, {"&Hexadecimal", 1}};
    for (const auto &[text, notation] : notations)
        format->addAction(QString::fromUtf8(text), this, [this, notation] {
            // The setting and the display mode change first, so that the callback, the repainted
            // glyph windows and the menus that follow already meet the new notation.
            if (TAppSettings *settings = AppSettings())
                settings->CodePointNotation = notation;
            SetDisplayMode(uint8_t(notation));
            if (OnUpdateFrameFonts)
                OnUpdateFrameFonts();
            ForEachFontPanel([](IFrameFont &aFrame) { aFrame.InvalidateGlyphWindows(); });
            UpdateMenuAndToolWindows({mcAny});
        });
}

} // namespace vt::shell
