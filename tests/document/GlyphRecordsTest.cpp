// The glyph's stream records: a written record reads back into a glyph that
// writes the same bytes; older versions read their own layout; a record whose
// counts, sizes or offsets claim more than it holds raises the reader's error
// and leaves nothing read past its end; the glyph data record applies only
// what its flags ask for.
#include "DocumentTestData.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/VariationTestHelpers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QtEndian>

using namespace vt;
using namespace vt::test;

namespace {

// A font with a coloured, tagged, annotated composite "Aacute" drawn from
// "A" and "acute".
struct RecordFont {
    TFontContainer font;
    // Points at the composite "Aacute", which stays owned by the font. It is the source of most
    // records in the tests below, so its properties are set in the constructor and the tests
    // compare copies with it.
    TGlyphContainer *glyph = nullptr;

    RecordFont()
    {
        // Init leaves glyphs 0 and 1 in the font, so "A" gets index 2, "acute" 3 and "Aacute" 4.
        // The universal instance test relies on this when it takes font[2] as "A".
        font.Init(false, 0);
        // One palette with four entries makes colour index 1 below a valid entry. The reader drops
        // layers whose entry the font lacks, so without a palette the round trip would lose a
        // layer.
        font.Palettes() = {TFontPalette{QList<TAlphaColor>(4, 0xFF000000u)}};
        font.BeginUpdate();
        TGlyphContainer *a = AddMapped(font, QStringLiteral("A"), {0x41});
        TGlyphContainer *acute = AddMapped(font, QStringLiteral("acute"), {0xB4});
        glyph = AddMapped(font, QStringLiteral("Aacute"), {0xC1});
        for (TGlyphContainer *g : {a, acute, glyph})
            g->Layers().AddMaster(font.FontMasters().DefaultMaster());
        TContour &c = a->MainOutline()->Elements().AddPath(bcQuadraticTTF)->Contour();
        c.AddNewPointDouble(10, 0, true);
        c.AddNewPointDouble(300, 700, true);
        c.AddNewPointDouble(590, 0, true);
        // The composite holds references to the two glyphs rather than copies of their contours.
        // Its element count is therefore 2, whatever the number of points in "A".
        glyph->MainOutline()->AddGlyphMember(a);
        glyph->MainOutline()->AddGlyphMember(acute);
        // Note, tag, type, component count, export options, expressions and colour layers are all
        // given a value here. A field lost in reading then shows as a difference when the copy is
        // written again, even where no test looks at that field directly.
        glyph->fGlyphNote = QStringLiteral("accented");
        glyph->TagObject().SetTagIndex(2);
        glyph->SetOTType(gotBase);
        glyph->SetLigaCompCount(3);
        glyph->SetExportOptions({eoDesktop});
        glyph->SetAutoAttach(true);
        glyph->SetGlyphExpression(edLSB, QStringLiteral("base()"));
        glyph->SetGlyphExpression(edAH, QStringLiteral("1000"));
        glyph->EditColorGlyphs().Add(a, 1);
        // 0xFFFF is the value OpenType reserves for the text foreground colour. It lies outside
        // the four palette entries and must still survive the reader's check of palette indexes.
        glyph->EditColorGlyphs().Add(acute, 0xFFFF);
        glyph->SetColorSVGDocument(QByteArrayLiteral("<svg/>"));
        glyph->fLastChange = 45000.5;
        font.EndUpdate();
        // The first update is closed so that the font is complete, then a second one is opened for
        // the test body, which adds glyphs and reads records into them. The destructor closes this
        // second one, which keeps the calls paired.
        font.BeginUpdate();
    }
    ~RecordFont() { font.EndUpdate(false); }

    // The new glyph belongs to the same font as the source. That matters because the record names
    // the glyphs of its colour layers by index, which has a meaning only inside that font. Each
    // call makes the font one glyph longer.
    TGlyphContainer *Fresh() { return font.AddGlyph(); }
};

// Gives the full record, outlines and colour layers included. The writer takes no version, and the
// tests read its output back as version 10.
QByteArray GlyphRecord(TGlyphContainer &aGlyph)
{
    return Written([&](QIODevice &s) { aGlyph.SaveGlyphToStreamVX14(s); });
}

QByteArray GlyphData(TGlyphContainer &aGlyph)
{
    return Written([&](QIODevice &s) { aGlyph.SaveGlyphDataToStream(s); });
}

// Sets the twelve lowest flag bits in one go, so that the data record is applied with each
// property those bits stand for.
const TGlyphPropertyFlags kAllProperties = TGlyphPropertyFlags::FromBits(0x0FFF);

} // namespace

