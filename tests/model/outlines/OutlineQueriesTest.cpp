// Questions an outline answers about itself and the glyphs it places:
// compatibility with another layer, scaled components, changed dependencies
// and masters, automatic attachment, skewed member boxes, crossings of probe
// lines, the lasso test and curve extremes without on-curve points.
#include "OutlineFakes.h"
#include "OutlineTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vt;
using namespace vt::test;

namespace {

// Appends a component at the end of the composite's elements, points it at the base and shifts it
// by the offset. The returned reference is the member itself, so a caller can still set its scales
// afterwards.
TCompositeMember &PlaceMember(FakeGlyph &aComposite, FakeGlyph &aBase, double aDx = 0, double aDy = 0)
{
    TCompositeMember &m = aComposite.outline.Elements().AddComponent()->Component();
    m.SetGlyph(&aBase);
    m.offsetX = aDx;
    m.offsetY = aDy;
    return m;
}

// Starts at (x0, y0) and runs up the left side first, so point 3 is (x1, y0). Four on-curve points
// give straight edges, which keeps expected crossings and boxes exact.
void AddRectangle(TOutlineBase &aOutline, double x0, double y0, double x1, double y1)
{
    AddContour(aOutline, {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}});
}

// Masters are only compared by identity here, never looked into.
TFontMaster *MasterId(int &aTag)
{
    // The result points at an int, so dereferencing it as a master would be undefined. The tags
    // have to be separate variables that stay alive while the pointers are compared, since their
    // addresses are what makes the masters differ.
    return reinterpret_cast<TFontMaster *>(&aTag);
}

} // namespace

TEST(OutlineQueries, CompatibilityIsTheUnionOfContoursAndComponents)
{
    struct Case {
        const char *name;
        // A plain function pointer accepts only lambdas without captures, so whatever an
        // alteration needs has to come in through the two parameters.
        void (*alter)(FakeGlyph &aLayer, FakeGlyph &aOther);
        TInterpolationIssues expected;
    };
    // The alterations rely on element 0 being the rectangle and element 1 the component. Deleting
    // element 0 changes the element count and is expected as a bare outline issue, while a missing
    // point also names the contour.
    const Case cases[] = {
        {"same", [](FakeGlyph &, FakeGlyph &) {}, {}},
        {"contour missing", [](FakeGlyph &l, FakeGlyph &) { l.outline.Elements().Delete(0); }, {lciOutlines}},
        {"point missing",
         [](FakeGlyph &l, FakeGlyph &) { l.outline.Elements()[0]->AsPath()->Contour().Delete(3); },
         {lciOutlines, lciOutlineContourMismatch}},
        {"other glyph placed",
         [](FakeGlyph &l, FakeGlyph &o) { l.outline.Elements()[1]->AsComponent()->Component().SetGlyph(&o); },
         {lciOutlines, lciOutlineGlyphMismatch}},
        {"member scaled", [](FakeGlyph &l, FakeGlyph &) { l.outline.Elements()[1]->AsComponent()->Component().xScale = 1.5; },
         {lciOutlineGlyphMatrix}},
        {"cubic contour and scaled member",
         [](FakeGlyph &l, FakeGlyph &) {
             // Both elements are altered, so the expected set joins the flavour issue of the
             // contour with the matrix issue of the component. A comparison that stopped at the
             // first difference would lose the second.
             l.outline.Elements()[0]->AsPath()->Contour().SetBezierCurve(bcCubicCFF, 0);
             l.outline.Elements()[1]->AsComponent()->Component().yScale = 2;
         },
         {lciOutlines, lciOutlineContourFlavour, lciOutlineGlyphMatrix}},
    };
    for (const Case &c : cases) {
        // The alterations are destructive, so each case builds its own font.
        FakeFont font;
        FakeGlyph &base = font.Add("base");
        FakeGlyph &other = font.Add("other");
        FakeGlyph &main = font.Add("main");
        FakeGlyph &layer = font.Add("layer");
        for (FakeGlyph *g : {&main, &layer}) {
            AddRectangle(g->outline, 0, 0, 100, 100);
            PlaceMember(*g, base, 300);
        }
        c.alter(layer, other);
        EXPECT_EQ(layer.outline.Compatible(main.outline), c.expected) << c.name;
    }
}

