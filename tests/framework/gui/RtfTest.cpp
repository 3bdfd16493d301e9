/*
 * Checks the exact bytes of generated RTF, from single characters through whole documents to what
 * lands on the clipboard. The expected documents share one header, so a change to the generated
 * header breaks most of them together.
 */
#include "framework/gui/utils.rtf.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using namespace vt;

namespace {

// Ends at \pard, where the text runs begin. The symbol font case below spells out its own header
// because it expects charset 2 instead of 0.
const QByteArray kHeader = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}\r\n\\pard";

} // namespace

TEST(Rtf, EncodesCharacters)
{
    struct Case {
        char16_t c;
        const char *rtf;
    };
    const Case cases[] = {
        {u'a', "a"},       {u'{', "\\{"},           {u'\\', "\\\\"},         {u'\t', "\\'09"},
        {0x7F, "\\'7f"},   {0xE9, "\\'e9"},         {0x20AC, "\\u8364\\'3f"}, {0xFFFD, "\\u-3\\'3f"},
        {0xFFFF, "\\u-1\\'3f"}, {0xA000, "\\u-24576\\'3f"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RtfEncodeChar(c.c), QByteArray(c.rtf)) << int(c.c);
}

TEST(Rtf, BuildsDocuments)
{
    // \fs counts half points, so size 12 becomes 24.
    EXPECT_EQ(BuildRtfText("a{b}", "Arial", 0, 12, false, false), kHeader + "\\f0\\fs24 a\\{b\\}}");
    EXPECT_EQ(BuildRtfText("", "Arial", 0, 12, false, false), kHeader + "}");
    EXPECT_EQ(BuildRtfText("x\r\ny", "Arial", 0, 12, false, false),
              kHeader + "\\f0\\fs24 x\\par\r\n\\f0\\fs24 y}");
    // With the last argument true the final line gets its \par too. With false, as in the next
    // case, two breaks yield a single \par.
    EXPECT_EQ(BuildRtfText("x\ny\n", "Arial", 0, 12, false, true),
              kHeader + "\\f0\\fs24 x\\par\r\n\\f0\\fs24 y\\par\r\n}");
    EXPECT_EQ(BuildRtfText("x\r\r", "Arial", 0, 12, false, false), kHeader + "\\f0\\fs24 x\\par\r\n}");
    EXPECT_EQ(BuildRtfText("ab", "Arial", fsBold | fsItalic, 10, false, false), kHeader + "\\b\\i\\f0\\fs20 ab}");
    // The emoji is the surrogate pair D83D DE00, and each half is written by itself: 55357 - 65536
    // = -10179 and 56832 - 65536 = -8704.
    EXPECT_EQ(BuildRtfText(QString::fromUtf16(u"\U0001F600"), "Sym", 0, 8, true, false),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset2 Sym;}}\r\n\\pard"
              "\\f0\\fs16 \\u-10179\\'3f\\u-8704\\'3f}");
}

TEST(Rtf, ClipboardCarriesRichAndPlainText)
{
    RegisterRtfClipboardFormat();
    EXPECT_EQ(ClipboardFormatMime(RtfClipboardFormat()), "text/rtf");
    const QString text = QString::fromUtf16(u"a{b}\u20AC");
    CopyTextToClipboard(text, true, "Arial", 0, false, 12);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data("text/rtf"), kHeader + "\\f0\\fs24 a\\{b\\}\\u8364\\'3f}");
    EXPECT_EQ(data->text(), text);
    EXPECT_FALSE(IsClipboardOpen());

    CopyTextToClipboard("plain", false, "Arial", 0, false, 12);
    data = QGuiApplication::clipboard()->mimeData();
    EXPECT_FALSE(data->hasFormat("text/rtf")); // emptied first
    EXPECT_EQ(data->text(), "plain");
}
