// "vtfont fea-compile" and "vtfont fc-tokens": exit codes, the printed
// messages, the written tables, and the oracle against a font's own
// substitutions.
#include "../FeatureToolFixture.h"
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt::test {
namespace {

struct TToolFixture : TFeatureToolFixture {
    ProgramRun Compile(const QByteArray &aSource, const QStringList &aMore = {})
    {
        return Run(QStringLiteral("fea-compile"), QStringLiteral("source.txt"), aSource, aMore);
    }
};

// The tables of the written font, by fontTools.
QString Tables(const QString &aPath)
{
    return QString::fromUtf8(runOraclePython("import sys\nfrom fontTools.ttLib import TTFont\n"
                                             "print(' '.join(sorted(TTFont(sys.argv[1]).keys())))\n",
                                             {aPath}))
        .trimmed();
}

TEST(FeaCompileToolTest, OutcomesAndExitCodes)
{
    TToolFixture tool;
    const QStringList otlfd{QStringLiteral("--lang"), QStringLiteral("otlfd")};

    // A source without statements does not compile, and no font is written.
    ProgramRun run = tool.Compile("# nothing left\n", otlfd);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardOutput.contains("[Error] (2: 1): Syntax error: Declaration expected but end of file found"))
        << run.standardOutput.toStdString();
    EXPECT_FALSE(QFile::exists(tool.Out()));

    // Compiling every feature away drops the layout tables.
    run = tool.Compile("script latn { }\n", otlfd);
    EXPECT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    // The compile driver says first what it does, as in the program.
    EXPECT_TRUE(run.standardOutput.startsWith("Compile script\nElapsed time: ")) << run.standardOutput.toStdString();
    EXPECT_TRUE(run.standardOutput.endsWith("\nSucceeded\n"));
    const QString tables = Tables(tool.Out());
    EXPECT_FALSE(tables.contains(QStringLiteral("GSUB")));
    EXPECT_FALSE(tables.contains(QStringLiteral("GPOS")));
    EXPECT_TRUE(tables.contains(QStringLiteral("glyf")));

    run = tool.Compile("lookup a { sub x -> y z; sub p q -> r; }", otlfd);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardOutput.startsWith("Compile script\n[Error] (1: 8): Syntax error: Unknown GSUB lookuptype\n"))
        << run.standardOutput.toStdString();
    EXPECT_TRUE(run.standardOutput.endsWith("\nFailed\n"));
    EXPECT_FALSE(QFile::exists(tool.Out()));

    // A warning passed on as an error fails the run.
    run = tool.Compile("lookup l { sub a -> b; }", otlfd + QStringList{QStringLiteral("--warnings-as-errors")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardOutput.contains("[Error] (1: 8): Syntax error: Unreferenced lookup \"l\""))
        << run.standardOutput.toStdString();

    const struct {
        QStringList arguments;
        const char *message;
    } refused[] = {
        {{QStringLiteral("--lang"), QStringLiteral("cobol")}, "unknown language \"cobol\""},
        {otlfd + QStringList{QStringLiteral("--options"), QStringLiteral("loMissingGlyphIsWarning,loNope")},
         "unknown compiler option \"loNope\""},
        {otlfd + QStringList{QStringLiteral("--lookup"), QStringLiteral("9999")}, "the font has no lookup 9999"},
    };
    for (const auto &c : refused) {
        run = tool.Compile("lookup l { sub a -> b; }", c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_TRUE(run.standardError.contains(c.message)) << run.standardError.toStdString();
    }
    // A VOLT project compiles only as a whole: the compiler passes the
    // refusal on.
    run = tool.Compile("DEF_GLYPH", {QStringLiteral("--lang"), QStringLiteral("volt"), QStringLiteral("--lookup"),
                                     QStringLiteral("0")});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.standardError.contains("Compiling single lookups is not supported for VOLT scripts"))
        << run.standardError.toStdString();
    run = runProgram(vtfontPath(), {QStringLiteral("fea-compile"), tool.folder.filePath(QStringLiteral("none.ttf")),
                                    tool.Write(QStringLiteral("s.txt"), ""), tool.Out(), QStringLiteral("--lang"),
                                    QStringLiteral("otlfd")});
    EXPECT_EQ(run.exitCode, 2);
}

// 9000 distinct lookups: their Lookup tables alone pass the 16-bit offsets,
// so the compile succeeds and the font cannot be written. Neither command
// may then close with "Succeeded", exit 0 or leave a font behind.
TEST(FeaCompileToolTest, ACompileWhoseFontCannotBeWrittenFails)
{
    const QByteArray letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QByteArray source = "languagesystem DFLT dflt;\n";
    QByteArray feature = "feature salt {\n";
    for (int i = 0; i < 9000; ++i) {
        const QByteArray name = "L" + QByteArray::number(i);
        source += "lookup " + name + " { lookupflag " + QByteArray::number(2 * (i % 4)) + "; sub " +
                  letters[i / 4 % 52] + " by " + letters[i / 208 % 52] + "; } " + name + ";\n";
        feature += "  lookup " + name + ";\n";
    }
    source += feature + "} salt;\n";
    const char *const message = "The font contains too many OpenType features. Try to reduce the number of lookups, "
                                "subtables, and rules by 10 percent.";
    for (const char *command : {"fea-compile", "fc-drive"}) {
        SCOPED_TRACE(command);
        TToolFixture tool;
        const ProgramRun run = tool.Run(QString::fromLatin1(command), QStringLiteral("source.fea"), source, {});
        EXPECT_EQ(run.exitCode, 1) << run.standardError.toStdString();
        EXPECT_TRUE(run.standardOutput.endsWith("[Error] : " + QByteArray(message) + "\nFailed\n"))
            << run.standardOutput.right(400).toStdString();
        EXPECT_FALSE(run.standardOutput.contains("Succeeded"));
        EXPECT_FALSE(QFile::exists(tool.Out()));
    }
}

// The options given replace the default ones: with missing glyphs as
// warnings the rule goes on without the glyph.
TEST(FeaCompileToolTest, OptionsAndSingleLookup)
{
    TToolFixture tool;
    const QByteArray source = "lookup l { sub a -> nothing; sub b -> c; } feature f liga { lookup l; } "
                              "script latn { feature f; }";
    ProgramRun run = tool.Compile(source, {QStringLiteral("--lang"), QStringLiteral("otlfd"), QStringLiteral("--options"),
                                           QStringLiteral("loMissingGlyphIsWarning")});
    EXPECT_EQ(run.exitCode, 0) << run.standardOutput.toStdString();
    EXPECT_TRUE(run.standardOutput.contains("[Warning] (1: 21): Glyph \"nothing\" not found"));

    // Lookup 0 of DejaVu Sans replaced by a new ligature lookup.
    run = tool.Compile("lookup replaced { sub f i -> fi; }", {QStringLiteral("--lang"), QStringLiteral("otlfd"),
                                                                QStringLiteral("--lookup"), QStringLiteral("0")});
    EXPECT_EQ(run.exitCode, 0) << run.standardOutput.toStdString() << run.standardError.toStdString();
    const QByteArray first = runOraclePython(
        "import sys\nfrom fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1]); t = f['GSUB'].table if 'GSUB' in f else None\n"
        "print([l.LookupType for l in t.LookupList.Lookup][:1])\n",
        {tool.Out()});
    EXPECT_EQ(first.trimmed(), "[4]");

    // Lookup 0 is a single substitution: a pair adjustment cannot take its place.
    run = tool.Compile("lookup replaced { pos a b <-20>; }", {QStringLiteral("--lang"), QStringLiteral("otlfd"),
                                                               QStringLiteral("--lookup"), QStringLiteral("0")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.standardOutput.startsWith(
        "Compile lookup\n[Error] : Cannot change lookuptype from \"SingleSubstitution\" to \"PairAdjustment\"\n"))
        << run.standardOutput.toStdString();
    EXPECT_FALSE(QFile::exists(tool.Out()));
}

// A font without glyph names in its post table (format 3) is named as the
// program names it on opening, friendly names on: from the code points.
TEST(FeaCompileToolTest, GlyphsOfAFontWithoutPostNamesHaveTheProgramsNames)
{
    TToolFixture tool;
    const QString font = tool.folder.filePath(QStringLiteral("post3.ttf"));
    runOraclePython("import sys\nfrom fontTools.ttLib import TTFont\n"
                    "f = TTFont(sys.argv[1]); f['post'].formatType = 3.0; f.save(sys.argv[2])\n",
                    {dejaVu(), font});
    const QString source = tool.Write(QStringLiteral("kern.fea"), "languagesystem DFLT dflt;\n"
                                                                 "feature kern { pos H H -10; } kern;\n");
    const ProgramRun run = runProgram(vtfontPath(), {QStringLiteral("fea-compile"), font, source, tool.Out(),
                                                     QStringLiteral("--lang"), QStringLiteral("fea")});
    ASSERT_EQ(run.exitCode, 0) << run.standardOutput.toStdString() << run.standardError.toStdString();
    const QByteArray pairs = runOraclePython(
        "import sys\nfrom fontTools.ttLib import TTFont\n"
        "f = TTFont(sys.argv[1]); st = f['GPOS'].table.LookupList.Lookup[0].SubTable[0]\n"
        "print(st.Coverage.glyphs, st.PairSet[0].PairValueRecord[0].SecondGlyph,\n"
        "      st.PairSet[0].PairValueRecord[0].Value1.XAdvance)\n",
        {tool.Out()});
    EXPECT_EQ(pairs.trimmed(), "['H'] H -10");
}

TEST(FeaCompileToolTest, TokenDump)
{
    TToolFixture tool;
    // A UTF-16 file says so with its byte-order mark.
    const QString utf16 = tool.Write(QStringLiteral("utf16.txt"), QByteArray("\xff\xfe", 2) +
                                                                       QByteArray("s\0u\0b\0 \0\xe9\0", 10));
    const ProgramRun run = runProgram(vtfontPath(), {QStringLiteral("fc-tokens"), QStringLiteral("otlfd"), utf16});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.standardOutput, QByteArray("[1:1] [Keyword] [sub]\r\n[1:5] [Identifier] [\xc3\xa9]\r\n"
                                             "[1:6] [<END-OF-DATA>] []\r\n"));
    EXPECT_EQ(runProgram(vtfontPath(), {QStringLiteral("fc-tokens"), QStringLiteral("cobol"), utf16}).exitCode, 2);
}

TEST(FeaCompileToolTest, SubstitutionsOfRealFontsComeBack)
{
    const QByteArray report = runOracle(
        QStringLiteral("otlfd_gsub_check.py"),
        {QStringLiteral("check"), vtfontPath(), dejaVu(),
         systemFont(QStringLiteral("opentype/fonts-hosny-amiri/Amiri-Regular.ttf"))});
    EXPECT_TRUE(report.contains("DejaVuSans.ttf: 27 lookups")) << report.toStdString();
    EXPECT_TRUE(report.contains("Amiri-Regular.ttf: 24 lookups")) << report.toStdString();
}

// The whole GSUB and GPOS of fonts with class kerning, mark-to-ligature,
// cursive attachment and contextual lookups of every format, written as
// OTLFD, compiled and compared flattened with the originals.
TEST(FeaCompileToolTest, LayoutOfRealFontsComesBack)
{
    const QByteArray report = runOracle(
        QStringLiteral("otlfd_layout_check.py"),
        {QStringLiteral("check"), vtfontPath(), dejaVu(),
         systemFont(QStringLiteral("opentype/fonts-hosny-amiri/Amiri-Regular.ttf")),
         systemFont(QStringLiteral("truetype/ezra/SILEOT.ttf"))});
    EXPECT_TRUE(report.contains("DejaVuSans.ttf: 55 lookups, 69 language systems agree")) << report.toStdString();
    EXPECT_TRUE(report.contains("Amiri-Regular.ttf: 295 lookups, 18 language systems agree")) << report.toStdString();
    EXPECT_TRUE(report.contains("SILEOT.ttf: 93 lookups, 2 language systems agree")) << report.toStdString();
}

// The token dumps are many times their source's size: both commands write
// them as they go, so a source three times larger costs the tool little more
// than the source itself (holding the dump took 175 times the source).
TEST(FeaCompileToolTest, TokenDumpsAreStreamed)
{
    const QByteArray out = runOraclePython(
        "import os, resource, subprocess, sys, tempfile\n"
        "folder = tempfile.mkdtemp()\n"
        "def peak(command, megabytes):\n"
        "    path = os.path.join(folder, '%d.fea' % megabytes)\n"
        "    open(path, 'w').write('sub a by b; # c\\n' * (megabytes * 65536))\n"
        "    pid = os.fork()\n"
        "    if pid == 0:\n"
        // The address sanitizer keeps freed memory in quarantine, which would
        // count as held; without it the peak is what the tool holds.
        "        env = dict(os.environ)\n"
        "        env['ASAN_OPTIONS'] = env.get('ASAN_OPTIONS', '') + ':quarantine_size_mb=0:thread_local_quarantine_size_kb=0'\n"
        "        code = subprocess.run([sys.argv[1], command, 'fea', path], stdout=subprocess.DEVNULL, env=env).returncode\n"
        "        os.write(1, b'%d %d\\n' % (code, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))\n"
        "        os._exit(0)\n"
        "    os.waitpid(pid, 0)\n"
        "for command in ('fc-tokens', 'fc-highlight'):\n"
        "    peak(command, 1)\n"
        "    peak(command, 3)\n",
        {vtfontPath()});
    const QList<QByteArray> lines = out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 4) << out.toStdString();
    for (int command = 0; command < 2; ++command) {
        const QList<QByteArray> small = lines[2 * command].split(' ');
        const QList<QByteArray> large = lines[2 * command + 1].split(' ');
        EXPECT_EQ(small[0], "0");
        EXPECT_EQ(large[0], "0");
        // Kilobytes; 2 MB more source.
        EXPECT_LT(large[1].toLongLong() - small[1].toLongLong(), 16 * 2 * 1024) << out.toStdString();
    }
}

} // namespace
} // namespace vt::test
