// Drawing a shaped run of a real font: each glyph's ink lands where the
// layout put it, in the colour the colour record gives it, and a long run
// stops at its time budget.
#include "ShapingTestFont.h"

#include "RawSfnt.h"
#include "ShapingFont.h"

#include "layout/shaping/DrawItDirect.glyphrun.h"
#include "model/outlines/layers/GlyphLayer.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Shaped text is drawn onto a QImage and the pixels are checked against the positions the layout
// stored in the glyph records. DrawnRun bundles run, image, options and colours: a test calls
// Shape, may adjust positions or colours, and then passes the same members to the drawing
// function. InkCell turns a glyph's outline box into the pixel area where its ink may appear. The
// font is one static container shared by these tests, so a change to one of its glyphs is still
// there in later cases.
const char *const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr double kScale = 0.05; // about 100 pixels per em
// Fully opaque, so pixels in the premultiplied format read back exactly and can be compared with
// ==.
constexpr QRgb kWhite = 0xFFFFFFFF;

// Decoding every outline of the font is the slow part: done once.
TFontContainer &DejaVu()
{
    static TFontContainer font;
    // The comma expression gives the static a value to be initialised with, so loading happens at
    // the first call and not again. It has to follow the font's declaration, because it fills that
    // object.
    static const bool loaded =
        (tool::LoadShapingFont(tool::TRawSfnt::Load(QString::fromLatin1(kDejaVu)), font, true), true);
    (void)loaded;
    return font;
}

struct DrawnRun {
    // Declared before the run, whose initialiser takes its address.
    TFontContainer &font = DejaVu();
    TGlyphRun run{&font, false};
    QImage image{1000, 400, QImage::Format_ARGB32_Premultiplied};
    TOutlineDrawOptions options;
    TDrawColorRecord colors;

    DrawnRun()
    {
        options.DrawLine = false;
        // A QImage built from a size starts with undefined pixels; the background fill gives the
        // comparisons a known starting colour.
        options.FillBackground = true;
        options.BackgroundColor = kWhite;
        InitDrawColorRecord(colors);
    }
    // Text has to be added and prepared before positions can be calculated. The scale goes into
    // CalcPositions, so fLeft and fBase come out in pixels, while outline coordinates are still in
    // font units and must be scaled by the caller.
    void Shape(const QString &aText, double aWidth = 1000)
    {
        run.AddString(aText, nullptr);
        run.Prepare(0);
        run.CalcPositions({0, 0, aWidth, 400}, {10, 10}, gdmMonochrome, true, true, {1901, -483, 2384},
                          wmHorizontalTB, true, false, kScale);
    }
    // Flattens the segments into one list in run order. The pointers are borrowed from the run, so
    // writing through them changes what is drawn next.
    std::vector<TGlyphPositioning *> Glyphs() const
    {
        std::vector<TGlyphPositioning *> glyphs;
        for (int s = 0; s < run.Count(); ++s)
            for (int i = 0; i < run[s]->Count(); ++i)
                glyphs.push_back((*run[s])[i]);
        return glyphs;
    }
};

QImage White(const QSize &aSize)
{
    QImage image(aSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(kWhite);
    return image;
}

bool Inked(QRgb aPixel)
{
    // Any departure from pure white counts, down to the faintest antialiased edge.
    return aPixel != kWhite;
}

// The glyph's outline box in pixels, widened by a pixel of antialiasing.
QRect InkCell(TGlyphPositioning &aGlyph)
{
    TGlyphLayerNew *layer = aGlyph.DrawLayer();
    const TDoubleRect ink = layer->Outline()->BoundingBoxInk();
    // Outline y grows upwards and pixel y downwards, so Bottom, the larger y, gives the top row.
    // With fBase 100 and ink from y 0 to 1500, the rows run from floor(100 - 75) - 1 = 24 to
    // ceil(100) + 1 = 101.
    return QRect(QPoint(int(std::floor(aGlyph.fLeft + ink.Left * kScale)) - 1,
                        int(std::floor(aGlyph.fBase - ink.Bottom * kScale)) - 1),
                 QPoint(int(std::ceil(aGlyph.fLeft + ink.Right * kScale)) + 1,
                        int(std::ceil(aGlyph.fBase - ink.Top * kScale)) + 1));
}

} // namespace

