// A minimal Rich Text Format document for one text in one font, size and
// style, and copying a text to the clipboard as rich text and Unicode text, so
// that a word processor pastes it in the font being edited.
#pragma once

#include "framework/gui/utils.clipboard.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <vector>

namespace vt {

enum TFontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = unsigned; // a set of TFontStyle bits

struct TRtfFontInfoItem {
    int fFontInfoId = 0;
    quint8 fCharset = 1;
};

class TRtfFontInfoList {
public:
    // The entry of that character set, added with the next free number when
    // there is none.
    TRtfFontInfoItem &ForceFont(quint8 aCharset);
    QByteArray ToRtfCode(const QString &aFontName) const;
    int Count() const { return int(fItems.size()); }

private:
    std::vector<std::unique_ptr<TRtfFontInfoItem>> fItems;
};

struct TRtfTextBlock {
    int fFontInfoId = -1;
    QByteArray fText; // already encoded
    bool fNewLine = false;
};

class TRtfTextBlocks {
public:
    TRtfTextBlock &Add();
    QByteArray ToRtfCode(TFontStyles aFontStyle, int aFontSize) const;

private:
    std::vector<std::unique_ptr<TRtfTextBlock>> fItems;
};

// One UTF-16 code unit in RTF: "\uN\'3f" above 255, "\'hh" for control and
// upper Latin-1 characters, escaped braces and backslash, ASCII as it is.
QByteArray RtfEncodeChar(char16_t c);

// The document as ASCII bytes; lines split at CR LF, CR or LF.
QByteArray BuildRtfText(const QString &aText, const QString &aFontName, TFontStyles aFontStyle, int aFontSize,
                        bool aSymbol, bool aTrailingLineBreak);

// Empties the clipboard and puts the text as rich text (when aWithRtf) and as
// Unicode text; the clipboard is closed also when putting fails.
void CopyTextToClipboard(const QString &aText, bool aWithRtf, const QString &aFontName, TFontStyles aFontStyle,
                         bool aSymbol, int aFontSize);

// The clipboard format "Rich Text Format"; registered at start-up.
TClipboardFormat RtfClipboardFormat();
void RegisterRtfClipboardFormat();

} // namespace vt
