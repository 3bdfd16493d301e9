// The single adjustment page, offscreen: deleting entries, the glyph
// filter, which value boxes "Disable Unused Settings" leaves enabled at a
// master and at an instance, drags in both directions and the 16-bit bounds
// of typed values.
#include "DesignerTestHelpers.h"

#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/pages/ActiveGPOSSingleData.h"
#include "gui/otdesigner/pages/SinglePage.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/GPOSSingle.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

using test::Child;

// Drives the single adjustment page through its own widgets and checks three places that must
// agree: the entry's value record, the page's editing state and the boxes that show them. SetUp
// builds one lookup in the fixture's font, and Run opens the designer on a working copy and hands
// the script that copy's sub-table, so a script's edits are read from the sub-table it was given
// and not from fFont. State and Enabled read the page from inside a script. The instance test also
// builds an editing state directly on the fixture's font, without a dialog.
class SinglePageTest : public test::TDesignerPageTest {
protected:
    // One lookup "single1" whose entries are A, a and the class [a aacute],
    // each moving by XAdvance 10, 20, 30.
    void SetUp() override
    {
        TOpenTypeFeatureSet &set = fFont.Set();
        // The argument 1 has to give a lookup whose sub-tables are TGPOSSingleLookupSub, because
        // the static_cast below is unchecked.
        TAbstractFeatureSetLookup *lookup = set.AddLookup(1);
        lookup->SetName(QStringLiteral("single1"));
        auto *sub = static_cast<TGPOSSingleLookupSub *>(lookup->AddSubTable());
        // Glyph 3 is in this class and also has an entry of its own below, so filtering by it must
        // find two entries, while glyph 4 is found only through the class.
        TGlyphClass *accented = fFont.AddClass(QStringLiteral("accented"), {3, 4});
        int advance = 10;
        for (TGlyphClass *glyphClass : {fFont.Single(2), fFont.Single(3), accented}) {
            auto single = std::make_unique<TGPOSSingle>(&set, glyphClass);
            // The first layer is fetched right after SetEmpty, so emptying has to leave one layer
            // to write the advance into.
            single->Layers().SetEmpty();
            single->Layers().First()->Value().SetXAdvance(advance);
            advance += 10;
            // The list takes over the entry here, and single is null afterwards, so its value has
            // to be set before this line.
            sub->Items().Add(std::move(single));
        }
        set.AddLookupToFeature(TagSignature('l', 'a', 't', 'n'), TagSignature('k', 'e', 'r', 'n'), false, lookup);
    }

    // Opens the designer on the working copy, selects "single1" and runs the
    // script; the dialog is cancelled afterwards.
    void Run(const std::function<void(TOpenTypeDesignerForm &, TGPOSSingleLookupSub &)> &aScript)
    {
        RunOnLookup(QStringLiteral("single1"), [&](TOpenTypeDesignerForm &aForm, TOpenTypeFeatureSet &,
                                                   TAbstractFeatureSetLookup &aLookup) {
            // SetUp adds one sub-table, so index 0 is the one holding the three entries. The
            // reference lasts only as long as the working copy, so a script must not keep it.
            aScript(aForm, *static_cast<TGPOSSingleLookupSub *>(aLookup.SubTables().Items(0)));
        });
    }
    static TActiveGPOSSingleData &State(TOpenTypeDesignerForm &aForm)
    {
        // The cast is unchecked and relies on the designer keeping a TActiveGPOSSingleData under
        // epSingle.
        return static_cast<TActiveGPOSSingleData &>(aForm.EditingState(epSingle));
    }
    static QList<bool> Enabled(TOpenTypeDesignerForm &aForm)
    {
        QList<bool> enabled;
        // The order is x placement, y placement, x advance, y advance. The expected lists in the
        // tests and the value and enabled arrays of the page's log use the same order.
        for (const char *name : {"seSingleXPlacement", "seSingleYPlacement", "seSingleXAdvance", "seSingleYAdvance"})
            enabled.append(Child<QSpinBox>(aForm, name)->isEnabled());
        return enabled;
    }
};

TEST_F(SinglePageTest, DeletingTheLastEntrySelectsTheNewLastAndTheOnlyOneLeavesNone)
{
    Run([](TOpenTypeDesignerForm &f, TGPOSSingleLookupSub &aSub) {
        auto *list = Child<QListWidget>(f, "lbKerningSingle");
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(State(f).Single(), aSub.Items().Items(0));
        EXPECT_EQ(Child<QSpinBox>(f, "seSingleXAdvance")->value(), 10);
        list->setCurrentRow(2);
        // The third entry is the class of two glyphs, and the combo box offers both of them.
        EXPECT_EQ(Child<QComboBox>(f, "cmbSingle")->count(), 2);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        ASSERT_EQ(aSub.Items().Count(), 2);
        // With row 2 deleted, two entries remain and the selection falls back to index 1, the
        // entry with advance 20.
        EXPECT_EQ(State(f).Single(), aSub.Items().Items(1));
        EXPECT_EQ(list->currentRow(), 1);
        EXPECT_EQ(Child<QSpinBox>(f, "seSingleXAdvance")->value(), 20);
        // The list is not clicked between these two keys: the second one deletes something only if
        // the first has left an entry selected.
        QTest::keyClick(list, Qt::Key_Delete);
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(aSub.Items().Count(), 0);
        // The state must drop its pointers with the last entry, or they would refer to a deleted
        // object.
        EXPECT_EQ(State(f).Single(), nullptr);
        EXPECT_EQ(State(f).Glyph(), nullptr);
        EXPECT_EQ(Child<QSpinBox>(f, "seSingleXAdvance")->value(), 0);
        EXPECT_EQ(Enabled(f), QList<bool>({false, false, false, false}));
        EXPECT_FALSE(Child<QComboBox>(f, "cmbSingle")->isEnabled());
    });
}

