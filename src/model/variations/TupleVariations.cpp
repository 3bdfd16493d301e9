#include "model/variations/TupleVariations.h"

#include "model/variations/TupleVariationsEncoding.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QVarLengthArray>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace vt {

namespace {

constexpr double kTolerance = 1e-7;
constexpr quint16 kSharedPointNumbers = 0x8000;
constexpr quint16 kTupleCountMask = 0x0FFF;
constexpr quint16 kEmbeddedPeak = 0x8000;
constexpr quint16 kIntermediateRegion = 0x4000;
constexpr quint16 kPrivatePointNumbers = 0x2000;
constexpr quint16 kTupleIndexMask = 0x0FFF;
constexpr int kMaxSharedTuples = 4095;
constexpr int kMaxSpan = 64;

bool Same(double a, double b)
{
    return std::abs(a - b) < kTolerance;
}

// RoundToInt as a Double, inline: the span search rounds once per tested
// point. Adding and taking away 1.5 x 2^52 leaves a value below 2^51 rounded
// to the nearest integer, ties to even, as nearbyint does in the default
// rounding mode, and answers +0 for -0 as double(RoundToInt(aValue)) does.
double RoundedValue(double aValue)
{
    constexpr double kShift = 6755399441055744.0;
    if (std::abs(aValue) < 2251799813685248.0)
        return (aValue + kShift) - kShift;
    const double r = std::nearbyint(aValue);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return -9223372036854775808.0;
    return r + 0.0;
}

// A delta as written: RoundToInt cut to an int.
int RoundDelta(double aValue)
{
    if (std::abs(aValue) < 1e9)
        return int(RoundedValue(aValue));
    return int(RoundToInt(aValue));
}

// The interpolation of untouched points; inline, as the span search runs it
// for every point it tests.
inline double InferredDelta(double aCoordinate1, double aCoordinate2, double aTarget, double aDelta1, double aDelta2)
{
    if (Same(aCoordinate1, aCoordinate2))
        return Same(aDelta1, aDelta2) ? aDelta1 : 0.0;
    const bool belowBoth = aTarget <= aCoordinate1 + kTolerance && aTarget <= aCoordinate2 + kTolerance;
    if (belowBoth)
        return aCoordinate2 > aCoordinate1 ? aDelta1 : aDelta2;
    const bool aboveBoth = aTarget >= aCoordinate1 - kTolerance && aTarget >= aCoordinate2 - kTolerance;
    if (aboveBoth)
        return aCoordinate2 < aCoordinate1 ? aDelta1 : aDelta2;
    const double u = (aTarget - aCoordinate1) / (aCoordinate2 - aCoordinate1);
    return RoundedValue(aDelta1 * (1 - u) + aDelta2 * u);
}

// One contour's points and deltas as the span search reads them: laid out
// twice in a row, so a span that wraps past the contour's last point reads
// on without a modulo, with each point's rounded coordinates (the span ends
// are compared rounded) taken once.
//
// The search tries tens of lengths from every start, and most candidates
// fail, so a cheap necessary test comes first. An inferred delta is one
// end's delta, 0, or an interpolation between the two ends' deltas rounded
// to a whole unit; so in an inferable span every inner delta that is not 0
// lies within half a unit of the range of the two ends' deltas (per axis).
// For each start the inner range grows with the span, which gives the test
// for every end in one pass, and once the inner deltas reach more than half
// a unit both above and below the start's delta no end can cover them, so
// the pass stops there. The margin covers the rounding of the interpolation
// and the comparison tolerance as long as deltas stay below kBoundedDelta;
// a contour with larger deltas is tested point by point only.
class TContourSpans {
public:
    TContourSpans(const TGlyphVariationShape &aShape, const TDeltaList &aDeltas, int aBase, int aCount)
        : fCount(aCount), fTestedLength(std::min(aCount - 1, kMaxSpan)), fPairs(kPairColumns * 2 * aCount),
          fAdmitted(aCount)
    {
        std::fill(fAdmitted.begin(), fAdmitted.end(), ~quint64(0));
        for (int i = 0; i < aCount; ++i) {
            const TCoordinatePoint p = aShape.fPoints[aBase + i];
            const TCoordinatePoint d = aDeltas[aBase + i].delta;
            fPairs[PairIndex(kPoint, i)] = TPair{p.X, p.Y};
            fPairs[PairIndex(kRounded, i)] = TPair{RoundedValue(p.X), RoundedValue(p.Y)};
            const TPair delta = {d.X, d.Y};
            const TPair zero = LessOrEqual(Abs(delta), Splat(kNearZero));
            fPairs[PairIndex(kDelta, i)] = delta;
            fPairs[PairIndex(kInnerLow, i)] = Select(zero, Splat(kInfinity), delta);
            fPairs[PairIndex(kInnerHigh, i)] = Select(zero, Splat(-kInfinity), delta);
            if (!(std::abs(d.X) < kBoundedDelta && std::abs(d.Y) < kBoundedDelta))
                fBounded = false;
        }
        for (int column = 0; column < kPairColumns; ++column)
            std::copy_n(PairColumn(column), aCount, PairColumn(column) + aCount);
        if (fBounded) {
            for (int s = 0; s < aCount; ++s)
                fAdmitted[std::size_t(s)] = AdmittedLengths(s, fTestedLength);
        }
    }

    // The span of aLength points from aStart (0 .. count - 1), at most one
    // lap and a point: every point strictly inside infers its stored delta.
    bool Inferable(int aStart, int aLength) const
    {
        if (aLength < 3)
            return true;
        if (aLength <= fTestedLength && !((fAdmitted[std::size_t(aStart)] >> (aLength - 1)) & 1))
            return false;
        return Inside(aStart, aLength);
    }

    // The longest inferable span of 3 to count - 1 (at most 64) points, the
    // lowest start first: its length (0 when there is none) and its start.
    int Longest(int &aStart) const
    {
        quint64 any = 0;
        for (quint64 lengths : fAdmitted)
            any |= lengths;
        for (int n = fTestedLength; n >= 3; --n) {
            if (!((any >> (n - 1)) & 1))
                continue;
            for (int s = 0; s < fCount; ++s) {
                if (((fAdmitted[std::size_t(s)] >> (n - 1)) & 1) && Inside(s, n)) {
                    aStart = s;
                    return n;
                }
            }
        }
        return 0;
    }

private:
    // The range test treats x and y alike, so it runs on both at once: a
    // pair holds a point's x and y values, compares answer a mask per lane.
    using TPair = double __attribute__((vector_size(16)));
    using TMask = qint64 __attribute__((vector_size(16)));

