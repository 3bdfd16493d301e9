// Layer metrics over whole fonts from Debian packages, through the developer
// tool: advances, ink and point boxes and side bearings as fontTools measures
// them, and random metric expressions landing where fontTools' metrics put
// them. VT_EXPR_ORACLE_COUNT sets the number of expression cases per font
// (100 by default).
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

class LayerMetricsOracle : public testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        QFile f(names());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::runOracle("glyf_oracle.py", {"names", font()}));
    }
    QString font() const { return test::systemFont(QString::fromLatin1(GetParam())); }
    QString names() const { return dir.filePath("names.txt"); }

    QTemporaryDir dir;
};

} // namespace

TEST_P(LayerMetricsOracle, AdvancesBoxesAndSideBearings)
{
    const QString json = dir.filePath("metrics.json");
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"metrics", font(), json, "--names", names()}), 0);
    const QByteArray report = test::runOracle("layer_metrics.py", {"metrics", font(), json});
    EXPECT_TRUE(report.contains(" 0 differ")) << report.toStdString();
}

TEST_P(LayerMetricsOracle, RandomExpressionsLandOnTheirMetric)
{
    const QString count = qEnvironmentVariable("VT_EXPR_ORACLE_COUNT", QStringLiteral("100"));
    const QString cases = dir.filePath("cases.json");
    const QString results = dir.filePath("results.json");
    test::runOracle("layer_metrics.py", {"cases", font(), cases, "--count", count, "--seed", "17"});
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"expr", font(), cases, results, "--names", names()}), 0);
    const QByteArray report = test::runOracle("layer_metrics.py", {"expr", font(), cases, results});
    EXPECT_TRUE(report.contains(" 0 differ")) << report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, LayerMetricsOracle,
                         testing::ValuesIn(test::sweepFonts<const char *>(
                             {"truetype/dejavu/DejaVuSans.ttf"}, {"opentype/fonts-hosny-amiri/Amiri-Regular.ttf"})),
                         [](const testing::TestParamInfo<const char *> &info) {
                             QString name = QString::fromLatin1(info.param).section('/', -1).section('.', 0, 0);
                             return name.remove('-').toStdString();
                         });
