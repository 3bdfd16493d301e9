// The outline of a layer: status texts, glyph types, component depth and
// flattening, decomposition, cycles between glyphs, and its project streams.
#include "OutlineFakes.h"

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Adds aBase to aComposite as a component that is only shifted: scale and rotation keep the values
// a new member has. The offsets are written straight into the fields and Changed() is not called,
// so place glyphs before the first box is read, or call it afterwards.
void Place(FakeGlyph &aComposite, FakeGlyph &aBase, double aDx = 0, double aDy = 0)
{
    TCompositeMember &m = aComposite.outline.Elements().AddComponent()->Component();
    m.SetGlyph(&aBase);
    m.offsetX = aDx;
    m.offsetY = aDy;
}

// A quadratic and a cubic contour, the first one's start shifted by aShift.
void AddCurves(FakeGlyph &aGlyph, double aShift)
{
    // With aShift 500 the first point lands at x 500.3, far right of the others, so a box that
    // missed the glyph's own contour would show it.
    AddContour(aGlyph.outline, {{0.3 + aShift, 0.1, true}, {17.7, 91.3, false}, {40.1, -3.9, true}});
    AddContour(aGlyph.outline, {{5, 5, true}, {12.25, 30.5, false}, {33, 7, false}, {8, 1, true}}, bcCubicCFF);
}

} // namespace

TEST(OutlineBase, StatusTextsAndGlyphTypes)
{
    FakeFont font;
    // References returned by Add are held across later Add calls here and in the tests below, so
    // the fake font must not move glyphs it already holds.
    FakeGlyph &a = font.Add("a");
    FakeGlyph &g = font.Add("g");
    EXPECT_EQ(g.outline.GetStatusGlyphInfoBasic(), "Empty");
    EXPECT_EQ(g.outline.GlyphType(), gtEmpty);
    // The placed glyph is empty, yet each placement still counts as a component and makes g a
    // composite.
    Place(g, a);
    Place(g, a, 10);
    EXPECT_EQ(g.outline.GetStatusGlyphInfoBasic(), "2 components");
    EXPECT_EQ(g.outline.GlyphType(), gtComposite);
    AddContour(g.outline, {{0, 0, true}, {1, 0, true}, {1, 1, true}, {0, 1, true}});
    EXPECT_EQ(g.outline.GetStatusGlyphInfoBasic(), "2 components, 1 contour, 4 nodes");
    EXPECT_EQ(g.outline.GlyphType(), gtHybrid);
    EXPECT_TRUE(g.outline.HasContours() && g.outline.HasComposites());
    // Only the components go. The four-node contour stays, so the one-point contour added next
    // gives 2 contours and 4 + 1 = 5 nodes.
    g.outline.Elements().ClearComponents();
    AddContour(g.outline, {{5, 5, true}});
    EXPECT_EQ(g.outline.GetStatusGlyphInfoBasic(), "2 contours, 5 nodes");
    EXPECT_EQ(g.outline.GlyphType(), gtSimple);
}

TEST(OutlineBase, DepthFlatteningAndOutlinesThroughComponents)
{
    FakeFont font;
    FakeGlyph &empty = font.Add("space");
    FakeGlyph &overEmpty = font.Add("e");
    Place(overEmpty, empty);
    // Having a component is not enough: the answer follows it into the placed glyph, which has no
    // contours here.
    EXPECT_FALSE(overEmpty.outline.HasOutlines());

    FakeGlyph &base = font.Add("base");
    AddContour(base.outline, {{0, 0, true}, {0, 10, true}, {10, 0, true}});
    FakeGlyph &one = font.Add("one");
    Place(one, base, 100);
    FakeGlyph &two = font.Add("two");
    Place(two, one, 1000);
    // Depth counts the placements down to the contours: one places base (1), two places one which
    // places base (2). The 3 points counted for two are those of base, reached through both
    // levels.
    EXPECT_EQ(one.outline.NumberOfComponentDepth(), 1);
    EXPECT_EQ(two.outline.NumberOfComponentDepth(), 2);
    EXPECT_EQ(two.outline.NumberOfCompositePoints(), 3);
    EXPECT_TRUE(two.outline.HasOutlines());

    // The member of one already points at a glyph made of contours, so flattening leaves it alone.
    one.outline.FlattenComponents();
    EXPECT_EQ(one.outline.Elements()[0]->AsComponent()->Component().fGlyph, &base);
    // The member that placed one is replaced by a member that places base directly, with the
    // offsets added: 1000 + 100 = 1100.
    two.outline.FlattenComponents();
    ASSERT_EQ(two.outline.Elements().Count(), 1);
    const TCompositeMember &flat = two.outline.Elements()[0]->AsComponent()->Component();
    EXPECT_EQ(flat.fGlyph, &base);
    EXPECT_EQ(flat.offsetX, 1100);
    // The new list still reports its changes.
    int changes = 0;
    two.outline.OnChange = [&](TOutlineBase &) { ++changes; };
    // Moves the flattened member from 1100 to 1101. The leftmost point of base is at x 0, so 1101
    // is also the left edge expected once the box is measured again.
    two.outline.Elements()[0]->MoveElement(1, 0);
    EXPECT_GT(changes, 0);
    // Checked before BoundingBox(), which measures an outdated box anew when it is asked for.
    EXPECT_TRUE(two.outline.BoundingBoxesOutdated());
    EXPECT_EQ(two.outline.BoundingBox().Left, 1101);
}

