// The feature tree offscreen: what the four views show and in which order,
// what a rebuild keeps (expansion, focus, a suggested focus), the collapse
// settings between two trees, dropped lookups and the navigation calls.
#include "FeatureTreeFixtures.h"

#include "gui/shell/ApplicationSettings.h"

#include <gtest/gtest.h>

namespace vt::otdesigner::test {
namespace {

// Checks what the tree shows for a set and how focus, expansion and events behave when it is
// rebuilt. SetUp fills the set in orders that differ from the displayed ones, so a sorted view
// cannot pass by accident. The trees of one test share the fixture's settings, through which
// collapsed categories pass from one tree to the next. Tests look nodes up again after a rebuild
// and compare them by text, parent or the object they stand for.
class FeatureTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fPair = AddLookup(fSet, 2, QStringLiteral("pair"));
        fSingle = AddLookup(fSet, 1, QStringLiteral("single"));
        fSubst = AddLookup(fSet, 11, QStringLiteral("subst"));
        fLatin = fSet.AddScript(Tag("latn"));
        // Turkish before the default language, in the set's own order.
        fTurkish = fSet.AddLanguage(fLatin, Tag("TRK "));
        fDefault = fSet.AddLanguage(fLatin, 0);
        // The feature uses its lookups against the list's order.
        fKern = AddFeature(fSet, fDefault, "kern", QStringLiteral("Kerning"), {fSingle, fPair});
        // Set 10 comes before Set 2 both in the set and in a plain text sort, so only a sort by
        // number puts 2 first.
        fSet10 = AddFeature(fSet, fDefault, "ss10", QStringLiteral("Set 10"), {fSubst});
        fSet2 = AddFeature(fSet, fDefault, "ss02", QStringLiteral("Set 2"), {});
        // Both languages use the kerning feature, so it appears twice in the Scripts view.
        fTurkish->Features().Add(fKern);
        fSet.UpdateReferenceCounters();
    }

    // Each call makes a separate tree on the same set and settings and fills it at once, without
    // stored states.
    std::unique_ptr<TVirtualKerningFeatureTree> MakeTree()
    {
        auto tree = std::make_unique<TVirtualKerningFeatureTree>(fSettings);
        tree->resize(300, 600);
        tree->Rebuild(&fSet, false, false);
        return tree;
    }

    shell::TAppSettings fSettings;
    TOpenTypeFeatureSet fSet;
    TAbstractFeatureSetLookup *fPair, *fSingle, *fSubst;
    TOpenTypeFeatureScript *fLatin;
    TOpenTypeFeatureLanguage *fTurkish, *fDefault;
    TOpenTypeFeature *fKern, *fSet10, *fSet2;
};

// The categories are there even with nothing to list, so the later tests can reach them by index.
TEST(FeatureTreeViews, AnEmptySetShowsTheFourCategoriesCountingNothing)
{
    shell::TAppSettings settings;
    TOpenTypeFeatureSet set;
    TVirtualKerningFeatureTree tree(settings);
    tree.Rebuild(&set, true, true);
    const TFeatureTreeNode *root = tree.Model().Root();
    EXPECT_EQ(ChildTexts(root), QStringList({QStringLiteral("Scripts (0)"), QStringLiteral("Features (0)"),
                                              QStringLiteral("Lookups (0)"), QStringLiteral("Variations (0)")}));
    for (int i = 0; i < root->ChildCount(); ++i)
        EXPECT_EQ(root->Child(i)->ChildCount(), 0);
}

