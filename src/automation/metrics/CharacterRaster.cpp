#include "automation/metrics/CharacterRaster.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vt {

namespace {

// The distance the first measurement starts from, larger than any pair of
// profile points can be apart.
constexpr double kNoDistance = 1234567;
// Points this far beyond the closest one still touch the other glyph.
constexpr double kContactBand = 18;
// The band over which the weighted distance is taken.
constexpr double kWeightBand = 15;

// A run of consecutive points of a profile with the columns and rows they
// span: no point of the run can be nearer to a point than the run's corner
// of that span, so a run whose corner is no nearer than the best point found
// is passed over whole.
struct TProfileBlock {
    size_t First, End;
    int MinX, MaxX, FirstY, LastY;
};
constexpr size_t kBlockPoints = 8;

std::vector<TProfileBlock> blocksOf(const TSideCoordinateList &aProfile)
{
    std::vector<TProfileBlock> blocks;
    blocks.reserve(aProfile.size() / kBlockPoints + 1);
    for (size_t first = 0; first < aProfile.size(); first += kBlockPoints) {
        const size_t end = std::min(first + kBlockPoints, aProfile.size());
        TProfileBlock block{first, end, aProfile[first].Coordinate.X, aProfile[first].Coordinate.X,
                            aProfile[first].Coordinate.Y, aProfile[end - 1].Coordinate.Y};
        for (size_t i = first + 1; i < end; ++i) {
            block.MinX = std::min(block.MinX, aProfile[i].Coordinate.X);
            block.MaxX = std::max(block.MaxX, aProfile[i].Coordinate.X);
        }
        blocks.push_back(block);
    }
    return blocks;
}

// For every point of aFrom its nearest point of aTo. Both profiles hold one
// point per ink row, rows ascending, so the scan runs outward from the run of
// points nearest in height, passes over runs that cannot hold a nearer point
// and stops once the height alone exceeds the best distance. The scan
// compares squares, the root taken once per point: the root keeps the order
// of the squares, so the nearest distance is the same.
void matchNearest(TSideCoordinateList &aFrom, const TSideCoordinateList &aTo, double aShift, int aSign)
{
    if (aTo.empty())
        return;
    const std::vector<TProfileBlock> blocks = blocksOf(aTo);
    for (TEdgeInfo &from : aFrom) {
        const int y = from.Coordinate.Y;
        const auto dxTo = [&](int aX) { return aShift + aSign * (aX - from.Coordinate.X); };
        bool found = false;
        double best = 0;
        // Whether the scan in this direction is over; otherwise visits the
        // run unless it cannot improve on the best.
        const auto scan = [&](const TProfileBlock &aBlock) {
            const int dyRows = y < aBlock.FirstY ? aBlock.FirstY - y : y > aBlock.LastY ? y - aBlock.LastY : 0;
            const double dy = dyRows;
            if (found && dy * dy > best)
                return true;
            const double a = dxTo(aBlock.MinX), b = dxTo(aBlock.MaxX);
            const double dx = std::min(a, b) > 0 ? std::min(a, b) : std::max(a, b) < 0 ? -std::max(a, b) : 0;
            if (found && dx * dx + dy * dy >= best)
                return false;
            for (size_t i = aBlock.First; i < aBlock.End; ++i) {
                const TEdgeInfo &to = aTo[i];
                const double pdx = dxTo(to.Coordinate.X);
                const double pdy = y - to.Coordinate.Y;
                const double square = pdx * pdx + pdy * pdy;
                if (!found || square < best) {
                    found = true;
                    best = square;
                }
            }
            return false;
        };
        const size_t start = size_t(std::lower_bound(aTo.begin(), aTo.end(), y,
                                                     [](const TEdgeInfo &e, int aY) { return e.Coordinate.Y < aY; }) -
                                    aTo.begin()) /
                             kBlockPoints;
        for (size_t b = start; b < blocks.size() && !scan(blocks[b]); ++b) {
        }
        for (size_t b = start; b > 0 && !scan(blocks[b - 1]); --b) {
        }
        if (found)
            from.ProcessMatch(std::sqrt(best));
    }
}

} // namespace

bool IsInkPixel(QRgb aPixel)
{
    const int mixed = (61 * qRed(aPixel) + 174 * qGreen(aPixel) + 21 * qBlue(aPixel)) / 256;
    const int luminance = 255 - (255 - mixed) * qAlpha(aPixel) / 256;
    return luminance < 200;
}

