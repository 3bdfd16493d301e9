// Feature files on a variable font: locations and named locations, values
// and anchors per master, condition sets, variation blocks and the STAT
// table block.
#include "FeaTestSupport.h"

#include "document/FontContainer.h"
#include "layout/FeatureVariations.h"
#include "layout/GPOSSingle.h"
#include "layout/GlyphAnchors.h"
#include "model/variations/VariationAxes.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Named glyphs with the axes of feaLib's tests: wght 200..1000 and wdth
// 100..200, the defaults at the minimum.
struct TVariableTestFont : TNamedGlyphFont {
    // Coordinates are given by position, so the axes must be added in the order weight, width that
    // the default master's {200, 100} and MasterAt use.
    TVariableTestFont() : TNamedGlyphFont(LatinTestGlyphs())
    {
        AddAxis("wght", 200, 1000);
        AddAxis("wdth", 100, 200);
        font.FontMasters().DefaultMaster()->SetCoordinates(TVarCoordinates{200, 100});
    }

    // The limits are written after InitByTag so that they stand whatever it sets. The default
    // equals the minimum, so a location that leaves out an axis lands on its lowest value.
    void AddAxis(const char *aTag, double aMinimum, double aMaximum)
    {
        TVariationAxis *axis = font.AddVariationAxis(-1, false);
        axis->InitByTag(QString::fromLatin1(aTag));
        axis->minValue = axis->defaultValue = aMinimum;
        axis->maxValue = aMaximum;
    }

    // Finds a master and creates none, so it shows whether the compiler made one for a location.
    // The result is null if there is none, which callers assert before they use it.
    TFontMaster *MasterAt(double aWeight, double aWidth) const
    {
        TFontMaster *master = nullptr;
        return font.FontMasters().FindByCoordinates(TVarCoordinates{float(aWeight), float(aWidth)}, master) ? master
                                                                                                             : nullptr;
    }
};

TEST(FeaVariationTest, MessagesAtTheirPositions)
{
    struct TCase {
        const char *source;
        const char *line;
        TCompileStatus status;
    };
    // Positions are line and column, both from 1, and point at the token that caused the message.
    // In the first case "locationDef " takes 12 columns and "wght=" five more, so the number
    // lacking its suffix stands at 18. Errors end in csFailed, while warnings and hints leave
    // csSucceeded: a weight of 100 on the 200..1000 axis only warns, but an unknown axis fails.
    const TCase cases[] = {
        {"locationDef wght=900 @heavy;", "[Error] (1: 18): Syntax error: \"unit suffix\" expected", csFailed},
        {"locationDef wght=900x @heavy;", "[Error] (1: 18): Syntax error: \"unit suffix\" expected", csFailed},
        {"locationDef wght=900u+- @heavy;", "[Error] (1: 23): Syntax error: Unexpected \"-\"", csFailed},
        {"locationDef wght=heavyu @heavy;", "[Error] (1: 18): Syntax error: Unexpected \"heavyu\"", csFailed},
        {"locationDef opsz=12u @small;", "[Error] (1: 13): Syntax error: Axis opsz not found", csFailed},
        {"feature kern { pos a <0 (@nowhere:5) 0 0>; } kern;",
         "[Error] (1: 27): Syntax error: Location \"nowhere\" not found", csFailed},
        {"feature kern { pos a <0 (wght=900u 5) 0 0>; } kern;",
         "[Error] (1: 36): Syntax error: \":\" expected but \"5\" found", csFailed},
        // Inside an anchor's list only entries stand.
        {"markClass a.alt1 <anchor 0 (wght=900u:22 ; )> @TOP;", "[Error] (1: 42): Syntax error: Unexpected \";\"",
         csFailed},
        {"feature kern { pos a (10 20); } kern;",
         "[Error] (1: 26): Syntax error: \"Can not set value for default instance twice\" expected but \"20\" found",
         csFailed},
        {"conditionset heavy { wght 100 900; } heavy;",
         "[Warning] (1: 27): Value (100.00) out of bounds (200.00..1000.00)", csSucceeded},
        {"conditionset heavy { opsz 10 20; } heavy;", "[Error] (1: 22): Syntax error: Axis opsz not found", csFailed},
        {"conditionset heavy { } heavy;", "[Warning] (1: 14): Condition set \"heavy\" is empty", csSucceeded},
        {"conditionset heavy { wght 700 900; } heavy; conditionset heavy { wght 800 900; } heavy;",
         "[Error] (1: 58): Syntax error: Duplicate declaration of condition set \"heavy\"", csFailed},
        {"conditionset heavy { wght 700 900; } light;",
         "[Error] (1: 38): Syntax error: label mismatch \"heavy\" \"light\"", csFailed},
        {"variation rvrn heavy { sub a by b; } rvrn;",
         "[Error] (1: 16): Syntax error: Condition set \"heavy\" not defined", csFailed},
        {"languagesystem DFLT dflt; conditionset heavy { wght 700 900; } heavy;"
         "variation rvrn heavy { language TRK; sub a by b; } rvrn;",
         "[Error] (1: 93): Syntax error: No script for this language statement", csFailed},
        {"conditionset heavy { wght 700 900; } heavy; variation rvrn heavy { sub a by b; } liga;",
         "[Hint] (1: 82): Feature tag mismatch \"rvrn\" vs \"liga\"", csSucceeded},
        {"table STAT { AxisValue { location opsz 10; name \"Caption\"; }; } STAT;",
         "[Error] (1: 35): Syntax error: Axis opsz not found", csFailed},
        {"table STAT { AxisValue { location wght 1200; name \"Heavy\"; flag Bold; }; } STAT;",
         "[Warning] (1: 40): Value (1200.00) out of bounds (200.00..1000.00)", csSucceeded},
        {"table STAT { AxisValue { location wght 700; flag Bold; }; } STAT;",
         "[Warning] (1: 50): axis flag value \"Bold\" is not supported", csSucceeded},
    };
    for (const TCase &c : cases) {
        // Each case needs its own font, because compiling can add masters, axes and STAT values to
        // it, which would leak into the next case.
        TVariableTestFont font;
        const TOtlfdCompileRun run = CompileFea(font.font, QString::fromUtf8(c.source));
        EXPECT_EQ(run.status, c.status) << c.source << "\n" << run.log.Text();
        // The expected line only has to occur in the log, so other messages may stand beside it.
        // The full log is printed on failure.
        EXPECT_TRUE(run.log.Contains(QString::fromUtf8(c.line))) << c.source << "\n" << run.log.Text();
    }
}

