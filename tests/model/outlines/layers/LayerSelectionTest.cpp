// Selections of a glyph layer: the list operations, stream forms, modes and
// their notifications, the selection boxes and the control point.
#include "LayerFakes.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Gives the indexes in the order the selection holds them, so the comparisons below check the
// order too.
QList<int> Items(const TElementSelection &s) { return s.List(); }

// Adding an index that is already there changes nothing and sends no notice. The two changes
// counted are the first add of 3 and the toggle that takes it out again.
TEST(SelectionLists, AddToggleAndFirst)
{
    TElementSelection elements;
    int changes = 0;
    elements.OnItemChange = [&] { ++changes; };
    elements.AddSelection(3);
    elements.AddSelection(3);
    EXPECT_EQ(Items(elements), QList<int>{3});
    elements.ToggleSelection(3);
    EXPECT_TRUE(elements.IsEmpty());
    EXPECT_EQ(changes, 2);

    elements.AddSelection(2);
    elements.AddSelection(5);
    // In an element selection an index already present moves to the front, so 2, 5 becomes 5, 2.
    // The contour selection below leaves 5 where it is and puts only a new index, such as 7, in
    // front.
    elements.AddFirstSelection(5);
    EXPECT_EQ(Items(elements), (QList<int>{5, 2}));

    TContourSelection contours;
    contours.AddSelection(2);
    contours.AddSelection(5);
    contours.AddFirstSelection(5);
    EXPECT_EQ(contours.List(), (QList<int>{2, 5}));
    contours.AddFirstSelection(7);
    EXPECT_EQ(contours.List(), (QList<int>{7, 2, 5}));

    TElementSelection other;
    other.AddSelection(2);
    // The answer is a position in this list, not an element index: elements holds 5, 2, so the
    // other selection's 2 is found at 1. An empty selection finds nothing and gives -1.
    EXPECT_EQ(elements.FindFirst(other), 1);
    other.Clear();
    EXPECT_EQ(elements.FindFirst(other), -1);
}

TEST(SelectionLists, PointEditsAndOnePerElement)
{
    TPointSelection points;
    points.AddSelection(1, 3);
    points.AddSelection(1, 4);
    points.AddSelection(2, 9);
    // A point inserted at 4 pushes the selected point 4 of element 1 up to 5. Point 3 lies before
    // it and point 9 belongs to another element, so both stay.
    points.PointInserted(1, 4);
    EXPECT_EQ(points.List(), (QList<TPointSelectionItem>{{1, 3}, {1, 5}, {2, 9}}));

    TPointSelection three;
    three.AddSelection(2, 7);
    three.AddSelection(1, 4);
    three.AddSelection(2, 1);
    // Element 2 has points 7 and 1 selected. One may stay, and it is 1, both the later added and
    // the lower.
    three.RestrictOnePerElement();
    EXPECT_EQ(three.List(), (QList<TPointSelectionItem>{{1, 4}, {2, 1}}));

    TElementSelection fromPoints;
    fromPoints.AddSelection(8);
    // The earlier 8 is replaced, not added to, and the two points of element 1 give a single
    // entry.
    fromPoints.FromPoints(points);
    EXPECT_EQ(fromPoints.List(), (QList<int>{1, 2}));

    TAnchorSelection a, b;
    a.AddSelection(1, true, 0);
    a.AddSelection(0, false, 2);
    b.AddSelection(0, false, 2);
    b.AddSelection(1, true, 0);
    // The same anchors in another order count as equal. The third one added to b below differs
    // from an existing anchor only in its flag, yet it is an anchor of its own.
    EXPECT_TRUE(a.EqualAnchorSelection(b));
    b.AddSelection(1, false, 0);
    EXPECT_FALSE(a.EqualAnchorSelection(b));
    b.SortByIndex();
    EXPECT_EQ(b.Items(1), (TAnchorSelectionItem{1, false, 0})); // false before true
}

