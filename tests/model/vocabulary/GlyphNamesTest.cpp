/*
 * Checks the text routines for glyph and font names, the glyph name lists they consult, and the
 * file names made from glyph names. Some routines work on their argument alone; others look names
 * up in process-wide lists, which a guard object installs for the length of one test. The list
 * tests follow a list through loading, overriding, sorting and appending, because look-ups must
 * stay right after each of these. The last test compares generated file names with those of
 * fontTools over several thousand names.
 */
#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vt {
namespace {

// Installs lists as the process-wide instances for one test and removes them again.
class GlobalListsGuard {
public:
    // Stores plain pointers without taking ownership. The lists must outlive the guard, so declare
    // them before it: locals are destroyed in reverse order.
    GlobalListsGuard(TGlyphNames *list, TGlyphNames *names, TLegacyGlyphNameList *legacy)
    {
        GlobalGlyphList = list;
        GlobalGlyphNames = names;
        GlobalLegacyGlyphNames = legacy;
    }
    // Sets the pointers to null and does not bring back earlier values, so guards cannot be
    // nested.
    ~GlobalListsGuard()
    {
        GlobalGlyphList = nullptr;
        GlobalGlyphNames = nullptr;
        GlobalLegacyGlyphNames = nullptr;
    }
};

// Qt 6.4 compares two empty lists through memcmp with null pointers; compare
// as standard vectors instead.
std::vector<qint32> Vec(const QList<qint32> &list) { return {list.begin(), list.end()}; }

// The file is closed when the local QFile goes out of scope, so the content is complete once the
// path is returned. The path is valid only while the caller's QTemporaryDir lives, since that
// removes the directory.
QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
}

