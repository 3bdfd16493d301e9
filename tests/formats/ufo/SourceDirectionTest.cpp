// Contour direction through the UFO and Glyphs exports, end to end through
// the developer tool: the outside readers find a TrueType font's quadratic
// contours in the direction of cubic ones, the export reads them back as the
// font had them, start points included, and fontmake builds them in the
// font's own direction.
#include "support/TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(SourceDirection, QuadraticContoursCrossOverReversedAndComeBack)
{
    const QString noto = test::systemFont(QStringLiteral("truetype/noto/NotoSans-Regular.ttf"));
    struct TCase {
        QString Format;
        QString Font;
        bool Fontmake;
    };
    // The small font has a contour starting off the curve, one without an
    // on-curve point and a composite; fontmake builds only it, for time.
    const TCase cases[] = {{QStringLiteral("ufo"), QStringLiteral("fixture"), true},
                           {QStringLiteral("glyphs"), QStringLiteral("fixture"), true},
                           {QStringLiteral("ufo"), noto, false},
                           {QStringLiteral("glyphs"), noto, false}};
    for (const TCase &c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QStringList arguments{test::vtfontPath(), folder.path(), c.Format, c.Font};
        if (c.Fontmake)
            arguments.append(QStringLiteral("--fontmake"));
        const QByteArray out = test::runOracle(QStringLiteral("source_direction_check.py"), arguments);
        const QJsonObject result = QJsonDocument::fromJson(out).object();
        if (result.contains(QStringLiteral("skipped")))
            GTEST_SKIP() << result.value(QStringLiteral("skipped")).toString().toStdString();
        const std::string label = (c.Format + u' ' + c.Font).toStdString();
        EXPECT_GE(result.value(QStringLiteral("contours")).toInt(), 5) << label << out.toStdString();
        EXPECT_TRUE(result.value(QStringLiteral("mismatches")).toArray().isEmpty()) << label << out.toStdString();
    }
}

} // namespace
} // namespace vt
