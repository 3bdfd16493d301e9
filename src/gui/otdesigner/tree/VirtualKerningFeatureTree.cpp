/*
 * Shows an OpenType feature set as a tree and turns selection, drags and menu requests into
 * callbacks and edits of the set. A rebuild saves expansion and focus from the widget into the
 * model, lets the views create their nodes anew, then puts the saved state back. Selection changes
 * pass through CurrentChanged to TrackFocus, which remembers the active lookup, feature and
 * variation and reports differences. That path is muted while nodes are being replaced, so Rebuild
 * tracks the focus itself at the end. A drop changes the set first, then rebuilds the tree, and
 * announces the change last.
 */
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"

#include "gui/otdesigner/tree/FeatureTreeModel.h"
#include "gui/otdesigner/tree/FeatureTreeViews.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <utility>

namespace vt::otdesigner {

namespace {

// Runs a body with the widget's painting off, and turns it on again however
// the body ends.
class TPaintPause {
public:
    // The earlier state is remembered because pauses nest: DropSelectedLookup holds one while
    // Rebuild opens another. The inner one then restores "off", and painting resumes only when the
    // outer one ends.
    explicit TPaintPause(QWidget &aWidget) : fWidget(aWidget), fWasEnabled(aWidget.updatesEnabled())
    {
        fWidget.setUpdatesEnabled(false);
    }
    ~TPaintPause() { fWidget.setUpdatesEnabled(fWasEnabled); }
    // A copy would restore the painting state a second time, at the end of its own life.
    TPaintPause(const TPaintPause &) = delete;
    TPaintPause &operator=(const TPaintPause &) = delete;

private:
    QWidget &fWidget;
    bool fWasEnabled;
};

} // namespace

TVirtualKerningFeatureTree::TVirtualKerningFeatureTree(shell::TAppSettings &aSettings, QWidget *aParent)
    : QTreeView(aParent), fSettings(aSettings), fModel(new TFeatureTreeModel(this)),
      fViews(std::make_unique<TFeatureSetTreeViewList>())
{
    setObjectName(QStringLiteral("FeatureTree"));
    setFrameShape(QFrame::NoFrame);
    setHeaderHidden(true);
    // Lets the view take one row's height for all of them instead of measuring each row.
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // paintEvent draws the tree's own drop mark, so Qt's indicator stays off.
    setDropIndicatorShown(false);
    setAutoScroll(true);
    // During a drag, a collapsed node opens after the pointer has rested on it for 500 ms.
    setAutoExpandDelay(500);
    setModel(fModel);
    // setModel installs a new selection model, so this connection has to come after it.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &aCurrent) { CurrentChanged(aCurrent); });

    // The list owns the views. The typed pointers are kept for calls that differ by view, such as
    // SuggestFocus with its varying arguments.
    fScriptLangFeatLookView = fViews->Add(std::make_unique<TScriptLangFeatLookView>());
    fFeatureView = fViews->Add(std::make_unique<TFeatureView>());
    fLookupView = fViews->Add(std::make_unique<TLookupView>());
    fVariationsView = fViews->Add(std::make_unique<TVariationsView>());
    fScriptLangFeatLookView->SetCollapsed(fSettings.OpenTypeDesignerCollapsedScripts);
    fFeatureView->SetCollapsed(fSettings.OpenTypeDesignerCollapsedFeatures);
    fLookupView->SetCollapsed(fSettings.OpenTypeDesignerCollapsedLookups);
    fVariationsView->SetCollapsed(fSettings.OpenTypeDesignerCollapsedVariations);
}

TVirtualKerningFeatureTree::~TVirtualKerningFeatureTree()
{
    // Clearing the model can move the current index. The flag keeps CurrentChanged from calling
    // the designer's handlers while the tree is being taken down.
    fRebuilding = true;
    // Expansion can be read only while the nodes exist, so it is captured and handed to the views
    // before their collapse flags go into the settings.
    CaptureViewState();
    fViews->StoreNodeStates(false);
    fSettings.OpenTypeDesignerCollapsedScripts = fScriptLangFeatLookView->Collapsed();
    fSettings.OpenTypeDesignerCollapsedFeatures = fFeatureView->Collapsed();
    fSettings.OpenTypeDesignerCollapsedLookups = fLookupView->Collapsed();
    fSettings.OpenTypeDesignerCollapsedVariations = fVariationsView->Collapsed();
    // The category nodes carry the views: the nodes go first.
    fModel->BeginRebuild();
    // No view builds anything between the two calls, so the model is left empty. The views are
    // destroyed after this body as members, and the model last, as a child object of the tree.
    fModel->EndRebuild();
}

TFeatureTreeNode *TVirtualKerningFeatureTree::NodeOf(const QModelIndex &aIndex) const
{
    return TFeatureTreeModel::NodeOf(aIndex);
}

// Gives an object's identity without its type, so the result suits comparison. Nodes that stand
// for no such object, category nodes among them, give null.
const void *TVirtualKerningFeatureTree::ObjectOf(const TFeatureTreeNode *aNode)
{
    if (auto *data = DataOf<TScriptNodeData>(aNode))
        return data->Script();
    if (auto *data = DataOf<TLanguageNodeData>(aNode))
        return data->Language();
    if (auto *data = DataOf<TFeatureNodeData>(aNode))
        return data->Feature();
    if (auto *data = DataOf<TLookupNodeData>(aNode))
        return data->Lookup();
    if (auto *data = DataOf<TVariationNodeData>(aNode))
        return data->Variation();
    return nullptr;
}

// ---- queries ----

TFeatureTreeNode *TVirtualKerningFeatureTree::SelectedNode() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // With nothing selected the answer is null, and the queries built on this method return null
    // in turn.
    return rows.size() == 1 ? NodeOf(rows.first()) : nullptr;
}