    // The steps of the range test and of the span test, with the processor's
    // own instructions where it has them: the compiler's generic code for
    // lane masks costs several times as much. A compare answers all bits set
    // per lane where it holds; Lanes gives bit 0 for the x lane, 1 for y.
#if defined(__SSE2__)
    static TPair Splat(double aValue) { return TPair{aValue, aValue}; }
    static TPair Abs(TPair aValue) { return _mm_andnot_pd(_mm_set1_pd(-0.0), aValue); }
    static TPair Min(TPair a, TPair b) { return _mm_min_pd(a, b); }
    static TPair Max(TPair a, TPair b) { return _mm_max_pd(a, b); }
    static TPair Less(TPair a, TPair b) { return _mm_cmplt_pd(a, b); }
    static TPair LessOrEqual(TPair a, TPair b) { return _mm_cmple_pd(a, b); }
    static TPair And(TPair a, TPair b) { return _mm_and_pd(a, b); }
    static TPair Select(TPair aMask, TPair a, TPair b) { return _mm_or_pd(_mm_and_pd(aMask, a), _mm_andnot_pd(aMask, b)); }
    static int Lanes(TPair aMask) { return _mm_movemask_pd(aMask); }
#else
    static TPair Splat(double aValue) { return TPair{aValue, aValue}; }
    static TPair Abs(TPair aValue) { return aValue < 0 ? -aValue : aValue; }
    static TPair Min(TPair a, TPair b) { return b < a ? b : a; }
    static TPair Max(TPair a, TPair b) { return a < b ? b : a; }
    static TPair Less(TPair a, TPair b) { return TPair(a < b); }
    static TPair LessOrEqual(TPair a, TPair b) { return TPair(a <= b); }
    static TPair And(TPair a, TPair b) { return TPair(TMask(a) & TMask(b)); }
    static TPair Select(TPair aMask, TPair a, TPair b) { return TMask(aMask) ? a : b; }
    static int Lanes(TPair aMask) { return int(TMask(aMask)[0] & 1) | int(TMask(aMask)[1] & 2); }
#endif

    // A point's coordinates and its rounded ones (the span ends are compared
    // rounded), its delta, and the inner range bounds: an inner delta near 0
    // joins no range, its inner low and high pairs hold the infinities that
    // leave a minimum and a maximum alone.
    enum { kPoint, kRounded, kDelta, kInnerLow, kInnerHigh, kPairColumns };
    static constexpr double kBoundedDelta = 1e9;
    static constexpr double kMargin = 0.5 + 1e-3;
    static constexpr double kNearZero = 1e-3;
    static constexpr double kInfinity = std::numeric_limits<double>::infinity();

    std::size_t PairIndex(int aColumn, int aIndex) const
    {
        return std::size_t(aColumn) * std::size_t(2 * fCount) + std::size_t(aIndex);
    }
    TPair *PairColumn(int aColumn) { return fPairs.data() + PairIndex(aColumn, 0); }
    const TPair *PairColumn(int aColumn) const { return fPairs.data() + PairIndex(aColumn, 0); }

    // Bit n - 1 set: the span of n points from aStart passes the range test.
    // Branch-free but for the stop: which spans pass is hard to foresee.
    quint64 AdmittedLengths(int aStart, int aMaxLength) const
    {
        const TPair *deltas = PairColumn(kDelta), *lows = PairColumn(kInnerLow), *highs = PairColumn(kInnerHigh);
        const TPair start = deltas[aStart];
        const TPair above = start + kMargin, below = start - kMargin;
        TPair low = TPair{} + kInfinity, high = TPair{} - kInfinity;
        quint64 lengths = 0;
        for (int n = 3; n <= aMaxLength; ++n) {
            // The inner point that joins the span at this length, then its end.
            const int inner = aStart + n - 2, end = aStart + n - 1;
            low = Min(low, lows[inner]);
            high = Max(high, highs[inner]);
            if (Lanes(And(Less(above, high), Less(low, below))) != 0)
                break;
            // The inner range within the ends' range widened by the margin.
            const TPair endDelta = deltas[end];
            const TPair covered = And(LessOrEqual(high, Max(above, endDelta + kMargin)),
                                      LessOrEqual(Min(below, endDelta - kMargin), low));
            lengths |= quint64(Lanes(covered) == 3) << (n - 1);
        }
        return lengths;
    }

    bool Inside(int aStart, int aLength) const
    {
        const TPair *points = PairColumn(kPoint), *rounded = PairColumn(kRounded), *d = PairColumn(kDelta);
        const int s = aStart, e = aStart + aLength - 1;
        if (!fBounded) {
            for (int i = s + 1; i < e; ++i) {
                for (int axis = 0; axis < 2; ++axis) {
                    if (!Same(InferredDelta(rounded[s][axis], rounded[e][axis], points[i][axis], d[s][axis],
                                            d[e][axis]),
                              d[i][axis]))
                        return false;
                }
            }
            return true;
        }
        const TSpanEnds ends(rounded[s], rounded[e], d[s], d[e]);
        for (int i = s + 1; i < e; ++i) {
            if (!ends.Infers(points[i], d[i]))
                return false;
        }
        return true;
    }

    // InferredDelta on x and y at once, without branches (which case applies
    // is hard to foresee), for deltas below kBoundedDelta: then an
    // interpolated value is small enough to round by the shift alone, and
    // every step is the same arithmetic as the scalar one.
    struct TSpanEnds {
        TSpanEnds(TPair aCoordinate1, TPair aCoordinate2, TPair aDelta1, TPair aDelta2)
            : c1(aCoordinate1), c2(aCoordinate2), d1(aDelta1), d2(aDelta2), width(c2 - c1),
              same(Less(Abs(c1 - c2), Splat(kTolerance))),
              onSame(And(Less(Abs(d1 - d2), Splat(kTolerance)), d1)), lowEnd(Select(Less(c1, c2), d1, d2)),
              highEnd(Select(Less(c2, c1), d1, d2)), c1Low(c1 + kTolerance), c2Low(c2 + kTolerance),
              c1High(c1 - kTolerance), c2High(c2 - kTolerance)
        {
        }
        bool Infers(TPair aTarget, TPair aDelta) const
        {
            constexpr double kShift = 6755399441055744.0;
            const TPair below = And(LessOrEqual(aTarget, c1Low), LessOrEqual(aTarget, c2Low));
            const TPair above = And(LessOrEqual(c1High, aTarget), LessOrEqual(c2High, aTarget));
            const TPair u = (aTarget - c1) / width;
            const TPair interpolated = ((d1 * (1 - u) + d2 * u) + kShift) - kShift;
            const TPair inferred = Select(same, onSame, Select(below, lowEnd, Select(above, highEnd, interpolated)));
            return Lanes(Less(Abs(inferred - aDelta), Splat(kTolerance))) == 3;
        }

