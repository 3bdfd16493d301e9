// The reader end to end through the developer tool: the fixture UFOs
// against ufoLib2's reading, and a GLIF file imported into a glyph.
#include "support/TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(UFOTool, SourceDumpMatchesUfoLib2)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList fonts{test::sourcePath(QStringLiteral("tests/formats/ufo/data/TestFont1 (UFO2).ufo")),
                            test::sourcePath(QStringLiteral("tests/formats/ufo/data/TestFont1 (UFO3).ufo")),
                            test::sourcePath(QStringLiteral("tests/formats/ufo/data/DemoFont.ufo"))};
    const QByteArray out =
        test::runOracle(QStringLiteral("ufo_check.py"), QStringList{test::vtfontPath(), folder.path()} + fonts);
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    EXPECT_EQ(result.value(QStringLiteral("fonts")).toInt(), fonts.size()) << out.toStdString();
    EXPECT_GT(result.value(QStringLiteral("glyphs")).toInt(), 20) << out.toStdString();
    EXPECT_TRUE(result.value(QStringLiteral("mismatches")).toArray().isEmpty()) << out.toStdString();
}

} // namespace
} // namespace vt
