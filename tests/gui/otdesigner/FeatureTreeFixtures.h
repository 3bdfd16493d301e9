// What the feature tree tests share: a small feature set built in the test,
// the tree's nodes found by text, and the set's bytes to see that showing
// it changed nothing.
#pragma once

#include "gui/otdesigner/tree/FeatureTreeModel.h"
#include "gui/otdesigner/tree/FeatureTreeNodes.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <QBuffer>
#include <QStringList>

namespace vt::otdesigner::test {

// Helpers that build lookups and features in a set and read the resulting tree back as texts,
// nodes or saved bytes. The tests fill a set with them, let a tree show it, and compare what the
// tree displays. Tag reads exactly four characters, so shorter tags must come with their blanks,
// as in "TRK ".
constexpr quint32 Tag(const char *aText)
{
    return TagSignature(aText[0], aText[1], aText[2], aText[3]);
}

inline TAbstractFeatureSetLookup *AddLookup(TOpenTypeFeatureSet &aSet, int aKind, const QString &aName)
{
    TAbstractFeatureSetLookup *lookup = aSet.AddLookup(aKind);
    lookup->SetName(aName);
    // The subtable keeps the lookup from counting as empty.
    lookup->AddSubTable();
    return lookup;
}

inline TOpenTypeFeature *AddFeature(TOpenTypeFeatureSet &aSet, TOpenTypeFeatureLanguage *aLanguage, const char *aTag,
                                    const QString &aName, const QList<TAbstractFeatureSetLookup *> &aLookups)
{
    TOpenTypeFeature *feature = aSet.AddFeature(Tag(aTag));
    feature->SetName(aName);
    for (TAbstractFeatureSetLookup *lookup : aLookups)
        feature->Lookups().Add(lookup);
    // Without a language the feature belongs to the set alone, which is how a test gets an unused
    // one.
    if (aLanguage)
        aLanguage->Features().Add(feature);
    return feature;
}

inline QByteArray SetBytes(TOpenTypeFeatureSet &aSet)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    aSet.SaveToProjectStreamEx(buffer);
    return buffer.data();
}

// The first node in tree order whose text starts with aText.
inline TFeatureTreeNode *NodeByText(const TVirtualKerningFeatureTree &aTree, const QString &aText,
                                    const TFeatureTreeNode *aUnder = nullptr)
{
    TFeatureTreeNode *found = nullptr;
    // The walk does not stop at a match, so the check on found keeps the first one.
    aTree.Model().ForEachNode([&](TFeatureTreeNode *aNode) {
        bool inside = !aUnder;
        // The climb starts at the parent, so aUnder itself does not match, only nodes below it.
        for (const TFeatureTreeNode *p = aNode->Parent(); p && !inside; p = p->Parent())
            inside = p == aUnder;
        if (!found && inside && aNode->Data()->GetDisplayName().startsWith(aText))
            found = aNode;
    });
    return found;
}

inline QStringList ChildTexts(const TFeatureTreeNode *aNode)
{
    QStringList texts;
    for (int i = 0; i < aNode->ChildCount(); ++i)
        texts << aNode->Child(i)->Data()->GetDisplayName();
    return texts;
}

inline QString TextOf(const TFeatureTreeNode *aNode)
{
    // A missing node gives an empty text, so a comparison fails instead of reading through null.
    return aNode ? aNode->Data()->GetDisplayName() : QString();
}

} // namespace vt::otdesigner::test
