// The tree's commands for the selected node: the tests that decide whether
// a command is offered, and the commands, which change the working copy and
// rebuild the tree, or hand the selected lookup to the designer.
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"

#include "gui/otdesigner/tree/FeatureTreeModel.h"
#include "gui/otdesigner/tree/DeleteFeatureLookupForm.h"
#include "gui/otdesigner/tree/FeatureTreeNodes.h"
#include "gui/otdesigner/tree/FeatureTreeViews.h"
#include "gui/otdesigner/tree/TagChoices.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt::otdesigner {

namespace {

// Gives -1 when the node holds no lookup data. That matches none of the kinds compared below, so
// the kind tests refuse such nodes without a check of their own.
int LookupKindOf(const TFeatureTreeNode *aNode)
{
    auto *lookup = DataOf<TLookupNodeData>(aNode);
    return lookup ? lookup->Lookup()->LookupKind() : -1;
}

// A category node carries the view itself as its data, so comparing the pointers tells it from the
// items listed under that view.
bool IsCategoryOf(const TFeatureTreeNode *aNode, const TFeatureSetTreeView *aView)
{
    return aNode && aNode->Data() == aView;
}

} // namespace

// ---- tests ----

bool TVirtualKerningFeatureTree::CanAddItem() const
{
    // Lookups are refused because the wizard adds nothing below them.
    TFeatureTreeNode *node = SelectedNode();
    return node && !DataOf<TLookupNodeData>(node);
}

bool TVirtualKerningFeatureTree::CanAddUnlinkedFeature() const
{
    return IsCategoryOf(SelectedNode(), fFeatureView);
}

bool TVirtualKerningFeatureTree::CanAddUnlinkedLookup() const
{
    return IsCategoryOf(SelectedNode(), fLookupView);
}

bool TVirtualKerningFeatureTree::CanAddVariation() const
{
    return IsCategoryOf(SelectedNode(), fVariationsView);
}

bool TVirtualKerningFeatureTree::CanDelete() const
{
    return DataOf<TFeatureSetNode>(SelectedNode()) != nullptr;
}

bool TVirtualKerningFeatureTree::CanRename() const
{
    return GetActiveLookup() || GetActiveFeature();
}

bool TVirtualKerningFeatureTree::CanChangeTag() const
{
    TFeatureTreeNode *node = SelectedNode();
    return DataOf<TFeatureNodeData>(node) || DataOf<TScriptNodeData>(node) || DataOf<TLanguageNodeData>(node);
}

bool TVirtualKerningFeatureTree::CanMoveUp() const
{
    TFeatureTreeNode *node = SelectedNode();
    // The data test comes first, so node is dereferenced only once DataOf has found a lookup or a
    // variation in it. The first of its siblings cannot move up.
    return (DataOf<TLookupNodeData>(node) || DataOf<TVariationNodeData>(node)) && node->PreviousSibling();
}

bool TVirtualKerningFeatureTree::CanMoveDown() const
{
    TFeatureTreeNode *node = SelectedNode();
    return (DataOf<TLookupNodeData>(node) || DataOf<TVariationNodeData>(node)) && node->NextSibling();
}

bool TVirtualKerningFeatureTree::CanClearLookup() const
{
    return DataOf<TLookupNodeData>(SelectedNode()) != nullptr;
}

bool TVirtualKerningFeatureTree::CanOpenInCodeEditor() const
{
    TAbstractFeatureSetLookup *lookup = GetActiveLookup();
    return lookup && !lookup->SubTables().IsEmpty();
}

bool TVirtualKerningFeatureTree::CanAutoKern() const
{
    return LookupKindOf(SelectedNode()) == 2;
}

bool TVirtualKerningFeatureTree::CanAutoClass() const
{
    const int kind = LookupKindOf(SelectedNode());
    return kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 11;
}

bool TVirtualKerningFeatureTree::CanBreakClass() const
{
    // Holds every kind CanAutoClass accepts and adds 6, 7, 12, 13 and 14, so a lookup offered for
    // auto class is offered for breaking too.
    switch (LookupKindOf(SelectedNode())) {
    case 1: case 2: case 3: case 4: case 6: case 7: case 11: case 12: case 13: case 14:
        return true;
    default:
        return false;
    }
}