TEST(OutlineQueries, ExtendedCompatibilityFindsSwappedMembers)
{
    FakeFont font;
    FakeGlyph &dot = font.Add("dot");
    FakeGlyph &main = font.Add("main");
    FakeGlyph &layer = font.Add("layer");
    // Both layers place the same glyph twice. Compared by index the members lie 510 and 490 apart,
    // compared crosswise just 10 each, which marks them as swapped. The plain check reports
    // nothing here because it does not judge offsets.
    PlaceMember(main, dot, 0);
    PlaceMember(main, dot, 500);
    PlaceMember(layer, dot, 510);
    PlaceMember(layer, dot, 10);
    EXPECT_EQ(layer.outline.Compatible(main.outline), TInterpolationIssues{});
    EXPECT_EQ(layer.outline.CompatibleEx(main.outline), TInterpolationIssuesExtended{lciOutlineGlyphSwapped});

    // Now member 0 is at 5 against 0 and member 1 at 505 against 500, so the index order is the
    // closest pairing and the swap issue has to vanish.
    layer.outline.Elements()[0]->AsComponent()->Component().offsetX = 5;
    layer.outline.Elements()[1]->AsComponent()->Component().offsetX = 505;
    EXPECT_EQ(layer.outline.CompatibleEx(main.outline), TInterpolationIssuesExtended{});
}

TEST(OutlineQueries, ScaledComponentsAreListedByElementIndex)
{
    struct Case {
        double xScale, scale01;
        bool scaled;
    };
    // The horizontal scale has a tolerance: a deviation of 0.00001 passes and 0.0001 counts. The
    // off-diagonal term counts even at 1e-9, and mirroring with -1 is scaling too.
    const Case cases[] = {{1, 0, false}, {1.00001, 0, false}, {1.0001, 0, true}, {-1, 0, true}, {1, 1e-9, true}};
    for (const Case &c : cases) {
        FakeFont font;
        FakeGlyph &a = font.Add("a");
        FakeGlyph &g = font.Add("g");
        AddRectangle(g.outline, 0, 0, 10, 10);
        // This unscaled member takes element index 1, after the rectangle. The altered one
        // therefore has element index 2, although it is just the second component.
        PlaceMember(g, a);
        TCompositeMember &m = PlaceMember(g, a, 100);
        m.xScale = c.xScale;
        m.scale01 = c.scale01;
        EXPECT_EQ(g.outline.ContainsScaledComponent(), c.scaled) << c.xScale << " " << c.scale01;

        TElementSelection found;
        found.AddSelection(0); // a stale entry goes first
        EXPECT_EQ(g.outline.Elements().CheckScaledComponents(&found), c.scaled);
        // The unscaled cases prove that the list is emptied even when nothing is found, because
        // the entry added beforehand would otherwise leave a count of 1.
        EXPECT_EQ(found.Count(), c.scaled ? 1 : 0);
        if (c.scaled)
            EXPECT_EQ(found.Items(0), 2);
    }
}

