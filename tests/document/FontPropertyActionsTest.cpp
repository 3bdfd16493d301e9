// The font and variation property actions run through the executor: the
// change, its limits and caption, and undo and redo restoring the states and
// the selection of the items.
#include "DocumentTestData.h"

#include "document/ActionFontItemsPropertyChange.h"
#include "document/ActionFontItemsSetSingleName.h"
#include "document/ActionFontPropertyChange.h"
#include "document/TrueTypeFontManager.h"
#include "model/variations/VariationMetrics.h"

using namespace vt;
using namespace vt::test;

namespace {

// A new font with a weight axis and three masters (Regular at 400, Medium at
// 500, Bold at 700).
struct Document {
    // Must stay declared before font: members are initialised in declaration order, and font is a
    // reference bound to the container this manager hands out.
    TTrueTypeFontManager manager;
    TFontContainer &font;

    Document() : font(manager.FontContainer())
    {
        font.Init(false, 0);
        TVariationAxis *axis = font.AddVariationAxis(-1, false);
        axis->InitByTag(QStringLiteral("wght"));
        axis->minValue = axis->defaultValue = 400;
        axis->maxValue = 700;
        // The font already holds a default master and one instance at this point, so both are only
        // moved to 400, the axis default, and not added.
        font.FontMasters().DefaultMaster()->SetCoordinates({400});
        font.FontMasters().DefaultMaster()->SetName(QStringLiteral("Regular"));
        font.VarInstances().Items(0)->Coordinates() = {400};
        // The adding order fixes the indexes the tests select by: Regular is 0, Medium 1 and Bold
        // 2.
        for (const auto &[name, weight] : {std::pair{"Medium", 500.0f}, std::pair{"Bold", 700.0f}}) {
            TFontMaster *master = font.FontMasters().AddMaster();
            master->SetName(QLatin1String(name));
            master->SetCoordinates({weight});
        }
        manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    }

    // Runs a property action of the type with the property and value.
    void change(TActionType aType, TUniversalFontProperty aProperty, const std::function<void(TChangedFontData &)> &aSet,
                QString *aCaption = nullptr)
    {
        std::unique_ptr<TActionBase> action = manager.CreateAction(aType, stFont);
        // The type alone picks the cast, and every type but atFontPropertyChange is taken as an
        // items action. Pass only types whose action really is a TActionFontItemsPropertyChange; a
        // single name action has to be built by hand, as the last test does.
        TChangedFontData &data = aType == atFontPropertyChange
                                     ? static_cast<TActionFontPropertyChange &>(*action).ChangedFontData()
                                     : static_cast<TActionFontItemsPropertyChange &>(*action).ChangedFontData();
        data.FontProperty = aProperty;
        // The callback fills in the value after the property is set and before the action runs, so
        // it may touch any field of the data but has no need to set FontProperty.
        aSet(data);
        manager.PerformSelectionAction(*action);
        // The caption is read only after the action ran, when the step it recorded is the one undo
        // would take next.
        if (aCaption)
            *aCaption = manager.UndoRedoRepeat().GetCurrentUndoName();
    }

    // With false SyncSelection writes the list into the masters, with true it reads their
    // selection into the list.
    void selectMasters(TIntegerList aItems) { font.FontMasters().SyncSelection(aItems, false); }
    TIntegerList selectedMasters() const
    {
        TIntegerList items;
        font.FontMasters().SyncSelection(items, true);
        return items;
    }
};

} // namespace

TEST(FontPropertyActions, UnitsPerEmStayWithinLimitsAndUndoRestoresThem)
{
    // Values on and beyond both ends of the range 16 to 16384: 10 is raised to 16 and 20000
    // lowered to 16384, while the limits themselves and 1000 pass unchanged.
    const struct {
        qint64 given;
        int expected;
    } cases[] = {{10, 16}, {16, 16}, {1000, 1000}, {16384, 16384}, {20000, 16384}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        // A fresh document for each case, so that undo has to come back to the 2048 of a new font
        // and not to the value of the case before.
        Document d;
        QString caption;
        d.change(atFontPropertyChange, ufpFontUnitsPerEm, [&](TChangedFontData &aData) { aData.ValueInteger = c.given; },
                 &caption);
        EXPECT_EQ(caption, "Set Font Units per Em");
        EXPECT_EQ(d.font.UnitsPerEm(), c.expected);
        d.manager.PerformUndo();
        EXPECT_EQ(d.font.UnitsPerEm(), 2048);
        d.manager.PerformRedo();
        // Redo has to give the limited value again, not the one given: 16384 for 20000.
        EXPECT_EQ(d.font.UnitsPerEm(), c.expected);
    }
}

