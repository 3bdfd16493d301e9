// The parser base: glyph-name readers, quoted strings, the missing-name
// rule, progress, the rule checks and the resolution of placeholder lookups.
#include "OtlfdTestSupport.h"

#include "layout/ContextRule.h"
#include "layout/GPOSPair.h"
#include "layout/GSUBSingle.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Exercises the parser base through scripted parsers in two ways. Some tests build a parser over a
// one-token or empty list, call a single method and compare its result and the message log. The
// resolution tests run a whole compile whose build function fills the feature set, then inspect
// the set that comes out. AddLookup and AddContext make those lookups; a called lookup must exist
// before the context that calls it, and the token numbers passed in decide the positions in
// messages.
TEST(ParserBaseTest, TemporaryPrefixOnlyAtTheStart)
{
    EXPECT_EQ(StripTemporaryPrefix(QStringLiteral("___TMP_PRSR_x")), QStringLiteral("x"));
    EXPECT_EQ(StripTemporaryPrefix(QStringLiteral("a___TMP_PRSR_x")), QStringLiteral("a___TMP_PRSR_x"));
    EXPECT_EQ(StripTemporaryPrefix(QStringLiteral("___tmp_prsr_x")), QStringLiteral("___tmp_prsr_x"));
}

TEST(ParserBaseTest, GlyphIndexAndUniNames)
{
    struct TIndexCase {
        const char *name;
        bool ok;
        int index;
    };
    // The index starts at 7 so that a refused name can be seen to leave it untouched. 65535 is the
    // largest index accepted, leading zeros are allowed, and a number too long for an integer is
    // refused instead of wrapping round.
    const TIndexCase indexes[] = {{"65535", true, 65535}, {"65536", false, 7},  {"12a", false, 7},
                                  {"0", true, 0},         {"000001", true, 1},  {"", false, 7},
                                  {"99999999999999999999", false, 7}, {"-1", false, 7}};
    for (const TIndexCase &c : indexes) {
        int index = 7;
        EXPECT_EQ(ParseGlyphIndex(QString::fromLatin1(c.name), index), c.ok) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
    }
    struct TUniCase {
        const char *name;
        bool ok;
        qint64 codepoint;
    };
    // The prefix matches in any case and the rest is read as hexadecimal, so "uniFB01" gives
    // 0xFB01. A bare prefix and a signed number are both refused.
    const TUniCase unis[] = {{"UNI0041", true, 0x41}, {"uniFB01", true, 0xFB01}, {"uni", false, 0},
                             {"uniXYZ", false, 0},    {"uni-41", false, 0},      {"a", false, 0}};
    for (const TUniCase &c : unis) {
        qint64 codepoint = 0;
        EXPECT_EQ(ParseUniGlyphName(QString::fromLatin1(c.name), codepoint), c.ok) << c.name;
        EXPECT_EQ(codepoint, c.codepoint) << c.name;
    }
}

TEST(ParserBaseTest, QuotedStrings)
{
    struct TCase {
        const char *value;
        const char *text;
        const char *message;
    };
    // A null text means that the call must throw, a null message that nothing may be logged. An
    // empty string only warns and still returns its value; blanks at both ends are trimmed, those
    // inside stay.
    const TCase cases[] = {
        {"\"\"", "", "[Warning] (1: 1): Empty string"},
        {"\" \t a b \"", "a b", nullptr},
        {"\"open", nullptr, "[Error] (1: 1): Syntax error: Unterminated string"},
        {"\"", nullptr, "[Error] (1: 1): Syntax error: Unexpected \"\"\""},
    };
    for (const TCase &c : cases) {
        TTokenList<TOTLFDToken> tokens;
        TOTLFDTokenizer().Tokenize(QStringLiteral("x"), tokens);
        // Set by hand, because the tokenizer closes an open quote at the end of the text and "open
        // would arrive as a complete string. The token keeps the position of "x", hence (1: 1) in
        // the messages.
        tokens.First()->SetValue(QString::fromUtf8(c.value), ttQuotedText);
        TCompilerOutput<TOTLFDToken> output(nullptr);
        TMessageLog log;
        log.Connect(output);
        TScriptedParser parser(tokens, &output);
        if (c.text) {
            EXPECT_EQ(parser.StringTokenValue(*tokens.First()).toStdString(), c.text);
        } else {
            EXPECT_THROW(parser.StringTokenValue(*tokens.First()), EParserException) << c.value;
        }
        EXPECT_EQ(log.Text(), c.message ? std::string(c.message) : std::string()) << c.value;
    }
}

