/*
 * Shows the anchors of the active glyph at its active layer as tree rows and turns clicks, keys
 * and typed coordinates into calls on the font manager. SetData takes in the active glyph, and
 * Rebuild fills the tree together with fView, whose entry i identifies the anchor of row i; the
 * edit handlers go from row to entry and look the anchor up again with FindAnchor. Selection flows
 * both ways between the tree and the glyph's AnchorSelection. Changes to anchors are reported
 * through OnGlyphChanged, and fAnchorUpdateCount keeps the panel from answering its own signals
 * meanwhile.
 */
#include "gui/panels/AnchorManagerFrame.h"

#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "framework/Exception.h"
#include "gui/panels/ActiveGlyph.h"
#include "gui/shell/ActivePanelInfo.h"
#include "gui/shell/MainFrm.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/GlyphAnchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VarAnchorLayers.h"
#include "model/outlines/PointSelection.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/variations/BaseLayer.h"

#include <QAction>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt {

namespace {

enum TAnchorColumn { acName, acType, acX, acY };

QAction *NewAction(QWidget &aOwner, const char *aName, const QString &aCaption, const QString &aHint)
{
    auto *action = new QAction(aCaption, &aOwner);
    action->setObjectName(QString::fromLatin1(aName));
    action->setToolTip(aHint);
    action->setStatusTip(aHint);
    return action;
}

// An anchor counts as used from one reference on, so Rebuild calls CountAnchorReferences before it
// asks for states. A null anchor gives arsMissing; a RefCount of 2 with AutoAttach set gives
// arsAutoUsed.
TAnchorRowState RowState(const TOTGPOSAnchor *aAnchor)
{
    if (!aAnchor)
        return arsMissing;
    const bool used = aAnchor->RefCount() >= 1;
    if (aAnchor->AutoAttach())
        return used ? arsAutoUsed : arsAuto;
    return used ? arsUserUsed : arsUser;
}

QIcon StateIcon(const QStyle &aStyle, TAnchorRowState aState)
{
    switch (aState) {
    case arsMissing:
        return aStyle.standardIcon(QStyle::SP_MessageBoxQuestion);
    case arsUser:
        return aStyle.standardIcon(QStyle::SP_DialogNoButton);
    case arsUserUsed:
        return aStyle.standardIcon(QStyle::SP_DialogYesButton);
    case arsAuto:
        return aStyle.standardIcon(QStyle::SP_ArrowRight);
    default:
        return aStyle.standardIcon(QStyle::SP_DialogApplyButton);
    }
}

} // namespace

// The panel's own changes reach it again through the main window's refresh:
// meanwhile it ignores its events.
class TAnchorManagerFrame::TUpdating {
public:
    // A count instead of a flag lets guards nest: the handlers react again once the last guard has
    // gone.
    explicit TUpdating(TAnchorManagerFrame &aFrame) : fFrame(aFrame) { ++fFrame.fAnchorUpdateCount; }
    ~TUpdating() { --fFrame.fAnchorUpdateCount; }
    TUpdating(const TUpdating &) = delete;
    TUpdating &operator=(const TUpdating &) = delete;

private:
    TAnchorManagerFrame &fFrame;
};

