// Typed text of real and fixed fields: markers, numbers and text that is
// none (which must change nothing rather than store zero).
#include "gui/panels/FontPropertyConversions.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace vt;

namespace {

TEST(FontPropertyConversionsTest, RealsAndFixedValues)
{
    EXPECT_EQ(RealOfText(QLocale().toString(12.5)), 12.5);
    EXPECT_EQ(RealOfText(QStringLiteral("  -3 ")), -3.0);
    for (const char *none : {"abc", "", " ", "1.2.3"}) {
        EXPECT_FALSE(RealOfText(QString::fromLatin1(none))) << none;
        EXPECT_FALSE(FixedOfText(QString::fromLatin1(none))) << none;
    }
    const std::optional<TFixedRec> max = FixedOfText(QStringLiteral("inf"));
    ASSERT_TRUE(max);
    EXPECT_TRUE(FixedRecIsMax(*max));
    const std::optional<TFixedRec> min = FixedOfText(QStringLiteral(" -Inf "));
    ASSERT_TRUE(min);
    EXPECT_TRUE(FixedRecIsMin(*min));
    const std::optional<TFixedRec> half = FixedOfText(QLocale().toString(-1.5));
    ASSERT_TRUE(half);
    EXPECT_EQ(half->Raw(), -0x18000);
}

} // namespace
