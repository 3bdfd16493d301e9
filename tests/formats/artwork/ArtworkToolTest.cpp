// The readers end to end through the developer tool: DejaVu Sans glyphs as
// SVG, EPS and PDF (written by Ghostscript, qpdf and pdftocairo) against
// fontTools' geometry, and an SVG imported into a glyph by the controller.
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace vt {
namespace {

const QString kFont = QStringLiteral("truetype/dejavu/DejaVuSans.ttf");

TEST(ArtworkTool, DejaVuGlyphsMatchFontToolsGeometry)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList glyphs{QStringLiteral("a"), QStringLiteral("g"),       QStringLiteral("O"),
                             QStringLiteral("B"), QStringLiteral("percent"), QStringLiteral("at")};
    // The script gets the tool, the font, a work folder and then the glyph names, so the names
    // must stay last.
    const QByteArray out = test::runOracle(QStringLiteral("artwork_check.py"),
                                           QStringList{test::vtfontPath(), test::systemFont(kFont), folder.path()} +
                                               glyphs);
    const QJsonObject result = QJsonDocument::fromJson(out).object();
    // Two SVG forms and four PostScript or PDF forms of the 16 contours.
    EXPECT_EQ(result.value(QStringLiteral("compared")).toInt(), 6 * 16) << out.toStdString();
    // An absent list would look empty too; the exact count of 96 comparisons above is what proves
    // that the forms were really compared.
    EXPECT_TRUE(result.value(QStringLiteral("mismatches")).toArray().isEmpty()) << out.toStdString();
    // An encrypted copy delivers no page and is no EPS either, with classic
    // sections and with a cross-reference stream alike.
    const QString refused =
        QStringLiteral("1 vtfont: Vector data format is either not valid or contains unsupported features.");
    // Array equality checks number and order as well: two refusals with the same text, no more and
    // no fewer.
    EXPECT_EQ(result.value(QStringLiteral("refused")).toArray(), (QJsonArray{refused, refused})) << out.toStdString();
}

// Reads both JSON forms the tests meet: a list of glyphs, of which the first is taken, or contours
// at the top level. Missing keys and output that is no JSON give an empty array.
QJsonArray contoursOf(const QByteArray &aJson)
{
    const QJsonObject json = QJsonDocument::fromJson(aJson).object();
    if (json.contains(QStringLiteral("glyphs")))
        return json.value(QStringLiteral("glyphs"))
            .toArray()
            .first()
            .toObject()
            .value(QStringLiteral("contours"))
            .toArray();
    return json.value(QStringLiteral("contours")).toArray();
}

// Axis 0 is x and 1 is y. An index outside the arrays gives 0 instead of an error, so callers
// compare the sizes first.
double coordinate(const QJsonArray &aContour, int aPoint, int aAxis)
{
    return aContour.at(aPoint).toArray().at(aAxis).toDouble();
}

TEST(ArtworkTool, ImportImageAppendsTheSVGContoursWithTheirShape)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString svg = folder.filePath(QStringLiteral("shapes.svg"));
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three points in the first contour and five in the second, which is also shifted by its
    // group; different counts reveal swapped contours, and the shift tests their relative
    // position.
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
               "<path d=\"M 10 10 L 60 10 L 60 40 z\"/>"
               "<g transform=\"translate(5,50)\"><polygon points=\"0,0 30,0 30,20 15,35 0,20\"/></g></svg>");
    // Closing writes the buffered bytes out before another process opens the file.
    file.close();
    const test::ProgramRun read = test::runProgram(test::vtfontPath(), {QStringLiteral("artwork"), svg});
    ASSERT_EQ(read.exitCode, 0) << read.standardError.toStdString();
    // The reference is the tool's own reading of the SVG, so the rest of the test concerns the
    // placement in the glyph and not the parsing.
    const QJsonArray source = contoursOf(read.standardOutput);
    ASSERT_EQ(source.size(), 2);

    const QString font = test::systemFont(kFont);
    const QString project = folder.filePath(QStringLiteral("out.qzp"));
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {QStringLiteral("cmd"), font, project, QStringLiteral("ImportImage"),
                                                    svg, QStringLiteral("--select"), QStringLiteral("#0")}),
              0);
    // The exit code is not looked at here. A failed run on the project gives an empty array, which
    // cannot equal the old count plus two.
    const auto outlines = [](const QString &aFile) {
        const QStringList arguments{QStringLiteral("outlines"), aFile, QStringLiteral("--json"),
                                    QStringLiteral("--glyphs"), QStringLiteral("0")};
        return contoursOf(test::runProgram(test::vtfontPath(), arguments).standardOutput);
    };
    const QJsonArray before = outlines(font);
    const QJsonArray after = outlines(project);
    // Fatal on purpose, because the code below indexes the new contours, which are expected behind
    // the glyph's existing ones.
    ASSERT_EQ(after.size(), before.size() + source.size());
    // The placement scales uniformly and moves; the points keep their order
    // and their proportions (to the whole units the glyph keeps).
    const QJsonArray first = after.at(before.size()).toArray();
    const QJsonArray reference = source.at(0).toArray();
    // The first two points lie 50 apart in x in the SVG, from 10 to 60, so the divisor is not
    // zero. A positive scale also rules out a mirrored import.
    const double scale = (coordinate(first, 1, 0) - coordinate(first, 0, 0)) /
                         (coordinate(reference, 1, 0) - coordinate(reference, 0, 0));
    ASSERT_GT(scale, 0);
    // The offsets come from the first point of the first contour. The loop applies them and the
    // one scale to both contours and both axes, so a contour placed on its own or stretched in one
    // direction fails.
    const double dx = coordinate(first, 0, 0) - scale * coordinate(reference, 0, 0);
    const double dy = coordinate(first, 0, 1) - scale * coordinate(reference, 0, 1);
    for (int c = 0; c < source.size(); ++c) {
        const QJsonArray placed = after.at(before.size() + c).toArray();
        const QJsonArray original = source.at(c).toArray();
        ASSERT_EQ(placed.size(), original.size()) << "contour " << c;
        // One unit of tolerance covers the rounding of the point itself and of the points from
        // which scale and offsets were derived.
        for (int p = 0; p < original.size(); ++p)
            for (int axis = 0; axis < 2; ++axis)
                EXPECT_NEAR(coordinate(placed, p, axis),
                            scale * coordinate(original, p, axis) + (axis == 0 ? dx : dy), 1.0)
                    << "contour " << c << " point " << p;
    }
}

} // namespace
} // namespace vt
