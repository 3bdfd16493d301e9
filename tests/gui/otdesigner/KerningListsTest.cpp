// The rows of the designer's lists drawn offscreen into images (background,
// pair colours by kerning amount, substitution arrows and captions, hints,
// type-ahead) and the kerning pick list's filters and order.
#include "KerningFixture.h"

#include "gui/otdesigner/pages/GlyphPainters.h"
#include "gui/otdesigner/pages/KernListBoxView.h"
#include "model/variations/FontMasters.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace vt::otdesigner {
namespace {

// Draws single list rows into images and judges them by counting pixels of an exact colour, then
// rebuilds the kerning pick list and compares its row names in order. The list widget only
// supplies the row count, the palette and the current row. What a row shows comes from the glyph
// of the same index or from a callback the test installs, so that callback has to be set before a
// row is rendered or a hint is read. Pixel positions in the tests assume the row size below, whose
// height also gives the glyph square of 40 by 40.
constexpr QSize kRow(240, 40);

// The alpha byte is masked out and the match is exact, so blended edge pixels of a glyph do not
// count. That is why callers ask for a minimum such as 50 pixels and not for a whole glyph area.
// The default null rectangle means the whole image.
int CountColor(const QImage &aImage, QRgb aColor, QRect aArea = {})
{
    const QRect area = aArea.isNull() ? aImage.rect() : aArea;
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside the area, hence <=. QRect(0,
    // 0, 40, 40) runs from 0 to 39 and gives at most 1600.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (aImage.pixel(x, y) & 0xFFFFFF) == (aColor & 0xFFFFFF);
    return count;
}

// The leftmost column in aRows that is not the background, or -1.
int FirstInk(const QImage &aImage, int aTop, int aBottom, QRgb aBackground)
{
    // Columns form the outer loop, so the first hit is the leftmost one whatever its row.
    for (int x = 0; x < aImage.width(); ++x)
        for (int y = aTop; y <= aBottom; ++y)
            if ((aImage.pixel(x, y) & 0xFFFFFF) != (aBackground & 0xFFFFFF))
                return x;
    return -1;
}

// A new object is built for each test, so classes added to the font in one test are not there in
// the next. The painters live inside the tests and end before the list and the font they point to.
class KerningListsTest : public ::testing::Test {
protected:
    TBaseLayer *Master() const { return fFont.Font().FontMasters().DefaultMaster(); }
    // The expected background is read from the list's own palette, so the tests hold under a light
    // or a dark style.
    QRgb Window() const { return fList.palette().color(QPalette::Base).rgb(); }
    // The items get empty texts because the painters find their content by row index. Clearing
    // first makes the row count exact.
    void Rows(int aCount)
    {
        fList.clear();
        for (int i = 0; i < aCount; ++i)
            fList.addItem(QString());
    }

    test::TKerningFont fFont;
    QListWidget fList;
};

TEST_F(KerningListsTest, PairRowsTakeTheColourOfTheirKerning)
{
    TListBoxGlyphPainterPairGroup painter(&fList, Master(), &fFont.Font());
    Rows(1);
    // The callback lends out a raw pointer to this pair, so it must stay alive for the length of
    // each render.
    std::unique_ptr<TGPOSPair> pair;
    bool rightToLeft = false;
    // Pair and direction are captured by reference: assigning them in the loop changes what the
    // next render shows, without installing the callback again.
    painter.OnGetPairGroup = [&](TListBoxGlyphPainterPairGroup &, int, TGPOSPair *&aPair, bool &aRTL, bool &aFound) {
        aPair = pair.get();
        aRTL = rightToLeft;
        aFound = true;
    };
    const QRgb green = qRgb(0, 100, 0), blue = qRgb(0, 0, 139), red = qRgb(255, 0, 0);
    // Green stands for a negative and blue for a positive plain kerning; red marks values that are
    // more than that. Placement -40 with advance -40 is plain kerning right to left, but the same
    // numbers left to right turn red.
    const struct {
        const char *what;
        int xAdvance;
        int xPlacement;
        int yPlacement;
        bool rtl;
        QRgb colour;
    } rows[] = {
        {"-50", -50, 0, 0, false, green},
        {"+50", 50, 0, 0, false, blue},
        {"y placement", -50, 0, 30, false, red},
        {"right to left, placement = advance", -40, -40, 0, true, green},
        {"left to right with a placement", -40, -40, 0, false, red},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        pair = test::TKerningFont::MakePair(fFont.Set(), fFont.Single(2), fFont.Single(5), row.xAdvance);
        // Taken after the assignment above, since replacing the pair destroys the previous one
        // together with its values.
        TOTGPOSValue &first = pair->LayersFirst().First()->Value();
        first.SetXPlacement(row.xPlacement);
        first.SetYPlacement(row.yPlacement);
        rightToLeft = row.rtl;
        const QImage image = painter.RenderRow(0, kRow, false);
        // Both glyphs in the colour; no other glyph colour.
        EXPECT_GT(CountColor(image, row.colour), 50);
        // For the -50 row, green must be found while blue and red count exactly 0, so neither
        // glyph can have been drawn in another kerning colour.
        for (QRgb other : {green, blue, red})
            if (other != row.colour) {
                EXPECT_EQ(CountColor(image, other), 0);
            }
    }
    // A second value makes the pair red as well.
    pair = test::TKerningFont::MakePair(fFont.Set(), fFont.Single(2), fFont.Single(5), -50);
    // The first side alone, at -50, would be green; an advance of 5 on the second side is enough
    // to change that.
    pair->LayersSecond().First()->Value().SetXAdvance(5);
    rightToLeft = false;
    EXPECT_GT(CountColor(painter.RenderRow(0, kRow, false), red), 50);
}

TEST_F(KerningListsTest, SelectedRowsHaveTheLightBlueBackground)
{
    TListBoxGlyphPainterSingle painter(&fList, Master(), &fFont.Font());
    Rows(fFont.Font().Count());
    const QImage selected = painter.RenderRow(2, kRow, true);
    // The bottom right corner, pixel (239, 39), lies far from the glyph square at the left and so
    // shows the bare background.
    EXPECT_EQ(selected.pixel(kRow.width() - 1, kRow.height() - 1) & 0xFFFFFF, kSelectedRowColor & 0xFFFFFF);
    const QImage plain = painter.RenderRow(2, kRow, false);
    EXPECT_EQ(plain.pixel(kRow.width() - 1, kRow.height() - 1) & 0xFFFFFF, Window() & 0xFFFFFF);
    // The glyph is centred in the square at the left, black.
    EXPECT_GT(CountColor(plain, qRgb(0, 0, 0), QRect(0, 0, 40, 40)), 30);
    // A space has no outline: its square stays empty.
    const QImage space = painter.RenderRow(1, kRow, false);
    EXPECT_EQ(CountColor(space, Window(), QRect(0, 0, 40, 40)), 40 * 40);
}

TEST_F(KerningListsTest, SubstitutionRowsDrawTheirKindsArrowAndCaption)
{
    TListBoxGlyphPainterSubSingle painter(&fList, Master(), &fFont.Font());
    Rows(1);
    // Both lists belong to the test and the callback hands out their addresses, so glyphs added to
    // the output later show up in the next hint.
    TGlyphClassReferenceList input(&fFont.Set()), output(&fFont.Set());
    input.Add(fFont.Single(2));
    painter.OnGetSubSingle = [&](TListBoxGlyphPainterSubSingle &, int, TGlyphClassReferenceList *&aInput,
                                 TGlyphClassReferenceList *&aOutput, bool &aRTL, bool &aFound) {
        aInput = &input;
        aOutput = &output;
        aRTL = false;
        aFound = true;
    };
    // A multiple substitution to nothing.
    painter.fLookupType = 12;
    // The hint has the input on its first line and the output on its second. Type 12 joins output
    // glyphs with a space, type 13 below with a comma.
    EXPECT_EQ(painter.HintAt(0), QStringLiteral("A\n<delete>"));
    output.Add(fFont.Single(3));
    output.Add(fFont.Single(5));
    EXPECT_EQ(painter.HintAt(0), QStringLiteral("A\na V"));

    // The arrow lies right of the input glyph (from x 8, then a gap of a
    // tenth of an em); its shaft runs along the middle row.
    const int h = kRow.height();
    // Glyphs are drawn with the em at 0.65 of the row height, 26 pixels here.
    const double s = 0.65 * h / fFont.Font().UnitsPerEm();
    // Width and gap are rounded separately and then added. With an em of 1000 units the square
    // takes 13 pixels and the gap 2.6, rounded to 3, so the arrow starts at x 24 and is probed at
    // x 29.
    const int arrowX = 8 + int(std::nearbyint(500 * s)) + int(std::nearbyint(fFont.Font().UnitsPerEm() * 0.1 * s));
    painter.fLookupType = 11;
    const QImage single = painter.RenderRow(0, kRow, false);
    EXPECT_EQ(single.pixel(arrowX + 5, h / 2) & 0xFFFFFF, 0u);
    painter.fLookupType = 13;
    const QImage alternate = painter.RenderRow(0, kRow, false);
    EXPECT_NE(alternate.pixel(arrowX + 5, h / 2) & 0xFFFFFF, 0u);
    EXPECT_EQ(painter.HintAt(0), QStringLiteral("A\na, V"));
    // The alternate's caption starts at 1.25 h, the glyphs ending before it;
    // the rows above the glyph hold only the caption's first line.
    const int caption = FirstInk(alternate, 0, 11, Window());
    // 1.25 times 40 is 50. The range up to 59 leaves room between the start of the text and its
    // first inked column; the -1 for no ink at all fails here too.
    EXPECT_GE(caption, 50);
    EXPECT_LT(caption, 60);
}

TEST_F(KerningListsTest, TypeAheadComparesTheLowestCodePoint)
{
    // Key presses go to the list and the painter picks them up there. The rows' empty texts give
    // the widget's own keyboard search nothing to match.
    TListBoxGlyphPainterSingle painter(&fList, Master(), &fFont.Font());
    Rows(fFont.Font().Count());
    fList.setCurrentRow(0);
    int clicks = 0;
    // A hit by type-ahead also counts as a click, so whoever listens to itemClicked learns of the
    // new row; a miss must leave the counter alone.
    QObject::connect(&fList, &QListWidget::itemClicked, [&] { ++clicks; });
    QTest::keyClick(&fList, 'A');
    // Case decides: 'A' is U+0041 at glyph 2, 'a' is U+0061 at glyph 3.
    EXPECT_EQ(fList.currentRow(), 2);
    QTest::keyClick(&fList, 'a');
    EXPECT_EQ(fList.currentRow(), 3);
    EXPECT_EQ(clicks, 2);
    // Only letters and digits search; a letter no glyph has beeps.
    QTest::keyClick(&fList, '#');
    EXPECT_EQ(fList.currentRow(), 3);
    EXPECT_FALSE(painter.TypeAhead(QLatin1Char('Z')));
    EXPECT_EQ(fList.currentRow(), 3);
    EXPECT_EQ(clicks, 2);
}

TEST_F(KerningListsTest, TheSystemClassRowShowsNoGlyphAndIsSkippedByTypeAhead)
{
    TListBoxGlyphPainterSingleGroup painter(&fList, Master(), &fFont.Font());
    TGlyphClass *class0 = fFont.Set().GlyphClasses().Class0();
    // With glyph A as a member, the empty square of row 0 comes from the kind of class and not
    // from a lack of glyphs, and typing 'A' would stop at row 0 if it were not skipped.
    class0->AddGlyphByID(2);
    const QList<TGlyphClass *> rows{class0, fFont.Single(2), fFont.AddClass(QStringLiteral("caps"), {2, 5})};
    Rows(int(rows.size()));
    painter.OnGetSingleGroup = [&](TListBoxGlyphPainterSingleGroup &, int aIndex, TGlyphClass *&aGroup,
                                   bool &aFound) {
        // value() gives a null pointer for an index outside the list, which is then reported as
        // not found.
        aGroup = rows.value(aIndex);
        aFound = aGroup != nullptr;
    };
    EXPECT_EQ(CountColor(painter.RenderRow(0, kRow, false), Window(), QRect(0, 0, 40, 40)), 40 * 40);
    EXPECT_GT(CountColor(painter.RenderRow(1, kRow, false), qRgb(0, 0, 0), QRect(0, 0, 40, 40)), 30);
    // A class of several glyphs is drawn in red, a single-glyph class in black.
    EXPECT_GT(CountColor(painter.RenderRow(2, kRow, false), qRgb(255, 0, 0), QRect(0, 0, 40, 40)), 30);
    EXPECT_EQ(painter.HintAt(2), QStringLiteral("@caps"));
    EXPECT_TRUE(painter.TypeAhead(QLatin1Char('A')));
    // Rows 0 to 2 all hold an A; the first after the system class wins.
    EXPECT_EQ(fList.currentRow(), 1);
}

// The pick list.

QStringList Names(const TKernListBoxView &aView)
{
    QStringList names;
    for (int i = 0; i < aView.Count(); ++i)
        names << aView.Items(i)->Name();
    return names;
}

TEST_F(KerningListsTest, PickListFiltersByKindNameAndType)
{
    TGlyphClass *single = fFont.Single(3);
    fFont.AddClass(QStringLiteral("aacute"), {4});
    TKernListBoxView view;
    // In this mode the rows stand for bare glyphs: even "a", which has a single-glyph class,
    // reports no class.
    view.BuildFromKerningSet(fFont.Font(), fFont.Set(), false, fcgGlyphs, fgtAll, QString());
    EXPECT_EQ(Names(view), QStringList({".notdef", "space", "A", "a", "aacute", "V"}));
    for (int i = 0; i < view.Count(); ++i)
        EXPECT_EQ(view.Items(i)->GlyphClass(), nullptr);

    view.BuildFromKerningSet(fFont.Font(), fFont.Set(), false, fcgBoth, fgtAll, QString());
    // Classes come before glyphs and carry an @, which keeps the class "aacute" apart from the
    // glyph "aacute".
    EXPECT_EQ(Names(view), QStringList({"@aacute", ".notdef", "space", "A", "a", "aacute", "V"}));
    EXPECT_EQ(view.Items(4)->GlyphClass(), single);
    EXPECT_EQ(view.IndexOfClass(single), 4);
    EXPECT_EQ(view.ItemByClass(single), view.Items(4));

    view.BuildFromKerningSet(fFont.Font(), fFont.Set(), false, fcgClasses, fgtAll, QString());
    EXPECT_EQ(Names(view), QStringList({"@aacute"}));
    // A single-glyph class not listed as a class is found by its glyph.
    view.BuildFromKerningSet(fFont.Font(), fFont.Set(), false, fcgGlyphs, fgtAll, QString());
    EXPECT_EQ(view.IndexOfClass(single), 3);
    // Unlike IndexOfClass, ItemByClass needs a row that carries the class itself, so it finds
    // nothing among bare glyphs.
    EXPECT_EQ(view.ItemByClass(single), nullptr);

    view.BuildFromKerningSet(fFont.Font(), fFont.Set(), false, fcgBoth, fgtAll, QStringLiteral("a"));
    // "space" holds an a as well; "A" does not.
    EXPECT_EQ(Names(view), QStringList({"@aacute", "space", "a", "aacute"}));

    // The system class is listed only when it is allowed, the type filter is fgtAll and its name
    // contains the text filter; each false row breaks one of these.
    const struct {
        bool allow;
        TFilterGlyphType type;
        QString filter;
        bool listed;
    } class0Rows[] = {
        {true, fgtAll, QString(), true},         {false, fgtAll, QString(), false},
        {true, fgtBase, QString(), false},       {true, fgtAll, QStringLiteral("class"), true},
        {true, fgtAll, QStringLiteral("zz"), false},
    };
    TGlyphClass *class0 = fFont.Set().GlyphClasses().Class0();
    for (const auto &row : class0Rows) {
        SCOPED_TRACE(row.filter.toStdString() + (row.allow ? " allowed" : " not allowed"));
        view.BuildFromKerningSet(fFont.Font(), fFont.Set(), row.allow, fcgBoth, row.type, row.filter);
        EXPECT_EQ(view.ItemByClass(class0) != nullptr, row.listed);
    }
    TKernListBoxView empty;
    EXPECT_EQ(empty.IndexOfClass(class0), -1);
}

TEST_F(KerningListsTest, ClassesWithTheSameFirstGlyphSortByMembersThenListOrder)
{
    fFont.AddClass(QStringLiteral("late"), {5});
    fFont.AddClass(QStringLiteral("pairB"), {2, 4});
    fFont.AddClass(QStringLiteral("small"), {2, 3});
    fFont.AddClass(QStringLiteral("big"), {2, 3, 4});
    fFont.AddClass(QStringLiteral("pairA"), {2, 5});
    TKernListBoxView view;
    // The same view is rebuilt each time: old rows must go, and ties must fall the same way on
    // each run.
    for (int run = 0; run < 3; ++run) {
        view.BuildFromKerningSet(fFont.Font(), fFont.Set(), false, fcgClasses, fgtAll, QString());
        // "late" starts with glyph 5 and goes last. Among those starting with glyph 2, "big" has
        // three members and leads; the three pairs tie at two and keep the order in which they
        // were added.
        EXPECT_EQ(Names(view), QStringList({"@big", "@pairB", "@small", "@pairA", "@late"}));
    }
}

} // namespace
} // namespace vt::otdesigner
