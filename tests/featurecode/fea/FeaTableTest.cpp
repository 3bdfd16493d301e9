// Feature parameters and table blocks of feature files: the size feature,
// stylistic set names, character variant parameters, name strings and the
// tables that are passed over.
#include "FeaTestSupport.h"

#include "document/FontContainer.h"
#include "layout/FeatureParams.h"
#include "layout/GlyphAnchors.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

// Compiles parameter blocks and table blocks and checks where their contents end up. Names and
// numbers belonging to a feature are read from the FeatureParams of the run's set, while table
// blocks change the font container itself, so those tests read the font after the compile. Glyph
// classes from GDEF reach the font only when the whole source compiles. Message checks compare the
// full text with line and column, so the spacing of the sources matters.
TEST(FeaTableTest, MessagesAtTheirPositions)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    struct TCase {
        const char *source;
        const char *line;
        TCompileStatus status;
    };
    // A second block with parameters for the same feature is reported at its tag: in the first row
    // that is column 51, before its numbers are read. The two name escapes differ in outcome:
    // "\0000" has its four digits but is rejected as a character, while "\00" is too short and
    // only warns. 0x10000 is 65536, one above the largest value allowed.
    const TCase cases[] = {
        {"feature size { parameters 10.0 0; } size; feature size { parameters 12.0 0; } size;",
         "[Error] (1: 51): Syntax error: Duplicate feature parameters for feature \"size\"", csFailed},
        {"feature ss01 { featureNames { name \"A\"; }; sub a by b; } ss01;"
         "feature ss01 { featureNames { name \"B\"; }; sub c by d; } ss01;",
         "[Error] (1: 71): Syntax error: Duplicate feature parameters for feature \"ss01\"", csFailed},
        {"table BASE { HorizAxis.BaseTagList ideo romn; } BASE; feature liga { sub a by b; } liga;",
         "[Warning] (1: 1): Table \"BASE\" not supported", csSucceeded},
        {"table vmtx { VertOriginY a 800; } vmtx;", "[Warning] (1: 1): Table \"vmtx\" not supported", csSucceeded},
        {"table ABCDE { } ABCDE;", "[Error] (1: 7): Syntax error: \"ABCDE\" is not a valid table tag", csFailed},
        {"feature size { parameters 10.0 0; sizemenuname 1 \"Mac\"; } size;",
         "[Warning] (1: 55): Ignoring obsolete name platform; only Windows platform (3) is used", csSucceeded},
        {"feature size { parameters x 0; } size;", "[Error] (1: 27): Syntax error: Unexpected \"x\"", csFailed},
        {"feature size { sizemenuname 0x10000 \"A\"; } size;",
         "[Error] (1: 29): Syntax error: Value out of bounds (0..65535)", csFailed},
        {"feature ss01 { featureNames { name \"A\\0000\"; }; sub a by b; } ss01;",
         "[Error] (1: 36): Syntax error: Invalid special character sequence", csFailed},
        {"feature ss01 { featureNames { name \"A\\00\"; }; sub a by b; } ss01;",
         "[Warning] (1: 36): Expecting four hexadecimal numbers", csSucceeded},
        {"feature cv01 { cvParameters { Other { }; }; sub a by b; } cv01;",
         "[Error] (1: 31): Syntax error: Unexpected \"Other\"", csFailed},
    };
    // No row has a null line here, so the message is checked without a guard.
    for (const TCase &c : cases) {
        const TOtlfdCompileRun run = CompileFea(font.font, QString::fromUtf8(c.source));
        EXPECT_EQ(run.status, c.status) << c.source << "\n" << run.log.Text();
        EXPECT_TRUE(run.log.Contains(QString::fromUtf8(c.line))) << c.source << "\n" << run.log.Text();
    }
}

