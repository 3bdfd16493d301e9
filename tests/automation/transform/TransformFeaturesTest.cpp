// The steps on one layer: reference points, outline steps, metric steps,
// effects, and the list texts.
#include "TransformFixture.h"

#include "model/variations/FontMaster.h"
#include "model/variations/VariationMetrics.h"

#include <cmath>

namespace vt {
namespace {

using test::Box;
using test::TTransformDocument;

// Runs single transform steps on a glyph "A" of known rectangles and compares the points, bearings
// and advance left behind with numbers worked out by hand. A test that runs a step loads a fresh
// document, places the rectangles and the advance, sets the public fields of the step and then
// calls Perform with the font and the glyph index. The results are read back from the first layer
// of the glyph, so the shape must be in place before Perform. Fields a test leaves alone keep
// their defaults, and several expected values rest on them. The last test needs no document, as it
// only formats texts.
template <class T>
std::unique_ptr<T> make()
{
    return std::make_unique<T>();
}

TEST(TransformSteps, RotateNinetyAboutTheOriginTurnsClockwise)
{
    TTransformDocument doc;
    doc.SetRectangles("A", {Box(100, 0, 200, 50)}, 300);
    auto rotate = make<TTransformFeatureOutlineRotate>();
    rotate->Angle = 90;
    // Type 2 turns about a given position, here left at its default, the origin. The list texts
    // below show types 0 and 1 as the centre and a corner.
    rotate->AroundType = 2;
    rotate->Perform(doc.Font(), doc.Glyph("A"));
    // (100, 0) → (0, -100)
    const TCoordinatePoint p = doc.Point("A", 0, 0);
    EXPECT_NEAR(p.X, 0, 1e-9);
    EXPECT_NEAR(p.Y, -100, 1e-9);
    // The advance stays at 300 although the ink now lies elsewhere: rotating moves points and
    // leaves the width alone.
    EXPECT_EQ(doc.Layer("A").Metrics().IntValueAW(), 300);
}

TEST(TransformSteps, ScaleBearingsFollowTheFactorUnlessPreserved)
{
    struct TCase {
        bool preserve;
        int lsb, rsb, inkWidth;
    };
    // Ink 50..150 in an advance of 180 gives LSB 50 and RSB 30. At 200 percent the ink becomes 200
    // wide in both cases; the bearings double to 100 and 60, or stay at 50 and 30 when preserved.
    for (const TCase &c : {TCase{false, 100, 60, 200}, TCase{true, 50, 30, 200}}) {
        TTransformDocument doc;
        doc.SetRectangles("A", {Box(50, 0, 150, 100)}, 180);
        auto scale = make<TTransformFeatureOutlineScale>();
        scale->Horizontal = 200;
        scale->Vertical = 200;
        scale->AroundType = 2;
        scale->PreserveBearings = c.preserve;
        scale->Perform(doc.Font(), doc.Glyph("A"));
        const TOutlineMetrics &m = doc.Layer("A").Metrics();
        EXPECT_EQ(m.IntValueLSB(), c.lsb) << c.preserve;
        EXPECT_EQ(m.IntValueRSB(), c.rsb) << c.preserve;
        const TDoubleRect ink = doc.Layer("A").Outline()->BoundingBoxInk();
        EXPECT_EQ(ink.Right - ink.Left, c.inkWidth);
    }
}

TEST(TransformSteps, SkewAnglesAreNormalisedAndClamped)
{
    struct TCase {
        double angle, applied, stored;
    };
    // The angle is the input, applied is the slant Perform draws with, and stored is what the
    // setter keeps. 350 is the same slant as -10, and 100 is drawn as steeply as 80 but stored as
    // 75.
    for (const TCase &c : {TCase{350, -10, -10}, TCase{100, 80, 75}, TCase{-100, -80, -75}, TCase{20, 20, 20}}) {
        TTransformDocument doc;
        doc.SetRectangles("A", {Box(0, 0, 100, 100)}, 100);
        auto skew = make<TTransformFeatureOutlineSkew>();
        // Written straight to the field, the angle skips the limit of the setter. That is why 100
        // widens the box by 100·tan 80°, about 567, and not by the 373 that 75 degrees would give.
        skew->Horizontal = c.angle;
        skew->AroundType = 2;
        skew->Perform(doc.Font(), doc.Glyph("A"));
        const TDoubleRect ink = doc.Layer("A").Outline()->BoundingBoxInk();
        // The top edge at y = 100 moves by 100·tan(angle).
        EXPECT_NEAR(ink.Right - ink.Left, 100 + std::abs(100 * std::tan(c.applied * M_PI / 180)), 1e-6) << c.angle;
        // The setter, unlike the field, normalises and then holds the value within -75..75, so 350
        // is kept as -10 and -100 as -75.
        skew->SetHorizontal(c.angle);
        EXPECT_DOUBLE_EQ(skew->Horizontal, c.stored) << c.angle;
    }
}

TEST(TransformSteps, WidthMovesTheOutlineByTheRoundedHalf)
{
    struct TCase {
        int type;
        double value;
        int adjust;
        int width, lsb;
    };
    // Ink 40..440 (width 400) in an advance of 500: LSB 40, RSB 60.
    for (const TCase &c : {TCase{0, 600, 0, 600, 90}, TCase{1, 3, 0, 503, 42}, TCase{1, 5, 0, 505, 42},
                           TCase{2, 900, 0, 0, -210}, TCase{3, 50, 2, 250, 40}, TCase{1, 10, 1, 510, 50}}) {
        TTransformDocument doc;
        doc.SetRectangles("A", {Box(40, 0, 440, 100)}, 500);
        auto width = make<TTransformFeatureMetricsWidth>();
        width->WidthType = c.type;
        width->Width = c.value;
        width->Adjust = c.adjust;
        width->Perform(doc.Font(), doc.Glyph("A"));
        const TOutlineMetrics &m = doc.Layer("A").Metrics();
        EXPECT_EQ(m.IntValueAW(), c.width) << c.type << ' ' << c.value;
        EXPECT_EQ(m.IntValueLSB(), c.lsb) << c.type << ' ' << c.value;
    }
    TTransformDocument doc;
    // An odd advance makes the percentage end in a half: 50 percent of 501 is 250.5, and the width
    // becomes 250, not 251.
    doc.SetRectangles("A", {Box(40, 0, 440, 100)}, 501);
    auto percent = make<TTransformFeatureMetricsWidth>();
    percent->WidthType = 3;
    percent->Width = 50;
    percent->Perform(doc.Font(), doc.Glyph("A"));
    EXPECT_EQ(doc.Layer("A").Metrics().IntValueAW(), 250);
}

TEST(TransformSteps, CenterGlyphSplitsTheBearingsTowardZero)
{
    struct TCase {
        double left;
        double width;
        int lsb, rsb;
    };
    // Ink 100 wide.
    for (const TCase &c : {TCase{10, 141, 20, 21}, TCase{-5, 95, -2, -3}}) {
        TTransformDocument doc;
        doc.SetRectangles("A", {Box(c.left, 0, c.left + 100, 100)}, c.width);
        TTransformFeatureNoSettings centre(fMetricsCenterGlyph);
        centre.Perform(doc.Font(), doc.Glyph("A"));
        EXPECT_EQ(doc.Layer("A").Metrics().IntValueLSB(), c.lsb);
        EXPECT_EQ(doc.Layer("A").Metrics().IntValueRSB(), c.rsb);
    }
}

TEST(TransformSteps, ItalicSlantsAboutHalfTheCapitalHeight)
{
    TTransformDocument doc;
    // The slant pivots at half of this height, 700 / 2 = 350, so it has to be set on the default
    // master before the step runs.
    doc.Font().FontMasters().DefaultMaster()->Metrics().SetCapHeight(700);
    // The box starts exactly at the pivot height, so its lower edge must stay while its upper edge
    // shows the full shift.
    doc.SetRectangles("A", {Box(0, 350, 100, 700)}, 100);
    auto italic = make<TTransformFeatureEffectsItalic>();
    italic->Perform(doc.Font(), doc.Glyph("A"));
    const TDoubleRect ink = doc.Layer("A").Outline()->BoundingBoxInk();
    EXPECT_NEAR(ink.Left, 0, 1e-9);                              // y = 350 stays
    EXPECT_NEAR(ink.Right, 100 + 350 * std::tan(12 * M_PI / 180), 1e-9); // y = 700: about 74.4 further
}

TEST(TransformSteps, InverseAddsTheClippingRectangleAndReversesTheRest)
{
    TTransformDocument doc;
    TVariationMetrics &metrics = doc.Font().FontMasters().DefaultMaster()->Metrics();
    // These two heights become the top and bottom of the added rectangle. The descent is given as
    // a negative y.
    metrics.SetWinAscent(900);
    metrics.SetWinDescent(-300);
    doc.SetRectangles("A", {Box(40, 0, 440, 100)}, 500);
    // Taken as a copy before the step, since Perform rewrites the contour. It is the upper left
    // corner, (40, 100).
    const TCoordinatePoint secondBefore = doc.Point("A", 0, 1);
    TTransformFeatureNoSettings inverse(fEffectsInverse);
    inverse.Perform(doc.Font(), doc.Glyph("A"));
    ASSERT_EQ(doc.Elements("A").Count(), 2);
    // The rectangle spans the advance of 500 with 2 units more on each side, and is appended
    // behind the existing contour. It runs clockwise, as the "A" did before, so reversing the "A"
    // gives the two opposite directions and the old shape becomes a hole.
    const QList<TCoordinatePoint> expected{{-2, 900}, {502, 900}, {502, -300}, {-2, -300}};
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(doc.Point("A", 1, p).X, expected[p].X);
        EXPECT_EQ(doc.Point("A", 1, p).Y, expected[p].Y);
    }
    // The earlier contour runs the other way.
    const TContour &first = doc.Elements("A")[0]->AsPath()->Contour();
    // The former second point must turn up at an index other than 1. Which one is left open, so
    // the test does not depend on where the reversed contour starts.
    bool reversed = false;
    for (int p = 0; p < first.Count(); ++p)
        reversed |= first.Items(p)->Coordinate.X == secondBefore.X && first.Items(p)->Coordinate.Y == secondBefore.Y
                    && p != 1;
    EXPECT_TRUE(reversed);
}

TEST(TransformSteps, RandomMovementWithMaximaZeroOrOneMovesNothing)
{
    for (int maximum : {0, 1}) {
        TTransformDocument doc;
        doc.SetRectangles("A", {Box(40, 0, 440, 100)}, 500);
        auto random = make<TTransformFeatureEffectsRandomMovePoints>();
        random->MaxHorizontal = maximum;
        random->MaxVertical = maximum;
        random->Perform(doc.Font(), doc.Glyph("A"));
        const TDoubleRect ink = doc.Layer("A").Outline()->BoundingBoxInk();
        EXPECT_EQ(ink.Left, 40);
        EXPECT_EQ(ink.Right, 440);
        // TDoubleRect names its edges as if y ran downwards, so Bottom holds the larger y, the
        // upper edge of the ink.
        EXPECT_EQ(ink.Bottom, 100);
    }
    // The same seed must bring the same first number again, which makes a random step repeatable.
    SetTransformRandomSeed(7);
    const int first = TransformRandom(1000);
    SetTransformRandomSeed(7);
    EXPECT_EQ(TransformRandom(1000), first);
}

TEST(TransformSteps, JoinContoursUnitesOnlyOverlappingContours)
{
    struct TCase {
        QList<TDoubleRect> boxes;
        int contours;
    };
    // The first pair shares the square 50..100 and merges into one contour. The second pair has a
    // gap of 100 units and must stay two.
    for (const TCase &c : {TCase{{Box(0, 0, 100, 100), Box(50, 50, 150, 150)}, 1},
                           TCase{{Box(0, 0, 100, 100), Box(200, 0, 300, 100)}, 2}}) {
        TTransformDocument doc;
        doc.SetRectangles("A", c.boxes, 400);
        TTransformFeatureNoSettings join(fOutlineJoinContours);
        join.Perform(doc.Font(), doc.Glyph("A"));
        EXPECT_EQ(doc.Elements("A").Count(), c.contours);
    }
}

TEST(TransformSteps, EveryStepRemovesTheInstructions)
{
    // One step of each group, metrics, effects and outline, runs on the unreplaced "A" of the
    // font.
    for (TFeature kind : {fMetricsLeftSideBearing, fEffectsRandomOnOffCurve, fOutlineMove}) {
        TTransformDocument doc;
        TGlyphLayerMaster &layer = doc.Layer("A");
        // Set by hand so that there are instructions to remove whatever the font brings. The
        // length is passed explicitly, so the array holds exactly these two bytes.
        layer.Outline()->InstructionStream() = QByteArray("\x01\x02", 2);
        CreateTransformFeature(kind)->Perform(doc.Font(), doc.Glyph("A"));
        EXPECT_FALSE(layer.Outline()->HasHintingData()) << kind;
    }
}

TEST(TransformSteps, MirrorVerticalKeepsTheMetrics)
{
    TTransformDocument doc;
    doc.SetRectangles("A", {Box(40, 0, 440, 100)}, 500);
    auto mirror = make<TTransformFeatureOutlineMirror>();
    // Horizontal mirroring is on by default, as the list text of an untouched mirror step shows,
    // so it must be switched off to test the vertical one alone.
    mirror->Horizontal = false;
    mirror->Vertical = true;
    mirror->Perform(doc.Font(), doc.Glyph("A"));
    EXPECT_EQ(doc.Layer("A").Metrics().IntValueAW(), 500);
    EXPECT_EQ(doc.Layer("A").Metrics().IntValueLSB(), 40);
}

TEST(TransformSteps, PositionCoverageChoosesTheDirections)
{
    struct TCase {
        int coverage;
        double left, bottom;
    };
    // Coverage 0 moves both ways, 1 only horizontally, 2 only vertically and 3 not at all. The
    // lower left corner starts at (40, 0) and the target is (10, 20), so an unmoved coordinate
    // shows as 40 or 0.
    for (const TCase &c : {TCase{0, 10, 20}, TCase{1, 10, 0}, TCase{2, 40, 20}, TCase{3, 40, 0}}) {
        TTransformDocument doc;
        doc.SetRectangles("A", {Box(40, 0, 440, 100)}, 500);
        auto position = make<TTransformFeatureOutlinePosition>();
        position->Coverage = c.coverage;
        position->Horizontal = 10;
        position->Vertical = 20;
        position->AroundCornerValue = ckLeftBottom;
        position->Perform(doc.Font(), doc.Glyph("A"));
        const TDoubleRect ink = doc.Layer("A").Outline()->BoundingBoxInk();
        EXPECT_EQ(ink.Left, c.left) << c.coverage;
        // Top is the smaller y of the rectangle, hence the comparison with the expected bottom.
        EXPECT_EQ(ink.Top, c.bottom) << c.coverage;
    }
}

TEST(TransformSteps, ListTexts)
{
    auto rotate = make<TTransformFeatureOutlineRotate>();
    rotate->Angle = -30;
    auto scale = make<TTransformFeatureOutlineScale>();
    scale->AroundType = 1;
    scale->AroundCornerValue = ckRightBottom;
    scale->PreserveBearings = true;
    auto skew = make<TTransformFeatureOutlineSkew>();
    skew->AroundType = 2;
    skew->AroundXPos = 5;
    skew->AroundYPos = -7;
    auto position = make<TTransformFeatureOutlinePosition>();
    position->Coverage = 3;
    auto width = make<TTransformFeatureMetricsWidth>();
    width->WidthType = 1;
    width->Width = 20;
    width->Adjust = 1;
    auto bearings = make<TTransformFeatureMetricsBearings>();
    bearings->LeftSideType = 1;
    bearings->LeftSideValue = 5;
    bearings->RightSideType = 3;
    auto bold = make<TTransformFeatureEffectsBold>();
    bold->UpdateMetrics = true;
    bold->PreserveBearings = true;
    auto italic = make<TTransformFeatureEffectsItalic>();
    italic->PreserveBearings = true;
    auto random = make<TTransformFeatureEffectsRandomMovePoints>();
    random->MoveType = 2;
    auto comments = make<TTransformFeatureOtherComments>();
    comments->Content = QStringLiteral("  first line\r\nsecond line that is rather long indeed  ");
    auto mirror = make<TTransformFeatureOutlineMirror>();
    mirror->PreserveBearings = true;
    auto complete = make<TTransformFeatureGlyphCompleteComposites>();
    auto insert = make<TTransformFeatureGlyphInsertCharacters>();
    insert->Text = QStringLiteral("A-C");

    // The list holds bare pointers, so the steps above must outlive it. Some texts leave things
    // out: the angle -30 appears as 30.00, a position step with coverage 3 has no text, and the
    // right side of type 3 is missing. The comment is trimmed, its line break becomes a space, and
    // it is cut after 40 characters.
    const QList<std::pair<const TBaseTransformFeature *, QString>> cases{
        {rotate.get(), QStringLiteral("Rotate 30.00 deg. Center")},
        {scale.get(), QStringLiteral("Scale (100.00, 100.00) RB preserve bearings")},
        {skew.get(), QStringLiteral("Skew (20.00, 0.00) (5, -7)")},
        {position.get(), QString()},
        {width.get(), QStringLiteral("Width (increase 20) Left Side")},
        {bearings.get(), QStringLiteral("Bearings LS incr:5")},
        {bold.get(), QStringLiteral("Bold (25, 20) update and preserve")},
        {italic.get(), QStringLiteral("Italic 12.00 deg. preserve bearings")},
        {random.get(), QStringLiteral("Random Point Movement off curve (100, 100)")},
        {comments.get(), QStringLiteral("Comments - first line second line that is rather lo")},
        {mirror.get(), QStringLiteral("Mirror Horizontal preserve bearings")},
        {complete.get(), QStringLiteral("Complete Composites - Composite Data")},
        {insert.get(), QStringLiteral("Insert Characters A-C")},
    };
    for (const auto &[feature, text] : cases)
        EXPECT_EQ(feature->ToShortString(), text);
    EXPECT_EQ(FeatureGroupCaption(1), QStringLiteral("Characters and Glyphs"));
    // A group number without a caption yields an empty text, not an error.
    EXPECT_EQ(FeatureGroupCaption(6), QString());
}

} // namespace
} // namespace vt
