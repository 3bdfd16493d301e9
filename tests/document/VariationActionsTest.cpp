// The axis, STAT value, master and instance actions on small fonts: axes
// seeded by tag, masters deleted around the default, STAT values of each
// format, index errors that change nothing, a layer interpolated and taken
// back; every step undone and redone to the same FONT block.
#include "DocumentTestData.h"

#include "document/ActionFontAxes.h"
#include "document/ActionFontAxisValues.h"
#include "document/ActionFontInstances.h"
#include "document/ActionFontMasters.h"
#include "document/TrueTypeFontManager.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxis.h"
#include "model/variations/VariationTestHelpers.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

using namespace vt;
using namespace vt::test;

namespace {

// Init's font (one master "Regular", one named instance "Regular") with
// further masters and named instances by name.
struct VariationDocument {
    TTrueTypeFontManager manager;
    // Refers to the font inside the manager, so it must stay declared after it: members are
    // initialized in the order of their declaration.
    TFontContainer &font;

    VariationDocument() : font(manager.FontContainer())
    {
        font.Init(false, 0);
        font.FontMasters().DefaultMaster()->SetName(QStringLiteral("Regular"));
        // Actions can take their master from the selected layer, so a default is set here; the
        // interpolation test replaces it with the Bold master.
        manager.SelectedLayerInstance().SetLayer(font.FontMasters().DefaultMaster());
    }

    // The new master gets no coordinates here. On a font with axes, pass the result to place()
    // once the axes have been added.
    TFontMaster *addMaster(const QString &aName, double aItalicAngle = 0)
    {
        TFontMaster *master = font.FontMasters().AddMaster();
        master->SetName(aName);
        master->MetricsEx().SetItalicAngle(aItalicAngle);
        return master;
    }

    // Appends the instance after the one that Init made, so the first one added has index 1.
    void addInstance(const QString &aName, int aWeightClass)
    {
        TVarInstance *instance = font.AddVarInstance();
        instance->StyleName().SetDefaultName(aName);
        instance->SetWeightClass(aWeightClass);
    }

    // A used axis with the tag and user range.
    void addAxis(const char *aTag, double aMin, double aDefault, double aMax)
    {
        TVariationAxis *axis = font.AddVariationAxis(font.VariationAxes().Count(), false);
        // The range is written after the tag's own setup, so the values given by the test are the
        // ones that stand.
        axis->InitByTag(QString::fromLatin1(aTag));
        axis->minValue = aMin;
        axis->defaultValue = aDefault;
        axis->maxValue = aMax;
    }

    // The master's coordinates on the used axes, then the axes' limits from
    // the masters (as after loading).
    void place(TFontMaster *aMaster, std::initializer_list<float> aCoordinates)
    {
        // One value for each used axis, in the order in which the axes were added: {400, 100}
        // means wght 400 and wdth 100.
        TVarCoordinates c;
        for (float v : aCoordinates)
            c.append(v);
        aMaster->SetCoordinates(c);
        font.UpdateAxesValues();
    }

    // The saved FONT block serves as the font's whole state: two states count as equal when these
    // bytes are equal.
    QByteArray stream() const
    {
        return Written([&](QIODevice &s) { font.SaveToProjectStreamEx(s); });
    }

    // Performs the action, undoes it and redoes it. It ends in the redone state with the step
    // still on the undo list, so a test can check the result straight away and then call
    // PerformUndo to look at the state before. Anything the action reads, such as a selection,
    // must be set up before the call.
    void performAndReplay(TActionBase &aAction)
    {
        const QByteArray before = stream();
        ASSERT_TRUE(manager.PerformSelectionAction(aAction));
        const QByteArray after = stream();
        manager.PerformUndo();
        // Compared as a bool, so a failure prints the word given here and not the bytes of two
        // whole blocks.
        EXPECT_TRUE(stream() == before) << "undo";
        manager.PerformRedo();
        EXPECT_TRUE(stream() == after) << "redo";
    }

