// The chained context page's state, the rule manager and the lookup picker,
// offscreen on the kerning font: the backtrack shown farthest first, moves,
// deletes and rule changes, the preview text with class 0, the rule names
// the manager gives, and which lookups the picker offers.
#include "KerningFixture.h"

#include "gui/otdesigner/RuleMgr.h"
#include "gui/otdesigner/SelectLookupTableForm.h"
#include "gui/otdesigner/pages/ActiveChainedContextData.h"
#include "gui/panels/PanelTestHelpers.h"
#include "layout/ContextLookup.h"
#include "layout/ContextRule.h"
#include "model/variations/FontMasters.h"

#include <QAction>
#include <QInputDialog>
#include <QListWidget>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

using vt::test::AnswerModal;

constexpr int kGSUBContext = 15;
constexpr int kGPOSContext = 5;

class ChainedContextTest : public ::testing::Test {
protected:
    // A GSUB chained context lookup with two rules; the first rule's input
    // is "a", the second's "V" with one backtrack class.
    void SetUp() override
    {
        TOpenTypeFeatureSet &set = fFont.Set();
        fLookup = set.AddLookup(kGSUBContext);
        fLookup->SetName(QStringLiteral("context"));
        fSub = static_cast<TAbstractContextBaseLookupSub *>(fLookup->AddSubTable());
        for (int input : {3, 5}) {
            auto rule = std::make_unique<TContextRule>(&set);
            rule->Input().Add(fFont.Single(input));
            fSub->Rules().Add(std::move(rule));
        }
        // The second rule alone gets a backtrack class, the one for glyph 4, so a change of rule
        // is visible in the backtrack list.
        fSub->Rules().Items(1)->BackTrack().Add(fFont.Single(4));
        fSub->CreatePrettyRuleNames(false);
        // The state is attached last, when the rules and their names exist. It then selects the
        // first rule, as the tests assume.
        fState.SetSubTable(fLookup, fSub);
    }

    // The rule stores the backtrack nearest to the input first, as the shaping needs it, while the
    // page shows it in reading order. Walking the list from its end gives the rows as the user
    // sees them.
    QStringList ShownBackTrack() const
    {
        QStringList names;
        const TGlyphClassReferenceList &list = *fState.BackTrack();
        for (int i = list.Count() - 1; i >= 0; --i)
            names << list.Items(i)->DisplayName();
        return names;
    }

    test::TKerningFont fFont;
    // The state is built from the font's default master, so the font must be declared before it.
    TActiveChainedContextData fState{fFont.Font().FontMasters().DefaultMaster()};
    TAbstractFeatureSetLookup *fLookup = nullptr;
    TAbstractContextBaseLookupSub *fSub = nullptr;
};

TEST_F(ChainedContextTest, TheBacktrackReadsFarthestFirstAndMovesAwayFromTheInput)
{
    ASSERT_EQ(fState.SelectedRuleIndex(), 0);
    TGlyphClass *classA = fFont.AddClass(QStringLiteral("A_"), {2});
    TGlyphClass *classB = fFont.AddClass(QStringLiteral("B_"), {5});
    fState.AddBackTrack(classA);
    fState.AddBackTrack(classB);
    EXPECT_EQ(ShownBackTrack(), (QStringList{QStringLiteral("@A_"), QStringLiteral("@B_")}));
    // Rows count from the far end: row = count - 1 - index. The new class is stored at index 0 of
    // 2, which is row 1.
    EXPECT_EQ(fState.SelectedBackTrackReversed(), 1) << "the new class, next to the input";
    EXPECT_EQ(fState.BackTrack()->Items(0), classB) << "stored nearest first";
    // With true the class moves away from the input, which raises its stored index from 0 to 1 and
    // lowers its row from 1 to 0. The selection stays with the moved class.
    fState.MoveSelectedBacktrack(true);
    EXPECT_EQ(ShownBackTrack(), (QStringList{QStringLiteral("@B_"), QStringLiteral("@A_")}));
    EXPECT_EQ(fState.SelectedBackTrackReversed(), 0);

    // Deleting the last row selects the new last row; the only row, none.
    fState.SetSelectedBackTrackReversed(1);
    fState.DeleteBackTrack();
    EXPECT_EQ(ShownBackTrack(), QStringList{QStringLiteral("@B_")});
    EXPECT_EQ(fState.SelectedBackTrackReversed(), 0);
    // The rule already has "a" as its input, so the new class gets row 1. The deletions below take
    // the selection from 1 to 0 and then to -1, the value for no row.
    fState.AddInput(classA);
    EXPECT_EQ(fState.SelectedInput(), 1);
    fState.DeleteInput();
    EXPECT_EQ(fState.SelectedInput(), 0);
    fState.DeleteInput();
    EXPECT_EQ(fState.SelectedInput(), -1);
    EXPECT_TRUE(fState.Input()->IsEmpty());
}

