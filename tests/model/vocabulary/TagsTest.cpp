/*
 * Pins the conversions between text, numbers and four-character tags, the lookups in the known
 * table and axis lists, and the helpers for lookup kinds and value formats. Text enters through
 * StringToTag, which pads or cuts it, or through TryTextToTag, which may refuse it. SameTag then
 * treats a short tag and its padded form alike, while the table lookup does not.
 */
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace vt;

TEST(Tags, FormsAndComparisons)
{
    EXPECT_EQ(TagToString(StringToTag(QStringLiteral("ab"))), QStringLiteral("ab  "));
    EXPECT_EQ(TagToString(StringToTag(QStringLiteral("kerning"))), QStringLiteral("kern"));
    EXPECT_EQ(StringToTag(QString::fromUtf8("€uro")).Chars[0], char(0x80)); // Windows-1252
    EXPECT_TRUE(SameTag(TTag("cvt"), TTag("cvt ")));
    EXPECT_TRUE(SameTag(StringToTag(QStringLiteral("cvt")), TTag("cvt ")));
    // The first difference decides: S is 0x53 and P is 0x50, so GSUB is the greater.
    EXPECT_EQ(CompareTags("GSUB", "GPOS"), 1);
    EXPECT_EQ(CompareTags("GPOS", "GSUB"), -1);
    // 0xA9 is 169 and sorts after z at 122. Read as a signed char it would be -87 and sort first.
    EXPECT_EQ(CompareTags("\xA9zz", "zzzz"), 1); // unsigned comparison
    EXPECT_EQ(TagToUInt32("head"), 0x68656164u);
    EXPECT_EQ(TagToUInt32("wght"), 0x77676874u);
    // UInt32ToTag takes the first character from the low byte, here 0x68 for h, while TagToUInt32
    // puts it in the high byte. Passing one's result straight to the other reverses the tag.
    EXPECT_TRUE(SameTag(UInt32ToTag(0x64616568u), "head"));
    EXPECT_EQ(TagLastTwoChars("liga"), QStringLiteral("ga"));
    EXPECT_EQ(NormalizeTag("a").Length, 4);

    QByteArray data;
    QBuffer b(&data);
    b.open(QIODevice::ReadWrite);
    // Writing pads the short tag, so four bytes reach the stream and reading back needs no length.
    fdt::WriteTag(b, "cvt");
    EXPECT_EQ(data, QByteArray("cvt "));
    b.seek(0);
    EXPECT_TRUE(SameTag(fdt::ReadTag(b), "cvt "));
    TByteWriter w;
    WriteTag(w, "OS/2");
    TByteReader r(w.Data());
    EXPECT_EQ(TagToString(ReadTag(r)), QStringLiteral("OS/2"));
}

TEST(Tags, UserTextAndTemporaryTags)
{
    TTag t("keep");
    // Too many characters, blanks alone and a letter beyond ASCII are refused here, though
    // StringToTag cuts long text and takes the euro sign. A refusal must leave t untouched.
    EXPECT_FALSE(TryTextToTag(QStringLiteral("liga "), t));
    EXPECT_FALSE(TryTextToTag(QStringLiteral("    "), t));
    EXPECT_FALSE(TryTextToTag(QString::fromUtf8("ab\u00e9"), t));
    EXPECT_EQ(TagToString(t), QStringLiteral("keep"));
    EXPECT_TRUE(TryTextToTag(QStringLiteral("ab"), t));
    EXPECT_EQ(TagToString(t), QStringLiteral("ab  "));

    // The form is z with three digits or zz with two, so zzz1 fails on its third character.
    for (const char *yes : {"z123", "zz45", "z000", "zz99"})
        EXPECT_TRUE(IsTemporaryZTag(yes)) << yes;
    for (const char *no : {"z12a", "zzz1", "Z123", "z12", "zz4a"})
        EXPECT_FALSE(IsTemporaryZTag(no)) << no;
}

