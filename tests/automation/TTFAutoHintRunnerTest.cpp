// The auto-hinter runner: the arguments it builds from its INI file, the
// progress it reads from the hinter's output and what it reports at the end,
// with small shell scripts standing in for the hinter.
#include "automation/TTFAutoHintRunner.h"
#include "framework/System.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

struct TRunResult {
    QList<int> progress;
    quint32 code = 0;
    QString message;
};

// Opening for writing empties an existing file, so tests can rewrite the same path. Execute
// permission is only ever added: rewriting an executable script without the flag leaves it
// executable.
void WriteFile(const QString &aPath, const QByteArray &aText, bool aExecutable = false)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(aText);
    file.close();
    if (aExecutable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// The callbacks are set before the start so that no early report is lost. They write to a local
// variable by reference, so WaitFor has to see the run through before this function returns.
TRunResult HintAndWait(TTTFAutoHintRunner &aRunner)
{
    TRunResult result;
    aRunner.SetOnHintingProgress([&](quint8 p) { result.progress << p; });
    aRunner.SetOnHintingDone([&](quint32 aCode, const QString &aMsg) {
        result.code = aCode;
        result.message = aMsg;
    });
    // The blank in the input name shows whether the path reaches the hinter as one argument.
    aRunner.HintFont(QStringLiteral("in put.ttf"), QStringLiteral("out.ttf"));
    aRunner.WaitFor();
    return result;
}

TEST(TTFAutoHintRunner, ArgumentsFollowTheIniFileOrItsDefaults)
{
    QTemporaryDir folder;
    const QString ini = folder.filePath("ttfautohint.ini");
    const QStringList defaults = {"--verbose",         "--hinting-limit=200",     "--ignore-restrictions",
                                  "--hinting-range-min=8", "--hinting-range-max=50", "--no-info",
                                  "--stem-width-mode=qsq", "--increase-x-height=14"};
    struct Case {
        const char *ini;
        QStringList expected;
    };
    // A null text stands for no INI file. Switches work both ways: latin-fallback adds an option,
    // while "no" or "false" takes a default one away. In the quoted case a bare pair of quotes
    // still counts as an empty argument, and x"y z" joins into the single argument "xy z".
    const Case cases[] = {
        {nullptr, defaults},
        // ttfautohint 1.x spells the Latin fallback as a fallback script.
        {"[autohinting]\nlatin-fallback=TRUE\nignore-restrictions=no\n",
         {"--verbose", "--fallback-script=latn", "--hinting-limit=200", "--hinting-range-min=8",
          "--hinting-range-max=50", "--no-info", "--stem-width-mode=qsq", "--increase-x-height=14"}},
        // Negative and unreadable numbers give the default; each extra option
        // is an argument of its own.
        {"[autohinting]\nhinting-limit=-1\nhinting-range-min=$FFFFFFFF\nhinting-range-max=x\nno-info=false\n"
         "stem-width-mode=nnn\nextraparams=  --windows-compatibility   --strong-stem-width=g  \n",
         {"--verbose", "--hinting-limit=200", "--ignore-restrictions", "--hinting-range-min=8",
          "--hinting-range-max=50", "--stem-width-mode=nnn", "--increase-x-height=14", "--windows-compatibility",
          "--strong-stem-width=g"}},
        // A double-quoted part stays one argument, without its quotes.
        {"[autohinting]\nextraparams=--control-file=\"my controls.txt\" -D \"\" x\"y z\"\n",
         defaults + QStringList{"--control-file=my controls.txt", "-D", "", "xy z"}},
    };
    for (const Case &c : cases) {
        // The cases share one path, so a file left by an earlier case would spoil one that expects
        // none.
        QFile::remove(ini);
        if (c.ini)
            WriteFile(ini, c.ini);
        TTTFAutoHintRunner runner;
        runner.fCFGName = ini;
        EXPECT_EQ(runner.ReadParameters(), c.expected) << (c.ini ? c.ini : "no file");
    }
}

TEST(TTFAutoHintRunner, CallerArgumentsComeFirstAndTheFilesLast)
{
    QTemporaryDir folder;
    const QString script = folder.filePath("hinter.sh");
    const QString argsFile = folder.filePath("args.txt");
    // The script writes one argument per line, which keeps an argument with a blank in it
    // distinguishable from two arguments.
    WriteFile(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsFile.toUtf8() + "'\n", true);
    TTTFAutoHintRunner runner;
    runner.fFileName = script;
    runner.fCFGName = folder.filePath("none.ini");
    runner.fParameters << "--symbol";
    const TRunResult result = HintAndWait(runner);
    EXPECT_EQ(result.code, 0u);
    QFile file(argsFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList args = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // One caller argument, eight defaults and two files make 11, which puts the files at 9 and 10.
    // The split drops the empty piece after the last line end.
    ASSERT_EQ(args.size(), 11);
    EXPECT_EQ(args.first(), "--symbol");
    EXPECT_EQ(args.at(9), "in put.ttf");
    EXPECT_EQ(args.at(10), "out.ttf");
}

TEST(TTFAutoHintRunner, ReportsTwoDigitPercentItemsAndTheEnd)
{
    QTemporaryDir folder;
    const QString script = folder.filePath("hinter.sh");
    struct Case {
        QByteArray body;
        QList<int> progress;
        quint32 code;
        QString message;
    };
    // A successful end adds the final 100 by itself; a failed run adds none. In the second case
    // the backspaces directly after 42% must not hide it. On failure the message is the hinter's
    // error output, or a sentence with the exit code when there was none.
    const Case cases[] = {
        // The hinter's own layout: a glyph count, then items split by blanks,
        // one write each; 100% has three digits and reports nothing itself.
        {"printf '   12 glyphs\\n   '; for p in 10 20 30; do printf ' %s%%' $p; sleep 0.05; done; printf ' 100%%\\n'",
         {10, 20, 30, 100}, 0, {}},
        {"printf '5%% ab%% 42%%\\b\\b\\b\\b'; exit 0", {0, 42, 100}, 0, {}},
        {"printf 'Invalid font\\n' >&2; exit 3", {}, 3, "Invalid font\n"},
        {"exit 2", {}, 2, "ttfautohint.exe terminated with errorcode 2"},
    };
    for (const Case &c : cases) {
        WriteFile(script, "#!/bin/sh\n" + c.body + "\n", true);
        TTTFAutoHintRunner runner;
        runner.fFileName = script;
        runner.fCFGName = folder.filePath("none.ini");
        const TRunResult result = HintAndWait(runner);
        EXPECT_EQ(result.progress, c.progress) << c.body.constData();
        EXPECT_EQ(result.code, c.code) << c.body.constData();
        EXPECT_EQ(result.message, c.message) << c.body.constData();
    }
}

TEST(TTFAutoHintRunner, AShippedProgramComesBeforeTheOneOnPath)
{
    // With nothing shipped, the bare name is used both here and as a new runner's default, leaving
    // the search to PATH.
    EXPECT_EQ(TTTFAutoHintRunner::ProgramPath(), "ttfautohint");
    EXPECT_EQ(TTTFAutoHintRunner().fFileName, "ttfautohint");
    // Next to the test program, inside the build folder.
    const QString folder = TSystemUtils::AppPath() + QStringLiteral("ttfautohint");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString shipped = folder + QStringLiteral("/ttfautohint");
    // The file has to exist without execute permission first, since the helper could not take that
    // permission away again.
    WriteFile(shipped, "#!/bin/sh\n");
    EXPECT_EQ(TTTFAutoHintRunner::ProgramPath(), "ttfautohint") << "not executable";
    WriteFile(shipped, "#!/bin/sh\n", true);
    EXPECT_EQ(TTTFAutoHintRunner::ProgramPath(), shipped);
    // A program left here would be preferred by later runners too, and the test that expects none
    // to be found would then start it.
    QDir(folder).removeRecursively();
}

TEST(TTFAutoHintRunner, AMissingProgramEndsAsAFailedRun)
{
    const QByteArray path = qgetenv("PATH");
    // PATH belongs to the whole process, so it is restored right after the run, ahead of the
    // checks.
    qputenv("PATH", "");
    TTTFAutoHintRunner runner;
    const TRunResult result = HintAndWait(runner);
    qputenv("PATH", path);
    // A program that cannot be started still ends through the done callback, with -1 as an
    // unsigned code and without even the final 100.
    EXPECT_EQ(result.code, 0xFFFFFFFFu);
    EXPECT_EQ(result.message, "ttfautohint not found");
    EXPECT_TRUE(result.progress.isEmpty());
}

} // namespace
} // namespace vt