TEST(FeaTableTest, SizeParameters)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    struct TCase {
        const char *parameters;
        int design, subfamily, start, end;
    };
    // Sizes are kept in tenths. A number with a decimal point is multiplied by ten, so 10.5 gives
    // 105, while a whole number already counts tenths, so 100 stays 100, the same as 10.0. In the
    // last row 10.25 gives 102.5, which is rounded to 102 and not 103.
    const TCase cases[] = {
        {"10.5 0", 105, 0, 0, 0},
        // The common form with subfamily 0 and its zero range.
        {"10.0 0 0 0", 100, 0, 0, 0},
        {"100 1 80 120", 100, 1, 80, 120},
        // Ties go to the even tenth.
        {"10.25 0", 102, 0, 0, 0},
    };
    for (const TCase &c : cases) {
        // The doubled backslash is C++ escaping; the feature source holds \00e9, four hexadecimal
        // digits for one UTF-16 unit, which must arrive as the single character é.
        const QString source = QStringLiteral("feature size { parameters %1; sizemenuname \"Caption \\00e9\"; } size;")
                                   .arg(QString::fromUtf8(c.parameters));
        const TOtlfdCompileRun run = CompileFea(font.font, source);
        ASSERT_EQ(run.status, csSucceeded) << c.parameters << "\n" << run.log.Text();
        const TFeatureParamOpticalSize &size = run.set->FeatureParams().OpticalSize;
        EXPECT_EQ(QList<int>({size.DesignSize, size.SubfamilyValue, size.RangeStartAfter, size.RangeEndAt}),
                  QList<int>({c.design, c.subfamily, c.start, c.end}))
            << c.parameters;
        // Item(0) below needs an entry, so the count is asserted and not just expected.
        ASSERT_EQ(size.Names.Count(), 1);
        EXPECT_EQ(size.Names.Item(0)->NameString, QStringLiteral("Caption \u00e9"));
    }
}

