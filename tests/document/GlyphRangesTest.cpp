// Glyph-name ranges: which pairs of names are ranges and of what kind, a text
// of names and ranges expanded into a list (quotes, the range mark, the
// first name of a glyph kept, the limit), and runs written back as ranges.
#include "DocumentTestData.h"

#include "document/utils.loop.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

const bool registered = (EnsureReferenceData(), true);

QStringList expanded(const QString &aText, bool aRanges = true)
{
    QStringList list;
    EXPECT_TRUE(ExpandGlyphRanges(aText, list, aRanges)) << aText.toStdString();
    return list;
}

} // namespace

TEST(GlyphRanges, TextsExpandIntoNamesAndRanges)
{
    const struct {
        const char *text;
        QStringList names;
    } cases[] = {
        {"a-c", {"a", "b", "c"}},
        {"a - c", {"a", "b", "c"}},
        {"a|c", {"a-c"}},
        {"\"a-c\" \"x y\"", {"a-c", "x y"}},
        {"zero-three", {"zero", "one", "two", "three"}},
        {"01-03", {"01", "02", "03"}},
        {"8-10", {"8-10"}},
        {"f01-f03", {"f01-f03"}},
        {"a1-a3", {"a1-a3"}},
        {"a.sc-c.sc", {"a.sc", "b.sc", "c.sc"}},
        {"a.sc-c.alt", {"a.sc-c.alt"}},
        {"uni0041-uni0043", {"uni0041", "uni0042", "uni0043"}},
        {"A uni0041-uni0043", {"A", "uni0042", "uni0043"}},
        {"uniD7FF-uniE000", {"uniD7FF-uniE000"}},
        {"u10000-u10002", {"u10000", "u10001", "u10002"}},
        // Written with as many digits as the last value has, at least four.
        {"uFFFE-u10000", {"u0FFFE", "u0FFFF", "u10000"}},
        {"0x41-0x42 $61-$62", {"0x0041", "0x0042", "$0061", "$0062"}},
        {"a,b\r\nc\bd", {"a", "b", "c", "d"}},
        {"Aacute=A+acute a=x", {"Aacute=A+acute", "a=x"}},
        {"=x \"\" \"open", {"open"}},
        {"c-a", {"c-a"}},
        {"a -", {"a-"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(expanded(QString::fromLatin1(c.text)), c.names);
    }
    EXPECT_EQ(expanded(QStringLiteral("a-c b"), false), QStringList({"a-c", "b"}));
    QStringList list;
    EXPECT_TRUE(ExpandGlyphRanges(QStringList{"a", "b-c"}, list));
    EXPECT_EQ(list, QStringList({"a", "b", "c"}));
}

TEST(GlyphRanges, DetectionGivesTheKindAndTheFormOfTheNames)
{
    const struct {
        const char *first, *last;
        TLoopType kind;
        qint32 length, from, to;
        const char *before, *after;
    } cases[] = {
        {"a", "z", ltChar, 1, 'a', 'z', "", ""},
        {"one.sc", "three.sc", ltDigit, 0, '1', '3', "", ".sc"},
        {"001", "012", ltNumber, 3, 1, 12, "", ""},
        {"uni0041.alt", "uni005A.alt", ltHex, 4, 0x41, 0x5A, "uni", ".alt"},
        {"u1F600", "u1F64F", ltHex, 5, 0x1F600, 0x1F64F, "u", ""},
        {"uni0041", "uni0041.alt", ltNone, 0, -1, -1, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        TLoopInfo info;
        EXPECT_EQ(DetectLoop(QString::fromLatin1(c.first), QString::fromLatin1(c.last), info), c.kind != ltNone);
        EXPECT_EQ(info.vLoopType, c.kind);
        if (c.kind == ltNone)
            continue;
        if (c.kind != ltDigit) {
            EXPECT_EQ(info.vLength, c.length);
        }
        EXPECT_EQ(info.vFirst, c.from);
        EXPECT_EQ(info.vLast, c.to);
        EXPECT_EQ(info.vBefore, QString::fromLatin1(c.before));
        EXPECT_EQ(info.vAfter, QString::fromLatin1(c.after));
        EXPECT_EQ(info.Name(c.from), QString::fromLatin1(c.first));
        EXPECT_EQ(info.Name(c.to), QString::fromLatin1(c.last));
    }
    EXPECT_EQ(DigitName(u'7'), "seven");
    EXPECT_EQ(DigitName(u'x'), "");
    EXPECT_EQ(DigitFromName(QStringLiteral("nine")), '9');
    EXPECT_EQ(DigitFromName(QStringLiteral("Nine")), -1);
}

TEST(GlyphRanges, TheExpansionStopsAfterItsLimitKeepingWhatItRead)
{
    QStringList list;
    EXPECT_FALSE(ExpandGlyphRanges(QStringLiteral("first u10000-u1FFFF last"), list));
    ASSERT_EQ(list.size(), 10000);
    EXPECT_EQ(list.first(), "first");
    EXPECT_EQ(list.last(), "u1270E");
    EXPECT_TRUE(ExpandGlyphRanges(QStringLiteral("u10001-u1270F"), list));
    EXPECT_EQ(list.size(), 9999);
    // Numbers that read as the same code point name one glyph: 65 and 00065
    // are both U+0041.
    EXPECT_EQ(expanded(QStringLiteral("65 00065 0x41")), QStringList({"65"}));
}

TEST(GlyphRanges, RunsOfThreeOrMoreNamesAreWrittenAsRanges)
{
    const struct {
        QStringList names;
        const char *text;
    } cases[] = {
        {{"a", "b", "c", "x", "zero", "one", "two"}, "a - c x zero - two"},
        {{"a", "b", "d"}, "a b d"},
        {{"a", "b"}, "a b"},
        {{"uni0041", "uni0042", "uni0043", "uni0044"}, "uni0041 - uni0044"},
        {{"u0FFFE", "u0FFFF", "u10000"}, "u0FFFE - u10000"},
        {{"uFFFE", "uFFFF", "u10000"}, "uFFFE uFFFF u10000"},
        {{"x y", "a\"b", "c-d"}, "\"x y\" \"a\"\"b\" \"c-d\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = CompressToRanges(c.names);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
    // Written and read again: the same names.
    const QStringList names{"a.sc", "b.sc", "c.sc", "d.sc", "001", "002", "003", "e"};
    EXPECT_EQ(expanded(CompressToRanges(names)), names);
    TLoopRun run;
    EXPECT_TRUE(FindRangeRunEnd(names, 0, run));
    EXPECT_EQ(run.fKind, ltChar);
    EXPECT_EQ(run.fLast, 3);
    EXPECT_FALSE(FindRangeRunEnd(names, 5, run));
}
