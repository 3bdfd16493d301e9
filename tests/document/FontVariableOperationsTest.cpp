// The font's variable-font structure: STAT values made by default and from
// the names of named instances, axes moved, and the font cut down to a subset
// or to its default master.
#include "DocumentTestData.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

using namespace vt;
using namespace vt::test;

namespace {

struct TAxisSpec {
    const char *tag;
    double min, def, max;
};

// A new font whose axes are all used; its one master sits at the defaults.
void MakeFont(TFontContainer &aFont, std::initializer_list<TAxisSpec> aAxes)
{
    // Init leaves one master and one instance, and both are moved to the defaults once all axes
    // exist. Index -1 appends an axis, so the axes keep the order of the specs and match the
    // coordinates collected beside them.
    aFont.Init(false, 0);
    TVarCoordinates defaults;
    for (const TAxisSpec &spec : aAxes) {
        TVariationAxis *axis = aFont.AddVariationAxis(-1, false);
        axis->InitByTag(QLatin1String(spec.tag));
        axis->minValue = spec.min;
        axis->defaultValue = spec.def;
        axis->maxValue = spec.max;
        defaults << float(spec.def);
    }
    aFont.FontMasters().DefaultMaster()->SetCoordinates(defaults);
    aFont.VarInstances().Items(0)->Coordinates() = defaults;
}

// A master at the location with a layer in every glyph.
TFontMaster *AddMaster(TFontContainer &aFont, const QString &aName, const TVarCoordinates &aAt)
{
    TFontMaster *master = aFont.FontMasters().AddMaster();
    master->SetName(aName);
    master->SetCoordinates(aAt);
    // Every glyph present at this moment gets a layer for the new master. Glyphs added to the font
    // later are not covered.
    for (int g = 0; g < aFont.Count(); ++g)
        aFont.Items(g)->Layers().ForceMaster(master, false);
    return master;
}

TVarInstance *AddInstance(TFontContainer &aFont, const QString &aName, const TVarCoordinates &aAt)
{
    TVarInstance *instance = aFont.AddVarInstance();
    // Only included instances take part when axis values are made from names. A plain
    // AddVarInstance leaves the flag off, which the "Not included" instance further down makes use
    // of.
    instance->SetInclude(true);
    instance->StyleName().SetDefaultName(aName);
    instance->Coordinates() = aAt;
    return instance;
}

// One value per entry: "Name=value", ">linked" for format 3, "+value" per
// further item of format 4, "[min,max]" for format 2, "*" when elidable.
QStringList StatValues(const TFontContainer &aFont)
{
    QStringList result;
    for (const auto &value : aFont.StyleAttributes().StatAxisValues) {
        QString text = value->ValueNames.DefaultName() + u'=' + QString::number(value->axisCombinations[0]->value);
        // An open upper end of the range prints as INF, so it can be told from a number in the
        // expected lists.
        if (value->format == 2)
            text += QStringLiteral("[%1,%2]").arg(value->rangeMinValue.ToStringDec(),
                                                   value->rangeMaxValue.ToStringDec());
        if (value->format == 3)
            text += u'>' + QString::number(value->linkedValue);
        for (int k = 1; k < value->axisCombinations.Count(); ++k)
            text += u'+' + QString::number(value->axisCombinations[k]->value);
        if (value->Elidable())
            text += u'*';
        result << text;
    }
    return result;
}

QStringList MasterNames(const TFontContainer &aFont)
{
    QStringList names;
    for (const auto &master : aFont.FontMasters())
        names << master->Name();
    return names;
}

} // namespace

