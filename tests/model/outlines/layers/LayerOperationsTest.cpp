// Operations that rewrite a layer's or a whole glyph's contours: boolean
// operations and overlap removal, open and single-point contour removal,
// compatible curve conversion, alignment with the main layer, horizontal
// shifts of placed glyphs, and the questions asked over all layers.
#include "LayerFakes.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// A closed cubic contour: an S-shaped top edge (one inflection) over a flat
// bottom, scaled by aScale.
void AddWave(TOutlineBase &aOutline, double aScale = 1)
{
    // Four points lie on the curve and two off it, six in all, a number the curve conversion tests
    // build on. The scale multiplies each coordinate alike, so waves of different scales have the
    // same points in the same order and count as compatible outlines.
    TContour &c = aOutline.Elements().AddPath(bcCubicCFF)->Contour();
    c.AddNewPointDouble(0, 0, true);
    c.AddNewPointDouble(100 * aScale, 200 * aScale, false);
    c.AddNewPointDouble(200 * aScale, -200 * aScale, false);
    c.AddNewPointDouble(300 * aScale, 0, true);
    c.AddNewPointDouble(300 * aScale, -300 * aScale, true);
    c.AddNewPointDouble(0, -300 * aScale, true);
    // The points went in through the contour, so the outline is told once, after the last of them.
    aOutline.Changed();
}

// The index counts all elements, components too, so the first contour of an outline with two
// components is at 2. The element must be a path, as the result of AsPath() is used unchecked.
TContour &ContourAt(TOutlineBase &aOutline, int aIndex)
{
    return aOutline.Elements()[aIndex]->AsPath()->Contour();
}

// Members are built in the order they stand here, and the later ones refer to the earlier, so the
// order must stay. The glyph starts with its main layer alone: the bold and light masters belong
// to the font, and a test that wants a layer for one calls ForceMaster, which also fixes the
// layer's index.
struct OperationsFixture : ::testing::Test {
    LayerFont font{true};
    TFontMaster *regular = font.masters.DefaultMaster();
    TFontMaster *bold = font.AddMaster(700, QStringLiteral("Bold"));
    TFontMaster *light = font.AddMaster(100, QStringLiteral("Light"));
    LayerGlyph &glyph = font.Add(QStringLiteral("g"));
    TGlyphLayers &layers = glyph.Layers();
    TOutlineBase &main = *glyph.MainOutline();
};

// Contours 0 and 2 leave the list, so 1 and 3 move down to 0 and 1 and the union lands at 2. Its
// box runs from 0 to 150, the left of one square to the right of the other.
TEST_F(OperationsFixture, UnionReplacesTheSelectedContoursByTheResultAtTheEnd)
{
    AddRect(main, 0, 0, 100, 100);     // 0: selected
    AddRect(main, 300, 0, 400, 100);   // 1
    AddRect(main, 50, 50, 150, 150);   // 2: selected, crosses 0
    AddRect(main, 500, 0, 600, 100);   // 3
    TElementSelection selection;
    selection.AddSelection(0);
    selection.AddSelection(2);
    glyph.Main().ContoursOperation(selection, opUnion, 0);

    ASSERT_EQ(main.Elements().Count(), 3);
    EXPECT_EQ(ContourAt(main, 0).CalculateVisualBoundingBox().Left, 300);
    EXPECT_EQ(ContourAt(main, 1).CalculateVisualBoundingBox().Left, 500);
    const TDoubleRect united = ContourAt(main, 2).CalculateVisualBoundingBox();
    EXPECT_EQ(united.Left, 0);
    EXPECT_EQ(united.Right, 150);
    // The old indexes 0 and 2 no longer name what was selected, so the selection is rewritten to
    // hold just the result.
    ASSERT_EQ(selection.Count(), 1);
    EXPECT_EQ(selection.Items(0), 2);
}

