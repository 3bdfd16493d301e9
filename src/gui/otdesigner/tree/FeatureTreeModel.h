// TFeatureTreeModel: the feature tree's nodes as a Qt item model. Each node
// carries one node data object (FeatureTreeNodes.h) and the expanded state
// the views gave it while building; the model also keeps the node that has
// the focus while the views capture and rebuild, so that the views work on
// the model alone and the tree control copies both to and from its widget.
// The model holds the display order: scripts and languages by tag, a
// feature's lookups in lookup-list order, features under one parent in
// natural order; the feature set itself is never reordered for the display.
#pragma once

#include <QAbstractItemModel>

#include <memory>
#include <vector>

namespace vt::otdesigner {

class TAbstractNodeData;

// The MIME type of a lookup dragged inside the tree.
inline constexpr char kLookupNodeMimeType[] = "application/x-veltrane-feature-tree-lookup";

class TFeatureTreeNode {
public:
    TFeatureTreeNode(TFeatureTreeNode *aParent, TAbstractNodeData *aData, std::unique_ptr<TAbstractNodeData> aOwned);
    ~TFeatureTreeNode();

    TFeatureTreeNode *Parent() const { return fParent; }
    TAbstractNodeData *Data() const { return fData; }
    template <class T>
    T *DataAs() const
    {
        return dynamic_cast<T *>(fData);
    }
    int Row() const { return fRow; }
    int ChildCount() const { return int(fChildren.size()); }
    TFeatureTreeNode *Child(int aRow) const { return fChildren.at(size_t(aRow)).get(); }
    TFeatureTreeNode *PreviousSibling() const;
    TFeatureTreeNode *NextSibling() const;
    bool Expanded() const { return fExpanded; }
    void SetExpanded(bool aValue) { fExpanded = aValue; }

private:
    friend class TFeatureTreeModel;
    TFeatureTreeNode *fParent;
    TAbstractNodeData *fData;
    std::unique_ptr<TAbstractNodeData> fOwnedData;
    std::vector<std::unique_ptr<TFeatureTreeNode>> fChildren;
    int fRow = 0;
    bool fExpanded = false;
};

// The node's data as T, nil for another kind of node or no node.
template <class T>
T *DataOf(const TFeatureTreeNode *aNode)
{
    return aNode ? aNode->DataAs<T>() : nullptr;
}

class TFeatureTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TFeatureTreeModel(QObject *aParent = nullptr);
    ~TFeatureTreeModel() override;

    // The invisible root; the views add their category nodes under it.
    TFeatureTreeNode *Root() const { return fRoot.get(); }
    // A rebuild: every node goes (the views' own data stays with the views),
    // the views add theirs, the features are put in natural order.
    void BeginRebuild();
    void EndRebuild();
    // A node that owns its data.
    TFeatureTreeNode *AddChild(TFeatureTreeNode *aParent, std::unique_ptr<TAbstractNodeData> aData);
    // A node whose data belongs to someone else (a view's category node).
    TFeatureTreeNode *AddSharedChild(TFeatureTreeNode *aParent, TAbstractNodeData *aData);

    TFeatureTreeNode *FocusedNode() const { return fFocusedNode; }
    void SetFocusedNode(TFeatureTreeNode *aNode) { fFocusedNode = aNode; }

    QModelIndex IndexOf(const TFeatureTreeNode *aNode) const;
    static TFeatureTreeNode *NodeOf(const QModelIndex &aIndex);
    // Every node in tree order (depth first), the root left out.
    template <class F>
    void ForEachNode(F aVisit) const
    {
        VisitChildren(fRoot.get(), aVisit);
    }
    // Texts and icons again (counts and "not used" marks change with edits).
    void RefreshTexts();

    QModelIndex index(int aRow, int aColumn, const QModelIndex &aParent = {}) const override;
    QModelIndex parent(const QModelIndex &aChild) const override;
    int rowCount(const QModelIndex &aParent = {}) const override;
    int columnCount(const QModelIndex &aParent = {}) const override;
    QVariant data(const QModelIndex &aIndex, int aRole = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &aIndex) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &aIndexes) const override;
    Qt::DropActions supportedDropActions() const override;

private:
    TFeatureTreeNode *Adopt(TFeatureTreeNode *aParent, std::unique_ptr<TFeatureTreeNode> aNode);
    void SortFeatures(TFeatureTreeNode *aNode);
    template <class F>
    static void VisitChildren(TFeatureTreeNode *aNode, F &aVisit)
    {
        for (int i = 0; i < aNode->ChildCount(); ++i) {
            aVisit(aNode->Child(i));
            VisitChildren(aNode->Child(i), aVisit);
        }
    }

    std::unique_ptr<TFeatureTreeNode> fRoot;
    TFeatureTreeNode *fFocusedNode = nullptr;
};

} // namespace vt::otdesigner