TAnchorManagerFrame::TAnchorManagerFrame(QWidget *aParent) : TKVBaseFrame(aParent)
{
    setObjectName(QStringLiteral("AnchorManagerFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbAnchors"));
    layout->addWidget(toolbar);
    acAddAnchor = NewAction(*this, "acAddAnchor", QStringLiteral("&Add"), QStringLiteral("Add anchor"));
    acDeleteAnchor = NewAction(*this, "acDeleteAnchor", QStringLiteral("&Delete"), QStringLiteral("Delete anchor"));
    acEdit = NewAction(*this, "acEdit", QStringLiteral("&Edit"), QStringLiteral("Edit Anchor"));
    acAnchorManager =
        NewAction(*this, "acAnchorManager", QStringLiteral("Anchor Manager"), QStringLiteral("Anchor manager"));
    acAnchorsShow = NewAction(*this, "acAnchorsShow", QStringLiteral("Show Anchors"), QStringLiteral("Show Anchors"));
    acAnchorsLock = NewAction(*this, "acAnchorsLock", QStringLiteral("Lock Anchors"), QStringLiteral("Lock Anchors"));
    for (QAction *action : {acAddAnchor, acDeleteAnchor, acEdit, acAnchorManager, acAnchorsShow, acAnchorsLock})
        toolbar->addAction(action);
    connect(acAddAnchor, &QAction::triggered, this, [this] { Add(); });
    connect(acDeleteAnchor, &QAction::triggered, this, [this] { Delete(); });
    connect(acEdit, &QAction::triggered, this, [this] { Edit(); });
    connect(acAnchorManager, &QAction::triggered, this, [this] { ShowManager(); });
    // The callback is looked up at each trigger, so it can be set after construction, as
    // InstallAnchorsPanel does; while unset, the action does nothing.
    connect(acAnchorsShow, &QAction::triggered, this, [this] {
        if (OnShowAnchors)
            OnShowAnchors();
    });
    connect(acAnchorsLock, &QAction::triggered, this, [this] {
        if (OnLockAnchors)
            OnLockAnchors();
    });

    vstAnchors = new QTreeWidget(this);
    vstAnchors->setObjectName(QStringLiteral("vstAnchors"));
    vstAnchors->setRootIsDecorated(false);
    vstAnchors->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vstAnchors->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                                QAbstractItemView::EditKeyPressed);
    vstAnchors->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("X"), QStringLiteral("Y")});
    const int widths[] = {125, 45, 55, 55};
    for (int i = 0; i < 4; ++i)
        vstAnchors->setColumnWidth(i, widths[i]);
    vstAnchors->headerItem()->setTextAlignment(acX, Qt::AlignRight | Qt::AlignVCenter);
    vstAnchors->headerItem()->setTextAlignment(acY, Qt::AlignRight | Qt::AlignVCenter);
    vstAnchors->setContextMenuPolicy(Qt::ActionsContextMenu);
    vstAnchors->addActions({acAddAnchor, acDeleteAnchor, acEdit});
    // Lets eventFilter see Insert and Enter before the tree handles them.
    vstAnchors->installEventFilter(this);
    layout->addWidget(vstAnchors, 1);
    connect(vstAnchors, &QTreeWidget::itemSelectionChanged, this, [this] { ListSelectionChanged(); });
    connect(vstAnchors, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *aItem, int aColumn) {
        ItemEdited(aItem, aColumn);
    });
    UpdateActions();
}

// Defined here, where TLayerInstance is a complete type: the header just declares it, and the
// unique_ptr fLayer needs the full type to delete it.
TAnchorManagerFrame::~TAnchorManagerFrame() = default;

bool TAnchorManagerFrame::IsMasterLayer() const
{
    return fLayer && fLayer->Layer() && fLayer->Layer()->IsMaster();
}

TFontMaster *TAnchorManagerFrame::ActiveMaster() const
{
    return IsMasterLayer() ? fLayer->Layer()->BaseLayer()->AsMaster() : nullptr;
}

// Searches the feature set anew on each call, so rows keep an identity instead of a pointer. Null
// without a manager, a glyph or a master layer.
TOTGPOSAnchor *TAnchorManagerFrame::FindAnchor(const TAnchorViewEntry &aEntry) const
{
    if (!fManager || !fGlyph || !IsMasterLayer())
        return nullptr;
    return fManager->FontContainer().GetFeatureSet().Anchors().FindAnchorById(
        fGlyph->GetGlyphIndex(), aEntry.AnchorClassIndex, aEntry.Mark, aEntry.ComponentIndex,
        fLayer->Layer()->BaseLayer());
}

void TAnchorManagerFrame::SetData(shell::TActiveFormInfo *aActiveFormInfo, bool aSelectionChangeOnly)
{
    // Stored even when the refresh is ignored, since ApplyPendingMove may hand it back to SetData
    // later.
    fActiveFormInfo = aActiveFormInfo;
    if (fAnchorUpdateCount > 0)
        return;
    TActiveGlyph active = FindActiveGlyph(aActiveFormInfo);
    // Compared before fGlyph is overwritten: existing rows may be kept only if they belong to the
    // same glyph.
    const bool sameGlyph = active.Glyph == fGlyph;
    fManager = active.Manager;
    fGlyph = active.Glyph;
    fLayer = std::move(active.Layer);
    setEnabled(fGlyph != nullptr);
    if (fGlyph) {
        Rebuild(aSelectionChangeOnly && sameGlyph);
    } else {
        TUpdating updating(*this);
        vstAnchors->clear();
        fView.clear();
    }
    UpdateActions();
}

