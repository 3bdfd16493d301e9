// Colour layers and palettes: the current palette and entry, the default
// palette, entry renumbering, the best entry for a new layer, the palette
// records, drawing, and the colour layers' SVG document.
#include "DocumentTestData.h"

#include "document/FontContainer.h"
#include "document/FontPalettes.h"
#include "framework/Exception.h"
#include "model/variations/VariationTestHelpers.h"
#include "support/FuzzMutation.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <random>

using namespace vt;
using namespace vt::test;

namespace {

// A closed square of lines, aSize wide, at (aLeft, aBottom).
void AddSquare(TGlyphContainer *aGlyph, double aLeft, double aBottom, double aSize)
{
    // The corners run clockwise with y pointing up: lower left, upper left, upper right, lower
    // right. The SVG test expects its paths in the opposite direction, so changing this order
    // changes what that test proves.
    TContour &c = aGlyph->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
    c.AddNewPointDouble(aLeft, aBottom, true);
    c.AddNewPointDouble(aLeft, aBottom + aSize, true);
    c.AddNewPointDouble(aLeft + aSize, aBottom + aSize, true);
    c.AddNewPointDouble(aLeft + aSize, aBottom, true);
}

// A font with the layer glyphs "square" (0..100) and "small" (50..100), a
// glyph "empty" without outline elements, and "color" to carry layers; one
// palette: entry 0 red at alpha 128, entry 1 opaque #FF7B00, entry 2 green.
struct ColorFont {
    TFontContainer font;
    TGlyphContainer *square = nullptr, *small = nullptr, *empty = nullptr, *color = nullptr;

    ColorFont()
    {
        font.Init(false, 0);
        font.Palettes() = {TFontPalette{{0x80FF0000u, 0xFFFF7B00u, 0xFF00FF00u}}};
        // The update stays open for the whole life of the fixture; the destructor closes it.
        font.BeginUpdate();
        square = font.AddGlyph(QStringLiteral("square"));
        small = font.AddGlyph(QStringLiteral("small"));
        empty = font.AddGlyph(QStringLiteral("empty"));
        color = font.AddGlyph(QStringLiteral("color"));
        // "empty" is left out on purpose: it gets neither a master layer here nor a contour below,
        // which makes it the case of a layer glyph with nothing to draw.
        for (TGlyphContainer *g : {square, small, color})
            g->Layers().AddMaster(font.FontMasters().DefaultMaster());
        AddSquare(square, 0, 0, 100);
        AddSquare(small, 50, 50, 50);
        // Building the glyphs raises change states. They are cleared last, so a state a test finds
        // later comes from the test's own calls.
        for (TGlyphContainer *g : {square, small, empty, color})
            g->ResetStates();
    }
    ~ColorFont() { font.EndUpdate(false); }

    // Lists the palette entries of the layers of "color" in layer order, so one comparison checks
    // both the numbering and the order.
    QList<qint32> Entries() const
    {
        QList<qint32> entries;
        for (const TColorGlyph &c : color->ColorGlyphs())
            entries << c.fPaletteEntryIndex;
        return entries;
    }
};

} // namespace

TEST(FontPalettes, AFontWithoutPalettesAnswersWithoutRaising)
{
    TFontContainer font;
    font.Init(false, 0);
    font.BeginUpdate();
    EXPECT_EQ(font.PaletteColorsCount(), 0);
    EXPECT_EQ(font.ColorPaletteIndex(), 0);
    EXPECT_EQ(font.ColorPaletteEntryIndex(), 0);
    // The id 0xFFFF is valid even without palettes, while 0 needs a palette to exist.
    EXPECT_TRUE(font.ValidPaletteId(0xFFFF));
    EXPECT_FALSE(font.ValidPaletteId(0));
    // Most fonts have no palettes: no exception, palette 0, entry 0, and the
    // foreground colour as the best entry.
    font.SetColorPaletteEntryIndex(5);
    // Entry 5 was just asked for although no palette could hold it; after the reset both indexes
    // must read 0.
    EXPECT_NO_THROW(font.ResetPaletteSelection());
    EXPECT_EQ(font.ColorPaletteIndex(), 0);
    EXPECT_EQ(font.ColorPaletteEntryIndex(), 0);
    EXPECT_EQ(font.GetBestColorIndex(0), 0xFFFF);
    // The glyph index is checked even when there is no palette to search: Count() is one past the
    // last glyph and raises, where glyph 0 above got the foreground entry.
    EXPECT_THROW(font.GetBestColorIndex(font.Count()), EArgumentOutOfRangeException);

    font.InitPalette();
    ASSERT_EQ(font.Palettes().size(), 1u);
    const TFontPalette &palette = font.Palettes().front();
    EXPECT_EQ(palette.Count(), 19);
    EXPECT_EQ(palette.fColors.at(5), 0xFFFF7B00u);
    EXPECT_EQ(palette.fColors.at(18), 0xFFFF67B2u);
    EXPECT_EQ(palette.fForegroundColor, 0xFF000000u);
    EXPECT_EQ(palette.fBackgroundColor, 0xFFFFFFFFu);
    EXPECT_EQ(font.ColorPaletteEntryIndex(), 14);
    EXPECT_EQ(palette.fColors.at(14), 0xFF0040FFu);
    // No colour layer paints glyph 0, so the answer falls back on the palette and is the same blue
    // entry that InitPalette made current.
    EXPECT_EQ(font.GetBestColorIndex(0), 14);
    font.EndUpdate(false);
}

