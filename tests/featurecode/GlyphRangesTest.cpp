// Glyph-name ranges: detecting, expanding and compressing, and the round trip
// over the glyph orders of real fonts through the developer tool.
#include "featurecode/utils.loop.h"
#include "layout/GlyphClass.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"

#include "support/TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

// A glyph-name list with a few entries, installed for one test.
class GlyphRangesTest : public ::testing::Test {
protected:
    GlyphRangesTest()
    {
        // The entry for U+0041 lets the tests see uni0041 and A treated as one glyph.
        fNames.AddName(0x41, QStringLiteral("A"), false);
        fNames.AddName(0x42, QStringLiteral("B"), false);
        fNames.AddName(0x61, QStringLiteral("a"), false);
        fNames.SortByCodepoint();
        // The previous list is kept because the global pointer is replaced for the length of each
        // test.
        fSaved = GlobalGlyphList;
        GlobalGlyphList = &fNames;
    }
    // The destructor body runs before the members are destroyed, so the global pointer has left
    // fNames by the time that list goes away.
    ~GlyphRangesTest() override { GlobalGlyphList = fSaved; }

    // Returns the expanded names and passes on the completeness result only when the caller asks
    // for it, so table cases can compare the list alone.
    static QStringList Expand(const QString &aText, bool *aComplete = nullptr)
    {
        QStringList list;
        const bool complete = ExpandGlyphRanges(aText, list);
        if (aComplete)
            *aComplete = complete;
        return list;
    }

    TGlyphNames fNames;
    TGlyphNames *fSaved = nullptr;
};

QStringList Split(const char *aNames)
{
    // Empty parts are dropped, so an empty text gives an empty list. A name that itself holds a
    // space can't be written this way, which is why such cases spell out their lists.
    return QString::fromUtf8(aNames).split(u' ', Qt::SkipEmptyParts);
}