void TCharacterRaster::PrepareOutline(TBaseGlyphLayer &aLayer, double aScale, QImage &aBitmap)
{
    TOutlineBase *outline = aLayer.Outline();
    const TDoubleRect ink = outline ? outline->BoundingBoxInk() : TDoubleRect{};
    fOutlineWidth = ink.Right - ink.Left;
    fActualHeight = kBitmapHeight;
    const int inkPixels = int(RoundToInt(fOutlineWidth * aScale));
    fCharWidth = std::min(inkPixels <= 0 ? 4 : inkPixels + 3, kMaxBitmapWidth);
    aBitmap = QImage(fCharWidth, fActualHeight, QImage::Format_ARGB32_Premultiplied);
    aBitmap.fill(Qt::white);
    if (!outline)
        return;
    const double xOffset = 1 - double(RoundToInt(ink.Left * aScale));
    const TCM matrix = MatrixFromValues(xOffset, kBaselineRow, aScale, -aScale, 0, 0);
    QPainterPath closed, open;
    outline->Elements().AddToPath(closed, open, TOutlineDrawOptions{}, matrix);
    closed.setFillRule(Qt::WindingFill);
    QPainter painter(&aBitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(closed, Qt::black);
}

void TCharacterRaster::Build(const QImage &aBitmap)
{
    fSideCoordinatesLeft.clear();
    fSideCoordinatesRight.clear();
    std::vector<int> sums;
    for (int y = 0; y < aBitmap.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(aBitmap.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < aBitmap.width(); ++x)
            if (IsInkPixel(row[x])) {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        fSideCoordinatesLeft.push_back({{first, y}, {}});
        fSideCoordinatesRight.push_back({{last, y}, {}});
        sums.push_back(first + last);
    }
    fSymmetric = 0;
    if (sums.empty())
        return;
    const double n = double(sums.size());
    double mean = 0;
    for (int s : sums)
        mean += s;
    mean /= n;
    double squares = 0;
    for (int s : sums)
        squares += (s - mean) * (s - mean);
    const double score = 1 - std::sqrt(squares / n) * 10 / fUnitsPerEm;
    fSymmetric = score < 0.99 ? 0 : score;
}

bool TCharacterRaster::measure(TSideCoordinateList &aMine, TSideCoordinateList &aTheirs, double aOffset,
                               double aScale, double &aValue) const
{
    aMine.Reset();
    aTheirs.Reset();
    // dx = offset + ink width + (Q.X - P.X) for P of aMine and Q of aTheirs.
    const double shift = aOffset + fOutlineWidth * aScale;
    matchNearest(aMine, aTheirs, shift, 1);
    matchNearest(aTheirs, aMine, shift, -1);
    double dmin = kNoDistance;
    for (const TSideCoordinateList *side : {&aMine, &aTheirs})
        for (const TEdgeInfo &point : *side)
            if (point.CloseBy.Found)
                dmin = std::min(dmin, point.CloseBy.Distance);

    int contacts = 0, weighted = 0, c1 = 0, c2 = 0, c3 = 0;
    double sum = 0;
    for (const TSideCoordinateList *side : {&aMine, &aTheirs})
        for (const TEdgeInfo &point : *side) {
            if (point.FoundBetween(0, dmin + kContactBand))
                ++contacts;
            if (!point.CloseBy.Found)
                continue;
            const double d = point.CloseBy.Distance;
            if (d >= dmin && d <= dmin + kWeightBand) {
                ++weighted;
                sum += (0.7 + 0.4 * std::sin((d - dmin) * std::numbers::pi / kWeightBand)) * d;
            }
            c1 += point.FoundBetween(dmin, dmin + 3);
            c2 += point.FoundBetween(dmin + 3, dmin + 6);
            c3 += point.FoundBetween(dmin + 6, dmin + 9);
        }
    if (contacts < 1)
        return false;
    double w = weighted > 0 ? sum / weighted : 0;
    // Pairs that touch along only a few rows look wider than their closest
    // distance says.
    if (c1 + c2 < 0.3 * weighted)
        w *= 0.95;
    if (c1 + c2 + c3 < 0.4 * weighted)
        w *= 0.95;
    aValue = w / (double(contacts) / fActualHeight + 0.5);
    return true;
}

TPairMetrics TCharacterRaster::CalculateOpticalDistance(const TCharacterRaster &aRight, double aTarget,
                                                        double aScale) const
{
    TSideCoordinateList mine = fSideCoordinatesRight;
    TSideCoordinateList theirs = aRight.fSideCoordinatesLeft;
    double offset = 0;
    double step = aTarget;
    bool valid = false;
    do {
        double value = 0;
        valid = measure(mine, theirs, offset - 2, aScale, value);
        offset += valid && value <= aTarget ? step : -step;
        step /= 2;
    } while (step >= 0.01);
    if (!valid)
        return {};
    return {true, int(RoundToInt(offset / aScale))};
}

} // namespace vt
