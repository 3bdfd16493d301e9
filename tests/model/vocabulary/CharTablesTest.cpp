#include "model/vocabulary/FontDataTypes.chartables.h"

#include <gtest/gtest.h>

using namespace vt;

TEST(CharTables, MacRoman)
{
    // Both the euro and the currency sign map to 219, but 219 maps back to the currency sign, so a
    // euro does not survive the round trip.
    EXPECT_EQ(UnicodeToMacRoman(0x20AC), 219);
    EXPECT_EQ(UnicodeToMacRoman(0x00A4), 219);
    EXPECT_EQ(MacRomanToUnicode(219), 0x00A4);
    EXPECT_EQ(UnicodeToMacRoman(0x03A9), -1);
    EXPECT_EQ(UnicodeToMacRoman(0x2126), 189);
    EXPECT_EQ(UnicodeToMacRoman(0x0141), -1); // Lslash is not in Mac OS Roman
    EXPECT_EQ(UnicodeToMacRoman(0), 0);
    EXPECT_EQ(MacRomanToUnicode(0), -1);
    EXPECT_EQ(MacRomanToUnicode(240), -1);
    EXPECT_EQ(MacRomanToUnicode(0xC6), 0x2206);

    // The leading null character is dropped and does not become a byte.
    EXPECT_EQ(StringToMacRoman(QString(QChar(0)) + QStringLiteral("A\n\u00e9\u2126\u20ac")),
              QByteArray("A\n\x8e\xbd\xdb"));
    EXPECT_EQ(StringToMacRoman(QStringLiteral("\u0100")), QByteArray("?")); // through Windows-1252
    // Byte 1 becomes a space. 0xf0, which has no Mac Roman entry, becomes the character with the
    // same number, U+00F0.
    EXPECT_EQ(MacRomanToString(QByteArray("A\r\x8e\x01\xf0", 5)), QStringLiteral("A\r\u00e9 \u00f0"));

    int notInRoman = 0;
    for (const TMacintoshCharacterRecord &row : MacintoshCharacterSets)
        notInRoman += row.MacChar == -1;
    EXPECT_EQ(notInRoman, 33);
    EXPECT_STREQ(MacintoshCharacterSets[kMacintoshGlyphCount - 1].PostScriptName, "dcroat");
}

TEST(CharTables, Type1StandardEncodingAndSymbols)
{
    EXPECT_EQ(Type1CodePointToIndex(0x00AD), -1);
    EXPECT_EQ(Type1IndexToCodePoint(95), 0x00A1);
    EXPECT_EQ(Type1IndexToCodePoint(244), 0xFB02);
    EXPECT_EQ(Type1IndexToCodePoint(245), -1);
    // Every index must survive the way to Unicode and back, so no two indexes may share a code
    // point.
    for (int i = 0; i < kType1CharacterCount; ++i)
        EXPECT_EQ(Type1CodePointToIndex(Type1IndexToCodePoint(i)), i);

    EXPECT_EQ(AdobeStandardEncodingToUnicode(65), 65);
    EXPECT_EQ(AdobeStandardEncodingToUnicode(39), 0x2019);
    EXPECT_EQ(AdobeStandardEncodingToUnicode(96), 0x2018);
    EXPECT_EQ(AdobeStandardEncodingToUnicode(180), 0x2219);
    EXPECT_EQ(AdobeStandardEncodingToUnicode(174), 0xFB01);
    EXPECT_EQ(AdobeStandardEncodingToUnicode(127), -1);
    EXPECT_EQ(AdobeStandardEncodingToUnicode(300), -1);

    // Symbol codes lie at 0xF000 plus a byte. That byte is read as Windows-1252, so 0x80 becomes
    // the euro.
    EXPECT_EQ(SymbolCodePointToUnicode(0xF041), 0x41);
    EXPECT_EQ(SymbolCodePointToUnicode(0xF080), 0x20AC);
    EXPECT_EQ(SymbolCodePointToUnicode(0x0141), -1);
    EXPECT_EQ(SymbolCodePointToUnicode(-1), -1);
    EXPECT_EQ(UnicodeToSymbolCodePoint(0x20AC), 0xF080);
    EXPECT_EQ(UnicodeToSymbolCodePoint(0x0141), -1);
    EXPECT_EQ(CodePageToRangeBit(1252), 0);
    EXPECT_EQ(CodePageToRangeBit(437), 63);
    EXPECT_EQ(CodePageToRangeBit(65001), -1);
}

TEST(CharTables, LanguageIdentifiers)
{
    // 0x2409, English in the Caribbean, has no tag of its own here and falls back to the plain
    // language.
    const struct {
        int lcid;
        const char *tag;
    } tags[] = {{1033, "en"}, {0x0809, "en-GB"}, {0x2409, "en"}, {0x0486, "??"}, {0x143B, "smj"},
                {0x043B, "se-NO"}, {12345, "??"}, {0x0C07, "de-AT"}};
    for (const auto &t : tags)
        EXPECT_EQ(LanguageIdToLocaleTag(t.lcid), QString::fromLatin1(t.tag)) << t.lcid;

    // An unknown region falls back to the language's default, so de-YY gives 1031, but an unknown
    // language gives -1. Blanks around the parts are ignored.
    const struct {
        const char *tag;
        int lcid;
    } ids[] = {{"de", 1031}, {"de-AT", 0x0C07}, {"xx-YY", -1}, {"de-YY", 1031}, {"smj", 0x143B},
               {"sma-NO", 0x183B}, {" de - CH ", 0x0807}, {"", -1}, {"zh-TW", 0x0404}};
    for (const auto &t : ids)
        EXPECT_EQ(LocaleTagToLanguageId(QString::fromLatin1(t.tag)), t.lcid) << t.tag;

    EXPECT_EQ(LanguageIdToName(12345), QStringLiteral("Unknown [12345]"));
    EXPECT_EQ(LanguageIdToName(0x0436), QStringLiteral("Afrikaans - South Africa"));
    EXPECT_EQ(LanguageIdToName(0x2409), QStringLiteral("English - Caribbean"));
    EXPECT_EQ(LanguageCodeToDefaultId(QStringLiteral("en")), 1033);
    // Language codes are matched with their case.
    EXPECT_EQ(LanguageCodeToDefaultId(QStringLiteral("EN")), -1);
    EXPECT_EQ(DefaultIdToLanguageCode(1032), QStringLiteral("el"));
    EXPECT_EQ(GlyphsLanguageToLanguageId(QStringLiteral("Deu")), 1031);
    EXPECT_EQ(GlyphsLanguageToLanguageId(QStringLiteral("ell")), -1);
    // 3073 is 0x0C01. Its low ten bits hold the primary language, here 1 for Arabic.
    EXPECT_EQ(LanguageIdToGlyphsLanguage(3073), QStringLiteral("ara"));
}
