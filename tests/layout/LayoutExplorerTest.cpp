// The lookup explorer: the search by glyph and by "@class", pruning of empty
// groups, the three information leaves, the display texts of the pair,
// single and attachment leaves; and on DejaVu Sans, the lookups it lists
// for a sample of glyphs against tools/oracle/otl_explore.py (fontTools).
#include "LayoutFakes.h"
#include "support/TestPaths.h"

#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GlyphClass.h"
#include "layout/LayoutExplorer.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

class TExplorerFont : public TFakeFont {
public:
    TExplorerFont() { fMasters.AddDefault(); }
    TFontMasters *Masters() const override { return const_cast<TFontMasters *>(&fMasters); }
    TFontMasters fMasters{fAxes};
};

// Glyph 5 ("a") kerned against 6, glyph 7 adjusted, glyph 8 in a base class
// and glyph 9 in a mark class; the class "vowels" [5 30] is used nowhere,
// "unused" holds glyph 40 only.
struct Explorer {
    TExplorerFont font;
    TOpenTypeFeatureSet set{&font};
    TOTLFExplorerRoot root{&font, &set};

    Explorer()
    {
        TGlyphClassList &classes = set.GlyphClasses();
        classes.ForceByName(QStringLiteral("vowels"))->AddGlyphByIDs({5, 30});
        classes.ForceByName(QStringLiteral("unused"))->AddGlyphByIDs({40});
        auto *pairs = static_cast<TGPOSPairLookupSub *>(set.AddLookup(2)->AddSubTable());
        TGPOSPair *pair = pairs->Items().Add(
            std::make_unique<TGPOSPair>(&set, classes.ForceByGlyphId(5), classes.ForceByGlyphId(6)));
        pair->LayersFirst().SetEmpty();
        pair->LayersFirst().DefaultMaster()->Value().SetXAdvance(-40);
        pair->LayersSecond().SetEmpty();
        auto *singles = static_cast<TGPOSSingleLookupSub *>(set.AddLookup(1)->AddSubTable());
        TGPOSSingle *single = singles->Items().Add(std::make_unique<TGPOSSingle>(&set, classes.ForceByGlyphId(7)));
        single->Layers().SetEmpty();
        single->Layers().DefaultMaster()->Value().SetYPlacement(100);
        auto *marks = static_cast<TGPOSXXXLookupSub *>(set.AddLookup(3)->AddSubTable());
        marks->Base().Add(classes.ForceByGlyphId(8));
        marks->Mark().Add(classes.ForceByGlyphId(9));
        set.AddLookup(2)->AddSubTable(); // a lookup that never matches
    }
    QStringList Tree(const QString &aSearch)
    {
        root.SetSearchString(aSearch);
        root.Update();
        QStringList lines;
        Walk(root, -1, lines);
        return lines;
    }
    void Walk(const TOTLFExplorerBase &aNode, int aDepth, QStringList &aLines)
    {
        if (aDepth >= 0)
            aLines << QString(aDepth * 2, QLatin1Char(' ')) + aNode.DisplayName();
        for (int i = 0; i < aNode.ChildCount(); ++i)
            Walk(*aNode.Child(i), aDepth + 1, aLines);
    }
};

// Leaves only, without the indentation and the groups above them.
QStringList Leaves(const QStringList &aTree)
{
    QStringList result;
    for (int i = 0; i < aTree.size(); ++i) {
        const bool last = i + 1 == aTree.size();
        const int depth = int(aTree[i].size() - aTree[i].trimmed().size());
        const int next = last ? -1 : int(aTree[i + 1].size() - aTree[i + 1].trimmed().size());
        if (next <= depth)
            result << aTree[i].trimmed();
    }
    return result;
}

} // namespace