TEST_F(GlyphRangesTest, ExpandsRangesAndKeepsPairsThatAreNone)
{
    struct TCase {
        const char *text;
        const char *expected;
    };
    // A pair that forms no range stays one name with its hyphen: 8-10 has ends of different
    // length, a.sc-c.alt has different suffixes, and uniD7FF-uniE000 spans the surrogates.
    // Repeated glyphs are dropped, also when written differently, as with A.sc and uni0041.sc.
    const TCase cases[] = {
        {"a-c", "a b c"},
        {"a - c", "a b c"},
        {"a|c", "a-c"},
        {"zero-three", "zero one two three"},
        {"01-03", "01 02 03"},
        {"8-10", "8-10"},
        {"f01-f03", "f01-f03"},
        {"uni0041-uni0043", "uni0041 uni0042 uni0043"},
        {"uniD7FF-uniE000", "uniD7FF-uniE000"},
        {"u10000-u10002", "u10000 u10001 u10002"},
        {"a.sc-c.sc", "a.sc b.sc c.sc"},
        {"a.sc-c.alt", "a.sc-c.alt"},
        {"A uni0041-uni0043", "A uni0042 uni0043"},
        {"A.sc uni0041.sc", "A.sc"},
        {"x,y\rz\nw\tv\bu", "x y z w v u"},
        {"  a   b  ", "a b"},
        {"x=a+b y", "x=a+b y"},
        {"a a", "a"},
        {"\"unclosed", "unclosed"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(Expand(QString::fromUtf8(c.text)), Split(c.expected)) << c.text;

    // Starts as false so that the check for true proves that the call sets it even for empty text.
    bool complete = false;
    EXPECT_TRUE(Expand(QString(), &complete).isEmpty());
    EXPECT_TRUE(complete);
    // Inside quotes a hyphen makes no range and a space does not separate names.
    EXPECT_EQ(Expand(QStringLiteral("\"a-b\" \"x y\" \"q\"\"r\"")),
              (QStringList{QStringLiteral("a-b"), QStringLiteral("x y"), QStringLiteral("q\"r")}));
}

TEST_F(GlyphRangesTest, StopsBeyond9999Names)
{
    QStringList names;
    // Makes g0 to g10000, one name more than the 10000 at which the list stops, so g9999 is the
    // last one kept.
    for (int i = 0; i < 10001; ++i)
        names << QStringLiteral("g%1").arg(i);
    bool complete = true;
    const QStringList list = Expand(names.join(u' '), &complete);
    EXPECT_FALSE(complete);
    EXPECT_EQ(list.size(), 10000);
    EXPECT_EQ(list.last(), QStringLiteral("g9999"));

    // Exactly 10000 names all fit, yet the result still counts as incomplete. With 9999 names it
    // is complete, so that is the largest list reported as whole.
    names.removeLast();
    EXPECT_EQ(Expand(names.join(u' '), &complete).size(), 10000);
    EXPECT_FALSE(complete);
    names.removeLast();
    EXPECT_EQ(Expand(names.join(u' '), &complete).size(), 9999);
    EXPECT_TRUE(complete);

    // The limit also holds in the middle of a range: x takes one place and the range, which would
    // give 65536 names, fills the other 9999.
    EXPECT_EQ(Expand(QStringLiteral("x u10000-u1FFFF"), &complete).size(), 10000);
    EXPECT_FALSE(complete);
}

TEST_F(GlyphRangesTest, DetectLoopClassifiesPairs)
{
    struct TCase {
        const char *first, *last;
        TLoopType type;
        int length, from, to;
        const char *before, *after;
    };
    // The bounds are character codes for letters and digit words, so one to three gives '1' to
    // '3', and plain values for numbers and hexadecimal, so 001 to 012 gives 1 to 12. The length
    // is the count of digits, 3 for 001. The pair from u110000 is none because it lies above
    // U+10FFFF, the last Unicode code point.
    const TCase cases[] = {
        {"a", "z", ltChar, 1, 'a', 'z', "", ""},
        {"z", "a", ltNone, 1, 'z', 'a', "", ""},
        {"one.sc", "three.sc", ltDigit, 0, '1', '3', "", ".sc"},
        {"001", "012", ltNumber, 3, 1, 12, "", ""},
        {"uni0041", "uni005A", ltHex, 4, 0x41, 0x5A, "uni", ""},
        {"uni0041.alt", "uni0043.alt", ltHex, 4, 0x41, 0x43, "uni", ".alt"},
        {"u1F600", "u1F64F", ltHex, 5, 0x1F600, 0x1F64F, "u", ""},
        {"u0041", "x0043", ltHex, 4, 0x41, 0x43, "u", ""},
        {"$41", "$43", ltHex, 4, 0x41, 0x43, "$", ""},
        {"0x41", "0x43", ltHex, 4, 0x41, 0x43, "0x", ""},
        {"u110000", "u110001", ltNone, 0, -1, -1, "", ""},
        {"a1", "a9", ltNone, 0, -1, -1, "", ""},
        {"a.sc", "c.alt", ltNone, 0, -1, -1, "", ""},
        {".sc", ".sc", ltNone, 0, -1, -1, "", ".sc"},
    };
    for (const TCase &c : cases) {
        TLoopInfo info;
        // The return value must agree with the type: true for every kind but ltNone.
        EXPECT_EQ(DetectLoop(QString::fromLatin1(c.first), QString::fromLatin1(c.last), info), c.type != ltNone)
            << c.first;
        EXPECT_EQ(info.vLoopType, c.type) << c.first;
        // For pairs that are no range only the type is compared, so the remaining columns of those
        // rows are not checked.
        if (c.type == ltNone)
            continue;
        EXPECT_EQ(info.vLength, c.length) << c.first;
        EXPECT_EQ(info.vFirst, c.from) << c.first;
        EXPECT_EQ(info.vLast, c.to) << c.first;
        EXPECT_EQ(info.vBefore, QString::fromLatin1(c.before)) << c.first;
        EXPECT_EQ(info.vAfter, QString::fromLatin1(c.after)) << c.first;
    }
}

TEST_F(GlyphRangesTest, DigitWords)
{
    EXPECT_EQ(DigitName(QChar(u'7')), QStringLiteral("seven"));
    EXPECT_EQ(DigitName(QChar(u'a')), QString());
    // The result is the character code of the digit, 57 for nine, and not the value 9. The words
    // are case-sensitive, so Nine gives -1.
    EXPECT_EQ(DigitFromName(QStringLiteral("nine")), int(u'9'));
    EXPECT_EQ(DigitFromName(QStringLiteral("Nine")), -1);
}

TEST_F(GlyphRangesTest, CompressesRunsOfThreeAndQuotesNamesThatNeedIt)
{
    struct TCase {
        QStringList names;
        const char *expected;
    };
    // Two neighbours stay separate names and three or more become a range. In "a b d e f" the
    // missing c ends the first run at two names, so only d-f is joined. The name a-b needs quotes
    // because it would otherwise read back as a range, while =, +, _ and . need none.
    const TCase cases[] = {
        {Split("a b c d x"), "a-d x"},
        {Split("a b"), "a b"},
        {Split("uni0041 uni0042 uni0043 one two three four 07 08 09"), "uni0041-uni0043 one-four 07-09"},
        {Split("a b d e f"), "a b d-f"},
        {{QStringLiteral("x y"), QStringLiteral("a-b"), QStringLiteral("q\"r"), QStringLiteral("c=d+e_f.g")},
         "\"x y\" \"a-b\" \"q\"\"r\" c=d+e_f.g"},
    };
    for (const TCase &c : cases) {
        const QString text = CompressToRanges(c.names);
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
        // Expanding the compressed text must give the same names back, which checks the quoting
        // and the ranges against the reader.
        EXPECT_EQ(Expand(text), c.names) << c.expected;
    }
}

TEST_F(GlyphRangesTest, FindRangeRunEndOverStringsAndGlyphClasses)
{
    const QStringList names = Split("uni0041 uni0042 uni0043 a b c");
    TLoopRun run;
    // The run covers indexes 0 to 2 and ends where the names change from the uni form to single
    // letters.
    EXPECT_TRUE(FindRangeRunEnd(names, 0, run));
    EXPECT_EQ(run.fKind, ltHex);
    EXPECT_EQ(run.fLast, 2);
    EXPECT_TRUE(FindRangeRunEnd(names, 3, run));
    EXPECT_EQ(run.fKind, ltChar);
    EXPECT_EQ(run.fLast, 5);
    // From index 4 only b and c are left, fewer than the three a run needs, and the kind set by
    // the call before is reset to ltNone.
    EXPECT_FALSE(FindRangeRunEnd(names, 4, run));
    EXPECT_EQ(run.fKind, ltNone);

    // A glyph class joins no hexadecimal runs.
    TGlyphClass glyphClass(nullptr, gcsUser);
    // The glyph IDs 0 to 5 serve as indexes into names through nameOf, so the class describes the
    // same six names as the string list.
    glyphClass.AddGlyphByIDs({0, 1, 2, 3, 4, 5});
    const auto nameOf = [&names](int aGlyph) { return names[aGlyph]; };
    EXPECT_FALSE(FindRangeRunEnd(glyphClass, nameOf, 0, run));
    EXPECT_TRUE(FindRangeRunEnd(glyphClass, nameOf, 3, run));
    EXPECT_EQ(run.fLast, 5);
}

// The glyph orders of real fonts written with ranges and read again through
// "vtfont glyph-ranges" give every name back in order, but for the names that
// the glyph-name list reads as a glyph named before (uni0309 after
// hookabovecomb, UNI2206 after Delta, uni2126 after Omega, which the list
// gives U+2126), and every run of three or more consecutive names of one
// range is written as a range.
TEST(GlyphRangesFontTest, FontGlyphOrdersComeBackThroughCompressAndExpand)
{
    struct TFontCase {
        const char *path;
        QStringList sameGlyphs;
    };
    // Each row lists the names that expand is expected to leave out for that font, so the test
    // also fails if one of them does come back.
    const TFontCase fonts[] = {
        {"truetype/dejavu/DejaVuSans.ttf", {QStringLiteral("uni2126")}},
        {"truetype/liberation2/LiberationSerif-Regular.ttf", {QStringLiteral("uni0309"), QStringLiteral("UNI2206")}},
        {"opentype/fonts-hosny-amiri/Amiri-Regular.ttf", {}},
        {"opentype/urw-base35/NimbusSans-Regular.otf", {}},
    };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const TFontCase &font : fonts) {
        SCOPED_TRACE(font.path);
        const QString namesPath = folder.filePath(QStringLiteral("names.txt"));
        // The script takes the font path and the output path as its arguments and writes the glyph
        // names in glyph order, one on each line. This gives a name list read by fontTools and not
        // by the code under test.
        test::runOraclePython("import sys\nfrom fontTools.ttLib import TTFont\n"
                              "open(sys.argv[2], 'w').write('\\n'.join(TTFont(sys.argv[1]).getGlyphOrder()) + '\\n')\n",
                              {test::systemFont(QString::fromLatin1(font.path)), namesPath});
        QFile namesFile(namesPath);
        ASSERT_TRUE(namesFile.open(QIODevice::ReadOnly));
        const QStringList names = QString::fromUtf8(namesFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
        namesFile.close();
        // Guards against a nearly empty name file, with which the comparisons below would prove
        // little.
        ASSERT_GT(names.size(), 100);

        const test::ProgramRun compressed = test::runProgram(
            test::vtfontPath(), {QStringLiteral("glyph-ranges"), QStringLiteral("compress"), namesPath});
        ASSERT_EQ(compressed.exitCode, 0) << compressed.standardError.toStdString();
        const QString text = QString::fromUtf8(compressed.standardOutput).trimmed();

        // Where three or more names in a row form one range, the text has a range.
        QStringList expectedParts;
        // The expected text is built by calling FindRangeRunEnd and QuoteGlyphName directly, so
        // the program's output is compared with the library functions applied to the same names.
        int ranges = 0;
        for (int i = 0; i < names.size(); ++i) {
            TLoopRun run;
            if (FindRangeRunEnd(names, i, run)) {
                expectedParts << QuoteGlyphName(names[i]) + u'-' + QuoteGlyphName(names[run.fLast]);
                // Jumps to the last name of the run; the loop's own increment then moves on to the
                // first name after it.
                i = run.fLast;
                ++ranges;
            } else {
                expectedParts << QuoteGlyphName(names[i]);
            }
        }
        EXPECT_EQ(text, expectedParts.join(u' '));
        EXPECT_GT(ranges, 0);

        // The output of compress goes unchanged, with its line end, into the input of expand.
        const QString textPath = folder.filePath(QStringLiteral("text.txt"));
        QFile textFile(textPath);
        ASSERT_TRUE(textFile.open(QIODevice::WriteOnly));
        textFile.write(compressed.standardOutput);
        textFile.close();
        const test::ProgramRun expanded = test::runProgram(
            test::vtfontPath(), {QStringLiteral("glyph-ranges"), QStringLiteral("expand"), textPath});
        ASSERT_EQ(expanded.exitCode, 0) << expanded.standardError.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(expanded.standardOutput).object();
        EXPECT_TRUE(result.value(QStringLiteral("complete")).toBool());
        QStringList back;
        for (const QJsonValue value : result.value(QStringLiteral("names")).toArray())
            back << value.toString();
        // removeOne takes out the first match only and returns false when there is none, so a name
        // in sameGlyphs that the font lacks fails the test. The rest must match in order.
        QStringList expected = names;
        for (const QString &name : font.sameGlyphs)
            EXPECT_TRUE(expected.removeOne(name)) << name.toStdString();
        EXPECT_EQ(back, expected);
    }
}

} // namespace
} // namespace vt