// The focused node need not be selected: ApplyModelState moves the current index without touching
// the selection.
TFeatureTreeNode *TVirtualKerningFeatureTree::FocusedNode() const
{
    return NodeOf(currentIndex());
}

TAbstractFeatureSetLookup *TVirtualKerningFeatureTree::GetActiveLookup() const
{
    auto *lookup = DataOf<TLookupNodeData>(SelectedNode());
    return lookup ? lookup->Lookup() : nullptr;
}

// A lookup node answers for the feature it hangs under. A lookup in the Lookups category has a
// category as its parent, so it has no active feature.
TOpenTypeFeature *TVirtualKerningFeatureTree::GetActiveFeature() const
{
    TFeatureTreeNode *node = SelectedNode();
    if (DataOf<TLookupNodeData>(node))
        node = node->Parent();
    auto *feature = DataOf<TFeatureNodeData>(node);
    return feature ? feature->Feature() : nullptr;
}

TOpenTypeFeatureLanguage *TVirtualKerningFeatureTree::GetActiveLanguage() const
{
    TFeatureTreeNode *node = SelectedNode();
    if (DataOf<TLookupNodeData>(node))
        node = node->Parent();
    if (DataOf<TFeatureNodeData>(node))
        node = node->Parent();
    auto *language = DataOf<TLanguageNodeData>(node);
    return language ? language->Language() : nullptr;
}

// Each step climbs only if the node is of the expected kind. From a lookup in the Scripts view the
// path is lookup, feature, language, script; a feature in the Features view climbs to its
// category, matches nothing more and gives null.
TOpenTypeFeatureScript *TVirtualKerningFeatureTree::GetActiveScript() const
{
    TFeatureTreeNode *node = SelectedNode();
    // Up through lookup, feature and language nodes, each standing for an object.
    if (DataOf<TLookupNodeData>(node))
        node = node->Parent();
    if (DataOf<TFeatureNodeData>(node))
        node = node->Parent();
    if (DataOf<TLanguageNodeData>(node))
        node = node->Parent();
    auto *script = DataOf<TScriptNodeData>(node);
    return script ? script->Script() : nullptr;
}

// ---- building ----

void TVirtualKerningFeatureTree::CaptureViewState()
{
    // Must run before BeginRebuild, while the model's indexes still match what the widget shows.
    fModel->ForEachNode([this](TFeatureTreeNode *aNode) {
        // A node without children keeps the state its view gave it.
        if (aNode->ChildCount() > 0)
            aNode->SetExpanded(isExpanded(fModel->IndexOf(aNode)));
    });
    fModel->SetFocusedNode(FocusedNode());
}

