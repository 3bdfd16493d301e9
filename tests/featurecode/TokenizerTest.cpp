// The generic tokenizer through the test language.
#include "TestLanguage.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// "line:col kind value" of every token, the end token included.
QStringList Tokens(const QString &aText)
{
    TTestTokenList tokens;
    TokenizeTest(aText, tokens);
    QStringList lines;
    // Runs to the null after the last item, so the end token gets a line too. The value is filled
    // in last, which keeps a percent sign in it from being taken for a place marker.
    for (TTestToken *token = tokens.First(); token; token = static_cast<TTestToken *>(token->NextItem()))
        lines << QStringLiteral("%1:%2 %3 %4").arg(token->Line()).arg(token->Col()).arg(int(token->fKind)).arg(token->Value());
    return lines;
}

TEST(TokenizerTest, PositionsLineBreaksAndCharacterClasses)
{
    struct TCase {
        QString text;
        // Keywords match in either case but keep their spelling. A string keeps its line break,
        // while a bracketed list turns CR LF into a single CR. Such a list ends at "]" or ";",
        // which stays in its value, or at the end of the text, which shows as "<end>".
        QStringList expected;
    };
    // Kinds: 0 word, 1 first keyword list, 2 second list, 3 command, 4 string, 5 end, 6 comment, 7 list.
    const TCase cases[] = {
        {QString(), {"1:1 5 "}},
        {QStringLiteral("\r\n\r\n\r\n"), {"4:1 5 "}},
        {QStringLiteral("\r\r\n\n"), {"4:1 5 "}},
        {QStringLiteral("abc;"), {"1:1 0 abc", "1:4 3 ;", "1:5 5 "}},
        {QStringLiteral("abc\r\ndef"), {"1:1 0 abc", "2:1 0 def", "2:4 5 "}},
        {QStringLiteral("ab\ncd\ref"), {"1:1 0 ab", "2:1 0 cd", "3:1 0 ef", "3:3 5 "}},
        {QStringLiteral("\tx  y"), {"1:2 0 x", "1:5 0 y", "1:6 5 "}},
        {QStringLiteral("LOOKUP Script feature"), {"1:1 1 LOOKUP", "1:8 2 Script", "1:15 1 feature", "1:22 5 "}},
        {QString::fromUtf16(u"a\u00A0\u0120b\u203B;"), {QString::fromUtf16(u"1:1 0 a\u00A0\u0120b\u203B"), "1:6 3 ;", "1:7 5 "}},
        {QStringLiteral("{\"a b\nc\"}"), {"1:1 3 {", "1:2 4 a b\nc", "2:3 3 }", "2:4 5 "}},
        {QStringLiteral("a #rest of; line\r\nb"), {"1:1 0 a", "1:3 6 rest of; line", "2:1 0 b", "2:2 5 "}},
        {QStringLiteral("#\rx"), {"1:1 6 ", "2:1 0 x", "2:2 5 "}},
        {QStringLiteral("[a\r\nb] c"), {"1:1 7 a\rb]", "2:4 0 c", "2:5 5 "}},
        {QStringLiteral("[a;b"), {"1:1 7 a;", "1:4 0 b", "1:5 5 "}},
        {QStringLiteral("x[ab"), {"1:1 0 x", "1:2 7 ab<end>", "1:5 5 "}},
        {QString::fromUtf16(u"\U0001F600 x"), {QString::fromUtf16(u"1:1 0 \U0001F600"), "1:4 0 x", "1:5 5 "}},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Tokens(c.text), c.expected) << c.text.toStdString();
}

TEST(TokenizerTest, KeywordsOfBothListsGiveTheirIndexAndTheFirstListWins)
{
    TTestTokenList tokens;
    TokenizeTest(QStringLiteral("lookup script"), tokens);
    EXPECT_EQ(tokens.GetItem(0)->fKind, TTestKind::Keyword1);
    // Both words give index 1, so the index counts within the keyword list that fKind names and
    // means nothing without it.
    EXPECT_EQ(tokens.GetItem(0)->fKeywordIndex, 1);
    EXPECT_EQ(tokens.GetItem(1)->fKind, TTestKind::Keyword2);
    EXPECT_EQ(tokens.GetItem(1)->fKeywordIndex, 1);
}

TEST(TokenizerTest, SettingsKeepCodeUnitsAbove255OutOfBothSets)
{
    TTestSettings settings;
    settings.WhiteSpaceChars().set(0x20);
    EXPECT_TRUE(settings.IsWhiteSpace(QChar(0x20)));
    // The low byte of 0x120 is 0x20, the space, and that of 0x13B is 0x3B, the semicolon. A test
    // of the low byte alone would find both characters in the sets.
    EXPECT_FALSE(settings.IsWhiteSpace(QChar(0x120)));
    EXPECT_FALSE(settings.IsCommand(QChar(0x13B)));
    EXPECT_TRUE(settings.IsCommand(QChar(';')));
}

TEST(TokenizerTest, ReadingBeyondTheEndRaises)
{
    TTestTokenizer tokenizer;
    TTestTokenList tokens;
    // Leaves the tokenizer at the end of its text, where there is no current character left to
    // read.
    tokenizer.Tokenize(QStringLiteral("a"), tokens);
    try {
        tokenizer.CurrentCharForTest();
        FAIL() << "no exception";
    } catch (const ETokenizerException &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Tokenizer out of data"));
    }
}

TEST(TokenizerTest, TokenizingAppendsToTheListAndEndsEachTextWithOneEndToken)
{
    TTestTokenizer tokenizer;
    TTestTokenList tokens;
    tokenizer.Tokenize(QStringLiteral("a"), tokens);
    tokenizer.Tokenize(QStringLiteral("\nb"), tokens);
    // The list must hold a, end, b, end. The second call neither clears the list nor removes the
    // first end token, so a caller that joins texts has an end token in the middle. The assertion
    // also guards the indexes used below.
    ASSERT_EQ(tokens.Count(), 4);
    EXPECT_EQ(tokens.GetItem(1)->fKind, TTestKind::End);
    EXPECT_EQ(tokens.GetItem(2)->Line(), 2);
    EXPECT_EQ(tokens.GetItem(2)->Value(), QStringLiteral("b"));
}

} // namespace
} // namespace vt::test
