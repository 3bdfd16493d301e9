// Region scalars under the plain and the extrapolating rule.
#include "VariationTestHelpers.h"

#include "model/variations/VariationRegion.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

struct ScalarCase {
    TVarTuple start, peak, end, location;
    bool extrapolate;
    double expected;
};

TEST(VariationRegion, ScalarRules)
{
    TVariationAxes axes;
    AddAxis(axes, "wght", 100, 400, 900);
    axes.RebuildIds();
    const ScalarCase cases[] = {
        {{0}, {0}, {0}, {0.7}, false, 1.0},           // peak 0 ignores the axis
        {{0}, {0.5}, {1}, {0.25}, false, 0.5},
        {{0}, {0.5}, {1}, {0.75}, false, 0.5},
        {{0}, {0.5}, {1}, {0.5}, false, 1.0},
        {{0}, {0.5}, {1}, {0.50005}, false, 1.0},     // within the peak tolerance
        {{0}, {0.5}, {1}, {1.2}, false, 0.0},
        {{0}, {1}, {1}, {1.5}, true, 1.5},             // rising slope continued
        {{0}, {0.5}, {1}, {1.5}, true, -1.0},          // falling slope continued
        {{0}, {0.5}, {0.8}, {1.2}, false, 0.0},
        {{0}, {0.5}, {0.8}, {1.2}, true, 0.0},         // does not reach the extreme
        {{-1}, {-1}, {0}, {-1.5}, true, 1.5},
        {{-0.5}, {0.5}, {1}, {0.2}, false, 1.0},       // crosses 0: ignored
        {{0.5}, {0.2}, {1}, {0.2}, false, 1.0},        // malformed order: ignored
        {{}, {}, {}, {}, false, 1.0},
    };
    for (const ScalarCase &c : cases) {
        const TVariationRegion region(c.start, c.peak, c.end, &axes);
        EXPECT_NEAR(region.CalcAxisScalar(c.location, c.extrapolate), c.expected, 1e-9)
            << "peak " << (c.peak.isEmpty() ? 0 : c.peak[0]) << " at "
            << (c.location.isEmpty() ? 0 : c.location[0]) << (c.extrapolate ? " extrapolating" : "");
    }
}

TEST(VariationRegion, ExtrapolatesFlatSidesFromZero)
{
    // An axis whose maximum is its default: the region ends at 0 and the
    // location beyond it is measured from -1.
    TVariationAxes axes;
    AddAxis(axes, "wdth", 50, 100, 100);
    axes.RebuildIds();
    const TVariationRegion region({-1}, {-1}, {0}, &axes);
    EXPECT_NEAR(region.CalcAxisScalar({0.5}, true), (0.5 - 1 - 0) / (-1 - 0), 1e-9);
    // Without axes the plain rule holds.
    const TVariationRegion plain({0}, {1}, {1}, nullptr);
    EXPECT_EQ(plain.CalcAxisScalar({1.5}, true), 0.0);
}

TEST(VariationRegion, EqualityHoldingAndExtremes)
{
    const TVariationRegion a({0, 0}, {0.5, 1}, {1, 1}, nullptr);
    TVariationRegion b;
    b.Assign(a);
    EXPECT_TRUE(a.EqualsEx(b));
    b.fPeakTuple[0] = 0.6;
    EXPECT_FALSE(a.EqualsEx(b));

    const TVariationRegion inner({0.2, 0}, {0.5, 1}, {0.9, 1}, nullptr);
    EXPECT_TRUE(a.HoldsRegion(inner, -1));
    const TVariationRegion wider({-0.2, 0}, {0.5, 1}, {0.9, 1}, nullptr);
    EXPECT_FALSE(a.HoldsRegion(wider, -1));
    EXPECT_TRUE(a.HoldsRegion(wider, 0));

    const TVarTuple *far = nullptr, *close = nullptr;
    const TVariationRegion negative({-1}, {-1}, {0}, nullptr);
    negative.GetExtremeTuples(far, close);
    EXPECT_EQ(far, &negative.fStartTuple);
    EXPECT_EQ(close, &negative.fEndTuple);
}

} // namespace