TEST(FontVariableOperations, DefaultAxisValuesFollowTheAxisRanges)
{
    // The names depend on the range, not only on the value. From 100 to 900 the value 100 is Thin.
    // When the axis starts at 1, Thin moves to 50, 100 becomes ExtraLight and SemiLight appears at
    // 300. Upright gets a link only if the axis reaches its slanted side, and with both slnt and
    // CRSV each value combines the two axes. The width values come before the italic ones even
    // though ital is the first axis.
    const struct {
        const char *name;
        std::vector<TAxisSpec> axes;
        QStringList expected;
    } cases[] = {
        {"wght 100-900",
         {{"wght", 100, 400, 900}},
         {"Thin=100", "ExtraLight=200", "Light=300", "Regular=400>700*", "Medium=500", "SemiBold=600", "Bold=700",
          "ExtraBold=800", "Black=900"}},
        {"wght 1-1000",
         {{"wght", 1, 400, 1000}},
         {"Thin=50", "ExtraLight=100", "Light=200", "SemiLight=300", "Regular=400>700*", "Medium=500",
          "SemiBold=600", "Bold=700", "ExtraBold=800", "Black=900", "ExtraBlack=1000"}},
        // Each size sits at the size its name gives ("14pt" at 14).
        {"opsz 8-144",
         {{"opsz", 8, 12, 144}},
         {"8pt=8", "12pt=12", "14pt=14", "24pt=24", "36pt=36", "48pt=48", "72pt=72", "96pt=96"}},
        {"slnt with CRSV", {{"slnt", -15, 0, 0}, {"CRSV", 0, 0.5, 1}}, {"Upright=0+0.5*", "Italic=-15+1"}},
        {"slnt backwards only", {{"slnt", -15, 0, 0}}, {"Slanted=-15", "Upright=0>-15*"}},
        {"slnt both ways", {{"slnt", -10, 0, 10}}, {"Slanted=-10", "Upright=0>-10*", "Backslanted=10"}},
        {"slnt forwards only", {{"slnt", 0, 0, 10}}, {"Upright=0", "Backslanted=10"}},
        {"ital and wdth 75-125",
         {{"ital", 0, 0, 1}, {"wdth", 75, 100, 125}},
         {"Condensed=75", "SemiCondensed=87.5", "Normal=100*", "SemiExpanded=112.5", "Expanded=125", "Roman=0>1*",
          "Italic=1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TFontContainer font;
        MakeFont(font, {});
        for (const TAxisSpec &spec : c.axes) {
            TVariationAxis *axis = font.AddVariationAxis(-1, false);
            axis->InitByTag(QLatin1String(spec.tag));
            axis->minValue = spec.min;
            axis->defaultValue = spec.def;
            axis->maxValue = spec.max;
        }
        font.GenerateDefaultAxisValues();
        EXPECT_EQ(StatValues(font), c.expected);
    }
}

TEST(FontVariableOperations, AxisValuesFromInstanceNames)
{
    // Light, Regular and Bold name the weights; Regular is elided only when
    // it is also the elided fallback name.
    for (const char *fallback : {"Regular", "Normal"}) {
        SCOPED_TRACE(fallback);
        TFontContainer font;
        MakeFont(font, {{"wght", 300, 400, 700}});
        // The instance that Init made would add a name of its own at weight 400, so it goes before
        // the named ones are added.
        font.VarInstances().DeleteInstance(0);
        AddInstance(font, QStringLiteral("Light"), {300});
        AddInstance(font, QStringLiteral("Regular"), {400});
        AddInstance(font, QStringLiteral("Bold"), {700});
        font.StyleAttributes().ElidedFallbackNames.SetDefaultName(QLatin1String(fallback));
        font.GenerateAxisValuesFromInstances();
        // Regular links to 700 in both rounds. Only the star for elidable depends on the fallback
        // name.
        const QString regular = QStringLiteral("Regular=400>700") + (fallback == QLatin1String("Regular") ? "*" : "");
        EXPECT_EQ(StatValues(font), QStringList({"Light=300", regular, "Bold=700"}));
    }

    // The weight groups share no leading word at first; the widths do, and
    // once "Condensed" has left the names the weights succeed too.
    TFontContainer font;
    // At width 75 the names share "Condensed", while "Light" and "Bold" at width 100 share
    // nothing, so that value becomes the elidable Normal. With "Condensed" taken off, weight 300
    // has "Light" twice and weight 700 "Bold" twice. This is why the width values come first in
    // the result although wght is the first axis.
    MakeFont(font, {{"wght", 300, 400, 700}, {"wdth", 75, 100, 100}});
    font.VarInstances().DeleteInstance(0);
    AddInstance(font, QStringLiteral("Condensed Light"), {300, 75});
    AddInstance(font, QStringLiteral("Condensed Bold"), {700, 75});
    AddInstance(font, QStringLiteral("Light"), {300, 100});
    AddInstance(font, QStringLiteral("Bold"), {700, 100});
    // Left out of the generation, as it is not marked as included. Its name must not turn up, nor
    // break the words the others have in common.
    font.AddVarInstance()->StyleName().SetDefaultName(QStringLiteral("Not included"));
    font.GenerateAxisValuesFromInstances();
    EXPECT_EQ(StatValues(font), QStringList({"Condensed=75", "Normal=100*", "Light=300", "Bold=700"}));

    // The values make the instances again: their product, named in axis order.
    TVarInstances generated(font.VariationAxes());
    // Two weights times two widths give four instances, with the last axis changing fastest. The
    // elidable Normal adds no word, so weight 300 at width 100 is just "Light". The classes come
    // from the location too: width 75 gives class 3 and width 100 class 5.
    font.GenerateInstancesFromAxisValues(generated);
    QStringList names;
    for (const auto &instance : generated)
        names << instance->StyleName().DefaultName() + u'@' + QString::number(instance->WeightClass()) + u'/' +
                     QString::number(instance->WidthClass());
    EXPECT_EQ(names, QStringList({"Light Condensed@300/3", "Light@300/5", "Bold Condensed@700/3", "Bold@700/5"}));
}

TEST(FontVariableOperations, OpticalSizeValuesFromInstancesGetRanges)
{
    TFontContainer font;
    MakeFont(font, {{"opsz", 8, 12, 72}});
    font.VarInstances().DeleteInstance(0);
    AddInstance(font, QStringLiteral("Caption"), {8});
    AddInstance(font, QStringLiteral("Text"), {12});
    AddInstance(font, QStringLiteral("Display"), {72});
    font.GenerateAxisValuesFromInstances();
    // Neighbouring sizes meet halfway: (8 + 12) / 2 = 10 and (12 + 72) / 2 = 42. The first range
    // starts at 0 and the last one has no upper end, so every size falls into a range.
    EXPECT_EQ(StatValues(font), QStringList({"Caption=8[0,10]", "Text=12[10,42]", "Display=72[42,INF]"}));
}

TEST(FontVariableOperations, MovingAnAxisChecksItsIndexesFirst)
{
    TFontContainer font;
    MakeFont(font, {{"wght", 100, 400, 900}, {"wdth", 75, 100, 125}});
    // Added to the axis list directly and not through the font, so no location gains a coordinate
    // for it. As the axis goes in between the two others, the ids are rebuilt afterwards.
    font.VariationAxes().AddVariationAxis(1)->InitByTag(QStringLiteral("ital")); // global, between the two
    font.VariationAxes().Items(1)->axisUsed = false;
    font.VariationAxes().RebuildIds();
    AddMaster(font, QStringLiteral("Bold Wide"), {700, 125});
    // The axis tags in order, followed by the coordinates of each master. At the start these are
    // 400 100 for the default and 700 125 for Bold Wide, with no number for the global ital.
    const auto state = [&font] {
        QString text;
        for (const auto &axis : font.VariationAxes())
            text += TagToString(axis->AxisTag) + u' ';
        for (const auto &master : font.FontMasters())
            for (float c : master->Coordinates())
                text += QString::number(c) + u' ';
        return text.trimmed();
    };
    ASSERT_EQ(state(), "wght ital wdth 400 100 700 125");

    // The first axis moved up has nowhere to go: an error, and nothing moved.
    for (const auto &[from, to] : {std::pair{0, -1}, std::pair{3, 0}, std::pair{0, 3}}) {
        // Valid indexes are 0 to 2 for both arguments. The state is compared after each throw, as
        // a check made halfway through would leave axes and coordinates out of step.
        SCOPED_TRACE(from);
        EXPECT_THROW(font.MoveVariationAxis(from, to), EArgumentOutOfRangeException);
        EXPECT_EQ(state(), "wght ital wdth 400 100 700 125");
    }
    // Coordinates follow a used axis, also past a global one.
    font.MoveVariationAxis(2, 0);
    EXPECT_EQ(state(), "wdth wght ital 100 400 125 700");
    // Here wght only passes the global axis, which has no coordinate. The tags change places and
    // the numbers stay as they are.
    font.MoveVariationAxis(2, 1);
    EXPECT_EQ(state(), "wdth ital wght 100 400 125 700");
    font.MoveVariationAxis(0, 2);
    EXPECT_EQ(state(), "ital wght wdth 400 100 700 125");
}

TEST(FontVariableOperations, AddingAndDeletingAnAxisReachesEveryLocation)
{
    TFontContainer font;
    MakeFont(font, {{"wght", 100, 400, 900}});
    font.GenerateDefaultAxisValues();
    // The new axis goes in front, so its coordinate 0 is put before the 400 in every location. The
    // global axis added next takes no coordinate, which is why the locations have two numbers for
    // three axes.
    TVariationAxis *width = font.AddVariationAxis(0, false);
    width->InitByTag(QStringLiteral("wdth"));
    font.AddVariationAxis(-1, true)->InitByTag(QStringLiteral("ital"));
    EXPECT_EQ(font.FontMasters().DefaultMaster()->Coordinates(), TVarCoordinates({0, 400}));
    EXPECT_EQ(font.VarInstances().Items(0)->Coordinates(), TVarCoordinates({0, 400}));

    // Index 1 is now wght, as wdth was put before it. Its coordinate must go, not the first one,
    // and the STAT values that refer to it go as well.
    font.DeleteVariationAxis(1);
    EXPECT_EQ(font.FontMasters().DefaultMaster()->Coordinates(), TVarCoordinates({0}));
    EXPECT_TRUE(font.StyleAttributes().StatAxisValues.IsEmpty()) << "the weight values went with their axis";
    ASSERT_EQ(font.VariationAxes().Count(), 2);
    EXPECT_EQ(font.VariationAxes().Items(1)->ItemIndex(), 1);
    // A global axis moves up in the axis list but has no place in a location, which -1 says.
    EXPECT_EQ(font.VariationAxes().Items(1)->LocationIndex(), -1);
}

TEST(FontVariableOperations, UnnamedMastersAreNamedFromTheirLocation)
{
    TFontContainer font;
    MakeFont(font, {{"wght", 100, 400, 900}, {"wdth", 50, 100, 100}});
    font.GenerateDefaultAxisValues();
    font.FontMasters().DefaultMaster()->SetName(QString());
    AddMaster(font, QString(), {700, 75});
    AddMaster(font, QString(), {650, 100});
    AddMaster(font, QString(), {300, 100})->SetName(QStringLiteral("Kept"));
    AddMaster(font, QString(), {900, 50});
    AddInstance(font, QStringLiteral("Heavy"), {900, 50});
    // Bold and Condensed come from the STAT values at 700 and 75. No value covers weight 650, so
    // its tag and number are used, and the normal width is elided. The master at {900, 50} takes
    // the name of the instance at the same place. "Kept" has a name already and is left alone.
    font.ProcessFontMasters();
    // All parts elided: the elided fallback name; outside a value: the style
    // word, or the tag and value.
    EXPECT_EQ(MasterNames(font), QStringList({"Regular", "Bold Condensed", "wght=650", "Kept", "Heavy"}));
}

TEST(FontVariableOperations, CuttingADiscreteItalicAxis)
{
    const auto makeFont = [](TFontContainer &aFont) {
        MakeFont(aFont, {{"wght", 400, 400, 700}, {"ital", 0, 0, 1}});
        aFont.VariationAxes().Items(1)->axisDiscrete = true;
        aFont.FontMasters().DefaultMaster()->SetName(QStringLiteral("Regular"));
        AddMaster(aFont, QStringLiteral("Bold"), {700, 0});
        AddMaster(aFont, QStringLiteral("Italic"), {400, 1});
        AddMaster(aFont, QStringLiteral("Bold Italic"), {700, 1});
        AddInstance(aFont, QStringLiteral("Italic"), {400, 1});
        aFont.StyleAttributes().ElidedFallbackNames.SetDefaultName(QStringLiteral("Regular"));
        aFont.StyleAttributes().ElidedFallbackNames.ForceName(1031, QStringLiteral("Standard"));
    };
    TFontContainer font;
    makeFont(font);
    // All three locations have ital at 1, so the two upright masters fall away, and the one at
    // {400, 1} becomes the default. The weight still runs from 400 to 700 and stays a used axis.
    font.CutToSubset({400, 1}, {400, 1}, {700, 1});
    EXPECT_EQ(MasterNames(font), QStringList({"Italic", "Bold Italic"}));
    EXPECT_EQ(font.FontMasters().DefaultMaster()->Name(), "Italic");
    EXPECT_EQ(font.StyleAttributes().ElidedFallbackNames.DefaultName(), "Italic");
    // The fallback name now describes another style, so the German "Standard", which stood for the
    // old Regular, must not survive beside it.
    EXPECT_EQ(font.StyleAttributes().ElidedFallbackNames.FindName(1031), nullptr);
    EXPECT_TRUE(font.VariationAxes().Items(0)->axisUsed);
    EXPECT_FALSE(font.VariationAxes().Items(1)->axisUsed) << "a discrete axis stops varying";

    // Without a master at the new default the cut fails and says where.
    TFontContainer broken;
    makeFont(broken);
    // Item 2 is "Italic", the master at {400, 1}. The axis is discrete, so a default for that
    // place is not interpolated from the others and the cut must throw.
    broken.DeleteMaster(2);
    try {
        broken.CutToSubset({400, 1}, {400, 1}, {700, 1});
        ADD_FAILURE() << "cut";
    } catch (const FontException &error) {
        EXPECT_EQ(error.Message(),
                  "No default master defined at location (wght 400 ital 1) for variable font with discrete axis.");
    }
}

TEST(FontVariableOperations, RemoveVarLeavesTheDefaultAlone)
{
    TFontContainer font;
    MakeFont(font, {{"wght", 100, 400, 900}, {"wdth", 75, 100, 100}});
    // A map: the STAT cut must use the default's user location, not its design one.
    font.VariationAxes().Items(0)->AddMap(100, 10);
    font.VariationAxes().Items(0)->AddMap(400, 40);
    font.VariationAxes().Items(0)->AddMap(900, 90);
    // With the map in place, locations are in design units: user weight 400 is 40. The values that
    // MakeFont wrote are therefore replaced. The width has no map, so its 100 is the same in both
    // scales.
    font.FontMasters().DefaultMaster()->SetCoordinates({40, 100});
    font.VarInstances().Items(0)->Coordinates() = {40, 100};
    font.GenerateDefaultAxisValues();
    AddMaster(font, QStringLiteral("Black"), {90, 100});
    AddMaster(font, QStringLiteral("Condensed"), {40, 75});
    AddInstance(font, QStringLiteral("Black"), {90, 100});
    font.RemoveVar();
    EXPECT_EQ(font.FontMasters().Count(), 1);
    EXPECT_EQ(font.VarInstances().Count(), 1);
    EXPECT_EQ(font.VarInstances().Items(0)->Coordinates(), TVarCoordinates({40, 100}));
    EXPECT_EQ(font.VariationAxes().Used(), 0);
    EXPECT_FALSE(font.IsVariable());
    // Each axis keeps the one STAT value that fits the default. The link from Regular to 700
    // stays, even though no Bold is left in the font.
    EXPECT_EQ(StatValues(font), QStringList({"Regular=400>700*", "Normal=100*"}));
}

TEST(FontVariableOperations, ImportedMastersBuildAVariableFont)
{
    // A static font per master, its "a" a triangle as wide as aWidth.
    const auto makeSource = [](TFontContainer &aFont, const QString &aStyle, int aWidth) {
        aFont.Init(false, 0);
        aFont.FontMasters().DefaultMaster()->SetName(aStyle);
        aFont.GetDefaultVarInstance().StyleName().SetDefaultName(aStyle);
        aFont.BeginUpdate();
        TGlyphContainer *a = AddMapped(aFont, QStringLiteral("a"), {0x61});
        TContour &c = a->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        for (const auto &[x, y] : {std::pair{0, 0}, std::pair{aWidth, 0}, std::pair{aWidth, 500}})
            c.AddNewPointDouble(x, y, true);
        aFont.EndUpdate();
    };
    TFontContainer regular;
    TFontContainer bold;
    makeSource(regular, QStringLiteral("Regular"), 100);
    makeSource(bold, QStringLiteral("Bold"), 300);

    TFontContainer font;
    // Starts from an empty font and not from Init, which would leave a master and an instance of
    // its own ahead of the imported ones.
    font.ClearAll();
    TVariationAxis *axis = font.AddVariationAxis(-1, false);
    axis->InitByTag(QStringLiteral("wght"));
    axis->minValue = axis->defaultValue = 400;
    axis->maxValue = 700;
    // The master at the default location is imported first. Each import brings a master, an
    // instance named after the style and the outlines, placed at the location given here.
    font.ImportMaster(regular, {400});
    font.ImportMaster(bold, {700});

    EXPECT_EQ(MasterNames(font), QStringList({"Regular", "Bold"}));
    ASSERT_EQ(font.VarInstances().Count(), 2);
    EXPECT_EQ(font.VarInstances().Items(1)->StyleName().DefaultName(), "Bold");
    EXPECT_EQ(font.VarInstances().Items(1)->Coordinates(), TVarCoordinates({700}));
    TGlyphContainer *a = nullptr;
    ASSERT_TRUE(font.GlyphByName(QStringLiteral("a"), a));
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(m);
        TGlyphLayerMaster *layer = a->Layers().FindByMaster(font.FontMasters().Items(m));
        ASSERT_NE(layer, nullptr);
        // The right edge shows which source the layer was filled from: 100 for the Regular
        // triangle, 300 for the Bold one.
        EXPECT_EQ(layer->Outline()->BoundingBox().Right, m == 0 ? 100 : 300);
    }
}

TEST(FontVariableOperations, InstanceClassesFollowTheirLocation)
{
    TFontContainer font;
    MakeFont(font, {{"wght", 100, 400, 900}, {"wdth", 50, 100, 200}});
    // The weight class is the rounded weight, so 149.6 gives 150. Widths 75, 100 and 200 give
    // classes 3, 5 and 9. The PANOSE weight digit follows for families 2 and 3, for example 8 at
    // weight 700.
    const struct {
        int familyType;
        float weight, width;
        int weightClass, widthClass, panoseWeight;
    } cases[] = {
        {2, 700, 75, 700, 3, 8}, {3, 149.6f, 100, 150, 5, 3}, {2, 950, 200, 950, 9, 11},
        {5, 700, 75, 700, 3, 0}, // not a Latin PANOSE: its weight digit stays
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.weight);
        TVarInstance &instance = *font.AddVarInstance();
        TPanose panose;
        panose.FamilyType = quint8(c.familyType);
        // The family type is set before the update, because it decides whether the weight digit
        // may be rewritten.
        instance.SetPanose(panose);
        instance.Coordinates() = {c.weight, c.width};
        font.UpdateAxisValues(instance);
        EXPECT_EQ(instance.WeightClass(), c.weightClass);
        EXPECT_EQ(instance.WidthClass(), c.widthClass);
        EXPECT_EQ(instance.Panose().Weight, c.panoseWeight);
    }
}

