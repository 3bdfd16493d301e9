/*
 * Checks which code pages a font is reported to cover. A fake container answers the glyph and
 * range questions, and the tables come either from a resource group assembled in memory or from
 * the built-in module. TCodePages reaches those tables through the global GlobalCodePagesResource,
 * so it has to be set before a calculation and cleared before the group it points at goes away.
 * The last test reads the table text directly through TCodePageList.
 */
#include "model/vocabulary/CodePagesUnit.h"

#include "framework/KvcResourceGroupInline.h"
#include "model/vocabulary/FontContainerLookups.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QBuffer>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// A font container that maps the given code points, each to glyph 5 unless
// told otherwise.
class TFakeFontContainer : public TFontContainerLookups {
public:
    QHash<qint64, qint32> fGlyphs;

    void Map(qint64 aFirst, qint64 aLast, qint32 aGlyph = 5)
    {
        for (qint64 cp = aFirst; cp <= aLast; ++cp)
            fGlyphs.insert(cp, aGlyph);
    }
    // An unmapped character gives -1, which differs from one mapped to glyph 0; the threshold test
    // depends on that difference.
    qint32 GlyphIndexByCodepoint(qint64 aCodePoint) const override { return fGlyphs.value(aCodePoint, -1); }
    bool SupportsCharacterRange(qint64 aFirst, qint64 aLast) const override
    {
        int mapped = 0;
        for (qint64 cp = aFirst; cp <= aLast; ++cp)
            mapped += fGlyphs.contains(cp) ? 1 : 0;
        // One percent of the inclusive range is enough. For 112 characters the limit is 1.12, so
        // one mapped character fails and two pass.
        return double(mapped) >= double(aLast - aFirst + 1) * 0.01;
    }
};

// A resource group holding the given tables.
QByteArray GroupContent(const QList<std::pair<QByteArray, QByteArray>> &aTables)
{
    auto put16 = [](QByteArray &d, quint16 v) { char b[2]; qToLittleEndian(v, b); d.append(b, 2); };
    auto put32 = [](QByteArray &d, quint32 v) { char b[4]; qToLittleEndian(v, b); d.append(b, 4); };
    // The directory size must be known first, because data offsets count from the start of the
    // content. An entry takes 12 bytes plus its name; with SMALL.dat and LARGE.dat the directory
    // is 2 + 21 + 21 = 44 bytes, where the first table begins.
    qsizetype head = 2;
    for (const auto &table : aTables)
        head += 4 + table.first.size() + 8;
    QByteArray content;
    put16(content, quint16(aTables.size()));
    quint32 offset = quint32(head);
    for (const auto &[name, data] : aTables) {
        put16(content, quint16(name.size()));
        content += name;
        put16(content, 0);
        put32(content, offset);
        put32(content, quint32(data.size()));
        offset += quint32(data.size());
    }
    for (const auto &table : aTables)
        content += table.second;
    return content;
}

// A table listing the code points from aFirst on, aCount of them.
QByteArray Table(quint32 aFirst, int aCount)
{
    QByteArray text = "# test table\n";
    // Both columns are hexadecimal, the code before the semicolon and the Unicode value after it.
    // Codes simply count up from 0x80, even past one byte.
    for (int i = 0; i < aCount; ++i)
        text += QByteArray::number(0x80 + i, 16) + ";" + QByteArray::number(aFirst + quint32(i), 16) + "\n";
    return text;
}

class CodePagesTest : public ::testing::Test {
protected:
    void UseTables(const QList<std::pair<QByteArray, QByteArray>> &aTables)
    {
        TkvcResourceGroup group;
        group.MemoryStream().write(GroupContent(aTables));
        fGroup.SetResource(group);
        // The global points into the fixture, so TearDown clears it before fGroup is destroyed.
        GlobalCodePagesResource = &fGroup;
    }
    void TearDown() override { GlobalCodePagesResource = nullptr; }

    TkvcResourceGroupInline fGroup;
    TCodePages fCodePages;
};

} // namespace

TEST_F(CodePagesTest, ThresholdsAndGlyphZero)
{
    UseTables({{"SMALL.dat", Table(0x0400, 200)}, {"LARGE.dat", Table(0x4E00, 7000)}});
    struct Case {
        const char *Table;
        quint32 First;
        int Mapped;
        qint32 Glyph;
        bool Covered;
    };
    // Each limit is tested from both sides. Of 200 characters 164 pass and 163 fail, so the small
    // table needs about 82 percent; of 7000 characters 980 pass and 979 fail, about 14 percent.
    // Characters mapped to glyph 0 don't count as covered.
    const Case cases[] = {
        {"SMALL", 0x0400, 164, 5, true},  {"SMALL", 0x0400, 163, 5, false}, {"SMALL", 0x0400, 200, 0, false},
        {"LARGE", 0x4E00, 980, 5, true},  {"LARGE", 0x4E00, 979, 5, false}, {"MISSING", 0, 0, 5, false},
    };
    for (const Case &c : cases) {
        TFakeFontContainer font;
        // The guard matters for the MISSING row: First is unsigned, so 0 + 0 - 1 would wrap to
        // 0xFFFFFFFF and Map would loop over four billion code points.
        if (c.Mapped > 0)
            font.Map(c.First, c.First + c.Mapped - 1, c.Glyph);
        EXPECT_EQ(fCodePages.CodePageCovered(font, QString::fromLatin1(c.Table)), c.Covered)
            << c.Table << " " << c.Mapped << " glyph " << c.Glyph;
    }
}

