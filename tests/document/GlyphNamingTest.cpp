/*
 * Checks how glyph names are parsed, made unique, derived from code points, components or layout
 * substitutions, and looked up. Name strings are tested directly through the name classes, while
 * naming that depends on other glyphs runs on a small font built in memory. In those tests glyphs
 * are added in a fixed order, one naming call is made, and the resulting names are read back. Many
 * expectations depend on insertion order, because glyphs are addressed by index and a clash is
 * settled between earlier and later glyphs. The fonts are filled between BeginUpdate and
 * EndUpdate(false).
 */
#include "DocumentTestData.h"

#include "document/ComplexGlyphName.h"
#include "document/OpenTypeScripts.h"
#include "layout/GSUBLigature.h"
#include "layout/GSUBSingle.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/outlines/CompositeMember.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"

using namespace vt;
using namespace vt::test;

TEST(GlyphNames, ParsingAName)
{
    // Underscores separate the ligature parts, the hyphen starts the script and each dot starts a
    // suffix, so this name gives f, f, i, then ar, then init and ss01. A leading underscore or dot
    // yields no ligature parts at all.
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
    // The list remembers the names it has given out, so asking three times for "a" gives a, a.1
    // and a.2.
    TUniqueNameList list;
    EXPECT_EQ(list.ForceUniqueName("a"), "a");
    EXPECT_EQ(list.ForceUniqueName("a"), "a.1");
    EXPECT_EQ(list.ForceUniqueName("a"), "a.2");
    const QString long63(63, QLatin1Char('x'));
    list.ForceUniqueName(long63);
    // The number must not make the name longer than 63 characters: two of the x's give way to
    // ".1", and 61 + 2 is 63 again.
    const QString cut = list.ForceUniqueName(long63);
    EXPECT_EQ(cut, QString(61, QLatin1Char('x')) + ".1");

    TFontContainer font;
    font.BeginUpdate();
    font.AddGlyph("a");
    TGlyphContainer *other = font.AddGlyph("b");
    // Six more glyphs fill indexes 2 to 7, so that font[7] exists below and its empty name can
    // become Glyph.007, after its index.
    for (int i = 0; i < 6; ++i)
        font.AddGlyph("x");
    // The font numbers clashes with three digits, unlike the list above. A name that already ends
    // in such a number is counted on, so a taken a.001 leads to a.002 and not to a second suffix.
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
    // The states are cleared first so that gsPropertyChanged can only come from the SetName call
    // that follows. After the second reset, setting the same name again must leave the flag unset.
    glyph->ResetStates();
    glyph->SetName(QStringLiteral("a\r\nb"));
    EXPECT_EQ(glyph->Name(), "a");
    EXPECT_TRUE(glyph->fStates.Contains(gsPropertyChanged));
    glyph->ResetStates();
    glyph->SetName("a");
    EXPECT_FALSE(glyph->fStates.Contains(gsPropertyChanged));
    // The first null, line feed or carriage return ends the name, whichever
    // comes first.
    const struct {
        QString given;
        QString kept;
    } cases[] = {
        {QStringLiteral("ab\ncd\rx"), QStringLiteral("ab")},
        {QStringLiteral("ab\rcd\nx"), QStringLiteral("ab")},
        {QString(QStringLiteral("abc\nd")).replace(1, 1, QChar(0)), QStringLiteral("a")},
        {QStringLiteral("\nabc"), QString()},
        {QStringLiteral("plain.name"), QStringLiteral("plain.name")},
    };
    // In the third case replace() puts a null at position 1, ahead of the line feed at position 3,
    // so only "a" is kept. A break at position 0 leaves an empty name.
    for (const auto &c : cases) {
        glyph->SetName(c.given);
        EXPECT_EQ(glyph->Name(), c.kept) << c.given.toStdString();
    }
    font.EndUpdate(false);
}

TEST(GlyphNames, PreferredCodePoint)
{
    // A private-use value yields to an ordinary one, and an empty list gives -1. The other three
    // results are the entries at index count / 2 of the sorted list: 3 / 2 is 1, which picks 9
    // from 5, 9, 13.
    const struct {
        QList<int> codepoints;
        int preferred;
    } cases[] = {{{0xE001, 0x41}, 0x41}, {{0xE001, 0xE005}, 0xE005}, {{5, 9, 13}, 9}, {{3, 5}, 5}, {{}, -1}};
    TFontContainer font;
    font.BeginUpdate();
    TGlyphContainer *glyph = font.AddGlyph("g");
    for (const auto &c : cases) {
        // One glyph serves all cases, so the code points of the previous case have to go first.
        glyph->fCodepoints.Clear();
        for (int cp : c.codepoints)
            glyph->fCodepoints.Add(cp);
        EXPECT_EQ(glyph->PreferredCodePoint(), c.preferred);
    }
    glyph->fCodepoints.Clear();
    glyph->fCodepoints.Add(0xE001);
    glyph->fCodepoints.Add(0x41);
    // Called for its side effect only: the values were added in descending order, and the call
    // reorders the stored list itself.
    glyph->PreferredCodePoint();
    EXPECT_EQ(glyph->fCodepoints.Values(), QList<int>({0x41, 0xE001})) << "left sorted";
    font.EndUpdate(false);
}

