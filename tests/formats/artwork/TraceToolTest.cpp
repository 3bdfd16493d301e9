// "vtfont trace" end to end: DejaVu Sans glyphs drawn as bitmaps by a
// fontTools script, traced as pixels (exactly the bitmap) and as outlines
// (close to what potrace makes of the same bitmap), and the command's exit
// codes and preview.
#include "ArtworkTestSupport.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(TraceTool, DejaVuGlyphBitmapsTraceExactlyAsPixelsAndCloseToPotraceAsOutlines)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList glyphs{QStringLiteral("a"), QStringLiteral("g"),       QStringLiteral("O"),
                             QStringLiteral("B"), QStringLiteral("percent"), QStringLiteral("at"),
                             QStringLiteral("k"), QStringLiteral("s")};
    // The script gets the path of the program under test along with the font, so it runs the
    // traces itself and hands back only its measurements, as JSON with one entry per glyph.
    const QByteArray out = test::runOracle(
        QStringLiteral("trace_check.py"),
        QStringList{test::vtfontPath(), test::systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf")),
                    folder.path(), QStringLiteral("240")} +
            glyphs);
    const QJsonArray results = QJsonDocument::fromJson(out).object().value(QStringLiteral("glyphs")).toArray();
    // Output that is no JSON, or lacks the array, parses to an empty one. Without this check the
    // loop would then run zero times and the test would pass without having compared a glyph.
    ASSERT_EQ(results.size(), glyphs.size()) << out.toStdString();
    for (const QJsonValue &value : results) {
        const QJsonObject glyph = value.toObject();
        SCOPED_TRACE(QJsonDocument(glyph).toJson(QJsonDocument::Compact).toStdString());
        const double boundary = glyph.value(QStringLiteral("boundary")).toDouble();
        const double points = glyph.value(QStringLiteral("points")).toDouble();
        EXPECT_EQ(glyph.value(QStringLiteral("pixelMismatches")).toInt(), 0);
        EXPECT_LE(glyph.value(QStringLiteral("xorPerBoundary")).toDouble(), 0.5);
        EXPECT_LE(glyph.value(QStringLiteral("areaDifference")).toDouble(), 0.015);
        // Both limits on points scale with the glyph. A boundary of 800 allows at most 200 points,
        // and an outline of 200 points needs at least 30 control points. The first refuses an
        // outline that follows the pixel steps, the second one built from straight lines alone.
        EXPECT_LE(points, boundary / 4);
        EXPECT_GE(glyph.value(QStringLiteral("controlPoints")).toDouble(), 0.15 * points);
    }
}

// A black square covering pixels 5 to 14 both ways, with a white margin of 5 on each side. The
// expected trace and the preview pixels in the test below depend on these numbers.
QString writeSquare(const QTemporaryDir &aFolder)
{
    QImage image(20, 20, QImage::Format_RGB32);
    // A new QImage has undefined contents, so the background must be filled before the square is
    // drawn.
    image.fill(Qt::white);
    for (int y = 5; y < 15; ++y)
        for (int x = 5; x < 15; ++x)
            image.setPixel(x, y, 0xFF000000u);
    const QString file = aFolder.filePath(QStringLiteral("square.png"));
    EXPECT_TRUE(image.save(file));
    return file;
}

// A BMP whose header declares 1 x 20 000 000 pixels, with 1 300 bytes of
// them.
QString writeStrip(const QTemporaryDir &aFolder)
{
    const QString file = aFolder.filePath(QStringLiteral("strip.bmp"));
    QFile written(file);
    EXPECT_TRUE(written.open(QIODevice::WriteOnly));
    // 20 million pixels are within the limit of 268435456, but the height is over 32767. The file
    // is thus refused for its side alone, and from its header, as most of the declared pixels are
    // not there.
    written.write(test::BmpDeclaring(1, 20000000, 1300));
    return file;
}

