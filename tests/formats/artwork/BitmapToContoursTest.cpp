// The bitmap tracer on small pictures: the pixel matrix's stages, pixel
// and outline tracing, placement, anchors and the curve fitting.
#include "ArtworkTestSupport.h"

#include "formats/artwork/BitmapToContours.h"
#include "framework/utils.color.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace vt {
namespace {

using TConfigure = std::function<void(TBitmapToContours &)>;

// White, with the given rectangles black.
QImage picture(int aWidth, int aHeight, const QList<QRect> &aInk)
{
    QImage image(aWidth, aHeight, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The right and bottom of a QRect belong to it, hence the <=: QRect(5, 5, 10, 10) inks the
    // pixels 5 to 14.
    for (const QRect &rect : aInk)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                image.setPixel(x, y, 0xFF000000u);
    return image;
}

QImage disc(int aSize, double aRadius)
{
    QImage image(aSize, aSize, QImage::Format_ARGB32);
    const double centre = aSize / 2.0;
    for (int y = 0; y < aSize; ++y)
        for (int x = 0; x < aSize; ++x) {
            // Pixels are judged by their centres. For size 100 and radius 40, pixel 10 in a middle
            // row lies 39.5 to the left of the centre and is ink, pixel 9 lies 40.5 away and is
            // paper.
            const double dx = x + 0.5 - centre;
            const double dy = y + 0.5 - centre;
            image.setPixel(x, y, dx * dx + dy * dy < aRadius * aRadius ? 0xFF000000u : 0xFFFFFFFFu);
        }
    return image;
}

// With the origin at the lower left, results are in image units with y upwards: pixel (3, 3) of a
// 10 pixel high image has its top edge at 10 - 3 = 7 and its bottom edge at 6.
void pixels(TBitmapToContours &aTracer)
{
    aTracer.SetPixelTrace(true);
    aTracer.SetBitmapPositionOrigin(bpoLeftBottom);
}

QString traced(const QImage &aImage, const TConfigure &aConfigure)
{
    TBitmapToContours tracer;
    tracer.ConversionBitmapOrg() = aImage;
    // The settings are applied after the image and before the run, so a row of a table can change
    // anything but the picture.
    aConfigure(tracer);
    tracer.ExecuteWithoutMultiThreadingEx();
    EXPECT_FALSE(tracer.Aborted());
    return test::ContoursText(tracer.Contours());
}

// A grey whose level over white is aLevel.
QRgb greyOfLevel(int aLevel)
{
    // Searches for the grey instead of taking the level itself as the grey value, so the threshold
    // rows depend on the same luminance function and not on an assumption about it. The first
    // match wins; a level no grey reaches is reported as a failure.
    for (int grey = 0; grey < 256; ++grey)
        if (LuminanceOverWhite(qRgb(grey, grey, grey)) == aLevel)
            return qRgb(grey, grey, grey);
    ADD_FAILURE() << "no grey of level " << aLevel;
    return 0;
}

QImage onePixelOf(QRgb aColour)
{
    QImage image = picture(5, 5, {});
    image.setPixel(2, 2, aColour);
    return image;
}

TEST(BitmapToContours, TracesTheStagesEdgeCases)
{
    // Sets nothing but the origin, so the tracer keeps its default mode; the pixel rows switch the
    // mode through pixels().
    const auto outline = [](TBitmapToContours &aTracer) { aTracer.SetBitmapPositionOrigin(bpoLeftBottom); };
    // Applies the pixel settings first and the row's own setting after them. The setting is
    // captured by value because the returned function outlives this call.
    const auto with = [](std::function<void(TBitmapToContours &)> aSetting) {
        return TConfigure([aSetting](TBitmapToContours &aTracer) {
            pixels(aTracer);
            aSetting(aTracer);
        });
    };
    const QImage square = picture(20, 20, {QRect(5, 5, 10, 10)});
    const struct {
        const char *name;
        QImage image;
        TConfigure configure;
        // The text is compared exactly, so start point and direction count. Outer contours run
        // clockwise from the upper left, as in "5,15 15,15 15,5 5,5"; a hole runs the other way,
        // as in "5,15 5,5 15,5 15,15".
        QString expected;
    } cases[] = {
        {"a white image, outline mode", picture(10, 10, {}), outline, ""},
        {"a white image, pixel mode", picture(10, 10, {}), &pixels, ""},
        {"one pixel, outline mode", picture(10, 10, {QRect(3, 3, 1, 1)}), outline, ""},
        {"one pixel, pixel mode", picture(10, 10, {QRect(3, 3, 1, 1)}), &pixels, "3,7 4,7 4,6 3,6"},
        {"the 20 x 20 square", square, &pixels, "5,15 15,15 15,5 5,5"},
        {"a pixel in the last row and column", picture(10, 10, {QRect(9, 9, 1, 1)}), &pixels, "9,1 10,1 10,0 9,0"},
        {"a bar in the last column", picture(10, 10, {QRect(9, 2, 1, 6)}), &pixels, "9,8 10,8 10,2 9,2"},
        {"grey 128 at threshold 128 is ink", onePixelOf(greyOfLevel(128)), &pixels, "2,3 3,3 3,2 2,2"},
        {"grey 129 at threshold 128 is paper", onePixelOf(greyOfLevel(129)), &pixels, ""},
        {"dilation by 1", picture(10, 10, {QRect(3, 3, 1, 1)}), with([](auto &t) { t.SetErode(1); }),
         "2,8 5,8 5,5 2,5"},
        {"erosion by 1", picture(10, 10, {QRect(3, 3, 1, 1)}), with([](auto &t) { t.SetErode(-1); }), ""},
        {"erosion by 1 of a 3 x 3 square", picture(10, 10, {QRect(3, 3, 3, 3)}),
         with([](auto &t) { t.SetErode(-1); }), "4,6 5,6 5,5 4,5"},
        {"smoothing an isolated pixel", picture(10, 10, {QRect(3, 3, 1, 1)}),
         with([](auto &t) { t.SetSmoothFilter(1); }), ""},
        // A corner pixel and its two neighbours along the edges have less
        // than 63 % of the weighted ink around them.
        {"super smoothing cuts the corners of a square", square, with([](auto &t) { t.SetSmoothFilter(2); }),
         "7,15 13,15 13,14 14,14 14,13 15,13 15,7 14,7 14,6 13,6 13,5 7,5 7,6 6,6 6,7 5,7 5,13 6,13 6,14 7,14"},
        {"inversion: the paper around the square and the square as its hole", square,
         with([](auto &t) { t.SetInvertBitmap(true); }), "0,20 20,20 20,0 0,0 | 5,15 5,5 15,5 15,15"},
        {"threshold 0 with inversion: everything is ink", square,
         with([](auto &t) {
             // Compare the row above: the same square is a hole there, while with threshold 0 the
             // result is the single outer rectangle.
             t.SetInvertBitmap(true);
             t.SetThreshold(0);
         }),
         "0,20 20,20 20,0 0,0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(traced(c.image, c.configure).toStdString(), c.expected.toStdString());
    }
}

TEST(BitmapToContours, PlacesByTheNineOriginsOfBothReferenceRectangles)
{
    // The square x, y = 5 ... 14 of a 20 x 20 image at two units per pixel
    // spans 10 ... 30; the image's rectangle is (0, 0) - (38, 38).
    const QImage square = picture(20, 20, {QRect(5, 5, 10, 10)});
    // Origins as points in the traced coordinates. The image's middle is 38 / 2 = 19, but that of
    // the contours is (10 + 30) / 2 = 20, so mixing up the two rectangles shows even in the centre
    // rows.
    const struct {
        TBitmapPositionOrigin origin;
        TBitmapPositionType type;
        double originX;
        double originY;
    } cases[] = {
        {bpoLeftTop, bptImage, 0, 38},        {bpoMidTop, bptImage, 19, 38},      {bpoRightTop, bptImage, 38, 38},
        {bpoLeftMid, bptImage, 0, 19},        {bpoMidMid, bptImage, 19, 19},      {bpoRightMid, bptImage, 38, 19},
        {bpoLeftBottom, bptImage, 0, 0},      {bpoMidBottom, bptImage, 19, 0},    {bpoRightBottom, bptImage, 38, 0},
        {bpoLeftTop, bptContours, 10, 30},    {bpoMidTop, bptContours, 20, 30},   {bpoRightTop, bptContours, 30, 30},
        {bpoLeftMid, bptContours, 10, 20},    {bpoMidMid, bptContours, 20, 20},   {bpoRightMid, bptContours, 30, 20},
        {bpoLeftBottom, bptContours, 10, 10}, {bpoMidBottom, bptContours, 20, 10}, {bpoRightBottom, bptContours, 30, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "origin " << int(c.origin) << ", type " << int(c.type));
        TBitmapToContours tracer;
        tracer.ConversionBitmapOrg() = square;
        tracer.SetPixelTrace(true);
        tracer.SetMultiplier(2);
        // Different values for x and y, so that exchanged axes do not pass.
        tracer.SetGlyphPosition(QPoint(100, 50));
        tracer.SetBitmapPositionOrigin(c.origin);
        tracer.SetBitmapPositionType(c.type);
        tracer.ExecuteWithoutMultiThreadingEx();
        const TDoubleRect box = tracer.Contours().CalculateContourVisualBoundings();
        // The chosen origin lands on the glyph position. For the middle of the image the box runs
        // from 100 + 10 - 19 = 91 to 111 in x and from 50 + 10 - 19 = 41 to 61 in y.
        EXPECT_DOUBLE_EQ(box.Left, 100 + 10 - c.originX);
        EXPECT_DOUBLE_EQ(box.Right, 100 + 30 - c.originX);
        // min and max make the check independent of whether Top or Bottom holds the larger value.
        EXPECT_DOUBLE_EQ(std::min(box.Top, box.Bottom), 50 + 10 - c.originY);
        EXPECT_DOUBLE_EQ(std::max(box.Top, box.Bottom), 50 + 30 - c.originY);
        // This rectangle describes the contours before placement, so it has to stay at 10 to 30
        // for each origin and type.
        const TDoubleRect &before = tracer.CountoursBoundingRectangle();
        EXPECT_EQ(QList<double>({before.Left, before.Right, std::min(before.Top, before.Bottom),
                                 std::max(before.Top, before.Bottom)}),
                  QList<double>({10, 30, 10, 30}));
    }
}

// A closed staircase from aStart along moves of unit steps: "r", "l", "u"
// (y smaller) and "d", each with a count, such as "r20 d10".
TTracedContour staircase(QPoint aStart, const QString &aMoves)
{
    TTracedContour contour;
    QPoint at = aStart;
    for (const QString &move : aMoves.split(u' ', Qt::SkipEmptyParts)) {
        const QPoint step = move[0] == u'r' ? QPoint(1, 0) : move[0] == u'l' ? QPoint(-1, 0)
                            : move[0] == u'u' ? QPoint(0, -1) : QPoint(0, 1);
        for (int i = move.mid(1).toInt(); i > 0; --i) {
            // The point is stored before the step. So the start has index 0, and the closing
            // position, equal to the start, is not stored twice: "r20 d10 l20 u10" gives 60
            // points.
            contour.emplace_back(at.x(), at.y());
            at += step;
        }
    }
    // Catches a mistyped move string, which would otherwise look like a fault of the tracer.
    EXPECT_EQ(at, aStart) << "the moves do not close the contour";
    return contour;
}

QList<QPoint> anchorsWhere(const TTracedContour &aContour, const std::function<bool(QPoint)> &aWhere)
{
    // Anchors are the points flagged as on-curve. They are collected in contour order, so the
    // expected lists must follow that order as well.
    QList<QPoint> anchors;
    for (const TAdvancedTrueTypePoint &point : aContour) {
        const QPoint p(int(point.Coordinate.X), int(point.Coordinate.Y));
        if (point.IsOncurve && aWhere(p))
            anchors << p;
    }
    return anchors;
}

TEST(BitmapToContours, MarksAnchorsWhereStraightEdgesEndAndOnBumps)
{
    const auto topEdge = [](QPoint aPoint) { return aPoint.y() == 0; };
    // y grows downwards here. In the second row the top edge runs from (2, 0) to (22, 0), and the
    // anchors sit one step inside, at 3 and 21. In the third, the filter leaves out the two ends
    // of the slope and the vertical left edge. In the last, the bump has the two points (10, -1)
    // and (11, -1), of which the first alone is an anchor.
    const struct {
        const char *name;
        TTracedContour contour;
        std::function<bool(QPoint)> where;
        QList<QPoint> anchors;
    } cases[] = {
        {"an edge of 20 between vertical edges: at its ends", staircase({0, 0}, "r20 d10 l20 u10"), topEdge,
         {{0, 0}, {20, 0}}},
        {"an edge of 20 between steps of two points: one step inside", staircase({1, 2}, "u1 r1 u1 r20 d1 r1 d9 l22 u8"),
         topEdge, {{3, 0}, {21, 0}}},
        {"a staircase of equal steps: none on it", staircase({0, 0}, "r10 d1 l1 d1 l1 d1 l1 d1 l1 d1 l1 d1 l1 d1 l1 "
                                                                     "d1 l1 d1 l1 d1 l1 u10"),
         [](QPoint aPoint) { return aPoint.y() >= 2 && aPoint.y() <= 8 && aPoint.x() > 0; }, {}},
        {"a one-step bump", staircase({0, 0}, "r10 u1 r1 d1 r9 d10 l20 u10"),
         [](QPoint aPoint) { return aPoint.y() == -1; }, {{10, -1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // MarkAnchors sets the flags in place, and the table is const, so it works on a copy.
        TTracedContour contour = c.contour;
        TBitmapToContours::MarkAnchors(contour);
        EXPECT_EQ(anchorsWhere(contour, c.where), c.anchors);
    }
}

std::vector<TTrueTypePoint> pointsOf(const TContour &aContour)
{
    std::vector<TTrueTypePoint> points;
    for (const TTrueTypePoint *point : aContour)
        points.push_back(*point);
    return points;
}

TEST(BitmapToContours, TwoAdjacentAnchorsGiveAStraightSegment)
{
    TBitmapToContours tracer;
    TTracedContour contour = staircase({0, 0}, "r12 d12 l12 u12");
    // The anchors are set by hand and the contour goes straight into the traced list, so the
    // fitting is tested without bitmap and anchor detection. Indices 0 and 1 are the neighbours
    // (0, 0) and (1, 0).
    contour[0].IsOncurve = true;
    contour[1].IsOncurve = true;
    tracer.TracedContours().push_back(contour);
    tracer.FitContours();
    ASSERT_EQ(tracer.Contours().Count(), 1);
    const std::vector<TTrueTypePoint> points = pointsOf(*tracer.Contours().Items(0));
    // Fatal, since the checks below index the points.
    ASSERT_GE(points.size(), 3u);
    EXPECT_TRUE(points[0].OnCurve && points[0].Coordinate.IsEqual({0, 0}));
    EXPECT_TRUE(points[1].OnCurve && points[1].Coordinate.IsEqual({1, 0}));
}

TEST(BitmapToContours, AContourWithoutAnchorsIsFittedFromItsFirstPoint)
{
    // A diamond of unit steps has no long edge and no bump on its sides.
    const QString diamond = QStringLiteral("r1 d1 r1 d1 r1 d1 r1 d1 r1 d1 r1 d1 l1 d1 l1 d1 l1 d1 l1 d1 l1 d1 l1 d1 "
                                           "l1 u1 l1 u1 l1 u1 l1 u1 l1 u1 l1 u1 r1 u1 r1 u1 r1 u1 r1 u1 r1 u1 r1 u1");
    // -1 stands for no anchor at all. 7 sets a single one, at (10, 3), so the curve must begin and
    // end at the same point there as well.
    for (int anchor : {-1, 7}) {
        SCOPED_TRACE(anchor);
        TBitmapToContours tracer;
        TTracedContour contour = staircase({6, 0}, diamond);
        if (anchor >= 0)
            contour[std::size_t(anchor)].IsOncurve = true;
        // The expected first point: the anchor if there is one, otherwise point 0 at (6, 0).
        const TCoordinatePoint first = contour[std::size_t(std::max(anchor, 0))].Coordinate;
        tracer.TracedContours().push_back(contour);
        tracer.FitContours();
        ASSERT_EQ(tracer.Contours().Count(), 1);
        const std::vector<TTrueTypePoint> points = pointsOf(*tracer.Contours().Items(0));
        // Split into curves that go round the diamond, not one point.
        ASSERT_GE(points.size(), 4u);
        EXPECT_TRUE(points[0].OnCurve && points[0].Coordinate.IsEqual(first));
        double left = 1e9, right = -1e9;
        for (const TTrueTypePoint &point : points) {
            left = std::min(left, point.Coordinate.X);
            right = std::max(right, point.Coordinate.X);
        }
        // The diamond spans 0 to 12 in x, so the fit must come within one unit of both sides; a
        // contour collapsed near its start at x = 6 would fail.
        EXPECT_LE(left, 1);
        EXPECT_GE(right, 11);
    }
}

TEST(BitmapToContours, ANearestPointBeyondEverySampleTakesTheNearerEnd)
{
    // The middle point lies 4000 away from both ends of the curve. The errors are squared
    // distances: 4000 * 4000 = 16000000 to the start (0, 0), but 16000001 to the end (0, 1), so
    // the exact value shows which end was taken.
    TTracedContour contour;
    contour.emplace_back(0, 0);
    contour.emplace_back(4000, 0);
    contour.emplace_back(0, 1);
    const TFitResult fit = TBitmapToContours::EvaluateFit(contour, 0, 2, {0, 0});
    EXPECT_DOUBLE_EQ(fit.LargestError, 16000000);
    EXPECT_DOUBLE_EQ(fit.MeanError, 3 * 16000000 / 4.0);
}

TEST(BitmapToContours, AFilledCircleBecomesAClosedQuadraticContour)
{
    const double radius = 40;
    TBitmapToContours tracer;
    tracer.ConversionBitmapOrg() = disc(100, radius);
    tracer.SetBitmapPositionOrigin(bpoLeftBottom);
    tracer.ExecuteWithoutMultiThreadingEx();
    ASSERT_FALSE(tracer.Aborted());
    ASSERT_EQ(tracer.Contours().Count(), 1);
    const TContour &circle = *tracer.Contours().Items(0);
    EXPECT_EQ(circle.BezierCurve(), bcQuadraticTTF);
    int controlPoints = 0;
    for (int i = 0; i < circle.Count(); ++i) {
        const TTrueTypePoint &point = *circle[i];
        if (!point.OnCurve) {
            ++controlPoints;
            // The modulo also compares the last point with the first, because the contour is
            // closed.
            EXPECT_TRUE(circle[(i + 1) % circle.Count()]->OnCurve) << "two control points in a row at " << i;
            continue;
        }
        // The centre is (50, 50), as the image is 100 wide and the origin is its lower left
        // corner. Control points are skipped above because they do not lie on the curve.
        const double distance = std::hypot(point.Coordinate.X - 50, point.Coordinate.Y - 50);
        EXPECT_NEAR(distance, radius, 1.5) << "on-curve point " << i;
    }
    EXPECT_GE(controlPoints, 4);
    // The upper limit proves that curves were fitted: the stair-shaped outline of such a disc has
    // about 8 * 40 = 320 unit steps.
    EXPECT_LE(circle.Count(), 40);
}

TEST(BitmapToContours, TerminationDuringFittingKeepsWhatWasFittedAndEndsAborted)
{
    // Room for 6 x 6 ellipses, 64 apart and 50 x 40 in size. The gaps keep them from touching, so
    // they give 36 separate contours.
    QImage image = picture(400, 400, {});
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    for (int i = 0; i < 36; ++i)
        painter.drawEllipse(QRect(10 + (i % 6) * 64, 10 + (i / 6) * 64, 50, 40));
    // Painting has to be finished before the tracers take the image.
    painter.end();

    TBitmapToContours whole;
    whole.ConversionBitmapOrg() = image;
    whole.ExecuteWithoutMultiThreadingEx();
    // The uninterrupted run sets the number against which the interrupted one is measured.
    ASSERT_EQ(whole.Contours().Count(), 36);

    TBitmapToContours tracer;
    tracer.ConversionBitmapOrg() = image;
    QStringList titles;
    // The callback fires while the run below is going on. Waiting for more than 10 percent lets
    // some contours be fitted first; ending earlier could leave none and break the lower bound
    // below.
    tracer.SetOnProgress([&](TProgressThreadEx *, const QString &aTitle, int aPercentage) {
        titles << aTitle;
        if (aTitle == u"Retrieving Contours" && aPercentage > 10)
            tracer.Terminate();
    });
    tracer.ExecuteWithoutMultiThreadingEx();
    EXPECT_TRUE(tracer.Aborted());
    EXPECT_GT(tracer.Contours().Count(), 0);
    EXPECT_LT(tracer.Contours().Count(), 36);
    // The clean-up stage must not start after a termination, and a stop by the caller must not be
    // reported as an image that is too complex.
    EXPECT_FALSE(titles.contains(QStringLiteral("Clean up contours")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Image is too complex. The operation is cancelled.")));
}

TEST(BitmapToContours, AResizeBeyondTheRasterBudgetIsRefusedWithItsSizeBeforeScaling)
{
    // The rows break different limits. 36000 x 24000 exceeds both the side and the 2^28 pixels;
    // 10000000 squared is 10^14, which does not fit 32 bits; 40000 x 5 has a mere 200000 pixels
    // but too long a side.
    const struct {
        QSize source;
        double resize;
        const char *message;
    } cases[] = {
        {QSize(120, 80), 300,
         "Image of 36000 x 24000 pixels is too large: the limit is 268435456 pixels, 32767 on a side."},
        {QSize(10, 10), 1e6,
         "Image of 10000000 x 10000000 pixels is too large: the limit is 268435456 pixels, 32767 on a side."},
        {QSize(8000, 1), 5,
         "Image of 40000 x 5 pixels is too large: the limit is 268435456 pixels, 32767 on a side."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        TBitmapToContours tracer;
        tracer.ConversionBitmapOrg() = picture(c.source.width(), c.source.height(), {QRect(0, 0, 1, 1)});
        tracer.SetResize(c.resize);
        tracer.ExecuteWithoutMultiThreadingEx();
        EXPECT_TRUE(tracer.Aborted());
        // A refused run reports through its progress: the message is the last title, at 100
        // percent, and no contours are left.
        EXPECT_EQ(tracer.ProgressTitle().toStdString(), c.message);
        EXPECT_EQ(tracer.ProgressPercentage(), 100);
        EXPECT_EQ(tracer.Contours().Count(), 0);
        try {
            tracer.PreviewContours();
            // Reached just when the preview returns without throwing, which is a failure here.
            ADD_FAILURE() << "previewed";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message().toStdString(), c.message);
        }
    }
}

TEST(BitmapToContours, WithoutASourceOrWithAResizedSizeOfZeroNothingIsTraced)
{
    // At 1.0 the tracer gets no source image at all; at 0.01 a 10 pixel side shrinks to 0.1 and so
    // to nothing. Unlike an oversized image, neither case counts as aborted.
    for (const double resize : {1.0, 0.01}) {
        TBitmapToContours tracer;
        if (resize != 1.0)
            tracer.ConversionBitmapOrg() = picture(10, 10, {QRect(2, 2, 3, 3)});
        tracer.SetResize(resize);
        tracer.ExecuteWithoutMultiThreadingEx();
        EXPECT_FALSE(tracer.Aborted());
        EXPECT_EQ(tracer.Contours().Count(), 0);
    }
}

TEST(BitmapToContours, ThePreviewShowsTheFilteredImageAtTheResizedSize)
{
    TBitmapToContours tracer;
    tracer.ConversionBitmapOrg() = picture(10, 10, {QRect(3, 3, 1, 1)});
    // The order of the stages matters. Scaling first gives 2 x 2, then 4 x 4 = 16 black pixels;
    // dilating first would give 3 x 3, scaled to 6 x 6 = 36.
    tracer.SetErode(1);
    tracer.SetResize(2);
    const QImage preview = tracer.PreviewContours();
    ASSERT_EQ(preview.size(), QSize(20, 20));
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const QRgb pixel = preview.pixel(x, y);
            // Pure black or white: the preview contains no greys from scaling.
            EXPECT_TRUE(pixel == 0xFF000000u || pixel == 0xFFFFFFFFu);
            black += pixel == 0xFF000000u;
        }
    // The doubled pixel is 2 x 2, grown by one all round.
    EXPECT_EQ(black, 16);
}

// Whether the even-odd fill of the contours covers the point.
bool evenOddInk(const TOutlineContours &aContours, double aX, double aY)
{
    bool inside = false;
    for (int c = 0; c < aContours.Count(); ++c) {
        const TContour &contour = *aContours.Items(c);
        for (int i = 0; i < contour.Count(); ++i) {
            const TCoordinatePoint &a = contour[i]->Coordinate;
            const TCoordinatePoint &b = contour[(i + 1) % contour.Count()]->Coordinate;
            // Counts the edges that a ray to the right crosses. The two comparisons must differ,
            // so horizontal edges drop out and the division is never by zero, and a corner shared
            // by two edges is not counted twice. Points are joined by straight lines whatever
            // their OnCurve flag, so this suits pixel contours and not fitted curves.
            if ((a.Y > aY) != (b.Y > aY) && aX < a.X + (aY - a.Y) * (b.X - a.X) / (b.Y - a.Y))
                inside = !inside;
        }
    }
    return inside;
}

TEST(BitmapToContours, RandomBitmapsTraceExactlyAsPixelsAndCompleteAsOutlines)
{
    // A fixed seed, so that the round and size in a failure's trace lead back to the same picture.
    std::mt19937 random(97);
    for (int round = 0; round < 60; ++round) {
        // Widths from 1 to 31 and heights from 1 to 23, so rows or columns of a single pixel can
        // occur; the ink density runs from 20 to 79 percent.
        const int width = 1 + int(random() % 31);
        const int height = 1 + int(random() % 23);
        const unsigned density = 20 + random() % 60;
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, random() % 100 < density ? 0xFF000000u : 0xFFFFFFFFu);
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << width << " x " << height);

        TBitmapToContours pixelTracer;
        pixelTracer.ConversionBitmapOrg() = image;
        pixels(pixelTracer);
        pixelTracer.ExecuteWithoutMultiThreadingEx();
        ASSERT_FALSE(pixelTracer.Aborted());
        int wrong = 0;
        // Tests the centre of each pixel, which never falls on a contour edge, as those lie on
        // whole numbers. Image rows count downwards, so row 0 of a 10 pixel high image is looked
        // up at y = 9.5. Deviations are summed to give one failure per round instead of one per
        // pixel.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                wrong += evenOddInk(pixelTracer.Contours(), x + 0.5, height - y - 0.5) !=
                         (image.pixel(x, y) == 0xFF000000u);
        EXPECT_EQ(wrong, 0);

        TBitmapToContours outlineTracer;
        outlineTracer.ConversionBitmapOrg() = image;
        // Smoothing cycles through 0 to 2 and erosion through -2 to 2. As 3 and 5 share no factor,
        // the 60 rounds cover the 15 combinations four times.
        outlineTracer.SetSmoothFilter(int(round % 3));
        outlineTracer.SetErode(int(round % 5) - 2);
        outlineTracer.ExecuteWithoutMultiThreadingEx();
        ASSERT_FALSE(outlineTracer.Aborted());
        // Filtered and fitted outlines have no exact expected shape, so just their form is
        // checked: no empty contour and no two control points in a row, including across the
        // closing point.
        for (int c = 0; c < outlineTracer.Contours().Count(); ++c) {
            const TContour &contour = *outlineTracer.Contours().Items(c);
            ASSERT_GT(contour.Count(), 0);
            for (int i = 0; i < contour.Count(); ++i)
                EXPECT_TRUE(contour[i]->OnCurve || contour[(i + 1) % contour.Count()]->OnCurve);
        }
    }
}

TEST(DynamicIntegerArray, ReadsOutsideOnlyWhereAFlagAllowsIt)
{
    // An untouched cell reads 7, the second argument, and a first index of 3 is already outside.
    TDynamicIntegerArray matrix(3, 7, 2);
    EXPECT_EQ(matrix.GetValue(2, 1), 7);
    EXPECT_THROW(matrix.GetValue(3, 0), Exception);
    matrix.SetAllowOneBorderAroundActualArray(true);
    matrix.SetOutOfBoundingValue(-5);
    // One step outside answers the set value, while two steps outside still throws until the wider
    // flag is set.
    EXPECT_EQ(matrix.GetValue(-1, 2), -5);
    EXPECT_THROW(matrix.GetValue(-2, 0), Exception);
    matrix.SetAllowOutOfBoundingBox(true);
    EXPECT_EQ(matrix.GetValue(100, -100), -5);
    // Writing outside neither throws nor stores anything: the following read answers -5, not 9.
    matrix.SetValue(100, 0, 9);
    EXPECT_EQ(matrix.GetValue(100, 0), -5);
}

} // namespace
} // namespace vt
