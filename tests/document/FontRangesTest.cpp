/*
 * Checks what a font derives from the characters it maps: counts per range, the 1 % rule for a
 * supported range, the Unicode range bits, the switch to a symbol font and back, and the counting
 * of glyph names in a text list. Most tests run a table of cases, each with a new font from
 * BuildFont, which maps one glyph to each code point. HasBit and Codepoints turn the results into
 * something that can be compared. The order of glyphs matters, because .notdef comes first and the
 * first code point therefore has glyph index 1.
 */
#include "DocumentTestData.h"

#include "model/variations/VarInstances.h"

using namespace vt;
using namespace vt::test;

namespace {

// A font of .notdef and one glyph per code point.
void BuildFont(TFontContainer &aFont, const QList<qint32> &aCodepoints, bool aSymbol = false)
{
    aFont.BeginUpdate();
    aFont.AddGlyph(QStringLiteral(".notdef"));
    // The glyph name is the code point in at least four hexadecimal digits, so 0x41 becomes
    // "g0041".
    for (qint32 c : aCodepoints)
        AddMapped(aFont, QStringLiteral("g%1").arg(c, 4, 16, QLatin1Char('0')), {c});
    aFont.fIsSymbol = aSymbol;
    aFont.EndUpdate();
}

bool HasBit(const TUnicodeRanges &aRanges, int aBit)
{
    // The 128 bits lie in four words of 32. Bit 57 is in word 57 / 32 = 1 at position 57 % 32 =
    // 25. The bit must lie between 0 and 127.
    const quint32 words[] = {aRanges.Range1, aRanges.Range2, aRanges.Range3, aRanges.Range4};
    return (words[aBit / 32] >> (aBit % 32)) & 1u;
}

QList<qint64> Codepoints(const TFontContainer &aFont)
{
    QList<qint64> result;
    int ignored = 0;
    // Called for its side effect only: it brings the list into order, so the loop below yields
    // ascending code points. The position it finds is not used.
    aFont.Characters().Find(0, ignored); // sorted
    for (int i = 0; i < aFont.Characters().Count(); ++i)
        result.append(aFont.Characters().GetItem(i)->Codepoint());
    return result;
}

} // namespace

TEST(FontRanges, RangeCountsStartAtTheSpace)
{
    struct Case {
        const char *label;
        QList<qint32> codepoints;
        bool symbol;
        qint64 first, last;
        int defined, undefined;
    };
    for (const Case &c : {Case{"controls do not count", {0x09, 0x20, 0x41}, false, 0, 127, 2, 0},
                          Case{"unassigned code points apart", {0x41, 0x0378, 0x0391}, false, 0x0370, 0x03FF, 1, 1},
                          Case{"a symbol font counts nothing", {0xF020, 0xF041}, true, 0xF000, 0xF0FF, 0, 0}}) {
        SCOPED_TRACE(c.label);
        TFontContainer font;
        BuildFont(font, c.codepoints, c.symbol);
        QList<TCharacterContainer *> found;
        // The list receives assigned and unassigned characters alike, while CharacterRangeCount
        // counts the assigned ones only. In the second case, 0x0391 is defined and 0x0378 is not,
        // so two are found but one is counted.
        const TCharRangeInfo info = font.GetCharacterRangeEx(c.first, c.last, &found);
        EXPECT_EQ(info.CountDefined, c.defined);
        EXPECT_EQ(info.CountUndefined, c.undefined);
        EXPECT_EQ(found.size(), c.defined + c.undefined);
        EXPECT_EQ(font.CharacterRangeCount(c.first, c.last), c.defined);
    }
}

TEST(FontRanges, ARangeIsSupportedFromOnePercent)
{
    struct Case {
        qint64 first, last;
        int present;
        bool supported;
    };
    // CJK ideographs are assigned throughout 4E00..9FFF.
    for (const Case &c : {Case{0x4E00, 0x4E63, 1, true}, Case{0x4E00, 0x4E63, 0, false},
                          Case{0x4E00, 0x51E7, 9, false}, Case{0x4E00, 0x51E7, 10, true}}) {
        // The first range has 100 characters, so one glyph is exactly 1 %. The second has 0x51E7 −
        // 0x4E00 + 1 = 1000, where 9 glyphs are 0.9 % and too few, and 10 are just enough.
        SCOPED_TRACE(testing::Message() << c.last - c.first + 1 << " with " << c.present);
        QList<qint32> codepoints;
        for (int i = 0; i < c.present; ++i)
            codepoints.append(qint32(c.first + i));
        TFontContainer font;
        BuildFont(font, codepoints);
        EXPECT_EQ(font.SupportsCharacterRange(c.first, c.last), c.supported);
    }
}

