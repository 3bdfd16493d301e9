// Naming glyphs after the substitutions that produce them.
#include "DocumentTestData.h"

#include "document/GlyphNameData.h"

using namespace vt;
using namespace vt::test;

namespace {

// A font with the records needed for a naming run. Entries in data exist only for the cleared
// glyphs, so their indexes differ from glyph indexes: entry 0 may belong to glyph 6. The entries
// receive pointers to names and to glyphs, so data is declared last and is destroyed first.
struct TNameDataFont {
    TFontContainer font;
    TNewNames names;
    TGlyphNameList data;

    // Starts a run the way AutoNameGlyphs does: former names recorded, the
    // glyphs without a name of their own (here: named "?") cleared.
    void Start()
    {
        for (int i = 0; i < font.Count(); ++i) {
            // Every name is recorded before any clearing of that glyph, since a glyph that gets no
            // new name takes its former one back.
            names.AddFromGlyph(font[i]);
            if (font[i]->Name().startsWith(QLatin1Char('?'))) {
                font[i]->SetName(QString());
                data.push_back(std::make_unique<TGlyphNameData>(&names, font[i]));
            }
        }
    }
    TGlyphNameData &Data(int aIndex) { return *data.at(std::size_t(aIndex)); }
    // Finds glyphs by their present name. After Start the "?" glyphs have no name and must be
    // reached by index.
    TGlyphContainer *Glyph(const char *aName)
    {
        TGlyphContainer *glyph = nullptr;
        font.GlyphByName(QString::fromLatin1(aName), glyph);
        return glyph;
    }
};

} // namespace

TEST(GlyphNameData, NamesFromSingleSubstitutionsAndLigatures)
{
    // The font isn't initialized, so the first glyph added has index 0 and the numbers in the
    // comments below are glyph indexes.
    TNameDataFont f;
    f.font.BeginUpdate();
    AddMapped(f.font, "a", {0x61});
    AddMapped(f.font, "A", {0x41});
    AddMapped(f.font, "lam.init");
    AddMapped(f.font, "alef.fina");
    AddMapped(f.font, "beh.medi");
    AddMapped(f.font, "f-cy");
    AddMapped(f.font, "?smcp");     // 6: a through smcp
    AddMapped(f.font, "?c2sc");     // 7: A through c2sc
    AddMapped(f.font, "?rlig");     // 8: lam.init + alef.fina
    AddMapped(f.font, "?medfin");   // 9: beh.medi + alef.fina
    AddMapped(f.font, "?initmed");  // 10: lam.init + beh.medi
    AddMapped(f.font, "?plain");    // 11: a + A through liga
    AddMapped(f.font, "?script");   // 12: f-cy through salt
    AddMapped(f.font, "?chained");  // 13: glyph 6 (named in the first round) through ss01
    AddMapped(f.font, "?nothing");  // 14: no substitution
    f.Start();

    // The suffix belongs to the substitution added last, so the source has to be added before
    // SetSuffix is called.
    auto single = [&](int aData, TGlyphContainer *aSource, const char *aTag) {
        f.Data(aData).AddFromSingle(aSource);
        f.Data(aData).SetSuffix(QString::fromLatin1(aTag));
    };
    auto ligature = [&](int aData, TGlyphContainerList aSources, const char *aTag) {
        f.Data(aData).AddFromLigature(aSources);
        f.Data(aData).SetSuffix(QString::fromLatin1(aTag));
    };
    single(0, f.Glyph("a"), "smcp");
    single(1, f.Glyph("A"), "c2sc");
    // For joining forms the suffix follows from the outer ends, not from the feature tag: init
    // with fina gives isol, medi with fina gives fina, and init with medi gives init.
    ligature(2, {f.Glyph("lam.init"), f.Glyph("alef.fina")}, "rlig");
    ligature(3, {f.Glyph("beh.medi"), f.Glyph("alef.fina")}, "rlig");
    ligature(4, {f.Glyph("lam.init"), f.Glyph("beh.medi")}, "rlig");
    ligature(5, {f.Glyph("a"), f.Glyph("A")}, "liga");
    single(6, f.Glyph("f-cy"), "salt");
    // Glyph 6 has no name yet at this point, so this entry can be resolved only after entry 0 has
    // become "a.smcp". The result is then numbered "a.smcp.1" and doesn't take the tag ss01.
    single(7, f.font[6], "ss01"); // the source keeps its own suffix
    NameFromSubstitutions(f.font, f.names, f.data);

    const char *expected[] = {"a.smcp",   "a.c2sc", "lam_alef.isol", "beh_alef.fina", "lam_beh.init",
                              "a_A.liga", "f-cy.salt", "a.smcp.1"};
    // Entry i names glyph 6 + i, because the first six glyphs kept their names.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(f.font[6 + i]->Name(), expected[i]) << i;
    EXPECT_EQ(f.font[14]->Name(), "?nothing") << "the former name comes back";
    EXPECT_EQ(f.Data(8).ReboundStatus, rsRebound);
    EXPECT_EQ(f.Data(0).ReboundStatus, rsDone);
    EXPECT_TRUE(f.Data(7).GlyphNameGenerated) << "named once its source had a name";
    f.font.EndUpdate(false);
}

