/*
 * Presents the colour layers of the active glyph in a grid with a toolbar and a popup menu for
 * changing them. SetData finds the manager and glyph, fills the grid and calls UpdateCommands,
 * which also runs after each selection change the grid reports. The popup items trigger the
 * toolbar actions, and those go through Command, which hands the glyph index to the controller and
 * then calls OnGlyphChanged. The install function ties that callback to the window's font refresh
 * and registers SetData as the panel's refresher.
 */
#include "gui/panels/GlyphMembersFrame.h"

#include "document/ColorGlyphs.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/ProjectHolder.h"
#include "document/TrueTypeFontManager.h"
#include "gui/glyphedit/FrameGlyph.h"
#include "gui/panels/ActiveGlyph.h"
#include "gui/panels/GlyphMemberListView.h"
#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/MainFrm.h"
#include "model/variations/BaseLayerInstance.h"

#include <QAction>
#include <QDockWidget>
#include <QEvent>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace vt {

namespace {

// The owner becomes the action's parent and deletes it. The caption doubles as tooltip and status
// tip once its mnemonic mark is gone, so "Move D&own" gives the hint "Move Down".
QAction *NewCommand(QObject &aOwner, const char *aName, const QString &aCaption)
{
    auto *action = new QAction(aCaption, &aOwner);
    action->setObjectName(QString::fromLatin1(aName));
    QString hint = aCaption;
    hint.remove(QLatin1Char('&'));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

// The desktop theme's picture of the command, the style's own without one.
QIcon CommandIcon(const QStyle &aStyle, const char *aThemeName, QStyle::StandardPixmap aFallback)
{
    return QIcon::fromTheme(QString::fromLatin1(aThemeName), aStyle.standardIcon(aFallback));
}

// The single selected member (-1 when none or several).
int SingleSelectedMember(const TGlyphContainer &aGlyph)
{
    const TColorGlyphs &members = aGlyph.ColorGlyphs();
    const TElementSelection &selected = members.ColorGlyphSelection();
    // The selection may hold an index that is no longer a layer, so a lone entry counts only if it
    // is valid.
    return selected.Count() == 1 && members.ValidIndex(selected.Items(0)) ? selected.Items(0) : -1;
}

// Entries outside the present layers are passed over, so a selection made up of stale indexes
// alone counts as nothing selected.
bool AnyMemberSelected(const TGlyphContainer &aGlyph)
{
    const TColorGlyphs &members = aGlyph.ColorGlyphs();
    for (int index : members.ColorGlyphSelection().List())
        if (members.ValidIndex(index))
            return true;
    return false;
}

} // namespace

TFrameGlyphMembers::TFrameGlyphMembers(QWidget *aParent) : TKVBaseFrame(aParent)
{
    setObjectName(QStringLiteral("FrameGlyphMembers"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbMembers = new QToolBar(this);
    tbMembers->setObjectName(QStringLiteral("tbMembers"));
    tbMembers->setToolButtonStyle(Qt::ToolButtonIconOnly);
    layout->addWidget(tbMembers);
    btnAddMember = NewCommand(*this, "btnAddMember", QStringLiteral("&Add Member"));
    btnDelMember = NewCommand(*this, "btnDelMember", QStringLiteral("&Delete Member"));
    btnMoveUp = NewCommand(*this, "btnMoveUp", QStringLiteral("Move &Up"));
    btnMoveDown = NewCommand(*this, "btnMoveDown", QStringLiteral("Move D&own"));
    tbMembers->addActions({btnAddMember, btnDelMember});
    tbMembers->addSeparator();
    tbMembers->addActions({btnMoveUp, btnMoveDown});

    pmMembers = new QMenu(this);
    pmMembers->setObjectName(QStringLiteral("pmMembers"));
    miAdd = NewCommand(*pmMembers, "miAdd", QStringLiteral("&Add Member"));
    miDelete = NewCommand(*pmMembers, "miDelete", QStringLiteral("&Delete Member"));
    miMoveUp = NewCommand(*pmMembers, "miMoveUp", QStringLiteral("&Move Up"));
    miMoveDown = NewCommand(*pmMembers, "miMoveDown", QStringLiteral("M&ove Down"));
    pmMembers->addActions({miAdd, miDelete});
    pmMembers->addSeparator();
    pmMembers->addActions({miMoveUp, miMoveDown});
    // The popup items do what their toolbar buttons do.
    for (auto [item, button] : {std::pair{miAdd, btnAddMember}, std::pair{miDelete, btnDelMember},
                                std::pair{miMoveUp, btnMoveUp}, std::pair{miMoveDown, btnMoveDown}})
        connect(item, &QAction::triggered, button, &QAction::trigger);
    // The enabled states are copied when the menu opens, which leaves UpdateCommands with just the
    // toolbar actions to maintain.
    connect(pmMembers, &QMenu::aboutToShow, this, [this] {
        for (auto [item, button] : {std::pair{miAdd, btnAddMember}, std::pair{miDelete, btnDelMember},
                                    std::pair{miMoveUp, btnMoveUp}, std::pair{miMoveDown, btnMoveDown}})
            item->setEnabled(button->isEnabled());
    });

    connect(btnAddMember, &QAction::triggered, this, [this] {
        Command([this](int aGlyphIndex) {
            TBaseLayerInstance layer;
            // The layer is read when the command runs, not when it is connected, so the added
            // member belongs to the layer active at that moment.
            layer.SetLayer(fActiveFormInfo->BaseLayer());
            fManager->ShowAddColorGlyphMember(layer, aGlyphIndex);
        });
    });
    connect(btnDelMember, &QAction::triggered, this,
            [this] { Command([this](int aGlyphIndex) { fManager->DeleteSelectedColorGlyphs(aGlyphIndex); }); });
    // Up in the grid means a higher layer index, because the topmost layer comes first; bringing a
    // member forward therefore moves its cell up.
    connect(btnMoveUp, &QAction::triggered, this,
            [this] { Command([this](int aGlyphIndex) { fManager->ColorGlyphOrder(aGlyphIndex, oaBringForward); }); });
    connect(btnMoveDown, &QAction::triggered, this,
            [this] { Command([this](int aGlyphIndex) { fManager->ColorGlyphOrder(aGlyphIndex, oaSendBackward); }); });
    fListView = new TGlyphMemberListView(this);
    fListView->SetCaptionsVisible(true);
    layout->addWidget(fListView, 1);
    fListView->OnItemContextMenu = [this](TGlyphListView &, const QPoint &aPos) { ShowPopup(aPos); };
    fListView->OnItemDblClick = [this](TGlyphListView &, TGlyphListItem *) { OpenMember(); };
    fListView->OnMemberSelectionChanged = [this] { UpdateCommands(); };
    // This comes after the actions and the grid exist, since StyleChanged sets the icons and
    // restyles the grid.
    StyleChanged();
    UpdateCommands();
}

TFrameGlyphMembers::~TFrameGlyphMembers() = default;

// Must run again whenever the active glyph or document changes, since the manager and glyph are
// kept as plain pointers until the next call. Without an active glyph the grid lets go of its
// font, and UpdateCommands disables the whole panel.
void TFrameGlyphMembers::SetData(shell::TActiveFormInfo *aActiveFormInfo)
{
    fActiveFormInfo = aActiveFormInfo;
    TActiveGlyph active = FindActiveGlyph(aActiveFormInfo);
    fManager = active.Manager;
    fGlyph = active.Glyph;
    if (fGlyph)
        fListView->SetGlyph(fManager->FontContainer(), TOpenContours(fManager->Project().OpenContours()),
                            aActiveFormInfo->BaseLayer(), *fGlyph);
    else
        fListView->NoFont();
    UpdateCommands();
}

void TFrameGlyphMembers::UpdateCommands()
{
    setEnabled(fGlyph != nullptr);
    // Stays -1 without a glyph, so the two range tests below fail before fGlyph is used.
    const int single = fGlyph ? SingleSelectedMember(*fGlyph) : -1;
    btnAddMember->setEnabled(fGlyph != nullptr);
    btnDelMember->setEnabled(fGlyph && AnyMemberSelected(*fGlyph));
    // Moving needs exactly one selected member with room on that side. With three layers, layer 0
    // can go up, layer 2 can go down and layer 1 can do both.
    btnMoveUp->setEnabled(single >= 0 && single < fGlyph->ColorGlyphs().Count() - 1);
    btnMoveDown->setEnabled(single > 0);
}

void TFrameGlyphMembers::Command(const std::function<void(int aGlyphIndex)> &aCommand)
{
    if (!fManager || !fGlyph)
        return;
    // The index is fetched at the time of the call and passed by value. The callback after it runs
    // whether or not the controller changed anything, as the commands report no result here.
    aCommand(fGlyph->GetGlyphIndex());
    if (OnGlyphChanged)
        OnGlyphChanged();
}

void TFrameGlyphMembers::ShowPopup(const QPoint &aGlobalPos)
{
    if (fGlyph)
        pmMembers->popup(aGlobalPos);
}

// Only a glyph window has a member to open; the overview has none.
void TFrameGlyphMembers::OpenMember()
{
    if (!fActiveFormInfo || !fActiveFormInfo->IsValidGlyph())
        return;
    // The cast yields null for a frame of another kind, and the double click then does nothing.
    if (auto *window = dynamic_cast<TFrameGlyph *>(fActiveFormInfo->FrameGlyph()))
        window->OpenSelection();
}

void TFrameGlyphMembers::FocusFirstField()
{
    fListView->setFocus(Qt::ShortcutFocusReason);
}

void TFrameGlyphMembers::StyleChanged()
{
    QPalette bar = tbMembers->palette();
    bar.setColor(QPalette::Window, palette().color(QPalette::Button));
    tbMembers->setPalette(bar);
    // The toolbar paints its Window colour, set above to the button colour, only when it fills its
    // own background.
    tbMembers->setAutoFillBackground(true);
    const QStyle &look = *style();
    btnAddMember->setIcon(CommandIcon(look, "list-add", QStyle::SP_FileDialogNewFolder));
    btnDelMember->setIcon(CommandIcon(look, "list-remove", QStyle::SP_TrashIcon));
    btnMoveUp->setIcon(CommandIcon(look, "go-up", QStyle::SP_ArrowUp));
    btnMoveDown->setIcon(CommandIcon(look, "go-down", QStyle::SP_ArrowDown));
    fListView->StyleChanged();
}

void TFrameGlyphMembers::changeEvent(QEvent *aEvent)
{
    TKVBaseFrame::changeEvent(aEvent);
    // StyleChanged sets the palette of the toolbar and not of this frame, so handling the event
    // here does not raise it again.
    if (aEvent->type() == QEvent::PaletteChange || aEvent->type() == QEvent::StyleChange)
        StyleChanged();
}

TFrameGlyphMembers *InstallGlyphMembersPanel(shell::TMainFormVeltrane &aWindow)
{
    // Without the dock there is nowhere to put the panel; the caller gets null and no services are
    // registered.
    if (!aWindow.findChild<QDockWidget *>(QStringLiteral("dpGlyphMembers")))
        return nullptr;
    auto *frame = new TFrameGlyphMembers(nullptr);
    frame->AfterConstruction();
    shell::PlaceInToolPanel(aWindow, "dpGlyphMembers", *frame);
    frame->OnGlyphChanged = [&aWindow] { aWindow.InvalidateActiveFont(); };
    // The active form info is asked for at each refresh, so the panel follows the window's current
    // glyph. The callbacks hold the frame by plain pointer and rely on it living as long as they
    // can be called.
    aWindow.SetPanelRefresher(QStringLiteral("dpGlyphMembers"),
                              [&aWindow, frame](TModelChanges) { frame->SetData(&aWindow.ActiveFormInfo()); });
    aWindow.SetPanelFocuser(QStringLiteral("dpGlyphMembers"), [frame] { frame->FocusFirstField(); });
    return frame;
}

} // namespace vt
