// Number encodings of the font model: the one rounding rule, tolerant
// comparisons of doubles, clamps and bits, byte-order swaps, the 16.16 Fixed
// and F2Dot14 formats of font tables, LONGDATETIME and the binary-search header
// of sfnt tables. These routines keep no state.
#pragma once

#include <QtGlobal>
#include <cstdint>

namespace vt {

// Rounds to the nearest integer; a value exactly halfway goes to the even
// neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Every conversion from a double to
// an integer in the model goes through here. NaN and values beyond the 64-bit
// range give INT64_MIN, as the processor's own conversion does.
qint64 RoundToInt(double value);

// a x b / c rounded half away from zero (5 x 3 / 2 -> 8, -5 x 3 / 2 -> -8);
// c = 0 gives -1.
int MulDivRound(int a, int b, int c);

// Tolerant comparisons: SameValue within e means |a - b| <= e.
inline constexpr double kSameValueFine = 1e-7;
inline constexpr double kSameValueCoarse = 1e-4;

bool SameValue(double a, double b, double epsilon);
bool SameValueCoarse(double a, double b);
bool SameValueFine(double a, double b);
bool LessOrSameValue(double a, double b);
bool GreaterOrSameValue(double a, double b);
bool LessValue(double a, double b);
bool GreaterValue(double a, double b);

// Compares the F2Dot14 steps of two values (-1, 0, 1).
int CompareF2Dot14(double a, double b);
bool GreaterOrEqualF2Dot14(double a, double b);
bool LessOrEqualF2Dot14(double a, double b);

int CompareDouble(double a, double b);
int CompareInt64(qint64 a, qint64 b);
int CompareBoolean(bool a, bool b);
bool IsZeroInt64(qint64 v);

// a x c / b, or c when b is (nearly) zero; keeps the ratio of two linked fields.
double ScaleProportional(double a, double b, double c);

// Ranges and clamps.
bool IsInt8Range(qint64 v);
bool IsInt16Range(qint64 v);
bool IsUInt16Range(qint64 v);
bool IsF2Dot14Range(double v);
qint64 ClampUInt16(qint64 v);
qint64 ClampInt16(qint64 v);

// Bit n (taken modulo 32) of a 32-bit value.
bool IsBitSet(quint32 value, int bit);
quint32 SetBit(quint32 value, int bit);
quint32 ClearBit(quint32 value, int bit);
quint32 ChangeBit(quint32 value, int bit, bool on);

// major in the high word, minor (as unsigned 16-bit) in the low word.
quint32 PackVersion(int major, int minor);

// Byte order.
quint16 SwapWord(quint16 v);
qint16 SwapSmallInt(qint16 v);
qint32 SwapInt32(qint32 v);
quint32 SwapUInt32(quint32 v);
qint64 SwapInt64(qint64 v);

// 16.16 Fixed, as a raw 32-bit value.
double FixedToDouble(qint32 v);
// Round(x * 65536) as 32-bit two's complement; the integer part is not clamped.
qint32 DoubleToFixed(double x);

// Signed 2.14.
double F2Dot14ToDouble(qint16 v);
// Round(x * 16384) clamped to -32768..32767.
qint16 DoubleToF2Dot14(double x);

// LONGDATETIME: seconds since 1904-01-01 00:00. Date-times are day counts
// since 1899-12-30 with the time of day as the fraction.
inline constexpr double kLongDateTimeEpoch = 1462.0; // 1904-01-01 as a day count
inline constexpr qint64 kLongDateTimeLimit = 255485145600LL; // the first second of the year 10000
double LongDateTimeToDateTime(qint64 seconds);
qint64 DateTimeToLongDateTime(double dateTime);
double LocalTimeToUTC(double dateTime);
double UTCToLocalTime(double dateTime);

// searchRange, entrySelector and rangeShift of the sfnt table directory,
// cmap format 4 and kern format 0.
struct TBinarySearchHeader {
    quint16 searchRange = 0;
    quint16 entrySelector = 0;
    quint16 rangeShift = 0;
};
TBinarySearchHeader CalcBinarySearchHeader(int count, int entrySize);
void CalcBinarySearchHeader(int count, int entrySize, quint16 &searchRange, quint16 &entrySelector,
                            quint16 &rangeShift);

} // namespace vt
