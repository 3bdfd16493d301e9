/*
 * Checks the orders a font can be sorted into and the helpers of glyph lists. The font tests add
 * glyphs in a deliberately mixed order, call SortGlyphs with one criterion and compare the names
 * read back by index. Since a sort starts from the order left by the previous one, the sequence of
 * calls within a test matters. List tests work on glyph pointers instead and leave the font's own
 * order alone.
 */
#include "DocumentTestData.h"

#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <algorithm>

using namespace vt;
using namespace vt::test;

namespace {

QStringList NamesOf(const TFontContainer &aFont)
{
    QStringList names;
    for (int i = 0; i < aFont.Count(); ++i)
        names << aFont[i]->Name();
    return names;
}

} // namespace

TEST(GlyphOrder, SortKeys)
{
    TFontContainer font;
    font.BeginUpdate();
    // The leading number ranks the groups: 10 for .notdef and space, 20 for letters, 30 to 38 for
    // numbers, 90 for the rest. The unmapped a.sc is ranked through its base letter, while
    // "nothing" falls back to its glyph index, 8. Glyphs are added in the order of this table, so
    // font[i] belongs to cases[i].
    const struct {
        const char *name;
        QList<qint32> codepoints;
        const char *key;
    } cases[] = {
        {".notdef", {}, "10-1"},
        {"space", {0x20}, "10-4--0"},
        {"A", {0x41}, "20-latn-10--0-A"},
        {"a", {0x61}, "20-latn-11--0-a"},
        {"a.sc", {}, "20-latn-10-sc-1-A"},
        {"one", {0x31}, "30--0-1-num-10-000031"},
        {"onehalf", {0xBD}, "35--0-1-num-30-0007D0"},
        {"uni2461", {0x2461}, "38--0-1-num-40-000002"},
        {"nothing", {}, "90-000008"},
    };
    for (const auto &c : cases)
        AddMapped(font, c.name, c.codepoints);
    for (int i = 0; i < font.Count(); ++i)
        EXPECT_EQ(font.GetGlyphSortKey(font[i]), QString::fromLatin1(cases[i].key)) << cases[i].name;
    font.EndUpdate(false);
}

TEST(GlyphOrder, RecommendedAndCodePointOrders)
{
    TFontContainer font;
    font.BeginUpdate();
    AddMapped(font, "b", {0x62});
    AddMapped(font, "zz", {});
    AddMapped(font, "space", {0x20});
    AddMapped(font, "A", {0x41});
    AddMapped(font, "Aacute", {0xC1});
    AddMapped(font, "yy", {});
    AddMapped(font, "nonmarkingreturn", {0x0D});
    AddMapped(font, ".notdef", {});
    font.EndUpdate();

    // The unmapped zz and yy go last and keep their glyph order, zz before yy.
    font.SortGlyphs(gsbRecommended);
    EXPECT_EQ(NamesOf(font), QStringList({".notdef", "nonmarkingreturn", "space", "A", "Aacute", "b", "zz", "yy"}));
    // Aacute is 0xC1 and so moves behind b, 0x62. The three special glyphs stay in front in all
    // three orders, even when sorting by name.
    font.SortGlyphs(gsbCodepoint);
    EXPECT_EQ(NamesOf(font), QStringList({".notdef", "nonmarkingreturn", "space", "A", "b", "Aacute", "zz", "yy"}));
    // The stored index must follow the glyph to its new place.
    EXPECT_EQ(font[3]->GetGlyphIndex(), 3);
    font.SortGlyphs(gsbName);
    EXPECT_EQ(NamesOf(font), QStringList({".notdef", "nonmarkingreturn", "space", "A", "Aacute", "b", "yy", "zz"}));
}

// Glyphs whose first code point is no Unicode scalar value (a surrogate, or
// none) once made the comparison inconsistent; they now follow the
// characters, and equal characters keep their glyph order.
TEST(GlyphOrder, AlphanumericIsAStrictWeakOrder)
{
    TFontContainer font;
    font.BeginUpdate();
    AddMapped(font, ".notdef", {});
    AddMapped(font, "none1", {});
    AddMapped(font, "surrogate", {0xD800});
    AddMapped(font, "b", {0x62});
    AddMapped(font, "none2", {});
    AddMapped(font, "B", {0x42});
    AddMapped(font, "a", {0x61});
    AddMapped(font, "beyond", {0x110000});
    // Each third glyph gets a low surrogate, from 0xDC00 up to 0xDCC6 for i = 198, and the others
    // get no code point.
    for (int i = 0; i < 200; ++i)
        AddMapped(font, QStringLiteral("n%1").arg(i), i % 3 ? QList<qint32>{} : QList<qint32>{0xDC00 + i});
    font.EndUpdate();
    font.SortGlyphs(gsbAlphanumeric);
    const QStringList names = NamesOf(font);
    // none1 precedes surrogate in the font but is absent from the first eight names, so glyphs
    // without a code point come after those with an invalid one.
    EXPECT_EQ(names.mid(0, 8), QStringList({".notdef", "a", "b", "B", "surrogate", "beyond", "n0", "n3"}));
    EXPECT_EQ(names.indexOf("none1") + 1, names.indexOf("none2")) << "ties keep glyph order";
}

