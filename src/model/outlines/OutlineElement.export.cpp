// Elements drawn into painter paths and written as GLIF lines.
#include "model/outlines/OutlineElement.h"

#include "model/outlines/OutlineElements.h"

#include "framework/Format.h"
#include "model/vocabulary/FontDataTypes.names.h"
#include "model/vocabulary/FontDataTypes.single.h"

namespace vt {

namespace {

// Painter paths hold single-precision points, like the platform's path data.
QPointF mapped(const TCM &aMatrix, const TCoordinatePoint &aPoint)
{
    // The transform runs on the full coordinates and only its result is narrowed, so rounding to
    // single precision happens once, in painter units.
    const TCoordinatePoint p = MatrixTransformPoint(aMatrix, aPoint);
    return QPointF(SinglePrecision(p.X), SinglePrecision(p.Y));
}

// A quadratic contour is emitted from its end towards its first point.
void addQuadratic(QPainterPath &aPath, const TContour &aContour, const TCM &aMatrix)
{
    const int n = aContour.Count();
    auto point = [&](int i) { return aContour.RealPoint(i)->Coordinate; };
    auto on = [&](int i) { return aContour.RealPoint(i)->OnCurve; };
    TCoordinatePoint start;
    int k = n - 1;
    // The start must be an on-curve position. An on-curve last point is used up here; otherwise
    // the start is point 0, or the implied midpoint of two off-curve ends, and the walk still
    // begins at n - 1.
    if (on(n - 1)) {
        start = point(n - 1);
        k = n - 2;
    } else if (on(0)) {
        start = point(0);
    } else {
        start = MidPoint(point(0), point(n - 1));
    }
    aPath.moveTo(mapped(aMatrix, start));
    while (k >= 0) {
        if (on(k)) {
            aPath.lineTo(mapped(aMatrix, point(k)));
            --k;
            continue;
        }
        const TCoordinatePoint control = point(k);
        const int before = k - 1;
        TCoordinatePoint end;
        // Two off-curve neighbours imply an on-curve point halfway, and then only one index is
        // used up. At k = 0 this reads index -1, which has to wrap to the last point: three
        // off-curve points give three curves, the last one ending at the midpoint of 0 and 2,
        // where the path began.
        if (on(before)) {
            end = point(before);
            k -= 2;
        } else {
            end = MidPoint(control, point(before));
            k -= 1;
        }
        aPath.quadTo(mapped(aMatrix, control), mapped(aMatrix, end));
    }
}

// A cubic contour is emitted forwards.
void addCubic(QPainterPath &aPath, const TContour &aContour, const TCM &aMatrix)
{
    const int n = aContour.Count();
    auto point = [&](int i) { return mapped(aMatrix, aContour.RealPoint(i)->Coordinate); };
    auto on = [&](int i) { return aContour.RealPoint(i)->OnCurve; };
    int c = 0;
    // When point 0 is off-curve it is the second control of a curve ending at point 1, or the
    // first control of a curve leaving the last point.
    if (on(0)) {
        aPath.moveTo(point(0));
        c = 1;
    } else if (on(1)) {
        aPath.moveTo(point(1));
        c = 2;
    } else {
        aPath.moveTo(point(n - 1));
    }
    while (c < n) {
        if (on(c)) {
            aPath.lineTo(point(c));
            ++c;
            continue;
        }
        // Indexes past the end wrap round to close the contour: with on, off, off, on, off, off
        // the second curve takes points 4, 5 and 6, and 6 is point 0 again.
        aPath.cubicTo(point(c), point(c + 1), point(c + 2));
        c += 3;
    }
}

QString pointType(const TContour &aContour, int aIndex)
{
    const TTrueTypePoint *p = aContour[aIndex];
    if (!p->OnCurve)
        return QString();
    // Tested before the predecessor, because the predecessor of index 0 is the contour's last
    // point, which an open contour does not join to its first.
    if (aIndex == 0 && !aContour.Closed())
        return QStringLiteral(" type=\"move\"");
    if (aContour.RealPoint(aIndex - 1)->OnCurve)
        return QStringLiteral(" type=\"line\"");
    return aContour.BezierCurve() == bcCubicCFF ? QStringLiteral(" type=\"curve\"") : QStringLiteral(" type=\"qcurve\"");
}

} // namespace

void TOutlinePath::AddToPath(QPainterPath &aPathDataClosed, QPainterPath &aPathDataOpen,
                             const TOutlineDrawOptions &aOutlineDrawOptions, const TCM &aMatrix) const
{
    const TContour &contour = fContour;
    if (contour.Count() == 0)
        return;
    // An open contour drawn with ocmClose goes to the closed path and gets a closing line below.
    const bool open = !contour.Closed() && aOutlineDrawOptions.OpenContourMode != ocmClose;
    QPainterPath &path = open ? aPathDataOpen : aPathDataClosed;
    // Handled apart, so that both emitters can count on at least two points.
    if (contour.Count() == 1) {
        path.moveTo(mapped(aMatrix, contour[0]->Coordinate));
        path.lineTo(mapped(aMatrix, contour[0]->Coordinate));
    } else if (contour.BezierCurve() == bcQuadraticTTF) {
        addQuadratic(path, contour, aMatrix);
    } else {
        addCubic(path, contour, aMatrix);
    }
    if (!open)
        path.closeSubpath();
}

void TOutlineComponent::AddToPath(QPainterPath &aPathDataClosed, QPainterPath &aPathDataOpen,
                                  const TOutlineDrawOptions &aOutlineDrawOptions, const TCM &aMatrix) const
{
    // The copy already carries the member's transform, so aMatrix is applied once, to its paths.
    // The temporary owns the copy and frees it after the call.
    decomposedCopy(true)->AddToPath(aPathDataClosed, aPathDataOpen, aOutlineDrawOptions, aMatrix);
}

void TOutlinePath::ExportToUFO(QStringList &aOutput) const
{
    aOutput.append(QStringLiteral("    <contour>"));
    for (int i = 0; i < fContour.Count(); ++i) {
        const TCoordinatePoint &c = fContour.Items(i)->Coordinate;
        aOutput.append(QStringLiteral("      <point x=\"%1\" y=\"%2\"%3/>")
                           .arg(RoundToInt(c.X))
                           .arg(RoundToInt(c.Y))
                           .arg(pointType(fContour, i)));
    }
    aOutput.append(QStringLiteral("    </contour>"));
}

void TOutlineComponent::ExportToUFO(QStringList &aOutput) const
{
    const TCompositeMember &m = fCompositeMember;
    QString attributes;
    // Each format starts with %s, which takes the attributes gathered so far, so the string grows
    // in call order. Neutral values are left out: an xScale of 0.5 and an offsetX of 10.4 alone
    // give xScale 0.5 and xOffset 10.
    auto addScale = [&](const char *aFormat, double aValue, double aNeutral) {
        if (!SameValueFine(aValue, aNeutral))
            attributes = Format(QString::fromLatin1(aFormat), {attributes, aValue});
    };
    auto addOffset = [&](const char *aFormat, double aValue) {
        // Rounded before the test, so an offset of 0.3 writes no attribute.
        const qint64 v = RoundToInt(aValue);
        if (v != 0)
            attributes = Format(QString::fromLatin1(aFormat), {attributes, v});
    };
    addScale("%s xScale=\"%g\"", m.xScale, 1);
    addScale("%s xyScale=\"%g\"", m.scale01, 0);
    addScale("%s yxScale=\"%g\"", m.scale10, 0);
    addScale("%s yScale=\"%g\"", m.yScale, 1);
    addOffset("%s xOffset=\"%d\"", m.offsetX);
    addOffset("%s yOffset=\"%d\"", m.offsetY);
    aOutput.append(Format(QStringLiteral("  <component base=\"%s\"%s/>"), {XmlEscape(m.GlyphName()), attributes}));
}

} // namespace vt
