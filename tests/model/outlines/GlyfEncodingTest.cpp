// TrueType glyph descriptions written from outlines and read back: the flag
// and argument choices, the refusals of what the 16-bit fields cannot hold,
// and crafted entries that must end in their warning or exception.
#include "OutlineFakes.h"

#include "model/vocabulary/FontDataTypes.bytes.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Returns the bytes of one glyph description. A refusal reaches the caller as an exception.
QByteArray Encode(TOutlineBase &aOutline, bool aHasOverlap = false, bool aIncludeHinting = true)
{
    TByteWriter w;
    aOutline.SaveToStreamTTF(w, aHasOverlap, aIncludeHinting);
    return w.TakeData();
}

// Reads the data as glyph 7, the number that appears in the expected warnings, from position 0. A
// negative aEnd stands for the end of the data; a smaller one imitates a following glyph that
// begins earlier.
void Decode(TOutlineBase &aOutline, const QByteArray &aData, qint64 aEnd = -1)
{
    TByteReader r(aData);
    aOutline.LoadFromGlyfStream(r, 7, 0, aEnd < 0 ? aData.size() : aEnd);
}

quint8 Byte(const QByteArray &aData, int aIndex)
{
    return quint8(aData.at(aIndex));
}

// The format stores 16-bit values with the high byte first. Callers cast to qint16 where the field
// is signed.
quint16 Word(const QByteArray &aData, int aIndex)
{
    return quint16(Byte(aData, aIndex) << 8 | Byte(aData, aIndex + 1));
}

// One component description after the 10-byte header: flags at 10, glyph at 12,
// arguments from 14.
struct ComponentFixture {
    // Must stay ahead of the two references: members are initialised in declaration order, and
    // both come out of this font. Glyph a is added first and so has index 0.
    FakeFont font;
    FakeGlyph &base = font.Add("a");
    FakeGlyph &composite = font.Add("b");

    ComponentFixture() { AddContour(base.outline, {{0, 0, true}, {0, 100, true}, {100, 0, true}}); }
    // Returns a reference into the outline, so a test can still change the member before it
    // encodes.
    TCompositeMember &AddMember()
    {
        TCompositeMember &m = composite.outline.Elements().AddComponent()->Component();
        m.SetGlyph(&base);
        return m;
    }
};

} // namespace

TEST(GlyfEncoding, RunsOfEqualFlagsHoldAtMost256Points)
{
    TOutlineBase outline(nullptr);
    // The points lie 10 units apart on the baseline, so they share one flag value and take one x
    // byte and no y byte.
    TContour &c = outline.Elements().AddPath(bcQuadraticTTF)->Contour();
    for (int i = 1; i <= 300; ++i)
        c.AddNewPoint(10 * i, 0, true);
    const QByteArray data = Encode(outline);
    // Header, one end point, instruction length, two pairs of flag and repeat count, then 300 x
    // bytes.
    ASSERT_EQ(data.size(), 10 + 2 + 2 + 4 + 300);
    EXPECT_EQ(Word(data, 10), 299); // the last end point
    // 0x3B combines on-curve (1), short x (2), repeat (8), positive x (0x10) and unchanged y
    // (0x20). The count byte holds additional points, so 0xFF covers 256 of them; the second pair
    // covers the remaining 44 with 0x2B = 43.
    EXPECT_EQ(Byte(data, 14), 0x3B);
    EXPECT_EQ(Byte(data, 15), 0xFF);
    EXPECT_EQ(Byte(data, 16), 0x3B);
    EXPECT_EQ(Byte(data, 17), 0x2B);
    EXPECT_EQ(Byte(data, 18), 10);

    TOutlineBase back(nullptr);
    Decode(back, data);
    ASSERT_EQ(back.NumberOfPoints(), 300);
    // The positions are sums of the steps: 300 * 10.
    EXPECT_EQ(back.Elements()[0]->AsPath()->Contour()[299]->Coordinate.X, 3000);
}

