// TBitmapToContours: traces a raster image into glyph contours on a progress
// worker. Grey levels, a threshold, optional smoothing and erosion or
// dilation give a black-and-white pixel matrix whose ink boundaries are
// walked along the pixel corners. In pixel-trace mode those staircases are
// the result; in outline mode they are fitted with quadratic curves
// (BitmapToContours.fitting.cpp). The tracer places its contours in font
// units itself, through a multiplier and one of nine origins.
//
// Init and PreviewContours run on the calling thread, the work on the worker
// (or on the calling thread through ExecuteWithoutMultiThreadingEx). A run
// that fails in any stage, or that was told to terminate, ends aborted and
// its contours are to be ignored.
#pragma once

#include "framework/threading.progressthread.h"
#include "model/outlines/OutlineContours.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QImage>
#include <QPoint>
#include <memory>
#include <vector>

namespace vt {

// The working pixel matrix: Rows x Columns integers of 0 ... 255, one byte
// each: every stage's values (grey levels, ink, corner flags) fit, and a
// picture of many megapixels stays a fraction of its decoded image. The
// flags let reads and writes outside the matrix (all around it, or one cell
// around it) see OutOfBoundingValue and drop writes; without them the caller
// stays inside.
class TDynamicIntegerArray {
public:
    TDynamicIntegerArray(int aRows, int aInitialValue, int aColumns);

    int Rows() const { return fRows; }
    int Columns() const { return fColumns; }
    bool AllowOneBorderAroundActualArray() const { return fAllowOneBorderAroundActualArray; }
    void SetAllowOneBorderAroundActualArray(bool aValue) { fAllowOneBorderAroundActualArray = aValue; }
    bool AllowOutOfBoundingBox() const { return fAllowOutOfBoundingBox; }
    void SetAllowOutOfBoundingBox(bool aValue) { fAllowOutOfBoundingBox = aValue; }
    int OutOfBoundingValue() const { return fOutOfBoundingValue; }
    void SetOutOfBoundingValue(int aValue) { fOutOfBoundingValue = aValue; }

    // The cells column by column, Rows in each.
    quint8 *Cells() { return fMatrix.data(); }
    const quint8 *Cells() const { return fMatrix.data(); }

    int GetValue(int aRow, int aColumn) const
    {
        if (inside(aRow, aColumn))
            return fMatrix[cell(aRow, aColumn)];
        checkOutside(aRow, aColumn);
        return fOutOfBoundingValue;
    }
    void SetValue(int aRow, int aColumn, int aValue)
    {
        if (inside(aRow, aColumn)) {
            fMatrix[cell(aRow, aColumn)] = quint8(aValue);
            return;
        }
        checkOutside(aRow, aColumn);
    }

private:
    bool inside(int aRow, int aColumn) const
    {
        return unsigned(aRow) < unsigned(fRows) && unsigned(aColumn) < unsigned(fColumns);
    }
    // Column by column: the tracer's rows are x, so a line of the picture
    // lies together.
    std::size_t cell(int aRow, int aColumn) const { return std::size_t(aColumn) * std::size_t(fRows) + aRow; }
    // Raises for a position outside the matrix that no flag allows.
    void checkOutside(int aRow, int aColumn) const;

    std::vector<quint8> fMatrix;
    int fRows;
    int fColumns;
    bool fAllowOneBorderAroundActualArray = false;
    bool fAllowOutOfBoundingBox = false;
    int fOutOfBoundingValue = 0;
};

// A traced point; IsOncurve marks an anchor that the curve fitting keeps.
class TAdvancedTrueTypePoint : public TTrueTypePoint {
public:
    TAdvancedTrueTypePoint(double aX, double aY) : TTrueTypePoint(TCoordinatePoint{aX, aY}, true) {}
    bool IsOncurve = false;
};

// One closed staircase along pixel corners (y down), one unit step between
// consecutive points.
using TTracedContour = std::vector<TAdvancedTrueTypePoint>;

// How well one quadratic segment covers the staircase points it spans.
struct TFitResult {
    bool Straight = false;
    TCoordinatePoint ControlPoint{};
    double MeanError = 0;
    double LargestError = 0;
    double LargestErrorRun = 0;
    bool Accepted = false;
};

class TBitmapToContours : public TProgressThreadEx {
public:
    TBitmapToContours();
    ~TBitmapToContours() override;

    // The source image the caller fills before Init or PreviewContours.
    QImage &ConversionBitmapOrg() { return fConversionBitmapOrg; }
    TOutlineContours &Contours() { return fContours; }

