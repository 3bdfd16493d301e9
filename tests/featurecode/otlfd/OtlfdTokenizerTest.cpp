// The OTLFD tokenizer: keywords in any case, the operator, command
// characters inside and between words, quoted text, comments and positions.
#include "featurecode/otlfd/otlfd.tokenizer.h"
#include "featurecode/otlfd/otlfd.walker.h"

#include <gtest/gtest.h>

#include <functional>

namespace vt {
namespace {

// Checks the tokenizer and the token walker on short source texts, without a compiler or a font.
// Dump flattens a token list into one string, so a case compares position, type and text of its
// tokens in one go. TWalkerRun instead keeps the tokens alive beside a walker and gathers
// formatted error messages, so that a test can check both where the walker stands and what it
// reported. The keyword and name tests also call the free functions, which need no token list.
QString Dump(const QString &aText)
{
    TTokenList<TOTLFDToken> tokens;
    TOTLFDTokenizer().Tokenize(aText, tokens);
    // The bar replaces the line break that ends a token's entry, so an expected dump also ends in
    // one. A carriage return alone is left as it is, which the quoted text spanning two lines
    // relies on.
    return tokens.DumpToString().replace(QStringLiteral("\r\n"), QStringLiteral("|"));
}

// A walker over the tokens of a text; its errors' messages are collected.
struct TWalkerRun {
    // Members are initialised in the order declared: errors takes the address of output, and
    // walker is built from tokens and errors, so walker has to come last.
    TTokenList<TOTLFDToken> tokens;
    TCompilerOutput<TOTLFDToken> output{nullptr};
    QStringList messages;
    TParserErrorHandler<TOTLFDToken> errors{&output};
    TOTLFDTokenWalker walker{tokens, errors};