TEST(FeaVariationTest, LocationsNeedTheFontsAxes)
{
    // A static font has no axis to place a value on.
    TNamedGlyphFont font(LatinTestGlyphs());
    // The same kind of value list compiles on the variable font, so the missing axis alone makes
    // this fail. Column 26 is the axis tag, just after the opening bracket.
    const TOtlfdCompileRun run =
        CompileFea(font.font, QStringLiteral("feature kern { pos a <0 (wght=900u:22) 0 0>; } kern;"));
    EXPECT_EQ(run.status, csFailed);
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Error] (1: 26): Syntax error: Axis wght not found")))
        << run.log.Text();
}

// Covers value lists in both places they may stand: for one field inside a value record, and in
// place of the whole record. Locations are written directly, by name, and with an escaped axis
// tag.
TEST(FeaVariationTest, ValuesGoToTheMastersOfTheirLocations)
{
    TVariableTestFont font;
    const TOtlfdCompileRun run = CompileFea(
        font.font, QStringLiteral("locationDef wght=1000u, wdth=200u @corner;"
                                  "feature kern {"
                                  "  pos a <0 (wght=900u:22 @corner:30 wght=900u,wdth=150u:42) 5 0>;"
                                  "  pos b (wght=200u:-1 \\wght=1000u:-7 @corner:<1 2 3 4>);"
                                  "} kern;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    // The masters are looked up after compiling, since all but the default one come from the
    // locations in the source. An axis left out takes its default, so wght=900u means (900, 100),
    // while wght=900u,wdth=150u is a separate master.
    TFontMaster *base = font.MasterAt(200, 100);
    TFontMaster *heavy = font.MasterAt(900, 100);
    TFontMaster *corner = font.MasterAt(1000, 200);
    TFontMaster *heavyWide = font.MasterAt(900, 150);
    TFontMaster *bold = font.MasterAt(1000, 100);
    ASSERT_TRUE(base && heavy && corner && heavyWide && bold);
    // One master per location, however often the location is named.
    EXPECT_EQ(font.font.FontMasters().Count(), 5);
    // Both pos rules land in one subtable of the first lookup, in source order, so item 0 is glyph
    // a and item 1 is glyph b. The cast is unchecked and relies on these rules making a single
    // positioning lookup.
    const auto *sub = static_cast<const TGPOSSingleLookupSub *>(run.set->Lookups()[0]->SubTables()[0]);
    ASSERT_EQ(sub->Items().Count(), 2);
    // Gives the four fields in the order of a value record. A master without a layer yields "-",
    // which keeps it apart from a layer holding zeros.
    auto value = [&](int aItem, TFontMaster *aMaster) {
        const TGPOSValueLayerMasterPrimary *layer = sub->Items()[aItem]->Layers().FindByLayer(aMaster);
        if (!layer)
            return QStringLiteral("-");
        const TOTGPOSValue &v = layer->Value();
        return QStringLiteral("%1 %2 %3 %4")
            .arg(v.XPlacement())
            .arg(v.YPlacement())
            .arg(v.XAdvance())
            .arg(v.YAdvance());
    };
    // The plain XAdvance holds at every master the YPlacement list names.
    EXPECT_EQ(value(0, base), QStringLiteral("0 0 5 0"));
    EXPECT_EQ(value(0, heavy), QStringLiteral("0 22 5 0"));
    EXPECT_EQ(value(0, corner), QStringLiteral("0 30 5 0"));
    EXPECT_EQ(value(0, heavyWide), QStringLiteral("0 42 5 0"));
    // A bare number in a list is an XAdvance, so -1 fills the third field, while the bracketed
    // record at @corner sets all four.
    EXPECT_EQ(value(1, base), QStringLiteral("0 0 -1 0"));
    EXPECT_EQ(value(1, bold), QStringLiteral("0 0 -7 0"));
    EXPECT_EQ(value(1, corner), QStringLiteral("1 2 3 4"));
}

// Tries three ways to vary an anchor: a list for Y only, a list of whole coordinate pairs, and a
// list for X only. They are used on both the mark side and the base side of one class.
TEST(FeaVariationTest, AnchorsTakeTheirValuesAtTheirMasters)
{
    TVariableTestFont font;
    const TOtlfdCompileRun run = CompileFea(
        font.font, QStringLiteral("markClass a.alt1 <anchor 250 (wght=200u:500 wght=900u:560)> @TOP;"
                                  "feature mark {"
                                  "  pos base a <anchor (wght=200u:<240 480> wght=900u:<270 520>)> mark @TOP;"
                                  "  pos base b <anchor (wght=200u:300 wght=900u:330) 700> mark @TOP;"
                                  "} mark;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    TFontMaster *base = font.MasterAt(200, 100);
    TFontMaster *heavy = font.MasterAt(900, 100);
    ASSERT_TRUE(base && heavy);
    TAnchorClass *top = run.set->AnchorClasses().ForceClass(QStringLiteral("TOP"));
    // The flag picks the side: true for the anchor that markClass gives a mark glyph, false for
    // the one a base glyph offers. A missing anchor yields "-", so it can't pass for one at 0,0.
    auto at = [&](const char *aGlyph, bool aMark, TFontMaster *aMaster) {
        const TOTGPOSAnchor *anchor = run.set->Anchors().FindAnchor(
            font.font.GlyphIndexByName(QString::fromLatin1(aGlyph)), top, aMark, 0, aMaster);
        return anchor ? QStringLiteral("%1,%2").arg(anchor->XCoord()).arg(anchor->YCoord()) : QStringLiteral("-");
    };
    // A plain coordinate beside a list holds at every master.
    EXPECT_EQ(at("a.alt1", true, base), QStringLiteral("250,500"));
    EXPECT_EQ(at("a.alt1", true, heavy), QStringLiteral("250,560"));
    EXPECT_EQ(at("a", false, base), QStringLiteral("240,480"));
    EXPECT_EQ(at("a", false, heavy), QStringLiteral("270,520"));
    EXPECT_EQ(at("b", false, base), QStringLiteral("300,700"));
    EXPECT_EQ(at("b", false, heavy), QStringLiteral("330,700"));
}

// Carets are stored as anchors too, which is why this test reads them through the same look-up as
// mark attachment.
TEST(FeaVariationTest, LigatureCaretsTakeTheirValuesAtTheirMasters)
{
    TVariableTestFont font;
    // The second slot of GlyphClassDef is the ligature class, so f_i is declared a ligature before
    // its carets are given.
    const TOtlfdCompileRun run = CompileFea(
        font.font, QStringLiteral("table GDEF { GlyphClassDef , [f_i], , ;"
                                  "  LigatureCaretByPos f_i 300 (wght=200u:400 wght=900u:420); } GDEF;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    TFontMaster *base = font.MasterAt(200, 100);
    TFontMaster *heavy = font.MasterAt(900, 100);
    ASSERT_TRUE(base && heavy);
    // Carets are non-mark anchors of the class named "caret", numbered from 0 in source order:
    // caret 0 is the plain 300 and caret 1 is the list. The expected positions are all positive,
    // so -1 can stand for a missing anchor.
    TAnchorClass *caret = run.set->AnchorClasses().ForceClass(QStringLiteral("caret"));
    auto at = [&](int aCaret, TFontMaster *aMaster) {
        const TOTGPOSAnchor *anchor = run.set->Anchors().FindAnchor(
            font.font.GlyphIndexByName(QStringLiteral("f_i")), caret, false, aCaret, aMaster);
        return anchor ? int(anchor->XCoord()) : -1;
    };
    // The plain caret holds at the master only the other caret's list names.
    EXPECT_EQ(QList<int>({at(0, base), at(0, heavy), at(1, base), at(1, heavy)}), QList<int>({300, 300, 400, 420}));
}

// Each variation block should give one feature variation, made of the ranges of its condition set
// and the feature swaps. The calt block has an ordinary feature to replace and the liga block has
// none.
TEST(FeaVariationTest, VariationBlocksBecomeFeatureVariations)
{
    TVariableTestFont font;
    const TOtlfdCompileRun run = CompileFea(
        font.font, QStringLiteral("languagesystem DFLT dflt; languagesystem latn dflt; languagesystem latn TRK;"
                                  "conditionset heavy { wght 700 1000; wdth 100 150.5; } heavy;"
                                  "feature calt { sub a by b; } calt;"
                                  "variation calt heavy { sub c by d; script latn; sub e by f; } calt;"
                                  "variation liga heavy { sub f i by f_i; } liga;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const TOpenTypeFeatureVariationList &variations = run.set->Variations();
    // The variations follow the order of the blocks, calt before liga. Stopping here on a wrong
    // count keeps the indexing below in range.
    ASSERT_EQ(variations.Count(), 2);
    const TOpenTypeFeatureVariation &calt = *variations[0];
    ASSERT_EQ(calt.Conditions().Count(), 2);
    EXPECT_EQ(calt.Conditions()[0]->Axis()->AxisTag, TTag("wght"));
    EXPECT_DOUBLE_EQ(calt.Conditions()[0]->MinValue(), 700);
    EXPECT_DOUBLE_EQ(calt.Conditions()[0]->MaxValue(), 1000);
    EXPECT_EQ(calt.Conditions()[1]->Axis()->AxisTag, TTag("wdth"));
    // The upper limit keeps its fraction and is not rounded to a whole number.
    EXPECT_DOUBLE_EQ(calt.Conditions()[1]->MaxValue(), 150.5);
    // The one calt feature every language shares is swapped for the block's
    // own, which holds the rules before the script statement only.
    ASSERT_EQ(calt.Substitutions().Count(), 1);
    const TVarFeatureSubstitution &swap = *calt.Substitutions()[0];
    EXPECT_EQ(swap.FeatureFrom()->Tag(), Tag("calt"));
    EXPECT_EQ(swap.FeatureTo()->Tag(), Tag("calt"));
    // Both features carry the tag calt, so only comparing the pointers shows that the block built
    // a feature of its own.
    EXPECT_NE(swap.FeatureFrom(), swap.FeatureTo());
    ASSERT_EQ(swap.FeatureTo()->Lookups().Count(), 1);
    // The default feature keeps its own rule: the block's c to d must not leak into what the font
    // does outside the condition.
    EXPECT_EQ(FeatureMappings(*run.set, font.font, "latn", "TRK", "calt"), QStringLiteral("a>b"));
    // A feature no block made stands empty in every language.
    const TOpenTypeFeatureVariation &liga = *variations[1];
    ASSERT_EQ(liga.Substitutions().Count(), 1);
    EXPECT_EQ(liga.Substitutions()[0]->FeatureFrom()->Lookups().Count(), 0);
    EXPECT_EQ(liga.Substitutions()[0]->FeatureTo()->Lookups().Count(), 1);
    // An empty string means the feature is there without lookups; a language lacking the feature
    // would give "-" instead.
    for (const char *language : {"dflt", "TRK"})
        EXPECT_EQ(FeatureMappings(*run.set, font.font, "latn", language, "liga"), QString()) << language;
    EXPECT_EQ(FeatureMappings(*run.set, font.font, "DFLT", "dflt", "liga"), QString());
}

TEST(FeaVariationTest, StatBlockReplacesTheAxisValues)
{
    TVariableTestFont font;
    // A value is put in before compiling, so the count of 5 below proves that the block replaces
    // the list. Had it added to the list, there would be 6.
    font.font.StyleAttributes().StatAxisValues.AddStatAxisValue();
    const TOtlfdCompileRun run = CompileFea(
        font.font, QStringLiteral("table STAT {"
                                  "  ElidedFallbackName { name \"Roman\"; name 3 1 0x0407 \"Normal\"; };"
                                  "  DesignAxis ital 3 { name \"Italic\"; };"
                                  "  DesignAxis wght 2 { name \"Weight\"; };"
                                  "  AxisValue { location wght 400; name \"Regular\"; flag ElidableAxisValueName; };"
                                  "  AxisValue { location wght 700 400; name \"Bold\"; };"
                                  "  AxisValue { location wght 300 250 350; name \"Light\";"
                                  "              flag OlderSiblingFontAttribute; };"
                                  "  AxisValue { location wght 900; location wdth 150; name \"Heavy Wide\"; };"
                                  "  AxisValue { location ital 1; name \"Italic\"; };"
                                  "} STAT;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const TStyleAttributes &attributes = font.font.StyleAttributes();
    // A name given without numbers is filed under 0x0409, US English. The other name states its
    // platform, encoding and language, and so goes to 0x0407, German.
    EXPECT_EQ(attributes.ElidedFallbackNames.NameByLanguage(0x0409), QStringLiteral("Roman"));
    EXPECT_EQ(attributes.ElidedFallbackNames.NameByLanguage(0x0407), QStringLiteral("Normal"));
    // An axis the font does not vary along joins for STAT only.
    TVariationAxis *italic = font.font.VariationAxes().FindByTag(QStringLiteral("ital"));
    ASSERT_TRUE(italic);
    EXPECT_FALSE(italic->axisUsed);
    EXPECT_EQ(italic->axisOrdering, 3);
    EXPECT_EQ(italic->Names.NameByLanguage(0x0409), QStringLiteral("Italic"));
    // The number in DesignAxis sets the axis order, here on an axis the font already had.
    EXPECT_EQ(font.font.VariationAxes().FindByTag(QStringLiteral("wght"))->axisOrdering, 2);
    const TStatAxisValues &values = attributes.StatAxisValues;
    ASSERT_EQ(values.Count(), 5);
    struct TExpected {
        int format;
        quint16 flags;
        const char *name;
        int items;
    };
    // The shape of the location picks the format. One number gives format 1, and three give format
    // 2, a value with its range. Two give format 3, a value with a linked one, and several
    // location statements give format 4. Of the flags, OlderSiblingFontAttribute is 1 and
    // ElidableAxisValueName is 2.
    const TExpected expected[] = {{1, 2, "Regular", 1}, {3, 0, "Bold", 1}, {2, 1, "Light", 1}, {4, 0, "Heavy Wide", 2},
                                  {1, 0, "Italic", 1}};
    // The count was asserted as 5, the size of the expected array, so the index fits both. Values
    // keep source order.
    for (int i = 0; i < values.Count(); ++i) {
        const TStatAxisValue &value = *values[i];
        EXPECT_EQ(value.format, expected[i].format) << i;
        EXPECT_EQ(value.Flags(), expected[i].flags) << i;
        EXPECT_EQ(value.ValueNames.NameByLanguage(0x0409), QString::fromLatin1(expected[i].name)) << i;
        EXPECT_EQ(value.axisCombinations.Count(), expected[i].items) << i;
    }
    EXPECT_DOUBLE_EQ(values[1]->linkedValue, 400);
    // In "300 250 350" the nominal value comes first, then the lower and upper ends of the range.
    EXPECT_EQ(values[2]->rangeMinValue.Major, 250);
    EXPECT_EQ(values[2]->rangeMaxValue.Major, 350);
    // Combinations keep the order of the location statements, so index 1 is the width of "Heavy
    // Wide".
    EXPECT_DOUBLE_EQ(values[3]->axisCombinations[1]->value, 150);
}

} // namespace
} // namespace vt::test
