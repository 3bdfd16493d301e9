// Rules whose meaning lies in what the written tables hold, not in the
// parsed items: feature files compiled by "vtfont fea-compile" into a small
// font and read back by fontTools (tools/oracle/fea_written_layout.py),
// against feaLib's build of the same file where feaLib reads the rule.
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Runs small feature sources through the command-line compiler and compares a text summary of the
// resulting font's layout tables with the expected text. Each case brings its source, that text
// and a flag saying whether feaLib builds the same source as a second check. One base font is made
// before the loop, and the source and output paths are reused from case to case, so each pass has
// to clear the last result before it compiles.
struct TWrittenCase {
    const char *what;
    const char *source;
    const char *tables;
    // Debian's feaLib refuses a class-to-class multiple substitution.
    bool feaLibReads;
};

// The expected text follows the order the oracle prints, not the order of the source: the first
// case lists f_i first in its class, yet f_f_i leads the summary. Position still pairs the glyphs,
// so f_i, first in its class, takes the first of each output class and gives f+i.
const TWrittenCase kCases[] = {
    {"a class-to-class multiple substitution maps by position",
     "feature ccmp { sub [f_i f_l f_f_i f_f_l] by [f f f_f f_f] [i l i l]; } ccmp;",
     "multiple f_f_i>f_f+i f_f_l>f_f+l f_i>f+i f_l>f+l", false},
    {"a cursive subtable of entry anchors only is written",
     "feature curs { pos cursive A <anchor 10 20> <anchor NULL>; } curs;", "cursive A:entry", true},
    {"a cursive subtable of exit anchors only is written",
     "feature curs { pos cursive A <anchor NULL> <anchor 10 20>; } curs;", "cursive A:exit", true},
    {"a ligature of the glyph classes keeps a last component without attachment",
     "markClass acute <anchor 0 500> @TOP;\n"
     "feature mark { pos ligature f_f_i <anchor 100 600> mark @TOP ligComponent <anchor 300 600> mark @TOP "
     "ligComponent <anchor NULL>; } mark;\n"
     "table GDEF { GlyphClassDef , [f_f_i], [acute], ; } GDEF;",
     "ligature f_f_i:3", true},
    {"a ligature of automatic glyph classes keeps a last component without attachment",
     "markClass acute <anchor 0 500> @TOP;\n"
     "feature mark { pos ligature f_f_i <anchor 100 600> mark @TOP ligComponent <anchor 300 600> mark @TOP "
     "ligComponent <anchor NULL>; } mark;",
     "ligature f_f_i:3", true},
    {"a glyph's first caret statement holds, its carets in ascending order",
     "table GDEF { LigatureCaretByPos f_i 400 380; LigatureCaretByPos f_i 200; } GDEF;", "carets f_i:380,400",
     true},
    {"carets are written beside positioning lookups",
     "feature kern { pos a b -10; } kern;\ntable GDEF { LigatureCaretByPos f_f_i 300 200; } GDEF;",
     "carets f_f_i:200,300", true},
    {"required features of a language and of a script's default language",
     "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn TRK;\n"
     "feature locl { script latn; language TRK required; sub a by b; } locl;\n"
     "feature ccmp { sub f i by f_i; script latn; language dflt required; } ccmp;",
     "required GSUB latn/dflt:ccmp\nrequired GSUB latn/TRK:locl", true},
};

TEST(FeaWrittenLayoutOracleTest, WrittenTablesHoldTheRules)
{
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("base.ttf"));
    runOracle(QStringLiteral("fea_written_layout.py"),
              {QStringLiteral("font"), base, sourcePath(QStringLiteral("tests/featurecode/fea/corpus"))});
    for (const TWrittenCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const QString source = folder.filePath(QStringLiteral("case.fea"));
        QFile file(source);
        // The path is shared by the cases, so the previous source has to be cut off before this
        // one is written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.source);
        // Closing flushes the buffered text; the compiler is another process and reads the file by
        // its path.
        file.close();
        const QString out = folder.filePath(QStringLiteral("out.ttf"));
        // Without this, a run that wrote nothing could be judged by the font of the case before.
        QFile::remove(out);
        const ProgramRun run = runProgram(vtfontPath(), {QStringLiteral("fea-compile"), base, source, out});
        // An assertion returns from the test, so a source that does not compile also ends the
        // cases after it.
        ASSERT_EQ(run.exitCode, 0) << run.standardOutput.toStdString() << run.standardError.toStdString();
        const QByteArray ours = runOracle(QStringLiteral("fea_written_layout.py"), {QStringLiteral("ours"), out});
        EXPECT_EQ(ours.trimmed().toStdString(), c.tables);
        if (c.feaLibReads)
            EXPECT_EQ(ours, runOracle(QStringLiteral("fea_written_layout.py"), {QStringLiteral("fealib"), base, source}));
    }
}

} // namespace
} // namespace vt::test
