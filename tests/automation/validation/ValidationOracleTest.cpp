// vtfont validate against the findings of vtfont check on DejaVu Sans with
// planted faults: the report file must be exactly what the check's findings
// give, with the wizard's default tests and with every test; fixing must be
// one undo step that undo takes back completely. The font's names come from
// its post table in the check and from the window's name repair in the
// report, so glyph lines are compared by index and the names checked apart.
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

const char *const kDejaVu = "truetype/dejavu/DejaVuSans.ttf";
const char *const kDefaultTests = "DuplicateComponents,EmptyComponents,ScaledComponents,DuplicateContours,"
                                  "ContoursWithOneOrTwoPoints,ContoursWithIncorrectDirection,SuspiciousPoints";
const char *const kEveryTest = "DuplicateComponents,EmptyComponents,ScaledComponents,IntersectingComponents,"
                               "DuplicateContours,ContoursWithOneOrTwoPoints,OffCurveExtremeCoordinates,"
                               "RedundantPoints,SuspiciousPoints,DuplicateKnots,IntersectingContours,"
                               "ContoursWithIncorrectDirection";
// The findings the default tests fix.
const char *const kFixable[] = {"DuplicateGlyphs", "EmptyComposites", "DuplicateContours", "OneAndTwoPointsContours",
                                "ContoursWrongDirection"};

// The report file as UTF-8 lines with LF, after checking its byte-order
// mark and its CR LF line ends.
QString ReportLines(const QString &aPath)
{
    QFile file(aPath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << aPath.toStdString();
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData() + 2),
                                            (bytes.size() - 2) / 2);
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), text.count(u'\n'));
    EXPECT_TRUE(text.isEmpty() || text.endsWith(QStringLiteral("\r\n")));
    return QString(text).remove(u'\r');
}

// The report with each glyph line's name left out.
QString WithoutNames(QString aLines)
{
    static const QRegularExpression name(QStringLiteral("( glyph index: \\d+) - Name: [^\n]*"));
    return aLines.replace(name, QStringLiteral("\\1"));
}

QJsonObject Validate(const QStringList &aArguments)
{
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), QStringList{"validate"} + aArguments);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.constData();
    return QJsonDocument::fromJson(run.standardOutput).object();
}

class ValidationOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        fPlanted = fFolder.filePath("planted.ttf");
        fCheck = fFolder.filePath("check.json");
        test::runOracle("validation_report.py", {"plant", test::systemFont(kDejaVu), fPlanted});
        ASSERT_EQ(test::runChecked(test::vtfontPath(), {"check", fPlanted, fCheck}), 0);
    }

    QString expected(const QString &aTests)
    {
        return QString::fromUtf8(test::runOracle("validation_report.py", {"expect", fPlanted, fCheck, aTests}));
    }

    QJsonObject findings()
    {
        QFile file(fCheck);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    QTemporaryDir fFolder;
    QString fPlanted;
    QString fCheck;
};

TEST_F(ValidationOracle, ReportIsWhatTheCheckFindingsGive)
{
    struct Case {
        const char *label;
        QStringList options;
        const char *tests;
    };
    const Case cases[] = {
        {"default tests", {}, kDefaultTests},
        {"every test", {"--tests", kEveryTest}, kEveryTest},
    };
    for (const Case &c : cases) {
        const QString report = fFolder.filePath(QStringLiteral("report.txt"));
        const QJsonObject result = Validate(QStringList{fPlanted, report} + c.options);
        const QString lines = ReportLines(report);
        const QString wanted = expected(QLatin1String(c.tests));
        EXPECT_EQ(WithoutNames(lines), WithoutNames(wanted)) << c.label;
        const int glyphs = int(wanted.count(QStringLiteral(" glyph index: ")));
        EXPECT_EQ(result["glyphsWithProblems"].toInt(), glyphs) << c.label;
        EXPECT_EQ(result["flagged"].toArray().size(), glyphs) << c.label;
        EXPECT_EQ(result["summary"].toString(), QStringLiteral("%1 glyphs have problems.").arg(glyphs)) << c.label;
        for (const char *planted : {"Name: o\n", "Name: l\n", "Name: I\n", "Name: Agrave\n", "Name: Aacute\n",
                                    "Name: Acircumflex\n"})
            EXPECT_TRUE(lines.contains(QLatin1String(planted))) << c.label << ' ' << planted;
        // DejaVu Sans calls U+0302 "uni0302"; the window's repair gives it its friendly name.
        EXPECT_TRUE(lines.contains(QLatin1String(" - Name: circumflexcomb\n"))) << c.label;
        EXPECT_FALSE(lines.contains(QLatin1String(" - Name: uni0302\n"))) << c.label;
    }
}

TEST_F(ValidationOracle, FixingIsOneStepThatUndoTakesBack)
{
    int fixable = 0;
    const QJsonObject all = findings();
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject glyph = it.value().toObject();
        bool fixes = false;
        for (const char *key : kFixable)
            fixes = fixes || glyph.contains(QLatin1String(key));
        fixable += fixes ? 1 : 0;
    }
    const QString report = fFolder.filePath(QStringLiteral("fixed.txt"));
    const QJsonObject result =
        Validate({fPlanted, report, "--fix", fFolder.filePath(QStringLiteral("fixed.qzp"))});
    EXPECT_GE(fixable, 6);
    EXPECT_EQ(result["fixedGlyphs"].toInt(), fixable);
    EXPECT_EQ(result["undoSteps"].toArray(), QJsonArray({"Font Validation"}));
    EXPECT_TRUE(result["undoIdentical"].toBool());
    // What the fixes leave: the scaled components and the suspicious points
    // of glyphs that had nothing to fix.
    const QString lines = ReportLines(report);
    EXPECT_EQ(WithoutNames(lines), WithoutNames(expected(QStringLiteral("ScaledComponents,SuspiciousPoints"))));
    const int remaining = int(lines.count(QStringLiteral(" glyph index: ")));
    EXPECT_EQ(result["glyphsWithProblems"].toInt(), remaining);
    EXPECT_EQ(result["summary"].toString(),
              QStringLiteral("%1 glyphs have been (partially) fixed. %2 glyphs still have problems.")
                  .arg(fixable)
                  .arg(remaining));
    EXPECT_TRUE(QFile::exists(fFolder.filePath(QStringLiteral("fixed.qzp"))));
}

TEST_F(ValidationOracle, BadArgumentsExitWithTwo)
{
    const QString report = fFolder.filePath(QStringLiteral("bad.txt"));
    for (const QStringList &arguments : {QStringList{fPlanted}, QStringList{fPlanted, report, "--tests", "Nonsense"}})
        EXPECT_EQ(test::runProgram(test::vtfontPath(), QStringList{"validate"} + arguments).exitCode, 2)
            << arguments.join(u' ').toStdString();
}

} // namespace
} // namespace vt
