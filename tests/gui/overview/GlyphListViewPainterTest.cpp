/*
 * Paints glyph cells into an image and checks single pixels or counts of coloured pixels against
 * the painter's colour constants. The fixture loads a system font and shows it in a list view; a
 * test fills a result set, hands it to the view, grabs the picture and looks up the cell's
 * rectangle in it. Cell rectangles come from the current result set, so rows must be shown before
 * a rectangle is asked for. The caption prefixes are checked as plain text, and the colour test
 * builds its own font and view.
 */
#include "gui/overview/Categories.h"
#include "gui/overview/GlyphListView.h"
#include "gui/overview/GlyphListViewPainter.h"

#include "document/CharacterList.h"
#include "document/DocumentTestData.h"
#include "document/GlyphContainer.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <QImage>
#include <QTemporaryDir>

using namespace vt;
using namespace vt::test;

namespace {

// qRgb sets full alpha, as do pixels read from a Format_RGB32 image, so the two can be compared
// with ==.
QRgb rgbOf(TColor aColor)
{
    return qRgb(ColorRed(aColor), ColorGreen(aColor), ColorBlue(aColor));
}

// Compares channel by channel, limits included, and ignores alpha. With a tolerance of 8, an
// expected 200 accepts 192 to 208; one channel outside its range is enough to fail.
bool near(QRgb aColor, QRgb aExpected, int aTolerance)
{
    return std::abs(qRed(aColor) - qRed(aExpected)) <= aTolerance &&
           std::abs(qGreen(aColor) - qGreen(aExpected)) <= aTolerance &&
           std::abs(qBlue(aColor) - qBlue(aExpected)) <= aTolerance;
}

// DejaVu Sans in a grid of 800 by 600 pixels.
class GlyphCellPainting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The importer writes into fFont and is needed only during SetUp. The view gets the font
        // once it is filled.
        TOpenTypeImporter importer(fFont);
        importer.ImportFromFile(systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")));
        fView.resize(800, 600);
        fView.AssignFont(&fFont);
    }

    // The callback creates rows with plain new, passing them the set, and keeps no ownership. The
    // filled set then moves into the view and replaces the one shown before.
    void showRows(const std::function<void(TResultSet &)> &aFill)
    {
        auto set = std::make_unique<TResultSet>(true);
        set->SetCaption(QStringLiteral("Probe"));
        aFill(*set);
        fView.SetResultSet(std::move(set));
    }

    QImage picture() { return fView.grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // GetItemRect counts from the top of the whole list. Subtracting the scroll offset gives the
    // place in the picture: a top of 250 with an offset of 100 is found at 150.
    QRect cellRect(int aIndex) const
    {
        return fView.GetItemRect(fView.Items()[size_t(aIndex)]).translated(0, -fView.VerticalOffset());
    }

    // Declared before the view, so it is destroyed after it and outlives the rows that point to
    // its glyphs.
    TFontContainer fFont;
    TGlyphListView fView;
};

} // namespace