// Needs fGlyph set. A full rebuild creates rows and fView entries in step; in both modes the
// selection is then copied from the glyph to the rows. With aSelectionChangeOnly the rows stay,
// which saves the recount and keeps the current row.
void TAnchorManagerFrame::Rebuild(bool aSelectionChangeOnly)
{
    // The setSelected calls below emit itemSelectionChanged; without the guard,
    // ListSelectionChanged would write a half-applied selection back to the glyph.
    TUpdating updating(*this);
    vstAnchors->setUpdatesEnabled(false);
    if (!aSelectionChangeOnly) {
        vstAnchors->clear();
        fView.clear();
        TOpenTypeFeatureSet &featureSet = fManager->FontContainer().GetFeatureSet();
        featureSet.CountAnchorReferences();
        TVarAnchorSetList *sets = nullptr;
        const TBaseLayer &shown = *fLayer->Layer()->BaseLayer();
        if (featureSet.Anchors().FindByGlyph(fGlyph->GetGlyphIndex(), sets) && sets) {
            for (int s = 0; s < sets->Count(); ++s) {
                const TVarAnchorSet &set = *sets->Items(s);
                const std::unique_ptr<TVarAnchorLayerInstance> instance = set.AnchorsLayers().InstanceNeededEx(shown);
                if (!instance || !instance->Layer())
                    continue;
                const TOTGPOSAnchorList &anchors = instance->Layer()->Anchors();
                for (int a = 0; a < anchors.Count(); ++a) {
                    const TOTGPOSAnchor *anchor = anchors.Items(a);
                    if (!IsValidAnchor(anchor))
                        continue;
                    // The component index is the position in the anchor list, not the row: if item
                    // 0 is not valid and item 1 is, the first row carries component 1. FindAnchor
                    // and the selection depend on this index.
                    const TAnchorViewEntry entry{set.AnchorClass()->Id(), set.Mark(), a};
                    fView.append(entry);
                    QString name = set.AnchorClass()->Name();
                    // Component 0 shows the bare class name: a class called top gives "top", then
                    // "top 1" for the next component. An instance that owns its layer adds a mark,
                    // as in "top 1 (+)".
                    if (a > 0)
                        name += QLatin1Char(' ') + QString::number(a);
                    if (instance->OwnsLayer())
                        name += QStringLiteral(" (+)");
                    auto *item = new QTreeWidgetItem(
                        {name, set.AnchorClassTypeName(), QString::number(anchor->XCoord()),
                         QString::number(anchor->YCoord())});
                    // An instance that owns its layer has the state read from its own anchor;
                    // otherwise the anchor is looked up in the feature set, which yields
                    // arsMissing off a master layer.
                    const TAnchorRowState state = instance->OwnsLayer() ? RowState(anchor) : RowState(FindAnchor(entry));
                    item->setData(acName, StateRole, int(state));
                    item->setIcon(acName, StateIcon(*style(), state));
                    item->setTextAlignment(acX, Qt::AlignRight | Qt::AlignVCenter);
                    item->setTextAlignment(acY, Qt::AlignRight | Qt::AlignVCenter);
                    // Only an anchor the user placed in a master moves here.
                    const bool editable = IsMasterLayer() && state != arsMissing && !anchor->AutoAttach();
                    // Tree items are not editable by default. The flag covers the whole row, while
                    // ItemEdited accepts just the X and Y columns.
                    if (editable)
                        item->setFlags(item->flags() | Qt::ItemIsEditable);
                    vstAnchors->addTopLevelItem(item);
                }
            }
        }
    }
    TAnchorSelection &selection = fGlyph->AnchorSelection();
    for (int i = 0; i < vstAnchors->topLevelItemCount() && i < fView.size(); ++i) {
        const TAnchorViewEntry &entry = fView.at(i);
        vstAnchors->topLevelItem(i)->setSelected(
            selection.AnchorSelectionExists(entry.AnchorClassIndex, entry.Mark, entry.ComponentIndex));
    }
    vstAnchors->setUpdatesEnabled(true);
}

