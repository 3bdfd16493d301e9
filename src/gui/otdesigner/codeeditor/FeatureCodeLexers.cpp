/*
 * Colours feature code in a QScintilla control. When the control asks for a byte range, styleText
 * fetches the lines it touches, has ScanFeatureCodeLine cut each into tokens and turns each
 * token's kind into a style number through StyleOfToken. One attribute table gives the styles
 * their name, weight, slant and colour, and both the default look and ApplyLook read it. Nothing
 * is carried from one line to the next, so a line can be restyled alone.
 */
#include "gui/otdesigner/codeeditor/FeatureCodeLexers.h"

#include <Qsci/qsciscintilla.h>

namespace vt {

namespace {

struct TAttribute {
    const char *fName;
    bool fBold;
    bool fItalic;
    QRgb fColor; // 0: the editor's text colour
};

// Indexed by TFeatureCodeStyle, so the rows must keep the enum's order; a swapped pair would give
// two styles each other's look.
const TAttribute kAttributes[fcsStyleCount] = {
    {"Identifier", false, false, 0},
    {"ClassRef", true, false, qRgb(0x80, 0x80, 0x00)},
    {"Comment", false, true, qRgb(0x00, 0x80, 0x80)},
    {"DeclarationKeyword", true, false, qRgb(0x00, 0x80, 0x00)},
    {"LookupFlags", true, false, qRgb(0x80, 0x00, 0x80)},
    {"Section", true, false, qRgb(0x00, 0x00, 0x80)},
    {"Symbol", true, false, qRgb(0x80, 0x80, 0x80)},
};

} // namespace

TFeatureCodeStyle StyleOfToken(TtkTokenKind aKind)
{
    switch (aKind) {
    case tkClassRef: return fcsClassRef;
    case tkComment: return fcsComment;
    case tkDeclarationKeyword: return fcsDeclarationKeyword;
    case tkLookupFlags: return fcsLookupFlags;
    case tkSection: return fcsSection;
    case tkSymbol: return fcsSymbol;
    default: return fcsIdentifier;
    }
}

TFeatureCodeLexer::TFeatureCodeLexer(TOpenTypeCompilerType aLanguage, QObject *aParent)
    : QsciLexerCustom(aParent), fLanguage(aLanguage)
{
}

QString TFeatureCodeLexer::description(int aStyle) const
{
    if (aStyle < 0 || aStyle >= fcsStyleCount)
        return QString();
    return QString::fromLatin1(kAttributes[aStyle].fName);
}

QColor TFeatureCodeLexer::defaultColor(int aStyle) const
{
    // Style 0 is left to the base class: its table colour is the 0 marker, which means the
    // editor's text colour and not black.
    if (aStyle > 0 && aStyle < fcsStyleCount)
        return QColor(kAttributes[aStyle].fColor);
    return QsciLexerCustom::defaultColor(aStyle);
}

QFont TFeatureCodeLexer::defaultFont(int aStyle) const
{
    QFont font = QsciLexerCustom::defaultFont(aStyle);
    if (aStyle >= 0 && aStyle < fcsStyleCount) {
        font.setBold(kAttributes[aStyle].fBold);
        font.setItalic(kAttributes[aStyle].fItalic);
    }
    return font;
}

void TFeatureCodeLexer::ApplyLook(const QFont &aFont, const QColor &aText, const QColor &aBackground)
{
    setDefaultFont(aFont);
    setDefaultColor(aText);
    setDefaultPaper(aBackground);
    for (int style = 0; style < fcsStyleCount; ++style) {
        QFont font = aFont;
        font.setBold(kAttributes[style].fBold);
        font.setItalic(kAttributes[style].fItalic);
        setFont(font, style);
        setPaper(aBackground, style);
        setColor(style == fcsIdentifier ? aText : QColor(kAttributes[style].fColor), style);
    }
}

// QScintilla counts in UTF-8 bytes, the scanner in UTF-16 units: each line is
// scanned as text and its tokens are styled by their bytes.
void TFeatureCodeLexer::styleText(int aStart, int aEnd)
{
    QsciScintilla *control = editor();
    if (!control || aEnd <= aStart)
        return;
    // Styling goes back to the start of the line holding aStart, since tokens can only be
    // recognised from there: a range that begins inside a comment would otherwise miss its #.
    const int firstLine = int(control->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, aStart));
    const int lastLine = int(control->SendScintilla(QsciScintilla::SCI_LINEFROMPOSITION, aEnd - 1));
    const int lineStart = int(control->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, firstLine));
    // Each setStyling below colours the next bytes and moves on, so tokens and line end must be
    // passed in order.
    startStyling(lineStart);
    for (int line = firstLine; line <= lastLine; ++line) {
        const QString text = control->text(line);
        int bodyLength = int(text.size());
        while (bodyLength > 0 && (text[bodyLength - 1] == u'\n' || text[bodyLength - 1] == u'\r'))
            --bodyLength;
        const QStringView body = QStringView(text).left(bodyLength);
        for (const TCodeToken &token : ScanFeatureCodeLine(fLanguage, body)) {
            if (token.fLength > 0)
                setStyling(int(body.mid(token.fStart, token.fLength).toUtf8().size()), StyleOfToken(token.fKind));
        }
        // CR LF gives 2 bytes here, a lone LF 1 and a last line without a line end 0.
        const int lineEndBytes = int(QStringView(text).mid(bodyLength).toUtf8().size());
        if (lineEndBytes > 0)
            setStyling(lineEndBytes, fcsIdentifier);
    }
}

} // namespace vt