TEST(DrawGlyphRun, InkLandsWhereTheLayoutPutsEachGlyph)
{
    DrawnRun d;
    // Wrapped onto two lines, so the second line's glyphs are drawn lower.
    d.Shape(QStringLiteral("Wave fox, jumps quickly"), 700);
    ASSERT_GE(d.run.LineCount(), 2);
    const int count = DrawItDirect::DrawGlyphRun(d.image, d.run, nullptr, d.colors, d.options, kScale);
    // 20 letters and commas plus 3 spaces: a glyph without ink is counted too.
    EXPECT_EQ(count, 23);

    // The run is every glyph drawn alone at its place.
    QImage alone = White(d.image.size());
    std::vector<QRect> cells;
    for (TGlyphPositioning *glyph : d.Glyphs()) {
        // A bitmap for each glyph, so that stray ink can be blamed on the glyph that drew it.
        QImage one = White(d.image.size());
        TOutlinePositionScaleTransformData transform;
        transform.Origin = QPointF(glyph->fLeft, glyph->fBase);
        transform.Scale = kScale;
        TOutlineDrawOptions options = d.options;
        options.FillBackground = false;
        glyph->DrawLayer()->DrawOnBitmap(one, options, transform);
        if (glyph->HasOutlines())
            cells.push_back(InkCell(*glyph));
        bool inked = false;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x)
                if (Inked(one.pixel(x, y))) {
                    inked = true;
                    ASSERT_TRUE(InkCell(*glyph).contains(x, y)) << glyph->GlyphName().toStdString() << " at " << x
                                                               << "," << y;
                    // White is the largest QRgb value, so the minimum keeps ink from whichever
                    // glyph left some at this pixel.
                    alone.setPixel(x, y, qMin(alone.pixel(x, y), one.pixel(x, y)));
                }
        EXPECT_EQ(inked, glyph->HasOutlines()) << glyph->GlyphName().toStdString();
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < d.image.height(); ++y)
        for (int x = 0; x < d.image.width(); ++x) {
            inked += Inked(d.image.pixel(x, y));
            // Overlapping antialiased edges blend differently; ink never
            // appears where no glyph drew.
            if (Inked(d.image.pixel(x, y)) != Inked(alone.pixel(x, y)))
                ++differing;
        }
    // Two blank images would also show no difference; this makes sure something was drawn.
    EXPECT_GT(inked, 1000);
    EXPECT_EQ(differing, 0);
}

TEST(DrawGlyphRun, ColoursForHighlightedGlyphsMarksAndBases)
{
    struct Case {
        const char *what;
        bool colorMarks, keepOptionColors;
        QRgb x, e, acute; // the colour inside each glyph's ink
    };
    // Highlighting beats the base colour in the last case, but not the kept option colours in the
    // first. The test sets no red itself: it expects red as the default highlight.
    const Case cases[] = {
        {"option colours kept", false, true, 0xFF000000, 0xFF000000, 0xFF000000},
        {"one normal colour, x highlighted", false, false, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00},
        {"marks apart from bases", true, false, 0xFFFF0000, 0xFF808080, 0xFF0000FF},
    };
    for (const Case &c : cases) {
        DrawnRun d;
        TGlyphContainer *acute = nullptr;
        ASSERT_TRUE(d.font.GlyphByCodepoint(0x301, acute));
        acute->SetOTType(gotMark);
        // The acute well apart from the e, so each glyph's ink is its own.
        d.Shape(QStringLiteral("xe\u0301"));
        const auto glyphs = d.Glyphs();
        // Three glyphs mean that e and U+0301 were not composed into one; the indexing below
        // depends on it.
        ASSERT_EQ(glyphs.size(), 3u);
        glyphs[2]->fLeft += 100;
        d.colors.ColorMarks = c.colorMarks;
        d.colors.KeepOptionColors = c.keepOptionColors;
        d.colors.NormalColor = 0xFF00FF00;
        d.colors.BaseColor = 0xFF808080;
        d.colors.MarkColor = 0xFF0000FF;
        TGlyphPositioningList highlighted;
        highlighted << glyphs[0];
        ASSERT_EQ(DrawItDirect::DrawGlyphRun(d.image, d.run, &highlighted, d.colors, d.options, kScale), 3);
        const QRgb expected[] = {c.x, c.e, c.acute};
        for (int g = 0; g < 3; ++g) {
            const QRect cell = InkCell(*glyphs[size_t(g)]);
            int solid = 0;
            // Antialiased edges are blended with the background and do not match, so this counts
            // fully covered pixels.
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    solid += d.image.pixel(x, y) == expected[g];
            EXPECT_GT(solid, 5) << c.what << " glyph " << g;
        }
    }
}

