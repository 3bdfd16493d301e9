/*
 * Computes the matrix that scales artwork into font units about the origin in the settings. A
 * pending reset first derives scale and origin from the artwork's bounds and stores them, so that
 * later artwork is placed alike.
 */
#include "document/VectorImagePlacement.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

constexpr double kResetPixelsPerEm = 512;
constexpr double kResetOriginX = 100;
constexpr double kResetOriginY = 600;
constexpr double kZeroScale = 1e-4;

} // namespace

TCM VectorImagePlacement(TAppSettings &aSettings, double aUnitsPerEm, double aCapHeight, const TDoubleRect &aBounds)
{
    double scale = aUnitsPerEm / aSettings.VectorImageEPSPixelsPerEm;
    if (aSettings.VectorImageEPSReset) {
        aSettings.VectorImageEPSReset = false;
        aSettings.VectorImageEPSPixelsPerEm = kResetPixelsPerEm;
        aSettings.VectorImageEPSOriginX = kResetOriginX;
        aSettings.VectorImageEPSOriginY = kResetOriginY;
        const double height = DoubleRectHeight(aBounds);
        // Flat or empty artwork gives no usable scale, and dividing by its height could give
        // infinity.
        if (height >= 1) {
            scale = aCapHeight / height;
            if (std::fabs(scale) > kZeroScale) {
                // Stored as the inverse, so the next call finds the same scale: 1000 units per em,
                // cap height 700 and height 350 give scale 2 and 500 pixels per em, and 1000 / 500
                // is 2 again.
                aSettings.VectorImageEPSPixelsPerEm = aUnitsPerEm / scale;
                aSettings.VectorImageEPSOriginX = aBounds.Left;
                aSettings.VectorImageEPSOriginY = aBounds.Top;
            }
        }
    }
    // (p - origin) * scale.
    TCM matrix = MatrixFromValues(-aSettings.VectorImageEPSOriginX * scale, -aSettings.VectorImageEPSOriginY * scale,
                                  scale, scale, 0, 0);
    if (aSettings.VectorImageEPSForceRepositioning) {
        const TCoordinatePoint a = MatrixTransformPoint(matrix, {aBounds.Left, aBounds.Top});
        const TCoordinatePoint b = MatrixTransformPoint(matrix, {aBounds.Right, aBounds.Bottom});
        // Moves the smaller transformed corner to 0. With scale 2, origin X 100 and bounds from
        // 150 to 250, the edges land on 100 and 300, so the offset goes from -200 to -300.
        matrix[2] -= std::min(a.X, b.X);
        matrix[5] -= std::min(a.Y, b.Y);
    }
    return matrix;
}

} // namespace vt
