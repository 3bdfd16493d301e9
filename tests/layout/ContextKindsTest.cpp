// Plain context subtables read into rules (the three formats, the counts
// that disagree, class value 0, shared classes), written and copied as
// chaining ones; reverse chaining subtables read into a temporary single
// substitution, flattened and written, and their undo record.
#include "ContextDescription.h"
#include "LayoutFakes.h"
#include "WriterFixtures.h"

#include "framework/Exception.h"
#include "framework/UnitWarningCollector.h"
#include "layout/ContextLookup.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSingle.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/OpenTypeFeatureSetOptimizer.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

QString MessageOf(const std::function<void()> &aAction)
{
    try {
        aAction();
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("no error");
}

struct Plain {
    TFakeFont font;
    TOpenTypeFeatureSet set{&font};
    TAbstractFeatureSetLookup *single = set.AddLookup(11);
    // As the GSUB reader makes it: the set itself makes chaining lookups.
    TGSUBContextLookup *lookup = set.Lookups().Add(std::make_unique<TGSUBContextLookup>(&set));

    Plain()
    {
        static_cast<TGSUBSingleLookupSub *>(single->AddSubTable())->AddPair(3, 4);
        set.Lookups().RebuildIds();
    }
    // A subtable of the lookup read from the bytes (which start at the format).
    TAbstractContextBaseLookupSub *Read(const QByteArray &aBytes)
    {
        auto *sub = static_cast<TAbstractContextBaseLookupSub *>(lookup->AddSubTable());
        TByteReader r(aBytes);
        r.Seek(2);
        sub->LoadFromFontStream(r);
        sub->ResolveLookupReferences(nullptr);
        return sub;
    }
};

// Format 1, coverage 3 4 5 with rule sets for the first two glyphs only.
const QByteArray kFormat1 = Words({1, 10, 2, 20, 34,              // header
                                   1, 3, 3, 4, 5,                 // coverage at 10
                                   1, 4, 2, 1, 7, 1, 0,           // set 0 at 20: rule 3 7, record 1:0
                                   1, 4, 1, 1, 0, 0});            // set 1 at 34: rule 4, record 0:0
// Format 2: class 1 holds 3 and 4; class set 0 is absent, class set 1 has
// the rule "class 1, class 0".
const QByteArray kFormat2 = Words({2, 12, 18, 2, 0, 28,           // header
                                   1, 1, 3,                       // coverage at 12
                                   1, 3, 2, 1, 1,                 // ClassDef at 18
                                   1, 4, 2, 1, 0, 1, 0});         // set 1 at 28
// Format 3: the coverages 3 4 and 9, one record.
const QByteArray kFormat3 = Words({3, 2, 1, 14, 22, 0, 0,         // header and record
                                   1, 2, 3, 4,                    // coverage at 14
                                   1, 1, 9});                     // coverage at 22

} // namespace

