// TVirtualKerningFeatureTree: the designer's tree of its working copy of the
// feature set, a tree view over TFeatureTreeModel with four views (Scripts,
// Features, Lookups, Variations). It tells the designer which lookup,
// feature or variation is selected, lets the user drag lookups between
// features and reorder them, selects objects for the designer, and carries
// the commands of the features frame (VirtualKerningFeatureTree.commands.cpp).
// The tree never edits a lookup itself: it raises events the designer
// handles. After every change of the set it is rebuilt from scratch; the
// views make a rebuild look like an update.
#pragma once

#include <QTreeView>

#include <functional>
#include <memory>

namespace vt {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;
class TOpenTypeFeatureVariation;

namespace shell {
class TAppSettings;
}

namespace otdesigner {

class TFeatureSetTreeViewList;
class TFeatureTreeModel;
class TFeatureTreeNode;
class TFeatureView;
class TLookupView;
class TScriptLangFeatLookView;
class TVariationsView;

class TVirtualKerningFeatureTree : public QTreeView {
    Q_OBJECT
public:
    // The four collapse flags come from aSettings and go back there when the
    // tree is destroyed.
    explicit TVirtualKerningFeatureTree(shell::TAppSettings &aSettings, QWidget *aParent = nullptr);
    ~TVirtualKerningFeatureTree() override;

    TFeatureTreeModel &Model() const { return *fModel; }
    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    TFeatureTreeNode *NodeOf(const QModelIndex &aIndex) const;
    // The object a node stands for (for tests and the designer's helpers).
    static const void *ObjectOf(const TFeatureTreeNode *aNode);

    // --- queries, on the single selected node ---
    TFeatureTreeNode *SelectedNode() const;
    TFeatureTreeNode *FocusedNode() const;
    TAbstractFeatureSetLookup *GetActiveLookup() const;
    TOpenTypeFeature *GetActiveFeature() const;
    TOpenTypeFeatureLanguage *GetActiveLanguage() const;
    TOpenTypeFeatureScript *GetActiveScript() const;
    // The objects of the focused node as the tracking last saw them.
    TAbstractFeatureSetLookup *ActiveLookup() const { return fActiveLookup; }
    TOpenTypeFeature *ActiveFeature() const { return fActiveFeature; }
    TOpenTypeFeatureVariation *ActiveVariation() const { return fActiveVariation; }

    // --- building ---
    void Rebuild(TOpenTypeFeatureSet *aFeatureSet, bool aStoreStates, bool aScrollIntoView);
    // The views' restore step; the focused node becomes selected.
    void RestoreNodeStates();
    // Texts again without a rebuild (counts and "not used" marks).
    void RefreshTexts();

    // --- navigation ---
    void SetActiveVariation(TOpenTypeFeatureVariation *aVariation);
    void SetActiveLanguage(quint32 aScript, quint32 aLanguage);
    void SetActiveFeature(quint32 aScript, quint32 aLanguage, TOpenTypeFeature *aFeature);
    void SetActiveLookup(quint32 aScript, quint32 aLanguage, TAbstractFeatureSetLookup *aLookup,
                         TOpenTypeFeature *aFeature);
    void SetActiveLookupInLookupsCategory(TAbstractFeatureSetLookup *aLookup);
    void SelectFirstLookup();
    // The first lookup of "kern" (1), "cpsp" (2), "mark" (3) or "case" (4)
    // under the first language of the first script.
    void ForceSelection(int aType);
    void SuggestFocus(TOpenTypeFeatureScript *aScript, TOpenTypeFeatureLanguage *aLanguage,
                      TOpenTypeFeatureVariation *aVariation, TAbstractFeatureSetLookup *aLookup,
                      TOpenTypeFeature *aFeature);
    void ReplaceLookup(TAbstractFeatureSetLookup *aLookupOld, TAbstractFeatureSetLookup *aLookupNew);
    // Focuses, selects and centres a node.
    void FocusNode(TFeatureTreeNode *aNode, bool aScroll = true);

    // --- drops (the drag and drop protocol calls it) ---
    // The selected lookup dropped onto aTarget with the copy or move effect.
    void DropSelectedLookup(TFeatureTreeNode *aTarget, Qt::DropAction aAction);