void TVirtualKerningFeatureTree::ApplyModelState()
{
    // Only expands. Nodes not marked as expanded are left as the widget has them.
    fModel->ForEachNode([this](TFeatureTreeNode *aNode) {
        if (aNode->ChildCount() > 0 && aNode->Expanded())
            setExpanded(fModel->IndexOf(aNode), true);
    });
    // NoUpdate moves the focus without selecting; RestoreNodeStates selects the focused row later,
    // when it is called.
    if (TFeatureTreeNode *focused = fModel->FocusedNode())
        selectionModel()->setCurrentIndex(fModel->IndexOf(focused), QItemSelectionModel::NoUpdate);
}

void TVirtualKerningFeatureTree::Rebuild(TOpenTypeFeatureSet *aFeatureSet, bool aStoreStates, bool aScrollIntoView)
{
    {
        TPaintPause pause(*this);
        fRebuilding = true;
        // The order matters here: the views can store only what has first been captured from the
        // widget, and both steps need the old nodes, which BeginRebuild gives up.
        CaptureViewState();
        fViews->ResetNodeStates();
        fViews->StoreNodeStates(aStoreStates);
        const int scroll = verticalScrollBar()->value();
        fFeatureSet = aFeatureSet;
        fModel->BeginRebuild();
        // A null set leaves an empty tree.
        if (fFeatureSet)
            for (int i = 0; i < fViews->Count(); ++i)
                fViews->Items(i)->Rebuild(*fModel, fFeatureSet, fModel->Root());
        fModel->EndRebuild();
        ApplyModelState();
        if (aStoreStates)
            RestoreNodeStates();
        // Comes after the expansion, since a scroll bar clamps its value to its range and a
        // collapsed tree has a shorter one. A requested scroll to the focused node then overrides
        // it.
        verticalScrollBar()->setValue(scroll);
        if (aScrollIntoView && currentIndex().isValid())
            scrollTo(currentIndex(), QAbstractItemView::PositionAtCenter);
        fRebuilding = false;
    }
    // CurrentChanged was muted during the rebuild, so the focus is tracked by hand. It happens
    // outside the block, so handlers meet a finished tree with fRebuilding already off.
    if (TFeatureTreeNode *focused = FocusedNode()) {
        TrackFocus(focused);
    } else if (TAbstractFeatureSetLookup *old = std::exchange(fActiveLookup, nullptr)) {
        // A lookup that left the set must not stay the designer's current
        // one: it has been freed.
        if (fFeatureSet && !fFeatureSet->Lookups().Contains(old) && OnLookupChange)
            OnLookupChange(nullptr);
    }
    if (OnRebuildDone)
        OnRebuildDone();
}