TEST(GlyfEncoding, CoordinatesAreRoundedAndClampedTo16Bits)
{
    TOutlineBase outline(nullptr);
    // Halves round to the even neighbour: 2.5 to 2, -3.5 to -4, 32760.5 to 32760 and 32761.5 to
    // 32762. Values outside the field are held at 32767 and -32768. The points are placed so that
    // the steps between them still fit into 16 bits; the largest is -32764, from -4 to -32768.
    AddContour(outline, {{40000, 2.5, true}, {32760.5, -3.5, false}, {32761.5, -40000, true}});
    TOutlineBase back(nullptr);
    Decode(back, Encode(outline));
    const TContour &c = back.Elements()[0]->AsPath()->Contour();
    EXPECT_EQ(c[0]->Coordinate.X, 32767);
    EXPECT_EQ(c[0]->Coordinate.Y, 2);
    EXPECT_EQ(c[1]->Coordinate.X, 32760);
    EXPECT_EQ(c[1]->Coordinate.Y, -4);
    EXPECT_EQ(c[2]->Coordinate.X, 32762);
    EXPECT_EQ(c[2]->Coordinate.Y, -32768);
    EXPECT_TRUE(c[0]->OnCurve);
    EXPECT_FALSE(c[1]->OnCurve);
}

TEST(GlyfEncoding, StepsBeyond16BitsAreRefusedInsteadOfWrapped)
{
    FakeFont font;
    FakeGlyph &glyph = font.Add("wide");
    // Both coordinates fit by themselves, but the format stores the step between them, and 60000
    // is beyond 32767.
    AddContour(glyph.outline, {{-30000, 0, true}, {30000, 0, true}});
    TByteWriter w;
    try {
        glyph.outline.SaveToStreamTTF(w, false, true);
        FAIL() << "a step of 60000 units was written";
    } catch (const FontException &e) {
        EXPECT_TRUE(e.Message().contains("wide")) << e.Message().toStdString();
    }
    // The refusal comes before the first byte, so the writer holds no half glyph.
    EXPECT_EQ(w.Position(), 0);
}

TEST(GlyfEncoding, OutlinesTooLargeForTheFormAreRefusedNamingTheGlyph)
{
    struct Case {
        const char *what;
        std::function<void(TOutlineBase &)> build;
    };
    // Each case breaks a single limit. Point numbers and the instruction length are unsigned
    // 16-bit fields. The contour count is signed, since negative values announce a composite, so
    // 32768 is one too many. The offset -32768.6 rounds to -32769, just past the smallest value.
    const Case cases[] = {
        {"70000 points",
         [](TOutlineBase &o) {
             TContour &c = o.Elements().AddPath(bcQuadraticTTF)->Contour();
             // x stays between 0 and 99, so that the number of points alone can cause the refusal.
             for (int i = 0; i < 70000; ++i)
                 c.AddNewPoint(i % 100, 0, true);
         }},
        {"32768 contours",
         [](TOutlineBase &o) {
             for (int i = 0; i < 32768; ++i)
                 o.Elements().AddPath(bcQuadraticTTF)->Contour().AddNewPoint(0, 0, true);
         }},
        {"70000 instruction bytes",
         [](TOutlineBase &o) {
             AddContour(o, {{0, 0, true}});
             o.InstructionStream() = QByteArray(70000, '\x01');
         }},
        {"a component offset of 40000",
         [](TOutlineBase &o) { o.Elements().AddComponent()->Component().offsetX = 40000; }},
        {"a component offset of -32768.6",
         [](TOutlineBase &o) { o.Elements().AddComponent()->Component().offsetY = -32768.6; }},
    };
    for (const Case &c : cases) {
        // A new font for each case, so that one outline does not affect the next.
        FakeFont font;
        FakeGlyph &glyph = font.Add("big");
        c.build(glyph.outline);
        TByteWriter w;
        try {
            glyph.outline.SaveToStreamTTF(w, false, true);
            ADD_FAILURE() << c.what << " was written";
        } catch (const FontException &e) {
            EXPECT_TRUE(e.Message().contains("big")) << c.what << ": " << e.Message().toStdString();
        }
        EXPECT_EQ(w.Position(), 0) << c.what;
    }
}

TEST(GlyfEncoding, EmptyPathsAreLeftOut)
{
    TOutlineBase outline(nullptr);
    AddContour(outline, {{0, 0, true}, {10, 0, true}});
    outline.Elements().AddPath(bcQuadraticTTF);
    AddContour(outline, {{5, 5, true}});
    const QByteArray data = Encode(outline);
    // The header counts the two contours that have points, and the end points 1 and 2 follow
    // directly. Writing the empty path would have repeated end point 1.
    EXPECT_EQ(Word(data, 0), 2);
    EXPECT_EQ(Word(data, 10), 1);
    EXPECT_EQ(Word(data, 12), 2);
}