TEST_F(SinglePageTest, TheFilterListsTheEntriesOfOneGlyphOrAllForAnUnknownOne)
{
    Run([](TOpenTypeDesignerForm &f, TGPOSSingleLookupSub &aSub) {
        auto *list = Child<QListWidget>(f, "lbKerningSingle");
        auto *filter = Child<QLineEdit>(f, "edFilterSingle");
        const struct {
            const char *filter;
            // An unknown name filters nothing, so all 3 rows stay. "a" finds its own entry and the
            // class, which makes 2, and aacute finds only the class. " A " is trimmed but keeps
            // its case: folded to "a" it would give 2 rows instead of 1. Empty text lists all 3
            // again.
            int rows;
        } cases[] = {{"nosuchglyph", 3}, {"a", 2}, {"\u00e1", 1}, {" A ", 1}, {"", 3}};
        for (const auto &c : cases) {
            SCOPED_TRACE(c.filter);
            filter->setText(QString::fromUtf8(c.filter));
            EXPECT_EQ(list->count(), c.rows);
            // Whatever the filter leaves in the list, one row has to stay current, so that the
            // value boxes have an entry to show.
            EXPECT_GE(list->currentRow(), 0);
        }
        // One character names the glyph mapped to it: aacute is only in the
        // class, which becomes current.
        filter->setText(QString::fromUtf8("\u00e1"));
        // The class is the only row of the filtered list but item 2 of the sub-table, so a row
        // number must not be used as an item index while a filter is on.
        EXPECT_EQ(State(f).Single(), aSub.Items().Items(2));
    });
}

TEST_F(SinglePageTest, OnlyTheUsedBoxesAreEnabledAtAMasterAndNoneAtAnInstance)
{
    Run([](TOpenTypeDesignerForm &f, TGPOSSingleLookupSub &) {
        // Every entry uses only XAdvance.
        EXPECT_EQ(Enabled(f), QList<bool>({false, false, true, false}));
        // The box starts ticked, so this click turns the restriction off and all four value boxes
        // open. The second click restores it, which the enabled array in the log below depends on.
        Child<QCheckBox>(f, "cbSingleHideUnused")->click();
        EXPECT_EQ(Enabled(f), QList<bool>({true, true, true, true}));
        Child<QCheckBox>(f, "cbSingleHideUnused")->click();
        const QJsonObject log = f.findChild<TSinglePage *>()->LogFields();
        EXPECT_EQ(log.value(QStringLiteral("glyph")).toString(), QStringLiteral("A"));
        EXPECT_EQ(log.value(QStringLiteral("value")).toArray(), QJsonArray({0, 0, 10, 0}));
        EXPECT_EQ(log.value(QStringLiteral("enabled")).toArray(), QJsonArray({false, false, true, false}));
        // The page's log entry carries the fields of LogFields and adds which window and page they
        // came from and the four numbers of the canvas.
        const QJsonObject entry = f.PageLogEntry();
        EXPECT_EQ(entry.value(QStringLiteral("window")).toString(), QStringLiteral("page"));
        EXPECT_EQ(entry.value(QStringLiteral("page")).toString(), QStringLiteral("tsSingle"));
        EXPECT_EQ(entry.value(QStringLiteral("canvas")).toArray().size(), 4);
        EXPECT_EQ(entry.value(QStringLiteral("value")).toArray(), QJsonArray({0, 0, 10, 0}));
    });
    // An interpolated location only shows the values.
    TFontContainer &font = fFont.Font();
    // From here on the test works on the fixture's own font, after the dialog is gone, so the
    // masters added here do not affect the checks above.
    test::AddWeightAxis(font);
    TFontMaster *bold = font.FontMasters().AddMaster();
    bold->SetCoordinates(TVarCoordinates{700});
    TGPOSSingleLookupSub *sub = static_cast<TGPOSSingleLookupSub *>(
        fFont.Set().Lookups().FindByName(QStringLiteral("single1"))->SubTables().Items(0));
    // ForceMaster gives the bold master a layer of its own in the first entry, which now has
    // advance 10 at the default master and 50 at 700.
    sub->Items().Items(0)->Layers().ForceMaster(bold, false)->Value().SetXAdvance(50);
    TActiveGPOSSingleData state(font.FontMasters().DefaultMaster(), font);
    state.SetSubTable(sub->Parent(), sub);
    EXPECT_TRUE(state.IsMaster());
    TBaseLayerInstance medium;
    TVarTuple tuple;
    // The user coordinate 550 is turned into a tuple on the font's axes, and the instance is
    // placed by that tuple.
    font.VariationAxes().SetTuple(tuple, TVarCoordinates{550});
    medium.SetInstance(tuple);
    state.UpdateTuple(medium.Layer());
    ASSERT_NE(state.Value(), nullptr);
    // 550 lies half way from a default of 400 to the bold master at 700, so the advance is 10 +
    // 0.5 * (50 - 10) = 30.
    EXPECT_EQ(state.Value()->XAdvance(), 30);
    EXPECT_FALSE(state.IsMaster());
    // The same state object goes back to a master, so IsMaster has to follow the layer passed last
    // and not stay off after an instance.
    state.UpdateTuple(bold);
    EXPECT_TRUE(state.IsMaster());
    EXPECT_EQ(state.Value()->XAdvance(), 50);
}