TEST(PlainContext, TheThreeFormatsReadIntoInputOnlyRules)
{
    const struct {
        const char *label;
        QByteArray bytes;
        const char *rules;
    } cases[] = {
        // Two rule sets for three covered glyphs: the third glyph has none.
        {"format 1", kFormat1, " | [3] [7] |  | 1:0;  | [4] |  | 0:0"},
        {"format 2 with class value 0", kFormat2, " | [3 4] * |  | 1:0"},
        {"format 3", kFormat3, " | [3 4] [9] |  | 0:0"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        Plain p;
        EXPECT_EQ(Describe(*p.Read(test.bytes)), QString::fromLatin1(test.rules));
    }
}

TEST(PlainContext, DamagedSubtablesAreRefused)
{
    const struct {
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {Words({2, 8, 0, 0}), "ClassDef table offset is 0 ?"},
        {Words({5, 0, 0}), "Unknown (chaining) context format (5): not supported"},
    };
    for (const auto &test : cases) {
        Plain p;
        EXPECT_EQ(MessageOf([&] { p.Read(test.bytes); }), QString::fromLatin1(test.message));
    }
}

TEST(PlainContext, EqualCoveragesOfTwoSubtablesShareOneClass)
{
    Plain p;
    const TAbstractContextBaseLookupSub *first = p.Read(kFormat3);
    const TAbstractContextBaseLookupSub *second = p.Read(kFormat3);
    EXPECT_EQ(first->Rules()[0]->Input()[0], second->Rules()[0]->Input()[0]);
    EXPECT_EQ(first->Rules()[0]->Input()[0]->Glyphs(), (QList<int>{3, 4}));
}

// A plain subtable used to write nothing, leaving its lookup with an offset
// to no subtable.
TEST(PlainContext, APlainSubtableIsWrittenAsAChainingOneAndKeepsItsRules)
{
    for (const QByteArray &bytes : {kFormat1, kFormat2, kFormat3}) {
        Plain p;
        TAbstractContextBaseLookupSub *sub = p.Read(bytes);
        const QString rules = Describe(*sub);
        const QByteArray written = WriteSubtable(p.set, *sub);
        ASSERT_FALSE(written.isEmpty());
        EXPECT_EQ(Describe(*sub), rules);

        TGSUBChainedContextLookupSub chained(&p.set, p.lookup);
        TByteReader r(written);
        r.Seek(2);
        chained.LoadFromFontStream(r);
        chained.ResolveLookupReferences(nullptr);
        EXPECT_EQ(Describe(chained), rules);
    }
}

TEST(PlainContext, ACopyOfTheSetHoldsChainingLookups)
{
    Plain p;
    p.Read(kFormat2);
    TOpenTypeFeatureSet copy(&p.font);
    copy.AssignVX14(p.set);
    ASSERT_EQ(copy.Lookups().Count(), 2);
    const auto *chained = dynamic_cast<TGSUBChainedContextLookup *>(copy.Lookups()[1]);
    ASSERT_NE(chained, nullptr);
    EXPECT_EQ(Describe(*static_cast<TAbstractContextBaseLookupSub *>(chained->SubTables()[0])),
              QStringLiteral(" | [3 4] * |  | 1:0"));
}

namespace {

struct Reverse {
    TFakeFont font;
    TOpenTypeFeatureSet set{&font};
    TGSUBRevChainingContextLookup *lookup = static_cast<TGSUBRevChainingContextLookup *>(set.AddLookup(17));

    TGlyphClass *G(int aGlyph) { return set.GlyphClasses().ForceByGlyphId(aGlyph); }
    TGSUBRevChainingContextLookupSub *Sub() { return static_cast<TGSUBRevChainingContextLookupSub *>(lookup->AddSubTable()); }
    TGSUBRevChainingContextLookupSub *Read(const QByteArray &aBytes)
    {
        TGSUBRevChainingContextLookupSub *sub = Sub();
        TByteReader r(aBytes);
        r.Seek(2);
        sub->LoadFromFontStream(r);
        return sub;
    }
    // A nested single substitution of the pairs, called by the subtable.
    void Nest(TGSUBRevChainingContextLookupSub &aSub, const QList<QPair<int, int>> &aPairs)
    {
        TAbstractFeatureSetLookup *single = AddSingleSubst(set, aPairs);
        aSub.Rule().SubstTables().Add(single, 0);
    }
    static QString Pairs(const TGSUBRevChainingContextLookupSub &aSub)
    {
        QStringList pairs;
        for (const auto &pair : aSub.Pairs())
            pairs << QStringLiteral("%1>%2").arg(pair->Left).arg(pair->Right);
        return pairs.join(QLatin1Char(' '));
    }
};

// Coverage 3 5 substituted by 13 15 (the first aSubstitutes of them);
// backtrack glyph 7, lookahead glyphs 8 9.
QByteArray ReverseBytes(int aFormat, int aSubstitutes)
{
    const int header = 2 * (7 + aSubstitutes);
    QByteArray bytes = Words({aFormat, header, 1, header + 8, 1, header + 14, aSubstitutes});
    bytes += Words({13, 15}).left(2 * aSubstitutes);
    return bytes + Words({1, 2, 3, 5, 1, 1, 7, 1, 2, 8, 9});
}

} // namespace

TEST(ReverseChaining, ReadingMakesOneTemporarySingleSubstitution)
{
    Reverse r;
    TGSUBRevChainingContextLookupSub *sub = r.Read(ReverseBytes(1, 2));
    EXPECT_EQ(sub->Rule().BackTrack()[0], r.G(7)); // a one-glyph coverage is that glyph's own class
    EXPECT_EQ(Describe(sub->Rule().LookAhead()), QStringLiteral("[8 9]"));
    ASSERT_EQ(r.set.TempRevLookups().Count(), 1);
    TAbstractFeatureSetLookup *single = r.set.TempRevLookups()[0];
    ASSERT_EQ(single->SubTables().Count(), 1);
    EXPECT_EQ(single->SubTables()[0]->GetItemCount(), 2);
    EXPECT_EQ(sub->Rule().SubstTables()[0]->Table(), single);

    r.set.MoveRevToActualLookups();
    EXPECT_TRUE(r.set.TempRevLookups().IsEmpty());
    ASSERT_EQ(r.set.Lookups().Count(), 2);
    EXPECT_EQ(r.set.Lookups()[1], single);
}

TEST(ReverseChaining, DamagedSubtablesAreRefused)
{
    const struct {
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {ReverseBytes(1, 1), "ReverseChainingContext: Coverage(2) and substition(1) counts do not match!"},
        {ReverseBytes(2, 2), "Unsupported ReverseChainSingleSubstFormat"},
    };
    for (const auto &test : cases) {
        Reverse r;
        EXPECT_EQ(MessageOf([&] { r.Read(test.bytes); }), QString::fromLatin1(test.message));
        EXPECT_TRUE(r.set.TempRevLookups().IsEmpty());
    }
}

// After preparation Empty used to test the context, so a substitution
// without backtrack and lookahead was dropped on export.
TEST(ReverseChaining, EmptyAfterPreparationMeansNoPairs)
{
    Reverse r;
    TGSUBRevChainingContextLookupSub *contextFree = r.Sub();
    r.Nest(*contextFree, {{5, 6}});
    TGSUBRevChainingContextLookupSub *nothing = r.Sub();
    nothing->Rule().LookAhead().Add(r.G(8));
    EXPECT_FALSE(contextFree->Empty());
    EXPECT_TRUE(nothing->Empty());
    r.lookup->SaveToInternalStream();
    EXPECT_FALSE(contextFree->Empty());
    EXPECT_TRUE(nothing->Empty());
    EXPECT_TRUE(contextFree->Rule().SubstTables().IsEmpty());
}

// Duplicate inputs used to stay in the pair list and repeat a glyph in the
// coverage.
TEST(ReverseChaining, TheFirstMappingOfAGlyphIsWrittenAscendingAndTheOthersReported)
{
    Reverse r;
    TGSUBRevChainingContextLookupSub *sub = r.Sub();
    sub->Rule().LookAhead().Add(r.G(8));
    r.Nest(*sub, {{9, 19}, {5, 15}});
    r.Nest(*sub, {{5, 25}, {2, 12}});
    // Written without preparation the subtable loses nothing either.
    const QByteArray unprepared = WriteSubtable(r.set, *sub);
    TWarnings warnings;
    r.lookup->SaveToInternalStream();
    EXPECT_EQ(Reverse::Pairs(*sub), QStringLiteral("2>12 5>15 9>19"));
    ASSERT_EQ(warnings.texts.size(), 1);
    EXPECT_TRUE(warnings.texts[0].contains(QStringLiteral("glyph 5"))) << warnings.texts[0].toStdString();

    const QByteArray written = WriteSubtable(r.set, *sub);
    EXPECT_EQ(unprepared, written);
    Reverse back;
    TGSUBRevChainingContextLookupSub *read = back.Read(written);
    EXPECT_EQ(Describe(read->Rule().LookAhead()), QStringLiteral("[8]"));
    EXPECT_TRUE(read->Rule().BackTrack().IsEmpty());
    back.lookup->SaveToInternalStream();
    EXPECT_EQ(Reverse::Pairs(*read), QStringLiteral("2>12 5>15 9>19"));
}

TEST(ReverseChaining, TheOptimizerStoresReverseLookupsBeforeTheSplit)
{
    Reverse r;
    TGSUBRevChainingContextLookupSub *sub = r.Sub();
    r.Nest(*sub, {{5, 6}});
    AddFeature(r.set, "rclt", {r.lookup}, {"DFLT"});
    TOpenTypeFeatureSetOptimizer(&r.set).OptimizeBeforeSplit();
    EXPECT_EQ(Reverse::Pairs(*sub), QStringLiteral("5>6"));
    // The nested lookup is no longer called, so the clean-up took it.
    ASSERT_EQ(r.set.Lookups().Count(), 1);
    EXPECT_EQ(r.set.Lookups()[0], r.lookup);
}

TEST(ReverseChaining, UndoPutsBackADeletedSubtable)
{
    Reverse r;
    TGSUBRevChainingContextLookupSub *kept = r.Sub();
    r.Nest(*kept, {{5, 6}});
    TGSUBRevChainingContextLookupSub *doomed = r.Sub();
    doomed->Rule().BackTrack().Add(r.G(9));
    r.Nest(*doomed, {{3, 4}});
    r.font.fPending << 9;
    r.set.GlyphClasses().CalculateClassDeletionFlags();
    r.lookup->CalculateDeletionFlags();
    r.set.RebuildIds();
    EXPECT_TRUE(kept->Flags().IsEmpty());
    EXPECT_TRUE(doomed->Flags().Contains(ccfDelete));

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    r.lookup->SaveToUndoStream(buffer);
    r.lookup->DeleteMarkedGlyphs();
    ASSERT_EQ(r.lookup->SubTables().Count(), 1);
    buffer.seek(0);
    r.lookup->LoadFromUndoStream(buffer);
    ASSERT_EQ(r.lookup->SubTables().Count(), 2);
    const auto *back = static_cast<TGSUBRevChainingContextLookupSub *>(r.lookup->SubTables()[1]);
    EXPECT_EQ(Describe(back->Rule().BackTrack()), QStringLiteral("[9]"));
    ASSERT_EQ(back->Rule().SubstTables().Count(), 1);
    EXPECT_EQ(back->Rule().SubstTables()[0]->Table(), r.set.Lookups()[2]);

    // After the two class ids and the count: the first recorded position.
    QByteArray bytes = buffer.data();
    ASSERT_EQ(bytes.mid(12, 5), QByteArray::fromHex("0100000001"));
    bytes[12] = 7;
    QBuffer damaged(&bytes);
    damaged.open(QIODevice::ReadOnly);
    r.lookup->SubTables().Delete(1);
    EXPECT_EQ(MessageOf([&] { r.lookup->LoadFromUndoStream(damaged); }),
              QStringLiteral("Undo/Redo stream error: Chain index out of bounds (7)"));
}
