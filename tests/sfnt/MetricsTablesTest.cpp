// head, hhea, vhea, maxp, hmtx, vmtx and loca.
#include "TableTestSupport.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.globalmetrics.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "sfnt/FontTables.h"
#include "sfnt/SfntReader.h"
#include "sfnt/SfntWriter.h"
#include "sfnt/TableHead.h"
#include "sfnt/TableHhea.h"
#include "sfnt/TableHmtx.h"
#include "sfnt/TableLoca.h"
#include "sfnt/TableMaxp.h"
#include "sfnt/TableOS_2.h"
#include "sfnt/TableRegistry.h"
#include "sfnt/TableStream.h"
#include "sfnt/TableVhea.h"
#include "sfnt/TableVmtx.h"
#include "sfnt/VariationTables.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::Hex;

TEST(MetricsTablesTest, TypedTablesRefuseAForeignTag)
{
    struct Case {
        const char *tag;
        const char *message;
    };
    for (const Case &c : {Case{"hhea", "Creating Fonttable TTableHead with tag hhea"}}) {
        try {
            TTableHead head{TTag(c.tag)};
            // Reached only if the constructor does not throw, so a foreign tag that is accepted
            // fails the test.
            FAIL() << "accepted " << c.tag;
        } catch (const FontException &e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
    }
    // Here the tags are real or nearly so: fvar belongs to another variation table, and OS/3
    // differs from the right tag in one character.
    EXPECT_THROW(TTableGvar{TTag("fvar")}, FontException);
    EXPECT_THROW(TTableOS_2{TTag("OS/3")}, FontException);
    // Every class the registry creates accepts its own tag.
    for (const char *tag : {"head", "hhea", "vhea", "maxp", "hmtx", "vmtx", "loca", "glyf", "OS/2", "post", "kern",
                            "gasp", "meta", "DSIG", "TSIV", "GSUB", "GPOS", "GDEF", "CFF2", "avar", "fvar", "gvar",
                            "HVAR", "MVAR", "STAT", "VVAR"}) {
        std::unique_ptr<TFontTable> table = CreateTypedFontTable(TTag(tag));
        ASSERT_TRUE(table) << tag;
        EXPECT_EQ(table->TagText(), QString::fromLatin1(tag));
    }
    // Tags without a typed class of their own still get a table: cvt goes to the hinting class,
    // and CFF, unlike CFF2 above, to the unknown one.
    EXPECT_TRUE(dynamic_cast<TTableHinting *>(CreateFontTable(TTag("cvt ")).get()));
    EXPECT_TRUE(dynamic_cast<TTableUnknown *>(CreateFontTable(TTag("CFF ")).get()));
}

TEST(MetricsTablesTest, HeadWritesItsForcedFieldsAndImportsGlobals)
{
    TTableHead head;
    // version 2.0, fontDirectionHint 0, glyphDataFormat 5
    QByteArray bytes = Hex("00020000 00018000 11111111 00000000 000b 0800"
                           "0000000000000010 0000000000000020 ffce ffd8 0400 0500 0003 0009 0000 0001 0005");
    head.LoadFromBytes(bytes);
    // Reading keeps the version found in the bytes; it is forced to 1.0 on writing.
    EXPECT_EQ(head.Version().Major, 2);
    const QByteArray written = head.SaveToBytes();
    ASSERT_EQ(written.size(), 54);
    EXPECT_EQ(written.left(4), Hex("00010000"));
    EXPECT_EQ(written.mid(12, 4), Hex("5f0f3cf5"));
    // The direction hint is forced from 0 to 2 and the glyph data format from 5 to 0. The loca
    // format between them keeps its 1.
    EXPECT_EQ(written.mid(48), Hex("0002 0001 0000"));
    // The revision and the checksum adjustment pass through unchanged, as do the 32 bytes from the
    // flags to the lowest size.
    EXPECT_EQ(written.mid(4, 8), bytes.mid(4, 8));
    EXPECT_EQ(written.mid(16, 32), bytes.mid(16, 32));

    TGlobalMetrics globals;
    head.GlobalMetricsImport(globals);
    // The raw 16.16 value stands for revision 1.5.
    EXPECT_EQ(globals.FontRevision().Raw(), 0x00018000);
    EXPECT_EQ(globals.UnitsPerEm(), 2048);
    EXPECT_EQ(globals.Created(), 16);
    EXPECT_EQ(globals.Modified(), 32);
    EXPECT_EQ(globals.LowestRecPPEM(), 9);
    EXPECT_EQ(globals.Flags(), 11);

    // A new table: created now, in UTC.
    const qint64 now = LongDateTimeNowUTC();
    TTableHead fresh;
    // The clock was read before the table was made, so a small difference is allowed.
    EXPECT_LE(qAbs(fresh.Created - now), 2);
    EXPECT_EQ(fresh.Flags(), 3);
    EXPECT_EQ(fresh.LowestRecPPEM, 7);
}

TEST(MetricsTablesTest, HheaAndVheaKeepEveryField)
{
    // hhea and vhea share one layout, so the same 36 bytes serve both. The numbers count up, with
    // the second and fifth negative, so that swapped fields or a lost sign would show.
    const QByteArray bytes = Hex("00010000 0001 fffe 0003 0004 fffb 0006 0007 0008 0009 000a"
                                 "000b 000c 000d 000e 000f 0010");
    TTableHhea hhea;
    hhea.LoadFromBytes(bytes);
    EXPECT_EQ(hhea.Descender, -2);
    EXPECT_EQ(hhea.NumberOfHMetrics, 16);
    EXPECT_EQ(hhea.SaveToBytes(), bytes);
    TTableVhea vhea;
    EXPECT_EQ(vhea.TableVersionNumber(), 0x00011000);
    vhea.LoadFromBytes(bytes);
    EXPECT_EQ(vhea.minTopSideBearing, -5);
    EXPECT_EQ(vhea.NumOfLongVerMetrics, 16);
    // A new vhea starts as version 1.1, but a loaded one keeps the 1.0 it was read with.
    EXPECT_EQ(vhea.SaveToBytes(), bytes);
}

TEST(MetricsTablesTest, MaxpVersions)
{
    TTableMaxp maxp;
    maxp.LoadFromBytes(Hex("00005000 0123"));
    // A version 0.5 table of 6 bytes is taken over as version 1.0. The fields it lacks are 0 and
    // are written out as 26 more bytes.
    EXPECT_EQ(maxp.Version(), TTableMaxp::cVersion10);
    EXPECT_EQ(maxp.NumGlyphs(), 0x123);
    EXPECT_EQ(maxp.SaveToBytes(), Hex("00010000 0123") + QByteArray(26, '\0'));

    TCalculatedProperties calculated;
    calculated.MaxPoints = 70000; // truncated to 16 bits
    calculated.MaxSizeOfInstructions = 99;
    calculated.MaxComponentDepth = 2;
    TGlobalMetrics globals;
    globals.SetMaxZones(2);
    globals.SetMaxStorage(40);
    // The first flag selects the short version 0.5 table, which holds just the version and the
    // glyph count.
    maxp.ExportData(globals, calculated, 12, true, false);
    EXPECT_EQ(maxp.SaveToBytes(), Hex("00005000 000c"));
    maxp.ExportData(globals, calculated, 12, false, false);
    // 70000 - 65536 = 4464. Unlike the bounds in head, this value wraps and is not clamped.
    EXPECT_EQ(maxp.maxPoints, 70000 & 0xFFFF);
    // With both flags off the table is full but without hinting: zones fall back to 1 and storage
    // and instruction size to 0, although values are set. The component depth has nothing to do
    // with hinting and stays.
    EXPECT_EQ(maxp.maxZones, 1);
    EXPECT_EQ(maxp.maxStorage, 0);
    EXPECT_EQ(maxp.maxSizeOfInstructions, 0);
    EXPECT_EQ(maxp.maxComponentDepth, 2);
    // 3 is not a valid number of zones, so 1 is written even with hinting on, while storage and
    // instruction size now come through.
    globals.SetMaxZones(3);
    maxp.ExportData(globals, calculated, 12, false, true);
    EXPECT_EQ(maxp.maxZones, 1);
    EXPECT_EQ(maxp.maxStorage, 40);
    EXPECT_EQ(maxp.maxSizeOfInstructions, 99);

    TTableMaxp copy;
    copy.Assign(maxp);
    EXPECT_TRUE(copy.Equals(maxp));
    TGlobalMetrics imported;
    copy.GlobalMetricsImport(imported);
    EXPECT_EQ(imported.MaxStorage(), 40);

    // The setter takes any version; the refusal comes on saving.
    copy.SetVersion(0x00020000);
    try {
        copy.SaveToBytes();
        FAIL();
    } catch (const FontException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Unknown maxp table version (2,0)"));
    }
}

TEST(MetricsTablesTest, NumberOfHMetricsFromTheTrailingRun)
{
    struct Case {
        std::vector<int> advances;
        int expected;
    };
    // Equal advances at the end need just one full record, the first of the run: 300, 500, 600,
    // 600, 600 gives 3. A list of three equal advances still gives 2 and not 1, while a single
    // glyph gives 1 and an empty list 0.
    for (const Case &c : {Case{{500, 600, 600}, 2}, Case{{600, 600, 600}, 2}, Case{{500, 600, 700}, 3},
                          Case{{500}, 1}, Case{{}, 0}, Case{{300, 500, 600, 600, 600}, 3}}) {
        TTableHmtx hmtx;
        TTableVmtx vmtx;
        for (int advance : c.advances) {
            hmtx.AddHorizontalMetrics(0, advance);
            vmtx.AddVerticalMetrics(0, advance);
        }
        hmtx.UpdateNumberOfHMetrics();
        vmtx.UpdateNumberOfVMetrics();
        EXPECT_EQ(hmtx.numberOfHMetrics(), c.expected) << c.advances.size();
        EXPECT_EQ(vmtx.NumOfLongVerMetrics(), c.expected) << c.advances.size();
    }
}

TEST(MetricsTablesTest, HmtxReadsShortRecordsAndRepeatsTheLastAdvance)
{
    // numGlyphs 5, numberOfHMetrics 2: two records and three side bearings.
    const QByteArray bytes = Hex("01f4 0001 0258 0002 0003 fffc 0005");
    TTableHmtx hmtx;
    // The bytes carry no counts of their own, so both must be set before loading. Two records of 4
    // bytes and three bearings of 2 make the 14 bytes.
    hmtx.InitializeNumGlyphs(5);
    hmtx.SetNumberOfHMetrics(2);
    hmtx.LoadFromBytes(bytes);
    ASSERT_EQ(hmtx.Count(), 5);
    // Glyphs 2 to 4 have no advance in the bytes and take that of the last full record, 0258 =
    // 600.
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(hmtx.GetHorizontalMetricsWidth(i), 600);
    EXPECT_EQ(hmtx.GetHorizontalMetricsLeftSide(3), -4);
    EXPECT_EQ(hmtx.SaveToBytes(), bytes);

    // Cut short: the missing side bearings read as 0.
    hmtx.LoadFromBytes(bytes.left(10));
    // The 10 bytes end after the first lone side bearing, so glyph 2 still has its 3, while glyphs
    // 3 and 4 have nothing to read.
    EXPECT_EQ(hmtx.GetHorizontalMetricsLeftSide(2), 3);
    EXPECT_EQ(hmtx.GetHorizontalMetricsLeftSide(4), 0);

    // A negative width is stored as 0. This also sets up the averages below.
    hmtx.SetHorizontalMetricsWidth(0, -5);
    EXPECT_EQ(hmtx.GetHorizontalMetricsWidth(0), 0);
    EXPECT_THROW(hmtx.GetHorizontalMetricsWidth(5), FontException);
    // The widths are now 0, 600, 600, 600 and 600. Over all five glyphs that is 2400 / 5 = 480;
    // the version 3 average leaves out the zero width, 2400 / 4 = 600.
    EXPECT_EQ(hmtx.CalculatedAvgCharWidthVersion012(), 480);
    EXPECT_EQ(hmtx.CalculatedAvgCharWidthVersion3(), 600);

    // Without a full record there is no advance to repeat, so loading glyphs must fail.
    hmtx.SetNumberOfHMetrics(0);
    try {
        hmtx.LoadFromBytes(bytes);
        FAIL();
    } catch (const FontException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("hmtx numberOfHMetrics is zero while numGlyphs>0 !!"));
    }
    TTableVmtx vmtx;
    vmtx.InitializeNumGlyphs(1);
    // The number of long metrics was not set on this new table, so one glyph is enough to make
    // loading fail. After the counts are set the same object loads normally.
    EXPECT_THROW(vmtx.LoadFromBytes(bytes), FontException);
    vmtx.SetNumOfLongVerMetrics(2);
    vmtx.InitializeNumGlyphs(5);
    vmtx.LoadFromBytes(bytes);
    EXPECT_EQ(vmtx.GetVerticalMetricsHeight(4), 600);
    EXPECT_EQ(vmtx.SaveToBytes(), bytes);
}

