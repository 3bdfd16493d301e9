// TCoordinateList: plain coordinates passed around by the outline geometry:
// crossing points, exclusion lists, and the crossings of a probe line with an
// outline from which stem centres and extreme points are read.
#pragma once

#include "model/vocabulary/FontDataTypes.h"

#include <QList>

namespace vt {

class TCoordinateList : public QList<TCoordinatePoint> {
public:
    using QList<TCoordinatePoint>::QList;

    // Appends unless a bit-for-bit equal coordinate is already present.
    void AddCoordinateUnique(const TCoordinatePoint &aCoordinate);
    // True when a coordinate equals aCoordinate within 1e-7 on both axes.
    bool HasEqual(const TCoordinatePoint &aCoordinate) const;

    void SortHorizontal();
    void SortVertical();

    // The extreme-point queries sort the list in place.
    TCoordinatePoint PointMostLeft();
    TCoordinatePoint PointMostRight();
    TCoordinatePoint PointMostTop();
    TCoordinatePoint PointCenterLeft();
};

} // namespace vt