bool TVirtualKerningFeatureTree::CanAutoName() const
{
    return fFeatureSet && (!fFeatureSet->Features().IsEmpty() || !fFeatureSet->Lookups().IsEmpty());
}

// Decides by the feature's tag and the kind of the selected lookup together. On a feature node
// only ornm qualifies; an ornm lookup is refused, since that tag is not in kRebuilt. On a lookup
// the tag must be listed and the kind must fit it: 7 for curs, 1 for cpsp, 11 for the rest. A smcp
// lookup of kind 4 is therefore refused.
bool TVirtualKerningFeatureTree::CanRebuildLookup() const
{
    TOpenTypeFeature *feature = GetActiveFeature();
    if (!feature)
        return false;
    TFeatureTreeNode *node = SelectedNode();
    const quint32 tag = feature->Tag();
    if (DataOf<TFeatureNodeData>(node))
        return tag == TagOf("ornm");
    // A tag added here is accepted for lookups of kind 11 unless it also gets a test of its own
    // below.
    static const char *const kRebuilt[] = {"c2sc", "smcp", "c2pc", "pcap", "subs", "sups", "sinf", "case",
                                           "dnom", "numr", "nalt", "curs", "cpsp", "init", "medi", "fina"};
    bool listed = false;
    for (const char *candidate : kRebuilt)
        listed = listed || tag == TagOf(candidate);
    if (!listed)
        return false;
    const int kind = LookupKindOf(node);
    if (tag == TagOf("curs"))
        return kind == 7;
    if (tag == TagOf("cpsp"))
        return kind == 1;
    return kind == 11;
}

// ---- commands handed to the designer ----

void TVirtualKerningFeatureTree::DoAutoKern()
{
    // Without a handler the command does nothing. CanAutoKern is not repeated here, so the handler
    // gets whatever GetActiveLookup() returns, which can be null; the same goes for the other
    // lookup commands in this group.
    if (OnDoAutokern)
        OnDoAutokern(GetActiveLookup());
}

void TVirtualKerningFeatureTree::DoAutoClass()
{
    if (OnDoAutoClass)
        OnDoAutoClass(GetActiveLookup());
}

void TVirtualKerningFeatureTree::DoBreakClasses()
{
    if (OnDoBreakClasses)
        OnDoBreakClasses(GetActiveLookup());
}

void TVirtualKerningFeatureTree::DoClearLookup()
{
    if (OnDoClearLookup)
        OnDoClearLookup(GetActiveLookup());
}

void TVirtualKerningFeatureTree::DoOpenInCodeEditor()
{
    if (OnDoOpenInCodeEditor)
        OnDoOpenInCodeEditor(GetActiveLookup());
}

void TVirtualKerningFeatureTree::DoTrim()
{
    if (fOnDoTrim)
        fOnDoTrim(GetActiveLookup());
}

void TVirtualKerningFeatureTree::DoRebuildLookup()
{
    // Both are passed because CanRebuildLookup also accepts an ornm feature node, and its answer
    // rests on the feature's tag.
    if (OnDoRebuildLookup)
        OnDoRebuildLookup(GetActiveFeature(), GetActiveLookup());
}

void TVirtualKerningFeatureTree::DoGenerateAndUpdate()
{
    if (OnDoGenerateAndUpdate)
        OnDoGenerateAndUpdate();
}

void TVirtualKerningFeatureTree::DoOpenTypeDataChange()
{
    if (OnOpenTypeDataChange)
        OnOpenTypeDataChange();
}

// ---- commands on the tree ----

void TVirtualKerningFeatureTree::DoExpand()
{
    if (TFeatureTreeNode *node = SelectedNode())
        expandRecursively(fModel->IndexOf(node));
}

void TVirtualKerningFeatureTree::DoCollapse()
{
    TFeatureTreeNode *node = SelectedNode();
    if (!node)
        return;
    // Walks up from every node of the model and collapses those that have the selected node among
    // their ancestors. Collapsing the selected node alone would only hide them: the view remembers
    // their expanded state and would show the old open branches on the next expand.
    fModel->ForEachNode([&](TFeatureTreeNode *aNode) {
        for (const TFeatureTreeNode *p = aNode->Parent(); p; p = p->Parent())
            if (p == node) {
                collapse(fModel->IndexOf(aNode));
                break;
            }
    });
    collapse(fModel->IndexOf(node));
}

// ---- commands on the feature set ----

