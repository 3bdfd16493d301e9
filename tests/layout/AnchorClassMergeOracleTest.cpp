// Mark classes that share an anchor on one base but not on another keep
// anchor classes of their own: feature files compiled by "vtfont
// fea-compile", feaLib's build of the same files through "vtfont
// otl-roundtrip", and the feature file written from our compile built back
// by feaLib attach every mark as feaLib's build does
// (tools/oracle/mark_classes_apart.py: mark attachment per lookup, and
// hb-shape on every base followed by each mark).
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

const char *const kGlyphClasses =
    "table GDEF { GlyphClassDef [a A], [fi fl], [acute macron grave dieresis], ; } GDEF;\n";

const char *const kMarkClasses = "markClass acute <anchor 50 550> @TOP_A;\nmarkClass macron <anchor 180 540> @TOP_B;\n";

struct TApartCase {
    const char *what;
    const char *rules;
};

// In each, a second base carries an anchor for @TOP_B only: acute must not
// attach to it.
const TApartCase kCases[] = {
    {"mark-to-base",
     "feature mark { lookup M { pos base A <anchor 300 700> mark @TOP_A; pos base A <anchor 300 700> mark @TOP_B;\n"
     "pos base a <anchor 242 550> mark @TOP_B; } M; } mark;\n"},
    {"mark-to-mark",
     "feature mkmk { lookup M { pos mark grave <anchor 300 700> mark @TOP_A; pos mark grave <anchor 300 700> mark "
     "@TOP_B;\npos mark dieresis <anchor 242 550> mark @TOP_B; } M; } mkmk;\n"},
    {"mark-to-ligature",
     "feature mark { lookup M {\n"
     "pos ligature fi <anchor 100 700> mark @TOP_A <anchor 100 700> mark @TOP_B\n"
     "  ligComponent <anchor 400 700> mark @TOP_A <anchor 400 700> mark @TOP_B;\n"
     "pos ligature fl <anchor 120 650> mark @TOP_B ligComponent <anchor 420 650> mark @TOP_B; } M; } mark;\n"},
};

void ExpectAttachedAlike(const QString &aReference, const QString &aCandidate)
{
    const QByteArray report = runOracle("mark_classes_apart.py", {"compare", aReference, aCandidate});
    EXPECT_TRUE(report.startsWith("ok ")) << report.constData();
}

void ExpectTool(const QStringList &aArguments)
{
    const ProgramRun run = runProgram(vtfontPath(), aArguments);
    ASSERT_EQ(run.exitCode, 0) << run.standardOutput.constData() << run.standardError.constData();
}

TEST(AnchorClassMergeOracleTest, MarksAttachOnlyToTheBasesTheirRulesName)
{
    QTemporaryDir folder;
    const QString base = folder.filePath("base.ttf");
    runOracle("mark_classes_apart.py", {"font", base});
    for (const TApartCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const QString source = folder.filePath("source.fea");
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(kMarkClasses) + c.rules + kGlyphClasses);
        file.close();
        const QString feaLib = folder.filePath("fealib.ttf");
        runOracle("mark_classes_apart.py", {"fealib", base, source, feaLib});

        const QString compiled = folder.filePath("compiled.ttf");
        ExpectTool({"fea-compile", base, source, compiled});
        ExpectAttachedAlike(feaLib, compiled);

        const QString roundtrip = folder.filePath("roundtrip.ttf");
        ExpectTool({"otl-roundtrip", feaLib, roundtrip});
        ExpectAttachedAlike(feaLib, roundtrip);

        const QString written = folder.filePath("written.fea");
        const QString rebuilt = folder.filePath("rebuilt.ttf");
        ExpectTool({"fea-write", compiled, written});
        runOracle("mark_classes_apart.py", {"fealib", base, written, rebuilt});
        ExpectAttachedAlike(feaLib, rebuilt);
    }
}

} // namespace
} // namespace vt::test
