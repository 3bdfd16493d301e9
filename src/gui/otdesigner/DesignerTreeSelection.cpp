/*
 * Finds nodes of the feature tree by walking it in tree order and testing a node's kind, object
 * and ancestors. The Select functions pass such a test to SelectFirst, which hands the first match
 * to Focus; ForceTreeSelection does its own walk. Features and lookups are compared by address,
 * scripts and languages by tag, so callers must pass pointers to the very objects the tree holds.
 */
#include "gui/otdesigner/DesignerTreeSelection.h"

#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "layout/OpenTypeFeature.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QTreeWidgetItemIterator>

#include <functional>

namespace vt::otdesigner {

namespace {

using TTree = TVirtualKerningFeatureTree;

bool Is(const QTreeWidgetItem *aNode, TTree::TNodeKind aKind)
{
    // Null gives false, so callers can pass a node's parent without checking it first.
    return aNode && TTree::KindOf(aNode) == aKind;
}

bool IsScript(const QTreeWidgetItem *aNode, quint32 aTag)
{
    // The kind is tested first because the cast is unchecked and holds only for a script node.
    return Is(aNode, TTree::nkScript) && static_cast<TOpenTypeFeatureScript *>(TTree::ObjectOf(aNode))->Tag() == aTag;
}

bool IsLanguage(const QTreeWidgetItem *aNode, quint32 aScript, quint32 aLanguage)
{
    return Is(aNode, TTree::nkLanguage) &&
           static_cast<TOpenTypeFeatureLanguage *>(TTree::ObjectOf(aNode))->Tag() == aLanguage &&
           IsScript(aNode->parent(), aScript);
}

void Focus(TTree &aTree, QTreeWidgetItem *aNode, bool aScroll)
{
    aTree.setCurrentItem(aNode);
    if (aScroll)
        aTree.scrollToItem(aNode, QAbstractItemView::PositionAtCenter);
}

// Returns straight after the first match, so the iterator is not used again once Focus has raised
// the selection events.
bool SelectFirst(TTree &aTree, const std::function<bool(const QTreeWidgetItem *)> &aMatches)
{
    for (QTreeWidgetItemIterator it(&aTree); *it; ++it)
        if (aMatches(*it)) {
            Focus(aTree, *it, true);
            return true;
        }
    return false;
}

} // namespace

bool SelectTreeLanguage(TTree &aTree, quint32 aScript, quint32 aLanguage)
{
    return SelectFirst(aTree, [&](const QTreeWidgetItem *aNode) { return IsLanguage(aNode, aScript, aLanguage); });
}

bool SelectTreeFeature(TTree &aTree, quint32 aScript, quint32 aLanguage, const TOpenTypeFeature *aFeature)
{
    return SelectFirst(aTree, [&](const QTreeWidgetItem *aNode) {
        return Is(aNode, TTree::nkFeature) && TTree::ObjectOf(aNode) == aFeature &&
               IsLanguage(aNode->parent(), aScript, aLanguage);
    });
}

bool SelectTreeLookup(TTree &aTree, quint32 aScript, quint32 aLanguage, const TAbstractFeatureSetLookup *aLookup,
                      const TOpenTypeFeature *aFeature)
{
    // The feature node must be the lookup's direct parent: when one lookup is listed under two
    // features, this picks the node under aFeature.
    if (aFeature && SelectFirst(aTree, [&](const QTreeWidgetItem *aNode) {
            const QTreeWidgetItem *feature = aNode->parent();
            return Is(aNode, TTree::nkLookup) && TTree::ObjectOf(aNode) == aLookup && Is(feature, TTree::nkFeature) &&
                   TTree::ObjectOf(feature) == aFeature && IsLanguage(feature->parent(), aScript, aLanguage);
        }))
        return true;
    // Reached without a feature or after the strict search has failed; script and language no
    // longer count here.
    return SelectTreeLookupAnywhere(aTree, aLookup);
}

bool SelectTreeLookupAnywhere(TTree &aTree, const TAbstractFeatureSetLookup *aLookup)
{
    return SelectFirst(aTree, [&](const QTreeWidgetItem *aNode) {
        return Is(aNode, TTree::nkLookup) && TTree::ObjectOf(aNode) == aLookup;
    });
}

bool ForceTreeSelection(TTree &aTree, int aType)
{
    static const char *const kTags[] = {"kern", "cpsp", "mark", "case"};
    // A number outside 1 to 4 returns before the selection is touched, whereas a missing feature
    // clears it at the end.
    if (aType < 1 || aType > 4)
        return false;
    // aType counts from 1: 3 takes kTags[2], "mark", whose four characters form the tag to look
    // for.
    const char *tag = kTags[aType - 1];
    const quint32 wanted = TagSignature(tag[0], tag[1], tag[2], tag[3]);
    // The Scripts view's first script and that script's first language.
    QTreeWidgetItem *language = nullptr;
    for (QTreeWidgetItemIterator it(&aTree); *it && !language; ++it)
        if (Is(*it, TTree::nkLanguage))
            language = *it;
    for (int f = 0; language && f < language->childCount(); ++f) {
        QTreeWidgetItem *feature = language->child(f);
        // A feature without lookups is passed over, so a later one with the same tag can still
        // match, and child(0) below exists.
        if (static_cast<TOpenTypeFeature *>(TTree::ObjectOf(feature))->Tag() != wanted || feature->childCount() == 0)
            continue;
        Focus(aTree, feature->child(0), false);
        return true;
    }
    aTree.setCurrentItem(nullptr);
    return false;
}

} // namespace vt::otdesigner