// The wave is cubic and the rectangle quadratic. They do cross: the wave's edge falls from about
// 44 to -44 between x 100 and 200, below the rectangle's top at 50, and the rectangle reaches
// under the wave's bottom at -300.
TEST_F(OperationsFixture, MixedCurveKindsAreCombinedQuadratically)
{
    AddWave(main);
    AddRect(main, 100, -350, 200, 50);
    TElementSelection selection;
    selection.AddSelection(0);
    selection.AddSelection(1);
    glyph.Main().ContoursOperation(selection, opUnion, 0);
    // Only the curve kind matters here, so the number of resulting contours is left open, but at
    // least one is needed or the loop would check nothing.
    ASSERT_GE(main.Elements().Count(), 1);
    for (int i = 0; i < main.Elements().Count(); ++i)
        EXPECT_EQ(ContourAt(main, i).BezierCurve(), bcQuadraticTTF);
}

// A component is an element but has no contour of its own to offer, so the operation must return
// without removing it or emptying the selection.
TEST_F(OperationsFixture, NothingToCombineKeepsTheSelectedElements)
{
    LayerGlyph &part = font.Add(QStringLiteral("part"));
    AddRect(*part.MainOutline(), 0, 0, 10, 10);
    AddMember(main, part, 0);
    TElementSelection selection;
    selection.AddSelection(0); // a component only: no path to combine
    glyph.Main().ContoursOperation(selection, opUnion, 0);
    EXPECT_EQ(main.Elements().Count(), 1);
    EXPECT_EQ(selection.Count(), 1);
}

// The squares apart leave two contours and the hinting data in place. The crossing ones, 0 to 100
// and 50 to 150, merge into one contour, and instructions written for the old points must go with
// them.
TEST_F(OperationsFixture, RemoveOverlapOnlyWhenContoursCross)
{
    struct Case {
        const char *name;
        bool crossing;
        int contoursAfter;
        bool hintingAfter;
    };
    for (const Case &c : {Case{"apart", false, 2, true}, Case{"crossing", true, 1, false}}) {
        SCOPED_TRACE(c.name);
        // Both cases share one outline, so the squares of the case before have to go first.
        main.Clear();
        AddRect(main, 0, 0, 100, 100);
        if (c.crossing)
            AddRect(main, 50, 50, 150, 150);
        else
            AddRect(main, 200, 0, 300, 100);
        main.InstructionStream() = QByteArray("\xB0\x01", 2);
        // An interpolator is made up front so that the last check can see it dropped. That is
        // expected in both cases, even when no contour was merged.
        layers.ForceInterpolator();

        EXPECT_EQ(glyph.Main().ContoursOverlapping(), c.crossing);
        layers.RemoveOverlap();
        EXPECT_EQ(main.NumberOfContours(), c.contoursAfter);
        EXPECT_EQ(main.HasHintingData(), c.hintingAfter);
        EXPECT_FALSE(layers.HasInterpolator());
    }
}

TEST_F(OperationsFixture, OpenAndSinglePointContoursAreDeleted)
{
    // Each half of the test deletes something, so the three contours are built afresh before each.
    auto fill = [this] {
        main.Clear();
        AddRect(main, 0, 0, 100, 100); // closed, kept by both
        // The dot is never opened, so it counts as closed: the deletion of open contours has to
        // pass it over although it encloses nothing.
        TContour &dot = main.Elements().AddPath(bcQuadraticTTF)->Contour();
        dot.AddNewPointDouble(5, 5, true);
        TContour &open = main.Elements().AddPath(bcQuadraticTTF)->Contour();
        open.AddNewPointDouble(0, 0, true);
        open.AddNewPointDouble(50, 50, true);
        open.AddNewPointDouble(90, 0, true);
        open.SetClosed(false);
        main.Changed();
    };
    fill();
    layers.ForceInterpolator();
    layers.DeleteSinglePointContours();
    EXPECT_EQ(main.NumberOfContours(), 2);
    EXPECT_FALSE(layers.HasInterpolator());
    // The layer's own call reports whether it deleted anything. The dot went in the call above, so
    // now the answer is false.
    EXPECT_FALSE(glyph.Main().DeleteSinglePointContours());

    fill();
    layers.DeleteOpenContours();
    // The square stays at 0 and the dot moves into view at 1, known by its single point.
    ASSERT_EQ(main.NumberOfContours(), 2); // the closed square and the dot (closed)
    EXPECT_EQ(ContourAt(main, 1).Count(), 1);
}