TEST(FontRanges, PresenceBitsAndTheMathematicalOperatorsRule)
{
    struct Case {
        const char *label;
        QList<qint32> codepoints;
        bool symbol;
        QList<int> set, clear;
    };
    // Sixteen operators alone must not set bit 38, Mathematical Operators. Only together with the
    // fifteen Greek letters 0391 to 039F do both bit 38 and bit 7, Greek, appear.
    QList<qint32> operators;
    for (qint32 c = 0x2200; c < 0x2210; ++c)
        operators.append(c);
    QList<qint32> operatorsAndGreek = operators;
    for (qint32 c = 0x0391; c < 0x03A0; ++c)
        operatorsAndGreek.append(c);
    for (const Case &c :
         {Case{"one private-use character", {0x41, 0xE000}, false, {0, 60}, {57, 90}},
          Case{"one character in plane 1", {0x41, 0x1F600}, false, {0, 57}, {60, 90}},
          Case{"one character in plane 15", {0xF0000}, false, {57, 90}, {60}},
          Case{"a symbol font has only the private-use bit", {0xF041, 0x1F600}, true, {60}, {0, 57}},
          Case{"operators without Greek", operators, false, {}, {38, 7}},
          Case{"operators with Greek", operatorsAndGreek, false, {38, 7}, {}}}) {
        SCOPED_TRACE(c.label);
        TFontContainer font;
        BuildFont(font, c.codepoints, c.symbol);
        const TUnicodeRanges ranges = font.CalculatedUnicodeRanges();
        for (int bit : c.set)
            EXPECT_TRUE(HasBit(ranges, bit)) << bit;
        for (int bit : c.clear)
            EXPECT_FALSE(HasBit(ranges, bit)) << bit;
    }
}

TEST(FontRanges, TheSymbolSwitchMovesCharactersThroughWindows1252)
{
    TFontContainer font;
    // U+4E00 has no Windows-1252 byte; U+20AC is byte 0x80.
    BuildFont(font, {0x41, 0xE9, 0x20AC, 0x4E00});
    TVarInstance &instance = *font.VarInstances().AddInstance();
    font.ConvertToSymbolEx();
    EXPECT_TRUE(font.IsSymbol());
    // Each character moves to 0xF000 plus its Windows-1252 byte. The euro sign becomes F080 and
    // now sorts before F0E9, and U+4E00 loses its mapping.
    EXPECT_EQ(Codepoints(font), (QList<qint64>{0xF041, 0xF080, 0xF0E9}));
    EXPECT_EQ(font.GlyphIndexByCodepoint(0xF041), 1);
    // The instance follows the switch: PANOSE family 5 is the symbol kind, and the high byte 12 of
    // the family class means symbolic.
    EXPECT_EQ(instance.Panose().FamilyType, 5);
    EXPECT_EQ(instance.FamilyClass(), 0x0C00);
    EXPECT_TRUE(HasBit(font.CalculatedUnicodeRanges(), 60));

    font.ConvertToUnicodeEx();
    EXPECT_FALSE(font.IsSymbol());
    // The way back restores what had a byte. U+4E00 was dropped on the way out and does not
    // return.
    EXPECT_EQ(Codepoints(font), (QList<qint64>{0x41, 0xE9, 0x20AC}));
    EXPECT_EQ(instance.Panose().FamilyType, 2);
    EXPECT_EQ(instance.FamilyClass(), 0);
}

TEST(FontRanges, CheckGlyphDefinitionsCountsByExistence)
{
    TFontContainer font;
    BuildFont(font, {});
    font.BeginUpdate();
    font.AddGlyph(QStringLiteral("a"));
    font.AddGlyph(QStringLiteral("c"));
    font.EndUpdate();
    struct Case {
        QStringList lines;
        bool keepMissing;
        bool ranges;
        int count;
    };
    // Blanks separate names as line breaks do; "=" alone names no glyph.
    for (const Case &c : {Case{{"a", "ccc"}, true, true, 1}, Case{{"a", "ccc"}, false, true, 1},
                          Case{{"a = b + c", "ccc=a"}, false, true, 2}, Case{{"= a"}, true, true, 0},
                          Case{{"a-d"}, true, true, 2}, Case{{"a-d"}, true, false, 1},
                          Case{{"a-d"}, false, true, 2}}) {
        SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
        QStringList lines = c.lines;
        // With keepMissing the count is of the names the font lacks, otherwise of those it has.
        // "a-d" as a range lacks b and d, and has a and c. Without ranges it is one name, which is
        // missing.
        EXPECT_EQ(font.CheckGlyphDefinitions(lines, true, c.keepMissing, c.ranges), c.count);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(FontRanges, CheckGlyphDefinitionsWritesAListCutAtItsLimitBackAsRanges)
{
    TFontContainer font;
    BuildFont(font, {});
    // n00000-n10099 is no range (the parts are no numbers): one name, and
    // the lines stay.
    QStringList lines{QStringLiteral("n00000-n10099")};
    EXPECT_EQ(font.CheckGlyphDefinitions(lines, true, true, true), 1);
    EXPECT_EQ(lines, QStringList{QStringLiteral("n00000-n10099")});
    // 10,100 names: the expansion stops after the 10,000th.
    lines = QStringList{QStringLiteral("u10000-u12773")};
    // 0x2773 is 10099, so the range has 10,100 names. The 10,000th is 0x10000 + 9999 = 0x1270F,
    // where the written range ends.
    EXPECT_EQ(font.CheckGlyphDefinitions(lines, true, true, true), 10000);
    EXPECT_EQ(lines, QStringList{QStringLiteral("u10000-u1270F")});
}