// Gives a small file of a chosen size. In this test only its dimensions matter: 120 x 80 resized
// 300 times is 36000 x 24000, beyond both the limit on pixels and the limit on a side.
QString writeWhite(const QTemporaryDir &aFolder, int aWidth, int aHeight)
{
    QImage image(aWidth, aHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    const QString file = aFolder.filePath(QStringLiteral("white.png"));
    EXPECT_TRUE(image.save(file));
    return file;
}

TEST(TraceTool, PrintsTheTraceAndAnswersWithItsExitCodes)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString square = writeSquare(folder);
    const QString wide = writeWhite(folder, 120, 80);
    const QString strip = writeStrip(folder);
    const QString preview = folder.filePath(QStringLiteral("preview.png"));
    // The square is 10 pixels wide and the multiplier 2, so the contour measures 20 units. Origin
    // 0 puts its top left corner at the position 100,-50, and y falls downwards to -70.
    const test::ProgramRun run = test::runProgram(
        test::vtfontPath(), {QStringLiteral("trace"), square, QStringLiteral("--pixels"), QStringLiteral("--multiplier"),
                             QStringLiteral("2"), QStringLiteral("--position"), QStringLiteral("100,-50"),
                             QStringLiteral("--origin"), QStringLiteral("0"), QStringLiteral("--position-type"),
                             QStringLiteral("contours"), QStringLiteral("--preview"), preview});
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    EXPECT_EQ(run.standardOutput.trimmed().toStdString(),
              R"({"box":[100,-70,120,-50],"contours":[[[100,-50,1],[120,-50,1],[120,-70,1],[100,-70,1]]],)"
              R"("message":"","size":[20,20],"status":"succeeded"})");
    const QImage shown(preview);
    ASSERT_EQ(shown.size(), QSize(20, 20));
    // The preview keeps the size of the image and is not enlarged by the multiplier. Pixel 5,5 is
    // the first black one of the square and 4,5 its white neighbour, so a shift by one column to
    // the right would be noticed.
    EXPECT_EQ(shown.pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(shown.pixel(4, 5), 0xFFFFFFFFu);

    // Exit code 1 stands for an image that cannot be read or is too large, 2 for arguments that
    // are refused. A resize that is too large still prints a result with the status "aborted",
    // since the image itself was read; the other failures leave standard output empty.
    const struct {
        const char *name;
        QStringList arguments;
        int exitCode;
        QString output;
        QString error;
    } cases[] = {
        {"a resize beyond the raster budget", {square, QStringLiteral("--resize"), QStringLiteral("1000000")}, 1,
         R"({"box":null,"contours":[],"message":"Image of 20000000 x 20000000 pixels is too large: the limit is )"
         R"(268435456 pixels, 32767 on a side.","size":[20000000,20000000],"status":"aborted"})",
         "vtfont: Image of 20000000 x 20000000 pixels is too large: the limit is 268435456 pixels, 32767 on a "
         "side."},
        {"a small image resized 300 times", {wide, QStringLiteral("--resize"), QStringLiteral("300")}, 1,
         R"({"box":null,"contours":[],"message":"Image of 36000 x 24000 pixels is too large: the limit is )"
         R"(268435456 pixels, 32767 on a side.","size":[36000,24000],"status":"aborted"})",
         "vtfont: Image of 36000 x 24000 pixels is too large: the limit is 268435456 pixels, 32767 on a side."},
        {"a file declaring a strip of 20 million pixels", {strip}, 1, "",
         "vtfont: Image of 1 x 20000000 pixels is too large: the limit is 268435456 pixels, 32767 on a side."},
        {"an image that cannot be read", {folder.filePath(QStringLiteral("missing.png"))}, 1, "",
         "vtfont: File not found"},
        {"a threshold beyond a byte", {square, QStringLiteral("--threshold"), QStringLiteral("256")}, 2, "",
         "vtfont: --threshold: \"256\" is not allowed"},
        {"an origin beyond the nine", {square, QStringLiteral("--origin"), QStringLiteral("9")}, 2, "",
         "vtfont: --origin: \"9\" is not allowed"},
        {"a position type of neither kind", {square, QStringLiteral("--position-type"), QStringLiteral("glyph")}, 2,
         "", "vtfont: --position-type: \"glyph\" is not allowed"},
        {"a preview of another kind", {square, QStringLiteral("--preview"), QStringLiteral("x.bmp")}, 2, "",
         "vtfont: \"x.bmp\" is no png or pgm file"},
        {"no image", {}, 2, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const test::ProgramRun failed =
            test::runProgram(test::vtfontPath(), QStringList{QStringLiteral("trace")} + c.arguments);
        EXPECT_EQ(failed.exitCode, c.exitCode);
        EXPECT_EQ(failed.standardOutput.trimmed().toStdString(), c.output.toStdString());
        // An empty error text means that standard error is not compared, as in the case without an
        // image; the exit code and the empty output are still checked there.
        if (!c.error.isEmpty()) {
            EXPECT_EQ(failed.standardError.trimmed().toStdString(), c.error.toStdString());
        }
    }
}

} // namespace
} // namespace vt
