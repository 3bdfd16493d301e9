/*
 * Checks how numbers turn into text and back in each display mode and under a German default
 * locale, and how a few text helpers treat odd input. The first two tests run tables, switching
 * the display mode for one row at a time and putting it back afterwards. The float test changes
 * the process-wide default QLocale instead, so it saves and restores it.
 */
#include "framework/ValueFormat.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// The old mode is read in the initializer, before the body sets the new one. Restoring in the
// destructor means a table row cannot leave its mode to the next row or test.
class TModeGuard {
public:
    explicit TModeGuard(uint8_t mode) : fOld(DisplayMode()) { SetDisplayMode(mode); }
    ~TModeGuard() { SetDisplayMode(fOld); }

private:
    uint8_t fOld;
};

} // namespace

TEST(ValueFormat, IntToDisplayStrInEveryMode)
{
    struct Case {
        uint8_t mode;
        int value;
        const char *text;
    };
    // Hex is padded to two digits up to 255 and to four above that, so 256 gives $0100, while
    // 65536 already needs five. Negative values show as 32-bit two's complement.
    const Case cases[] = {
        {1, 65, "$41"},       {1, 256, "$0100"},   {1, 8364, "$20AC"}, {1, 255, "$FF"},       {1, 0, "$00"},
        {1, 65536, "$10000"}, {1, -1, "$FFFFFFFF"}, {2, 65, "0x41"},    {2, 8364, "0x20AC"}, {3, 65, "41"},
        {3, 300, "012C"},     {0, 65, "65"},       {0, -5, "-5"},
    };
    for (const Case &c : cases) {
        TModeGuard mode(c.mode);
        EXPECT_EQ(IntToDisplayStr(c.value), c.text) << int(c.mode) << " " << c.value;
        EXPECT_EQ(IsHexDisplay(), c.mode != 0);
    }
    // In mode 1 equal or reversed bounds show the first value alone: (6, 5) gives $06.
    // IntToStrOrEmpty stays decimal, so 12 is not shown as $0C.
    TModeGuard mode(1);
    EXPECT_EQ(RangeToDisplayStr(5, 5), "$05");
    EXPECT_EQ(RangeToDisplayStr(6, 5), "$06");
    EXPECT_EQ(RangeToDisplayStr(65, 90), "$41-$5A");
    EXPECT_EQ(IntToStrOrEmpty(-1), "");
    EXPECT_EQ(IntToStrOrEmpty(12), "12");
}

TEST(ValueFormat, DisplayStrToIntInEveryMode)
{
    struct Case {
        uint8_t mode;
        const char *text;
        int value;
    };
    // -1 is both the failure result and a real value: "12a" fails, while "$FFFFFFFF" parses to -1.
    // Bare "1F" counts as hex in mode 3 but is refused in mode 0.
    const Case cases[] = {
        {3, "1F", 31},      {3, "$1F", 31},     {3, "0x1F", 31},   {3, "0X1F", -1},       {3, " 41 ", 65},
        {0, "1F", -1},      {0, "31", 31},      {0, "$1F", 31},    {0, "0x1F", 31},       {0, "0X1F", 31},
        {0, "-1", -1},      {0, "", -1},        {0, "$", -1},      {0, "12a", -1},        {0, "2147483647", 2147483647},
        {0, "2147483648", -1}, {0, "-2147483648", -2147483647 - 1}, {1, "$FFFFFFFF", -1}, {1, "$100000000", -1},
        {1, "65", 65},      {1, "-$10", -16},
    };
    for (const Case &c : cases) {
        TModeGuard mode(c.mode);
        EXPECT_EQ(DisplayStrToInt(c.text), c.value) << int(c.mode) << " '" << c.text << "'";
    }
}

TEST(ValueFormat, FloatsInvariantAndLocal)
{
    const QLocale old;
    // German writes a decimal comma, so a conversion that wrongly followed the locale would show
    // up in the invariant checks.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FloatToStrInvariant(0.5), "0.5");
    EXPECT_EQ(FloatToStrInvariant(2), "2");
    EXPECT_EQ(FloatToStrInvariant(-0.0), "0");
    EXPECT_EQ(FloatToStrInvariant(1234567.125), "1234567.125");
    EXPECT_EQ(FloatToStrInvariant(1.0 / 3.0), "0.3333333333");
    EXPECT_EQ(FloatToDisplayStr(false, 1.0 / 3.0), "0,33");
    EXPECT_EQ(FloatToDisplayStr(true, 1.0 / 3.0), "0,33333");
    EXPECT_EQ(FloatToDisplayStr(false, 1500.5), "1500,5");
    double v = 0;
    EXPECT_TRUE(TryStrToFloatLocal("2,5", v));
    EXPECT_DOUBLE_EQ(v, 2.5);
    EXPECT_DOUBLE_EQ(StrToFloatDefLocal("x", 7), 7);
    EXPECT_TRUE(TryStrToFloatInvariant(" 2.25 ", v));
    EXPECT_DOUBLE_EQ(v, 2.25);
    EXPECT_FALSE(TryStrToFloatInvariant("2,25", v));
    EXPECT_DOUBLE_EQ(StrToFloatInvariant("-1.5e2"), -150);
    EXPECT_THROW(StrToFloatInvariant("1,5"), EConvertError);
    EXPECT_DOUBLE_EQ(StrToFloatDefInvariant("", 3), 3);
    QLocale::setDefault(old);
}

TEST(ValueFormat, TextHelpers)
{
    EXPECT_TRUE(ContainsText("Hello World", "world", false));
    EXPECT_FALSE(ContainsText("Hello World", "world", true));
    EXPECT_TRUE(ContainsText(QString::fromUtf8("Straße"), QString::fromUtf8("STRASSE"), false));
    EXPECT_EQ(ControlCharsToBlanks("two\r\nwords"), "two words");
    EXPECT_EQ(ControlCharsToBlanks("\t\tlead and trail\n"), "lead and trail");
    // A blank next to a line break does not double up: both become one blank.
    EXPECT_EQ(ControlCharsToBlanks("a \nb"), "a b");
    EXPECT_EQ(SafeFormat("%d", {"x"}).startsWith("Format raised an EConvertError exception for %d Message: "), true);
}
