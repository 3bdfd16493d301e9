// The OS/2 and post tables.
#include "TableTestSupport.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.globalmetrics.h"
#include "sfnt/GeneralFontInfo.h"
#include "sfnt/TableOS_2.h"
#include "sfnt/TablePost.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

using test::Hex;

// The 78 bytes of a version 0 table: weight in bytes 4-5, fsSelection 62-63.
QByteArray OS2Version0(quint16 weight)
{
    TByteWriter w;
    w.WriteUInt16(0);
    // The average character width, bytes 2-3.
    w.WriteInt16(500);
    w.WriteUInt16(weight);
    // Twenty-six words run from byte 6 to byte 57. Their values count from 1 to 26, so a skipped
    // or swapped field shows up in a byte comparison; fsType, the second, is 2.
    for (int i = 0; i < 26; ++i) // usWidthClass .. ulUnicodeRange4
        w.WriteUInt16(quint16(i + 1));
    w.WriteBytes("ABCD");
    w.WriteUInt16(0x0041); // fsSelection: italic, regular
    // Seven more words fill bytes 64 to 77, from the first character index to the Windows descent.
    while (w.Position() < 78)
        w.WriteUInt16(7);
    return w.TakeData();
}

// Loads the shortest table, checks the values given to fields it does not have, and then saves
// under versions 4, 5 and 1 to see the size follow the Version field.
TEST(OS2TableTest, OldVersionsAreRaisedToFourAndVersionFiveKeepsItsSizes)
{
    TTableOS_2 os2;
    os2.LoadFromBytes(OS2Version0(500));
    EXPECT_EQ(os2.Version, 4);
    EXPECT_EQ(os2.ulCodePageRange1, 0u);
    EXPECT_EQ(os2.sxHeight, 0);
    EXPECT_EQ(os2.sCapHeight, 0);
    // An absent upper point size reads as the largest value, so it sets no limit.
    EXPECT_EQ(os2.usUpperPointSize, 0xFFFF);
    EXPECT_EQ(os2.achVendID, TTag("ABCD"));
    const QByteArray written = os2.SaveToBytes();
    // 78 bytes, plus 8 for the code page ranges and 10 for the five version 2 fields, make 96.
    ASSERT_EQ(written.size(), 96);
    // Everything after the version word must survive the raise to version 4 unchanged.
    EXPECT_EQ(written.mid(2, 76), OS2Version0(500).mid(2, 76));

    os2.Version = 5;
    os2.usLowerPointSize = 8;
    os2.usUpperPointSize = 72;
    const QByteArray v5 = os2.SaveToBytes();
    // Version 5 adds the two optical point sizes, 2 bytes each.
    ASSERT_EQ(v5.size(), 100);
    TTableOS_2 read5;
    read5.LoadFromBytes(v5);
    EXPECT_EQ(read5.usLowerPointSize, 8);
    EXPECT_EQ(read5.usUpperPointSize, 72);
    EXPECT_EQ(read5.SaveToBytes(), v5);

    os2.Version = 1;
    // Saving does not raise the version as loading does: version 1 ends after the code page
    // ranges, 78 + 8.
    EXPECT_EQ(os2.SaveToBytes().size(), 86);
}

TEST(OS2TableTest, WeightClassOutsideTheScaleReadsAs400)
{
    // The pairs sit on both edges of the range: 0 and 1001 fall outside and become 400, while 1000
    // is the last value kept.
    for (const auto &[read, expected] : {std::pair{0, 400}, std::pair{1001, 400}, std::pair{1000, 1000}}) {
        TTableOS_2 os2;
        os2.LoadFromBytes(OS2Version0(quint16(read)));
        EXPECT_EQ(os2.usWeightClass, expected) << read;
    }
}

TEST(OS2TableTest, GlobalsAndGeneralFontInfo)
{
    TTableOS_2 os2;
    os2.LoadFromBytes(OS2Version0(700));
    // Bit 7 asks for the typographic metrics. The globals start with the setting off, so a true
    // value afterwards must come from the import.
    os2.fsSelection |= 0x80;
    TGlobalMetrics globals;
    globals.SetUseTypoMetrics(false);
    os2.GlobalMetricsImport(globals);
    EXPECT_EQ(globals.FontEmbedding(), os2.fsType);
    EXPECT_EQ(globals.UnicodeRange2(), os2.ulUnicodeRange2);
    EXPECT_EQ(globals.VendID(), TTag("ABCD"));
    EXPECT_TRUE(globals.UseTypoMetrics());

    TGeneralFontInfoItem item;
    os2.AddGeneralFontInfo(item);
    EXPECT_EQ(item.Weight, 700);
    EXPECT_TRUE(item.Italic);
    EXPECT_TRUE(item.IsRegular);
    EXPECT_FALSE(item.IsSymbol);
    // Bit 31 of the first code page range marks a symbol font. The bit is clear after loading
    // version 0, which has no code page ranges.
    os2.ulCodePageRange1 = 0x80000000u;
    os2.AddGeneralFontInfo(item);
    EXPECT_TRUE(item.IsSymbol);
}

