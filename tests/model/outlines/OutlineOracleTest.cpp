// The outline geometry against fontTools' pens, glyph by glyph, on fonts from
// Debian packages. The fonts are dumped once per build by
// tools/oracle/glyph2json.py into the build folder.
#include "OutlineTestHelpers.h"

#include "model/outlines/MathEx.h"
#include "support/TestPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace vt;

namespace {

struct OracleContour {
    std::unique_ptr<TContour> contour;
    QJsonObject data;
};

struct OracleGlyph {
    QString name;
    std::vector<OracleContour> contours;
};

// The dump of one font, generated when missing or older than the script.
std::vector<OracleGlyph> loadFont(const QString &fontPath, const QStringList &options)
{
    const QString script = test::sourcePath("tools/oracle/glyph2json.py");
    const QByteArray key =
        QCryptographicHash::hash((fontPath + options.join(' ')).toUtf8(), QCryptographicHash::Md5).toHex().left(12);
    const QString cache = test::binaryPath("test-data/outlines/" + QFileInfo(fontPath).completeBaseName() + "-" + key + ".json");
    QByteArray json;
    const QFileInfo cached(cache);
    if (cached.exists() && cached.lastModified() >= QFileInfo(script).lastModified()) {
        QFile f(cache);
        if (f.open(QIODevice::ReadOnly))
            json = f.readAll();
    }
    if (json.isEmpty()) {
        json = test::runOracle("glyph2json.py", QStringList{fontPath} + options, 300000);
        // Written aside and renamed into place: tests running in parallel
        // never read half a file.
        QDir().mkpath(QFileInfo(cache).path());
        QSaveFile f(cache);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(json);
            f.commit();
        }
    }
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const TBezierCurve kind = root.value("kind").toString() == "cubic" ? bcCubicCFF : bcQuadraticTTF;
    std::vector<OracleGlyph> glyphs;
    for (const QJsonValue &g : root.value("glyphs").toArray()) {
        OracleGlyph glyph;
        glyph.name = g.toObject().value("name").toString();
        for (const QJsonValue &c : g.toObject().value("contours").toArray()) {
            OracleContour oc;
            oc.data = c.toObject();
            oc.contour = std::make_unique<TContour>(kind);
            for (const QJsonValue &p : oc.data.value("points").toArray()) {
                const QJsonArray a = p.toArray();
                oc.contour->AddNewPointDouble(a[0].toDouble(), a[1].toDouble(), a[2].toBool());
            }
            glyph.contours.push_back(std::move(oc));
        }
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

struct Seg {
    char type;
    std::vector<TCoordinatePoint> points;

    bool operator==(const Seg &o) const
    {
        if (type != o.type || points.size() != o.points.size())
            return false;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (std::fabs(points[i].X - o.points[i].X) > 1e-9 || std::fabs(points[i].Y - o.points[i].Y) > 1e-9)
                return false;
        return true;
    }
};

QString describe(const std::vector<Seg> &segments)
{
    QString out;
    for (const Seg &s : segments) {
        out += QChar(s.type) + QString("(");
        for (const TCoordinatePoint &p : s.points)
            out += QString("%1,%2 ").arg(p.X).arg(p.Y);
        out += ") ";
    }
    return out;
}

bool zeroLine(const Seg &s)
{
    return s.type == 'L' && s.points[0].IsEqual(s.points[1]);
}

std::vector<Seg> ourSegments(const TContour &c)
{
    std::vector<Seg> out;
    c.IterateSegments([&](const TContourSegment &s, bool &) {
        switch (s.SegmentType) {
        case stLine:
            out.push_back({'L', {s.fPoint1, s.fPoint2}});
            break;
        case stQuadratic:
            out.push_back({'Q', {s.fPoint1, s.fPoint2, s.fPoint3}});
            break;
        case stCubic:
            out.push_back({'C', {s.fPoint1, s.fPoint2, s.fPoint3, s.fPoint4}});
            break;
        default:
            break;
        }
    });
    std::erase_if(out, zeroLine);
    return out;
}

std::vector<Seg> theirSegments(const QJsonObject &c)
{
    std::vector<Seg> out;
    for (const QJsonValue &v : c.value("segments").toArray()) {
        const QJsonArray a = v.toArray();
        Seg s{a[0].toString().at(0).toLatin1(), {}};
        for (int i = 1; i < a.size(); ++i)
            s.points.push_back(CoordinatePoint(a[i].toArray()[0].toDouble(), a[i].toArray()[1].toDouble()));
        out.push_back(s);
    }
    std::erase_if(out, zeroLine);
    return out;
}

// The same segments in the same cyclic order (the two walks start at different points).
bool sameCycle(const std::vector<Seg> &a, const std::vector<Seg> &b)
{
    if (a.size() != b.size())
        return false;
    if (a.empty())
        return true;
    for (std::size_t k = 0; k < b.size(); ++k) {
        if (!(b[k] == a[0]))
            continue;
        bool all = true;
        for (std::size_t i = 0; i < a.size() && all; ++i)
            all = a[i] == b[(k + i) % b.size()];
        if (all)
            return true;
    }
    return false;
}

QString fontPath(const char *which)
{
    return test::systemFont(QString("truetype/dejavu/%1.ttf").arg(which));
}

void checkAgainstPens(const char *which)
{
    const std::vector<OracleGlyph> glyphs = loadFont(fontPath(which), {"--pens"});
    ASSERT_GT(glyphs.size(), 1000u);
    int walkFailures = 0, boxFailures = 0, directionFailures = 0, lengthFailures = 0, contours = 0;
    for (const OracleGlyph &g : glyphs) {
        for (const OracleContour &oc : g.contours) {
            const TContour &c = *oc.contour;
            const QJsonObject &d = oc.data;
            ++contours;
            if (c.Count() > 1) {
                const std::vector<Seg> ours = ourSegments(c), theirs = theirSegments(d);
                if (!sameCycle(ours, theirs) && ++walkFailures <= 3)
                    ADD_FAILURE() << "walk of " << g.name.toStdString() << "\n ours:   " << describe(ours).toStdString()
                                  << "\n theirs: " << describe(theirs).toStdString();
            }
            const QJsonArray ink = d.value("bounds").toArray(), control = d.value("controlBounds").toArray();
            if (!ink.isEmpty()) {
                const TDoubleRect a = c.CalculateVisualBoundingBox(), b = c.CalculateFullBoundingBox();
                const double inkError = std::max({std::fabs(a.Left - ink[0].toDouble()), std::fabs(a.Top - ink[1].toDouble()),
                                                  std::fabs(a.Right - ink[2].toDouble()),
                                                  std::fabs(a.Bottom - ink[3].toDouble())});
                const double controlError =
                    std::max({std::fabs(b.Left - control[0].toDouble()), std::fabs(b.Top - control[1].toDouble()),
                              std::fabs(b.Right - control[2].toDouble()), std::fabs(b.Bottom - control[3].toDouble())});
                if ((inkError > 1e-6 || controlError > 1e-6) && ++boxFailures <= 3)
                    ADD_FAILURE() << "boxes of " << g.name.toStdString() << ": ink off by " << inkError
                                  << ", control off by " << controlError;
            }
            // Direction: fontTools' area is positive for counter-clockwise contours.
            const double area = d.value("area").toDouble();
            if (std::fabs(area) > 1) {
                const TContourDirection expected = area < 0 ? cdClockwise : cdCounterClockwise;
                const TContourDirection actual = c.ContourDirection();
                // A contour that crosses itself has no single direction to agree on.
                if (actual != expected && !c.SelfIntersecting(nullptr) && ++directionFailures <= 3)
                    ADD_FAILURE() << "direction of " << g.name.toStdString() << ": " << int(actual) << ", area " << area;
            }
            const double perimeter = d.value("perimeter").toDouble();
            const double length = c.CalcContourLength();
            if (std::fabs(length - perimeter) > 0.001 * perimeter + 1e-9 && ++lengthFailures <= 3)
                ADD_FAILURE() << "length of " << g.name.toStdString() << ": " << length << " against " << perimeter;
        }
    }
    EXPECT_EQ(walkFailures, 0);
    EXPECT_EQ(boxFailures, 0);
    EXPECT_EQ(directionFailures, 0);
    EXPECT_EQ(lengthFailures, 0);
    EXPECT_GT(contours, 5000);
}

// Distance to a curve on t in [0, 1] given its squared distance d2(t): coarse
// samples, then a golden-section search around the best one. Squared
// distances while searching; the root is taken once at the end.
template <class SquaredDistance>
double searchDistance(const SquaredDistance &d2)
{
    int best = 0;
    double bestValue = d2(0);
    for (int i = 1; i <= 32; ++i) {
        const double v = d2(i / 32.0);
        if (v < bestValue) {
            best = i;
            bestValue = v;
        }
    }
    double lo = std::max(0.0, (best - 1) / 32.0), hi = std::min(1.0, (best + 1) / 32.0);
    const double g = (std::sqrt(5.0) - 1) / 2;
    double a = hi - g * (hi - lo), b = lo + g * (hi - lo), fa = d2(a), fb = d2(b);
    for (int k = 0; k < 40; ++k) {
        if (fa < fb) {
            hi = b;
            b = a;
            fb = fa;
            a = hi - g * (hi - lo);
            fa = d2(a);
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = lo + g * (hi - lo);
            fb = d2(b);
        }
    }
    return std::sqrt(std::min({bestValue, fa, fb, d2(lo), d2(hi), d2(1)}));
}

double distanceToQuadratic(const TBezierQuadratic &q, const TCoordinatePoint &p)
{
    return searchDistance([&](double t) {
        const double u = 1 - t;
        const double x = u * u * q.PointA.X + 2 * u * t * q.PointB.X + t * t * q.PointC.X - p.X;
        const double y = u * u * q.PointA.Y + 2 * u * t * q.PointB.Y + t * t * q.PointC.Y - p.Y;
        return x * x + y * y;
    });
}

double distanceToCubic(const TBezierCubic &c, const TCoordinatePoint &p)
{
    return searchDistance([&](double t) {
        const double u = 1 - t, a = u * u * u, b = 3 * u * u * t, e = 3 * u * t * t, f = t * t * t;
        const double x = a * c.PointA.X + b * c.PointB.X + e * c.PointC.X + f * c.PointD.X - p.X;
        const double y = a * c.PointA.Y + b * c.PointB.Y + e * c.PointC.Y + f * c.PointD.Y - p.Y;
        return x * x + y * y;
    });
}

// A line, quadratic or cubic of an outline as a cubic (lines and quadratics
// raised exactly) with its control box, for distance queries.
struct OracleCurve {
    TBezierCubic c;
    TDoubleRect box;
    bool virtualStart = false;

    explicit OracleCurve(const TContourSegment &s)
        : c(s.SegmentType == stCubic       ? s.Cubic()
            : s.SegmentType == stQuadratic ? QuadraticToCubic(s.fPoint1, s.fPoint2, s.fPoint3)
                                           : TBezierCubic{s.fPoint1, TIntersecting::PointBetweenEx(s.fPoint1, s.fPoint2, 1 / 3.0),
                                                          TIntersecting::PointBetweenEx(s.fPoint1, s.fPoint2, 2 / 3.0),
                                                          s.fPoint2}),
          virtualStart(s.FirstPointVirtual())
    {
        box.Left = std::min({c.PointA.X, c.PointB.X, c.PointC.X, c.PointD.X});
        box.Right = std::max({c.PointA.X, c.PointB.X, c.PointC.X, c.PointD.X});
        box.Top = std::min({c.PointA.Y, c.PointB.Y, c.PointC.Y, c.PointD.Y});
        box.Bottom = std::max({c.PointA.Y, c.PointB.Y, c.PointC.Y, c.PointD.Y});
    }
    static bool kept(const TContourSegment &s)
    {
        return s.SegmentType == stLine || s.SegmentType == stQuadratic || s.SegmentType == stCubic;
    }
    TCoordinatePoint at(double t) const { return CubicPointAt(c, t); }
    // The first control point apart from the start, and from the end: the
    // directions in which the curve leaves and arrives.
    TCoordinatePoint leaving() const
    {
        return !c.PointB.IsEqual(c.PointA) ? c.PointB : !c.PointC.IsEqual(c.PointA) ? c.PointC : c.PointD;
    }
    TCoordinatePoint arriving() const
    {
        return !c.PointC.IsEqual(c.PointD) ? c.PointC : !c.PointB.IsEqual(c.PointD) ? c.PointB : c.PointA;
    }
    // No point of the curve is nearer than this.
    double boxDistance(const TCoordinatePoint &p) const
    {
        const double dx = std::max({box.Left - p.X, 0.0, p.X - box.Right});
        const double dy = std::max({box.Top - p.Y, 0.0, p.Y - box.Bottom});
        return std::hypot(dx, dy);
    }
};

double distanceToCurves(const std::vector<OracleCurve> &curves, const TCoordinatePoint &p)
{
    double best = std::numeric_limits<double>::infinity();
    for (const OracleCurve &c : curves)
        if (c.boxDistance(p) < best)
            best = std::min(best, distanceToCubic(c.c, p));
    return best;
}

// The outline reaches a local extreme in x or in y at the on-curve point p
// between the curves in and out: with a real turn, that is both sides turn
// back (a smooth extreme), or neither goes beyond p, one turns back and the
// tangents meet at a corner; and no handle leads beyond p. The middle of a
// straight edge, and the end of a straight edge that runs on into a curve
// without a bend, are no extremes.
bool isOnCurveExtreme(const OracleCurve &in, const OracleCurve &out)
{
    const double eps = 1e-6;
    const TCoordinatePoint a = in.at(0.75), p = out.c.PointA, b = out.at(0.25);
    const TCoordinatePoint t1 = in.arriving(), t2 = out.leaving();
    const double turn = std::fabs(std::remainder(std::atan2(t2.Y - p.Y, t2.X - p.X) - std::atan2(p.Y - t1.Y, p.X - t1.X),
                                                 2 * M_PI));
    const bool corner = turn > 10 * M_PI / 180;
    // The tangents must not lead beyond p either: a curve whose handle
    // overshoots p has its extreme elsewhere.
    auto extreme = [&](double va, double vp, double vb, double vt1, double vt2) {
        for (const double sign : {1.0, -1.0}) {
            // Beyond p in the direction of sign: none may be; how many turn back.
            const double da = sign * (va - vp), db = sign * (vb - vp), d1 = sign * (vt1 - vp), d2 = sign * (vt2 - vp);
            if (da > eps || db > eps || d1 > eps || d2 > eps)
                continue;
            const int back = (da < -eps) + (db < -eps);
            if (back == 2 || (back == 1 && corner))
                return true;
        }
        return false;
    };
    return extreme(a.X, p.X, b.X, t1.X, t2.X) || extreme(a.Y, p.Y, b.Y, t1.Y, t2.Y);
}

} // namespace

TEST(OutlineOracle, DejaVuSansAgainstPens)
{
    checkAgainstPens("DejaVuSans");
}

TEST(OutlineOracle, DejaVuSerifAgainstPens)
{
    checkAgainstPens("DejaVuSerif");
}

// Our SVG path text of every glyph, read back by fontTools' SVG path parser,
// gives the rounded points of the outline in order.
TEST(OutlineOracle, SvgPathTextParsesBack)
{
    const std::vector<OracleGlyph> glyphs = loadFont(fontPath("DejaVuSans"), {"--pens"});
    QByteArray lines;
    std::vector<std::vector<qint64>> expected;
    for (const OracleGlyph &g : glyphs) {
        QString d;
        std::vector<qint64> coordinates;
        for (const OracleContour &oc : g.contours) {
            const QString path = oc.contour->ToPath(false);
            if (path.isEmpty())
                continue;
            d += (d.isEmpty() ? "" : " ") + path;
            bool first = true;
            oc.contour->IterateSegments([&](const TContourSegment &s, bool &) {
                TContourSegment r = s;
                r.RoundAllIncludingVirtual();
                const TCoordinatePoint pts[4] = {r.fPoint1, r.fPoint2, r.fPoint3, r.fPoint4};
                const int k = s.SegmentType == stPoint ? 1 : s.SegmentType == stLine ? 2 : s.SegmentType == stQuadratic ? 3 : 4;
                for (int i = first ? 0 : 1; i < k; ++i) {
                    coordinates.push_back(qint64(pts[i].X));
                    coordinates.push_back(qint64(pts[i].Y));
                }
                first = false;
            });
        }
        lines += d.toUtf8() + "\n";
        expected.push_back(coordinates);
    }
    const QString input = test::binaryPath("test-data/outlines/DejaVuSans-paths.txt");
    QDir().mkpath(QFileInfo(input).path());
    QFile f(input);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines);
    f.close();
    const QByteArray code = R"(
import json, sys
from fontTools.pens.recordingPen import RecordingPen
from fontTools.svgLib.path import parse_path
out = []
for line in open(sys.argv[1]).read().split("\n")[:-1]:
    pen = RecordingPen()
    parse_path(line, pen)
    out.append([v for op, args in pen.value for pt in args for v in pt])
json.dump(out, sys.stdout)
)";
    const QJsonArray parsed = QJsonDocument::fromJson(test::runOraclePython(code, {input})).array();
    ASSERT_EQ(std::size_t(parsed.size()), expected.size());
    int failures = 0;
    for (std::size_t g = 0; g < expected.size(); ++g) {
        const QJsonArray values = parsed[qsizetype(g)].toArray();
        bool same = std::size_t(values.size()) == expected[g].size();
        for (qsizetype i = 0; same && i < values.size(); ++i)
            same = values[i].toDouble() == double(expected[g][std::size_t(i)]);
        if (!same && ++failures <= 3)
            ADD_FAILURE() << glyphs[g].name.toStdString() << ": the path text does not read back";
    }
    EXPECT_EQ(failures, 0);
}

