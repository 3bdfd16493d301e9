// Direct outline drawing on images: the mapping of font units, stroke widths,
// fills, background, shading and bars, SVG documents, layers drawing
// themselves, and the pool of drawing images.
#include "LayerFakes.h"

#include "model/outlines/layers/DrawItDirect.h"

#include "framework/Exception.h"

#include <gtest/gtest.h>

#include <set>

using namespace vt;
using namespace vt::test;

namespace {

constexpr TAlphaColor kWhite = 0xFFFFFFFF;
constexpr TAlphaColor kBlack = 0xFF000000;

TOutlineDrawOptions plainOptions()
{
    TOutlineDrawOptions o;
    o.GlyphOutlineMode = gomFMX_Winding;
    o.FillOutline = true;
    o.DrawLine = false;
    o.FillColor = kBlack;
    o.FillBackground = true;
    o.BackgroundColor = kWhite;
    return o;
}

TOutlinePositionScaleTransformData transformAt(double aX, double aY, double aScale)
{
    TOutlinePositionScaleTransformData t;
    t.Origin = QPointF(aX, aY);
    t.Scale = aScale;
    return t;
}

QImage canvas(int aWidth = 100, int aHeight = 100)
{
    QImage image(aWidth, aHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

TEST(DrawItDirectTest, FontUnitsMapToPixelsAndStrokesThinWithTheZoom)
{
    const TOutlinePositionScaleTransformData t = transformAt(100, 500, 0.5);
    EXPECT_EQ(t.MapPoint(200, 400), QPointF(200, 300));
    const TCM m = t.Matrix();
    EXPECT_EQ(MatrixTransformPoint(m, CoordinatePoint(200, 400)).Y, 300);

    struct Case {
        double scale, width, expected;
    };
    for (const Case &c : {Case{0.1, 5, 2}, Case{0.1, 1, 1}, Case{2, 3, 3}, Case{0.2, 0.5, 1}})
        EXPECT_DOUBLE_EQ(DrawItDirect::LineWidth(c.scale, c.width), c.expected) << c.scale << " " << c.width;
    EXPECT_EQ(DrawItDirect::OffsetPointByHalfStroke(QPointF(10, 10), 3), QPointF(8.5, 8.5));
}

TEST(DrawItDirectTest, OutlinesAreFilledByTheirFillRule)
{
    LayerFont font;
    LayerGlyph &glyph = font.Add(QStringLiteral("o"));
    TOutlineBase &outline = *glyph.MainOutline();
    AddRect(outline, 0, 0, 80, 80);
    AddRect(outline, 20, 20, 60, 60); // same direction: a hole only by the even-odd rule
    const TOutlinePositionScaleTransformData t = transformAt(10, 90, 1);
    for (TGlyphOutlineMode mode : {gomFMX_Winding, gomFMX_Alternate}) {
        SCOPED_TRACE(int(mode));
        TOutlineDrawOptions o = plainOptions();
        o.GlyphOutlineMode = mode;
        QImage image = canvas();
        DrawItDirect::DrawOutline(image, outline.Elements(), o, t);
        EXPECT_EQ(image.pixel(15, 85), kBlack);      // font (5, 5)
        EXPECT_EQ(image.pixel(95, 5), kWhite);       // outside
        EXPECT_EQ(image.pixel(50, 50), mode == gomFMX_Winding ? kBlack : kWhite);
    }
    for (TGlyphOutlineMode bad : {gomNotInitialized, TGlyphOutlineMode(4)}) {
        TOutlineDrawOptions o = plainOptions();
        o.GlyphOutlineMode = bad;
        QImage image = canvas();
        EXPECT_THROW(DrawItDirect::DrawOutline(image, outline.Elements(), o, t), Exception);
    }
    // An empty image draws nothing.
    QImage empty;
    DrawItDirect::DrawOutline(empty, outline.Elements(), plainOptions(), t);
    EXPECT_TRUE(empty.isNull());
}

TEST(DrawItDirectTest, BackgroundTagsShadingAndBars)
{
    LayerFont font;
    LayerGlyph &glyph = font.Add(QStringLiteral("empty"));
    const TOutlineElements &elements = glyph.MainOutline()->Elements();
    const TOutlinePositionScaleTransformData t = transformAt(0, 50, 1);

    TOutlineDrawOptions o = plainOptions();
    o.IncludeLayerTag = true;
    o.LayerTagColor = 0xFF0000FF;
    QImage image = canvas();
    DrawItDirect::DrawOutline(image, elements, o, t);
    EXPECT_EQ(image.pixel(10, 10), kWhite);
    EXPECT_EQ(image.pixel(90, 10), 0xFF0000FF);

    // No advance: the whole image is tinted by 4 % of the line colour.
    o = plainOptions();
    o.ShowMetrics = true;
    o.LineColor = kBlack;
    o.SlantOffset = -200; // the side bearing line off the image
    image = canvas();
    DrawItDirect::DrawOutline(image, elements, o, t);
    EXPECT_NEAR(qRed(image.pixel(50, 10)), 255 * 0.96, 1.5);

    // An advance: outside the side bearings 40 % of the background darkened
    // by 30; inside untouched.
    o.SlantOffset = 20;
    o.AdvanceWidth = 40;
    image = canvas();
    DrawItDirect::DrawOutline(image, elements, o, t);
    EXPECT_NEAR(qRed(image.pixel(5, 10)), 255 - 0.4 * 30, 1.5);
    EXPECT_EQ(image.pixel(40, 10), kWhite);
    EXPECT_NEAR(qRed(image.pixel(95, 10)), 255 - 0.4 * 30, 1.5);

    // The underline bar spans the advance below its position.
    o = plainOptions();
    o.ShowUnderline = true;
    o.LineColor = 0xFFFF0000;
    o.AdvanceWidth = 60;
    o.UnderlinePosition = -10;
    o.UnderlineThickness = 10;
    image = canvas();
    DrawItDirect::DrawOutline(image, elements, o, t);
    EXPECT_EQ(image.pixel(30, 65), 0xFFFF0000);
    EXPECT_EQ(image.pixel(70, 65), kWhite);
    EXPECT_EQ(image.pixel(30, 55), kWhite);
}

TEST(DrawItDirectTest, SvgDocumentsAreDrawnInFontUnits)
{
    const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\">"
                           "<rect x=\"0\" y=\"-500\" width=\"500\" height=\"500\" fill=\"#000\"/></svg>";
    QImage image = canvas();
    const TOutlinePositionScaleTransformData t = transformAt(10, 90, 0.1);
    EXPECT_TRUE(DrawItDirect::DrawSvgLayer(image, svg, 1000, t, plainOptions()));
    EXPECT_EQ(image.pixel(30, 70), kBlack);  // font (200, 200)
    EXPECT_EQ(image.pixel(70, 70), kWhite);  // font (600, 200)
    EXPECT_FALSE(DrawItDirect::DrawSvgLayer(image, "not svg", 1000, t, plainOptions()));
}

TEST(DrawItDirectTest, LayersDrawOverThePictureUnlessTheyClearIt)
{
    InitializeDrawItDirectUnit();
    LayerFont font;
    LayerGlyph &glyph = font.Add(QStringLiteral("i"));
    AddRect(*glyph.MainOutline(), 0, 0, 10, 10);
    const TOutlinePositionScaleTransformData t = transformAt(0, 20, 1);
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(0xFF00FF00);
    TOutlineDrawOptions o = plainOptions();
    o.FillBackground = false;
    glyph.Main().DrawAlpha(picture, o, t);
    EXPECT_EQ(picture.pixel(5, 15), kBlack);
    EXPECT_EQ(picture.pixel(15, 5), 0xFF00FF00);
    o.FillBackground = true;
    glyph.Main().DrawAlpha(picture, o, t);
    EXPECT_EQ(picture.pixel(15, 5), kWhite);

    // Through a rectangle of another canvas.
    QImage target = canvas(40, 40);
    target.fill(0xFF00FF00);
    {
        QPainter painter(&target);
        o.FillBackground = false;
        glyph.Main().DrawCanvas(painter, QRect(20, 20, 20, 20), o, transformAt(20, 40, 1));
    }
    EXPECT_EQ(target.pixel(25, 35), kBlack);
    EXPECT_EQ(target.pixel(35, 25), 0xFF00FF00);

    // A mode that draws nothing still clears to the background, never to
    // what the pooled image held before.
    QImage colour(20, 20, QImage::Format_RGB32);
    colour.fill(0xFF00FF00);
    o.FillBackground = true;
    o.GlyphDrawMode = gdmColorCOLR;
    glyph.Main().DrawAlpha(colour, o, t);
    EXPECT_EQ(colour.pixel(5, 15), kWhite);
    FinalizeDrawItDirectUnit();
}

TEST(DrawItDirectTest, ThePoolKeepsRecentBitmapsAndShrinksBackToFour)
{
    TBitmapPool pool;
    std::vector<QImage *> locked;
    for (int i = 0; i < TBitmapPool::MaxPoolSize; ++i)
        locked.push_back(pool.LockBitmapBySize(10, 10));
    // Two look-ups of one size without unlocking give two bitmaps.
    EXPECT_EQ(std::set<QImage *>(locked.begin(), locked.end()).size(), locked.size());
    QImage *fifth = pool.LockBitmapBySize(10, 10);
    EXPECT_EQ(std::count(locked.begin(), locked.end(), fifth), 0);
    EXPECT_EQ(pool.Count(), 5);
    locked.push_back(fifth);
    for (QImage *bitmap : locked)
        pool.UnlockBitmap(bitmap);
    QImage stranger;
    pool.UnlockBitmap(&stranger); // not held: ignored

    // Trimmed to three before the search; the found one moves to the front.
    QImage *again = pool.LockBitmapBySize(10, 10);
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_EQ(again, fifth);
    // A full pool gives its last available bitmap another size.
    QImage *other = pool.LockBitmapBySize(30, 20);
    EXPECT_EQ(pool.Count(), 4);
    EXPECT_EQ(other->size(), QSize(30, 20));
    pool.UnlockBitmap(other);
    QImage *resized = pool.LockBitmapBySize(7, 7);
    EXPECT_EQ(pool.Count(), 4);
    EXPECT_EQ(resized->size(), QSize(7, 7));
}

} // namespace