// The 32 bytes shared by all post versions. The four memory fields get nonzero values so that a
// test can see them dropped on saving.
QByteArray PostHeader(quint32 version)
{
    TByteWriter w;
    w.WriteUInt32(version);
    // A 16.16 fixed-point number: the high word 0xFFF4 is -12 and the fraction is 0.
    w.WriteUInt32(0xFFF40000); // italic angle -12
    w.WriteInt16(-100);
    w.WriteInt16(50);
    w.WriteUInt32(1);
    for (int i = 0; i < 4; ++i)
        w.WriteUInt32(1000);
    return w.TakeData();
}

TEST(PostTableTest, VersionOneGivesTheStandardNamesAsVersionTwo)
{
    TTablePost post;
    post.LoadFromBytes(PostHeader(0x00010000));
    EXPECT_EQ(post.FormatType().Major, 2);
    ASSERT_EQ(post.NumberOfEntries(), 258);
    EXPECT_EQ(post.GetPostScriptName(257), QByteArray("dcroat"));
    const QByteArray written = post.SaveToBytes();
    // 32 bytes of header, a 2-byte count and 258 indices. Every name is a standard one, so no
    // strings follow.
    EXPECT_EQ(written.size(), 34 + 2 * 258);
    // The memory fields are never kept.
    EXPECT_EQ(written.mid(16, 16), QByteArray(16, '\0'));
    // Bytes 4 to 15 run from the italic angle to the fixed-pitch flag. The version passed to
    // PostHeader lies outside that range.
    EXPECT_EQ(written.mid(4, 12), PostHeader(0).mid(4, 12));
}

TEST(PostTableTest, WithoutNamesVersionThree)
{
    for (quint32 version : {0x00030000u, 0x00020000u}) {
        TTablePost post;
        // For version 2 the two extra bytes are a glyph count of 0. Either way there are no names,
        // and the table is saved as version 3 with the bare header.
        post.LoadFromBytes(PostHeader(version) + Hex("0000"));
        EXPECT_EQ(post.NumberOfEntries(), 0);
        const QByteArray written = post.SaveToBytes();
        EXPECT_EQ(written.size(), 32);
        EXPECT_EQ(written.left(4), Hex("00030000"));
    }
}

TEST(PostTableTest, NamesAreWrittenAsStandardIndicesOrStrings)
{
    TTablePost post;
    for (const char *name : {"A", "A.alt", "A.alt"})
        post.AddPostScriptName(name);
    const QByteArray written = post.SaveToBytes();
    // Count 3, then "A" as standard index 0x24. Indices from 258 (0x102) on refer to the strings,
    // each led by its length byte; the repeated "A.alt" gets its own index and its own copy.
    EXPECT_EQ(written.mid(32), Hex("0003 0024 0102 0103") + "\x05" "A.alt" "\x05" "A.alt");
    TTablePost read;
    read.LoadFromBytes(written);
    ASSERT_EQ(read.NumberOfEntries(), 3);
    EXPECT_EQ(read.GetPostScriptName(2), QByteArray("A.alt"));
    // Reading past the end gives an empty name, whereas setting there throws, as the next step
    // shows.
    EXPECT_EQ(read.GetPostScriptName(3), QByteArray());
    try {
        read.SetPostScriptName(3, "x");
        FAIL();
    } catch (const FontException &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("SetPostScriptName Index 3, Value x, while count is 3"));
    }
}

TEST(PostTableTest, StringAreaThatEndsEarlyGivesEmptyNames)
{
    TTablePost post;
    // Index 0x102 takes the first string, "B". Index 0x103 wants a second string that is not there
    // and gets an empty name. Index 0 is a standard name and needs no string, so it still
    // resolves.
    post.LoadFromBytes(PostHeader(0x00020000) + Hex("0003 0102 0103 0000") + "\x01" "B");
    ASSERT_EQ(post.NumberOfEntries(), 3);
    EXPECT_EQ(post.GetPostScriptName(0), QByteArray("B"));
    EXPECT_EQ(post.GetPostScriptName(1), QByteArray());
    EXPECT_EQ(post.GetPostScriptName(2), QByteArray(".notdef"));
}

TEST(PostTableTest, UnsupportedVersionsWarnAndHoldNoNames)
{
    struct Case {
        quint32 version;
        const char *warning;
    };
    // The warning prints the low word of the version as a decimal number: 0x5000 is 20480 and
    // 0x8000 is 32768.
    for (const Case &c : {Case{0x00025000, "Unsupported Post Space Saving Table FormatType 2.20480"},
                          Case{0x00040000, "[Apple for use with QuickDraw GX] Unsupported Post FormatType 4.0"},
                          Case{0x00050000, "Unknown Post FormatType 5.0"},
                          Case{0x00038000, "Unknown Post FormatType 3.32768"}}) {
        test::TWarningCapture warnings;
        TTablePost post;
        // Read as version 2, the extra bytes would be one glyph named .notdef. A count of 0 shows
        // that they are not used.
        post.LoadFromBytes(PostHeader(c.version) + Hex("0001 0000"));
        EXPECT_EQ(warnings.Warnings(), QStringList{QString::fromLatin1(c.warning)});
        EXPECT_EQ(post.FormatType().Major, 2);
        EXPECT_EQ(post.FormatType().Minor, 0);
        EXPECT_EQ(post.NumberOfEntries(), 0);
    }
}

} // namespace
} // namespace vt
