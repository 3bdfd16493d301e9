// Letter-pair averages for automatic metrics: two rows of 26 averages, one
// value per letter a to z, derived at start from two 26x26 tables of
// letter-pair values.
#pragma once

#include <array>

namespace vt {

using TLetterAverages = std::array<double, 26>;

// The averages of each letter as the left member of a pair (row i of both
// tables) and as the right member (column i of both tables): 52 values each,
// their sum divided by 52. Cannot fail.
void InitLetterPairAverages();

const TLetterAverages &LeftLetterPairAverages();
const TLetterAverages &RightLetterPairAverages();

} // namespace vt
