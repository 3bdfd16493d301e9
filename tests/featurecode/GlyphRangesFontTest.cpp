// "vtfont glyph-ranges" over the glyph orders of real fonts.
#include "document/utils.loop.h"

#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

// The glyph orders of real fonts written with ranges and read again through
// "vtfont glyph-ranges" give every name back in order, but for the names that
// the glyph-name list reads as a glyph named before (uni0309 after
// hookabovecomb, UNI2206 after Delta, uni2126 after Omega, which the list
// gives U+2126), and every run of three or more consecutive names of one
// range is written as a range.
TEST(GlyphRangesFontTest, FontGlyphOrdersComeBackThroughCompressAndExpand)
{
    struct TFontCase {
        const char *path;
        QStringList sameGlyphs;
    };
    const TFontCase fonts[] = {
        {"truetype/dejavu/DejaVuSans.ttf", {QStringLiteral("uni2126")}},
        {"truetype/liberation2/LiberationSerif-Regular.ttf", {QStringLiteral("uni0309"), QStringLiteral("UNI2206")}},
        {"opentype/fonts-hosny-amiri/Amiri-Regular.ttf", {}},
        {"opentype/urw-base35/NimbusSans-Regular.otf", {}},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const TFontCase &font : fonts) {
        SCOPED_TRACE(font.path);
        const QString namesPath = folder.filePath(QStringLiteral("names.txt"));
        test::runOraclePython("import sys\nfrom fontTools.ttLib import TTFont\n"
                              "open(sys.argv[2], 'w').write('\\n'.join(TTFont(sys.argv[1]).getGlyphOrder()) + '\\n')\n",
                              {test::systemFont(QString::fromLatin1(font.path)), namesPath});
        QFile namesFile(namesPath);
        ASSERT_TRUE(namesFile.open(QIODevice::ReadOnly));
        const QStringList names = QString::fromUtf8(namesFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
        namesFile.close();
        ASSERT_GT(names.size(), 100);

        const test::ProgramRun compressed = test::runProgram(
            test::vtfontPath(), {QStringLiteral("glyph-ranges"), QStringLiteral("compress"), namesPath});
        ASSERT_EQ(compressed.exitCode, 0) << compressed.standardError.toStdString();
        const QString text = QString::fromUtf8(compressed.standardOutput).trimmed();

        // Where three or more names in a row form one range, the text has a range.
        QStringList expectedParts;
        int ranges = 0;
        for (int i = 0; i < names.size(); ++i) {
            TLoopRun run;
            if (FindRangeRunEnd(names, i, run)) {
                expectedParts << QuoteGlyphName(names[i]) + u'-' + QuoteGlyphName(names[run.fLast]);
                i = run.fLast;
                ++ranges;
            } else {
                expectedParts << QuoteGlyphName(names[i]);
            }
        }
        EXPECT_EQ(text, expectedParts.join(u' '));
        EXPECT_GT(ranges, 0);

        const QString textPath = folder.filePath(QStringLiteral("text.txt"));
        QFile textFile(textPath);
        ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
        textFile.write(compressed.standardOutput);
        textFile.close();
        const test::ProgramRun expanded = test::runProgram(
            test::vtfontPath(), {QStringLiteral("glyph-ranges"), QStringLiteral("expand"), textPath});
        ASSERT_EQ(expanded.exitCode, 0) << expanded.standardError.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(expanded.standardOutput).object();
        EXPECT_TRUE(result.value(QStringLiteral("complete")).toBool());
        QStringList back;
        for (const QJsonValue value : result.value(QStringLiteral("names")).toArray())
            back << value.toString();
        QStringList expected = names;
        for (const QString &name : font.sameGlyphs)
            EXPECT_TRUE(expected.removeOne(name)) << name.toStdString();
        EXPECT_EQ(back, expected);
    }
}

} // namespace
} // namespace vt
