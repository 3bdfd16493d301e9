// The decompiler facade and the feature file writer: document layout, names,
// ranges, flags, subtable breaks, feature parameters and GDEF.
#include "../fea/FeaTestSupport.h"
#include "featurecode/decompiler.h"
#include "featurecode/fea/fea.decompiler.h"
#include "layout/FeatureParams.h"
#include "layout/GSUBSimple.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"

#include <gtest/gtest.h>

namespace vt::test {
namespace {

struct TWrittenSet {
    TNamedGlyphFont font{LatinTestGlyphs() << QStringLiteral("Mark")};

    // Compiles aSource (FEA unless aOtlfd) into the font's own set.
    void Compile(const QString &aSource, bool aOtlfd = false)
    {
        TOtlfdCompileRun run = aOtlfd ? CompileOtlfd(font.font, aSource) : CompileFea(font.font, aSource);
        // A fatal assertion in a helper leaves only the helper, not the test that called it. It
        // stands before the assignment so that the set of a failed run is never taken over; the
        // test then goes on with the set as it was.
        ASSERT_EQ(run.status, csSucceeded) << run.log.Text();
        font.font.GetFeatureSet().AssignVX14(*run.set);
    }
    TOpenTypeFeatureSet &Set() { return font.font.GetFeatureSet(); }
    // The name "Test" is what the header prints after "# Font name:". The header also holds the
    // time to the minute, so two calls may differ in that line even when the set has not changed.
    QString Text() { return TOpenTypeDecompiler::DecompileFeatureSet(dcFEA, &Set(), QStringLiteral("Test"), QString()); }
    // The writer ends lines with CR LF, so splitting on both leaves no stray carriage return.
    // Looking up an entry in this list compares whole lines, with their indentation and any
    // trailing comment, while the searches in Text accept a fragment.
    QStringList Lines() { return Text().split(QStringLiteral("\r\n")); }
};

TEST(FeaWriterTest, FacadeRefusesLanguagesWithoutWriter)
{
    TWrittenSet written;
    const QString refusal = QStringLiteral("# Decompiling not supported");
    // The refusal is returned as the text itself, not as an error, so a caller can tell it only by
    // its wording. The cast makes a type value for which the facade has no writer.
    EXPECT_EQ(TOpenTypeDecompiler::DecompileFeatureSet(TOpenTypeCompilerType(9), &written.Set(), QString(), QString()),
              refusal);
    for (TOpenTypeCompilerType type : {dcOTLFD, dcVOLT, dcFEA})
        EXPECT_NE(TOpenTypeDecompiler::DecompileFeatureSet(type, &written.Set(), QString(), QString()), refusal);
}

TEST(FeaWriterTest, HeaderSectionsAndFinalLineBreak)
{
    TWrittenSet written;
    const QString text = written.Text();
    const QStringList lines = written.Lines();
    // Nothing has been compiled here, so this is the layout of an empty set. The header lines are
    // checked by position; a line added among them would shift all the indexes below.
    EXPECT_EQ(lines[0], QStringLiteral("###"));
    EXPECT_EQ(lines[1], QStringLiteral("# OpenType Layout feature definitions"));
    EXPECT_EQ(lines[2], QStringLiteral("# Format: OpenType feature file specification version 1.27"));
    // The time changes with every run, so only its shape is checked. The anchors at both ends keep
    // extra text off the line.
    EXPECT_TRUE(lines[3].contains(QRegularExpression(QStringLiteral("^# Generated on: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))));
    EXPECT_EQ(lines[5], QStringLiteral("# Font name: Test"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    // The heading of the features is written even when there are none, whereas the glyph class
    // section and the GDEF table appear only when they have content.
    EXPECT_TRUE(lines.contains(QStringLiteral("# Feature definitions")));
    EXPECT_FALSE(text.contains(QStringLiteral("Global glyph class definitions")));
    EXPECT_FALSE(text.contains(QStringLiteral("table GDEF")));
}

TEST(FeaWriterTest, NamesAreEscaped)
{
    const struct {
        const char *name;
        // A name that reads as a keyword gets a backslash, and letter case does not matter for
        // that: "LanguageSystem" is escaped although the keyword is all lower case. Outer spaces
        // are dropped and an inner one becomes an underscore, so " my class " gives "my_class". A
        // dot is allowed in a name and stays.
        const char *written;
    } cases[] = {{"Mark", "\\Mark"}, {"NULL", "\\NULL"}, {"LanguageSystem", "\\LanguageSystem"},
                 {" my class ", "my_class"}, {"a.alt1", "a.alt1"}};
    for (const auto &c : cases)
        EXPECT_EQ(TFEADecompiler::EscapeName(QString::fromLatin1(c.name)), QString::fromLatin1(c.written)) << c.name;
}

TEST(FeaWriterTest, LanguageSystemsClassesAndRanges)
{
    TWrittenSet written;
    written.Compile(QStringLiteral(
        "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn TRK;\n"
        "@letters = [a b c d f];\n"
        "feature salt {\n    sub @letters by \\Mark;\n} salt;\n"));
    const QStringList lines = written.Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("languagesystem DFLT dflt;"))) << written.Text().toStdString();
    // The line of a language other than the default ends in a comment with the readable script and
    // language names. The default line above is compared as a whole too, and so has no such
    // comment.
    EXPECT_TRUE(lines.contains(QStringLiteral("languagesystem latn TRK;  # Latin Turkish")));
    // Neighbouring glyphs are joined into a range: a, b, c and d become "a-d". The class has no e,
    // which breaks the run, so f is written on its own.
    EXPECT_TRUE(lines.contains(QStringLiteral("@letters = [a-d f];")));
    EXPECT_TRUE(lines.contains(QStringLiteral("    sub @letters by \\Mark;"))) << written.Text().toStdString();
}

TEST(FeaWriterTest, LanguagesUnderAScriptLineAreNamed)
{
    TWrittenSet written;
    // TRK is declared but not mentioned in the feature, while ROM drops the defaults and has one
    // lookup of its own. Lookup one ignores marks and lookup two has no flags, so the writer has
    // to state the change between them.
    written.Compile(QStringLiteral(
        "languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn TRK;\nlanguagesystem latn ROM;\n"
        "feature liga {\n"
        "    script latn;\n"
        "    lookup one { lookupflag IgnoreMarks; sub f i by f_i; } one;\n"
        "    language ROM exclude_dflt;\n"
        "    lookup two { sub a by b; } two;\n"
        "} liga;\n"));
    const QString text = written.Text();
    const QStringList lines = written.Lines();
    // TRK keeps the defaults and has nothing of its own: it is still named,
    // or a feature file compiler would leave the feature out for it.
    EXPECT_TRUE(lines.contains(QStringLiteral("        language TRK; # Turkish"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("        language ROM exclude_dflt; # Romanian"))) << text.toStdString();
    // A lookup flag stays in force for the rules after it until another is stated. Without the
    // "lookupflag 0;" under ROM, lookup two would come back ignoring marks. A line that is not
    // found gives -1, so the two checks also prove that both lines are there, in this order.
    const int ignoreMarks = int(lines.indexOf(QStringLiteral("        lookupflag IgnoreMarks;")));
    const int zero = int(lines.indexOf(QStringLiteral("            lookupflag 0;")));
    EXPECT_GE(ignoreMarks, 0) << text.toStdString();
    EXPECT_GT(zero, ignoreMarks) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("language DFLT")));
}

TEST(FeaWriterTest, SharedLookupsAreDefinedOnceAndReferenced)
{
    TWrittenSet written;
    // Two features use "shared", so it needs a definition outside both and a reference in each.
    // The lookup of liga has one user and no name in the source, so its rule can stand directly in
    // the feature block.
    written.Compile(QStringLiteral("languagesystem DFLT dflt;\n"
                                   "lookup shared { sub a by b; } shared;\n"
                                   "feature salt { lookup shared; } salt;\n"
                                   "feature ss01 { lookup shared; } ss01;\n"
                                   "feature liga { sub f i by f_i; } liga;\n"));
    const QString text = written.Text();
    const QStringList lines = written.Lines();
    EXPECT_EQ(text.count(QStringLiteral("lookup shared {")), 1) << text.toStdString();
    EXPECT_GT(lines.indexOf(QStringLiteral("# Feature definitions")),
              lines.indexOf(QStringLiteral("lookup shared { # GSUB lookup type SingleSubstitution")));
    EXPECT_EQ(lines.count(QStringLiteral("    lookup shared;")), 2) << text.toStdString();
    // A lookup of one feature for every language system is written in place.
    EXPECT_TRUE(text.contains(QStringLiteral("feature liga { # Standard Ligatures\r\n    sub f i by f_i;\r\n")))
        << text.toStdString();

    TFEADecompiler writer(&written.Set(), QString(), QString());
    // Preparing comes first: it sorts the set into the standalone lookups and the list of features
    // that the calls below read.
    writer.GlyphsPrepare();
    QString code;
    writer.GlyphsDecompileLanguagesystems(code);
    EXPECT_EQ(code, QStringLiteral("languagesystem DFLT dflt;\r\n"));
    ASSERT_EQ(writer.GlobalLookups().size(), 1);
    // The size is asserted, not just expected, because the last element is taken next. That
    // element is liga, the one feature whose rule is written in place.
    ASSERT_EQ(writer.FeaturesAll().size(), 3u);
    writer.GlyphsDecompileFeature(*writer.FeaturesAll().back(), code);
    // The string still held the language system line before this call, so the feature step
    // replaces its content instead of adding to it. It gives the body alone, without the
    // surrounding block and without a final line break.
    EXPECT_EQ(code, QStringLiteral("sub f i by f_i;")) << code.toStdString();
}

// Lookup names from other sources, such as a VOLT project's "frac\1",
// may hold characters a feature file's label cannot.
TEST(FeaWriterTest, LookupNamesAreWrittenAsLabels)
{
    TWrittenSet written;
    written.Compile(QStringLiteral("languagesystem DFLT dflt;\n"
                                   "lookup shared { sub a by b; } shared;\n"
                                   "feature salt { lookup shared; } salt;\n"
                                   "feature ss01 { lookup shared; } ss01;\n"));
    // The name is changed after compiling, because a lookup label in the source could not be
    // spelled this way.
    written.Set().Lookups().FindByName(QStringLiteral("shared"))->SetName(QStringLiteral("frac\\1 x"));
    const QString text = written.Text();
    const QStringList lines = written.Lines();
    // The backslash and the space each become an underscore, which turns "frac\1 x" into
    // "frac_1_x". The opening line, the closing line and both references must agree on that
    // spelling, or the written file would refer to a lookup it does not define.
    EXPECT_TRUE(lines.contains(QStringLiteral("lookup frac_1_x { # GSUB lookup type SingleSubstitution")))
        << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("} frac_1_x;"))) << text.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("    lookup frac_1_x;")), 2) << text.toStdString();
}

TEST(FeaWriterTest, SubtableBreaksOnlyBetweenPairSubtables)
{
    TWrittenSet written;
    // The subtables are given explicitly, which is why this source is in the other language and
    // Compile is told so. Both lookups have three subtables, so the type of the lookup is the only
    // thing that can make the results differ.
    written.Compile(QStringLiteral("lookup pairs { subtable { pos a b <1>; } subtable { pos c d <2>; } "
                                   "subtable { pos e f <3>; } }\n"
                                   "lookup singles { subtable { pos a <1>; } subtable { pos c <2>; } "
                                   "subtable { pos e <3>; } }"),
                    true);
    TFeatureSetLookupList &lookups = written.Set().Lookups();
    ASSERT_EQ(lookups.Count(), 2);
    const QString pairs = TOpenTypeDecompiler::DecompileLookup(dcFEA, lookups[0]);
    const QString singles = TOpenTypeDecompiler::DecompileLookup(dcFEA, lookups[1]);
    // Breaks stand between subtables and not after the last one, so three pair subtables give two.
    // The single adjustments are written one after another with none.
    EXPECT_EQ(pairs.count(QStringLiteral("subtable;")), 2) << pairs.toStdString();
    EXPECT_TRUE(pairs.contains(QStringLiteral("    pos a b 1;\r\n    subtable;\r\n    pos c d 2;")))
        << pairs.toStdString();
    EXPECT_EQ(singles.count(QStringLiteral("subtable;")), 0) << singles.toStdString();
    EXPECT_TRUE(singles.startsWith(QStringLiteral("lookup singles { # GPOS lookup type SingleAdjustment\r\n")));
}

TEST(FeaWriterTest, NameRecordsOutsideEnglishCarryTheirPlatform)
{
    TWrittenSet written;
    written.Compile(QStringLiteral("languagesystem DFLT dflt;\nfeature ss01 {\n    sub a by a.alt1;\n} ss01;\n"));
    TNameInfoList &names = written.Set().FeatureParams().StylisticSets.Names;
    // The language numbers are Windows language identifiers in decimal: 1033 is 0x0409, US
    // English, and 1031 is 0x0407, German.
    names.AddName(1033, 1, QStringLiteral("Alternate"));
    names.AddName(1031, 1, QStringLiteral("Alt \"a\" \\"));
    const QString text = written.Text();
    EXPECT_TRUE(text.contains(QStringLiteral("        name \"Alternate\"; # ")));
    // English is what a name statement means when it has no numbers, so only the German one states
    // platform 3, encoding 1 and its language. A quote would end the string and a backslash would
    // start an escape, so both are written as four hex digits: 0022 and 005C.
    EXPECT_TRUE(text.contains(QStringLiteral("        name 3 1 0x0407 \"Alt \\0022a\\0022 \\005C\"; # ")))
        << text.toStdString();
}

TEST(FeaWriterTest, GlyphClassDefinitionsFollowTheGlyphTypes)
{
    const struct {
        const char *ownMark; // the glyph of a set class named MARK, or none
        const char *definition;
        // The four places of the statement are base, ligature, mark and component glyphs. Nothing
        // here is a ligature or a component, so those two places stay empty but keep their commas.
        const char *classDef;
    } cases[] = {
        {nullptr, "@MARK = [\\Mark];", "GlyphClassDef @BASE,,@MARK,;"},
        {"Mark", "# Glyph class \"MARK\" already defined", "GlyphClassDef @BASE,,@MARK,;"},
        {"a", "@MARK1 = [\\Mark];", "GlyphClassDef @BASE,,@MARK1,;"},
    };
    for (const auto &c : cases) {
        // Each case needs a new font, since the class and the glyph types set below would
        // otherwise remain for the next one.
        TWrittenSet written;
        TFontContainer &font = written.font.font;
        if (c.ownMark) {
            TGlyphClass *own = written.Set().GlyphClasses().ForceByName(QStringLiteral("MARK"));
            own->AddGlyphByID(font.GlyphIndexByName(QString::fromLatin1(c.ownMark)));
        }
        // The glyph types alone bring about the GDEF table; no lookup has been compiled into this
        // set.
        font.Items(font.GlyphIndexByName(QStringLiteral("a")))->fOTType = gotBase;
        font.Items(font.GlyphIndexByName(QStringLiteral("Mark")))->fOTType = gotMark;
        const QStringList lines = written.Lines();
        EXPECT_TRUE(lines.contains(QString::fromLatin1(c.definition))) << written.Text().toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("    ") + QString::fromLatin1(c.classDef))) << written.Text().toStdString();
    }
}