TEST(GlyfEncoding, ComponentArgumentsAreBytesOnlyWhenTheRoundedOffsetsFit)
{
    struct Case {
        double x, y;
        bool words;
        qint16 storedX, storedY;
    };
    // The choice between bytes and words is made after rounding: 127.5 becomes 128 and needs
    // words, while 126.5 becomes 126 and stays a byte. One offset out of byte range puts both into
    // words, as with (128, 0) and (0, -129).
    const Case cases[] = {
        {127, -128, false, 127, -128}, {128, 0, true, 128, 0},   {0, -129, true, 0, -129},
        {127.5, 0, true, 128, 0},      {126.5, 0, false, 126, 0}, {-32768, 32767, true, -32768, 32767},
    };
    for (const Case &c : cases) {
        ComponentFixture f;
        TCompositeMember &m = f.AddMember();
        m.offsetX = c.x;
        m.offsetY = c.y;
        const QByteArray data = Encode(f.composite.outline);
        const quint16 flags = Word(data, 10);
        // Bit 0x0001 announces word arguments, and 0x0002 says that they are offsets and not point
        // numbers.
        EXPECT_EQ(bool(flags & 0x0001), c.words) << c.x << ", " << c.y;
        EXPECT_TRUE(flags & 0x0002);
        EXPECT_EQ(Word(data, 12), 0); // glyph a
        // The second argument directly follows the first, so it sits at 16 after a word and at 15
        // after a byte.
        if (c.words) {
            EXPECT_EQ(qint16(Word(data, 14)), c.storedX);
            EXPECT_EQ(qint16(Word(data, 16)), c.storedY);
        } else {
            EXPECT_EQ(qint8(Byte(data, 14)), c.storedX);
            EXPECT_EQ(qint8(Byte(data, 15)), c.storedY);
        }
    }
}

TEST(GlyfEncoding, ScaleKindFollowsTheMatrix)
{
    struct Case {
        double xScale, yScale, scale01, scale10;
        quint16 scaleBits;
        QList<quint16> words;
    };
    // The factors are stored with 14 fraction bits: 1 is 0x4000, 0.5 is 0x2000, -0.25 is 0xF000
    // and -1 is 0xC000. Equal scales take one word (0x0008), different ones two (0x0040), and
    // off-diagonal values need the full matrix (0x0080) in the order xScale, scale01, scale10,
    // yScale. A deviation of 5e-8 from the identity counts as none and writes no factor.
    const Case cases[] = {
        {1, 1, 0, 0, 0, {}},
        {0.5, 0.5, 0, 0, 0x0008, {0x2000}},
        {1, 1, 0.00000005, 0, 0, {}},
        {0.5, -0.25, 0, 0, 0x0040, {0x2000, 0xF000}},
        {1, 1, 0.5, -1, 0x0080, {0x4000, 0x2000, 0xC000, 0x4000}},
        {1.00000005, 1, 0, 0, 0, {}},
    };
    for (const Case &c : cases) {
        ComponentFixture f;
        TCompositeMember &m = f.AddMember();
        m.xScale = c.xScale;
        m.yScale = c.yScale;
        m.scale01 = c.scale01;
        m.scale10 = c.scale10;
        const QByteArray data = Encode(f.composite.outline);
        EXPECT_EQ(Word(data, 10) & 0x00C8, c.scaleBits) << c.xScale << " " << c.scale01;
        // Ten header bytes and a record of six, as zero offsets fit into bytes. The factors come
        // after that.
        ASSERT_EQ(data.size(), 16 + 2 * c.words.size()) << c.xScale << " " << c.scale01;
        for (int i = 0; i < c.words.size(); ++i)
            EXPECT_EQ(Word(data, 16 + 2 * i), c.words[i]);
    }
}

TEST(GlyfEncoding, OverlapBitGoesOnTheFirstFlagOrRecordOnly)
{
    TOutlineBase simple(nullptr);
    // Three points on the same spot share the flag 0x31 and need no coordinate bytes.
    AddContour(simple, {{0, 0, true}, {0, 0, true}, {0, 0, true}});
    const QByteArray s = Encode(simple, true);
    // The overlap bit makes the first flag differ from the others, so it cannot join their run.
    // The run then covers the other two points with a repeat count of 1.
    EXPECT_EQ(Byte(s, 14), 0x40 | 0x31);
    EXPECT_EQ(Byte(s, 15), 0x31 | 0x08);
    EXPECT_EQ(Byte(s, 16), 1);

    ComponentFixture f;
    f.AddMember();
    f.AddMember().offsetX = 5;
    const QByteArray c = Encode(f.composite.outline, true);
    // 0x0400 marks the overlap and 0x0020 says that another record follows. The second record
    // starts six bytes later and has neither bit.
    EXPECT_EQ(Word(c, 10), 0x0400 | 0x0020 | 0x0002);
    EXPECT_EQ(Word(c, 16), 0x0002);
}

