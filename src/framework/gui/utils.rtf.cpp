/*
 * Turns one text into a small RTF document and puts it on the clipboard beside the plain Unicode
 * text. BuildRtfText splits the text into lines, encodes each character to ASCII and collects text
 * and line-break blocks; the font list and the block list then render themselves into the two
 * halves of the document. CopyTextToClipboard wraps this in an open, empty, fill and close
 * sequence. The format number is registered on first use and shared through an atomic.
 */
#include "framework/gui/utils.rtf.h"

#include "framework/Format.h"

#include <atomic>

namespace vt {

namespace {

// 0 stands for "not registered yet".
std::atomic<TClipboardFormat> gRtfFormat{0};

QString Latin1(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

// CR LF counts as one break, and a break at the very end starts no further line: "a\r\nb\n" gives
// "a" and "b", "\n" gives one empty line, and an empty text gives none.
QStringList SplitLines(const QString &text)
{
    QStringList lines;
    QString current;
    bool pending = false; // a line was started and not yet stored
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            lines.append(current);
            current.clear();
            pending = false;
            continue;
        }
        current.append(c);
        pending = true;
    }
    if (pending)
        lines.append(current);
    return lines;
}

} // namespace

// The number given out equals the item's index, as items are only ever appended. The items are
// held by pointer, so a returned reference stays valid when the vector grows.
TRtfFontInfoItem &TRtfFontInfoList::ForceFont(quint8 aCharset)
{
    for (const auto &item : fItems) {
        if (item->fCharset == aCharset)
            return *item;
    }
    auto item = std::make_unique<TRtfFontInfoItem>();
    item->fFontInfoId = int(fItems.size());
    item->fCharset = aCharset;
    fItems.push_back(std::move(item));
    return *fItems.back();
}

QByteArray TRtfFontInfoList::ToRtfCode(const QString &aFontName) const
{
    QByteArray result;
    for (const auto &item : fItems)
        result += Format(QStringLiteral("{\\f%d\\fnil\\fcharset%d %s;}"),
                         {item->fFontInfoId, int(item->fCharset), aFontName})
                      .toLatin1();
    return result;
}

TRtfTextBlock &TRtfTextBlocks::Add()
{
    fItems.push_back(std::make_unique<TRtfTextBlock>());
    return *fItems.back();
}

// Only bold and italic have an RTF code here; the other style bits add nothing.
QByteArray TRtfTextBlocks::ToRtfCode(TFontStyles aFontStyle, int aFontSize) const
{
    QString style;
    if (aFontStyle & fsBold)
        style += QStringLiteral("\\b");
    if (aFontStyle & fsItalic)
        style += QStringLiteral("\\i");
    QByteArray result;
    for (const auto &block : fItems) {
        if (block->fNewLine) {
            result += "\\par\r\n";
            continue;
        }
        if (block->fText.isEmpty())
            continue;
        // \fs counts half points, so size 12 becomes \fs24. The space ends the control word and is
        // not part of the text.
        if (block->fFontInfoId >= 0)
            result += Format(QStringLiteral("%s\\f%d\\fs%d %s"),
                             {style, block->fFontInfoId, aFontSize * 2, Latin1(block->fText)})
                          .toLatin1();
        else
            result += Format(QStringLiteral("%s\\fs%d %s"), {style, aFontSize * 2, Latin1(block->fText)}).toLatin1();
    }
    return result;
}

QByteArray RtfEncodeChar(char16_t c)
{
    if (c >= 256)
        return "\\u" + QByteArray::number(qint16(c)) + "\\'3f";
    // Here c is below 256, so both hex digits index within the table: 233 gives \'e9.
    if (c < 32 || c >= 127) {
        static const char hex[] = "0123456789abcdef";
        return QByteArray("\\'") + hex[c >> 4] + hex[c & 15];
    }
    if (c == u'\\' || c == u'{' || c == u'}')
        return QByteArray("\\") + char(c);
    return QByteArray(1, char(c));
}

QByteArray BuildRtfText(const QString &aText, const QString &aFontName, TFontStyles aFontStyle, int aFontSize,
                        bool aSymbol, bool aTrailingLineBreak)
{
    TRtfFontInfoList fonts;
    TRtfTextBlocks blocks;
    // One font entry serves every character: character set 2 for a symbol
    // font, 0 otherwise. It is in the font table also for an empty text.
    const int fontId = fonts.ForceFont(aSymbol ? 2 : 0).fFontInfoId;
    const QStringList lines = SplitLines(aText);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        TRtfTextBlock &block = blocks.Add();
        block.fFontInfoId = fontId;
        for (const QChar c : lines[i])
            block.fText += RtfEncodeChar(c.unicode());
        // Breaks go between lines, and after the last one only on request: "a\nb" gives text,
        // break, text.
        if (i + 1 < lines.size() || aTrailingLineBreak)
            blocks.Add().fNewLine = true;
    }
    // \deff0 fits because the first entry of a new font list gets number 0.
    return Format(QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl%s}\r\n\\pard%s}"),
                  {Latin1(fonts.ToRtfCode(aFontName)), Latin1(blocks.ToRtfCode(aFontStyle, aFontSize))})
        .toLatin1();
}

void CopyTextToClipboard(const QString &aText, bool aWithRtf, const QString &aFontName, TFontStyles aFontStyle,
                         bool aSymbol, int aFontSize)
{
    OpenClipboard();
    try {
        EmptyClipboard();
        // Rich text first, then the Unicode text.
        if (aWithRtf)
            SetClipboardBytes(RtfClipboardFormat(),
                              BuildRtfText(aText, aFontName, aFontStyle, aFontSize, aSymbol, false));
        SetClipboardUnicodeText(aText);
    } catch (...) {
        // The clipboard must not stay open after a failure; the exception still reaches the
        // caller.
        CloseClipboardSafe();
        throw;
    }
    CloseClipboard();
}

TClipboardFormat RtfClipboardFormat()
{
    TClipboardFormat format = gRtfFormat.load();
    if (format == 0) {
        format = RegisterClipboardFormat(QStringLiteral("Rich Text Format"));
        gRtfFormat.store(format);
    }
    return format;
}

void RegisterRtfClipboardFormat()
{
    RtfClipboardFormat();
}

} // namespace vt