TEST(FontPalettes, ClosestColourAndColourOfAnEntry)
{
    // The first wanted colour, 070700, differs from entry 1 by 3 in red and 7 in green, from entry
    // 2 by 7 and 3, and from entry 0 by 7 in both, which makes the tie. Entry 3 has alpha 0 and is
    // still found, since only red, green and blue are compared.
    const TFontPalette palette{{0xFF000000u, 0xFF0A0000u, 0xFF000A00u, 0x00FFFFFFu}, 0xFF123456u};
    struct Case {
        TAlphaColor wanted;
        int entry;
    } cases[] = {
        {0xFF070700u, 1}, // equally near 1 and 2: the lower wins
        {0xFF000001u, 0},
        {0x00FFFFFEu, 3}, // alpha is ignored
        {0xFF000900u, 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(palette.FindClosestColor(c.wanted), c.entry) << std::hex << c.wanted;
    // An empty palette also answers 0, so a result of 0 does not prove that entry 0 exists.
    EXPECT_EQ(TFontPalette{}.FindClosestColor(0xFF0000FFu), 0);

    EXPECT_EQ(palette.GetColor(3), 0x00FFFFFFu);
    // 0xFFFF is not a position in the list but stands for the palette's own foreground colour.
    // Other indexes outside the list, such as 4 and -1 here, give opaque black instead of raising.
    EXPECT_EQ(palette.GetColor(0xFFFF), 0xFF123456u);
    EXPECT_EQ(palette.GetColor(4), 0xFF000000u);
    EXPECT_EQ(palette.GetColor(-1), 0xFF000000u);
}

TEST(FontPalettes, CurrentPaletteAndEntryFollowWhatIsLeft)
{
    ColorFont f;
    // With one palette, position 1 appends. The colour values do not matter, but the count does:
    // both palettes have three entries, so entry 2 exists in either.
    f.font.InsertPalette(1).fColors = {1, 2, 3};
    // Two palettes exist now, so 3 lies beyond even the appending position.
    EXPECT_THROW(f.font.InsertPalette(3), EArgumentOutOfRangeException);
    f.font.SetColorPaletteIndex(1);
    f.font.SetColorPaletteEntryIndex(2);
    EXPECT_EQ(f.font.ColorPaletteIndex(), 1);
    f.font.DeletePalette(1);
    // The current palette itself was deleted, so the selection falls back to palette 0. Entry 2
    // survives because that palette has three entries too.
    EXPECT_EQ(f.font.ColorPaletteIndex(), 0);
    EXPECT_EQ(f.font.ColorPaletteEntryIndex(), 2);
    f.font.DeletePaletteColor(2);
    // Two entries are left after the deletion, so the current entry 2 no longer exists and becomes
    // 0.
    EXPECT_EQ(f.font.ColorPaletteEntryIndex(), 0);
    f.font.SetColorPaletteEntryIndex(0xFFFF);
    // The foreground entry can be made current although it exceeds the number of colours.
    EXPECT_EQ(f.font.ColorPaletteEntryIndex(), 0xFFFF);
    EXPECT_THROW(f.font.DeletePalette(1), EArgumentOutOfRangeException);
}

TEST(FontPalettes, EntryInsertionAndDeletionRenumberEveryLayer)
{
    ColorFont f;
    f.font.Palettes().front().fColors = QList<TAlphaColor>(7, 0xFF000000u);
    f.font.InsertPalette(1).fColors = QList<TAlphaColor>(7, 0xFFFFFFFFu);
    for (qint32 entry : {1, 2, 5, 0xFFFF})
        f.color->EditColorGlyphs().Add(f.square, entry);

    f.font.InsertPaletteColor(2, 0xFF123456u);
    // Entries from the insertion point on move up by one: 2 becomes 3 and 5 becomes 6. Entry 1
    // lies below it and stays, and 0xFFFF must not be shifted, as it is no position in the
    // palette.
    EXPECT_EQ(f.Entries(), (QList<qint32>{1, 3, 6, 0xFFFF}));
    // An entry number means the same position in all palettes, so the new colour goes into both of
    // them, not just the current one.
    for (const TFontPalette &palette : f.font.Palettes()) {
        EXPECT_EQ(palette.Count(), 8);
        EXPECT_EQ(palette.fColors.at(2), 0xFF123456u);
    }

    f.font.DeletePaletteColor(2);
    // The deletion is the exact reverse here, because no layer used the inserted entry 2.
    EXPECT_EQ(f.Entries(), (QList<qint32>{1, 2, 5, 0xFFFF}));
    f.font.DeletePaletteColor(2);
    // The layer of the deleted entry keeps it; callers find such layers first.
    EXPECT_EQ(f.Entries(), (QList<qint32>{1, 2, 4, 0xFFFF}));
    for (const TFontPalette &palette : f.font.Palettes())
        EXPECT_EQ(palette.Count(), 6);
    TGlyphContainerList users;
    // The layer that began at entry 5 is at 4 after the second deletion, so the search has to find
    // "color" under its new number.
    EXPECT_TRUE(f.font.ColorInUse(4, users));
    EXPECT_EQ(users, TGlyphContainerList{f.color});

    // An entry outside a palette changes nothing anywhere.
    EXPECT_THROW(f.font.InsertPaletteColor(7, 0), EArgumentOutOfRangeException);
    // Six entries are left, 0 to 5. Index 6 is the first that cannot be deleted, and the 7 above
    // is beyond the end even for an insertion. The count of the last palette shows that the
    // refusal came before it was altered.
    EXPECT_THROW(f.font.DeletePaletteColor(6), EArgumentOutOfRangeException);
    EXPECT_EQ(f.font.Palettes().back().Count(), 6);
}

TEST(FontPalettes, BestEntryIsTheFirstLayerThatPaintsTheGlyph)
{
    ColorFont f;
    f.font.Palettes().front().fColors = QList<TAlphaColor>(8, 0xFF000000u);
    f.font.Palettes().front().fColors[6] = 0xFF0000F0u;
    f.empty->EditColorGlyphs().Add(f.small, 7);
    f.color->EditColorGlyphs().Add(f.small, 3);
    // Both "empty" and "color" paint "small". "empty" was added to the font first, so its layer is
    // met first and entry 7 wins over 3.
    EXPECT_EQ(f.font.GetBestColorIndex(f.small->GetGlyphIndex()), 7);
    // No layer paints "square", so the palette decides: entry 6 is the only one that is not black,
    // and it is close to blue. Entry 6 was never selected, so this is a search and not the current
    // entry.
    EXPECT_EQ(f.font.GetBestColorIndex(f.square->GetGlyphIndex()), 6);
    f.font.ClearColorGlyphs();
    EXPECT_TRUE(f.color->ColorGlyphs().IsEmpty());
    EXPECT_TRUE(f.empty->ColorGlyphs().IsEmpty());
}

TEST(FontPalettes, RecordsRoundTripInBothVersions)
{
    TPalettesList list{TFontPalette{{0x80FF0000u, 0x00000000u, 0xFF102030u}, 0x11223344u, 0x55667788u},
                       TFontPalette{{0xFFFFFFFFu, 0x01020304u, 0u}}};
    const QByteArray current = Written([&](QIODevice &s) { list.SaveToStream(s); });
    // The record begins with the palette count in two bytes, high byte first. Then each palette
    // has its colour count, foreground and background in four bytes each, low byte first, so
    // 0x11223344 is stored as 44332211. The colours follow after these 14 bytes.
    EXPECT_EQ(current.left(14).toHex(), QByteArray("0002030000004433221188776655"));
    // 20 is the first version tested with the current layout and 24 a later one with the same
    // layout; 19 below still selects the older record.
    for (int version : {20, 24}) {
        QBuffer in;
        in.setData(current);
        in.open(QIODevice::ReadOnly);
        // The list starts with a palette of its own, so equality also proves that loading replaces
        // the old content instead of appending to it.
        TPalettesList read{TFontPalette{{1}}};
        read.LoadFromStream(in, version);
        EXPECT_EQ(read, list) << version;
        // The reader must stop exactly at the end of the record, or whatever follows it in a
        // stream would be read from the wrong place.
        EXPECT_TRUE(in.atEnd());
    }

    // The older record: big-endian, Windows colours for foreground and
    // background (a plain blue and the window system colour), made opaque.
    const QByteArray older = QByteArray::fromHex("0001" "0002" "00FF0000" "FF000005" "80FF0000" "00102030");
    QBuffer in;
    in.setData(older);
    in.open(QIODevice::ReadOnly);
    TPalettesList read;
    read.LoadFromStream(in, 19);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].fColors, (QList<TAlphaColor>{0x80FF0000u, 0x00102030u}));
    EXPECT_EQ(read[0].fForegroundColor, 0xFF0000FFu);
    EXPECT_EQ(read[0].fBackgroundColor, 0xFFFFFFFFu);
    // A Windows colour keeps red in the lowest byte, so 0x00332211 has red 11, green 22 and blue
    // 33 and comes out as 0xFF112233. In the next line the top byte FF marks a system colour
    // chosen by its index, so there the low bytes are not channels.
    EXPECT_EQ(WindowsColorToAlphaColor(0x00332211), 0xFF112233u);
    EXPECT_EQ(WindowsColorToAlphaColor(qint32(0xFF000008)), 0xFF000000u);

    // The font reads the older record for version 1 of its own records and
    // chooses the entry nearest to blue afterwards.
    TFontContainer font;
    font.Init(false, 0);
    // The first read left the buffer at its end, so it has to be rewound before the font reads the
    // same bytes.
    in.seek(0);
    font.LoadPalettesFromStream(in, 1);
    EXPECT_EQ(font.Palettes(), read);
    // Against pure blue, entry 1 (102030) is off by 16, 32 and 207, while entry 0 (FF0000) is off
    // by 255 in both red and blue. Entry 1 is therefore the nearer one.
    EXPECT_EQ(font.ColorPaletteEntryIndex(), 1);
    const QByteArray saved = Written([&](QIODevice &s) { font.SavePalettesToStream(s); });
    QBuffer again;
    again.setData(saved);
    again.open(QIODevice::ReadOnly);
    // The font writes the current layout, which its own record version 2 selects; reading it back
    // as version 1 would take it for the older record.
    font.LoadPalettesFromStream(again, 2);
    EXPECT_EQ(font.Palettes(), read);
}