TEST(FeaWriterTest, MarksAttachedThroughSeveralClassesGetClassesOfTheirLookup)
{
    TWrittenSet written;
    // x attaches to a through "top" (first subtable), to b through "hook";
    // y only through "hook". A feature file gives a mark one class per
    // lookup, so the lookup gets classes of its own.
    written.Compile(QStringLiteral("languagesystem DFLT dflt;\n"
                                   "markClass x <anchor 0 500> @top;\n"
                                   "markClass x <anchor 0 500> @hook;\n"
                                   "markClass y <anchor 0 400> @hook;\n"
                                   "lookup marks {\n"
                                   "    pos base a <anchor 100 700> mark @top;\n"
                                   "    subtable;\n"
                                   "    pos base [a b] <anchor 200 800> mark @hook;\n"
                                   "} marks;\n"
                                   "feature mark { lookup marks; } mark;\n"));
    ASSERT_EQ(written.Set().Lookups().Count(), 1);
    ASSERT_EQ(written.Set().Lookups()[0]->SubTables().Count(), 2);
    const QString text = written.Text();
    const QStringList lines = written.Lines();
    // The new classes group marks that behave alike throughout the lookup. x goes alone into
    // top_1, and y into hook_1. On base a the first subtable decides for x, so it keeps 100 700
    // and not the 200 800 of "hook"; on base b only "hook" applies, which gives 200 800. The bases
    // of [a b] are written one by one because their anchors for x now differ.
    for (const char *line : {"markClass x <anchor 0 500> @top_1;", "markClass y <anchor 0 400> @hook_1;",
                             "    pos base a <anchor 100 700> mark @top_1;", "    pos base b <anchor 200 800> mark @top_1;",
                             "    pos base a <anchor 200 800> mark @hook_1;", "    pos base b <anchor 200 800> mark @hook_1;"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("mark @top;"))) << text.toStdString();

    // A lookup written on its own brings its mark class definitions along, since there is no
    // surrounding file to hold them.
    const QString one = TOpenTypeDecompiler::DecompileLookup(dcFEA, written.Set().Lookups()[0]);
    EXPECT_TRUE(one.contains(QStringLiteral("markClass x <anchor 0 500> @top_1;"))) << one.toStdString();
    EXPECT_TRUE(one.contains(QStringLiteral("pos base b <anchor 200 800> mark @top_1;"))) << one.toStdString();
}

