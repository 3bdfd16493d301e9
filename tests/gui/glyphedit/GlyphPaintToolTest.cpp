// The developer tool's "glyph-paint" against fontTools: a filled glyph covers
// its outline at the zoom and scroll the tool reports and leaves the rest of
// the canvas light; the metric captions carry the OS/2 values; a grid of no
// units ends; an unknown glyph is refused.
#include "support/TestPaths.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vt::test;

namespace {

// Has vtfont paint a glyph into a PNG and checks the picture and the JSON report printed beside
// it. For the filled glyphs an oracle script receives the zoom and scroll from that report and
// returns pixels inside and outside the outline along with the OS/2 values. The other tests check
// the report against fixed numbers. paint() expects a successful run, so the refused glyph is run
// directly through runProgram.
QJsonObject paint(const QStringList &aArguments)
{
    const ProgramRun run = runProgram(vtfontPath(), QStringList{QStringLiteral("glyph-paint")} + aArguments, 60000);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    return QJsonDocument::fromJson(run.standardOutput).object();
}

// "WinAscent & TypoAscender 800" -> {WinAscent: 800, TypoAscender: 800}.
QJsonObject captionValues(const QJsonArray &aCaptions)
{
    QJsonObject values;
    for (const QJsonValue &caption : aCaptions) {
        const QString text = caption[QStringLiteral("text")].toString();
        // The names contain blanks of their own around the "&", so the value starts after the last
        // blank. In "WinAscent & TypoAscender 800" that is position 24: the 24 characters before
        // it are the names and "800" follows.
        const int blank = int(text.lastIndexOf(QLatin1Char(' ')));
        for (const QString &name : text.left(blank).split(QStringLiteral(" & ")))
            values[name] = text.mid(blank + 1).toInt();
    }
    return values;
}

// Two fonts and differing canvas sizes are used, and each glyph is painted twice: filled and alone
// for the pixels, then with the metric lines for the captions.
TEST(GlyphPaintTool, AFilledGlyphCoversItsOutlineAndTheCaptionsCarryTheOs2Values)
{
    struct TCase {
        const char *font;
        const char *glyph;
        const char *size;
    };
    const TCase cases[] = {
        {"truetype/dejavu/DejaVuSans.ttf", "a", "800x600"},
        {"truetype/dejavu/DejaVuSans.ttf", "g", "600x900"},
        {"truetype/liberation2/LiberationSerif-Regular.ttf", "Q", "800x600"},
        {"truetype/liberation2/LiberationSerif-Regular.ttf", "ampersand", "700x500"},
    };
    QTemporaryDir folder;
    for (const TCase &c : cases) {
        const QString font = systemFont(QString::fromLatin1(c.font));
        const QString png = folder.filePath(QStringLiteral("glyph.png"));
        const QJsonObject report = paint({font, QString::fromLatin1(c.glyph), png, QStringLiteral("--size"),
                                          QString::fromLatin1(c.size), QStringLiteral("--fill"), QStringLiteral("255"),
                                          QStringLiteral("--glyph-only")});
        const QImage canvas(png);
        ASSERT_FALSE(canvas.isNull()) << c.glyph;
        const QJsonArray size = report[QStringLiteral("size")].toArray();
        ASSERT_EQ(canvas.size(), QSize(size[0].toInt(), size[1].toInt()));
        const QJsonArray scroll = report[QStringLiteral("scroll")].toArray();
        // The oracle has to place the outline exactly where the tool did, so it gets the reported
        // zoom and scroll. Seventeen significant digits are enough for a double to be read back
        // unchanged.
        const QJsonObject oracle =
            QJsonDocument::fromJson(runOracle(QStringLiteral("glyph_paint_oracle.py"),
                                              {font, QString::fromLatin1(c.glyph),
                                               QString::number(report[QStringLiteral("zoom")].toDouble(), 'g', 17),
                                               QString::number(scroll[0].toDouble(), 'g', 17),
                                               QString::number(scroll[1].toDouble(), 'g', 17),
                                               QString::number(canvas.width()), QString::number(canvas.height()),
                                               QStringLiteral("6")}))
                .object();
        const QJsonArray inside = oracle[QStringLiteral("inside")].toArray();
        const QJsonArray outside = oracle[QStringLiteral("outside")].toArray();
        // Without this the check for dark pixels would also pass on an empty list.
        ASSERT_GT(inside.size(), 50) << c.glyph;
        int light = 0, dark = 0;
        // Each point is an [x, y] pair and adds one if its pixel is dark. Grey values from 64 to
        // 200 count neither as dark nor as light, so a half covered pixel fails on either list.
        for (const QJsonValue &p : inside)
            dark += qGray(canvas.pixel(p[0].toInt(), p[1].toInt())) < 64;
        for (const QJsonValue &p : outside)
            light += qGray(canvas.pixel(p[0].toInt(), p[1].toInt())) > 200;
        EXPECT_EQ(dark, inside.size()) << c.font << " " << c.glyph;
        EXPECT_EQ(light, outside.size()) << c.font << " " << c.glyph;

        // Every metric line: one caption per height, carrying OS/2's values.
        const QJsonObject lines = paint({font, QString::fromLatin1(c.glyph), png, QStringLiteral("--lines"),
                                         QStringLiteral("4095")});
        const QJsonObject values = captionValues(lines[QStringLiteral("captions")].toArray());
        const QJsonObject os2 = oracle[QStringLiteral("os2")].toObject();
        // Goes by the oracle's names, so further captions are ignored. A name without a caption
        // reads as -99999 and fails the comparison.
        for (auto it = os2.begin(); it != os2.end(); ++it)
            EXPECT_EQ(values[it.key()].toInt(-99999), it.value().toInt()) << c.font << " " << it.key().toStdString();
        // Highest first.
        int previous = INT_MIN;
        for (const QJsonValue &caption : lines[QStringLiteral("captions")].toArray()) {
            // Pixel rows count downwards, so the highest line has the smallest lineY and the
            // values may not fall along the list.
            EXPECT_GE(caption[QStringLiteral("lineY")].toInt(), previous);
            previous = caption[QStringLiteral("lineY")].toInt();
        }
    }
}

TEST(GlyphPaintTool, AGridOfNoUnitsEndsAndAnUnknownGlyphIsRefused)
{
    QTemporaryDir folder;
    const QString font = systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString png = folder.filePath(QStringLiteral("grid.png"));
    // "#36" addresses the glyph by its index; the name in the report shows that it is "A".
    const QJsonObject report = paint({font, QStringLiteral("#36"), png, QStringLiteral("--grid"), QStringLiteral("0,8")});
    EXPECT_EQ(report[QStringLiteral("name")].toString(), QStringLiteral("A"));
    EXPECT_GE(report[QStringLiteral("gridStep")].toInt(), 1);
    const QJsonObject zero = paint({font, QStringLiteral("A"), png, QStringLiteral("--grid"), QStringLiteral("0,0"),
                                    QStringLiteral("--zoom"), QStringLiteral("500")});
    // Both grid values are raised to one, and at zoom 500 a single unit already spans 500 pixels,
    // so the step is never doubled.
    EXPECT_EQ(zero[QStringLiteral("gridStep")].toInt(), 1);

    const ProgramRun missing =
        runProgram(vtfontPath(), {QStringLiteral("glyph-paint"), font, QStringLiteral("nosuchglyph"), png});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.standardError.contains("vtfont: no glyph nosuchglyph")) << missing.standardError.toStdString();
}

