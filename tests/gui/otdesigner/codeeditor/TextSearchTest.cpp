// Searching the code editor's text apart from the widget, and the search
// and replace dialogs' histories.
#include "gui/otdesigner/codeeditor/CodeSearch.h"
#include "gui/otdesigner/codeeditor/TextSearchDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(TextSearchTest, MatchesHonourCaseWordsExpressionsAndDirection)
{
    // Positions used below: "a" at 4, "by" at 6, "A" at 16, "ab" at 21 and "suba" at 25, with 29
    // units in all.
    const QString text = QStringLiteral("sub a by b; sub A by ab; suba");
    // The options are case, whole words and expression, in this order. Whole words skip the "a" in
    // "ab" and the "sub" in "suba". Backwards, a match may end at the start position: from 17 the
    // "A" at 16 is found, and a start of 30, past the end, still finds the last "a" at 28. A
    // malformed expression such as "(" and one that matches only empty text, such as "x*", count
    // as not found.
    const struct {
        const char *pattern;
        TTextSearchOptions options;
        int from;
        bool backwards;
        int start;
        int length;
    } rows[] = {
        {"a", {}, 0, false, 4, 1},
        {"A", {true, false, false}, 0, false, 16, 1},
        {"a", {false, true, false}, 5, false, 16, 1},
        {"sub", {false, true, false}, 13, false, -1, 0},
        {"a", {}, 30, true, 28, 1},
        {"a", {}, 17, true, 16, 1},
        {"b[;y]", {false, false, true}, 0, false, 6, 2},
        {"b[;y]", {}, 0, false, -1, 0},
        {"(", {false, false, true}, 0, false, -1, 0},
        {"x*", {false, false, true}, 0, false, -1, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.pattern);
        // The scope is the whole text here, and the position to search from is passed apart from
        // it.
        const TTextMatch match = FindTextMatch(text, QString::fromLatin1(row.pattern), row.options, 0,
                                               int(text.size()), row.from, row.backwards);
        EXPECT_EQ(match.fStart, row.start);
        // Without a match only the start of -1 is compared; the length in such a row is not.
        if (row.start >= 0)
            EXPECT_EQ(match.fLength, row.length);
    }
    // Only within the scope.
    EXPECT_EQ(FindTextMatch(text, QStringLiteral("sub"), {}, 1, 15, 1, false).fStart, 12);
    EXPECT_FALSE(FindTextMatch(text, QStringLiteral("sub"), {}, 1, 14, 1, false).Found());
    // Starting at 13, one past the match's first letter, finds nothing: the search does not wrap
    // round to the scope's start.
    EXPECT_FALSE(FindTextMatch(text, QStringLiteral("sub"), {}, 1, 15, 13, false).Found());
}

TEST(TextSearchTest, ReplaceChangesEveryMatchAndEnds)
{
    const QString text = QStringLiteral("a.sc a.sc b a");
    int count = 0;
    // The replacement contains the pattern itself, so the search has to go on behind the inserted
    // text. Three matches become three replacements and the run ends.
    EXPECT_EQ(ReplaceTextMatches(text, QStringLiteral("a"), QStringLiteral("aa"), {}, 0, int(text.size()), count),
              QStringLiteral("aa.sc aa.sc b aa"));
    EXPECT_EQ(count, 3);
    // A dot ends a word, so the "a" of "a.sc" is a whole word and is replaced like the last one.
    EXPECT_EQ(ReplaceTextMatches(text, QStringLiteral("a"), QStringLiteral("x"), {false, true, false}, 0,
                                 int(text.size()), count),
              QStringLiteral("x.sc x.sc b x"));
    // In an expression $1 puts back the captured letter. The last "a" has no ".sc" behind it and
    // stays.
    EXPECT_EQ(ReplaceTextMatches(text, QStringLiteral("(\\w)\\.sc"), QStringLiteral("$1.smcp"),
                                 {false, false, true}, 0, int(text.size()), count),
              QStringLiteral("a.smcp a.smcp b a"));
    EXPECT_EQ(count, 2);
    // Empty matches replace nothing; the run ends.
    EXPECT_EQ(ReplaceTextMatches(text, QStringLiteral("z*"), QStringLiteral("-"), {false, false, true}, 0,
                                 int(text.size()), count),
              text);
    // The count was 2 before this call, so it is set anew by each call and not added up.
    EXPECT_EQ(count, 0);
    // The scope's text alone comes back.
    EXPECT_EQ(ReplaceTextMatches(text, QStringLiteral("a"), QStringLiteral("x"), {}, 5, 9, count),
              QStringLiteral("x.sc"));
}