TEST(ParserBaseTest, ProgressOnlyWhenItChanges)
{
    TTokenList<TOTLFDToken> tokens;
    TCompilerOutput<TOTLFDToken> output(nullptr);
    TScriptedParser parser(tokens, &output);
    QList<int> reported;
    parser.SetOnUpdateProgress([&](TObjectEx *, const QString &aTitle, int aPercent) {
        EXPECT_EQ(aTitle, QStringLiteral("Parsing"));
        reported << aPercent;
    });
    // Progress starts out at 0, so the two leading zeros report nothing, and the repeated 10 and
    // 100 are each reported once.
    for (int percent : {0, 0, 10, 10, 50, 100, 100})
        parser.UpdateProgress(percent);
    EXPECT_EQ(reported, (QList<int>{10, 50, 100}));
}

TEST(ParserBaseTest, CompileDataIsAttachedOnce)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TTokenList<TOTLFDToken> tokens;
    TOTLFDTokenizer().Tokenize(QStringLiteral("x"), tokens);
    TCompilerOutput<TOTLFDToken> output(nullptr);
    TScriptedParser parser(tokens, &output);
    TOpenTypeFeature *feature = font.font.GetFeatureSet().AddFeature(0);
    parser.Declare(feature, tokens.First());
    EXPECT_EQ(parser.CompilerData(feature)->DeclToken(), tokens.First());
    // The feature already carries data from Declare, and Reference would attach a second set. To
    // add a reference to a declared object, set it on the existing data, as DeclareAt does.
    EXPECT_THROW(parser.Reference(feature, tokens.First()), Exception);
    // A fresh feature has no data yet, and asking for it throws instead of returning null.
    EXPECT_THROW(parser.GetCompilerData(font.font.GetFeatureSet().AddFeature(0)), EInternalParserError);
}

// A chained contextual placeholder whose rules call aCalled.
TAbstractFeatureSetLookup *AddContext(TScriptedParser &aParser, TOpenTypeFeatureSet &aSet, const QString &aName,
                                      const QList<TAbstractFeatureSetLookup *> &aCalled, int aToken)
{
    // The set owns the lookup and the pointer is only borrowed. The placeholder belongs to neither
    // table yet; the compile settles that from the lookups its rules call.
    auto *context = aSet.Lookups().Add(std::make_unique<TCompilerLookupContext>(&aSet));
    context->SetName(aName);
    DeclareAt(aParser, context, aToken, aToken);
    auto *sub = static_cast<TAbstractContextBaseLookupSub *>(context->AddSubTable(QStringLiteral("s")));
    for (TAbstractFeatureSetLookup *called : aCalled) {
        TContextRule *rule = sub->Rules().Add(std::make_unique<TContextRule>(&aSet));
        // Glyph 1 is "a", as ".notdef" takes index 0 in the test font.
        rule->Input().Add(aSet.GlyphClasses().ForceByGlyphId(1));
        // A null entry gives a rule that calls nothing, which leaves the context without any hint
        // of its table.
        if (called)
            rule->SubstTables().Add(called, 0);
        // Rules refer to the token after the context's own, so an error about a rule can be told
        // from one about the lookup. All rules of one context share that token.
        aParser.Reference(rule, aParser.At(aToken + 1));
    }
    return context;
}

