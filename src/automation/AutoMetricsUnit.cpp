#include "automation/AutoMetricsUnit.h"

namespace vt {

namespace {

using TLetterPairTable = std::array<std::array<int, 26>, 26>;

// The two built-in letter-pair tables. This project holds no measured
// letter-pair data yet, so both start as zero tables and every average is 0.
constexpr TLetterPairTable kLetterPairsUpper{};
constexpr TLetterPairTable kLetterPairsLower{};

TLetterAverages gLeftAverages{};
TLetterAverages gRightAverages{};

} // namespace

void InitLetterPairAverages()
{
    for (int i = 0; i < 26; ++i) {
        long left = 0, right = 0;
        for (int j = 0; j < 26; ++j) {
            left += kLetterPairsUpper[i][j] + kLetterPairsLower[i][j];
            right += kLetterPairsUpper[j][i] + kLetterPairsLower[j][i];
        }
        gLeftAverages[i] = double(left) / 52.0;
        gRightAverages[i] = double(right) / 52.0;
    }
}

const TLetterAverages &LeftLetterPairAverages()
{
    return gLeftAverages;
}

const TLetterAverages &RightLetterPairAverages()
{
    return gRightAverages;
}

} // namespace vt