        TPair c1, c2, d1, d2, width;
        TPair same;
        TPair onSame, lowEnd, highEnd;
        // The bounds of the below-both and above-both cases.
        TPair c1Low, c2Low, c1High, c2High;
    };

    int fCount;
    int fTestedLength; // the longest span the range test covers
    bool fBounded = true;
    // On the stack for contours of up to 48 points.
    QVarLengthArray<TPair, kPairColumns * 2 * 48> fPairs;
    QVarLengthArray<quint64, 48> fAdmitted;
};

// Reads packed numbers and deltas straight from the reader's buffer: a call
// of the reader per byte costs more than the decoding. Every read is checked
// against what remains first; running short raises the reader's own error,
// and the reader moves past what was read when the cursor goes.
class TByteCursor {
public:
    explicit TByteCursor(TByteReader &aReader)
        : fReader(aReader), fData(reinterpret_cast<const quint8 *>(aReader.Data()) + aReader.Position()),
          fLeft(aReader.Remaining())
    {
    }
    ~TByteCursor() { fReader.Skip(fUsed); }
    TByteCursor(const TByteCursor &) = delete;
    TByteCursor &operator=(const TByteCursor &) = delete;

    void Require(qint64 aCount, qint64 aElementSize, const char *aWhat)
    {
        if (aCount * aElementSize <= fLeft - fUsed)
            return;
        fReader.Skip(std::exchange(fUsed, 0));
        fReader.Require(aCount, aElementSize, aWhat);
    }
    quint8 UInt8() { return fData[fUsed++]; }
    qint8 Int8() { return qint8(fData[fUsed++]); }
    quint16 UInt16()
    {
        const quint16 v = quint16((fData[fUsed] << 8) | fData[fUsed + 1]);
        fUsed += 2;
        return v;
    }
    qint16 Int16() { return qint16(UInt16()); }

private:
    TByteReader &fReader;
    const quint8 *fData;
    qint64 fLeft;
    qint64 fUsed = 0;
};

enum class TDeltaKind : quint8 { zero, byte, word };

// Without branches: the kinds of neighbouring deltas change unforeseeably.
TDeltaKind KindOf(int aValue)
{
    return TDeltaKind(int(aValue != 0) + int(unsigned(aValue) + 128u > 255u));
}

struct TDeltaRun {
    TDeltaKind kind;
    int length;

    int Bytes() const { return 1 + (kind == TDeltaKind::zero ? 0 : kind == TDeltaKind::byte ? length : 2 * length); }
};

// Room for a glyph's worth of values on the stack; larger glyphs spill to
// the heap.
using TScratch = QVarLengthArray<int, 512>;
using TByteScratch = QVarLengthArray<char, 1024>;

// The packed-delta run that starts at aStart: the values of one kind (at
// most 64), which absorb a following stretch of the same kind, or a single
// value of the cheaper kind between two stretches of their own kind, while
// the run stays within 63 values. A zero run absorbs nothing. Scanned
// forward from the values themselves: a stretch is found by reading on
// while the kind stays, so no table of kinds is built first.
class TDeltaRunScanner {
public:
    TDeltaRunScanner(const int *aValues, int aCount) : fValues(aValues), fCount(aCount) {}

    TDeltaRun Next(int aStart) const
    {
        const TDeltaKind kind = KindOf(fValues[aStart]);
        int length = Stretch(aStart, kind);
        if (kind == TDeltaKind::zero)
            return {kind, length};
        const TDeltaKind cheaper = kind == TDeltaKind::byte ? TDeltaKind::zero : TDeltaKind::byte;
        for (;;) {
            const int next = aStart + length;
            if (next >= fCount)
                break;
            const TDeltaKind nextKind = KindOf(fValues[next]);
            if (nextKind == kind) {
                // Only after a capped stretch or an absorbed single value.
                const int nextLength = Stretch(next, kind);
                if (length + nextLength > 63)
                    break;
                length += nextLength;
            } else if (nextKind == cheaper && next + 1 < fCount && KindOf(fValues[next + 1]) == kind) {
                if (length + 1 > 63)
                    break;
                ++length;
            } else {
                break;
            }
        }
        return {kind, length};
    }

    int Bytes() const
    {
        int bytes = 0;
        for (int i = 0; i < fCount;) {
            const TDeltaRun run = Next(i);
            bytes += run.Bytes();
            i += run.length;
        }
        return bytes;
    }

private:
    // The values of aKind from aStart, at most 64.
    int Stretch(int aStart, TDeltaKind aKind) const
    {
        const int last = std::min(fCount, aStart + 64);
        int end = aStart + 1;
        while (end < last && KindOf(fValues[end]) == aKind)
            ++end;
        return end - aStart;
    }

    const int *fValues;
    int fCount;
};

// Bytes of aCount values in the packed-delta encoding.
int PackedDeltaSize(const int *aValues, int aCount)
{
    return TDeltaRunScanner(aValues, aCount).Bytes();
}

// One run of packed point numbers from aStart: word values when the first
// difference exceeds 128, running on while the differences stay on the same
// side of 128, at most 128 numbers.
struct TPointRun {
    bool words;
    int length;
};

TPointRun NextPointRun(const int *aNumbers, int aCount, int aStart, int aPrevious)
{
    const bool words = aNumbers[aStart] - aPrevious > 128;
    int end = aStart + 1;
    while (end < aCount && end - aStart < 128 && (aNumbers[end] - aNumbers[end - 1] > 128) == words)
        ++end;
    return {words, end - aStart};
}

void PutUInt8(TByteScratch &aBytes, int aValue)
{
    aBytes.append(char(quint8(aValue)));
}

void PutUInt16(TByteScratch &aBytes, int aValue)
{
    aBytes.append(char(quint8(quint16(aValue) >> 8)));
    aBytes.append(char(quint8(aValue)));
}

void WriteScratch(TByteWriter &aWriter, const TByteScratch &aBytes)
{
    aWriter.WriteBytes(QByteArray::fromRawData(aBytes.constData(), aBytes.size()));
}

void PutPackedDeltas(TByteScratch &aBytes, const int *aValues, int aCount)
{
    const TDeltaRunScanner runs(aValues, aCount);
    for (int i = 0; i < aCount;) {
        const TDeltaRun run = runs.Next(i);
        int control = run.length - 1;
        if (run.kind == TDeltaKind::zero)
            control |= 0x80;
        else if (run.kind == TDeltaKind::word)
            control |= 0x40;
        PutUInt8(aBytes, control);
        for (int k = i; k < i + run.length; ++k) {
            if (run.kind == TDeltaKind::byte)
                PutUInt8(aBytes, aValues[k]);
            else if (run.kind == TDeltaKind::word)
                PutUInt16(aBytes, aValues[k]);
        }
        i += run.length;
    }
}

void PutPointNumbers(TByteScratch &aBytes, const TPackedPointNumbers &aNumbers)
{
    const int count = aNumbers.Count();
    if (aNumbers.fUseAll || count == 0) {
        PutUInt8(aBytes, 0);
        return;
    }
    if (count > 127) {
        PutUInt8(aBytes, (count >> 8) | 0x80);
        PutUInt8(aBytes, count & 0xFF);
    } else {
        PutUInt8(aBytes, count);
    }
    const int *numbers = aNumbers.Values().constData();
    int previous = 0;
    for (int i = 0; i < count;) {
        const TPointRun run = NextPointRun(numbers, count, i, previous);
        PutUInt8(aBytes, (run.length - 1) | (run.words ? 0x80 : 0));
        for (int k = i; k < i + run.length; ++k) {
            if (run.words)
                PutUInt16(aBytes, numbers[k] - previous);
            else
                PutUInt8(aBytes, numbers[k] - previous);
            previous = numbers[k];
        }
        i += run.length;
    }
}

} // namespace

