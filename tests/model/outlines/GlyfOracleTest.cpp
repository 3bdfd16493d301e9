// The glyf codec over whole fonts from Debian packages, through the developer
// tool: fontTools finds no glyph that a round trip changed, ots-sanitize
// accepts the result, and the GLIF lines of every glyph parse to the points
// fontTools draws.
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

class GlyfOracle : public testing::TestWithParam<const char *> {
protected:
    QString font() const { return test::systemFont(QString::fromLatin1(GetParam())); }
    QTemporaryDir dir;
};

} // namespace

TEST_P(GlyfOracle, RoundTripKeepsEveryGlyph)
{
    const QString out = dir.filePath("out.ttf");
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"glyf-roundtrip", font(), out}), 0);
    const QByteArray report = test::runOracle("glyf_oracle.py", {"roundtrip", font(), out});
    EXPECT_TRUE(report.contains(" 0 differ")) << report.toStdString();
    EXPECT_EQ(test::runChecked("ots-sanitize", {out, dir.filePath("sanitized.ttf")}), 0);
}

TEST_P(GlyfOracle, GlifLinesParseToFontToolsPoints)
{
    const QString names = dir.filePath("names.txt");
    const QString json = dir.filePath("glif.json");
    {
        QFile f(names);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::runOracle("glyf_oracle.py", {"names", font()}));
    }
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"glif", font(), json, "--names", names}), 0);
    const QByteArray report = test::runOracle("glyf_oracle.py", {"glif", font(), json});
    EXPECT_TRUE(report.contains(" 0 differ")) << report.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, GlyfOracle,
                         // Plain outlines with hinting, and an Arabic font full of composites.
                         testing::ValuesIn(test::sweepFonts<const char *>(
                             {"truetype/liberation2/LiberationSans-Regular.ttf",
                              "opentype/fonts-hosny-amiri/Amiri-Regular.ttf"},
                             {"truetype/dejavu/DejaVuSans.ttf", "truetype/dejavu/DejaVuSerif.ttf"})),
                         [](const testing::TestParamInfo<const char *> &info) {
                             QString name = QString::fromLatin1(info.param).section('/', -1).section('.', 0, 0);
                             return name.remove('-').toStdString();
                         });

TEST(GlyfOracle, RoundTripWithoutHintingDropsOnlyInstructions)
{
    QTemporaryDir dir;
    const QString font = test::systemFont("truetype/dejavu/DejaVuSans.ttf");
    const QString out = dir.filePath("out.ttf");
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"glyf-roundtrip", font, out, "--no-hinting"}), 0);
    const QByteArray report = test::runOracle("glyf_oracle.py", {"roundtrip", font, out, "--no-hinting"});
    EXPECT_TRUE(report.contains(" 0 differ")) << report.toStdString();
}