TEST(Tags, KnownTablesAndAxes)
{
    EXPECT_EQ(TableIdOfTag("head"), kTableIdHead);
    EXPECT_EQ(TableIdOfTag("HEAD"), 0);
    EXPECT_EQ(TableIdOfTag("cvt "), 2);
    EXPECT_EQ(TableIdOfTag("cvt"), 0); // compared exactly as given
    EXPECT_EQ(TableIdOfTag("TSI\xA9"), 87);
    EXPECT_EQ(TableDescriptionOfTag("Glat"), QStringLiteral("Graphite \"Glat\" table"));
    EXPECT_EQ(TableDescriptionOfTag("Silf"), QStringLiteral("Graphite \"Silf\" table"));
    EXPECT_EQ(TableDescriptionOfTag("zzzz"), QString());
    // Every identifier appears once.
    QList<int> ids;
    for (const TKnownTableTag &row : KnownTableTags) {
        EXPECT_FALSE(ids.contains(row.Id)) << row.Tag;
        ids.append(row.Id);
    }
    QString name;
    EXPECT_TRUE(TryGetAxisNameByTag("wght", name));
    EXPECT_EQ(name, QStringLiteral("Weight"));
    // A failed lookup clears the name, so the Weight found before does not linger.
    EXPECT_FALSE(TryGetAxisNameByTag("WGHT", name));
    EXPECT_TRUE(name.isEmpty());
    int registered = 0;
    for (const TVariationAxisRecord &axis : VariationAxes)
        registered += axis.Registered;
    EXPECT_EQ(registered, 5);
}

TEST(Tags, LookupKindsAndValueFormats)
{
    // A kind is not a lookup type: MarkToBase is kind 3 but type 4, and chained context
    // positioning is kind 5 but type 8. Kind 9 has no name, and the extension kind 255 answers
    // type 0.
    const struct {
        int kind;
        const char *name;
        int type;
        int icon;
    } kinds[] = {{0, "Unknown", 0, 183},   {3, "MarkToBase", 4, 186},        {5, "ChainedContextPositioning", 8, 190},
                 {8, "ContextPositioning", 7, 183}, {9, "", 0, 183},       {15, "ChainingContext", 6, 195},
                 {16, "Context", 5, 183}, {17, "ReverseChainingContext", 8, 183}, {255, "Extension", 0, 183}};
    for (const auto &k : kinds) {
        EXPECT_EQ(LookupKindName(k.kind), QString::fromLatin1(k.name)) << k.kind;
        EXPECT_EQ(LookupKindToLookupType(k.kind), k.type) << k.kind;
        EXPECT_EQ(LookupKindIconIndex(k.kind), k.icon) << k.kind;
    }
    int table = -1, type = -1;
    LookupKindToTableAndType(2, table, type);
    EXPECT_EQ(table, 0);
    EXPECT_EQ(type, 2);
    LookupKindToTableAndType(255, table, type);
    EXPECT_EQ(table, 1);
    EXPECT_TRUE(IsAnyContextLookupKind(17));
    EXPECT_FALSE(IsContextLookupKind(17));
    EXPECT_TRUE(IsGSUBLookupKind(11));
    EXPECT_FALSE(IsGPOSLookupKind(11));

    EXPECT_EQ(ValueFormatToString(5), QStringLiteral("[XPlacement,XAdvance]"));
    EXPECT_EQ(ValueFormatToString(0), QStringLiteral("[]"));
    // 0x0180 is 0x100 + 0x80, and only the low eight bits are named. Each of those bits also
    // stands for two bytes, so 0xFF gives 8 * 2 = 16 and 0xFF00 gives 0.
    EXPECT_EQ(ValueFormatToString(0x0180), QStringLiteral("[YAdvDevice]"));
    EXPECT_EQ(ValueRecordSize(0xFF), 16);
    EXPECT_EQ(ValueRecordSize(0xFF00), 0);
    EXPECT_EQ(TValueFormats({vfXPlacement, vfXAdvance}).Bits(), 5);
}
