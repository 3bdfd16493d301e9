/*
 * Turns a bitmap into glyph contours by following the edges of its ink. prepareMatrix resamples
 * the picture into one byte matrix, whose meaning changes from stage to stage: grey levels, then 0
 * for paper and 1 for ink, then corner flags, which tracing uses up. The stages therefore work
 * only in the order of runStages. The traced staircases wait in fTraced until they become
 * fContours, point by point or as fitted curves, and placeContours moves these to glyph
 * coordinates. DoWork releases the matrix, so each run needs Init first; PreviewContours uses the
 * same early stages and stops before tracing.
 */
#include "formats/artwork/BitmapToContours.h"

#include "document/RasterImageBudget.h"
#include "formats/artwork/GreyResampler.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vt {

namespace {

const QString kTooComplex = QStringLiteral("Image is too complex. The operation is cancelled.");
const QString kRetrievingContours = QStringLiteral("Retrieving Contours");

// Grey levels for the smoothing filters alone. The binary matrix runs the other way, with 1 for
// ink and 0 for paper.
constexpr int kInk = 0;
constexpr int kBackground = 255;

// Corner bits of the flagged matrix, indexed by the walk's state: top-left,
// top-right, bottom-right, bottom-left.
constexpr int kCornerBit[4] = {2, 8, 32, 128};
// The corner vertex of each state relative to the pixel.
constexpr int kCornerDX[4] = {0, 1, 1, 0};
// State 2 of pixel (4, 7) is the vertex (5, 8): y grows downwards, and the states go clockwise
// from the top-left corner.
constexpr int kCornerDY[4] = {0, 0, 1, 1};

// These weights add up to 84 and those of the 3 by 3 table to 17, the divisors in smooth(). A
// changed weight needs a changed divisor.
constexpr int kSuperSmoothWeights[5][5] = {
    {1, 2, 4, 2, 1}, {2, 4, 6, 4, 2}, {4, 6, 8, 6, 4}, {2, 4, 6, 4, 2}, {1, 2, 4, 2, 1},
};
constexpr int kSmoothWeights[3][3] = {{1, 2, 1}, {2, 5, 2}, {1, 2, 1}};

// The size of the source scaled by aResize; beyond any budget the length
// stops at a value that still reads as a number of pixels.
qint64 resizedLength(int aLength, double aResize)
{
    // Calculated as a double, so a huge scale cannot overflow before the cap. The negated test
    // also sends NaN to 0. Halves round up: 5 pixels at 0.5 give 3.
    const double length = double(aLength) * aResize;
    if (!(length >= 0))
        return 0;
    return std::llround(std::min(length, 1e15));
}

} // namespace

// --- TDynamicIntegerArray ---

TDynamicIntegerArray::TDynamicIntegerArray(int aRows, int aInitialValue, int aColumns)
    : fMatrix(std::size_t(std::max(aRows, 0)) * std::size_t(std::max(aColumns, 0)), quint8(aInitialValue)),
      fRows(std::max(aRows, 0)),
      fColumns(std::max(aColumns, 0))
{
}

// Returns if the access is allowed and throws otherwise. With only the one-cell border allowed and
// 10 rows, row -1 and row 10 pass while row 11 throws.
void TDynamicIntegerArray::checkOutside(int aRow, int aColumn) const
{
    const bool border = aRow >= -1 && aRow <= fRows && aColumn >= -1 && aColumn <= fColumns;
    if (fAllowOutOfBoundingBox || (fAllowOneBorderAroundActualArray && border))
        return;
    throw EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
}

// --- TBitmapToContours ---

TBitmapToContours::TBitmapToContours() : TProgressThreadEx(QStringLiteral("TBitmapToContours")) {}

TBitmapToContours::~TBitmapToContours()
{
    // The worker uses the members, so it has to end before they are destroyed. Terminate only asks
    // for that; the stages notice it at their next check.
    Terminate();
    WaitFor();
}

