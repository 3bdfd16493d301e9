/*
 * Holds no state: a caller passes the zoom, scroll position, press point and drag state into each
 * call. During a drag, AdvanceDrag decides when the state turns into a started one, and DragDelta
 * then measures from the press point instead of the last move, so rounding never adds up.
 */
#include "gui/otdesigner/VisualGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt::otdesigner {

namespace {

int RoundEven(double aValue)
{
    return int(std::nearbyint(aValue));
}

} // namespace

int FontToPixelX(double aFontX, double aScrollX, double aZoom)
{
    return RoundEven((aFontX - aScrollX) * aZoom);
}

int FontToPixelY(double aFontY, double aScrollY, double aZoom)
{
    // The axis flips here. With font y 800 at the top edge aScrollY is -800, so font y 700 at zoom
    // 0.5 gives -(-100 * 0.5) = pixel 50.
    return -RoundEven((aScrollY + aFontY) * aZoom);
}

double GridSpacing(double aZoom, int aDotsPerInch)
{
    const int minimum = std::max(1, 10 * aDotsPerInch / 96);
    // The floor of 1.0 lets the doubling end even at zoom 0. At 96 dpi and zoom 0.1, 2.5 grows to
    // 5 and then 10.
    double spacing = std::max(1.0, (25 * aDotsPerInch / 96) * aZoom);
    while (spacing < minimum)
        spacing *= 2;
    return spacing;
}

QList<int> GridPositions(int aOrigin, double aSpacing, int aExtent)
{
    QList<int> positions;
    if (aSpacing <= 0 || aExtent <= 0)
        return positions;
    // The first line at or right of 0 that lies on the origin's raster.
    const double first = aOrigin - std::floor(aOrigin / aSpacing) * aSpacing;
    // Origin 130 with spacing 50 starts at 130 - 2 * 50 = 30. The step stays fractional and only
    // the stored position is rounded.
    for (double p = first; p < aExtent; p += aSpacing)
        positions.append(RoundEven(p));
    return positions;
}

bool IsDragStarted(TUserActionKerning aAction)
{
    switch (aAction) {
    case UA_KerningMoveLeftAdvanceStarted:
    case UA_KerningMoveLeftPlacementStarted:
    case UA_KerningMoveRightAdvanceStarted:
    case UA_KerningMoveRightPlacementStarted:
    case UA_MarkMoveAnchorStarted: return true;
    default: return false;
    }
}

TUserActionKerning AdvanceDrag(TUserActionKerning aAction, QPoint aStart, QPoint aPosition, int aDistance)
{
    if (aAction == UA_KerningNone || IsDragStarted(aAction))
        return aAction;
    const QPoint moved = aPosition - aStart;
    if (std::abs(moved.x()) <= aDistance && std::abs(moved.y()) <= aDistance)
        return aAction;
    // Relies on the enum listing each "Started" value directly after its "Start" value.
    return TUserActionKerning(aAction + 1);
}

QPoint DragDelta(QPoint aStart, QPoint aPosition, double aZoom, bool aShift)
{
    int dx = RoundEven((aPosition.x() - aStart.x()) / aZoom);
    int dy = RoundEven((aPosition.y() - aStart.y()) / aZoom);
    if (aShift) {
        if (std::abs(dx) >= std::abs(dy))
            dy = 0;
        else
            dx = 0;
    }
    return {dx, dy};
}

int DragDistance(int aDotsPerInch)
{
    return RoundEven(4.0 * aDotsPerInch / 96);
}

qint16 ClampToInt16(int aValue)
{
    return qint16(std::clamp(aValue, int(std::numeric_limits<qint16>::min()), int(std::numeric_limits<qint16>::max())));
}

} // namespace vt::otdesigner

namespace vt::otdesigner {

int SplitterPaneSize(int aSize, int aDialogWidth, int aDotsPerInch, bool aSnaps)
{
    int size = std::clamp(aSize, 0, std::max(0, aDialogWidth / 3));
    const int minimum = int(std::nearbyint(120.0 * aDotsPerInch / 96));
    // At 96 dpi a size of 59 snaps to 0 and 60 to 120.
    if (aSnaps && size < minimum)
        size = size * 2 < minimum ? 0 : minimum;
    return size;
}

} // namespace vt::otdesigner
