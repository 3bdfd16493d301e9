// Project files made by vtfont, checked by an oracle that reads them with
// zlib and struct alone (tools/oracle/project_check.py): blocks, chunk
// tables with the final chunk last, CRC-32, INI texts and settings. Each
// font's project round trip holds (its FONT block written again from the
// loaded project is the same), and the saved project's font dumps like the
// font itself; glyphs are compared on two of the fonts, on all five with
// VT_PROJECT_ORACLE_ALL=1.
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

// An unopened file and text that is not a JSON object both give an empty object, so lookups on the
// result fall back to empty or zero values instead of crashing.
QJsonObject ReadJson(const QString &aPath)
{
    QFile file(aPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Runs the tool and returns whether it exited with 0. A failure is recorded here with the
// arguments and both output streams, so callers wrap the call in ASSERT_TRUE only to stop the
// test. The output is copied before the exit code is looked at, so aOutput is filled in either
// case.
bool Vtfont(const QStringList &aArguments, QByteArray *aOutput = nullptr)
{
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), aArguments);
    if (aOutput)
        *aOutput = run.standardOutput;
    if (run.exitCode == 0)
        return true;
    ADD_FAILURE() << "vtfont " << aArguments.join(' ').toStdString() << ": " << run.standardOutput.toStdString()
                  << run.standardError.toStdString();
    return false;
}

// The path of the first difference between two JSON values, empty when equal.
QString FirstDifference(const QJsonValue &aLeft, const QJsonValue &aRight, const QString &aPath)
{
    // With the types known to be equal, the branches below need to test the left value only.
    if (aLeft.type() != aRight.type())
        return aPath + QStringLiteral(" (type)");
    if (aLeft.isObject()) {
        const QJsonObject left = aLeft.toObject(), right = aRight.toObject();
        // The keys of both sides are joined, so a key that exists on just one side is reported
        // whichever side that is.
        QStringList keys = left.keys() + right.keys();
        keys.removeDuplicates();
        for (const QString &key : keys) {
            if (!left.contains(key) || !right.contains(key))
                return aPath + u'/' + key + QStringLiteral(" (missing)");
            // The recursion returns at the first difference and extends the path on its way down,
            // giving for example "font/header/symbol: [true] / [false]".
            if (QString d = FirstDifference(left[key], right[key], aPath + u'/' + key); !d.isEmpty())
                return d;
        }
        return {};
    }
    if (aLeft.isArray()) {
        const QJsonArray left = aLeft.toArray(), right = aRight.toArray();
        // Equal lengths make the index valid on both sides in the loop below.
        if (left.size() != right.size())
            return aPath + QStringLiteral(" (length %1, %2)").arg(left.size()).arg(right.size());
        for (qsizetype i = 0; i < left.size(); ++i)
            if (QString d = FirstDifference(left[i], right[i], aPath + QStringLiteral("/%1").arg(i)); !d.isEmpty())
                return d;
        return {};
    }
    // A QJsonDocument holds an object or an array at its top, so each scalar is wrapped in an
    // array of one element to be printed.
    if (aLeft != aRight)
        return aPath + QStringLiteral(": %1 / %2")
                           .arg(QString::fromUtf8(QJsonDocument(QJsonArray{aLeft}).toJson(QJsonDocument::Compact)),
                                QString::fromUtf8(QJsonDocument(QJsonArray{aRight}).toJson(QJsonDocument::Compact)));
    return {};
}

// The oracle's view of a project file must agree with the container vtfont
// dumps: same blocks, CRCs, sizes and chunk counts.
void CheckWithOracle(const QString &aProject, const QJsonObject &aDump)
{
    // If the oracle prints no valid JSON, the block list is empty and the comparison of the tags
    // below fails.
    const QJsonObject oracle = QJsonDocument::fromJson(test::runOracle("project_check.py", {aProject})).object();
    const QJsonArray blocks = oracle["blocks"].toArray();
    QStringList tags;
    for (const QJsonValue &value : blocks) {
        const QJsonObject block = value.toObject();
        const QString tag = block["tag"].toString();
        tags << tag;
        // The oracle lists blocks in file order, while the dump keys them by tag. A tag the dump
        // lacks reads as an empty object, so its numbers compare as 0.
        const QJsonObject ours = aDump["container"].toObject()[tag].toObject();
        EXPECT_EQ(block["crc"].toInteger(), ours["crc"].toInteger()) << tag.toStdString();
        EXPECT_EQ(block["size"].toInteger(), ours["size"].toInteger()) << tag.toStdString();
        EXPECT_EQ(block["chunks"].toInteger(0), ours["chunks"].toInteger()) << tag.toStdString();
    }
    // The order matters beyond this check: the lines below take META, XPRT and PSET by their
    // positions 0, 2 and 3.
    EXPECT_EQ(tags, (QStringList{"META", "FONT", "XPRT", "PSET"}));
    EXPECT_EQ(oracle["format"].toArray(), (QJsonArray{20, 0}));
    const QJsonObject xprt = blocks[2].toObject()["ini"].toObject();
    EXPECT_EQ(xprt["options.ttf"].toObject()["psnames"].toString(), QStringLiteral("1"));
    EXPECT_EQ(xprt["options.woff"].toObject()["psnames"].toString(), QStringLiteral("0"));
    const QJsonObject meta = blocks[0].toObject()["ini"].toObject();
    EXPECT_TRUE(meta.contains("initial") && meta.contains("current"));
    const QJsonObject settings = blocks[3].toObject()["settings"].toObject();
    // Neither caller passes an option for these settings, so a project made from a font and a new
    // one must show the same values.
    EXPECT_EQ(settings["METR"].toObject()["lines"].toInt(), 4047);
    EXPECT_EQ(settings["GRID"].toObject()["version"].toInt(), 3);
    EXPECT_EQ(settings["ANCH"].toObject()["color"].toInt(), 128);
}