// ---- delta list ----

void TDeltaList::Init(int aCount)
{
    clear();
    resize(aCount);
}

void TDeltaList::AddDelta(double aX, double aY)
{
    TVarDelta delta;
    delta.ProcessDelta(aX, aY);
    append(delta);
}

int TDeltaList::Active(int aIndex, int aCount) const
{
    int active = 0;
    for (int i = aIndex; i < aIndex + aCount; ++i) {
        if (at(i).Active())
            ++active;
    }
    return active;
}

bool TDeltaList::Same(const TDeltaList &aOther) const
{
    if (size() != aOther.size())
        return false;
    for (qsizetype i = 0; i < size(); ++i) {
        if (!at(i).delta.IsEqual(aOther.at(i).delta))
            return false;
    }
    return true;
}

bool TDeltaList::Same(int aIndex, int aCount) const
{
    for (int i = aIndex + 1; i < aIndex + aCount; ++i) {
        if (!at(i).delta.IsEqual(at(aIndex).delta))
            return false;
    }
    return true;
}

// ---- packed point numbers ----

void TPackedPointNumbers::LoadFromFontStream(TByteReader &aReader)
{
    Reset();
    TByteCursor cursor(aReader);
    cursor.Require(1, 1, "packed point numbers");
    int count = cursor.UInt8();
    if (count == 0) {
        fUseAll = true;
        return;
    }
    if (count & 0x80) {
        cursor.Require(1, 1, "packed point numbers");
        count = ((count & 0x7F) << 8) | cursor.UInt8();
    }
    fItems.reserve(count);
    int total = 0;
    while (fItems.size() < count) {
        cursor.Require(1, 1, "packed point numbers");
        const quint8 control = cursor.UInt8();
        const int run = (control & 0x7F) + 1;
        const bool words = (control & 0x80) != 0;
        cursor.Require(run, words ? 2 : 1, "packed point numbers");
        for (int i = 0; i < run && fItems.size() < count; ++i) {
            total += words ? cursor.UInt16() : cursor.UInt8();
            fItems.append(total);
        }
    }
    Changed();
}

void TPackedPointNumbers::SaveToFontStream(TByteWriter &aWriter) const
{
    TByteScratch bytes;
    PutPointNumbers(bytes, *this);
    WriteScratch(aWriter, bytes);
}

int TPackedPointNumbers::CalcDataSize() const
{
    const int count = Count();
    if (fUseAll || count == 0)
        return 1;
    int bytes = count > 127 ? 2 : 1;
    const int *numbers = Values().constData();
    int previous = 0;
    for (int i = 0; i < count;) {
        const TPointRun run = NextPointRun(numbers, count, i, previous);
        bytes += 1 + (run.words ? 2 : 1) * run.length;
        i += run.length;
        previous = numbers[i - 1];
    }
    return bytes;
}

void TPackedPointNumbers::AssignEx(const TPackedPointNumbers &aOther)
{
    static_cast<TIntegerList &>(*this) = aOther;
    fUseAll = aOther.fUseAll;
}

bool TPackedPointNumbers::MatchesEx(const TPackedPointNumbers &aOther) const
{
    if (fUseAll)
        return aOther.fUseAll;
    return !aOther.fUseAll && Values() == aOther.Values();
}

void TPackedPointNumbers::Reset()
{
    Clear();
    fUseAll = false;
}

// ---- packed deltas ----

namespace {

// Reads 2 x aTotal packed deltas into aOut, which has room for 63 more: a
// run may reach past the deltas asked for, and those values are not ours.
void ReadPackedDeltas(TByteReader &aReader, int aTotal, int *aOut)
{
    const int wanted = 2 * aTotal;
    int filled = 0;
    TByteCursor cursor(aReader);
    while (filled < wanted) {
        cursor.Require(1, 1, "packed deltas");
        const quint8 control = cursor.UInt8();
        const int run = (control & 0x3F) + 1;
        if (control & 0x80) {
            std::fill_n(aOut + filled, run, 0);
        } else if (control & 0x40) {
            cursor.Require(run, 2, "packed deltas");
            for (int i = 0; i < run; ++i)
                aOut[filled + i] = cursor.Int16();
        } else {
            cursor.Require(run, 1, "packed deltas");
            for (int i = 0; i < run; ++i)
                aOut[filled + i] = cursor.Int8();
        }
        filled += run;
    }
}

} // namespace

void TPackedDeltas::LoadFromStream(TByteReader &aReader, int aTotal)
{
    resize(2 * aTotal + 63);
    ReadPackedDeltas(aReader, aTotal, data());
    resize(2 * aTotal);
}

void TPackedDeltas::SaveToStream(TByteWriter &aWriter) const
{
    SaveRange(aWriter, constData(), int(size()));
}

void TPackedDeltas::SaveRange(TByteWriter &aWriter, const int *aValues, int aCount)
{
    TByteScratch bytes;
    PutPackedDeltas(bytes, aValues, aCount);
    WriteScratch(aWriter, bytes);
}

// ---- shared tuples ----

int TVarTuples::Force(const TVarTuple &aVarTuple)
{
    for (qsizetype i = 0; i < size(); ++i) {
        if (at(i).Equals(aVarTuple))
            return int(i);
    }
    append(aVarTuple);
    return int(size()) - 1;
}

