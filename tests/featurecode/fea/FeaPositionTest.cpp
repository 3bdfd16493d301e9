// Positioning rules of feature files: value records, anchors and their
// named forms, mark classes, and how pairs, singles and mark attachment
// rules find their subtables.
#include "FeaTestSupport.h"

#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GlyphAnchors.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Compiles small feature sources against a font of named glyphs and checks the messages with their
// line and column, the compile status, and the positioning data left in the resulting feature set.
// Each test makes its own font, and the table-driven tests reuse it for all their rows. Results
// are reached from the run's set through lookup, subtable and item, with unchecked casts to the
// subtable type that the source's rules call for. For that reason the tests that read results
// assert the status and the number of lookups before they index a lookup.
QStringList PositionGlyphs()
{
    // The sources below use acute, grave and A as mark glyphs, so the font has to hold them: a
    // glyph name it lacks ends the compile with a syntax error, as the row with "foo" shows.
    QStringList names = LatinTestGlyphs();
    names << QStringLiteral("acute") << QStringLiteral("grave") << QStringLiteral("A") << QStringLiteral("V");
    return names;
}

// The result is a reference into the layers, so it must not outlive the compile run whose feature
// set holds them.
const TOTGPOSValue &DefaultValue(const TGPOSValueLayers &aLayers)
{
    return aLayers.DefaultMaster()->Value();
}

TEST(FeaPositionTest, MessagesAtTheirPositions)
{
    TNamedGlyphFont font(PositionGlyphs());
    struct TCase {
        const char *source;
        const char *line;
        TCompileStatus status;
    };
    // Columns count from 1 and point at the token where the problem is noticed. "feature kern { "
    // takes 15 columns, so in the first row "pos" stands at 16, "<" at 22 and NULL at 23.
    // Complaints about a whole rule come at its closing semicolon: the second "pos a 20;" starts
    // at 26 and is reported at 34. A class name is reported just after its "@". Any edit to a
    // source string therefore shifts the expected columns behind it.
    const TCase cases[] = {
        {"feature kern { pos a <NULL>; } kern;",
         "[Error] (1: 23): Syntax error: Null value record not implemented", csFailed},
        {"feature kern { pos a <0 0 10 0 <device 11 -1> <device NULL> <device NULL> <device NULL>>; } kern;",
         "[Error] (1: 32): Syntax error: Not supported", csFailed},
        {"feature kern { pos a <1 2 3>; } kern;", "[Error] (1: 28): Syntax error: Unexpected \">\"", csFailed},
        {"feature kern { pos a <nosuch>; } kern;",
         "[Error] (1: 23): Syntax error: Named value record \"nosuch\" not found", csFailed},
        {"feature kern { pos a 40000; } kern;", "[Error] (1: 22): Syntax error: Value out of bounds (-32768..32767)",
         csFailed},
        {"markClass acute <anchor 0 $y> @TOP;", "[Warning] (1: 27): Ignore unoffical fea code \"$y\"", csSucceeded},
        {"feature kern { pos a 0; } kern;", "[Warning] (1: 23): Empty single \"a\"", csSucceeded},
        {"feature kern { pos a 10; pos a 20; } kern;", "[Warning] (1: 34): Ignore duplicate single \"a\"",
         csSucceeded},
        {"feature kern { pos a b 10; pos a b 20; } kern;", "[Warning] (1: 38): Ignore duplicate pair \"a\", \"b\"",
         csSucceeded},
        {"feature kern { pos a 10 b; } kern;", "[Warning] (1: 26): Missing second valuerecord", csSucceeded},
        {"feature kern { pos a b c 10; } kern;", "[Error] (1: 26): Syntax error: Unexpected \"10\"", csFailed},
        {"feature kern { pos foo a 10; } kern;", "[Error] (1: 20): Syntax error: Glyph \"foo\" not found", csFailed},
        {"markClass acute <anchor 0 500 contourpoint 2> @TOP; feature mark { pos base a <anchor 0 0> mark @TOP; } mark;",
         "[Warning] (1: 31): Anchor format B not supported", csSucceeded},
        {"markClass acute <anchor 0 500 <device 11 -1> <device NULL>> @TOP;",
         "[Error] (1: 32): Syntax error: Anchor format C not supported", csFailed},
        {"markClass acute <anchor NOPE> @TOP;", "[Error] (1: 25): Syntax error: Named anchor \"NOPE\" not found",
         csFailed},
        {"anchorDef NULL TOP;", "[Error] (1: 11): Syntax error: Failed to parse anchor", csFailed},
        {"anchorDef 1 2 TOP; markClass acute <anchor 0 0> @M;", "[Warning] (1: 1): Unreferenced named anchor \"TOP\"",
         csSucceeded},
        {"valueRecordDef 10 W; valueRecordDef 20 W; feature kern { pos a <W>; } kern;",
         "[Warning] (1: 40): Redefining named value record \"W\"", csSucceeded},
        {"feature kern { valueRecordDef 10 W; pos a <W>; } kern;",
         "[Warning] (1: 16): Suspicious place to define a named value record", csSucceeded},
        {"markClass acute <anchor 0 500> @TOP; markClass acute <anchor 0 500> @TOP;",
         "[Warning] (1: 70): duplicate anchor point \"TOP\" for glyph \"acute\"", csSucceeded},
        {"markClass acute <anchor 0 500> @TOP; markClass acute <anchor 0 600> @TOP;",
         "[Warning] (1: 70): overriding anchor point \"TOP\" for glyph \"acute\"", csSucceeded},
        {"markClass acute <anchor 0 500> @TOP; feature mark { pos ligature f_i ligComponent <anchor 0 0> mark @TOP; } mark;",
         "[Warning] (1: 70): Missing anchor points on the first component glyph", csSucceeded},
        {"feature mark { pos base a <anchor 0 0> mark @NONE; } mark;", "[Error] (1: 46): Syntax error: Class \"NONE\" not found", csFailed},
        {"feature kern { pos cursive a <anchor (0 <1 2>) 0> <anchor NULL>; } kern;",
         "[Error] (1: 41): Syntax error: Invalid format", csFailed},
        {"feature kern { enum foo a b 10; } kern;", "[Error] (1: 21): Syntax error: \"keyword\" expected but \"foo\" found", csFailed},
        {"feature kern { pos a' 10 b; } kern;", nullptr, csSucceeded},
        {"feature kern { pos a' <0 0 10 0> b; } kern;", nullptr, csSucceeded},
    };
    // The font carries over from row to row, while each row gets a run and a log of its own. The
    // checks are EXPECTs, so one wrong row does not hide the rows after it.
    for (const TCase &c : cases) {
        const TOtlfdCompileRun run = CompileFea(font.font, QString::fromUtf8(c.source));
        // Warnings leave the status at csSucceeded and syntax errors give csFailed, so a message
        // that changes its severity is caught here as well as in the text.
        EXPECT_EQ(run.status, c.status) << c.source << "\n" << run.log.Text();
        // Rows with a null line, the two contextual rules with a marked glyph, only have to
        // compile. The guard also keeps the null pointer out of the conversion to QString.
        if (c.line)
            EXPECT_TRUE(run.log.Contains(QString::fromUtf8(c.line))) << c.source << "\n" << run.log.Text();
    }
}

