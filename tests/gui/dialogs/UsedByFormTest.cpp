// The Used By dialog lists each composite using any asked-about glyph once
// and leaves the glyphs' other marks alone; its rows draw the glyph, the
// index and the name, shortened to fit.
#include "gui/dialogs/UsedByForm.h"

#include "document/DocumentTestData.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/pages/GlyphPainter.h"
#include "model/outlines/OutlineBase.h"
#include "sfnt/io/OpenTypeImporter.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QListWidget>

using namespace vt;
using namespace vt::dialogs;

// AB uses both A and B, while Bcomp uses B alone. Asking about A and B together finds AB by two
// routes, so a count of 2 shows that it is listed once; a row per use would give 3.
TEST(UsedByForm, ListsEachUserOnceAndKeepsOtherFlags)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    TGlyphContainer *a = test::AddMapped(font, QStringLiteral("A"));
    TGlyphContainer *b = test::AddMapped(font, QStringLiteral("B"));
    TGlyphContainer *both = test::AddMapped(font, QStringLiteral("AB"));
    both->Layers().AddMaster(font.FontMasters().DefaultMaster());
    both->MainOutline()->AddGlyphMember(a);
    both->MainOutline()->AddGlyphMember(b);
    TGlyphContainer *onlyB = test::AddMapped(font, QStringLiteral("Bcomp"));
    onlyB->Layers().AddMaster(font.FontMasters().DefaultMaster());
    onlyB->MainOutline()->AddGlyphMember(b);
    font.EndUpdate(false);
    // The marks are set before the dialog searches, one on an asked-about glyph and one on a glyph
    // it will list, so a search that cleared or reused them would fail the checks below.
    a->fFlags.Include(gfMatch);
    both->fFlags.Include(gfUVS);

    TUsedByForm form(nullptr, font);
    form.Initialize({a->GetGlyphIndex(), b->GetGlyphIndex()});
    ASSERT_EQ(form.lbGlyphs->count(), 2);
    // Each row carries its glyph index as user data, and NewSelectedGlyph answers with the index
    // of the current row.
    EXPECT_EQ(form.lbGlyphs->item(0)->data(Qt::UserRole).toInt(), both->GetGlyphIndex());
    EXPECT_EQ(form.lbGlyphs->item(1)->data(Qt::UserRole).toInt(), onlyB->GetGlyphIndex());
    EXPECT_TRUE(a->fFlags.Contains(gfMatch));
    EXPECT_TRUE(both->fFlags.Contains(gfUVS));
    form.lbGlyphs->setCurrentRow(1);
    EXPECT_EQ(form.NewSelectedGlyph(), onlyB->GetGlyphIndex());

    // No glyph uses AB. The second call on the same form must therefore drop the two old rows, and
    // with no row left the answer is -1.
    form.Initialize({both->GetGlyphIndex()});
    EXPECT_EQ(form.lbGlyphs->count(), 0);
    EXPECT_EQ(form.NewSelectedGlyph(), -1);
}

namespace {

// Pixels of aImage's column range [aLeft, aRight) that are not its background.
int InkPixels(const QImage &aImage, int aLeft, int aRight)
{
    // The top right pixel serves as the background, so that corner must be free of ink. The column
    // range must lie within the image.
    const QRgb background = aImage.pixel(aImage.width() - 1, 0);
    int ink = 0;
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = aLeft; x < aRight; ++x)
            ink += aImage.pixel(x, y) != background ? 1 : 0;
    return ink;
}

} // namespace

TEST(UsedByForm, RowsDrawTheGlyphTheIndexAndTheShortenedName)
{
    TFontContainer font;
    TOpenTypeImporter importer(font);
    importer.ImportFromFile(test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")));
    const int a = font.GlyphIndexByName(QStringLiteral("A"));
    ASSERT_GE(a, 0);
    TUsedByForm form(nullptr, font);
    form.Initialize({a});
    ASSERT_GT(form.lbGlyphs->count(), 0) << "Aacute and its kin use A";
    auto *painter = dynamic_cast<otdesigner::TAbstractGlyphPainter *>(form.lbGlyphs->itemDelegate());
    ASSERT_NE(painter, nullptr);
    const QImage row = painter->RenderRow(0, QSize(400, 40), false).copy();
    EXPECT_GT(InkPixels(row, 0, 40), 40) << "the glyph";
    EXPECT_GT(InkPixels(row, 64, 130), 10) << "the index";
    EXPECT_GT(InkPixels(row, 144, 300), 10) << "the name";
    // The range is one column wide and 40 pixels high, so more than 30 differing pixels mean a
    // nearly unbroken vertical line.
    EXPECT_GT(InkPixels(row, 60, 61), 30) << "the separator";

    const QFontMetrics metrics(form.font());
    const QString longName(200, QLatin1Char('m'));
    const QString shortened = ShortenedToWidth(longName, metrics, 100);
    // The result must be a plain beginning of the name, so an added ellipsis would fail. Together
    // with the next two checks it must also be the longest that fits: one more m exceeds 100
    // pixels.
    EXPECT_TRUE(longName.startsWith(shortened));
    EXPECT_LE(metrics.horizontalAdvance(shortened), 100);
    EXPECT_GT(metrics.horizontalAdvance(shortened + QLatin1Char('m')), 100);
    EXPECT_EQ(ShortenedToWidth(QStringLiteral("A"), metrics, 100), "A");
}