// Comparing bytes after a write, read and second write covers the whole record at once. The single
// expectations after it only help to see which part went wrong.
TEST(GlyphRecords, WrittenReadAndWrittenAgainAreByteIdentical)
{
    RecordFont f;
    const QByteArray record = GlyphRecord(*f.glyph);
    TGlyphContainer *copy = f.Fresh();
    // ReadFrom gives the number of bytes left unread. The four bytes of "tail" must remain, which
    // shows that the reader stops at the end of its own record and does not run on to the end of
    // the stream.
    EXPECT_EQ(ReadFrom(record + "tail", [&](QIODevice &s) { copy->LoadGlyphFromStreamVX14(s, 10); }), 4);
    EXPECT_EQ(GlyphRecord(*copy), record);
    // The full record reader takes the name as it stands, so two glyphs of the font are called
    // "Aacute" from here on. The data record reader further down behaves differently and adds a
    // suffix.
    EXPECT_EQ(copy->Name(), QStringLiteral("Aacute"));
    EXPECT_EQ(copy->MainOutline()->Elements().Count(), 2);
    ASSERT_EQ(copy->ColorGlyphs().Count(), 2);
    EXPECT_EQ(copy->ColorGlyphs().Items(1).fPaletteEntryIndex, 0xFFFF);

    // The data record carries no outlines; read into a second glyph it makes
    // the name unique and, asked to add, moves the code points over.
    const QByteArray data = GlyphData(*f.glyph);
    TGlyphContainer *other = f.Fresh();
    ReadFrom(data, [&](QIODevice &s) { other->LoadGlyphDataFromStream(s, kAllProperties, cpfAdd); });
    EXPECT_EQ(other->Name(), QStringLiteral("Aacute.001"));
    EXPECT_TRUE(f.glyph->fCodepoints.IsEmpty());
    // The suffix is part of the written bytes, so the plain name has to go back before the records
    // can be compared. SetNameDirect is used because it accepts a name that other glyphs carry
    // already.
    other->SetNameDirect(QStringLiteral("Aacute"));
    // The comparison is with the bytes taken before the code point moved. A new record of the
    // source glyph would differ, since that glyph has just lost U+00C1.
    EXPECT_EQ(GlyphData(*other), data);
    EXPECT_EQ(other->TagObject().TagIndex(), 2);
}

// A glyph's tag is made on first use. A glyph that never had one writes the
// records of a glyph without a tag, reading them makes none, and reading a
// tag into a glyph that has one removes it again.
TEST(GlyphRecords, TagNotMadeYetWritesAndReadsAsNoTag)
{
    RecordFont f;
    TGlyphContainer *untouched = f.Fresh();
    TGlyphContainer *touched = f.Fresh();
    // Called only for its side effect: asking for the tag object creates it. This glyph then has a
    // tag object without an index, while the other one has none.
    touched->TagObject();
    // HasTag looks without creating anything. Asking through TagObject here would make the tag and
    // spoil the comparison below.
    EXPECT_FALSE(untouched->HasTag());
    EXPECT_EQ(GlyphRecord(*untouched), GlyphRecord(*touched));
    EXPECT_EQ(GlyphData(*untouched), GlyphData(*touched));

    TGlyphContainer *copy = f.Fresh();
    ReadFrom(GlyphRecord(*untouched), [&](QIODevice &s) { copy->LoadGlyphFromStreamVX14(s, 10); });
    ReadFrom(GlyphData(*untouched), [&](QIODevice &s) { copy->LoadGlyphDataFromStream(s, kAllProperties, cpfNone); });
    EXPECT_FALSE(copy->HasTag());

    copy->TagObject().SetTagIndex(3);
    ReadFrom(GlyphRecord(*untouched), [&](QIODevice &s) { copy->LoadGlyphFromStreamVX14(s, 10); });
    // This check has to come before the next line, because TagObject makes a new tag on the spot.
    // The -1 read there is the index of that new tag, which shows that the old index 3 is gone.
    EXPECT_FALSE(copy->HasTag());
    EXPECT_EQ(copy->TagObject().TagIndex(), -1);
}

