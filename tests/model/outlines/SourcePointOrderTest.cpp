// The point order of contours in font sources: quadratic contours reversed
// with the start point where each format keeps it, cubic ones as they are.
#include "model/outlines/SourcePointOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

using namespace vt;

namespace {

struct TOrderCase {
    const char *Label;
    TBezierCurve Curve;
    std::vector<bool> OnCurve;
    bool Closed;
    TContourStart Start;
    std::vector<int> Expected;
    // Where the contour starts once written and read back.
    int ReadBackStart = 0;
};

const TOrderCase kOrderCases[] = {
    {"cubic closed", bcCubicCFF, {true, false, false, true}, true, TContourStart::FirstOnCurve, {0, 1, 2, 3}},
    {"cubic open", bcCubicCFF, {true, false, false}, false, TContourStart::LastPoint, {0, 1, 2}},
    {"quadratic, first on-curve kept", bcQuadraticTTF, {true, false, true, true, false}, true,
     TContourStart::FirstOnCurve, {0, 4, 3, 2, 1}},
    {"quadratic starting off the curve", bcQuadraticTTF, {false, false, true, false, true}, true,
     TContourStart::FirstOnCurve, {2, 1, 0, 4, 3}, 2},
    {"quadratic without on-curve points", bcQuadraticTTF, {false, false, false, false}, true,
     TContourStart::FirstOnCurve, {0, 3, 2, 1}},
    {"quadratic, last kept", bcQuadraticTTF, {false, true, true, false, true}, true, TContourStart::LastPoint,
     {3, 2, 1, 0, 4}},
    {"quadratic open", bcQuadraticTTF, {true, false, true, true}, false, TContourStart::FirstOnCurve, {3, 2, 1, 0}},
    {"quadratic open, Glyphs", bcQuadraticTTF, {true, false, true, true}, false, TContourStart::LastPoint,
     {3, 2, 1, 0}},
    {"two points", bcQuadraticTTF, {true, true}, true, TContourStart::LastPoint, {0, 1}},
    {"one point", bcQuadraticTTF, {true}, true, TContourStart::FirstOnCurve, {0}},
    {"empty", bcQuadraticTTF, {}, true, TContourStart::FirstOnCurve, {}},
};

TEST(SourcePointOrder, QuadraticContoursRunTheOtherWayRound)
{
    for (const TOrderCase &c : kOrderCases)
        EXPECT_EQ(SourcePointOrder(c.Curve, c.OnCurve, c.Closed, c.Start), c.Expected) << c.Label;
}

// A reader puts what a writer wrote back into the writer's order; a closed
// contour that started off the curve comes back from its first on-curve
// point, where pens start it.
TEST(SourcePointOrder, ReadingUndoesWriting)
{
    for (const TOrderCase &c : kOrderCases) {
        const std::vector<int> written = SourcePointOrder(c.Curve, c.OnCurve, c.Closed, c.Start);
        std::vector<bool> writtenOnCurve;
        for (const int index : written)
            writtenOnCurve.push_back(c.OnCurve[std::size_t(index)]);
        std::vector<int> read;
        for (const int index : SourcePointOrder(c.Curve, writtenOnCurve, c.Closed, c.Start))
            read.push_back(written[std::size_t(index)]);
        std::vector<int> expected(written.size());
        std::iota(expected.begin(), expected.end(), 0);
        std::rotate(expected.begin(), expected.begin() + c.ReadBackStart, expected.end());
        EXPECT_EQ(read, expected) << c.Label;
    }
}

} // namespace
