// The font's named instances, layer and display names, and what master and
// axis changes do to the axes and to the layer shown.
#include "DocumentTestData.h"

#include "layout/FeatureVariations.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"

using namespace vt;
using namespace vt::test;

namespace {

// A new font with a weight axis from 400 (the default master, "Regular") to
// 700 (a master "Bold") and a named instance "Medium" at 500.
void MakeWeightFont(TFontContainer &aFont)
{
    // Init supplies one master and one named instance but no axis, so the axis and its coordinate
    // slots are added by hand below.
    aFont.Init(false, 0);
    TVariationAxis *axis = aFont.VariationAxes().AddVariationAxis();
    axis->InitByTag(QStringLiteral("wght"));
    // The range starts collapsed at 400 and doesn't yet reach the bold master. It widens only when
    // a test calls MastersChanged or AxesChanged, so tuples taken before that don't have the final
    // scale.
    axis->minValue = axis->defaultValue = axis->maxValue = 400;
    aFont.VariationAxes().RebuildIds();
    // Masters and instances both have to know the axis before they are given coordinates, because
    // each one-element coordinate list below is matched to axis 0.
    aFont.FontMasters().AddVariationAxis(0);
    aFont.VarInstances().AddVariationAxis(0);
    TFontMaster *regular = aFont.FontMasters().DefaultMaster();
    regular->SetName(QStringLiteral("Regular"));
    regular->SetCoordinates(TVarCoordinates{400});
    aFont.VarInstances().Items(0)->Coordinates() = TVarCoordinates{400};
    TFontMaster *bold = aFont.FontMasters().AddMaster();
    bold->SetName(QStringLiteral("Bold"));
    bold->SetCoordinates(TVarCoordinates{700});
    TVarInstance *medium = aFont.VarInstances().AddInstance();
    medium->Coordinates() = TVarCoordinates{500};
    medium->StyleName().SetDefaultName(QStringLiteral("Medium"));
}

// Turns a weight on the user scale into a normalized tuple by the font's current axis range, so
// call it after the range is settled. With 400 to 900, weight 600 gives (600 - 400) / (900 - 400)
// = 0.4.
TVarTuple TupleAt(const TFontContainer &aFont, float aWeight)
{
    TVarTuple tuple;
    aFont.VariationAxes().SetTuple(tuple, TVarCoordinates{aWeight});
    return tuple;
}

} // namespace

TEST(FontVariations, InitGivesTheDefaultMasterANamedInstance)
{
    for (const bool symbol : {false, true}) {
        SCOPED_TRACE(symbol);
        TFontContainer font;
        font.Init(symbol, 0);
        ASSERT_EQ(font.VarInstances().Count(), 1);
        TVarInstance &instance = font.GetDefaultVarInstance();
        // Compares addresses: the default instance is the list's own first item, so edits through
        // the reference change the font.
        EXPECT_EQ(&instance, font.VarInstances().Items(0));
        EXPECT_TRUE(instance.Include()) << "no axis is used";
        EXPECT_TRUE(instance.Selected());
        // 17 and 6 are the OpenType name IDs of the typographic subfamily and the PostScript name.
        EXPECT_EQ(instance.SubfamilyNameID, 17);
        EXPECT_EQ(instance.PostScriptNameID, 6);
        EXPECT_EQ(instance.StyleName().DefaultName(), "Regular");
        TPanose panose;
        // The whole structure is compared, so fields not set here must still have the values of a
        // fresh TPanose. Only the symbol font also differs in weight and contrast.
        panose.FamilyType = symbol ? 5 : 2;
        if (symbol)
            panose.Weight = panose.Contrast = 1;
        EXPECT_EQ(instance.Panose(), panose);
        EXPECT_EQ(font.FontMasters().DefaultMaster()->Metrics().gsp0(), 65535);
        EXPECT_EQ(font.LayerInstance().Layer(), font.FontMasters().DefaultMaster());
        EXPECT_FALSE(font.IsVariable());
        EXPECT_EQ(font.DisplayName(), "New Font");
    }
}