// The views may move the focus while restoring, so the row to select is read from the current
// index only afterwards.
void TVirtualKerningFeatureTree::RestoreNodeStates()
{
    fViews->RestoreNodeStates();
    if (currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TVirtualKerningFeatureTree::RefreshTexts()
{
    fModel->RefreshTexts();
}

// ---- tracking ----

void TVirtualKerningFeatureTree::CurrentChanged(const QModelIndex &aCurrent)
{
    if (fRebuilding || fInDelete)
        return;
    TrackFocus(NodeOf(aCurrent));
}

// A node carries one kind of object, so at most one of the three pointers ends up set; on a
// language or category node all become null. Going from a lookup to feature F calls
// OnLookupChange(null), then OnFeatureChange(F). Going from F to lookup L calls only
// OnLookupChange(L), because the first block has already cleared fActiveFeature and the second
// finds no difference.
void TVirtualKerningFeatureTree::TrackFocus(TFeatureTreeNode *aNode)
{
    if (fInDelete)
        return;
    auto *lookupData = DataOf<TLookupNodeData>(aNode);
    TAbstractFeatureSetLookup *lookup = lookupData ? lookupData->Lookup() : nullptr;
    if (lookup != fActiveLookup) {
        // Stored before the callback, so that a handler asking for ActiveLookup() gets the new one
        // and a nested call for the same node sees no change.
        fActiveLookup = lookup;
        if (lookup) {
            fActiveFeature = nullptr;
            fActiveVariation = nullptr;
        }
        if (OnLookupChange)
            OnLookupChange(lookup);
    }
    auto *featureData = DataOf<TFeatureNodeData>(aNode);
    TOpenTypeFeature *feature = featureData ? featureData->Feature() : nullptr;
    if (feature != fActiveFeature) {
        fActiveFeature = feature;
        if (feature) {
            fActiveLookup = nullptr;
            fActiveVariation = nullptr;
        }
        if (OnFeatureChange)
            OnFeatureChange(feature);
    }
    auto *variationData = DataOf<TVariationNodeData>(aNode);
    TOpenTypeFeatureVariation *variation = variationData ? variationData->Variation() : nullptr;
    if (variation != fActiveVariation) {
        fActiveVariation = variation;
        if (variation) {
            fActiveLookup = nullptr;
            fActiveFeature = nullptr;
        }
        if (OnVariationChange)
            OnVariationChange(variation);
    }
}

// ---- navigation ----

TFeatureTreeNode *TVirtualKerningFeatureTree::FindNode(const std::function<bool(TFeatureTreeNode *)> &aMatch) const
{
    TFeatureTreeNode *found = nullptr;
    // The walk has no early exit. Testing found first keeps the earliest match and spares further
    // calls of aMatch, which matters because one lookup can have several nodes.
    fModel->ForEachNode([&](TFeatureTreeNode *aNode) {
        if (!found && aMatch(aNode))
            found = aNode;
    });
    return found;
}

// Visible means that every ancestor is expanded, not that the row is scrolled into view. The root
// is left out because it has no row of its own.
bool TVirtualKerningFeatureTree::IsVisibleNode(const TFeatureTreeNode *aNode) const
{
    for (const TFeatureTreeNode *p = aNode->Parent(); p && p != fModel->Root(); p = p->Parent())
        if (!isExpanded(fModel->IndexOf(p)))
            return false;
    return true;
}

void TVirtualKerningFeatureTree::FocusNode(TFeatureTreeNode *aNode, bool aScroll)
{
    const QModelIndex index = fModel->IndexOf(aNode);
    // Changing the current index raises currentChanged, and through it the tracking callbacks. If
    // the node is already current, no signal comes and nothing is reported.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (aScroll)
        scrollTo(index, QAbstractItemView::PositionAtCenter);
}

void TVirtualKerningFeatureTree::SetActiveVariation(TOpenTypeFeatureVariation *aVariation)
{
    if (!aVariation)
        return;
    if (TFeatureTreeNode *node = FindNode([&](TFeatureTreeNode *aNode) {
            auto *data = aNode->DataAs<TVariationNodeData>();
            return data && data->Variation() == aVariation;
        }))
        FocusNode(node);
}

namespace {

// Matches by tags, and checks the parent too, since the same language tag can occur under several
// scripts. A null node is accepted because callers pass a Parent() result.
bool IsLanguageNodeOf(const TFeatureTreeNode *aNode, quint32 aScript, quint32 aLanguage)
{
    auto *language = DataOf<TLanguageNodeData>(aNode);
    auto *script = DataOf<TScriptNodeData>(aNode ? aNode->Parent() : nullptr);
    return language && script && language->Language()->Tag() == aLanguage && script->Script()->Tag() == aScript;
}

// One feature can be linked from several languages, so the object alone does not settle which node
// is meant.
bool IsFeatureNodeOf(const TFeatureTreeNode *aNode, quint32 aScript, quint32 aLanguage, const TOpenTypeFeature *aFeature)
{
    auto *feature = DataOf<TFeatureNodeData>(aNode);
    return feature && feature->Feature() == aFeature && IsLanguageNodeOf(aNode->Parent(), aScript, aLanguage);
}

} // namespace

void TVirtualKerningFeatureTree::SetActiveLanguage(quint32 aScript, quint32 aLanguage)
{
    if (TFeatureTreeNode *node = FindNode([&](TFeatureTreeNode *aNode) { return IsLanguageNodeOf(aNode, aScript, aLanguage); }))
        FocusNode(node);
}

void TVirtualKerningFeatureTree::SetActiveFeature(quint32 aScript, quint32 aLanguage, TOpenTypeFeature *aFeature)
{
    if (TFeatureTreeNode *node = FindNode(
            [&](TFeatureTreeNode *aNode) { return IsFeatureNodeOf(aNode, aScript, aLanguage, aFeature); }))
        FocusNode(node);
}

void TVirtualKerningFeatureTree::SetActiveLookup(quint32 aScript, quint32 aLanguage, TAbstractFeatureSetLookup *aLookup,
                                                 TOpenTypeFeature *aFeature)
{
    // Tries the exact place under script, language and feature first. Without a feature, or when
    // that place is not in the tree, the lookup's node in the Lookups category is used instead.
    TFeatureTreeNode *node = nullptr;
    if (aFeature)
        node = FindNode([&](TFeatureTreeNode *aNode) {
            auto *lookup = aNode->DataAs<TLookupNodeData>();
            return lookup && lookup->Lookup() == aLookup && IsFeatureNodeOf(aNode->Parent(), aScript, aLanguage, aFeature);
        });
    if (node)
        FocusNode(node);
    else
        SetActiveLookupInLookupsCategory(aLookup);
}

void TVirtualKerningFeatureTree::SetActiveLookupInLookupsCategory(TAbstractFeatureSetLookup *aLookup)
{
    if (TFeatureTreeNode *node = FindNode([&](TFeatureTreeNode *aNode) {
            auto *lookup = aNode->DataAs<TLookupNodeData>();
            // The parent tells the nodes of one lookup apart: under a category it is the entry in
            // the Lookups view, under a feature it is a link.
            return lookup && lookup->Lookup() == aLookup && DataOf<TCategoryNodeData>(aNode->Parent());
        }))
        FocusNode(node);
}

void TVirtualKerningFeatureTree::SelectFirstLookup()
{
    // Lookups inside collapsed branches are passed over, so no branch has to open. If none is
    // visible, the focus stays where it is.
    if (TFeatureTreeNode *node = FindNode(
            [this](TFeatureTreeNode *aNode) { return aNode->DataAs<TLookupNodeData>() && IsVisibleNode(aNode); }))
        FocusNode(node);
}

void TVirtualKerningFeatureTree::ForceSelection(int aType)
{
    static const char *const kTags[] = {"kern", "cpsp", "mark", "case"};
    if (aType < 1 || aType > 4)
        return;
    // Types count from 1 and the table from 0: type 3 takes kTags[2], "mark", and its four letters
    // make the wanted tag.
    const char *tag = kTags[aType - 1];
    const quint32 wanted = TagSignature(tag[0], tag[1], tag[2], tag[3]);
    TFeatureTreeNode *lookupNode = nullptr;
    TFeatureTreeNode *category = fScriptLangFeatLookView->ViewNode();
    // Checks each level before stepping down: the category must exist and have a script, and that
    // script a language.
    if (category && category->ChildCount() > 0 && category->Child(0)->ChildCount() > 0) {
        TFeatureTreeNode *language = category->Child(0)->Child(0);
        // A feature with the right tag but no lookups does not end the search.
        for (int i = 0; i < language->ChildCount() && !lookupNode; ++i) {
            TFeatureTreeNode *feature = language->Child(i);
            if (feature->DataAs<TFeatureNodeData>()->Feature()->Tag() == wanted && feature->ChildCount() > 0)
                lookupNode = feature->Child(0);
        }
    }
    // Selects without scrolling. With no match the current index becomes invalid, while NoUpdate
    // leaves the selection alone.
    if (lookupNode)
        FocusNode(lookupNode, false);
    else
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

void TVirtualKerningFeatureTree::SuggestFocus(TOpenTypeFeatureScript *aScript, TOpenTypeFeatureLanguage *aLanguage,
                                              TOpenTypeFeatureVariation *aVariation, TAbstractFeatureSetLookup *aLookup,
                                              TOpenTypeFeature *aFeature)
{
    // All views are prepared first, then a single one gets the suggestion. The script decides
    // before the feature, the feature before the lookup: a call with both script and lookup goes
    // to the Scripts view, one with only a lookup to the Lookups view.
    for (int i = 0; i < fViews->Count(); ++i)
        fViews->Items(i)->ForceFocus();
    if (aScript)
        fScriptLangFeatLookView->SuggestFocus(aScript, aLanguage, aFeature, aLookup);
    else if (aFeature)
        fFeatureView->SuggestFocus(aFeature, aLookup);
    else if (aLookup)
        fLookupView->SuggestFocus(aLookup);
    else
        fVariationsView->SuggestFocus(aVariation);
}

void TVirtualKerningFeatureTree::ReplaceLookup(TAbstractFeatureSetLookup *aLookupOld, TAbstractFeatureSetLookup *aLookupNew)
{
    // Every node of the old lookup is redirected, since it may appear under several features and
    // in the Lookups view. The nodes themselves stay, so expansion and focus survive without a
    // rebuild.
    fModel->ForEachNode([&](TFeatureTreeNode *aNode) {
        if (auto *lookup = aNode->DataAs<TLookupNodeData>(); lookup && lookup->Lookup() == aLookupOld)
            lookup->ReplaceLookup(aLookupNew);
    });
    // Without this the next TrackFocus would compare against the old pointer and report a change
    // of lookup. OnLookupChange is not raised here.
    if (fActiveLookup == aLookupOld)
        fActiveLookup = aLookupNew;
    fModel->RefreshTexts();
}

// ---- context menu ----

void TVirtualKerningFeatureTree::contextMenuEvent(QContextMenuEvent *aEvent)
{
    QPoint pos = aEvent->globalPos();
    // From the keyboard the menu opens at the selected node.
    if (aEvent->reason() != QContextMenuEvent::Mouse) {
        // With no current node the rectangle is invalid, and the menu opens at the middle of the
        // viewport.
        const QRect rect = visualRect(currentIndex());
        pos = viewport()->mapToGlobal(rect.isValid() ? rect.center() : viewport()->rect().center());
    }
    emit ContextMenuRequested(pos);
    aEvent->accept();
}

// ---- drag and drop ----

void TVirtualKerningFeatureTree::startDrag(Qt::DropActions)
{
    TFeatureTreeNode *node = SelectedNode();
    if (!DataOf<TLookupNodeData>(node))
        return;
    // Qt deletes the drag object itself once the drag is over, so it must live on the heap.
    auto *drag = new QDrag(this);
    drag->setMimeData(fModel->mimeData({fModel->IndexOf(node)}));
    // exec returns only when the drag has ended. A drop on this tree is handled inside the call
    // and rebuilds the nodes, so node must not be used after it.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

namespace {

bool IsOwnLookupDrag(const QDropEvent *aEvent, const QObject *aTree)
{
    // The tree itself must be the source, because DropSelectedLookup moves the selected node and
    // does not read the dragged data.
    return aEvent->source() == aTree && aEvent->mimeData() &&
           aEvent->mimeData()->hasFormat(QString::fromLatin1(kLookupNodeMimeType));
}

Qt::DropAction DropActionOf(const QDropEvent *aEvent)
{
    // Read anew for every event, so pressing or releasing Ctrl during the drag switches between
    // copy and move.
    return aEvent->modifiers() & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction;
}

} // namespace

void TVirtualKerningFeatureTree::dragEnterEvent(QDragEnterEvent *aEvent)
{
    if (!IsOwnLookupDrag(aEvent, this)) {
        aEvent->ignore();
        return;
    }
    // Followed by accept() and not acceptProposedAction(), which would put the proposed action
    // back in place of this one.
    aEvent->setDropAction(DropActionOf(aEvent));
    aEvent->accept();
}

bool TVirtualKerningFeatureTree::DropMarkAbove(const QPoint &aPos, const QModelIndex &aIndex) const
{
    // For a row from y 40 to 59 the centre is 49: a pointer at 48 puts the mark above, one at 49
    // below.
    return aPos.y() < visualRect(aIndex).center().y();
}

void TVirtualKerningFeatureTree::dragMoveEvent(QDragMoveEvent *aEvent)
{
    if (!IsOwnLookupDrag(aEvent, this)) {
        aEvent->ignore();
        return;
    }
    // The base scrolls and expands on hover; every target is accepted.
    QTreeView::dragMoveEvent(aEvent);
    const QPoint pos = aEvent->position().toPoint();
    // Over the empty area the index is invalid, and no mark is drawn.
    fDropIndex = indexAt(pos);
    fDropAbove = fDropIndex.isValid() && DropMarkAbove(pos, fDropIndex);
    // Set after the base call, which judges the event by its own rules and may have ignored it or
    // changed its action.
    aEvent->setDropAction(DropActionOf(aEvent));
    aEvent->accept();
    // Repaints the whole viewport, so the mark's former place is cleared as well.
    viewport()->update();
}

void TVirtualKerningFeatureTree::dragLeaveEvent(QDragLeaveEvent *aEvent)
{
    fDropIndex = QModelIndex();
    viewport()->update();
    QTreeView::dragLeaveEvent(aEvent);
}

void TVirtualKerningFeatureTree::dropEvent(QDropEvent *aEvent)
{
    // The mark goes before the source is checked, so a refused drop leaves none behind. The base
    // dropEvent is not called: the drop is carried out here and not through the model.
    fDropIndex = QModelIndex();
    viewport()->update();
    if (!IsOwnLookupDrag(aEvent, this)) {
        aEvent->ignore();
        return;
    }
    const Qt::DropAction action = DropActionOf(aEvent);
    aEvent->setDropAction(action);
    aEvent->accept();
    // The target node is looked up before anything changes, as the rebuild replaces the nodes.
    DropSelectedLookup(NodeOf(indexAt(aEvent->position().toPoint())), action);
}

void TVirtualKerningFeatureTree::paintEvent(QPaintEvent *aEvent)
{
    // The rows are painted first, so the mark lies on top of them.
    QTreeView::paintEvent(aEvent);
    if (!fDropIndex.isValid())
        return;
    // The mark goes between nodes, never on one.
    const QRect rect = visualRect(fDropIndex);
    const int y = fDropAbove ? rect.top() : rect.bottom();
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.drawLine(rect.left(), y, viewport()->width(), y);
}

// Copy links the lookup to one more feature; it does not duplicate the lookup. Move takes it from
// its source feature to the target feature, and a drop on a lookup node also changes its place in
// the set's own list.
void TVirtualKerningFeatureTree::DropSelectedLookup(TFeatureTreeNode *aTarget, Qt::DropAction aAction)
{
    TFeatureTreeNode *source = SelectedNode();
    auto *sourceData = DataOf<TLookupNodeData>(source);
    if (!sourceData || !fFeatureSet)
        return;
    TAbstractFeatureSetLookup *lookup = sourceData->Lookup();
    auto *sourceFeatureData = DataOf<TFeatureNodeData>(source->Parent());
    // Null when the drag began in the Lookups view. A move onto a feature then only adds a link,
    // as there is none to remove.
    TOpenTypeFeature *sourceFeature = sourceFeatureData ? sourceFeatureData->Feature() : nullptr;
    auto *targetLookupData = DataOf<TLookupNodeData>(aTarget);
    // A lookup node as target stands for the feature above it; in the Lookups view there is none,
    // so only the order can change.
    auto *targetFeatureData = DataOf<TFeatureNodeData>(targetLookupData ? aTarget->Parent() : aTarget);
    TOpenTypeFeature *targetFeature = targetFeatureData ? targetFeatureData->Feature() : nullptr;
    {
        TPaintPause pause(*this);
        if (aAction == Qt::CopyAction && targetFeature) {
            // AddUnique keeps a lookup from being listed twice in a feature that already has it.
            targetFeature->Lookups().AddUnique(lookup);
        } else if (aAction == Qt::MoveAction) {
            // A lookup dropped where no feature is (the Lookups view) only
            // changes its place: its features keep it.
            if (targetFeature && sourceFeature != targetFeature) {
                if (sourceFeature)
                    sourceFeature->RemoveLookup(lookup);
                targetFeature->Lookups().AddUnique(lookup);
            }
            if (targetLookupData) {
                TFeatureSetLookupList &lookups = fFeatureSet->Lookups();
                const int from = lookups.IndexOf(lookup);
                const int to = lookups.IndexOf(targetLookupData->Lookup());
                // Skips lookups that are not in the set's list, and a drop on another node of the
                // same lookup. Dropping the first lookup on the third gives Move(0, 2).
                if (from >= 0 && to >= 0 && from != to)
                    lookups.Move(from, to);
            }
        }
        // The node and data pointers taken above must not be used after this call. The lookup and
        // feature pointers belong to the set, not to the tree.
        Rebuild(fFeatureSet, true, false);
        fFeatureSet->UpdateReferenceCounters();
    }
    // Announced after the pause has ended, so the designer's handler runs with painting restored.
    if (aAction == Qt::CopyAction || aAction == Qt::MoveAction)
        DoOpenTypeDataChange();
}

} // namespace vt::otdesigner