// Returns true only with a filled matrix. On false, fTooLarge tells the cases apart: it holds a
// message for a refused or failed picture and stays empty for one scaled down to nothing.
bool TBitmapToContours::prepareMatrix()
{
    TheDynamicIntegerArray.reset();
    fTooLarge.clear();
    const qint64 width = resizedLength(fConversionBitmapOrg.width(), fResize);
    const qint64 height = resizedLength(fConversionBitmapOrg.height(), fResize);
    // Kept even when the picture is refused; the cap keeps the cast to int in range.
    fSourceWidth = int(std::min<qint64>(width, INT_MAX));
    fSourceHeight = int(std::min<qint64>(height, INT_MAX));
    if (width == 0 || height == 0)
        return false;
    // Refused before anything of that size is made.
    if (!RasterSizeAllowed(width, height)) {
        fTooLarge = RasterTooLargeMessage(width, height);
        return false;
    }
    try {
        // Rows counts the pixels across and Columns the lines down, so GetValue(x, y) takes x
        // first. This holds in all the stages.
        TheDynamicIntegerArray = std::make_unique<TDynamicIntegerArray>(int(width), 0, int(height));
        TheDynamicIntegerArray->SetAllowOutOfBoundingBox(true);
        TheDynamicIntegerArray->SetOutOfBoundingValue(0);
        readGreyLevels();
    } catch (const std::exception &) {
        // A picture the machine cannot hold ends the run as too complex.
        TheDynamicIntegerArray.reset();
        fTooLarge = kTooComplex;
        return false;
    }
    return true;
}

void TBitmapToContours::Init()
{
    if (fConversionBitmapOrg.isNull())
        return;
    prepareMatrix();
}

// Straight from the source into the matrix, resized on the way: a line of
// the picture lies together in the matrix.
void TBitmapToContours::readGreyLevels()
{
    // A new matrix drops the results of an earlier run, and that includes a matrix made for a
    // preview.
    fContours.Clear();
    fTraced.clear();
    TDynamicIntegerArray &matrix = *TheDynamicIntegerArray;
    const int width = matrix.Rows();
    ResampleGreyLevels(fConversionBitmapOrg, width, matrix.Columns(), [&](int aY, const quint8 *aGreys) {
        // Cell (x, y) lies at y * width + x: with a width of 10, pixel (3, 2) is cell 23.
        quint8 *line = matrix.Cells() + std::size_t(aY) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            line[x] = fInvertBitmap ? 255 - aGreys[x] : aGreys[x];
    });
}

void TBitmapToContours::thresholdAndFilter()
{
    // The levels were mirrored on reading, so the limit is mirrored too. With a threshold of 200,
    // grey 220 is paper; inverted it reads 35 against a limit of 55 and becomes ink. A grey equal
    // to the threshold is ink either way.
    const int limit = fInvertBitmap ? 255 - fThreshold : fThreshold;
    TDynamicIntegerArray &matrix = *TheDynamicIntegerArray;
    quint8 *cell = matrix.Cells();
    quint8 *const end = cell + std::size_t(matrix.Rows()) * std::size_t(matrix.Columns());
    if (fSmoothFilter == 1 || fSmoothFilter == 2) {
        // The filters average grey levels, so they need 0 and 255 here; smooth() makes the binary
        // matrix itself.
        for (; cell != end; ++cell)
            *cell = *cell > limit ? kBackground : kInk;
        smooth();
        return;
    }
    // Thresholding and binarizing at once: paper (255) becomes 0, ink 1.
    for (; cell != end; ++cell)
        *cell = *cell > limit ? 0 : 1;
}

