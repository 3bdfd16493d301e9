// Outline elements: the painter-path order of quadratic and cubic contours,
// open contours, components drawn reversed, GLIF lines, and the wrap-around
// indexes of the point list.
#include "OutlineFakes.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// The calls that made a painter path, in the form "M x,y", "L x,y",
// "Q cx,cy x,y" (a quadratic, which the path stores as a cubic) or
// "C c1 c2 x,y". Closing a subpath that ends away from its start adds the
// closing line; a line to the current point is not stored.
QStringList Calls(const QPainterPath &aPath)
{
    // Qt's default number format prints 10.0 as "10", which is why the expected calls hold plain
    // whole numbers.
    auto text = [](const QPointF &p) { return QStringLiteral("%1,%2").arg(p.x()).arg(p.y()); };
    QStringList calls;
    QPointF current;
    for (int i = 0; i < aPath.elementCount(); ++i) {
        const QPainterPath::Element e = aPath.elementAt(i);
        if (e.isMoveTo()) {
            calls << "M " + text(e);
        } else if (e.isLineTo()) {
            calls << "L " + text(e);
        } else {
            // QPainterPath stores a curve as three elements in a row: first control point, second
            // control point, end.
            const QPointF c1 = aPath.elementAt(i), c2 = aPath.elementAt(i + 1), end = aPath.elementAt(i + 2);
            // Undoes the raising of a quadratic to a cubic, where each control point lies two
            // thirds of the way from an end to the quadratic's own. From 0,0 to 10,10 with c1
            // 6.667,0 and c2 10,3.333, both ends give 10,0, so the call is "Q 10,0 10,10". If the
            // two results differ, the curve is a true cubic.
            const QPointF q1 = current + 1.5 * (c1 - current), q2 = end + 1.5 * (c2 - end);
            if (std::abs(q1.x() - q2.x()) < 1e-3 && std::abs(q1.y() - q2.y()) < 1e-3)
                calls << "Q " + text(QPointF(std::round(q1.x() * 1000) / 1000, std::round(q1.y() * 1000) / 1000)) +
                             " " + text(end);
            else
                calls << "C " + text(c1) + " " + text(c2) + " " + text(end);
            // Skips the two other elements of the curve; the loop's own step passes the first.
            i += 2;
            // The next curve starts at this end point. The assignment at the foot of the loop
            // would store the first control point instead, hence the continue.
            current = end;
            continue;
        }
        current = e;
    }
    return calls;
}

// Returns the calls of the closed path and, if aOpen is given, replaces its content with those of
// the open path, so one list can serve several calls.
QStringList Draw(const TOutlineElements &aElements, TOpenContourMode aMode = ocmClose, QStringList *aOpen = nullptr)
{
    QPainterPath closed, open;
    TOutlineDrawOptions options;
    options.OpenContourMode = aMode;
    aElements.AddToPath(closed, open, options, TCM{});
    if (aOpen)
        *aOpen = Calls(open);
    return Calls(closed);
}

} // namespace

TEST(OutlineElement, PainterPathOrderOfContours)
{
    struct Case {
        const char *what;
        TBezierCurve kind;
        // An initializer_list only refers to its array. Filled by the braces of cases, that array
        // lives as long as cases does.
        std::initializer_list<std::tuple<double, double, bool>> points;
        QStringList calls;
    };
    // The expected calls show that quadratic contours are drawn backwards through their points and
    // cubic ones forwards. A quadratic starts at its last point if that is on the curve, otherwise
    // at its first. With off-curve points only, it starts midway between first and last: 0,0 and
    // 20,0 give 10,0, and further midpoints such as 15,5 join the curves. The cubic starts at its
    // first on-curve point, and its closing curve wraps around the list, taking 20,0 and then 0,0
    // as control points.
    const Case cases[] = {
        {"quadratic on-off-on-off", bcQuadraticTTF,
         {{0, 0, true}, {0, 10, false}, {10, 10, true}, {10, 0, false}},
         {"M 0,0", "Q 10,0 10,10", "Q 0,10 0,0"}},
        {"quadratic of three off-curve points", bcQuadraticTTF,
         {{0, 0, false}, {10, 10, false}, {20, 0, false}},
         {"M 10,0", "Q 20,0 15,5", "Q 10,10 5,5", "Q 0,0 10,0"}},
        {"quadratic starting at its last on-curve point", bcQuadraticTTF,
         {{0, 0, true}, {0, 10, true}, {10, 10, false}, {10, 0, true}},
         {"M 10,0", "Q 10,10 0,10", "L 0,0", "L 10,0"}},
        {"cubic off, on, off, off, on, off", bcCubicCFF,
         {{0, 0, false}, {0, 10, true}, {5, 20, false}, {15, 20, false}, {20, 10, true}, {20, 0, false}},
         {"M 0,10", "C 5,20 15,20 20,10", "C 20,0 0,0 0,10"}},
        {"one point", bcQuadraticTTF, {{3, 4, true}}, {"M 3,4"}},
    };
    for (const Case &c : cases) {
        TOutlineBase outline(nullptr);
        AddContour(outline, c.points, c.kind);
        EXPECT_EQ(Draw(outline.Elements()), c.calls) << c.what;
    }
}

TEST(OutlineElement, OpenContoursGoToTheOpenPathUnlessClosedByTheOptions)
{
    TOutlineBase outline(nullptr);
    AddContour(outline, {{0, 0, true}, {10, 0, true}}).SetClosed(false);
    QStringList open;
    // Closing adds the final line back to 10,0; the open path in the loop below ends at 0,0
    // without it.
    EXPECT_EQ(Draw(outline.Elements(), ocmClose, &open), QStringList({"M 10,0", "L 0,0", "L 10,0"}));
    EXPECT_TRUE(open.isEmpty());
    // Both modes keep the contour out of the closed path and still deliver it in the open one.
    for (TOpenContourMode mode : {ocmOpen, ocmExclude}) {
        EXPECT_TRUE(Draw(outline.Elements(), mode, &open).isEmpty());
        EXPECT_EQ(open, QStringList({"M 10,0", "L 0,0"}));
    }
}