TEST(FeaTableTest, StylisticSetAndCharacterVariantNames)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // ss02 has three names, one for platform 1, which must not appear in the result. cv03 has a
    // label, two parameter labels and a character list in which 0x61 is given twice.
    const TOtlfdCompileRun run = CompileFea(
        font.font, QStringLiteral("feature ss02 { featureNames { name \"Alternate\"; name 3 1 0x0407 \"Alternativ\"; "
                                  "name 1 \"Mac\"; }; sub a by b; } ss02;"
                                  "feature cv03 { cvParameters { FeatUILabelNameID { name \"Label\"; }; "
                                  "ParamUILabelNameID { name \"First\"; }; ParamUILabelNameID { name \"Second\"; }; "
                                  "Character 0x61; Character 98 0x61; }; sub a by c; } cv03;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    const TFeatureParams &params = run.set->FeatureParams();
    QStringList sets;
    for (int i = 0; i < params.StylisticSets.Names.Count(); ++i) {
        const TNameInfo *name = params.StylisticSets.Names.Item(i);
        sets << QStringLiteral("%1:%2:%3").arg(name->LanguageID).arg(name->NameID).arg(name->NameString);
    }
    // A name without platform and language gets 1033, which is 0x0409 or US English; 0x0407 is
    // 1031. The middle number is the 2 of ss02.
    EXPECT_EQ(sets.join(u' '), QStringLiteral("1033:2:Alternate 1031:2:Alternativ"));
    // The array counts from 0, so cv03 is at index 2.
    const TCharacterVariant &variant = params.CharacterVariants.Items[2];
    QStringList names;
    for (int i = 0; i < variant.Names.Count(); ++i)
        names << QStringLiteral("%1:%2").arg(variant.Names.Item(i)->NameID).arg(variant.Names.Item(i)->NameString);
    // The NameID tells the kinds of label apart: the feature's own label has 1, and the parameter
    // labels count up from 100 in source order.
    EXPECT_EQ(names.join(u' '), QStringLiteral("1:Label 100:First 101:Second"));
    // The repeated 0x61 is stored once, and the characters keep the order in which they were first
    // given. Decimal 98 and hexadecimal 0x61 are both accepted.
    EXPECT_EQ(variant.Characters, QList<quint32>({0x61, 98}));
}

TEST(FeaTableTest, TableBlocksWriteIntoTheFont)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const TOtlfdCompileRun run = CompileFea(
        font.font, QStringLiteral("table head { FontRevision 1.5; } head;\n"
                                  "table hhea { Ascender 800; Descender -200; CaretOffset (3); } hhea;\n"
                                  "table vhea { VertTypoAscender 500; } vhea;\n"
                                  "table OS/2 { winDescent 250; WeightClass 800; Vendor \"ADBE\"; XHeight 400;\n"
                                  "  UnicodeRange 0 33 127; CodePageRange 63; Panose 2 11 6 4 2 2 2 2 2 4; } OS/2;\n"
                                  "table name { nameid 7 \"Mark \\00e9\"; nameid 3 \"x\"; nameid 0x8001 \"y\";"
                                  " nameid 256 \"z\"; nameid 010 3 1 0x0407 \"Acht\"; } name;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(
        QStringLiteral("[Warning] (6: 37): Name id 3 cannot be set from the feature file. Ignoring record.")))
        << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (6: 51): Name id out of range."))) << run.log.Text();
    TFontContainer &f = font.font;
    // The revision is a 16.16 fixed-point number: 1.5 times 65536 is 98304, or 0x18000.
    EXPECT_EQ(f.fGlobalMetrics.FontRevision().Raw(), 0x18000);
    const TFontMaster &master = *f.FontMasters().DefaultMaster();
    EXPECT_EQ(master.MetricsEx().Ascender(), 800);
    EXPECT_EQ(master.MetricsEx().Descender(), -200);
    EXPECT_EQ(master.Metrics().CaretOffset(), 3);
    EXPECT_EQ(master.Metrics().VertTypoAscender(), 500);
    // The source gives winDescent as a positive 250, but the font master holds it with a negative
    // sign, like the Descender of -200 above.
    EXPECT_EQ(master.Metrics().WinDescent(), -250);
    EXPECT_EQ(master.Metrics().xHeight(), 400);
    // Weight class and Panose are read from the default instance and not from the master that
    // holds the metrics.
    EXPECT_EQ(f.GetDefaultVarInstance().WeightClass(), 800);
    EXPECT_EQ(f.GetDefaultVarInstance().Panose().SerifStyle, 11);
    EXPECT_EQ(f.fGlobalMetrics.VendID().Bytes(), QByteArray("ADBE"));
    // Bit numbers run through 32-bit words. Bit 0 is the lowest bit of the first word; 33 is bit 1
    // of the second, value 2; 127 is bit 31 of the fourth, 0x80000000. Code page bit 63 is
    // likewise bit 31 of the second word.
    EXPECT_EQ(f.fGlobalMetrics.UnicodeRange1(), 1u);
    EXPECT_EQ(f.fGlobalMetrics.UnicodeRange2(), 2u);
    EXPECT_EQ(f.fGlobalMetrics.UnicodeRange4(), 0x80000000u);
    EXPECT_EQ(f.fGlobalMetrics.CodePageRange2(), 0x80000000u);
    // Gives an empty string when the name has no record in that language, so a missing record
    // fails the comparison instead of reading past the list.
    auto nameOf = [&f](int aId, int aLanguage) {
        TSingleNameList list;
        f.AssignNameValuesByID(list, aId);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Item(i)->Language == aLanguage)
                return list.Item(i)->Value;
        return QString();
    };
    // The source names no language for this record, so it is looked up under the default 0x0409.
    EXPECT_EQ(nameOf(7, 0x0409), QStringLiteral("Mark \u00e9"));
    // 010 is octal.
    EXPECT_EQ(nameOf(8, 0x0407), QStringLiteral("Acht"));
}

TEST(FeaTableTest, BitNumbersOutOfRangeAreSyntaxErrors)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    // Unicode ranges fill four 32-bit words, bits 0 to 127, so 128 is the first number beyond
    // them. The valid 1 before it shows that the error points at the bad number, column 29, and
    // not at the statement.
    const TOtlfdCompileRun unicode = CompileFea(font.font, QStringLiteral("table OS/2 { UnicodeRange 1 128; } OS/2;"));
    EXPECT_EQ(unicode.status, csFailed);
    EXPECT_TRUE(unicode.log.Contains(QStringLiteral("[Error] (1: 29): Syntax error: Bit number out of range: 128")))
        << unicode.log.Text();
    // Code page ranges have only two words, so the limit here is 63.
    const TOtlfdCompileRun codePage = CompileFea(font.font, QStringLiteral("table OS/2 { CodePageRange 64; } OS/2;"));
    EXPECT_TRUE(codePage.log.Contains(QStringLiteral("[Error] (1: 28): Syntax error: Bit number out of range: 64")))
        << codePage.log.Text();
}