TEST(OutlineQueries, ChangedDependenciesAndMemberChanges)
{
    FakeFont font;
    FakeGlyph &a = font.Add("a");
    FakeGlyph &b = font.Add("b");
    FakeGlyph &g = font.Add("g");
    AddRectangle(g.outline, 0, 0, 10, 10);
    PlaceMember(g, a);
    PlaceMember(g, b);
    int changes = 0;
    // Hooked up after the outline is built, so that the edits above are not counted.
    g.outline.OnChange = [&](TOutlineBase &) { ++changes; };
    // Calculates the boxes once. Without this they could still be outdated from building, and the
    // later check that they are current would mean nothing.
    g.outline.BoundingBox();

    EXPECT_FALSE(g.outline.HasChangedDependancy());
    EXPECT_FALSE(g.outline.HasMemberChanges());
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(g.outline.BoundingBoxesOutdated());

    // Just the second component is marked, so the answer cannot come from looking at the first one
    // alone.
    b.changedDependancy = true;
    b.memberChanges = true;
    EXPECT_TRUE(g.outline.HasChangedDependancy());
    EXPECT_EQ(changes, 0) << "asking about dependencies changes nothing";
    // Unlike the dependency query, this one has side effects: a positive answer also reports a
    // change and outdates the boxes. It has to come after the check that the counter is still 0.
    EXPECT_TRUE(g.outline.HasMemberChanges());
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(g.outline.BoundingBoxesOutdated());
}

TEST(OutlineQueries, MastersOfPlacedGlyphs)
{
    int t1 = 1, t2 = 2, t3 = 3, t0 = 0;
    TFontMaster *m1 = MasterId(t1), *m2 = MasterId(t2), *m3 = MasterId(t3), *m0 = MasterId(t0);
    FakeFont font;
    FakeGlyph &a = font.Add("a");
    FakeGlyph &b = font.Add("b");
    FakeGlyph &g = font.Add("g");
    // The master m2 belongs to both glyphs, and glyph a is placed twice below, so duplicates can
    // arise within and across members.
    a.masters = {m1, m2};
    b.masters = {m2, m3};
    PlaceMember(g, a);
    PlaceMember(g, b);
    PlaceMember(g, a, 100);

    // No placed glyph has m0, so its survival shows that the query appends to the caller's list
    // instead of replacing it.
    QList<TFontMaster *> masters{m0};
    EXPECT_FALSE(g.outline.NeedsSimplification(masters, false));
    EXPECT_EQ(masters, (QList<TFontMaster *>{m0})) << "nothing pending, nothing added";

    // With the flag false, just the pending glyph b contributes, which adds m2 and m3 but not m1.
    b.states.Include(gsDeletePending);
    EXPECT_TRUE(g.outline.NeedsSimplification(masters, false));
    EXPECT_EQ(masters, (QList<TFontMaster *>{m0, m2, m3}));

    masters.clear();
    // With the flag true, glyph a contributes as well although it is not pending, so m1 appears.
    EXPECT_TRUE(g.outline.NeedsSimplification(masters, true));
    EXPECT_EQ(masters, (QList<TFontMaster *>{m1, m2, m3})) << "each master once, in order of the members";

    masters.clear();
    g.outline.CollectMasters(masters);
    EXPECT_EQ(masters, (QList<TFontMaster *>{m1, m2, m3}));

    FakeGlyph &plain = font.Add("plain");
    AddRectangle(plain.outline, 0, 0, 10, 10);
    // The list still holds three masters here, yet the answer is false: it depends on placed
    // components, not on what the list contains.
    EXPECT_FALSE(plain.outline.NeedsSimplification(masters, true));
}

TEST(OutlineQueries, ComponentsAutoAttachAsksOnlyGlyphsThatAttachThemselves)
{
    FakeFont font;
    FakeGlyph &base = font.Add("a");
    FakeGlyph &accented = font.Add("aacute");
    FakeGlyph &g = font.Add("g");
    accented.autoAttach = true;
    PlaceMember(g, base);
    PlaceMember(g, accented);
    PlaceMember(g, accented, 600);
    AddRectangle(g.outline, 0, 0, 10, 10);
    g.outline.Elements().ComponentsAutoAttach();
    // Two placements of the same glyph give two calls, so the request is made per component and
    // not per distinct glyph.
    EXPECT_EQ(accented.positionCalls, 2);
    EXPECT_EQ(base.positionCalls, 0);
}

