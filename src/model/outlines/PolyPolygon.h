// TPolyPolyGon: contours flattened into polygons of integer points in the
// layout of a poly-polygon drawing call: one array of all points and one array
// of the point count of each contour. Curves are subdivided adaptively until
// the pieces are straight enough or short enough at the drawing scale.
#pragma once

#include "model/vocabulary/FontDataTypes.h"

#include <vector>

namespace vt {

class TContour;

class TPolyPolyGon {
public:
    TPolyPolyGon() = default;
    ~TPolyPolyGon() { Clear(); }

    // While false, the transform first rounds input coordinates to whole units.
    bool CalculateExactBounding = false;
    bool StartCalculateBoundingRect = false;
    int FBufferSize = 0;
    int NumberOfPoints = 0;
    int NumberOfContours = 0;
    int tmpNumberOfPoints = 0;
    TCoordinatePoint PreviousPoint{};
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    double MinScale = 1.0;
    std::vector<TPoint> PolysArray;
    std::vector<int> PolyCountsArray;
    TPoint Origin{};
    double Scale = 1;
    int OffsetX = 0, OffsetY = 0;
    double xscale = 1, yscale = 1, scale01 = 0, scale10 = 0;
    TRect DestRect{};

    void Clear();
    int NumberOfPolygons() const { return NumberOfContours; }
    // Flattens one contour and appends it as one polygon.
    void AddOutlines(const TContour &TheContour, double aScale);

private:
    struct TDPoint {
        double X, Y;
    };
    TDPoint transform(const TCoordinatePoint &p) const;
    void addPoint(const TDPoint &p);
    void lineTo(const TCoordinatePoint &t);
    void curveTo(const TCoordinatePoint &c, const TCoordinatePoint &t, double s);
    void subdivide(const TDPoint (&curve)[3], double m, double h, const TDPoint &L, const TDPoint &R, double s, int depth);
};

} // namespace vt
