// vtfont autohint with Debian's ttfautohint: the command line the runner
// builds, the progress it reports, and a hinted font that OTS accepts with
// its instruction tables and glyph programs (the export's automatic hinting
// is checked the same way in the export's oracle tests).
#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

const char *const kDejaVu = "truetype/dejavu/DejaVuSans.ttf";

// Both checks use EXPECT, so a font that OTS refuses still goes through the script, and one run
// reports both results. The script has to print exactly OK and a line end.
void ExpectHintedFont(const QString &aPath)
{
    const test::ProgramRun ots = test::runProgram(QStringLiteral("ots-sanitize"), {aPath});
    EXPECT_EQ(ots.exitCode, 0) << aPath.toStdString() << ots.standardOutput.constData();
    EXPECT_EQ(test::runOracle("export_check.py", {"hinted", aPath}), QByteArray("OK\n")) << aPath.toStdString();
}

// Output that is not a JSON object comes back as an empty object, so a broken run fails the
// caller's checks on its members. The program's error output is shown when the exit code differs.
QJsonObject Autohint(const QStringList &aArguments, int aExitCode)
{
    const test::ProgramRun run = test::runProgram(test::vtfontPath(), QStringList{"autohint"} + aArguments);
    EXPECT_EQ(run.exitCode, aExitCode) << run.standardError.constData();
    return QJsonDocument::fromJson(run.standardOutput).object();
}

TEST(AutoHintOracle, DefaultsAndMendedIniValuesGiveWhatTtfautohintTakes)
{
    QTemporaryDir folder;
    const QString input = test::systemFont(kDejaVu);
    const QString output = folder.filePath(QStringLiteral("hinted.ttf"));
    const QString ini = folder.filePath(QStringLiteral("ttfautohint.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The limit of -5 is expected to become the default 200, the fallback switch to add a script
    // option, and the "no" to drop --ignore-restrictions. The stray blanks around the extra
    // options must not turn into empty arguments.
    file.write("[autohinting]\nhinting-limit=-5\nlatin-fallback=TRUE\nignore-restrictions=no\n"
               "extraparams= --windows-compatibility  --strong-stem-width=g \n");
    file.close();
    // Neither case sets these values in an INI file, so both expect the same defaults here.
    const QStringList tail = {"--hinting-range-min=8", "--hinting-range-max=50", "--no-info",
                              "--stem-width-mode=qsq", "--increase-x-height=14"};
    struct Case {
        const char *label;
        QStringList options;
        QStringList arguments;
    };
    const Case cases[] = {
        {"no INI", {"--ini", folder.filePath(QStringLiteral("none.ini"))},
         QStringList{"--verbose", "--hinting-limit=200", "--ignore-restrictions"} + tail + QStringList{input, output}},
        {"mended INI", {"--ini", ini, "--arg", "--symbol"},
         QStringList{"--symbol", "--verbose", "--fallback-script=latn", "--hinting-limit=200"} + tail +
             QStringList{"--windows-compatibility", "--strong-stem-width=g", input, output}},
    };
    for (const Case &c : cases) {
        // Without this, the second case could pass on the font the first one left behind.
        QFile::remove(output);
        const QJsonObject result = Autohint(QStringList{input, output} + c.options, 0);
        EXPECT_EQ(result["exitCode"].toInteger(), 0) << c.label;
        // The whole list is compared, so order counts: what --arg passes comes first, the extra
        // options follow the defaults, and the two files end the line.
        EXPECT_EQ(result["arguments"].toVariant().toStringList(), c.arguments) << c.label;
        const QJsonArray progress = result["progress"].toArray();
        ASSERT_FALSE(progress.isEmpty()) << c.label;
        EXPECT_EQ(progress.last().toInt(), 100) << c.label;
        for (qsizetype i = 1; i < progress.size(); ++i)
            EXPECT_LE(progress[i - 1].toInt(), progress[i].toInt()) << c.label;
        ExpectHintedFont(output);
    }
}

TEST(AutoHintOracle, WithoutTheProgramTheRunFails)
{
    const QByteArray path = qgetenv("PATH");
    // The child inherits this empty PATH. It is put back straight after the run, before any check,
    // so that later tests find their programs.
    qputenv("PATH", "");
    const QJsonObject result = Autohint({"in.ttf", "out.ttf"}, 1);
    qputenv("PATH", path);
    // This is 0xFFFFFFFF, or -1 as an unsigned 32-bit number, too large for a signed int and so
    // compared as 64 bits. The process itself exits with 1.
    EXPECT_EQ(result["exitCode"].toInteger(), 4294967295LL);
    EXPECT_EQ(result["message"].toString(), "ttfautohint not found");
    EXPECT_TRUE(result["progress"].toArray().isEmpty());
}

} // namespace
} // namespace vt
