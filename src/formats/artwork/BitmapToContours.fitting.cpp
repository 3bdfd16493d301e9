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
    // so one round of the contour is the most it takes.
    for (int visited = 0; visited <= n; ++visited) {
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

TCoordinatePoint curvePoint(const TCoordinatePoint &aStart, const TCoordinatePoint &aControl,
                            const TCoordinatePoint &aEnd, double aT)
{
    const double u = 1 - aT;
    return TCoordinatePoint{u * u * aStart.X + 2 * u * aT * aControl.X + aT * aT * aEnd.X,
                            u * u * aStart.Y + 2 * u * aT * aControl.Y + aT * aT * aEnd.Y};
}

} // namespace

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
    const TCoordinatePoint &start = pointAt(aContour, aStart);
    const TCoordinatePoint &end = pointAt(aContour, aStart + aSteps);
    TFitResult result;
    TCoordinatePoint control = aControlPoint;
    control.X = std::clamp(control.X, double(RoundToInt(std::min(start.X, end.X))),
                           double(RoundToInt(std::max(start.X, end.X))));
    control.Y = std::clamp(control.Y, double(RoundToInt(std::min(start.Y, end.Y))),
                           double(RoundToInt(std::max(start.Y, end.Y))));
    result.ControlPoint = control;
    result.Straight = (control.X == start.X && control.X == end.X) || (control.Y == start.Y && control.Y == end.Y);
    const double reach =
        double(RoundToInt(TIntersecting::DistanceBetweenPoints(start, control) +
                          TIntersecting::DistanceBetweenPoints(control, end)));
    const int samples = int(std::min(5 * reach + 101, 1000.0));
    const int between = aSteps - 1;
    const double denominator = double(aSteps) * double(aSteps);
    int sample = 0;
    double run = 0;
    double weighted = 0;
    for (int index = 1; index <= between; ++index) {
        const TCoordinatePoint &point = pointAt(aContour, aStart + index);
        // The nearest curve point only moves forward along the staircase.
        double nearest = kFarthest;
        int found = -1;
        for (int s = sample; s <= samples; ++s) {
            const double distance = squaredDistance(point, curvePoint(start, control, end, double(s) / samples));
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
        const int nearEnd = index == 1 || index == between ? 3 : 1;
        const int twoFromEnd = index == 2 || index == between - 1 ? 2 : 1;
        weighted += nearEnd * twoFromEnd * nearest;
        if (aGiveUpAbove >= 0 && weighted / denominator >= aGiveUpAbove) {
            result.MeanError = std::numeric_limits<double>::infinity();
            return result;
        }
    }
    result.MeanError = weighted / denominator;
    return result;
}

TFitResult TBitmapToContours::FitSegment(const TTracedContour &aContour, int aStart, int aSteps) const
{
    const TCoordinatePoint &start = pointAt(aContour, aStart);
    const TLineDouble chord{start, pointAt(aContour, aStart + aSteps)};
    double farthest = 0;
    int farthestIndex = 0;
    for (int index = 1; index < aSteps; ++index) {
        const double distance = TIntersecting::DistancePointToLine(pointAt(aContour, aStart + index), chord);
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
    TFitResult best =
        EvaluateFit(aContour, aStart, aSteps, TIntersecting::RoundPoint(pointAt(aContour, aStart + farthestIndex)));
    static constexpr int kDirections[8][2] = {{1, 1}, {0, 1}, {1, 0}, {-1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}};
    for (double step = (aSteps + 1) / 2.0; step >= 0.2; step /= 2) {
        const TCoordinatePoint passStart = best.ControlPoint;
        TFitResult passBest = best;
        for (const auto &direction : kDirections) {
            const TCoordinatePoint candidate{passStart.X + step * direction[0], passStart.Y + step * direction[1]};
            const TFitResult fit = EvaluateFit(aContour, aStart, aSteps, candidate, passBest.MeanError);
            if (fit.MeanError < passBest.MeanError)
                passBest = fit;
        }
        best = passBest;
    }
    best.Accepted = !(best.MeanError > 0.45 || best.LargestError > fSmoothFilter / 4.0 + 1.45 ||
                      best.LargestErrorRun > 500);
    return best;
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
        TFitResult fit = FitSegment(aContour, s, steps);
        if (fit.Accepted) {
            best = fit;
            accepted = true;
        } else {
            int left = 0;
            if (steps + 1 >= 3) {
                left = (steps + 1) / 2;
                steps -= left;
            }
            fit = FitSegment(aContour, s, steps);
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
                fit = FitSegment(aContour, s, steps);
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