TEST(GlyphNames, ProductionNames)
{
    TFontContainer font;
    font.BeginUpdate();
    // The order of these calls matters, since glyphs are fetched by index further down: eacute is
    // 0, smile is 1 and A is 5.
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
    // A single component, the glyph A at index 5, where the composite above has two.
    single->MainOutline()->Elements().AddComponent()->Component().SetGlyph(font[5]);
    TGlyphContainer *empty = font.AddGlyph("");

    EXPECT_EQ(font[0]->ReleaseName(), "eacute") << "the glyph-name list's entry";
    // 0x1F600 needs five hexadecimal digits, so the name takes the u prefix. The private-use glyph
    // keeps its current name instead of getting one made from its code point.
    EXPECT_EQ(font[1]->ReleaseName(), "u1F600");
    EXPECT_EQ(pua->ReleaseName(), "private");
    EXPECT_EQ(ligature->ReleaseName(), "f_f_i");
    // Two components give uni followed by four digits for each in component order, 0041 and 0301.
    // One component gives u0041 with .alt added, which at nine characters loses to the six of
    // Aalt.x.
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
    // The first glyph of a name keeps it, and the later one takes the number.
    font.ForceValidPostScriptNames(true);
    EXPECT_EQ(font[0]->Name(), "a");
    EXPECT_EQ(font[1]->Name(), "a.1");
    font.EndUpdate(false);
}

TEST(GlyphNames, LookUpsByNameAnswerAlikeThroughTheNameIndex)
{
    // The index holds the first glyph of each name; a glyph looking up its
    // own name must still get the next glyph of that name, as the walk gives.
    TFontContainer font;
    font.BeginUpdate();
    font.AddGlyph("x");
    font.AddGlyph("dup");
    AddMapped(font, "dup", {0x41});
    font.AddGlyph("dup");
    font.AddGlyph("y");
    // The null entry stands for a look-up that no glyph asks for. With the three dup glyphs at
    // indexes 1 to 3 as askers, the exclusion of the asker is tried at the first, a middle and the
    // last place.
    QList<const TGlyphContainer *> askers{nullptr};
    for (int i = 0; i < font.Count(); ++i)
        askers << font[i];
    for (const TGlyphContainer *asker : askers)
        for (const QString name : {"x", "dup", " dup ", "y", "z", ""}) {
            // Both results start as null for each name, so nothing found in an earlier round can
            // hide a difference. Only agreement is checked here, not which glyph is right for
            // names such as " dup " or the empty one.
            TGlyphContainer *walked = nullptr;
            TGlyphContainer *indexed = nullptr;
            const bool byWalk = font.GlyphByNameEx(name, asker, walked);
            // The index exists only around the second look-up, which leaves the first one to walk
            // the glyphs.
            font.BeginFastGlyphNameSearch();
            const bool byIndex = font.GlyphByNameEx(name, asker, indexed);
            font.EndFastGlyphNameSearch();
            const int at = asker ? asker->GetGlyphIndex() : -1;
            EXPECT_EQ(byWalk, byIndex) << name.toStdString() << " asked by " << at;
            EXPECT_EQ(walked, indexed) << name.toStdString() << " asked by " << at;
        }
    font.EndUpdate(false);
}

TEST(GlyphNames, PostScriptNamesFollowALaterGlyphOfTheSameName)
{
    TFontContainer font;
    font.BeginUpdate();
    font.AddGlyph("dup");
    AddMapped(font, "dup", {0x41});
    font.ForceValidPostScriptNames(false);
    // Glyph 0 has no code point, but a look-up of its name finds glyph 1, mapped to 0x41, and so
    // it becomes A. Glyph 1 then wants the same name and has to take A.1.
    EXPECT_EQ(font[0]->Name(), "A") << "named after the mapped glyph its name names";
    EXPECT_EQ(font[1]->Name(), "A.1");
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
    // uni0041 is renamed from its code point, and uni0041.sc follows its base while keeping the
    // suffix. The two mystery glyphs have no source, so they keep their name apart from the number
    // that separates them.
    EXPECT_EQ(names, QStringList({".notdef", "A", "A.sc", "mystery", "mystery.1"}));
    font.EndUpdate(false);
}

