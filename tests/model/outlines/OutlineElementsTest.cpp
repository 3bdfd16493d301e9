// The element list of a layer: its streams and their failures, copies across
// fonts, decomposition, hit tests, point edits with their undo records and
// the joining of contours at corner points.
#include "OutlineFakes.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <vector>

using namespace vt;
using namespace vt::test;

namespace {

// The bytes are declared before the device because the device is built on their address. Tests
// write through the device and then measure or patch the bytes directly.
struct Buffer {
    QByteArray bytes;
    QBuffer device{&bytes};
    Buffer() { device.open(QIODevice::ReadWrite); }
    // Writing leaves the position at the end, so a read without this seek would find nothing.
    QIODevice &rewind()
    {
        device.seek(0);
        return device;
    }
};

// The points run from the lower left corner up, across and down: index 0 is (x, y), 1 is (x, y +
// size), 2 the opposite corner and 3 is (x + size, y). Tests below pick corners by these indexes.
TContour &Square(TOutlineBase &aOutline, double aX, double aY, double aSize)
{
    return AddContour(aOutline, {{aX, aY, true}, {aX, aY + aSize, true}, {aX + aSize, aY + aSize, true},
                                 {aX + aSize, aY, true}});
}

} // namespace

TEST(OutlineElements, ElementStreamRoundTripAndUnexpectedType)
{
    FakeFont font;
    FakeGlyph &a = font.Add("a");
    FakeGlyph &b = font.Add("b");
    Square(b.outline, 0, 0, 10);
    TCompositeMember &m = b.outline.Elements().AddComponent()->Component();
    m.SetGlyph(&a);
    m.offsetX = 7;
    Buffer buffer;
    b.outline.Elements().SaveToStreamEx(buffer.device);

    FakeGlyph &c = font.Add("c");
    c.outline.Elements().LoadFromStreamEx(buffer.rewind());
    ASSERT_EQ(c.outline.Elements().Count(), 2);
    EXPECT_TRUE(c.outline.Elements()[0]->IsEqual(*b.outline.Elements()[0]));
    EXPECT_TRUE(c.outline.Elements()[1]->IsEqual(*b.outline.Elements()[1]));

    // The second element's type byte sits right after the first element.
    Buffer first;
    b.outline.Elements()[0]->SaveToStream(first.device);
    // The stream opens with a four-byte element count, then each element is a type byte followed
    // by its own data. So the offset skips the count, the first type byte and the first element; 2
    // is a value the loader refuses.
    buffer.bytes[4 + 1 + first.bytes.size()] = 2;
    try {
        c.outline.Elements().LoadFromStreamEx(buffer.rewind());
        FAIL();
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Unexpected element type");
    }
    // The two elements of the earlier load are gone, and the one read before the bad type byte
    // stays.
    EXPECT_EQ(c.outline.Elements().Count(), 1);

    // A component whose glyph index lies outside the font.
    m.GlyphIndexOrg = 40;
    // The font has three glyphs, indexes 0 to 2. With the pointer cleared as well, nothing but the
    // index 40 is left to name the glyph.
    m.fGlyph = nullptr;
    Buffer stale;
    b.outline.Elements().SaveToStreamEx(stale.device);
    EXPECT_THROW(c.outline.Elements().LoadFromStreamEx(stale.rewind()), EArgumentOutOfRangeException);
}