TAbstractFeatureSetLookup *AddLookup(TScriptedParser &aParser, TOpenTypeFeatureSet &aSet, int aKind,
                                     const QString &aName, int aToken)
{
    TAbstractFeatureSetLookup *lookup = aSet.AddLookup(aKind);
    lookup->SetName(aName);
    DeclareAt(aParser, lookup, aToken, aToken);
    // Lookups without items would not survive the compile.
    TAbstractFeatureSetLookupSub *sub = lookup->AddSubTable();
    // Asked for by glyph index, so the font has to be built from LatinTestGlyphs for these to be
    // "a" and "b".
    TGlyphClass *a = aSet.GlyphClasses().ForceByGlyphId(1);
    TGlyphClass *b = aSet.GlyphClasses().ForceByGlyphId(2);
    // The subtable's type decides what is filled in, not aKind. A kind whose subtable is neither
    // of the two gets no item, so it needs a branch of its own before a compile can use it.
    if (auto *simple = dynamic_cast<TAbstractGSUBSimpleLookupSub *>(sub)) {
        TGSUBSimpleItem *item = simple->Items().Add(std::make_unique<TGSUBSimpleItem>(&aSet));
        item->Input().Add(a);
        item->Output().Add(b);
    } else if (auto *pairs = dynamic_cast<TGPOSPairLookupSub *>(sub)) {
        TGPOSPair *pair = pairs->Items().Add(std::make_unique<TGPOSPair>(&aSet, a, b));
        // The value sits on the first glyph at the font's default master, so the font must have
        // one.
        pair->LayersFirst().AddMaster(aSet.Font()->Masters()->DefaultMaster())->Value().SetXAdvance(-50);
    }
    return lookup;
}

TEST(ParserBaseTest, ContextLookupsTakeTheTableOfWhatTheyCall)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // The kinds are listed in the order of the compiled set. A case with an error text expects the
    // compile to fail and its kinds are not looked at.
    struct TCase {
        const char *what;
        std::function<void(TScriptedParser &, TOpenTypeFeatureSet &)> build;
        QList<int> kinds;
        const char *error;
    };
    const TCase cases[] = {
        {"GSUB",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             // The inner call is an argument and finishes first, so the plain lookup precedes its
             // context: 11, then 15.
             AddContext(p, s, QStringLiteral("c"), {AddLookup(p, s, 11, QStringLiteral("l"), 0)}, 2);
         },
         {11, 15}, nullptr},
        {"GPOS",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             AddContext(p, s, QStringLiteral("c"), {AddLookup(p, s, 2, QStringLiteral("l"), 0)}, 2);
         },
         {2, 5}, nullptr},
        {"mixed",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             // The context stands at token 4 and its rules at token 5, which is column 2 * 5 + 1 =
             // 11 in the expected error.
             AddContext(p, s, QStringLiteral("c"),
                        {AddLookup(p, s, 11, QStringLiteral("l"), 0), AddLookup(p, s, 2, QStringLiteral("m"), 1)}, 4);
         },
         {}, "[Error] (1: 11): Syntax error: Cannot mix GPOS and GSUB lookup table references"},
        // Neither decides in a free pass; the forced pass makes both GSUB.
        {"undecided",
         [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
             // The inner rule calls nothing, and the outer context calls only the inner one, so
             // each waits for a table that the other cannot supply.
             auto *inner = AddContext(p, s, QStringLiteral("inner"), {nullptr}, 0);
             AddContext(p, s, QStringLiteral("outer"), {inner}, 2);
         },
         {15, 15}, nullptr},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        // One font serves all cases, as each run hands back a set of its own. The exact comparison
        // of kinds would show lookups left over from an earlier case.
        TScriptedRun run = RunScripted(font.font, c.build);
        if (c.error) {
            EXPECT_EQ(run.status, csFailed);
            EXPECT_TRUE(run.log.Contains(QString::fromLatin1(c.error))) << run.log.Text();
            continue;
        }
        // Has to stop the test on failure, since the loop below reads the set, which a failed run
        // need not provide.
        ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
        QList<int> kinds;
        for (const auto &lookup : run.set->Lookups())
            kinds << lookup->LookupKind();
        EXPECT_EQ(kinds, c.kinds);
    }
}

