/*
 * Compares the CFF standard strings with the list fontTools has, and checks the shared list that
 * is filled by InitializeCFFDataTypesUnit and emptied by FinalizeCFFDataTypesUnit.
 */
#include "sfnt/CFFDataTypes.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(CFFDataTypesTest, StandardStringsMatchFontTools)
{
    const QStringList expected =
        QString::fromUtf8(test::runOracle(QStringLiteral("cff_standard_strings.py"), {})).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), 391);

    // Appended after what the list already holds.
    TStringList list(true);
    // One entry is there beforehand, so string id 0 lands at index 1 and the comparison below is
    // shifted by one.
    list.Add(QStringLiteral("existing"));
    CFFStandardStrings::AddStandardStrings(list);
    ASSERT_EQ(list.Count(), 392);
    for (int sid = 0; sid < 391; ++sid)
        EXPECT_EQ(list[sid + 1], expected[sid]) << "SID " << sid;
}

TEST(CFFDataTypesTest, UnitListIsCaseSensitiveAndLivesUntilFinalization)
{
    InitializeCFFDataTypesUnit();
    const TStringList &list = CFFStandardStringList();
    EXPECT_EQ(list.Count(), 391);
    EXPECT_EQ(list.IndexOf(QStringLiteral(".notdef")), 0);
    // A search that ignored case would find index 34 for "a" as well.
    EXPECT_EQ(list.IndexOf(QStringLiteral("A")), 34);
    EXPECT_EQ(list.IndexOf(QStringLiteral("a")), 66);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Semibold")), 390);
    FinalizeCFFDataTypesUnit();
    EXPECT_EQ(CFFStandardStringList().Count(), 0);
}

} // namespace
} // namespace vt
