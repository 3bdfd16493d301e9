// The outline checks, repairs and drawing over whole fonts, through the
// developer tool, against tools/oracle/outline_validation.py (fontTools
// outlines, signed areas and a nonzero rasterizer of its own):
// - contours reversed at random are found exactly where area and nesting say
//   they run the wrong way, and none are left after the repair;
// - glyphs given shifted duplicates of their contours keep their raster after
//   overlap removal, which leaves no crossing contours;
// - drawn glyphs cover the pixels whose centres lie inside.
// The scripts judge every twentieth glyph; VT_VALIDATION_ORACLE_EVERY=1 asks for
// all of them.
#include "support/TestPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace vt;

namespace {

const QString kDejaVu = QStringLiteral("truetype/dejavu/DejaVuSans.ttf");

class ValidationOracle : public testing::Test {
protected:
    QString every() const { return qEnvironmentVariable("VT_VALIDATION_ORACLE_EVERY", QStringLiteral("20")); }
    QString path(const QString &aName) const { return dir.filePath(aName); }
    QJsonObject check(const QString &aFont)
    {
        const QString json = path("check.json");
        EXPECT_EQ(test::runChecked(test::vtfontPath(), {"check", aFont, json}), 0);
        QFile f(json);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    static QStringList glyphsWith(const QJsonObject &aFindings, const char *aList)
    {
        QStringList result;
        for (auto it = aFindings.begin(); it != aFindings.end(); ++it)
            if (it.value().toObject().contains(QLatin1String(aList)))
                result.append(it.key());
        return result;
    }
    // Per glyph [inked, differing] pixels: the glyphs beyond aShare.
    static QStringList beyond(const QJsonObject &aCounts, double aShare, double *aTotalShare = nullptr)
    {
        QStringList result;
        double inked = 0, differing = 0;
        for (auto it = aCounts.begin(); it != aCounts.end(); ++it) {
            const QJsonArray c = it.value().toArray();
            inked += c[0].toDouble();
            differing += c[1].toDouble();
            if (c[1].toDouble() >= aShare * std::max(1.0, c[0].toDouble()))
                result.append(it.key());
        }
        if (aTotalShare)
            *aTotalShare = differing / std::max(1.0, inked);
        return result;
    }

    QTemporaryDir dir;
};

TEST_F(ValidationOracle, ReversedContoursAreFoundAndCorrected)
{
    const QString reversed = path("reversed.ttf");
    test::runOracle("outline_validation.py", {"reverse", test::systemFont(kDejaVu), reversed, "--seed", "5"});
    const QJsonObject expected = QJsonDocument::fromJson(
        test::runOracle("outline_validation.py", {"directions", reversed, "--every", every()})).object();
    ASSERT_GT(expected.size(), 100);
    const QJsonObject findings = check(reversed);
    int wrongGlyphs = 0;
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QJsonArray found = findings.value(it.key()).toObject().value("ContoursWrongDirection").toArray();
        EXPECT_EQ(found, it.value().toArray()) << "glyph " << it.key().toStdString();
        wrongGlyphs += it.value().toArray().isEmpty() ? 0 : 1;
    }
    EXPECT_GT(wrongGlyphs, expected.size() / 3);

    const QString fixed = path("fixed.ttf");
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"fix", reversed, fixed, "--correct-directions"}), 0);
    EXPECT_EQ(glyphsWith(check(fixed), "ContoursWrongDirection"), QStringList{});
}

TEST_F(ValidationOracle, OverlapRemovalKeepsTheRaster)
{
    const QString doubled = path("doubled.ttf");
    test::runOracle("outline_validation.py", {"duplicate", test::systemFont(kDejaVu), doubled, "--every", every()});
    EXPECT_GT(glyphsWith(check(doubled), "ContoursOverlapping").size(), 100);

    const QString fixed = path("fixed.ttf");
    ASSERT_EQ(test::runChecked(test::vtfontPath(), {"fix", doubled, fixed, "--remove-overlap"}), 0);
    EXPECT_EQ(glyphsWith(check(fixed), "ContoursOverlapping"), QStringList{});
    const QJsonObject counts = QJsonDocument::fromJson(
        test::runOracle("outline_validation.py",
                        {"raster-diff", doubled, fixed, "--ppem", "128", "--every", every()}, 600000)).object();
    ASSERT_GT(counts.size(), 100);
    EXPECT_EQ(beyond(counts, 0.01), QStringList{});
}

// A pixel whose centre lies on the edge is half covered, a toss-up either
// way; beyond those the drawing must agree with the centres inside, glyph by
// glyph within 1 %.
TEST_F(ValidationOracle, RenderedGlyphsCoverTheirInside)
{
    for (const QString &font : {kDejaVu, QStringLiteral("opentype/fonts-hosny-amiri/Amiri-Regular.ttf")}) {
        SCOPED_TRACE(font.toStdString());
        const QString folder = path(QFileInfo(font).completeBaseName());
        ASSERT_EQ(test::runChecked(test::vtfontPath(),
                                   {"render", test::systemFont(font), folder, "--ppem", "128", "--every", every()}),
                  0);
        const QJsonObject counts = QJsonDocument::fromJson(
            test::runOracle("outline_validation.py", {"render-diff", test::systemFont(font), folder}, 600000))
                                       .object();
        ASSERT_GT(counts.size(), 100);
        double share = 1;
        EXPECT_EQ(beyond(counts, 0.01, &share), QStringList{});
        EXPECT_LT(share, 0.01);
    }
}

} // namespace