void TAnchorManagerFrame::ListSelectionChanged()
{
    if (fAnchorUpdateCount > 0 || !fGlyph || !fManager)
        return;
    TUpdating updating(*this);
    TAnchorSelection selection;
    for (int i = 0; i < vstAnchors->topLevelItemCount() && i < fView.size(); ++i)
        if (vstAnchors->topLevelItem(i)->isSelected())
            selection.AddSelection(fView.at(i).AnchorClassIndex, fView.at(i).Mark, fView.at(i).ComponentIndex);
    // An equal selection is not assigned, which spares the font an update that would change
    // nothing.
    if (!selection.EqualAnchorSelection(fGlyph->AnchorSelection())) {
        TFontContainer &font = fManager->FontContainer();
        font.BeginUpdate();
        fGlyph->AnchorSelection().Assign(selection);
        font.EndUpdate();
    }
    UpdateActions();
}

// Turns a cell's new text into a pending move of the anchor. The guard test matters because
// itemChanged is emitted for changes made by code too, not just for typing.
void TAnchorManagerFrame::ItemEdited(QTreeWidgetItem *aItem, int aColumn)
{
    if (fAnchorUpdateCount > 0 || (aColumn != acX && aColumn != acY) || !IsMasterLayer())
        return;
    const int row = vstAnchors->indexOfTopLevelItem(aItem);
    if (row < 0 || row >= fView.size())
        return;
    const TAnchorViewEntry entry = fView.at(row);
    const TOTGPOSAnchor *anchor = FindAnchor(entry);
    if (!IsValidAnchor(anchor))
        return;
    bool ok = false;
    const int typed = aItem->text(aColumn).trimmed().toInt(&ok);
    // The column not edited keeps its coordinate. For an anchor at 120, 700, typing 150 under X
    // gives 150, 700; typing abc leaves ok false and gives 120, 700, which the next test takes as
    // no change.
    const int x = aColumn == acX && ok ? typed : anchor->XCoord();
    const int y = aColumn == acY && ok ? typed : anchor->YCoord();
    if (x == anchor->XCoord() && y == anchor->YCoord()) {
        // Not a number, or the same one: the cell shows the anchor again.
        TUpdating updating(*this);
        aItem->setText(aColumn, QString::number(aColumn == acX ? anchor->XCoord() : anchor->YCoord()));
        return;
    }
    // The glyph and master are recorded now, so a switch to another glyph before the timer fires
    // does not redirect the move.
    fChangeAnchor = {fGlyph, ActiveMaster(), entry, x, y};
    // The move runs after the editor has closed: the refresh it causes
    // rebuilds the list that the editor still belongs to.
    QTimer::singleShot(0, this, [this] { ApplyPendingMove(); });
}

void TAnchorManagerFrame::ApplyPendingMove()
{
    if (!fManager || !fChangeAnchor.Glyph)
        return;
    // Taken out and cleared before the call, so another timer that fires finds no glyph and
    // returns.
    const TChangeAnchor change = fChangeAnchor;
    fChangeAnchor = {};
    try {
        fManager->ModifyAnchor(*change.Glyph, change.Master, change.Entry.AnchorClassIndex, change.Entry.Mark,
                               change.Entry.ComponentIndex, change.X, change.Y);
    } catch (const std::exception &error) {
        // The move did not happen: say so, and show the anchor as it is.
        fManager->UI().ShowError(QString::fromUtf8(error.what()));
    }
    // Runs after a failure too, to replace the typed text with the anchor's real position. Without
    // a host callback the panel refreshes itself, passing false because cell texts are made only
    // in a full rebuild.
    if (OnGlyphChanged)
        OnGlyphChanged();
    else
        SetData(fActiveFormInfo, false);
}

// Add, Delete and Edit test these enabled states before they use fGlyph and fLayer, so the states
// act as preconditions and must be renewed whenever glyph, layer or selection changes.
void TAnchorManagerFrame::UpdateActions()
{
    const bool glyph = fGlyph != nullptr;
    const bool master = glyph && IsMasterLayer();
    const int selected = glyph ? int(vstAnchors->selectedItems().size()) : 0;
    acAddAnchor->setEnabled(master);
    acDeleteAnchor->setEnabled(master && selected >= 1);
    acEdit->setEnabled(master && selected == 1);
    for (QAction *action : {acAnchorManager, acAnchorsShow, acAnchorsLock})
        action->setEnabled(glyph);
}

void TAnchorManagerFrame::Add()
{
    if (fAnchorUpdateCount > 0 || !acAddAnchor->isEnabled())
        return;
    fManager->ShowAddAnchor(*fGlyph, fLayer->Layer()->BaseLayer(), 0, 0);
    if (OnGlyphChanged)
        OnGlyphChanged();
}

