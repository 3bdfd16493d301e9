// The hottest loops of the outline model over all glyphs of real fonts: the
// segment walk, the ink bounding box and the cubic-to-quadratic conversion.
// The fonts are read through tools/oracle/glyph2json.py (Debian's fontTools);
// the conversion benchmark also runs tools/bench_cu2qu.py on the same font and
// reports fontTools' cu2qu time per pass as the counter peer_cu2qu_ms.
#include "model/outlines/Contour.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

using namespace vt;

namespace {

const char *const kQuadraticFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char *const kCubicFont = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";

// Blocks for up to 300000 ms (five minutes) and returns only what the script wrote to standard
// output. The exit code is not looked at, so callers see a failed start as empty bytes.
QByteArray runPython(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), arguments);
    p.waitForFinished(300000);
    return p.readAllStandardOutput();
}

using Contours = std::vector<std::unique_ptr<TContour>>;

// Reads each font once per process and keeps its contours in one flat list, without glyph
// boundaries. The benchmark library may call a function several times while it settles the
// iteration count, and the cache spares those calls the Python run. The returned reference stays
// valid because a std::map does not move its entries when others are added.
const Contours &contoursOf(const char *font)
{
    static std::map<std::string, Contours> cache;
    // The key is a std::string, so fonts are matched by the text of the path, not by pointer. An
    // entry that stayed empty is read again on the next call.
    Contours &contours = cache[font];
    if (!contours.empty())
        return contours;
    const QByteArray json =
        runPython({QStringLiteral(VT_SOURCE_DIR "/tools/oracle/glyph2json.py"), QString::fromLatin1(font)});
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    // Any kind other than "cubic", an absent one included, is taken as quadratic.
    const TBezierCurve kind = root.value("kind").toString() == "cubic" ? bcCubicCFF : bcQuadraticTTF;
    for (const QJsonValue &g : root.value("glyphs").toArray()) {
        for (const QJsonValue &c : g.toObject().value("contours").toArray()) {
            auto contour = std::make_unique<TContour>(kind);
            for (const QJsonValue &p : c.toObject().value("points").toArray()) {
                const QJsonArray a = p.toArray();
                contour->AddNewPointDouble(a[0].toDouble(), a[1].toDouble(), a[2].toBool());
            }
            contours.push_back(std::move(contour));
        }
    }
    return contours;
}

void BM_SegmentWalk(benchmark::State &state, const char *font)
{
    const Contours &contours = contoursOf(font);
    // Runs on over all iterations, as the rate counter divides the total by the elapsed time: 10
    // passes over 500 segments count 5000.
    long segments = 0;
    for (auto _ : state) {
        double sum = 0;
        for (const auto &c : contours)
            c->IterateSegments([&](const TContourSegment &s, bool &) {
                // The sum has no meaning of its own; it gives the walk a result that DoNotOptimize
                // can keep alive.
                sum += s.fPoint1.X;
                ++segments;
            });
        benchmark::DoNotOptimize(sum);
    }
    state.counters["contours"] = double(contours.size());
    state.counters["segments/s"] = benchmark::Counter(double(segments), benchmark::Counter::kIsRate);
}

void BM_InkBoundingBox(benchmark::State &state, const char *font)
{
    const Contours &contours = contoursOf(font);
    for (auto _ : state) {
        double sum = 0;
        for (const auto &c : contours)
            sum += c->CalculateVisualBoundingBox().Bottom;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["contours"] = double(contours.size());
}

void BM_ControlBoundingBox(benchmark::State &state, const char *font)
{
    const Contours &contours = contoursOf(font);
    for (auto _ : state) {
        double sum = 0;
        for (const auto &c : contours)
            sum += c->CalculateFullBoundingBox().Bottom;
        benchmark::DoNotOptimize(sum);
    }
}

// Includes copying each contour (the conversion works in place).
void BM_CubicToQuadratic(benchmark::State &state)
{
    const Contours &contours = contoursOf(kCubicFont);
    // Runs before the timed loop. The "0.5" is the same tolerance that SetBezierCurve gets below;
    // change both together, or the two times no longer compare.
    const QByteArray peer =
        runPython({QStringLiteral(VT_SOURCE_DIR "/tools/bench_cu2qu.py"), QString::fromLatin1(kCubicFont), "0.5"});
    long points = 0;
    for (auto _ : state) {
        // Reset on each pass, so the counter holds the points of one pass however many iterations
        // run.
        points = 0;
        for (const auto &c : contours) {
            // A fresh copy keeps the cached contours cubic; converting those directly would leave
            // later passes with nothing but quadratic input.
            TContour copy(bcCubicCFF);
            copy.Assign(*c);
            copy.SetBezierCurve(bcQuadraticTTF, 0.5);
            points += copy.Count();
        }
    }
    state.counters["points"] = double(points);
    state.counters["peer_cu2qu_ms"] = peer.split(' ').value(0).toDouble();
    state.SetLabel(QString::fromUtf8(peer).trimmed().prepend("fontTools cu2qu: ").toStdString());
}

} // namespace

BENCHMARK_CAPTURE(BM_SegmentWalk, DejaVuSans, kQuadraticFont)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SegmentWalk, NimbusSans, kCubicFont)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InkBoundingBox, DejaVuSans, kQuadraticFont)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_InkBoundingBox, NimbusSans, kCubicFont)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ControlBoundingBox, DejaVuSans, kQuadraticFont)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CubicToQuadratic)->Unit(benchmark::kMillisecond);
