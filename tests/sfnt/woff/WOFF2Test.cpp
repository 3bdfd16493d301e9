// WOFF 2.0: the triplet encoding, the glyf transform and its reverse, the
// writer's directory (tag indexes, transform versions, when to transform) and
// the reader's refusals.
#include "WOFFTestSupport.h"

#include "sfnt/woff/WOFF2GlyfTransform.h"
#include "sfnt/woff/WOFFExporter.h"
#include "sfnt/woff/WOFFImporter.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::Import;
using test::ImportError;

QByteArray Woff2(const QByteArray &aFont)
{
    TWOFFExporter exporter;
    exporter.LoadTTFFromBytes(aFont);
    return exporter.SaveWOFFToBytesWoff2();
}

// Flags byte, tag and lengths of each directory entry of a WOFF 2.0 file.
struct TEntry {
    int index, version;
    QString tag;
    quint32 origLength;
    // Holds -1 when the entry stores no transformed length. The wider type keeps that apart from
    // every 32-bit length, including 0, which is a real value for loca.
    qint64 transformLength;
};

// Parses entries one after another, since their size varies: the tag and the transformed length
// are optional and the lengths take one to five bytes. A wrong decision about one entry would
// shift all that follow.
std::vector<TEntry> Woff2Directory(const QByteArray &aWoff2)
{
    TByteReader in(aWoff2);
    in.Seek(12);
    const int count = in.ReadUInt16();
    in.Seek(48);
    std::vector<TEntry> entries;
    for (int i = 0; i < count; ++i) {
        TEntry e;
        const quint8 flags = in.ReadUInt8();
        // The low six bits hold the tag index and the top two the transform version. Index 63
        // stands for a tag outside the known list, which is then written out in four bytes.
        e.index = flags & 63;
        e.version = flags >> 6;
        e.tag = TagText(e.index == 63 ? in.ReadUInt32() : WOFF2KnownTag(e.index));
        e.origLength = in.ReadUIntBase128();
        const bool glyfOrLoca = e.tag == "glyf" || e.tag == "loca";
        // For glyf and loca version 0 means transformed and 3 means plain, so only version 0
        // carries a second length. Other tables are taken as untransformed.
        e.transformLength = glyfOrLoca && e.version == 0 ? qint64(in.ReadUIntBase128()) : -1;
        entries.push_back(e);
    }
    return entries;
}

TEST(WOFF2, TripletsTakeTheLowestEntryThatHoldsTheStep)
{
    // The steps sit at the edges of the ranges. On one axis 1279 is 1024 + 255 and still fits one
    // data byte, while 1280 needs index 122 with two 12-bit halves. Likewise 4095 is the last
    // 12-bit value, and 4096 moves on to two 16-bit numbers.
    const struct {
        qint32 dx, dy;
        int index;
        const char *data;
    } cases[] = {
        {0, 0, 0, "00"},        {0, -3, 0, "03"},          {0, 300, 3, "2c"},        {3, 0, 11, "03"},
        {-1279, 0, 18, "ff"},   {1, 1, 23, "00"},          {-16, 17, 26, "f0"}, {64, -64, 81, "ff"},
        {65, 1, 87, "4000"},    {-768, 768, 118, "ffff"},  {769, 0, 17, "01"},  {0, 1280, 122, "000500"},
        {769, 1, 123, "301001"}, {4095, -4095, 121, "ffffff"}, {4096, 1, 127, "10000001"}, {-65535, 0, 124, "ffff0000"},
    };
    for (const auto &c : cases) {
        QByteArray data;
        EXPECT_EQ(EncodeTriplet(c.dx, c.dy, data), c.index) << c.dx << "," << c.dy;
        EXPECT_EQ(data.toHex(), QByteArray(c.data)) << c.dx << "," << c.dy;
    }
}

// A source whose glyphs are given directly, for what raw glyf cannot show.
class TListSource : public TWOFF2GlyphSource {
public:
    std::vector<TWOFF2Glyph> glyphs;
    int NumGlyphs() const override { return int(glyphs.size()); }
    // Asks for 32-bit loca entries, so a single glyph yields two entries of 4 bytes, the 8 bytes
    // checked in the test with far points.
    int IndexFormat() const override { return 1; }
    TWOFF2Glyph Glyph(int aIndex) const override { return glyphs.at(size_t(aIndex)); }
};

