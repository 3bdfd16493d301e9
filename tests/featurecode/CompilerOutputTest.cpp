// Message levels and options, the error handler, and the display forms of
// messages and run times.
#include "TestLanguage.h"

#include "featurecode/compiler.output.h"
#include "featurecode/parser.errors.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// One call of the message event as it was received. The equality lets a test compare the whole
// sequence, so an extra, missing or reordered message fails.
struct TMessage {
    TCompilerMessageLevel level;
    QString text;
    int line, col;
    bool operator==(const TMessage &o) const
    {
        return level == o.level && text == o.text && line == o.line && col == o.col;
    }
};

// GoogleTest prints messages through this when a comparison fails. The level appears as its
// number, as in "2 text @3:7".
std::ostream &operator<<(std::ostream &aStream, const TMessage &aMessage)
{
    return aStream << int(aMessage.level) << ' ' << aMessage.text.toStdString() << " @" << aMessage.line << ':'
                   << aMessage.col;
}

class CompilerOutputTest : public ::testing::Test {
protected:
    // Hints, info and status are switched on by option here. Errors and warnings need no option:
    // the first test receives both without one being set.
    CompilerOutputTest() : fOutput(&fOptions), fErrors(&fOutput)
    {
        fOptions.set(bcoOutputHints).set(bcoOutputInfo).set(bcoOutputStatus);
        fOutput.SetOnMessage([this](TCompilerMessageLevel aLevel, const QString &aText, int aLine, int aCol) {
            fMessages.push_back({aLevel, aText, aLine, aCol});
        });
        fToken.SetValue(QStringLiteral("x"));
    }

    // Members are built in the order of their declaration. The output takes a pointer to the
    // options and the handler a pointer to the output, so these three must stay in this order.
    TBaseCompilerOptions fOptions;
    TCompilerOutput<TTestToken> fOutput;
    TParserErrorHandler<TTestToken> fErrors;
    TTestToken fToken{3, 7};
    std::vector<TMessage> fMessages;
};

TEST_F(CompilerOutputTest, EachLevelPassesOnUnderItsOptionReadAtEveryCall)
{
    fOutput.AddError(&fToken, QStringLiteral("e"));
    // The result tells that the warning was let through; with warnings treated as errors it is
    // false.
    EXPECT_TRUE(fOutput.AddWarning(&fToken, QStringLiteral("w %d"), {2}));
    // A null token gives the position 0, 0, as do info and status, which take no token at all.
    fOutput.AddHint(nullptr, QStringLiteral("h"));
    fOutput.AddInfo(QStringLiteral("i"));
    fOutput.AddStatus(QStringLiteral("s"));
    // The owner's options change after the output was made.
    fOptions.reset(bcoOutputHints).reset(bcoOutputInfo).reset(bcoOutputStatus);
    fOutput.AddHint(&fToken, QStringLiteral("h2"));
    fOutput.AddInfo(QStringLiteral("i2"));
    fOutput.AddStatus(QStringLiteral("s2"));
    // Eight calls give five messages: the last three came after their options had been reset.
    const std::vector<TMessage> expected = {{cmlError, QStringLiteral("e"), 3, 7},
                                            {cmlWarning, QStringLiteral("w 2"), 3, 7},
                                            {cmlHint, QStringLiteral("h"), 0, 0},
                                            {cmlInfo, QStringLiteral("i"), 0, 0},
                                            {cmlStatus, QStringLiteral("s"), 0, 0}};
    EXPECT_EQ(fMessages, expected);
}

TEST_F(CompilerOutputTest, WarningsAsErrorsDropTheWarningAndTheHandlerRaisesIt)
{
    fOptions.set(bcoWarningIsError);
    // Nothing is sent in this mode, and the false result leaves it to the caller to raise the
    // warning. RaiseWarning does so with a single message, at error level, before it throws.
    EXPECT_FALSE(fOutput.AddWarning(&fToken, QStringLiteral("w")));
    EXPECT_TRUE(fMessages.empty());
    EXPECT_THROW(fErrors.RaiseWarning(&fToken, QStringLiteral("careful")), EParserException);
    const std::vector<TMessage> expected = {{cmlError, QStringLiteral("Syntax error: careful"), 3, 7}};
    EXPECT_EQ(fMessages, expected);
}