TEST_F(FeatureTreeTest, ViewsShowTheSetInDisplayOrderWithoutReorderingIt)
{
    // The bytes are taken before the first tree is made, so both rebuilds that follow are covered
    // by the comparison.
    const QByteArray before = SetBytes(fSet);
    auto tree = MakeTree();
    tree->Rebuild(&fSet, true, true);
    EXPECT_EQ(SetBytes(fSet), before);

    const TFeatureTreeNode *root = tree->Model().Root();
    EXPECT_EQ(ChildTexts(root), QStringList({QStringLiteral("Scripts (1)"), QStringLiteral("Features (3)"),
                                              QStringLiteral("Lookups (3)"), QStringLiteral("Variations (0)")}));
    const TFeatureTreeNode *script = root->Child(0)->Child(0);
    // The default language first, whatever the list's order.
    EXPECT_EQ(ChildTexts(script), QStringList({QStringLiteral("Default"), fTurkish->DisplayName()}));
    // Features in natural order; a feature's lookups in lookup-list order.
    const TFeatureTreeNode *language = script->Child(0);
    EXPECT_EQ(ChildTexts(language), QStringList({QStringLiteral("Kerning (kern)"), QStringLiteral("Set 2 (ss02)"),
                                                 QStringLiteral("Set 10 (ss10)")}));
    // SetUp gave the feature single before pair; the tree shows pair first because it has index 0
    // in the set's list.
    EXPECT_EQ(ChildTexts(language->Child(0)), QStringList({fPair->DisplayNameEx(), fSingle->DisplayNameEx()}));
    EXPECT_EQ(ChildTexts(root->Child(1)), QStringList({QStringLiteral("Kerning (kern)"), QStringLiteral("Set 2 (ss02)"),
                                                       QStringLiteral("Set 10 (ss10)")}));
    EXPECT_EQ(ChildTexts(root->Child(2)),
              QStringList({fPair->DisplayNameEx(), fSingle->DisplayNameEx(), fSubst->DisplayNameEx()}));
    EXPECT_TRUE(fPair->DisplayNameEx().startsWith(QStringLiteral("pair (0")));
    // Icons: 180 plus the code of the object or the lookup kind.
    EXPECT_EQ(script->Data()->GetIcon(), 180);
    EXPECT_EQ(language->Data()->GetIcon(), 181);
    EXPECT_EQ(language->Child(0)->Data()->GetIcon(), 182);
    EXPECT_EQ(language->Child(0)->Child(0)->Data()->GetIcon(), 185);
    // Categories stand for no object and have no icon, which -1 says.
    EXPECT_EQ(root->Child(0)->Data()->GetIcon(), -1);
    // The Features view starts with its features collapsed.
    EXPECT_FALSE(tree->isExpanded(tree->Model().IndexOf(root->Child(1)->Child(0))));
    // The same feature is open in the Scripts view, so the collapsed start belongs to the Features
    // view and not to the feature.
    EXPECT_TRUE(tree->isExpanded(tree->Model().IndexOf(language->Child(0))));
}

// A lookup is unused when no feature holds it, a feature when no language does.
TEST_F(FeatureTreeTest, UnusedObjectsSaySo)
{
    TAbstractFeatureSetLookup *spare = AddLookup(fSet, 1, QStringLiteral("spare"));
    fSet.UpdateReferenceCounters();
    auto tree = MakeTree();
    EXPECT_TRUE(TextOf(NodeByText(*tree, QStringLiteral("spare"))).endsWith(QStringLiteral(" <- not used!")));
    EXPECT_EQ(spare->RefCount(), 0);
    // The null language leaves the feature outside both languages, so its count stays at zero.
    TOpenTypeFeature *lonely = AddFeature(fSet, nullptr, "liga", QStringLiteral("Ligatures"), {});
    fSet.UpdateReferenceCounters();
    // The feature was added after the tree was filled, so it needs a rebuild to appear.
    tree->Rebuild(&fSet, true, false);
    EXPECT_EQ(TextOf(NodeByText(*tree, QStringLiteral("Ligatures"))), QStringLiteral("Ligatures (liga) <- not used!"));
    EXPECT_EQ(lonely->RefCount(), 0);
}

