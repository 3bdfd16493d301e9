/*
 * Builds the index list for moving points between a contour and a font source. The contour
 * overload only gathers the on-curve flags and hands them to the other one.
 */
#include "model/outlines/SourcePointOrder.h"

#include "model/outlines/Contour.h"

#include <algorithm>
#include <numeric>

namespace vt {

std::vector<int> SourcePointOrder(TBezierCurve aCurve, const std::vector<bool> &aOnCurve, bool aClosed,
                                  TContourStart aStart)
{
    const int count = int(aOnCurve.size());
    std::vector<int> order(aOnCurve.size());
    std::iota(order.begin(), order.end(), 0);
    // An empty contour leaves here too, with an empty list.
    if (aCurve == bcCubicCFF || count == 0)
        return order;
    if (!aClosed) {
        std::reverse(order.begin(), order.end());
        return order;
    }
    // Four points come out as 2, 1, 0, 3.
    if (aStart == TContourStart::LastPoint) {
        // The last point stays last, the others run backwards before it.
        for (int i = 0; i < count; ++i)
            order[std::size_t(i)] = (2 * count - 2 - i) % count;
        return order;
    }
    const auto firstOn = std::find(aOnCurve.begin(), aOnCurve.end(), true);
    const int start = firstOn == aOnCurve.end() ? 0 : int(firstOn - aOnCurve.begin());
    // Walks backwards from start and wraps round: four points with start 1 give 1, 0, 3, 2. Adding
    // count keeps the left operand of % from going negative.
    for (int i = 0; i < count; ++i)
        order[std::size_t(i)] = (start - i + count) % count;
    return order;
}

std::vector<int> SourcePointOrder(const TContour &aContour, TContourStart aStart)
{
    std::vector<bool> onCurve;
    onCurve.reserve(std::size_t(aContour.Count()));
    for (const TTrueTypePoint *point : aContour)
        onCurve.push_back(point->OnCurve);
    return SourcePointOrder(aContour.BezierCurve(), onCurve, aContour.Closed(), aStart);
}

} // namespace vt