TEST(TextSearchTest, TheHistoryKeepsTenTextsNewestFirst)
{
    QString history;
    // Each round uses a new dialog and passes the history on as text, as separate uses of the
    // dialog would. The eleventh text pushes out the oldest, so "t1" is missing from the expected
    // list.
    for (int i = 1; i <= 11; ++i) {
        TTextSearchDialog dialog(nullptr);
        dialog.SetSearchTextHistory(history);
        dialog.SetSearchText(QStringLiteral("t%1").arg(i));
        dialog.accept();
        history = dialog.SearchTextHistory();
    }
    QStringList expected;
    for (int i = 11; i >= 2; --i)
        expected << QStringLiteral("t%1").arg(i);
    EXPECT_EQ(history, expected.join(QStringLiteral("\r\n")));

    // An empty text is not recorded, a known one moves to the front without a second entry, and
    // Cancel leaves the history as it was.
    const struct {
        const char *text;
        bool ok;
        const char *history;
    } rows[] = {
        {"", true, "x\r\ny\r\nz"},
        {"y", true, "y\r\nx\r\nz"},
        {"w", false, "x\r\ny\r\nz"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        TTextReplaceDialog dialog(nullptr);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Replace text"));
        dialog.SetSearchTextHistory(QStringLiteral("x\r\ny\r\nz"));
        dialog.SetReplaceTextHistory(QStringLiteral("r"));
        dialog.SetSearchText(QString::fromLatin1(row.text));
        dialog.SetReplaceText(QStringLiteral("s"));
        if (row.ok)
            dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        else
            dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        EXPECT_EQ(dialog.SearchTextHistory(), QString::fromLatin1(row.history));
        // The replace history is updated on OK even in the row whose search text is empty; the two
        // histories do not depend on each other.
        EXPECT_EQ(dialog.ReplaceTextHistory(), row.ok ? QStringLiteral("s\r\nr") : QStringLiteral("r"));
        // The entered text can be read after Cancel too; only the history is held back.
        EXPECT_EQ(dialog.SearchText(), QString::fromLatin1(row.text));
    }
    EXPECT_EQ(TTextSearchDialog(nullptr).windowTitle(), QStringLiteral("Search Text"));
}

// The named control that holds the keyboard focus (an editable box's line
// edit counts as the box).
QString FocusedControl()
{
    // The focus can sit on an inner widget without a name or with one of Qt's own "qt_" names, so
    // the walk goes up to the first parent that the dialog named.
    for (QWidget *widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QLatin1String("qt_")))
            return widget->objectName();
    return {};
}

// The letter after the single "&" of a caption, lower-cased.
QChar Mnemonic(const QString &aCaption)
{
    // "Fi&nd" gives n. A caption without "&", or with it as the last character, gives a null
    // QChar, which callers have to test for.
    const int at = int(aCaption.indexOf(u'&'));
    return at >= 0 && at + 1 < aCaption.size() ? aCaption[at + 1].toLower() : QChar();
}

TEST(TextSearchTest, TabFollowsTheDialogDownAndEveryMnemonicNamesOneControl)
{
    TTextReplaceDialog dialog(nullptr);
    dialog.show();
    dialog.activateWindow();
    // Key focus needs an active window; without one focusWidget may be null and the key clicks
    // below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.findChild<QComboBox *>(QStringLiteral("cbSearchText"))->setFocus();
    QStringList order{FocusedControl()};
    for (int i = 0; i < 9; ++i) {
        // The target is asked for anew each time, because every Tab moves the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order << FocusedControl();
    }
    EXPECT_EQ(order.mid(0, 7), QStringList({"cbSearchText", "cbReplaceText", "cbSearchCaseSensitive",
                                            "cbSearchWholeWords", "cbSearchFromCursor", "cbSearchSelectedOnly",
                                            "cbRegularExpression"}));
    // The direction, then the buttons.
    EXPECT_TRUE(order[7] == QLatin1String("rbForward") || order[7] == QLatin1String("rbBackward")) << qPrintable(order.join(u' '));
    EXPECT_TRUE(order.contains(QStringLiteral("btnOK"))) << qPrintable(order.join(u' '));
    EXPECT_LT(order.indexOf(QStringLiteral("rbForward")), order.indexOf(QStringLiteral("btnOK")));

    QSet<QChar> letters;
    QStringList captions;
    // Labels count as well as buttons, since a label's mnemonic leads to its buddy control and can
    // clash with a button's.
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        captions << label->text();
    for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        captions << button->text();
    for (const QString &caption : captions) {
        const QChar letter = Mnemonic(caption);
        if (letter.isNull())
            continue;
        // Mnemonic lower-cases the letters, so "&F" and "&f" count as the same key.
        EXPECT_FALSE(letters.contains(letter)) << qPrintable(caption);
        letters.insert(letter);
    }
    EXPECT_TRUE(letters.contains(u'r'));
    // Alt+R goes to the replace text, where typed text lands.
    QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(FocusedControl(), QStringLiteral("cbReplaceText"));
}

// Return takes the text as typed, not a history item that differs in case.
TEST(TextSearchTest, ReturnKeepsTheTypedReplaceText)
{
    TTextReplaceDialog dialog(nullptr);
    dialog.SetSearchText(QStringLiteral("a"));
    // The item differs from the typed text only in case. An editable QComboBox completes without
    // regard to case by default and could put the item in place of the typed text on Return.
    dialog.SetReplaceTextHistory(QStringLiteral("a.sc"));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto *replace = dialog.findChild<QComboBox *>(QStringLiteral("cbReplaceText"));
    replace->setFocus();
    replace->lineEdit()->clear();
    QTest::keyClicks(replace->lineEdit(), QStringLiteral("A.SC"));
    QTest::keyClick(replace->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.ReplaceText(), QStringLiteral("A.SC"));
    // Duplicates are compared with their case, so "A.SC" joins "a.sc" in the history instead of
    // replacing it.
    EXPECT_EQ(dialog.ReplaceTextHistory(), QStringLiteral("A.SC\r\na.sc"));
}

} // namespace
} // namespace vt