TEST(FeaWriterTest, MarksOfOneClassPerLookupKeepTheAnchorClassNames)
{
    TWrittenSet written;
    // x and y each belong to one class only, so no regrouping is needed and the names from the
    // source survive.
    written.Compile(QStringLiteral("languagesystem DFLT dflt;\n"
                                   "markClass x <anchor 0 500> @top;\n"
                                   "markClass y <anchor 0 -100> @bottom;\n"
                                   "feature mark {\n"
                                   "    pos base a <anchor 100 700> mark @top <anchor 100 0> mark @bottom;\n"
                                   "} mark;\n"));
    const QStringList lines = written.Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("markClass x <anchor 0 500> @top;"))) << written.Text().toStdString();
    // The one source statement for base a comes back as two, one for each mark class. That is
    // allowed for bases, unlike for ligatures.
    EXPECT_TRUE(lines.contains(QStringLiteral("    pos base a <anchor 100 700> mark @top;")));
    EXPECT_TRUE(lines.contains(QStringLiteral("    pos base a <anchor 100 0> mark @bottom;")));
}

TEST(FeaWriterTest, LigatureAttachmentsAreOneStatement)
{
    TWrittenSet written;
    written.Compile(QStringLiteral("languagesystem DFLT dflt;\n"
                                   "markClass x <anchor 0 500> @top;\n"
                                   "markClass y <anchor 0 -100> @bottom;\n"
                                   "feature mark {\n"
                                   "    pos ligature f_i <anchor 100 700> mark @top <anchor 100 0> mark @bottom\n"
                                   "        ligComponent <anchor 300 700> mark @top <anchor 300 0> mark @bottom;\n"
                                   "} mark;\n"));
    const QString text = written.Text();
    // A second statement for the ligature would replace the first.
    EXPECT_EQ(text.count(QStringLiteral("pos ligature f_i")), 1) << text.toStdString();
    // Anchors listed before "ligComponent" belong to the first part of the ligature and those
    // after it to the second. The order within the statement therefore carries meaning, and the
    // whole block is compared at once.
    EXPECT_TRUE(text.contains(QStringLiteral("    pos ligature f_i\r\n"
                                             "        <anchor 100 700> mark @top\r\n"
                                             "        <anchor 100 0> mark @bottom\r\n"
                                             "        ligComponent\r\n"
                                             "        <anchor 300 700> mark @top\r\n"
                                             "        <anchor 300 0> mark @bottom;\r\n")))
        << text.toStdString();
}

