// VOLT tokens: the keyword table, quoted text without escapes, line
// breaks, descriptions and dump lines, and the walker's expectations.
#include "featurecode/volt/volt.walker.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

using namespace volt;

QString Dump(const QString &aSource)
{
    TTokenList<TVOLTToken> tokens;
    TVOLTTokenizer().Tokenize(aSource, tokens);
    return tokens.DumpToString();
}

TEST(VoltTokenizerTest, TokensOfSources)
{
    const struct {
        const char16_t *source;
        const char16_t *dump;
    } rows[] = {
        // Any letter case is the keyword; the value keeps the source's letters.
        {u"Def_Glyph", u"[1:1] [Keyword] [DEF_GLYPH]\r\n[1:10] [End-Of-Data] []\r\n"},
        {u"\"a b\"", u"[1:1] [QuotedText] [a b]\r\n[1:6] [End-Of-Data] []\r\n"},
        // A word runs up to a quote.
        {u"x\"y\"", u"[1:1] [Data] [x]\r\n[1:2] [QuotedText] [y]\r\n[1:5] [End-Of-Data] []\r\n"},
        // CR LF inside quoted text stays as CR and counts one line.
        {u"\"a\r\nb\" END", u"[1:1] [QuotedText] [a\rb]\r\n[2:4] [Keyword] [END]\r\n[2:7] [End-Of-Data] []\r\n"},
        // The single-P spelling is no keyword; the doubled one is.
        {u"POSITIONING_PPEM PPOSITIONING_PPEM",
         u"[1:1] [Data] [POSITIONING_PPEM]\r\n[1:18] [Keyword] [PPOSITIONING_PPEM]\r\n[1:35] [End-Of-Data] []\r\n"},
        {u"", u"[1:1] [End-Of-Data] []\r\n"},
        {u"\r\n\r\nend", u"[3:1] [Keyword] [END]\r\n[3:4] [End-Of-Data] []\r\n"},
        // Only tab and space separate words; the rest belongs to them.
        {u"a\u00a0b\tc", u"[1:1] [Data] [a\u00a0b]\r\n[1:5] [Data] [c]\r\n[1:6] [End-Of-Data] []\r\n"},
        // A quote left open runs to the end.
        {u"\"open END", u"[1:1] [QuotedText] [open END]\r\n[1:10] [End-Of-Data] []\r\n"},
        // CR alone is a line break, as projects write them.
        {u"A\rB", u"[1:1] [Data] [A]\r\n[2:1] [Data] [B]\r\n[2:2] [End-Of-Data] []\r\n"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(Dump(QString::fromUtf16(row.source)), QString::fromUtf16(row.dump))
            << QString::fromUtf16(row.source).toStdString();
}

TEST(VoltTokenizerTest, KeywordTableAndDescriptions)
{
    EXPECT_EQ(VOLTKeywordText(kwDefGlyph), QStringLiteral("DEF_GLYPH"));
    EXPECT_EQ(VOLTKeywordText(kwPositioningPPWM), QStringLiteral("PPOSITIONING_PPEM"));
    EXPECT_EQ(VOLTKeywordText(kwComments), QStringLiteral("COMMENTS"));
    EXPECT_EQ(int(kwPositioningPPWM), 79);
    EXPECT_EQ(int(kwComments), kVOLTKeywordCount - 1);

    TTokenList<TVOLTToken> tokens;
    TVOLTTokenizer().Tokenize(QStringLiteral("end_Glyph 12 \"n\""), tokens);
    EXPECT_EQ(tokens.GetItem(0)->Keyword(), kwEndGlyph);
    EXPECT_EQ(tokens.GetItem(0)->Value(), QStringLiteral("end_Glyph"));
    EXPECT_EQ(tokens.GetItem(0)->Description(), QStringLiteral("keyword \"END_GLYPH\""));
    EXPECT_EQ(tokens.GetItem(1)->Description(), QStringLiteral("\"12\""));
    EXPECT_EQ(tokens.GetItem(2)->Description(), QStringLiteral("\"n\""));
    EXPECT_EQ(tokens.GetItem(3)->Description(), QStringLiteral("\"\""));
    // A renamed token is data.
    tokens.GetItem(0)->SetValue(QStringLiteral("x_ref"));
    EXPECT_EQ(tokens.GetItem(0)->TokenType(), ttData);
}

TEST(VoltTokenizerTest, WalkerExpectations)
{
    TTokenList<TVOLTToken> tokens;
    TVOLTTokenizer().Tokenize(QStringLiteral("\"x\" ID"), tokens);
    TCompilerOutput<TVOLTToken> output(nullptr);
    QStringList messages;
    output.SetOnMessage([&](TCompilerMessageLevel, const QString &aText, int, int) { messages << aText; });
    TParserErrorHandler<TVOLTToken> errors(&output);
    TVOLTTokenWalker walker(tokens, errors);
    walker.Next();
    EXPECT_THROW(walker.CheckPivotKeyword(), EParserException);
    EXPECT_EQ(messages.value(0), QStringLiteral("Syntax error: \"<keyword>\" expected but \"x\" found"));
    EXPECT_FALSE(walker.NextIfKeyword(kwGlyph));
    EXPECT_THROW(walker.NextExpectOneOf({kwLTR, kwRTL}, QStringLiteral("LTR or RTL")), EParserException);
    EXPECT_EQ(messages.value(1), QStringLiteral("Syntax error: \"LTR or RTL\" expected but keyword \"ID\" found"));
    // The tests never step onto the end token; the expectations fail there.
    EXPECT_FALSE(walker.NextIfType(ttEndOfData));
    EXPECT_THROW(walker.NextExpectKeyword(), ETokenWalkerEOFException);
}

} // namespace
} // namespace vt::test