// The optimizer at tolerance 2 with forced extremes over every glyph of a
// font: no point is added, on-curve extremes stay, and the new outline stays
// within tolerance + 0.5 at dense samples.
namespace {

void checkOptimizer(const std::vector<OracleGlyph> &glyphs, TBezierCurve aKind)
{
    const double tolerance = 2;
    ASSERT_GT(glyphs.size(), 500u);
    int added = 0, lostExtremes = 0, strayed = 0, extremes = 0;
    long before = 0, after = 0;
    double worst = 0;
    for (const OracleGlyph &g : glyphs) {
        for (const OracleContour &oc : g.contours) {
            const TContour &original = *oc.contour;
            ASSERT_EQ(original.BezierCurve(), aKind);
            if (original.Count() < 2)
                continue;
            TContour optimized(aKind);
            optimized.Assign(original);
            optimized.OptimizeContour(tolerance, true);
            before += original.Count();
            after += optimized.Count();
            if (optimized.Count() > original.Count() && ++added <= 3)
                ADD_FAILURE() << g.name.toStdString() << ": " << original.Count() << " points became " << optimized.Count();
            std::vector<OracleCurve> curves;
            original.IterateSegments([&](const TContourSegment &s, bool &) {
                if (OracleCurve::kept(s))
                    curves.push_back(OracleCurve(s));
            });
            // On-curve extremes: explicit on-curve points where the outline
            // turns back in x or in y.
            for (std::size_t k = 0; k < curves.size(); ++k) {
                const OracleCurve &in = curves[(k + curves.size() - 1) % curves.size()], &out = curves[k];
                if (out.virtualStart || !isOnCurveExtreme(in, out))
                    continue;
                ++extremes;
                const TCoordinatePoint c = out.c.PointA;
                // Two on-curve points a unit or two apart may become one
                // between them, on the same level.
                const bool kept = std::any_of(optimized.begin(), optimized.end(), [&](const TTrueTypePoint *q) {
                    const double d = TIntersecting::DistanceBetweenPoints(q->Coordinate, c);
                    return q->OnCurve &&
                           (d <= 0.5 || (d <= tolerance && (std::fabs(q->Coordinate.X - c.X) <= 0.5 ||
                                                            std::fabs(q->Coordinate.Y - c.Y) <= 0.5)));
                });
                if (!kept && ++lostExtremes <= 3)
                    ADD_FAILURE() << g.name.toStdString() << ": the extreme " << c.X << "," << c.Y << " is gone";
            }
            // Dense samples of the new outline against the old one.
            optimized.IterateSegments([&](const TContourSegment &s, bool &) {
                if (!OracleCurve::kept(s))
                    return;
                const OracleCurve piece(s);
                for (int i = 0; i <= 16; ++i) {
                    const TCoordinatePoint p = piece.at(i / 16.0);
                    const double d = distanceToCurves(curves, p);
                    worst = std::max(worst, d);
                    if (d > tolerance + 0.5 && ++strayed <= 3)
                        ADD_FAILURE() << g.name.toStdString() << ": the optimized outline strays " << d << " at " << p.X
                                      << "," << p.Y;
                }
            });
        }
    }
    std::cout << "points: " << before << " before, " << after << " after; " << extremes
              << " on-curve extremes; largest distance " << worst << "\n";
    EXPECT_EQ(added, 0);
    EXPECT_EQ(lostExtremes, 0);
    EXPECT_EQ(strayed, 0);
    EXPECT_GT(extremes, 5000);
    EXPECT_LT(double(after), 0.95 * double(before)); // the optimizer does remove points
}

} // namespace