TEST(FeaWriterTest, LookupsStandInTheirOrder)
{
    TWrittenSet written;
    // "shared" is used twice and so written first among the standalone
    // lookups; "first" comes before it and must not follow it in the text.
    written.Compile(QStringLiteral("languagesystem DFLT dflt;\n"
                                   "lookup first { sub a by b; } first;\n"
                                   "lookup shared { sub c by d; } shared;\n"
                                   "lookup last { sub e by f; } last;\n"
                                   "feature liga { lookup first; lookup shared; lookup last; } liga;\n"
                                   "feature salt { lookup shared; } salt;\n"));
    const QString text = written.Text();
    const qsizetype first = text.indexOf(QStringLiteral("lookup first {"));
    const qsizetype shared = text.indexOf(QStringLiteral("lookup shared {"));
    const qsizetype last = text.indexOf(QStringLiteral("lookup last {"));
    const qsizetype features = text.indexOf(QStringLiteral("# Feature definitions"));
    // Lookups are applied in the order in which the file defines them. Only liga uses "first", so
    // it could stand inside that feature, but there it would come after "shared" and run later
    // than before. It is therefore written as a standalone lookup as well.
    EXPECT_TRUE(first >= 0 && first < shared && shared < features) << text.toStdString();
    // Written in place after every standalone lookup keeps its place.
    EXPECT_GT(last, features) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("    lookup first;\r\n    lookup shared;\r\n"))) << text.toStdString();
}