// Point and contour selections write a mode byte, a count and the items. Anchor selections have no
// mode, so theirs start with the count. Numbers take four bytes, lowest byte first, and the
// anchor's flag one byte.
TEST(SelectionLists, StreamForms)
{
    TPointSelection points;
    points.SetMode(psmResize);
    points.AddSelection(0, 2);
    const QByteArray bytes = Written([&](QIODevice &s) { points.SaveToStream(s); });
    EXPECT_EQ(bytes.toHex(), QByteArray("01010000000000000002000000"));

    TPointSelection copy;
    copy.Assign(points);
    EXPECT_EQ(copy.Mode(), psmResize);
    EXPECT_EQ(copy.List(), points.List());

    TContourSelection contours;
    contours.SetMode(csmRotateAndSkew);
    contours.AddSelection(4);
    EXPECT_EQ(Written([&](QIODevice &s) { contours.SaveToStream(s); }).toHex(), QByteArray("010100000004000000"));

    TAnchorSelection anchors;
    anchors.AddSelection(3, true, -1);
    EXPECT_EQ(Written([&](QIODevice &s) { anchors.SaveToStream(s); }).toHex(),
              QByteArray("010000000300000001ffffffff"));

    // Loading keeps duplicates as written and refuses impossible counts.
    TElementSelection elements;
    // The stream holds a count of 2 and the index 1 twice. AddSelection would drop the second, but
    // loading takes the list as it stands.
    ReadFrom(QByteArray::fromHex("020000000100000001000000"), [&](QIODevice &s) { elements.LoadFromStream(s); });
    EXPECT_EQ(elements.List(), (QList<int>{1, 1}));
    // The count claims over two billion items while a single one follows, so it must be refused
    // instead of being used as a size.
    EXPECT_THROW(ReadFrom(QByteArray::fromHex("ffffff7f01000000"), [&](QIODevice &s) { elements.LoadFromStream(s); }),
                 EStreamReadError);
}

// SetUp completes the layer to three elements: the box at 0, a second rectangle at 1 and a
// component at 2. The tests name them by these indexes.
struct SelectionFixture : ::testing::Test {
    LayerFont font;
    LayerGlyph &glyph = AddBox(font, QStringLiteral("o"), 0, 100, 200);
    TGlyphLayerMaster &layer = glyph.Main();
    TGlyphLayerSelection &selection = layer.Selection();
    int changes = 0;

    void SetUp() override
    {
        AddRect(*layer.Outline(), 200, 0, 300, 100);
        AddMember(*layer.Outline(), AddBox(font, QStringLiteral("dot"), 0, 10, 20), 500);
        // The handler counts and then calls the layer's SelectionChanged() itself, so the layer
        // still hears of each change.
        selection.OnChange = [this] {
            ++changes;
            layer.SelectionChanged();
        };
    }
};

TEST_F(SelectionFixture, ModesEmptyWhatDoesNotBelongAndNotifyOnce)
{
    EXPECT_EQ(selection.GetSelectionModeForw(), smElement); // monochrome glyph
    selection.AddElementSelection(1);
    selection.AddContourSelection(0);
    // The two selections above sent notices of their own, which must not be counted.
    changes = 0;
    // Point mode has no use for selected contours and empties them, which is the first notice.
    // Selected elements stay.
    selection.SetSelectionModeForw(smPoint);
    EXPECT_TRUE(selection.ContourSelection().IsEmpty());
    EXPECT_EQ(selection.ElementSelection().List(), QList<int>{1});
    EXPECT_EQ(selection.GetUserSelector(), usMove);
    selection.SetPointSelectionMode(psmRotateAndSkew);
    // Setting the mode it already has sends no notice, or the count below would be 4.
    selection.SetPointSelectionMode(psmRotateAndSkew);
    EXPECT_EQ(selection.GetUserSelector(), usRotateAndSkew);
    EXPECT_EQ(changes, 3); // contour removed, mode, point mode

    selection.SetSelectionModeForw(smColorCOLR);
    EXPECT_EQ(selection.GetUserSelector(), usNone);
    layer.SetSelectionMode(smElement);
    EXPECT_EQ(selection.GetUserSelector(), usResize);
    // In element mode the selector follows the contour selection mode, so the point mode set
    // earlier no longer matters.
    layer.SetContourSelectionMode(csmRotateAndSkew);
    EXPECT_EQ(selection.GetUserSelector(), usRotateAndSkew);
}

