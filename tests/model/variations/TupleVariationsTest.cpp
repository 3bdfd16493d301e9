// One glyph's variation data: packed point numbers and deltas, inferred
// deltas, the candidate point sets, shared point numbers and the glyph's
// GlyphVariationData in and out, including the data it must refuse.
#include "model/variations/TupleVariations.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace vt;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the expected bytes can be split
// into groups wherever that helps reading.
QByteArray Hex(const char *aText)
{
    return QByteArray::fromHex(aText);
}

QByteArray PackedPoints(const QList<int> &aNumbers, bool aUseAll = false)
{
    // The flag is set separately from the numbers, so an empty list can be saved both with and
    // without it.
    TPackedPointNumbers numbers;
    for (int n : aNumbers)
        numbers.Add(n);
    numbers.fUseAll = aUseAll;
    TByteWriter writer;
    numbers.SaveToFontStream(writer);
    return writer.TakeData();
}

QByteArray PackedDeltas(const QList<int> &aValues)
{
    TPackedDeltas deltas;
    deltas.append(aValues);
    TByteWriter writer;
    deltas.SaveToStream(writer);
    return writer.TakeData();
}

TEST(PackedPointNumbers, Encodings)
{
    // Both an explicit use-all set and a set without numbers come out as the single byte 00, so
    // the two can't be told apart after writing. On reading, that byte means all points.
    EXPECT_EQ(PackedPoints({}, true), Hex("00"));
    EXPECT_EQ(PackedPoints({}), Hex("00"));
    // After the count 04 come runs of differences, each led by a control byte. 01 00 01 is a run
    // of two bytes giving 0 and 1. 80 00 81 is a run of one word adding 129, which gives 130. 00
    // 01 is a run of one byte adding 1, which gives 131.
    EXPECT_EQ(PackedPoints({0, 1, 130, 131}), Hex("04" "010001" "800081" "0001"));
    QList<int> many;
    for (int i = 0; i < 200; ++i)
        many.append(i);
    const QByteArray bytes = PackedPoints(many);
    // A count of 200 does not fit the one-byte form, whose high bit marks a two-byte count. It is
    // therefore written as 0x80 followed by 0xc8.
    EXPECT_EQ(bytes.left(2), Hex("80c8"));

    for (const QList<int> &numbers : {many, QList<int>{0, 1, 130, 131}, QList<int>{5, 300, 301, 70000 % 65536}}) {
        const QByteArray written = PackedPoints(numbers);
        TByteReader reader(written);
        TPackedPointNumbers read;
        read.LoadFromFontStream(reader);
        EXPECT_EQ(read.Values(), numbers);
        // The reader must stop exactly behind the last run, because in a glyph's data the packed
        // deltas follow directly.
        EXPECT_TRUE(reader.AtEnd());
    }
    const QByteArray zero = Hex("00");
    TByteReader reader(zero);
    TPackedPointNumbers all;
    all.LoadFromFontStream(reader);
    EXPECT_TRUE(all.fUseAll);
}

TEST(PackedDeltas, RunsAndRoundTrip)
{
    struct Case {
        QList<int> values;
        const char *hex;
    };
    // A lone zero stays inside its byte run (02 05 00 07), but two zeros end the run and get a
    // zero run of their own, 81. A small value between two large ones stays in the word run: 300,
    // 4, 300 becomes 42 and three words. -129 and 128 lie just outside the signed byte range, so
    // they need words too.
    const Case cases[] = {
        {{5, 0, 7}, "02050007"},
        {{5, 0, 0, 7}, "0005" "81" "0007"},
        {{300, 4, 300}, "42012c0004012c"},
        {{0, 0, 0}, "82"},
        {{-129, 128}, "41ff7f0080"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PackedDeltas(c.values).toHex(), QByteArray(c.hex));
        const QByteArray bytes = Hex(c.hex);
        TByteReader reader(bytes);
        TPackedDeltas read;
        // LoadFromStream takes a number of points and reads an x and a y for each. A list of three
        // values gives total 1, so just two values are read back and the run of three is left
        // partly consumed.
        const int total = int(c.values.size()) / 2;
        read.LoadFromStream(reader, total);
        EXPECT_EQ(read, c.values.mid(0, 2 * total));
    }
    // A control byte has six bits for the run length and so covers at most 64 values. 150 values
    // force the writer to split runs, and from 128 on the values also change from bytes to words.
    QList<int> long_;
    for (int i = 0; i < 150; ++i)
        long_.append(i % 3 == 0 ? 0 : i);
    TPackedDeltas read;
    const QByteArray bytes = PackedDeltas(long_);
    TByteReader reader(bytes);
    read.LoadFromStream(reader, 75);
    EXPECT_EQ(read, long_);
}