TEST(NameRoutines, GlyphNameToFileName)
{
    // A capital gets an underscore after it, so that A and a stay apart on file systems that
    // ignore case: Aacute becomes A_acute. A leading dot turns into an underscore, and so do
    // characters such as a colon or an asterisk. Device names reserved by Windows get an
    // underscore in front, also when a suffix follows, but lpt0 is not one of them.
    const struct {
        const char *name, *file;
    } cases[] = {
        {"A", "A_"},           {"a.sc", "a.sc"},       {".notdef", "_notdef"}, {"con", "_con"},
        {"com1.alt", "_com1.alt"}, {"a:b", "a_b"},     {"  ", ""},             {"Aacute", "A_acute"},
        {"a b", "a.b"},        {"lpt9", "_lpt9"},      {"lpt0", "lpt0"},       {"x*y?z", "x_y_z"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GlyphNameToFileName(c.name), c.file) << c.name;
    // Long names are cut: 300 letters come back as 248.
    EXPECT_EQ(GlyphNameToFileName(QString(300, u'a')).size(), 248);
    EXPECT_EQ(GlyphNameToFileName(QString::fromUtf16(u"\u00C9t\u00E9")), QString::fromUtf16(u"\u00C9t\u00E9")); // non-ASCII copied
}

TEST(NameRoutines, ValidNames)
{
    // A name must not start with a digit or, apart from names like .null, with a dot, so an
    // underscore goes in front. Characters outside ASCII are dropped, which can leave nothing at
    // all, and 70 letters are cut to 63.
    EXPECT_EQ(ToValidGlyphName("1st"), "_1st");
    EXPECT_EQ(ToValidGlyphName("a b"), "a_b");
    EXPECT_EQ(ToValidGlyphName(QString::fromUtf16(u"\u00E9\u00E8")), "");
    EXPECT_EQ(ToValidGlyphName(".null"), ".null");
    EXPECT_EQ(ToValidGlyphName(".alt"), "_.alt");
    EXPECT_EQ(ToValidGlyphName(QString(70, u'x')).size(), 63);
    EXPECT_EQ(MakePostScriptFontName("My-Font", "Bold Italic"), "MyFont-BoldItalic");
    EXPECT_EQ(MakePostScriptFontName("My Font", ""), "MyFont");
    // Here the accented letter turns into a question mark, while blanks and brackets are removed.
    // ToPrintableAscii below drops the letter instead, trims the ends and shrinks each run of
    // white space to one blank.
    EXPECT_EQ(ToValidPostScriptName(QString::fromUtf16(u"Caf\u00E9 (x)[1]")), "Caf?x1");
    EXPECT_EQ(ToPrintableAscii(QString::fromUtf16(u"  a \t\n b\u00E9c  ")), "a bc");
    EXPECT_EQ(AsciiLettersOnly("a-1 B"), "aB");

    QString base;
    int number = 0;
    EXPECT_TRUE(TryRemoveCombSuffix("acutecomb", base));
    EXPECT_EQ(base, "acute");
    // The suffix alone is refused, because no base name would remain.
    EXPECT_FALSE(TryRemoveCombSuffix("comb", base));
    EXPECT_TRUE(TrySplitNumberSuffix("a.001", base, number));
    EXPECT_EQ(base, "a");
    EXPECT_EQ(number, 1);
    // A suffix of zero does not count as a number suffix, and neither do letters.
    EXPECT_FALSE(TrySplitNumberSuffix("a.000", base, number));
    EXPECT_FALSE(TrySplitNumberSuffix("a.sc", base, number));
}

TEST(NameRoutines, CodePointsOfNames)
{
    // After uni come groups of exactly four hex digits, so uni00410042 gives two code points and
    // uni004 none. After u a single number follows: u12 is too short and u110000 lies above the
    // Unicode limit. Surrogates such as D800 are refused, the prefix is case-sensitive, and a
    // suffix after a dot is ignored.
    const struct {
        const char *name;
        QList<qint32> codes;
    } cases[] = {
        {"uni00410042", {0x41, 0x42}}, {"u1F600", {0x1F600}}, {"uniD800", {}},     {"u12", {}},
        {"uni0041.alt", {0x41}},       {"uni004", {}},        {"u110000", {}},     {"uniE000", {0xE000}},
        {"Uni0041", {}},               {"u0041", {0x41}},
    };
    for (const auto &c : cases) {
        // The 99 put in beforehand must vanish in each case, so a failed parse leaves an empty
        // list and not the old content.
        QList<qint32> list{99};
        EXPECT_EQ(ParseCodePointsOfName(c.name, list), !c.codes.isEmpty()) << c.name;
        EXPECT_EQ(Vec(list), Vec(c.codes)) << c.name;
    }
    TIntegerList integers{7};
    EXPECT_TRUE(ParseCodePointsOfName("uni00410042", integers));
    EXPECT_EQ(integers.ToCommaSeparated(), "65,66");
    // A name that stands for two code points has no single one, so the answer is -1.
    EXPECT_EQ(SingleCodePointOfName("uni00410042"), -1);
    EXPECT_EQ(SingleCodePointOfName("uni0041"), 0x41);

    // This routine takes a decimal number, a hex number after 0x or $, or a uni or u name, with
    // uni in either case here. Noncharacters such as FFFF and FDD0 give -1, like text that cannot
    // be read.
    const struct {
        const char *name;
        qint32 code;
    } prefixed[] = {{"65", 65}, {"0x41", 0x41}, {"$41", 0x41}, {"uni0041", 0x41}, {"UNI0041", 0x41},
                    {"U+41", -1}, {"u1F600", 0x1F600}, {"uniFFFF", -1}, {"uniFDD0", -1}, {"-3", -1}, {"x", -1}};
    for (const auto &c : prefixed)
        EXPECT_EQ(CodePointOfPrefixedName(c.name), c.code) << c.name;
    // The last two code points of each plane are noncharacters, so 1FFFE is invalid while 10FFFD
    // is just below the final pair.
    EXPECT_TRUE(IsInvalidCodePoint(0x1FFFE));
    EXPECT_FALSE(IsInvalidCodePoint(0x10FFFD));
}

TEST(NameRoutines, CodePointsThroughGlobalLists)
{
    TGlyphNames list, names;
    list.LoadFromBytes("0041;A\n00C9;Eacute\n");
    names.LoadFromBytes("1F600;grinningface\n");
    TLegacyGlyphNameList legacy;
    legacy.LoadFromBytes("Omega;Ohm\n");
    GlobalListsGuard guard(&list, &names, &legacy);

    QList<qint32> codes;
    // The blanks around the name are ignored. Eacute comes from the first list and grinningface
    // from the second, so both lists are searched.
    EXPECT_TRUE(ParseCodePointsOfName(" Eacute ", codes));
    EXPECT_EQ(Vec(codes), std::vector<qint32>{0xC9});
    EXPECT_TRUE(ParseCodePointsOfName("grinningface", codes));
    EXPECT_EQ(Vec(codes), std::vector<qint32>{0x1F600});
    // A legacy line gives the new name first and the old one second. The look-up goes from old to
    // new only, so Omega itself has no result.
    EXPECT_EQ(NewNameOfLegacyGlyphName("Ohm"), "Omega");
    EXPECT_EQ(NewNameOfLegacyGlyphName("Omega"), "");
    EXPECT_EQ(GlyphNameOfCodePoint(0x41), "A");
    // Code points 0 and 13 have fixed names; neither is in the lists installed here.
    EXPECT_EQ(DefaultGlyphName(0), ".null");
    EXPECT_EQ(DefaultGlyphName(13), "nonmarkingreturn");
    EXPECT_EQ(DefaultGlyphName(0x1F600), "grinningface");
    // U+00E9 is in neither list, so the given fallback is used, or a u name in hex if there is
    // none. A listed name wins over the fallback, as the last case shows.
    EXPECT_EQ(GlyphNameForCodePoint(0xE9, "fallback"), "fallback");
    EXPECT_EQ(GlyphNameForCodePoint(0xE9), "u00E9");
    EXPECT_EQ(GlyphNameForCodePoint(0x1F600, "fallback"), "grinningface");
}

TEST(NameRoutines, StyleWeightAndWidth)
{
    QString family, suffix;
    // The blank before the style stays at the end of the family. With the flag off, Bold is left
    // in the family and the suffix reads Regular, yet a literal Regular is still split off.
    SplitStyleSuffix("Arial Bold", true, family, suffix);
    EXPECT_EQ(family, "Arial ");
    EXPECT_EQ(suffix, "Bold");
    SplitStyleSuffix("Arial Bold", false, family, suffix);
    EXPECT_EQ(family, "Arial Bold");
    EXPECT_EQ(suffix, "Regular");
    SplitStyleSuffix("Arial Regular", false, family, suffix);
    EXPECT_EQ(family, "Arial ");
    EXPECT_EQ(MakeItalicStyleName("Regular"), "Italic");
    EXPECT_EQ(MakeItalicStyleName("Bold"), "Bold Italic");
    EXPECT_EQ(MakeItalicStyleName(" Bold Italic "), "Bold Italic");

    // Small words such as a and with stay in lower case except at the start, but of and the are
    // raised. A hyphen or a dot also begins a new word.
    EXPECT_EQ(TitleCase("the lord of the rings"), "The Lord Of The Rings");
    EXPECT_EQ(TitleCase("a tale with a twist"), "A Tale with a Twist");
    EXPECT_EQ(TitleCase("semi-bold.x"), "Semi-Bold.X");

    // Weight names are matched with their exact case, so "bold" falls back to 400. In the other
    // direction 650, which is no listed class, gives Regular.
    EXPECT_EQ(WeightNameToClass("bold"), 400);
    EXPECT_EQ(WeightNameToClass("DemiBold"), 600);
    EXPECT_EQ(WeightClassToName(650), "Regular");
    EXPECT_EQ(WeightClassToName(950), "ExtraBlack");
    // The index changes halfway between two hundreds: 149 still gives 2 and 150 already gives 3.
    EXPECT_EQ(WeightClassIndex(149), 2);
    EXPECT_EQ(WeightClassIndex(150), 3);
    EXPECT_EQ(WeightClassIndex(950), 11);
    // 56.25 lies exactly between the widths 50 and 62.5 and goes to the narrower class; anything
    // above it goes to the wider one. In the same way 175.01 is just past the middle of 150 and
    // 200.
    EXPECT_EQ(WidthPercentToWidthClass(56.25), 1);
    EXPECT_EQ(WidthPercentToWidthClass(56.26), 2);
    EXPECT_EQ(WidthPercentToWidthClass(175.01), 9);
    EXPECT_EQ(WidthClassToPercent(5), 100);
    EXPECT_EQ(WidthNameToPercent("Semi-Condensed"), 87.5);
    // Without the hyphen the name is not recognised, and the result is the normal width of 100.
    EXPECT_EQ(WidthNameToPercent("semicondensed"), 100);
}

TEST(NameRoutines, TextRoutines)
{
    EXPECT_EQ(XmlEscape("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&apos;");
    EXPECT_EQ(EscapeAmpersands("A&B"), "A&&B");
    EXPECT_EQ(UnquoteString("\"x\"", u'"'), "x");
    // Quotes are removed only as a pair, so a text with just the opening one is returned
    // unchanged.
    EXPECT_EQ(UnquoteString("\"x", u'"'), "\"x");
    EXPECT_EQ(RemovePrefixText("PrefixRest", "prefix"), "Rest");
    int value = 0;
    EXPECT_TRUE(TryLeadingInteger("  42 apples", value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(TryLeadingInteger("apples 42", value));
    QString text = "a=b=c", head, tail;
    // The text argument is changed in place: the part before the first separator goes to head and
    // the rest stays in text, later separators included.
    SplitAtFirst(text, "=", head);
    EXPECT_EQ(head, "a");
    EXPECT_EQ(text, "b=c");
    text = "abc";
    // With no separator present, the whole text moves to head and text is left empty.
    SplitAtFirstEx(text, "=", head);
    EXPECT_EQ(head, "abc");
    EXPECT_EQ(text, "");
    EXPECT_FALSE(TrySplitAtFirst("abc", "=", head, tail));
    EXPECT_TRUE(TrySplitAtFirst("k: v", ": ", head, tail));
    EXPECT_EQ(tail, "v");
    EXPECT_EQ(TextBeforeFirst("a.b.c", "."), "a");
    EXPECT_TRUE(IsSupportedFontFile("/x/Font.WOFF2"));
    EXPECT_FALSE(IsSupportedFontFile("/x/font.txt"));
    EXPECT_EQ(VectorFileKind("a.PDF"), 3);
    EXPECT_EQ(VectorFileKind("a.igs"), 5);
    // The kind comes from the file extension in either case; a bare word without a dot has none
    // and gives 0.
    EXPECT_EQ(VectorFileKind("glif"), 0);
}

TEST(GlyphNameLists, LoadingOverridingAndLookUp)
{
    QTemporaryDir dir;
    TGlyphNames names;
    // Three of these lines become entries: A and A.alt for 0041, and 0043 with an empty name.
    // Lines starting with # are comments, 00zz is not a hex number, and the last line has no code
    // point.
    names.LoadFromFile(WriteFile(dir, "list.dat", "# list\n0041;A\n0041;A.alt\n#0042;B\n00zz;x\n0043\n;empty\n"));
    ASSERT_EQ(names.GetCount(), 3);
    // With two entries for one code point, the first one wins.
    EXPECT_EQ(names.GetGlyphName(0x41), "A");
    EXPECT_EQ(names.GetGlyphName(0x42), "");
    ASSERT_NE(names.GetItemByCodepoint(0x43), nullptr);
    EXPECT_EQ(names.GetGlyphName(0x43), "");
    // The flag tells whether the list is known to be sorted. These entries happen to be in order,
    // but SortByCodepoint has not run yet.
    EXPECT_FALSE(names.SortedByCodepoint());
    EXPECT_EQ(names.GetUnicodeValueBasic("A"), 0x41);

    // names looked up before a change are looked up again in the changed list
    names.OverrideFromFile(WriteFile(dir, "new.dat", "0041;Aa\nE000;foo\n"));
    // The override renames the first 0041 entry in place, so A is gone and A.alt keeps its
    // position. E000 was not in the list and is appended as the fourth entry.
    EXPECT_EQ(names.GetUnicodeValueBasic("A"), -1);
    EXPECT_EQ(names.GetUnicodeValueBasic("Aa"), 0x41);
    EXPECT_EQ(names.GetUnicodeValueBasic("foo"), 0xE000);
    EXPECT_EQ(names.GetItem(0)->GlyphName, "Aa");
    EXPECT_EQ(names.GetItem(1)->GlyphName, "A.alt");
    EXPECT_EQ(names.GetCount(), 4);
    EXPECT_THROW(names.GetItem(4), std::out_of_range);

    names.SortByCodepoint();
    EXPECT_TRUE(names.SortedByCodepoint());
    EXPECT_EQ(names.GetGlyphName(0xE000), "foo");
    // Without an entry, the name is built from the code point with at least four hex digits. A
    // surrogate gets no name.
    EXPECT_EQ(names.GetGlyphNameEx(0xE9), "u00E9");
    EXPECT_EQ(names.GetGlyphNameEx(0x1F600), "u1F600");
    EXPECT_EQ(names.GetGlyphNameEx(0xD800), "");
    // The list has no entry for 0042, so the value is read from the uni name itself.
    // GetUnicodeValueBasic just searches the list and respects case.
    EXPECT_EQ(names.GetUnicodeValue("uni0042"), 0x42);
    EXPECT_EQ(names.GetUnicodeValueBasic("a.alt"), -1);
    EXPECT_EQ(names.GetUnicodeValueBasic("A.alt"), 0x41);

    // appending below the last entry of a sorted list keeps look-ups right
    names.AddName(0x20, "space", false);
    EXPECT_FALSE(names.SortedByCodepoint());
    EXPECT_EQ(names.GetGlyphName(0x20), "space");
    EXPECT_EQ(names.GetUnicodeValueBasic("space"), 0x20);
    names.SortByCodepoint();
    names.AddName(0xF000, "last", false);
    // F000 is above the last entry, E000, so appending it keeps the order and the list still
    // counts as sorted.
    EXPECT_TRUE(names.SortedByCodepoint());
    EXPECT_EQ(names.GetGlyphName(0xF000), "last");

    // A missing file raises nothing: the list ends up empty and the names found before are
    // forgotten.
    names.LoadFromFile(dir.filePath("missing.dat"));
    EXPECT_EQ(names.GetCount(), 0);
    EXPECT_EQ(names.GetUnicodeValueBasic("space"), -1);
}

TEST(GlyphNameLists, ShippedListsAndSearch)
{
    TGlyphNames list;
    list.LoadFromFile(test::sourcePath("data/glyphlist.dat"));
    EXPECT_GT(list.GetCount(), 500);
    EXPECT_EQ(list.GetGlyphName(0xC9), "Eacute");
    list.SortByCodepoint();
    EXPECT_EQ(list.SearchPartOfName("acute", -1, false, false, false), 0xB4);
    // A search continues after the given code point, so passing the last hit, B4, finds the next
    // one, C1.
    EXPECT_EQ(list.SearchPartOfName("acute", 0xB4, false, false, false), 0xC1);
    EXPECT_EQ(list.SearchPartOfName("Aacute", 0x100, true, true, true), 0xC1);
    // With the last two flags set the search runs down from 0x100. Ignoring case it meets aacute
    // at E1 first; the case-sensitive search above passes that and stops at C1.
    EXPECT_EQ(list.SearchPartOfName("Aacute", 0x100, false, true, true), 0xE1);
    EXPECT_EQ(list.SearchPartOfName("AACUTE", -1, true, false, false), -1);

    TLegacyGlyphNameList legacy;
    legacy.LoadFromFile(test::sourcePath("data/glyphnameslegacy.dat"));
    EXPECT_EQ(legacy.GetNewGlyphName("Ohm"), "Omega");
    EXPECT_EQ(legacy.GetNewGlyphName("nothing"), "");

    TLegacyGlyphNameList parsed;
    // Only the first and the last line give entries, since both names are needed and # starts a
    // comment. The old name b occurs twice, and the first entry answers the look-up.
    parsed.LoadFromBytes("a;b\n#c;d\nonlynew\n;x\na2;b\n");
    ASSERT_EQ(parsed.Count(), 2);
    EXPECT_EQ(parsed.GetNewGlyphName("b"), "a");
}

// Glyph file names agree with fontTools' UFO file names for ordinary names.
TEST(NameRoutinesOracle, FileNamesAgreeWithFontTools)
{
    TGlyphNames list;
    list.LoadFromFile(test::sourcePath("data/glyphlist.dat"));
    QStringList names;
    for (int i = 0; i < list.GetCount(); ++i) {
        const QString name = list.GetItem(i)->GlyphName;
        // Each listed name is tried plain, with suffixes, doubled and with a leading dot, which
        // exercises capitals and dots in different positions.
        names << name << name + ".sc" << name + ".alt01" << name + "_" + name << "." + name;
    }
    for (int cp = 0x100; cp < 0x600; cp += 3)
        names << QString::asprintf("uni%04X", cp) << QString::asprintf("u%05X.ss01", cp + 0x10000);
    names << "f_f_i" << "a.b.c" << "T_h" << "ampersand.001" << QString(240, u'x') + "A";
    // Makes sure that the glyph list was really loaded; otherwise the comparison would cover too
    // few names to mean much.
    ASSERT_GT(names.size(), 3000);

    QTemporaryDir dir;
    const QString path = WriteFile(dir, "names.txt", names.join(u'\n').toUtf8() + "\n");
    const QList<QByteArray> theirs = test::runOracle("ufo_filenames.py", {path}).split('\n');
    // The script must answer with one line per name in the same order. A final line break adds an
    // empty item when splitting, so more items are allowed, but fewer would make the loop read
    // past the end.
    ASSERT_GE(theirs.size(), names.size());
    int failures = 0;
    // Stops after ten differences to keep the report readable.
    for (int i = 0; i < names.size() && failures < 10; ++i) {
        const QString ours = GlyphNameToFileName(names[i]);
        if (ours != QString::fromUtf8(theirs[i])) {
            ++failures;
            ADD_FAILURE() << names[i].toStdString() << ": ours " << ours.toStdString() << ", fontTools "
                          << theirs[i].constData();
        }
    }
}

} // namespace
} // namespace vt