TEST(GlyfEncoding, MemberFlagsAndInstructionsOfComposites)
{
    ComponentFixture f;
    TCompositeMember &m = f.AddMember();
    // These are independent bits: 0x0004 for rounding, 0x0200 for metrics and 0x0800 for the
    // scaled offset. The second member gets 0x1000 for the unscaled one.
    m.UseRound = m.UseMetrics = m.ScaledComponentOffset = true;
    f.AddMember().UnscaledComponentOffset = true;
    f.composite.outline.InstructionStream() = QByteArray("\xB0\x01", 2);
    const QByteArray full = Encode(f.composite.outline);
    EXPECT_EQ(qint16(Word(full, 0)), -1);
    EXPECT_EQ(Word(full, 10), 0x0800 | 0x0200 | 0x0020 | 0x0004 | 0x0002);
    // The bit for instructions, 0x0100, sits on the last record, because the instruction length is
    // read after it.
    EXPECT_EQ(Word(full, 16), 0x1000 | 0x0100 | 0x0002);
    ASSERT_EQ(full.size(), 10 + 6 + 6 + 2 + 2);
    EXPECT_EQ(Word(full, 22), 2);
    EXPECT_EQ(full.right(2), QByteArray("\xB0\x01", 2));

    // Without hinting the bit disappears together with the length and the bytes, leaving the
    // header and two records.
    const QByteArray unhinted = Encode(f.composite.outline, false, false);
    EXPECT_EQ(Word(unhinted, 16), 0x1000 | 0x0002);
    EXPECT_EQ(unhinted.size(), 22);

    TByteWriter woff;
    f.composite.outline.SaveToStreamWoffComposite(woff);
    // This form holds the two records alone, without header or instructions. The instruction bit
    // is still set, and the second record is now at 6.
    ASSERT_EQ(woff.Data().size(), 12);
    EXPECT_EQ(Word(woff.Data(), 6), 0x1000 | 0x0100 | 0x0002);
}

TEST(GlyfEncoding, HybridAndEmptyOutlines)
{
    ComponentFixture f;
    AddContour(f.composite.outline, {{0, 0, true}});
    f.AddMember();
    // The contour count in the header is either the number of contours or negative for a
    // composite, so an outline with both cannot be written.
    EXPECT_THROW(Encode(f.composite.outline), FontException);
    TOutlineBase empty(nullptr);
    EXPECT_TRUE(Encode(empty).isEmpty());
}

TEST(GlyfEncoding, SimpleAndCompositeGlyphsReadBackAsWritten)
{
    ComponentFixture f;
    // The steps mix one-byte, two-byte and unchanged coordinates. The second contour has no
    // on-curve point at all.
    AddContour(f.composite.outline, {{-300, 20, true}, {-200, 700, false}, {250, 700, false}, {900, -1, true}});
    AddContour(f.composite.outline, {{10, 10, false}, {10, 11, false}});
    f.composite.outline.InstructionStream() = QByteArray("\x40\x01\x02", 3);
    const QByteArray simple = Encode(f.composite.outline);
    TOutlineBase back(nullptr);
    Decode(back, simple);
    ASSERT_EQ(back.NumberOfContours(), 2);
    EXPECT_TRUE(back.Elements()[0]->IsEqual(*f.composite.outline.Elements()[0]));
    EXPECT_TRUE(back.Elements()[1]->IsEqual(*f.composite.outline.Elements()[1]));
    EXPECT_EQ(back.InstructionStream(), f.composite.outline.InstructionStream());
    EXPECT_EQ(back.BoundingBoxesOutdated(), true); // the header box stands only until recalculated
    // Encoding the decoded glyph again gives the same bytes, so decoding lost nothing that the
    // format stores.
    EXPECT_EQ(Encode(back), simple);

    // The fixture is used again: without its contours the outline can become a composite.
    f.composite.outline.Clear();
    TCompositeMember &m = f.AddMember();
    // The offsets are whole and the factors are multiples of 1/8 within the range of the 2.14
    // format, so the matrix survives exactly.
    m.SetMatrix(MatrixFromValues(-5, 300, 0.75, -1.5, 0.25, -0.125));
    m.UseMetrics = true;
    f.AddMember().OverlapCompound = true;
    const QByteArray composite = Encode(f.composite.outline);
    TOutlineBase read(nullptr);
    Decode(read, composite);
    ASSERT_EQ(read.NumberOfComponentsElements(), 2);
    const TCompositeMember &r = read.Elements()[0]->AsComponent()->Component();
    // The file holds the index of glyph a, not the glyph, which is why the pointer below stays
    // null after reading.
    EXPECT_EQ(r.GlyphIndexOrg, 0);
    EXPECT_EQ(r.fGlyph, nullptr); // connected by the caller
    EXPECT_TRUE(MatrixEquals(r.Matrix(), m.Matrix()));
    EXPECT_TRUE(r.UseMetrics && r.AreXYValues);
    // The member's own flag does not reach the bytes; the overlap bit comes from the aHasOverlap
    // argument, which was false.
    EXPECT_FALSE(read.Elements()[1]->AsComponent()->Component().OverlapCompound);
}