TEST(InferDelta, Cases)
{
    struct Case {
        double c1, c2, t, d1, d2, expected;
    };
    // Between the two coordinates the delta is interpolated: 50 lies halfway from 0 to 100, so 10
    // and 20 give 15. Outside them the delta of the nearer end is used, also when the ends are
    // given in descending order: for 150 against 100 and 0 that is 20, the delta at 100. With
    // equal coordinates a shared delta is kept, and differing ones give 0.
    const Case cases[] = {
        {0, 100, 50, 10, 20, 15},
        {0, 100, 25, 10, 11, 10},   // 10.25 rounds to 10
        {0, 100, 150, 10, 20, 20},  // clamped
        {100, 0, 150, 20, 10, 20},
        {0, 100, -5, 10, 20, 10},
        {40, 40, 10, 4, 6, 0},      // equal coordinates, different deltas
        {40, 40, 10, 4, 4, 4},
        {0, 100, 50, 10, 11, 10},   // 10.5: ties go to the even number
        {0, 100, 50, 11, 12, 12},
        {0, 100, 50, -10, -11, -10},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TTupleVariationHeader::InferDelta(c.c1, c.c2, c.t, c.d1, c.d2), c.expected);
}

TGlyphVariationShape Line(int aCount);

// The written deltas are rounded half to even, also when only sizes are
// counted.
TEST(PackedDeltas, WrittenDeltasRoundHalfToEven)
{
    TGlyphVariationShape shape;
    TTupleVariationHeader header(shape);
    for (double x : {2.5, 3.5, -2.5, 0.4})
        header.fDeltas.AddDelta(x, 0);
    TPackedPointNumbers all;
    all.fUseAll = true;
    TByteWriter writer;
    // The x values round to 2, 4, -2 and 0, written as 02 02 04 fe and a zero run 80. The four
    // zero y values follow as 83. The last x zero is not merged with them, since the x and y lists
    // are packed separately. That makes 6 bytes, and a null writer must return the same size.
    EXPECT_EQ(header.SavePackedDeltas(&writer, all), 6);
    EXPECT_EQ(header.SavePackedDeltas(nullptr, all), 6);
    EXPECT_EQ(writer.Data().toHex(), QByteArray("020204fe8083"));
}

TGlyphVariationShape Line(int aCount)
{
    TGlyphVariationShape shape;
    // The points lie 10 units apart on the baseline and form one contour. Contour ends hold the
    // index of the last point, hence aCount - 1. The delta list is four entries longer than the
    // point list because of the phantom points.
    for (int i = 0; i < aCount; ++i)
        shape.fPoints.append({10.0 * i, 0});
    shape.fContourEnds.append(aCount - 1);
    return shape;
}

TEST(InferUntouchedDeltas, SinglePointMovesContour)
{
    TGlyphVariationShape shape = Line(4);
    TTupleVariationHeader header(shape);
    // Init creates one untouched delta per point, and ProcessDelta then marks point 0 as given.
    // With just one given point in the contour there is nothing to interpolate between, so the
    // other three points take its delta of 10 unchanged.
    header.fDeltas.Init(shape.DeltaCount());
    header.fDeltas[0].ProcessDelta(10, 0);
    header.InferUntouchedDeltas();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(header.fDeltas[i].delta.X, 10);
    EXPECT_FALSE(header.fDeltas[4].available);  // phantom points are never inferred
}

