/*
 * Collects points and reads extremes off the list by sorting it. The two sorts differ in which
 * axis leads; the other axis breaks ties, so the pick does not depend on insertion order. The
 * extreme queries return (0, 0) for an empty list, so a caller that must tell this from a real
 * point has to check for emptiness itself.
 */
#include "model/outlines/CoordinateList.h"

#include <algorithm>
#include <cstring>

namespace vt {

void TCoordinateList::AddCoordinateUnique(const TCoordinatePoint &aCoordinate)
{
    // as_const keeps the loop from detaching a shared QList.
    for (const TCoordinatePoint &c : std::as_const(*this)) {
        // Bit-for-bit equality: 0.0 and -0.0 differ, as two NaNs of one pattern do not.
        if (std::memcmp(&c.X, &aCoordinate.X, sizeof(double)) == 0 &&
            std::memcmp(&c.Y, &aCoordinate.Y, sizeof(double)) == 0)
            return;
    }
    append(aCoordinate);
}

bool TCoordinateList::HasEqual(const TCoordinatePoint &aCoordinate) const
{
    return std::any_of(cbegin(), cend(), [&](const TCoordinatePoint &c) { return c.IsEqual(aCoordinate); });
}

void TCoordinateList::SortHorizontal()
{
    // A NaN coordinate would break the strict ordering std::sort requires.
    std::sort(begin(), end(), [](const TCoordinatePoint &a, const TCoordinatePoint &b) {
        if (a.X != b.X)
            return a.X < b.X;
        return a.Y < b.Y;
    });
}

void TCoordinateList::SortVertical()
{
    std::sort(begin(), end(), [](const TCoordinatePoint &a, const TCoordinatePoint &b) {
        if (a.Y != b.Y)
            return a.Y < b.Y;
        return a.X < b.X;
    });
}

TCoordinatePoint TCoordinateList::PointMostLeft()
{
    SortHorizontal();
    return isEmpty() ? TCoordinatePoint{} : first();
}

TCoordinatePoint TCoordinateList::PointMostRight()
{
    SortHorizontal();
    return isEmpty() ? TCoordinatePoint{} : last();
}

TCoordinatePoint TCoordinateList::PointMostTop()
{
    SortVertical();
    // Top means the largest Y; among equals the largest X wins.
    return isEmpty() ? TCoordinatePoint{} : last();
}

TCoordinatePoint TCoordinateList::PointCenterLeft()
{
    SortHorizontal();
    if (isEmpty())
        return TCoordinatePoint{};
    if (size() == 1)
        return first();
    // Example: (30, 4), (90, 0) and (10, 0) sort to X 10, 30, 90, and the first two give (20, 2).
    const TCoordinatePoint &a = at(0);
    const TCoordinatePoint &b = at(1);
    TCoordinatePoint r = a;
    r.X = (a.X + b.X) / 2;
    r.Y = (a.Y + b.Y) / 2;
    return r;
}

} // namespace vt
