// The checks and repairs of an element list and their forwards through the
// outline: directions, crossings, duplicates, unsupported and point-matched
// components, the hollow outline, and the size limits of validation.
#include "OutlineFakes.h"

#include "model/outlines/OutlineValidationLimits.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// A square of all on-curve points, clockwise (y up) unless aCounter.
TContour &AddSquare(TOutlineBase &aOutline, double aLeft, double aBottom, double aSize, bool aCounter = false,
                    TBezierCurve aKind = bcQuadraticTTF)
{
    const double r = aLeft + aSize, t = aBottom + aSize;
    // Both orders start at the lower left corner and exchange just the second and fourth points,
    // so a counter square covers the same area and differs in direction alone.
    if (aCounter)
        return AddContour(aOutline, {{aLeft, aBottom, true}, {r, aBottom, true}, {r, t, true}, {aLeft, t, true}},
                          aKind);
    return AddContour(aOutline, {{aLeft, aBottom, true}, {aLeft, t, true}, {r, t, true}, {r, aBottom, true}}, aKind);
}

// Sorted, so that a test can compare with a literal list whatever order a check added its indices
// in.
QList<int> listed(const TElementSelection &aSelection)
{
    QList<int> result = aSelection.List();
    std::sort(result.begin(), result.end());
    return result;
}

// GoogleTest builds a new fixture for each test, so each one starts with a font holding just "g".
// The members are initialised in this order, each from the one before, so they must not be
// rearranged. The references are kept while tests add further glyphs to the font.
struct RepairsFixture : ::testing::Test {
    FakeFont font;
    FakeGlyph &glyph = font.Add(QStringLiteral("g"));
    TOutlineBase &outline = glyph.outline;
    TOutlineElements &elements = outline.Elements();

    // Starts from empty lists on each call, because the check adds to what it is given. Crossing
    // contours are dropped here; tests that care about them call the check themselves.
    QList<int> wrongDirections()
    {
        TElementSelection wrong, overlapping;
        outline.CheckContourDirection(wrong, overlapping);
        return listed(wrong);
    }
};