TEST(FontPalettes, DamagedCountsAreRefusedBeforeAllocating)
{
    // Each case has 14 bytes. In the last one 65535 palettes are announced with 12 bytes left,
    // which is room for the fixed fields of a single palette.
    const QByteArray cases[] = {
        QByteArray::fromHex("0001" "FFFFFF7F" "00000000" "00000000"), // huge colour count
        QByteArray::fromHex("0001" "FFFFFFFF" "00000000" "00000000"), // negative colour count
        QByteArray::fromHex("FFFF" "00000000" "00000000" "00000000"), // more palettes than bytes
    };
    for (const QByteArray &bytes : cases) {
        TPalettesList list;
        EXPECT_THROW(ReadFrom(bytes, [&](QIODevice &s) { list.LoadFromStream(s, 20); }), EStreamReadError)
            << bytes.toHex().constData();
    }

    // Cut and mutated records of both forms end or raise the program's own
    // errors, and never allocate what the bytes cannot hold.
    const TPalettesList sample{DefaultFontPalette(), TFontPalette{{0x80FF0000u}}};
    const QByteArray current = Written([&](QIODevice &s) { sample.SaveToStream(s); });
    const QByteArray older = QByteArray::fromHex("0002" "0002" "00FF0000" "FF000005" "80FF0000" "00102030"
                                                 "0000" "00000000" "00000000");
    // The fixed seed repeats the same mutations on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        // Odd rounds mutate the older record and even ones the current record, 1000 of each, and
        // the version passed below has to match the form chosen.
        const bool old = i % 2;
        TPalettesList list;
        // A mutated record may still be readable, so no error is demanded. Only the program's own
        // Exception is caught: a std::bad_alloc from an oversized allocation would escape and fail
        // the test.
        try {
            ReadFrom(MutateSample(rng, old ? older : current), [&](QIODevice &s) { list.LoadFromStream(s, old ? 19 : 20); });
        } catch (const Exception &) {
        }
    }
}

