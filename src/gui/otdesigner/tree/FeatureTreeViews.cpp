/*
 * Builds the nodes of the four tree views from the feature set and carries expansion and focus
 * over from one build to the next. StoreState captures both from the nodes of the last build, and
 * BuildNodes later compares that memory with the objects it meets. The memory is keyed by the
 * feature-set objects, not by row or name. The capture has to run while the old nodes still exist,
 * since a view holds plain pointers to nodes that the model owns.
 */
#include "gui/otdesigner/tree/FeatureTreeViews.h"

#include "gui/otdesigner/tree/FeatureTreeModel.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QHash>

#include <algorithm>

namespace vt::otdesigner {

namespace {

// The display order of the model: what the set's own sorts would give, on
// a copy of the pointers, so that showing the set never reorders it.
QList<TOpenTypeFeatureScript *> ScriptsInDisplayOrder(TOpenTypeFeatureSet &aSet)
{
    QList<TOpenTypeFeatureScript *> scripts;
    for (const auto &script : aSet.Scripts())
        scripts << script.get();
    // The stable sort leaves scripts that TagBefore ranks as equal in the set's own order, so
    // repeated rebuilds show them alike.
    std::stable_sort(scripts.begin(), scripts.end(),
                     [](const TOpenTypeFeatureScript *a, const TOpenTypeFeatureScript *b) { return TagBefore(a->Tag(), b->Tag()); });
    return scripts;
}

// The default language first, then the others by tag.
QList<TOpenTypeFeatureLanguage *> LanguagesInDisplayOrder(const TOpenTypeFeatureScript &aScript)
{
    QList<TOpenTypeFeatureLanguage *> others;
    for (const auto &language : aScript.Languages())
        others << language.get();
    std::stable_sort(others.begin(), others.end(), [](const TOpenTypeFeatureLanguage *a, const TOpenTypeFeatureLanguage *b) {
        return TagBefore(a->Tag(), b->Tag());
    });
    // The default language is held apart from Languages(), so it is put in front only after the
    // sort; added earlier it would be sorted in by its tag.
    if (aScript.DefaultLanguage())
        others.prepend(aScript.DefaultLanguage());
    return others;
}

// A feature's lookups in the order of the set's lookup list.
class TLookupOrder {
public:
    explicit TLookupOrder(const TFeatureSetLookupList &aLookups)
    {
        // Positions are hashed once per build, so the sorts in Of need no search through the
        // lookup list.
        for (int i = 0; i < aLookups.Count(); ++i)
            fIndex.insert(aLookups.Items(i), i);
    }
    QList<TAbstractFeatureSetLookup *> Of(const TOpenTypeFeature &aFeature) const
    {
        QList<TAbstractFeatureSetLookup *> lookups;
        for (const auto &lookup : aFeature.Lookups())
            lookups << lookup.get();
        std::stable_sort(lookups.begin(), lookups.end(),
                         [this](const TAbstractFeatureSetLookup *a, const TAbstractFeatureSetLookup *b) {
                             // With a lookup list of A, B, C, a feature holding C and A compares 2
                             // with 0 and shows A, C. A lookup missing from the list gets -1 and
                             // comes first.
                             return fIndex.value(a, -1) < fIndex.value(b, -1);
                         });
        return lookups;
    }

private:
    QHash<const TAbstractFeatureSetLookup *, int> fIndex;
};

} // namespace

// ---- base ----

void TFeatureSetTreeView::Rebuild(TFeatureTreeModel &aTree, TOpenTypeFeatureSet *aFeatureSet, TFeatureTreeNode *aNode)
{
    // BuildNodes reads these three fields, so they are set before it runs. The set must not be
    // null, as the builders dereference it. The forced flag falls only after the build, which
    // limits a forced focus to one rebuild.
    fTreeView = &aTree;
    fFeatureSet = aFeatureSet;
    fRootNode = aNode;
    BuildNodes();
    fForceFocus = false;
}

// Wipes the remembered focus as well, so a SuggestFocus made before this call is lost; it has to
// come after.
void TFeatureSetTreeView::ForceFocus()
{
    fForceFocus = true;
    ForgetFocus();
}

// Does nothing before the first build. Without aRecursive only the category's own focus and
// collapsed state are taken.
void TFeatureSetTreeView::StoreState(bool aRecursive)
{
    if (!fViewNode)
        return;
    // A forced focus also keeps the category from claiming the focus back in FinishCategory.
    fSelfFocus = fTreeView->FocusedNode() == fViewNode && !fForceFocus;
    fCollapsed = !fViewNode->Expanded();
    if (!aRecursive)
        return;
    // The walk covers the nodes of all views, so each node's parents are climbed until this view's
    // category turns up. The category itself is no match, since the climb starts at the parent.
    fTreeView->ForEachNode([this](TFeatureTreeNode *aNode) {
        bool inView = false;
        for (const TFeatureTreeNode *p = aNode->Parent(); p && !inView; p = p->Parent())
            inView = p == fViewNode;
        // A node about to go with its object is not remembered.
        if (inView && !aNode->Data()->Ignore())
            StoreNodeState(aNode);
    });
}

// Before the first build this returns early, so a value given through SetCollapsed still holds for
// that build.
void TFeatureSetTreeView::ResetState()
{
    if (!fViewNode)
        return;
    fCollapsed = false;
    fSelfFocus = false;
    ClearStates();
    if (!fForceFocus)
        ForgetFocus();
}

TFeatureTreeNode *TFeatureSetTreeView::AddCategoryNode()
{
    // The view is its own category's data and belongs to the view list, so the model must not own
    // it. The node returned is what the next StoreState reads.
    fViewNode = fTreeView->AddSharedChild(fRootNode, this);
    fViewNode->SetExpanded(!fCollapsed);
    return fViewNode;
}

void TFeatureSetTreeView::FinishCategory(int aCount, bool aRefocusCategory)
{
    // Starts from fLabel rather than the current name, so a count of 12 and then 13 gives "Lookups
    // (12)" and then "Lookups (13)", not both counts in a row.
    SetName(QStringLiteral("%1 (%2)").arg(fLabel).arg(aCount));
    if (aRefocusCategory && fSelfFocus)
        Focus(fViewNode);
}

void TFeatureSetTreeView::Focus(TFeatureTreeNode *aNode)
{
    fTreeView->SetFocusedNode(aNode);
}

bool TFeatureSetTreeView::IsFocusedNode(const TFeatureTreeNode *aNode) const
{
    return fTreeView->FocusedNode() == aNode;
}

// ---- scripts ----

void TScriptLangFeatLookView::SuggestFocus(TOpenTypeFeatureScript *aScript, TOpenTypeFeatureLanguage *aLanguage,
                                           TOpenTypeFeature *aFeature, TAbstractFeatureSetLookup *aLookup)
{
    // SetFocused and IsFocused take the lookup before the feature, the reverse of this method's
    // own parameters.
    fStates.SetFocused(aScript, aLanguage, aLookup, aFeature);
}

void TScriptLangFeatLookView::ForgetFocus()
{
    fStates.SetFocused(nullptr, nullptr, nullptr, nullptr);
}

void TScriptLangFeatLookView::BuildNodes()
{
    TFeatureTreeModel &tree = *TreeView();
    TFeatureTreeNode *category = AddCategoryNode();
    const TLookupOrder order(FeatureSet()->Lookups());
    const QList<TOpenTypeFeatureScript *> scripts = ScriptsInDisplayOrder(*FeatureSet());
    for (TOpenTypeFeatureScript *script : scripts) {
        TFeatureTreeNode *scriptNode = tree.AddChild(category, std::make_unique<TScriptNodeData>(script));
        // This view remembers collapsed nodes, so a script not seen before comes up expanded.
        // Languages and features below follow the same rule.
        scriptNode->SetExpanded(!fStates.Exists(script, nullptr, nullptr));
        if (fStates.IsFocused(script, nullptr, nullptr, nullptr))
            Focus(scriptNode);
        for (TOpenTypeFeatureLanguage *language : LanguagesInDisplayOrder(*script)) {
            TFeatureTreeNode *languageNode = tree.AddChild(scriptNode, std::make_unique<TLanguageNodeData>(language));
            languageNode->SetExpanded(!fStates.Exists(script, language, nullptr));
            if (fStates.IsFocused(script, language, nullptr, nullptr))
                Focus(languageNode);
            for (const auto &feature : language->Features()) {
                TFeatureTreeNode *featureNode =
                    tree.AddChild(languageNode, std::make_unique<TFeatureNodeData>(feature.get(), language));
                featureNode->SetExpanded(!fStates.Exists(script, language, feature.get()));
                if (fStates.IsFocused(script, language, nullptr, feature.get()))
                    Focus(featureNode);
                for (TAbstractFeatureSetLookup *lookup : order.Of(*feature)) {
                    TFeatureTreeNode *lookupNode =
                        tree.AddChild(featureNode, std::make_unique<TLookupNodeData>(lookup, nullptr, feature.get()));
                    // Has to be true: StoreNodeState drops the lookup from the expansion key, so a
                    // lookup node left unexpanded would be remembered as its feature being
                    // collapsed.
                    lookupNode->SetExpanded(true);
                    if (fStates.IsFocused(script, language, lookup, feature.get()))
                        Focus(lookupNode);
                }
            }
        }
    }
    FinishCategory(int(scripts.size()), false);
}

void TScriptLangFeatLookView::StoreNodeState(TFeatureTreeNode *aNode)
{
    const bool focused = IsFocusedNode(aNode);
    // Expanded without focus is what BuildNodes gives by default, so it needs no entry.
    if (aNode->Expanded() && !focused)
        return;
    // The path of objects from the script down to the node.
    const TOpenTypeFeatureScript *script = nullptr;
    const TOpenTypeFeatureLanguage *language = nullptr;
    const TOpenTypeFeature *feature = nullptr;
    const TAbstractFeatureSetLookup *lookup = nullptr;
    const TFeatureTreeNode *node = aNode;
    // Each step moves up only if the node is of its kind, so the climb works from any level: a
    // language node skips the first two steps and yields language and script, with feature and
    // lookup left null.
    if (auto *data = DataOf<TLookupNodeData>(node)) {
        lookup = data->Lookup();
        node = node->Parent();
    }
    if (auto *data = DataOf<TFeatureNodeData>(node)) {
        feature = data->Feature();
        node = node->Parent();
    }
    if (auto *data = DataOf<TLanguageNodeData>(node)) {
        language = data->Language();
        node = node->Parent();
    }
    if (auto *data = DataOf<TScriptNodeData>(node))
        script = data->Script();
    if (!script)
        return;
    if (!aNode->Expanded())
        fStates.Add(script, language, feature);
    if (focused && !ForcedFocus())
        fStates.SetFocused(script, language, lookup, feature);
}

// ---- features ----

void TFeatureView::SuggestFocus(TOpenTypeFeature *aFeature, TAbstractFeatureSetLookup *aLookup)
{
    fStates.SetFocused(nullptr, nullptr, aLookup, aFeature);
}

void TFeatureView::ForgetFocus()
{
    fStates.SetFocused(nullptr, nullptr, nullptr, nullptr);
}

void TFeatureView::BuildNodes()
{
    TFeatureTreeModel &tree = *TreeView();
    TFeatureTreeNode *category = AddCategoryNode();
    const TLookupOrder order(FeatureSet()->Lookups());
    for (const auto &feature : FeatureSet()->Features()) {
        TFeatureTreeNode *featureNode = tree.AddChild(category, std::make_unique<TFeatureNodeData>(feature.get(), nullptr));
        // The reverse of the scripts view: expanded features are remembered, so a new feature
        // comes up collapsed. StoreNodeState below must keep to the same sense.
        featureNode->SetExpanded(fStates.Exists(nullptr, nullptr, feature.get()));
        if (fStates.IsFocused(nullptr, nullptr, nullptr, feature.get()))
            Focus(featureNode);
        for (TAbstractFeatureSetLookup *lookup : order.Of(*feature)) {
            TFeatureTreeNode *lookupNode =
                tree.AddChild(featureNode, std::make_unique<TLookupNodeData>(lookup, nullptr, feature.get()));
            lookupNode->SetExpanded(true);
            if (fStates.IsFocused(nullptr, nullptr, lookup, feature.get()))
                Focus(lookupNode);
        }
    }
    FinishCategory(FeatureSet()->Features().Count(), false);
}

void TFeatureView::StoreNodeState(TFeatureTreeNode *aNode)
{
    if (IsFocusedNode(aNode) && !ForcedFocus()) {
        if (auto *feature = aNode->DataAs<TFeatureNodeData>())
            fStates.SetFocused(nullptr, nullptr, nullptr, feature->Feature());
        else if (auto *lookup = aNode->DataAs<TLookupNodeData>()) {
            // The same lookup can stand under several features, so the parent feature is part of
            // the focus; without it the build could not tell which of those nodes had it.
            auto *parent = DataOf<TFeatureNodeData>(aNode->Parent());
            fStates.SetFocused(nullptr, nullptr, lookup->Lookup(), parent ? parent->Feature() : nullptr);
        }
    }
    if (auto *feature = aNode->DataAs<TFeatureNodeData>(); feature && aNode->Expanded())
        fStates.Add(nullptr, nullptr, feature->Feature());
}

// ---- lookups ----

void TLookupView::BuildNodes()
{
    TFeatureTreeModel &tree = *TreeView();
    TFeatureTreeNode *category = AddCategoryNode();
    for (const auto &lookup : FeatureSet()->Lookups()) {
        TFeatureTreeNode *node =
            tree.AddChild(category, std::make_unique<TLookupNodeData>(lookup.get(), FeatureSet(), nullptr));
        node->SetExpanded(true);
        // A null fFocused matches no lookup, and then only the category can get the focus, in
        // FinishCategory.
        if (lookup.get() == fFocused)
            Focus(node);
    }
    FinishCategory(FeatureSet()->Lookups().Count(), true);
}

void TLookupView::StoreNodeState(TFeatureTreeNode *aNode)
{
    if (IsFocusedNode(aNode) && !ForcedFocus())
        if (auto *lookup = aNode->DataAs<TLookupNodeData>())
            fFocused = lookup->Lookup();
}

// ---- variations ----

void TVariationsView::BuildNodes()
{
    TFeatureTreeModel &tree = *TreeView();
    TFeatureTreeNode *category = AddCategoryNode();
    for (const auto &variation : FeatureSet()->Variations()) {
        TFeatureTreeNode *node = tree.AddChild(category, std::make_unique<TVariationNodeData>(variation.get()));
        node->SetExpanded(true);
        if (variation.get() == fFocused)
            Focus(node);
    }
    FinishCategory(FeatureSet()->Variations().Count(), true);
}

void TVariationsView::StoreNodeState(TFeatureTreeNode *aNode)
{
    // Focus on any other node leaves fFocused as it was, which is null after a reset without a
    // forced focus.
    if (IsFocusedNode(aNode) && !ForcedFocus())
        if (auto *variation = aNode->DataAs<TVariationNodeData>())
            fFocused = variation->Variation();
}

// ---- list ----

void TFeatureSetTreeViewList::StoreNodeStates(bool aRecursive)
{
    for (const auto &view : fViews)
        view->StoreState(aRecursive);
}

void TFeatureSetTreeViewList::ResetNodeStates()
{
    // Must run before StoreNodeStates, as it would otherwise wipe what was just captured.
    for (const auto &view : fViews)
        view->ResetState();
}

void TFeatureSetTreeViewList::RestoreNodeStates()
{
    for (const auto &view : fViews)
        view->RestoreState();
}

} // namespace vt::otdesigner
