// The layers of a glyph: the default-master rule, finding and making layers,
// instances at locations, the interpolator's life, compatibility, tags and the
// layer-level operations.
#include "LayerFakes.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Members are built in declaration order, so the font and both masters exist before the glyph.
// Adding a glyph gives it a layer for the default master only; a test that needs a bold layer
// makes it with ForceMaster.
struct LayersFixture : ::testing::Test {
    LayerFont font{true};
    TFontMaster *regular = font.masters.DefaultMaster();
    // Weight 700 lies at (700 - 400) / 500 = 0.6 on the normalized axis.
    TFontMaster *bold = font.AddMaster(700, QStringLiteral("Bold"));
    LayerGlyph &glyph = AddBox(font, QStringLiteral("o"), 40, 460, 500);
    TGlyphLayers &layers = glyph.Layers();
};

TEST_F(LayersFixture, TheDefaultMasterIsTheFirstUsableLayerOfTheDefaultMaster)
{
    TGlyphLayerMaster *boldLayer = layers.ForceMaster(bold, true);
    // Bold is now at index 0 and regular at index 1, so the default has to be found by its master
    // and not by its position.
    layers.Move(1, 0); // the bold layer first
    EXPECT_EQ(layers.DefaultMaster()->Master(), regular);

    // Index 1 is the regular layer since the move.
    layers.Items(1)->SetIgnore(true);
    EXPECT_EQ(layers.DefaultMaster(), boldLayer); // the first layer not ignored

    // With both layers ignored no default is left. Compatibility is invalidated before the
    // questions below, and each layer then reports an outline issue because there is nothing to
    // compare it with.
    boldLayer->SetIgnore(true);
    layers.InvalidateCompatibility();
    EXPECT_EQ(layers.DefaultMaster(), nullptr);
    EXPECT_EQ(layers.MainOutline(), nullptr);
    for (int i = 0; i < layers.Count(); ++i)
        EXPECT_EQ(layers[i]->CalcCompatibilityIssues(), TInterpolationIssues{lciOutlines});
    EXPECT_FALSE(layers.CompatibleLayers());
}

TEST_F(LayersFixture, AGlyphWithoutItsDefaultMasterLayerUsesItsFirstUsableLayer)
{
    TGlyphLayerMaster *boldLayer = layers.ForceMaster(bold, true);
    // Deleting the layer has the same effect as ignoring it, and the glyph's main outline moves on
    // to the bold layer too.
    layers.DeleteMaster(regular);
    EXPECT_EQ(layers.DefaultMaster(), boldLayer);
    EXPECT_EQ(glyph.MainOutline(), boldLayer->Outline());
}

TEST_F(LayersFixture, InstancesReferToMasterLayersOrOwnAnInterpolatedOne)
{
    // At a usable master the instance only points at the glyph's own layer, so it must not be used
    // after that layer is gone.
    std::unique_ptr<TLayerInstance> own = layers.InstanceNeededEx(*regular);
    EXPECT_FALSE(own->OwnsLayer());
    EXPECT_EQ(own->Layer(), layers.DefaultMaster());

    // Bold has no layer yet: interpolated from the default master.
    std::unique_ptr<TLayerInstance> between = layers.InstanceNeededEx(*bold);
    EXPECT_TRUE(between->OwnsLayer());
    // The default layer is the only source here, so its left side bearing of 40 comes back
    // unchanged, while the new layer still carries the location of bold.
    EXPECT_EQ(between->Layer()->Metrics().IntValueLSB(), 40);
    EXPECT_EQ(between->Layer()->GetBaseLayer()->Tuple(), bold->Tuple());

    // A disabled master is interpolated even though it has a layer.
    layers.ForceMaster(bold, true);
    bold->SetEnabled(false);
    std::unique_ptr<TLayerInstance> disabled = layers.InstanceNeededEx(*bold);
    EXPECT_TRUE(disabled->OwnsLayer());
    EXPECT_NE(disabled->Layer(), layers.FindByMaster(bold));

    // Add always gives a default layer, so it is cleared to reach a glyph with none. The instance
    // still owns a layer with an empty outline, and callers need no null check.
    LayerGlyph &empty = font.Add(QStringLiteral("empty"));
    empty.Layers().Clear();
    std::unique_ptr<TLayerInstance> nothing = empty.Layers().InstanceNeededEx(*regular);
    EXPECT_TRUE(nothing->OwnsLayer());
    EXPECT_TRUE(nothing->Layer()->Outline()->IsEmpty());
}

