// The font's statistics over all glyphs through "vtfont font-metrics", against
// what fontTools' maxp recalculation, glyf bounds and hmtx give.
#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

class FontMetricsOracle : public testing::TestWithParam<const char *> {};

} // namespace

TEST_P(FontMetricsOracle, MaximaExtremesBoxAndAverageWidth)
{
    QTemporaryDir dir;
    const QString font = test::systemFont(QString::fromLatin1(GetParam()));
    const QString json = dir.filePath("font-metrics.json");
    // Fatal on failure, because the check below needs the JSON file this run writes.
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"font-metrics", font, json}), 0);
    const QByteArray report = test::runOracle("font_metrics.py", {"check", font, json});
    // The leading space is part of the match: without it a report of "10 differ" would pass as "0
    // differ".
    EXPECT_TRUE(report.contains(" 0 differ")) << report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontMetricsOracle,
                         testing::ValuesIn(test::sweepFonts<const char *>(
                             {"truetype/liberation2/LiberationSerif-Regular.ttf"}, {"truetype/dejavu/DejaVuSans.ttf"})),
                         [](const testing::TestParamInfo<const char *> &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // directory, the extension and the hyphen go:
                             // truetype/liberation2/LiberationSerif-Regular.ttf becomes
                             // LiberationSerifRegular.
                             QString name = QString::fromLatin1(info.param).section('/', -1).section('.', 0, 0);
                             return name.remove('-').toStdString();
                         });