// Replaces each pixel by a weighted vote of its neighbourhood and leaves a binary matrix.
void TBitmapToContours::smooth()
{
    TDynamicIntegerArray &source = *TheDynamicIntegerArray;
    const int radius = fSmoothFilter == 1 ? 1 : 2;
    const int sum = fSmoothFilter == 1 ? 17 : 84;
    auto weight = [&](int aDX, int aDY) {
        return radius == 1 ? kSmoothWeights[aDY + 1][aDX + 1] : kSuperSmoothWeights[aDY + 2][aDX + 2];
    };
    // Outside the picture is paper.
    source.SetOutOfBoundingValue(kBackground);
    // A second matrix takes the results, since each pixel needs the unsmoothed values of its
    // neighbours.
    auto result = std::make_unique<TDynamicIntegerArray>(source.Rows(), 0, source.Columns());
    result->SetAllowOutOfBoundingBox(true);
    for (int y = 0; y < source.Columns(); ++y)
        for (int x = 0; x < source.Rows(); ++x) {
            int total = 0;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx)
                    total += weight(dx, dy) * source.GetValue(x + dx, y + dy);
            // In the 3 by 3 filter each unit of weight on paper adds 255 / 17 = 15, so a pixel
            // turns to paper from weight 7 up (105) and to ink at 6 (90). A lone ink pixel gives
            // 12 * 15 = 180 and vanishes. The 5 by 5 filter needs weight 32 of 84 for paper.
            result->SetValue(x, y, total / sum > 94 ? 0 : 1);
        }
    // The result is binary, so paper outside the picture is 0 again, as flagCorners and the ink
    // test of the walk expect.
    result->SetOutOfBoundingValue(0);
    TheDynamicIntegerArray = std::move(result);
}

// A positive fErode dilates, a negative one erodes, and its size is the number of passes; 0 leaves
// the matrix alone. A pass first marks with bit 2 and then settles the marks.
void TBitmapToContours::erodeOrDilate()
{
    TDynamicIntegerArray &matrix = *TheDynamicIntegerArray;
    const bool dilate = fErode > 0;
    for (int pass = std::abs(fErode); pass > 0; --pass) {
        for (int y = 0; y < matrix.Columns(); ++y)
            for (int x = 0; x < matrix.Rows(); ++x) {
                // Ink marks its neighbours when dilating, paper when eroding. Only bit 1 is
                // tested, so a mark set earlier in this pass does not spread: paper marked as 2
                // still counts as paper.
                if (bool(matrix.GetValue(x, y) & 1) != dilate)
                    continue;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) {
                        // Only pixels of the picture mark or get marked, so the paper outside does
                        // not eat into ink at the border.
                        if ((dx == 0 && dy == 0) || x + dx < 0 || y + dy < 0 || x + dx >= matrix.Rows() ||
                            y + dy >= matrix.Columns())
                            continue;
                        matrix.SetValue(x + dx, y + dy, matrix.GetValue(x + dx, y + dy) | 2);
                    }
            }
        for (int y = 0; y < matrix.Columns(); ++y)
            for (int x = 0; x < matrix.Rows(); ++x) {
                const int value = matrix.GetValue(x, y);
                const bool marked = value & 2;
                // Marked paper (2) and marked ink (3) both become plain ink, which clears the
                // marks for the next pass.
                if (dilate)
                    matrix.SetValue(x, y, marked ? 1 : value);
                else
                    matrix.SetValue(x, y, marked ? 0 : 1);
            }
    }
}