void TVarTuples::LoadFromStream(TByteReader &aReader, int aTupleCount, int aAxisCount)
{
    aReader.Require(qint64(aTupleCount) * aAxisCount, 2, "shared tuples");
    for (int t = 0; t < aTupleCount; ++t) {
        TVarTuple tuple;
        for (int a = 0; a < aAxisCount; ++a)
            tuple.append(aReader.ReadF2Dot14());
        append(tuple);
    }
}

void TVarTuples::SaveToStream(TByteWriter &aWriter) const
{
    for (const TVarTuple &tuple : *this) {
        for (double v : tuple)
            aWriter.WriteF2Dot14(v);
    }
}

// ---- one header ----

namespace {

// Component scale deltas are measured in F2Dot14 steps, the precision glyf
// stores them in, so that the half-unit and quarter-unit tolerances of the
// point deltas apply to them too.
constexpr double kScaleSteps = 16384.0;

double LargestTerm(const TVarCompMatrix &m)
{
    return kScaleSteps
        * std::max({std::abs(m.DeltaxScale), std::abs(m.DeltayScale), std::abs(m.Deltascale01),
                    std::abs(m.Deltascale10)});
}

// All zeros on aAxisCount axes; the tuples of one thread share one copy.
const TVarTuple &ZeroTuple(int aAxisCount)
{
    thread_local TVarTuple zeros;
    if (zeros.size() != aAxisCount) {
        zeros.clear();
        zeros.resize(aAxisCount, 0.0);
    }
    return zeros;
}

// A peak embedded in a header: glyphs embed the same few peaks again and
// again, so the last ones read in this thread are kept and shared rather
// than each header holding a copy of its own.
const TVarTuple &EmbeddedPeak(const double *aValues, int aAxisCount)
{
    constexpr qsizetype kKept = 8;
    thread_local QList<TVarTuple> recent;
    for (qsizetype i = recent.size() - 1; i >= 0; --i) {
        const TVarTuple &peak = recent.at(i);
        if (peak.size() == aAxisCount && std::equal(aValues, aValues + aAxisCount, peak.cbegin()))
            return peak;
    }
    if (recent.size() == kKept)
        recent.removeFirst();
    TVarTuple peak;
    peak.resize(aAxisCount);
    std::copy_n(aValues, aAxisCount, peak.begin());
    recent.append(std::move(peak));
    return recent.last();
}

} // namespace

bool TTupleVariationHeader::Useless() const
{
    for (const TVarDelta &d : fDeltas) {
        if (std::abs(d.delta.X) >= 0.5 || std::abs(d.delta.Y) >= 0.5)
            return false;
    }
    // A master that only scales a component still varies the glyph.
    for (const TVarCompMatrix &m : fTransform) {
        if (LargestTerm(m) >= 0.5)
            return false;
    }
    return true;
}

void TTupleVariationHeader::LoadFromStream(TByteReader &aReader, int aAxisCount, const TVarTuples &aSharedTuples)
{
    aReader.Require(4, 1, "tuple variation header");
    fVariationDataSize = aReader.ReadUInt16();
    const quint16 tupleIndex = aReader.ReadUInt16();
    fHasPrivatePointNumbers = (tupleIndex & kPrivatePointNumbers) != 0;
    if (tupleIndex & kEmbeddedPeak) {
        aReader.Require(aAxisCount, 2, "tuple variation header");
        QVarLengthArray<double, 16> peak(aAxisCount);
        for (double &v : peak)
            v = aReader.ReadF2Dot14();
        fPeakTuple = EmbeddedPeak(peak.constData(), aAxisCount);
    } else {
        const int index = tupleIndex & kTupleIndexMask;
        if (index >= aSharedTuples.size())
            RaiseArgumentOutOfRange();
        fPeakTuple = aSharedTuples[index];
    }
    fStartTuple.clear();
    fEndTuple.clear();
    if (tupleIndex & kIntermediateRegion) {
        aReader.Require(2 * qint64(aAxisCount), 2, "tuple variation header");
        for (int a = 0; a < aAxisCount; ++a)
            fStartTuple.append(aReader.ReadF2Dot14());
        for (int a = 0; a < aAxisCount; ++a)
            fEndTuple.append(aReader.ReadF2Dot14());
    } else {
        // The implied region runs from the default to the peak. Most peaks
        // lie on one side of the default on every axis; then one bound is
        // the peak itself and the other all zeros, both shared, not copied.
        const bool positive = std::all_of(fPeakTuple.cbegin(), fPeakTuple.cend(), [](double v) { return v >= 0; });
        const bool negative = std::all_of(fPeakTuple.cbegin(), fPeakTuple.cend(), [](double v) { return v <= 0; });
        if (positive || negative) {
            (positive ? fStartTuple : fEndTuple) = ZeroTuple(int(fPeakTuple.size()));
            (positive ? fEndTuple : fStartTuple) = fPeakTuple;
        } else {
            fStartTuple.reserve(fPeakTuple.size());
            fEndTuple.reserve(fPeakTuple.size());
            for (double peak : fPeakTuple) {
                fStartTuple.append(peak > 0 ? 0.0 : peak);
                fEndTuple.append(peak > 0 ? peak : 0.0);
            }
        }
    }
}

void TTupleVariationHeader::LoadVariationData(TByteReader &aReader, const TPackedPointNumbers &aSharedPointNumbers)
{
    const qsizetype start = aReader.Position();
    const TPackedPointNumbers *numbers = &aSharedPointNumbers;
    if (fHasPrivatePointNumbers) {
        fPrivatePointNumbers.LoadFromFontStream(aReader);
        numbers = &fPrivatePointNumbers;
    } else if (aSharedPointNumbers.IsEmpty()) {
        RaiseFontException(QStringLiteral("No Point Numbers"));
    }
    const int n = fShape->DeltaCount();
    fDeltas.Init(n);
    const int m = numbers->fUseAll ? n : numbers->Count();
    TScratch deltas(2 * m + 63);
    ReadPackedDeltas(aReader, m, deltas.data());
    const int *listed = numbers->Values().constData();
    // Detached once here, not at every indexed write.
    TVarDelta *target = fDeltas.data();
    for (int k = 0; k < m; ++k) {
        const int point = numbers->fUseAll ? k : listed[k];
        if (point < 0 || point >= n)
            RaiseArgumentOutOfRange();
        target[point].ProcessDelta(deltas[k], deltas[m + k]);
    }
    if (!numbers->fUseAll)
        InferUntouchedDeltas();
    const int consumed = int(aReader.Position() - start);
    if (consumed != fVariationDataSize)
        LogWarning(QStringLiteral("Variation data size mismatch: fVariationDataSize: %1 vDeterminedSize: %2")
                       .arg(fVariationDataSize)
                       .arg(consumed));
}