TEST(FontVariations, DisplayName)
{
    // Blanks around the names are trimmed, the style "Regular" is left out, and a variable font
    // shows its family alone. A family that is empty or only blanks becomes "Font", and then
    // "Regular" isn't appended either.
    const struct {
        const char *family;
        const char *style;
        bool variable;
        const char *expected;
    } cases[] = {
        {" Sans ", "Bold ", false, "Sans Bold"},
        {"Sans", "Regular", false, "Sans"},
        {"Sans", "Bold", true, "Sans"},
        {"Sans", "", false, "Sans"},
        {"", "Regular", false, "Font"},
        {"  ", "", false, "Font"},
    };
    for (const auto &c : cases) {
        TFontContainer font;
        // MakeWeightFont calls Init itself, so a font goes through just one of the two branches.
        if (c.variable)
            MakeWeightFont(font);
        else
            font.Init(false, 0);
        font.fGlobalMetrics.FontName().SetDefaultName(QString::fromLatin1(c.family));
        font.GetDefaultVarInstance().StyleName().SetDefaultName(QString::fromLatin1(c.style));
        EXPECT_EQ(font.DisplayName(), c.expected) << c.family << "/" << c.style;
    }
    // Without Init the instance list is empty, yet the getter returns a reference. It must
    // therefore refer to the list's dummy object, which the address comparison checks.
    TFontContainer bare;
    EXPECT_EQ(&bare.GetDefaultVarInstance(), &bare.VarInstances().Dummy()) << "no named instance yet";
}

TEST(FontVariations, MasterChangesRenewTheAxisAndTheLayerNames)
{
    TFontContainer font;
    MakeWeightFont(font);
    TFontMaster *bold = font.FontMasters().Items(1);
    // Shows the bold master first, so that finding the default master after MastersChanged proves
    // the shown layer was reset.
    font.LayerInstance().SetLayer(bold);
    // A feature variation reaching beyond the masters widens the axis too.
    TOpenTypeFeatureVariation *variation = font.GetFeatureSet().Variations().AddVariation();
    // The bounds are 650 and 900. The upper one lies beyond the bold master's 700, so the axis
    // maximum has to come from the condition.
    variation->Conditions().AddConditionUser(font.VariationAxes().Items(0), 900, 650);

    font.BeginUpdate();
    font.MastersChanged();
    font.EndUpdate(false);

    const TVariationAxis *axis = font.VariationAxes().Items(0);
    EXPECT_EQ(axis->minValue, 400);
    EXPECT_EQ(axis->defaultValue, 400);
    EXPECT_EQ(axis->maxValue, 900);
    // (700 - 400) / (900 - 400) = 0.6. With the maximum left at 700 the bold master would sit at
    // 1.
    EXPECT_NEAR(bold->Tuple()[0], 0.6, 1e-6) << "tuples follow the new range";
    EXPECT_EQ(font.LayerInstance().Layer(), font.FontMasters().DefaultMaster());
    EXPECT_TRUE(font.IsVariable());

    const struct {
        float weight;
        // Each weight takes another route to a name: 500 matches the named instance, 700 matches a
        // master, and 600 matches neither, so the name is put together from axis tag and value.
        const char *name;
    } layers[] = {{500, "Medium"}, {700, "Bold"}, {600, "wght 600"}};
    for (const auto &c : layers) {
        // The layer carries only a tuple, so its name must be found by position. TupleAt is called
        // here, after the range has widened, so that its scale agrees with that of the masters.
        const TLayerInterpolated layer(TupleAt(font, c.weight));
        EXPECT_EQ(font.GetLayerName(layer), c.name) << c.weight;
    }
    EXPECT_EQ(font.GetLayerName(*bold), "Bold");

    // Axis changes renew the axis as well; a master moved out to 1000 widens it.
    bold->SetCoordinates(TVarCoordinates{1000});
    // The axis pointer fetched earlier is read again afterwards, so this relies on the axis being
    // updated in place and not replaced. 1000 now exceeds the condition's 900.
    font.AxesChanged();
    EXPECT_EQ(axis->maxValue, 1000);
}