TEST(OutlineQueries, SkewedBoxOfAMemberTurnsAboutTheOrigin)
{
    FakeFont font;
    FakeGlyph &square = font.Add("square");
    FakeGlyph &g = font.Add("g");
    AddRectangle(square.outline, 0, 0, 100, 100);
    AddRectangle(g.outline, -50, -50, 0, 0);
    PlaceMember(g, square, 200, 100);
    PlaceMember(g, square, 0, 0);

    // The tangent of this angle is 0.5, so a point at height 100 moves by exactly 50.
    const double angle = std::atan(0.5);
    struct Case {
        // Counts components only: the rectangle is element 0 of the outline, but member 0 is the
        // square at (200, 100).
        int member;
        double angle;
        TDoubleRect box;
    };
    // About the origin a point moves right by half its height; about the
    // member's centre the first one would start at 175.
    const Case cases[] = {
        {0, 0, DoubleRect(200, 100, 300, 200)},
        {0, angle, DoubleRect(250, 100, 400, 200)},
        {0, -angle, DoubleRect(100, 100, 250, 200)},
        {1, angle, DoubleRect(0, 0, 150, 100)},
    };
    // For member 0 the bottom edge at y 100 shifts by 50 and the top at y 200 by 100, so x runs
    // from 200 + 50 to 300 + 100. With the negative angle it runs from 200 - 100 to 300 - 50.
    for (const Case &c : cases) {
        const TDoubleRect box = g.outline.GetSkewedBoundingBox(c.member, c.angle);
        EXPECT_NEAR(box.Left, c.box.Left, 1e-9) << c.member << " " << c.angle;
        EXPECT_NEAR(box.Top, c.box.Top, 1e-9);
        EXPECT_NEAR(box.Right, c.box.Right, 1e-9);
        EXPECT_NEAR(box.Bottom, c.box.Bottom, 1e-9);
    }
    // Two members exist, so 2 is the first index past the end, even though the outline has three
    // elements.
    EXPECT_THROW(g.outline.GetSkewedBoundingBox(2, angle), EArgumentOutOfRangeException);
    EXPECT_THROW(g.outline.VisualBoundingBoxSkewedMember(-1, angle), EArgumentOutOfRangeException);
}

TEST(OutlineQueries, CrossingsOfProbeLines)
{
    // Two stems (x 100..200 and 400..500, y 0..700) and a bar below the
    // first one (x 100..200, y -400..-300); the same shapes again through a
    // component moved by 1000 to the right.
    FakeFont font;
    FakeGlyph &shape = font.Add("shape");
    AddRectangle(shape.outline, 100, 0, 200, 700);
    AddRectangle(shape.outline, 400, 0, 500, 700);
    AddRectangle(shape.outline, 100, -400, 200, -300);
    FakeGlyph &composite = font.Add("composite");
    PlaceMember(composite, shape, 1000);

    enum Query { MostLeft, MostRight, CenterLeftStem, MostTop, VertTopBot };
    struct Case {
        const char *name;
        Query query;
        // The height of a horizontal probe for the left, right and stem queries, but the x
        // position of a vertical probe for MostTop and VertTopBot.
        double at;
        bool found;
        TCoordinatePoint point;
    };
    // At y 300 the probe meets x 100, 200, 400 and 500, and the left stem's centre is (100 + 200)
    // / 2 = 150. At x 150 it meets y -400, -300, 0 and 700, so the second from the bottom is -300.
    // At x 300 it passes between the stems.
    const Case cases[] = {
        {"leftmost", MostLeft, 300, true, {100, 300}},
        {"rightmost", MostRight, 300, true, {500, 300}},
        {"left stem centre", CenterLeftStem, 300, true, {150, 300}},
        {"above everything", MostLeft, 800, false, {}},
        {"between stems", MostTop, 300, false, {}},
        {"topmost", MostTop, 150, true, {150, 700}},
        {"second from the bottom", VertTopBot, 150, true, {150, -300}},
    };
    auto ask = [](TOutlineBase &o, Query q, double at, TCoordinatePoint &p) {
        switch (q) {
        case MostLeft:
            return o.HasPointOnOutlineMostLeft(at, p);
        case MostRight:
            return o.HasPointOnOutlineMostRight(at, p);
        case CenterLeftStem:
            return o.HasPointOnCenterLeftStem(at, p);
        case MostTop:
            return o.HasPointOnOutlineMostTop(at, p);
        case VertTopBot:
            return o.HasPointOnOutlineVertTopBot(at, p);
        }
        return false;
    };
    for (const Case &c : cases) {
        for (const bool throughComponent : {false, true}) {
            TOutlineBase &o = throughComponent ? composite.outline : shape.outline;
            const double dx = throughComponent ? 1000 : 0;
            const bool vertical = c.query == MostTop || c.query == VertTopBot;
            TCoordinatePoint p{};
            // The component moves shapes sideways only, so a vertical probe has to move along,
            // from 150 to 1150, while a horizontal one keeps its height.
            EXPECT_EQ(ask(o, c.query, vertical ? c.at + dx : c.at, p), c.found) << c.name << " " << throughComponent;
            // Without a crossing the point has no expected value, so it is not compared.
            if (!c.found)
                continue;
            EXPECT_NEAR(p.X, c.point.X + dx, 1e-7) << c.name << " " << throughComponent;
            EXPECT_NEAR(p.Y, c.point.Y, 1e-7) << c.name << " " << throughComponent;
        }
    }
}

