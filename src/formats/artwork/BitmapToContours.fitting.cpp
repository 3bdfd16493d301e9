// The outline mode of TBitmapToContours: anchors on the traced staircases
// (points that end a long straight edge or sit on a one-step bump), then
// quadratic segments between them, each with at most one control point,
// found by a search for the longest stretch one accepted curve covers.
#include "formats/artwork/BitmapToContours.h"

#include "model/outlines/Intersecting.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt {

namespace {

// No sample of a nearest-point search is farther than this (squared) from a
// point of a picture of sensible size.
constexpr double kFarthest = 9999999;

int wrap(int aIndex, int aCount)
{
    const int index = aIndex % aCount;
    return index < 0 ? index + aCount : index;
}

const TCoordinatePoint &pointAt(const TTracedContour &aContour, int aIndex)
{
    return aContour[std::size_t(wrap(aIndex, int(aContour.size())))].Coordinate;
}

double squaredDistance(const TCoordinatePoint &aPoint1, const TCoordinatePoint &aPoint2)
{
    const double dx = aPoint1.X - aPoint2.X;
    const double dy = aPoint1.Y - aPoint2.Y;
    return dx * dx + dy * dy;
}

// One pass over the x (aUseY false) or y coordinates: runs of equal
// coordinate are straight edges; long ones next to short steps, and bumps,
// get anchors.
void markAnchorsPass(TTracedContour &aContour, bool aUseY)
{
    const int n = int(aContour.size());
    auto v = [&](int aIndex) {
        const TCoordinatePoint &point = pointAt(aContour, aIndex);
        return aUseY ? point.Y : point.X;
    };
    auto mark = [&](int aIndex) { aContour[std::size_t(wrap(aIndex, n))].IsOncurve = true; };
    int firstRun = 0;
    bool runFound = false;
    int i = 0;
    // Every step moves forward and the walk ends where the first run began,
    // so two rounds of the contour bound it.
    for (int visited = 0; visited <= 2 * n; ++visited) {
        int next = i + 1;
        if (v(i - 1) != v(i)) {
            if (!runFound) {
                runFound = true;
                firstRun = i;
            }
            int j = i + 1;
            while (j < i + n && v(j) == v(i))
                ++j;
            const int length = wrap(j - 1 - i, n);
            const bool bump = v(i - 1) == v(j);
            if (length > 3 || bump) {
                int a = 1;
                while (a < n && v(i - 1 - a) == v(i - 1))
                    ++a;
                int b = 1;
                while (b < n && v(j + b) == v(j))
                    ++b;
                const int stepsBefore = ((a - 1) * 3) / 2;
                const int stepsAfter = ((b - 1) * 3) / 2;
                if (bump || double(a) / length < 0.2 || double(b) / length < 0.2) {
                    if (length < stepsBefore + stepsAfter) {
                        mark(i + ((length * 3 * a) / 2) / (stepsBefore + stepsAfter));
                    } else {
                        mark(i + stepsBefore);
                        mark(j - 1 - stepsAfter);
                    }
                }
            }
            next = j;
        }
        if (wrap(next, n) == firstRun)
            return;
        i = wrap(next, n);
    }
}

// The quadratic curve as a polynomial in t, so that a sample costs two
// multiply-adds per coordinate.
struct TQuadratic {
    TQuadratic(const TCoordinatePoint &aStart, const TCoordinatePoint &aControl, const TCoordinatePoint &aEnd)
        : ax(aStart.X - 2 * aControl.X + aEnd.X),
          ay(aStart.Y - 2 * aControl.Y + aEnd.Y),
          bx(2 * (aControl.X - aStart.X)),
          by(2 * (aControl.Y - aStart.Y)),
          cx(aStart.X),
          cy(aStart.Y)
    {
    }
    double SquaredDistance(const TCoordinatePoint &aPoint, double aT) const
    {
        const double dx = (ax * aT + bx) * aT + cx - aPoint.X;
        const double dy = (ay * aT + by) * aT + cy - aPoint.Y;
        return dx * dx + dy * dy;
    }
    double ax, ay, bx, by, cx, cy;
};

// Points next to the segment's ends count more: 3 one step from an end, 2
// two steps from one, 6 when both hold.
int pointWeight(int aIndex, int aBetween)
{
    const int nearEnd = aIndex == 1 || aIndex == aBetween ? 3 : 1;
    const int twoFromEnd = aIndex == 2 || aIndex == aBetween - 1 ? 2 : 1;
    return nearEnd * twoFromEnd;
}

// Within the rectangle that the segment's ends span.
TCoordinatePoint clampedControl(const TCoordinatePoint &aStart, const TCoordinatePoint &aEnd,
                                const TCoordinatePoint &aControl)
{
    return TCoordinatePoint{std::clamp(aControl.X, double(RoundToInt(std::min(aStart.X, aEnd.X))),
                                       double(RoundToInt(std::max(aStart.X, aEnd.X)))),
                            std::clamp(aControl.Y, double(RoundToInt(std::min(aStart.Y, aEnd.Y))),
                                       double(RoundToInt(std::max(aStart.Y, aEnd.Y))))};
}

} // namespace