// In place: a flagged ink pixel stays above 0 and paper stays 0, so the
// neighbours read the same before and after their own flags are written.
void TBitmapToContours::flagCorners()
{
    TDynamicIntegerArray &matrix = *TheDynamicIntegerArray;
    const int width = matrix.Rows();
    const int height = matrix.Columns();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            quint8 *cell = matrix.Cells() + std::size_t(y) * std::size_t(width) + x;
            if (*cell == 0)
                continue;
            // Paper around the pixel, outside the picture included; inside
            // the border the neighbours are read directly.
            bool paper[3][3];
            // An inner pixel has all eight neighbours in the matrix, so pointer steps stay in
            // bounds; the others need GetValue, which answers 0 outside.
            const bool inner = x > 0 && y > 0 && x < width - 1 && y < height - 1;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    paper[dy + 1][dx + 1] =
                        (inner ? cell[std::ptrdiff_t(dy) * width + dx] : matrix.GetValue(x + dx, y + dy)) <= 0;
            // The 1 keeps the pixel ink, and a corner is flagged when one of the three other cells
            // that meet there is paper. Ink surrounded by ink stays 1, a pixel on a straight left
            // edge gets 1 + 2 + 128 = 131, and a lone pixel gets 171, the largest value.
            int value = 1;
            if (paper[0][0] || paper[1][0] || paper[0][1])
                value += 2;
            if (paper[0][1] || paper[0][2] || paper[1][2])
                value += 8;
            if (paper[2][1] || paper[2][2] || paper[1][2])
                value += 32;
            if (paper[1][0] || paper[2][0] || paper[2][1])
                value += 128;
            *cell = quint8(value);
        }
}

void TBitmapToContours::traceBoundaries()
{
    const TDynamicIntegerArray &matrix = *TheDynamicIntegerArray;
    // Every pixel, the last row and column included: a shape lying only
    // there is as much part of the picture as any other.
    const int width = matrix.Rows();
    const std::size_t cells = std::size_t(width) * std::size_t(matrix.Columns());
    // A value above 1 has a corner no walk has taken yet. Each walk removes the flags it passes,
    // so a finished boundary is not started again from the same corners, while the edge of a hole
    // still has its own.
    for (std::size_t cell = 0; cell < cells; ++cell)
        if (matrix.Cells()[cell] > 1)
            traceBoundary(int(cell % width), int(cell / width));
}

// Walks around one boundary with the ink on its right and stores the vertices it passes. The lone
// pixel (4, 7) gives (4, 7), (5, 7), (5, 8), (4, 8), while its value falls from 171 over 169, 161
// and 129 to 1.
void TBitmapToContours::traceBoundary(int aX, int aY)
{
    TDynamicIntegerArray &matrix = *TheDynamicIntegerArray;
    auto ink = [&](int aPX, int aPY) { return matrix.GetValue(aPX, aPY) > 0; };
    const int startValue = matrix.GetValue(aX, aY);
    // Bottom-right is what remains when none of the other three corners is flagged; the caller
    // passes only pixels with a flag.
    int startState = 2;
    if (startValue & 2)
        startState = 0;
    else if (startValue & 8)
        startState = 1;
    else if (startValue & 128)
        startState = 3;
    TTracedContour contour;
    int x = aX;
    int y = aY;
    int state = startState;
    for (;;) {
        const double vx = x + kCornerDX[state];
        const double vy = y + kCornerDY[state];
        // Moving to a neighbouring pixel keeps the walk on the same vertex, and the end of the
        // round returns to the first one. Neither is stored twice.
        const bool repeated = !contour.empty() && ((contour.back().Coordinate.X == vx &&
                                                    contour.back().Coordinate.Y == vy) ||
                                                   (contour.front().Coordinate.X == vx &&
                                                    contour.front().Coordinate.Y == vy));
        if (!repeated)
            contour.emplace_back(vx, vy);
        // Back at the starting pixel and corner. The size test keeps the very first step, where
        // this also holds, from ending the walk.
        if (x == aX && y == aY && state == startState && contour.size() > 1)
            break;
        const int value = matrix.GetValue(x, y) - kCornerBit[state];
        // A cell holds no less than 0, which reads as paper just as any
        // value below it would.
        matrix.SetValue(x, y, std::max(value, 0));
        // If the pixel across the next edge is ink, the walk moves there and stays on the vertex;
        // otherwise it follows the edge to the next corner. From state 0, ink above leads to that
        // pixel's bottom-left corner, which is the same point.
        switch (state) {
        case 0:
            if (ink(x, y - 1))
                --y, state = 3;
            else
                state = 1;
            break;
        case 1:
            if (ink(x + 1, y))
                ++x, state = 0;
            else
                state = 2;
            break;
        case 2:
            if (ink(x, y + 1))
                ++y, state = 1;
            else
                state = 3;
            break;
        default:
            if (ink(x - 1, y))
                --x, state = 2;
            else
                state = 0;
            break;
        }
        // Below 1 means that the corner was no longer flagged, and the walk ends with what it has.
        // Every other step lowers a cell by 2 or more, so the walk cannot go on forever.
        if (value < 1)
            break;
    }
    fTraced.push_back(std::move(contour));
}

