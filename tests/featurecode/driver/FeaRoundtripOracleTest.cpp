// "vtfont fea-write" against fontTools' feaLib: the feature file written for
// a font builds, in the font without its layout tables, lookups that do what
// the font's own do (tools/oracle/fea_roundtrip.py).
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// DejaVu Sans attaches some marks through two anchor classes in different
// subtables of one lookup, Ezra SIL likewise and holds a one-glyph ligature
// among longer ones, the URW fonts use lookups in several features, DejaVu
// Serif has languages without the script's defaults and Amiri nests lookups
// in chaining rules of every kind; Liberation Serif names two glyphs alike.
const std::vector<const char *> kRoundtripFonts = {
    "truetype/dejavu/DejaVuSans.ttf", "truetype/ezra/SILEOT.ttf", "opentype/fonts-hosny-amiri/Amiri-Regular.ttf",
    "opentype/urw-base35/C059-Roman.otf", "truetype/dejavu/DejaVuSerif.ttf",
    "truetype/liberation2/LiberationSerif-Regular.ttf"};

// Every other static font of the packages the bootstrap installs, with
// VT_FULL_SWEEPS=1 (an hour and more under the sanitizers).
const std::vector<const char *> kMoreRoundtripFonts = {
    "truetype/dejavu/DejaVuSans-Bold.ttf", "truetype/dejavu/DejaVuSansMono-Bold.ttf",
    "truetype/dejavu/DejaVuSansMono.ttf", "truetype/dejavu/DejaVuSerif-Bold.ttf",
    "opentype/urw-base35/C059-BdIta.otf", "opentype/urw-base35/C059-Bold.otf", "opentype/urw-base35/C059-Italic.otf",
    "opentype/urw-base35/D050000L.otf", "opentype/urw-base35/NimbusMonoPS-Bold.otf",
    "opentype/urw-base35/NimbusMonoPS-BoldItalic.otf", "opentype/urw-base35/NimbusMonoPS-Italic.otf",
    "opentype/urw-base35/NimbusMonoPS-Regular.otf", "opentype/urw-base35/NimbusRoman-Bold.otf",
    "opentype/urw-base35/NimbusRoman-BoldItalic.otf", "opentype/urw-base35/NimbusRoman-Italic.otf",
    "opentype/urw-base35/NimbusRoman-Regular.otf", "opentype/urw-base35/NimbusSans-Bold.otf",
    "opentype/urw-base35/NimbusSans-BoldItalic.otf", "opentype/urw-base35/NimbusSans-Italic.otf",
    "opentype/urw-base35/NimbusSans-Regular.otf", "opentype/urw-base35/NimbusSansNarrow-Bold.otf",
    "opentype/urw-base35/NimbusSansNarrow-BoldOblique.otf", "opentype/urw-base35/NimbusSansNarrow-Oblique.otf",
    "opentype/urw-base35/NimbusSansNarrow-Regular.otf", "opentype/urw-base35/P052-Bold.otf",
    "opentype/urw-base35/P052-BoldItalic.otf", "opentype/urw-base35/P052-Italic.otf",
    "opentype/urw-base35/P052-Roman.otf", "opentype/urw-base35/StandardSymbolsPS.otf",
    "opentype/urw-base35/URWBookman-Demi.otf", "opentype/urw-base35/URWBookman-DemiItalic.otf",
    "opentype/urw-base35/URWBookman-Light.otf", "opentype/urw-base35/URWBookman-LightItalic.otf",
    "opentype/urw-base35/URWGothic-Book.otf", "opentype/urw-base35/URWGothic-BookOblique.otf",
    "opentype/urw-base35/URWGothic-Demi.otf", "opentype/urw-base35/URWGothic-DemiOblique.otf",
    "opentype/urw-base35/Z003-MediumItalic.otf", "opentype/cantarell/Cantarell-Bold.otf",
    "opentype/cantarell/Cantarell-ExtraBold.otf", "opentype/cantarell/Cantarell-Light.otf",
    "opentype/cantarell/Cantarell-Regular.otf", "opentype/cantarell/Cantarell-Thin.otf",
    "truetype/liberation2/LiberationMono-Bold.ttf", "truetype/liberation2/LiberationMono-BoldItalic.ttf",
    "truetype/liberation2/LiberationMono-Italic.ttf", "truetype/liberation2/LiberationMono-Regular.ttf",
    "truetype/liberation2/LiberationSans-Bold.ttf", "truetype/liberation2/LiberationSans-BoldItalic.ttf",
    "truetype/liberation2/LiberationSans-Italic.ttf", "truetype/liberation2/LiberationSans-Regular.ttf",
    "truetype/liberation2/LiberationSerif-Bold.ttf", "truetype/liberation2/LiberationSerif-BoldItalic.ttf",
    "truetype/liberation2/LiberationSerif-Italic.ttf",
    "opentype/fonts-hosny-amiri/Amiri-Bold.ttf", "opentype/fonts-hosny-amiri/Amiri-BoldSlanted.ttf",
    "opentype/fonts-hosny-amiri/Amiri-Slanted.ttf", "opentype/fonts-hosny-amiri/AmiriQuran.ttf",
    "opentype/fonts-hosny-amiri/AmiriQuranColored.ttf", "truetype/ezra/SILEOTSR.ttf"};

class FeaRoundtripOracleTest : public testing::TestWithParam<const char *> {};

TEST_P(FeaRoundtripOracleTest, WrittenFeatureFileBuildsTheFontsLayout)
{
    const QByteArray report =
        runOracle(QStringLiteral("fea_roundtrip.py"), {QStringLiteral("font"), vtfontPath(), systemFont(QString::fromLatin1(GetParam()))});
    EXPECT_TRUE(report.startsWith("ok ")) << report.constData();
}

INSTANTIATE_TEST_SUITE_P(Fonts, FeaRoundtripOracleTest,
                         testing::ValuesIn(sweepFonts(kRoundtripFonts, kMoreRoundtripFonts)));

// A font without glyph names: the written file names every glyph as the
// program does, and it builds back, by us onto the font and by feaLib into
// the font given those names, to the font's own layout.
TEST(FeaNamelessRoundtripOracleTest, GlyphsWithoutNamesAreWrittenByTheProgramsNames)
{
    QTemporaryDir folder;
    const QString font = folder.filePath(QStringLiteral("nameless.ttf"));
    runOracle(QStringLiteral("fea_roundtrip.py"), {QStringLiteral("nameless-font"), font});
    const QByteArray report =
        runOracle(QStringLiteral("fea_roundtrip.py"), {QStringLiteral("nameless"), vtfontPath(), font});
    EXPECT_TRUE(report.startsWith("ok ")) << report.constData();
}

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
