// Glyph-name ranges: which pairs of names are ranges and of what kind, a text
// of names and ranges expanded into a list (quotes, the range mark, the
// first name of a glyph kept, the limit), and runs written back as ranges.
#include "DocumentTestData.h"

#include "document/utils.loop.h"
#include "layout/GlyphClass.h"

#include <gtest/gtest.h>

using namespace vt;
using namespace vt::test;

namespace {

QStringList expanded(const QString &aText, bool aRanges = true, bool *aComplete = nullptr)
{
    QStringList list;
    const bool complete = ExpandGlyphRanges(aText, list, aRanges);
    if (aComplete)
        *aComplete = complete;
    else
        EXPECT_TRUE(complete) << aText.toStdString();
    return list;
}

QStringList split(const char *aNames)
{
    return QString::fromUtf8(aNames).split(u' ', Qt::SkipEmptyParts);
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
        {"zero-three", {"zero", "one", "two", "three"}},
        {"01-03", {"01", "02", "03"}},
        {"8-10", {"8-10"}},
        {"f01-f03", {"f01-f03"}},
        {"a.sc-c.sc", {"a.sc", "b.sc", "c.sc"}},
        {"a.sc-c.alt", {"a.sc-c.alt"}},
        {"uni0041-uni0043", {"uni0041", "uni0042", "uni0043"}},
        {"uniD7FF-uniE000", {"uniD7FF-uniE000"}},
        {"u10000-u10002", {"u10000", "u10001", "u10002"}},
        // Written with as many digits as the last value has, at least four.
        {"uFFFE-u10000", {"u0FFFE", "u0FFFF", "u10000"}},
        {"0x41-0x42 $61-$62", {"0x0041", "0x0042", "$0061", "$0062"}},
        // The first name of a glyph wins, its suffix kept; numbers that read
        // as the same code point (65, 00065, 0x41) name one glyph.
        {"A uni0041-uni0043", {"A", "uni0042", "uni0043"}},
        {"A.sc uni0041.sc", {"A.sc"}},
        {"65 00065 0x41", {"65"}},
        {"a a", {"a"}},
        // Tabs separate names as blanks, commas, line breaks and backspaces do.
        {"x,y\rz\nw\tv\bu", {"x", "y", "z", "w", "v", "u"}},
        {"  a   b  ", {"a", "b"}},
        {"Aacute=A+acute a=x", {"Aacute=A+acute", "a=x"}},
        // A quoted name keeps its hyphens and blanks; a doubled quote inside
        // is one quote. An empty name, empty quotes and an opening quote
        // without its closing one give no name.
        {"\"a-b\" \"x y\" \"q\"\"r\"", {"a-b", "x y", "q\"r"}},
        {"=x \"\" \"open", {"open"}},
        {"c-a", {"c-a"}},
        {"a -", {"a-"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(expanded(QString::fromUtf8(c.text)), c.names);
    }
    // Without ranges a pair is one name.
    EXPECT_EQ(expanded(QStringLiteral("a-c b"), false), QStringList({"a-c", "b"}));
    QStringList list;
    EXPECT_TRUE(ExpandGlyphRanges(QStringList{"a", "b-c"}, list));
    EXPECT_EQ(list, QStringList({"a", "b", "c"}));
    EXPECT_TRUE(ExpandGlyphRanges(QStringList{"a", "b-c"}, list, false));
    EXPECT_EQ(list, QStringList({"a", "b-c"}));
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
        {"uni0041", "uni005A", ltHex, 4, 0x41, 0x5A, "uni", ""},
        {"uni0041.alt", "uni005A.alt", ltHex, 4, 0x41, 0x5A, "uni", ".alt"},
        {"u1F600", "u1F64F", ltHex, 5, 0x1F600, 0x1F64F, "u", ""},
        // The second name's prefix is not compared.
        {"u0041", "x0043", ltHex, 4, 0x41, 0x43, "u", ""},
        {"$0041", "$0043", ltHex, 4, 0x41, 0x43, "$", ""},
        {"0x0041", "0x0043", ltHex, 4, 0x41, 0x43, "0x", ""},
        {"z", "a", ltNone, 0, -1, -1, "", ""},
        {"u110000", "u110001", ltNone, 0, -1, -1, "", ""},
        {"a1", "a9", ltNone, 0, -1, -1, "", ""},
        {"a.sc", "c.alt", ltNone, 0, -1, -1, "", ""},
        {"uni0041", "uni0041.alt", ltNone, 0, -1, -1, "", ""},
        {".sc", ".sc", ltNone, 0, -1, -1, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first);
        TLoopInfo info;
        EXPECT_EQ(DetectLoop(QString::fromLatin1(c.first), QString::fromLatin1(c.last), info), c.kind != ltNone);
        EXPECT_EQ(info.vLoopType, c.kind);
        if (c.kind == ltNone)
            continue;
        EXPECT_EQ(info.vLength, c.length);
        EXPECT_EQ(info.vFirst, c.from);
        EXPECT_EQ(info.vLast, c.to);
        EXPECT_EQ(info.vBefore, QString::fromLatin1(c.before));
        EXPECT_EQ(info.vAfter, QString::fromLatin1(c.after));
        EXPECT_EQ(info.Name(c.from), QString::fromLatin1(c.first));
    }
    EXPECT_EQ(DigitName(u'7'), "seven");
    EXPECT_EQ(DigitName(u'x'), "");
    EXPECT_EQ(DigitFromName(QStringLiteral("nine")), '9');
    EXPECT_EQ(DigitFromName(QStringLiteral("Nine")), -1);
}

TEST(GlyphRanges, TheExpansionStopsAfterItsLimitKeepingWhatItRead)
{
    QStringList names;
    for (int i = 0; i < 10001; ++i)
        names << QStringLiteral("g%1").arg(i);
    bool complete = true;
    QStringList list = expanded(names.join(u' '), true, &complete);
    EXPECT_FALSE(complete);
    ASSERT_EQ(list.size(), 10000);
    EXPECT_EQ(list.last(), "g9999");
    names.removeLast();
    EXPECT_EQ(expanded(names.join(u' '), true, &complete).size(), 10000);
    EXPECT_FALSE(complete);
    names.removeLast();
    EXPECT_EQ(expanded(names.join(u' '), true, &complete).size(), 9999);
    EXPECT_TRUE(complete);

    // A range stops at the limit too.
    list = expanded(QStringLiteral("first u10000-u1FFFF last"), true, &complete);
    EXPECT_FALSE(complete);
    ASSERT_EQ(list.size(), 10000);
    EXPECT_EQ(list.first(), "first");
    EXPECT_EQ(list.last(), "u1270E");
    EXPECT_EQ(expanded(QStringLiteral("u10001-u1270F")).size(), 9999);
}

TEST(GlyphRanges, RunsOfThreeOrMoreNamesAreWrittenAsRangesAndReadBack)
{
    const struct {
        QStringList names;
        const char *text;
    } cases[] = {
        {split("a b c d x"), "a-d x"},
        {split("a b"), "a b"},
        {split("a b d e f"), "a b d-f"},
        {split("uni0041 uni0042 uni0043 one two three four 07 08 09"), "uni0041-uni0043 one-four 07-09"},
        {split("a.sc b.sc c.sc d.sc 001 002 003 e"), "a.sc-d.sc 001-003 e"},
        {split("u0FFFE u0FFFF u10000"), "u0FFFE-u10000"},
        // Names of one range are written with one width.
        {split("uFFFE uFFFF u10000"), "uFFFE uFFFF u10000"},
        {{"x y", "a-b", "q\"r", "c=d+e_f.g"}, "\"x y\" \"a-b\" \"q\"\"r\" c=d+e_f.g"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = CompressToRanges(c.names);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(expanded(text), c.names);
    }
}

TEST(GlyphRanges, RunEndsOverStringsAndGlyphClasses)
{
    const QStringList names = split("uni0041 uni0042 uni0043 a b c");
    TLoopRun run;
    EXPECT_TRUE(FindRangeRunEnd(names, 0, run));
    EXPECT_EQ(run.fKind, ltHex);
    EXPECT_EQ(run.fLast, 2);
    EXPECT_TRUE(FindRangeRunEnd(names, 3, run));
    EXPECT_EQ(run.fKind, ltChar);
    EXPECT_EQ(run.fLast, 5);
    EXPECT_FALSE(FindRangeRunEnd(names, 4, run));
    EXPECT_EQ(run.fKind, ltNone);

    // A glyph class joins no hexadecimal runs.
    TGlyphClass glyphClass(nullptr, gcsUser);
    glyphClass.AddGlyphByIDs({0, 1, 2, 3, 4, 5});
    const auto nameOf = [&names](int aGlyph) { return names[aGlyph]; };
    EXPECT_FALSE(FindRangeRunEnd(glyphClass, nameOf, 0, run));
    EXPECT_TRUE(FindRangeRunEnd(glyphClass, nameOf, 3, run));
    EXPECT_EQ(run.fKind, ltChar);
    EXPECT_EQ(run.fLast, 5);
}
