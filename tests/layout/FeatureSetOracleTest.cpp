// "vtfont featureset" on inputs that fontTools makes from real fonts: the
// copy keeps the model, equals its source in content, finds the unreachable
// features and lookups, names lookups by kind, and rewrites the feature
// parameters so that they decode to the source's numbers and strings.
#include "support/TestPaths.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

const char *const kScript = "featureset_oracle.py";

TEST(FeatureSetOracleTest, CopiesNamesAndParametersAgreeWithFontTools)
{
    QTemporaryDir folder;
    const char *const fonts[] = {"truetype/dejavu/DejaVuSans.ttf", "truetype/liberation2/LiberationSans-Regular.ttf",
                                 "truetype/inter-vf/Inter.var.ttf"};
    for (const char *font : fonts) {
        SCOPED_TRACE(font);
        const QString path = test::systemFont(QString::fromLatin1(font));
        const QString in = folder.filePath(QFileInfo(path).baseName() + ".in.json");
        const QString out = folder.filePath(QFileInfo(path).baseName() + ".out.json");
        test::runOracle(kScript, {"make", path, in});
        QProcess tool;
        tool.start(test::binaryPath("tools/vtfont/vtfont"), {"featureset", in, out});
        ASSERT_TRUE(tool.waitForFinished(120000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        EXPECT_EQ(test::runOracle(kScript, {"check", in, out}), QByteArray());
    }
}

} // namespace
} // namespace vt