TEST(PointSets, SpansContoursAndEmptyHeaders)
{
    TGlyphVariationShape shape = Line(10);
    TTupleVariationHeader header(shape);
    // Point i lies at x = 10 * i and moves by i, so each inner point can be interpolated exactly
    // from points further out on either side.
    for (int i = 0; i < 10; ++i)
        header.fDeltas.AddDelta(i, 0);
    for (int i = 0; i < 4; ++i)
        header.fDeltas.AddDelta(0, 0);
    TPackedPointNumbers spans, plain;
    header.BuildPointSet(spans, true);
    header.BuildPointSet(plain, false);
    // A span may cover at most all points but one, so the longest found runs from 0 to 8 and
    // leaves out 1 to 7. Point 9 must stay: between 8 and 0 it would be clamped to the delta 8
    // instead of its own 9.
    EXPECT_EQ(spans.Values(), QList<int>({0, 8, 9}));
    // The plain set holds ten numbers although just nine deltas move. If point 0 were left out, a
    // reader would infer the delta 1 for it from its neighbour, point 1.
    EXPECT_EQ(plain.Count(), 10);

    TGlyphVariationShape triangle = Line(3);
    TTupleVariationHeader same(triangle);
    for (int i = 0; i < 3; ++i)
        same.fDeltas.AddDelta(5, -2);
    for (int i = 0; i < 4; ++i)
        same.fDeltas.AddDelta(0, 0);
    // Index 3 is the first phantom point, directly behind the triangle's three points. The three
    // contour deltas are equal, so point 0 stands for all of them, and the moved phantom point
    // adds the number 3.
    same.fDeltas[3].delta = {7, 0};  // the horizontal offset moves
    same.PrepareForSave();
    EXPECT_EQ(same.fPPN1.Values(), QList<int>({0, 3}));
    EXPECT_EQ(same.fPPN2.Values(), QList<int>({0, 3}));

    TTupleVariationHeader still(triangle);
    // Deltas left as Init made them move nothing, which is what PrepareForSave reports through
    // fEmpty.
    still.fDeltas.Init(triangle.DeltaCount());
    still.PrepareForSave();
    EXPECT_TRUE(still.fEmpty);
}

namespace {

// The span search spelled out step by step, every candidate tested point by
// point: the reference the fast search must match exactly.
class DirectSpanSearch {
public:
    // The shape and the delta list are kept as references, so both must outlive the search. aBase
    // is the index of the contour's first point in both lists. aCount must be above zero, since
    // Real divides by it.
    DirectSpanSearch(const TGlyphVariationShape &aShape, const TDeltaList &aDeltas, int aBase, int aCount)
        : shape(aShape), deltas(aDeltas), base(aBase), count(aCount)
    {
    }

    // Wraps an index into the closed contour. The second step is needed because % keeps the sign
    // in C++: with ten points, -2 first gives -2, then 8.
    int Real(int i) const { return ((i % count) + count) % count; }
    // Counts the points walked forward from one to the other, both ends included. With ten points,
    // going from 8 to 0 visits 8, 9 and 0 and gives 3.
    int InRange(int from, int to) const { return Real(to - from) + 1; }

