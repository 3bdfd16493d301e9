// The feature builder's operations on small fonts of named and mapped
// glyphs: the lookups they make, their items, where they are registered,
// and what they leave alone.
#include "document/DocumentTestData.h"
#include "document/GlyphContainer.h"
#include "document/TrueTypeFontManager.h"
#include "featurecode/builder/OpenTypeFeatureBuilder.h"
#include "layout/GPOSCursive.h"
#include "layout/GPOSSingle.h"
#include "layout/GlyphAnchors.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/OpenTypeTags.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// The array of 5 is four characters and the closing null, so a tag of another length does not
// compile and short ones need their spaces, as in "TRK ". A tag held in a char pointer has to go
// through TagSignature() directly.
constexpr quint32 Tag(const char (&aText)[5]) { return TagSignature(aText[0], aText[1], aText[2], aText[3]); }

// Glyphs by name, each "name=XXXX" mapped to the hexadecimal code point.
struct TBuilderFont {
    // Declared before the reference below, which is bound to the container this manager hands out.
    TTrueTypeFontManager manager;
    TFontContainer &font;

    explicit TBuilderFont(const QStringList &aGlyphs) : font(manager.FontContainer())
    {
        font.BeginUpdate();
        for (const QString &entry : aGlyphs) {
            // "A=0041" gives two parts and the code point 0x41. "A.sc" gives one part, and the
            // glyph is added without a code point. Glyph indexes follow the order of the entries.
            const QStringList parts = entry.split(u'=');
            QList<qint32> codePoints;
            if (parts.size() == 2)
                codePoints << qint32(parts[1].toUInt(nullptr, 16));
            AddMapped(font, parts[0], codePoints);
        }
        font.EndUpdate();
    }
    TOpenTypeFeatureSet &Set() { return font.GetFeatureSet(); }
    TAbstractFeatureSetLookup *Lookup(const char *aName) { return Set().Lookups().FindByName(QLatin1String(aName)); }
    QString Name(int aGlyph) const { return font[aGlyph]->Name(); }

    // The lookup names in list order.
    QString LookupNames()
    {
        QStringList names;
        for (const auto &lookup : Set().Lookups())
            names << lookup->Name();
        return names.join(u' ');
    }
    // "in > out" per item, inputs and outputs by glyph name.
    QString Items(const char *aLookup)
    {
        TAbstractFeatureSetLookup *lookup = Lookup(aLookup);
        if (!lookup)
            return QStringLiteral("<none>");
        // The cast below is unchecked, so pass simple GSUB lookups only; positioning lookups have
        // other item types. Each input or output position shows the primary glyph of its class, so
        // further glyphs of a class would not appear in the text.
        QStringList items;
        for (const auto &sub : lookup->SubTables())
            for (const auto &item : static_cast<TAbstractGSUBSimpleLookupSub *>(sub.get())->Items()) {
                QStringList in, out;
                for (int i = 0; i < item->Input().Count(); ++i)
                    in << Name(item->Input()[i]->GetPrimaryGlyphIndex());
                for (int i = 0; i < item->Output().Count(); ++i)
                    out << Name(item->Output()[i]->GetPrimaryGlyphIndex());
                items << in.join(u' ') + QStringLiteral(" > ") + out.join(u' ');
            }
        return items.join(QStringLiteral(", "));
    }
    // The lookups of the language's feature of the tag; "-" without one.
    QString FeatureLookups(quint32 aScript, quint32 aLanguage, quint32 aFeature)
    {
        // A language tag of 0 stands for the script's default language. A missing script, language
        // or feature each ends in "-", while a feature that is there but has no lookups gives an
        // empty string.
        TOpenTypeFeatureScript *script = Set().Scripts().FindByTag(aScript);
        TOpenTypeFeatureLanguage *language =
            !script ? nullptr : aLanguage == 0 ? script->DefaultLanguage() : script->Languages().FindByTag(aLanguage);
        TOpenTypeFeature *feature = language ? language->Features().FindByTag(aFeature) : nullptr;
        if (!feature)
            return QStringLiteral("-");
        QStringList names;
        for (int i = 0; i < feature->Lookups().Count(); ++i)
            names << feature->Lookups()[i]->Name();
        return names.join(u' ');
    }
};