TEST_F(LayersFixture, MaskEditsKeepTheInterpolatorButMarkCompatibility)
{
    // The interpolator must exist before the mask is edited, otherwise the check below could not
    // show that the edit kept it.
    layers.ForceInterpolator();
    layers.CompatibleLayers();
    glyph.Main().Mask().Outline()->Elements().AddPath(bcQuadraticTTF);
    glyph.Main().Mask().Outline()->Changed();
    EXPECT_TRUE(layers.HasInterpolator());
    EXPECT_TRUE(layers.States().Contains(lsOutlineChanged));

    // The same kind of change in the main outline drops the interpolator, since the layers it was
    // built from no longer hold.
    glyph.MainOutline()->MoveOutline(1, 0);
    EXPECT_FALSE(layers.HasInterpolator());
}

TEST_F(LayersFixture, CompatibilityFollowsTheDefaultMastersOutline)
{
    // A layer forced with true is filled from the default outline, so both have the same points
    // and match from the start.
    TGlyphLayerMaster *boldLayer = layers.ForceMaster(bold, true);
    EXPECT_TRUE(layers.CompatibleLayers());
    EXPECT_TRUE(layers.InterpolationIssues().IsEmpty());
    EXPECT_FALSE(layers.AllowMakeCompatible());
    // Compatible layers share the default master layer's selection.
    EXPECT_EQ(&boldLayer->Selection(), &layers.DefaultMaster()->OwnSelection());

    // Bold now has two contours against one in the default layer. AddRect reports the change
    // itself, so the next question sees it, and the sharing of the selection ends along with the
    // match.
    AddRect(*boldLayer->Outline(), 0, 0, 10, 10);
    EXPECT_FALSE(layers.CompatibleLayers());
    EXPECT_TRUE(boldLayer->CompatibilityIssues().Contains(lciOutlines));
    EXPECT_TRUE(layers.AllowMakeCompatible());
    EXPECT_EQ(&boldLayer->Selection(), &boldLayer->OwnSelection());
}

TEST_F(LayersFixture, ReinterpolateAndForceIntersections)
{
    // With false the layer starts empty. Reinterpolate then fills that same object, so pointers to
    // it stay valid, and the advance of 500 comes from the regular layer.
    TGlyphLayerMaster *boldLayer = layers.ForceMaster(bold, false);
    EXPECT_TRUE(boldLayer->Outline()->IsEmpty());
    EXPECT_EQ(layers.Reinterpolate(bold), boldLayer);
    EXPECT_FALSE(boldLayer->Ignore());
    EXPECT_EQ(boldLayer->Metrics().IntValueAW(), 500);

    // Weight 100 is the lower end of the axis, (100 - 400) / 300 = -1. Regular, bold and the new
    // light layer make the three counted below, and only the default master's layer survives
    // DeleteVarLayers.
    TFontMaster *light = font.AddMaster(100, QStringLiteral("Light"));
    layers.ForceIntersections();
    ASSERT_NE(layers.FindByMaster(light), nullptr);
    EXPECT_EQ(layers.Count(), 3);
    layers.DeleteVarLayers();
    EXPECT_EQ(layers.Count(), 1);
    EXPECT_EQ(layers[0]->Master(), regular);
}