TEST(GlyphNameData, PreferredFeaturesAnswerFirst)
{
    // A lower number is preferred, so liga comes before locl, the stylistic sets follow, and aalt
    // is a last resort.
    EXPECT_EQ(FeatureTagPriority("liga"), 0);
    EXPECT_EQ(FeatureTagPriority("locl"), 23);
    EXPECT_EQ(FeatureTagPriority("ss01"), 100);
    EXPECT_EQ(FeatureTagPriority("aalt"), 10000);

    TNameDataFont f;
    f.font.BeginUpdate();
    AddMapped(f.font, "a", {0x61});
    AddMapped(f.font, "b", {0x62});
    AddMapped(f.font, "?x");
    f.Start();
    TGlyphNameData &data = f.Data(0);
    for (const char *tag : {"aalt", "ss02", "salt", "ss01"}) {
        // Only salt is given b as its source; the other tags get a. The final name therefore shows
        // which substitution was chosen, not just which suffix.
        data.AddFromSingle(f.Glyph(*tag == 's' && tag[1] == 'a' ? "b" : "a"));
        data.SetSuffix(QString::fromLatin1(tag));
    }
    data.SortByPreferredPrefix();
    QStringList order;
    for (int i = 0; i < data.Count(); ++i)
        order << data.Items(i).Suffix;
    // The entries were added with aalt first and ss02 before ss01, so the sort has to move them.
    EXPECT_EQ(order, QStringList({"salt", "ss01", "ss02", "aalt"}));
    NameFromSubstitutions(f.font, f.names, f.data);
    EXPECT_EQ(f.font[2]->Name(), "b.salt");
    f.font.EndUpdate(false);
}

TEST(GlyphNameData, InvalidSources)
{
    TNameDataFont f;
    f.font.BeginUpdate();
    AddMapped(f.font, "a", {0x61});
    AddMapped(f.font, ".notdef");
    // No name here starts with "?", so this records the names and creates no entries. The
    // substitutions below are evaluated directly.
    f.Start();
    TGNDSubst noBase;
    noBase.Glyphs = {f.font[1]};
    EXPECT_FALSE(noBase.NameFromSingle().Valid) << ".notdef has no base";
    TGNDSubst two;
    // A single substitution needs exactly one source and a ligature more than one. The same glyph
    // twice counts as two.
    two.Glyphs = {f.font[0], f.font[0]};
    EXPECT_FALSE(two.NameFromSingle().Valid);
    EXPECT_TRUE(two.NameFromLigature().Valid);
    TGNDSubst one;
    one.Glyphs = {f.font[0]};
    EXPECT_FALSE(one.NameFromLigature().Valid);
    TGNDSubst broken;
    // One source without a base name is enough to make the whole ligature name invalid.
    broken.Glyphs = {f.font[0], f.font[1]};
    EXPECT_FALSE(broken.NameFromLigature().Valid);
    f.font.EndUpdate(false);
}
