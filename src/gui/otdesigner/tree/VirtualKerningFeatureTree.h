// TVirtualKerningFeatureTree: the designer's tree of the working copy. So
// far its Scripts view: each script with its languages (the default one
// first), their features and the features' lookups. The tree shows the set in
// display order (scripts and languages by name, features in natural order,
// a feature's lookups in the order of the lookup list) without reordering
// the set itself: a copy that merely was opened must still equal the font's.
#pragma once

#include <QTreeWidget>

#include <functional>

namespace vt {

class TOpenTypeFeatureSet;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeature;
class TAbstractFeatureSetLookup;

namespace otdesigner {

class TVirtualKerningFeatureTree : public QTreeWidget {
    Q_OBJECT
public:
    enum TNodeKind { nkCategory, nkScript, nkLanguage, nkFeature, nkLookup };

    explicit TVirtualKerningFeatureTree(QWidget *aParent = nullptr);

    // Rebuilds every node; with aStoreStates the nodes that were collapsed
    // stay so and the focused object is focused again; with aScrollIntoView
    // the focused node is scrolled to.
    void Rebuild(TOpenTypeFeatureSet *aFeatureSet, bool aStoreStates, bool aScrollIntoView);
    // The nodes' texts again (item counts and "not used" marks change with
    // edits); the nodes stay.
    void RefreshTexts();
    // Focuses the first lookup node in tree order, which raises the events.
    void SelectFirstLookup();

    TAbstractFeatureSetLookup *GetActiveLookup() const { return fActiveLookup; }
    TOpenTypeFeature *GetActiveFeature() const { return fActiveFeature; }

    std::function<void(TAbstractFeatureSetLookup *)> OnLookupChange;
    std::function<void(TOpenTypeFeature *)> OnFeatureChange;
    std::function<void()> OnRebuildDone;

    // The node's kind and object (for tests and the node helpers).
    static TNodeKind KindOf(const QTreeWidgetItem *aItem);
    static void *ObjectOf(const QTreeWidgetItem *aItem);

private:
    QTreeWidgetItem *AddNode(QTreeWidgetItem *aParent, TNodeKind aKind, void *aObject, const QString &aText);
    void BuildScriptsView();
    void FocusChanged(QTreeWidgetItem *aItem);

    TOpenTypeFeatureSet *fFeatureSet = nullptr;
    TAbstractFeatureSetLookup *fActiveLookup = nullptr;
    TOpenTypeFeature *fActiveFeature = nullptr;
    bool fRebuilding = false;
};

} // namespace otdesigner
} // namespace vt