TEST_F(OperationsFixture, KeepCompatibleCurvesToQuadraticKeepsPointCountsEqual)
{
    AddWave(main);
    // With false, ForceMaster gives a layer with an empty outline, so the wave becomes its contour
    // 0, at the same index as in the main layer.
    AddWave(*layers.ForceMaster(bold, false)->Outline(), 1.7);
    AddWave(*layers.ForceMaster(light, false)->Outline(), 0.4);
    ASSERT_TRUE(layers.CompatibleLayers());
    // The conversion changes the number of points, so an interpolator made before it must not
    // outlive it.
    layers.ForceInterpolator();

    TElementSelection selection;
    selection.AddSelection(0);
    // The waves differ in size by more than a factor of four, from 0.4 to 1.7, and converting each
    // for itself could split them differently. The selected contour is therefore converted in the
    // compatible layers together, and the counts are compared below.
    layers.KeepCompatibleCurves(selection, bcQuadraticTTF);

    const int count = ContourAt(main, 0).Count();
    // The cubic wave has six points. Its S shape cannot be drawn by one quadratic curve, so the
    // converted contour needs more.
    EXPECT_GT(count, 6);
    for (int i = 0; i < layers.Count(); ++i) {
        EXPECT_EQ(ContourAt(*layers[i]->Outline(), 0).BezierCurve(), bcQuadraticTTF);
        EXPECT_EQ(ContourAt(*layers[i]->Outline(), 0).Count(), count);
    }
    EXPECT_TRUE(layers.CompatibleLayers());
    EXPECT_FALSE(layers.HasInterpolator());
}

// The main contour is cubic already, so a request for cubic leaves nothing to convert. The bold
// contour at that index then stays as it was too: quadratic, with its four points.
TEST_F(OperationsFixture, KeepCompatibleCurvesFollowsTheMainLayersCurveKind)
{
    AddWave(main);
    TOutlineBase &boldOutline = *layers.ForceMaster(bold, false)->Outline();
    AddRect(boldOutline, 0, 0, 300, 300); // quadratic at the same index
    TElementSelection selection;
    selection.AddSelection(0);
    layers.KeepCompatibleCurves(selection, bcCubicCFF);
    EXPECT_EQ(ContourAt(boldOutline, 0).BezierCurve(), bcQuadraticTTF);
    EXPECT_EQ(ContourAt(boldOutline, 0).Count(), 4);
}

// The bold wave matches the main one and must come out with the same number of points. The light
// layer has a contour too many, so it is converted without regard to the others: it ends up
// quadratic like them but stays incompatible.
TEST_F(OperationsFixture, ForceCompatibleCurvesConvertsIncompatibleLayersOnTheirOwn)
{
    AddWave(main);
    AddWave(*layers.ForceMaster(bold, false)->Outline(), 1.5);
    TOutlineBase &lightOutline = *layers.ForceMaster(light, false)->Outline();
    AddWave(lightOutline, 0.5);
    AddWave(lightOutline, 0.2); // a second contour: not compatible
    // Layers stand in the order they were forced: main at 0, bold at 1, light at 2.
    EXPECT_FALSE(layers.Items(2)->CompatibleOutlines());

    layers.ForceCompatibleCurves(bcQuadraticTTF, 1.0);
    for (int i = 0; i < layers.Count(); ++i) {
        TOutlineBase &o = *layers[i]->Outline();
        for (int k = 0; k < o.NumberOfContours(); ++k)
            EXPECT_EQ(ContourAt(o, k).BezierCurve(), bcQuadraticTTF) << i << " " << k;
    }
    EXPECT_EQ(ContourAt(main, 0).Count(), ContourAt(*layers[1]->Outline(), 0).Count());
    EXPECT_TRUE(layers.Items(1)->CompatibleOutlines());
    EXPECT_FALSE(layers.Items(2)->CompatibleOutlines());
}