TEST(OutlineBase, DecomposeTurnsComponentsIntoPathsAndDropsInstructions)
{
    FakeFont font;
    FakeGlyph &base = font.Add("base");
    AddContour(base.outline, {{0, 0, true}, {0, 10, true}, {10, 0, true}});
    FakeGlyph &g = font.Add("g");
    Place(g, base, 50);
    // Gives the glyph instructions to lose; without them the last check would pass whatever
    // Decompose does.
    g.outline.InstructionStream() = "\x01";
    g.outline.Decompose();
    EXPECT_EQ(g.outline.GlyphType(), gtSimple);
    // The first point of base, at x 0, arrives with the component's offset applied.
    EXPECT_EQ(g.outline.Elements()[0]->AsPath()->Contour()[0]->Coordinate.X, 50);
    EXPECT_FALSE(g.outline.HasHintingData());
}

TEST(OutlineBase, ComponentCyclesAreAnsweredNotRecursedForever)
{
    FakeFont font;
    FakeGlyph &a = font.Add("a");
    FakeGlyph &b = font.Add("b");
    Place(a, b);
    Place(b, a);
    // UsesGlyph takes a glyph index, in the order of the Add calls: a is 0 and b is 1. The first
    // check holds because a reaches itself through b.
    EXPECT_TRUE(a.outline.UsesGlyph(0));
    EXPECT_TRUE(a.outline.UsesGlyph(1));
    // Glyph data can hold such a cycle; writing it refuses instead of
    // overflowing the stack.
    TByteWriter w;
    EXPECT_THROW(a.outline.SaveToStreamTTF(w, false, true), FontException);
    EXPECT_THROW(a.outline.NumberOfComponentDepth(), FontException);
    // Copies across glyphs refuse to make a glyph place itself.
    FakeGlyph &c = font.Add("c");
    // The glyph c stands outside the cycle but leads into it, so a refusal for b has to look
    // further than the direct members of c.
    Place(c, a);
    EXPECT_FALSE(a.outline.AddGlyphMember(&a));
    EXPECT_FALSE(b.outline.AddGlyphMember(&c)); // c places a, which places b
}

// The point box is taken from the placed glyphs' points without decomposed
// copies; it must equal, to the bit, the box of the copies that the other
// boxes are measured on.
TEST(OutlineBase, PointBoxEqualsTheBoxOfTheDecomposedCopies)
{
    // Each build fills aGlyph and adds the glyphs it places to aFont. The lambdas capture nothing,
    // which lets them convert to the plain function pointer.
    struct Case {
        const char *name;
        void (*build)(FakeFont &aFont, FakeGlyph &aGlyph);
    };
    const Case cases[] = {
        {"contours only", [](FakeFont &, FakeGlyph &g) { AddContour(g.outline, {{1.5, 2.5, true}, {-3, 9, true}}); }},
        {"shifted member",
         [](FakeFont &f, FakeGlyph &g) {
             FakeGlyph &base = f.Add("base");
             AddContour(base.outline, {{0.1, 0.2, true}, {10.3, 20.7, false}, {30.9, 0.4, true}});
             // Most of these decimals have no exact binary form, so transforming in a different
             // order of operations could change the last bit of a sum.
             Place(g, base, 100.35);
         }},
        {"scaled, rotated and mirrored members, nested",
         [](FakeFont &f, FakeGlyph &g) {
             FakeGlyph &base = f.Add("base");
             AddContour(base.outline, {{0.1, 0.2, true}, {10.3, 20.7, false}, {30.9, 0.4, false}, {-7.7, 3.3, true}});
             FakeGlyph &middle = f.Add("middle");
             TCompositeMember &inner = middle.outline.Elements().AddComponent()->Component();
             inner.SetGlyph(&base);
             inner.xScale = 0.7;
             inner.scale01 = 0.3;
             inner.scale10 = -0.2;
             inner.yScale = 1.3;
             inner.offsetX = 11.1;
             inner.offsetY = -4.4;
             // Makes the middle glyph a hybrid, so points come from two levels of nesting at once.
             AddContour(middle.outline, {{2, 2, true}, {3, 3, true}});
             TCompositeMember &outer = g.outline.Elements().AddComponent()->Component();
             outer.SetGlyph(&middle);
             // The negative scale mirrors horizontally: the rightmost point of middle becomes the
             // leftmost in g, so edges can't be carried over from the placed glyph's box.
             outer.xScale = -1.1;
             outer.yScale = 0.9;
             outer.offsetX = 250.5;
             outer.offsetY = 0.3;
             outer.OppositeDirection = true;
         }},
        {"hybrid glyph with curves and an empty contour in the placed glyph",
         [](FakeFont &f, FakeGlyph &g) {
             FakeGlyph &base = f.Add("base");
             AddCurves(base, 0);
             // A contour without points has nothing to add to the box.
             base.outline.Elements().AddPath(bcQuadraticTTF);
             AddCurves(g, 500);
             Place(g, base, 40, -60);
         }},
        {"member without glyph", [](FakeFont &, FakeGlyph &g) {
             AddContour(g.outline, {{-5, 7, true}, {9, 9, true}});
             // SetGlyph is not called, so both ways of measuring meet a member with no glyph to
             // follow.
             g.outline.Elements().AddComponent();
         }},
    };
    for (const Case &c : cases) {
        FakeFont font;
        FakeGlyph &g = font.Add("g");
        c.build(font, g);
        // Must be read before CalcBoundingBoxes(), which measures on decomposed copies; read
        // afterwards, the box would be compared with itself.
        const TDoubleRect alone = g.outline.BoundingBox();
        g.outline.CalcBoundingBoxes();
        const TDoubleRect copies = g.outline.BoundingBox();
        // EXPECT_EQ compares doubles exactly, with no tolerance, as the match to the bit demands.
        EXPECT_EQ(alone.Left, copies.Left) << c.name;
        EXPECT_EQ(alone.Top, copies.Top) << c.name;
        EXPECT_EQ(alone.Right, copies.Right) << c.name;
        EXPECT_EQ(alone.Bottom, copies.Bottom) << c.name;
    }
}