// The base font of most tests: .notdef at index 0, A to Z at 1 to 26 and a to z at 27 to 52, each
// mapped to its ASCII code, so 'A' becomes "A=0041". Tests append their variant glyphs after
// these.
QStringList Latin()
{
    QStringList glyphs{QStringLiteral(".notdef")};
    for (char c = 'A'; c <= 'Z'; ++c)
        glyphs << QStringLiteral("%1=%2").arg(QChar(c)).arg(int(c), 4, 16, QLatin1Char('0'));
    for (char c = 'a'; c <= 'z'; ++c)
        glyphs << QStringLiteral("%1=%2").arg(QChar(c)).arg(int(c), 4, 16, QLatin1Char('0'));
    return glyphs;
}

// The number of variants decides the lookup: A has one and goes to the substitutes, a has two and
// goes to the alternates. The glyph nocode has a variant but no code point, and gets no item in
// either.
TEST(FeatureBuilderTest, AaltPutsSingleVariantsApartFromAlternates)
{
    TBuilderFont f(Latin() << QStringLiteral("A.sc") << QStringLiteral("a.alt1") << QStringLiteral("a.alt2")
                           << QStringLiteral("nocode") << QStringLiteral("nocode.alt"));
    TOpenTypeFeatureBuilder(f.font).AddAalt();
    EXPECT_EQ(f.Items("latn_aalt_substitutes"), QStringLiteral("A > A.sc"));
    EXPECT_EQ(f.Items("latn_aalt_alternates"), QStringLiteral("a > a.alt1 a.alt2"));
    // Both lookups hang on the same feature, the substitutes first.
    EXPECT_EQ(f.FeatureLookups(Tag("latn"), 0, Tag("aalt")),
              QStringLiteral("latn_aalt_substitutes latn_aalt_alternates"));
}

// Both a.sc and A.sc could serve capital A, and a.sc is taken. Letters without a small cap, such
// as B, make no item. One small cap may serve two letters: i and idotless both lead to i.sc.
TEST(FeatureBuilderTest, CapitalsTakeTheLowercaseSmallCapFirstAndOneExtraLetter)
{
    TBuilderFont f(Latin() << QStringLiteral("a.sc") << QStringLiteral("A.sc") << QStringLiteral("i.sc")
                           << QStringLiteral("idotless=0131") << QStringLiteral("sigma-grek=03C3")
                           << QStringLiteral("sigma-grek.sc") << QStringLiteral("finalsigma-grek=03C2"));
    TOpenTypeFeatureBuilder builder(f.font);
    builder.AddCapitals(Tag("c2sc"));
    builder.AddCapitals(Tag("smcp"));
    EXPECT_EQ(f.Items("latn_c2sc"), QStringLiteral("A > a.sc, I > i.sc"));
    // Dotless i comes first in pair order: final sigma gets no pair.
    EXPECT_EQ(f.Items("latn_smcp"), QStringLiteral("a > a.sc, i > i.sc, idotless > i.sc, sigma-grek > sigma-grek.sc"));
    EXPECT_EQ(f.FeatureLookups(Tag("latn"), 0, Tag("smcp")), QStringLiteral("latn_smcp"));
}

// The factor gives the whole extra width, half of which goes before the glyph as placement. Kind 0
// takes it from the advance: 600 * 0.05 = 30, so placement 15 and advance 30. Kind 1 takes it from
// the em: 1000 * 0.05 = 50, so 25 and 50.
TEST(FeatureBuilderTest, CapitalSpacingByAdvanceOrByEm)
{
    const struct {
        int kind;
        double factor;
        int placement;
    } cases[] = {{0, 0.05, 15}, {1, 0.05, 25}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        TBuilderFont f({QStringLiteral(".notdef"), QStringLiteral("A=0041"), QStringLiteral("a=0061")});
        // The em has to differ from the advance of 600, or both kinds would give the same numbers.
        f.font.fGlobalMetrics.SetUnitsPerEm(1000);
        for (int g = 0; g < f.font.Count(); ++g)
            f.font[g]->Layers().DefaultMaster()->Metrics().InitAW(600);
        TOpenTypeFeatureBuilder(f.font).AddCapitalSpacing(c.kind, c.factor);
        TAbstractFeatureSetLookup *lookup = f.Lookup("latn_cpsp");
        ASSERT_TRUE(lookup);
        const auto &items = static_cast<TGPOSSingleLookupSub *>(lookup->SubTables()[0])->Items();
        // The font also has a lowercase a; a single item shows that it gets no spacing.
        ASSERT_EQ(items.Count(), 1);
        EXPECT_EQ(f.Name(items[0]->GlyphClass()->GetPrimaryGlyphIndex()), QStringLiteral("A"));
        const TOTGPOSValue &value = items[0]->Layers().DefaultMaster()->Value();
        EXPECT_EQ(value.XPlacement(), c.placement);
        EXPECT_EQ(value.XAdvance(), 2 * c.placement);
    }
}

