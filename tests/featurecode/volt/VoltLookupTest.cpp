// VOLT lookups beyond plain substitutions: contexts and their exceptions,
// split lookups, alternates from repeated inputs, positioning bodies and
// the entries that a forgiven missing glyph takes with it.
#include "VoltTestSupport.h"

#include "layout/GPOSCursive.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GSUBRevChaining.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Ends after the direction, so a test can append " REVERSAL" to it and still have a well-formed
// header.
const QString kHeader = QStringLiteral("PROCESS_BASE PROCESS_MARKS ALL DIRECTION LTR");

// The four-argument arg() fills all places in one pass, so a percent sign inside a name or body is
// not expanded again. Without contexts, %3 becomes empty and just leaves an extra space between
// words.
QString Substitution(const QString &aName, const QString &aBody, const QString &aContexts = QString(),
                     const QString &aHeader = kHeader)
{
    return QStringLiteral("DEF_LOOKUP \"%1\" %2 %3 AS_SUBSTITUTION %4 END_SUBSTITUTION\n")
        .arg(aName, aHeader, aContexts, aBody);
}

QString Position(const QString &aName, const QString &aBody)
{
    return QStringLiteral("DEF_LOOKUP \"%1\" %2 AS_POSITION %3 END_POSITION\n").arg(aName, kHeader, aBody);
}

// Some message holds the text.
bool Mentions(const TMessageLog &aLog, const QString &aText)
{
    // filter() keeps the lines that contain the text as a case-sensitive substring, so a message
    // may carry more around it.
    return !aLog.lines.filter(aText).isEmpty();
}

const QString kAToB = QStringLiteral("SUB GLYPH \"a\" WITH GLYPH \"b\" END_SUB");

// Names come in the set's own order, so comparing the list checks the order and number of lookups
// as well as their names.
QStringList LookupNames(const TOpenTypeFeatureSet &aSet)
{
    QStringList names;
    for (int i = 0; i < aSet.Lookups().Count(); ++i)
        names << aSet.Lookups()[i]->Name();
    return names;
}

// Returns the first rule of a subtable. The cast is unchecked: the caller must know that the
// lookup is a contextual one and that the subtable exists. The reference points into the feature
// set and dies with it, so it must not be used after the run is assigned again.
const TContextRule &RuleOf(const TAbstractFeatureSetLookup &aLookup, int aSubTable)
{
    return *static_cast<const TAbstractContextBaseLookupSub &>(*aLookup.SubTables()[aSubTable]).Rules().Items(0);
}

// Follows the first reference of the first feature, which is "l" under kScript. Comparing the
// pointer with an entry of Lookups() shows which lookup the feature really reaches, which names
// alone would not prove.
const TAbstractFeatureSetLookup *FeatureLookup(const TOpenTypeFeatureSet &aSet)
{
    return aSet.Features()[0]->Lookups()[0];
}