TEST(FontPropertyActions, FontTextsAndTagsRoundTrip)
{
    Document d;
    d.change(atFontPropertyChange, ufpFontVendorID, [](TChangedFontData &aData) { aData.ValueText = "AB"; });
    // A tag has four characters, so the short text is filled up with spaces.
    EXPECT_EQ(TagToString(d.font.fGlobalMetrics.VendID()), "AB  ");
    d.change(atFontPropertyChange, ufpFontElidedFallbackName, [](TChangedFontData &aData) { aData.ValueText = "Book"; });
    EXPECT_EQ(d.font.StyleAttributes().ElidedFallbackNames.DefaultName(), "Book");
    // Two steps were recorded, so the first undo takes back the fallback name and the second the
    // vendor tag.
    d.manager.PerformUndo();
    d.manager.PerformUndo();
    EXPECT_EQ(TagToString(d.font.fGlobalMetrics.VendID()), "KV  ");
    EXPECT_NE(d.font.StyleAttributes().ElidedFallbackNames.DefaultName(), "Book");
}

TEST(FontPropertyActions, InstancePanoseDigitAndFamilyClass)
{
    Document d;
    TVarInstance &instance = *d.font.VarInstances().Items(0);
    TPanose before = instance.Panose();
    // Two digits other than the one changed below get values of their own, so that a change
    // spilling over to them would show. They are set directly on the instance and record no step.
    before.SerifStyle = 4;
    before.XHeight = 9;
    instance.SetPanose(before);
    instance.SetSelected(true);

    d.change(atFontInstancesPropertyChange, ufpInstancePanoseField, [](TChangedFontData &aData) {
        // The index counts the digits from one: 3 is Weight, the third PANOSE digit. Of 0x107 the
        // low byte 7 is kept.
        aData.Index = 3;
        aData.ValueInteger = 0x107; // the low byte only
    });
    TPanose expected = before;
    expected.Weight = 7;
    EXPECT_EQ(instance.Panose(), expected);

    // The family goes into the high byte and the subclass into the low one: 8 and 2 give 2050. A
    // subclass of -1 leaves the low byte at 0, so 8 alone gives 2048.
    const struct {
        qint64 family, subclass;
        int expected;
    } classes[] = {{8, -1, 8 * 256}, {8, 2, 8 * 256 + 2}, {1, 0, 256}};
    for (const auto &c : classes) {
        SCOPED_TRACE(c.subclass);
        d.change(atFontInstancesPropertyChange, ufpInstanceFamilyClassification, [&](TChangedFontData &aData) {
            aData.ValueRanges = {c.family, c.subclass, 0, 0};
        });
        EXPECT_EQ(instance.FamilyClass(), c.expected);
        // Undone within the loop, so each class starts from 0 and the PANOSE change is again the
        // latest step when the loop ends.
        d.manager.PerformUndo();
        EXPECT_EQ(instance.FamilyClass(), 0);
    }
    d.manager.PerformUndo();
    EXPECT_EQ(instance.Panose(), before) << "all ten digits come back";
}

