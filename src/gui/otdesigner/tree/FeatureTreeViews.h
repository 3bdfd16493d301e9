// The four views of the feature tree: scripts with their languages, features
// and lookups; all features; all lookups; all feature variations. A view is
// the data of its own category node; it builds its nodes into the tree's
// model and remembers, across rebuilds, which of them were expanded or
// collapsed and which had the focus, so that a rebuild looks like an update.
//
// The cycle a rebuild runs: ResetNodeStates, StoreNodeStates (the capture
// from the nodes of the last build), the model is cleared, each view's
// Rebuild, RestoreNodeStates. A focus suggested from outside (ForceFocus on
// every view, then SuggestFocus on one) survives the reset and the capture
// and wins at the next build.
#pragma once

#include "gui/otdesigner/tree/FeatureTreeNodes.h"
#include "gui/otdesigner/tree/NodeStates.h"

#include <memory>
#include <vector>

namespace vt::otdesigner {

class TFeatureTreeModel;
class TFeatureTreeNode;

class TFeatureSetTreeView : public TRootCategoryNodeData {
public:
    explicit TFeatureSetTreeView(const QString &aLabel) : TRootCategoryNodeData(aLabel), fLabel(aLabel) {}

    TFeatureTreeNode *RootNode() const { return fRootNode; }
    TFeatureTreeModel *TreeView() const { return fTreeView; }
    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    TFeatureTreeNode *ViewNode() const { return fViewNode; }
    bool Collapsed() const { return fCollapsed; }
    void SetCollapsed(bool aValue) { fCollapsed = aValue; }

    void Rebuild(TFeatureTreeModel &aTree, TOpenTypeFeatureSet *aFeatureSet, TFeatureTreeNode *aNode);
    // A focus comes from outside: what the view remembers goes, and the
    // next capture keeps its hands off the focus.
    void ForceFocus();
    // The memory of the last build's nodes, taken from the model (whose
    // nodes carry the expansion the user left and whose focused node is
    // the tree's).
    void StoreState(bool aRecursive);
    void ResetState();
    virtual void RestoreState() {}

protected:
    virtual void BuildNodes() = 0;
    virtual void ForgetFocus() = 0;
    // The expansion memory of the views that have one.
    virtual void ClearStates() {}
    virtual void StoreNodeState(TFeatureTreeNode *aNode) = 0;

    // The category node under the root, expanded unless collapsed.
    TFeatureTreeNode *AddCategoryNode();
    // The label with the count; the Lookups and Variations views give the
    // focus back to a category node that had it.
    void FinishCategory(int aCount, bool aRefocusCategory);
    void Focus(TFeatureTreeNode *aNode);
    bool IsFocusedNode(const TFeatureTreeNode *aNode) const;
    bool ForcedFocus() const { return fForceFocus; }

private:
    QString fLabel;
    TFeatureTreeNode *fRootNode = nullptr;
    TFeatureTreeModel *fTreeView = nullptr;
    TOpenTypeFeatureSet *fFeatureSet = nullptr;
    TFeatureTreeNode *fViewNode = nullptr;
    bool fForceFocus = false;
    bool fCollapsed = false;
    bool fSelfFocus = false;
};

class TScriptLangFeatLookView : public TFeatureSetTreeView {
public:
    TScriptLangFeatLookView() : TFeatureSetTreeView(QStringLiteral("Scripts")) {}
    void SuggestFocus(TOpenTypeFeatureScript *aScript, TOpenTypeFeatureLanguage *aLanguage,
                      TOpenTypeFeature *aFeature, TAbstractFeatureSetLookup *aLookup);

protected:
    void BuildNodes() override;
    void ForgetFocus() override;
    void ClearStates() override { fStates.Clear(); }
    void StoreNodeState(TFeatureTreeNode *aNode) override;

private:
    TNodeStateList fStates;
};

class TFeatureView : public TFeatureSetTreeView {
public:
    TFeatureView() : TFeatureSetTreeView(QStringLiteral("Features")) {}
    void SuggestFocus(TOpenTypeFeature *aFeature, TAbstractFeatureSetLookup *aLookup);

protected:
    void BuildNodes() override;
    void ForgetFocus() override;
    void ClearStates() override { fStates.Clear(); }
    void StoreNodeState(TFeatureTreeNode *aNode) override;

private:
    TNodeStateList fStates;
};

class TLookupView : public TFeatureSetTreeView {
public:
    TLookupView() : TFeatureSetTreeView(QStringLiteral("Lookups")) {}
    void SuggestFocus(TAbstractFeatureSetLookup *aLookup) { fFocused = aLookup; }

protected:
    void BuildNodes() override;
    void ForgetFocus() override { fFocused = nullptr; }
    void StoreNodeState(TFeatureTreeNode *aNode) override;

private:
    const TAbstractFeatureSetLookup *fFocused = nullptr;
};

class TVariationsView : public TFeatureSetTreeView {
public:
    TVariationsView() : TFeatureSetTreeView(QStringLiteral("Variations")) {}
    void SuggestFocus(TOpenTypeFeatureVariation *aVariation) { fFocused = aVariation; }

protected:
    void BuildNodes() override;
    void ForgetFocus() override { fFocused = nullptr; }
    void StoreNodeState(TFeatureTreeNode *aNode) override;

private:
    const TOpenTypeFeatureVariation *fFocused = nullptr;
};

// Owns the views, in the order they are built.
class TFeatureSetTreeViewList {
public:
    template <class T>
    T *Add(std::unique_ptr<T> aView)
    {
        T *view = aView.get();
        fViews.push_back(std::move(aView));
        return view;
    }
    int Count() const { return int(fViews.size()); }
    TFeatureSetTreeView *Items(int aIndex) const { return fViews.at(size_t(aIndex)).get(); }
    void StoreNodeStates(bool aRecursive);
    void ResetNodeStates();
    void RestoreNodeStates();

private:
    std::vector<std::unique_ptr<TFeatureSetTreeView>> fViews;
};

} // namespace vt::otdesigner