void TAnchorManagerFrame::Delete()
{
    if (!acDeleteAnchor->isEnabled())
        return;
    // No rows are passed: ListSelectionChanged has already copied the selected rows to the glyph's
    // own AnchorSelection.
    if (fManager->DeleteAnchors(*fGlyph, ActiveMaster()) && OnGlyphChanged)
        OnGlyphChanged();
}

void TAnchorManagerFrame::Edit()
{
    if (fAnchorUpdateCount > 0 || !acEdit->isEnabled())
        return;
    QTreeWidgetItem *current = vstAnchors->currentItem();
    const int row = current ? vstAnchors->indexOfTopLevelItem(current) : -1;
    if (row < 0 || row >= fView.size())
        return;
    const TAnchorViewEntry entry = fView.at(row);
    const TOTGPOSAnchor *anchor = FindAnchor(entry);
    // An automatically attached anchor is not edited here, the same rule by which Rebuild leaves
    // its cells read-only.
    if (!IsValidAnchor(anchor) || anchor->AutoAttach())
        return;
    {
        // The guard ends with this block: SetData ignores refreshes while it lives, so
        // OnGlyphChanged has to come after it.
        TUpdating updating(*this);
        fManager->EditAnchor(*fGlyph, ActiveMaster(), entry.AnchorClassIndex, entry.Mark, entry.ComponentIndex,
                             anchor->XCoord(), anchor->YCoord());
    }
    if (OnGlyphChanged)
        OnGlyphChanged();
}

void TAnchorManagerFrame::ShowManager()
{
    if (fAnchorUpdateCount > 0 || !fManager)
        return;
    fManager->ShowAnchorManager();
    if (OnGlyphChanged)
        OnGlyphChanged();
}

void TAnchorManagerFrame::FocusFirstField()
{
    vstAnchors->setFocus(Qt::ShortcutFocusReason);
    // NoUpdate makes the first row current for the keyboard without selecting it, so the glyph's
    // anchor selection stays as it is.
    if (!vstAnchors->currentItem() && vstAnchors->topLevelItemCount() > 0)
        vstAnchors->setCurrentItem(vstAnchors->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
}

// Returning true keeps the tree from acting on the key as well, even when Add or Edit finds its
// action disabled and does nothing.
bool TAnchorManagerFrame::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == vstAnchors && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(aEvent)->key();
        if (key == Qt::Key_Insert) {
            Add();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Edit();
            return true;
        }
    }
    return TKVBaseFrame::eventFilter(aWatched, aEvent);
}

// Returns null and changes nothing if the window has no dpAnchors dock.
TAnchorManagerFrame *InstallAnchorsPanel(shell::TMainFormVeltrane &aWindow)
{
    if (!aWindow.findChild<QDockWidget *>(QStringLiteral("dpAnchors")))
        return nullptr;
    auto *frame = new TAnchorManagerFrame(nullptr);
    frame->AfterConstruction();
    shell::PlaceInToolPanel(aWindow, "dpAnchors", *frame);
    frame->OnGlyphChanged = [&aWindow] { aWindow.InvalidateActiveFont(); };
    // Both switches trigger main window commands by name, looked up at each click; a missing or
    // disabled command is skipped. The name is copied into a QString that the handler owns, as the
    // handler outlives the loop.
    for (auto [handler, item] : {std::pair{&frame->OnShowAnchors, "miShowAnchors"},
                                 std::pair{&frame->OnLockAnchors, "miLockAnchors"}})
        *handler = [&aWindow, name = QString::fromLatin1(item)] {
            if (QAction *command = aWindow.Command(name); command && command->isEnabled())
                command->trigger();
        };
    aWindow.SetPanelRefresher(QStringLiteral("dpAnchors"), [&aWindow, frame](TModelChanges aChanges) {
        // Exact equality matters: a change set that holds the element selection together with
        // something else must rebuild the rows, while the element selection alone just reselects
        // them.
        frame->SetData(&aWindow.ActiveFormInfo(), aChanges == TModelChanges{mcElementSelection});
    });
    aWindow.SetPanelFocuser(QStringLiteral("dpAnchors"), [frame] { frame->FocusFirstField(); });
    return frame;
}

} // namespace vt
