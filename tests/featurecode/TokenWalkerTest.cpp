// The token walker over the test language's tokens.
#include "TestLanguage.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

class TokenWalkerTest : public ::testing::Test {
protected:
    TokenWalkerTest() : fOutput(&fOptions), fErrors(&fOutput) {}

    // Joins the values of the tokens after the pivot, so a token the walker already stands on is
    // left out. Next() returns false on the end token but still moves onto it: that token is not
    // in the result, and the walker is left standing on it.
    QString Walk(TTestWalker &aWalker)
    {
        QStringList values;
        while (aWalker.Next())
            values << aWalker.Pivot()->Value();
        return values.join(u' ');
    }

    // The order of these members matters: the output takes the address of the options and the
    // error handler that of the output, so each must be declared before its user.
    TBaseCompilerOptions fOptions;
    TCompilerOutput<TTestToken> fOutput;
    TParserErrorHandler<TTestToken> fErrors;
};

TEST_F(TokenWalkerTest, AListOfOnlyTheEndToken)
{
    TTestTokenList tokens;
    TokenizeTest(QString(), tokens);
    TTestWalker walker(tokens, fErrors);
    EXPECT_EQ(walker.LastLine(), 0);
    // A last line of 0 gives nothing to divide by; the walker reports 100 even before its first
    // move.
    EXPECT_EQ(walker.GetProgress(), 100);
    EXPECT_FALSE(walker.Next());
    EXPECT_EQ(walker.Pivot(), tokens.Last());
    EXPECT_FALSE(walker.Next());
    EXPECT_EQ(walker.Pivot(), tokens.Last());
    EXPECT_EQ(walker.GetProgress(), 100);

    // The first walker already stands on the end token, so a fresh one is needed. NextCheckEOF()
    // raises where Next() returns false, but the pivot has moved to the end token by then.
    TTestWalker second(tokens, fErrors);
    try {
        second.NextCheckEOF();
        FAIL() << "no exception";
    } catch (const ETokenWalkerEOFException &error) {
        EXPECT_TRUE(error.Message().endsWith(QStringLiteral(".Unexpected EOF"))) << error.what();
    }
    EXPECT_EQ(second.Pivot(), tokens.Last());
}

TEST_F(TokenWalkerTest, StepsForwardAndBackAndReportsProgress)
{
    TTestTokenList tokens;
    TokenizeTest(QStringLiteral("a\nb\nc\nd"), tokens);
    TTestWalker walker(tokens, fErrors);
    EXPECT_EQ(walker.LastLine(), 4);
    EXPECT_FALSE(walker.Prev());
    EXPECT_EQ(walker.Pivot(), nullptr);
    EXPECT_TRUE(walker.Next());
    // On the first token Prev() fails and keeps the pivot; it does not return to the null pivot of
    // a walker that has not moved yet.
    EXPECT_FALSE(walker.Prev());
    EXPECT_EQ(walker.Pivot()->Value(), QStringLiteral("a"));
    EXPECT_EQ(walker.GetProgress(), 25);
    walker.NextCheckEOF();
    EXPECT_EQ(walker.GetProgress(), 50);
    EXPECT_TRUE(walker.Prev());
    EXPECT_EQ(walker.Pivot()->Value(), QStringLiteral("a"));
    EXPECT_EQ(Walk(walker), QStringLiteral("b c d"));
    EXPECT_EQ(walker.GetProgress(), 100);
}

TEST_F(TokenWalkerTest, InsertTokensFollowThePivotInTheirOrder)
{
    struct TCase {
        bool pivotOnFirst;
        const char *expected;
    };
    for (const TCase c : {TCase{true, "x p q r y z"}, TCase{false, "p q r x y z"}}) {
        TTestTokenList tokens, inserted;
        TokenizeTest(QStringLiteral("x y z"), tokens);
        TokenizeTest(QStringLiteral("p\nq\n\n\n\nr"), inserted);
        delete inserted.Last(); // no end token in the middle
        TTestWalker walker(tokens, fErrors);
        EXPECT_EQ(walker.LastLine(), 1);
        if (c.pivotOnFirst)
            walker.Next();
        walker.InsertTokens(inserted);
        // InsertTokens() moves the items over and leaves the source list empty. x, y, z and their
        // end token plus p, q, r make 7.
        EXPECT_EQ(inserted.Count(), 0);
        EXPECT_EQ(tokens.Count(), 7);
        if (c.pivotOnFirst) {
            EXPECT_EQ(Walk(walker), QStringLiteral("p q r y z"));
            EXPECT_EQ(walker.LastLine(), 1);
        } else {
            EXPECT_EQ(Walk(walker), QStringLiteral("p q r x y z"));
        }
        QStringList order;
        // Reads the list instead of the walker, since Walk() cannot show the x that lies at the
        // pivot. The loop stops before the end token.
        for (TTestToken *t = tokens.First(); t != tokens.Last(); t = static_cast<TTestToken *>(t->NextItem()))
            order << t->Value();
        EXPECT_EQ(order.join(u' '), QString::fromLatin1(c.expected));
    }
}