// A lookup with a context becomes two: the context takes the written name, so the feature still
// finds it, and the substitutions move to a second lookup with "_ref" added.
TEST(VoltLookupTest, ContextsCallTheBodyUnderItsRefName)
{
    TVoltFixture fixture;
    TVoltCompileRun run = fixture.Compile(
        kScript + Substitution(QStringLiteral("l"), kAToB,
                               QStringLiteral("IN_CONTEXT LEFT GLYPH \"c\" GLYPH \"d\" RIGHT GLYPH \"e\" "
                                              "END_CONTEXT")));
    // The assertion must stop the test here on failure, because a failed compile leaves run.set
    // null and the lines below dereference it.
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_EQ(LookupNames(*run.set), (QStringList{"l", "l_ref"}));
    const TAbstractFeatureSetLookup *context = run.set->Lookups()[0];
    EXPECT_EQ(context->LookupKind(), 15);
    EXPECT_EQ(run.set->Lookups()[1]->LookupKind(), 11);
    EXPECT_EQ(FeatureLookup(*run.set), context);
    ASSERT_EQ(context->SubTables().Count(), 1);
    const TContextRule &rule = RuleOf(*context, 0);
    // The glyph written last on the left is the nearest.
    ASSERT_EQ(rule.BackTrack().Count(), 2);
    EXPECT_EQ(rule.BackTrack()[0]->GetPrimaryGlyph(), 4);
    EXPECT_EQ(rule.BackTrack()[1]->GetPrimaryGlyph(), 3);
    ASSERT_EQ(rule.LookAhead().Count(), 1);
    ASSERT_EQ(rule.Input().Count(), 1);
    // The input class is generated, not written in the source: it gathers the glyphs that the body
    // replaces, here only "a", glyph 1. Only the prefix of its name is checked.
    EXPECT_TRUE(rule.Input()[0]->Name().startsWith(QLatin1String("CG_"))) << rule.Input()[0]->Name().toStdString();
    EXPECT_EQ(rule.Input()[0]->Glyphs(), QList<int>{1});
    ASSERT_EQ(rule.SubstTables().Count(), 1);
    // The rule's action is tied to the body by pointer, so it has to be the very lookup listed
    // second, not another of the same name.
    EXPECT_EQ(rule.SubstTables().Items(0)->Table(), run.set->Lookups()[1]);

    // Exceptions alone: one subtable each, then the rule that applies elsewhere.
    run = fixture.Compile(kScript + Substitution(QStringLiteral("l"), kAToB,
                                                 QStringLiteral("EXCEPT_CONTEXT LEFT GLYPH \"c\" END_CONTEXT "
                                                                "EXCEPT_CONTEXT RIGHT GLYPH \"d\" END_CONTEXT")));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const TAbstractFeatureSetLookup *except = run.set->Lookups()[0];
    // Two exceptions give two subtables and the general rule a third. The order matters, because
    // the first matching subtable ends the search in OpenType: an exception matches and does
    // nothing, which keeps the last rule from applying there.
    ASSERT_EQ(except->SubTables().Count(), 3);
    EXPECT_EQ(RuleOf(*except, 0).SubstTables().Count(), 0);
    EXPECT_EQ(RuleOf(*except, 1).SubstTables().Count(), 0);
    const TContextRule &last = RuleOf(*except, 2);
    EXPECT_EQ(last.SubstTables().Count(), 1);
    // The sum is zero only if both sides are empty, so the last rule matches its one input glyph
    // in any surroundings.
    EXPECT_EQ(last.BackTrack().Count() + last.LookAhead().Count(), 0);
    EXPECT_EQ(last.Input().Count(), 1);

    // An empty block is no context.
    run = fixture.Compile(kScript + Substitution(QStringLiteral("l"), kAToB, QStringLiteral("IN_CONTEXT END_CONTEXT")));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_EQ(LookupNames(*run.set), QStringList{"l"});
}

// With single substitutions the reversed context becomes a reverse chaining lookup that the
// feature reaches, and the body is still listed as "l_ref".
TEST(VoltLookupTest, ReversalOverSingleSubstitutions)
{
    TVoltFixture fixture;
    const QString reversed = kHeader + QStringLiteral(" REVERSAL");
    TVoltCompileRun run = fixture.Compile(
        kScript + Substitution(QStringLiteral("l"), kAToB, QStringLiteral("IN_CONTEXT RIGHT GLYPH \"c\" END_CONTEXT"),
                               reversed));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_EQ(LookupNames(*run.set), (QStringList{"l", "l_ref"}));
    // The dynamic cast tests the lookup's class: another kind gives null, and the assertion stops
    // before it is used.
    const auto *reverse = dynamic_cast<const TGSUBRevChainingContextLookup *>(run.set->Lookups()[0]);
    ASSERT_NE(reverse, nullptr);
    EXPECT_EQ(FeatureLookup(*run.set), reverse);
    const auto &reverseSub = static_cast<const TGSUBRevChainingContextLookupSub &>(*reverse->SubTables()[0]);
    EXPECT_EQ(reverseSub.Rule().LookAhead().Count(), 1);

    // A ligature cannot run in reverse: the context goes, the body stays.
    run = fixture.Compile(
        kScript + Substitution(QStringLiteral("l"),
                               QStringLiteral("SUB GLYPH \"f\" GLYPH \"i\" WITH GLYPH \"fi\" END_SUB"),
                               QStringLiteral("IN_CONTEXT RIGHT GLYPH \"c\" END_CONTEXT"), reversed));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(Mentions(run.log,
                         QStringLiteral("Reverse Chaining Context does not contain single substitutions - Ignoring")))
        << run.log.Text();
    // Dropping the context does not rename the body, so "l_ref" stays alone and no lookup is
    // called "l". The compile still succeeds, with the message as the only notice.
    EXPECT_EQ(LookupNames(*run.set), QStringList{"l_ref"});
    EXPECT_EQ(run.set->Lookups()[0]->LookupKind(), 14);
}