TEST(LayoutExplorerTest, SearchesPruneAndExplainAnEmptyResult)
{
    struct Case {
        const char *search;
        QStringList leaves;
    };
    const Case cases[] = {
        {"", {}},
        {"g40", {"@unused"}},
        {"g41", {"Info: Glyph not used"}},
        {"@unused", {"Info: Glyph class not used"}},
        {"@nothing", {"Info: Search string not found"}},
        {"nothing", {"Info: Search string not found"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        Explorer e;
        EXPECT_EQ(Leaves(e.Tree(QString::fromLatin1(c.search))), c.leaves);
    }
    Explorer e;
    const QStringList tree = e.Tree(QStringLiteral("  a\t"));
    EXPECT_EQ(e.root.SearchString(), QStringLiteral("a"));
    ASSERT_EQ(tree.size(), 6) << tree.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(tree[0], QStringLiteral("Glyph Classes"));
    EXPECT_EQ(tree[1], QStringLiteral("  @vowels"));
    EXPECT_EQ(tree[2], QStringLiteral("Lookups"));
    // One lookup with its one subtable; the lookups that do not use "a" are gone.
    EXPECT_EQ(e.root.Child(1)->ChildCount(), 1);
    EXPECT_TRUE(tree[5].startsWith(QStringLiteral("      "))) << tree[5].toStdString();
}

TEST(LayoutExplorerTest, LeavesOfPairsSinglesAndAttachments)
{
    struct Case {
        const char *search;
        int leafCount;
        QString pattern;
    };
    Explorer e;
    const TGlyphClass *base = e.set.GlyphClasses().ForceByGlyphId(8);
    const TGlyphClass *mark = e.set.GlyphClasses().ForceByGlyphId(9);
    const Case cases[] = {
        {"g6", 1, QStringLiteral("a g6 - ")},
        {"g7", 1, QStringLiteral("g7 - ")},
        {"g8", 1, base->DisplayName() + QStringLiteral(" - ...")},
        {"g9", 1, QStringLiteral("... - ") + mark->DisplayName()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.search);
        const QStringList leaves = Leaves(e.Tree(QString::fromLatin1(c.search)));
        ASSERT_EQ(leaves.size(), c.leafCount);
        EXPECT_TRUE(leaves[0].startsWith(c.pattern)) << leaves[0].toStdString();
    }
    // A class search gives a leaf per use of the class itself; a glyph
    // search shows the class among the glyph's classes and a leaf per class
    // of the subtable that holds the glyph.
    TGlyphClass *bases = e.set.GlyphClasses().ForceByName(QStringLiteral("bases"));
    bases->AddGlyphByIDs({8, 50});
    static_cast<TGPOSXXXLookupSub *>(e.set.Lookups()[2]->SubTables()[0])->Base().Add(bases);
    EXPECT_EQ(Leaves(e.Tree(QStringLiteral("@bases"))), QStringList({"@bases - ..."}));
    EXPECT_EQ(Leaves(e.Tree(QStringLiteral("g8"))),
              QStringList({"@bases", base->DisplayName() + QStringLiteral(" - ..."), "@bases - ..."}));
}

TEST(LayoutExplorerOracleTest, ListsTheLookupsFontToolsFindsNamingAGlyph)
{
    const QString font = systemFont(QStringLiteral("truetype/dejavu/DejaVuSans.ttf"));
    const QStringList glyphs = QString::fromUtf8(runOracle("otl_explore.py", {"sample", font, "16"}))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(glyphs.isEmpty());
    const QStringList expected = QString::fromUtf8(runOracle("otl_explore.py", QStringList{"lookups", font} + glyphs))
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), glyphs.size());
    for (int i = 0; i < glyphs.size(); ++i) {
        SCOPED_TRACE(glyphs[i].toStdString());
        const ProgramRun run = runProgram(vtfontPath(), {"explore", font, glyphs[i], "--origins"});
        ASSERT_EQ(run.exitCode, 0) << run.standardError.constData();
        QStringList found;
        for (const QString &line : QString::fromUtf8(run.standardOutput).split(QLatin1Char('\n')))
            if (line.startsWith(QStringLiteral("  ")) && !line.startsWith(QStringLiteral("    ")) && line.contains(u'\t'))
                found << line.section(QLatin1Char('\t'), 1);
        const QStringList wanted = expected[i].section(QStringLiteral(": "), 1).split(QStringLiteral(", "), Qt::SkipEmptyParts);
        EXPECT_EQ(QSet<QString>(found.begin(), found.end()), QSet<QString>(wanted.begin(), wanted.end()))
            << run.standardOutput.constData();
    }
}