TEST_F(SelectionFixture, SelectAllAndAllContoursSelected)
{
    selection.SelectAllContours();
    EXPECT_EQ(selection.ElementSelection().List(), (QList<int>{0, 1}));
    // True only when the contours and nothing else are selected: with the component added by
    // SelectAllElements the answer turns false.
    EXPECT_TRUE(selection.AllContoursSelected());
    selection.SelectAllElements();
    EXPECT_FALSE(selection.AllContoursSelected());
    selection.SelectFirstComponent();
    EXPECT_EQ(selection.ElementSelection().List(), QList<int>{2});
    selection.SelectAllPoints();
    // Two contours of four points each. The component has no points of its own to select.
    EXPECT_EQ(selection.PointSelection().Count(), 8);
    selection.InvertAllPoints();
    EXPECT_TRUE(selection.PointSelection().IsEmpty());
    selection.SelectFirstPoint();
    EXPECT_EQ(selection.PointSelection().List(), (QList<TPointSelectionItem>{{0, 0}}));
    selection.ClearElementSelection();
    selection.AddElementSelection(9);
    // The layer has three elements, so 9 is out of range. Here that is an error, while the
    // selection boxes skip such an index.
    EXPECT_THROW(selection.AllContoursSelected(), EArgumentOutOfRangeException);
}

TEST_F(SelectionFixture, BoxesAreComputedWhenReadAndSkipStaleIndexes)
{
    TSelectionBoundingBoxes &boxes = layer.SelectionBoundingBoxes();
    selection.AddPointSelection(0, 1); // (0, 500)
    selection.AddPointSelection(1, 3); // (300, 0)
    selection.AddPointSelection(7, 0); // no such element
    // The two real points are opposite corners of the box; the entry for element 7 adds nothing to
    // it.
    EXPECT_EQ(boxes.Point(), (TDoubleRect{0, 0, 300, 500}));
    selection.AddElementSelection(2);
    selection.AddElementSelection(1);
    // The rectangle covers x 200 to 300 and the placed dot 500 to 510. The height of 500 comes
    // from the dot.
    EXPECT_EQ(boxes.Elements(), (TDoubleRect{200, 0, 510, 500}));

    // Puts the control point in the middle of the point box: 300 / 2 = 150 and 500 / 2 = 250.
    boxes.ResetControlPointPoint();
    EXPECT_EQ(boxes.ControlPoint().X, 150);
    EXPECT_EQ(boxes.ControlPoint().Y, 250);

    int pointChanges = 0;
    boxes.OnChange = [&] { ++pointChanges; };
    boxes.SetControlPoint({20, 7.5});
    // The same position again is no change, so one notice is expected.
    boxes.SetControlPoint({20, 7.5});
    EXPECT_EQ(pointChanges, 1);
}

TEST(SelectionBoxes, TwoPointsMakeTheirBox)
{
    LayerFont font;
    LayerGlyph &glyph = font.Add(QStringLiteral("p"));
    TContour &c = glyph.MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
    c.AddNewPointDouble(10, 20, true);
    c.AddNewPointDouble(30, -5, true);
    TGlyphLayerMaster &layer = glyph.Main();
    layer.Selection().AddPointSelection(0, 0);
    layer.Selection().AddPointSelection(0, 1);
    // The first point is the upper left and the second the lower right, so each side has to be
    // picked from both points. The middle in y is (20 - 5) / 2 = 7.5.
    EXPECT_EQ(layer.SelectionBoundingBoxes().Point(), (TDoubleRect{10, -5, 30, 20}));
    layer.SelectionBoundingBoxes().ResetControlPointPoint();
    EXPECT_EQ(layer.SelectionBoundingBoxes().ControlPoint().Y, 7.5);
}

TEST_F(SelectionFixture, AssignCopiesElementsPointsAndModeOnly)
{
    LayerGlyph &other = AddBox(font, QStringLiteral("x"), 0, 10, 20);
    TGlyphLayerSelection &target = other.Main().Selection();
    selection.AddElementSelection(1);
    selection.AddContourSelection(1);
    selection.PointSelection().SetMode(psmResize);
    selection.AddPointSelection(0, 2);
    selection.SetSelectionModeForw(smPoint);
    target.Assign(selection);
    EXPECT_EQ(target.ElementSelection().List(), QList<int>{1});
    EXPECT_TRUE(target.ContourSelection().IsEmpty());
    EXPECT_EQ(target.GetPointSelectionMode(), psmResize);
    EXPECT_EQ(target.GetSelectionModeForw(), smPoint);
    // Clearing also puts the point mode back to moving, not just the lists.
    selection.Clear();
    EXPECT_TRUE(selection.ElementSelection().IsEmpty());
    EXPECT_EQ(selection.GetPointSelectionMode(), psmMove);
}

} // namespace