TEST_F(SinglePageTest, DragsMoveTheAdvanceAndRightToLeftThePlacementWithIt)
{
    Run([](TOpenTypeDesignerForm &f, TGPOSSingleLookupSub &aSub) {
        TSinglePage *page = f.findChild<TSinglePage *>();
        // This refers to the record inside the working copy, so each check below reads what the
        // page has just written.
        const TOTGPOSValue &value = aSub.Items().Items(0)->Layers().First()->Value();
        const auto drag = [&](TUserActionKerning aAction, QPoint aDelta) {
            f.VisualArea().RunInUpdate([&] {
                page->BeginDrag(aAction);
                // The action that moves must directly follow its start action in
                // TUserActionKerning, because it is reached by adding 1. A value inserted between
                // the two would make these drags send the wrong action.
                page->Drag(TUserActionKerning(aAction + 1), aDelta);
            });
        };
        // The advance becomes 10 + 25 = 35. The 7 units of vertical movement have no effect.
        drag(UA_KerningMoveLeftAdvanceStart, {25, 7});
        EXPECT_EQ(value.XAdvance(), 35);
        EXPECT_EQ(value.XPlacement(), 0);
        EXPECT_EQ(Child<QSpinBox>(f, "seSingleXAdvance")->value(), 35);
        Child<QCheckBox>(f, "cbRightToLeft")->click();
        // Right to left, the advance becomes 35 - 15 = 20 and the placement ends at the same 20,
        // not at 0 - 15.
        drag(UA_KerningMoveLeftAdvanceStart, {-15, 0});
        EXPECT_EQ(value.XAdvance(), 20);
        EXPECT_EQ(value.XPlacement(), 20);
        EXPECT_EQ(value.YAdvance(), 0);
        // Placement drags move only along the enabled axes; y grows upwards.
        Child<QCheckBox>(f, "cbSingleHideUnused")->click();
        // The placement goes from 20 to 25, and 8 pixels up on the screen, a delta of -8, give a y
        // placement of +8. The advance stays at 20 even though right to left is still on.
        drag(UA_KerningMoveLeftPlacementStart, {5, -8});
        EXPECT_EQ(value.XPlacement(), 25);
        EXPECT_EQ(value.YPlacement(), 8);
        EXPECT_EQ(value.XAdvance(), 20);
        // Drags stop at the ends of 16 bits.
        drag(UA_KerningMoveLeftPlacementStart, {40000, 0});
        // 25 + 40000 is held at 32767. Cut down to 16 bits instead, 40025 would turn into -25511.
        EXPECT_EQ(value.XPlacement(), 32767);
    });
}

TEST_F(SinglePageTest, TypedValuesStayWithinSixteenBitsAndResetRestoresTheSelection)
{
    Run([](TOpenTypeDesignerForm &f, TGPOSSingleLookupSub &aSub) {
        auto *edit = Child<QSpinBox>(f, "seSingleXAdvance");
        const TOTGPOSValue &value = aSub.Items().Items(0)->Layers().First()->Value();
        edit->setFocus();
        // The shown 10 is selected first, so the typed digits replace it instead of being added to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("40000"));
        // Leaving the box with Tab ends the typing, and only then are the box and the stored value
        // compared with the limit.
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_EQ(edit->value(), 32767);
        EXPECT_EQ(value.XAdvance(), 32767);
        // Reset goes back to the value the entry had when it was selected, 10. Clear, below,
        // writes 0 whatever that value was.
        Child<QPushButton>(f, "btnSingleReset")->click();
        EXPECT_EQ(value.XAdvance(), 10);
        Child<QPushButton>(f, "btnSingleClear")->click();
        EXPECT_EQ(value.XAdvance(), 0);
    });
}

} // namespace
} // namespace vt::otdesigner