double TTupleVariationHeader::InferDelta(double aCoordinate1, double aCoordinate2, double aTarget, double aDelta1,
                                         double aDelta2)
{
    return InferredDelta(aCoordinate1, aCoordinate2, aTarget, aDelta1, aDelta2);
}

void TTupleVariationHeader::InferUntouchedDeltas()
{
    if (fShape->fComposite)
        return;
    const TCoordinatePoint *points = fShape->fPoints.constData();
    TVarDelta *deltas = fDeltas.data();
    int base = 0;
    for (int end : fShape->fContourEnds) {
        const int count = end - base + 1;
        int first = -1;
        for (int i = 0; i < count && first < 0; ++i) {
            if (deltas[base + i].available)
                first = i;
        }
        if (first >= 0) {
            // From each touched point P to the next touched point N, wrapping.
            int p = first;
            do {
                int nIndex = (p + 1) % count;
                while (!deltas[base + nIndex].available)
                    nIndex = (nIndex + 1) % count;
                const TCoordinatePoint cp = points[base + p], cn = points[base + nIndex];
                const TCoordinatePoint dp = deltas[base + p].delta, dn = deltas[base + nIndex].delta;
                for (int i = (p + 1) % count; i != nIndex; i = (i + 1) % count) {
                    const TCoordinatePoint t = points[base + i];
                    deltas[base + i].ProcessInferredDelta(InferDelta(cp.X, cn.X, t.X, dp.X, dn.X),
                                                          InferDelta(cp.Y, cn.Y, t.Y, dp.Y, dn.Y));
                }
                p = nIndex;
            } while (p != first);
        }
        base = end + 1;
    }
}

namespace {

// The deltas as written: every entry's rounded x into aXs, y into aYs.
void RoundDeltas(const TDeltaList &aDeltas, int *aXs, int *aYs)
{
    const TVarDelta *deltas = aDeltas.constData();
    for (qsizetype k = 0; k < aDeltas.size(); ++k) {
        aXs[k] = RoundDelta(deltas[k].delta.X);
        aYs[k] = RoundDelta(deltas[k].delta.Y);
    }
}

// The rounded deltas of the listed points, X and Y apart, each in a run of
// its own, as a set writes them; for an all-points set, the entries as they
// are.
class TListedDeltas {
public:
    TListedDeltas(const int *aXs, const int *aYs, int aEntryCount, const TPackedPointNumbers &aNumbers)
    {
        if (aNumbers.fUseAll) {
            xs = aXs;
            ys = aYs;
            count = aEntryCount;
            return;
        }
        count = aNumbers.Count();
        fSelected.resize(2 * count);
        int *selectedXs = fSelected.data(), *selectedYs = selectedXs + count;
        const int *listed = aNumbers.Values().constData();
        for (int k = 0; k < count; ++k) {
            selectedXs[k] = aXs[listed[k]];
            selectedYs[k] = aYs[listed[k]];
        }
        xs = selectedXs;
        ys = selectedYs;
    }
    TListedDeltas(const TListedDeltas &) = delete;
    TListedDeltas &operator=(const TListedDeltas &) = delete;

    int PackedSize() const { return PackedDeltaSize(xs, count) + PackedDeltaSize(ys, count); }
    void Put(TByteScratch &aBytes) const
    {
        PutPackedDeltas(aBytes, xs, count);
        PutPackedDeltas(aBytes, ys, count);
    }

    const int *xs;
    const int *ys;
    int count;

private:
    TScratch fSelected;
};

} // namespace

int TTupleVariationHeader::SavePackedDeltas(TByteWriter *aWriter, const TPackedPointNumbers &aNumbers) const
{
    const int n = int(fDeltas.size());
    TScratch rounded(2 * n);
    RoundDeltas(fDeltas, rounded.data(), rounded.data() + n);
    const TListedDeltas listed(rounded.constData(), rounded.constData() + n, n, aNumbers);
    if (!aWriter)
        return listed.PackedSize();
    TByteScratch bytes;
    listed.Put(bytes);
    WriteScratch(*aWriter, bytes);
    return int(bytes.size());
}

bool TTupleVariationHeader::SpanInferable(int aBase, int aCount, int aStart, int aEnd) const
{
    const int length = aStart == aEnd ? aCount + 1 : (((aEnd - aStart) % aCount) + aCount) % aCount + 1;
    return TContourSpans(*fShape, fDeltas, aBase, aCount).Inferable(aStart, length);
}

void TTupleVariationHeader::AddContourPoints(TPackedPointNumbers *aPlain, TPackedPointNumbers *aSpans, int aBase,
                                             int aCount) const
{
    if (fDeltas.Active(aBase, aCount) == 0)
        return;
    if (fDeltas.Same(aBase, aCount)) {
        for (TPackedPointNumbers *numbers : {aPlain, aSpans}) {
            if (numbers)
                numbers->Append(aBase);
        }
        return;
    }
    if (aPlain)
        aPlain->AppendRange(aBase, aCount);
    if (!aSpans)
        return;
    TPackedPointNumbers &aNumbers = *aSpans;
    // Indexes here stay within one lap either side of the contour, so a
    // compare usually replaces the divisions.
    auto real = [aCount](int i) {
        if (i >= 0 && i < aCount)
            return i;
        if (i >= aCount && i < 2 * aCount)
            return i - aCount;
        return ((i % aCount) + aCount) % aCount;
    };
    auto inRange = [&real](int from, int to) { return real(to - from) + 1; };
    const TContourSpans spans(*fShape, fDeltas, aBase, aCount);
    // The first span: the longest, then the lowest start. No span longer
    // than it is inferable anywhere in the contour, which bounds every later
    // search.
    int firstStart = -1;
    const int longest = spans.Longest(firstStart);
    if (longest == 0) {
        aNumbers.AppendRange(aBase, aCount);
        return;
    }
    // The next-span searches below test the same spans again and again
    // (each covers a part of the previous one), so every answer is kept.
    QVarLengthArray<signed char, 2048> known(aCount * (longest + 1));
    std::fill(known.begin(), known.end(), -1);
    auto inferable = [&](int start, int length) {
        signed char &answer = known[std::size_t(start) * std::size_t(longest + 1) + std::size_t(length)];
        if (answer < 0)
            answer = spans.Inferable(start, length) ? 1 : 0;
        return answer == 1;
    };
    // The numbers run round the contour from the first span's end; they are
    // gathered here and appended from the lowest, so the set stays sorted.
    QVarLengthArray<int, 256> ring;
    const int s0 = firstStart;
    int e = real(firstStart + longest - 1);
    for (;;) {
        // The next span between the end of the last one and the first span's
        // start. Longer spans are tried first; a shorter one replaces the
        // kept one only when it ends at or before the kept one's start.
        // Offsets count from e, so a candidate at offset o with n points ends
        // at o + n - 1, and the range holds offsets 0 .. c - 1.
        const int c = inRange(e, s0);
        int keptOffset = -1, keptLength = 0;
        for (int n = std::min({c, kMaxSpan, longest}); n >= 3; --n) {
            const int lastOffset = keptOffset < 0 ? c - n : keptOffset - n + 1;
            for (int o = 0; o <= lastOffset; ++o) {
                if (inferable(real(e + o), n)) {
                    // Later starts of this length end past this one's start.
                    keptOffset = o;
                    keptLength = n;
                    break;
                }
            }
        }
        const int stop = keptOffset >= 0 ? real(e + keptOffset) : s0;
        for (int i = e;; i = real(i + 1)) {
            ring.append(i);
            if (i == stop)
                break;
        }
        if (keptOffset < 0)
            break;
        e = real(stop + keptLength - 1);
    }
    const auto lowest = std::min_element(ring.begin(), ring.end());
    for (auto i = lowest; i != ring.end(); ++i)
        aNumbers.Append(aBase + *i);
    for (auto i = ring.begin(); i != lowest; ++i)
        aNumbers.Append(aBase + *i);
}