void TBitmapToContours::segmentPoints(const TTracedContour &aContour, int aStart, int aSteps, TSegmentPoints &aPoints)
{
    const int n = int(aContour.size());
    aPoints.resize(std::size_t(aSteps) + 1);
    for (int index = 0, at = wrap(aStart, n); index <= aSteps; ++index, at = at + 1 == n ? 0 : at + 1)
        aPoints[std::size_t(index)] = aContour[std::size_t(at)].Coordinate;
}

void TBitmapToContours::MarkAnchors(TTracedContour &aContour)
{
    if (aContour.size() < 2)
        return;
    markAnchorsPass(aContour, false);
    markAnchorsPass(aContour, true);
}

TFitResult TBitmapToContours::EvaluateFit(const TTracedContour &aContour, int aStart, int aSteps,
                                          const TCoordinatePoint &aControlPoint, double aGiveUpAbove)
{
    TSegmentPoints points;
    segmentPoints(aContour, aStart, aSteps, points);
    return evaluateFit(points, aControlPoint, aGiveUpAbove);
}

TFitResult TBitmapToContours::evaluateFit(const TSegmentPoints &aPoints, const TCoordinatePoint &aControlPoint,
                                          double aGiveUpAbove)
{
    const int steps = int(aPoints.size()) - 1;
    const TCoordinatePoint &start = aPoints.front();
    const TCoordinatePoint &end = aPoints.back();
    TFitResult result;
    const TCoordinatePoint control = clampedControl(start, end, aControlPoint);
    result.ControlPoint = control;
    result.Straight = (control.X == start.X && control.X == end.X) || (control.Y == start.Y && control.Y == end.Y);
    const double reach =
        double(RoundToInt(TIntersecting::DistanceBetweenPoints(start, control) +
                          TIntersecting::DistanceBetweenPoints(control, end)));
    const int samples = int(std::min(5 * reach + 101, 1000.0));
    const double step = 1.0 / samples;
    const TQuadratic curve(start, control, end);
    const int between = steps - 1;
    const double denominator = double(steps) * double(steps);
    const double giveUpSum =
        aGiveUpAbove >= 0 ? aGiveUpAbove * denominator : std::numeric_limits<double>::infinity();
    int sample = 0;
    double run = 0;
    double weighted = 0;
    for (int index = 1; index <= between; ++index) {
        const TCoordinatePoint &point = aPoints[std::size_t(index)];
        // The nearest curve point only moves forward along the staircase.
        double nearest = kFarthest;
        int found = -1;
        for (int s = sample; s <= samples; ++s) {
            const double distance = curve.SquaredDistance(point, s * step);
            if (distance >= nearest)
                break;
            nearest = distance;
            found = s;
        }
        if (found >= 0) {
            sample = found;
        } else {
            // Nothing of the curve is near: the nearer end has to do.
            nearest = std::min(squaredDistance(point, start), squaredDistance(point, end));
        }
        result.LargestError = std::max(result.LargestError, nearest);
        run = nearest >= 0.1 ? run + nearest : 0;
        result.LargestErrorRun = std::max(result.LargestErrorRun, run);
        weighted += pointWeight(index, between) * nearest;
        // The product spares a division per point; the quotient decides.
        if (weighted >= giveUpSum && weighted / denominator >= aGiveUpAbove) {
            result.MeanError = std::numeric_limits<double>::infinity();
            return result;
        }
    }
    result.MeanError = weighted / denominator;
    return result;
}