// One font of the sweep. With glyphsAlways false, its glyphs are dumped and compared only when the
// environment variable is set or full sweeps are on.
struct TOracleFont {
    const char *path;
    bool glyphsAlways;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TOracleFont. It makes a failed case show its font path instead of raw bytes.
void PrintTo(const TOracleFont &aFont, std::ostream *aStream)
{
    *aStream << aFont.path;
}

class ProjectOracleTest : public ::testing::TestWithParam<TOracleFont> {};

TEST_P(ProjectOracleTest, RoundTripHoldsAndTheProjectDumpsLikeItsFont)
{
    QTemporaryDir folder;
    const QString font = test::systemFont(QString::fromLatin1(GetParam().path));
    const bool glyphs =
        GetParam().glyphsAlways || qEnvironmentVariableIsSet("VT_PROJECT_ORACLE_ALL") || test::fullSweeps();
    const QStringList glyphOption = glyphs ? QStringList{"--glyphs"} : QStringList{};
    const QString project = folder.filePath(QStringLiteral("font.qzp"));
    QByteArray printed;
    // This call also writes the project file that the second dump and the oracle read below, hence
    // the ASSERT.
    ASSERT_TRUE(Vtfont({"project", "roundtrip", font, project}, &printed));
    const QJsonObject result = QJsonDocument::fromJson(printed).object();
    EXPECT_TRUE(result["fontBytesEqual"].toBool());
    // The lower bound keeps the equality above from being met by two empty blocks.
    EXPECT_GT(result["fontBlockSize"].toInteger(), 1000);

    const QString fontDump = folder.filePath(QStringLiteral("font.json"));
    const QString projectDump = folder.filePath(QStringLiteral("project.json"));
    ASSERT_TRUE(Vtfont(QStringList{"project", "dump", font, fontDump} + glyphOption));
    ASSERT_TRUE(Vtfont(QStringList{"project", "dump", project, projectDump} + glyphOption));
    const QJsonObject fromFont = ReadJson(fontDump), fromProject = ReadJson(projectDump);
    // A font file has no project blocks, so only the project's dump fills "container". That is why
    // the comparison below is limited to the "font" member.
    EXPECT_TRUE(fromFont["container"].toObject().isEmpty());
    // Without this check, two dumps that both left the glyphs out would compare as equal.
    if (glyphs)
        EXPECT_GT(fromFont["font"].toObject()["glyphs"].toArray().size(), 100);
    const QString difference = FirstDifference(fromFont["font"], fromProject["font"], QStringLiteral("font"));
    EXPECT_TRUE(difference.isEmpty()) << difference.toStdString();
    CheckWithOracle(project, fromProject);
}

INSTANTIATE_TEST_SUITE_P(Fonts, ProjectOracleTest,
                         // TrueType, CFF and a variable font.
                         ::testing::ValuesIn(test::sweepFonts<TOracleFont>(
                             {{"truetype/liberation2/LiberationSerif-Regular.ttf", false},
                              {"opentype/urw-base35/NimbusSans-Regular.otf", true},
                              {"truetype/inter-vf/Inter-roman.var.ttf", true}},
                             {{"truetype/dejavu/DejaVuSans.ttf", false},
                              {"opentype/fonts-hosny-amiri/Amiri-Regular.ttf", false}})));

TEST(ProjectCommands, NewProjectsAndErrors)
{
    QTemporaryDir folder;
    const QString project = folder.filePath(QStringLiteral("new.qzp"));
    ASSERT_TRUE(Vtfont({"project", "new", project, "--symbol"}));
    const QString dump = folder.filePath(QStringLiteral("new.json"));
    ASSERT_TRUE(Vtfont({"project", "dump", project, dump}));
    const QJsonObject json = ReadJson(dump);
    EXPECT_TRUE(json["font"].toObject()["header"].toObject()["symbol"].toBool());
    EXPECT_EQ(json["font"].toObject()["glyphCount"].toInt(), 2);
    CheckWithOracle(project, json);

    // "info" reads a project as it reads a font.
    QByteArray info;
    ASSERT_TRUE(Vtfont({"info", project}, &info));
    EXPECT_EQ(QJsonDocument::fromJson(info).object()["kind"].toString(), QStringLiteral("Project"));

    // These two runs call the program directly because a non-zero exit is expected, and Vtfont
    // would record it as a test failure.
    const test::ProgramRun missing =
        test::runProgram(test::vtfontPath(), {"project", "dump", folder.filePath("missing.qzp"), dump});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_FALSE(missing.standardError.isEmpty());
    EXPECT_TRUE(missing.standardOutput.isEmpty());
    // The project file exists here, so the exit code 1 comes from the unknown subcommand.
    const test::ProgramRun unknown = test::runProgram(test::vtfontPath(), {"project", "open", project});
    EXPECT_EQ(unknown.exitCode, 1);
}

} // namespace
} // namespace vt
