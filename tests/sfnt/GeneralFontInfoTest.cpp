// General font information, the font option converters and character mappings.
#include "sfnt/CharacterToGlyphIndexMappings.h"
#include "sfnt/FontOptions.h"
#include "sfnt/GeneralFontInfo.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// The tests cover small value types that need no font file: which name texts are trimmed, how a
// font list drops duplicates, how export options turn into stored numbers and back, and how
// character mappings are sorted. They set fields directly and check the result through the getters
// or list positions. The number checks matter for stored data, since a changed value would alter
// the meaning of what was saved before.
TEST(GeneralFontInfoTest, SomeTextsAreTrimmedOthersKept)
{
    TGeneralFontInfoItem item;
    item.SetFontStyle(QStringLiteral("  Bold Italic \t"));
    item.SetFontFamilyName(QStringLiteral("  Bold Italic "));
    // Control characters at the ends are trimmed like blanks. The escape \x01 ends before the S
    // because S is not a hexadecimal digit.
    item.SetFullFontName(QStringLiteral("\x01Sample\x1f"));
    EXPECT_EQ(item.FontStyle(), QStringLiteral("Bold Italic"));
    EXPECT_EQ(item.FontFamilyName(), QStringLiteral("  Bold Italic "));
    EXPECT_EQ(item.FullFontName(), QStringLiteral("Sample"));
    EXPECT_FALSE(item.Selected || item.Italic || item.IsRegular || item.IsSymbol);
}

TEST(GeneralFontInfoTest, DuplicatesOfFamilyWeightAndSlopeLeaveTheFirst)
{
    TGeneralFontInfoList list;
    // Just the third row repeats another in all three fields. The fourth differs in slope and the
    // fifth in letter case, so both stay.
    const struct {
        const char *family;
        int weight;
        bool italic;
    } rows[] = {{"Sample Sans", 400, false}, {"Sample Sans", 700, false}, {"Sample Sans", 400, false},
                {"Sample Sans", 400, true},  {"sample sans", 400, false}};
    for (const auto &row : rows) {
        auto item = std::make_unique<TGeneralFontInfoItem>();
        item->SetFontFamilyName(QString::fromLatin1(row.family));
        item->Weight = quint16(row.weight);
        item->Italic = row.italic;
        list.Add(std::move(item));
    }
    // Remembers the italic item at index 3; once the duplicate at index 2 is gone, the same object
    // must be found there.
    const TGeneralFontInfoItem *third = list.GetGeneralFontInfo(3);
    list.RemoveFNTDuplicates();
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetGeneralFontInfo(1)->Weight, 700);
    EXPECT_EQ(list.GetGeneralFontInfo(2), third);
}

TEST(FontOptionsTest, StoredNumbersOfTheExportVariants)
{
    EXPECT_EQ(FontOptions::IntToExportVar(3), evSingleInstance);
    EXPECT_EQ(FontOptions::IntToExportVar(4), evFromAxisValues);
    EXPECT_EQ(FontOptions::IntToExportVar(7), evVariable);
    // Goes through every number from 0 to 4 in both directions; 7 is checked one way, above.
    for (int n = 0; n <= 4; ++n)
        EXPECT_EQ(FontOptions::ExportVarToInt(FontOptions::IntToExportVar(n)), n);
    EXPECT_EQ(FontOptions::ExportVarToInt(evFromAxisValues), 4);
    // Web alone does not count as desktop; either eoAll or eoDesktop in the set is enough.
    EXPECT_FALSE(FontOptions::ExportsToDesktop({eoWeb}));
    EXPECT_TRUE(FontOptions::ExportsToDesktop({eoAll}));
    EXPECT_TRUE(FontOptions::ExportsToDesktop({eoWeb, eoDesktop}));
    // Pins the numeric values, which would shift if an enumerator were inserted before them.
    EXPECT_EQ(int(eoReserved8), 8);
    EXPECT_EQ(int(comDecomposeAll), 4);
}

TEST(CharacterMappingsTest, SortsByCodePoint)
{
    TCharacterToGlyphIndexMappings mappings;
    for (int c : {0x41, 0x20, 0x1F600, 0x30})
        mappings.Add({c, quint16(c & 0xFF)});
    mappings.SortTheMappings();
    EXPECT_EQ(mappings.Get(0).Character, 0x20);
    EXPECT_EQ(mappings.Get(3).Character, 0x1F600);
    mappings.Delete(0);
    EXPECT_EQ(mappings.Count(), 3);
}

} // namespace
} // namespace vt
