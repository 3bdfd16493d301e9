/*
 * Presents a tree of nodes to Qt views as a one-column item model whose hidden root corresponds to
 * the invalid index. A rebuild runs BeginRebuild, then AddChild or AddSharedChild for the nodes,
 * then EndRebuild. Adding sends no row notices, so it belongs between those two calls. Each node
 * stores its own row, which sibling lookup and index creation rely on, so any reordering must
 * update it. Indexes carry raw node pointers and must not be used after a rebuild has freed the
 * nodes.
 */
#include "gui/otdesigner/tree/FeatureTreeModel.h"

#include "framework/utils.naturalsort.h"
#include "gui/otdesigner/tree/FeatureTreeNodes.h"
#include "gui/shell/DMUnit.h"

#include <QMimeData>

#include <algorithm>

namespace vt::otdesigner {

// aOwned is either the owner of aData or null; with null the data belongs to someone else and must
// outlive the node.
TFeatureTreeNode::TFeatureTreeNode(TFeatureTreeNode *aParent, TAbstractNodeData *aData,
                                   std::unique_ptr<TAbstractNodeData> aOwned)
    : fParent(aParent), fData(aData), fOwnedData(std::move(aOwned))
{
}

TFeatureTreeNode::~TFeatureTreeNode() = default;

TFeatureTreeNode *TFeatureTreeNode::PreviousSibling() const
{
    // The root has no parent and so no siblings; a first child gives null as well.
    return fParent && fRow > 0 ? fParent->Child(fRow - 1) : nullptr;
}

TFeatureTreeNode *TFeatureTreeNode::NextSibling() const
{
    return fParent && fRow + 1 < fParent->ChildCount() ? fParent->Child(fRow + 1) : nullptr;
}

TFeatureTreeModel::TFeatureTreeModel(QObject *aParent)
    : QAbstractItemModel(aParent), fRoot(std::make_unique<TFeatureTreeNode>(nullptr, nullptr, nullptr))
{
}

TFeatureTreeModel::~TFeatureTreeModel() = default;

void TFeatureTreeModel::BeginRebuild()
{
    beginResetModel();
    // The focused node is about to be freed with the others, so the pointer is dropped first.
    fFocusedNode = nullptr;
    fRoot->fChildren.clear();
}

void TFeatureTreeModel::EndRebuild()
{
    // Sorting before the reset ends means views first read the rows in their final order.
    SortFeatures(fRoot.get());
    endResetModel();
}

TFeatureTreeNode *TFeatureTreeModel::Adopt(TFeatureTreeNode *aParent, std::unique_ptr<TFeatureTreeNode> aNode)
{
    // The count before the append is the new row: the fourth child gets row 3.
    aNode->fRow = aParent->ChildCount();
    // The returned pointer stays valid as siblings are added, since the container moves only the
    // owning pointers, not the nodes.
    return aParent->fChildren.emplace_back(std::move(aNode)).get();
}

TFeatureTreeNode *TFeatureTreeModel::AddChild(TFeatureTreeNode *aParent, std::unique_ptr<TAbstractNodeData> aData)
{
    // The raw pointer is read before ownership moves, because the node needs both.
    TAbstractNodeData *data = aData.get();
    return Adopt(aParent, std::make_unique<TFeatureTreeNode>(aParent, data, std::move(aData)));
}

TFeatureTreeNode *TFeatureTreeModel::AddSharedChild(TFeatureTreeNode *aParent, TAbstractNodeData *aData)
{
    // The null owner marks the data as shared, so several nodes may show the same object and none
    // deletes it.
    return Adopt(aParent, std::make_unique<TFeatureTreeNode>(aParent, aData, nullptr));
}

// Features under one parent in the natural order of their texts, ties by
// their code units; every other node keeps the place its view gave it.
void TFeatureTreeModel::SortFeatures(TFeatureTreeNode *aNode)
{
    auto &children = aNode->fChildren;
    // One child of another kind leaves the whole level unsorted, though the levels below are still
    // visited.
    const bool allFeatures = !children.empty() && std::all_of(children.begin(), children.end(), [](const auto &c) {
        return c->template DataAs<TFeatureNodeData>() != nullptr;
    });
    if (allFeatures) {
        std::stable_sort(children.begin(), children.end(), [](const auto &a, const auto &b) {
            return NaturalCompare(a->Data()->GetDisplayName(), b->Data()->GetDisplayName()) < 0;
        });
        // Sorting moved the nodes but not their stored rows; stale ones would give wrong indexes
        // and siblings.
        for (int row = 0; row < int(children.size()); ++row)
            children[size_t(row)]->fRow = row;
    }
    for (const auto &child : children)
        SortFeatures(child.get());
}

QModelIndex TFeatureTreeModel::IndexOf(const TFeatureTreeNode *aNode) const
{
    // The root maps to the invalid index, which is how parent() reports that a node is at the top
    // level.
    if (!aNode || aNode == fRoot.get())
        return {};
    return createIndex(aNode->Row(), 0, const_cast<TFeatureTreeNode *>(aNode));
}

TFeatureTreeNode *TFeatureTreeModel::NodeOf(const QModelIndex &aIndex)
{
    // The cast holds only for indexes made by this model, whose internal pointer is a node.
    return aIndex.isValid() ? static_cast<TFeatureTreeNode *>(aIndex.internalPointer()) : nullptr;
}

void TFeatureTreeModel::RefreshTexts()
{
    // An empty tree has no first or last child to name in the notice below.
    if (fRoot->ChildCount() == 0)
        return;
    // Every node's text may have changed: one notice per level is enough for
    // the view to repaint what it shows.
    ForEachNode([this](TFeatureTreeNode *aNode) {
        if (aNode->ChildCount() > 0)
            emit dataChanged(IndexOf(aNode->Child(0)), IndexOf(aNode->Child(aNode->ChildCount() - 1)));
    });
    emit dataChanged(IndexOf(fRoot->Child(0)), IndexOf(fRoot->Child(fRoot->ChildCount() - 1)));
}

QModelIndex TFeatureTreeModel::index(int aRow, int aColumn, const QModelIndex &aParent) const
{
    const TFeatureTreeNode *parent = aParent.isValid() ? NodeOf(aParent) : fRoot.get();
    // Rows outside the children and columns other than 0 give an invalid index, so Child is called
    // only within its range.
    if (aColumn != 0 || aRow < 0 || aRow >= parent->ChildCount())
        return {};
    return createIndex(aRow, 0, parent->Child(aRow));
}

QModelIndex TFeatureTreeModel::parent(const QModelIndex &aChild) const
{
    const TFeatureTreeNode *node = NodeOf(aChild);
    return node ? IndexOf(node->Parent()) : QModelIndex();
}

int TFeatureTreeModel::rowCount(const QModelIndex &aParent) const
{
    // By Qt's convention only the first column has children.
    if (aParent.column() > 0)
        return 0;
    return aParent.isValid() ? NodeOf(aParent)->ChildCount() : fRoot->ChildCount();
}

int TFeatureTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TFeatureTreeModel::data(const QModelIndex &aIndex, int aRole) const
{
    const TFeatureTreeNode *node = NodeOf(aIndex);
    if (!node)
        return {};
    switch (aRole) {
    case Qt::DisplayRole:
        // A text that cannot be made stays empty rather than ending the paint.
        try {
            return node->Data()->GetDisplayName();
        } catch (...) {
            return QString();
        }
    case Qt::DecorationRole: {
        const int icon = node->Data()->GetIcon();
        const shell::Tdm *module = shell::dm();
        // A negative icon number, an absent module or a number past the end of the image list
        // shows the text without an icon.
        if (icon < 0 || !module || icon >= module->ilIcons16.Count())
            return {};
        return module->ilIcons16.Icon(icon);
    }
    default:
        return {};
    }
}

Qt::ItemFlags TFeatureTreeModel::flags(const QModelIndex &aIndex) const
{
    const TFeatureTreeNode *node = NodeOf(aIndex);
    // The invalid index is the empty area of the view, which accepts drops too.
    if (!node)
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // Only lookups are dragged.
    if (node->DataAs<TLookupNodeData>())
        result |= Qt::ItemIsDragEnabled;
    return result;
}

QStringList TFeatureTreeModel::mimeTypes() const
{
    return {QString::fromLatin1(kLookupNodeMimeType)};
}

QMimeData *TFeatureTreeModel::mimeData(const QModelIndexList &aIndexes) const
{
    // Null tells the view that there is nothing to drag.
    if (aIndexes.isEmpty())
        return nullptr;
    // The drop takes the lookup of the selected node; the data only says
    // that a lookup of this tree is on its way.
    auto *data = new QMimeData;
    // The empty payload is deliberate: the format name alone identifies the drag, and it must
    // match the one mimeTypes returns. The caller takes ownership of the object.
    data->setData(QString::fromLatin1(kLookupNodeMimeType), QByteArray());
    return data;
}

Qt::DropActions TFeatureTreeModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

} // namespace vt::otdesigner