TEST(GlyphOrder, ReorderIndexPutsNamedGlyphsFirst)
{
    TFontContainer font;
    font.BeginUpdate();
    for (int i = 0; i < 9; ++i)
        font.AddGlyph(QString::number(i));
    font.EndUpdate();
    // Has to run before the index is set, so that the 0 written to glyph 7 is what the sort finds.
    // The other glyphs keep their order behind it.
    font.InitGlyphReordering();
    font[7]->fGlyphReorderIndex = 0;
    font.SortGlyphs(gsbGlyphReorderIndex);
    EXPECT_EQ(NamesOf(font), QStringList({"7", "0", "1", "2", "3", "4", "5", "6", "8"}));
}

TEST(GlyphOrder, GlyphListSetMembership)
{
    TFontContainer font;
    TGlyphListEx set;
    auto glyph = font.CreateTempGlyph();
    // The raw pointer is taken before the list receives the glyph, so the look-up below does not
    // depend on what is left in the smart pointer.
    TGlyphContainer *raw = glyph.get();
    EXPECT_TRUE(set.AddUnique(glyph));
    EXPECT_TRUE(set.ExistsEx(raw));
    auto again = std::unique_ptr<TGlyphContainer>(nullptr);
    TGlyphContainerList a{raw}, b;
    EXPECT_FALSE(a.Matches(b));
    b.AddUnique(raw);
    // Adding the same glyph twice must still leave b equal to a, which holds it once.
    b.AddUnique(raw);
    EXPECT_TRUE(a.Matches(b));
}

// Colour-layer glyphs without a code point follow the colour glyph they
// paint; a mapped layer glyph keeps its own place.
TEST(GlyphOrder, ColourLayersFollowTheirColourGlyph)
{
    TFontContainer font;
    font.BeginUpdate();
    AddMapped(font, ".notdef");
    TGlyphContainer *b = AddMapped(font, "B", {0x42});
    TGlyphContainer *layer1 = AddMapped(font, "A.layer1");
    AddMapped(font, "A.alt");
    TGlyphContainer *a = AddMapped(font, "A", {0x41});
    TGlyphContainer *layer0 = AddMapped(font, "A.layer0");
    TGlyphContainer *color = AddMapped(font, "A.color");
    TGlyphContainer *part = AddMapped(font, "Z.part");
    AddMapped(font, "Z", {0x5A});
    TGlyphContainer *zColor = AddMapped(font, "Z.color");
    // layer1 is listed first and also comes first in the font, yet the sorted order has layer0
    // before layer1. B is painted too but has its own code point, so it stays between A and Z.
    for (TGlyphContainer *l : {layer1, layer0, b})
        a->EditColorGlyphs().Add(l, 0);
    // Z.part is painted by both colour glyphs and lands after A's layers, not after Z. A.alt is no
    // layer and stays with the unmapped glyphs at the end.
    color->EditColorGlyphs().Add(part, 0);  // its base A is a colour glyph
    zColor->EditColorGlyphs().Add(part, 0); // its base Z is not
    font.EndUpdate();

    font.SortGlyphs(gsbRecommended);
    EXPECT_EQ(NamesOf(font), QStringList({".notdef", "A", "A.layer0", "A.layer1", "Z.part", "B", "Z", "A.alt",
                                          "A.color", "Z.color"}));
}

TEST(GlyphOrder, GlyphListSortsAndReferences)
{
    TFontContainer font;
    font.BeginUpdate();
    struct Case {
        const char *name;
        int width, bearings;
    };
    const Case cases[] = {{"a", 600, 50}, {"b", 800, 10}, {"c", 400, 30}, {"d", 800, 10}};
    TGlyphContainerList list;
    for (const Case &c : cases) {
        TGlyphContainer *g = AddMapped(font, c.name);
        // The last argument sets the bearings, and both bearing sorts below give the same order:
        // 10 for b and d, 30 for c, 50 for a.
        g->Layers().DefaultMaster()->AddMissingGlyphOutlines(c.width, 700, 20, c.bearings);
        list.push_back(g);
    }
    auto names = [](const TGlyphContainerList &aList) {
        QStringList result;
        for (const TGlyphContainer *g : aList)
            result << g->Name();
        return result;
    };
    list.SortByAdvanceWidth();
    EXPECT_EQ(names(list), QStringList({"c", "a", "b", "d"}));
    list.SortByLSB();
    EXPECT_EQ(names(list), QStringList({"b", "d", "c", "a"})) << "ties by glyph index";
    list.SortByRSB();
    EXPECT_EQ(names(list), QStringList({"b", "d", "c", "a"}));
    // Reversing gives a, c, d, b, so the name sort has real work to do.
    std::reverse(list.begin(), list.end());
    list.SortByGlyphName(font);
    EXPECT_EQ(names(list), QStringList({"a", "b", "c", "d"}));

    font[0]->fCodepoints.Add(0x3B1); // alpha
    EXPECT_EQ(list.ByScript(TagSignature('g', 'r', 'e', 'k')), 1);
    // The counter lives in the glyph and rises once per list entry, so one glyph listed twice
    // reaches 2.
    TGlyphContainerList twice{font[1], font[1]};
    EXPECT_FALSE(twice.IsReferenced());
    twice.ReferenceGlyphs();
    EXPECT_EQ(font[1]->fReferenceCounter, 2);
    EXPECT_TRUE(twice.IsReferenced());
    twice.ClearReferences();
    EXPECT_FALSE(twice.IsReferenced());
    font[0]->fCodepoints.Clear();
    font.EndUpdate(false);
}
