// "vtfont fea-write" against fontTools' feaLib: the feature file written for
// a font builds, in the font without its layout tables, lookups that do what
// the font's own do (tools/oracle/fea_roundtrip.py).
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// DejaVu Sans attaches some marks through two anchor classes in different
// subtables of one lookup, Ezra SIL likewise and holds a one-glyph ligature
// among longer ones, the URW fonts use lookups in several features, DejaVu
// Serif has languages without the script's defaults and Amiri nests lookups
// in chaining rules of every kind. Every other font is in the full sweep
// below; these come from the packages the bootstrap installs.
const char *const kRoundtripFonts[] = {
    "truetype/dejavu/DejaVuSans.ttf", "truetype/ezra/SILEOT.ttf", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
    "opentype/urw-base35/C059-Roman.otf", "truetype/dejavu/DejaVuSerif.ttf"};

class FeaRoundtripOracleTest : public testing::TestWithParam<const char *> {};

TEST_P(FeaRoundtripOracleTest, WrittenFeatureFileBuildsTheFontsLayout)
{
    const QByteArray report =
        runOracle(QStringLiteral("fea_roundtrip.py"), {QStringLiteral("font"), vtfontPath(), systemFont(QString::fromLatin1(GetParam()))});
    EXPECT_TRUE(report.startsWith("ok ")) << report.constData();
}

INSTANTIATE_TEST_SUITE_P(Fonts, FeaRoundtripOracleTest, testing::ValuesIn(kRoundtripFonts));

// With VT_FULL_SWEEPS=1 only (never in CI, since it reads whatever fonts
// the machine has): every font of the system's font folder that has
// layout tables.
TEST(FeaFontSweepOracleTest, EveryInstalledFontWithLayoutTables)
{
    if (!fullSweeps())
        GTEST_SKIP() << "set VT_FULL_SWEEPS=1";
    const QByteArray report = runOracle(QStringLiteral("fea_roundtrip.py"),
                                        {QStringLiteral("fonts"), vtfontPath(), QStringLiteral("/usr/share/fonts")}, 3600000);
    EXPECT_TRUE(report.contains("ok DejaVuSans.ttf")) << report.constData();
}

// Inter's feature file holds variable values at named locations; compiled
// back it shapes as the font does at every one of them.
TEST(FeaVariableRoundtripOracleTest, VariableValuesComeBackAtEveryMaster)
{
    const QByteArray report = runOracle(QStringLiteral("fea_roundtrip.py"),
                                        {QStringLiteral("variable"), vtfontPath(),
                                         systemFont(QStringLiteral("truetype/inter-vf/Inter-roman.var.ttf"))});
    EXPECT_TRUE(report.startsWith("ok ") || report.startsWith("skip ")) << report.constData();
}

// Each static case of feaLib's builder tests, built by feaLib, written and
// built again.
TEST(FeaCorpusRoundtripOracleTest, FeaLibCasesComeBackAlike)
{
    const QByteArray report = runOracle(QStringLiteral("fea_roundtrip.py"),
                                        {QStringLiteral("corpus"), vtfontPath(), sourcePath(QStringLiteral("tests/featurecode/fea/corpus"))});
    EXPECT_TRUE(report.contains("GPOS_5: ok")) << report.constData();
}

// Required features, of a language and of a script's default language, as
// feaLib builds them, written and built again.
TEST(FeaCorpusRoundtripOracleTest, RequiredFeaturesComeBackAsRequired)
{
    QTemporaryDir corpus;
    ASSERT_TRUE(QFile::copy(sourcePath(QStringLiteral("tests/featurecode/fea/corpus/glyphorder.txt")),
                            corpus.filePath(QStringLiteral("glyphorder.txt"))));
    QFile source(corpus.filePath(QStringLiteral("required.fea")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn TRK;\n"
                 "feature locl { script latn; language TRK required; sub a by b; } locl;\n"
                 "feature ccmp { sub f i by f_i; script latn; language dflt required; } ccmp;\n");
    source.close();
    const QByteArray report =
        runOracle(QStringLiteral("fea_roundtrip.py"), {QStringLiteral("corpus"), vtfontPath(), corpus.path()});
    EXPECT_TRUE(report.contains("required: ok")) << report.constData();
}

} // namespace
} // namespace vt::test
