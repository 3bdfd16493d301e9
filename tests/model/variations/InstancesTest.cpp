// Named instances, the instance list and the style attributes: name IDs
// through the font's name table, derived axis maps, ordering and combined properties.
#include "VariationTestHelpers.h"

#include "sfnt/NameList.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Takes pairs of language ID and UTF-8 text, so one call can name an instance in several
// languages. 1033 is the Windows ID of US English, 1031 that of German.
void SetNames(TSingleNameList &aNames, std::initializer_list<std::pair<qint32, const char *>> aEntries)
{
    for (const auto &[language, text] : aEntries)
        aNames.ForceName(language, QString::fromUtf8(text));
}

} // namespace

TEST(VarInstance, AddToNameGivesPostScriptIdsOnlyToNamedInstances)
{
    TVariationAxes axes;
    TVarInstances instances(axes);
    TVarInstance *regular = instances.AddInstance();
    SetNames(regular->StyleName(), {{1033, "Regular"}});
    TVarInstance *bold = instances.AddInstance();
    SetNames(bold->StyleName(), {{1033, "Bold"}});
    SetNames(bold->NamePostScript(), {{1033, "Font-Bold"}});
    TVarInstance *excluded = instances.AddInstance();
    // Only these two instances are included. The third keeps its initial state, so AddToName
    // passes over it and its SubfamilyNameID stays at -1.
    regular->SetInclude(true);
    bold->SetInclude(true);

    TNameList table;
    // The table already holds "Regular" under ID 2, so AddToName reuses that ID for the first
    // instance. "Bold" and "Font-Bold" have no entry yet and get new ones from 256, the first ID
    // that OpenType leaves to the font: 256 for the style name, then 257 for the PostScript name.
    table.SetNameString(3, 1, QStringLiteral("Regular"), 2, 1033);
    instances.AddToName(table);
    EXPECT_EQ(regular->SubfamilyNameID, 2);
    // 0xFFFF is the fvar value for an instance without a PostScript name.
    EXPECT_EQ(regular->PostScriptNameID, 0xFFFF);
    EXPECT_EQ(bold->SubfamilyNameID, 256);
    EXPECT_EQ(bold->PostScriptNameID, 257);
    EXPECT_EQ(excluded->SubfamilyNameID, -1);
    EXPECT_TRUE(instances.IncludesPostScriptNames());
    // ID 6 is the PostScript name of the font itself, so an instance that points there no longer
    // counts as having one of its own. Bold was the only instance with such a name, and the answer
    // turns to false.
    bold->PostScriptNameID = 6;
    EXPECT_FALSE(instances.IncludesPostScriptNames());

    // ProcessNaming goes the other way, from a name ID to the instance that holds it, and tells
    // whether one took the text. It depends on the IDs handed out by AddToName above: 256 is the
    // style name of Bold, while 300 belongs to no instance.
    EXPECT_TRUE(instances.ProcessNaming(1031, 256, QStringLiteral("Fett")));
    EXPECT_EQ(bold->StyleName().NameByLanguage(1031), QStringLiteral("Fett"));
    EXPECT_FALSE(instances.ProcessNaming(1031, 300, QStringLiteral("x")));
}

TEST(VarInstances, ForceAxisMappingsFromStyleClasses)
{
    TVariationAxes axes;
    AddAxis(axes, "wght", 300, 400, 700);
    TVariationAxis *width = AddAxis(axes, "wdth", 75, 100, 100);
    TVarInstances instances(axes);
    const int weights[] = {300, 400, 700};
    const float designs[] = {20, 80, 200};
    const int widths[] = {3, 5, 5};
    for (int i = 0; i < 3; ++i) {
        TVarInstance *instance = instances.AddInstance();
        // The style classes stand for the user side of the axis map and the coordinates for the
        // design side, so weight class 300 at design position 20 becomes the pair {300, 20}.
        instance->SetWeightClass(weights[i]);
        instance->SetWidthClass(widths[i]);
        // The width coordinates equal the percentages that belong to the width classes, 75 for
        // class 3 and 100 for class 5. A map of such pairs would change nothing, so none is
        // stored.
        instance->Coordinates() = TVarCoordinates{designs[i], i == 0 ? 75.0f : 100.0f};
    }
    instances.ForceAxisMappings();
    const TAxisValueMaps &maps = axes[0]->AxisValueMaps;
    ASSERT_EQ(maps.Count(), 3);
    EXPECT_EQ(maps[0], (TAxisValueMap{300, 20}));
    EXPECT_EQ(maps[1], (TAxisValueMap{400, 80}));
    EXPECT_EQ(maps[2], (TAxisValueMap{700, 200}));
    EXPECT_TRUE(width->AxisValueMaps.isEmpty()) << "width classes 3 and 5 give 75 and 100: identities";

    // Here each weight class equals its coordinate on the only axis, so the weight axis gets no
    // map either.
    TVariationAxes same;
    AddAxis(same, "wght", 300, 400, 700);
    TVarInstances identical(same);
    for (int weight : weights) {
        TVarInstance *instance = identical.AddInstance();
        instance->SetWeightClass(weight);
        instance->Coordinates() = TVarCoordinates{float(weight)};
    }
    identical.ForceAxisMappings();
    EXPECT_TRUE(same[0]->AxisValueMaps.isEmpty());
}

