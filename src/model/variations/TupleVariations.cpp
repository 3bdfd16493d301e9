#include "model/variations/TupleVariations.h"

#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <algorithm>
#include <cmath>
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

int RoundDelta(double aValue)
{
    return int(RoundToInt(aValue));
}

// RoundToInt as a Double, inline: the span search rounds once per tested
// point. Answers exactly what double(RoundToInt(aValue)) does, +0 for -0.
double RoundedValue(double aValue)
{
    const double r = std::nearbyint(aValue);
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
        return -9223372036854775808.0;
    return r + 0.0;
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

enum class TDeltaKind { zero, byte, word };

TDeltaKind KindOf(int aValue)
{
    if (aValue == 0)
        return TDeltaKind::zero;
    return (aValue >= -128 && aValue <= 127) ? TDeltaKind::byte : TDeltaKind::word;
}

// The length of the run of one kind starting at aStart, at most 64.
int RunLength(const int *aValues, int aCount, int aStart)
{
    const TDeltaKind kind = KindOf(aValues[aStart]);
    int end = aStart + 1;
    while (end < aCount && end - aStart < 64 && KindOf(aValues[end]) == kind)
        ++end;
    return end - aStart;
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
    aReader.Require(1, 1, "packed point numbers");
    int count = aReader.ReadUInt8();
    if (count == 0) {
        fUseAll = true;
        return;
    }
    if (count & 0x80) {
        aReader.Require(1, 1, "packed point numbers");
        count = ((count & 0x7F) << 8) | aReader.ReadUInt8();
    }
    int total = 0;
    while (Count() < count) {
        aReader.Require(1, 1, "packed point numbers");
        const quint8 control = aReader.ReadUInt8();
        const int run = (control & 0x7F) + 1;
        const bool words = (control & 0x80) != 0;
        aReader.Require(run, words ? 2 : 1, "packed point numbers");
        for (int i = 0; i < run && Count() < count; ++i) {
            total += words ? aReader.ReadUInt16() : aReader.ReadUInt8();
            Add(total);
        }
    }
}

void TPackedPointNumbers::SaveToFontStream(TByteWriter &aWriter) const
{
    const int count = Count();
    if (fUseAll || count == 0) {
        aWriter.WriteUInt8(0);
        return;
    }
    if (count > 127) {
        aWriter.WriteUInt8(quint8((count >> 8) | 0x80));
        aWriter.WriteUInt8(quint8(count & 0xFF));
    } else {
        aWriter.WriteUInt8(quint8(count));
    }
    const QList<int> &numbers = Values();
    int previous = 0;
    int i = 0;
    while (i < count) {
        const bool words = numbers[i] - previous > 128;
        int end = i + 1;
        int last = numbers[i];
        while (end < count && end - i < 128 && (numbers[end] - last > 128) == words)
            last = numbers[end++];
        aWriter.WriteUInt8(quint8((end - i - 1) | (words ? 0x80 : 0)));
        for (int k = i; k < end; ++k) {
            const int difference = numbers[k] - previous;
            if (words)
                aWriter.WriteUInt16(quint16(difference));
            else
                aWriter.WriteUInt8(quint8(difference));
            previous = numbers[k];
        }
        i = end;
    }
}

int TPackedPointNumbers::CalcDataSize() const
{
    TByteWriter writer;
    SaveToFontStream(writer);
    return int(writer.Position());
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

void TPackedDeltas::LoadFromStream(TByteReader &aReader, int aTotal)
{
    clear();
    const int wanted = 2 * aTotal;
    reserve(wanted);
    while (size() < wanted) {
        aReader.Require(1, 1, "packed deltas");
        const quint8 control = aReader.ReadUInt8();
        const int run = (control & 0x3F) + 1;
        if (control & 0x80) {
            for (int i = 0; i < run; ++i)
                append(0);
        } else if (control & 0x40) {
            aReader.Require(run, 2, "packed deltas");
            for (int i = 0; i < run; ++i)
                append(aReader.ReadInt16());
        } else {
            aReader.Require(run, 1, "packed deltas");
            for (int i = 0; i < run; ++i)
                append(aReader.ReadInt8());
        }
    }
    // A run may reach past the deltas asked for; those values are not ours.
    resize(wanted);
}

void TPackedDeltas::SaveToStream(TByteWriter &aWriter) const
{
    SaveRange(aWriter, constData(), int(size()));
}

void TPackedDeltas::SaveRange(TByteWriter &aWriter, const int *aValues, int aCount)
{
    int i = 0;
    while (i < aCount) {
        const TDeltaKind kind = KindOf(aValues[i]);
        int length = RunLength(aValues, aCount, i);
        if (kind != TDeltaKind::zero) {
            // Absorb a following run of the same kind, or a single value of
            // the cheaper kind between two runs of this kind.
            for (;;) {
                const int next = i + length;
                if (next >= aCount)
                    break;
                const int nextLength = RunLength(aValues, aCount, next);
                const TDeltaKind nextKind = KindOf(aValues[next]);
                const TDeltaKind cheaper = kind == TDeltaKind::byte ? TDeltaKind::zero : TDeltaKind::byte;
                bool absorb = false;
                if (nextKind == kind)
                    absorb = true;
                else if (nextKind == cheaper && nextLength == 1 && next + 1 < aCount
                         && KindOf(aValues[next + 1]) == kind)
                    absorb = true;
                if (!absorb || length + nextLength > 63)
                    break;
                length += nextLength;
            }
        }
        quint8 control = quint8(length - 1);
        if (kind == TDeltaKind::zero)
            control |= 0x80;
        else if (kind == TDeltaKind::word)
            control |= 0x40;
        aWriter.WriteUInt8(control);
        for (int k = i; k < i + length; ++k) {
            if (kind == TDeltaKind::byte)
                aWriter.WriteInt8(qint8(aValues[k]));
            else if (kind == TDeltaKind::word)
                aWriter.WriteInt16(qint16(aValues[k]));
        }
        i += length;
    }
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

bool TTupleVariationHeader::Useless() const
{
    for (const TVarDelta &d : fDeltas) {
        if (std::abs(d.delta.X) >= 0.5 || std::abs(d.delta.Y) >= 0.5)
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
    fPeakTuple.clear();
    if (tupleIndex & kEmbeddedPeak) {
        aReader.Require(aAxisCount, 2, "tuple variation header");
        for (int a = 0; a < aAxisCount; ++a)
            fPeakTuple.append(aReader.ReadF2Dot14());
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
        for (double peak : fPeakTuple) {
            fStartTuple.append(peak > 0 ? 0.0 : peak);
            fEndTuple.append(peak > 0 ? peak : 0.0);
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
    TPackedDeltas deltas;
    deltas.LoadFromStream(aReader, m);
    for (int k = 0; k < m; ++k) {
        const int point = numbers->fUseAll ? k : numbers->Items(k);
        if (point < 0 || point >= n)
            RaiseArgumentOutOfRange();
        fDeltas[point].ProcessDelta(deltas[k], deltas[m + k]);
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
    const QList<TCoordinatePoint> &points = fShape->fPoints;
    int base = 0;
    for (int end : fShape->fContourEnds) {
        const int count = end - base + 1;
        int first = -1;
        for (int i = 0; i < count && first < 0; ++i) {
            if (fDeltas[base + i].available)
                first = i;
        }
        if (first >= 0) {
            // From each touched point P to the next touched point N, wrapping.
            int p = first;
            do {
                int nIndex = (p + 1) % count;
                while (!fDeltas[base + nIndex].available)
                    nIndex = (nIndex + 1) % count;
                const TCoordinatePoint cp = points[base + p], cn = points[base + nIndex];
                const TCoordinatePoint dp = fDeltas[base + p].delta, dn = fDeltas[base + nIndex].delta;
                for (int i = (p + 1) % count; i != nIndex; i = (i + 1) % count) {
                    const TCoordinatePoint t = points[base + i];
                    fDeltas[base + i].ProcessInferredDelta(InferDelta(cp.X, cn.X, t.X, dp.X, dn.X),
                                                           InferDelta(cp.Y, cn.Y, t.Y, dp.Y, dn.Y));
                }
                p = nIndex;
            } while (p != first);
        }
        base = end + 1;
    }
}

int TTupleVariationHeader::SavePackedDeltas(TByteWriter *aWriter, const TPackedPointNumbers &aNumbers) const
{
    QList<int> xs, ys;
    const qsizetype count = aNumbers.fUseAll ? fDeltas.size() : aNumbers.Count();
    xs.reserve(count);
    ys.reserve(count);
    auto add = [&](int i) {
        xs.append(RoundDelta(fDeltas[i].delta.X));
        ys.append(RoundDelta(fDeltas[i].delta.Y));
    };
    if (aNumbers.fUseAll) {
        for (int i = 0; i < fDeltas.size(); ++i)
            add(i);
    } else {
        for (int i : aNumbers)
            add(i);
    }
    TByteWriter local;
    TByteWriter &writer = aWriter ? *aWriter : local;
    const qsizetype start = writer.Position();
    TPackedDeltas::SaveRange(writer, xs.constData(), int(xs.size()));
    TPackedDeltas::SaveRange(writer, ys.constData(), int(ys.size()));
    return int(writer.Position() - start);
}

bool TTupleVariationHeader::SpanInferable(int aBase, int aCount, int aStart, int aEnd) const
{
    return SpanInferableFrom(fShape->fPoints[aBase + aStart].Round(), fShape->fPoints[aBase + aEnd].Round(), aBase,
                             aCount, aStart, aEnd);
}

bool TTupleVariationHeader::SpanInferableFrom(const TCoordinatePoint &s, const TCoordinatePoint &e, int aBase,
                                              int aCount, int aStart, int aEnd) const
{
    const TCoordinatePoint ds = fDeltas[aBase + aStart].delta, de = fDeltas[aBase + aEnd].delta;
    // Stepping with a wrap instead of a division: this loop is the hot one.
    auto next = [aCount](int i) { return i + 1 == aCount ? 0 : i + 1; };
    for (int i = next(aStart % aCount); i != aEnd; i = next(i)) {
        const TCoordinatePoint t = fShape->fPoints[aBase + i];
        const TCoordinatePoint d = fDeltas[aBase + i].delta;
        if (!Same(InferredDelta(s.X, e.X, t.X, ds.X, de.X), d.X)
            || !Same(InferredDelta(s.Y, e.Y, t.Y, ds.Y, de.Y), d.Y))
            return false;
    }
    return true;
}

void TTupleVariationHeader::AddContourPoints(TPackedPointNumbers &aNumbers, int aBase, int aCount,
                                             bool aUseSpans) const
{
    if (fDeltas.Active(aBase, aCount) == 0)
        return;
    if (fDeltas.Same(aBase, aCount)) {
        aNumbers.Add(aBase);
        return;
    }
    auto addAll = [&] {
        for (int i = 0; i < aCount; ++i)
            aNumbers.Add(aBase + i);
    };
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
    if (!aUseSpans) {
        addAll();
        return;
    }
    // The searches below test the same spans again and again (each next-span
    // search covers a part of the previous one), so every answer is kept.
    std::vector<signed char> known(std::size_t(aCount) * (kMaxSpan + 1), -1);
    // Span ends are compared rounded; round each point once, not per span.
    std::vector<TCoordinatePoint> rounded(static_cast<std::size_t>(aCount));
    for (int i = 0; i < aCount; ++i)
        rounded[std::size_t(i)] = fShape->fPoints[aBase + i].Round();
    auto inferable = [&](int start, int length) {
        signed char &answer = known[std::size_t(start) * (kMaxSpan + 1) + std::size_t(length)];
        if (answer < 0) {
            const int end = real(start + length - 1);
            answer = SpanInferableFrom(rounded[std::size_t(start)], rounded[std::size_t(end)], aBase, aCount, start,
                                       end)
                ? 1
                : 0;
        }
        return answer == 1;
    };
    int firstStart = -1, firstEnd = -1;
    for (int n = std::min(aCount - 1, kMaxSpan); n >= 3 && firstStart < 0; --n) {
        for (int s = 0; s < aCount; ++s) {
            if (inferable(s, n)) {
                firstStart = s;
                firstEnd = real(s + n - 1);
                break;
            }
        }
    }
    if (firstStart < 0) {
        addAll();
        return;
    }
    const int s0 = firstStart;
    int e = firstEnd;
    for (;;) {
        // The next span between the end of the last one and the first span's start.
        const int c = inRange(e, s0);
        int nextStart = -1, nextEnd = -1;
        for (int n = std::min(c, kMaxSpan); n >= 3; --n) {
            for (int f = e;; f = real(f + 1)) {
                const int candidateEnd = real(f + n - 1);
                if (inRange(e, candidateEnd) > c)
                    break;
                if (inferable(f, n)
                    && (nextStart < 0 || inRange(e, candidateEnd) <= inRange(e, nextStart))) {
                    nextStart = f;
                    nextEnd = candidateEnd;
                }
                if (candidateEnd == s0)
                    break;
            }
        }
        const int stop = nextStart >= 0 ? nextStart : s0;
        for (int i = e;; i = real(i + 1)) {
            aNumbers.Add(aBase + i);
            if (i == stop)
                break;
        }
        if (nextStart < 0)
            break;
        e = nextEnd;
    }
}

void TTupleVariationHeader::BuildPointSet(TPackedPointNumbers &aNumbers, bool aUseSpans)
{
    aNumbers.Reset();
    if (!fShape->fComposite && !fShape->fPoints.isEmpty()) {
        int base = 0;
        for (int end : fShape->fContourEnds) {
            AddContourPoints(aNumbers, base, end - base + 1, aUseSpans);
            base = end + 1;
        }
        aNumbers.Sort();
        for (int i = int(fShape->fPoints.size()); i < fDeltas.size(); ++i) {
            if (fDeltas[i].Active())
                aNumbers.Add(i);
        }
    } else {
        for (int i = 0; i < fDeltas.size(); ++i) {
            if (fDeltas[i].Active())
                aNumbers.Add(i);
        }
    }
    if (aNumbers.Count() == 0)
        fEmpty = true;
}

void TTupleVariationHeader::PrepareForSave()
{
    fEmpty = false;
    fPPN0.Reset();
    fPPN0.fUseAll = true;
    BuildPointSet(fPPN1, false);
    BuildPointSet(fPPN2, true);
    fVarSize0 = SavePackedDeltas(nullptr, fPPN0);
    fVarSize1 = SavePackedDeltas(nullptr, fPPN1);
    fVarSize2 = SavePackedDeltas(nullptr, fPPN2);
    fTotalSize0 = fVarSize0 + fPPN0.CalcDataSize();
    fTotalSize1 = fVarSize1 + fPPN1.CalcDataSize();
    fTotalSize2 = fVarSize2 + fPPN2.CalcDataSize();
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

void TTupleVariationHeader::SaveToStreams(TByteWriter &aStreamHeaders, TByteWriter &aStreamData,
                                          const TPackedPointNumbers &aSharedPointNumbers, TVarTuples &aSharedTuples)
{
    const qsizetype start = aStreamData.Position();
    if (fHasPrivatePointNumbers)
        fPrivatePointNumbers.SaveToFontStream(aStreamData);
    SavePackedDeltas(&aStreamData, fHasPrivatePointNumbers ? fPrivatePointNumbers : aSharedPointNumbers);
    fVariationDataSize = int(aStreamData.Position() - start);
    if (fVariationDataSize > 0xFFFF)
        RaiseFontExceptionFmt(QStringLiteral("Variation data of %d bytes does not fit a tuple variation header."),
                              {fVariationDataSize});
    aStreamHeaders.WriteUInt16(quint16(fVariationDataSize));
    int tupleIndex = aSharedTuples.Force(fPeakTuple);
    if (aSharedTuples.size() > kMaxSharedTuples)
        RaiseFontException(QStringLiteral("Too many shared tuples."));
    const bool intermediate = NeedsIntermediateRegion();
    if (intermediate)
        tupleIndex |= kIntermediateRegion;
    if (fHasPrivatePointNumbers)
        tupleIndex |= kPrivatePointNumbers;
    aStreamHeaders.WriteUInt16(quint16(tupleIndex));
    if (intermediate) {
        for (double v : fStartTuple)
            aStreamHeaders.WriteF2Dot14(v);
        for (double v : fEndTuple)
            aStreamHeaders.WriteF2Dot14(v);
    }
}

// ---- one glyph ----

void TTupleVariationHeaders::LoadFromStream(TByteReader aReader, int aAxisCount, const TVarTuples &aSharedTuples)
{
    Clear();
    aReader.Require(4, 1, "glyph variation data");
    const quint16 tupleCount = aReader.ReadUInt16();
    const quint16 dataOffset = aReader.ReadUInt16();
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

struct TPackedMatch {
    TTupleVariationHeader *header;
    const TPackedPointNumbers *numbers;
    int deltaDataSize;
};

struct TPackedSet {
    QList<TPackedMatch> matches;
    int CalcSavings() const
    {
        if (matches.size() < 2)
            return 0;
        int savings = 0;
        for (const TPackedMatch &m : matches)
            savings += m.header->fTotalSizeMin - m.deltaDataSize;
        return savings - matches.first().numbers->CalcDataSize();
    }
};

} // namespace

void TTupleVariationHeaders::ChooseSharedPointNumbers(TPackedPointNumbers &aSharedNumbers)
{
    aSharedNumbers.Reset();
    QList<TPackedSet> sets;
    auto addMatch = [&](TTupleVariationHeader *header, const TPackedPointNumbers &numbers, int size) {
        for (TPackedSet &set : sets) {
            if (set.matches.first().numbers->MatchesEx(numbers)) {
                set.matches.append({header, &numbers, size});
                return;
            }
        }
        sets.append(TPackedSet{{TPackedMatch{header, &numbers, size}}});
    };
    for (const auto &h : *this) {
        addMatch(h.get(), h->fPPN0, h->fVarSize0);
        if (!h->fPPN1.MatchesEx(h->fPPN0))
            addMatch(h.get(), h->fPPN1, h->fVarSize1);
        if (!h->fPPN2.MatchesEx(h->fPPN0) && !h->fPPN2.MatchesEx(h->fPPN1))
            addMatch(h.get(), h->fPPN2, h->fVarSize2);
    }
    const TPackedSet *best = nullptr;
    int bestSavings = -1;
    for (const TPackedSet &set : sets) {
        if (set.matches.size() < 2)
            continue;
        const int savings = set.CalcSavings();
        if (savings >= 0 && savings > bestSavings) {
            best = &set;
            bestSavings = savings;
        }
    }
    if (!best)
        return;
    aSharedNumbers.AssignEx(*best->matches.first().numbers);
    for (const TPackedMatch &m : best->matches)
        m.header->fHasPrivatePointNumbers = false;
}

void TTupleVariationHeaders::SaveToStream(TByteWriter &aWriter, TVarTuples &aSharedTuples)
{
    if (!FullyCompatible())
        return;
    if (Count() > 4095)
        RaiseFontExceptionFmt(QStringLiteral("Too many tuple variation headers (%d) for glyph %d"),
                              {Count(), fGlyphIndex});
    for (int i = Count() - 1; i >= 0; --i) {
        Items(i)->PrepareForSave();
        if (Items(i)->fEmpty)
            Delete(i);
    }
    if (IsEmpty())
        return;
    TPackedPointNumbers shared;
    ChooseSharedPointNumbers(shared);
    TByteWriter headers, data;
    try {
        for (const auto &header : *this)
            header->SaveToStreams(headers, data, shared, aSharedTuples);
    } catch (const FontException &e) {
        RaiseFontExceptionFmt(QStringLiteral("Glyph %d: %s"), {fGlyphIndex, e.Message()});
    }
    const qsizetype dataOffset = headers.Position() + 4;
    if (dataOffset > 0xFFFF)
        RaiseFontExceptionFmt(QStringLiteral("Tuple variation headers of glyph %d take %d bytes, more than 65535."),
                              {fGlyphIndex, int(dataOffset)});
    aWriter.WriteUInt16(quint16(Count() | (shared.IsEmpty() ? 0 : kSharedPointNumbers)));
    aWriter.WriteUInt16(quint16(dataOffset));
    aWriter.WriteBytes(headers.Data());
    if (!shared.IsEmpty())
        shared.SaveToFontStream(aWriter);
    aWriter.WriteBytes(data.Data());
}

} // namespace vt