// The kerning feature stands under two languages, which shows whether the states are kept by place
// in the tree or just by object.
TEST_F(FeatureTreeTest, ARebuildKeepsCollapsedNodesAndTheFocus)
{
    auto tree = MakeTree();
    TFeatureTreeNode *scripts = tree->Model().Root()->Child(0);
    // kern under Turkish collapsed; the focus on "single" under kern of the
    // default language.
    TFeatureTreeNode *turkishKern = NodeByText(*tree, QStringLiteral("Kerning"), NodeByText(*tree, fTurkish->DisplayName()));
    ASSERT_NE(turkishKern, nullptr);
    tree->collapse(tree->Model().IndexOf(turkishKern));
    // The search is limited to the Scripts view. The default language is listed first, so the
    // match is the one under its kerning feature.
    TFeatureTreeNode *single = NodeByText(*tree, QStringLiteral("single"), scripts);
    tree->FocusNode(single);
    // The second argument asks for the stored states to be restored; the rebuild further down
    // passes false and loses them.
    tree->Rebuild(&fSet, true, false);

    turkishKern = NodeByText(*tree, QStringLiteral("Kerning"), NodeByText(*tree, fTurkish->DisplayName()));
    TFeatureTreeNode *defaultKern = NodeByText(*tree, QStringLiteral("Kerning"), tree->Model().Root()->Child(0));
    // Only the Turkish copy was collapsed, so the one under the default language must still be
    // open.
    EXPECT_FALSE(tree->isExpanded(tree->Model().IndexOf(turkishKern)));
    EXPECT_TRUE(tree->isExpanded(tree->Model().IndexOf(defaultKern)));
    EXPECT_TRUE(TextOf(tree->FocusedNode()).startsWith(QStringLiteral("single")));
    EXPECT_EQ(tree->FocusedNode()->Parent(), defaultKern);
    EXPECT_EQ(tree->GetActiveLookup(), fSingle);

    // Without stored states only the category flags survive.
    tree->collapse(tree->Model().IndexOf(tree->Model().Root()->Child(2)));
    // The first match is the feature under the default language. It opens again after the rebuild,
    // while the collapsed Lookups category stays closed.
    tree->collapse(tree->Model().IndexOf(NodeByText(*tree, QStringLiteral("Kerning"))));
    tree->Rebuild(&fSet, false, false);
    EXPECT_FALSE(tree->isExpanded(tree->Model().IndexOf(tree->Model().Root()->Child(2))));
    EXPECT_TRUE(tree->isExpanded(tree->Model().IndexOf(NodeByText(*tree, QStringLiteral("Kerning")))));
}

// The suggestion is made before the rebuild and is stronger than the focus the tree had.
TEST_F(FeatureTreeTest, ASuggestedFocusWinsAndCategoriesKeepOrLoseTheirs)
{
    auto tree = MakeTree();
    tree->FocusNode(NodeByText(*tree, QStringLiteral("single")));
    // Only the lookup is named, without a feature or language, so the node in the Lookups view is
    // chosen and not the one under Set 10.
    tree->SuggestFocus(nullptr, nullptr, nullptr, fSubst, nullptr);
    tree->Rebuild(&fSet, true, false);
    ASSERT_NE(tree->FocusedNode(), nullptr);
    EXPECT_TRUE(TextOf(tree->FocusedNode()).startsWith(QStringLiteral("subst")));
    EXPECT_EQ(tree->FocusedNode()->Parent(), tree->Model().Root()->Child(2));

    // A focused Scripts or Features category ends with no focus, Lookups and Variations keep
    // theirs.
    const struct {
        int category;
        bool keeps;
    } rows[] = {{0, false}, {1, false}, {2, true}, {3, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.category);
        // The category is fetched from the model in each round, since the round before has rebuilt
        // the tree.
        tree->FocusNode(tree->Model().Root()->Child(row.category));
        tree->Rebuild(&fSet, true, false);
        if (row.keeps)
            EXPECT_EQ(tree->FocusedNode(), tree->Model().Root()->Child(row.category));
        else
            EXPECT_EQ(tree->FocusedNode(), nullptr);
    }
}