TFitResult TBitmapToContours::FitSegment(const TSegmentPoints &aPoints) const
{
    const int steps = int(aPoints.size()) - 1;
    const TCoordinatePoint &start = aPoints.front();
    const TCoordinatePoint &end = aPoints.back();
    const TLineDouble chord{start, end};
    double farthest = 0;
    int farthestIndex = 0;
    for (int index = 1; index < steps; ++index) {
        const double distance = TIntersecting::DistancePointToLine(aPoints[std::size_t(index)], chord);
        if (distance > farthest) {
            farthest = distance;
            farthestIndex = index;
        }
    }
    if (farthest <= 0) {
        TFitResult straight;
        straight.Straight = true;
        straight.ControlPoint = TIntersecting::RoundPoint(start);
        straight.Accepted = true;
        return straight;
    }
    // Every candidate curve lies in the rectangle of its ends, so the
    // distances to that rectangle bound its errors from below: a segment
    // that no curve can fit is rejected without the search.
    const TFitResult bound = errorsOutside(aPoints);
    if (!acceptable(bound))
        return bound;
    TFitResult best = evaluateFit(aPoints, TIntersecting::RoundPoint(aPoints[std::size_t(farthestIndex)]));
    static constexpr int kDirections[8][2] = {{1, 1}, {0, 1}, {1, 0}, {-1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}};
    // Large steps land many candidates on the same place of the rectangle.
    // One tried before was the best or lost to it, and the best only got
    // better since: it cannot win now.
    std::vector<TCoordinatePoint> tried{best.ControlPoint};
    for (double step = (steps + 1) / 2.0; step >= 0.2; step /= 2) {
        const TCoordinatePoint passStart = best.ControlPoint;
        TFitResult passBest = best;
        for (const auto &direction : kDirections) {
            const TCoordinatePoint candidate = clampedControl(
                start, end, {passStart.X + step * direction[0], passStart.Y + step * direction[1]});
            if (std::any_of(tried.begin(), tried.end(), [&](const TCoordinatePoint &aPoint) {
                    return aPoint.X == candidate.X && aPoint.Y == candidate.Y;
                }))
                continue;
            tried.push_back(candidate);
            const TFitResult fit = evaluateFit(aPoints, candidate, passBest.MeanError);
            if (fit.MeanError < passBest.MeanError)
                passBest = fit;
        }
        best = passBest;
    }
    best.Accepted = acceptable(best);
    return best;
}

bool TBitmapToContours::acceptable(const TFitResult &aFit) const
{
    return !(aFit.MeanError > 0.45 || aFit.LargestError > fSmoothFilter / 4.0 + 1.45 || aFit.LargestErrorRun > 500);
}

