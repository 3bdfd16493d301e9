// The linked list with its item cursor, and token lists.
#include "TestLanguage.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Builds token lists by hand, changes them, and checks order, links, count and parent afterwards.
// NewToken makes a token that belongs to no list yet; adding it links it in, and Values then reads
// the list in both directions and returns the values as one line. Many tests call GetItem before a
// change, which moves the list's cursor, so that a cursor left stale by the change would show up
// in the next indexed read.
TTestToken *NewToken(const QString &aValue, int aLine = 1)
{
    auto *token = new TTestToken(aLine, 1);
    token->SetValue(aValue);
    return token;
}

// The values from first to last, checked against the links backwards and the count.
QString Values(const TTestTokenList &aList)
{
    QStringList forward, backward;
    for (const TLinkedListItem *item = aList.First(); item; item = item->NextItem())
        forward << static_cast<const TTestToken *>(item)->Value();
    // Walking backwards and prepending restores the forward order, so the two lists are equal only
    // if the previous links mirror the next links.
    for (const TLinkedListItem *item = aList.Last(); item; item = item->PrevItem())
        backward.prepend(static_cast<const TTestToken *>(item)->Value());
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(aList.Count(), forward.size());
    return forward.join(u' ');
}

TEST(LinkedListTest, AddingAnItemOfAnotherListMovesItAndResetsThatListsCursor)
{
    TTestTokenList a, b;
    a.Add(NewToken(QStringLiteral("a1")));
    a.Add(NewToken(QStringLiteral("a2")));
    a.Add(NewToken(QStringLiteral("a3")));
    b.Add(NewToken(QStringLiteral("b1")));
    // Puts the cursor of a on its last item before an earlier item is taken away.
    EXPECT_EQ(a.GetItem(2)->Value(), QStringLiteral("a3"));
    // The token still belongs to a here, so Add has to unlink it there first; its parent then
    // becomes b.
    b.Add(a.GetItem(1));
    EXPECT_EQ(Values(a), QStringLiteral("a1 a3"));
    EXPECT_EQ(Values(b), QStringLiteral("b1 a2"));
    // a3 has moved from index 2 to index 1, which a cursor kept from the earlier read would get
    // wrong.
    EXPECT_EQ(a.GetItem(1)->Value(), QStringLiteral("a3"));
    EXPECT_EQ(b.GetItem(1)->Parent(), &b);
}

TEST(LinkedListTest, AddingAnItemOfTheSameListMovesItToTheEnd)
{
    TTestTokenList list;
    TTestToken *first = NewToken(QStringLiteral("x"));
    list.Add(first);
    list.Add(NewToken(QStringLiteral("y")));
    // The token is already the first item, so it is moved and not linked twice: "x y" becomes "y
    // x" and the count stays at 2.
    list.Add(first);
    EXPECT_EQ(Values(list), QStringLiteral("y x"));
    EXPECT_EQ(list.Peek(), first);
}

TEST(LinkedListTest, AddAfterPlacesItems)
{
    TTestTokenList list;
    list.AddAfter(nullptr, NewToken(QStringLiteral("b")));           // empty list: front
    list.AddAfter(nullptr, NewToken(QStringLiteral("a")));           // no anchor: front
    TTestToken *last = NewToken(QStringLiteral("c"));
    list.AddAfter(list.Last(), last);                                  // after the last: the new last
    list.AddAfter(list.First(), NewToken(QStringLiteral("a2")));      // in the middle
    EXPECT_EQ(Values(list), QStringLiteral("a a2 b c"));
    EXPECT_EQ(list.Last(), last);
    EXPECT_EQ(list.Peek(), last);
}

TEST(LinkedListTest, InsertResetsTheCursorSoIndexZeroIsTheNewFirst)
{
    TTestTokenList list;
    list.Add(NewToken(QStringLiteral("b")));
    list.Add(NewToken(QStringLiteral("c")));
    // Leaves the cursor at index 1, so that Insert has a position to invalidate.
    EXPECT_EQ(list.GetItem(1)->Value(), QStringLiteral("c"));
    list.Insert(NewToken(QStringLiteral("a")));
    EXPECT_EQ(list.GetItem(0)->Value(), QStringLiteral("a"));
    // Reading index 2 and then index 1 makes the lookup go back after going forward.
    EXPECT_EQ(list.GetItem(2)->Value(), QStringLiteral("c"));
    EXPECT_EQ(list.GetItem(1)->Value(), QStringLiteral("b"));
}

