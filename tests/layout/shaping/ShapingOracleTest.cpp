// The glyph run and the Coverage and ClassDef codecs against their peers
// (hb-shape, its fallback shaper, fontTools, Python's NFC), through vtfont.
// VT_SHAPING_ORACLE_COUNT sets how many random codec cases run (6 in CI).
#include "support/TestPaths.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

const char *const kScript = "shaping_oracle.py";

QString Tool()
{
    return test::binaryPath(QStringLiteral("tools/vtfont/vtfont"));
}

TEST(ShapingOracleTest, UnshapedRunsEqualHarfBuzzFallback)
{
    EXPECT_EQ(test::runOracle(kScript, {"hb", Tool()}), QByteArray());
}

// The font's own GSUB, GPOS and GDEF under the script's default features; the
// script lists the differences the missing lookup kinds cause.
TEST(ShapingOracleTest, DefaultFeaturesShapeAsHarfBuzz)
{
    EXPECT_EQ(test::runOracle(kScript, {"features", Tool()}), QByteArray());
}

// The staged mode with no requested features: the stages' own features.
TEST(ShapingOracleTest, StagedLatinShapesAsHarfBuzz)
{
    EXPECT_EQ(test::runOracle(kScript, {"staged", Tool()}), QByteArray());
}

// Letters keep their joining forms when their marks are reordered or
// rewritten, in Amiri and in fonts whose ccmp makes a mark ligature or a
// pair of other marks.
TEST(ShapingOracleTest, ArabicAroundRewrittenMarksShapesAsHarfBuzz)
{
    QTemporaryDir folder;
    EXPECT_EQ(test::runOracle(kScript, {"arabic-marks", Tool(), folder.path()}), QByteArray());
}

TEST(ShapingOracleTest, SegmentScriptsAgreeWithFontTools)
{
    EXPECT_EQ(test::runOracle(kScript, {"segments", Tool()}), QByteArray());
}

TEST(ShapingOracleTest, NormalizationGivesTheNfcGlyphs)
{
    EXPECT_EQ(test::runOracle(kScript, {"nfc", Tool()}), QByteArray());
}

TEST(ShapingOracleTest, CoverageAndClassDefDecodeAlikeBothWays)
{
    QTemporaryDir folder;
    const QString count = qEnvironmentVariable("VT_SHAPING_ORACLE_COUNT", QStringLiteral("6"));
    EXPECT_EQ(test::runOracle(kScript, {"codec", Tool(), folder.path(), count}), QByteArray());
}

} // namespace
} // namespace vt