    bool Inferable(int start, int end) const
    {
        // The ends are rounded while the points between them keep their fractions. Rounding both
        // or neither would give other deltas for contours with half-unit coordinates.
        const TCoordinatePoint s = shape.fPoints[base + start].Round(), e = shape.fPoints[base + end].Round();
        const TCoordinatePoint ds = deltas[base + start].delta, de = deltas[base + end].delta;
        for (int i = Real(start + 1); i != end; i = Real(i + 1)) {
            const TCoordinatePoint t = shape.fPoints[base + i], d = deltas[base + i].delta;
            // Both axes must match almost exactly. With ends at 0 and 100 moving by 10 and 11, a
            // point at 25 is inferred as 10, so a stored delta of 10 passes and 10.25 fails.
            if (std::abs(TTupleVariationHeader::InferDelta(s.X, e.X, t.X, ds.X, de.X) - d.X) >= 1e-7
                || std::abs(TTupleVariationHeader::InferDelta(s.Y, e.Y, t.Y, ds.Y, de.Y) - d.Y) >= 1e-7)
                return false;
        }
        return true;
    }

    // The contour's numbers, or nothing when no span is found.
    QList<int> Numbers() const
    {
        int s0 = -1, e = -1;
        // The first span is the longest one, and among equally long ones the one with the lowest
        // start. Its length is capped at 64 and at count - 1, which keeps its ends apart. Contours
        // of three or fewer points never enter the loop and give an empty list.
        for (int n = std::min(count - 1, 64); n >= 3 && s0 < 0; --n) {
            for (int s = 0; s < count && s0 < 0; ++s) {
                if (Inferable(s, Real(s + n - 1))) {
                    s0 = s;
                    e = Real(s + n - 1);
                }
            }
        }
        QList<int> numbers;
        if (s0 < 0)
            return numbers;
        for (;;) {
            // c is the number of points on the arc still to be covered, from the last span's end
            // to the first span's start. After a first span of n points it is count - n + 2: with
            // ten points and a span of nine, 3 points remain.
            const int c = InRange(e, s0);
            int nextStart = -1, nextEnd = -1;
            for (int n = std::min(c, 64); n >= 3; --n) {
                for (int f = e;; f = Real(f + 1)) {
                    const int end = Real(f + n - 1);
                    if (InRange(e, end) > c)
                        break;
                    // Of all spans on the arc, the one that ends nearest to e wins. Lengths are
                    // tried in falling order and equal ends replace the earlier choice, so for the
                    // same end the shortest span is kept. Changing <= to < would select other
                    // points.
                    if (Inferable(f, end) && (nextStart < 0 || InRange(e, end) <= InRange(e, nextStart))) {
                        nextStart = f;
                        nextEnd = end;
                    }
                    // A span may end on s0 but not run past it, or it would overlap the first
                    // span.
                    if (end == s0)
                        break;
                }
            }
            const int stop = nextStart >= 0 ? nextStart : s0;
            // Lists the points from e up to the next span's start, both included, and skips the
            // inside of that span. If there is no further span the walk ends at s0, which is
            // therefore the last number. The result is in walking order, such as 8, 9, 0, and not
            // sorted.
            for (int i = e;; i = Real(i + 1)) {
                numbers.append(base + i);
                if (i == stop)
                    break;
            }
            if (nextStart < 0)
                return numbers;
            // The next span has at least three points, so e moves forward by two or more each
            // time. It can't pass s0, so the loop ends.
            e = nextEnd;
        }
    }

    const TGlyphVariationShape &shape;
    const TDeltaList &deltas;
    int base, count;
};

} // namespace