    explicit TWalkerRun(const QString &aText)
    {
        TOTLFDTokenizer().Tokenize(aText, tokens);
        // The handler captures this, so a run must stay where it was constructed; a copy's output
        // would still write to the first object's messages.
        output.SetOnMessage([this](TCompilerMessageLevel aLevel, const QString &aMessage, int aLine, int aCol) {
            messages << FormatCompilerMessage(aLevel, aMessage, aLine, aCol);
        });
    }
};

TEST(OtlfdTokenizerTest, TextsGiveTheirTokens)
{
    struct TCase {
        const char *text;
        const char *dump;
    };
    const TCase cases[] = {
        {"Script SCRIPT script", "[1:1] [Keyword] [script]|[1:8] [Keyword] [script]|[1:15] [Keyword] [script]|"
                                 "[1:21] [<END-OF-DATA>] []|"},
        {"a->b", "[1:1] [Identifier] [a]|[1:2] [Operator] [->]|[1:4] [Identifier] [b]|[1:5] [<END-OF-DATA>] []|"},
        {"a - > b", "[1:1] [Identifier] [a]|[1:3] [Dash] [-]|[1:5] [Greater-Than] [>]|[1:7] [Identifier] [b]|"
                    "[1:8] [<END-OF-DATA>] []|"},
        {"a,b:c", "[1:1] [Identifier] [a,b:c]|[1:6] [<END-OF-DATA>] []|"},
        {"\"x \"\"y\"\" z\"", "[1:1] [QuotedText] [\"x \"y\" z\"]|[1:12] [<END-OF-DATA>] []|"},
        {"// note\n# note\na/b", "[1:1] [LineComment] [// note]|[2:1] [LineComment] [# note]|[3:1] [Identifier] [a]|"
                                 "[3:2] [Slash] [/]|[3:3] [Identifier] [b]|[3:4] [<END-OF-DATA>] []|"},
        {"", "[1:1] [<END-OF-DATA>] []|"},
        {" \t ", "[1:4] [<END-OF-DATA>] []|"},
        {"\n\r\n\r", "[4:1] [<END-OF-DATA>] []|"},
        {"-120 {@x;}", "[1:1] [Dash] [-]|[1:2] [Identifier] [120]|[1:6] [CurlyBracketOpen] [{]|[1:7] [At] [@]|"
                       "[1:8] [Identifier] [x]|[1:9] [Semicolon] [;]|[1:10] [CurlyBracketClose] [}]|"
                       "[1:11] [<END-OF-DATA>] []|"},
        {"\"open", "[1:1] [QuotedText] [\"open\"]|[1:6] [<END-OF-DATA>] []|"},
        {"\"a\r\nb\" c", "[1:1] [QuotedText] [\"a\rb\"]|[2:4] [Identifier] [c]|[2:5] [<END-OF-DATA>] []|"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Dump(QString::fromUtf8(c.text)).toStdString(), c.dump) << c.text;
}

TEST(OtlfdTokenizerTest, DescriptionsNameKeywordsOperatorsAndValues)
{
    TTokenList<TOTLFDToken> tokens;
    TOTLFDTokenizer().Tokenize(QStringLiteral("LOOKUP -> x"), tokens);
    // Description uses the keyword table's spelling, while Value keeps what the source wrote. The
    // end token has no text and is described as a pair of empty quotes.
    EXPECT_EQ(tokens.GetItem(0)->Description(), QStringLiteral("keyword \"lookup\""));
    EXPECT_EQ(tokens.GetItem(0)->Value(), QStringLiteral("LOOKUP"));
    EXPECT_EQ(tokens.GetItem(1)->Description(), QStringLiteral("operator \"->\""));
    EXPECT_EQ(tokens.GetItem(2)->Description(), QStringLiteral("\"x\""));
    EXPECT_EQ(tokens.GetItem(3)->Description(), QStringLiteral("\"\""));
}

TEST(OtlfdTokenizerTest, NamesThatNeedNoQuotes)
{
    struct TCase {
        const char16_t *name;
        bool valid;
        bool keyword;
    };
    // Validity and being a keyword are separate answers: "null" passes both, so a valid name may
    // still be read as a keyword. A leading digit is accepted, a dash is not in any position tried
    // here.
    const TCase cases[] = {{u"a.sc", true, false}, {u"0x1", true, false},   {u"-a", false, false},
                           {u"a-b", false, false}, {u"a b", false, false},  {u"\u00e9", false, false},
                           {u"", false, false},    {u"null", true, true},   {u"Mark", true, true},
                           {u"_a+b\\c", true, false}, {u"designSize", true, true}};
    for (const TCase &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(IsValidOTLFDName(name), c.valid) << name.toStdString();
        EXPECT_EQ(IsOTLFDKeyword(name), c.keyword) << name.toStdString();
    }
}

// The tests never make the end token current; the expectations fail there.
TEST(OtlfdTokenizerTest, WalkerStopsBeforeTheEnd)
{
    TWalkerRun run(QStringLiteral("lookup x"));
    TTokenList<TOTLFDToken> &tokens = run.tokens;
    TOTLFDTokenWalker &walker = run.walker;
    QStringList &messages = run.messages;
    // A mismatch still moves the walker: "lookup" is not the keyword asked for, yet it is the
    // pivot afterwards.
    EXPECT_FALSE(walker.NextIfKeyword(kwScript));
    EXPECT_EQ(walker.Pivot(), tokens.GetItem(0));
    EXPECT_TRUE(walker.NextIfType(ttIdentifier));
    // Only the end token follows "x". It is no keyword either, but the walker answers false and
    // stays on "x".
    EXPECT_FALSE(walker.NextIfNotType(ttKeyword));
    EXPECT_EQ(walker.Pivot()->Value(), QStringLiteral("x"));
    EXPECT_THROW(walker.NextExpectType(ttSemicolon), ETokenWalkerEOFException);
    // Going back to "lookup" makes "x" the next token, so the same expectation now fails on the
    // type. The single message below shows that running into the end reported nothing.
    walker.SetPivot(tokens.GetItem(0));
    EXPECT_THROW(walker.NextExpectType(ttSemicolon), EParserException);
    EXPECT_EQ(messages.join(u'\n'), QStringLiteral("[Error] (1: 8): Syntax error: \";\" expected but \"x\" found"));
}

// Each keyword of the table, written in upper case, is its keyword.
TEST(OtlfdTokenizerTest, EveryKeywordIsKnownInAnyCase)
{
    QStringList words;
    // The cast relies on the enumerators running from 0 to kOTLFKeywordCount - 1 without gaps.
    for (int k = 0; k < kOTLFKeywordCount; ++k)
        words << OTLFKeywordText(TOTLFKeyword(k)).toUpper();
    TTokenList<TOTLFDToken> tokens;
    TOTLFDTokenizer().Tokenize(words.join(u' '), tokens);
    // One more for the end token. This has to hold before the loop, because it pairs token k with
    // keyword k.
    ASSERT_EQ(tokens.Count(), kOTLFKeywordCount + 1);
    for (int k = 0; k < kOTLFKeywordCount; ++k) {
        EXPECT_TRUE(tokens.GetItem(k)->IsKeyword(TOTLFKeyword(k))) << words[k].toStdString();
        EXPECT_TRUE(IsOTLFDKeyword(words[k]));
    }
    // The table's spelling is not uniformly lower case, so a comparison with it has to ignore
    // case.
    EXPECT_EQ(OTLFKeywordText(kwoption), QStringLiteral("option"));
    EXPECT_EQ(OTLFKeywordText(kwNULL), QStringLiteral("NULL"));
}

// The moving expectations: what each one reports where it fails.
TEST(OtlfdTokenizerTest, WalkerExpectations)
{
    TWalkerRun run(QStringLiteral("sub a -> [b];"));
    TTokenList<TOTLFDToken> &tokens = run.tokens;
    TOTLFDTokenWalker &walker = run.walker;
    QStringList &messages = run.messages;
    const std::function<void()> failing[] = {
        [&] { walker.NextExpectKeyword(kwPos); },
        [&] { walker.NextExpectOperator(opAssign); },
        [&] { walker.NextExpectType(ttIdentifier, QStringLiteral("Class reference")); },
        [&] { walker.CheckPivotKeyword(); },
        [&] { walker.CheckPivotOperand(opAssign); },
    };
    // The moving ones start before the first token, the checks at "a".
    for (const auto &step : failing) {
        // The message count doubles as the step number, since a failing step adds exactly one:
        // steps 0 to 2 start from null, steps 3 and 4 from token 1.
        walker.SetPivot(messages.size() < 3 ? nullptr : tokens.GetItem(1));
        EXPECT_THROW(step(), EParserException);
    }
    // A text handed to NextExpectType takes the place of the type's name in the message, as "Class
    // reference" does here.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("[Error] (1: 1): Syntax error: \"pos\" expected but keyword \"sub\" found"),
                                     QStringLiteral("[Error] (1: 1): Syntax error: \"->\" expected but keyword \"sub\" found"),
                                     QStringLiteral("[Error] (1: 1): Syntax error: \"Class reference\" expected but keyword \"sub\" found"),
                                     QStringLiteral("[Error] (1: 5): Syntax error: \"keyword\" expected but \"a\" found"),
                                     QStringLiteral("[Error] (1: 5): Syntax error: \"->\" expected but \"a\" found")}))
        << messages.join(u'\n').toStdString();
    walker.SetPivot(tokens.GetItem(1));
    walker.NextExpectOperator(opAssign);
    // Checks that the next token is the bracket and then goes one further, so the pivot ends on
    // "b".
    walker.SkipNextExpectType(ttBracketOpen);
    EXPECT_EQ(walker.Pivot()->Value(), QStringLiteral("b"));
    walker.CheckPivotType(ttIdentifier);
    // The move succeeds and lands on "]" at column 12, which is what the check after it rejects.
    EXPECT_TRUE(walker.NextIfNotType(ttSemicolon));
    EXPECT_THROW(walker.CheckPivotType(ttIdentifier), EParserException);
    EXPECT_EQ(messages.last(), QStringLiteral("[Error] (1: 12): Syntax error: \"<identifier>\" expected but \"]\" found"));
}

} // namespace
} // namespace vt
