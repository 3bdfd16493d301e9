// gasp, meta, TSIV, DSIG and the raw-byte tables.
#include "TableTestSupport.h"

#include "model/vocabulary/FontDataTypes.globalmetrics.h"
#include "sfnt/TableDSIG.h"
#include "sfnt/TableGasp.h"
#include "sfnt/TableMeta.h"
#include "sfnt/TableOTBase.h"
#include "sfnt/TableTSIV.h"
#include "sfnt/VariationTables.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::Hex;

TEST(GaspTableTest, RangesAreSortedAndHighBehaviourNeedsVersionOne)
{
    // One table object goes through every step below, so each step also shows that nothing is left
    // over from the one before.
    TTableGasp gasp;
    // The input lists the 0xFFFF range ahead of the 8 one under version 0. Loading has to put them
    // in ascending order, which is why index 0 is 8.
    gasp.LoadFromBytes(Hex("0000 0002 ffff 000a 0008 0002"));
    ASSERT_EQ(gasp.Count(), 2);
    EXPECT_EQ(gasp.Get(0)->RangeMaxPPEM, 8);
    EXPECT_EQ(gasp.Get(1)->RangeMaxPPEM, 0xFFFF);
    // Behaviour 10 holds symmetric smoothing: version 1.
    EXPECT_EQ(gasp.SaveToBytes(), Hex("0001 0002 0008 0002 ffff 000a"));

    gasp.Clear();
    gasp.SetVersion(0);
    // Behaviour 3 uses just the two lowest bits, so version 0 can still hold it and is written as
    // set.
    gasp.AddRange(20, 3);
    EXPECT_EQ(gasp.SaveToBytes(), Hex("0000 0001 0014 0003"));
    // Behaviour 15 also sets bits 2 and 3. One such range is enough to raise the written version
    // to 1, although the range at 20 does not need it.
    gasp.AddRange(30, 15);
    EXPECT_EQ(gasp.SaveToBytes().left(2), Hex("0001"));

    // Replaces the ranges at 20 and 30 with a single one that reaches 0xFFFF.
    gasp.SetSingleGrayRange();
    EXPECT_EQ(gasp.SaveToBytes(), Hex("0001 0001 ffff 000a"));

    // The gray range is still in the table here, so a count of 0 shows that loading an unknown
    // version empties it.
    gasp.LoadFromBytes(Hex("0002 0001 ffff 000a"));
    EXPECT_EQ(gasp.Count(), 0);
    test::TWarningCapture warnings;
    // The count claims 65535 ranges but the bytes hold one. The range that is there is kept and
    // the cut is reported once.
    gasp.LoadFromBytes(Hex("0001 ffff 0010 0001"));
    EXPECT_EQ(gasp.Count(), 1);
    EXPECT_EQ(warnings.Warnings().size(), 1);
}

TEST(MetaTableTest, DesignLanguagesOnlyGiveOneMap)
{
    TTableMeta meta;
    EXPECT_TRUE(meta.IsEmpty());
    meta.fDataDlng = QStringLiteral("Latn");
    const QByteArray written = meta.SaveToBytes();
    // The data offset 0x1C is 28: 16 bytes of header and 12 for the single map. The empty slng
    // gets no map, and the 4 bytes of text bring the table to 32.
    EXPECT_EQ(written, Hex("00000001 00000000 0000001c 00000001 646c6e67 0000001c 00000004") + "Latn");
    EXPECT_EQ(written.size(), 32);

    meta.fDataSlng = QStringLiteral("Cyrl, Grek");
    TTableMeta read;
    read.LoadFromBytes(meta.SaveToBytes());
    EXPECT_EQ(read.fDataDlng, QStringLiteral("Latn"));
    EXPECT_EQ(read.fDataSlng, QStringLiteral("Cyrl, Grek"));
    TGlobalMetrics globals;
    read.GlobalMetricsImport(globals);
    EXPECT_EQ(globals.DataSlng(), QStringLiteral("Cyrl, Grek"));
    TTableMeta exported;
    // The texts go from the table to the global metrics and back into a fresh table, so a field
    // lost in either direction makes the two differ.
    exported.GlobalMetricsExport(globals);
    EXPECT_TRUE(exported.Equals(read));
}

