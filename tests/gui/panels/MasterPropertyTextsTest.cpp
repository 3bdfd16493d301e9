// The rise/run label beside the Masters page's angle boxes and the texts of
// its gasp list.
#include "gui/panels/MasterPropertyTexts.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QtMath>
#include <cmath>

using namespace vt;

namespace {

// Checks the texts that turn a slope into an angle and back, and those that describe gasp flags
// and limits. RiseRunAngle reads an expression such as 1/5 and gives no value for other text.
// RiseRunLabel goes the other way and picks a fraction, and TypingRiseRunLabel chooses between the
// two by what has been typed so far. The fixture sets the C locale before each test, so the
// decimals in the expected strings have a dot.
class MasterPropertyTextsTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

TEST_F(MasterPropertyTextsTest, RiseRunTextGivesItsAngleWhileTyping)
{
    ASSERT_TRUE(RiseRunAngle(QStringLiteral(" 1 / 5 ")));
    // The sign is reversed: atan(1/5) is 11.30993 degrees, and a positive slope gives the negative
    // angle.
    EXPECT_NEAR(*RiseRunAngle(QStringLiteral("1/5")), -11.30993, 1e-5);
    EXPECT_EQ(TypingRiseRunLabel(QStringLiteral("1/5"), std::nullopt, true, 1000), "-11.30993");
    EXPECT_EQ(*RiseRunAngle(QStringLiteral("0/7")), 0);
    EXPECT_FALSE(RiseRunAngle(QStringLiteral("-12")));
    EXPECT_FALSE(RiseRunAngle(QStringLiteral("1/x")));
    // Not an expression: the fraction of the box's value.
    EXPECT_EQ(TypingRiseRunLabel(QStringLiteral("-11.3"), -11.30993, true, 1000), "1 / 5");
}

TEST_F(MasterPropertyTextsTest, FractionIsTheClosestWithinTheUnitsPerEm)
{
    const QString label = RiseRunLabel(-12.0, true, 2048);
    const QStringList terms = label.split(QStringLiteral(" / "));
    ASSERT_EQ(terms.size(), 2) << label.toStdString();
    const int p = terms[0].toInt();
    const int q = terms[1].toInt();
    ASSERT_TRUE(p > 0 && p <= 2048 && q > 0 && q <= 2048) << label.toStdString();
    const double target = std::tan(qDegreesToRadians(12.0));
    // For one denominator only the numerators just below and above target * d can be closest. With
    // d = 1 the floor is 0 and is skipped, and 1/1 misses tan 12° by about 0.787, already less
    // than this start value.
    double best = 1;
    for (int d = 1; d <= 2048; ++d)
        for (int n : {int(std::floor(target * d)), int(std::ceil(target * d))})
            if (n >= 1 && n <= 2048)
                best = std::min(best, std::fabs(double(n) / d - target));
    EXPECT_DOUBLE_EQ(std::fabs(double(p) / q - target), best);
    // Typing the label back gives the same angle.
    EXPECT_NEAR(*RiseRunAngle(label), -12.0, 1e-4);

    // A zero angle, steep angles of either sign and a missing angle have no fraction, so the label
    // is empty.
    for (std::optional<double> angle : {std::optional<double>(0.0), std::optional<double>(75.0),
                                        std::optional<double>(-60.5), std::optional<double>()})
        EXPECT_EQ(RiseRunLabel(angle, true, 2048), "");
    EXPECT_EQ(RiseRunLabel(-12.0, false, 2048), "");
}

TEST_F(MasterPropertyTextsTest, GaspTexts)
{
    // Bits 0x01 and 0x02 feed the standard text, 0x04 and 0x08 the ClearType text, and 0x0F sets
    // all four.
    const std::tuple<quint16, const char *, const char *> behaviours[] = {
        {0x0F, "Gridfitting & Grayscale", "Gridfitting & Smoothing"},
        {0x01, "Gridfitting", ""},
        {0x02, "Grayscale", ""},
        {0x04, "", "Gridfitting"},
        {0x08, "", "Smoothing"},
        {0x00, "", ""},
    };
    for (auto [flags, standard, clearType] : behaviours) {
        EXPECT_EQ(GaspStandardText(flags), standard) << flags;
        EXPECT_EQ(GaspClearTypeText(flags), clearType) << flags;
    }
    TCombinedInteger limit;
    EXPECT_EQ(GaspLimitText(false, limit), "");
    limit.Add(8);
    // One value is padded to five characters, the width of 65535.
    EXPECT_EQ(GaspLimitText(false, limit), "    8");
    EXPECT_EQ(GaspLimitText(true, limit), "Interpolated");
    limit.Add(65535);
    EXPECT_EQ(GaspLimitText(false, limit), "Multiple");
}

} // namespace