TEST_F(CompilerOutputTest, SyntaxErrorsGoToTheOutputAndRaiseWithThePositionInWords)
{
    // A raise produces two texts: output goes to the message event, while exception names the
    // class first and puts the position into words. Without a token the words are left out and the
    // event gets 0, 0.
    struct TCase {
        bool withToken;
        std::function<void()> raise;
        QString output, exception;
    };
    const TTestToken *token = &fToken;
    const std::vector<TCase> cases = {
        {true, [&] { fErrors.RaiseSyntaxError(token, QStringLiteral("bad %s"), {QStringLiteral("thing")}); },
         QStringLiteral("Syntax error: bad thing"),
         QStringLiteral("TParserErrorHandler<TTestToken>.Syntax error line 3 at position 7 bad thing")},
        {false, [&] { fErrors.RaiseSyntaxError(nullptr, QStringLiteral("bad")); }, QStringLiteral("Syntax error: bad"),
         QStringLiteral("TParserErrorHandler<TTestToken>.Syntax error bad")},
        {true, [&] { fErrors.RaiseExpectError(*token, QStringLiteral(";")); },
         QStringLiteral("Syntax error: \";\" expected but 'x' found"),
         QStringLiteral("TParserErrorHandler<TTestToken>.Syntax error line 3 at position 7 \";\" expected but 'x' found")},
        {true, [&] { fErrors.RaiseUnExpectError(*token); }, QStringLiteral("Syntax error: Unexpected 'x'"),
         QStringLiteral("TParserErrorHandler<TTestToken>.Syntax error line 3 at position 7 Unexpected 'x'")},
        {true, [&] { fErrors.RaiseEOFError(token); },
         QStringLiteral("Syntax error: Declaration expected but end of file found"),
         QStringLiteral("TParserErrorHandler<TTestToken>.Syntax error line 3 at position 7 Declaration expected but end of "
                        "file found")},
    };
    for (const TCase &c : cases) {
        // The cases share the fixture's list, so it is emptied to compare each one with exactly
        // one message.
        fMessages.clear();
        try {
            c.raise();
            ADD_FAILURE() << "no exception for " << c.output.toStdString();
        } catch (const EParserException &error) {
            EXPECT_EQ(error.Message(), c.exception);
        }
        const std::vector<TMessage> expected = {{cmlError, c.output, c.withToken ? 3 : 0, c.withToken ? 7 : 0}};
        EXPECT_EQ(fMessages, expected);
    }
}

TEST_F(CompilerOutputTest, InternalErrorsAndHints)
{
    try {
        fErrors.RaiseInternalError(QStringLiteral("lost %d"), {4});
        FAIL() << "no exception";
    } catch (const EInternalParserError &error) {
        EXPECT_EQ(error.Message(), QStringLiteral("TParserErrorHandler<TTestToken>.Internal error: lost 4"));
    }
    // Unlike the other calls on the handler, this one does not throw, so the test goes on and
    // finds the hint after the internal error.
    fErrors.RaiseHint(&fToken, QStringLiteral("h"));
    const std::vector<TMessage> expected = {{cmlError, QStringLiteral("Internal error: lost 4"), 0, 0},
                                            {cmlHint, QStringLiteral("h"), 3, 7}};
    EXPECT_EQ(fMessages, expected);
}

// With no event set, messages are dropped without harm. AddWarning still returns true, so its
// result reflects the option and not a delivery.
TEST(CompilerOutputNoEventTest, MessagesWithoutAnEventGoNowhere)
{
    TBaseCompilerOptions options;
    TCompilerOutput<TTestToken> output(&options);
    output.AddError(nullptr, QStringLiteral("e"));
    EXPECT_TRUE(output.AddWarning(nullptr, QStringLiteral("w")));
}

TEST(FormatCompilerMessageTest, LevelNamesAndPositions)
{
    struct TCase {
        TCompilerMessageLevel level;
        int line, col;
        const char *expected;
    };
    // The position appears only if line and column are both above zero: 0 and 5, 5 and 0, or -1
    // and 2 leave it out. Info and status are the bare text even with a position, and the custom
    // levels have no name but keep the separators.
    const TCase cases[] = {
        {cmlError, 3, 7, "[Error] (3: 7): x"},   {cmlWarning, 0, 5, "[Warning] : x"},
        {cmlHint, 5, 0, "[Hint] : x"},           {cmlHint, -1, 2, "[Hint] : x"},
        {cmlCustom2, 3, 7, " (3: 7): x"},        {cmlCustom4, 0, 0, " : x"},
        {cmlStatus, 3, 7, "x"},                  {cmlInfo, 3, 7, "x"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FormatCompilerMessage(c.level, QStringLiteral("x"), c.line, c.col), QString::fromLatin1(c.expected))
            << c.expected;
}

TEST(FormatElapsedTimeTest, Placeholders)
{
    struct TCase {
        const char *templ;
        quint64 ms;
        const char *expected;
    };
    // Small letters give the part left over by the next larger unit and capitals the whole run
    // time in that unit: 125000 ms is 2 minutes and 5 seconds, so %s gives 5 and %S gives 125.
    // Doubled letters pad to two digits, and both millisecond forms pad to three. 90000000 ms is
    // 25 hours, hence %H 25 and %h 1. The ull suffix matters for the years, as one year is
    // 31536000000 ms and exceeds 32 bits.
    const TCase cases[] = {
        {"%hh:%mm:%ss.%ms", 3723004, "01:02:03.004"},
        {"%hh:%mm:%ss.%ms", 67250, "00:01:07.250"},
        {"%S", 125000, "125"},
        {"%s", 125000, "5"},
        {"%MM", 125000, "02"},
        {"%MS|%ms", 4, "004|004"},
        {"%MS", 123456, "123456"},
        {"%HH %H %h %DD %dd %D %d", 90000000ull, "25 25 1 01 01 1 1"},
        {"%Y %y %YY", 365ull * 86400000ull * 3, "3 3 03"},
        {"no placeholders", 5, "no placeholders"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(FormatElapsedTime(QString::fromLatin1(c.templ), c.ms), QString::fromLatin1(c.expected)) << c.templ;
}

TEST(LineColItemTest, KeepsItsPosition)
{
    // The line comes before the column; different numbers are used so that swapped arguments would
    // show.
    const TLineColItem item(4, 9);
    EXPECT_EQ(item.Line(), 4);
    EXPECT_EQ(item.Col(), 9);
}

} // namespace
} // namespace vt::test
