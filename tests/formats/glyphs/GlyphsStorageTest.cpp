// The Glyphs writer's value tree: numbers, quoting, key order, lists and the
// saved file.
#include "formats/glyphs/GlyphsStorage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vt {
namespace {

// The cases trace the rounding: 12.3456 goes up to 12.346, a whole double prints without a decimal
// point, -0.0004 rounds to zero and loses its sign, and 0.1f, which widens to about 0.1000000015,
// comes back as 0.1.
TEST(GlyphsStorage, NumbersKeepAtMostThreeDecimals)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {{12.3456, "12.346"}, {7.0, "7"}, {-0.0004, "0"}, {-2.5, "-2.5"}, {0.1f, "0.1"}, {1000, "1000"}};
    for (const auto &c : cases)
        EXPECT_EQ(GlyphsNumber(c.value), QString::fromLatin1(c.text)) << c.value;
}

// Letters, dots and underscores stay bare, while a hyphen, a leading digit, a space or an empty
// text brings quotes. Inside them a quote or backslash gets a backslash in front, and LF and CR LF
// both become a single \012.
TEST(GlyphsStorage, StringsAreQuotedWhenTheReaderWouldSplitThem)
{
    const struct {
        const char *text;
        const char *written;
    } cases[] = {
        {"a.sc", "a.sc"},
        {"A_B", "A_B"},
        {"a-b", "\"a-b\""},
        {"1st", "\"1st\""},
        {"", "\"\""},
        {"say\"x", "\"say\\\"x\""},
        {"a,b", "\"a,b\""},
        {"quote's", "\"quote's\""},
        {"@class", "\"@class\""},
        {"[x]", "\"[x]\""},
        {"<x>", "\"<x>\""},
        {"back\\slash", "\"back\\\\slash\""},
        {"two\nlines", "\"two\\012lines\""},
        {"two\r\nlines", "\"two\\012lines\""},
        {"Bold Italic", "\"Bold Italic\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GlyphsQuoted(QString::fromUtf8(c.text)), QString::fromUtf8(c.written)) << c.text;
}

// Keys compare by character code, not by insertion or alphabet: '.' (0x2E) comes before 'Z'
// (0x5A), which comes before 'a' (0x61).
TEST(GlyphsStorage, DictionaryPrintsKeysInOrdinalOrder)
{
    TGlyphsDictionaryBase dict;
    dict.AddPair(QStringLiteral("unitsPerEm"), 1000);
    dict.AddPair(QStringLiteral("axes"), QStringLiteral("x"));
    dict.AddPair(QStringLiteral(".formatVersion"), 3);
    dict.AddPair(QStringLiteral("Zeta"), 12.3456);
    QString text;
    dict.Export(text);
    EXPECT_EQ(text, QStringLiteral("{\r\n.formatVersion = 3;\r\nZeta = 12.346;\r\naxes = x;\r\nunitsPerEm = 1000;\r\n}"));
}

TEST(GlyphsStorage, ListsPrintAsTuplesOrOnePerLine)
{
    TGlyphsDictionaryBase dict;
    // The last argument picks the layout: true gives a tuple on one line, false one element per
    // line, where an empty list still prints its brackets.
    dict.AddPair(QStringLiteral("a"), QList<qint64>{65, 66}, true);
    dict.AddPair(QStringLiteral("b"), QList<qint64>{65, 66}, false);
    dict.AddPair(QStringLiteral("c"), QList<qint64>{}, false);
    dict.AddTuple2(QStringLiteral("d"), 1.25, -3.0);
    // An empty optional list writes no key at all, so e is absent from the expected text.
    dict.AddPairOptional(QStringLiteral("e"), QList<float>{});
    dict.AddMasterID(QStringLiteral("f"), 0);
    // 0x0104 is 4 + 256, so bits 2 and 8 are listed. This one call writes two keys, name and
    // value.
    dict.AddNameValueBits(QStringLiteral("fsType"), 0x0104);
    QString text;
    dict.Export(text);
    EXPECT_EQ(text, QStringLiteral("{\r\n"
                                   "a = (65,66);\r\n"
                                   "b = (\r\n65,\r\n66\r\n);\r\n"
                                   "c = (\r\n);\r\n"
                                   "d = (1.25,-3);\r\n"
                                   "f = m000;\r\n"
                                   "name = fsType;\r\n"
                                   "value = (\r\n2,\r\n8\r\n);\r\n"
                                   "}"));
}

TEST(GlyphsStorage, ListOfDictionariesAndFeatureCode)
{
    TGlyphsDictionaryBase root;
    // With no dictionaries inside, the list prints a blank line between its brackets, unlike an
    // empty list of numbers.
    TGlyphsStorageList &empty = root.AddPairList(QStringLiteral("classes"));
    (void)empty;
    TGlyphsStorageList &features = root.AddPairList(QStringLiteral("features"));
    features.AddDict().AddPairBackslash(QStringLiteral("code"), QStringLiteral("sub a by \"b\";"));
    features.AddDict().AddPair(QStringLiteral("tag"), QStringLiteral("liga"));
    QString text;
    root.Export(text);
    EXPECT_EQ(text, QStringLiteral("{\r\nclasses = (\r\n\r\n);\r\nfeatures = (\r\n{\r\ncode = \"sub a by \\\"b\\\";\";\r\n}"
                                   ",\r\n{\r\ntag = liga;\r\n}\r\n);\r\n}"));
}

TEST(GlyphsStorage, SavedFileHasNoMarkAndNoFinalBreak)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("a.glyphs"));
    // The input mixes LF and CR LF on purpose: both must reach the disk as one CR LF.
    SaveGlyphsText(QStringLiteral("{\na = \u00e9;\r\n}"), path);
    QFile file(path);
    // Opened without the Text flag, so Qt leaves the line ends alone and the comparison sees the
    // exact bytes.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\r\na = \xc3\xa9;\r\n}"));
}

} // namespace
} // namespace vt