// The quadratic pass.
TEST(OutlineOracle, OptimizerOnDejaVuSans)
{
    checkOptimizer(loadFont(fontPath("DejaVuSans"), {"--pens"}), bcQuadraticTTF);
}

// The cubic pass, on a PostScript-flavoured font.
TEST(OutlineOracle, OptimizerOnNimbusSans)
{
    checkOptimizer(loadFont(test::systemFont("opentype/urw-base35/NimbusSans-Regular.otf"), {"--cu2qu", "0.5"}),
                   bcCubicCFF);
}

// The quadratic pieces that replace each cubic of a font's glyphs (all, or
// the one named) at the given tolerance, sampled at `samples` + 1 points of
// every cubic: each must lie within the tolerance of its pieces.
struct CubicConversionCheck {
    long ours = 0, theirs = 0;
    int outside = 0;
    double worst = 0;
};

CubicConversionCheck checkCubicToQuadratic(const std::vector<OracleGlyph> &glyphs, double tolerance, int samples,
                                           const QString &onlyGlyph = {})
{
    CubicConversionCheck r;
    for (const OracleGlyph &g : glyphs) {
        if (!onlyGlyph.isEmpty() && g.name != onlyGlyph)
            continue;
        for (const OracleContour &oc : g.contours) {
            const TContour &c = *oc.contour;
            r.theirs += oc.data.value("cu2quPoints").toInt();
            TContour converted(bcCubicCFF);
            converted.Assign(c);
            converted.SetBezierCurve(bcQuadraticTTF, tolerance);
            r.ours += converted.Count();
            // Each cubic segment against the quadratic pieces that replace it.
            c.IterateSegments([&](const TContourSegment &s, bool &) {
                if (s.SegmentType != stCubic)
                    return;
                const TBezierCubic cubic = s.Cubic();
                TContour pieces(bcQuadraticTTF);
                CubicToQuadratics(pieces, cubic, tolerance);
                pieces.AddNewCoordinatePoint(cubic.PointD, true, {});
                pieces.SetClosed(false);
                std::vector<TBezierQuadratic> qs;
                std::vector<TLineDouble> lines;
                pieces.IterateSegments([&](const TContourSegment &p, bool &) {
                    if (p.SegmentType == stQuadratic)
                        qs.push_back(p.Quadratic());
                    else if (p.SegmentType == stLine)
                        lines.push_back(p.ToLine());
                });
                for (int i = 0; i <= samples; ++i) {
                    const TCoordinatePoint p = CubicPointAt(cubic, double(i) / samples);
                    double best = 1e9;
                    for (const TBezierQuadratic &q : qs)
                        best = std::min(best, distanceToQuadratic(q, p));
                    for (const TLineDouble &l : lines)
                        best = std::min(best, TIntersecting::DistancePointToLineEx(p, l));
                    r.worst = std::max(r.worst, best);
                    if (best > tolerance + 1e-6 && ++r.outside <= 3)
                        ADD_FAILURE() << g.name.toStdString() << ": the cubic (" << cubic.PointA.X << ","
                                      << cubic.PointA.Y << " " << cubic.PointB.X << "," << cubic.PointB.Y << " "
                                      << cubic.PointC.X << "," << cubic.PointC.Y << " " << cubic.PointD.X << ","
                                      << cubic.PointD.Y << ") lies " << best << " from its quadratics at t = "
                                      << double(i) / samples;
                }
            });
        }
    }
    return r;
}