    // --- commands (VirtualKerningFeatureTree.commands.cpp) ---
    bool CanAddItem() const;
    bool CanAddUnlinkedFeature() const;
    bool CanAddUnlinkedLookup() const;
    bool CanAddVariation() const;
    bool CanDelete() const;
    bool CanRename() const;
    bool CanChangeTag() const;
    bool CanMoveUp() const;
    bool CanMoveDown() const;
    bool CanClearLookup() const;
    bool CanOpenInCodeEditor() const;
    bool CanAutoKern() const;
    bool CanAutoClass() const;
    bool CanBreakClass() const;
    bool CanAutoName() const;
    bool CanRebuildLookup() const;

    void DoAutoKern();
    void DoAutoClass();
    void DoBreakClasses();
    void DoClearLookup();
    void DoOpenInCodeEditor();
    void DoTrim();
    void DoRebuildLookup();
    void DoGenerateAndUpdate();
    void DoOpenTypeDataChange();
    void DoExpand();
    void DoCollapse();
    void DoDelete();
    void DoMoveUp();
    void DoMoveDown();
    void DoDuplicateLookup();
    void DoCleanup();
    void DoAutoClassAll();
    void DoBreakClassAll();

    // --- events ---
    std::function<void(TAbstractFeatureSetLookup *)> OnLookupChange;
    std::function<void(TOpenTypeFeature *)> OnFeatureChange;
    std::function<void(TOpenTypeFeatureVariation *)> OnVariationChange;
    std::function<void()> OnOpenTypeDataChange;
    std::function<void()> OnRebuildDone;
    std::function<void(TAbstractFeatureSetLookup *)> OnDoAutokern;
    std::function<void(TAbstractFeatureSetLookup *)> OnDoAutoClass;
    // Why "Generate Classes (all lookups)" left lookups as they are.
    std::function<void(const QStringList &)> OnAutoClassRefusals;
    std::function<void(TAbstractFeatureSetLookup *)> OnDoBreakClasses;
    std::function<void(TAbstractFeatureSetLookup *)> OnDoClearLookup;
    std::function<void(TAbstractFeatureSetLookup *)> OnDoOpenInCodeEditor;
    std::function<void(TAbstractFeatureSetLookup *)> fOnDoTrim;
    std::function<void(TOpenTypeFeature *, TAbstractFeatureSetLookup *)> OnDoRebuildLookup;
    std::function<void()> OnDoGenerateAndUpdate;

protected:
    void startDrag(Qt::DropActions aSupportedActions) override;
    void dragEnterEvent(QDragEnterEvent *aEvent) override;
    void dragMoveEvent(QDragMoveEvent *aEvent) override;
    void dragLeaveEvent(QDragLeaveEvent *aEvent) override;
    void dropEvent(QDropEvent *aEvent) override;
    void paintEvent(QPaintEvent *aEvent) override;
    void contextMenuEvent(QContextMenuEvent *aEvent) override;

signals:
    // The context menu for the selected node, at a viewport position.
    void ContextMenuRequested(const QPoint &aGlobalPos);

private:
    void CurrentChanged(const QModelIndex &aCurrent);
    void TrackFocus(TFeatureTreeNode *aNode);
    // The widget's expansion and focus into the model, and back.
    void CaptureViewState();
    void ApplyModelState();
    TFeatureTreeNode *FindNode(const std::function<bool(TFeatureTreeNode *)> &aMatch) const;
    bool IsVisibleNode(const TFeatureTreeNode *aNode) const;
    // The focus leaves a node: to its previous sibling, else its next one,
    // else its parent.
    void MoveFocusAway(TFeatureTreeNode *aNode);
    void MoveSelected(int aDelta);
    bool DropMarkAbove(const QPoint &aPos, const QModelIndex &aIndex) const;

    shell::TAppSettings &fSettings;
    TFeatureTreeModel *fModel;
    TOpenTypeFeatureSet *fFeatureSet = nullptr;
    std::unique_ptr<TFeatureSetTreeViewList> fViews;
    TScriptLangFeatLookView *fScriptLangFeatLookView = nullptr;
    TFeatureView *fFeatureView = nullptr;
    TLookupView *fLookupView = nullptr;
    TVariationsView *fVariationsView = nullptr;
    TAbstractFeatureSetLookup *fActiveLookup = nullptr;
    TOpenTypeFeature *fActiveFeature = nullptr;
    TOpenTypeFeatureVariation *fActiveVariation = nullptr;
    bool fInDelete = false;
    bool fRebuilding = false;
    // The drop mark: the node and whether the mark is above it.
    QPersistentModelIndex fDropIndex;
    bool fDropAbove = false;
};

} // namespace otdesigner
} // namespace vt