void TTupleVariationHeader::BuildPointSet(TPackedPointNumbers &aNumbers, bool aUseSpans)
{
    if (aUseSpans)
        BuildPointSets(nullptr, &aNumbers);
    else
        BuildPointSets(&aNumbers, nullptr);
}

void TTupleVariationHeader::BuildPointSets(TPackedPointNumbers *aPlain, TPackedPointNumbers *aSpans)
{
    const std::initializer_list<TPackedPointNumbers *> sets{aPlain, aSpans};
    for (TPackedPointNumbers *numbers : sets) {
        if (numbers) {
            numbers->Reset();
            numbers->Reserve(int(fDeltas.size()));
        }
    }
    // Outline points by contour, then (or for a composite, only) the
    // phantom points or components one by one.
    int single = 0;
    if (!fShape->fComposite && !fShape->fPoints.isEmpty()) {
        int base = 0;
        for (int end : fShape->fContourEnds) {
            AddContourPoints(aPlain, aSpans, base, end - base + 1);
            base = end + 1;
        }
        for (TPackedPointNumbers *numbers : sets) {
            if (numbers && !std::is_sorted(numbers->begin(), numbers->end()))
                numbers->Sort();
        }
        single = int(fShape->fPoints.size());
    }
    for (int i = single; i < fDeltas.size(); ++i) {
        if (fDeltas[i].Active()) {
            for (TPackedPointNumbers *numbers : sets) {
                if (numbers)
                    numbers->Append(i);
            }
        }
    }
    // Both sets hold a point of the same contours and singles.
    if ((aPlain ? aPlain : aSpans)->Count() == 0)
        fEmpty = true;
}

void TTupleVariationHeader::PrepareForSave()
{
    TScratch rounded(2 * fDeltas.size());
    PrepareForSave(rounded.data());
}

void TTupleVariationHeader::PrepareForSave(int *aRounded)
{
    fEmpty = false;
    fPPN0.Reset();
    fPPN0.fUseAll = true;
    BuildPointSets(&fPPN1, &fPPN2);
    const int n = int(fDeltas.size());
    const int *xs = aRounded, *ys = aRounded + n;
    RoundDeltas(fDeltas, aRounded, aRounded + n);
    fVarSize0 = TListedDeltas(xs, ys, n, fPPN0).PackedSize();
    fVarSize1 = TListedDeltas(xs, ys, n, fPPN1).PackedSize();
    fTotalSize0 = fVarSize0 + fPPN0.CalcDataSize();
    fTotalSize1 = fVarSize1 + fPPN1.CalcDataSize();
    // Without a span the two explicit sets are the same.
    if (fPPN2.MatchesEx(fPPN1)) {
        fVarSize2 = fVarSize1;
        fTotalSize2 = fTotalSize1;
    } else {
        fVarSize2 = TListedDeltas(xs, ys, n, fPPN2).PackedSize();
        fTotalSize2 = fVarSize2 + fPPN2.CalcDataSize();
    }
    fTotalSizeMin = fTotalSize0;
    const TPackedPointNumbers *best = &fPPN0;
    if (fTotalSize1 < fTotalSizeMin) {
        fTotalSizeMin = fTotalSize1;
        best = &fPPN1;
    }
    if (fTotalSize2 < fTotalSizeMin) {
        fTotalSizeMin = fTotalSize2;
        best = &fPPN2;
    }
    fPrivatePointNumbers.AssignEx(*best);
    fHasPrivatePointNumbers = true;
}

bool TTupleVariationHeader::NeedsIntermediateRegion() const
{
    auto differs = [](double a, double b) { return std::abs(a - b) >= 1e-4; };
    for (int i = 0; i < fPeakTuple.Count(); ++i) {
        const double peak = fPeakTuple[i];
        const double start = i < fStartTuple.Count() ? fStartTuple[i] : 0.0;
        const double end = i < fEndTuple.Count() ? fEndTuple[i] : 0.0;
        if (peak < 0 ? (differs(start, peak) || differs(end, 0)) : (differs(end, peak) || differs(start, 0)))
            return true;
    }
    return false;
}

void TTupleVariationHeader::SaveHeader(TByteWriter &aWriter, TVarTuples &aSharedTuples) const
{
    aWriter.WriteUInt16(quint16(fVariationDataSize));
    int tupleIndex = aSharedTuples.Force(fPeakTuple);
    if (aSharedTuples.size() > kMaxSharedTuples)
        RaiseFontException(QStringLiteral("Too many shared tuples."));
    const bool intermediate = NeedsIntermediateRegion();
    if (intermediate)
        tupleIndex |= kIntermediateRegion;
    if (fHasPrivatePointNumbers)
        tupleIndex |= kPrivatePointNumbers;
    aWriter.WriteUInt16(quint16(tupleIndex));
    if (intermediate) {
        for (double v : fStartTuple)
            aWriter.WriteF2Dot14(v);
        for (double v : fEndTuple)
            aWriter.WriteF2Dot14(v);
    }
}

