// Searching the code editor's text apart from the widget, and the search
// and replace dialogs' histories.
#include "gui/otdesigner/codeeditor/CodeSearch.h"
#include "gui/otdesigner/codeeditor/TextSearchDialogs.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(TextSearchTest, MatchesHonourCaseWordsExpressionsAndDirection)
{
    const QString text = QStringLiteral("sub a by b; sub A by ab; suba");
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
        const TTextMatch match = FindTextMatch(text, QString::fromLatin1(row.pattern), row.options, 0,
                                               int(text.size()), row.from, row.backwards);
        EXPECT_EQ(match.fStart, row.start);
        if (row.start >= 0)
            EXPECT_EQ(match.fLength, row.length);
    }
    // Only within the scope.
    EXPECT_EQ(FindTextMatch(text, QStringLiteral("sub"), {}, 1, 15, 1, false).fStart, 12);
    EXPECT_FALSE(FindTextMatch(text, QStringLiteral("sub"), {}, 1, 14, 1, false).Found());
    EXPECT_FALSE(FindTextMatch(text, QStringLiteral("sub"), {}, 1, 15, 13, false).Found());
}

TEST(TextSearchTest, ReplaceChangesEveryMatchAndEnds)
{
    const QString text = QStringLiteral("a.sc a.sc b a");
    int count = 0;
    EXPECT_EQ(ReplaceTextMatches(text, QStringLiteral("a"), QStringLiteral("aa"), {}, 0, int(text.size()), count),
              QStringLiteral("aa.sc aa.sc b aa"));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ReplaceTextMatches(text, QStringLiteral("a"), QStringLiteral("x"), {false, true, false}, 0,
                                 int(text.size()), count),
              QStringLiteral("x.sc x.sc b x"));
    EXPECT_EQ(ReplaceTextMatches(text, QStringLiteral("(\\w)\\.sc"), QStringLiteral("$1.smcp"),
                                 {false, false, true}, 0, int(text.size()), count),
              QStringLiteral("a.smcp a.smcp b a"));
    EXPECT_EQ(count, 2);
    // Empty matches replace nothing; the run ends.
    EXPECT_EQ(ReplaceTextMatches(text, QStringLiteral("z*"), QStringLiteral("-"), {false, false, true}, 0,
                                 int(text.size()), count),
              text);
    EXPECT_EQ(count, 0);
    // The scope's text alone comes back.
    EXPECT_EQ(ReplaceTextMatches(text, QStringLiteral("a"), QStringLiteral("x"), {}, 5, 9, count),
              QStringLiteral("x.sc"));
}

TEST(TextSearchTest, TheHistoryKeepsTenTextsNewestFirst)
{
    QString history;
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
        EXPECT_EQ(dialog.ReplaceTextHistory(), row.ok ? QStringLiteral("s\r\nr") : QStringLiteral("r"));
        EXPECT_EQ(dialog.SearchText(), QString::fromLatin1(row.text));
    }
    EXPECT_EQ(TTextSearchDialog(nullptr).windowTitle(), QStringLiteral("Search Text"));
}

} // namespace
} // namespace vt