TFitResult TBitmapToContours::errorsOutside(const TSegmentPoints &aPoints)
{
    const int steps = int(aPoints.size()) - 1;
    const TCoordinatePoint &start = aPoints.front();
    const TCoordinatePoint &end = aPoints.back();
    const double left = double(RoundToInt(std::min(start.X, end.X)));
    const double right = double(RoundToInt(std::max(start.X, end.X)));
    const double top = double(RoundToInt(std::min(start.Y, end.Y)));
    const double bottom = double(RoundToInt(std::max(start.Y, end.Y)));
    TFitResult bound;
    double run = 0;
    double weighted = 0;
    const int between = steps - 1;
    for (int index = 1; index <= between; ++index) {
        const TCoordinatePoint &point = aPoints[std::size_t(index)];
        const double dx = point.X < left ? left - point.X : point.X > right ? point.X - right : 0;
        const double dy = point.Y < top ? top - point.Y : point.Y > bottom ? point.Y - bottom : 0;
        const double distance = dx * dx + dy * dy;
        bound.LargestError = std::max(bound.LargestError, distance);
        run = distance >= 0.1 ? run + distance : 0;
        bound.LargestErrorRun = std::max(bound.LargestErrorRun, run);
        weighted += pointWeight(index, between) * distance;
    }
    bound.MeanError = weighted / (double(steps) * double(steps));
    return bound;
}

void TBitmapToContours::fitContour(const TTracedContour &aContour, int aPointsBefore, int aPointsInAll,
                                   TContour &aOutput)
{
    const int n = int(aContour.size());
    if (n == 0)
        return;
    const auto anchor = std::find_if(aContour.begin(), aContour.end(),
                                     [](const TAdvancedTrueTypePoint &aPoint) { return aPoint.IsOncurve; });
    const int firstStart = anchor == aContour.end() ? 0 : int(anchor - aContour.begin());
    int s = firstStart;
    // One row of points serves every segment tried.
    TSegmentPoints points;
    auto fitAt = [&](int aStart, int aSteps) {
        segmentPoints(aContour, aStart, aSteps, points);
        return FitSegment(points);
    };
    for (;;) {
        // The next anchor; without one before the first start, the segment
        // runs to the first start, all the way round when that is s itself.
        int steps = 1;
        bool anchorFound = false;
        for (; wrap(s + steps, n) != firstStart; ++steps)
            if (aContour[std::size_t(wrap(s + steps, n))].IsOncurve) {
                anchorFound = true;
                break;
            }
        TFitResult best;
        bool accepted = false;
        int bestEnd = steps;
        TFitResult fit = fitAt(s, steps);
        if (fit.Accepted) {
            best = fit;
            accepted = true;
        } else {
            int left = 0;
            if (steps + 1 >= 3) {
                left = (steps + 1) / 2;
                steps -= left;
            }
            fit = fitAt(s, steps);
            if (fit.Accepted) {
                best = fit;
                accepted = true;
            }
            bestEnd = steps;
            while (left > 0) {
                const int half = (left + 1) / 2;
                left -= half;
                if (!fit.Accepted && steps != 1)
                    steps -= half;
                else
                    steps += half;
                fit = fitAt(s, steps);
                if (fit.Accepted) {
                    best = fit;
                    accepted = true;
                    bestEnd = steps;
                }
            }
        }
        const TCoordinatePoint &start = pointAt(aContour, s);
        if (accepted || anchorFound)
            aOutput.AddNewPointDouble(start.X, start.Y, true);
        if (accepted && !best.Straight)
            aOutput.AddNewPointDouble(best.ControlPoint.X, best.ControlPoint.Y, false);
        s = wrap(s + bestEnd, n);
        if (s == firstStart)
            return;
        ReportProgress(QStringLiteral("Retrieving Contours"),
                       11 + int(RoundToInt(88.0 * (aPointsBefore + wrap(s - firstStart, n)) / aPointsInAll)));
        if (Terminated())
            return;
    }
}

void TBitmapToContours::FitContours()
{
    int pointsInAll = 0;
    for (const TTracedContour &contour : fTraced)
        pointsInAll += int(contour.size());
    // The fitted contours take the place of whatever Contours held, also when
    // the run stops or fails half-way.
    fContours.Clear();
    int pointsBefore = 0;
    for (const TTracedContour &traced : fTraced) {
        if (Terminated())
            break;
        auto *contour = new TContour(bcQuadraticTTF);
        fContours.Add(contour);
        fitContour(traced, pointsBefore, pointsInAll, *contour);
        pointsBefore += int(traced.size());
    }
    fTraced.clear();
}

} // namespace vt