// The called lookup of a resolved contextual lookup is the real lookup, and
// features follow the placeholder to its successor.
TEST(ParserBaseTest, ResolutionKeepsNameFlagsFilterAndUses)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TScriptedRun run = RunScripted(font.font, [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
        TAbstractFeatureSetLookup *single = AddLookup(p, s, 11, QStringLiteral("l"), 0);
        TAbstractFeatureSetLookup *context = AddContext(p, s, QStringLiteral("c"), {single}, 2);
        // Flags and filter class are put on the placeholder, before resolution replaces it, so the
        // assertions below only hold if they are carried over.
        context->SetFlags(kLookupFlagIgnoreMarks);
        context->SetFilterClass(s.GlyphClasses().ForceByGlyphId(3));
        TOpenTypeFeature *feature = s.AddFeature(TagSignature('c', 'a', 'l', 't'));
        feature->SetName(QStringLiteral("calt"));
        DeclareAt(p, feature, 4, 4);
        // The feature refers to the placeholder here; after the compile the same entry must point
        // to the resolved lookup.
        feature->Lookups().Add(context);
    });
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // Found by name, because the object made in the build function is no longer the one in the
    // set.
    TAbstractFeatureSetLookup *context = run.set->Lookups().FindByName(QStringLiteral("c"));
    ASSERT_TRUE(context);
    EXPECT_EQ(context->LookupKind(), 15);
    // Masked, so that the test asks for this flag alone and does not depend on other bits.
    EXPECT_EQ(context->Flags() & kLookupFlagIgnoreMarks, kLookupFlagIgnoreMarks);
    ASSERT_TRUE(context->FilterClass());
    EXPECT_EQ(context->FilterClass()->Glyphs(), QList<int>{3});
    // Compares addresses, not names: a feature holding an equal copy or the old placeholder would
    // fail.
    EXPECT_EQ(run.set->Features()[0]->Lookups()[0], context);
    const auto &rules = static_cast<TAbstractContextBaseLookupSub &>(*context->SubTables()[0]).Rules();
    EXPECT_EQ(rules[0]->SubstTables()[0]->Table(), run.set->Lookups().FindByName(QStringLiteral("l")));
}

TEST(ParserBaseTest, DuplicateInputIsUnreachableUnlessSinglesMayRepeat)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TOpenTypeFeatureSet &set = font.font.GetFeatureSet();
    TTokenList<TOTLFDToken> tokens;
    TOTLFDTokenizer().Tokenize(QStringLiteral("x"), tokens);
    TCompilerOutput<TOTLFDToken> output(nullptr);
    TMessageLog log;
    log.Connect(output);
    TScriptedParser parser(tokens, &output);
    TGSUBSingleLookupSub sub(&set, nullptr);
    // Each call makes a new item owned by the caller. The ones passed to the checks are
    // temporaries that live until the statement ends and are not added by this test, so the input
    // to collide with is glyph 1.
    const auto item = [&](int aIn, int aOut) {
        auto result = std::make_unique<TGSUBSimpleItem>(&set);
        result->Input().Add(set.GlyphClasses().ForceByGlyphId(aIn));
        result->Output().Add(set.GlyphClasses().ForceByGlyphId(aOut));
        return result;
    };
    sub.Items().Add(item(1, 2));
    // With the flag set, a second entry for glyph 1 is accepted in silence, although its output
    // differs from the first.
    EXPECT_FALSE(parser.CheckSubstitutionItem(tokens.First(), sub, true, *item(1, 3)));
    EXPECT_TRUE(log.lines.isEmpty());
    // The same entry without the flag is reported, and true tells the caller that it is
    // unreachable.
    EXPECT_TRUE(parser.CheckSubstitutionItem(tokens.First(), sub, false, *item(1, 3)));
    // Kept: it still matches and stops the entries after it.
    EXPECT_FALSE(parser.CheckSubstitutionItem(tokens.First(), sub, false, *item(4, 4)));
    // A new input with a different output draws no message, so the count below stays at two.
    EXPECT_FALSE(parser.CheckSubstitutionItem(tokens.First(), sub, false, *item(5, 6)));
    // Guards the two index accesses that follow; with fewer lines they would read past the end of
    // the list.
    ASSERT_EQ(log.lines.size(), 2) << log.Text();
    EXPECT_TRUE(log.lines[0].startsWith(QStringLiteral("[Warning] (1: 1): Unreachable entry due to duplicate input: ")));
    EXPECT_TRUE(
        log.lines[1].startsWith(QStringLiteral("[Warning] (1: 1): Possible useless entry as input and output are the same: ")));
}

