// Decomposition against fontTools: a font whose glyphs were all decomposed
// by vtfont act, or whose component glyphs were deleted (their users
// decomposed), is exported, and every glyph must have the outline of
// fontTools' decomposition of the source within 1 unit
// (tools/oracle/decompose_check.py). By default DejaVu Sans is decomposed and
// Liberation Serif loses glyphs; VT_DECOMPOSE_ORACLE_ALL=1 runs both on both.
#include "support/TestPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// Glyphs that composites use most.
const QStringList kUsedGlyphs{QStringLiteral("acute"), QStringLiteral("dieresis"), QStringLiteral("A"),
                              QStringLiteral("o"), QStringLiteral("tilde"), QStringLiteral("dotaccent")};

enum class TStep { Decompose, DeleteUsed };

struct TCase {
    const char *font;
    TStep step;
};

void check(const TCase &aCase)
{
    QTemporaryDir dir;
    const QString source = test::systemFont(QString::fromLatin1(aCase.font));
    const QString project = dir.filePath(QStringLiteral("step.qzp"));
    QStringList act{QStringLiteral("act"), source, project};
    QStringList skip;
    if (aCase.step == TStep::Decompose) {
        act << QStringLiteral("atOutlineDecompose") << QStringLiteral("--select") << QStringLiteral("all");
    } else {
        act << QStringLiteral("atFontDeleteGlyphs") << QStringLiteral("--select") << kUsedGlyphs.join(u',');
        skip = kUsedGlyphs;
    }
    ASSERT_EQ(test::runChecked(test::vtfontPath(), act), 0);
    const QString exported = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(exported);
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("export"), QStringLiteral("--ttf"), project,
                                                    exported, QStringLiteral("--names"), QStringLiteral("release")}),
              0);
    const QStringList files = QDir(exported).entryList({QStringLiteral("*.ttf")});
    ASSERT_EQ(files.size(), 1);
    QStringList arguments{source, QDir(exported).filePath(files[0])};
    if (!skip.isEmpty())
        arguments << QStringLiteral("--skip") << skip.join(u',');
    const QJsonObject report =
        QJsonDocument::fromJson(test::runOracle(QStringLiteral("decompose_check.py"), arguments)).object();
    EXPECT_GT(report[QStringLiteral("compared")].toInt(), 2000);
    EXPECT_EQ(report[QStringLiteral("mismatchCount")].toInt(), 0)
        << QJsonDocument(report[QStringLiteral("mismatches")].toArray()).toJson().toStdString();
}

} // namespace

TEST(DecomposeOracle, DecomposedAndDeletedComponentsKeepEveryOutline)
{
    const bool all = qEnvironmentVariableIntValue("VT_DECOMPOSE_ORACLE_ALL") == 1;
    const char *dejavu = "truetype/dejavu/DejaVuSans.ttf";
    const char *liberation = "truetype/liberation2/LiberationSerif-Regular.ttf";
    std::vector<TCase> cases{{dejavu, TStep::Decompose}, {liberation, TStep::DeleteUsed}};
    if (all) {
        cases.push_back({liberation, TStep::Decompose});
        cases.push_back({dejavu, TStep::DeleteUsed});
    }
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.font) + (c.step == TStep::Decompose ? " decomposed" : " used glyphs deleted"));
        check(c);
    }
}