TEST(WOFF2, TransformRebuildsEveryGlyphByteForByte)
{
    const test::TGlyfFixture source = test::MakeGlyf(5);
    TSimpleTrueTypeFont font;
    QByteArray sfnt = test::MakeGlyfFont(5);
    QBuffer buffer(&sfnt);
    buffer.open(QIODevice::ReadOnly);
    font.LoadFromStream(buffer);
    const QByteArray transformed = BuildTransformedGlyf(TRawGlyfSource(font));
    // The composites' boxes are stored, the simple glyphs' are not.
    TByteReader header(transformed);
    header.Seek(4);
    EXPECT_EQ(header.ReadUInt16(), 5);
    EXPECT_EQ(header.ReadUInt16(), 0);
    // After the 8-byte start come the sizes of the streams. Five of them, 4 bytes each, are
    // skipped to reach the size of the box stream.
    header.Seek(8 + 5 * 4);
    // The box stream starts with one bit per glyph, rounded up to 4 bytes for five glyphs. Two
    // boxes of 8 bytes follow, one for each composite, which makes 20.
    EXPECT_EQ(header.ReadUInt32(), 4u + 2 * 8);
    const TRebuiltGlyf rebuilt = RebuildGlyfAndLoca(transformed);
    EXPECT_EQ(rebuilt.Glyf.toHex(), source.glyf.toHex());
    EXPECT_EQ(rebuilt.Loca.toHex(), source.loca.toHex());
}

TEST(WOFF2, EmptyContoursAndFarPointsSurviveTheTransform)
{
    TListSource source;
    TWOFF2Glyph glyph;
    glyph.Kind = TWOFF2Glyph::TKind::Simple;
    // The contour in the middle has no points, so its end index repeats that of the contour before
    // it: 1, 1, 2.
    glyph.PointsPerContour = {2, 0, 1};
    // From the first point to the second, x moves by 65535 and y by -65535, the largest steps
    // possible between 16-bit coordinates and the largest a triplet can hold.
    glyph.Points = {{-32768, 32767, true}, {32767, -32768, false}, {0, 0, true}};
    source.glyphs = {glyph};
    const TRebuiltGlyf rebuilt = RebuildGlyfAndLoca(BuildTransformedGlyf(source));
    TByteReader glyf(rebuilt.Glyf);
    EXPECT_EQ(glyf.ReadInt16(), 3);
    // The box is not given by the source, so the rebuild works it out from the points, in the
    // order x minimum, y minimum, x maximum, y maximum.
    EXPECT_EQ(glyf.ReadInt16(), -32768);
    EXPECT_EQ(glyf.ReadInt16(), -32768);
    EXPECT_EQ(glyf.ReadInt16(), 32767);
    EXPECT_EQ(glyf.ReadInt16(), 32767);
    EXPECT_EQ(glyf.ReadUInt16(), 1); // contour ends 1, 1, 2
    EXPECT_EQ(glyf.ReadUInt16(), 1);
    EXPECT_EQ(glyf.ReadUInt16(), 2);
    EXPECT_EQ(rebuilt.Loca.size(), 8);
}

TEST(WOFF2, WriterTransformsOnlyWhenThatIsNotLarger)
{
    // One glyph: the transform's header alone outweighs glyf and loca.
    const QByteArray small = Woff2(test::MakeGlyfFont(2, {{"priv", test::Hex("0102")}}));
    for (const TEntry &e : Woff2Directory(small)) {
        EXPECT_EQ(e.transformLength, -1) << e.tag.toStdString();
        // Version 3 marks glyf and loca as plain, while 0 marks every other table as plain, so the
        // expected value depends on the tag.
        EXPECT_EQ(e.version, e.tag == "glyf" || e.tag == "loca" ? 3 : 0) << e.tag.toStdString();
        EXPECT_EQ(e.index == 63, e.tag == "priv");
    }
    TWOFFImporter untransformed = Import(small);
    EXPECT_EQ(untransformed.FontLight().Tables().GetTableByTag("glyf")->Stream(), test::MakeGlyf(2).glyf);

    const QByteArray large = Woff2(test::MakeGlyfFont(40));
    const auto entries = Woff2Directory(large);
    QStringList tags;
    for (const TEntry &e : entries)
        tags << e.tag;
    EXPECT_EQ(tags, QStringList({"glyf", "head", "loca", "maxp"}));
    EXPECT_EQ(entries[0].version, 0);
    EXPECT_GT(entries[0].transformLength, 0);
    // The transformed loca holds no bytes of its own: its offsets are rebuilt along with glyf.
    // That is why it has to come back complete from the import below.
    EXPECT_EQ(entries[2].transformLength, 0);
    const TWOFFImporter importer = Import(large);
    const test::TGlyfFixture source = test::MakeGlyf(40);
    const auto &tables = importer.FontLight().Tables();
    EXPECT_EQ(tables.GetTableByTag("glyf")->Stream(), source.glyf);
    EXPECT_EQ(tables.GetTableByTag("loca")->Stream(), source.loca);
    // A WOFF 2.0 directory has no checksum field, so the imported entry is left at 0.
    EXPECT_EQ(tables.GetTableByTag("head")->Entry.CheckSum, 0u);
}