TEST(ColorGlyphs, EveryChangeAndSelectionChangeIsReported)
{
    ColorFont f;
    // The glyph hands selection changes on to its layers, before its colour
    // layers are made and after.
    f.square->ColorGlyphSelection().AddSelection(0);
    EXPECT_TRUE(f.square->Layers().DefaultMaster()->States().Contains(lsSelectionChanged));
    TColorGlyphs &layers = f.color->EditColorGlyphs();
    f.color->ColorGlyphSelection().AddSelection(0);
    EXPECT_TRUE(f.color->Layers().DefaultMaster()->States().Contains(lsSelectionChanged));
    f.color->ColorGlyphSelection().Clear();
    // The states raised by the selection above are cleared before the callbacks are set, so both
    // counters and the state checks start from nothing.
    layers.ResetStates();

    int changes = 0, selections = 0;
    layers.SetOnChange([&] { ++changes; });
    layers.SetOnSelectionChange([&] { ++selections; });
    layers.Add(f.square, 0);
    layers.Add(f.small, 1);
    layers.Insert(0, f.empty, 2);
    // Three edits, three reports. The insertion at 0 moved the others up, so the order is now
    // "empty", "square", "small".
    EXPECT_EQ(changes, 3);
    // Moving layer 0 to position 2 gives "square", "small", "empty". Index 1 in the next edit is
    // therefore "small", and the later Delete(2) removes "empty".
    layers.ChangeGlyphOrder(0, 2);
    EXPECT_EQ(layers.Items(2).fGlyph, f.empty);
    EXPECT_EQ(layers.Items(0).fGlyph, f.square);
    layers.SetPaletteEntryIndex(1, 0xFFFF);
    EXPECT_EQ(layers.Items(1).fPaletteEntryIndex, 0xFFFF);
    layers.Delete(2);
    EXPECT_EQ(changes, 6);
    EXPECT_TRUE(layers.Contains(f.small));
    EXPECT_FALSE(layers.Contains(f.empty));
    // Two layers are left. Indexes 2 and -1 are outside for access, deletion, moving and
    // recolouring, and 3 is outside for an insertion, which may go one past the last.
    const std::vector<std::function<void()>> outside = {
        [&] { layers.Delete(2); }, [&] { layers.Insert(3, f.small, 0); }, [&] { layers.SetPaletteEntryIndex(-1, 0); },
        [&] { layers.ChangeGlyphOrder(0, 2); }, [&] { layers.Items(2); }};
    for (const auto &bad : outside)
        EXPECT_THROW(bad(), EArgumentOutOfRangeException);
    // A refused call must not report a change, so the count stays at the six edits that succeeded.
    EXPECT_EQ(changes, 6);

    // Edits to the layers and changes of the selection are tracked apart: six edits have not
    // raised the selection state.
    EXPECT_FALSE(layers.States().Contains(lsSelectionChanged));
    f.color->ColorGlyphSelection().AddSelection(1);
    EXPECT_EQ(selections, 1);
    EXPECT_TRUE(layers.States().Contains(lsSelectionChanged));
    layers.ResetStates();
    EXPECT_TRUE(layers.States().IsEmpty());

    TColorGlyphs &copy = f.empty->EditColorGlyphs();
    // The target gets a layer of its own first. The count of 2 after Assign, and not 3, shows that
    // the old layer was replaced.
    copy.Add(f.color, 2);
    copy.Assign(layers);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Items(1).fGlyph, f.small);
    EXPECT_EQ(copy.Items(1).fPaletteEntryIndex, 0xFFFF);

    // This asks about the glyphs the layers paint, not the list itself. It turns true when the
    // outline of "small" changes although no layer was edited.
    EXPECT_FALSE(layers.HasMemberChanges());
    f.small->ChangeStates({gsOutlineChanged}, {});
    EXPECT_TRUE(layers.HasMemberChanges());
}