std::vector<OracleGlyph> loadCubicFont(const QString &fontPath)
{
    return loadFont(fontPath, {"--cu2qu", "0.5"});
}

TEST(OutlineOracle, CubicToQuadraticAgainstCu2qu)
{
    const std::vector<OracleGlyph> glyphs =
        loadCubicFont(test::systemFont("opentype/urw-base35/NimbusSans-Regular.otf"));
    ASSERT_GT(glyphs.size(), 500u);
    const CubicConversionCheck r = checkCubicToQuadratic(glyphs, 0.5, 40);
    RecordProperty("OurPoints", int(r.ours));
    RecordProperty("Cu2quPoints", int(r.theirs));
    std::cout << "points: ours " << r.ours << ", cu2qu " << r.theirs << " (" << double(r.ours) / double(r.theirs)
              << "x); largest sampled deviation " << r.worst << "\n";
    EXPECT_EQ(r.outside, 0);
    EXPECT_LE(double(r.ours), 1.25 * double(r.theirs));
}

// A fit that passes at every sample the conversion takes may still bulge past
// the tolerance between two of them (glyph "q" of NimbusRoman-Regular did, by
// 0.0004); dense samples of the cubic find that. With VT_CU2QU_ORACLE_FULL set,
// every glyph of every fonts-urw-base35 face.
TEST(OutlineOracle, CubicToQuadraticStaysWithinToleranceBetweenSamples)
{
    const bool full = qEnvironmentVariableIsSet("VT_CU2QU_ORACLE_FULL");
    QStringList fonts{test::systemFont("opentype/urw-base35/NimbusRoman-Regular.otf")};
    if (full) {
        fonts.clear();
        const QDir folder(test::systemFont("opentype/urw-base35"));
        for (const QString &name : folder.entryList({"*.otf"}, QDir::Files, QDir::Name))
            fonts << folder.filePath(name);
    }
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString &font : fonts) {
        SCOPED_TRACE(font.toStdString());
        const std::vector<OracleGlyph> glyphs = loadCubicFont(font);
        ASSERT_FALSE(glyphs.empty());
        const CubicConversionCheck r = checkCubicToQuadratic(glyphs, 0.5, full ? 400 : 2000, full ? QString() : "q");
        EXPECT_GT(r.ours, 0);
        EXPECT_EQ(r.outside, 0);
        if (full)
            std::cout << QFileInfo(font).fileName().toStdString() << ": largest sampled deviation " << r.worst
                      << ", points ours " << r.ours << ", cu2qu " << r.theirs << "\n";
    }
}