void TBitmapToContours::dropByPointCount()
{
    std::erase_if(fTraced, [this](const TTracedContour &aContour) {
        // Both limits are inclusive: with a minimum of 8, a contour of 8 points stays.
        return int(aContour.size()) < FMinimumPointsInCountour || int(aContour.size()) > fMaximumPointsInCountour;
    });
}

// Copies the staircases unchanged, each vertex as an on-curve point, still in pixels with y
// downwards.
void TBitmapToContours::contoursFromTraced()
{
    fContours.Clear();
    for (const TTracedContour &traced : fTraced) {
        auto *contour = new TContour(bcQuadraticTTF);
        fContours.Add(contour);
        contour->Reserve(int(traced.size()));
        for (const TAdvancedTrueTypePoint &point : traced)
            contour->AddNewPointDouble(point.Coordinate.X, point.Coordinate.Y, true);
    }
    fTraced.clear();
}

// Scales the contours, finds the reference point and then turns y upwards around the picture's
// height.
void TBitmapToContours::placeContours()
{
    const double m = fMultiplier;
    const double height = fSourceHeight * m;
    for (int i = 0; i < fContours.Count(); ++i)
        for (TTrueTypePoint *point : *fContours.Items(i)) {
            point->Coordinate.X *= m;
            point->Coordinate.Y *= m;
        }
    // Taken after scaling but before the flip and the shift, so the rectangle is still in picture
    // coordinates.
    fCountoursBoundingRectangle = fContours.CalculateContourVisualBoundings();
    double left = 0;
    double right = (fSourceWidth - 1) * m;
    double lower = 0;
    double upper = (fSourceHeight - 1) * m;
    if (fBitmapPositionType == bptContours) {
        const TDoubleRect &box = fCountoursBoundingRectangle;
        left = box.Left;
        right = box.Right;
        // Flipped as the points will be: at a height of 100, contours from y 20 to 90 have lower
        // 10 and upper 80. The min and max make it irrelevant which side of the box has the larger
        // y.
        lower = std::min(height - box.Bottom, height - box.Top);
        upper = std::max(height - box.Bottom, height - box.Top);
    }
    // The nine origins count row by row from the top left: 5 gives column 2 and row 1, the middle
    // of the right side.
    const int column = int(fBitmapPositionOrigin) % 3;
    const int row = int(fBitmapPositionOrigin) / 3;
    const double originX = column == 0 ? left : column == 1 ? (left + right) / 2 : right;
    const double originY = row == 0 ? upper : row == 1 ? (lower + upper) / 2 : lower;
    for (int i = 0; i < fContours.Count(); ++i)
        for (TTrueTypePoint *point : *fContours.Items(i)) {
            // The reference point lands on fGlyphPosition. In the example above with a lower
            // origin, the point at y 90 becomes 100 - 90 - 10 = 0 above it.
            point->Coordinate.X = fGlyphPosition.x() + point->Coordinate.X - originX;
            point->Coordinate.Y = fGlyphPosition.y() + (height - point->Coordinate.Y) - originY;
        }
}

// Has to be followed by a return when true, since Abort has already been called for the run.
bool TBitmapToContours::stopped()
{
    if (!Terminated())
        return false;
    Abort();
    return true;
}

