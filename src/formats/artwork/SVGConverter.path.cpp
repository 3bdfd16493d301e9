// SVG path data: the command letters with their argument sets, the
// reflection rules of S and T, and elliptical arcs as cubic pieces of at
// most 90 degrees, computed in single precision as the converter always has.
#include "formats/artwork/SVGConverter.h"

#include "model/outlines/MathEx.h"

#include <cmath>
#include <numbers>

namespace vt {

using namespace SVGNumbers;

namespace {

// Single precision on purpose: a double constant would widen the arc expressions it appears in and
// change their rounding.
constexpr float kPi = std::numbers::pi_v<float>;

bool isCommand(QChar aChar)
{
    // The range is checked before narrowing to char. Otherwise U+016D, whose low byte is that of
    // "m", would pass as a command.
    return aChar.unicode() < 128 && QByteArrayView("zmlchvsqtaZMLCHVSQTA").contains(char(aChar.unicode()));
}

TCoordinatePoint offset(const TCoordinatePoint &aPoint, const TCoordinatePoint &aBy)
{
    return CoordinatePoint(aPoint.X + aBy.X, aPoint.Y + aBy.Y);
}

TCoordinatePoint reflected(const TCoordinatePoint &aPoint, const TCoordinatePoint &aAbout)
{
    // The point on the far side at the same distance: (10, 0) about (20, 5) gives (30, 10).
    return CoordinatePoint(2 * aAbout.X - aPoint.X, 2 * aAbout.Y - aPoint.Y);
}

// The signed angle from u to v.
float vectorAngle(float ux, float uy, float vx, float vy)
{
    const float length = std::sqrt((ux * ux + uy * uy) * (vx * vx + vy * vy));
    // A vector without length has no direction, and the division below would be 0 by 0.
    if (length == 0)
        return 0;
    // Rounding can push the cosine slightly past 1, where acos returns no number.
    const float angle = std::acos(std::clamp((ux * vx + uy * vy) / length, -1.0f, 1.0f));
    // The cross product supplies the sign that acos loses: from (1, 0) to (0, -1) it is -1, so the
    // angle is -90 degrees. Opposite vectors give +180.
    return ux * vy - uy * vx < 0 ? -angle : angle;
}

} // namespace

void TSVGConverter::parsePathData(QString aText)
{
    for (QChar &c : aText)
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    // Each path element starts afresh: no reflection from the path before, no segment appended to
    // its contour, and a first relative move counted from the default point.
    fPrevCommand = u'-';
    fCurrentContour = nullptr;
    qsizetype pos = 0;
    while (pos < aText.size()) {
        SkipBlanks(aText, pos);
        // Letters may stand directly together, as in "zm5 5". The whole run is taken and executed
        // in order; z reads no arguments, so m finds the numbers after the run.
        const qsizetype run = pos;
        while (pos < aText.size() && isCommand(aText[pos]))
            ++pos;
        // A number where a command is expected ends the path data.
        if (pos == run)
            break;
        const QString commands = aText.mid(run, pos - run);
        for (QChar command : commands) {
            executeCommand(command, aText, pos);
            // Set only after the command has run, because S and T ask for the command before them.
            fPrevCommand = command;
        }
    }
    if (!fCurrentContour)
        return;
    // Done twice because a path may draw back to its start and then repeat that point: "M0 0 L10 0
    // L10 10 L0 0 L0 0" loses both final points.
    fCurrentContour->DeleteLastPointIfEqualToFirst();
    fCurrentContour->DeleteLastPointIfEqualToFirst();
}

void TSVGConverter::ensureContour()
{
    // Covers path data that draws without a move before it.
    if (!fCurrentContour)
        startContour();
}

void TSVGConverter::executeCommand(QChar aCommand, const QString &aText, qsizetype &aPos)
{
    const QChar upper = aCommand.toUpper();
    if (upper == u'Z')
        return closeContour();
    if (upper == u'M') {
        bool first = true;
        do {
            // Must be read before startContour, which replaces the contour the point is taken
            // from. In "m10 10 5 0" the second pair is relative to the first and gives (15, 10).
            const TCoordinatePoint current = currentPoint();
            TCoordinatePoint point = ReadCoordinatePair(aText, aPos);
            if (aCommand == u'm')
                point = offset(point, current);
            // Further pairs of a move are lines.
            if (first)
                startContour();
            else
                ensureContour();
            fCurrentContour->AddNewCoordinatePoint(point, true, {});
            first = false;
        } while (StartsNumber(aText, aPos));
        return;
    }
    // The previous segment of a repeated argument set is the command itself.
    QChar previous = fPrevCommand;
    // One letter serves several argument sets: "L10 0 20 0" draws two lines. The first set is read
    // without a check, so a letter always reads its arguments once.
    do {
        drawSegment(aCommand, previous, aText, aPos);
        previous = aCommand;
    } while (StartsNumber(aText, aPos));
}

void TSVGConverter::drawSegment(QChar aCommand, QChar aPrevious, const QString &aText, qsizetype &aPos)
{
    ensureContour();
    // Fixed for the whole segment: relative control points and the end are all measured from its
    // start, not from each other. From (50, 50), "c0 10 10 10 10 0" has the controls (50, 60) and
    // (60, 60) and ends at (60, 50).
    const TCoordinatePoint current = currentPoint();
    const bool relative = aCommand.isLower();
    const auto readPoint = [&] {
        const TCoordinatePoint point = ReadCoordinatePair(aText, aPos);
        return relative ? offset(point, current) : point;
    };
    const int count = fCurrentContour->Count();
    switch (aCommand.toUpper().unicode()) {
    case u'L':
        fCurrentContour->AddNewCoordinatePoint(readPoint(), true, {});
        return;
    case u'H': {
        // Rounded to single precision and widened again, unlike the coordinates of L.
        const double x = float(ReadValue(aText, aPos, true));
        fCurrentContour->AddNewPointDouble(relative ? current.X + x : x, current.Y, true);
        return;
    }
    case u'V': {
        const double y = float(ReadValue(aText, aPos, true));
        fCurrentContour->AddNewPointDouble(current.X, relative ? current.Y + y : y, true);
        return;
    }
    case u'C': {
        const TCoordinatePoint control1 = readPoint();
        const TCoordinatePoint control2 = readPoint();
        fCurrentContour->AddCubic({current, control1, control2, readPoint()});
        return;
    }
    case u'S': {
        const TCoordinatePoint control2 = readPoint();
        const TCoordinatePoint end = readPoint();
        // The point before the last one is the second control of the previous curve only if that
        // was a C or S; after any other command the first control falls on the current point.
        const bool reflect = count > 2 && QStringView(u"CScs").contains(aPrevious);
        const TCoordinatePoint control1 =
            reflect ? reflected(fCurrentContour->Items(count - 2)->Coordinate, current) : current;
        fCurrentContour->AddCubic({current, control1, control2, end});
        return;
    }
    case u'Q': {
        // Read in a statement of its own, since the order in which function arguments are
        // evaluated is not fixed. It is kept because the cubic that is stored no longer contains
        // it.
        fLastQuadraticControl = readPoint();
        fCurrentContour->AddCubic(QuadraticToCubic(current, fLastQuadraticControl, readPoint()));
        return;
    }
    case u'T': {
        const TCoordinatePoint end = readPoint();
        const bool reflect = count > 2 && QStringView(u"QTqt").contains(aPrevious);
        // After "M0 0 Q5 10 10 0" a T reflects (5, 10) about (10, 0) to (15, -10). Without a
        // quadratic before it the control is the current point, and that is what a following T
        // reflects.
        fLastQuadraticControl = reflect ? reflected(fLastQuadraticControl, current) : current;
        fCurrentContour->AddCubic(QuadraticToCubic(current, fLastQuadraticControl, end));
        return;
    }
    case u'A': {
        // Radii, angle and flags are never relative, so only the end goes through readPoint.
        const TCoordinatePoint radii = ReadCoordinatePair(aText, aPos);
        const double angle = ReadValue(aText, aPos, true);
        const TCoordinatePoint flags = ReadCoordinatePair(aText, aPos);
        addArc(radii, angle, flags.X == 1, flags.Y == 1, readPoint());
        return;
    }
    default:
        return;
    }
}

void TSVGConverter::addArc(TCoordinatePoint aRadii, double aAngle, bool aLargeArc, bool aSweep, TCoordinatePoint aEnd)
{
    const TCoordinatePoint current = currentPoint();
    const float x1 = float(current.X), y1 = float(current.Y), x2 = float(aEnd.X), y2 = float(aEnd.Y);
    // Without a chord the centre is undetermined, so an arc that ends where it starts adds
    // nothing.
    if (std::hypot(x2 - x1, y2 - y1) < 0.0001f)
        return;
    float rx = std::fabs(float(aRadii.X)), ry = std::fabs(float(aRadii.Y));
    // A radius of 0 makes the arc a straight line to its end (and would
    // divide by zero below).
    if (rx == 0 || ry == 0) {
        fCurrentContour->AddNewPointDouble(x2, y2, true);
        return;
    }
    const float phi = float(aAngle) * kPi / 180;
    const float cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    // Half the chord, turned into the axes of the ellipse, with the middle of the chord as origin.
    const float dx2 = (x1 - x2) / 2, dy2 = (y1 - y2) / 2;
    const float x1p = cosPhi * dx2 + sinPhi * dy2;
    const float y1p = -sinPhi * dx2 + cosPhi * dy2;
    const float lambda = x1p * x1p / (rx * rx) + y1p * y1p / (ry * ry);
    // Radii too small to span the chord grow by the same factor until they just do. From (0, 0) to
    // (10, 0) with radii of 3, lambda is 25/9 and both become 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const float numerator = rx * rx * ry * ry - rx * rx * y1p * y1p - ry * ry * x1p * x1p;
    const float denominator = rx * rx * y1p * y1p + ry * ry * x1p * x1p;
    // After such growth the numerator is about 0 and may round below it, which the square root
    // would not bear.
    const float radicand = denominator > 0 ? std::max(0.0f, numerator / denominator) : 0;
    // Two ellipses pass through both ends, and the flags pick one. From (0, 0) to (10, 0) with
    // radii of 10, a small arc with sweep set has the factor 1.732 and its centre at (5, 8.66).
    const float factor = (aLargeArc == aSweep ? -1.0f : 1.0f) * std::sqrt(radicand);
    const float cxp = factor * rx * y1p / ry;
    const float cyp = -factor * ry * x1p / rx;
    const float cx = cosPhi * cxp - sinPhi * cyp + (x1 + x2) / 2;
    const float cy = sinPhi * cxp + cosPhi * cyp + (y1 + y2) / 2;
    // Divided by the radii, both ends lie on the unit circle, where the angles can be measured.
    const float ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const float vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const float theta1 = vectorAngle(1, 0, ux, uy);
    float sweep = vectorAngle(ux, uy, vx, vy);
    // vectorAngle gives the shorter turn, and the sweep flag demands a direction. A turn of +60
    // degrees with the flag unset becomes -300.
    if (!aSweep && sweep > 0)
        sweep -= 2 * kPi;
    else if (aSweep && sweep < 0)
        sweep += 2 * kPi;
    sweep = std::clamp(sweep, -2 * kPi, 2 * kPi);
    if (std::fabs(sweep) < 1e-10f)
        return;
    // Each piece is one cubic on the unit circle from -phi/2 to +phi/2,
    // turned into place, stretched to the radii, then rotated by the arc's
    // angle about its centre.
    const auto place = [&](float aX, float aY, float aTurn) {
        const float x = (aX * std::cos(aTurn) - aY * std::sin(aTurn)) * rx;
        const float y = (aX * std::sin(aTurn) + aY * std::cos(aTurn)) * ry;
        return CoordinatePoint(double(cosPhi * x - sinPhi * y + cx), double(sinPhi * x + cosPhi * y + cy));
    };
    const float quarter = sweep > 0 ? kPi / 2 : -kPi / 2;
    float done = 0;
    for (bool last = false; !last;) {
        float piece = quarter;
        // A sweep of 200 degrees makes pieces of 90, 90 and 20. The tolerance lets a remainder
        // within 0.01 radians of a quarter be the last piece, so that rounding leaves no sliver
        // behind it.
        if (std::fabs(sweep - (done + quarter)) < 0.01f || std::fabs(done + quarter) > std::fabs(sweep)) {
            piece = sweep - done;
            last = true;
        }
        const float c = std::cos(piece / 2), s = std::sin(piece / 2);
        // For a quarter c and s are 0.7071, which puts the controls at (1.0976, -0.3166) and
        // (1.0976, 0.3166). A negative piece makes s and controlY negative, so the same lines draw
        // the other direction.
        const float controlX = (4 - c) / 3;
        const float controlY = s == 0 ? 0 : (1 - c) * (3 - c) / (3 * s);
        // The piece lies evenly about the x axis, so it is turned to its middle angle.
        const float turn = theta1 + done + piece / 2;
        // The start of a piece is not added, as it is already the last point of the contour.
        fCurrentContour->AddNewCoordinatePoint(place(controlX, -controlY, turn), false, {});
        fCurrentContour->AddNewCoordinatePoint(place(controlX, controlY, turn), false, {});
        fCurrentContour->AddNewCoordinatePoint(place(c, s, turn), true, {});
        done += piece;
    }
}

} // namespace vt