// Unnamed glyphs the layout model makes from others are named after their
// sources and the preferred tag of the features applying the substitution.
TEST(GlyphNames, AutoNamingTakesSourcesFromTheFeatureSet)
{
    TFontContainer font;
    font.BeginUpdate();
    font.AddGlyph(".notdef");
    const int a = AddMapped(font, "a", {0x61})->GetGlyphIndex();
    const int f = AddMapped(font, "f", {0x66})->GetGlyphIndex();
    const int i = AddMapped(font, "i", {0x69})->GetGlyphIndex();
    const int small = font.AddGlyph("mystery")->GetGlyphIndex();
    const int ligature = font.AddGlyph("enigma")->GetGlyphIndex();
    TOpenTypeFeatureSet &set = font.GetFeatureSet();
    TAbstractFeatureSetLookup *single = set.AddLookup(11);
    // The static_cast is unchecked, so the number given to AddLookup and the subtable class named
    // here must belong together. The same holds for the ligature lookup below.
    static_cast<TGSUBSingleLookupSub *>(single->AddSubTable())->AddPair(a, small);
    // Both features apply the same lookup, and ss02 is added first. The expected a.smcp therefore
    // shows that the tag is chosen by preference and not by order.
    for (const char *tag : {"ss02", "smcp"})
        set.AddFeature(TagSignature(tag[0], tag[1], tag[2], tag[3]))->Lookups().Add(single);
    TAbstractFeatureSetLookup *ligatures = set.AddLookup(14);
    auto item = std::make_unique<TGSUBSimpleItem>(&set);
    item->Input().Add(set.GlyphClasses().ForceByGlyphId(f));
    item->Input().Add(set.GlyphClasses().ForceByGlyphId(i));
    item->Output().Add(set.GlyphClasses().ForceByGlyphId(ligature));
    // The item must be complete before this line, because the move hands it to the subtable and
    // leaves the local pointer null.
    static_cast<TGSUBLigatureLookupSub *>(ligatures->AddSubTable())->Items().Add(std::move(item));
    set.AddFeature(TagSignature('l', 'i', 'g', 'a'))->Lookups().Add(ligatures);
    font.AutoNameGlyphs();
    EXPECT_EQ(font[small]->Name(), "a.smcp");
    EXPECT_EQ(font[ligature]->Name(), "f_i.liga");
    font.EndUpdate(false);
}

TEST(GlyphNames, ExpandingRaisingAndJoiningNames)
{
    struct Case {
        const char *name;
        bool expands;
        const char *expanded;
    };
    // Eight digits after uni are read as two values, 0041 and 0042, giving A_B with the suffix
    // kept. The result can be true without any change, as for f_f_i, so it does not tell whether
    // the name differs.
    const Case expand[] = {
        {"uni00410042.sc", true, "A_B.sc"},
        {"f_f_i", true, "f_f_i"},
        {"u1F600", true, "grinningface"},
        {"foo_bar", false, "foo_bar"},
    };
    for (const Case &c : expand) {
        TComplexGlyphName name(c.name);
        EXPECT_EQ(name.ExpandLigatures(), c.expands) << c.name;
        EXPECT_EQ(name.GlyphName(), c.expanded) << c.name;
    }

    // Only the first part is raised, so a_b becomes A_b. For i.dotaccent the suffix is merged into
    // the capital's own name, and a name that is already upper case returns false.
    TComplexGlyphName lower("a_b.sc");
    EXPECT_TRUE(lower.ToUpperCase());
    EXPECT_EQ(lower.GlyphName(), "A_b.sc");
    TComplexGlyphName dotted("i.dotaccent");
    EXPECT_TRUE(dotted.ToUpperCase());
    EXPECT_EQ(dotted.GlyphName(), "Idotaccent");
    TComplexGlyphName upper("A");
    EXPECT_FALSE(upper.ToUpperCase());

    // Joining appends the ligature part, takes over the script and keeps the shared suffix sc
    // once. A second script, he against ar, makes the call fail and must leave the name as it was.
    TComplexGlyphName joined("f.sc");
    EXPECT_TRUE(joined.AddGlyph("i-ar.sc.alt"));
    EXPECT_EQ(joined.GlyphName(), "f_i-ar.sc.alt");
    EXPECT_FALSE(joined.AddGlyph("l-he"));
    EXPECT_EQ(joined.GlyphName(), "f_i-ar.sc.alt");
}

