/*
 * Tests the numeric helpers at the values where two plausible rules would give different answers:
 * ties, range ends, zero divisors, negative input and NaN. The rounding rules differ between
 * helpers on purpose of these checks, so a change to one must not be copied to another.
 * Fixed-point and date conversions are also run in both directions to show that they undo each
 * other.
 */
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace vt;

TEST(Numbers, RoundToIntTiesToEven)
{
    // Exact halves go to the even neighbour, so 0.5 gives 0 and 1.5 gives 2, while -2.5001 is past
    // the tie and gives -3. The last case needs a 64-bit result.
    const struct {
        double in;
        qint64 out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2}, {2.4999, 2},
                 {-2.5001, -3}, {1e12 + 0.5, 1000000000000}};
    for (const auto &c : cases)
        EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
    // NaN and values too large for 64 bits both come back as the smallest qint64.
    EXPECT_EQ(RoundToInt(std::nan("")), std::numeric_limits<qint64>::min());
    EXPECT_EQ(RoundToInt(1e300), std::numeric_limits<qint64>::min());
}

TEST(Numbers, MulDivRoundHalfAwayFromZero)
{
    // Here a tie moves away from zero whichever operand has the sign: 15 / 2 = 7.5 gives 8 and
    // -7.5 gives -8.
    EXPECT_EQ(MulDivRound(5, 3, 2), 8);
    EXPECT_EQ(MulDivRound(-5, 3, 2), -8);
    EXPECT_EQ(MulDivRound(5, -3, 2), -8);
    EXPECT_EQ(MulDivRound(5, 3, -2), -8);
    EXPECT_EQ(MulDivRound(7, 1, 3), 2);
    // Division by zero is answered with -1, which looks the same as a real result of -1.
    EXPECT_EQ(MulDivRound(1, 1, 0), -1);
    // The product needs 64 bits.
    EXPECT_EQ(MulDivRound(2000000000, 3, 4), 1500000000);
}

TEST(Numbers, ToleranceComparisons)
{
    EXPECT_TRUE(SameValueFine(1.0, 1.00000005));
    EXPECT_FALSE(SameValueFine(1.0, 1.0000002));
    EXPECT_TRUE(SameValueCoarse(1.0, 1.00009));
    // The ordered comparisons use the fine tolerance too: 5e-8 apart counts as equal, so neither
    // value is less.
    EXPECT_FALSE(LessValue(1.0, 1.00000005));
    EXPECT_TRUE(LessValue(1.0, 1.000001));
    EXPECT_TRUE(LessOrSameValue(1.00000005, 1.0));
    EXPECT_TRUE(GreaterOrSameValue(1.0, 1.00000005));
    EXPECT_FALSE(GreaterValue(1.00000005, 1.0));
    // Both sides are compared in steps of 1/16384: 0.4 of a step rounds away, a whole step does
    // not.
    EXPECT_EQ(CompareF2Dot14(1.0, 1.0 + 0.4 / 16384), 0);
    EXPECT_EQ(CompareF2Dot14(1.0, 1.0 + 1.0 / 16384), -1);
    EXPECT_EQ(CompareDouble(2, 1), 1);
    EXPECT_EQ(CompareBoolean(false, true), -1);
    // The result is 7 * 10 / 5 = 14 in the second case; a zero divisor hands back the third
    // argument.
    EXPECT_DOUBLE_EQ(ScaleProportional(10, 0, 7), 7);
    EXPECT_DOUBLE_EQ(ScaleProportional(10, 5, 7), 14);
}

TEST(Numbers, ClampsRangesAndBits)
{
    EXPECT_EQ(ClampUInt16(70000), 65535);
    EXPECT_EQ(ClampUInt16(-1), 0);
    EXPECT_EQ(ClampInt16(-40000), -32768);
    EXPECT_EQ(ClampInt16(40000), 32767);
    EXPECT_TRUE(IsInt8Range(-128));
    EXPECT_FALSE(IsInt8Range(128));
    EXPECT_TRUE(IsF2Dot14Range(1.99993));
    EXPECT_FALSE(IsF2Dot14Range(2.0));
    EXPECT_TRUE(IsBitSet(SetBit(0, 33), 1)); // n modulo 32
    EXPECT_EQ(ClearBit(0xFF, 0), 0xFEu);
    EXPECT_EQ(ChangeBit(0, 31, true), 0x80000000u);
    // The minor part is cut to 16 bits, so the sign of -1 does not spill into the major part.
    EXPECT_EQ(PackVersion(1, -1), 0x0001FFFFu);
    EXPECT_EQ(SwapWord(0x1234), 0x3412);
    EXPECT_EQ(SwapUInt32(0x01020304u), 0x04030201u);
    EXPECT_EQ(SwapInt64(0x0102030405060708LL), 0x0807060504030201LL);
}