void TVirtualKerningFeatureTree::MoveFocusAway(TFeatureTreeNode *aNode)
{
    // Prefers the previous sibling, then the next one, then the parent. The model's root is never
    // chosen, so a lone node directly below it leaves the current index where it was.
    TFeatureTreeNode *next = aNode->PreviousSibling();
    if (!next)
        next = aNode->NextSibling();
    if (!next && aNode->Parent() != fModel->Root())
        next = aNode->Parent();
    if (next)
        selectionModel()->setCurrentIndex(fModel->IndexOf(next), QItemSelectionModel::ClearAndSelect |
                                                                     QItemSelectionModel::Rows);
}

void TVirtualKerningFeatureTree::DoDelete()
{
    TFeatureTreeNode *node = SelectedNode();
    if (!node || !node->Data() || !fFeatureSet)
        return;
    bool changed = false;
    if (auto *script = node->DataAs<TScriptNodeData>()) {
        // The assignment within the condition keeps the answer: a refusal leaves changed false,
        // and the method returns below before anything is rebuilt or reported.
        if ((changed = ConfirmDeletion(this, QStringLiteral("Are you sure you want to delete this script?"))))
            fFeatureSet->DeleteScript(script->Script());
    } else if (auto *language = node->DataAs<TLanguageNodeData>()) {
        if ((changed = ConfirmDeletion(this, QStringLiteral("Are you sure you want to delete this language?"))))
            fFeatureSet->DeleteLanguage(language->Language());
    } else if (auto *feature = node->DataAs<TFeatureNodeData>()) {
        // A negative answer cancels. 0 takes the feature out of its language only, while 1 and 2
        // act on the whole set. Answer 0 needs a language, as it is dereferenced; the last
        // argument tells the dialog when there is none.
        const int how = AskDeleteFeatureLookup(this, dctFeature, !feature->Language());
        changed = how >= 0;
        if (how == 0)
            feature->Language()->RemoveFeature(feature->Feature());
        else if (how == 1)
            fFeatureSet->RemoveFeature(feature->Feature());
        else if (how == 2)
            fFeatureSet->DeleteFeature(feature->Feature());
    } else if (auto *lookup = node->DataAs<TLookupNodeData>()) {
        // The answers mean the same here, with the lookup's feature in the place of the language.
        const int how = AskDeleteFeatureLookup(this, dctLookup, !lookup->Feature());
        changed = how >= 0;
        if (how == 0)
            lookup->Feature()->RemoveLookup(lookup->Lookup());
        else if (how == 1)
            fFeatureSet->RemoveLookup(lookup->Lookup());
        else if (how == 2)
            fFeatureSet->DeleteLookup(lookup->Lookup());
    } else if (auto *variation = node->DataAs<TVariationNodeData>()) {
        if ((changed = ConfirmDeletion(this, QStringLiteral("Are you sure you want to delete this variation?"))))
            fFeatureSet->DeleteVariation(variation->Variation());
    }
    if (!changed)
        return;
    // The set has changed, but the old node stands until Rebuild. It is marked to be ignored
    // before the focus leaves it, and fInDelete stays set while the selection moves and the
    // references are counted, so code run by the selection change can tell that a deletion is
    // under way.
    fInDelete = true;
    node->Data()->SetIgnore(true);
    MoveFocusAway(node);
    fFeatureSet->UpdateReferenceCounters();
    fInDelete = false;
    Rebuild(fFeatureSet, true, false);
    fFeatureSet->UpdateReferenceCounters();
    DoOpenTypeDataChange();
}