// A font that spaces its capitals itself keeps its 'cpsp' as it is: a
// lookup of ours beside it would space them twice. A 'cpsp' of our own
// making alone is made again.
TEST(FeatureBuilderTest, CapitalSpacingLeavesTheFontsOwnLookupsAlone)
{
    const struct {
        const char *name;
        const char *ownScript; // where the font's own 'cpsp' lookup is, none: nowhere
        bool earlierRun;       // a "latn_cpsp" of an earlier run under 'latn'
        // The expected return value: true when the call made a lookup, which includes putting a
        // new one in place of its own older one, and false when it left the font as it was.
        bool made;
        const char *lookups;
        // What 'latn' has under 'cpsp' afterwards. With the font's own lookup under 'DFLT' this is
        // "-": spacing in one script is enough to keep the builder from adding its lookup to
        // another.
        const char *latinCpsp;
    } rows[] = {
        {"no cpsp yet", nullptr, false, true, "latn_cpsp", "latn_cpsp"},
        {"a re-run replaces its lookup", nullptr, true, true, "latn_cpsp", "latn_cpsp"},
        {"Latin's own", "latn", false, false, "cpsp1", "cpsp1"},
        {"the default script's own", "DFLT", false, false, "cpsp1", "-"},
        {"own lookup beside an earlier run's", "latn", true, false, "cpsp1", "cpsp1"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TBuilderFont f({QStringLiteral(".notdef"), QStringLiteral("A=0041")});
        // The advance needs no care here: these calls use kind 1, which goes by the em.
        f.font[1]->Layers().DefaultMaster()->Metrics().InitAW(600);
        if (row.ownScript) {
            TAbstractFeatureSetLookup *own = f.Set().AddLookup(1);
            own->SetName(QStringLiteral("cpsp1"));
            f.Set().AddLookupToFeature(TagSignature(row.ownScript[0], row.ownScript[1], row.ownScript[2],
                                                    row.ownScript[3]),
                                       Tag("cpsp"), false, own);
        }
        // A separate builder does the earlier run, so the next one can learn of it from the font
        // alone.
        if (row.earlierRun)
            TOpenTypeFeatureBuilder(f.font).AddCapitalSpacing(1, 0.05);
        EXPECT_EQ(TOpenTypeFeatureBuilder(f.font).AddCapitalSpacing(1, 0.05), row.made);
        EXPECT_EQ(f.LookupNames(), QLatin1String(row.lookups));
        EXPECT_EQ(f.FeatureLookups(Tag("latn"), 0, Tag("cpsp")), QLatin1String(row.latinCpsp));
    }
}

// The font has letters but no ordinal forms, so the step has nothing to put in a new lookup. It
// must then leave a lookup that already bears its name, instead of clearing it away first.
TEST(FeatureBuilderTest, OrdinalsWithoutOrdinalGlyphsKeepAnOlderLookup)
{
    TBuilderFont f(Latin());
    TAbstractFeatureSetLookup *older = f.Set().AddLookup(15);
    older->SetName(QStringLiteral("latn_ordn_toordn"));
    TOpenTypeFeatureBuilder(f.font).AddOrdinals(false);
    // Compares the pointer, as a lookup made anew under the same name would satisfy the check of
    // the names.
    EXPECT_EQ(f.Lookup("latn_ordn_toordn"), older);
    EXPECT_EQ(f.LookupNames(), QStringLiteral("latn_ordn_toordn"));
}

// U+FB03 is the ffi ligature in Unicode. The components can also be read from a name with
// underscores, so f_f_i needs no code point. A glyph called "ffi" with no code point offers
// neither, and no lookup is made at all.
TEST(FeatureBuilderTest, LigaturesByCodePointOrName)
{
    const struct {
        const char *glyph;
        const char *items;
    } cases[] = {{"f_f_i=FB03", "f f i > f_f_i"}, {"f_f_i", "f f i > f_f_i"}, {"ffi", "<none>"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.glyph);
        TBuilderFont f(Latin() << QLatin1String(c.glyph));
        TOpenTypeFeatureBuilder(f.font).AddLigaturesLiga(true);
        EXPECT_EQ(f.Items("latn_liga"), QLatin1String(c.items));
    }
}

// A glyph liga took, even for a feature it does not keep, is no longer
// offered to dlig.
TEST(FeatureBuilderTest, DiscretionaryLigaturesSkipLigaOutputs)
{
    // The code point FB03 makes the first glyph a candidate for liga in spite of its suffix;
    // c_t.dlig has no code point and is left to dlig.
    TBuilderFont f(Latin() << QStringLiteral("f_f_i.dlig=FB03") << QStringLiteral("c_t.dlig"));
    // Both steps need the same builder and this order. No liga lookup is made here, so the font
    // itself holds no trace of the glyph that liga took.
    TOpenTypeFeatureBuilder builder(f.font);
    builder.AddLigaturesLiga(false);
    builder.AddLigaturesDlig();
    EXPECT_FALSE(f.Lookup("latn_liga"));
    EXPECT_EQ(f.Items("latn_dlig"), QStringLiteral("c t > c_t.dlig"));
}

// One suffix can name several languages: i.loclTRK_AZE leads to a lookup for TRK and one for AZE.
// AZE gets both of them, and CRT, KAZ and TAT, which the glyph name does not mention, share the
// one for TRK.
TEST(FeatureBuilderTest, LocalizedFormsForTurkishAndItsNeighbours)
{
    TBuilderFont f(Latin() << QStringLiteral("i.loclTRK_AZE") << QStringLiteral("f_i=FB01"));
    TOpenTypeFeatureBuilder builder(f.font);
    // Has to run before the ligatures: it adds the languages under 'latn', and liga can then be
    // registered in them too.
    builder.AddLoclCustom();
    builder.AddLigaturesLiga(true);
    EXPECT_EQ(f.LookupNames(), QStringLiteral("latn_locl_AZE latn_locl_TRK latn_liga"));
    const quint32 latn = Tag("latn");
    EXPECT_EQ(f.FeatureLookups(latn, Tag("TRK "), Tag("locl")), QStringLiteral("latn_locl_TRK"));
    EXPECT_EQ(f.FeatureLookups(latn, Tag("AZE "), Tag("locl")), QStringLiteral("latn_locl_AZE latn_locl_TRK"));
    for (const char *language : {"CRT ", "KAZ ", "TAT "})
        EXPECT_EQ(f.FeatureLookups(latn, TagSignature(language[0], language[1], language[2], language[3]), Tag("locl")),
                  QStringLiteral("latn_locl_TRK"))
            << language;
    // Languages the locl step made take the features made after it.
    EXPECT_EQ(f.FeatureLookups(latn, Tag("TRK "), Tag("liga")), QStringLiteral("latn_liga"));
    EXPECT_EQ(f.FeatureLookups(latn, Tag("AZE "), Tag("liga")), QStringLiteral("latn_liga"));
}

// In Unicode neither a digit nor a combining acute belongs to one script, so no letter settles the
// script here and the name falls back on DFLT.
TEST(FeatureBuilderTest, LocalizedFormsOfAnUndeterminedScriptAreNamedDFLT)
{
    TBuilderFont f({QStringLiteral(".notdef"), QStringLiteral("one=0031"), QStringLiteral("one.loclJAN"),
                    QStringLiteral("acutecomb=0301"), QStringLiteral("acutecomb.loclJAN")});
    TOpenTypeFeatureBuilder(f.font).AddLoclCustom();
    EXPECT_EQ(f.LookupNames(), QStringLiteral("DFLT_locl_JAN"));
    // A mark as first component makes no item.
    EXPECT_EQ(f.Items("DFLT_locl_JAN"), QStringLiteral("one > one.loclJAN"));
}

// The text pins the order of the table as well as its names. Fractions are in lowest terms, so
// there is no "twoquarters", and the ending is plural when the numerator is above one. One half
// has two entries, "onehalf" and "oneovertwo". Numerators from eleven up come after the smaller
// ones of the sixteenths, thirty-seconds and sixty-fourths.
TEST(FeatureBuilderTest, AlternativeFractionTableFollowsTheNamingRule)
{
    const QString expected = QStringLiteral(
        "onehalf onethird twothirds onequarter oneovertwo threequarters onefifth twofifths threefifths fourfifths "
        "onesixth fivesixths oneseventh twosevenths threesevenths foursevenths fivesevenths sixsevenths oneeighth "
        "threeeighths fiveeighths seveneighths oneninth twoninths fourninths fiveninths sevenninths eightninths "
        "onetenth threetenths seventenths ninetenths onesixteenth threesixteenths fivesixteenths sevensixteenths "
        "ninesixteenths onethirtysecond threethirtyseconds fivethirtyseconds seventhirtyseconds ninethirtyseconds "
        "onesixtyfourth threesixtyfourths fivesixtyfourths sevensixtyfourths ninesixtyfourths elevensixteenths "
        "thirteensixteenths fifteensixteenths eleventhirtyseconds thirteenthirtyseconds fifteenthirtyseconds "
        "seventeenthirtyseconds nineteenthirtyseconds twentyonethirtyseconds twentythreethirtyseconds "
        "twentyfivethirtyseconds twentyseventhirtyseconds twentyninethirtyseconds thirtyonethirtyseconds "
        "elevensixtyfourths thirteensixtyfourths fifteensixtyfourths seventeensixtyfourths nineteensixtyfourths "
        "twentyonesixtyfourths twentythreesixtyfourths twentyfivesixtyfourths twentysevensixtyfourths "
        "twentyninesixtyfourths thirtyonesixtyfourths thirtythreesixtyfourths thirtyfivesixtyfourths "
        "thirtysevensixtyfourths thirtyninesixtyfourths fortyonesixtyfourths fortythreesixtyfourths "
        "fortyfivesixtyfourths fortysevensixtyfourths fortyninesixtyfourths fiftyonesixtyfourths "
        "fiftythreesixtyfourths fiftyfivesixtyfourths fiftysevensixtyfourths fiftyninesixtyfourths "
        "sixtyonesixtyfourths sixtythreesixtyfourths");
    QStringList names;
    // Takes off the five characters of ".afrc" without looking at them, which is why the suffix is
    // checked on the last entry below.
    for (const TAltFraction &fraction : AltFractionTable())
        names << fraction.name.chopped(5);
    // Halves to tenths make 32 entries, the two names of one half included; the odd numerators of
    // 16, 32 and 64 add 8, 16 and 32.
    EXPECT_EQ(names.size(), 88);
    EXPECT_EQ(names.join(u' '), expected);
    EXPECT_TRUE(AltFractionTable().last().name.endsWith(QLatin1String(".afrc")));
}

// Two glyphs for the same fraction give two items with equal input, in the order of the fraction
// table. The plain slash serves as the bar, as the font has no fraction glyph.
TEST(FeatureBuilderTest, BothNamesOfOneHalfMakeItems)
{
    TBuilderFont f({QStringLiteral(".notdef"), QStringLiteral("one=0031"), QStringLiteral("two=0032"),
                    QStringLiteral("slash=002F"), QStringLiteral("onehalf.afrc"), QStringLiteral("oneovertwo.afrc")});
    TOpenTypeFeatureBuilder(f.font).AddAltFractions();
    EXPECT_EQ(f.Items("latn_afrc"), QStringLiteral("one slash two > onehalf.afrc, one slash two > oneovertwo.afrc"));
}

// Ten figures with numerator forms, and denominator forms on request, beside the slash, the
// fraction bar and a ready-made one half. Leaving out the denominators is what drives the fraction
// step to its fallback.
QStringList FigureFont(bool aDenominators)
{
    QStringList glyphs{QStringLiteral(".notdef"), QStringLiteral("slash=002F"), QStringLiteral("fraction=2044"),
                       QStringLiteral("onehalf=00BD")};
    const char *const digits[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    for (int d = 0; d < 10; ++d) {
        // Figure d is mapped to 0x30 + d, so "seven" becomes "seven=0037"; its numerator form has
        // no code point.
        glyphs << QStringLiteral("%1=%2").arg(QLatin1String(digits[d])).arg(0x30 + d, 4, 16, QLatin1Char('0'))
               << QLatin1String(digits[d]) + QStringLiteral(".numr");
        if (aDenominators)
            glyphs << QLatin1String(digits[d]) + QStringLiteral(".dnom");
    }
    return glyphs;
}

// The glyphs decide first: without denominator forms a single "latn_frac" is made. With them the
// flag chooses between three lookups that work in sequence and one "latn_frac_basic".
TEST(FeatureBuilderTest, FractionFlavoursAndFallback)
{
    const struct {
        bool denominators;
        bool mathProof;
        // The feature's lookups in list order, so a changed sequence of the three fails as well as
        // a missing one.
        const char *features;
    } cases[] = {
        {true, false, "latn_frac_fraction latn_frac_figurestonumr latn_frac_numrtodnom"},
        {true, true, "latn_frac_basic"},
        {false, false, "latn_frac"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.features);
        TBuilderFont f(FigureFont(c.denominators));
        TOpenTypeFeatureBuilder(f.font).AddFractions(c.mathProof);
        EXPECT_EQ(f.FeatureLookups(Tag("latn"), 0, Tag("frac")), QLatin1String(c.features));
    }
}

// The script of the base letter decides the lookup: alpha.ss01 goes to 'grek' and a.ss01 to
// 'latn', each with its own lookup for the same set. The digit one has no script, so its set gets
// a common lookup.
TEST(FeatureBuilderTest, StylisticSetsPerScriptOrCommon)
{
    TBuilderFont f(Latin() << QStringLiteral("a.ss01") << QStringLiteral("alpha=03B1")
                           << QStringLiteral("alpha.ss01") << QStringLiteral("one=0031") << QStringLiteral("one.ss02"));
    TOpenTypeFeatureBuilder(f.font).AddStylisticSets();
    EXPECT_EQ(f.LookupNames(), QStringLiteral("grek_ss01 latn_ss01 common_ss02"));
    // The common lookup is registered in both scripts, not copied for each: the list of names
    // above has it once.
    EXPECT_EQ(f.FeatureLookups(Tag("grek"), 0, Tag("ss02")), QStringLiteral("common_ss02"));
    EXPECT_EQ(f.FeatureLookups(Tag("latn"), 0, Tag("ss02")), QStringLiteral("common_ss02"));
}

// The font has no alternates of its own for 'nalt', so the encoded circled forms serve: U+24B6 for
// A, U+24D0 for a and U+2460 for one. Items come in the order of the base glyphs, which is why the
// letters precede the figure.
TEST(FeatureBuilderTest, NumberAlternatesFallBackOnCircledForms)
{
    TBuilderFont f(Latin() << QStringLiteral("one=0031") << QStringLiteral("uni2460=2460")
                           << QStringLiteral("uni24B6=24B6") << QStringLiteral("uni24D0=24D0"));
    TOpenTypeFeatureBuilder(f.font).AddGenericSubst(Tag("nalt"));
    EXPECT_EQ(f.Items("latn_nalt"), QStringLiteral("A > uni24B6, a > uni24D0, one > uni2460"));
}

// Forms are found by suffix, as hyphen.case, or by the end of the name, as twosuperior. The
// sources that match are figures and punctuation without a script, hence lookups named "common".
// The glyph a.lf is in the font to show that a letter's "lf" form is passed over.
TEST(FeatureBuilderTest, GenericSubstitutionsBySuffixAndNameEnding)
{
    const struct {
        const char *tag;
        const char *lookup;
        const char *items;
    } cases[] = {
        // 'case' also takes "cap" forms and the "lf" forms of numbers only.
        {"case", "common_case", "hyphen > hyphen.case, period > period.cap, one > one.lf"},
        {"sups", "common_sups", "two > twosuperior"},
        {"sinf", "common_sinf", "two > twoinferior"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        // Each case gets a new font, so a lookup made for one tag cannot affect the next.
        TBuilderFont f(Latin() << QStringLiteral("hyphen=002D") << QStringLiteral("hyphen.case")
                               << QStringLiteral("period=002E") << QStringLiteral("period.cap")
                               << QStringLiteral("one=0031") << QStringLiteral("one.lf") << QStringLiteral("a.lf")
                               << QStringLiteral("two=0032") << QStringLiteral("twosuperior=00B2")
                               << QStringLiteral("twoinferior=2082"));
        TOpenTypeFeatureBuilder(f.font).AddGenericSubst(TagSignature(c.tag[0], c.tag[1], c.tag[2], c.tag[3]));
        EXPECT_EQ(f.Items(c.lookup), QLatin1String(c.items));
    }
}

// U+FE90 is the encoded final form of U+0628. It comes ahead of the uni0628.fina glyph, and the
// second source adds no item for the same letter.
TEST(FeatureBuilderTest, PositionalFormsKeepTheFirstSourceAndSyriacOnlyTags)
{
    TBuilderFont f({QStringLiteral(".notdef"), QStringLiteral("uni0628=0628"), QStringLiteral("uniFE90=FE90"),
                    QStringLiteral("uni0628.fina")});
    TOpenTypeFeatureBuilder builder(f.font);
    builder.AddIMF(Tag("fina"));
    builder.AddIMF(Tag("fin2"));
    EXPECT_EQ(f.Items("arab_fina"), QStringLiteral("uni0628 > uniFE90"));
    // An equality, not a mask test: no other lookup flag may be set.
    EXPECT_EQ(f.Lookup("arab_fina")->Flags(), kLookupFlagRightToLeft);
    // In OpenType 'fin2' is a Syriac feature, and this font has Arabic letters only, so the call
    // makes no lookup.
    EXPECT_FALSE(f.Lookup("syrc_fin2"));
}

// The cursive lookup joins by the glyphs' own entry and exit anchors, those
// of the set's entry/exit class, whatever further cursive classes a font
// read before holds.
TEST(FeatureBuilderTest, CursiveLookupJoinsByTheEntryAndExitAnchors)
{
    TBuilderFont f({QStringLiteral(".notdef"), QStringLiteral("uni0628=0628"), QStringLiteral("uni062A=062A")});
    TGlyphAnchors &anchors = f.Set().Anchors();
    // The glyphs get one side each: glyph 1 only an exit, glyph 2 only an entry in the entry/exit
    // class. That makes it visible which side of the lookup each anchor leads to.
    anchors.ForceExit(1, nullptr)->SetXCoord(20);
    anchors.ForceEntry(2, nullptr)->SetXCoord(480);
    TAnchorClass *further = f.Set().AnchorClasses().CreateCursiveClass();
    // Puts glyph 2 in the further class too, so that this class is not empty and the builder could
    // wrongly choose it.
    anchors.ForceAnchor(2, further, false, 0, nullptr)->SetXCoord(7);
    TOpenTypeFeatureBuilder(f.font).AddCursivePositioning();
    const TAbstractFeatureSetLookup *lookup = f.Lookup("arab_curs");
    ASSERT_TRUE(lookup);
    const auto &sub = static_cast<const TGPOSCursiveLookupSub &>(*lookup->SubTables()[0]);
    // Glyphs with an exit anchor form the base side and those with an entry anchor the mark side.
    // The count of 1 on each side shows that no glyph lands on both.
    EXPECT_EQ(sub.AnchorClass(), f.Set().AnchorClasses().EntryExitClass());
    EXPECT_EQ(sub.Base().GetTotalGlyphCount(), 1);
    EXPECT_TRUE(sub.Base().ContainsGlyph(1));
    EXPECT_EQ(sub.Mark().GetTotalGlyphCount(), 1);
    EXPECT_TRUE(sub.Mark().ContainsGlyph(2));
    EXPECT_EQ(f.FeatureLookups(Tag("arab"), 0, Tag("curs")), QStringLiteral("arab_curs"));
}

// The glyph a has two variants, a.ss01 and a.sc, so aalt makes just its alternates lookup and no
// substitutes. Each of the other steps adds one lookup.
TEST(FeatureBuilderTest, SecondRunRecreatesEveryLookupOnce)
{
    TBuilderFont f(Latin() << QStringLiteral("a.ss01") << QStringLiteral("f_i=FB01") << QStringLiteral("a.sc"));
    const auto run = [&] {
        // A new builder for each run, so the second one meets the earlier lookups only through the
        // font, as it would in a font saved and opened again.
        TOpenTypeFeatureBuilder builder(f.font);
        builder.AddAalt();
        builder.AddLigaturesLiga(true);
        builder.AddCapitals(Tag("smcp"));
        builder.AddStylisticSets();
    };
    run();
    const QString first = f.LookupNames();
    run();
    // Equal names in equal order mean that the second run neither doubled a lookup nor moved one.
    EXPECT_EQ(f.LookupNames(), first);
    // Spelled out because two runs that made nothing at all would agree as well.
    EXPECT_EQ(first, QStringLiteral("latn_aalt_alternates latn_liga latn_smcp latn_ss01"));
}

} // namespace
} // namespace vt::test