TEST(Numbers, FixedAndF2Dot14)
{
    EXPECT_EQ(quint32(DoubleToFixed(-0.5)), 0xFFFF8000u);
    EXPECT_EQ(DoubleToFixed(1.5), 0x00018000);
    EXPECT_DOUBLE_EQ(FixedToDouble(0x00018000), 1.5);
    EXPECT_DOUBLE_EQ(FixedToDouble(qint32(0xFFFF8000u)), -0.5);

    // Values beyond the range stick at its ends, so 2.0 gives 0x7FFF, and half steps round to
    // even: 1.5 steps give 2.
    const struct {
        double in;
        quint16 out;
    } toF2[] = {{1.0, 0x4000}, {-1.0, 0xC000}, {-2.0, 0x8000}, {2.0, 0x7FFF}, {3.0, 0x7FFF}, {-3.0, 0x8000},
                {0.5 / 16384, 0}, {1.5 / 16384, 2}};
    for (const auto &c : toF2)
        EXPECT_EQ(quint16(DoubleToF2Dot14(c.in)), c.out) << c.in;

    EXPECT_NEAR(F2Dot14ToDouble(qint16(0xFFFF)), -0.000061, 1e-6);
    EXPECT_NEAR(F2Dot14ToDouble(0x7FFF), 1.999939, 1e-6);
    EXPECT_DOUBLE_EQ(F2Dot14ToDouble(qint16(0xC000)), -1.0);
    EXPECT_DOUBLE_EQ(F2Dot14ToDouble(qint16(0x8000)), -2.0);
    for (int raw = -32768; raw <= 32767; raw += 7)
        EXPECT_EQ(DoubleToF2Dot14(F2Dot14ToDouble(qint16(raw))), raw);
}

TEST(Numbers, LongDateTime)
{
    // Seconds are counted from day 1462. Negative input and input at the limit fall back to that
    // day.
    EXPECT_DOUBLE_EQ(LongDateTimeToDateTime(0), 1462.0); // 1904-01-01
    EXPECT_DOUBLE_EQ(LongDateTimeToDateTime(-5), 1462.0);
    EXPECT_DOUBLE_EQ(LongDateTimeToDateTime(86400), 1463.0);
    EXPECT_DOUBLE_EQ(LongDateTimeToDateTime(kLongDateTimeLimit), 1462.0);
    // The reverse takes off 1462 days: the case below is (36526 - 1462) * 86400 = 3029529600.
    EXPECT_EQ(DateTimeToLongDateTime(1463.0), 86400);
    // 2000-01-01 is day 36526; fontTools' timestampFromString gives 3029529600.
    EXPECT_EQ(DateTimeToLongDateTime(36526.0), 3029529600LL);
    const double t = 45000.25;
    // Only the round trip is checked, since the offset depends on the machine's time zone.
    EXPECT_NEAR(UTCToLocalTime(LocalTimeToUTC(t)), t, 1e-9);
}

TEST(Numbers, BinarySearchHeader)
{
    // The range is the largest power of two not above n, times the size; the selector is its
    // exponent and the shift is the rest. For 5 entries of 16 bytes: 4 * 16 = 64, exponent 2, and
    // 80 - 64 = 16. No entries give three zeros.
    const struct {
        int n, size;
        quint16 range, selector, shift;
    } cases[] = {{0, 16, 0, 0, 0}, {1, 16, 16, 0, 0}, {5, 16, 64, 2, 16}, {8, 16, 128, 3, 0}, {9, 2, 16, 3, 2}};
    for (const auto &c : cases) {
        const TBinarySearchHeader h = CalcBinarySearchHeader(c.n, c.size);
        EXPECT_EQ(h.searchRange, c.range) << c.n;
        EXPECT_EQ(h.entrySelector, c.selector) << c.n;
        EXPECT_EQ(h.rangeShift, c.shift) << c.n;
    }
}