// Components are paired by the glyph they place and by nearness, contours by their shape and
// place. The bold layer has five elements, the main layer four, and the result must follow the
// main layer's order.
TEST_F(OperationsFixture, MakeCompatibleAlignsComponentsAndContours)
{
    LayerGlyph &acute = font.Add(QStringLiteral("acute"));
    AddRect(*acute.MainOutline(), 0, 0, 10, 10);
    LayerGlyph &dot = font.Add(QStringLiteral("dot"));
    AddRect(*dot.MainOutline(), 0, 0, 5, 5);
    TGlyphLayerMaster &boldLayer = *layers.ForceMaster(bold, false);
    TOutlineBase &other = *boldLayer.Outline();

    // Main: acute at 0, acute at 300, a square, a wide rectangle.
    AddMember(main, acute, 0);
    AddMember(main, acute, 300);
    AddRect(main, 0, 0, 100, 100);
    AddRect(main, 0, 200, 400, 250);
    // Bold: the acutes crossed, a surplus dot, the contours swapped and the
    // square starting at another point.
    AddMember(other, acute, 310);
    AddMember(other, acute, 5);
    AddRect(other, 0, 210, 420, 260);
    AddMember(other, dot, 0);
    TContour &square = other.Elements().AddPath(bcQuadraticTTF)->Contour();
    // The same path as AddRect draws, entered two points later: after (0, 0) comes (0, 110) in
    // both. Aligning it therefore moves the start point and leaves the direction.
    square.AddNewPointDouble(110, 110, true);
    square.AddNewPointDouble(110, 0, true);
    square.AddNewPointDouble(0, 0, true);
    square.AddNewPointDouble(0, 110, true);
    other.Changed();

    // Without a layer given, the main layer is the one to follow.
    boldLayer.MakeCompatible(nullptr);

    ASSERT_EQ(other.Elements().Count(), 4);
    // The offsets 310 and 5 stood crossed. 5 belongs to the main layer's 0 and 310 to its 300, so
    // they change places and keep their own values.
    EXPECT_EQ(other.Elements()[0]->AsComponent()->Component().offsetX, 5);
    EXPECT_EQ(other.Elements()[1]->AsComponent()->Component().offsetX, 310);
    const TContour &first = ContourAt(other, 2);
    // The right edges tell the contours apart: 110 is the square, now before the wide rectangle
    // that ends at 420.
    EXPECT_EQ(first.CalculateVisualBoundingBox().Right, 110);
    // The main square's start point and direction.
    EXPECT_EQ(first[0]->Coordinate.X, 0);
    EXPECT_EQ(first[0]->Coordinate.Y, 0);
    EXPECT_EQ(first[1]->Coordinate.X, 0);
    EXPECT_EQ(first[1]->Coordinate.Y, 110);
    EXPECT_EQ(ContourAt(other, 3).CalculateVisualBoundingBox().Right, 420);
    EXPECT_TRUE(layers.CompatibleLayers());

    // The main layer itself is left alone.
    glyph.Main().MakeCompatible(nullptr);
    EXPECT_EQ(main.Elements().Count(), 4);
}