TEST(FontVariations, CopyOfAWholeFontTakesTheVariationDataAndTheTables)
{
    TFontContainer font;
    MakeWeightFont(font);
    // Widens the axis to 400 to 700 before anything is copied. The tuple for weight 500 further
    // down then lies a third of the way along it.
    font.MastersChanged();
    font.LayerInstance().SetLayer(font.FontMasters().Items(1));
    font.StyleAttributes().ElidedFallbackNames.SetDefaultName(QStringLiteral("Regular"));
    font.VariableFonts().Add(std::make_unique<TVFVariableFont>())->SetName(QStringLiteral("Sub"));
    // One palette with two colours: the count of 2 expected below is of colours per palette, not
    // of palettes.
    font.Palettes() = {TFontPalette{{0xFF0000FFu, 0xFF00FF00u}}};
    font.UnknownTables() = {TKeptTable{TTag("ABCD"), QByteArray("\1\2\3", 3)}};
    font.HintingTables() = {TKeptTable{TTag("fpgm"), QByteArray("\4", 1)}};
    font.SetIncludesVertical(true);
    font.GetFeatureSet().AddFeature(TagSignature('l', 'i', 'g', 'a'));
    font.BeginUpdate();
    // Init has already put two glyphs into the font, so this one gets index 2, which is where the
    // copy is searched for it.
    TGlyphContainer *a = AddMapped(font, "A", {0x41});
    font.UniVarSequences().AddSequence(0x41, 0xFE00, a);
    font.EndUpdate(false);

    TFontContainer copy;
    copy.AssignVX14(font);
    EXPECT_EQ(copy.VarInstances().Count(), 2);
    EXPECT_EQ(copy.VarInstances().Items(1)->StyleName().DefaultName(), "Medium");
    EXPECT_EQ(copy.StyleAttributes().ElidedFallbackNames.DefaultName(), "Regular");
    ASSERT_EQ(copy.VariableFonts().Count(), 1);
    EXPECT_EQ(copy.VariableFonts().Items(0)->Name(), "Sub");
    EXPECT_EQ(copy.Palettes(), font.Palettes());
    EXPECT_EQ(copy.PaletteColorsCount(), 2);
    EXPECT_EQ(copy.UnknownTables(), font.UnknownTables());
    EXPECT_EQ(copy.HintingTables(), font.HintingTables());
    EXPECT_TRUE(copy.IncludesVertical());
    EXPECT_EQ(copy.GetFeatureSet().Features().Count(), 1);
    ASSERT_EQ(copy.UniVarSequences().Count(), 1);
    // The sequence holds a glyph pointer, so copying must redirect it to the glyph at the same
    // index in the copy. A pointer taken over as it is would lead into the source font.
    EXPECT_EQ(copy.UniVarSequences().Items(0).Glyph, copy[2]) << "the copy's own glyph";
    ASSERT_NE(copy.LayerInstance().Layer(), nullptr);
    EXPECT_EQ(copy.LayerInstance().Layer()->Name(), "Bold") << "the master of the same name is shown";
    // The shown layer must likewise be a master in the copy's own list, not the source's master.
    EXPECT_EQ(copy.LayerInstance().Layer(), copy.FontMasters().Items(1));
    EXPECT_EQ(copy.DisplayName(), font.DisplayName());

    // An interpolated layer shown in the source is shown at the same place.
    font.LayerInstance().SetInstance(TupleAt(font, 500));
    TFontContainer second;
    second.AssignVX14(font);
    // An interpolated layer is in no master list, so the layer instance has to own it. The copy
    // gets one of its own at the same tuple, which again resolves to "Medium".
    EXPECT_TRUE(second.LayerInstance().OwnsLayer());
    EXPECT_EQ(second.GetLayerName(*second.LayerInstance().Layer()), "Medium");

    copy.ClearAll();
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(copy.FontMasters().Count(), 0);
    EXPECT_EQ(copy.VarInstances().Count(), 0);
    EXPECT_EQ(copy.VariationAxes().Count(), 0);
    EXPECT_TRUE(copy.GetFeatureSet().IsEmpty());
    EXPECT_EQ(copy.UniVarSequences().Count(), 0);
    // The shown master went with the master list, so the layer pointer must be null and not left
    // dangling.
    EXPECT_EQ(copy.LayerInstance().Layer(), nullptr);
}

// Variation sequences mark their glyphs and go with a deleted glyph.
TEST(FontVariations, VariationSequencesFollowTheirGlyphs)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    TGlyphContainer *a = AddMapped(font, "A", {0x41});
    TGlyphContainer *b = AddMapped(font, "B", {0x42});
    font.UniVarSequences().AddSequence(0x41, 0xFE00, a);
    font.UniVarSequences().AddSequence(0x42, 0xFE00, b);
    // The flags are read only after this call, which brings them in line with the sequences added
    // above.
    font.UpdateUsageFlags(false);
    EXPECT_TRUE(a->fFlags.Contains(gfUVS));
    EXPECT_TRUE(a->IsUsed());
    EXPECT_FALSE(font[0]->fFlags.Contains(gfUVS));
    // Deletion takes two steps: the glyph is marked here and removed by DeleteMarkedGlyphs. The
    // pointer b must not be used after that.
    b->ChangeStates({gsDeletePending}, {});
    font.DeleteMarkedGlyphs();
    ASSERT_EQ(font.UniVarSequences().Count(), 1);
    EXPECT_EQ(font.UniVarSequences().Items(0).Glyph, a);
    font.EndUpdate(false);
    // Two glyphs from Init plus A and B, less the deleted B, make 3.
    EXPECT_EQ(font.Count(), 3);
}