TEST(ColorGlyphs, BoundingBoxIsTheUnionOfTheLayers)
{
    ColorFont f;
    // Without layers the box is the default rectangle and not an error.
    EXPECT_EQ(f.color->ColorGlyphs().GetBoundingBox(nullptr), TDoubleRect{});
    f.color->EditColorGlyphs().Add(f.small, 0);
    const TDoubleRect small = f.color->ColorGlyphs().GetBoundingBox(nullptr);
    EXPECT_EQ(small, f.small->MainOutline()->BoundingBoxInk());
    // "small" now reaches from -20 to 100 across but only from 10 to 100 upwards. The union needs
    // both glyphs: -20 comes from "small" and the lower edge 0 from "square".
    AddSquare(f.small, -20, 10, 10);
    // The points went straight into a contour, so the outline's boxes are calculated anew before
    // the union reads them.
    f.small->MainOutline()->CalcBoundingBoxes();
    f.color->EditColorGlyphs().Add(f.square, 1);
    const TDoubleRect both = f.color->ColorGlyphs().GetBoundingBox(nullptr);
    // Taking the minimum and maximum keeps the check independent of whether Top or Bottom holds
    // the larger y.
    EXPECT_EQ(std::min(both.Left, both.Right), -20);
    EXPECT_EQ(std::max(both.Left, both.Right), 100);
    EXPECT_EQ(std::min(both.Top, both.Bottom), 0);
    EXPECT_EQ(std::max(both.Top, both.Bottom), 100);
}