TEST(FeaWriterTest, LanguagesWithoutDefaultsNameTheSharedLookupsAgain)
{
    TWrittenSet written;
    // "common" is stated before any script and so holds for all the language systems. TRK drops
    // the defaults and then asks for it again, next to a lookup of its own.
    written.Compile(QStringLiteral("languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn TRK;\n"
                                   "lookup common { sub a by b; } common;\n"
                                   "feature liga {\n"
                                   "    lookup common;\n"
                                   "    script latn;\n"
                                   "    lookup latinonly { sub c by d; } latinonly;\n"
                                   "    language TRK exclude_dflt;\n"
                                   "    lookup common;\n"
                                   "    lookup trkonly { sub e by f; } trkonly;\n"
                                   "} liga;\n"));
    const QString text = written.Text();
    const QStringList lines = written.Lines();
    // exclude_dflt drops what stands before the script statement too.
    EXPECT_TRUE(lines.contains(QStringLiteral("        language TRK exclude_dflt; # Turkish"))) << text.toStdString();
    // The indentation tells the two references apart: four spaces for the one at the top of the
    // feature, twelve for the one under the language.
    EXPECT_TRUE(lines.contains(QStringLiteral("    lookup common;"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("            lookup common;"))) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("lookup common {")), 1) << text.toStdString();
}

