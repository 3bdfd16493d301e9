// "vtfont outlines" against fontTools' RecordingPen on every glyph of URW and
// Cantarell fonts, and on the CFF2 (at every master) and CID-keyed fixtures
// that tools/oracle/cff_fixtures.py builds.
#include "support/TestPaths.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

namespace vt {
namespace {

// The same font and options go to the vtfont program and to a Python script, and the two JSON
// answers are compared glyph by glyph. The helper expectSameOutlines drives this: it starts both
// tools, checks units per em and glyph counts, and then compares contours, components and, on
// request, names. The tests supply installed fonts, or fixtures that Python first writes into a
// temporary folder. Two of them also start vtfont directly with a request it has to refuse, and
// check the exit code and message.
QByteArray vtfontOutlines(const QStringList &aArguments)
{
    QProcess process;
    process.start(test::binaryPath("tools/vtfont/vtfont"), QStringList{"outlines"} + aArguments + QStringList{"--json"});
    if (!process.waitForFinished(120000) || process.exitCode() != 0) {
        // ADD_FAILURE only records the failure, because the fatal form cannot be used in a
        // function that returns a value. The empty result then parses to an object without glyphs,
        // which the count checks in expectSameOutlines reject.
        ADD_FAILURE() << "vtfont outlines failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

// Contours are arrays of points, each holding x, y and a third number. Coordinates may differ by
// up to 0.001, so 10.0005 matches 10 and 10.002 does not, while the third number must be equal.
bool samePoints(const QJsonArray &aOurs, const QJsonArray &aTheirs)
{
    // Both levels compare their sizes first, so the loops can index the two arrays together.
    if (aOurs.size() != aTheirs.size())
        return false;
    for (qsizetype c = 0; c < aOurs.size(); ++c) {
        const QJsonArray ours = aOurs[c].toArray(), theirs = aTheirs[c].toArray();
        if (ours.size() != theirs.size())
            return false;
        for (qsizetype p = 0; p < ours.size(); ++p) {
            const QJsonArray a = ours[p].toArray(), b = theirs[p].toArray();
            if (std::fabs(a[0].toDouble() - b[0].toDouble()) > 1e-3 || std::fabs(a[1].toDouble() - b[1].toDouble()) > 1e-3 ||
                a[2].toInt() != b[2].toInt())
                return false;
        }
    }
    return true;
}

// Prints the first glyph that differs; names are compared when asked.
void expectSameOutlines(const QString &aFont, const QStringList &aOptions, bool aCompareNames)
{
    const QJsonObject ours = QJsonDocument::fromJson(vtfontOutlines(QStringList{aFont} + aOptions)).object();
    const QJsonObject theirs =
        QJsonDocument::fromJson(test::runOracle(QStringLiteral("cff_outlines.py"), QStringList{aFont} + aOptions))
            .object();
    EXPECT_EQ(ours["unitsPerEm"].toInt(), theirs["unitsPerEm"].toInt());
    const QJsonArray a = ours["glyphs"].toArray(), b = theirs["glyphs"].toArray();
    // A failed ASSERT leaves only this helper, so the calling test goes on to its next font or
    // location.
    ASSERT_EQ(a.size(), b.size()) << aFont.toStdString();
    // Two empty lists would be equal and pass the loop untouched, so an answer without glyphs has
    // to fail here.
    ASSERT_GT(a.size(), 0);
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QJsonObject g = a[i].toObject(), h = b[i].toObject();
        const bool same = samePoints(g["contours"].toArray(), h["contours"].toArray()) &&
                          g["components"] == h["components"] && (!aCompareNames || g["name"] == h["name"]);
        if (!same) {
            ADD_FAILURE() << aFont.toStdString() << " " << aOptions.join(u' ').toStdString() << " glyph " << i
                          << "\n ours:   " << QJsonDocument(g).toJson(QJsonDocument::Compact).toStdString()
                          << "\n theirs: " << QJsonDocument(h).toJson(QJsonDocument::Compact).toStdString();
            // One differing glyph is enough; going on could print the JSON of every glyph in a
            // font.
            return;
        }
    }
}

TEST(CFFOutlinesOracleTest, EveryGlyphOfRealFontsEqualsFontTools)
{
    for (const char *font : {"opentype/urw-base35/NimbusSans-Regular.otf", "opentype/urw-base35/NimbusRoman-Italic.otf",
                             "opentype/cantarell/Cantarell-Regular.otf"})
        expectSameOutlines(test::systemFont(QString::fromLatin1(font)), {}, true);
}

TEST(CFFOutlinesOracleTest, CFF2MastersAndCIDKeyedFixturesEqualFontTools)
{
    // The folder and its fonts are removed when this object goes out of scope, so it has to
    // outlive all the processes that open them by path.
    QTemporaryDir folder;
    test::runOracle(QStringLiteral("cff_fixtures.py"),
                    {test::systemFont(QStringLiteral("opentype/urw-base35/NimbusSans-Regular.otf")), folder.path()});
    const QString variable = folder.filePath(QStringLiteral("variable-cff2.otf"));
    expectSameOutlines(variable, {}, false);
    for (const char *location : {"wght=550", "wght=700"})
        expectSameOutlines(variable, {QStringLiteral("--location"), QString::fromLatin1(location)}, false);
    expectSameOutlines(folder.filePath(QStringLiteral("cid-keyed.otf")), {QStringLiteral("--glyphs"), QStringLiteral("0,5,10-20")}, false);

    QProcess process;
    // Started directly, because vtfontOutlines reports any exit code other than 0 as a failure,
    // and here 1 is expected: no master lies at 600, and the program must say so rather than draw
    // a shape in between.
    process.start(test::binaryPath("tools/vtfont/vtfont"), {"outlines", variable, "--json", "--location", "wght=600"});
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("no master at wght=600"));
}

TEST(CFFOutlinesOracleTest, FaceOfACollection)
{
    QTemporaryDir folder;
    const QString collection = folder.filePath(QStringLiteral("pair.otc"));
    // The script saves to its first argument and reads the fonts from the rest, so the collection
    // path must come first. The order of the fonts decides their face numbers: Cantarell is 0 and
    // Nimbus Sans is 1.
    test::runOraclePython(QByteArrayLiteral(
        "import sys\n"
        "from fontTools.ttLib import TTFont\n"
        "from fontTools.ttLib.ttCollection import TTCollection\n"
        "c = TTCollection()\n"
        "c.fonts = [TTFont(p) for p in sys.argv[2:]]\n"
        "c.save(sys.argv[1])\n"),
        {collection, test::systemFont(QStringLiteral("opentype/cantarell/Cantarell-Regular.otf")),
         test::systemFont(QStringLiteral("opentype/urw-base35/NimbusSans-Regular.otf"))});
    // Faces count from 0, so "#1" picks the second font; a reader that ignored the suffix would
    // return Cantarell and fail the comparison.
    expectSameOutlines(collection + QStringLiteral("#1"), {QStringLiteral("--glyphs"), QStringLiteral("0-40")}, true);

    QProcess process;
    // With two faces the valid numbers are 0 and 1, which makes 2 the first one out of range.
    process.start(test::binaryPath("tools/vtfont/vtfont"), {"outlines", collection + "#2", "--json"});
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(process.readAllStandardError().contains("face 2 is out of range: the collection holds 2"));
}

} // namespace
} // namespace vt