TEST(VoltLookupTest, SplitLookupsMergeAndRepeatedInputsMakeAlternates)
{
    TVoltFixture fixture;
    TVoltCompileRun run = fixture.Compile(
        kScript + Substitution(QStringLiteral("l"), kAToB) +
        Substitution(QStringLiteral("m\\1"), QStringLiteral("SUB GLYPH \"c\" WITH GLYPH \"d\" END_SUB")) +
        Substitution(QStringLiteral("m\\1_ref"), QStringLiteral("SUB GLYPH \"e\" WITH GLYPH \"f\" END_SUB")) +
        Substitution(QStringLiteral("m\\2"), QStringLiteral("SUB GLYPH \"g\" WITH GLYPH \"h\" END_SUB")));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // "m\1" and "m\2" join under the name before the backslash, although another lookup is written
    // between them, and the result stands where the first part stood. "m\1_ref" has text after the
    // number, so it is not a part and keeps its full name.
    EXPECT_EQ(LookupNames(*run.set), (QStringList{"l", "m", "m\\1_ref"}));
    const TAbstractFeatureSetLookup *merged = run.set->Lookups()[1];
    ASSERT_EQ(merged->SubTables().Count(), 2);
    // Each subtable keeps the name of the part it came from, in source order.
    EXPECT_EQ(merged->SubTables()[0]->Name(), QStringLiteral("m\\1"));
    EXPECT_EQ(merged->SubTables()[1]->Name(), QStringLiteral("m\\2"));

    run = fixture.Compile(kScript + Substitution(QStringLiteral("l"),
                                                 QStringLiteral("SUB GLYPH \"a\" WITH GLYPH \"c\" END_SUB "
                                                                "SUB GLYPH \"e\" WITH GLYPH \"f\" END_SUB ") +
                                                     kAToB));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const TAbstractFeatureSetLookup *alternate = run.set->Lookups()[0];
    // One repeated input is enough to change the kind of the whole lookup: "a" is replaced by "c"
    // and later by "b", with "e" in between.
    EXPECT_EQ(alternate->LookupKind(), 13);
    EXPECT_EQ(alternate->Name(), QStringLiteral("l"));
    EXPECT_EQ(FeatureLookup(*run.set), alternate);
    const TGSUBSimpleList &items =
        static_cast<const TAbstractGSUBSimpleLookupSub &>(*alternate->SubTables()[0]).Items();
    // Three substitutions make two items. The second one for "a" joins the first item, giving
    // outputs 3 and 2 in source order, not sorted by glyph; "e" remains an item with a single
    // output.
    ASSERT_EQ(items.Count(), 2);
    ASSERT_EQ(items[0]->Output().Count(), 2);
    EXPECT_EQ(items[0]->Output()[0]->GetPrimaryGlyph(), 3);
    EXPECT_EQ(items[0]->Output()[1]->GetPrimaryGlyph(), 2);
    EXPECT_EQ(items[1]->Output().Count(), 1);
}