// "script/language:tag" per language with a required feature, the tags
// without the spaces that pad them to four letters.
QStringList RequiredFeatures(TOpenTypeFeatureSet &aSet)
{
    QStringList result;
    const auto tag = [](quint32 aTag) { return TagSignatureToString(aTag).trimmed(); };
    for (const auto &script : aSet.Scripts())
        script->ForEachLanguage([&](const TOpenTypeFeatureLanguage *aLanguage) {
            if (const TOpenTypeFeature *required = aLanguage->RequiredFeature())
                result << tag(script->Tag()) + u'/' +
                              (aLanguage->IsDefault() ? QStringLiteral("dflt") : tag(aLanguage->Tag())) + u':' +
                              tag(required->Tag());
        });
    // Sorting makes the result independent of the order of scripts and languages in the set.
    // Capitals sort before small letters, so "latn/TRK" comes before "latn/dflt", and expected
    // lists must be written that way.
    result.sort();
    return result;
}

// A language's required feature is said as one, also for the default
// language and when the language adds no lookups of its own, and the
// written file compiles back to the same required features.
TEST(FeaWriterTest, RequiredFeaturesAreWrittenAsRequired)
{
    // locl is required for Turkish, where it also has its rule. ccmp is required for the Latin
    // default, which adds no lookup after the language statement, so only the word "required"
    // gives the writer a reason to mention that language.
    const QString source = QStringLiteral("languagesystem DFLT dflt;\nlanguagesystem latn dflt;\nlanguagesystem latn TRK;\n"
                                          "feature locl { script latn; language TRK required; sub a by b; } locl;\n"
                                          "feature ccmp { sub f i by f_i; script latn; language dflt required; } ccmp;\n");
    const QStringList expected{QStringLiteral("latn/TRK:locl"), QStringLiteral("latn/dflt:ccmp")};
    TWrittenSet written;
    written.Compile(source);
    EXPECT_EQ(RequiredFeatures(written.Set()), expected);
    const QString text = written.Text();
    const QStringList lines = written.Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("        language TRK required; # Turkish"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("        language dflt required;"))) << text.toStdString();

    TWrittenSet again;
    again.Compile(text);
    EXPECT_EQ(RequiredFeatures(again.Set()), expected) << text.toStdString();
    // The comparison starts after the heading of the language systems, because the header before
    // it holds the time of writing and may differ between the two texts.
    EXPECT_EQ(again.Text().section(QStringLiteral("# Languagesystem definitions"), 1),
              text.section(QStringLiteral("# Languagesystem definitions"), 1));
}

