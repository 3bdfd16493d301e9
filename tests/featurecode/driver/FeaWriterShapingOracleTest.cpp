// Feature files written for fonts whose layout the feature file language
// says only in other words, and feature files whose meaning lies in the
// order and the matching of rules: fonts built by fontTools, the written
// file built back by feaLib and by "vtfont fea-compile", and the three
// shaped alike by hb-shape; a written VOLT project built back likewise.
#include "support/TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// font KIND OUT: a fixture font; fealib FONT FEA OUT: FEA built by feaLib
// into FONT without its layout tables; classes FONT: the glyph classes of
// its GDEF; shape FONT TEXT...: hb-shape's glyphs and positions, a line per
// text.
const QByteArray kFixtures = R"(
import subprocess, sys
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables as ot
from fontTools.feaLib.builder import addOpenTypeFeatures

def build(path, names, fea, cmap=None, marks=()):
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap(cmap if cmap is not None else {ord(n): n for n in names if len(n) == 1})
    glyphs = {}
    for n in names:
        pen = TTGlyphPen(None)
        if n not in (".notdef", "space"):
            pen.moveTo((50, 0)); pen.lineTo((50, 500)); pen.lineTo((300, 500)); pen.closePath()
        glyphs[n] = pen.glyph()
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({n: (0 if n in marks else 500, 50) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Fixture", "styleName": "Regular"})
    fb.setupOS2(); fb.setupPost()
    fb.addOpenTypeFeatures(fea)
    fb.save(path)

def class0(path):
    # A class-based chaining rule set of "a": before c or d the second
    # lookup, before any other glyph (class 0) the first.
    build(path, [".notdef", "space"] + list("abcdefgh"),
          "lookup S1 { sub a by b; } S1; lookup S2 { sub a by h; } S2; feature calt { sub a' lookup S1 c; } calt;",
          cmap={0x20: "space", **{ord(c): c for c in "abcdefgh"}})
    font = TTFont(path)
    gsub = font["GSUB"].table
    st = ot.ChainContextSubst(); st.Format = 2
    st.Coverage = ot.Coverage(); st.Coverage.glyphs = ["a"]
    st.BacktrackClassDef = ot.BacktrackClassDef(); st.BacktrackClassDef.classDefs = {}
    st.InputClassDef = ot.InputClassDef(); st.InputClassDef.classDefs = {"a": 1}
    st.LookAheadClassDef = ot.LookAheadClassDef(); st.LookAheadClassDef.classDefs = {"c": 1, "d": 1}
    def rule(ahead, lookup):
        r = ot.ChainSubClassRule()
        r.Backtrack, r.BacktrackGlyphCount, r.Input, r.InputGlyphCount = [], 0, [], 1
        r.LookAhead, r.LookAheadGlyphCount = ahead, len(ahead)
        record = ot.SubstLookupRecord(); record.SequenceIndex = 0; record.LookupListIndex = lookup
        r.SubstLookupRecord, r.SubstCount = [record], 1
        return r
    rules = ot.ChainSubClassSet(); rules.ChainSubClassRule = [rule([1], 1), rule([0], 0)]; rules.ChainSubClassRuleCount = 2
    st.ChainSubClassSet, st.ChainSubClassSetCount = [None, rules], 2
    chain = gsub.LookupList.Lookup[2]
    chain.SubTable, chain.SubTableCount = [st], 1
    font.save(path)

def marks(path):
    # One mark-to-base lookup of two subtables: m and n attach to a through
    # one anchor class and to b through another, with other mark anchors.
    build(path, [".notdef", "space", "a", "b", "m", "n"], """languagesystem DFLT dflt;
markClass m <anchor 100 500> @A; markClass n <anchor 150 550> @A;
markClass m <anchor 200 700> @B; markClass n <anchor 200 700> @B;
lookup L1 { pos base a <anchor 300 600> mark @A; } L1;
lookup L2 { pos base b <anchor 400 800> mark @B; } L2;
feature mark { lookup L1; lookup L2; } mark;
table GDEF { GlyphClassDef [a b], , [m n], ; } GDEF;""",
          cmap={0x20: "space", 0x61: "a", 0x62: "b", 0x300: "m", 0x301: "n"}, marks=("m", "n"))
    font = TTFont(path)
    lookups = font["GPOS"].table.LookupList.Lookup
    lookups[0].SubTable.append(lookups[1].SubTable[0]); lookups[0].SubTableCount = 2
    for record in font["GPOS"].table.FeatureList.FeatureRecord:
        record.Feature.LookupListIndex, record.Feature.LookupCount = [0], 1
    font.save(path)

def ranges(path):
    # Spacing modifier letters typed as bases; their names run like hex
    # numbers and like letters; the marks keep zero advances.
    letters = ["uni02%X" % c for c in range(0xE5, 0xF0)]
    build(path, [".notdef", "space", "a", "uni0300"] + letters, """languagesystem DFLT dflt;
markClass uni0300 <anchor 100 500> @top;
feature mark { pos base [a %s] <anchor 300 600> mark @top; } mark;
table GDEF { GlyphClassDef [a %s], , [uni0300], ; } GDEF;""" % (" ".join(letters), " ".join(letters)),
          cmap={0x20: "space", 0x61: "a", 0x300: "uni0300", **{int(n[3:], 16): n for n in letters}}, marks=("uni0300",))

def unclassified(path):
    # uni0358 attaches as a mark but the font gives it no glyph class, so it
    # keeps its advance; uni0301 is a mark by its class.
    build(path, [".notdef", "space", "a", "uni0358", "uni0301"], """languagesystem DFLT dflt;
markClass [uni0358 uni0301] <anchor 100 500> @top;
feature mark { pos base a <anchor 300 600> mark @top; } mark;
table GDEF { GlyphClassDef [a], , [uni0301], ; } GDEF;""",
          cmap={0x20: "space", 0x61: "a", 0x358: "uni0358", 0x301: "uni0301"}, marks=("uni0301",))

def base(path):
    build(path, [".notdef", "space"] + list("abcdef"), "languagesystem DFLT dflt;",
          cmap={0x20: "space", **{ord(c): c for c in "abcdef"}})

if sys.argv[1] == "font":
    {"class0": class0, "marks": marks, "ranges": ranges, "unclassified": unclassified, "base": base}[sys.argv[2]](sys.argv[3])
elif sys.argv[1] == "fealib":
    font = TTFont(sys.argv[2])
    for table in ("GSUB", "GPOS", "GDEF"):
        if table in font:
            del font[table]
    addOpenTypeFeatures(font, sys.argv[3])
    font.save(sys.argv[4])
elif sys.argv[1] == "classes":
    gdef = TTFont(sys.argv[2])["GDEF"].table
    print(sorted(gdef.GlyphClassDef.classDefs.items()) if gdef.GlyphClassDef else [])
elif sys.argv[1] == "shape":
    for text in sys.argv[3:]:
        print(subprocess.run(["hb-shape", sys.argv[2], text], capture_output=True, text=True, check=True).stdout.strip())
)";

// Holds the fixture fonts and the files built from them in one temporary folder, and runs the
// Python script above for whatever needs fontTools or hb-shape. Each call starts its own process,
// so the files in the folder are all that passes from one step to the next.
class FixtureFolder {
public:
    // Gives only the name within the folder and creates no file.
    QString Path(const QString &aName) const { return fFolder.filePath(aName); }
    // The kind is both the file's name and the key by which the script picks its builder, so it
    // has to be class0, marks, ranges, unclassified or base. Any other ends the script with a
    // KeyError.
    QString Font(const char *aKind) const
    {
        const QString path = Path(QString::fromLatin1(aKind) + QStringLiteral(".ttf"));
        runOraclePython(kFixtures, {QStringLiteral("font"), QString::fromLatin1(aKind), path});
        return path;
    }
    // Prints one line per text, in the order given, so the results for two fonts can be compared
    // as whole byte arrays when the same texts went in.
    QByteArray Shape(const QString &aFont, const QStringList &aTexts) const
    {
        return runOraclePython(kFixtures, QStringList{QStringLiteral("shape"), aFont} + aTexts);
    }
    // The pairs of glyph and class are sorted by the script, so equal classes print alike whatever
    // order the font stores them in. The font must have a GDEF table; one without glyph classes
    // gives an empty list.
    QByteArray Classes(const QString &aFont) const
    {
        return runOraclePython(kFixtures, {QStringLiteral("classes"), aFont});
    }
    // feaLib's build of aSource into aFont, and ours.
    std::pair<QString, QString> Builds(const QString &aFont, const QString &aSource) const
    {
        // Both names are fixed, so a second call replaces the fonts of the first. Shape them
        // before building again.
        const QString feaLib = Path(QStringLiteral("fealib.ttf"));
        const QString ours = Path(QStringLiteral("ours.ttf"));
        // The fonts of the preceding case are removed first. Otherwise a build that wrote nothing
        // would leave the old file to be shaped in its place.
        QFile::remove(feaLib);
        QFile::remove(ours);
        runOraclePython(kFixtures, {QStringLiteral("fealib"), aFont, aSource, feaLib});
        const ProgramRun run = runProgram(vtfontPath(), {QStringLiteral("fea-compile"), aFont, aSource, ours});
        // An EXPECT, because gtest's ASSERT macros need a function that returns void. After a
        // failure the paths are still returned, though the second may name no file.
        EXPECT_EQ(run.exitCode, 0) << run.standardOutput.toStdString();
        return {feaLib, ours};
    }

private:
    // QTemporaryDir deletes the folder with the object, so paths from the methods above are of use
    // only while the FixtureFolder lives.
    QTemporaryDir fFolder;
};

// No expected glyphs are listed here: the fixture font itself is shaped for the reference, and
// both rebuilt fonts have to match it.
struct TWriterCase {
    const char *kind;
    const char *what;
    QStringList texts;
    // fea_roundtrip.py compares anchors themselves: a base anchor moved
    // with its mark's anchor places the mark alike but reads as another.
    bool anchorsAsWritten;
};

TEST(FeaWriterShapingOracleTest, WrittenFilesShapeAsTheFontDoes)
{
    // In class0, "ac" and "ad" turn a into h and "ae" turns it into b. A lone "a" stays, as even
    // the class 0 rule needs a glyph to follow. In marks, n sits at 300-150, 600-550 = (150, 50)
    // from a but at 400-200, 800-700 = (200, 100) from b, so one mark anchor for both subtables
    // would misplace it. The texts of ranges take letters from both sides of the step from uni02E9
    // to uni02EA; a letter lost from the class would leave its mark unattached.
    const TWriterCase cases[] = {
        {"class0", "a class-based rule over class 0 names the glyphs class 0 stands for",
         {QStringLiteral("ac"), QStringLiteral("ae"), QStringLiteral("ad"), QStringLiteral("a a"),
          QStringLiteral("a")},
         true},
        {"marks", "a mark in two subtables of one lookup attaches where each subtable puts it",
         {QStringLiteral("a\u0300 b\u0300"), QStringLiteral("a\u0301 b\u0301")},
         false},
        {"ranges", "glyph classes given by ranges keep their glyphs",
         {QStringLiteral("\u02EA\u0300\u02EB\u0300\u02E6\u0300"), QStringLiteral("a\u0300\u02EF\u0300")},
         true},
    };
    FixtureFolder folder;
    for (const TWriterCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString font = folder.Font(c.kind);
        const QString source = folder.Path(QStringLiteral("written.fea"));
        const ProgramRun write = runProgram(vtfontPath(), {QStringLiteral("fea-write"), font, source});
        // Without a written file nothing below has a meaning. The ASSERT leaves the whole test, so
        // the remaining cases don't run either.
        ASSERT_EQ(write.exitCode, 0) << write.standardError.toStdString();
        QFile text(source);
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        // The blank after the name is part of the search, so a longer name such as @class01
        // doesn't match.
        EXPECT_FALSE(text.readAll().contains("@class0 ")) << "class 0 has no name in a feature file";
        const QByteArray expected = folder.Shape(font, c.texts);
        // Two builders read the same file. If the written text is wrong, both fonts should differ
        // from the reference; if just ours differs, look at fea-compile first.
        const auto [feaLib, ours] = folder.Builds(font, source);
        EXPECT_EQ(folder.Shape(feaLib, c.texts), expected);
        EXPECT_EQ(folder.Shape(ours, c.texts), expected);
        // For m in the marks fixture, base anchor (300, 600) with mark anchor (100, 500) and (400,
        // 800) with (200, 700) both give the offset (200, 100). They shape alike, yet a comparison
        // of the anchors themselves would call them different, so this case stops at the shaping.
        if (!c.anchorsAsWritten)
            continue;
        const QByteArray report =
            runOracle(QStringLiteral("fea_roundtrip.py"), {QStringLiteral("font"), vtfontPath(), font});
        EXPECT_TRUE(report.startsWith("ok ")) << report.constData();
    }
}

// A VOLT project types only the glyphs the font classifies: a mark the font
// leaves unclassified would come back as a mark with its advance zeroed.
TEST(FeaWriterShapingOracleTest, WrittenVoltProjectsKeepUnclassifiedGlyphsUnclassified)
{
    FixtureFolder folder;
    // In this font uni0358 has an advance of 500 and no glyph class, while uni0301 has an advance
    // of 0 and is classed as a mark. Both attach to a through the same anchor class.
    const QString font = folder.Font("unclassified");
    const QString project = folder.Path(QStringLiteral("written.vtp"));
    const ProgramRun write =
        runProgram(vtfontPath(), {QStringLiteral("fea-write"), font, project, QStringLiteral("--lang"), QStringLiteral("volt")});
    ASSERT_EQ(write.exitCode, 0) << write.standardError.toStdString();
    const QString ours = folder.Path(QStringLiteral("ours.ttf"));
    // The project is compiled onto the same font it was written from, and the language is named to
    // both commands.
    const ProgramRun compile = runProgram(vtfontPath(), {QStringLiteral("fea-compile"), font, project, ours,
                                                         QStringLiteral("--lang"), QStringLiteral("volt")});
    ASSERT_EQ(compile.exitCode, 0) << compile.standardOutput.toStdString();
    const QStringList texts{QStringLiteral("a\u0358"), QStringLiteral("a\u0301")};
    const QByteArray expected = folder.Shape(font, texts);
    // This checks the fixture before it serves as the reference. The anchors differ by 300-100,
    // 600-500 = (200, 100), and the 500 that a has already advanced is taken off, which gives
    // -300,100. The "+500" at the end is the advance kept by the unclassified mark; HarfBuzz would
    // zero it for a glyph classed as a mark.
    EXPECT_TRUE(expected.contains("uni0358=0@-300,100+500")) << expected.constData();
    EXPECT_EQ(folder.Shape(ours, texts), expected);
    // Shaping covers just the glyphs in the two texts. Comparing the class lists catches a class
    // that was added to or lost from any other glyph.
    EXPECT_EQ(folder.Classes(ours), folder.Classes(font));
}

// The expected glyphs are spelled out here, since the base font has no lookups of its own that
// could serve as the reference.
struct TCompileCase {
    const char *what;
    const char *source;
    const char *text;
    // Written as hb-shape prints it: glyph name, "=", the index of the character it came from,
    // "+", the advance. "[a=0+500|c=1+500]" is two glyphs with no offsets.
    const char *glyphs;
};

TEST(FeaWriterShapingOracleTest, CompiledFilesShapeAsFeaLibBuildsThem)
{
    // In the first case L1 turns a into b and L2 then turns b into c. Run in the order the feature
    // names them, L2 would find no b and the result would stop at b.
    const TCompileCase cases[] = {
        {"lookups run in the order they are defined, not as the feature names them",
         "lookup L1 { sub a by b; } L1; lookup L2 { sub b by c; } L2; feature liga { lookup L2; lookup L1; } liga;",
         "a", "[c=0+500]"},
        {"a rule whose lookup changes nothing still matches and stops the rules after it",
         "lookup NOOP { sub space by space; } NOOP; lookup ALT { sub c by e; sub d by f; } ALT;\n"
         "feature calt { sub a' lookup NOOP c'; sub a' lookup ALT [c d]; } calt;",
         "ac", "[a=0+500|c=1+500]"},
    };
    FixtureFolder folder;
    // One font serves both cases, because the builds write to other files and leave it as it is.
    // It has the glyphs a to f and the space, so the sources can use no others.
    const QString font = folder.Font("base");
    for (const TCompileCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString source = folder.Path(QStringLiteral("case.fea"));
        QFile file(source);
        // Truncate makes sure that nothing of the preceding case's source is left behind the new
        // one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.source);
        // The file has to be closed before the builds: other processes read it, and text still in
        // QFile's buffer would be missing for them.
        file.close();
        const auto [feaLib, ours] = folder.Builds(font, source);
        const QStringList texts{QString::fromLatin1(c.text)};
        // The script's print ends the line with a break, which trimmed() takes off. As a
        // std::string the output is compared with c.glyphs by content, where two char pointers
        // would be compared by address.
        EXPECT_EQ(folder.Shape(feaLib, texts).trimmed().toStdString(), c.glyphs);
        // Ours is held to the same literal and not to feaLib's output, so a failure shows which of
        // the two builds went astray.
        EXPECT_EQ(folder.Shape(ours, texts).trimmed().toStdString(), c.glyphs);
    }
}

} // namespace
} // namespace vt::test