TEST_F(ChainedContextTest, AnotherRuleResetsEverySelectionToTheFirstRow)
{
    fState.AddInputExcl(fFont.AddClass(QStringLiteral("x"), {2}));
    fState.AddInputExcl(fFont.AddClass(QStringLiteral("y"), {3}));
    fState.AddSubstTable(fLookup);
    // The same lookup may be added twice, as separate entries with a sequence position of their
    // own. The second one is selected and starts at 0.
    fState.AddSubstTable(fLookup);
    EXPECT_EQ(fState.SelectedSubstTable(), 1);
    EXPECT_EQ(fState.Sequence(), 0);
    // The value goes to the selected entry, here the second. 65535 is the largest position an
    // unsigned 16-bit field can hold.
    fState.SetSequence(65535);
    EXPECT_EQ(fState.SubstTables()->Items(1)->Sequence(), 65535);
    // The second rule has one backtrack and one input class, so those lists select row 0. It has
    // no lookahead and no nested lookups, and an empty list reports -1.
    fState.SetSelectedRuleIndex(1);
    EXPECT_EQ(fState.SelectedBackTrackReversed(), 0);
    EXPECT_EQ(fState.SelectedInput(), 0);
    EXPECT_EQ(fState.SelectedInputExcl(), 0);
    EXPECT_EQ(fState.SelectedLookAhead(), -1);
    EXPECT_EQ(fState.SelectedSubstTable(), -1);
    EXPECT_EQ(fState.Sequence(), -1);
    fState.SetSequence(7);
    EXPECT_EQ(fState.SubstTables()->Count(), 0) << "no nested lookup to take it";
}

TEST_F(ChainedContextTest, ThePreviewTextLeavesOutClassesWithoutGlyphs)
{
    fState.SetSelectedRuleIndex(1);
    TGlyphClassList &classes = fFont.Set().GlyphClasses();
    fState.AddLookAhead(classes.Class0());
    fState.AddLookAhead(fFont.AddClass(QStringLiteral("empty"), {}));
    fState.AddLookAhead(fFont.Single(2));
    // The parts are joined in reading order: backtrack aacute, input V, lookahead A. The names are
    // written in the slash syntax of the text tool, and the two classes without a glyph to show
    // leave no gap.
    EXPECT_EQ(fState.SelectionToPreviewText(), QStringLiteral("/aacute/V/A"));
    fState.SetSelectedRuleIndex(-1);
    EXPECT_EQ(fState.SelectionToPreviewText(), QString());
}

TEST_F(ChainedContextTest, TheRuleManagerNamesRulesByPosition)
{
    auto rule = std::make_unique<TContextRule>(&fFont.Set());
    rule->SetName(QStringLiteral("third"));
    fSub->Rules().Add(std::move(rule));
    TRuleMgr manager(nullptr, *fSub);
    manager.Initialize();
    auto *list = manager.findChild<QListWidget *>(QStringLiteral("lbRules"));
    // The first answer accepts the proposed name. The empty one shows that AddRule falls back to
    // the name for the position, so no rule ends up without one.
    for (const QString answer : {QStringLiteral("Rule 4"), QString()}) {
        QString offered;
        // The answer is prepared before AddRule is called, because the input box is modal and the
        // call does not return until it is closed.
        AnswerModal<QInputDialog>([&](QInputDialog &aBox) {
            offered = aBox.textValue();
            aBox.setTextValue(answer);
            aBox.accept();
        });
        manager.AddRule();
        // The count is read after the rule was added, so for the first round it is 4 and matches
        // the number the box proposed for the fourth rule.
        EXPECT_EQ(offered, QStringLiteral("Rule %1").arg(fSub->Rules().Count()));
        EXPECT_EQ(fSub->Rules().Last()->Name(), QStringLiteral("Rule %1").arg(fSub->Rules().Count()));
    }
    list->setCurrentRow(1, QItemSelectionModel::ClearAndSelect);
    AnswerModal<QInputDialog>([](QInputDialog &aBox) {
        // A name of blanks counts as empty. Renaming then gives the name for the row, "Rule 2" for
        // index 1, instead of keeping the blanks.
        aBox.setTextValue(QStringLiteral("   "));
        aBox.accept();
    });
    manager.RenameRule();
    EXPECT_EQ(fSub->Rules().Items(1)->Name(), QStringLiteral("Rule 2"));

    // Rows 0 and 2 are selected together. Renaming and moving work on a single rule, so they are
    // off, while deleting takes the whole selection.
    list->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    list->setCurrentRow(2, QItemSelectionModel::Select);
    EXPECT_FALSE(manager.acRename->isEnabled());
    EXPECT_FALSE(manager.acMoveUp->isEnabled());
    EXPECT_FALSE(manager.acMovedown->isEnabled());
    manager.DeleteRules();
    // Five rules less two leaves three, and the rule that was second is now first. Its name stays
    // "Rule 2": deleting does not renumber the others.
    EXPECT_EQ(fSub->Rules().Count(), 3);
    EXPECT_EQ(fSub->Rules().Items(0)->Name(), QStringLiteral("Rule 2"));
}

TEST_F(ChainedContextTest, ThePickerNeverOffersContextualPositioningAndHonoursExclusions)
{
    TOpenTypeFeatureSet &set = fFont.Set();
    TAbstractFeatureSetLookup *gposContext = set.AddLookup(kGPOSContext);
    gposContext->SetName(QStringLiteral("gposcontext"));
    TAbstractFeatureSetLookup *single = set.AddLookup(11);
    single->SetName(QStringLiteral("single"));
    TAbstractFeatureSetLookup *pair = set.AddLookup(2);
    pair->SetName(QStringLiteral("pair"));
    // The third argument lists the lookups to leave out, here the pair lookup. The contextual
    // positioning lookup is missing from the offer although nobody excluded it.
    TSelectLookupTableForm picker(nullptr, set, {pair});
    picker.Initialize();
    auto *list = picker.findChild<QListWidget *>(QStringLiteral("lbLookupTables"));
    QStringList offered;
    for (int row = 0; row < list->count(); ++row)
        offered << list->item(row)->text();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("context"), QStringLiteral("single")}));
    list->selectAll();
    // The result follows the order of the list, which is that of the set, and holds the set's own
    // lookup objects.
    EXPECT_EQ(picker.SelectedLookups(), (QList<TAbstractFeatureSetLookup *>{fLookup, single}));
}

} // namespace
} // namespace vt::otdesigner