TEST(ColorGlyphs, LayersArePaintedInOrderWithTheirPaletteColours)
{
    ColorFont f;
    f.color->EditColorGlyphs().Add(f.square, 1);  // #FF7B00 below
    f.color->EditColorGlyphs().Add(f.small, 2);   // green above, in the upper right quarter
    f.color->EditColorGlyphs().Add(f.small, 40);  // no such entry: opaque black, drawn last
    QImage canvas(100, 100, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    TOutlineDrawOptions options;
    options.InitEx(96);
    options.FillOutline = true;
    options.DrawLine = false;
    options.FillBackground = true;
    options.BackgroundColor = 0xFFFFFFFFu;
    TOutlinePositionScaleTransformData transform;
    // With this origin and scale 1 a font point (x, y) lands on pixel (x, 100 - y). Pixel (20, 80)
    // is the point (20, 20), inside "square" only, and (80, 20) is (80, 80), inside both glyphs.
    transform.Origin = QPointF(0, 100);
    transform.Scale = 1;
    f.color->ColorGlyphs().DrawOnBitmap(canvas, options, f.font.Palettes().front(), transform);
    EXPECT_EQ(canvas.pixel(20, 80), 0xFFFF7B00u);
    EXPECT_EQ(canvas.pixel(80, 20), 0xFF000000u);

    // The background comes with the first layer only, so later layers do
    // not paint over the earlier ones; without layers only the background.
    f.color->EditColorGlyphs().Delete(2);
    // The canvas is not cleared between the drawings. The black of the deleted layer disappears
    // because the background and the remaining layers are painted over it.
    f.color->ColorGlyphs().DrawOnBitmap(canvas, options, f.font.Palettes().front(), transform);
    EXPECT_EQ(canvas.pixel(20, 80), 0xFFFF7B00u);
    EXPECT_EQ(canvas.pixel(80, 20), 0xFF00FF00u);
    f.color->EditColorGlyphs().Clear();
    f.color->ColorGlyphs().DrawOnBitmap(canvas, options, f.font.Palettes().front(), transform);
    EXPECT_EQ(canvas.pixel(20, 80), 0xFFFFFFFFu);
}

TEST(ColorGlyphsSvg, TwoLayersByteForByte)
{
    ColorFont f;
    f.color->EditColorGlyphs().Add(f.square, 0xFFFF);
    f.color->EditColorGlyphs().Add(f.small, 0); // #FF0000 at alpha 128
    f.color->EditColorGlyphs().Add(f.empty, 1); // no outline elements: no path
    // The outlines turn cubic, which also turns them counter-clockwise.
    const char *const square = "<path d=\"M100 0l0 100-100 0 0-100 100 0 z\" ";
    const char *const small = "<path d=\"M100 50l0 50-50 0 0-50 50 0 z\" ";
    // SVG counts y downwards and the font upwards, so the group flips the axis and the paths can
    // keep font coordinates.
    const QByteArray head = "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\">"
                            "<g transform=\"scale(1,-1)\">\r\n";
    struct Case {
        bool variables, singleLine;
        QByteArray second;
    } cases[] = {
        {false, false, "fill=\"#FF0000\" fill-opacity=\"0.50196078\"/>"},
        {true, false, "fill=\"var(--color0, #FF0000)\" fill-opacity=\"0.50196078\"/>"},
        {false, true,
         "fill=\"none\" stroke=\"#FF0000\" stroke-opacity=\"0.50196078\" stroke-width=\"31\" "
         "stroke-linecap=\"round\" stroke-linejoin=\"round\"/>"},
    };
    // The opacity is the entry's alpha over 255: 128 / 255 = 0.50196078. With variables the colour
    // is written as the fallback of a CSS variable numbered by the entry, and the foreground layer
    // stays currentColor in all three cases.
    for (const Case &c : cases) {
        const QByteArray first =
            c.singleLine ? "fill=\"none\" stroke=\"currentColor\" stroke-width=\"31\" stroke-linecap=\"round\" "
                           "stroke-linejoin=\"round\"/>"
                         : "fill=\"currentColor\"/>";
        // The last two arguments are the palette index and the stroke width; 31 shows up only in
        // the single-line case. Each conversion replaces the document of the one before.
        f.color->ConvertCOLRtoSVG(c.variables, c.singleLine, 0, 31);
        EXPECT_EQ(f.color->ColorSVGDocument().toStdString(),
                  (head + square + first + "\r\n" + small + c.second + "\r\n" + "</g></svg>\r\n").toStdString());
    }
    EXPECT_TRUE(f.color->fStates.Contains(gsPropertyChanged));

    // An opaque entry has no opacity; the font-wide form uses the current
    // palette and units per em div 32.
    f.color->EditColorGlyphs().SetPaletteEntryIndex(1, 1);
    // The width of 64 is what an em of 2048 units gives: 2048 / 32. The search text has
    // stroke-width directly after the colour, so a stroke-opacity between them would fail the
    // check.
    EXPECT_TRUE(f.font.ColorGlyphToSVG(f.color->GetGlyphIndex(), false, true)
                    .contains("stroke=\"#FF7B00\" stroke-width=\"64\" "));
}

TEST(ColorGlyphsSvg, BadPaletteOrEntryNeverEmptiesTheDocument)
{
    ColorFont f;
    f.color->EditColorGlyphs().Add(f.square, 7); // beyond the palette's three entries
    f.color->SetColorSVGDocument("<svg/>");
    // A palette the font lacks is refused before the document is touched.
    EXPECT_THROW(f.color->ConvertCOLRtoSVG(false, false, 1, 31), EArgumentOutOfRangeException);
    EXPECT_EQ(f.color->ColorSVGDocument(), QByteArray("<svg/>"));
    // An entry the palette lacks paints the foreground colour.
    f.color->ConvertCOLRtoSVG(false, false, 0, 31);
    // The SVG differs from the bitmap drawing here: an entry beyond the palette becomes
    // currentColor, while drawing paints it opaque black.
    EXPECT_TRUE(f.color->ColorSVGDocument().contains("fill=\"currentColor\"/>"));
    // Foreground layers need no palette at all.
    f.color->EditColorGlyphs().SetPaletteEntryIndex(0, 0xFFFF);
    f.font.Palettes().clear();
    EXPECT_NO_THROW(f.color->ConvertCOLRtoSVG(false, false, 0, 31));
}

TEST(ColorGlyphsSvg, FontWideConversionKeepsExistingDocuments)
{
    ColorFont f;
    f.color->EditColorGlyphs().Add(f.square, 1);
    f.small->EditColorGlyphs().Add(f.square, 1);
    f.small->SetColorSVGDocument("<svg id=\"kept\"/>");
    // Storing a document or layers may itself mark a glyph, so the states are cleared to let the
    // last checks see only what the conversion marked.
    for (TGlyphContainer *g : {f.square, f.small, f.color})
        g->ResetStates();
    f.font.ConvertCOLRtoSVG(false, false);
    EXPECT_EQ(f.small->ColorSVGDocument(), QByteArray("<svg id=\"kept\"/>"));
    EXPECT_TRUE(f.color->ColorSVGDocument().contains("fill=\"#FF7B00\"/>"));
    // A glyph without layers ends with an empty document, still marked.
    EXPECT_TRUE(f.square->ColorSVGDocument().isEmpty());
    EXPECT_TRUE(f.square->fStates.Contains(gsPropertyChanged));
    // A glyph that already has a document is skipped entirely: neither its content nor its state
    // is touched.
    EXPECT_FALSE(f.small->fStates.Contains(gsPropertyChanged));
}

// The glyph "color" has its own square and two colour layers: "square" in
// entry 1 (#FF7B00) and "small" in the foreground entry (blue here); its
// master layer draws by the mode the options ask for, normalised.
TEST(ColorGlyphs, LayerDrawsByTheNormalisedMode)
{
    struct Case {
        const char *label;
        TGlyphDrawMode mode;
        int palette;
        bool svgOnly;
        TAlphaColor lowerLeft, upperRight, leftEdge;
    };
    // The colours name what was painted: grey is the glyph's own fill, magenta the outline pen,
    // orange and blue the two layers, green the document, and white the untouched canvas.
    constexpr TAlphaColor white = 0xFFFFFFFFu, grey = 0xFF808080u, orange = 0xFFFF7B00u, blue = 0xFF0000FFu,
                          magenta = 0xFFFF00FFu, green = 0xFF00FF00u;
    const Case cases[] = {
        {"auto: the layers in their colours", gdmColorIfAvailable, 0, false, orange, blue, orange},
        {"colr", gdmColorCOLR, 0, false, orange, blue, orange},
        {"development: the layers outlined too", gdmColorDev, 0, false, orange, blue, magenta},
        {"no such palette: nothing", gdmColorCOLR, 3, false, white, white, white},
        {"monochrome: the glyph's own outline", gdmMonochrome, 0, false, grey, grey, magenta},
        {"svg asked of a glyph without a document", gdmColorSVG, 0, false, white, white, white},
        {"auto with only a document", gdmColorIfAvailable, 0, true, green, green, green},
    };
    // Each case gets a new font, because the layers or the document of one case would change what
    // the next one draws.
    for (const Case &c : cases) {
        ColorFont f;
        f.font.Palettes().front().fForegroundColor = blue;
        AddSquare(f.color, 0, 0, 100);
        // The rectangle spans y from -100 to 0 in SVG, where y runs down, and so covers the same
        // area as the font square from 0 to 100.
        if (c.svgOnly)
            f.color->SetColorSVGDocument("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect x=\"0\" y=\"-100\" "
                                         "width=\"100\" height=\"100\" fill=\"#00FF00\"/></svg>");
        else {
            f.color->EditColorGlyphs().Add(f.square, 1);
            f.color->EditColorGlyphs().Add(f.small, 0xFFFF);
        }
        QImage canvas(120, 120, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        TOutlineDrawOptions options;
        options.InitEx(96);
        options.GlyphDrawMode = c.mode;
        options.PaletteIndex = c.palette;
        options.FillOutline = true;
        options.FillColor = grey;
        // The pen is switched on in all cases, yet only the development and monochrome cases
        // expect magenta at the edge. The other colour modes must leave the layers without an
        // outline.
        options.DrawLine = true;
        options.LineColor = magenta;
        options.PenWidth = 3;
        TOutlinePositionScaleTransformData transform;
        // The origin leaves a margin of 10 pixels, so a font point (x, y) lands on (x + 10, 110 -
        // y). The pixels read below are the points (20, 20) in "square" only, (80, 80) in both
        // squares, and (0, 20) on the left edge, under the 3 wide pen.
        transform.Origin = QPointF(10, 110);
        transform.Scale = 1;
        f.color->Layers().DefaultMaster()->DrawOnBitmap(canvas, options, transform);
        EXPECT_EQ(canvas.pixel(30, 90), c.lowerLeft) << c.label;
        EXPECT_EQ(canvas.pixel(90, 30), c.upperRight) << c.label;
        EXPECT_EQ(canvas.pixel(10, 90), c.leftEdge) << c.label;
    }
}

TEST(ColorGlyphs, ALayerPaintingItsOwnGlyphDrawsItOnce)
{
    // Entry 0 is half-transparent red: painted twice it would come out darker.
    QRgb once = 0, self = 0;
    // Both rounds paint the same square with the same entry. First the layer names another glyph,
    // then the very glyph that carries the layer.
    for (bool own : {false, true}) {
        ColorFont f;
        AddSquare(f.color, 0, 0, 100);
        f.color->EditColorGlyphs().Add(own ? f.color : f.square, 0);
        QImage canvas(100, 100, QImage::Format_ARGB32);
        canvas.fill(Qt::white);
        TOutlineDrawOptions options;
        options.InitEx(96);
        options.GlyphDrawMode = gdmColorIfAvailable;
        options.DrawLine = false;
        TOutlinePositionScaleTransformData transform;
        transform.Origin = QPointF(0, 100);
        f.color->Layers().DefaultMaster()->DrawOnBitmap(canvas, options, transform);
        (own ? self : once) = canvas.pixel(50, 50);
    }
    // Two blank canvases would also be equal, so this first makes sure that something was painted.
    // On white, one coat of the red leaves green and blue near 127, and a second would bring them
    // to about 63.
    EXPECT_NE(once, 0xFFFFFFFFu);
    EXPECT_EQ(self, once);
}

TEST(GlyphMetricsIssues, ANoBreakSpaceMustAdvanceAsTheSpace)
{
    struct Case {
        const char *label;
        int spaceAdvance, noBreakAdvance;
        bool issue;
    };
    const Case cases[] = {
        {"equal advances", 250, 250, false},
        {"different advances", 250, 300, true},
    };
    for (const Case &c : cases) {
        TFontContainer font;
        font.Init(false, 0);
        font.BeginUpdate();
        // A new font has its space already.
        TGlyphContainer *space = nullptr;
        // A failed lookup ends the test here, before the pointer is used below.
        ASSERT_TRUE(font.GlyphByCodepoint(0x0020, space));
        TGlyphContainer *noBreak = font.AddGlyph(QStringLiteral("uni00A0"));
        // AddGlyph appends, so the new glyph has the last index, Count() - 1.
        font.AddCharacter(0x00A0, font.Count() - 1);
        space->Layers().DefaultMaster()->Metrics().InitAW(c.spaceAdvance);
        noBreak->Layers().DefaultMaster()->Metrics().InitAW(c.noBreakAdvance);
        // With advances of 250 and 300 the issue is reported on the no-break space alone. The
        // space is the reference and stays without an issue in both cases.
        EXPECT_EQ(noBreak->HasOutlineMetricsIssues(), c.issue) << c.label;
        EXPECT_FALSE(space->HasOutlineMetricsIssues()) << c.label;
        font.EndUpdate(false);
    }
}