// Asking for the point box alone leaves the ink box to be measured when it is
// asked for, not the box of before the change.
TEST(OutlineBase, InkBoxAfterThePointBoxIsMeasuredAnew)
{
    FakeFont font;
    FakeGlyph &g = font.Add("g");
    AddContour(g.outline, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
    // Measures the ink box once, so that there is an old value that could wrongly be returned
    // later. The curve peaks halfway to its control point: 100 / 2 = 50.
    const TDoubleRect before = g.outline.BoundingBoxInk();
    // Writing to a point directly tells the outline nothing; Changed() is what makes it drop its
    // boxes.
    g.outline.Elements()[0]->AsPath()->Contour()[1]->Coordinate.Y = 200;
    g.outline.Changed();
    // The point box counts off-curve points too, so it reaches the control point at 200, while the
    // ink box below reaches only 200 / 2 = 100. Bottom holds the largest y.
    EXPECT_EQ(g.outline.BoundingBox().Bottom, 200);
    EXPECT_EQ(before.Bottom, 50);
    EXPECT_EQ(g.outline.BoundingBoxInk().Bottom, 100);
}

TEST(OutlineBase, PreciseStreams)
{
    FakeFont font;
    FakeGlyph &a = font.Add("a");
    FakeGlyph &g = font.Add("g");
    AddContour(g.outline, {{1, 2, true}, {3, 4, false}, {5, 6, true}});
    Place(g, a, 9);
    g.outline.InstructionStream() = QByteArray("\xB0\x05", 2);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    g.outline.PreciseSaveToStreamEx(buffer);
    // Writing and reading share the buffer's one position, so it has to go back to the start
    // before the load.
    buffer.seek(0);
    FakeGlyph &copy = font.Add("copy");
    // The second argument is the version of the stream format; the block further down reads
    // version 8.
    copy.outline.PreciseLoadFromStreamEx(buffer, 9);
    // Stops the test here on a wrong count, before the elements are indexed.
    ASSERT_EQ(copy.outline.Elements().Count(), 2);
    EXPECT_TRUE(copy.outline.Elements()[0]->IsEqual(*g.outline.Elements()[0]));
    EXPECT_TRUE(copy.outline.Elements()[1]->IsEqual(*g.outline.Elements()[1]));
    EXPECT_EQ(copy.outline.InstructionStream(), g.outline.InstructionStream());

    // Version 8, simple kind, four boxes, overlap and outdated bytes, then a
    // contour count of 0.
    QByteArray old;
    QBuffer oldBuffer(&old);
    oldBuffer.open(QIODevice::ReadWrite);
    fdt::WriteByte(oldBuffer, 1);
    // Four boxes of four sides each make 16 doubles.
    for (int i = 0; i < 16; ++i)
        fdt::WriteDouble(oldBuffer, 0);
    fdt::WriteByte(oldBuffer, 0);
    fdt::WriteByte(oldBuffer, 0);
    fdt::WriteInt16(oldBuffer, 0);
    oldBuffer.seek(0);
    try {
        copy.outline.PreciseLoadFromStreamEx(oldBuffer, 8);
        // Reached only if the load accepts the zero count; the test requires a refusal with
        // exactly the message below.
        FAIL();
    } catch (const FontException &e) {
        EXPECT_EQ(e.Message(), "Simple Glyph with 0 number of contours");
    }
}
