/*
 * Converts between doubles and the integer forms stored in font tables, with the comparisons, bit
 * operations and date arithmetic around them. Conversions from a double scale the value and pass
 * it to RoundToInt, so Fixed, F2Dot14 and the date forms treat halves alike; the two font formats
 * wrap or clamp only the rounded integer. The tolerant ordering tests combine a plain comparison
 * with SameValueFine. The time-zone routines turn a day count into a QDateTime through private
 * helpers that share one fixed origin.
 */
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <limits>

namespace vt {

qint64 RoundToInt(double value)
{
    // nearbyint follows the current rounding mode, which stays at round to
    // nearest even for the whole run.
    const double r = std::nearbyint(value);
    // The upper bound is exclusive because 2^63 itself does not fit in qint64. The negated test
    // also catches NaN, for which both comparisons are false; casting such values would be
    // undefined.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(r);
}

int MulDivRound(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const qint64 product = qint64(a) * qint64(b);
    qint64 quotient = product / c;
    const qint64 remainder = product % c;
    // Half away from zero: a remainder of at least half the divisor moves the
    // quotient one step further from zero.
    const qint64 absRemainder = remainder < 0 ? -remainder : remainder;
    // c is widened before the sign change, since negating the smallest int would overflow.
    const qint64 absDivisor = c < 0 ? -qint64(c) : qint64(c);
    if (2 * absRemainder >= absDivisor) {
        // The sign comes from the operands because the truncated quotient may be 0: 1 x 1 / -2
        // leaves quotient 0 and remainder 1, and the result is -1.
        const bool negative = (product < 0) != (c < 0);
        quotient += negative ? -1 : 1;
    }
    return static_cast<int>(quotient);
}

bool SameValue(double a, double b, double epsilon)
{
    return std::fabs(a - b) <= epsilon;
}

bool SameValueCoarse(double a, double b)
{
    return SameValue(a, b, kSameValueCoarse);
}

bool SameValueFine(double a, double b)
{
    return SameValue(a, b, kSameValueFine);
}

bool LessOrSameValue(double a, double b)
{
    return a < b || SameValueFine(a, b);
}

bool GreaterOrSameValue(double a, double b)
{
    return a > b || SameValueFine(a, b);
}

bool LessValue(double a, double b)
{
    return a < b && !SameValueFine(a, b);
}

bool GreaterValue(double a, double b)
{
    return a > b && !SameValueFine(a, b);
}

// Both values are rounded to whole steps before comparing, so 0.5 and 0.50001 are equal: 8192 and
// 8192.16 both round to 8192.
int CompareF2Dot14(double a, double b)
{
    return CompareInt64(RoundToInt(a * 16384.0), RoundToInt(b * 16384.0));
}

bool GreaterOrEqualF2Dot14(double a, double b)
{
    return CompareF2Dot14(a, b) >= 0;
}

bool LessOrEqualF2Dot14(double a, double b)
{
    return CompareF2Dot14(a, b) <= 0;
}

int CompareDouble(double a, double b)
{
    const double d = a - b;
    if (d < 0)
        return -1;
    if (d > 0)
        return 1;
    return 0;
}

int CompareInt64(qint64 a, qint64 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int CompareBoolean(bool a, bool b)
{
    return int(a) - int(b);
}

bool IsZeroInt64(qint64 v)
{
    return v == 0;
}

double ScaleProportional(double a, double b, double c)
{
    if (SameValueFine(b, 0.0))
        return c;
    return a * c / b;
}

bool IsInt8Range(qint64 v)
{
    return v >= -128 && v <= 127;
}

bool IsInt16Range(qint64 v)
{
    return v >= -32768 && v <= 32767;
}

bool IsUInt16Range(qint64 v)
{
    return v >= 0 && v <= 65535;
}

// The range applies to the rounded step: 1.99996 gives 32767 and passes, 1.99999 gives 32768 and
// fails. NaN fails too, as RoundToInt returns the smallest qint64 for it.
bool IsF2Dot14Range(double v)
{
    return IsInt16Range(RoundToInt(v * 16384.0));
}

qint64 ClampUInt16(qint64 v)
{
    return v < 0 ? 0 : (v > 65535 ? 65535 : v);
}

qint64 ClampInt16(qint64 v)
{
    return v < -32768 ? -32768 : (v > 32767 ? 32767 : v);
}

bool IsBitSet(quint32 value, int bit)
{
    // Masking keeps the shift count within 0..31, where the shift is defined; bit 33 therefore
    // means bit 1.
    return (value >> (unsigned(bit) & 31u)) & 1u;
}

quint32 SetBit(quint32 value, int bit)
{
    return value | (1u << (unsigned(bit) & 31u));
}

quint32 ClearBit(quint32 value, int bit)
{
    return value & ~(1u << (unsigned(bit) & 31u));
}

quint32 ChangeBit(quint32 value, int bit, bool on)
{
    return on ? SetBit(value, bit) : ClearBit(value, bit);
}

quint32 PackVersion(int major, int minor)
{
    return (quint32(major) << 16) | quint16(minor);
}

quint16 SwapWord(quint16 v)
{
    return quint16((v >> 8) | (v << 8));
}

qint16 SwapSmallInt(qint16 v)
{
    return qint16(SwapWord(quint16(v)));
}

quint32 SwapUInt32(quint32 v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

qint32 SwapInt32(qint32 v)
{
    return qint32(SwapUInt32(quint32(v)));
}

qint64 SwapInt64(qint64 v)
{
    const quint64 u = quint64(v);
    return qint64((quint64(SwapUInt32(quint32(u))) << 32) | SwapUInt32(quint32(u >> 32)));
}

double FixedToDouble(qint32 v)
{
    // The low word is added as a positive fraction even for negative values: -0.5 is stored as
    // 0xFFFF8000 and read as 0.5 + -1.
    return double(v & 0xFFFF) / 65536.0 + double(v >> 16);
}

qint32 DoubleToFixed(double x)
{
    // The unsigned casts keep the low 32 bits, so a value outside the 16.16 range wraps: 40000
    // reads back as -25536.
    return qint32(quint32(quint64(RoundToInt(x * 65536.0))));
}

double F2Dot14ToDouble(qint16 v)
{
    return double(v & 0x3FFF) / 16384.0 + double(v >> 14);
}

qint16 DoubleToF2Dot14(double x)
{
    return qint16(ClampInt16(RoundToInt(x * 16384.0)));
}

double LongDateTimeToDateTime(qint64 seconds)
{
    if (seconds <= 0 || seconds >= kLongDateTimeLimit)
        return kLongDateTimeEpoch;
    return kLongDateTimeEpoch + double(seconds) / 86400.0;
}

qint64 DateTimeToLongDateTime(double dateTime)
{
    // A date the form cannot hold is written as 0, which reads back as the
    // epoch, so that writing what was read gives the same bytes.
    const double seconds = (dateTime - kLongDateTimeEpoch) * 86400.0;
    if (!(seconds > 0 && seconds < double(kLongDateTimeLimit)))
        return 0;
    return RoundToInt(seconds);
}

namespace {

// Day counts since 1899-12-30 and wall-clock date-times, to the millisecond.
const QDateTime &DayCountOrigin()
{
    static const QDateTime origin(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    return origin;
}

QDateTime DayCountToWallClock(double dateTime, Qt::TimeSpec spec)
{
    const qint64 ms = RoundToInt(dateTime * 86400000.0);
    QDateTime utc = DayCountOrigin().addMSecs(ms);
    // Keep the same wall-clock reading, interpreted in the requested zone.
    return QDateTime(utc.date(), utc.time(), spec);
}

double WallClockToDayCount(const QDateTime &t)
{
    const QDateTime asUtc(t.date(), t.time(), Qt::UTC);
    return double(DayCountOrigin().msecsTo(asUtc)) / 86400000.0;
}

} // namespace

// The zone offset is looked up for the given wall-clock time and subtracted from the original
// double, so rounding to milliseconds affects only the lookup. A date that QDateTime cannot
// represent is returned unchanged.
double LocalTimeToUTC(double dateTime)
{
    const QDateTime local = DayCountToWallClock(dateTime, Qt::LocalTime);
    if (!local.isValid())
        return dateTime;
    const int offset = local.offsetFromUtc(); // whole seconds
    return dateTime - double(offset) / 86400.0;
}

double UTCToLocalTime(double dateTime)
{
    const QDateTime utc = DayCountToWallClock(dateTime, Qt::UTC);
    if (!utc.isValid())
        return dateTime;
    return WallClockToDayCount(utc.toLocalTime());
}

// p ends as the largest power of two not above count. For 10 entries of 16 bytes, p is 8 and log2
// is 3, giving searchRange 128, entrySelector 3 and rangeShift 16 x (10 - 8) = 32. A count of zero
// or less leaves the fields at 0.
TBinarySearchHeader CalcBinarySearchHeader(int count, int entrySize)
{
    TBinarySearchHeader h;
    if (count <= 0)
        return h;
    int p = 1;
    int log2 = 0;
    while (p * 2 <= count) {
        p *= 2;
        ++log2;
    }
    h.searchRange = quint16(entrySize * p);
    h.entrySelector = quint16(log2);
    h.rangeShift = quint16(entrySize * (count - p));
    return h;
}

void CalcBinarySearchHeader(int count, int entrySize, quint16 &searchRange, quint16 &entrySelector,
                            quint16 &rangeShift)
{
    const TBinarySearchHeader h = CalcBinarySearchHeader(count, entrySize);
    searchRange = h.searchRange;
    entrySelector = h.entrySelector;
    rangeShift = h.rangeShift;
}

} // namespace vt