TEST(GlyphRecords, OlderVersionsReadTheirOwnLayout)
{
    RecordFont f;
    // Version 5 has no expressions; version 7 names its colour layers. The
    // layers record of those versions belongs to the layers; none here.
    for (int version : {5, 7}) {
        QByteArray bytes;
        QBuffer s(&bytes);
        s.open(QIODevice::WriteOnly);
        TGlyphContainer &g = *f.glyph;
        // Three placeholders at bytes 0, 4 and 8. They will hold the end of the record and the
        // positions of the layers and colour sections, none of which is known until the sections
        // have been written.
        fdt::WriteInteger(s, 0);
        fdt::WriteInteger(s, 0);
        fdt::WriteInteger(s, 0);
        fdt::WriteInt64(s, 0);
        fdt::WriteUTF16BEWithLength(s, g.Name());
        fdt::WriteUTF16BEWithLength(s, g.fGlyphNote);
        g.TagObject().SaveToStream(s);
        fdt::WriteWord(s, g.fOTType);
        fdt::WriteWord(s, 3);
        fdt::WriteWord(s, g.fExportOptions.Bits());
        fdt::WriteByte(s, 1);
        if (version > 5)
            g.SaveExpressionsToStream(s);
        // The record starts at byte 0 of the buffer, so the stream position can serve directly as
        // the offset inside the record.
        const qint32 layers = qint32(s.pos());
        fdt::WriteInteger(s, 0);
        const qint32 colour = qint32(s.pos());
        g.SaveColorDataToStreamCB(s);
        g.ColorSVGDocumentToStreamEx(s);
        const qint32 end = qint32(s.pos());
        s.seek(0);
        // Goes back over the three placeholders. The order of the values must match the header:
        // end first, then layers, then colour.
        for (qint32 v : {end, layers, colour})
            fdt::WriteInteger(s, v);

        TGlyphContainer *copy = f.Fresh();
        EXPECT_EQ(ReadFrom(bytes, [&](QIODevice &in) { copy->LoadGlyphFromStreamVX14(in, version); }), 0);
        // For version 5 the reader must go from the byte after the export options straight to the
        // layers and leave the expression empty. If it looked for expressions there, it would take
        // the bytes of the next section for them.
        EXPECT_EQ(copy->GlyphExpression(edAH), version > 5 ? QStringLiteral("1000") : QString()) << version;
        ASSERT_EQ(copy->ColorGlyphs().Count(), 2) << version;
        EXPECT_EQ(copy->ColorGlyphs().Items(0).fGlyph->Name(), QStringLiteral("A"));
        EXPECT_EQ(copy->fLigaCompCount, 3);
    }
}

TEST(GlyphRecords, DamagedCountsAndSizesRaiseTheReadersError)
{
    RecordFont f;
    const QByteArray record = GlyphRecord(*f.glyph);
    // The third header integer, at byte 8, is the position of the colour section. That section
    // starts with a four-byte layer count, and the glyph index of the first layer follows at
    // colour + 4.
    const qint32 colour = qFromLittleEndian<qint32>(record.constData() + 8);
    struct Case {
        const char *what;
        qint64 at;
        QByteArray bytes;
    };
    // Read as little-endian this is 0x7FFFFFFF, the largest positive 32-bit value. Adding a
    // position to it in 32 bits would overflow, so it also tests how the reader compares sizes.
    const QByteArray huge = QByteArray::fromHex("FFFFFF7F");
    // The bytes 08000000 give a size of 8, less than the twelve bytes of the three header integers
    // alone. The colour count becomes 0x10000000 layers. The SVG text comes last, six bytes after
    // a four-byte size, which puts that size ten bytes before the end.
    const Case cases[] = {
        {"size beyond the stream", 0, huge},
        {"size below the header", 0, QByteArray::fromHex("08000000")},
        {"layer offset beyond the record", 4, huge},
        {"colour count beyond the record", colour, QByteArray::fromHex("00000010")},
        {"SVG size beyond the record", record.size() - 10, QByteArray::fromHex("7FFFFFFF")},
    };
    for (const Case &c : cases) {
        QByteArray bytes = record;
        // The replacement is as long as what it replaces, so the other offsets stay right and only
        // the one field is wrong.
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        TGlyphContainer *copy = f.Fresh();
        EXPECT_THROW(ReadFrom(bytes, [&](QIODevice &s) { copy->LoadGlyphFromStreamVX14(s, 10); }), EStreamReadError)
            << c.what;
    }
    // A colour layer naming a glyph of another font, or a palette entry the
    // font lacks, is skipped rather than failing.
    QByteArray bytes = record;
    // 0x63 is index 99, far above the number of glyphs in this font. Of the two layers only the
    // one for "acute" is left.
    bytes.replace(colour + 4, 4, QByteArray::fromHex("63000000"));
    TGlyphContainer *copy = f.Fresh();
    ReadFrom(bytes, [&](QIODevice &s) { copy->LoadGlyphFromStreamVX14(s, 10); });
    EXPECT_EQ(copy->ColorGlyphs().Count(), 1);
}