// The three runs share their arguments up to the point mode or --glyph-only, so the differences
// come from those options alone.
TEST(GlyphPaintTool, PointModeWithEverythingSelectedShowsTheFrameAndHandlesOfTheMode)
{
    QTemporaryDir folder;
    const QString font = systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QString png = folder.filePath(QStringLiteral("points.png"));
    const QStringList base{font, QStringLiteral("H"), png, QStringLiteral("--mode"), QStringLiteral("point"),
                           QStringLiteral("--select-all")};
    const QJsonObject moving = paint(base + QStringList{QStringLiteral("--point-mode"), QStringLiteral("move")});
    // The key has to be there with a null value: a missing key would read as undefined, for which
    // isNull() is false.
    EXPECT_TRUE(moving[QStringLiteral("frame")].isNull());
    EXPECT_TRUE(moving[QStringLiteral("handles")].toArray().isEmpty());
    const QJsonObject resizing = paint(base + QStringList{QStringLiteral("--point-mode"), QStringLiteral("resize")});
    const QJsonArray frame = resizing[QStringLiteral("frame")].toArray();
    ASSERT_EQ(frame.size(), 4);
    // H of DejaVu Sans: 201..1339 wide, 0..1493 high, at the default view.
    const double zoom = resizing[QStringLiteral("zoom")].toDouble();
    const QJsonArray origin = resizing[QStringLiteral("origin")].toArray();
    // The frame is left, top, right, bottom. Glyph x is added to the origin and glyph y
    // subtracted, so the baseline lies at the origin's row and the top 1493 units above it. One
    // pixel of tolerance covers the rounding.
    EXPECT_NEAR(frame[0].toInt(), origin[0].toInt() + 201 * zoom, 1);
    EXPECT_NEAR(frame[2].toInt(), origin[0].toInt() + 1339 * zoom, 1);
    EXPECT_NEAR(frame[1].toInt(), origin[1].toInt() - 1493 * zoom, 1);
    EXPECT_NEAR(frame[3].toInt(), origin[1].toInt(), 1);
    EXPECT_EQ(resizing[QStringLiteral("handles")].toArray().size(), 8);
    // The glyph alone: no captions, frame or handles.
    const QJsonObject alone = paint(base + QStringList{QStringLiteral("--glyph-only")});
    EXPECT_TRUE(alone[QStringLiteral("captions")].toArray().isEmpty());
    EXPECT_TRUE(alone[QStringLiteral("handles")].toArray().isEmpty());
}

} // namespace