TEST(GlyphCellCaptions, ExportPrefixesComeInFixedOrder)
{
    struct Case {
        TGlyphExportOptions options;
        const char *expected;
    };
    // eoAll suppresses every prefix, even beside eoNone and eoWeb. Otherwise the order is x, w, d,
    // whatever order the options are listed in.
    const Case cases[] = {
        {{eoAll}, "A"},
        {{eoAll, eoNone, eoWeb}, "A"},
        {{eoDesktop}, "(d) A"},
        {{eoWeb}, "(w) A"},
        {{eoNone}, "(x) A"},
        {{eoDesktop, eoWeb}, "(w) (d) A"},
        {{eoNone, eoWeb, eoDesktop}, "(x) (w) (d) A"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TGlyphListViewPainter::CaptionWithExportPrefixes(QStringLiteral("A"), c.options), c.expected);
}

TEST_F(GlyphCellPainting, OnlyTheFirstColumnDrawsItsLeftGridLine)
{
    showRows([this](TResultSet &aSet) {
        for (int i = 0; i < 30; ++i)
            new TRow(aSet, fFont[i]);
    });
    const QImage image = picture();
    const QRgb grid = rgbOf(TGlyphListViewPainter::kGridLineColor);
    const QRect first = cellRect(0);
    const QRect second = cellRect(1);
    const int y = first.top() + first.height() - 4; // below the glyph, above the next row
    EXPECT_EQ(image.pixel(first.left(), y), grid);
    // The right line lies inside the cell, in its last pixel column, which is why 1 is subtracted.
    EXPECT_EQ(image.pixel(first.left() + first.width() - 1, y), grid) << "the right edge";
    EXPECT_EQ(second.left(), first.left() + first.width());
    EXPECT_NE(image.pixel(second.left(), y), grid) << "the second column shares its neighbour's edge";
    EXPECT_EQ(image.pixel(second.left() + second.width() - 1, y), grid);
    // The bottom line is one pixel below the cell's rectangle: top + height is already the first
    // pixel row of the next row of cells.
    EXPECT_EQ(image.pixel(first.left() + 40, first.top() + first.height()), grid) << "the bottom edge";
}

TEST_F(GlyphCellPainting, UndefinedCharactersHaveAReddishCaptionStrip)
{
    TGlyphContainer *glyph = fFont[36];
    fFont.BeginUpdate();
    // The code point is added to a glyph that already exists, so the cell differs by its character
    // and not by a missing outline.
    fFont.AddCharacters({0x0378}, glyph->GetGlyphIndex()); // unassigned in Unicode
    fFont.EndUpdate(false);
    int index = -1;
    ASSERT_TRUE(fFont.Characters().Find(0x0378, index));
    // Fetched before the next Find overwrites index.
    TCharacterContainer *undefined = fFont.Characters().GetItem(index);
    ASSERT_TRUE(fFont.Characters().Find(0x41, index));
    TCharacterContainer *letterA = fFont.Characters().GetItem(index);
    showRows([&](TResultSet &aSet) {
        new TRow(aSet, letterA);
        new TRow(aSet, undefined);
    });
    const QImage image = picture();
    const int strip = fView.Painter().GetCaptionHeight();
    const QRect normal = cellRect(0);
    const QRect alert = cellRect(1);
    const QRgb reddish = rgbOf(TGlyphListViewPainter::kAlertStripColor);
    // Reads the last pixel row of the strip, three pixels in from the left edge. The match is
    // tight at 8, while the normal cell below must miss the colour by more than 40 in at least one
    // channel.
    EXPECT_TRUE(near(image.pixel(alert.left() + 3, alert.top() + strip - 1), reddish, 8))
        << std::hex << image.pixel(alert.left() + 3, alert.top() + strip - 1);
    EXPECT_FALSE(near(image.pixel(normal.left() + 3, normal.top() + strip - 1), reddish, 40));
}

TEST_F(GlyphCellPainting, GlyphsWithoutOutlinesShowTheSampleInLightGrey)
{
    TFontContainer empty;
    // Init and AddMapped give the glyph a name and a code point but no outline, which is the case
    // in which a sample is drawn.
    empty.Init(false, 0);
    empty.BeginUpdate();
    AddMapped(empty, QStringLiteral("A"), {0x41});
    empty.EndUpdate(false);
    fView.AssignFont(&empty);
    fView.SetSampleFont(QStringLiteral("DejaVu Sans"));
    fView.SetShowSamples(true);
    int index = -1;
    ASSERT_TRUE(empty.Characters().Find(0x41, index));
    TCharacterContainer *letterA = empty.Characters().GetItem(index);
    showRows([&](TResultSet &aSet) { new TRow(aSet, letterA); });
    // Counts exact matches, so blended edge pixels of the sample are left out. QRect::right() is
    // left + width - 1, so x < right() also skips the right grid line, and starting at left + 1
    // skips the left one.
    const auto samplePixels = [this] {
        const QImage image = picture();
        const QRect cell = cellRect(0);
        int count = 0;
        for (int y = cell.top(); y < cell.bottom(); ++y)
            for (int x = cell.left() + 1; x < cell.right(); ++x)
                count += image.pixel(x, y) == rgbOf(TGlyphListViewPainter::kSampleColor);
        return count;
    };
    EXPECT_GT(samplePixels(), 100);
    // The same cell without samples must have no such pixel, which proves that the ones counted
    // before came from the sample.
    fView.SetShowSamples(false);
    EXPECT_EQ(samplePixels(), 0);
    // The row points to a character of the local font, which is destroyed before the fixture's
    // view, so the row has to go first.
    fView.SetResultSet(nullptr);
}

TEST_F(GlyphCellPainting, AListWithoutAFontPaintsItsCells)
{
    TGlyphListView bare;
    bare.resize(300, 200);
    auto set = std::make_unique<TResultSet>(true);
    // The glyphs come from the fixture's font, but the view itself is given none.
    new TRow(*set, fFont[36]);
    new TRow(*set, fFont[37]);
    bare.SetResultSet(std::move(set));
    const QImage image = bare.grab().toImage();
    const QRect cell = bare.GetItemRect(bare.Items()[0]);
    // This picture is not converted to RGB32. Going through QColor sets the alpha to opaque, so
    // that the comparison with rgbOf holds.
    EXPECT_EQ(QColor(image.pixel(cell.left(), cell.center().y())).rgb(), rgbOf(TGlyphListViewPainter::kGridLineColor));
}

// The colour fixture (tools/oracle/colour_fixtures.py): A's layers are red
// and blue, B's SVG document a green rectangle; each display mode shows them
// or the outlines alone.
TEST(GlyphCellColours, EachDisplayModeShowsItsKindOfColour)
{
    QTemporaryDir folder;
    // The script writes the font into the temporary folder, so it has to run before the import.
    runOracle(QStringLiteral("colour_fixtures.py"), {folder.path()});
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(folder.filePath(QStringLiteral("colour.ttf")));
    TGlyphListView view;
    view.resize(800, 600);
    view.AssignFont(&font);
    auto set = std::make_unique<TResultSet>(true);
    set->SetCaption(QStringLiteral("Colour"));
    new TRow(*set, font[1]); // A
    new TRow(*set, font[4]); // B
    view.SetResultSet(std::move(set));
    // Grabs a new picture on every call and therefore sees the current display mode. The tolerance
    // of 30 lets slightly blended pixels count too.
    const auto count = [&view](int aCell, QRgb aColor) {
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell = view.GetItemRect(view.Items()[size_t(aCell)]).translated(0, -view.VerticalOffset());
        int n = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                n += near(image.pixel(x, y), aColor, 30);
        return n;
    };
    // layers says whether red and blue are expected in A's cell, document whether green is
    // expected in B's.
    struct Case {
        const char *label;
        TGlyphDrawMode mode;
        bool layers, document;
    };
    const Case cases[] = {
        {"auto", gdmColorIfAvailable, true, true},
        {"colr", gdmColorCOLR, true, false},
        {"svg", gdmColorSVG, false, true},
        {"monochrome", gdmMonochrome, false, false},
    };
    for (const Case &c : cases) {
        // As the overview frame applies the settings.
        view.BeginUpdate();
        view.SetGlyphDrawMode(c.mode);
        view.EndUpdate();
        // More than 20 pixels count as present. Comparing with the flag checks both directions: a
        // mode must show its own colours and must not show the others.
        EXPECT_EQ(count(0, qRgb(255, 0, 0)) > 20, c.layers) << c.label;
        EXPECT_EQ(count(0, qRgb(0, 0, 255)) > 20, c.layers) << c.label;
        EXPECT_EQ(count(1, qRgb(0, 255, 0)) > 20, c.document) << c.label;
    }
}