TEST(WOFF2, GlyphsTheTransformCannotCarryKeepThePlainTables)
{
    // Glyph 1 steps twice by 32767: its second point lies outside the
    // coordinate range, which the transform's reader refuses.
    const QByteArray far = test::Hex("0001 0000 0000 0000 0000 0001 0000 21 21 7fff 7fff");
    QByteArray glyf = far;
    TByteWriter loca;
    // Two zeros make glyph 0 empty and let glyph 1 start at 0.
    loca.WriteUInt16(0);
    loca.WriteUInt16(0);
    for (int i = 0; i < 40; ++i) {
        // The short loca format stores half offsets, so every glyph must have an even size. The
        // first glyph takes 20 bytes, which makes this entry 10 on the first pass.
        loca.WriteUInt16(quint16(glyf.size() / 2));
        glyf += test::SimpleGlyph();
    }
    // A closing entry marks the end of the last glyph. That makes 43 entries for 42 glyphs: the
    // empty one, the far one and the forty added in the loop.
    loca.WriteUInt16(quint16(glyf.size() / 2));
    const QByteArray sfnt = test::MakeSfnt(
        {{"glyf", glyf}, {"head", test::MakeHead()}, {"loca", loca.Data()}, {"maxp", test::MakeMaxp(42)}});
    const QByteArray woff2 = Woff2(sfnt);
    // Falling back to version 3 is what keeps the file readable; the export itself must not fail
    // because of one such glyph.
    EXPECT_EQ(Woff2Directory(woff2)[0].version, 3);
    EXPECT_EQ(Import(woff2).FontLight().Tables().GetTableByTag("glyf")->Stream(), glyf);
}

TEST(WOFF2, ReaderRefusals)
{
    // A source with one default glyph gives the smallest transformed table, which the damaged
    // copies below start from.
    const QByteArray transformedGlyf = BuildTransformedGlyf([] {
        TListSource s;
        s.glyphs.resize(1);
        return s;
    }());
    // nContours -1 without its box bit, and -2.
    QByteArray noBox = transformedGlyf, badCount = transformedGlyf;
    // The contour counts start at byte 36, after the 8-byte start and seven stream sizes of 4
    // bytes. The two bytes FFFF read as -1, the mark of a composite, and FFFE as -2, which has no
    // meaning.
    noBox[36] = char(0xFF), noBox[37] = char(0xFF);
    badCount[36] = char(0xFF), badCount[37] = char(0xFE);
    // The transformed length in the directory must be the real one, or the cases meant for the
    // glyf reader would stop earlier on a size mismatch.
    const qint64 t = transformedGlyf.size();
    const QByteArray head = test::MakeHead();
    // Each row breaks one rule. The huge tables add up to 2 * 4294967295 = 8589934590, which shows
    // that the sum must be wider than 32 bits. The leading zero replaces byte 49, the first length
    // byte after the 48-byte header and the flags, because a length may not start with an empty
    // group of bits. The text "no error" is only a placeholder, as the loop checks that row
    // differently.
    const struct {
        const char *label;
        QByteArray file;
        QString message;
    } cases[] = {
        {"collection", test::MakeWOFF2({{"head", 0, 54}}, head, kCollectionTag), "WOFF2 collections not supported"},
        {"hmtx", test::MakeWOFF2({{"hmtx", 1, 8, 4}}, "abcd"), "Transformed hmtx table not yet supported"},
        {"glyf alone", test::MakeWOFF2({{"glyf", 0, 4, t}, {"loca", 3, 0}}, transformedGlyf),
         "Invalid transformed table combination"},
        {"composite without box", test::MakeWOFF2({{"glyf", 0, 4, t}, {"loca", 0, 4, 0}}, noBox),
         "Bounding Box required for composite glyphs"},
        {"nContours", test::MakeWOFF2({{"glyf", 0, 4, t}, {"loca", 0, 4, 0}}, badCount), "Invalid nContour value"},
        {"short data", test::MakeWOFF2({{"head", 0, 54}}, head.left(50)),
         "Compressed size does not match decompressed size"},
        {"long data", test::MakeWOFF2({{"head", 0, 54}}, head + "more"),
         "Compressed size does not match decompressed size"},
        {"huge tables", test::MakeWOFF2({{"head", 0, 0xFFFFFFFF}, {"name", 0, 0xFFFFFFFF}}, head),
         QStringLiteral("WOFF2 tables need 8589934590 bytes, more than the limit of %1").arg(kMaxWOFFDecodedSize)},
        {"leading zero", test::MakeWOFF2Packed({{"head", 0, 54}}, QByteArray()).replace(49, 1, "\x80"),
         "Invalid UintBase128-encoded"},
        {"damaged stream", test::MakeWOFF2Packed({{"head", 0, 54}}, QByteArray(20, '\xFF')), "no error"},
        {"signature", QByteArray("wOF3") + QByteArray(60, '\0'), "Not a valid WOFF file"},
        {"header cut", QByteArray("wOF2") + QByteArray(20, '\0'), "Stream index out of bounds"},
    };
    for (const auto &c : cases) {
        const QString message = ImportError(c.file);
        // Only the prefix is compared here, because the rest of the message describes where the
        // damaged data stopped the decompression.
        if (QByteArray(c.label) == "damaged stream")
            EXPECT_TRUE(message.startsWith("Brotli: ")) << message.toStdString();
        else
            EXPECT_EQ(message, c.message) << c.label;
    }
}

} // namespace
} // namespace vt
