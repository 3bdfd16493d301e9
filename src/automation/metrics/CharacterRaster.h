// TCharacterRaster: one glyph rasterised for optical spacing, reduced to the
// first and last ink pixel of every row (its left and right profiles), with
// a score of how mirror-symmetric it is. Two rasters measure the gap at which
// they look evenly spaced (CalculateOpticalDistance).
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QImage>

#include <vector>

namespace vt {

class TBaseGlyphLayer;

// How near the other glyph's profile came to a profile point.
struct TCloseByInfo {
    bool Found = false;
    double Distance = 0;
};

// One profile point: X = pixel column, Y = pixel row.
struct TEdgeInfo {
    TPoint Coordinate{};
    TCloseByInfo CloseBy;

    // Keeps the distance when none is kept yet or when it is strictly nearer.
    void ProcessMatch(double aDistance)
    {
        if (CloseBy.Found && aDistance >= CloseBy.Distance)
            return;
        CloseBy = {true, aDistance};
    }
    bool FoundBetween(double aMin, double aMax) const
    {
        return CloseBy.Found && aMin <= CloseBy.Distance && CloseBy.Distance < aMax;
    }
};

// A profile, rows from the top down.
class TSideCoordinateList : public std::vector<TEdgeInfo> {
public:
    void Reset()
    {
        for (TEdgeInfo &point : *this)
            point.CloseBy.Found = false;
    }
};

struct TPairMetrics {
    bool Found = false;
    int KernValue = 0;
};

// The ink test of a pixel drawn over white: its luminance below 200.
bool IsInkPixel(QRgb aPixel);

class TCharacterRaster {
public:
    static constexpr int kBitmapHeight = 400;
    static constexpr int kBaselineRow = 300;
    static constexpr int kMaxBitmapWidth = 2001;

    TCharacterRaster(int aGlyphIndex, int aUnitsPerEm) : fGlyphIndex(aGlyphIndex), fUnitsPerEm(aUnitsPerEm) {}

    int GlyphIndex() const { return fGlyphIndex; }
    int ActualHeight() const { return fActualHeight; }
    int CharWidth() const { return fCharWidth; }
    double OutlineWidth() const { return fOutlineWidth; }
    double Symmetric() const { return fSymmetric; }
    const TSideCoordinateList &SideCoordinatesLeft() const { return fSideCoordinatesLeft; }
    const TSideCoordinateList &SideCoordinatesRight() const { return fSideCoordinatesRight; }

    // Draws the layer's outline filled at aScale pixels per unit, the ink's
    // left edge at column 1 and the baseline at row 300, on aBitmap (resized
    // to the raster).
    void PrepareOutline(TBaseGlyphLayer &aLayer, double aScale, QImage &aBitmap);
    // The profiles and the symmetry score from the drawn bitmap.
    void Build(const QImage &aBitmap);
    // The gap (font units) between this glyph's ink box and aRight's at which
    // the pair meets aTarget (pixels); not found when no measurement was valid.
    // Both rasters are only read: pairs are measured on several threads at once.
    TPairMetrics CalculateOpticalDistance(const TCharacterRaster &aRight, double aTarget, double aScale) const;

private:
    // The optical distance of the pair with aTheirs (the right glyph's left
    // profile) aOffset pixels after this glyph's ink box; aMine is this
    // glyph's right profile. Both copies keep the nearest points met. False
    // when nothing came close.
    bool measure(TSideCoordinateList &aMine, TSideCoordinateList &aTheirs, double aOffset, double aScale,
                 double &aValue) const;

    int fGlyphIndex;
    int fUnitsPerEm;
    int fActualHeight = kBitmapHeight;
    int fCharWidth = 0;
    double fOutlineWidth = 0;
    double fSymmetric = 0;
    TSideCoordinateList fSideCoordinatesLeft;
    TSideCoordinateList fSideCoordinatesRight;
};

} // namespace vt