// Random contours whose deltas are partly interpolated from their
// neighbours (so spans exist), partly noise, zeros, fractions and repeats:
// the span set is the one the direct search finds.
TEST(PointSets, SpanSearchMatchesTheDirectSearch)
{
    std::mt19937 random(20261212);
    // The fixed seed repeats the same rounds on each run. The results of uniform_int_distribution
    // are left to the standard library, however, so a failing round number may mean another
    // contour on another platform.
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    for (int round = 0; round < 300; ++round) {
        // Every third round uses 60 to 90 points so that the cap of 64 points per span comes into
        // play. The small contours are where spans wrap around the start.
        const int count = round % 3 == 0 ? uniform(60, 90) : uniform(4, 30);
        TGlyphVariationShape shape;
        for (int i = 0; i < count; ++i) {
            const double x = uniform(0, 4) == 0 ? uniform(0, 1000) + 0.5 : uniform(0, 1000);
            shape.fPoints.append({x, double(uniform(0, 800))});
        }
        shape.fContourEnds.append(count - 1);
        TTupleVariationHeader header(shape);
        header.fDeltas.Init(shape.DeltaCount());
        for (int i = 0; i < count; ++i) {
            double dx = uniform(-40, 40), dy = uniform(-40, 40);
            switch (uniform(0, 5)) {
            case 0:
                dx = dy = 0;
                break;
            case 1:
                dx += 0.4;
                break;
            case 2:
                if (i > 0) {
                    dx = header.fDeltas[i - 1].delta.X;
                    dy = header.fDeltas[i - 1].delta.Y;
                }
                break;
            default:
                break;
            }
            header.fDeltas[i].ProcessDelta(dx, dy);
        }
        // Make some stretches inferable from their ends.
        for (int k = 0; k < count / 6; ++k) {
            // A stretch may cross the contour's start, and with up to 70 points it may exceed the
            // span cap. Keeping it to count - 1 points prevents start and end from being the same.
            // Contours of 4 or 5 points get no stretch, as count / 6 is zero.
            const int start = uniform(0, count - 1), length = uniform(3, std::min(count - 1, 70));
            const int end = (start + length - 1) % count;
            // The ends are rounded here just as in the direct search; otherwise the stretches
            // would often not count as inferable. A later stretch may overwrite part of an earlier
            // one, so not all of them survive.
            const TCoordinatePoint s = shape.fPoints[start].Round(), e = shape.fPoints[end].Round();
            const TCoordinatePoint ds = header.fDeltas[start].delta, de = header.fDeltas[end].delta;
            for (int i = (start + 1) % count; i != end; i = (i + 1) % count) {
                const TCoordinatePoint t = shape.fPoints[i];
                header.fDeltas[i].ProcessInferredDelta(TTupleVariationHeader::InferDelta(s.X, e.X, t.X, ds.X, de.X),
                                                       TTupleVariationHeader::InferDelta(s.Y, e.Y, t.Y, ds.Y, de.Y));
            }
        }
        TPackedPointNumbers spans;
        header.BuildPointSet(spans, true);
        QList<int> expected = DirectSpanSearch(shape, header.fDeltas, 0, count).Numbers();
        // These cases are settled outside the span search. A contour without active deltas needs
        // no numbers, one with equal deltas needs just its first point, and one without a span
        // lists all its points. The active test must come first, because a contour of zero deltas
        // also has equal ones.
        if (header.fDeltas.Active(0, count) == 0)
            expected.clear();
        else if (header.fDeltas.Same(0, count))
            expected = {0};
        else if (expected.isEmpty())
            for (int i = 0; i < count; ++i)
                expected.append(i);
        std::sort(expected.begin(), expected.end());
        QList<int> found = spans.Values();
        found.removeIf([count](int n) { return n >= count; });  // phantom points
        ASSERT_EQ(found, expected) << "round " << round << ", " << count << " points";
    }
}

// Reads back what a list wrote; answers the reread list's deltas.
QList<TCoordinatePoint> RoundTrip(TTupleVariationHeaders &aHeaders, const TGlyphVariationShape &aShape,
                                  QByteArray *aBytes = nullptr, int aHeaderIndex = 0)
{
    // Saving appends the peaks it shares to this list and the headers refer to them by index, so
    // loading must be given the same list. The load is told one axis, which limits this helper to
    // headers with one-value tuples.
    TVarTuples tuples;
    TByteWriter writer;
    aHeaders.SaveToStream(writer, tuples);
    if (aBytes)
        *aBytes = writer.Data();
    TTupleVariationHeaders read(aShape, 0);
    read.LoadFromStream(TByteReader(writer.Data()), 1, tuples);
    QList<TCoordinatePoint> deltas;
    for (const TVarDelta &d : read[aHeaderIndex]->fDeltas)
        deltas.append(d.delta);
    return deltas;
}

