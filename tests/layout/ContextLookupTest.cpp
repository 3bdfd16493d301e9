// Chaining context subtables: the format chosen for writing and the rules
// read back from it, class rules with values their class definitions lack,
// rules with a class that holds no glyph, the split of overlapping classes,
// and the rule list's ordering and lookup references.
#include "ContextDescription.h"
#include "LayoutFakes.h"

#include "framework/Exception.h"
#include "framework/UnitWarningCollector.h"
#include "layout/ContextLookup.h"
#include "layout/GSUBSingle.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

#include <QBuffer>

#include <functional>

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

// Fixture with one feature set holding two lookups. Members are initialised in declaration order
// and each initialiser uses the ones above it, so the order must stay. The single lookup is added
// first and has index 0, the chained lookup has index 1. In the expected texts a record reads
// sequence:lookup, so "1:0" applies the single lookup at input position 1.
struct Chain {
    TFakeFont font;
    TOpenTypeFeatureSet set{&font};
    TAbstractFeatureSetLookup *single = set.AddLookup(11);
    TGSUBChainedContextLookup *lookup = static_cast<TGSUBChainedContextLookup *>(set.AddLookup(15));
    TGSUBChainedContextLookupSub *sub = static_cast<TGSUBChainedContextLookupSub *>(lookup->AddSubTable());

    TGlyphClass *G(int aGlyph) { return set.GlyphClasses().ForceByGlyphId(aGlyph); }
    TGlyphClass *C(const QList<int> &aGlyphs) { return set.GlyphClasses().ForceByGlyphIds(aGlyphs); }
    TGlyphClass *Zero() { return set.GlyphClasses().Class0(); }
    TContextRule *Rule(const QList<TGlyphClass *> &aBack, const QList<TGlyphClass *> &aInput,
                       const QList<TGlyphClass *> &aAhead, int aSequence = 0)
    {
        TContextRule *rule = sub->AddRule(aBack, aInput, aAhead);
        // Every rule built here carries one record to the single lookup, so its description ends
        // in "<aSequence>:0" unless a test clears the records.
        rule->SubstTables().Add(single, aSequence);
        return rule;
    }
    QByteArray Write()
    {
        // Lookups are renumbered before the bytes are produced, because a record in the table
        // names its lookup by list index.
        set.Lookups().RebuildIds();
        return WriteSubtable(set, *sub);
    }
    std::unique_ptr<TGSUBChainedContextLookupSub> Read(const QByteArray &aBytes)
    {
        auto read = std::make_unique<TGSUBChainedContextLookupSub>(&set, lookup);
        TByteReader r(aBytes);
        // Loading starts at offset 2, behind the format word. The resolve step afterwards turns
        // the lookup indexes read from the bytes into lookups of the set, and drops records whose
        // index has none.
        r.Seek(2);
        read->LoadFromFontStream(r);
        read->ResolveLookupReferences(nullptr);
        return read;
    }
};

// Joins the first two bytes as a big-endian number, 00 02 giving 2. The quint8 casts keep a byte
// above 127 from turning negative. The array must hold at least two bytes.
int FormatOf(const QByteArray &aBytes) { return (quint8(aBytes[0]) << 8) | quint8(aBytes[1]); }

} // namespace