TEST(MetricsTablesTest, LocaFormatFromTheOffsets)
{
    struct Case {
        std::vector<quint32> offsets;
        int format;
    };
    // The short format stores half of each offset in 16 bits, so offsets must be even and at most
    // 2 * 65535 = 0x1FFFE. The odd 11 and the 0x20000 each force the long format.
    for (const Case &c : {Case{{0, 10, 20, 0x1FFFE}, 0}, Case{{0, 11, 20}, 1}, Case{{0, 10, 0x20000}, 1}, Case{{}, 0}}) {
        TTableLoca loca;
        for (quint32 offset : c.offsets)
            loca.AddOffset(offset);
        loca.UpdateIndexToLocFormat();
        EXPECT_EQ(loca.indexToLocFormat, c.format) << c.offsets.size();
    }
    TTableLoca loca;
    EXPECT_THROW(loca.SaveToBytes(), FontException);
    // With a glyph count set, the save gets as far as the check of the format, whose message is
    // tested here.
    loca.NumGlyphs = 1;
    loca.indexToLocFormat = 2;
    try {
        loca.SaveToBytes();
        FAIL();
    } catch (const FontException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Wrong indexToLocFormat value 2"));
    }
}

// A font with head (loca format 0), maxp (10 glyphs) and a 22-byte loca.
TEST(MetricsTablesTest, LocaTakesItsGlyphCountFromItsLengthAndItsFormatFromHead)
{
    TFontTables source;
    auto *head = static_cast<TTableHead *>(source.Add(std::make_unique<TTableHead>()));
    head->IndexToLocFormat = 0;
    auto loca = std::make_unique<TTableLoca>();
    loca->NumGlyphs = 10;
    // Ten glyphs need eleven offsets, the last being the end of the glyph data. All are multiples
    // of 4, so the short format can hold them.
    for (int i = 0; i <= 10; ++i)
        loca->AddOffset(quint32(4 * i));
    source.Add(std::move(loca));
    const QByteArray font = WriteSfnt(source, kSfntVersionTrueType, {});

    TFontTables read;
    ReadSfntTables(font, ReadSfntDirectory(font), read);
    auto *readLoca = read.Typed<TTableLoca>("loca");
    ASSERT_TRUE(readLoca);
    // 22 bytes are eleven 2-byte offsets, one more than the glyphs. With the long format the same
    // bytes would not give this count, so the format from head has to be known.
    EXPECT_EQ(readLoca->NumGlyphs, 10);
    // The short format stores 20 for this offset, and reading doubles it again.
    EXPECT_EQ(readLoca->Get(10), 40u);
    EXPECT_EQ(readLoca->SaveToBytes().size(), 22);
}

} // namespace
} // namespace vt