// A load tells the outline once its elements are in, also when it fails
// after some; a load that put nothing into the emptied list tells nothing.
TEST(OutlineElements, ALoadTellsTheOutlineOnceItsElementsAreIn)
{
    FakeFont font;
    FakeGlyph &a = font.Add("a");
    FakeGlyph &b = font.Add("b");
    Square(b.outline, 0, 0, 10);
    Square(b.outline, 20, 0, 10);
    b.outline.Elements().AddComponent()->Component().SetGlyph(&a);
    Buffer buffer;
    b.outline.Elements().SaveToStreamEx(buffer.device);
    Buffer path;
    b.outline.Elements()[0]->SaveToStream(path.device);
    // The first type byte follows the four-byte count; the second lies one type byte and one saved
    // path further on. SaveToStream on an element writes no type byte, hence the extra 1.
    const qsizetype firstType = 4, secondType = 4 + 1 + path.bytes.size();

    struct Case {
        const char *name;
        qsizetype damagedType; // -1: none
        // Elements left in the list after the load, that is, those read before the damage.
        int elements;
        int reports;
    };
    for (const Case &c : {Case{"whole", -1, 3, 1}, Case{"second damaged", secondType, 1, 1},
                          Case{"first damaged", firstType, 0, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so the bad byte of one does not reach the next.
        QByteArray bytes = buffer.bytes;
        if (c.damagedType >= 0)
            bytes[c.damagedType] = 2;
        QBuffer device(&bytes);
        device.open(QIODevice::ReadOnly);
        // A new glyph per case starts with an empty list. The repeated name does no harm here,
        // since this stream refers to glyphs by index.
        FakeGlyph &target = font.Add("target");
        std::vector<int> counts;
        // Storing the count at the moment of the call checks both how often the outline is told
        // and when: a report sent while elements were still arriving would show a smaller number
        // than the final one.
        target.outline.OnChange = [&](TOutlineBase &aOutline) { counts.push_back(aOutline.Elements().Count()); };
        if (c.damagedType >= 0)
            EXPECT_THROW(target.outline.Elements().LoadFromStreamEx(device), Exception);
        else
            target.outline.Elements().LoadFromStreamEx(device);
        EXPECT_EQ(target.outline.Elements().Count(), c.elements);
        EXPECT_EQ(int(counts.size()), c.reports);
        for (int count : counts)
            EXPECT_EQ(count, c.elements);
    }
}

TEST(OutlineElements, UniversalStreamMatchesGlyphsByNameAndRefusesSelfPlacement)
{
    FakeFont source;
    FakeGlyph &sa = source.Add("A");
    FakeGlyph &sb = source.Add("B");
    Square(sb.outline, 0, 0, 5);
    sb.outline.Elements().AddComponent()->Component().SetGlyph(&sa);
    sb.outline.Elements().AddComponent()->Component().SetGlyph(&sb); // no such glyph in the target
    Buffer buffer;
    sb.outline.Elements().SaveToStreamUniversal(buffer.device);

    FakeFont target;
    FakeGlyph &ta = target.Add("A");
    ta.outline.Elements().LoadFromStreamUniversal(buffer.rewind());
    // The component for B drops out too, as the target has no B, which leaves the square alone.
    EXPECT_EQ(ta.outline.GlyphType(), gtSimple); // the component placing A itself is skipped

    FakeGlyph &tc = target.Add("C");
    tc.outline.Elements().LoadFromStreamUniversal(buffer.rewind());
    // The square and the component for A; the one for B found no glyph and was left out.
    ASSERT_EQ(tc.outline.Elements().Count(), 2);
    // The name leads to the target's own A, not to the source's glyph object.
    EXPECT_EQ(tc.outline.Elements()[1]->AsComponent()->Component().fGlyph, &ta);

    // Within one font the copy keeps glyphs by object, names or not.
    sa.name = "renamed";
    FakeGlyph &sc = source.Add("C");
    sc.outline.Elements().AssignUniversal(sb.outline.Elements());
    // Both components survive: C is neither of the glyphs they place, so the rule against
    // self-placement does not apply.
    EXPECT_EQ(sc.outline.NumberOfComponentsElements(), 2);
}

TEST(OutlineElements, DecomposeElementAppendsThePlacedPaths)
{
    FakeFont font;
    FakeGlyph &a = font.Add("a");
    Square(a.outline, 0, 0, 10);
    Square(a.outline, 2, 2, 5);
    FakeGlyph &b = font.Add("b");
    b.outline.Elements().AddComponent()->Component().SetGlyph(&a);
    Square(b.outline, 50, 50, 1);
    // The component leaves the list, so the square at 50 moves up to index 0, and the two paths of
    // a follow it at indexes 1 and 2.
    b.outline.Elements().DecomposeElement(0);
    ASSERT_EQ(b.outline.Elements().Count(), 3);
    EXPECT_EQ(b.outline.Elements()[0]->AsPath()->Contour()[0]->Coordinate.X, 50);
    EXPECT_EQ(b.outline.Elements()[2]->AsPath()->Contour()[0]->Coordinate.X, 2);
}

TEST(OutlineElements, ElementsAtPosListsTheInnermostHitFirst)
{
    FakeFont font;
    FakeGlyph &dot = font.Add("dot");
    Square(dot.outline, 0, 0, 20);
    FakeGlyph &g = font.Add("g");
    Square(g.outline, 0, 0, 100);
    TCompositeMember &m = g.outline.Elements().AddComponent()->Component();
    m.SetGlyph(&dot);
    // The 20-unit dot now covers 40 to 60 in both directions, so (50, 50) lies inside it and
    // inside the large square.
    m.offsetX = m.offsetY = 40;
    TElementSelection hits;
    ASSERT_TRUE(g.outline.Elements().ElementsAtPos(CoordinatePoint(50, 50), 1, hits, {etPath, etComponent}));
    ASSERT_EQ(hits.Count(), 2);
    // The component has the higher index yet comes first, so the order is not simply that of the
    // list.
    EXPECT_EQ(hits.Items(0), 1);
    EXPECT_EQ(hits.Items(1), 0);
    // The same selection object is passed again; a count of 1 shows that earlier hits are
    // replaced, not added to.
    ASSERT_TRUE(g.outline.Elements().ElementsAtPos(CoordinatePoint(50, 50), 1, hits, {etPath}));
    EXPECT_EQ(hits.Count(), 1);
    EXPECT_FALSE(g.outline.Elements().ElementsAtPos(CoordinatePoint(500, 50), 1, hits, {etPath, etComponent}));
}

TEST(OutlineElements, GetNodeNumbersPathPointsAcrossComponents)
{
    FakeFont font;
    FakeGlyph &a = font.Add("a");
    Square(a.outline, 0, 0, 10);
    FakeGlyph &g = font.Add("g");
    Square(g.outline, 0, 0, 1);
    g.outline.Elements().AddComponent()->Component().SetGlyph(&a);
    Square(g.outline, 7, 7, 1);
    TTrueTypePoint *node = nullptr;
    // Only path points are numbered: 0 to 3 belong to the first square, the component takes no
    // numbers, and 4 to 7 belong to the square at 7. Number 8 is therefore past the end.
    ASSERT_TRUE(g.outline.Elements().GetNode(4, node));
    EXPECT_EQ(node->Coordinate.X, 7);
    EXPECT_FALSE(g.outline.Elements().GetNode(8, node));
    // Addressed by element and point, element 1 is the component, which has no points of its own
    // to return.
    EXPECT_FALSE(g.outline.Elements().GetNode(1, 0, node));
}

TEST(OutlineElements, FirstComponentIsTheFirstMemberPastAnyLeadingPath)
{
    FakeFont font;
    FakeGlyph &a = font.Add("a");
    FakeGlyph &b = font.Add("b");
    FakeGlyph &g = font.Add("g");
    Square(g.outline, 0, 0, 1);
    EXPECT_EQ(g.outline.Elements().FirstComponent(), nullptr);
    // b is added before a although its glyph index is higher, so the result can only follow the
    // order of the list.
    g.outline.Elements().AddComponent()->Component().SetGlyph(&b);
    g.outline.Elements().AddComponent()->Component().SetGlyph(&a);
    const TOutlineComponent *first = g.outline.Elements().FirstComponent();
    ASSERT_NE(first, nullptr);
    // Comparing addresses shows that both calls give the same member object, not equal copies.
    EXPECT_EQ(&first->Component(), g.outline.Elements().OutlineComponents().first());
    EXPECT_EQ(first->Component().fGlyph, &b);
}

TEST(OutlineElements, DeletingEveryPointOfAPathRecordsAndRemovesIt)
{
    TOutlineBase outline(nullptr);
    Square(outline, 0, 0, 10);
    Square(outline, 20, 0, 10);
    Square(outline, 40, 0, 10);
    TPointSelection selection;
    for (int i = 0; i < 4; ++i)
        selection.AddSelection(1, i);
    Buffer undo;
    outline.Elements().DoDeletePoints(selection, false, 1, &undo.device);
    EXPECT_EQ(outline.Elements().Count(), 2);
    QIODevice &r = undo.rewind();
    // The record starts with the number of elements before the deletion, then has one state byte
    // per element. Only the state for a fully deleted path is followed by data, the whole contour,
    // so the order here is 3, none, all, contour, none.
    EXPECT_EQ(fdt::ReadInteger(r), 3);
    EXPECT_EQ(fdt::ReadByte(r), cdsNone);
    EXPECT_EQ(fdt::ReadByte(r), cdsAll);
    TContour recorded(bcQuadraticTTF);
    recorded.LoadFromStream(r);
    EXPECT_EQ(recorded.Count(), 4);
    EXPECT_EQ(recorded[0]->Coordinate.X, 20);
    EXPECT_EQ(fdt::ReadByte(r), cdsNone);
    EXPECT_TRUE(r.atEnd());
}

TEST(OutlineElements, MovingPointsRecordsTheMovedPointsAndLeavesTheStreamAtItsEnd)
{
    TOutlineBase outline(nullptr);
    Square(outline, 0, 0, 10);
    TPointSelection selection;
    selection.AddSelection(0, 0);
    selection.AddSelection(0, 2);
    Buffer undo;
    outline.Elements().DoMovePoints(selection, 5, 0, {}, &undo.device);
    // Checked before the rewind, since a caller that appends further undo data relies on this
    // position.
    EXPECT_EQ(undo.device.pos(), undo.bytes.size());
    QIODevice &r = undo.rewind();
    // The number of moved points, then for each its element index, its point index and the point
    // as it was before the move.
    EXPECT_EQ(fdt::ReadInteger(r), 2);
    EXPECT_EQ(fdt::ReadInteger(r), 0);
    EXPECT_EQ(fdt::ReadInteger(r), 0);
    TTrueTypePoint before;
    before.LoadFromStream(r);
    EXPECT_EQ(before.Coordinate.X, 0);
    EXPECT_EQ(outline.Elements()[0]->AsPath()->Contour()[0]->Coordinate.X, 5);
    // Point 1 was not selected and stays, though both its neighbours moved.
    EXPECT_EQ(outline.Elements()[0]->AsPath()->Contour()[1]->Coordinate.X, 0);
}

TEST(OutlineElements, AddOverlapJoinsContoursAtTheNearestCornerPoint)
{
    TOutlineBase outline(nullptr);
    TContour &a = Square(outline, 0, 0, 10);
    TContour &b = Square(outline, 20, 0, 10);
    // These corners, (10, 0) and (20, 0), face each other across the gap between the squares.
    a[3]->Flags.Include(ttpfCornerStart);
    b[0]->Flags.Include(ttpfCornerStart);
    outline.Elements().AddOverlap();
    ASSERT_EQ(outline.Elements().Count(), 1);
    const TContour &joined = outline.Elements()[0]->AsPath()->Contour();
    ASSERT_EQ(joined.Count(), 8);
    // After a's corner come b's points from the one after its corner round to the corner.
    EXPECT_EQ(joined[4]->Coordinate.X, 20);
    EXPECT_EQ(joined[4]->Coordinate.Y, 10);
    EXPECT_EQ(joined[7]->Coordinate.Y, 0);
    EXPECT_EQ(joined[7]->Coordinate.X, 20);

    TOutlineBase single(nullptr);
    TContour &c = Square(single, 0, 0, 10);
    c[0]->Flags.Include(ttpfCornerStart);
    c[2]->Flags.Include(ttpfCornerStart);
    // Both corners lie on one contour, so there is no second one to join: the points stay and just
    // the flags are cleared.
    single.Elements().AddOverlap();
    EXPECT_EQ(c.Count(), 4);
    EXPECT_TRUE(c[0]->Flags.IsEmpty() && c[2]->Flags.IsEmpty());
}

TEST(OutlineElements, RestoredIndexesReorderTheList)
{
    TOutlineBase outline(nullptr);
    for (int i = 0; i < 3; ++i)
        Square(outline, 10 * i, 0, 1);
    // An undo step records, in the new order, where each element was before.
    outline.Elements().ForceValidIndexes();
    // The squares now stand at 10, 20, 0, while their indexes still tell the old places 1, 2, 0.
    // Restoring from those must bring back 0, 10, 20.
    outline.Elements().MoveEx(0, 2);
    Buffer order;
    outline.Elements().SaveIndexesToStream(order.device);
    outline.Elements().RestoreIndexesFromStream(order.rewind());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(outline.Elements()[i]->AsPath()->Contour()[0]->Coordinate.X, 10 * i);
}