// A lookup made in the designer opens ready to take classes: a contextual
// one with one empty rule "Rule 1", any other with an empty subtable.
TEST(ChainedContext, LookupPreparedForFirstUseHoldsRuleOneWhenContextual)
{
    const struct {
        int kind;
        int rules;
    } cases[] = {{15, 1}, {5, 1}, {17, 0}, {11, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        TFakeFont font;
        TOpenTypeFeatureSet set{&font};
        TAbstractFeatureSetLookup *lookup = set.AddLookup(c.kind);
        set.Lookups().InitForFirstUse(lookup);
        ASSERT_EQ(lookup->SubTables().Count(), 1);
        auto *context = dynamic_cast<TAbstractContextBaseLookupSub *>(lookup->SubTables()[0]);
        // The rules column doubles as the expected outcome of the cast: above 0 it must succeed,
        // at 0 it must give null, and then there are no rules to look at.
        ASSERT_EQ(context != nullptr, c.rules > 0);
        if (!context)
            continue;
        ASSERT_EQ(context->Rules().Count(), c.rules);
        EXPECT_EQ(context->Rules()[0]->Name(), QStringLiteral("Rule 1"));
        EXPECT_TRUE(context->Rules()[0]->Empty());
    }
}

TEST(ChainedContext, FormatChoiceAndRoundTrip)
{
    // Length counts all three sequences: 1 + 1 + 1 = 3 gives format 3 and 1 + 2 + 1 = 4 gives
    // format 1, which pins the limit for a lone glyph rule. Format 1 lists glyphs and so cannot
    // express class 0, which leads to format 2. A lone rule with a multi-glyph class gets format
    // 3, but two such rules share class definitions in format 2.
    const struct {
        const char *label;
        std::function<void(Chain &)> build;
        int format;
    } cases[] = {
        {"one single-glyph rule of length 3", [](Chain &c) { c.Rule({c.G(1)}, {c.G(2)}, {c.G(3)}); }, 3},
        {"one single-glyph rule of length 4", [](Chain &c) { c.Rule({c.G(1)}, {c.G(2), c.G(3)}, {c.G(4)}, 1); }, 1},
        {"two single-glyph rules", [](Chain &c) {
             c.Rule({}, {c.G(2), c.G(3)}, {});
             c.Rule({c.G(1)}, {c.G(4)}, {});
         }, 1},
        {"class 0 among single glyphs", [](Chain &c) { c.Rule({}, {c.G(2)}, {c.Zero()}); }, 2},
        {"one rule with a multi-glyph class", [](Chain &c) { c.Rule({}, {c.C({2, 3})}, {c.G(4)}); }, 3},
        {"two rules with multi-glyph classes", [](Chain &c) {
             c.Rule({c.C({7, 8})}, {c.C({2, 3})}, {});
             c.Rule({}, {c.C({4, 5})}, {c.G(9)});
         }, 2},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        Chain c;
        test.build(c);
        EXPECT_EQ(c.sub->ChooseFormat(), test.format);
        // The description is taken before writing, so the comparison below sets the rules read
        // back against the model as it was built, not as the writer left it.
        const QString before = Describe(*c.sub);
        const QByteArray bytes = c.Write();
        EXPECT_EQ(FormatOf(bytes), test.format);
        EXPECT_EQ(Describe(*c.Read(bytes)), before);
    }
}

TEST(ChainedContext, ClassRuleWithAnUndefinedClassIsDroppedAndTheNextReadInPlace)
{
    TByteWriter w;
    // Offsets count bytes from the start of the subtable. These eight words fill 16 bytes, so the
    // coverage lies at 16, the input classes at 22 and class set 1 at 30. The zeros mean no
    // backtrack or lookahead classes and no class set 0.
    for (int v : {2, 16, 0, 22, 0, 2, 0, 30}) // header: coverage, class defs, two class sets
        w.WriteUInt16(quint16(v));
    for (int v : {1, 1, 7}) // coverage of glyph 7
        w.WriteUInt16(quint16(v));
    for (int v : {1, 7, 1, 1}) // input classes: glyph 7 in class 1
        w.WriteUInt16(quint16(v));
    // Rule offsets count from the class set: 30 + 6 = 36 and 30 + 22 = 52. The first rule is 16
    // bytes long and ends exactly where the second begins.
    for (int v : {2, 6, 22}) // class set 1 with two rules
        w.WriteUInt16(quint16(v));
    for (int v : {1, 3, 2, 1, 0, 1, 0, 0}) // backtrack class 3 is not defined
        w.WriteUInt16(quint16(v));
    // No backtrack, two input glyphs of which only the second is stored (class 1), no lookahead,
    // then one record with sequence 1 and lookup 0. The first input glyph comes from the class set
    // the rule stands in.
    for (int v : {0, 2, 1, 0, 1, 1, 0})
        w.WriteUInt16(quint16(v));
    Chain c;
    TWarnings warnings;
    const auto read = c.Read(w.Data());
    EXPECT_EQ(Describe(*read), QStringLiteral(" | [7] [7] |  | 1:0"));
    EXPECT_EQ(warnings.texts.size(), 1);
}

TEST(ChainedContext, RuleWithAClassWithoutGlyphsIsNotWritten)
{
    Chain c;
    // The set takes ownership of the class through Add, and the returned plain pointer is what the
    // rule refers to.
    auto empty = std::make_unique<TGlyphClass>(&c.set, gcsUser);
    empty->SetName(QStringLiteral("nothing"));
    TGlyphClass *nothing = c.set.GlyphClasses().Add(std::move(empty));
    c.Rule({}, {c.C({2, 3})}, {});
    c.Rule({}, {c.C({4, 5})}, {nothing});
    // The warning quotes the rule's name, so the rules must be named before the write.
    c.sub->CreatePrettyRuleNames(true);
    TWarnings warnings;
    const QByteArray bytes = c.Write();
    // Format 2 is written although one rule survives. A lone rule with a multi-glyph class would
    // get format 3, so the rule that is left out still counts in the choice.
    EXPECT_EQ(FormatOf(bytes), 2);
    EXPECT_EQ(Describe(*c.Read(bytes)), QStringLiteral(" | [2 3] |  | 0:0"));
    EXPECT_EQ(warnings.texts, QStringList{QStringLiteral("Context rule \"Rule 2\" has a class without glyphs and is not written")});
}

TEST(ChainedContext, OverlappingClassesMoveLaterRulesToANewSubtable)
{
    Chain c;
    c.Rule({}, {c.C({2, 3})}, {});
    // Glyph 3 is already in class [2 3], and a class definition gives a glyph one class only, so
    // this rule cannot stay in the same subtable.
    c.Rule({}, {c.C({3, 4})}, {});
    // Glyph 5 overlaps nothing, yet this rule moves along with the one before it. Going back to
    // the first subtable would put it ahead of [3 4] and change the order in which rules are
    // tried.
    c.Rule({}, {c.G(5)}, {});
    // The pass the writer runs on every lookup before writing it.
    c.lookup->SplitForSave();
    ASSERT_EQ(c.lookup->SubTables().Count(), 2);
    EXPECT_EQ(Describe(*c.sub), QStringLiteral(" | [2 3] |  | 0:0"));
    EXPECT_EQ(Describe(*static_cast<TAbstractContextBaseLookupSub *>(c.lookup->SubTables()[1])),
              QStringLiteral(" | [3 4] |  | 0:0;  | [5] |  | 0:0"));
}

// One pass splits a subtable into every part it needs: a part ends before
// the first rule whose new classes share a glyph with the part's earlier
// classes, in the same sequence, and after a first rule whose own classes
// overlap; a class met again is no overlap.
TEST(ChainedContext, OverlappingClassesSplitASubtableIntoAllItsParts)
{
    struct TCase {
        const char *what;
        QList<QList<QList<int>>> rules; // per rule its input classes
        QStringList parts;
    };
    // In the second case the repeated [1 2] and the new [3] fit one part, but [2 3] shares 2 with
    // the first class and 3 with the other, so it opens a new one. In the third case the first
    // rule needs glyph 2 in two classes and stands alone; [7] and [8] then share a part until [7
    // 9] meets glyph 7 again.
    const TCase cases[] = {
        {"a chain of overlaps", {{{1, 2}}, {{2, 3}}, {{3, 4}}, {{4, 5}}},
         {" | [1 2] |  | 0:0", " | [2 3] |  | 0:0", " | [3 4] |  | 0:0", " | [4 5] |  | 0:0"}},
        {"the same class again", {{{1, 2}}, {{1, 2}}, {{3}}, {{2, 3}}},
         {" | [1 2] |  | 0:0;  | [1 2] |  | 0:0;  | [3] |  | 0:0", " | [2 3] |  | 0:0"}},
        {"a first rule overlapping itself", {{{1, 2}, {2, 3}}, {{7}}, {{8}}, {{7, 9}}},
         {" | [1 2] [2 3] |  | 0:0", " | [7] |  | 0:0;  | [8] |  | 0:0", " | [7 9] |  | 0:0"}},
        {"no overlap", {{{1}}, {{2}}, {{3}}}, {" | [1] |  | 0:0;  | [2] |  | 0:0;  | [3] |  | 0:0"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        Chain chain;
        // The exclusion is set before the split, so the count of 1 checked for each part shows
        // that new subtables receive it too.
        chain.sub->InputExcl().Add(chain.G(9));
        for (const QList<QList<int>> &input : c.rules) {
            QList<TGlyphClass *> classes;
            for (const QList<int> &glyphs : input)
                classes << chain.C(glyphs);
            chain.Rule({}, classes, {});
        }
        chain.lookup->SplitForSave();
        QStringList parts;
        for (const auto &sub : chain.lookup->SubTables()) {
            const auto &part = static_cast<const TAbstractContextBaseLookupSub &>(*sub);
            parts << Describe(part);
            // Every part keeps what class 0 means to its rules.
            EXPECT_EQ(part.InputExcl().Count(), 1);
        }
        EXPECT_EQ(parts, c.parts);
    }
}

TEST(ChainedContext, SortByClassIsStableAndRecordsResolveByIndex)
{
    Chain c;
    c.Rule({}, {c.G(5)}, {})->SetName(QStringLiteral("five"));
    c.Rule({}, {c.Zero()}, {})->SetName(QStringLiteral("zero"));
    c.Rule({}, {}, {})->SetName(QStringLiteral("empty"));
    c.Rule({}, {c.G(2)}, {})->SetName(QStringLiteral("two"));
    c.Rule({c.G(1)}, {c.G(5)}, {})->SetName(QStringLiteral("five again"));
    // The rule without input comes first, then class 0, then glyphs 2 and 5. "five" and "five
    // again" compare equal because the backtrack glyph plays no part, and they keep the order in
    // which they were added.
    c.sub->Rules().SortByClass();
    QStringList names;
    for (const auto &rule : c.sub->Rules())
        names << rule->Name();
    EXPECT_EQ(names, (QStringList{"empty", "zero", "two", "five", "five again"}));

    TContextSubstTableList &records = c.sub->Rules()[0]->SubstTables();
    // Removes the record that the Rule helper added, so only the two added by index below are
    // resolved.
    records.Clear();
    // Index 1 is the chained lookup itself, so a rule may refer back to its own lookup. Index 99
    // lies beyond the two lookups, and resolving removes that record.
    records.Add(qint32(1), 0);
    records.Add(qint32(99), 1);
    c.sub->ResolveLookupReferences(nullptr);
    ASSERT_EQ(records.Count(), 1);
    EXPECT_EQ(records[0]->Table(), c.lookup);
}

TEST(ChainedContext, ReadsTheFormatsEdgeCases)
{
    // In the format 1 case the coverage lists glyphs 3 and 4 but there is one rule set, so glyph 4
    // gets no rule. In the format 2 case the rule asks for class 0 on both sides without class
    // definitions; class 0 then means any glyph, shown as "*", and the rule is kept, unlike one
    // naming an undefined class 3.
    const struct {
        const char *label;
        // Whole subtables as 16-bit words. In the third case the backtrack and lookahead offsets
        // are both 16, the coverage of glyphs 4 and 5, and the input offset is 24, just behind its
        // 8 bytes.
        QList<int> words;
        const char *rules;
    } cases[] = {
        {"format 1 with more covered glyphs than rule sets",
         {1, 8, 1, 16, /*coverage*/ 1, 2, 3, 4, /*rule set*/ 1, 4, /*rule*/ 0, 2, 9, 1, 6, 1, 1, 0},
         " | [3] [9] | [6] | 1:0"},
        {"format 2 without backtrack and lookahead classes",
         {2, 16, 0, 22, 0, 2, 0, 30, /*coverage*/ 1, 1, 7, /*classes*/ 1, 7, 1, 1, /*class set*/ 1, 4,
          /*rule*/ 1, 0, 2, 1, 1, 0, 0},
         "* | [7] [7] | * | "},
        {"format 3 naming one coverage twice",
         {3, 1, 16, 1, 24, 1, 16, 0, /*coverage*/ 1, 2, 4, 5, /*coverage*/ 1, 1, 7},
         "[4 5] | [7] | [4 5] | "},
        {"format 3 with an empty coverage", {3, 0, 1, 12, 0, 0, /*coverage*/ 1, 0}, ""},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.label);
        TByteWriter w;
        for (int v : test.words)
            w.WriteUInt16(quint16(v));
        Chain c;
        const auto read = c.Read(w.Data());
        EXPECT_EQ(Describe(*read), QString::fromLatin1(test.rules));
        // The empty coverage case is also format 3 but yields no rule, so the count is checked
        // before indexing. The entries themselves must be equal, not just their text.
        if (read->Rules().Count() == 1 && FormatOf(w.Data()) == 3) {
            EXPECT_EQ(read->Rules()[0]->BackTrack()[0], read->Rules()[0]->LookAhead()[0]);
        }
    }
    Chain c;
    TByteWriter w;
    // An unknown format raises an exception, whereas the empty coverage above quietly gives no
    // rules.
    w.WriteUInt16(4);
    EXPECT_THROW(c.Read(w.Data()), Exception);
}

TEST(ChainedContext, ProjectStreamKeepsRulesRecordsAndExclusions)
{
    Chain c;
    c.Rule({c.G(1)}, {c.C({2, 3}), c.Zero()}, {c.G(4)}, 1)->SetName(QStringLiteral("first"));
    c.sub->InputExcl().Add(c.C({8, 9}));
    // Ids are renumbered before saving, and the copy is read against the same set, so stored
    // numbers mean the same on both sides.
    c.set.RebuildIds();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    c.sub->SaveToProjectStreamVX14(buffer);
    buffer.seek(0);
    TGSUBChainedContextLookupSub copy(&c.set, c.lookup);
    copy.LoadFromProjectStreamVX13(buffer, 14);
    copy.ResolveLookupReferences(nullptr);
    EXPECT_EQ(Describe(copy), Describe(*c.sub));
    EXPECT_EQ(copy.Rules()[0]->Name(), QStringLiteral("first"));
    EXPECT_EQ(Describe(copy.InputExcl()), QStringLiteral("[8 9]"));
    // The reader must consume exactly what the writer produced, or whatever followed in a longer
    // stream would be read from the wrong place.
    EXPECT_TRUE(buffer.atEnd());
}

TEST(ChainedContext, UndoPutsBackADeletedSubtable)
{
    Chain c;
    c.Rule({}, {c.G(2)}, {c.G(3)});
    auto *doomed = static_cast<TGSUBChainedContextLookupSub *>(c.lookup->AddSubTable());
    doomed->AddRule({}, {c.G(9)}, {})->SubstTables().Add(c.single, 0);
    c.font.fPending << 9;
    // Deletion flags travel upward: glyph 9 is pending, the classes take their flags from their
    // glyphs, and the lookup then flags its subtables from the classes. Calculating the lookup
    // first would work with old class flags.
    c.set.GlyphClasses().CalculateClassDeletionFlags();
    c.lookup->CalculateDeletionFlags();
    c.set.RebuildIds();
    EXPECT_TRUE(c.sub->Flags().IsEmpty());
    EXPECT_TRUE(doomed->Flags().Contains(ccfDelete));

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    c.lookup->SaveToUndoStream(buffer);
    c.lookup->SubTables().Delete(1);
    buffer.seek(0);
    c.lookup->LoadFromUndoStream(buffer);
    ASSERT_EQ(c.lookup->SubTables().Count(), 2);
    EXPECT_EQ(Describe(*static_cast<TAbstractContextBaseLookupSub *>(c.lookup->SubTables()[1])),
              QStringLiteral(" | [9] |  | 0:0"));

    // A position beyond the subtables is a damaged stream.
    QByteArray bytes = buffer.data();
    // After the two class ids and the count: the first recorded position.
    ASSERT_EQ(bytes.mid(12, 5), QByteArray::fromHex("0100000001"));
    bytes[12] = 7;
    QBuffer damaged(&bytes);
    damaged.open(QIODevice::ReadOnly);
    // Takes the restored subtable out again, so each damaged stream is loaded into a lookup with a
    // single subtable.
    c.lookup->SubTables().Delete(1);
    try {
        c.lookup->LoadFromUndoStream(damaged);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Undo/Redo stream error: Chain index out of bounds (7)"));
    }
    // A subtable the stream keeps (not recreated) must already be there.
    bytes[12] = 1;
    // With byte 16 set to 1, position 1 was accepted above as the place to insert behind the only
    // subtable. With 0 the entry refers to an existing subtable, and index 1 is then out of
    // bounds.
    bytes[16] = 0;
    QBuffer kept(&bytes);
    kept.open(QIODevice::ReadOnly);
    try {
        c.lookup->LoadFromUndoStream(kept);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Undo/Redo stream error: Chain index out of bounds (1)"));
    }
}