TEST(GlyphVariationData, RoundTripWithSharedAllPointsAndIntermediateRegions)
{
    TGlyphVariationShape shape = Line(3);
    TTupleVariationHeaders headers(shape, 7);
    for (double peak : {1.0, -1.0}) {
        auto header = std::make_unique<TTupleVariationHeader>(shape, TVarTuple{peak > 0 ? 0.0 : peak},
                                                              TVarTuple{peak}, TVarTuple{peak > 0 ? peak : 0.0},
                                                              nullptr);
        for (int i = 0; i < 7; ++i)
            header->fDeltas.AddDelta(i * 3 + 1, -i);
        headers.Add(std::move(header));
    }
    QByteArray bytes;
    const QList<TCoordinatePoint> back = RoundTrip(headers, shape, &bytes, 1);
    // Shared all-points set: flag and a single zero byte after the headers.
    EXPECT_EQ(quint8(bytes[0]) & 0x80, 0x80);
    // The data starts with 4 bytes for the header count and the data offset. The two headers take
    // 4 bytes each, as their peaks are shared and their regions follow from the peaks. The shared
    // point numbers therefore begin at byte 12.
    EXPECT_EQ(bytes.at(4 + 8), 0);
    ASSERT_EQ(back.size(), 7);
    EXPECT_EQ(back[6].X, 19);
    EXPECT_EQ(back[6].Y, -6);

    TTupleVariationHeaders intermediate(shape, 8);
    // A peak of 0.5 alone would imply the region 0 to 0.5, so 0.2 and 1.0 have to be stored with
    // the header. Tuple values are kept in steps of 1/16384: 0.2 comes back as 3277/16384, about
    // 0.20001, hence the tolerance.
    auto header = std::make_unique<TTupleVariationHeader>(shape, TVarTuple{0.2}, TVarTuple{0.5}, TVarTuple{1.0}, nullptr);
    for (int i = 0; i < 7; ++i)
        header->fDeltas.AddDelta(i == 1 ? 0.4 : 0, 0);
    header->fDeltas[0].delta = {3, 0};
    intermediate.Add(std::move(header));
    TVarTuples tuples;
    TByteWriter writer;
    intermediate.SaveToStream(writer, tuples);
    TTupleVariationHeaders read(shape, 8);
    read.LoadFromStream(TByteReader(writer.Data()), 1, tuples);
    EXPECT_NEAR(read[0]->fStartTuple[0], 0.2, 1e-4);
    EXPECT_NEAR(read[0]->fEndTuple[0], 1.0, 1e-4);
}

TEST(GlyphVariationData, NothingWrittenForEmptyOrIncompatibleGlyphs)
{
    TGlyphVariationShape shape = Line(3);
    TVarTuples tuples;
    TTupleVariationHeaders none(shape, 1);
    // All three saves go to this one writer, so a single check of its position at the end covers
    // them.
    TByteWriter writer;
    none.SaveToStream(writer, tuples);
    auto zero = std::make_unique<TTupleVariationHeader>(shape, TVarTuple{0}, TVarTuple{1}, TVarTuple{1}, nullptr);
    zero->fDeltas.Init(shape.DeltaCount());
    none.Add(std::move(zero));
    none.SaveToStream(writer, tuples);
    TTupleVariationHeaders incompatible(shape, 2);
    auto header = std::make_unique<TTupleVariationHeader>(shape, TVarTuple{0}, TVarTuple{1}, TVarTuple{1}, nullptr);
    header->fIncompatible = true;
    incompatible.Add(std::move(header));
    incompatible.SaveToStream(writer, tuples);
    EXPECT_EQ(writer.Position(), 0);
}