TEST(VarInstances, OrderingFindingAndAxisEdits)
{
    TVariationAxes axes;
    AddAxis(axes, "wght", 100, 400, 900);
    AddAxis(axes, "wdth", 50, 100, 200);
    TVarInstances instances(axes);
    TVarInstance *bold = instances.ForceInstance(TVarCoordinates{700, 100});
    TVarInstance *light = instances.ForceInstance(TVarCoordinates{300, 100});
    TVarInstance *condensed = instances.ForceInstance(TVarCoordinates{300, 75});
    // A location that is already taken gives back the instance found there instead of adding a
    // second one, which is why the count stays at three.
    EXPECT_EQ(instances.ForceInstance(TVarCoordinates{700.00001f, 100}), bold);
    EXPECT_EQ(instances.Count(), 3);

    instances.SetFirst(TVarCoordinates{700, 100});
    EXPECT_EQ(instances[0], bold) << "already first";
    // Moves the instance at this location to the front. The list was bold, light, condensed before
    // the call.
    instances.SetFirst(TVarCoordinates{300, 75});
    EXPECT_EQ(instances[0], condensed);
    // The axes are compared in order: weight 300 comes before 700, and the two instances at 300
    // are settled by width, 75 before 100.
    instances.SortByTags();
    EXPECT_EQ(instances[0], condensed);
    EXPECT_EQ(instances[1], light);
    EXPECT_EQ(instances[2], bold);

    // Traced for bold: {700, 100} becomes {100, 700} by the move, {700} once axis 0 is deleted,
    // and {700, 0} after the new axis. An index of -1 appends, and the new coordinate starts at 0.
    instances.MoveVariationAxis(0, 1);
    EXPECT_EQ(bold->Coordinates(), (TVarCoordinates{100, 700}));
    instances.DeleteVariationAxis(0);
    instances.AddVariationAxis(-1);
    EXPECT_EQ(bold->Coordinates(), (TVarCoordinates{700, 0}));

    SetNames(light->StyleName(), {{1033, "Light"}});
    EXPECT_EQ(instances.FindBySubfamilyName(QStringLiteral("Light")), light);
    // The name has to match in case as well; without a match the result is null.
    EXPECT_EQ(instances.FindBySubfamilyName(QStringLiteral("light")), nullptr);
}

TEST(VarInstances, SpareInstanceAndCombinedProperties)
{
    TVariationAxes axes;
    AddAxis(axes, "wght", 100, 400, 900);
    TVarInstances instances(axes);
    EXPECT_EQ(instances.Dummy().WeightClass(), 400);
    EXPECT_EQ(instances.Dummy().WidthClass(), 5);
    // The spare instance belongs to the object but not to the list, so it has no index.
    EXPECT_EQ(instances.IndexOf(&instances.Dummy()), -1);

    TVarInstance *a = instances.AddInstance();
    TVarInstance *b = instances.AddInstance();
    // The family class packs two values in one word, the main class in the high byte and the
    // subclass in the low byte: 0x0805 splits into 8 and 5.
    a->SetFamilyClass(0x0805);
    b->SetFamilyClass(0x0805);
    // Only one of the two selected instances gets weight 300. The other keeps its initial weight,
    // so the combined weight is reported as multiple.
    a->SetWeightClass(300);
    a->SetSelected(true);
    b->SetSelected(true);
    TCombinedInstanceProperties properties;
    instances.CalcCombinedProperties(properties);
    EXPECT_EQ(properties.fFamilyClass.fMain.fValue, 8);
    EXPECT_EQ(properties.fFamilyClass.fSub.fValue, 5);
    EXPECT_EQ(properties.fWeightClass.fCombined, cpMultiple);
    EXPECT_EQ(instances.SingleSelected(), nullptr);
}

TEST(StyleAttributes, ElidedFallbackName)
{
    TVariationAxes axes;
    TStyleAttributes style(axes);
    TNameList table;
    table.AddPlatform(3, 1);
    // No fallback name has been set, so AddToName supplies "Regular" itself and enters it under
    // the first free ID, 256.
    style.AddToName(table);
    EXPECT_EQ(style.ElidedFallbackNames.DefaultName(), QStringLiteral("Regular"));
    EXPECT_EQ(style.ElidedFallbackNameID, 256);

    // The German text replaces the default name and is not filed under 1031, so looking up that
    // language still finds nothing.
    EXPECT_TRUE(style.ProcessNaming(1031, 256, QStringLiteral("Normal")));
    EXPECT_EQ(style.ElidedFallbackNames.DefaultName(), QStringLiteral("Normal"));
    EXPECT_EQ(style.ElidedFallbackNames.FindName(1031), nullptr);

    style.StatAxisValues.AddStatAxisValue();
    // Clear empties the axis values but keeps the fallback name.
    style.Clear();
    EXPECT_EQ(style.StatAxisValues.Count(), 0);
    EXPECT_EQ(style.ElidedFallbackNames.DefaultName(), QStringLiteral("Normal"));
}

TEST(VarInstances, UndoStreamOfAnAxisEditRestoresCoordinates)
{
    TVariationAxes axes;
    AddAxis(axes, "wght", 100, 400, 900);
    AddAxis(axes, "wdth", 50, 100, 200);
    TVarInstances instances(axes);
    instances.ForceInstance(TVarCoordinates{700, 100});
    instances.ForceInstance(TVarCoordinates{300, 75});
    // The stream has to be written before the deletion, which drops the width coordinates. Loading
    // it brings 75 back as the second coordinate of the second instance.
    const QByteArray undo = Written([&](QIODevice &s) { instances.SaveToUndoStreamAxis(s); });
    instances.DeleteVariationAxis(1);
    EXPECT_EQ(ReadFrom(undo, [&](QIODevice &s) { instances.LoadFromUndoStreamAxis(s); }), 0);
    EXPECT_EQ(instances[1]->Coordinates(), (TVarCoordinates{300, 75}));
}