TEST(FeaPositionTest, PlainValuesMoveAlongTheFeaturesDirection)
{
    TNamedGlyphFont font(PositionGlyphs());
    // Three features with one rule each give three lookups in source order: 0 for kern, 1 for vkrn
    // and 2 for dist. The numbers passed to valueOf below rely on that order.
    const TOtlfdCompileRun run =
        CompileFea(font.font, QStringLiteral("feature kern { pos a 10; } kern; feature vkrn { pos a 20; } vkrn;"
                                             "feature dist { pos b <1 2 3 4>; } dist;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    ASSERT_EQ(run.set->Lookups().Count(), 3);
    // The return type is written out because a plain auto would drop the reference and copy the
    // value. The cast is unchecked and holds because every rule in this source positions a single
    // glyph.
    auto valueOf = [&run](int aLookup) -> const TOTGPOSValue & {
        const auto *sub = static_cast<const TGPOSSingleLookupSub *>(run.set->Lookups()[aLookup]->SubTables()[0]);
        return DefaultValue(sub->Items()[0]->Layers());
    };
    // One bare number is an advance whose axis depends on the feature tag: 10 in kern becomes
    // XAdvance, 20 in vkrn becomes YAdvance, and the other advance stays 0.
    EXPECT_EQ(valueOf(0).XAdvance(), 10);
    EXPECT_EQ(valueOf(0).YAdvance(), 0);
    EXPECT_EQ(valueOf(1).XAdvance(), 0);
    EXPECT_EQ(valueOf(1).YAdvance(), 20);
    // A record of four numbers is read in the fixed order x placement, y placement, x advance, y
    // advance, so <1 2 3 4> shows a swap of any two fields.
    const TOTGPOSValue &full = valueOf(2);
    EXPECT_EQ(QList<int>({full.XPlacement(), full.YPlacement(), full.XAdvance(), full.YAdvance()}),
              QList<int>({1, 2, 3, 4}));
}

TEST(FeaPositionTest, PairsFindTheirSubtables)
{
    TNamedGlyphFont font(PositionGlyphs());
    struct TCase {
        const char *source;
        const char *pairsPerSubtable;
        const char *hint;
    };
    // The second column lists the item count of each subtable, in order and separated by spaces.
    // An enumerated rule is one item however many glyph pairs it covers: "enum pos [a c] b 10"
    // covers a b and c b, yet counts as 1 in the third row.
    const TCase cases[] = {
        // The same pair twice: one pair; enumerated twice: kept twice.
        {"pos a b 10; pos a b 20;", "1", nullptr},
        {"enum pos [a c] b 10; enum pos [a c] b 20;", "2", nullptr},
        // Class pairs after enumerated pairs start a subtable, after glyph
        // pairs they do not.
        {"enum pos [a c] b 10; pos [d e] [f g] 20;", "1 1", "[Hint] (1: 37): A new subtable has been started"},
        {"pos a b 10; pos [d e] [f g] 20;", "2", nullptr},
        {"pos a b 10; subtable; pos c d 20;", "1 1", nullptr},
    };
    for (const TCase &c : cases) {
        // The wrapper adds 15 columns before the rules. In the row with a hint the class pair
        // begins at column 22 of its own text, which makes the 37 in the message.
        const QString source = QStringLiteral("feature kern { %1 } kern;").arg(QString::fromUtf8(c.source));
        const TOtlfdCompileRun run = CompileFea(font.font, source);
        ASSERT_EQ(run.status, csSucceeded) << c.source << "\n" << run.log.Text();
        // With exactly one lookup, a new subtable cannot be mistaken for a new lookup, and index 0
        // below is valid.
        ASSERT_EQ(run.set->Lookups().Count(), 1) << c.source;
        QStringList counts;
        for (const auto &sub : run.set->Lookups()[0]->SubTables())
            counts << QString::number(static_cast<const TGPOSPairLookupSub *>(sub.get())->Items().Count());
        // Comparing the joined text checks the number of subtables and the size of each at once:
        // "2" is one subtable of two items, "1 1" is two subtables of one.
        EXPECT_EQ(counts.join(u' '), QString::fromUtf8(c.pairsPerSubtable)) << c.source;
        if (c.hint)
            EXPECT_TRUE(run.log.Contains(QString::fromUtf8(c.hint))) << c.source << "\n" << run.log.Text();
    }
}

TEST(FeaPositionTest, MarkClassesAndAttachment)
{
    TNamedGlyphFont font(PositionGlyphs());
    // The mark feature has rules for two bases, a and b, and its marks come from two classes. The
    // mkmk feature gives f_i three components, the middle one with a NULL anchor. Each feature
    // yields one lookup, hence the count of 2.
    const TOtlfdCompileRun run = CompileFea(
        font.font, QStringLiteral("anchorDef 250 450 TOPA; markClass [acute A] <anchor 0 500> @TOP;"
                                  "markClass grave <anchor 0 -10> @BOTTOM;"
                                  "feature mark { pos base a <anchor TOPA> mark @TOP <anchor 250 0> mark @BOTTOM;"
                                  "pos base b <anchor 300 700> mark @TOP; } mark;"
                                  "feature mkmk { pos ligature f_i <anchor 100 600> mark @TOP ligComponent "
                                  "<anchor NULL> ligComponent <anchor 400 600> mark @TOP; } mkmk;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    ASSERT_EQ(run.set->Lookups().Count(), 2);
    const auto *sub = static_cast<const TGPOSMarkToXXXLookupSub *>(run.set->Lookups()[0]->SubTables()[0]);
    // @TOP used by two rules of one subtable is recorded once.
    EXPECT_EQ(sub->Mark().Count(), 2);
    EXPECT_EQ(sub->Pairs().Count(), 2);
    EXPECT_EQ(sub->Base().Count(), 2);
    const TGlyphAnchors &anchors = run.set->Anchors();
    // Anchors are looked up by class object and not by name, so the class is fetched once here and
    // shared by all the calls of the lambda below.
    TAnchorClass *top = run.set->AnchorClasses().ForceClass(QStringLiteral("TOP"));
    // An anchor that is not found and one that is explicitly NULL both come back as "-", so the
    // check on the middle component of f_i accepts either. The flag aMark separates the anchor a
    // glyph has as a mark from the one it has as a base or ligature.
    auto at = [&](const char *aGlyph, bool aMark, int aComponent) {
        const TOTGPOSAnchor *anchor =
            anchors.FindAnchor(font.font.GlyphIndexByName(QString::fromLatin1(aGlyph)), top, aMark, aComponent, nullptr);
        return anchor && !anchor->IsNULL() ? QStringLiteral("%1,%2").arg(anchor->XCoord()).arg(anchor->YCoord())
                                          : QStringLiteral("-");
    };
    EXPECT_EQ(at("acute", true, 0), QStringLiteral("0,500"));
    EXPECT_EQ(at("A", true, 0), QStringLiteral("0,500"));
    // The rule for a names TOPA instead of giving numbers, so 250,450 shows that the anchorDef was
    // resolved.
    EXPECT_EQ(at("a", false, 0), QStringLiteral("250,450"));
    EXPECT_EQ(at("b", false, 0), QStringLiteral("300,700"));
    EXPECT_EQ(at("f_i", false, 0), QStringLiteral("100,600"));
    // Components count from 0 and the NULL one keeps its number, which leaves the third
    // component's anchor at 2 and not at 1.
    EXPECT_EQ(at("f_i", false, 1), QStringLiteral("-"));
    EXPECT_EQ(at("f_i", false, 2), QStringLiteral("400,600"));
    // A base anchor repeated identically says nothing.
    for (const QString &line : run.log.lines)
        EXPECT_FALSE(line.contains(QLatin1String("anchor point"))) << line.toStdString();
}

} // namespace
} // namespace vt::test
