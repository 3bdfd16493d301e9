/*
 * Pins down dates held as a count of days with the time of day as the fraction, their text
 * patterns, and the look-up, sorting and name=value handling of TStringList. The date tests turn
 * calendar parts into a number and go back to parts or on to text. The list tests depend on the
 * order of their calls, because a setting such as SetDuplicates governs the adds that come after
 * it.
 */
#include "framework/utils.datetime.h"
#include "framework/utils.stringlist.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

TEST(DateTimeTest, DayCountsSince18991230)
{
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDate(1899, 12, 29), -1.0);
    EXPECT_DOUBLE_EQ(EncodeDateTime(2000, 1, 1, 18, 0, 0, 0), 36526.75);
    // Before the epoch the time of day still counts forwards.
    EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
    // The whole part -1 is 29 December, and the fraction 0.25 is read as positive, so the hour is
    // 6 and not 18.
    const TDateTimeParts p = DecodeDateTime(-1.25);
    EXPECT_EQ(p.fDay, 29);
    EXPECT_EQ(p.fHour, 6);

    const QDateTime q(QDate(2024, 2, 29), QTime(23, 59, 59, 999));
    EXPECT_EQ(QDateTimeFromDateTime(DateTimeFromQDateTime(q)), q);
}

TEST(DateTimeTest, Patterns)
{
    const TDateTime value = EncodeDateTime(2024, 3, 5, 7, 8, 9, 45);
    struct Case {
        const char *pattern;
        const char *text;
    } cases[] = {
        {"yyyy-mm-dd hh:nn:ss:zzz", "2024-03-05 07:08:09:045"},
        {"yyyymmdd hhnnss zzz", "20240305 070809 045"},
        {"d/m/yy h:n:s", "5/3/24 7:8:9"},
        {"hh:mm", "07:08"}, // minutes after an hour
        {"dddd, mmmm d, yyyy, \"at\" hh:mm AM/PM", "Tuesday, March 5, 2024, at 07:08 AM"},
        {"ddd mmm", "Tue Mar"},
        {"'lit' yyyy", "lit 2024"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.pattern), value), QString::fromUtf8(c.text)) << c.pattern;
    // Hour 0 shows as 12 on the twelve-hour clock, and hour 13 as 01.
    EXPECT_EQ(FormatDateTime("hh AM/PM", EncodeDateTime(2024, 3, 5, 0, 0, 0, 0)), "12 AM");
    EXPECT_EQ(FormatDateTime("hh AM/PM", EncodeDateTime(2024, 3, 5, 13, 0, 0, 0)), "01 PM");
    // 999.6 ms rounds into the next second, carried into the date.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss:zzz", EncodeDate(2024, 12, 31) + (86399999.6 / 86400000.0)),
              "2025-01-01 00:00:00:000");
}

TEST(StringListTest, CaseRulesAndSorting)
{
    TStringList list;
    list.Add("Alpha");
    list.Add("beta");
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);

    TStringList sorted;
    sorted.SetSorted(true);
    for (const char *s : {"delta", "Alpha", "charlie", "ALPHA", "bravo"})
        sorted.Add(s);
    // ALPHA equals Alpha when case is ignored, and the default duplicate rule drops it, so five
    // adds leave four entries.
    EXPECT_EQ(sorted.ToStringList(), QStringList({"Alpha", "bravo", "charlie", "delta"}));
    sorted.SetDuplicates(TDuplicates::dupAccept);
    EXPECT_EQ(sorted.Add("alpha"), 1);
    sorted.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(sorted.Add("BRAVO"), EStringListError);
    // A sorted list chooses positions itself, so Insert raises even for a new string.
    EXPECT_THROW(sorted.Insert(0, "x"), EStringListError);
    EXPECT_THROW(sorted[10], EStringListError);
}

TEST(StringListTest, TextAndValues)
{
    TStringList list;
    list.SetText("one\r\ntwo\rthree\nfour\n");
    // CRLF counts as one line end, and the final LF does not start a fifth, empty line.
    EXPECT_EQ(list.ToStringList(), QStringList({"one", "two", "three", "four"}));
    EXPECT_EQ(list.Text(), "one\ntwo\nthree\nfour\n");
    list.SetText("a\n\nb");
    EXPECT_EQ(list.Count(), 3);

    TStringList values;
    values.SetText("Width=500\nname=Regular=Bold\nplain");
    EXPECT_EQ(values.Values("WIDTH"), "500");
    // The split is at the first equals sign, so a value may contain further ones.
    EXPECT_EQ(values.Values("Name"), "Regular=Bold");
    EXPECT_EQ(values.Names(2), "");
    values.SetValue("width", "600");
    // The whole entry is rewritten, so the name takes the letter case of the call.
    EXPECT_EQ(values[0], "width=600");
    values.SetValue("Height", "700");
    EXPECT_EQ(values.Count(), 4);
    // An empty value removes the entry instead of leaving "name=" behind.
    values.SetValue("NAME", "");
    EXPECT_EQ(values.IndexOfName("name"), -1);
}

} // namespace
} // namespace vt
