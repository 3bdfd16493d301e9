// Anchors that two classes or two lookups share in part stay apart: mark
// classes that share an anchor on one base but not on another, or at the
// default location but not at the weight's end, keep anchor classes of
// their own, and cursive lookups that give one glyph other entry and exit
// anchors keep theirs. Feature files compiled by "vtfont fea-compile",
// feaLib's build of the same files through "vtfont otl-roundtrip", and the
// feature code written from our compile in every language and compiled back
// attach every mark and join every glyph as feaLib's build does
// (tools/oracle/mark_classes_apart.py: mark attachment and cursive anchors
// per lookup, and hb-shape on every base followed by each mark and on runs
// of the letters, at both ends of a variable font's axis).
#include "support/TestPaths.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

const char *const kGlyphClasses =
    "table GDEF { GlyphClassDef [a A B C], [fi fl], [acute macron grave dieresis], ; } GDEF;\n";

const char *const kMarkClasses = "markClass acute <anchor 50 550> @TOP_A;\nmarkClass macron <anchor 180 540> @TOP_B;\n";

struct TApartCase {
    const char *what;
    const char *rules;
    bool variable;
};

// In the first three, a second base carries an anchor for @TOP_B only:
// acute must not attach to it. In the variable one, A's anchors for the two
// classes differ at the weight's end only. In the cursive one, A enters and
// leaves each lookup at another place.
const TApartCase kCases[] = {
    {"mark-to-base",
     "feature mark { lookup M { pos base A <anchor 300 700> mark @TOP_A; pos base A <anchor 300 700> mark @TOP_B;\n"
     "pos base a <anchor 242 550> mark @TOP_B; } M; } mark;\n",
     false},
    {"mark-to-mark",
     "feature mkmk { lookup M { pos mark grave <anchor 300 700> mark @TOP_A; pos mark grave <anchor 300 700> mark "
     "@TOP_B;\npos mark dieresis <anchor 242 550> mark @TOP_B; } M; } mkmk;\n",
     false},
    {"mark-to-ligature",
     "feature mark { lookup M {\n"
     "pos ligature fi <anchor 100 700> mark @TOP_A <anchor 100 700> mark @TOP_B\n"
     "  ligComponent <anchor 400 700> mark @TOP_A <anchor 400 700> mark @TOP_B;\n"
     "pos ligature fl <anchor 120 650> mark @TOP_B ligComponent <anchor 420 650> mark @TOP_B; } M; } mark;\n",
     false},
    {"mark-to-base varying for one class",
     "feature mark { lookup M { pos base A <anchor 300 700> mark @TOP_A;\n"
     "pos base A <anchor 300 (wght=400:700 wght=700:820)> mark @TOP_B;\n"
     "pos base a <anchor 242 550> mark @TOP_A; pos base a <anchor 242 550> mark @TOP_B; } M; } mark;\n",
     true},
    {"cursive lookups that disagree",
     "feature curs {\n"
     "lookup C1 { pos cursive A <anchor 100 300> <anchor 400 300>; pos cursive B <anchor 0 300> <anchor NULL>; } C1;\n"
     "lookup C2 { pos cursive A <anchor 200 600> <anchor 450 600>; pos cursive C <anchor 0 600> <anchor NULL>; } C2;\n"
     "} curs;\n",
     false},
};

// Our compiler reads a location's values as user values when they say so.
QByteArray WithUserUnits(const QByteArray &aSource)
{
    static const QRegularExpression location(QStringLiteral("\\b([a-z]{4})=(-?[0-9]+):"));
    return QString::fromUtf8(aSource).replace(location, QStringLiteral("\\1=\\2u:")).toUtf8();
}

void WriteSource(const QString &aPath, const QByteArray &aText)
{
    QFile file(aPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(aText);
}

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

TEST(AnchorClassMergeOracleTest, MarksAttachAndGlyphsJoinByTheAnchorsTheirRulesGive)
{
    QTemporaryDir folder;
    for (const TApartCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const QString base = folder.filePath("base.ttf");
        runOracle("mark_classes_apart.py", {c.variable ? "variable" : "font", base});
        const QByteArray source = QByteArray(kMarkClasses) + c.rules + kGlyphClasses;
        const QString feaLibSource = folder.filePath("fealib.fea");
        WriteSource(feaLibSource, source);
        const QString feaLib = folder.filePath("fealib.ttf");
        runOracle("mark_classes_apart.py", {"fealib", base, feaLibSource, feaLib});

        const QString ourSource = folder.filePath("source.fea");
        WriteSource(ourSource, WithUserUnits(source));
        const QString compiled = folder.filePath("compiled.ttf");
        ExpectTool({"fea-compile", base, ourSource, compiled});
        ExpectAttachedAlike(feaLib, compiled);

        const QString roundtrip = folder.filePath("roundtrip.ttf");
        ExpectTool({"otl-roundtrip", feaLib, roundtrip});
        ExpectAttachedAlike(feaLib, roundtrip);

        // Written back in each language and compiled onto feaLib's build,
        // whose glyph classes the languages without a GDEF block keep. The
        // OTLFD and VOLT sources hold the default master's anchors only.
        const QStringList languages =
            c.variable ? QStringList{"fea"} : QStringList{"fea", "otlfd", "volt"};
        for (const QString &language : languages) {
            SCOPED_TRACE(language.toStdString());
            const QString written = folder.filePath(QStringLiteral("written.") + language);
            const QString rebuilt = folder.filePath(QStringLiteral("rebuilt.ttf"));
            ExpectTool({"fea-write", compiled, written, "--lang", language});
            ExpectTool({"fea-compile", feaLib, written, rebuilt, "--lang", language});
            ExpectAttachedAlike(feaLib, rebuilt);
        }
        // feaLib reads no location definitions.
        if (!c.variable) {
            const QString written = folder.filePath("written.fea");
            const QString rebuilt = folder.filePath("rebuilt.ttf");
            runOracle("mark_classes_apart.py", {"fealib", base, written, rebuilt});
            ExpectAttachedAlike(feaLib, rebuilt);
        }
    }
}

} // namespace
} // namespace vt::test