TEST_F(TokenWalkerTest, LastLineFollowsInsertedTokensAtTheEnd)
{
    TTestTokenList tokens, inserted;
    TokenizeTest(QStringLiteral("x"), tokens);
    TokenizeTest(QStringLiteral("\n\n\nlate"), inserted);
    delete inserted.Last();
    TTestWalker walker(tokens, fErrors);
    walker.Next();
    walker.InsertTokens(inserted);
    EXPECT_EQ(walker.LastLine(), 4);
    EXPECT_EQ(walker.GetProgress(), 25);
}

TEST_F(TokenWalkerTest, AfterCancelEveryMoveRaisesAndThePivotStays)
{
    TTestTokenList tokens;
    TokenizeTest(QStringLiteral("a b"), tokens);
    TTestWalker walker(tokens, fErrors);
    walker.Next();
    walker.Next();
    walker.Cancel();
    // Without the cancel each move would have a target, as b has a before it and the end token
    // after it. An unchanged pivot therefore shows that the walker raises before it steps.
    const std::function<void()> moves[] = {[&] { walker.Next(); }, [&] { walker.NextCheckEOF(); },
                                           [&] { walker.Prev(); }, [&] { walker.SetPivot(tokens.First()); }};
    for (const auto &move : moves) {
        try {
            move();
            // Unlike FAIL(), this does not leave the test, so the remaining moves are still tried.
            ADD_FAILURE() << "no exception";
        } catch (const ETokenWalkerCancelled &error) {
            EXPECT_TRUE(error.Message().endsWith(QStringLiteral(".TokenWalker cancelled"))) << error.what();
        }
        EXPECT_EQ(walker.Pivot()->Value(), QStringLiteral("b"));
    }
}

// A list that fills itself as the walker moves gives the walker the same
// tokens, end and last line as the list cut whole, and leaves out the
// tokens it drops; a walk that stops early leaves the rest of the text uncut.
TEST_F(TokenWalkerTest, AListFilledOnDemandWalksLikeTheWholeList)
{
    const char *const sources[] = {"", "a", "a b\n\n", "a # note\nb \"s\" [x; y]\r\nc", "# only a note", "\n\n  x  \n\n"};
    const auto isComment = [](const TTestToken &aToken) { return aToken.fKind == TTestKind::Comment; };
    for (const char *source : sources) {
        const QString text = QString::fromLatin1(source);
        TTestTokenList whole;
        TokenizeTest(text, whole);
        // As a parser does: the walker first, then the comments go.
        TTestWalker wholeWalker(whole, fErrors);
        whole.DeleteIf(isComment);

        TTestTokenList onDemand;
        TTokenizer<TTestToken>::TokenizeOnDemand(std::make_unique<TTestTokenizer>(), text, onDemand);
        TTestWalker walker(onDemand, fErrors);
        onDemand.DropEvery(isComment);
        EXPECT_FALSE(onDemand.Complete()) << source;
        // Compared before the first move, while the list is still incomplete: the walker must know
        // the last line without the tokens having been cut.
        EXPECT_EQ(walker.LastLine(), wholeWalker.LastLine()) << source;
        EXPECT_EQ(Walk(walker), Walk(wholeWalker)) << source;
        EXPECT_TRUE(onDemand.Complete()) << source;
        EXPECT_EQ(walker.Pivot()->fKind, TTestKind::End) << source;
        EXPECT_EQ(onDemand.DumpToString(), whole.DumpToString()) << source;
    }

    TTestTokenList partial;
    TTokenizer<TTestToken>::TokenizeOnDemand(std::make_unique<TTestTokenizer>(), QStringLiteral("a b c d e"), partial);
    TTestWalker walker(partial, fErrors);
    ASSERT_TRUE(walker.Next());
    EXPECT_EQ(partial.Count(), 1);
    // Asking for an item by index also cuts the text as far as needed: index 3 is d, though a
    // single token was in the list before.
    EXPECT_EQ(partial.GetItem(3)->Value(), QStringLiteral("d"));
}

} // namespace
} // namespace vt::test