TEST(FontVariableOperations, SubsetOfAWeightRange)
{
    TFontContainer font;
    MakeFont(font, {{"wght", 100, 400, 900}});
    font.VariationAxes().Items(0)->Names.SetDefaultName(QStringLiteral("Weight"));
    font.FontMasters().DefaultMaster()->SetName(QStringLiteral("Regular"));
    AddMaster(font, QStringLiteral("Thin"), {100});
    AddMaster(font, QStringLiteral("Black"), {900});
    AddInstance(font, QStringLiteral("Thin"), {100});
    AddInstance(font, QStringLiteral("Black"), {900});
    TVFVariableFont definition;
    definition.SetName(QStringLiteral("Heavy Range"));
    TVFSubset *subset = definition.AddSubset();
    // The subset has the same name as the axis, and nothing else in the definition says which axis
    // it is about.
    subset->SetName(QStringLiteral("Weight"));
    subset->SetUserMinimum(600);
    subset->SetUserDefault(700);
    subset->SetUserMaximum(900);

    font.SubSet(definition);
    const TVariationAxis &axis = *font.VariationAxes().Items(0);
    EXPECT_TRUE(axis.axisUsed);
    EXPECT_EQ(axis.minValue, 600);
    EXPECT_EQ(axis.defaultValue, 700);
    EXPECT_EQ(axis.maxValue, 900);
    QList<float> masters;
    for (const auto &master : font.FontMasters())
        masters << master->Coordinates().value(0);
    // Sorted because only the set of locations matters here. The masters at 100 and 400 are gone,
    // the one at 900 stays, and 600 and 700 are new: the new ends and the new default each need a
    // master.
    std::sort(masters.begin(), masters.end());
    EXPECT_EQ(masters, QList<float>({600, 700, 900}));
    EXPECT_EQ(font.FontMasters().DefaultMaster()->Coordinates(), TVarCoordinates({700}));
    // Thin at 100 and the instance that Init made at 400 lie outside 600 to 900, so Black alone
    // remains.
    ASSERT_EQ(font.VarInstances().Count(), 1);
    EXPECT_EQ(font.VarInstances().Items(0)->StyleName().DefaultName(), "Black");
    // No named instance at the new default: the spare one stands for it.
    const TVarInstance &spare = font.VarInstances().Dummy();
    EXPECT_EQ(spare.StyleName().DefaultName(), "Heavy Range");
    EXPECT_EQ(spare.Coordinates(), TVarCoordinates({700}));
    // The class follows from the new location, since no line of this test sets it.
    EXPECT_EQ(spare.WeightClass(), 700);
}