void TTupleVariationHeader::SaveVariationData(TByteWriter &aWriter, const TPackedPointNumbers &aSharedPointNumbers,
                                              const int *aRounded)
{
    TByteScratch bytes;
    if (fHasPrivatePointNumbers)
        PutPointNumbers(bytes, fPrivatePointNumbers);
    const int n = int(fDeltas.size());
    TListedDeltas(aRounded, aRounded + n, n, fHasPrivatePointNumbers ? fPrivatePointNumbers : aSharedPointNumbers)
        .Put(bytes);
    fVariationDataSize = int(bytes.size());
    if (fVariationDataSize > 0xFFFF)
        RaiseFontExceptionFmt(QStringLiteral("Variation data of %d bytes does not fit a tuple variation header."),
                              {fVariationDataSize});
    WriteScratch(aWriter, bytes);
}

// ---- one glyph ----

void TTupleVariationHeaders::LoadFromStream(TByteReader aReader, int aAxisCount, const TVarTuples &aSharedTuples)
{
    Clear();
    aReader.Require(4, 1, "glyph variation data");
    const quint16 tupleCount = aReader.ReadUInt16();
    const quint16 dataOffset = aReader.ReadUInt16();
    Reserve(tupleCount & kTupleCountMask);
    for (int i = 0; i < (tupleCount & kTupleCountMask); ++i) {
        auto header = std::make_unique<TTupleVariationHeader>(*fShape);
        header->LoadFromStream(aReader, aAxisCount, aSharedTuples);
        Add(std::move(header));
    }
    aReader.Seek(dataOffset);
    TPackedPointNumbers shared;
    if (tupleCount & kSharedPointNumbers)
        shared.LoadFromFontStream(aReader);
    for (const auto &header : *this)
        header->LoadVariationData(aReader, shared);
}

bool TTupleVariationHeaders::LoadOrDrop(const TByteReader &aReader, int aAxisCount, const TVarTuples &aSharedTuples)
{
    try {
        LoadFromStream(aReader, aAxisCount, aSharedTuples);
        return true;
    } catch (const FontException &e) {
        fLastWarning = QStringLiteral("Glyph %1: variation data dropped (%2)").arg(fGlyphIndex).arg(e.Message());
    } catch (const EArgumentOutOfRangeException &) {
        fLastWarning = QStringLiteral("Glyph %1: variation data dropped (index out of range)").arg(fGlyphIndex);
    }
    Clear();
    LogWarning(fLastWarning);
    return false;
}

double TTupleVariationHeaders::MaxDeviation(int aIndex1, int aIndex2, double aScalar) const
{
    const TTupleVariationHeader &s = *Items(aIndex1);
    const TTupleVariationHeader &r = *Items(aIndex2);
    double deviation = 0;
    for (qsizetype i = 0; i < s.fDeltas.size(); ++i) {
        if (i >= r.fDeltas.size())
            RaiseArgumentOutOfRange();
        deviation = std::max({deviation, std::abs(s.fDeltas[i].delta.X - aScalar * r.fDeltas[i].delta.X),
                              std::abs(s.fDeltas[i].delta.Y - aScalar * r.fDeltas[i].delta.Y)});
    }
    // Folding a header away must keep its component scales as well.
    for (qsizetype i = 0; i < s.fTransform.size(); ++i) {
        const TVarCompMatrix mine = s.fTransform[i];
        const TVarCompMatrix other = i < r.fTransform.size() ? r.fTransform[i] : TVarCompMatrix();
        deviation = std::max(deviation, LargestTerm({mine.DeltaxScale - aScalar * other.DeltaxScale,
                                                     mine.DeltayScale - aScalar * other.DeltayScale,
                                                     mine.Deltascale01 - aScalar * other.Deltascale01,
                                                     mine.Deltascale10 - aScalar * other.Deltascale10}));
    }
    return deviation;
}

bool TTupleVariationHeaders::FullyCompatible() const
{
    for (const auto &header : *this) {
        if (header->fIncompatible)
            return false;
    }
    return true;
}

namespace {

// A header's candidate set as a match of one distinct set: matches are kept
// in one flat list in the order they are added, each naming its set, as a
// glyph has only a few.
struct TPackedMatch {
    TTupleVariationHeader *header;
    const TPackedPointNumbers *numbers;
    int deltaDataSize;
    int set;
};

} // namespace

void TTupleVariationHeaders::ChooseSharedPointNumbers(TPackedPointNumbers &aSharedNumbers)
{
    aSharedNumbers.Reset();
    QVarLengthArray<TPackedMatch, 32> matches;
    QVarLengthArray<const TPackedPointNumbers *, 32> sets;  // the first numbers of each set
    auto addMatch = [&](TTupleVariationHeader *header, const TPackedPointNumbers &numbers, int size) {
        int set = 0;
        while (set < sets.size() && !sets[set]->MatchesEx(numbers))
            ++set;
        if (set == sets.size())
            sets.append(&numbers);
        matches.append({header, &numbers, size, set});
    };
    for (const auto &h : *this) {
        addMatch(h.get(), h->fPPN0, h->fVarSize0);
        if (!h->fPPN1.MatchesEx(h->fPPN0))
            addMatch(h.get(), h->fPPN1, h->fVarSize1);
        if (!h->fPPN2.MatchesEx(h->fPPN0) && !h->fPPN2.MatchesEx(h->fPPN1))
            addMatch(h.get(), h->fPPN2, h->fVarSize2);
    }
    // The savings of a set with 2 matches or more: what its headers save on
    // their deltas against their cheapest private sets, less the shared
    // numbers' own bytes. The largest wins, the earlier set on ties.
    int best = -1, bestSavings = -1;
    for (int set = 0; set < sets.size(); ++set) {
        int count = 0, savings = 0;
        for (const TPackedMatch &m : matches) {
            if (m.set == set) {
                ++count;
                savings += m.header->fTotalSizeMin - m.deltaDataSize;
            }
        }
        if (count < 2)
            continue;
        savings -= sets[set]->CalcDataSize();
        if (savings >= 0 && savings > bestSavings) {
            best = set;
            bestSavings = savings;
        }
    }
    if (best < 0)
        return;
    aSharedNumbers.AssignEx(*sets[best]);
    for (const TPackedMatch &m : matches) {
        if (m.set == best)
            m.header->fHasPrivatePointNumbers = false;
    }
}

void TTupleVariationHeaders::SaveToStream(TByteWriter &aWriter, TVarTuples &aSharedTuples)
{
    TEncodedGlyphVariations encoded;
    EncodeGlyphVariations(*this, encoded);
    encoded.AppendTo(aWriter, aSharedTuples);
}

} // namespace vt
