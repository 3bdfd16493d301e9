// Overlap removal (union) over overlapping outlines: glyphs of DejaVu Sans
// (TrueType) and of Z003 (CFF, script capitals with many near-tangent curves)
// laid over offset and rotated copies of other glyphs, whole self-overlapping
// glyphs and stars, made by tools/oracle/boolean_fixtures.py. The benchmark also runs
// tools/bench_boolean.py, which unites the same outlines with
// python3-booleanoperations and with FontForge's removeOverlap, and reports
// their times per pass as the counters peer_booleanoperations_ms and
// peer_fontforge_ms.
#include "model/outlines/ContourMSIManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <vector>

using namespace vt;

namespace {

const char *const kFonts[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/opentype/urw-base35/Z003-MediumItalic.otf"};
const char *const kCount = "240";

QByteArray runPython(const QStringList &arguments)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), arguments);
    p.waitForFinished(600000);
    return p.readAllStandardOutput();
}

struct Fixture {
    TBezierCurve kind = bcQuadraticTTF;
    std::vector<std::unique_ptr<TContour>> contours;
};

const std::vector<Fixture> &fixtures(int aFont)
{
    static std::vector<Fixture> sets[std::size(kFonts)];
    std::vector<Fixture> &all = sets[aFont];
    if (!all.empty())
        return all;
    const QByteArray json = runPython({QStringLiteral(VT_SOURCE_DIR "/tools/oracle/boolean_fixtures.py"),
                                       QStringLiteral("make"), QString::fromLatin1(kFonts[aFont]),
                                       QString::fromLatin1(kCount)});
    for (const QJsonValue &v : QJsonDocument::fromJson(json).object().value("fixtures").toArray()) {
        Fixture f;
        f.kind = v.toObject().value("kind").toString() == "cubic" ? bcCubicCFF : bcQuadraticTTF;
        for (const QJsonValue &c : v.toObject().value("contours").toArray()) {
            auto contour = std::make_unique<TContour>(f.kind);
            for (const QJsonValue &p : c.toArray()) {
                const QJsonArray a = p.toArray();
                contour->AddNewPointDouble(a[0].toDouble(), a[1].toDouble(), a[2].toBool());
            }
            f.contours.push_back(std::move(contour));
        }
        all.push_back(std::move(f));
    }
    return all;
}

double peerMs(const QByteArray &aReport, const char *aTool)
{
    for (const QByteArray &line : aReport.split('\n'))
        if (line.startsWith(aTool))
            return line.split(' ').value(1).toDouble();
    return 0;
}

// Includes copying the source contours (the operation removes redundant
// points of its source in place).
void BM_UnionOfOverlappingGlyphs(benchmark::State &state)
{
    const int font = int(state.range(0));
    const std::vector<Fixture> &all = fixtures(font);
    const QByteArray peer = runPython({QStringLiteral(VT_SOURCE_DIR "/tools/bench_boolean.py"),
                                       QString::fromLatin1(kFonts[font]), QString::fromLatin1(kCount),
                                       QStringLiteral("3")});
    long results = 0;
    long failures = 0;
    for (auto _ : state) {
        results = failures = 0;
        for (const Fixture &f : all) {
            TOutlineContours source;
            for (const auto &c : f.contours)
                source.AddDuplicateFrom(*c);
            TContourMSIManager manager(f.kind, 0);
            try {
                if (manager.OverlapAdd(source, opUnion))
                    results += manager.OutlineContours.Count();
                else
                    ++failures;
            } catch (const Exception &) {
                ++failures;
            }
        }
    }
    state.counters["fixtures"] = double(all.size());
    state.counters["contours"] = double(results);
    state.counters["failures"] = double(failures);
    state.counters["peer_booleanoperations_ms"] = peerMs(peer, "booleanOperations");
    state.counters["peer_fontforge_ms"] = peerMs(peer, "fontforge");
}

} // namespace

// Argument: 0 DejaVu Sans, 1 Z003.
BENCHMARK(BM_UnionOfOverlappingGlyphs)->DenseRange(0, int(std::size(kFonts)) - 1)->Unit(benchmark::kMillisecond);
