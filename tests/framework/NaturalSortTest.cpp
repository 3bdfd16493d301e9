/*
 * Checks that NaturalCompare orders runs of digits by value and letters without regard to case,
 * with code units breaking ties, and that it works as the order for std::sort.
 */
#include "framework/utils.naturalsort.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vt;

TEST(NaturalCompare, OrdersNumbersByValueThenByCodeUnits)
{
    struct Case {
        const char *a;
        const char *b;
        int sign;
    };
    const Case cases[] = {
        {"a2", "a10", -1},
        {"a10", "a2", 1},
        {"A1", "a1", -1}, // equal when case is ignored: the ordinal order decides
        {"a1", "A1", 1},
        {"glyph", "glyph", 0},
        {"", "", 0},
        {"", "a", -1},
        {"a", "B", -1},
        {"x007", "x7", -1}, // equal numbers: "0" < "7" by code units
        {"uni0041", "uni00410", -1},
        {"f_f_i", "f_f", 1},
    };
    for (const Case &c : cases) {
        const int r = NaturalCompare(QString::fromLatin1(c.a), QString::fromLatin1(c.b));
        // Only the sign of the result is promised, so it is reduced to -1, 0 or 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(NaturalCompare, SortsAList)
{
    QStringList names = {"glyph10", "Glyph2", "glyph2", "glyph1"};
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return NaturalCompare(a, b) < 0; });
    EXPECT_EQ(names, QStringList({"glyph1", "Glyph2", "glyph2", "glyph10"}));
    // Compares by index in the sorted list: 0 is "glyph1", 3 is "glyph10".
    EXPECT_LT(NaturalCompareListItems(names, 0, 3), 0);
}