TEST(MetaTableTest, LongMapsAreIgnoredAndCountsCut)
{
    // The map is well formed and all its 20000 bytes are present, so its length alone is the
    // reason it is ignored.
    TByteWriter w;
    w.WriteUInt32(1);
    w.WriteUInt32(0);
    w.WriteUInt32(28);
    w.WriteUInt32(1);
    w.WriteBytes("slng");
    w.WriteUInt32(28);
    w.WriteUInt32(20000);
    w.WriteBytes(QByteArray(20000, 'a'));
    TTableMeta meta;
    meta.LoadFromBytes(w.Data());
    EXPECT_TRUE(meta.fDataSlng.isEmpty());

    // A count of 4 billion data maps in a table of one: one map read.
    QByteArray huge = w.Data().left(28 + 4);
    // Offset 12 is the map count and offset 24 the length of the first map. The length becomes 4
    // to match the four bytes kept after the 28 bytes of header and map.
    huge.replace(12, 4, Hex("ffffffff"));
    huge.replace(24, 4, Hex("00000004"));
    test::TWarningCapture warnings;
    meta.LoadFromBytes(huge);
    EXPECT_EQ(meta.fDataSlng, QStringLiteral("aaaa"));
    ASSERT_EQ(warnings.Warnings().size(), 1);
    EXPECT_TRUE(warnings.Warnings()[0].startsWith("[fixed] meta dataMapsCount: 4294967295 entries"));

    // Other versions are not read; afterwards version 1 and flags 0.
    meta.LoadFromBytes(Hex("00000002 00000007 00000000 00000000"));
    // The input had version 2 and flags 7, and neither may survive the rejected load.
    EXPECT_EQ(meta.fVersion, 1u);
    EXPECT_EQ(meta.fFlags, 0u);
}

TEST(TSIVTableTest, EncodingFromTheMarkThenUTF8ThenWindows1252)
{
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    // The cases also vary the line ends: CR LF, LF and a lone CR each end one line, and a final LF
    // adds no empty line. In the last case E9 80 is an incomplete UTF-8 sequence, so the text is
    // read as Windows-1252, where 80 is the euro sign.
    const std::vector<Case> cases = {
        {Hex("fffe 4100 0d00 0a00 e900"), {"A", QStringLiteral("\u00e9")}},
        {Hex("efbbbf 41 0a c3a9 0a"), {"A", QStringLiteral("\u00e9")}},
        {Hex("41 0d c3a9"), {"A", QStringLiteral("\u00e9")}},
        {Hex("41 0a e9 80"), {"A", QStringLiteral("\u00e9\u20ac")}},
    };
    for (const Case &c : cases) {
        TTableTSIV tsiv;
        tsiv.LoadFromBytes(c.bytes);
        EXPECT_EQ(tsiv.Data(), c.lines) << c.bytes.toHex().constData();
        // The source text is read but never written, even when there are lines.
        EXPECT_TRUE(tsiv.SaveToBytes().isEmpty());
    }
}

TEST(DSIGTableTest, OnlyTheHeaderIsKept)
{
    TTableDSIG dsig;
    EXPECT_EQ(dsig.SaveToBytes(), Hex("00000001 0000 0000"));
    // The 300 bytes after the 8-byte header are dropped, while the count 2 and flags 1 stay as
    // read.
    dsig.LoadFromBytes(Hex("00000001 0002 0001") + QByteArray(300, 'x'));
    EXPECT_EQ(dsig.NumSigs(), 2);
    EXPECT_EQ(dsig.SaveToBytes(), Hex("00000001 0002 0001"));
}

TEST(RawTablesTest, LayoutAndVariationTablesKeepTheirBytes)
{
    const QByteArray bytes = Hex("00010000 0000000a deadbeef");
    TTableGPOS gpos;
    EXPECT_TRUE(gpos.IsEmpty());
    gpos.LoadFromBytes(bytes);
    EXPECT_EQ(gpos.SaveToBytes(), bytes);
    TByteReader reader(bytes);
    reader.Skip(4);
    TTableCFF2 cff2;
    // Copies from the reader's position, not from the start of its data, and moves the reader on
    // by the 4 bytes taken.
    cff2.CopyFrom(reader, 4);
    EXPECT_EQ(cff2.Data(), Hex("0000000a"));
    EXPECT_EQ(reader.Position(), 8);
    TTableFvar fvar;
    fvar.LoadFromBytes(bytes);
    EXPECT_EQ(fvar.SaveToBytes(), bytes);
}

} // namespace
} // namespace vt