// --- crafted entries ---

namespace {

// A simple glyph: header, end points, instructions, then the given flag and
// coordinate bytes.
QByteArray SimpleEntry(QList<quint16> aEndPoints, quint16 aInstructionLength, const QByteArray &aRest,
                       qint16 aContours = 0)
{
    TByteWriter w;
    // A value of 0 for aContours means that the count follows from the end points. A header count
    // of 0 is therefore reached with an empty list, and a negative one by passing it.
    w.WriteInt16(aContours ? aContours : qint16(aEndPoints.size()));
    // The bounding box, left at zero.
    for (int i = 0; i < 4; ++i)
        w.WriteInt16(0);
    for (quint16 e : aEndPoints)
        w.WriteUInt16(e);
    w.WriteUInt16(aInstructionLength);
    w.WriteBytes(aRest);
    return w.TakeData();
}

} // namespace

TEST(GlyfDecoding, CraftedEntriesEndInTheirWarningOrException)
{
    struct Case {
        const char *what;
        QByteArray data;
        qint64 end; // -1: the whole entry
        QString warning; // empty: none expected
        int points;
    };
    // Two on-curve points, x bytes 5 and 6, no y.
    const QByteArray twoPoints("\x33\x33\x05\x06", 4);
    // The warnings name the position a read would reach and then the end of the entry. The flags
    // of a simple entry with one end point start at 10 + 2 + 2 = 14. Two of four flags thus end at
    // 16 and the third would need 17; 500 instruction bytes would reach 514. A count of 0x7FFF
    // needs 10 + 2 * 32767 bytes and 2 for the instruction length, 65546 together. The repeat
    // count that exceeds the points is reported too, but both points are kept.
    const Case cases[] = {
        {"two points", SimpleEntry({1}, 0, twoPoints), -1, QString(), 2},
        {"numberOfContours 0", SimpleEntry({}, 0, QByteArray(), 0), -1,
         "Unexpected number of contours 0 in glyph 7", 0},
        {"numberOfContours -2", SimpleEntry({}, 0, QByteArray(), -2), -1,
         "Unexpected number of contours -2 in glyph 7", 0},
        {"truncated flags", SimpleEntry({3}, 0, QByteArray("\x33\x33", 2)), -1,
         "Invalid outline data, as it exceeds boundary 17, 16", 0},
        {"truncated coordinates", SimpleEntry({1}, 0, twoPoints.left(3)), -1,
         "Invalid outline data, as it exceeds boundary 18, 17", 0},
        {"repeat past the table", SimpleEntry({299}, 0, QByteArray("\x3B\xFF\x3B", 3)), -1,
         "Invalid outline data, as it exceeds boundary 18, 17", 0},
        {"repeat count past the points", SimpleEntry({1}, 0, QByteArray("\x3B\x04\x05\x06", 4)), -1,
         "Invalid repeat count in glyf data! Pos 18", 2},
        {"instructions longer than the data", SimpleEntry({1}, 500, twoPoints), -1,
         "Invalid outline data, as it exceeds boundary 514, 18", 0},
        {"end at the next glyph", SimpleEntry({1}, 0, twoPoints), 16,
         "Invalid outline data, as it exceeds boundary 18, 16", 0},
        {"end points past the header", QByteArray("\x7F\xFF\0\0\0\0\0\0\0\0", 10), -1,
         "Invalid outline data, as it exceeds boundary 65546, 10", 0},
        {"entry of one byte", QByteArray("\x00", 1), -1, "Invalid outline data, as it exceeds boundary 2, 1", 0},
        {"composite cut in its record", QByteArray("\xFF\xFF\0\0\0\0\0\0\0\0\x00\x22\x00\x01\x05", 15), -1,
         "Invalid outline data, as it exceeds boundary 16, 15", 0},
        {"composite with more components than data",
         QByteArray("\xFF\xFF\0\0\0\0\0\0\0\0\x00\x22\x00\x01\x05\x05", 16), -1,
         "Invalid outline data, as it exceeds boundary 20, 16", 0},
    };
    for (const Case &c : cases) {
        // Created in the loop so that a warning of one case cannot satisfy the next.
        WarningScope warnings;
        TOutlineBase outline(nullptr);
        Decode(outline, c.data, c.end);
        // The entries that run past their end leave an outline without points rather than a
        // partial one.
        EXPECT_EQ(outline.NumberOfPoints(), c.points) << c.what;
        if (c.warning.isEmpty())
            EXPECT_TRUE(warnings.warnings.isEmpty()) << c.what << ": " << warnings.warnings.join('|').toStdString();
        else
            EXPECT_TRUE(warnings.warnings.contains(c.warning))
                << c.what << ": " << warnings.warnings.join('|').toStdString();
    }
}