// Surplus components are deleted, but a contour the main layer does not have is kept: the
// rectangle follows the two components as the third element.
TEST_F(OperationsFixture, MakeCompatibleDeletesSurplusComponentsAndAddsMissingOnes)
{
    LayerGlyph &acute = font.Add(QStringLiteral("acute"));
    AddRect(*acute.MainOutline(), 0, 0, 10, 10);
    LayerGlyph &dot = font.Add(QStringLiteral("dot"));
    AddRect(*dot.MainOutline(), 0, 0, 5, 5);
    TGlyphLayerMaster &boldLayer = *layers.ForceMaster(bold, false);
    TOutlineBase &other = *boldLayer.Outline();

    AddMember(main, acute, 0);
    AddMember(main, dot, 40);
    AddMember(other, dot, 45);
    AddMember(other, acute, 2);
    AddMember(other, acute, 500); // one more than the main layer
    AddRect(other, 0, 0, 50, 50);

    boldLayer.MakeCompatible(&glyph.Main());
    ASSERT_EQ(other.Elements().Count(), 3);
    EXPECT_EQ(other.Elements()[0]->AsComponent()->Component().fGlyph, &acute);
    EXPECT_EQ(other.Elements()[1]->AsComponent()->Component().fGlyph, &dot);
    EXPECT_NE(other.Elements()[2]->AsPath(), nullptr);

    // A component the layer lacks is copied from the main layer.
    TGlyphLayerMaster &lightLayer = *layers.ForceMaster(light, false);
    lightLayer.MakeCompatible(nullptr);
    // The light layer was empty, so both components come from the main layer, with its offsets,
    // here 40 for the dot.
    ASSERT_EQ(lightLayer.Outline()->Elements().Count(), 2);
    EXPECT_EQ(lightLayer.Outline()->Elements()[1]->AsComponent()->Component().offsetX, 40);
}

// The outline starts at 30 while the metrics ask for 50, so the base moves right by 20. The member
// that places it goes back by the same amount, from 200 to 180, and the placed ink still starts at
// 180 + 50 = 230.
TEST_F(OperationsFixture, ProcessHorDiffMovesTheOutlineAndThePlacedGlyphsBack)
{
    LayerGlyph &base = font.Add(QStringLiteral("base"));
    AddRect(*base.MainOutline(), 30, 0, 130, 100);
    AddMember(main, base, 200);
    base.Main().Metrics().InitHmtxMetrics(50, 300); // HorDiff 20
    ASSERT_DOUBLE_EQ(base.Main().Metrics().HorDiff(), 20);

    base.Main().ProcessHorDiff();
    EXPECT_DOUBLE_EQ(base.MainOutline()->BoundingBox().Left, 50);
    // The glyph that places the base is processed after the base itself, as the ink is only back
    // in place once both have moved.
    glyph.Main().ProcessHorDiff();
    // The member follows back so the placed ink stays where it was.
    EXPECT_DOUBLE_EQ(main.Elements()[0]->AsComponent()->Component().offsetX, 180);
    EXPECT_DOUBLE_EQ(main.BoundingBox().Left, 230);
}

// A flipped or rotated member sees the placed glyph's move through its
// matrix; moved back that way, its ink stays where the font put it.
TEST_F(OperationsFixture, ProcessHorDiffMovesTransformedMembersBackThroughTheirMatrix)
{
    LayerGlyph &base = font.Add(QStringLiteral("base"));
    AddRect(*base.MainOutline(), 30, 0, 130, 100);
    const struct {
        const char *what;
        double xScale, scale10, scale01, yScale;
    } cases[] = {{"flipped", -1, 0, 0, 1}, {"rotated", 0, -1, 1, 0}, {"scaled and flipped", -0.5, 0, 0, 2}};
    // Each user is kept with its box from before the base moves, the reference for the checks at
    // the end.
    std::vector<std::pair<LayerGlyph *, TDoubleRect>> users;
    for (const auto &c : cases) {
        LayerGlyph &user = font.Add(QString::fromLatin1(c.what));
        TCompositeMember &member = AddMember(*user.MainOutline(), base, 400);
        member.xScale = c.xScale;
        member.scale10 = c.scale10;
        member.scale01 = c.scale01;
        member.yScale = c.yScale;
        // The matrix was written straight into the member, so the outline must hear of it before
        // its box is read.
        user.MainOutline()->Changed();
        users.emplace_back(&user, user.MainOutline()->BoundingBox());
    }
    base.Main().Metrics().InitHmtxMetrics(50, 300); // HorDiff 20
    base.Main().ProcessHorDiff();
    for (size_t i = 0; i < users.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // The base moved by 20. The flipped member sees that as -20 and must go forward by 20, the
        // half-size flipped one sees -10 and goes forward by 10, and the rotated one sees a
        // vertical move only, since its xScale is 0.
        users[i].first->Main().ProcessHorDiff();
        const TDoubleRect box = users[i].first->MainOutline()->BoundingBox();
        EXPECT_NEAR(box.Left, users[i].second.Left, 1e-9);
        EXPECT_NEAR(box.Right, users[i].second.Right, 1e-9);
        // The vertical edges are compared as well because the rotated member has to be corrected
        // in y.
        EXPECT_NEAR(box.Top, users[i].second.Top, 1e-9);
        EXPECT_NEAR(box.Bottom, users[i].second.Bottom, 1e-9);
    }
}