TEST_F(RepairsFixture, ContourDirectionsFollowNestingAndCurveKind)
{
    // The two flags are passed to AddSquare as aCounter, and wrong holds the indices expected
    // before any correction.
    struct Case {
        const char *name;
        TBezierCurve kind;
        bool outerCounter, innerCounter;
        QList<int> wrong;
    };
    // A quadratic outer contour runs clockwise and its hole counter-clockwise; cubic contours go
    // the other way round. So two clockwise quadratic squares give {1}, as the hole alone is
    // wrong, while a counter-clockwise outer with a clockwise hole gives {0, 1}.
    const Case cases[] = {
        {"quadratic, both clockwise", bcQuadraticTTF, false, false, {1}},
        {"quadratic, correct", bcQuadraticTTF, false, true, {}},
        {"quadratic, both reversed", bcQuadraticTTF, true, false, {0, 1}},
        {"cubic, both counter-clockwise", bcCubicCFF, true, true, {1}},
        {"cubic, correct", bcCubicCFF, true, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one outline. Clearing it makes the outer square element 0 and the inner
        // one element 1 again, which the expected lists rely on.
        outline.Clear();
        AddSquare(outline, 0, 0, 300, c.outerCounter, c.kind);
        AddSquare(outline, 100, 100, 100, c.innerCounter, c.kind);
        EXPECT_EQ(wrongDirections(), c.wrong);
        // The result tells whether a contour was turned, so a row that expects an empty list must
        // return false here.
        EXPECT_EQ(outline.CorrectContourDirections(0), !c.wrong.isEmpty());
        EXPECT_EQ(wrongDirections(), QList<int>{});
    }
}

TEST_F(RepairsFixture, CorrectionStartsAtTheGivenIndex)
{
    AddSquare(outline, 0, 0, 100, true);       // 0: wrong
    AddSquare(outline, 200, 0, 100, true);     // 1: wrong
    // Counting from index 1 turns the second square and leaves element 0 as it was, although that
    // one is wrong as well.
    EXPECT_TRUE(elements.CorrectContourDirections(1));
    EXPECT_EQ(wrongDirections(), QList<int>{0});
}

TEST_F(RepairsFixture, CrossingContoursAreListedAndNotJudgedWhenUnsure)
{
    AddSquare(outline, 0, 0, 100);          // 0
    AddSquare(outline, 50, 50, 100);        // 1: crosses 0
    TElementSelection wrong, overlapping;
    outline.CheckContourDirection(wrong, overlapping);
    // The squares span 0 to 100 and 50 to 150, so their edges meet at (50,100) and (100,50).
    // Neither lies inside the other, and both ends of the crossing are listed.
    EXPECT_EQ(listed(overlapping), (QList<int>{0, 1}));
    EXPECT_TRUE(wrong.IsEmpty());

    // A clockwise contour surely inside one contour is wrong; surely inside
    // one and crossing another, it is left out.
    outline.Clear();
    AddSquare(outline, 0, 0, 400);          // 0
    AddSquare(outline, 300, 0, 400);        // 1: crosses 0
    // Spans 100 to 150, left of contour 1, which begins at 300. It therefore has one sure parent
    // and crosses nothing, and a clockwise contour at that depth is wrong.
    AddSquare(outline, 100, 100, 50);       // 2: inside 0 only, clockwise
    // The check adds to its lists, so without clearing them the indices of the previous layout
    // would remain.
    wrong.Clear();
    overlapping.Clear();
    outline.CheckContourDirection(wrong, overlapping);
    // The crossing of 0 and 1 does not stop contour 2 from being judged, since it touches neither
    // of their edges.
    EXPECT_EQ(listed(wrong), QList<int>{2});
    outline.Clear();
    AddSquare(outline, 0, 0, 400);          // 0
    AddSquare(outline, 100, 100, 100);      // 1: inside 0, clockwise
    // Spans 150 to 250 and so cuts contour 1, which spans 100 to 200. Both lie inside 0, but
    // whether one is nested in the other is open, so neither is called wrong although both run
    // clockwise.
    AddSquare(outline, 150, 150, 100);      // 2: inside 0, crosses 1, clockwise
    wrong.Clear();
    overlapping.Clear();
    outline.CheckContourDirection(wrong, overlapping);
    EXPECT_EQ(listed(overlapping), (QList<int>{1, 2}));
    EXPECT_TRUE(wrong.IsEmpty());
}

TEST_F(RepairsFixture, TheDirectionCheckAddsToItsListsOnce)
{
    AddSquare(outline, 0, 0, 100, true);
    TElementSelection wrong, overlapping;
    wrong.AddSelection(0);
    // The outline has no element 7; the entry stands for something the caller had collected before
    // and must survive the call. Index 0 is there already and is found wrong again, yet must
    // appear once.
    wrong.AddSelection(7);
    outline.CheckContourDirection(wrong, overlapping);
    EXPECT_EQ(listed(wrong), (QList<int>{0, 7}));
}

TEST_F(RepairsFixture, DuplicatesListLaterCopiesAndRemovalKeepsTheFirst)
{
    FakeGlyph &part = font.Add(QStringLiteral("part"));
    AddSquare(part.outline, 0, 0, 10);
    AddSquare(outline, 0, 0, 100);          // 0
    outline.AddGlyphMember(&part);          // 1
    AddSquare(outline, 0, 0, 100);          // 2: copy of 0
    outline.AddGlyphMember(&part);          // 3: copy of 1
    TElementSelection components, contours;
    // Members 1 and 3 name the same glyph at the same place, so the later one is the copy.
    // Components and contours are checked by separate calls, and neither reports the other kind.
    EXPECT_TRUE(outline.CheckDuplicateCompositeGlyphs(components));
    EXPECT_EQ(listed(components), QList<int>{3});
    EXPECT_TRUE(outline.CheckDuplicateContours(contours));
    EXPECT_EQ(listed(contours), QList<int>{2});

    // Contours first; components only on the next call.
    EXPECT_TRUE(outline.RemoveDuplicateElements());
    // Of the four elements the second square alone is gone, which leaves one path and both
    // components.
    ASSERT_EQ(elements.Count(), 3);
    EXPECT_NE(elements[0]->AsPath(), nullptr);
    EXPECT_EQ(outline.NumberOfComponentsElements(), 2);
    EXPECT_TRUE(outline.RemoveDuplicateElements());
    EXPECT_EQ(outline.NumberOfComponentsElements(), 1);
    // The third call finds nothing left and returns false. Whoever wants every copy removed has to
    // repeat the call until then, because one call deals with one kind.
    EXPECT_FALSE(outline.RemoveDuplicateElements());
}

TEST_F(RepairsFixture, CrossingsSeparateComponentsFromContoursAndSkipDuplicates)
{
    FakeGlyph &part = font.Add(QStringLiteral("part"));
    AddSquare(part.outline, 0, 0, 100);
    AddSquare(outline, 0, 0, 100);          // 0
    AddSquare(outline, 50, 50, 100);        // 1: crosses 0
    AddSquare(outline, 0, 0, 100);          // 2: duplicate of 0, not a crossing
    outline.AddGlyphMember(&part);          // 3
    TCompositeMember &moved = elements[3]->AsComponent()->Component();
    // Takes the part to x 500 to 600, clear of the contours between 0 and 150. Left at the origin
    // it would lie exactly on contour 0.
    moved.Move(500, 0);
    outline.AddGlyphMember(&part);          // 4: crosses 3
    // Spans 550 to 650 by 50 to 150, so it meets member 3 at (550,100) and (600,50).
    elements[4]->AsComponent()->Component().Move(550, 50);
    TElementSelection crossing, components;
    TCoordinateList contourPoints, componentPoints;
    EXPECT_TRUE(outline.CheckIntersectingElements(crossing, components, &contourPoints, &componentPoints));
    EXPECT_EQ(listed(crossing), (QList<int>{0, 1}));
    EXPECT_EQ(listed(components), (QList<int>{3, 4}));
    // Contours 0 and 1 meet at (50,100) and (100,50). Contour 2 has the same edges as 0 and meets
    // 1 at the same places, but as a duplicate it adds neither points nor an index.
    EXPECT_EQ(contourPoints.size(), 2);
    EXPECT_EQ(componentPoints.size(), 2);
}

TEST_F(RepairsFixture, SupportedComponentsDecomposeWhatGlyfCannotHold)
{
    FakeGlyph &part = font.Add(QStringLiteral("part"));
    AddSquare(part.outline, 0, 0, 10);
    FakeGlyph &empty = font.Add(QStringLiteral("empty"));
    struct Case {
        const char *name;
        double xScale;
        bool opposite;
        bool changed;
    };
    // F2Dot14 holds values from -2 up to 2 - 1/16384 = 1.99993896484375, so the second and third
    // rows sit exactly on its two ends. The last row has a scale that fits and is decomposed for
    // its reversed direction alone.
    const Case cases[] = {
        {"2.5 is beyond F2Dot14", 2.5, false, true},
        {"the largest F2Dot14 stays", 1.99993896484375, false, false},
        {"-2 stays", -2, false, false},
        {"reversed", 1, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        outline.Clear();
        outline.AddGlyphMember(&part);
        AddSquare(outline, 500, 0, 10);
        TCompositeMember &member = elements[0]->AsComponent()->Component();
        member.xScale = c.xScale;
        member.OppositeDirection = c.opposite;
        // One byte is enough to make the outline count as hinted. Decomposing changes the points
        // the instructions refer to, so the hinting must go with it and must stay when nothing
        // changed.
        outline.InstructionStream() = QByteArray("\x01", 1);
        EXPECT_EQ(outline.ForceSupportedComponents(), c.changed);
        EXPECT_EQ(outline.NumberOfComponentsElements(), c.changed ? 0 : 1);
        EXPECT_EQ(outline.HasHintingData(), !c.changed);
        if (c.changed) {
            // The decomposed paths come last.
            ASSERT_EQ(elements.Count(), 2);
            // The part is 10 units wide, so at a scale of 2.5 the right edge lies at 25. Element 0
            // is by then the square at 500, which moved up when the component was taken out.
            EXPECT_DOUBLE_EQ(elements[1]->AsPath()->Contour().CalculateVisualBoundingBox().Right, 10 * c.xScale);
        }
    }
    // Empty components go first.
    outline.Clear();
    outline.AddGlyphMember(&empty);
    TElementSelection selection;
    // The check reports the component without removing it, so the repair below still finds it.
    EXPECT_TRUE(outline.CheckEmptyComposites(&selection));
    // The scale of this component would fit; it goes because its glyph has no outline, and the
    // removal counts as a change.
    EXPECT_TRUE(outline.ForceSupportedComponents());
    EXPECT_EQ(elements.Count(), 0);
}

TEST_F(RepairsFixture, PointMatchedComponentsGetOffsetsOrStayAndWarn)
{
    FakeGlyph &part = font.Add(QStringLiteral("part"));
    AddSquare(part.outline, 0, 0, 10);      // points (0,0) (0,10) (10,10) (10,0)
    AddSquare(outline, 100, 0, 200);        // points 0..3: (100,0) (100,200) (300,200) (300,0)
    outline.AddGlyphMember(&part);          // member 0, element 1
    outline.AddGlyphMember(&part);          // member 1, element 2
    TCompositeMember &matched = elements[1]->AsComponent()->Component();
    matched.AreXYValues = false;
    // Match1 counts the points of the composite and Match2 those of the component's own glyph.
    // Laying (0,10) on (300,200) gives the offset 300 - 0 = 300 and 200 - 10 = 190.
    matched.Match1 = 2;                     // (300, 200)
    matched.Match2 = 1;                     // (0, 10)
    TCompositeMember &missing = elements[2]->AsComponent()->Component();
    missing.AreXYValues = false;
    // The square and member 0 bring four points each, so 40 is out of range and there is no
    // position to derive an offset from.
    missing.Match1 = 40;                    // beyond the last point
    missing.Match2 = 0;
    // A value that no calculation here would give, so the test can tell that the offset was left
    // alone.
    missing.offsetX = 7;

    // Must exist before the repair runs, as it collects the warnings raised from then on.
    WarningScope warnings;
    outline.FixAllNotAreXYValues();
    EXPECT_TRUE(matched.AreXYValues);
    EXPECT_DOUBLE_EQ(matched.offsetX, 300);
    EXPECT_DOUBLE_EQ(matched.offsetY, 190);
    // Left point-matched: the stale offset would move it on export.
    EXPECT_FALSE(missing.AreXYValues);
    EXPECT_DOUBLE_EQ(missing.offsetX, 7);
    ASSERT_EQ(warnings.warnings.size(), 1);
    // The glyph is named by its index in the font, where "g" was added first. The component is
    // named by its member number 1, not by its element number 2.
    EXPECT_TRUE(warnings.warnings[0].contains(QStringLiteral("Glyph 0")));
    EXPECT_TRUE(warnings.warnings[0].contains(QStringLiteral("component 1")));
}

TEST_F(RepairsFixture, MakeHollowGrowsAndShrinksByHalfTheSizeTruncated)
{
    // An odd size shows the truncation, and a negative one swaps the roles: element 0 then becomes
    // the smaller square.
    for (int size : {50, 51, -51}) {
        SCOPED_TRACE(size);
        outline.Clear();
        AddSquare(outline, 0, 0, 200);
        elements.MakeHollow(size, size);
        ASSERT_EQ(elements.Count(), 2);
        const TContour &outer = elements[0]->AsPath()->Contour();
        const TContour &inner = elements[1]->AsPath()->Contour();
        // Integer division comes before the conversion to double: 50 and 51 both give 25, and -51
        // gives -25. For 51 the outer square spans -25 to 225 and the inner one 25 to 175.
        const double half = size / 2; // truncated toward zero
        EXPECT_NEAR(outer.CalculateVisualBoundingBox().Left, -half, 1e-6);
        EXPECT_NEAR(outer.CalculateVisualBoundingBox().Right, 200 + half, 1e-6);
        EXPECT_NEAR(inner.CalculateVisualBoundingBox().Left, half, 1e-6);
        // Top holds the smaller y of the box, so it is compared with the moved lower edge and not
        // with the upper one.
        EXPECT_NEAR(inner.CalculateVisualBoundingBox().Top, half, 1e-6);
        // Opposite directions are what makes the inner contour a hole; with equal ones a nonzero
        // winding fill would cover it.
        EXPECT_NE(outer.ContourDirection(), inner.ContourDirection());
    }
    // 50: the ring is a correct outer contour with a hole.
    outline.Clear();
    AddSquare(outline, 0, 0, 200);
    elements.MakeHollow(50, 50);
    // Differing directions alone would also hold for a ring with both contours reversed, so this
    // asks the direction check as well.
    EXPECT_EQ(wrongDirections(), QList<int>{});
}

TEST_F(RepairsFixture, SmallAndOutOfBoundsElementsGo)
{
    AddSquare(outline, 0, 0, 100);                                       // 0
    AddContour(outline, {{0, 0, true}, {5, 5, true}});                   // 1: two points
    AddContour(outline, {{0, 0, true}});                                 // 2: one point
    // The x of 40000 exceeds 32767, the largest Int16. With three points the contour is not small,
    // so the bounds check alone removes it.
    AddContour(outline, {{0, 0, true}, {40000, 0, true}, {0, 9, true}}); // 3: beyond Int16
    TElementSelection small;
    EXPECT_TRUE(outline.NeedsRemoveContoursWithOneAndTwoPoints(&small));
    // The check lists without removing: all four elements are still there for the bounds step.
    EXPECT_EQ(listed(small), (QList<int>{1, 2}));
    outline.ProcessElementsOutOfBounds();
    EXPECT_EQ(elements.Count(), 3);
    // Takes the two small contours at once, unlike the duplicate removal, and leaves the square.
    EXPECT_TRUE(outline.RemoveContoursWithOneAndTwoPoints());
    EXPECT_EQ(elements.Count(), 1);
    EXPECT_FALSE(outline.RemoveContoursWithOneAndTwoPoints());
}

TEST_F(RepairsFixture, ValidationIsRefusedAboveTheLimits)
{
    // The limits live outside the fixture and would carry over to later tests, so they are saved
    // and put back at the end. The checks in between are EXPECT and not ASSERT, because an early
    // return would skip the restoring.
    const int before = ValidationMaxNumberOfPoints;
    ValidationMaxNumberOfPoints = 4000;
    TContour &big = AddContour(outline, {});
    // Makes 5000 points, above the limit of 4000, with y going back and forth between 0 and 10.
    for (int i = 0; i < 5000; ++i)
        big.AddNewPointDouble(i, (i % 2) * 10, true);
    EXPECT_FALSE(outline.AllowValidation());

    // A composite whose components bring the points.
    FakeGlyph &composite = font.Add(QStringLiteral("composite"));
    // The composite has no contour of its own, so its count has to come from the 5000 points of
    // the glyph it refers to.
    composite.outline.AddGlyphMember(&glyph);
    EXPECT_FALSE(composite.outline.AllowValidation());
    // Now 5000 fits. The same outline gets a different answer, so the limit must be read at each
    // call.
    ValidationMaxNumberOfPoints = 6000;
    EXPECT_TRUE(composite.outline.AllowValidation());

    const int members = ValidationMaxNumberOfCompositeGlyphMembers;
    // One member exceeds a limit of 0. The point limit is still 6000, so the refusal can come from
    // the member count alone.
    ValidationMaxNumberOfCompositeGlyphMembers = 0;
    EXPECT_FALSE(composite.outline.AllowValidation());
    ValidationMaxNumberOfCompositeGlyphMembers = members;
    ValidationMaxNumberOfPoints = before;
}

} // namespace