// Kind-0 lookups the base cannot resolve are the compiler's own faults: they
// reach the caller instead of ending the run as a failed compile.
TEST(ParserBaseTest, UnresolvableLookupsAreInternalErrors)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // Built by hand instead of through RunScripted, because the exception leaves CompileFeatureSet
    // and the log and the set must still be in reach afterwards.
    TScriptedCompiler compiler(&font.font.GetFeatureSet());
    TMessageLog log;
    log.Connect(compiler.Output());
    compiler.fSetup = [](TScriptedParser &aParser) {
        aParser.fBuild = [](TScriptedParser &p, TOpenTypeFeatureSet &s) {
            TAbstractFeatureSetLookup *unknown = s.Lookups().Add(std::make_unique<TGSUBUnknownLookup>(&s));
            unknown->SetName(QStringLiteral("u"));
            // Asking for the data of an undeclared object throws the same exception type. The
            // declaration, together with the message check below, keeps the two failures apart.
            DeclareAt(p, unknown, 0, 0);
        };
    };
    std::unique_ptr<TOpenTypeFeatureSet> set;
    EXPECT_THROW(compiler.CompileFeatureSet(kScriptedTokens, set), EInternalParserError);
    // The caller's pointer is still null after the exception, so no half-built set gets out.
    EXPECT_FALSE(set);
    // An internal error carries no source position, which is why nothing stands between the level
    // and the colon.
    EXPECT_TRUE(log.Contains(QStringLiteral("[Error] : Internal error: Unknown lookup type cannot be resolved \"u\" "
                                            "(TGSUBUnknownLookup)")))
        << log.Text();
    // The closing line is written even though the exception goes on to the caller.
    EXPECT_EQ(log.lines.last(), QStringLiteral("Failed"));

    TTokenList<TOTLFDToken> tokens;
    TCompilerOutput<TOTLFDToken> output(nullptr);
    TScriptedParser parser(tokens, &output);
    TOpenTypeFeatureSet &own = font.font.GetFeatureSet();
    // Calls the resolver directly on a placeholder marked empty, which has no kind of substitution
    // to turn into.
    TAbstractFeatureSetLookup *empty = own.Lookups().Add(std::make_unique<TCompilerLookup>(&own, cltEmpty));
    EXPECT_THROW(parser.ResolveSimpleGSUBLookup(empty), EInternalParserError);
}

TEST(ParserBaseTest, OverlappingPairClassesAreWarnedAbout)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    TOpenTypeFeatureSet &set = font.font.GetFeatureSet();
    TTokenList<TOTLFDToken> tokens;
    TOTLFDTokenizer().Tokenize(QStringLiteral("x"), tokens);
    TCompilerOutput<TOTLFDToken> output(nullptr);
    TMessageLog log;
    log.Connect(output);
    TScriptedParser parser(tokens, &output);
    const auto named = [&](const QString &aName, const QList<int> &aGlyphs) {
        // Font classes with a name, so that the warnings can print them as "@ab" instead of a list
        // of glyphs.
        TGlyphClass *glyphClass = set.GlyphClasses().Add(set.GlyphClasses().AddGlyphClass(gcsFont, aName));
        glyphClass->AddGlyphByIDs(aGlyphs);
        return glyphClass;
    };
    // Neighbours share one glyph: ab and bc have glyph 2 in common, de and ef glyph 5. The two
    // groups have none.
    TGlyphClass *ab = named(QStringLiteral("ab"), {1, 2});
    TGlyphClass *bc = named(QStringLiteral("bc"), {2, 3});
    TGlyphClass *de = named(QStringLiteral("de"), {4, 5});
    TGlyphClass *ef = named(QStringLiteral("ef"), {5, 6});
    TGPOSPairLookupSub sub(&set, nullptr);
    sub.Items().Add(std::make_unique<TGPOSPair>(&set, ab, de));
    struct TCase {
        TGlyphClass *first;
        TGlyphClass *second;
        const char *message;
    };
    // A warning needs classes that differ but share a glyph, and it names the new pair's class
    // before the existing one. The same pair again is no overlap. Swapped, de meets ab and ab
    // meets de, which are disjoint, so sides are compared first with first and second with second.
    const TCase cases[] = {
        {bc, de, "[Warning] (1: 1): Class overlap detected in first of pair \"@bc\", \"@ab\""},
        {ab, ef, "[Warning] (1: 1): Class overlap detected in second of pair \"@ef\", \"@de\""},
        {ab, de, nullptr},
        {de, ab, nullptr},
    };
    for (const TCase &c : cases) {
        // The log keeps adding lines, so without this a silent case would still see the warning of
        // the case before it.
        log.lines.clear();
        parser.CheckPairClassOverlap(tokens.First(), sub, TGPOSPair(&set, c.first, c.second));
        EXPECT_EQ(log.Text(), c.message ? std::string(c.message) : std::string());
    }
}

} // namespace
} // namespace vt::test