TEST_F(OperationsFixture, QuestionsOverTheLayers)
{
    LayerGlyph &part = font.Add(QStringLiteral("part"));
    AddRect(*part.MainOutline(), 0, 0, 100, 100);
    TGlyphLayerMaster &boldLayer = *layers.ForceMaster(bold, false);
    AddRect(main, 500, 0, 600, 100);
    AddRect(*boldLayer.Outline(), 500, 0, 600, 100);
    EXPECT_FALSE(layers.ContainsScaledComponent());
    EXPECT_FALSE(layers.ContainsOverlappingComponents()); // no components

    TCompositeMember &member = AddMember(*boldLayer.Outline(), part, 0);
    // The part covers 0 to 100 and the bold square 500 to 600, so they are apart.
    EXPECT_FALSE(layers.ContainsOverlappingComponents());
    member.xScale = 2;
    EXPECT_TRUE(layers.ContainsScaledComponent());
    // Back to full size, the part covers 450 to 550 after the move and so reaches into the square
    // that starts at 500.
    member.xScale = 1;
    member.Move(450, 0); // now crosses the bold square
    boldLayer.Outline()->Changed();
    EXPECT_TRUE(layers.ContainsOverlappingComponents());

    // Building the layers left change marks. They are reset so that the next answer comes from
    // main.Changed() alone.
    layers.ResetStates();
    EXPECT_FALSE(layers.HasMemberChanges());
    main.Changed();
    EXPECT_TRUE(layers.HasMemberChanges());

    // Deletion-pending glyphs bring their masters; the list starts empty.
    QList<TFontMaster *> masters{light};
    EXPECT_FALSE(layers.NeedsSimplification(masters, false));
    // The light master put in beforehand is gone even though the answer was false: the list is
    // emptied on each call and not added to.
    EXPECT_TRUE(masters.isEmpty());
    part.states.Include(gsDeletePending);
    EXPECT_TRUE(layers.NeedsSimplification(masters, false));
    // The part is placed in the bold layer, but the list names the masters the part itself has
    // layers for, and that is only the regular one.
    EXPECT_EQ(masters, QList<TFontMaster *>{regular});
    EXPECT_TRUE(layers.NeedsSimplification(masters, true));
}

// The layers go in as bold, light, regular and must come out by weight, from 100 over the default
// master to 700.
TEST_F(OperationsFixture, LayerListSortsByLocation)
{
    TGlyphLayerList list;
    list.append(layers.ForceMaster(bold, false));
    list.append(layers.ForceMaster(light, false));
    list.append(&glyph.Main());
    list.SortLogical();
    EXPECT_EQ(list[0]->BaseLayer(), light);
    EXPECT_EQ(list[1]->BaseLayer(), regular);
    EXPECT_EQ(list[2]->BaseLayer(), bold);
}

} // namespace
