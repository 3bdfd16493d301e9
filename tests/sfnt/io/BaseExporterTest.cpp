// The exporter base turns a step within a range into a percentage and
// reports it with the last activity.
#include "sfnt/io/BaseExporter.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(BaseExporter, ReportsStepsWithTheLastActivity)
{
    TBaseExporter exporter;
    QList<QPair<QString, int>> reports;
    exporter.SetOnProgress([&](const QString &aActivity, int aProgress) { reports.append({aActivity, aProgress}); });
    exporter.ReportActivity("Writing glyphs", 20);
    exporter.ReportStep(20, 60, 4, 1);
    exporter.ReportStep(20, 60, 0, 1);
    exporter.ReportStep(0, 100, 3, 2);
    const QList<QPair<QString, int>> expected = {{"Writing glyphs", 20}, {"Writing glyphs", 30}, {"Writing glyphs", 67}};
    EXPECT_EQ(reports, expected);
}

TEST(BaseExporter, KeepsTheActivityWithoutAnEvent)
{
    TBaseExporter exporter;
    exporter.ReportActivity("Writing kerning", 5);
    EXPECT_EQ(exporter.CurrentActivity(), "Writing kerning");
    EXPECT_FALSE(exporter.AbortRequested());
    exporter.Abort();
    EXPECT_TRUE(exporter.AbortRequested());
}

} // namespace
} // namespace vt
