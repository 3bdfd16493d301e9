#include "DocumentTestData.h"

#include "document/ComplexGlyphName.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"

using namespace vt;
using namespace vt::test;

namespace {

const bool registered = (EnsureReferenceData(), true);

} // namespace

TEST(GlyphNames, ParsingAName)
{
    const TComplexGlyphName name("f_f_i-ar.init.ss01");
    EXPECT_EQ(name.Ligatures(), QStringList({"f", "f", "i"}));
    EXPECT_EQ(name.Script(), "ar");
    EXPECT_EQ(name.SuffixList(), QStringList({"init", "ss01"}));
    EXPECT_EQ(name.GlyphName(), "f_f_i-ar.init.ss01");
    EXPECT_TRUE(TComplexGlyphName("_part").Ligatures().isEmpty());
    EXPECT_TRUE(TComplexGlyphName(".notdef").Ligatures().isEmpty());
    EXPECT_TRUE(TComplexGlyphName("a.sc").HasCapSuffix());
}

TEST(GlyphNames, UniqueNames)
{
    TUniqueNameList list;
    EXPECT_EQ(list.ForceUniqueName("a"), "a");
    EXPECT_EQ(list.ForceUniqueName("a"), "a.1");
    EXPECT_EQ(list.ForceUniqueName("a"), "a.2");
    const QString long63(63, QLatin1Char('x'));
    list.ForceUniqueName(long63);
    const QString cut = list.ForceUniqueName(long63);
    EXPECT_EQ(cut, QString(61, QLatin1Char('x')) + ".1");

    TFontContainer font;
    font.BeginUpdate();
    font.AddGlyph("a");
    TGlyphContainer *other = font.AddGlyph("b");
    for (int i = 0; i < 6; ++i)
        font.AddGlyph("x");
    EXPECT_EQ(font.ForceUniqueGlyphName(other, "a"), "a.001");
    font.AddGlyph("a.001");
    EXPECT_EQ(font.ForceUniqueGlyphName(other, "a.001"), "a.002");
    EXPECT_EQ(font.ForceUniqueGlyphName(font[7], ""), "Glyph.007");
    EXPECT_EQ(font.ForceUniqueGlyphName(other, "b"), "b") << "the glyph itself does not count";
    font.EndUpdate(false);
}

TEST(GlyphNames, SetNameCutsAtLineBreaks)
{
    TFontContainer font;
    font.BeginUpdate();
    TGlyphContainer *glyph = font.AddGlyph("x");
    glyph->ResetStates();
    glyph->SetName(QStringLiteral("a\r\nb"));
    EXPECT_EQ(glyph->Name(), "a");
    EXPECT_TRUE(glyph->fStates.Contains(gsPropertyChanged));
    glyph->ResetStates();
    glyph->SetName("a");
    EXPECT_FALSE(glyph->fStates.Contains(gsPropertyChanged));
    font.EndUpdate(false);
}

TEST(GlyphNames, PreferredCodePoint)
{
    const struct {
        QList<int> codepoints;
        int preferred;
    } cases[] = {{{0xE001, 0x41}, 0x41}, {{0xE001, 0xE005}, 0xE005}, {{5, 9, 13}, 9}, {{3, 5}, 5}, {{}, -1}};
    TFontContainer font;
    font.BeginUpdate();
    TGlyphContainer *glyph = font.AddGlyph("g");
    for (const auto &c : cases) {
        glyph->fCodepoints.Clear();
        for (int cp : c.codepoints)
            glyph->fCodepoints.Add(cp);
        EXPECT_EQ(glyph->PreferredCodePoint(), c.preferred);
    }
    glyph->fCodepoints.Clear();
    glyph->fCodepoints.Add(0xE001);
    glyph->fCodepoints.Add(0x41);
    glyph->PreferredCodePoint();
    EXPECT_EQ(glyph->fCodepoints.Values(), QList<int>({0x41, 0xE001})) << "left sorted";
    font.EndUpdate(false);
}

TEST(GlyphNames, ProductionNames)
{
    TFontContainer font;
    font.BeginUpdate();
    AddMapped(font, "eacute", {0xE9});
    AddMapped(font, "smile", {0x1F600});
    TGlyphContainer *pua = AddMapped(font, "private", {0xE000});
    AddMapped(font, "f", {0x66});
    AddMapped(font, "i", {0x69});
    AddMapped(font, "A", {0x41});
    AddMapped(font, "acutecomb", {0x301});
    TGlyphContainer *ligature = font.AddGlyph("f_f_i");
    TGlyphContainer *composite = font.AddGlyph("Aacute.x");
    for (const char *name : {"A", "acutecomb"}) {
        TGlyphContainer *component = nullptr;
        font.GlyphByName(name, component);
        composite->MainOutline()->Elements().AddComponent()->Component().SetGlyph(component);
    }
    TGlyphContainer *single = font.AddGlyph("Aalt.x");
    single->MainOutline()->Elements().AddComponent()->Component().SetGlyph(font[5]);
    TGlyphContainer *empty = font.AddGlyph("");

    EXPECT_EQ(font[0]->ReleaseName(), "eacute") << "the glyph-name list's entry";
    EXPECT_EQ(font[1]->ReleaseName(), "u1F600");
    EXPECT_EQ(pua->ReleaseName(), "private");
    EXPECT_EQ(ligature->ReleaseName(), "f_f_i");
    EXPECT_EQ(composite->ReleaseNameFromComponents(), "uni00410301");
    EXPECT_EQ(single->ReleaseNameFromComponents(), "u0041.alt");
    EXPECT_EQ(single->ReleaseName(), "Aalt.x") << "the shorter current name wins";
    EXPECT_EQ(empty->ReleaseName(), "");

    font.ForceValidPostScriptNames(false);
    EXPECT_EQ(empty->Name(), "_1");
    font.EndUpdate(false);
}

TEST(GlyphNames, PostScriptNamesAreMadeUnique)
{
    TFontContainer font;
    font.BeginUpdate();
    font.AddGlyph("a");
    font.AddGlyph("a");
    font.ForceValidPostScriptNames(true);
    EXPECT_EQ(font[0]->Name(), "a");
    EXPECT_EQ(font[1]->Name(), "a.1");
    font.EndUpdate(false);
}

TEST(GlyphNames, AutoNamingFollowsTheMappedBase)
{
    TFontContainer font;
    font.BeginUpdate();
    font.AddGlyph(".notdef");
    AddMapped(font, "uni0041", {0x41});
    font.AddGlyph("uni0041.sc");
    font.AddGlyph("mystery");
    font.AddGlyph("mystery");
    font.AutoNameGlyphs();
    QStringList names;
    for (int i = 0; i < font.Count(); ++i)
        names << font[i]->Name();
    EXPECT_EQ(names, QStringList({".notdef", "A", "A.sc", "mystery", "mystery.1"}));
    font.EndUpdate(false);
}