TEST(VoltLookupTest, PairAdjustments)
{
    const QString lists = QStringLiteral("ADJUST_PAIR FIRST GLYPH \"a\" FIRST GLYPH \"b\" SECOND GLYPH \"c\" ");
    // The entry's numbers count from 1, the first among the two FIRST positions and the second
    // among the SECOND ones, but messages give them counted from 0. So column 0 is reported as -1,
    // column 3 as 2 and row 2 as 1, while 70000 already fails the general limit for values.
    const struct {
        const char *entry;
        const char *line;
    } failing[] = {
        {"0 1", "Syntax error: Column ID is out of bounds (-1)"},
        {"3 1", "Syntax error: Column ID is out of bounds (2)"},
        {"1 2", "Syntax error: Row ID is out of bounds (1)"},
        {"1 70000", "Syntax error: Value out of bounds (0..65536)"},
    };
    TVoltFixture fixture;
    for (const auto &row : failing) {
        const TVoltCompileRun run = fixture.Compile(
            kScript + Position(QStringLiteral("l"), lists + QString::fromUtf8(row.entry) +
                                                         QStringLiteral(" BY POS END_POS POS END_POS END_ADJUST")));
        EXPECT_EQ(run.status, csFailed) << row.entry;
        EXPECT_TRUE(Mentions(run.log, QString::fromUtf8(row.line))) << run.log.Text();
    }
    // The suffix is matched in either letter case and sets the expected pair format: only the
    // "_PPF1" row expects glyph pairs, and a name without suffix behaves like "_ppf2".
    const struct {
        const char *name;
        bool glyphPairs;
    } suffixes[] = {{"l", false}, {"l_PPF1", true}, {"l_ppf2", false}};
    for (const auto &row : suffixes) {
        // The feature's reference must carry the same suffix as the definition, so "l" is replaced
        // in the script too, on a copy because kScript is constant.
        const TVoltCompileRun run =
            fixture.Compile(QString(kScript).replace(QStringLiteral("\"l\""), QStringLiteral("\"%1\"").arg(row.name)) +
                            Position(QString::fromUtf8(row.name),
                                               lists + QStringLiteral("2 1 BY POS ADV -20 ADJUST_BY 3 AT 12 END_POS "
                                                                      "POS DX 5 DY 6 END_POS END_ADJUST")));
        ASSERT_EQ(run.status, csSucceeded) << row.name << run.log.Text();
        const TAbstractFeatureSetLookup *lookup = run.set->Lookups()[0];
        // The suffix only steers the format and is cut from the name, so all three rows end up as
        // "l".
        EXPECT_EQ(lookup->Name(), QStringLiteral("l"));
        const auto &sub = static_cast<const TGPOSPairLookupSub &>(*lookup->SubTables()[0]);
        EXPECT_EQ(sub.PairPosFormat1(), row.glyphPairs) << row.name;
        ASSERT_EQ(sub.Items().Count(), 1);
        const TGPOSPair &pair = *sub.Items()[0];
        // Entry "2 1" selects the second FIRST glyph, "b", and the first SECOND glyph, "c", hence
        // glyphs 2 and 3. The first POS belongs to "b", the second to "c".
        EXPECT_EQ(pair.ClassFirst()->GetPrimaryGlyph(), 2);
        EXPECT_EQ(pair.ClassSecond()->GetPrimaryGlyph(), 3);
        EXPECT_EQ(pair.LayersFirst().First()->Value().XAdvance(), -20);
        EXPECT_EQ(pair.LayersSecond().First()->Value().XPlacement(), 5);
        EXPECT_EQ(pair.LayersSecond().First()->Value().YPlacement(), 6);
    }
    // The parts of a position have a fixed order: once DY is read, DX can no longer follow, and
    // the parser expects the position to end.
    const TVoltCompileRun run = fixture.Compile(
        kScript + Position(QStringLiteral("l"), lists + QStringLiteral("1 1 BY POS DY 1 DX 2 END_POS")));
    EXPECT_TRUE(Mentions(run.log, QStringLiteral("\"END_POS\" expected but keyword \"DX\" found"))) << run.log.Text();
}

TEST(VoltLookupTest, MissingGlyphsSkipWholeEntries)
{
    TOTLFCompilerOptions forgiving = DefaultCompilerOptions();
    forgiving.Include(loMissingGlyphIsWarning);
    TVoltFixture fixture;
    TVoltCompileRun run = fixture.Compile(
        kScript + Position(QStringLiteral("l"), QStringLiteral("ADJUST_SINGLE GLYPH \"nothing\" BY POS ADV 5 END_POS "
                                                               "GLYPH \"a\" BY POS ADV 7 END_POS END_ADJUST")),
        forgiving);
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(Mentions(run.log, QStringLiteral("Pair or attachment entry skipped"))) << run.log.Text();
    const auto &single = static_cast<const TGPOSSingleLookupSub &>(*run.set->Lookups()[0]->SubTables()[0]);
    // The entry for "nothing" goes together with its value, so the one item left must be that of
    // "a", with advance 7 and not 5.
    ASSERT_EQ(single.Items().Count(), 1);
    EXPECT_EQ(single.Items()[0]->Layers().First()->Value().XAdvance(), 7);

    // An empty position keeps the numbering; an entry naming it is skipped.
    run = fixture.Compile(kScript + Position(QStringLiteral("l"),
                                             QStringLiteral("ADJUST_PAIR FIRST EMPTY FIRST GLYPH \"nothing\" GLYPH "
                                                            "\"a\" SECOND GLYPH \"b\" 1 1 BY POS END_POS POS END_POS "
                                                            "2 1 BY POS END_POS POS END_POS 3 1 BY POS ADV 1 END_POS "
                                                            "POS END_POS END_ADJUST")),
                          forgiving);
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const auto &pairs = static_cast<const TGPOSPairLookupSub &>(*run.set->Lookups()[0]->SubTables()[0]);
    // Position 1 is EMPTY, 2 is the missing glyph and 3 is "a". Entries "1 1" and "2 1" are
    // skipped, and "3 1" still means "a"; if unusable positions were removed from the list, 3
    // would be out of bounds.
    ASSERT_EQ(pairs.Items().Count(), 1);
    EXPECT_EQ(pairs.Items()[0]->ClassFirst()->GetPrimaryGlyph(), 1);

    run = fixture.Compile(kScript + Position(QStringLiteral("l"),
                                             QStringLiteral("ATTACH GLYPH \"a\" TO GLYPH \"nothing\" AT ANCHOR \"top\" "
                                                            "GLYPH \"mark\" AT ANCHOR \"top\" END_ATTACH")),
                          forgiving);
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const auto &marks = static_cast<const TGPOSMarkToXXXLookupSub &>(*run.set->Lookups()[0]->SubTables()[0]);
    // Only the attachment to the missing mark is dropped; the one to "mark", glyph 30, survives in
    // the same lookup.
    ASSERT_EQ(marks.Pairs().Count(), 1);
    EXPECT_EQ(marks.Pairs().Items(0)->MarkClass()->GetPrimaryGlyph(), 30);
}