TEST(OutlineQueries, GlyphInContourNeedsEveryElementInside)
{
    FakeFont font;
    FakeGlyph &dot = font.Add("dot");
    AddRectangle(dot.outline, 0, 0, 50, 50);
    FakeGlyph &g = font.Add("g");
    AddRectangle(g.outline, 0, 0, 100, 100);
    PlaceMember(g, dot, 300, 0);
    auto lasso = [](double x0, double y0, double x1, double y1) {
        return makeContour(bcQuadraticTTF, {{x0, y0, true}, {x0, y1, true}, {x1, y1, true}, {x1, y0, true}});
    };
    // The placed dot covers x 300 to 350. The lasso reaching 400 encloses it along with the
    // rectangle; the one ending at 200 holds the rectangle alone.
    EXPECT_TRUE(g.outline.GlyphInContour(*lasso(-10, -10, 400, 110)));
    EXPECT_FALSE(g.outline.GlyphInContour(*lasso(-10, -10, 200, 110))) << "the component lies outside";
    FakeGlyph &empty = font.Add("empty");
    // An outline without elements counts as not inside, although no element lies outside the
    // lasso.
    EXPECT_FALSE(empty.outline.GlyphInContour(*lasso(-10, -10, 400, 110)));
}

TEST(OutlineQueries, NeedsAddOnCurveExtremesCollectsWithoutChanging)
{
    FakeFont font;
    FakeGlyph &g = font.Add("g");
    // An arch whose top (100, 100) has no on-curve point.
    AddContour(g.outline, {{0, 0, true}, {100, 200, false}, {200, 0, true}});
    int changes = 0;
    g.outline.OnChange = [&](TOutlineBase &) { ++changes; };

    TCoordinateList extremes;
    EXPECT_TRUE(g.outline.NeedsAddOnCurveExtremes(&extremes, false));
    // Halfway along the quadratic curve, y is 0.5 * 200 = 100 and x is 0.5 * 100 + 0.25 * 200 =
    // 100.
    ASSERT_EQ(extremes.size(), 1);
    EXPECT_NEAR(extremes[0].X, 100, 1e-7);
    EXPECT_NEAR(extremes[0].Y, 100, 1e-7);
    EXPECT_EQ(g.outline.NumberOfPoints(), 3);
    EXPECT_EQ(changes, 0);

    EXPECT_TRUE(g.outline.AddOnCurveExtremes(false));
    // Emptied so that the last check speaks for the second query alone and not for the point
    // collected earlier.
    extremes.clear();
    EXPECT_FALSE(g.outline.NeedsAddOnCurveExtremes(&extremes, false));
    EXPECT_TRUE(extremes.isEmpty());
}