TEST(DrawGlyphRun, StopsAtItsTimeBudgetAfter200Glyphs)
{
    // Static, so the clock lambda can use them without a capture; both are set again for each
    // case.
    static qint64 now = 0;
    static qint64 step = 0;
    struct Case {
        const char *what;
        int glyphs;
        qint64 step; // milliseconds the clock moves at every reading
        int drawn;
    };
    // The 301 fits one reading at the start and one after each glyph past 200: the 101st of those
    // shows 1010 ms elapsed.
    const Case cases[] = {
        {"a fast canvas draws everything", 400, 0, 400},
        {"a slow canvas stops once a second has passed", 2000, 10, 301},
        {"a clock that goes backwards stops at once", 2000, -1, 201},
        {"fewer than 200 glyphs never stop", 150, 1000, 150},
    };
    for (const Case &c : cases) {
        DrawnRun d;
        d.image = QImage(40, 40, QImage::Format_ARGB32_Premultiplied);
        // The huge width keeps the text on one line. Glyphs beyond the 40 pixel canvas still count
        // as drawn.
        d.Shape(QString(c.glyphs, QLatin1Char('i')), 1e9);
        now = 0;
        step = c.step;
        const auto clock = []() -> qint64 { return now += step; };
        EXPECT_EQ(DrawItDirect::DrawGlyphRun(d.image, d.run, nullptr, d.colors, d.options, kScale, clock), c.drawn)
            << c.what;
    }
}

TEST(DrawGlyphRun, EmptyBitmapsLineBreaksAndThePooledFrame)
{
    DrawnRun d;
    d.Shape(QStringLiteral("a\nl"));
    QImage empty;
    EXPECT_EQ(DrawItDirect::DrawGlyphRun(empty, d.run, nullptr, d.colors, d.options, kScale), 0);
    EXPECT_EQ(DrawItDirect::DrawGlyphRunOnBitmap(empty, d.run, nullptr, d.colors, d.options, kScale), 0);

    // Without a background of its own the run is drawn over the picture.
    constexpr QRgb kGrey = 0xFF808080;
    QImage picture(200, 400, QImage::Format_ARGB32_Premultiplied);
    picture.fill(kGrey);
    d.options.FillBackground = false;
    // Two, not three: the line break has a glyph record but is not counted, which is also why the
    // l is at index 2 below.
    EXPECT_EQ(DrawItDirect::DrawGlyphRunOnBitmap(picture, d.run, nullptr, d.colors, d.options, kScale), 2);
    EXPECT_EQ(picture.pixel(199, 399), kGrey);
    EXPECT_EQ(picture.pixel(InkCell(*d.Glyphs()[2]).center()), 0xFF000000);

    d.options.FillBackground = true;
    EXPECT_EQ(DrawItDirect::DrawGlyphRunOnBitmap(picture, d.run, nullptr, d.colors, d.options, kScale), 2);
    EXPECT_EQ(picture.pixel(199, 399), kWhite);
}