TEST(FeaTableTest, GlyphClassesReachTheFontOnlyAfterASuccessfulCompile)
{
    TNamedGlyphFont font(LatinTestGlyphs());
    const int a = font.font.GlyphIndexByName(QStringLiteral("a"));
    const int fi = font.font.GlyphIndexByName(QStringLiteral("f_i"));
    const int mark = font.font.GlyphIndexByName(QStringLiteral("mark"));
    // The GDEF block is valid and is read first; the unknown glyph in the liga block then fails
    // the compile. This run has to come before the successful one, which makes a a base glyph and
    // would leave nothing to tell apart.
    const TOtlfdCompileRun failed = CompileFea(
        font.font, QStringLiteral("table GDEF { GlyphClassDef [a], [f_i], [\\mark], ; } GDEF; feature liga { sub nosuch by b; } liga;"));
    EXPECT_EQ(failed.status, csFailed);
    EXPECT_NE(font.font.OTTypeUsed(a), gotBase);

    // The class lists stand in the order base, ligature, mark, component, the last left empty
    // here. The backslash makes \mark a glyph name and not the keyword. Glyph a is in both the
    // base and the mark list: the first assignment stays and the second only warns.
    const TOtlfdCompileRun run = CompileFea(
        font.font, QStringLiteral("table GDEF { GlyphClassDef [a b], [f_i], [\\mark a], ;\n"
                                  "  LigatureCaretByPos f_i 100 200 300; LigatureCaretByPos b 50;\n"
                                  "  Attach a 1; } GDEF;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (1: 53): Can not assign Glyph \"a\" to Mark as it is "
                                                "already assigned to Base")))
        << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (2: 62): Unexpected ligature caret for b"))) << run.log.Text();
    EXPECT_TRUE(run.log.Contains(QStringLiteral("[Warning] (3: 3): Ignore unsupported Attach"))) << run.log.Text();
    EXPECT_EQ(font.font.OTTypeUsed(a), gotBase);
    EXPECT_EQ(font.font.OTTypeUsed(fi), gotLigature);
    EXPECT_EQ(font.font.OTTypeUsed(mark), gotMark);
    // Ligature carets are stored as anchors of a class named "caret", one component per caret
    // counted from 0, with the position as the x coordinate.
    TAnchorClass *caret = run.set->AnchorClasses().ForceClass(QStringLiteral("caret"));
    QStringList carets;
    for (int i = 0; i < 3; ++i)
        if (const TOTGPOSAnchor *anchor = run.set->Anchors().FindAnchor(fi, caret, false, i, nullptr))
            carets << QString::number(anchor->XCoord());
    // A caret that is not found is skipped in the loop, so a lost one shows up here as a shorter
    // text.
    EXPECT_EQ(carets.join(u' '), QStringLiteral("100 200 300"));
}

TEST(FeaTableTest, ClassesNamedLikeKeywordsAreReferencedAsDefined)
{
    // The feature-file writer names the glyph classes of GDEF @BASE, @LIGA and @MARK.
    TNamedGlyphFont font(LatinTestGlyphs());
    // Each class must land in its own place in GlyphClassDef, so the three glyph types below show
    // that every reference was resolved to the right definition.
    const TOtlfdCompileRun run = CompileFea(
        font.font, QStringLiteral("@BASE = [a];\n@LIGA = [f_i];\n@MARK = [\\mark];\n"
                                  "table GDEF { GlyphClassDef @BASE, @LIGA, @MARK, ; } GDEF;"));
    ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
    EXPECT_EQ(font.font.OTTypeUsed(font.font.GlyphIndexByName(QStringLiteral("a"))), gotBase);
    EXPECT_EQ(font.font.OTTypeUsed(font.font.GlyphIndexByName(QStringLiteral("f_i"))), gotLigature);
    EXPECT_EQ(font.font.OTTypeUsed(font.font.GlyphIndexByName(QStringLiteral("mark"))), gotMark);
}

} // namespace
} // namespace vt::test