// The first tree is gone before the flags are read, so the second can know of them through the
// settings only.
TEST_F(FeatureTreeTest, CollapseFlagsReachTheNextTree)
{
    {
        auto tree = MakeTree();
        tree->collapse(tree->Model().IndexOf(tree->Model().Root()->Child(0)));
        tree->collapse(tree->Model().IndexOf(tree->Model().Root()->Child(2)));
    }
    EXPECT_TRUE(fSettings.OpenTypeDesignerCollapsedScripts);
    // The two categories left open must stay false, which shows that the flags are kept apart.
    EXPECT_FALSE(fSettings.OpenTypeDesignerCollapsedFeatures);
    EXPECT_TRUE(fSettings.OpenTypeDesignerCollapsedLookups);
    EXPECT_FALSE(fSettings.OpenTypeDesignerCollapsedVariations);
    auto next = MakeTree();
    const TFeatureTreeNode *root = next->Model().Root();
    EXPECT_FALSE(next->isExpanded(next->Model().IndexOf(root->Child(0))));
    EXPECT_TRUE(next->isExpanded(next->Model().IndexOf(root->Child(1))));
    EXPECT_FALSE(next->isExpanded(next->Model().IndexOf(root->Child(2))));
}

// The drops run one after another on the same set, so the second finds the kerning feature as the
// first left it and the third finds it with single alone.
TEST_F(FeatureTreeTest, DroppedLookupsMoveOrJoinFeatures)
{
    auto tree = MakeTree();
    // Counts the notifications, which a drop raises even if the set stays the same.
    int changes = 0;
    tree->OnOpenTypeDataChange = [&] { ++changes; };
    const TFeatureTreeNode *scripts = tree->Model().Root()->Child(0);
    // The default language is the first child of the script in display order. The pointer is
    // fetched again after each drop because the drop rebuilds the tree.
    const TFeatureTreeNode *defaultLanguage = scripts->Child(0)->Child(0);

    // A copy onto a feature that has the lookup already: nothing but a rebuild.
    const QByteArray before = SetBytes(fSet);
    tree->FocusNode(NodeByText(*tree, QStringLiteral("pair"), defaultLanguage));
    tree->DropSelectedLookup(NodeByText(*tree, QStringLiteral("Kerning"), defaultLanguage), Qt::CopyAction);
    EXPECT_EQ(SetBytes(fSet), before);
    EXPECT_EQ(fKern->Lookups().Count(), 2);

    // A move onto another feature's lookup: it leaves kern, joins ss10 and
    // takes the target's place in the lookup list.
    defaultLanguage = tree->Model().Root()->Child(0)->Child(0)->Child(0);
    tree->FocusNode(NodeByText(*tree, QStringLiteral("pair"), defaultLanguage));
    // The index is read before the drop. The list pair, single, subst becomes single, subst, pair,
    // so pair ends at index 2, where subst was.
    const int target = fSet.Lookups().IndexOf(fSubst);
    tree->DropSelectedLookup(NodeByText(*tree, QStringLiteral("subst"), defaultLanguage), Qt::MoveAction);
    EXPECT_FALSE(fKern->Lookups().Contains(fPair));
    EXPECT_TRUE(fSet10->Lookups().Contains(fPair));
    EXPECT_EQ(fSet.Lookups().IndexOf(fPair), target);
    // One call came from the copy that changed nothing and one from the move.
    EXPECT_EQ(changes, 2);

    // A copy onto another feature adds it there and leaves the source alone.
    defaultLanguage = tree->Model().Root()->Child(0)->Child(0)->Child(0);
    tree->FocusNode(NodeByText(*tree, QStringLiteral("single"), defaultLanguage));
    tree->DropSelectedLookup(NodeByText(*tree, QStringLiteral("Set 2"), defaultLanguage), Qt::CopyAction);
    EXPECT_TRUE(fSet2->Lookups().Contains(fSingle));
    EXPECT_TRUE(fKern->Lookups().Contains(fSingle));
}