    // The cast is not checked, so A must be the class that CreateAction makes for aType. Ownership
    // passes from the manager's pointer to the one returned.
    template <class A>
    std::unique_ptr<A> action(TActionType aType, TSelectionTarget aTarget = stFont)
    {
        return std::unique_ptr<A>(static_cast<A *>(manager.CreateAction(aType, aTarget).release()));
    }

    float masterCoordinate(int aMaster, int aAxis = 0) const
    {
        return font.FontMasters().Items(aMaster)->Coordinates()[aAxis];
    }
};

} // namespace

TEST(AxesAddAction, SeedsWeightFromMatchingInstancesAndItalicFromAngles)
{
    // For wght, Bold takes 700 from the instance of the same name; Medium matches no instance and
    // stays at the default 400. For ital, Medium with its angle of -12 becomes 1, while Oblique
    // has the same angle but is intermediate and stays 0. The five-letter tag is cut to wdth and
    // puts everything at 100. An empty instance list means that instances are not checked.
    const struct {
        const char *tag;
        std::vector<float> masters;   // Regular, Bold, Medium, Oblique (intermediate)
        std::vector<float> instances; // Regular 400, Bold 700, Light 300
    } cases[] = {
        {"wght", {400, 700, 400, 400}, {400, 700, 300}},
        {"ital", {0, 0, 1, 0}, {}},
        {"wdthx", {100, 100, 100, 100}, {100, 100, 100}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        VariationDocument d;
        // A tiny angle other than zero: the ital case still expects 0 for this master, so it has
        // to count as upright.
        d.font.FontMasters().DefaultMaster()->MetricsEx().SetItalicAngle(0.00005);
        d.addMaster(QStringLiteral("Bold"));
        d.addMaster(QStringLiteral("Medium"), -12);
        // Marked as intermediate before the action runs, because the action has to see this when
        // it seeds the coordinates.
        d.font.FontMasters().ForceIntermediate(d.addMaster(QStringLiteral("Oblique"), -12));
        d.font.VarInstances().Items(0)->SetWeightClass(400);
        d.addInstance(QStringLiteral("Bold"), 700);
        d.addInstance(QStringLiteral("Light"), 300);
        auto action = d.action<TActionFontAxesAdd>(atFontAxesAdd);
        action->SetAxisTag(QString::fromLatin1(c.tag));
        d.performAndReplay(*action);
        ASSERT_EQ(d.font.VariationAxes().Count(), 1);
        EXPECT_EQ(TagToString(d.font.VariationAxes().Items(0)->AxisTag), QString::fromLatin1(c.tag).left(4));
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ(d.masterCoordinate(m), c.masters[size_t(m)]) << "master " << m;
        // (The italic angle of an instance is interpolated; with every master
        // at one place before the axis, it is not defined here.)
        for (int i = 0; i < int(c.instances.size()); ++i)
            EXPECT_EQ(d.font.VarInstances().Items(i)->Coordinates()[0], c.instances[size_t(i)]) << "instance " << i;
    }
}

TEST(AxesAddAction, UndoRemovesTheLastAxisAndRedoAddsItAgainGlobal)
{
    VariationDocument d;
    auto action = d.action<TActionFontAxesAdd>(atFontAxesAdd);
    action->SetAxisTag(QStringLiteral("opsz"));
    action->SetIsGlobal(true);
    // Performed by hand and not by performAndReplay, so that the axis count can be checked between
    // undo and redo.
    ASSERT_TRUE(d.manager.PerformSelectionAction(*action));
    d.manager.PerformUndo();
    EXPECT_EQ(d.font.VariationAxes().Count(), 0);
    d.manager.PerformRedo();
    ASSERT_EQ(d.font.VariationAxes().Count(), 1);
    EXPECT_EQ(TagToString(d.font.VariationAxes().Items(0)->AxisTag), QStringLiteral("opsz"));
    // The global flag has to survive the redo: the axis is in the list and counted, but not marked
    // as used.
    EXPECT_FALSE(d.font.VariationAxes().Items(0)->axisUsed);
}

TEST(AxisOrderAction, MovingTheFirstAxisUpChangesNothing)
{
    VariationDocument d;
    d.addAxis("wght", 100, 400, 900);
    d.addAxis("wdth", 75, 100, 125);
    d.place(d.font.FontMasters().DefaultMaster(), {400, 100});
    d.place(d.addMaster(QStringLiteral("Thin Condensed")), {100, 75});
    d.place(d.addMaster(QStringLiteral("Black Expanded")), {900, 125});
    // The action is given no index. It moves the selected axis, here wght at index 0.
    d.font.VariationAxes().Items(0)->SetSelected(true);
    const QByteArray before = d.stream();
    // No order is set, so the action keeps its initial direction, which has to be up for the index
    // error below.
    auto up = d.action<TActionFontAxisOrder>(atFontAxisOrder);
    // The error must leave the font as it was and the manager able to work, since the next action
    // runs on the same document.
    EXPECT_THROW(d.manager.PerformSelectionAction(*up), EArgumentOutOfRangeException);
    EXPECT_EQ(TagToString(d.font.VariationAxes().Items(0)->AxisTag), QStringLiteral("wght"));
    EXPECT_TRUE(d.stream() == before);

    // The selection is still on wght, so moving down swaps it with wdth, which then comes first.
    auto down = d.action<TActionFontAxisOrder>(atFontAxisOrder);
    down->SetOrderAction(oaDown);
    EXPECT_EQ(down->Name(), QStringLiteral("Axis Move Down"));
    d.performAndReplay(*down);
    EXPECT_EQ(TagToString(d.font.VariationAxes().Items(0)->AxisTag), QStringLiteral("wdth"));
}

TEST(AxisValuesAddAction, FormatsTakeTheFirstAxisRange)
{
    // Each format takes the axis default 400 as its value. Format 2 also takes the limits 100 and
    // 900 as its range, and format 3 links to the maximum 900. The zeros for min and max in the
    // other rows are placeholders that are not compared.
    const struct {
        int format;
        double linked, min, max;
    } cases[] = {{1, 0, 0, 0}, {2, 0, 100, 900}, {3, 900, 0, 0}, {4, 0, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        VariationDocument d;
        d.addAxis("wght", 100, 400, 900);
        auto action = d.action<TActionFontAxisValuesAdd>(atFontAxisValuesAdd);
        action->SetFormat(c.format);
        d.performAndReplay(*action);
        // Fetched after the replay, so the checks are made on the value that redo put back, which
        // has to be the last in the list.
        const TStatAxisValue &value = *d.font.StyleAttributes().StatAxisValues.Last();
        EXPECT_EQ(value.format, c.format);
        EXPECT_EQ(value.ValueNames.DefaultName(), QStringLiteral("New"));
        EXPECT_EQ(value.axisCombinations.Items(0)->value, 400);
        EXPECT_EQ(value.linkedValue, c.linked);
        if (c.format == 2) {
            // The range limits are held as fixed-point records and must be converted before they
            // can be compared with 100 and 900.
            EXPECT_EQ(FixedRecToDouble(value.rangeMinValue), c.min);
            EXPECT_EQ(FixedRecToDouble(value.rangeMaxValue), c.max);
        }
    }
}

TEST(MastersDeleteAction, DeletesAroundTheDefaultAndUndoSelectsThem)
{
    VariationDocument d;
    d.addAxis("wght", 100, 400, 900);
    d.place(d.font.FontMasters().DefaultMaster(), {400});
    d.place(d.addMaster(QStringLiteral("Thin")), {100});
    d.place(d.addMaster(QStringLiteral("Medium")), {500});
    d.place(d.addMaster(QStringLiteral("Black")), {900});
    TFontMasters &masters = d.font.FontMasters();
    // The default master at index 0 is selected too, to show that it is passed over: of the four
    // masters, only Thin at 1 and Black at 3 go, which leaves Regular and Medium.
    for (int m : {0, 1, 3})
        masters.Items(m)->SetSelected(true);
    auto action = d.action<TActionFontMastersDelete>(atFontMastersDelete);
    d.performAndReplay(*action);
    ASSERT_EQ(masters.Count(), 2);
    EXPECT_EQ(masters.Items(0)->Name(), QStringLiteral("Regular"));
    EXPECT_EQ(masters.Items(1)->Name(), QStringLiteral("Medium"));
    // The replay ended with the masters deleted, so one more undo is needed to see them restored.
    d.manager.PerformUndo();
    ASSERT_EQ(masters.Count(), 4);
    const QStringList names{"Regular", "Thin", "Medium", "Black"};
    for (int m = 0; m < 4; ++m) {
        EXPECT_EQ(masters.Items(m)->Name(), names[m]);
        // Undo selects just the masters it brought back. Regular was selected before the action
        // but is not afterwards.
        EXPECT_EQ(masters.Items(m)->Selected(), m == 1 || m == 3) << m;
    }
}

TEST(MastersInterpolateAction, CreatesAMissingLayerAndUndoDeletesIt)
{
    VariationDocument d;
    d.addAxis("wght", 100, 400, 900);
    d.place(d.font.FontMasters().DefaultMaster(), {400});
    d.font.BeginUpdate();
    // The glyph is added before the Bold master exists and so has no layer for it; the null check
    // below makes sure of this. With the order changed, the test might no longer start from a
    // missing layer.
    TGlyphContainer *glyph = d.font.AddGlyph(QStringLiteral("a"));
    d.font.EndUpdate();
    TFontMaster *bold = d.addMaster(QStringLiteral("Bold"));
    d.place(bold, {700});
    ASSERT_EQ(glyph->Layers().FindByMaster(bold), nullptr);
    // The action is given neither master nor glyph: it takes the master from the selected layer
    // and the glyph from the selected glyph list. Both must be set before it is performed.
    d.manager.SelectedLayerInstance().SetLayer(bold);
    d.manager.SelectedGlyphList().SetSelected(glyph->GetGlyphIndex(), true);
    auto action = d.manager.CreateAction(atFontMastersInterpolate, stGlyphs);
    d.performAndReplay(*action);
    EXPECT_NE(glyph->Layers().FindByMaster(bold), nullptr);
    d.manager.PerformUndo();
    EXPECT_EQ(glyph->Layers().FindByMaster(bold), nullptr);
}

TEST(InstancesAddAction, ClassesFromTheCoordinatesAndTheNameOfAMasterThere)
{
    // Width classes go by the nearest standard width. 137.5 lies midway between 125 (class 7) and
    // 150 (class 8) and gives 7; 56.25 lies midway between 50 and 62.5 and gives 1; 175.5 is just
    // past the middle of 150 and 200 and gives 9. The weight 650.4 becomes 650. In the second row
    // a master has the same weight but another width, so its name is not used.
    const struct {
        float weight, width;
        int weightClass, widthClass;
        const char *name; // empty: the axes' display name
    } cases[] = {
        {650.4f, 137.5f, 650, 7, ""},      // a bound belongs to the lower class
        {400, 56.25f, 400, 1, ""},
        {400, 175.5f, 400, 9, ""},
        {700, 100, 700, 5, "Bold"},        // a master stands there
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        VariationDocument d;
        d.addAxis("wght", 100, 400, 900);
        d.addAxis("wdth", 50, 100, 200);
        d.place(d.font.FontMasters().DefaultMaster(), {400, 100});
        d.place(d.addMaster(QStringLiteral("Bold")), {700, 100});
        auto action = d.action<TActionFontInstancesAdd>(atFontInstancesAdd);
        // One coordinate for each axis, in axis order: weight first, then width.
        action->Coordinates() << c.weight << c.width;
        d.performAndReplay(*action);
        const TVarInstance &instance = *d.font.VarInstances().Last();
        EXPECT_TRUE(instance.Selected());
        EXPECT_EQ(instance.WeightClass(), c.weightClass);
        EXPECT_EQ(instance.WidthClass(), c.widthClass);
        // An empty name starts with the terminating zero, which selects the display name. That
        // name is built from the new instance's own coordinates, so this check does not cover the
        // coordinates themselves.
        const QString expected = *c.name ? QString::fromLatin1(c.name)
                                         : d.font.VariationAxes().DisplayName(instance.Coordinates());
        EXPECT_EQ(instance.StyleName().DefaultName(), expected);
    }
}
