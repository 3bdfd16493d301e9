// The names of the OS/2 range bits: which bits each table version assigns,
// the rows whose meaning changed between versions, and the code pages.
#include "model/vocabulary/OS2RangeNames.h"

#include <gtest/gtest.h>

using namespace vt;

namespace {

TEST(OS2RangeNamesTest, EachVersionAssignsItsOwnBits)
{
    // Count is the number of rows the version assigns, and Unassigned lists bits that must fall
    // back to the reserved name. Version 0 has no rows at all, so even bits 0 and 127 fall back.
    struct TCase {
        int Version;
        size_t Count;
        std::vector<int> Unassigned;
    };
    for (const TCase &c : {TCase{1, 68, {57, 58, 70}}, TCase{2, 79, {8, 12, 14, 27, 58, 84}},
                           TCase{3, 87, {8, 12, 14, 27, 53, 58, 93}}, TCase{4, 128, {}}, TCase{5, 128, {}},
                           TCase{0, 0, {0, 127}}}) {
        // Adds the version to each failure message, as the checks below print at most the bit.
        SCOPED_TRACE(c.Version);
        const auto entries = UnicodeRangeEntries(c.Version);
        EXPECT_EQ(entries.size(), c.Count);
        // The strict comparison rules out duplicate bits as well as wrong order. Starting at 1
        // skips an empty list.
        for (size_t i = 1; i < entries.size(); ++i)
            EXPECT_LT(entries[i - 1].Bit, entries[i].Bit) << "in bit order";
        for (int bit : c.Unassigned)
            EXPECT_EQ(UnicodeRangeName(c.Version, bit), QStringLiteral("Reserved for Unicode SubRanges")) << bit;
    }
}

TEST(OS2RangeNamesTest, NamesFollowTheVersionsTable)
{
    // Bit 57 keeps this ending in versions 2 to 4, while the words before it change from
    // "Surrogates" to "Non-Plane 0".
    const QString beyond = QStringLiteral(
        " - implies that there is at least one codepoint beyond the Basic Multilingual Plane that is supported by this font.");
    struct TCase {
        int Version;
        int Bit;
        QString Name;
    };
    // The same bit can have another name in another version: bit 7 is "Basic Greek" in version 1
    // and "Greek and Coptic" in version 4. A lookup therefore needs the version as well as the
    // bit.
    for (const TCase &c : {
             TCase{1, 7, "Basic Greek"},
             TCase{1, 8, "Greek Symbols and Coptic"},
             TCase{1, 12, "Hebrew Extended (A and B blocks combined)"},
             TCase{2, 57, "Surrogates" + beyond},
             TCase{3, 57, "Non-Plane 0" + beyond},
             TCase{4, 57, "Non-Plane 0" + beyond},
             TCase{3, 84, "Tagalog, Hanunoo, Buhid and Tagbanwa"},
             TCase{4, 4, "IPA Extensions, Phonetic Extensions, Phonetic Extensions Supplement"},
             TCase{4, 9, "Cyrillic, Cyrillic Supplement, Cyrillic Extended-A, Cyrillic Extended-B"},
             TCase{4, 0, "Basic Latin"},
             TCase{4, 7, "Greek and Coptic"},
             TCase{4, 123, "Reserved for process-internal usage"},
             TCase{4, 127, "Reserved for process-internal usage"},
         }) {
        EXPECT_EQ(UnicodeRangeName(c.Version, c.Bit), c.Name) << c.Version << " " << c.Bit;
    }
}

TEST(OS2RangeNamesTest, CodePagesNameEveryBit)
{
    // The rows include both ends of reserved runs, such as 9 and 15 or 32 and 47, and the three
    // different reserved wordings.
    const std::pair<int, const char *> rows[] = {
        {0, "Latin 1 (1252)"},        {9, "Reserved for Alternate ANSI"}, {15, "Reserved for Alternate ANSI"},
        {16, "Thai (874)"},           {21, "Korean Johab (1361)"},        {22, "Reserved for Alternate ANSI & OEM"},
        {29, "Macintosh Character Set (US Roman)"}, {31, "Symbol Character Set"}, {32, "Reserved for OEM"},
        {47, "Reserved for OEM"},     {48, "IBM Greek (869)"},           {63, "US (437)"},
    };
    for (const auto &[bit, name] : rows)
        EXPECT_EQ(CodePageRangeName(bit), QString::fromLatin1(name)) << bit;
    // Valid bits are 0 to 63; outside them the name is empty, not a reserved text.
    EXPECT_TRUE(CodePageRangeName(64).isEmpty());
    EXPECT_TRUE(CodePageRangeName(-1).isEmpty());
}

} // namespace
