// Union and intersection of overlapping DejaVu glyphs (and self-overlapping
// stars) checked by tools/oracle/boolean_fixtures.py with fontTools' pens:
// fills by winding rule on a sample grid, areas and contour directions. The
// fixtures are made at test time; one Python call makes them, one checks all
// results. A failing fixture is printed in full so that it can be kept.
#include "model/outlines/ContourMSIManager.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vt;

namespace {

void contoursFrom(const QJsonArray &aContours, TBezierCurve aKind, TOutlineContours &out)
{
    for (const QJsonValue &c : aContours) {
        auto contour = std::make_unique<TContour>(aKind);
        for (const QJsonValue &p : c.toArray()) {
            const QJsonArray a = p.toArray();
            contour->AddNewPointDouble(a[0].toDouble(), a[1].toDouble(), a[2].toBool());
        }
        out.Add(contour.release());
    }
}

QJsonArray toJson(const TOutlineContours &aContours)
{
    QJsonArray out;
    for (int i = 0; i < aContours.Count(); ++i) {
        QJsonArray pts;
        for (const TTrueTypePoint *p : *aContours.Items(i))
            pts.append(QJsonArray{p->Coordinate.X, p->Coordinate.Y, p->OnCurve});
        out.append(pts);
    }
    return out;
}

// Runs one operation; the error text when it raised or reported false.
QString runOperation(const QJsonArray &aContours, TBezierCurve aKind, TMSIOperation aOperation, QJsonArray &aResult)
{
    TOutlineContours source;
    contoursFrom(aContours, aKind, source);
    TContourMSIManager manager(aKind, 0);
    try {
        if (!manager.OverlapAdd(source, aOperation))
            return QStringLiteral("the operation reported false");
    } catch (const Exception &e) {
        return e.Message();
    }
    aResult = toJson(manager.OutlineContours);
    return {};
}

// Runs union and intersection on every fixture and has the oracle check the
// results; each failure is reported with its fixture.
void runAndCheck(const QByteArray &aFixturesJson, const QString &aTag)
{
    const QJsonArray fixtures = QJsonDocument::fromJson(aFixturesJson).object().value("fixtures").toArray();
    ASSERT_FALSE(fixtures.isEmpty());

    QJsonArray results;
    for (const QJsonValue &v : fixtures) {
        const QJsonObject f = v.toObject();
        const TBezierCurve kind = f.value("kind").toString() == "cubic" ? bcCubicCFF : bcQuadraticTTF;
        const QJsonArray contours = f.value("contours").toArray();
        QJsonObject r{{"name", f.value("name")}};
        QJsonArray united, common;
        QString error = runOperation(contours, kind, opUnion, united);
        if (error.isEmpty()) {
            error = runOperation(contours, kind, opIntersection, common);
            if (!error.isEmpty())
                error = "intersection: " + error;
        } else {
            error = "union: " + error;
        }
        r.insert("union", united);
        r.insert("intersection", common);
        if (!error.isEmpty())
            r.insert("error", error);
        results.append(r);
    }

    const QString dir = test::binaryPath("test-data/boolean");
    QDir().mkpath(dir);
    const QString fixturesPath = dir + "/" + aTag + "-fixtures.json";
    const QString resultsPath = dir + "/" + aTag + "-results.json";
    {
        QFile f(fixturesPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(aFixturesJson);
        QFile r(resultsPath);
        ASSERT_TRUE(r.open(QIODevice::WriteOnly));
        r.write(QJsonDocument(QJsonObject{{"results", results}}).toJson(QJsonDocument::Compact));
    }
    const QJsonObject report =
        QJsonDocument::fromJson(test::runOracle("boolean_fixtures.py", {"check", fixturesPath, resultsPath})).object();
    EXPECT_EQ(report.value("checked").toInt(), fixtures.size());
    const QJsonArray failures = report.value("failures").toArray();
    for (const QJsonValue &v : failures) {
        const QJsonObject f = v.toObject();
        QStringList reasons;
        for (const QJsonValue &r : f.value("reasons").toArray())
            reasons << r.toString();
        ADD_FAILURE() << f.value("name").toString().toStdString() << ": " << reasons.join("; ").toStdString() << "\n"
                      << QJsonDocument(f.value("fixture").toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
    EXPECT_EQ(failures.size(), 0) << "of " << fixtures.size() << " fixtures";
}

QByteArray readFile(const QString &aPath)
{
    QFile f(aPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

TEST(BooleanOracleTest, UnionAndIntersectionOfOverlappingGlyphs)
{
    // VT_BOOLEAN_ORACLE_FONT and VT_BOOLEAN_ORACLE_COUNT run a larger set by
    // hand (e.g. DejaVuSerif.ttf and 1500); VT_BOOLEAN_ORACLE_FIXTURES reruns
    // fixtures saved from a failure report. The default set stays quick.
    const QString saved = qEnvironmentVariable("VT_BOOLEAN_ORACLE_FIXTURES");
    if (!saved.isEmpty()) {
        const QByteArray json = readFile(saved);
        ASSERT_FALSE(json.isEmpty()) << saved.toStdString();
        runAndCheck(json, QStringLiteral("saved"));
        return;
    }
    const QString fontOverride = qEnvironmentVariable("VT_BOOLEAN_ORACLE_FONT");
    const QString countOverride = qEnvironmentVariable("VT_BOOLEAN_ORACLE_COUNT");
    const QString font =
        fontOverride.isEmpty() ? test::systemFont("truetype/dejavu/DejaVuSans.ttf") : fontOverride;
    const QString count = countOverride.isEmpty() ? QStringLiteral("240") : countOverride;
    const QByteArray json = test::runOracle("boolean_fixtures.py", {"make", font, count});
    ASSERT_GE(QJsonDocument::fromJson(json).object().value("fixtures").toArray().size(), 200);
    runAndCheck(json, QStringLiteral("glyphs"));
}

// Rotated DejaVu pairs that once came out wrong: a short curve piece beside a
// crossing whose half-way sample fell on the wrong side of the other contour
// (a region walked past a crossing); result contours starting at one of two
// points a fraction of a unit apart, which lost a corner to the redundant-point
// removal; curves grazing another contour (two crossings a few millionths
// apart), whose piece of no size made one region two unequal ones; quadratic
// curves running a few units beside another contour between two crossings,
// whose side was judged from the middle of a control-polygon leg (beside the
// curve) so that regions were not split and holes came out whole.
TEST(BooleanOracleTest, KeptRegressionFixtures)
{
    const QByteArray json = readFile(test::sourcePath("tests/model/outlines/data/boolean-regressions.json"));
    ASSERT_FALSE(json.isEmpty());
    runAndCheck(json, QStringLiteral("regressions"));
}