TEST(GlyphNames, LanguagesOfLoclSuffixes)
{
    EXPECT_EQ(TLoclSuffix("loclTRK_AZE").Languages(), QStringList({"TRK", "AZE"}));
    EXPECT_TRUE(TLoclSuffix("ss01").Languages().isEmpty());
    // Tags have four characters, so three-letter language tags are padded with a blank.
    EXPECT_EQ(ScriptOfLanguageTag(TagSignature('S', 'R', 'B', ' ')), TagSignature('c', 'y', 'r', 'l'));
    EXPECT_EQ(ScriptOfLanguageTag(TagSignature('E', 'N', 'G', ' ')), TagSignature('l', 'a', 't', 'n'));
    EXPECT_EQ(ScriptOfLanguageTag(TagSignature('K', 'O', 'N', '0')), TagSignature('l', 'a', 't', 'n'));
    EXPECT_EQ(ScriptOfLanguageTag(TagSignature('J', 'A', 'N', ' ')), 4u);
}

TEST(GlyphNames, CaseInfoOfANameAndValidNames)
{
    TFontContainer font;
    font.BeginUpdate();
    for (auto [name, cp] : {std::pair{"A", 0x41}, {"B", 0x42}, {"a", 0x61}, {"b", 0x62}})
        AddMapped(font, QString::fromLatin1(name), {cp});
    TGlyphNameExtendedInfo info = font.GetGlyphNameInfo("A_B.sc");
    EXPECT_EQ(info.GNCase, gncUpper);
    EXPECT_EQ(info.GNOtherCase, "a_b.sc");
    EXPECT_EQ(info.Members, 2);
    // The case of each part is swapped by itself: a becomes A and B becomes b. The font has no
    // glyph for x, and that part stays as it is.
    info = font.GetGlyphNameInfo("a_B_x");
    EXPECT_EQ(info.GNCase, gncMixed);
    EXPECT_EQ(info.GNOtherCase, "A_b_x");

    // Unmapped glyphs yield to mapped ones; names are made PostScript-valid.
    font.AddGlyph("b");
    font.AddGlyph("a (1)");
    font.AddGlyph("");
    // Moves the unmapped b in front of everything. It still ends as b.1, so the mapped b wins by
    // its code point and not by its position. The blank and brackets drop out of "a (1)", and the
    // empty name becomes Glyph.006 after its index.
    font.MoveGlyph(4, 0);
    font.ForceValidNames();
    QStringList names;
    for (int i = 0; i < font.Count(); ++i)
        names << font[i]->Name();
    EXPECT_EQ(names, QStringList({"b.1", "A", "B", "a", "b", "a1", "Glyph.006"}));
    font.EndUpdate(false);
}

TEST(GlyphNames, ScriptsCountedPerGlyph)
{
    TFontContainer font;
    font.BeginUpdate();
    AddMapped(font, "A", {0x41});
    AddMapped(font, "alpha", {0x3B1});
    AddMapped(font, "B", {0x42});
    const TOpenTypeScripts scripts(font);
    // The count has to hold before the items are read by index. Greek comes first although A was
    // added before alpha, so the items are not in order of first appearance.
    ASSERT_EQ(scripts.Count(), 2);
    EXPECT_EQ(scripts.Items(0).fOpenTypeScriptEnum, TagSignature('g', 'r', 'e', 'k'));
    EXPECT_EQ(scripts.Items(1).fGlyphCount, 2);
    font.EndUpdate(false);
}

// An unnamed composite is named after its components, each by the default
// name of its code point; components whose script parts differ give no name.
TEST(GlyphNames, UnnamedCompositesAreNamedAfterTheirComponents)
{
    TFontContainer font;
    font.BeginUpdate();
    AddMapped(font, "A", {0x41});
    AddMapped(font, "uni0301", {0x301});
    AddMapped(font, "f", {0x66});
    AddMapped(font, "i", {0x69});
    font.AddGlyph("alef-ar");
    font.AddGlyph("alef-hb");
    const struct {
        QStringList components;
        const char *expected;
    } cases[] = {
        {{"A", "uni0301"}, "A_acutecomb"},
        {{"f", "f", "i"}, "f_f_i"},
        {{"alef-ar", "alef-hb"}, ""},
        {{}, ""},
    };
    for (const auto &c : cases) {
        TGlyphContainer *composite = font.AddGlyph("");
        for (const QString &name : c.components) {
            TGlyphContainer *component = nullptr;
            // Stops at once if a component is missing, so that a null glyph is never set in the
            // composite.
            ASSERT_TRUE(font.GlyphByName(name, component)) << name.toStdString();
            composite->MainOutline()->Elements().AddComponent()->Component().SetGlyph(component);
        }
        EXPECT_EQ(font.GenerateGlyphNameBasicCo(composite->GlyphIndex()), c.expected)
            << c.components.join(u'+').toStdString();
    }
    font.EndUpdate(false);
}
