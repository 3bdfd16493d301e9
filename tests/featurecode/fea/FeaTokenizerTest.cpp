// Feature files as tokens: dash kinds, preprocessor lines, quotes,
// keywords in any case, escaped names, and the glyph-name rule.
#include "featurecode/fea/fea.tokenizer.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// Runs source text through a fresh tokenizer and returns the token list as text, one token per
// CRLF-ended line with position, type and text in brackets. The other helpers narrow that result:
// one keeps only the type names from this dump, and one reads a single token's type from the list
// itself. The tests compare these results with literals, so a change to the dump format breaks
// them too.
QString Dump(const QString &aSource)
{
    TTokenList<TFEAToken> tokens;
    TFEATokenizer().Tokenize(aSource, tokens);
    return tokens.DumpToString();
}

// The dump's type names, one per token, end token left out.
QStringList Types(const QString &aSource)
{
    QStringList types;
    for (const QString &line : Dump(aSource).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Splitting "[1:1] [Keyword] [sub]" at "[" puts "Keyword] " in section 2, and cutting at
        // "]" leaves "Keyword". Brackets in the token's own text come later and do no harm.
        const QString type = line.section(u'[', 2, 2).section(u']', 0, 0);
        if (type != QLatin1String("<END-OF-DATA>"))
            types << type;
    }
    return types;
}

TFEATokenType TypeOfToken(const QString &aSource, int aIndex)
{
    TTokenList<TFEAToken> tokens;
    TFEATokenizer().Tokenize(aSource, tokens);
    return tokens.GetItem(aIndex)->TokenType();
}

TEST(FeaTokenizerTest, DashKindsFollowTheBlanksAroundThem)
{
    struct TCase {
        const char *source;
        int index;
        TFEATokenType type;
    };
    // Only a blank on the same line counts. A line break, the start or the end of the text does
    // not, so "a -" is blank on the left alone, while the indent in "a\n  -b" does count. In
    // "-120" the dash stays a token of its own.
    const TCase cases[] = {
        {"a - b", 1, fea::ttDashSABoth},     {"a -b", 1, fea::ttDashSALeft}, {"a- b", 1, fea::ttDashSARight},
        {"a-b", 1, fea::ttDash},             {"a\n-b", 1, fea::ttDash},      {"a\n  -b", 1, fea::ttDashSALeft},
        {"a -", 1, fea::ttDashSALeft},       {"-120", 0, fea::ttDash},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(TypeOfToken(QString::fromLatin1(c.source), c.index), c.type) << c.source;
}

TEST(FeaTokenizerTest, TokenDumps)
{
    struct TCase {
        const char *source;
        const char *dump;
    };
    // Keywords are dumped in their listed spelling, so SUB becomes sub, while a backslash makes an
    // identifier and stays in its text. A doubled quote shrinks to one in the text, yet columns
    // count source characters: the six of the quoted case put the end at column 7. A tab is one
    // column and CRLF one line break.
    const TCase cases[] = {
        {"sub a' b by c;",
         "[1:1] [Keyword] [sub]\r\n[1:5] [Identifier] [a]\r\n[1:6] [SingleQuote] [']\r\n[1:8] [Identifier] [b]\r\n"
         "[1:10] [Keyword] [by]\r\n[1:13] [Identifier] [c]\r\n[1:14] [Semicolon] [;]\r\n[1:15] [<END-OF-DATA>] []\r\n"},
        {"#ifdef VARIABLE\nx", "[1:1] [#ifdef] [#ifdef VARIABLE]\r\n[2:1] [Identifier] [x]\r\n[2:2] [<END-OF-DATA>] []\r\n"},
        {"SUB \\sub", "[1:1] [Keyword] [sub]\r\n[1:5] [Identifier] [\\sub]\r\n[1:9] [<END-OF-DATA>] []\r\n"},
        {"\"a\"\"b\"", "[1:1] [QuotedText] [\"a\"b\"]\r\n[1:7] [<END-OF-DATA>] []\r\n"},
        {"\tx\r\ny", "[1:2] [Identifier] [x]\r\n[2:1] [Identifier] [y]\r\n[2:2] [<END-OF-DATA>] []\r\n"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Dump(QString::fromUtf8(c.source)), QString::fromUtf8(c.dump)) << c.source;
}

TEST(FeaTokenizerTest, PreprocessorLinesRespectCase)
{
    // A directive must be lower case and follow the # directly, otherwise the line is a comment.
    // No word boundary is needed after it, so "#ifdefX" still counts as #ifdef.
    EXPECT_EQ(Types(QStringLiteral("#IFDEF X\n# ifdef\n#ifdefX\n#ifndef A\n#endif")),
              (QStringList{"LineComment", "LineComment", "#ifdef", "#ifndef", "#endif"}));
}

TEST(FeaTokenizerTest, KeywordsIgnoreCase)
{
    TTokenList<TFEAToken> tokens;
    TFEATokenizer().Tokenize(QStringLiteral("anchordef Sub NULL"), tokens);
    EXPECT_TRUE(tokens.GetItem(0)->IsKeyword(fea::kwanchorDef));
    EXPECT_TRUE(tokens.GetItem(1)->IsKeyword(fea::kwsub));
    EXPECT_EQ(tokens.GetItem(1)->Description(), QStringLiteral("keyword \"sub\""));
    EXPECT_TRUE(IsFEAKeyword(QStringLiteral("markclass")));
    EXPECT_TRUE(IsFEAKeyword(QStringLiteral("null")));
    // The whole word must match; starting with a keyword is not enough.
    EXPECT_FALSE(IsFEAKeyword(QStringLiteral("subs")));
}

TEST(FeaTokenizerTest, GlyphNameRule)
{
    // The longest valid name; one more character below makes it invalid.
    const QString sixtyThree(63, u'a');
    for (const QString &valid : {QStringLiteral(".notdef"), QStringLiteral("_a"), QStringLiteral("a.sc"),
                                 QStringLiteral("A^1"), QStringLiteral("a|b"), sixtyThree})
        EXPECT_TRUE(IsValidFEAName(valid)) << valid.toStdString();
    for (const QString &invalid : {QStringLiteral("1a"), QStringLiteral("-a"), QStringLiteral("a:b"),
                                   QStringLiteral("\u00e9"), sixtyThree + u'a', QString()})
        EXPECT_FALSE(IsValidFEAName(invalid)) << invalid.toStdString();
}

} // namespace
} // namespace vt