    bool InvertBitmap() const { return fInvertBitmap; }
    void SetInvertBitmap(bool aValue) { fInvertBitmap = aValue; }
    quint8 Threshold() const { return fThreshold; }
    void SetThreshold(quint8 aValue) { fThreshold = aValue; }
    // Passes of one pixel: positive values grow the ink, negative shrink it.
    int Erode() const { return fErode; }
    void SetErode(int aValue) { fErode = aValue; }
    TBitmapPositionType BitmapPositionType() const { return fBitmapPositionType; }
    void SetBitmapPositionType(TBitmapPositionType aValue) { fBitmapPositionType = aValue; }
    TBitmapPositionOrigin BitmapPositionOrigin() const { return fBitmapPositionOrigin; }
    void SetBitmapPositionOrigin(TBitmapPositionOrigin aValue) { fBitmapPositionOrigin = aValue; }
    QPoint GlyphPosition() const { return fGlyphPosition; }
    void SetGlyphPosition(const QPoint &aValue) { fGlyphPosition = aValue; }
    // Font units per pixel of the resized image.
    double Multiplier() const { return fMultiplier; }
    void SetMultiplier(double aValue) { fMultiplier = aValue; }
    // 0 none, 1 smooth, 2 super smooth.
    int SmoothFilter() const { return fSmoothFilter; }
    void SetSmoothFilter(int aValue) { fSmoothFilter = aValue; }
    bool PixelTrace() const { return fPixelTrace; }
    void SetPixelTrace(bool aValue) { fPixelTrace = aValue; }
    int MaximumPointsInCountour() const { return fMaximumPointsInCountour; }
    void SetMaximumPointsInCountour(int aValue) { fMaximumPointsInCountour = aValue; }
    double Resize() const { return fResize; }
    void SetResize(double aValue) { fResize = aValue; }

    // The size of the resized image, known after Init or PreviewContours.
    int SourceWidth() const { return fSourceWidth; }
    int SourceHeight() const { return fSourceHeight; }
    // The placed contours' box before they were moved to their origin.
    const TDoubleRect &CountoursBoundingRectangle() const { return fCountoursBoundingRectangle; }

    // Prepares the pixel matrix from the source; on the calling thread.
    void Init() override;
    void DoWork() override;
    // Init and the work, both on the calling thread.
    void ExecuteWithoutMultiThreadingEx();
    // The image the tracing sees after thresholding, smoothing and erosion or
    // dilation: ink black, the rest white, at the resized size, in 8-bit grey.
    const QImage &PreviewContours();

    // The curve fitting's stages, open to tests: the traced staircases are
    // the input, Contours the output.
    std::vector<TTracedContour> &TracedContours() { return fTraced; }
    static void MarkAnchors(TTracedContour &aContour);
    void FitContours();
    // The segment from index aStart over aSteps unit steps (wrapping) with
    // the control point aControlPoint.
    // aGiveUpAbove, when not negative: a mean error that the caller already
    // has; once the fit cannot beat it the evaluation stops and answers an
    // infinite mean error.
    static TFitResult EvaluateFit(const TTracedContour &aContour, int aStart, int aSteps,
                                  const TCoordinatePoint &aControlPoint, double aGiveUpAbove = -1);

private:
    bool prepareMatrix();
    void readGreyLevels();
    void thresholdAndFilter();
    void smooth();
    void erodeOrDilate();
    void flagCorners();
    void traceBoundaries();
    void traceBoundary(int aX, int aY);
    void dropByPointCount();
    void contoursFromTraced();
    void placeContours();
    void fitContour(const TTracedContour &aContour, int aPointsBefore, int aPointsInAll, TContour &aOutput);
    bool acceptable(const TFitResult &aFit) const;
    // A segment's points from its start to its end in a row, so that the
    // many evaluations of one segment walk them without wrapping around the
    // contour.
    using TSegmentPoints = std::vector<TCoordinatePoint>;
    static void segmentPoints(const TTracedContour &aContour, int aStart, int aSteps, TSegmentPoints &aPoints);
    // The best curve for the segment. A segment that no curve can fit comes
    // back rejected without a search.
    TFitResult FitSegment(const TSegmentPoints &aPoints) const;
    static TFitResult evaluateFit(const TSegmentPoints &aPoints, const TCoordinatePoint &aControlPoint,
                                  double aGiveUpAbove = -1);
    // The errors every curve within the rectangle of the segment's ends has
    // at least.
    static TFitResult errorsOutside(const TSegmentPoints &aPoints);
    void runStages();
    // Whether the worker was told to stop; a stopped run ends aborted.
    bool stopped();

    TOutlineContours fContours;
    std::unique_ptr<TDynamicIntegerArray> TheDynamicIntegerArray;
    std::vector<TTracedContour> fTraced;
    bool fInvertBitmap = false;
    quint8 fThreshold = 128;
    int FMinimumPointsInCountour = 6;
    QImage ThePreviewBitmap2;
    QImage fConversionBitmapOrg;
    int fErode = 0;
    TDoubleRect fCountoursBoundingRectangle{};
    TBitmapPositionType fBitmapPositionType = bptImage;
    TBitmapPositionOrigin fBitmapPositionOrigin = bpoLeftTop;
    QPoint fGlyphPosition;
    double fMultiplier = 1;
    int fSmoothFilter = 0;
    bool fPixelTrace = false;
    int fMaximumPointsInCountour = 100000;
    int fSourceWidth = 0;
    int fSourceHeight = 0;
    double fResize = 1.0;
    // Why Init could not make the matrix: the resized image is beyond the
    // raster budget or more than the machine holds. Empty when it could.
    QString fTooLarge;
};

} // namespace vt