TEST(LinkedListTest, FreeingAnItemLeavesTheListConsistent)
{
    TTestTokenList list;
    for (const char *value : {"a", "b", "c"})
        list.Add(NewToken(QString::fromLatin1(value)));
    EXPECT_EQ(list.GetItem(2)->Value(), QStringLiteral("c"));
    // Deleting a token also takes it out of its list, so its neighbours are linked to each other
    // and the count drops.
    delete list.GetItem(1);
    EXPECT_EQ(Values(list), QStringLiteral("a c"));
    EXPECT_EQ(list.GetItem(1)->Value(), QStringLiteral("c"));
    // Removes the two remaining tokens from either end, after which both end pointers must be
    // null.
    delete list.First();
    delete list.Last();
    EXPECT_EQ(Values(list), QString());
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
}

TEST(LinkedListTest, PopShiftAndPeekOnEmptyAndFilledLists)
{
    TTestTokenList list;
    EXPECT_EQ(list.Peek(), nullptr);
    EXPECT_EQ(list.Pop(), nullptr);
    EXPECT_EQ(list.Shift(), nullptr);
    for (const char *value : {"a", "b", "c"})
        list.Push(NewToken(QString::fromLatin1(value)));
    // Pop and Shift hand the token over to the caller, so its parent is cleared and it is freed
    // here by the unique_ptr and not by the list.
    const std::unique_ptr<TTestToken> last = list.Pop();
    const std::unique_ptr<TTestToken> first = list.Shift();
    EXPECT_EQ(last->Value(), QStringLiteral("c"));
    EXPECT_EQ(first->Value(), QStringLiteral("a"));
    EXPECT_EQ(last->Parent(), nullptr);
    EXPECT_EQ(Values(list), QStringLiteral("b"));
}

// A negative index would walk back past the first item.
TEST(LinkedListTest, GetItemOutsideTheListRaisesAndKeepsTheList)
{
    TTestTokenList list;
    list.Add(NewToken(QStringLiteral("a")));
    // With one item, 1 is the first index past the end and -1 lies just before the start.
    for (const int index : {1, -1}) {
        try {
            list.GetItem(index);
            // Reached only when GetItem returns without throwing.
            FAIL() << "no exception for " << index;
        } catch (const Exception &error) {
            EXPECT_EQ(error.Message(), QStringLiteral("GetItem: List index out of bounds \"%1\"").arg(index));
        }
        EXPECT_EQ(Values(list), QStringLiteral("a"));
    }
}

TEST(LinkedListTest, WalkingForwardAndBackwardByIndexFollowsTheLinks)
{
    TTestTokenList list;
    for (int i = 0; i < 20; ++i)
        list.Add(NewToken(QString::number(i)));
    // The order mixes jumps between the ends, a single step forward from 5 to 6 and short and long
    // ways back, so each read starts from a different cursor position.
    for (const int index : {0, 19, 5, 6, 3, 18, 0})
        EXPECT_EQ(list.GetItem(index)->Value(), QString::number(index));
}

TEST(TokenListTest, DumpToStringJoinsTheTokensDumpLines)
{
    TTestTokenList list;
    TokenizeTest(QStringLiteral("a;"), list);
    // Each line is line:column, the number of the kind and the value: 0 is a word, 3 a command and
    // 5 the end token. The end token has no value, so its line ends in a blank.
    EXPECT_EQ(list.DumpToString(), QStringLiteral("1:1 0 a\n1:2 3 ;\n1:3 5 \n"));

    // The base token writes no dump line.
    struct TPlainToken : TAbstractToken {
        using TAbstractToken::TAbstractToken;
        QString GetDescription() const override { return QString(); }
        QString GetValue() const override { return QString(); }
        void SetValue(const QString &) override {}
    };
    TTokenList<TPlainToken> plain;
    plain.Add(new TPlainToken(1, 1));
    EXPECT_EQ(plain.DumpToString(), QString());
}

} // namespace
} // namespace vt::test