TEST_F(CodePagesTest, MissingTablesClaimNothing)
{
    TFakeFontContainer font;
    font.Map(0x20, 0x10FFF);
    GlobalCodePagesResource = nullptr;
    EXPECT_FALSE(fCodePages.CodePageCovered(font, QStringLiteral("MSWC1250")));
    UseTables({});
    const TCodePageRanges ranges = fCodePages.CalculatedCodePageRanges(font);
    // Bits 0, 5 and 6 appear although the group is empty, so they don't depend on a table. Bits 5
    // and 6 stand for Hebrew and Arabic.
    EXPECT_EQ(ranges.Range1, 0x00000001u | (1u << 5) | (1u << 6));
    EXPECT_EQ(ranges.Range2, 0u);
}

TEST(CodePagesBuiltIn, RangesFromTheBuiltInTables)
{
    TdmGlobalNon module; // holds the built-in tables
    TCodePages pages;

    TFakeFontContainer latin1;
    latin1.Map(0x20, 0x7E);
    latin1.Map(0xA0, 0xFF);
    // Together with the two ranges above, these 27 characters complete the Windows-1252 set. They
    // must yield bit 0 alone, although other code pages share many of them.
    for (qint64 cp : {0x152, 0x153, 0x160, 0x161, 0x178, 0x17D, 0x17E, 0x192, 0x2C6, 0x2DC, 0x2013, 0x2014, 0x2018,
                      0x2019, 0x201A, 0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A,
                      0x20AC, 0x2122})
        latin1.Map(cp, cp);
    TCodePageRanges ranges = pages.CalculatedCodePageRanges(latin1);
    EXPECT_EQ(ranges.Range1, 0x00000001u);
    EXPECT_EQ(ranges.Range2, 0u);

    TFakeFontContainer symbol;
    symbol.fIsSymbol = true;
    symbol.Map(0xF020, 0xF0FF);
    ranges = pages.CalculatedCodePageRanges(symbol);
    // A symbol font gets bit 31 and nothing else, whatever its characters would match.
    EXPECT_EQ(ranges.Range1, 0x80000000u);
    EXPECT_EQ(ranges.Range2, 0u);

    // Latin 1 plus Cyrillic: Windows-1251 and the DOS Russian page.
    TFakeFontContainer cyrillic;
    cyrillic.fGlyphs = latin1.fGlyphs;
    cyrillic.Map(0x400, 0x4FF);
    cyrillic.Map(0x2116, 0x2116);
    cyrillic.Map(0x490, 0x491);
    ranges = pages.CalculatedCodePageRanges(cyrillic);
    EXPECT_TRUE(ranges.Range1 & (1u << 2));
    EXPECT_FALSE(ranges.Range1 & (1u << 1));

    // East Asian bits follow the present word.
    TFakeFontContainer cjk;
    cjk.Map(0x20, 0xFFFF);
    // With no bits present the Japanese bit 17 is set for this font. Once the present word has bit
    // 18, simplified Chinese, that choice is kept and bit 17 stays off.
    EXPECT_TRUE(pages.CalculatedCodePageRange1(cjk, 0) & (1u << 17));
    const quint32 simplified = pages.CalculatedCodePageRange1(cjk, 1u << 18);
    EXPECT_TRUE(simplified & (1u << 18));
    EXPECT_FALSE(simplified & (1u << 17));
    EXPECT_TRUE(pages.CalculatedCodePageRange1(cjk, 1u << 21) & (1u << 21));

    // Two Hebrew characters of 112 are enough for bit 5, one is not.
    TFakeFontContainer hebrew;
    hebrew.Map(0x5D0, 0x5D1);
    EXPECT_TRUE(pages.CalculatedCodePageRange1(hebrew, 0) & (1u << 5));
    hebrew.fGlyphs.remove(0x5D1);
    EXPECT_FALSE(pages.CalculatedCodePageRange1(hebrew, 0) & (1u << 5));
}

TEST(CodePageList, ParsesAndFilters)
{
    TCodePageList list;
    // Two lines survive, 0401 and 1F600. By default 0041 and 20AC are skipped as Latin 1
    // characters; a missing code, bad hexadecimal, a surrogate and a private-use value are dropped
    // too. An extra third field does no harm.
    list.LoadFromBytes("# c\n0041;0041\n;0400\n0080;20AC\n0081;0401;x\n0082;zz\n0083;D800\n0084;E000\n0085;1F600\n");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.HasUnicodeValue(0x401));
    EXPECT_TRUE(list.HasUnicodeValue(0x1F600));
    list.SetIgnoreLatin1(false);
    list.LoadFromBytes("0041;0041\n0080;20AC\n");
    // With the filter off both lines count. The total is 2 and not 4 because loading replaces the
    // earlier entries.
    EXPECT_EQ(list.Count(), 2);
    list.LoadFromFile(QStringLiteral("/nonexistent/MSWC1250.dat"));
    EXPECT_EQ(list.Count(), 0);
}
