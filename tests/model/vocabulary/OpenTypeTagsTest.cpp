/*
 * Tests the conversions between four-character tags and numbers, and the tables that name scripts,
 * languages and features. Most tests build their tags with the Tag helper, so a fault in
 * TryTextToTag shows up across the file. Lookups of unknown tags are expected to give an "Unknown"
 * text instead of failing. The last test edits one feature list step by step, so each expectation
 * there depends on the calls before it.
 */
#include "model/vocabulary/OpenTypeTags.h"

#include <gtest/gtest.h>

namespace vt {
namespace {

// Uses EXPECT because the ASSERT macros of GoogleTest need a function that returns void; after a
// failed conversion the test goes on with whatever is in tag.
quint32 Tag(const char *text)
{
    quint32 tag = 0;
    EXPECT_TRUE(TryTextToTag(QString::fromLatin1(text), tag)) << text;
    return tag;
}

TEST(OpenTypeTags, TextToTagPadsAndRejects)
{
    quint32 tag = 0;
    // Short text is filled with spaces to four characters, and ScriptTagToText takes them off
    // again.
    ASSERT_TRUE(TryTextToTag("ab", tag));
    EXPECT_EQ(TagSignatureToString(tag), "ab  ");
    EXPECT_EQ(ScriptTagToText(tag), "ab");
    // Too long, blank, empty and non-ASCII text are all refused.
    for (const QString &bad : {QString("abcde"), QString("    "), QString(""), QString("ab") + QChar(0xE9)})
        EXPECT_FALSE(TryTextToTag(bad, tag)) << bad.toStdString();
}

TEST(OpenTypeTags, ScriptNamesFromUnicode)
{
    // There are two kinds of miss: Canadian_Aboriginal gives cScriptNoTag, while an empty or
    // unlisted name gives cScriptUnknown. Devanagari and Bengali map to the tags ending in 2, but
    // Oriya keeps orya, so the newer form cannot be assumed for each Indic script.
    const struct {
        const char *name;
        quint32 script;
    } cases[] = {
        {"Devanagari", Tag("dev2")}, {"Common", cScriptCommon}, {"Inherited", cScriptInherited},
        {"Han", Tag("hani")}, {"Canadian_Aboriginal", cScriptNoTag}, {"", cScriptUnknown},
        {"Klingon", cScriptUnknown}, {"Oriya", Tag("orya")}, {"Latin", Tag("latn")},
        {"Tai_Tham", Tag("lana")}, {"Nko", Tag("nko ")}, {"Hiragana", Tag("kana")},
        {"Bengali", Tag("bng2")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ScriptTagFromUnicodeName(c.name), c.script) << c.name;
}

TEST(OpenTypeTags, FeatureDescriptions)
{
    // Numbered features are described from their digits: ss03 drops the leading zero and cv07
    // keeps it. Short names lose spaces and punctuation, and hojo loses its bracketed text as
    // well, but a deprecated feature keeps that mark as the ending "_Deprecated".
    const struct {
        const char *tag;
        const char *description;
        const char *shortName;
        bool deprecated;
    } cases[] = {
        {"ss03", "Stylistic Set 3", "StylisticSet3", false},
        {"cv07", "Character Variants 07", "CharacterVariants07", false},
        {"kern", "Kerning", "Kerning", false},
        {"hojo", "Hojo Kanji Forms (JIS X 0212-1990 Kanji Forms)", "HojoKanjiForms", false},
        {"size", "Optical size", "OpticalSize", false},
        {"opbd", "Optical Bounds", "OpticalBounds", false},
        {"hngl", "Hangul", "Hangul", false},
        {"vert", "Vertical Writing", "VerticalWriting", false},
        {"flac", "Flattened accent forms", "FlattenedAccentForms", false},
        {"ccmp", "Glyph Composition / Decomposition", "GlyphCompositionDecomposition", false},
        {"trak", "Trak (Deprecated)", "Trak_Deprecated", true},
        {"zhcn", "Simplified Chinese Forms (Deprecated)", "SimplifiedChineseForms_Deprecated", true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FeatureTagToDescription(Tag(c.tag)), c.description) << c.tag;
        EXPECT_EQ(FeatureTagToShortName(Tag(c.tag)), c.shortName) << c.tag;
        EXPECT_EQ(IsDeprecatedFeature(Tag(c.tag)), c.deprecated) << c.tag;
        EXPECT_TRUE(IsKnownFeature(Tag(c.tag))) << c.tag;
    }
    EXPECT_EQ(FeatureTagToShortName(Tag("zzzz")), "Unknown_zzzz");
    // The control character is shown as an underscore, which is why two of them stand before abc.
    EXPECT_EQ(FeatureTagToDescription(TagSignature('\x01', 'a', 'b', 'c')), "Unknown__abc");
    // An unlisted tag is not reported as deprecated, so false here does not mean that the feature
    // is known.
    EXPECT_FALSE(IsDeprecatedFeature(Tag("xxxx")));
    EXPECT_FALSE(IsKnownFeature(Tag("xxxx")));
}

// Each table opens with the program's own rows in their fixed order; tags the
// registry adds may only follow them.
TEST(OpenTypeTags, TablesOpenWithTheirOwnRows)
{
    // Stops the test if the table is too short, because index 173 below would read past its end.
    ASSERT_GE(OpenTypeScriptTableCount, 174);
    EXPECT_EQ(OpenTypeScriptTable[0].Script, Tag("adlm"));
    EXPECT_EQ(OpenTypeScriptTable[173].Script, Tag("zanb"));
    EXPECT_EQ(ScriptTagToDescription(Tag("beng")), "Bengali");
    // The old and the new Bengali tag have separate rows, and V2 keeps their display names apart.
    EXPECT_EQ(ScriptTagToDisplayName(Tag("bng2")), "BengaliV2");
    EXPECT_EQ(ScriptTagToDescription(Tag("math")), "Mathematical Alphanumeric Symbols");
    EXPECT_EQ(ScriptTagToDisplayName(Tag("mand")), "MandaicMandaean");
    EXPECT_EQ(ScriptTagToDisplayName(Tag("DFLT")), "Default");

    ASSERT_GE(OpenTypeLanguageTableCount, 634);
    EXPECT_EQ(OpenTypeLanguageTable[0].Language, Tag("ABA"));
    EXPECT_EQ(OpenTypeLanguageTable[633].Language, Tag("ZZA"));
    // The description is the first name only; the short name runs all the alternative names
    // together.
    EXPECT_EQ(LanguageTagToDescription(Tag("DIV")), "Divehi");
    EXPECT_EQ(LanguageTagToShortName(Tag("DIV")), "DivehiDhivehiMaldivian");

    ASSERT_GE(OpenTypeFeatureTableCount, 250);
    EXPECT_EQ(OpenTypeFeatureTable[0].Feature, Tag("aalt"));
    EXPECT_EQ(OpenTypeFeatureTable[20].Feature, Tag("cv01"));
    EXPECT_EQ(OpenTypeFeatureTable[241].Feature, Tag("crcy"));
    EXPECT_EQ(OpenTypeFeatureTable[249].Feature, Tag("vrot"));
    // Rows 0 to 240 are current and 241 to 249 are deprecated. The loop stops at 250 because rows
    // added later need not follow this split.
    for (int i = 0; i < 250; ++i)
        EXPECT_EQ(OpenTypeFeatureTable[i].Deprecated, i >= 241) << i;
    // a tag registered later than the fixed rows is still known, after them
    EXPECT_TRUE(IsKnownFeature(Tag("apkn")));
}

TEST(OpenTypeTags, FeatureTagRecords)
{
    // The group depends on the prefix plus digits: ssty starts with ss like a stylistic set but
    // has no number, so it stays undefined.
    EXPECT_EQ(TOpenTypeFeatureTagRec{Tag("size")}.FeatureParamGroup(), fpgOpticalSize);
    EXPECT_EQ(TOpenTypeFeatureTagRec{Tag("ss05")}.FeatureParamGroup(), fpgStylisticSet);
    EXPECT_EQ(TOpenTypeFeatureTagRec{Tag("cv12")}.FeatureParamGroup(), fpgCharacterVariants);
    EXPECT_EQ(TOpenTypeFeatureTagRec{Tag("ssty")}.FeatureParamGroup(), fpgUndefined);
    EXPECT_EQ(TOpenTypeFeatureTagRec{Tag("ss05")}.TagIndex(), 5);
    EXPECT_EQ(TOpenTypeFeatureTagRec{Tag("cv12")}.TagIndex(), 12);
    // Features without a number give -1.
    EXPECT_EQ(TOpenTypeFeatureTagRec{Tag("kern")}.TagIndex(), -1);
}

TEST(OpenTypeTags, Languages)
{
    // Tag 0 means the default language and is written as DFLT.
    EXPECT_EQ(LanguageTagToDescription(0), "Default");
    EXPECT_EQ(TOpenTypeLanguageTag{0}.ToAnsiString(), "DFLT");
    EXPECT_EQ(LanguageTagToDescription(Tag("NYN")), "Norwegian Nynorsk");
    EXPECT_EQ(LanguageTagToShortName(Tag("NYN")), "NorwegianNynorskNynorskNorwegian");
    EXPECT_EQ(LanguageTagToShortName(Tag("SYRE")), "SyriacEstrangelaScriptVariantEquivalentToISO15924Syre");
    // The description of an unknown language is the bare word, while the short name carries the
    // tag so that two unknown languages can be told apart.
    EXPECT_EQ(LanguageTagToDescription(Tag("QQQ")), "Unknown");
    EXPECT_EQ(LanguageTagToShortName(Tag("QQQ")), "Unknown_QQQ");

    quint32 fixed = 0;
    // True is returned when a change of case leads to a known tag. False covers both a tag that is
    // already right and one that is unknown in either case, so it is no proof of an error.
    EXPECT_TRUE(TryFixLanguageTagCase(Tag("deu"), fixed));
    EXPECT_EQ(fixed, Tag("DEU"));
    EXPECT_FALSE(TryFixLanguageTagCase(Tag("DEU"), fixed));
    EXPECT_FALSE(TryFixLanguageTagCase(Tag("qqq"), fixed));
}

TEST(OpenTypeTags, ScriptClassification)
{
    // Inherited, common and 0 give way to the other script; two different real scripts become
    // cScriptMixed.
    EXPECT_EQ(CombineScripts(Tag("latn"), cScriptInherited), Tag("latn"));
    EXPECT_EQ(CombineScripts(Tag("latn"), Tag("cyrl")), cScriptMixed);
    EXPECT_EQ(CombineScripts(0, Tag("arab")), Tag("arab"));
    EXPECT_EQ(CombineScripts(cScriptCommon, Tag("grek")), Tag("grek"));
    // Direction 1 accepts arab and refuses latn, and direction 2 accepts both.
    EXPECT_FALSE(ScriptMatchesDirection(Tag("latn"), 1));
    EXPECT_TRUE(ScriptMatchesDirection(Tag("arab"), 1));
    EXPECT_TRUE(ScriptMatchesDirection(Tag("latn"), 2));
    EXPECT_TRUE(ScriptMatchesDirection(Tag("arab"), 2));
    EXPECT_TRUE(ScriptMatches(Tag("latn"), Tag("cyrl"), true));
    EXPECT_FALSE(ScriptMatches(Tag("latn"), Tag("cyrl"), false));
    EXPECT_TRUE(ScriptMatchesComplexGroup(Tag("arab"), cScriptCommon));
    EXPECT_FALSE(ScriptMatchesComplexGroup(Tag("latn"), cScriptCommon));
    // A script without a newer tag is returned unchanged, so the call can be made for any script.
    EXPECT_EQ(IndicScriptTagV2(Tag("mymr")), Tag("mym2"));
    EXPECT_EQ(IndicScriptTagV2(Tag("latn")), Tag("latn"));
    EXPECT_EQ(ScriptTagToDescription(Tag("zzzz")), "Unknown");
    EXPECT_EQ(ScriptTagToDisplayName(Tag("nko ")), "NKo");
    EXPECT_EQ(ScriptTagToDisplayName(Tag("nshu")), "Nushu");
    EXPECT_EQ(ScriptTagToDisplayName(Tag("zzz")), "Unknown_zzz");
    // kana is listed twice; the first row (Hiragana) wins
    EXPECT_EQ(ScriptTagToDescription(Tag("kana")), "Hiragana");
}

TEST(OpenTypeTags, FeatureList)
{
    TOpenTypeFeatureTagRecList list;
    list.AddDefaultFeatures();
    // Guards the access to item 31 below.
    ASSERT_EQ(list.Count(), 32);
    EXPECT_EQ(list.Item(0).ToWideString(), "abvf");
    EXPECT_EQ(list.Item(31).ToWideString(), "vjmo");

    // Quotes are stripped and the eight-letter entry is dropped without an error. Loading does not
    // remove duplicates, so kern is there twice.
    list.LoadFromString("kern, liga,toolong1,\"kern\"");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.SaveToString(), "kern,liga,kern");
    // Removes the first match only; the second kern stays.
    EXPECT_TRUE(list.RemoveFeature(TOpenTypeFeatureTagRec{Tag("kern")}));
    EXPECT_EQ(list.SaveToString(), "liga,kern");
    // Unlike loading from text, adding a single feature refuses one that is already in the list,
    // and text that is no tag.
    EXPECT_FALSE(list.AddFeature(QStringLiteral("liga")));
    EXPECT_FALSE(list.AddFeature(QStringLiteral("toolong")));
    EXPECT_TRUE(list.AddFeature(QStringLiteral("calt")));
    list.SortByTag();
    EXPECT_EQ(list.SaveToString(), "calt,kern,liga");

    TOpenTypeFeatureTagRecList other;
    // This adds both kern and palt, as the last result shows. Excluding ignores palt, which the
    // list does not have; including appends the missing tags at the end without sorting again.
    other.AddKernFeature();
    list.DoExclude(other);
    EXPECT_EQ(list.SaveToString(), "calt,liga");
    list.DoInclude(other);
    EXPECT_EQ(list.SaveToString(), "calt,liga,kern,palt");

    TOpenTypeFeatureTagRecList all;
    all.AddAllKnownFeatures();
    // Rows that follow the fixed ones are counted too, so the expected number comes from the table
    // itself.
    EXPECT_EQ(all.Count(), OpenTypeFeatureTableCount);
}

} // namespace
} // namespace vt