TEST(GlyphRecords, GlyphDataAppliesOnlyWhatItsFlagsAsk)
{
    RecordFont f;
    const QByteArray data = GlyphData(*f.glyph);
    struct Case {
        TCharacterPropertyFlag characters;
        TGlyphPropertyFlags properties;
        bool movesC1;
        bool autoAttach;
    };
    // Keep leaves U+00C1 with the source, add takes it and keeps the copy's own code point, and
    // overrule takes it and drops the copy's own. Auto-attach comes along with the layers flag and
    // not with the type flag.
    const Case cases[] = {
        {cpfKeep, {gpfName}, false, false},
        {cpfAdd, {gpAllLayers}, true, true},
        {cpfOverrule, {gpType}, true, false},
    };
    // Raised before each use, so the cases work with U+2001, U+2002 and U+2003. A shared code
    // point would be taken from the copy of the case before.
    qint32 own = 0x2000;
    for (const Case &c : cases) {
        TGlyphContainer *copy = f.Fresh();
        f.font.AddCharacter(++own, copy->GetGlyphIndex());
        ReadFrom(data, [&](QIODevice &s) { copy->LoadGlyphDataFromStream(s, c.properties, c.characters); });
        TGlyphContainer *owner = nullptr;
        ASSERT_TRUE(f.font.GlyphByCodepoint(0xC1, owner));
        EXPECT_EQ(owner == copy, c.movesC1) << c.characters;
        EXPECT_EQ(copy->fAutoAttach, c.autoAttach) << c.characters;
        EXPECT_EQ(copy->fCodepoints.Contains(own), c.characters != cpfOverrule) << c.characters;
        // Without gpType the copy stays at gotAuto, the type of a new glyph, although the record
        // holds gotBase.
        EXPECT_EQ(copy->fOTType, c.properties.Contains(gpType) ? gotBase : gotAuto);
        // Takes U+00C1 from whichever glyph has it now and maps it to the source again, so that
        // each case starts from the same owner.
        f.font.DeleteCharactersByCodepoint({0xC1});
        f.font.AddCharacter(0xC1, f.glyph->GetGlyphIndex());
    }
}

TEST(GlyphRecords, UniversalInstanceCarriesTheOutlineToAnotherGlyph)
{
    RecordFont f;
    TFontMaster *master = f.font.FontMasters().DefaultMaster();
    TGlyphContainer *a = f.font[2];
    const QByteArray record = Written([&](QIODevice &s) { a->SaveInstanceToUniversalStream(s, *master); });
    EXPECT_EQ(qFromLittleEndian<qint32>(record.constData()), 8);
    TGlyphContainer *copy = f.Fresh();
    ReadFrom(record, [&](QIODevice &s) {
        copy->LoadInstanceFromUniversalStream(s, master, {mpAW}, {gpOutline, gpMetrics}, 1.0, true);
    });
    ASSERT_NE(copy->MainOutline(), nullptr);
    EXPECT_EQ(copy->MainOutline()->Elements().Count(), a->MainOutline()->Elements().Count());
    QByteArray damaged = record;
    // Reads as 256 in place of the 8 checked above, and the reader must refuse it. The glyph
    // already holds an outline from the first read at this point.
    damaged.replace(0, 4, QByteArray::fromHex("00010000"));
    EXPECT_THROW(ReadFrom(damaged, [&](QIODevice &s) {
                     copy->LoadInstanceFromUniversalStream(s, master, {mpAW}, {gpOutline}, 1.0, true);
                 }),
                 EStreamReadError);
}

// The outline record of the older project generations: the default master's
// outline, and up to version 1 its side bearing and advance.
TEST(GlyphRecords, OlderOutlineRecordFillsTheDefaultMaster)
{
    const struct {
        int version;
        bool metrics;
    } cases[] = {{1, true}, {3, false}, {4, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.version);
        const QByteArray bytes = LegacyOutlineRecord(c.version);
        TFontContainer font;
        font.BeginUpdate();
        TGlyphContainer *glyph = font.AddGlyph("A");
        TGlyphLayerMaster *master = glyph->Layers().DefaultMaster();
        // An advance of 900 serves as a marker. The version 1 record replaces it with 640 and sets
        // the side bearing to 40, while versions 3 and 4 carry no metrics and must leave it alone.
        master->Metrics().InitAW(900);
        master->Outline()->Elements().AddPath(bcQuadraticTTF);
        master->Selection().SelectAllElements();
        // The selection has to be filled before loading, otherwise finding it empty afterwards
        // would prove nothing. It refers to elements by position, and loading replaces those
        // elements.
        ASSERT_FALSE(master->Selection().ElementSelection().IsEmpty());
        EXPECT_EQ(ReadFrom(bytes, [&](QIODevice &in) { glyph->LoadGlyphOutlineFromProjectStreamVX13(in, c.version); }),
                  0);
        // The path added above has no points, so the three points can only come from the record.
        EXPECT_EQ(glyph->MainOutline()->NumberOfPoints(), 3);
        EXPECT_TRUE(master->Selection().ElementSelection().IsEmpty());
        EXPECT_EQ(master->Metrics().AdvanceWidth(), c.metrics ? 640 : 900);
        EXPECT_EQ(master->Metrics().IntValueLSB(), c.metrics ? 40 : 100);
        font.EndUpdate(false);
    }
}