TEST_F(LayersFixture, TagQuestions)
{
    // Passed by reference and read only after a true answer, when it holds the shared colour.
    TAlphaColor color = 0;
    EXPECT_FALSE(layers.SameTagColor(color)); // one layer without a tag
    EXPECT_FALSE(layers.HasTags());
    layers[0]->TagObject().SetTagColor(0xFF112233);
    TGlyphLayerMaster *boldLayer = layers.ForceMaster(bold, true);
    boldLayer->TagObject().SetTagColor(0xFF112233);
    EXPECT_TRUE(layers.SameTagColor(color));
    EXPECT_EQ(color, 0xFF112233u);
    boldLayer->TagObject().SetTagColor(0xFF000001);
    EXPECT_FALSE(layers.SameTagColor(color));
    // The change travels from a layer's tag to the glyph, whose ChangeStates records it. Nothing
    // clears the state in between, so it may stem from any of the tag edits above.
    EXPECT_TRUE(glyph.states.Contains(gsTagChanged));
    layers.ClearTags();
    EXPECT_FALSE(layers.HasTags());

    LayerGlyph &bare = font.Add(QStringLiteral("bare"));
    bare.Layers().Clear();
    EXPECT_FALSE(bare.Layers().SameTagColor(color));
}

TEST_F(LayersFixture, LayerOperations)
{
    TGlyphLayerMaster &main = glyph.Main();
    EXPECT_EQ(main.OutlineTypeString(), QStringLiteral("Simple"));
    EXPECT_EQ(main.DisplayName(), QStringLiteral("Regular"));
    EXPECT_TRUE(main.IsMaster());

    // One component and one contour of its own make the outline a hybrid; decomposing turns the
    // component into contours.
    LayerGlyph &user = font.Add(QStringLiteral("user"));
    AddMember(*user.MainOutline(), glyph, 10);
    AddRect(*user.MainOutline(), 0, 0, 5, 5);
    EXPECT_EQ(user.Main().OutlineTypeString(), QStringLiteral("Hybrid"));
    // Element 0 is the component. Decomposing replaces it, so a selection kept by index would
    // point at something else and has to be emptied.
    user.Main().Selection().AddElementSelection(0);
    user.Layers().Decompose();
    EXPECT_EQ(user.Main().OutlineTypeString(), QStringLiteral("Simple"));
    EXPECT_TRUE(user.Main().Selection().ElementSelection().IsEmpty());

    // The outline copied into the mask, the mask emptied and swapped in.
    main.CopyToMask(false);
    EXPECT_EQ(main.Mask().Outline()->Elements().Count(), 1);
    main.ClearMask();
    EXPECT_TRUE(main.Mask().Outline()->IsEmpty());
    // The mask is empty at this point, so the swap leaves the layer without an outline and the box
    // in the mask. The second swap puts it back.
    main.SwapWithMask();
    EXPECT_TRUE(main.Outline()->IsEmpty());
    EXPECT_EQ(main.Mask().Outline()->NumberOfContours(), 1);
    main.SwapWithMask();

    TGlyphLayerMaster *boldLayer = layers.ForceMaster(bold, false);
    boldLayer->DuplicateDefaultOutline_C111();
    EXPECT_EQ(boldLayer->Metrics().IntValueAW(), 500);
    // Without a source layer the outline ends up empty.
    boldLayer->Duplicate_C222(nullptr, false, false);
    EXPECT_TRUE(boldLayer->Outline()->IsEmpty());

    // Metrics' HorDiff moves the outline when processed.
    user.Main().Metrics().InitHmtxMetrics(20, 100);
    // The leftmost ink is the rectangle at 0, as the decomposed box starts at 40 + 10 = 50. Moving
    // everything by 20 brings the left edge to the side bearing asked for.
    user.Main().ProcessHorDiff();
    EXPECT_DOUBLE_EQ(user.MainOutline()->BoundingBox().Left, 20);
}

TEST_F(LayersFixture, CombinedStatesAndReset)
{
    // Building the fixture edits outlines and metrics, so the states are reset before the one
    // under test is set. The mark is made on a single layer and must show up in the combination.
    layers.ResetStates();
    glyph.Main().MarkForUndoRedo();
    EXPECT_TRUE(layers.CalcCombinedStates().Contains(lsUndoRedo));
    layers.ResetStates();
    EXPECT_TRUE(layers.CalcCombinedStates().IsEmpty());
}

} // namespace