TEST(OutlineElement, ComponentsDrawTheirGlyphTransformedAndReversedWhenAsked)
{
    FakeFont font;
    FakeGlyph &base = font.Add("a");
    AddContour(base.outline, {{0, 0, true}, {0, 10, true}, {10, 0, true}});
    FakeGlyph &composite = font.Add("b");
    TOutlineComponent *component = composite.outline.Elements().AddComponent();
    component->Component().SetGlyph(&base);
    component->MoveElement(100, 0);
    EXPECT_EQ(Draw(composite.outline.Elements()), QStringList({"M 110,0", "L 100,10", "L 100,0", "L 110,0"}));
    // Reverses the component, not the placed glyph. The order 0,0 then 0,10 then 10,0 becomes 0,0
    // then 10,0 then 0,10, and drawing backwards from the last point now begins at 100,10.
    component->ChangeContourDirection();
    EXPECT_EQ(Draw(composite.outline.Elements()), QStringList({"M 100,10", "L 110,0", "L 100,0", "L 100,10"}));
    // The copy for hit tests keeps the glyph's own direction.
    component->CreateDecomposed();
    // In a reversed copy, point 1 would be 110,0 and its y would be 0, so these two points tell
    // the directions apart.
    EXPECT_EQ(component->Decomposed()->Items(0)->AsPath()->Contour()[1]->Coordinate.Y, 10);
    EXPECT_EQ(component->Decomposed()->Items(0)->AsPath()->Contour()[2]->Coordinate.X, 110);
    component->FreeDecomposed();
}

TEST(OutlineElement, GlifLines)
{
    FakeFont font;
    FakeGlyph &a = font.Add("a");
    // The ampersand has to come out escaped in the XML attribute.
    FakeGlyph &amp = font.Add("a&b");
    FakeGlyph &composite = font.Add("c");
    TCompositeMember &plain = composite.outline.Elements().AddComponent()->Component();
    plain.SetGlyph(&a);
    // Both offsets round to 0, and a zero offset is left out of the line.
    plain.offsetX = 0.4;
    plain.offsetY = -0.4;
    TCompositeMember &scaled = composite.outline.Elements().AddComponent()->Component();
    scaled.SetGlyph(&amp);
    // The line keeps only what differs from the identity: the scale of 1 and the tiny 1e-8 are
    // dropped. The offset 12.5 is written as 12 and the coordinate 3.5 below as 4, the even
    // neighbour in both cases.
    scaled.SetMatrix(MatrixFromValues(12.5, -3, 0.1, 1, 0.25, 1e-8));
    TContour &open = AddContour(composite.outline, {{0, 0, true}, {1, 2, false}, {3.5, 4, true}, {5, 5, true}});
    open.SetClosed(false);
    AddContour(composite.outline, {{0, 0, true}, {1, 1, false}, {2, 1, false}, {3, 0, true}}, bcCubicCFF);
    QStringList lines;
    for (int i = 0; i < composite.outline.Elements().Count(); ++i)
        composite.outline.Elements()[i]->ExportToUFO(lines);
    // A point's type depends on the point before it: "line" after an on-curve point, "qcurve" or
    // "curve" after off-curve ones, and none for an off-curve point itself. An open contour begins
    // with "move"; a closed one looks back to its last point, so the cubic's first point is a
    // "line".
    EXPECT_EQ(lines, QStringList({
                         "  <component base=\"a\"/>",
                         "  <component base=\"a&amp;b\" xScale=\"0.1\" xyScale=\"0.25\" xOffset=\"12\" yOffset=\"-3\"/>",
                         "    <contour>",
                         "      <point x=\"0\" y=\"0\" type=\"move\"/>",
                         "      <point x=\"1\" y=\"2\"/>",
                         "      <point x=\"4\" y=\"4\" type=\"qcurve\"/>",
                         "      <point x=\"5\" y=\"5\" type=\"line\"/>",
                         "    </contour>",
                         "    <contour>",
                         "      <point x=\"0\" y=\"0\" type=\"line\"/>",
                         "      <point x=\"1\" y=\"1\"/>",
                         "      <point x=\"2\" y=\"1\"/>",
                         "      <point x=\"3\" y=\"0\" type=\"curve\"/>",
                         "    </contour>",
                     }));
}

TEST(PointObjectList, WrapAroundIndexesAndFirstPoint)
{
    TContour c(bcQuadraticTTF);
    for (int i = 0; i < 4; ++i)
        c.AddNewPoint(i, 0, true);
    EXPECT_EQ(c.RealIndex(-1), 3);
    // More than one full turn below zero: -5 + 2 * 4 = 3. The C++ remainder alone would give -1.
    EXPECT_EQ(c.RealIndex(-5), 3);
    EXPECT_EQ(c.RealIndex(4), 0);
    c.SetFirstPoint(0);
    EXPECT_EQ(c[0]->Coordinate.X, 0);
    // Index 5 wraps to 1 and the list is rotated, not reordered: x runs 1, 2, 3, 0.
    c.SetFirstPoint(5);
    EXPECT_EQ(c[0]->Coordinate.X, 1);
    EXPECT_EQ(c[3]->Coordinate.X, 0);
    TContour empty(bcQuadraticTTF);
    // With no points there is no count to wrap by, and a remainder by zero is undefined, so the
    // call must leave the list as it is.
    empty.SetFirstPoint(2);
    EXPECT_EQ(empty.Count(), 0);
}
