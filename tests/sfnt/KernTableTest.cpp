// The kern table.
#include "TableTestSupport.h"

#include "model/vocabulary/FontDataTypes.numbers.h"
#include "sfnt/TableKern.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace vt {
namespace {

using test::Hex;

// A format 0 subtable (version, length, coverage) of the given pairs.
QByteArray Format0(const std::vector<std::array<int, 3>> &pairs, quint16 searchRange = 0xFFFF)
{
    // A searchRange of 0xFFFF means the computed value is written. Any other argument goes in as
    // it is, so a test can write a wrong field.
    TByteWriter w;
    const int n = int(pairs.size());
    const TBinarySearchHeader search = CalcBinarySearchHeader(n, 6);
    w.WriteUInt16(0);
    // The subtable takes 14 bytes of header and search fields plus 6 per pair. The field has 16
    // bits, so it wraps from 10921 pairs on: 14 + 6 * 10921 = 65540 is written as 4. The test of
    // the wrapped length relies on this.
    w.WriteUInt16(quint16(14 + 6 * n));
    w.WriteUInt16(0x0001);
    w.WriteUInt16(quint16(n));
    w.WriteUInt16(searchRange == 0xFFFF ? search.searchRange : searchRange);
    w.WriteUInt16(search.entrySelector);
    w.WriteUInt16(search.rangeShift);
    for (const auto &p : pairs) {
        w.WriteUInt16(quint16(p[0]));
        w.WriteUInt16(quint16(p[1]));
        w.WriteInt16(qint16(p[2]));
    }
    return w.TakeData();
}

QByteArray KernTable(const std::vector<QByteArray> &subtables)
{
    // The subtables go in unchanged after the 4-byte header, so malformed ones reach the reader
    // just as a test built them.
    TByteWriter w;
    w.WriteUInt16(0);
    w.WriteUInt16(quint16(subtables.size()));
    for (const QByteArray &s : subtables)
        w.WriteBytes(s);
    return w.TakeData();
}

TEST(KernTableTest, PairsAreWrittenSortedWithTheirSearchFields)
{
    TTableKern kern;
    kern.LoadFromBytes(KernTable({Format0({{5, 3, -50}, {3, 5, 20}})}));
    ASSERT_EQ(kern.Count(), 2);
    // The pairs were given in reverse and come out ordered by left glyph. The length is 14 + 2 * 6
    // = 26 (001a). For two pairs the search range is 12, the entry selector 1 and the range shift
    // 0. The value -50 is ffce.
    EXPECT_EQ(kern.SaveToBytes(), Hex("0000 0001 0000 001a 0001 0002 000c 0001 0000 0003 0005 0014 0005 0003 ffce"));
}

TEST(KernTableTest, SubtablesOfOtherFormatsAreReportedAndSkipped)
{
    // The format is the high byte of the coverage word, here 2. The length of 8 covers the two
    // bytes after the header, so the format 0 subtable that follows is found only if the reader
    // skips by that length.
    const QByteArray format2 = Hex("0000 0008 0201 1234");
    const QByteArray format0v1 = Hex("0001 0008 0001 0000");
    struct Case {
        std::vector<QByteArray> subtables;
        QStringList warnings;
        int pairs;
    };
    // A pair met twice gives the same warning whether both copies sit in one subtable or in two,
    // and it counts once.
    const std::vector<Case> cases = {
        {{format2, Format0({{1, 2, 3}})}, {"Unsupported Kern FormatType 2 Version 0."}, 1},
        {{Format0({{1, 2, 3}}), Format0({{4, 5, 6}, {7, 8, 9}})}, {}, 3},
        {{Format0({{1, 2, 3}}), Format0({{1, 2, 5}})}, {"kern table has same kerning pair twice (1, 2) (or more)."}, 1},
        {{format0v1}, {"Unsupported Kern SubtableVersion: FormatType 0 SubtableVersion 1."}, 0},
        {{Hex("0000 000a 0301 0000")}, {"Unknown Kern FormatType 3 Version 0."}, 0},
        {{Format0({{1, 2, 3}, {1, 2, 4}})}, {"kern table has same kerning pair twice (1, 2) (or more)."}, 1},
    };
    for (const Case &c : cases) {
        test::TWarningCapture warnings;
        TTableKern kern;
        kern.LoadFromBytes(KernTable(c.subtables));
        // The whole list is compared, so a case with no expected warnings also proves that the
        // reader stays silent.
        EXPECT_EQ(warnings.Warnings(), c.warnings);
        EXPECT_EQ(kern.Count(), c.pairs);
    }
    // Of a duplicate the first read stays.
    TTableKern kern;
    kern.LoadFromBytes(KernTable({Format0({{1, 2, 3}, {1, 2, 4}})}));
    EXPECT_EQ(kern.Get(0).Value, 3);
}

TEST(KernTableTest, WrongSearchFieldsAreReportedAndThePairsStillRead)
{
    std::vector<std::array<int, 3>> pairs;
    for (int i = 0; i < 10; ++i)
        pairs.push_back({i, i + 1, -i});
    test::TWarningCapture warnings;
    TTableKern kern;
    kern.LoadFromBytes(KernTable({Format0(pairs, 0)}));
    // For 10 pairs the largest power of two that fits is 8, and 8 * 6 = 48. The other two search
    // fields were written correctly, so a single message is expected.
    EXPECT_EQ(warnings.Warnings(),
              QStringList{"Integrity: Kern SubtableFormat0 SearchRange not correct (0 should be 48)."});
    EXPECT_EQ(kern.Count(), 10);
}

TEST(KernTableTest, EmptyTableAndAppleStyleHeader)
{
    TTableKern kern;
    EXPECT_TRUE(kern.IsEmpty());
    // With no pairs no subtable is written either, just the version and a count of 0.
    EXPECT_EQ(kern.SaveToBytes(), Hex("0000 0000"));
    // These bytes are a 32-bit version of 1.0 and a 32-bit count of 0. Version takes the first 16
    // bits, hence 1.
    kern.LoadFromBytes(Hex("0001 0000 00000000"));
    EXPECT_EQ(kern.Version, 1);
    EXPECT_TRUE(kern.IsEmpty());
}

// One subtable's 16-bit length holds 10920 pairs; more are spread in sorted
// order over several subtables, which is reported, and read back whole.
TEST(KernTableTest, PairsBeyondOneSubtableAreSpreadOverSeveralSubtables)
{
    // The pairs are added from the highest to the lowest, so the order checked after reading back
    // comes from sorting and not from the order of adding.
    TTableKern kern;
    for (int i = 25000 - 1; i >= 0; --i)
        kern.AddKerningPairNew(quint16(i / 100), quint16(i % 100), qint16(-i));
    test::TWarningCapture warnings;
    const QByteArray written = kern.SaveToBytes();
    ASSERT_EQ(warnings.Warnings().size(), 1);
    EXPECT_TRUE(warnings.Warnings()[0].startsWith("[fixed] kern nPairs: 25000 pairs"));
    // 4 bytes of table header, three subtables of 14 bytes before their pairs, and 6 bytes for
    // each pair.
    EXPECT_EQ(written.size(), 4 + 3 * 14 + 6 * 25000);
    EXPECT_EQ(written.mid(2, 2), Hex("0003"));
    // Each subtable's own length and count: 10920, 10920, 3160 pairs.
    EXPECT_EQ(written.mid(4, 8), Hex("0000 fffe 0001 2aa8"));
    // A full subtable takes 14 + 6 * 10920 = 65534 bytes (fffe), so the second starts that far
    // after the first. The last holds 3160 pairs (0c58) in 14 + 18960 = 18974 bytes (4a1e).
    EXPECT_EQ(written.mid(4 + 65534, 8), Hex("0000 fffe 0001 2aa8"));
    EXPECT_EQ(written.mid(4 + 2 * 65534, 8), Hex("0000 4a1e 0001 0c58"));
    TTableKern read;
    read.LoadFromBytes(written);
    ASSERT_EQ(read.Count(), 25000);
    // 10919 and 10920 lie on either side of the first split, where a lost or repeated pair would
    // show. In sorted order pair i is at index i.
    for (int i : {0, 10919, 10920, 24999}) {
        EXPECT_EQ(read.Get(i).Left, i / 100);
        EXPECT_EQ(read.Get(i).Right, i % 100);
        EXPECT_EQ(read.Get(i).Value, -i);
    }
}

// The list holds 65535 pairs; what goes past it is reported once.
TEST(KernTableTest, PairsPastTheLimitAreReportedOnce)
{
    // The capture has to exist before the pairs are added, because adding them is what raises the
    // warning. The pairs all differ, so none is dropped as a duplicate.
    test::TWarningCapture warnings;
    TTableKern kern;
    for (int i = 0; i < 70000; ++i)
        kern.AddKerningPairNew(quint16(i / 256), quint16(i % 256), 1);
    EXPECT_EQ(kern.Count(), 65535);
    EXPECT_EQ(warnings.Warnings(), QStringList{"[fixed] kern pairs: more than 65535 pairs; the rest are left out"});
}

// A subtable written by others with a wrapped length still gives all pairs.
TEST(KernTableTest, WrappedSubtableLengthStillReadsAllPairs)
{
    std::vector<std::array<int, 3>> pairs;
    for (int i = 0; i < 12000; ++i)
        pairs.push_back({i / 100, i % 100, 1});
    const QByteArray table = KernTable({Format0(pairs)});
    // This checks the premise: 14 + 6 * 12000 = 72014, which leaves 6478 after wrapping at 65536.
    // The length sits at bytes 6 and 7, after the 4-byte table header and the subtable version.
    EXPECT_EQ(quint16((quint8(table[6]) << 8) | quint8(table[7])), 6478);
    TTableKern kern;
    kern.LoadFromBytes(table);
    EXPECT_EQ(kern.Count(), 12000);
    // A subtable after the wrapped one is found after its pairs.
    kern.LoadFromBytes(KernTable({Format0(pairs), Format0({{500, 1, 7}})}));
    // The left glyphs of the first subtable end at 119, so (500, 1) is new. It is found only if
    // the reader goes on after the 72000 bytes of pairs and not at the wrapped length.
    EXPECT_EQ(kern.Count(), 12001);
}

TEST(KernTableTest, CountsThatTheBytesCannotHoldAreCut)
{
    test::TWarningCapture warnings;
    TTableKern kern;
    // Both counts and the length claim ffff, but the bytes end after one pair record, (1, 2, 3).
    kern.LoadFromBytes(Hex("0000 ffff 0000 ffff 0001 ffff 0000 0000 0000 0001 0002 0003"));
    EXPECT_EQ(kern.Count(), 1);
    EXPECT_TRUE(warnings.Warnings().filter("[fixed] kern nTables").size() == 1);
    EXPECT_TRUE(warnings.Warnings().filter("[fixed] kern nPairs").size() == 1);
}

TEST(KernTableTest, PairRecordOfSelectedGlyphs)
{
    TTableKern kern;
    kern.AddKerningPairNew(1, 2, -10);
    kern.AddKerningPairNew(3, 4, 20);
    kern.AddKerningPairNew(5, 1, 30);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // A pair is taken when the glyph is on either side: (5, 1) and (1, 2) are written, (3, 4) is
    // not. A 16-bit count comes first.
    kern.SaveKerningPairsToStream(buffer, {1});
    EXPECT_EQ(bytes, Hex("0002 0005 0001 001e 0001 0002 fff6"));
    // Writing left the buffer at its end, so it must be rewound before reading.
    buffer.seek(0);
    TTableKern read;
    read.LoadKerningPairsFromStream(buffer);
    EXPECT_EQ(read.Count(), 2);
    // The pairs keep their order from the stream, with (5, 1) first, so (1, 2) is at index 1. A
    // pair that is absent gives -1.
    EXPECT_EQ(read.KerningPairIndex(1, 2), 1);
    EXPECT_EQ(read.KerningPairIndex(3, 4), -1);
}

} // namespace
} // namespace vt