TEST(GlyphVariationData, BrokenDataDropsTheGlyphsVariations)
{
    TGlyphVariationShape shape = Line(3);
    TVarTuples tuples;
    tuples.append(TVarTuple{1.0});
    // Each string holds the header count, the offset of the data, then one header with its data
    // size and tuple index. 2000 in the index marks private point numbers. In the second string 01
    // 00 05 is one point number, 5, and uses up all three data bytes. In the last one the offset
    // 0x40 is 64, while the data is 8 bytes long.
    const char *broken[] = {
        "0001" "0008" "0003" "0005" "00 00 00",  // tuple index beyond the shared tuples
        "0001" "0008" "0003" "2000" "01 00 05",  // point number 5 of 7 is fine, then short deltas
        "0001" "0008" "0003" "2000" "01 00 09 0000",  // point number beyond the count
        "0001" "0008" "0002" "0000" "0000",      // no point numbers at all
        "0001" "0040" "0002" "2000",             // data offset beyond the glyph
    };
    for (const char *hex : broken) {
        const QByteArray bytes = QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
        TTupleVariationHeaders headers(shape, 42);
        // LoadOrDrop reports failure by its result instead of an exception. It leaves the list
        // empty and names the glyph in fLastWarning.
        EXPECT_FALSE(headers.LoadOrDrop(TByteReader(bytes), 1, tuples)) << hex;
        EXPECT_TRUE(headers.IsEmpty());
        EXPECT_TRUE(headers.fLastWarning.startsWith(QStringLiteral("Glyph 42:"))) << qPrintable(headers.fLastWarning);
    }
}

TEST(GlyphVariationData, TooManyHeadersAndOversizedData)
{
    TGlyphVariationShape shape = Line(1);
    TVarTuples tuples;
    TTupleVariationHeaders many(shape, 3);
    // The header count is stored in 12 bits, so 4095 is the highest possible and 4096 is one too
    // many.
    for (int i = 0; i < 4096; ++i)
        many.Add(std::make_unique<TTupleVariationHeader>(shape));
    TByteWriter writer;
    EXPECT_THROW(many.SaveToStream(writer, tuples), FontException);

    // 40000 components that all move need more than 65535 bytes.
    TGlyphVariationShape big;
    big.fComposite = true;
    big.fComponentCount = 40000;
    TTupleVariationHeaders large(big, 99);
    auto header = std::make_unique<TTupleVariationHeader>(big, TVarTuple{0}, TVarTuple{1}, TVarTuple{1}, nullptr);
    // The x values run from 1000 to 1299 and the y values from -1000 to -1199. None fits a byte
    // and none is zero, so each component takes at least 4 bytes, 160000 for all of them.
    for (int i = 0; i < big.DeltaCount(); ++i)
        header->fDeltas.AddDelta(1000 + i % 300, -1000 - i % 200);
    large.Add(std::move(header));
    // The exception is caught by hand because its message must name the glyph, which EXPECT_THROW
    // would not check.
    try {
        large.SaveToStream(writer, tuples);
        FAIL() << "no exception";
    } catch (const FontException &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Glyph 99"))) << qPrintable(e.Message());
    }
}

TEST(GlyphVariationData, TooManySharedTuples)
{
    TGlyphVariationShape shape = Line(1);
    TVarTuples tuples;
    for (int i = 0; i < 4095; ++i)
        tuples.append(TVarTuple{-1.0 + i / 4096.0});
    TTupleVariationHeaders headers(shape, 5);
    auto header = std::make_unique<TTupleVariationHeader>(shape, TVarTuple{0}, TVarTuple{1}, TVarTuple{1}, nullptr);
    header->fDeltas.Init(shape.DeltaCount());
    // One moving delta is enough to keep the header from being skipped as empty. Without it no
    // tuple would be added and nothing thrown.
    header->fDeltas[0].delta = {1, 1};
    headers.Add(std::move(header));
    TByteWriter writer;
    EXPECT_THROW(headers.SaveToStream(writer, tuples), FontException);
}

} // namespace