TEST(FontPropertyActions, MasterChangesRecordTheirSelection)
{
    Document d;
    d.selectMasters({0, 2});
    d.change(atFontMastersPropertyChange, ufpMasterTypoAscender, [](TChangedFontData &aData) { aData.ValueInteger = 900; });
    // Reads the masters anew on each call, so the same lambda serves after the change, the undo
    // and the redo.
    const auto ascenders = [&d] {
        QList<int> values;
        for (const auto &master : d.font.FontMasters())
            values << master->Metrics().TypoAscender();
        return values;
    };
    // Master 1 was not selected and still has the ascender from before the change. The check after
    // undo relies on all three masters having started with this same value.
    const int old = d.font.FontMasters().Items(1)->Metrics().TypoAscender();
    EXPECT_EQ(ascenders(), QList<int>({900, old, 900}));

    // Undo selects exactly the recorded masters again.
    d.selectMasters({1});
    // The selection was moved to master 1 first, so finding 0 and 2 selected afterwards shows that
    // they come from the recorded step.
    d.manager.PerformUndo();
    EXPECT_EQ(ascenders(), QList<int>({old, old, old}));
    EXPECT_EQ(d.selectedMasters().Values(), QList<int>({0, 2}));
    d.manager.PerformRedo();
    EXPECT_EQ(ascenders(), QList<int>({900, old, 900}));

    // The default master keeps its own metrics; the change is still a step.
    d.selectMasters({0});
    // Counted before the change, as the ascender step is still on the undo stack after its redo.
    const int steps = d.manager.UndoRedoRepeat().UndoCount();
    d.change(atFontMastersPropertyChange, ufpMasterIncludeMetrics, [](TChangedFontData &aData) { aData.ValueBoolean = false; });
    EXPECT_TRUE(d.font.FontMasters().DefaultMaster()->IsPrimary());
    EXPECT_EQ(d.manager.UndoRedoRepeat().UndoCount(), steps + 1);

    // A location moves the master and its tuple.
    d.selectMasters({2});
    d.change(atFontMastersPropertyChange, ufpMasterLocation, [](TChangedFontData &aData) { aData.ValueDouble = 600; });
    EXPECT_EQ(d.font.FontMasters().Items(2)->Coordinates(), TVarCoordinates({600}));
    // Takes back the location only; the metrics step before it stays applied.
    d.manager.PerformUndo();
    EXPECT_EQ(d.font.FontMasters().Items(2)->Coordinates(), TVarCoordinates({700}));
}

TEST(FontPropertyActions, SingleNamesReplaceWholeLists)
{
    Document d;
    // Creates the axis values the test needs. The name check below guards the index 3, stopping
    // the test if another value stands there.
    d.font.GenerateDefaultAxisValues();
    TStatAxisValue &bold = *d.font.StyleAttributes().StatAxisValues.Items(3);
    ASSERT_EQ(bold.ValueNames.DefaultName(), "Bold");
    // 1031 is the Windows language ID for German. This second name is what tells replacing the
    // whole list from changing just the default name.
    bold.ValueNames.ForceName(1031, QStringLiteral("Fett"));
    bold.SetSelected(true);

    // Built by hand because change() fills in property data, while this action takes a list of
    // names.
    std::unique_ptr<TActionBase> action = d.manager.CreateAction(atFontAxisValuesSetSingleName, stFont);
    auto &names = static_cast<TActionFontItemsSetSingleName &>(*action);
    names.SetFontProperty(ufpAxisValueName);
    names.SingleNameList().ForceName(QStringLiteral("Heavy"));
    d.manager.PerformSelectionAction(*action);
    EXPECT_EQ(bold.ValueNames.DefaultName(), "Heavy");
    EXPECT_EQ(bold.ValueNames.FindName(1031), nullptr) << "every language is replaced";
    d.manager.PerformUndo();
    EXPECT_EQ(bold.ValueNames.DefaultName(), "Bold");
    // The German name was not in the new list, so undo can bring it back only from the state kept
    // before the change.
    EXPECT_EQ(bold.ValueNames.NameByLanguage(1031), "Fett");
    d.manager.PerformRedo();
    EXPECT_EQ(bold.ValueNames.DefaultName(), "Heavy");

    // No master property has a name list: a step that changes nothing.
    d.selectMasters({1});
    std::unique_ptr<TActionBase> masters = d.manager.CreateAction(atFontMastersSetSingleName, stFont);
    static_cast<TActionFontItemsSetSingleName &>(*masters).SetFontProperty(ufpMasterName);
    static_cast<TActionFontItemsSetSingleName &>(*masters).SingleNameList().ForceName(QStringLiteral("X"));
    d.manager.PerformSelectionAction(*masters);
    // The action ran on the selected Medium master with a name in its list, yet the master's own
    // name stays as it was.
    EXPECT_EQ(d.font.FontMasters().Items(1)->Name(), "Medium");
}