// The calls look for a node by tags and objects, and what happens without a match differs: one
// falls back to the Lookups view, another clears the focus.
TEST_F(FeatureTreeTest, NavigationFindsNodesOrFallsBack)
{
    auto tree = MakeTree();
    // With a feature but no script or language nothing matches under a
    // language: the lookup is selected in the Lookups view.
    tree->SetActiveLookup(0, 4, fSubst, fSet10);
    ASSERT_NE(tree->FocusedNode(), nullptr);
    EXPECT_EQ(tree->FocusedNode()->Parent(), tree->Model().Root()->Child(2));
    EXPECT_EQ(tree->GetActiveLookup(), fSubst);

    tree->SetActiveLookup(Tag("latn"), Tag("TRK "), fPair, fKern);
    // Two steps up from the lookup lead over the feature to the language, which tells this node
    // from the same lookup under the default language.
    EXPECT_EQ(TextOf(tree->FocusedNode()->Parent()->Parent()), fTurkish->DisplayName());
    EXPECT_EQ(tree->GetActiveScript(), fLatin);
    EXPECT_EQ(tree->GetActiveLanguage(), fTurkish);
    EXPECT_EQ(tree->GetActiveFeature(), fKern);

    // The tag 0 stands for the default language, as it does in AddLanguage.
    tree->SetActiveLanguage(Tag("latn"), 0);
    EXPECT_EQ(tree->GetActiveLanguage(), fDefault);
    tree->SetActiveFeature(Tag("latn"), 0, fSet2);
    EXPECT_EQ(tree->GetActiveFeature(), fSet2);

    // "kern" is the first language's: its first lookup in list order.
    tree->ForceSelection(1);
    // Single was given to the feature first, but pair comes first in the set's list and is the one
    // selected.
    EXPECT_EQ(tree->GetActiveLookup(), fPair);
    // No "case": nothing is focused and the selection stays.
    tree->ForceSelection(4);
    EXPECT_EQ(tree->FocusedNode(), nullptr);
    // The active lookup is kept apart from the focused node, so it outlives the loss of the focus.
    EXPECT_EQ(tree->GetActiveLookup(), fPair);
}

// The events go into one list, which checks their order across the two handlers as well as their
// number.
TEST_F(FeatureTreeTest, FocusChangesRaiseTheEventsOfTheObjectsThatChange)
{
    auto tree = MakeTree();
    QStringList events;
    // A null object means that nothing of this type is active any more; a text in its place makes
    // that visible in the list.
    tree->OnLookupChange = [&](TAbstractFeatureSetLookup *l) { events << (l ? l->Name() : QStringLiteral("no lookup")); };
    tree->OnFeatureChange = [&](TOpenTypeFeature *f) { events << (f ? f->Name() : QStringLiteral("no feature")); };
    tree->SelectFirstLookup();
    // Set 2 has no lookups, so the move ends the active lookup first and then reports the feature.
    tree->FocusNode(NodeByText(*tree, QStringLiteral("Set 2")));
    tree->FocusNode(tree->Model().Root()->Child(0));
    // The first entry has no feature event beside it, and the last move reports no second "no
    // lookup", because a type that does not change stays silent.
    EXPECT_EQ(events, QStringList({QStringLiteral("pair"), QStringLiteral("no lookup"), QStringLiteral("Set 2"),
                                   QStringLiteral("no feature")}));
    // A rebuild that keeps the focus on the same object raises nothing.
    tree->FocusNode(NodeByText(*tree, QStringLiteral("single")));
    // Focusing the node above raised events of its own; they are dropped so that only those of the
    // rebuild would be seen.
    events.clear();
    tree->Rebuild(&fSet, true, false);
    EXPECT_EQ(events, QStringList());
}

} // namespace
} // namespace vt::otdesigner::test