// Only "b" is given a definition, and its type alone changes from row to row. "c" has none, so the
// expected kind can come only from the first glyph, and a base without a type means attachment to
// a base.
TEST(VoltLookupTest, AttachmentKindFollowsTheFirstBaseType)
{
    const struct {
        const char *type;
        TMarkType markType;
    } rows[] = {{"TYPE MARK", mtMarkToMark}, {"TYPE LIGATURE COMPONENTS 2", mtMarkToLigature}, {"", mtMarkToBase}};
    TVoltFixture fixture;
    for (const auto &row : rows) {
        const TVoltCompileRun run = fixture.Compile(
            QStringLiteral("DEF_GLYPH \"b\" ID 2 %1 END_GLYPH\n").arg(QString::fromUtf8(row.type)) + kScript +
            Position(QStringLiteral("l"), QStringLiteral("ATTACH GLYPH \"b\" GLYPH \"c\" GLYPH \"b\" TO GLYPH \"mark\" "
                                                         "AT ANCHOR \"top\" END_ATTACH")));
        ASSERT_EQ(run.status, csSucceeded) << row.type << run.log.Text();
        const auto *lookup = dynamic_cast<const TGPOSMarkToXXXLookup *>(run.set->Lookups()[0]);
        ASSERT_NE(lookup, nullptr);
        EXPECT_EQ(lookup->MarkType(), row.markType) << row.type;
        const auto &sub = static_cast<const TGPOSMarkToXXXLookupSub &>(*lookup->SubTables()[0]);
        // "b" is written twice around "c", so three entries leave two bases and the repeated one
        // is reported, whatever the attachment kind.
        EXPECT_EQ(sub.Base().Count(), 2);
        EXPECT_TRUE(Mentions(run.log, QStringLiteral("Duplicate glyph entry - Ignored"))) << run.log.Text();
    }
}

TEST(VoltLookupTest, CursiveAndCaretBodies)
{
    TVoltFixture fixture;
    TVoltCompileRun run = fixture.Compile(
        kScript + Position(QStringLiteral("l"), QStringLiteral("ATTACH_CURSIVE EXIT GLYPH \"a\" EXIT GLYPH \"a\" ENTER "
                                                               "GLYPH \"b\" END_ATTACH")));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const auto &cursive = static_cast<const TGPOSCursiveLookupSub &>(*run.set->Lookups()[0]->SubTables()[0]);
    // EXIT glyphs are collected in Base() and ENTER glyphs in Mark(). The second EXIT for "a" is
    // dropped, so each list holds one entry and exactly one message reports the duplicate.
    EXPECT_EQ(cursive.Base().Count(), 1);
    EXPECT_EQ(cursive.Mark().Count(), 1);
    EXPECT_EQ(run.log.lines.filter(QStringLiteral("Duplicate glyph entry - Ignored")).size(), 1) << run.log.Text();

    // Carets make no lookup, so the feature's reference stays open.
    run = fixture.Compile(kScript +
                          Position(QStringLiteral("l"), QStringLiteral("ATTACH_CARET_ON GLYPH \"fi\" END_ATTACH")));
    // The script always names "l", so a project whose only lookup has a caret body cannot resolve
    // that reference, and this fails the compile.
    EXPECT_EQ(run.status, csFailed);
    EXPECT_TRUE(Mentions(run.log, QStringLiteral("Undeclared lookup \"l\""))) << run.log.Text();
}

} // namespace
} // namespace vt::test