void TBitmapToContours::runStages()
{
    ReportProgress(QStringLiteral("Analyze Image"), 1);
    if (stopped())
        return;
    ReportProgress(QStringLiteral("Smooth Image"), 3);
    thresholdAndFilter();
    if (stopped())
        return;
    ReportProgress(QStringLiteral("Erode or Dilate"), 5);
    erodeOrDilate();
    if (stopped())
        return;
    ReportProgress(kRetrievingContours, 7);
    flagCorners();
    ReportProgress(kRetrievingContours, 8);
    traceBoundaries();
    // The contours are all that later stages need, so the matrix goes before the fitting takes
    // memory.
    TheDynamicIntegerArray.reset();
    if (stopped())
        return;
    if (fPixelTrace) {
        contoursFromTraced();
    } else {
        // Dropped before the anchors are set, so no fitting is spent on them. The pixel trace
        // keeps contours of any length.
        dropByPointCount();
        ReportProgress(kRetrievingContours, 9);
        for (TTracedContour &contour : fTraced)
            MarkAnchors(contour);
        // FitContours also leaves early on termination, without calling Abort; the check after it
        // does that.
        if (stopped())
            return;
        ReportProgress(kRetrievingContours, 10);
        FitContours();
        if (stopped())
            return;
    }
    ReportProgress(QStringLiteral("Clean up contours"), 99);
    // Runs while the points are still in pixels, before the multiplier and the glyph position
    // change them.
    fContours.RemoveRedundantPoints(true, true, 0, 0);
    if (stopped())
        return;
    ReportProgress(QStringLiteral("Calculate Glyph Coordinates"), 100);
    placeContours();
}

void TBitmapToContours::DoWork()
{
    ReportProgress(QStringLiteral("Start Generating"), 0);
    // Init cannot end the run itself, so its refusal is reported here.
    if (!fTooLarge.isEmpty()) {
        ReportProgress(fTooLarge, 100, true);
        Abort();
        return;
    }
    // Without a message this means no picture or one of no size: the run ends with nothing to do
    // and no abort.
    if (!TheDynamicIntegerArray)
        return;
    try {
        // Whatever a stage throws ends here as a failed run, and the half-used matrix and
        // staircases are dropped.
        runStages();
    } catch (...) {
        TheDynamicIntegerArray.reset();
        fTraced.clear();
        ReportProgress(kTooComplex, 100, true);
        Abort();
        return;
    }
    // Also frees the matrix when a stop made runStages return before the tracing.
    TheDynamicIntegerArray.reset();
}

void TBitmapToContours::ExecuteWithoutMultiThreadingEx()
{
    Init();
    RestartProgressTimer();
    DoWork();
}

// Shows the picture as the tracing would get it, after threshold, filter and erosion. Without a
// source the last preview is returned unchanged.
const QImage &TBitmapToContours::PreviewContours()
{
    if (fConversionBitmapOrg.isNull())
        return ThePreviewBitmap2;
    const bool made = prepareMatrix();
    if (!fTooLarge.isEmpty())
        RaiseFontException(fTooLarge);
    // Black and white in a byte a pixel: a quarter of a 32-bit picture.
    ThePreviewBitmap2 = QImage(fSourceWidth, fSourceHeight, QImage::Format_Grayscale8);
    // QImage reports a failed allocation or an empty size by being null, not by an exception.
    if (ThePreviewBitmap2.isNull())
        RaiseFontException(kTooComplex);
    if (!made)
        return ThePreviewBitmap2;
    thresholdAndFilter();
    erodeOrDilate();
    const TDynamicIntegerArray &matrix = *TheDynamicIntegerArray;
    for (int y = 0; y < fSourceHeight; ++y) {
        // Fetched for each line, since QImage pads its lines and they do not follow each other as
        // those of the matrix do.
        uchar *line = ThePreviewBitmap2.scanLine(y);
        for (int x = 0; x < fSourceWidth; ++x)
            line[x] = matrix.GetValue(x, y) > 0 ? 0 : 255;
    }
    TheDynamicIntegerArray.reset();
    return ThePreviewBitmap2;
}

} // namespace vt