TEST(FeaWriterTest, LocationNamesAreMadeUnique)
{
    TFontLocations locations;
    locations.AddLocation(locations.ForceUnique(QStringLiteral("Bold")), QStringLiteral("wght=700d"), nullptr);
    // ForceUnique only proposes a name; a name counts as taken once AddLocation has stored it.
    // "Bold" is stored by now, so a number is added, and after "Bold1" is stored too the next
    // proposal is "Bold2".
    EXPECT_EQ(locations.ForceUnique(QStringLiteral("Bold")), QStringLiteral("Bold1"));
    locations.AddLocation(QStringLiteral("Bold1"), QStringLiteral("wght=800d"), nullptr);
    EXPECT_EQ(locations.ForceUnique(QStringLiteral("Bold")), QStringLiteral("Bold2"));
    // Both locations were added with a null master, and the lookup returns the one added first.
    EXPECT_EQ(locations.ByMaster(nullptr), QStringLiteral("Bold"));
}

// Designs imported from other sources may give a ligature or multiple
// substitution an output class taken glyph by glyph with its input; a
// feature file has no such rule, so each glyph rule is written.
TEST(FeaWriterTest, ClassOutputsOfLigaturesAndMultipleSubstitutionsAreWrittenGlyphByGlyph)
{
    TWrittenSet written;
    written.Compile(QStringLiteral("languagesystem DFLT dflt;\n"
                                   "@IN = [a b];\n"
                                   "@OUT = [c d];\n"
                                   "@PAIRS = [c d e f];\n"
                                   "lookup lig { sub @IN i by f; } lig;\n"
                                   "lookup pairs { sub @IN @IN by f; } pairs;\n"
                                   "lookup mult { sub a by f i; } mult;\n"
                                   "feature liga { lookup lig; lookup pairs; lookup mult; } liga;\n"
                                   "feature salt { sub @IN by @OUT; sub @PAIRS by @PAIRS; } salt;\n"));
    TOpenTypeFeatureSet &set = written.Set();
    TGlyphClassList &classes = set.GlyphClasses();
    // Gives the first rule in the first subtable of a named lookup. The cast is not checked at run
    // time, so this may be used only for lookups whose subtables derive from that simple
    // substitution type.
    const auto item = [&](const char *aLookup) {
        return static_cast<TAbstractGSUBSimpleLookupSub *>(
                   set.Lookups().FindByName(QString::fromLatin1(aLookup))->SubTables().Items(0))
            ->Items()[0];
    };
    // Puts another class in the place of the one at the index. The other positions stay: replacing
    // the first output of "f i" leaves i behind it.
    const auto replace = [](TGlyphClassReferenceList &aList, int aIndex, TGlyphClass *aClass) {
        aList.RemoveAll(aList[aIndex]);
        aList.Insert(aIndex, aClass);
    };
    replace(item("lig")->Output(), 0, classes.GetClassByName(QStringLiteral("OUT")));
    // Two input classes of two glyphs make four combinations, matched in turn with the four glyphs
    // of @PAIRS. The last input changes fastest: a a gives c, a b gives d, b a gives e and b b
    // gives f.
    replace(item("pairs")->Output(), 0, classes.GetClassByName(QStringLiteral("PAIRS")));
    replace(item("mult")->Input(), 0, classes.GetClassByName(QStringLiteral("IN")));
    replace(item("mult")->Output(), 0, classes.GetClassByName(QStringLiteral("OUT")));
    const QString text = written.Text();
    QStringList lines = written.Lines();
    for (QString &line : lines)
        line = line.trimmed();
    // Joining the trimmed lines lets one search check that rules follow each other directly and in
    // order, whatever their indentation.
    const QString rules = lines.join(u'|');
    for (const char *expected : {"sub a i by c;|sub b i by d;|", "sub a a by c;|sub a b by d;|sub b a by e;|sub b b by f;|",
                                 "sub a by c i;|sub b by d i;|"})
        EXPECT_TRUE(rules.contains(QString::fromLatin1(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(rules.contains(QStringLiteral("i by @OUT"))) << text.toStdString();
}

} // namespace
} // namespace vt::test