void TVirtualKerningFeatureTree::MoveSelected(int aDelta)
{
    TFeatureTreeNode *node = selectionModel()->selectedRows().isEmpty()
                                 ? nullptr
                                 : NodeOf(selectionModel()->selectedRows().first());
    if (!node || !fFeatureSet)
        return;
    if (auto *lookup = node->DataAs<TLookupNodeData>()) {
        TFeatureSetLookupList &lookups = fFeatureSet->Lookups();
        const int from = lookups.IndexOf(lookup->Lookup());
        // With no active feature the lookup moves one place in the set's whole list. ValidIndex
        // stops it at the ends: index 0 with a delta of -1 gives -1.
        if (!GetActiveFeature()) {
            if (lookups.ValidIndex(from + aDelta))
                lookups.Move(from, from + aDelta);
        } else if (lookup->Feature()) {
            // A feature's lookups show in lookup-list order: taking the
            // neighbour's place in the list swaps the two in the feature.
            TFeatureTreeNode *neighbour = aDelta < 0 ? node->PreviousSibling() : node->NextSibling();
            // With the lookup at 5 and its previous sibling at 2, moving up calls Move(5, 2). A
            // single step to 4 would only pass a lookup outside this feature and leave the
            // feature's order as it was. Without a neighbouring lookup, to is -1 and nothing
            // moves.
            auto *other = DataOf<TLookupNodeData>(neighbour);
            const int to = other ? lookups.IndexOf(other->Lookup()) : -1;
            if (from >= 0 && to >= 0)
                lookups.Move(from, to);
        }
    } else if (auto *variation = node->DataAs<TVariationNodeData>()) {
        TOpenTypeFeatureVariationList &variations = fFeatureSet->Variations();
        const int from = variations.IndexOf(variation->Variation());
        if (variations.ValidIndex(from + aDelta))
            variations.Move(from, from + aDelta);
    }
    Rebuild(fFeatureSet, true, false);
    DoOpenTypeDataChange();
}

void TVirtualKerningFeatureTree::DoMoveUp()
{
    MoveSelected(-1);
}

void TVirtualKerningFeatureTree::DoMoveDown()
{
    MoveSelected(1);
}

void TVirtualKerningFeatureTree::DoDuplicateLookup()
{
    TAbstractFeatureSetLookup *lookup = GetActiveLookup();
    if (!lookup || !fFeatureSet)
        return;
    TOpenTypeFeature *feature = GetActiveFeature();
    TOpenTypeFeatureScript *script = GetActiveScript();
    TOpenTypeFeatureLanguage *language = GetActiveLanguage();
    // The place is kept as tags before Rebuild, so SetActiveLookup can look for the copy
    // afterwards without relying on a node from before.
    const quint32 scriptTag = script ? script->Tag() : 0;
    // Without a language the search can match none: the copy is found in
    // the Lookups view.
    const quint32 languageTag = language ? language->Tag() : 4;
    TAbstractFeatureSetLookup *copy = fFeatureSet->CloneLookup(lookup);
    // A copy made under a feature is linked to that feature too, next to the original.
    if (feature)
        feature->Lookups().Add(copy);
    Rebuild(fFeatureSet, true, false);
    fFeatureSet->UpdateReferenceCounters();
    SetActiveLookup(scriptTag, languageTag, copy, feature);
    DoOpenTypeDataChange();
}

void TVirtualKerningFeatureTree::DoCleanup()
{
    if (!fFeatureSet)
        return;
    TAbstractFeatureSetLookup *lookup = GetActiveLookup();
    // The focus leaves an unreferenced lookup before CleanUp runs, so that the tree does not stand
    // on an item the clean-up may drop.
    if (lookup && lookup->RefCount() == 0 && FocusedNode())
        MoveFocusAway(FocusedNode());
    fFeatureSet->CleanUp();
    Rebuild(fFeatureSet, true, true);
    // When no node has the focus after the rebuild, the remembered lookup is cleared here and the
    // handler is told with null; otherwise both could keep pointing to a lookup that is gone.
    if (!FocusedNode()) {
        fActiveLookup = nullptr;
        if (OnLookupChange)
            OnLookupChange(nullptr);
    }
    DoOpenTypeDataChange();
}

void TVirtualKerningFeatureTree::DoAutoClassAll()
{
    if (!fFeatureSet)
        return;
    // The refusals are held back until the tree is rebuilt and the change reported, so their
    // handler runs last, and only if there are some.
    const QStringList refusals = fFeatureSet->AutoClass();
    Rebuild(fFeatureSet, true, false);
    DoOpenTypeDataChange();
    if (!refusals.isEmpty() && OnAutoClassRefusals)
        OnAutoClassRefusals(refusals);
}

void TVirtualKerningFeatureTree::DoBreakClassAll()
{
    if (!fFeatureSet)
        return;
    // Nothing comes back from this call, so there is no closing report as in DoAutoClassAll.
    fFeatureSet->BreakReferencedClasses();
    Rebuild(fFeatureSet, true, false);
    DoOpenTypeDataChange();
}

} // namespace vt::otdesigner