TEST(GlyfDecoding, LastEndPoint65535IsRefused)
{
    TOutlineBase outline(nullptr);
    try {
        // The number of points is the last end point plus one. For 65535 that is 65536, which is 0
        // in 16 bits, the number in the message. The entry ends in an exception, not in a warning.
        Decode(outline, SimpleEntry({65535}, 0, QByteArray(8, '\0')));
        FAIL();
    } catch (const FontException &e) {
        EXPECT_EQ(e.Message(), "Simple Glyph with 0 number of points");
    }
}

TEST(GlyfDecoding, RepeatedEndPointsLeaveEmptyContoursThatAreNotWritten)
{
    // End points 1, 1, 2: contours {0, 1}, {}, {2}.
    TOutlineBase outline(nullptr);
    // Flag 0x3B with repeat count 2 covers the three points, and the x bytes of 1 put them at 1, 2
    // and 3.
    Decode(outline, SimpleEntry({1, 1, 2}, 0, QByteArray("\x3B\x02\x01\x01\x01", 5)));
    ASSERT_EQ(outline.Elements().Count(), 3);
    EXPECT_EQ(outline.Elements()[0]->AsPath()->Contour().Count(), 2);
    // The repeated end point keeps its place as an empty contour, so the third contour still
    // starts at point 2.
    EXPECT_EQ(outline.Elements()[1]->AsPath()->Contour().Count(), 0);
    EXPECT_EQ(outline.Elements()[2]->AsPath()->Contour().Count(), 1);
    EXPECT_EQ(outline.Elements()[2]->AsPath()->Contour()[0]->Coordinate.X, 3);
    // Encoding drops the empty contour, so the header counts two and not three.
    EXPECT_EQ(Word(Encode(outline), 0), 2);
}

TEST(GlyfDecoding, ComponentArgumentsWithoutXYValuesArePointNumbers)
{
    WarningScope warnings;
    TOutlineBase outline(nullptr);
    // Words: points 0x0105 and 0x00FF keep their low bytes; then bytes 3 and 200.
    Decode(outline, QByteArray("\xFF\xFF\0\0\0\0\0\0\0\0"
                               "\x00\x21\x00\x02\x01\x05\x00\xFF"
                               "\x00\x00\x00\x03\x03\xC8",
                               24));
    // The first record has the flags 0x0021, word arguments and another record to follow; the
    // second has none. The length 24 is passed with the data because the literal contains zero
    // bytes.
    ASSERT_EQ(outline.NumberOfComponentsElements(), 2);
    const TCompositeMember &a = outline.Elements()[0]->AsComponent()->Component();
    const TCompositeMember &b = outline.Elements()[1]->AsComponent()->Component();
    EXPECT_FALSE(a.AreXYValues);
    EXPECT_EQ(a.GlyphIndexOrg, 2);
    EXPECT_EQ(a.Match1, 5);
    // The low byte 0xFF is kept as a signed value, giving -1; in the same way 200 becomes -56 in
    // the second component.
    EXPECT_EQ(a.Match2, -1);
    EXPECT_EQ(b.Match1, 3);
    EXPECT_EQ(b.Match2, qint8(200));
    // One warning for each of the two components.
    EXPECT_EQ(warnings.warnings.count("no flagXYValues"), 2);
}
