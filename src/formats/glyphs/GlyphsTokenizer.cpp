/*
 * Loads the text of a Glyphs source and cuts it into tokens. LoadGlyphsText decodes the bytes and
 * brings all line breaks to CR LF; StartAt then sets the tokenizer on a text, and NextToken hands
 * out one token per call until a single end token. ReadToken skips blanks and line breaks, reads
 * words itself and leaves punctuation, comments and quoted strings to HandleCommandChar. Escapes
 * in quoted strings are resolved during reading, so a token holds the final text. Positions count
 * from 1, while the text is indexed from 0.
 */
#include "formats/glyphs/GlyphsTokenizer.h"

#include "featurecode/source.text.h"
#include "framework/System.h"

#include <QFile>

namespace vt {

using namespace glyphs;

namespace {

// Indexed directly by TGlyphsTokenType, so the rows must follow the order of that enumeration.
constexpr TTokenTypeTexts kTypeTexts[] = {
    {"<unknown>", "<UNKNOWN>"},         {"#", "LineComment"},           {"{", "CurlyBracketOpen"},
    {"}", "CurlyBracketClose"},         {"(", "ParenthesisOpen"},       {")", "ParenthesisClose"},
    {"[", "BracketOpen"},               {"]", "BracketClose"},          {"@", "At"},
    {":", "Colon"},                     {";", "Semicolon"},             {",", "Comma"},
    {"=", "Equal"},                     {">", "Greater-Than"},          {"<", "Lesser-Than"},
    {"<contextual>", "SingleQuote"},    {"<operator>", "Operator"},     {"<keyword>", "Keyword"},
    {"<identifier>", "Identifier"},     {"<quotedtext>", "QuotedText"}, {"<end-of-data>", "<END-OF-DATA>"}};

TGlyphsTokenType SingleCharType(QChar aChar)
{
    switch (aChar.unicode()) {
    case u'{': return ttCurlyBracketOpen;
    case u'}': return ttCurlyBracketClose;
    case u'(': return ttParenthesisOpen;
    case u')': return ttParenthesisClose;
    case u'[': return ttBracketOpen;
    case u']': return ttBracketClose;
    case u'@': return ttAt;
    case u':': return ttColon;
    case u';': return ttSemicolon;
    case u',': return ttComma;
    case u'=': return ttEqual;
    case u'>': return ttGreaterThan;
    case u'<': return ttLesserThan;
    default: return ttUnknown;
    }
}

bool IsOctalDigit(QChar aChar) { return aChar >= u'0' && aChar <= u'7'; }

// An escaped line feed completes a CR the text already ends with; alone it
// is a whole CR LF, as the loader writes every line break.
void AppendEscapedChar(QString &aText, int aCode)
{
    // Covers both an escape that names character 0 and a Unicode escape that could not be read,
    // which arrives as 0: neither adds anything to the text.
    if (aCode == 0)
        return;
    if (aCode == 10)
        aText += aText.endsWith(u'\r') ? QStringLiteral("\n") : QStringLiteral("\r\n");
    else
        aText += QChar(char16_t(aCode));
}

} // namespace

QString GlyphsTokenTypeSymbol(TGlyphsTokenType aType) { return QString::fromLatin1(kTypeTexts[aType].Symbol); }
QString GlyphsTokenTypeName(TGlyphsTokenType aType) { return QString::fromLatin1(kTypeTexts[aType].Name); }

QString TGlyphsToken::GetDumpText() const
{
    // Name and value go in together in the last call, so a "%1" inside the value is not taken for
    // a place marker.
    return QStringLiteral("[%1:%2] [%3] [%4]\r\n").arg(Line()).arg(Col()).arg(GlyphsTokenTypeName(fTokenType), fValue);
}

QString TGlyphsToken::UnquotedValue() const
{
    // HandleCommandChar puts both quotes around the value even when the source ends before the
    // closing one, so there is one character to drop at each end. An empty string has size 2 and
    // gives mid(1, 0), which is empty.
    if (fTokenType == ttQuotedText)
        return fValue.mid(1, fValue.size() - 2);
    return fValue;
}

// Line breaks are left out of the white space because ReadToken has to count lines at them. A
// command character ends a word and is passed to HandleCommandChar, so one added here needs a case
// there, or an entry in both SingleCharType and its table of texts.
TGlyphsTokenizerSettings::TGlyphsTokenizerSettings()
{
    WhiteSpaceChars().set(9);
    WhiteSpaceChars().set(32);
    for (const char c : {'"', '#', '\'', '(', ')', ',', ':', ';', '<', '=', '>', '@', '[', ']', '{', '}'})
        CommandChars().set(uchar(c));
}

void TGlyphsTokenizer::HandleCommandChar(QChar aChar, TGlyphsToken *aToken)
{
    // Steps past the character first, so that the readers below start at the text behind the quote
    // or the "#".
    Advance();
    switch (aChar.unicode()) {
    case u'"':
        aToken->SetValue(u'"' + ReadQuotedText() + u'"', ttQuotedText);
        return;
    case u'#':
        aToken->SetValue(u'#' + ReadLine(), ttLineComment);
        return;
    case u'\'':
        aToken->SetValue(QStringLiteral("'"), ttContextual);
        return;
    default: {
        // One shared text per character: most tokens are punctuation.
        static const QString kTexts[] = {QStringLiteral("{"), QStringLiteral("}"), QStringLiteral("("),
                                         QStringLiteral(")"), QStringLiteral("["), QStringLiteral("]"),
                                         QStringLiteral("@"), QStringLiteral(":"), QStringLiteral(";"),
                                         QStringLiteral(","), QStringLiteral("="), QStringLiteral(">"),
                                         QStringLiteral("<")};
        const TGlyphsTokenType type = SingleCharType(aChar);
        // The table starts at ttCurlyBracketOpen and must keep the order of the token types. A
        // colon, for example, lies seven types after the opening brace and takes kTexts[7].
        aToken->SetValue(kTexts[type - ttCurlyBracketOpen], type);
        return;
    }
    }
}

// Can begin anywhere in a text: aPos counts from 1, and the caller supplies the line and column
// that belong to it. Clearing fEnded lets a tokenizer that has reached its end be used again.
void TGlyphsTokenizer::StartAt(const QString &aText, int aPos, int aLine, int aCol)
{
    Reset();
    fTokenData = aText;
    fCurrentPos = aPos;
    fCurrentLine = aLine;
    fCurrentCol = aCol;
    fEnded = false;
}

// At the end of the data the caller gets one end token, and null on each call after that until
// StartAt is called again.
std::unique_ptr<TGlyphsToken> TGlyphsTokenizer::NextToken()
{
    if (fEnded)
        return nullptr;
    if (std::unique_ptr<TGlyphsToken> token = ReadToken())
        return token;
    fEnded = true;
    std::unique_ptr<TGlyphsToken> end = CreateToken();
    HandleEndToken(end.get());
    return end;
}

std::unique_ptr<TGlyphsToken> TGlyphsTokenizer::ReadToken()
{
    const QChar *text = fTokenData.constData();
    const qsizetype size = fTokenData.size();
    // Blanks and tabs by the run; line breaks as the base counts them.
    for (;;) {
        // From the position counted from 1 to an index counted from 0; the way back is the + 1
        // below.
        qsizetype blank = fCurrentPos - 1;
        while (blank < size && Settings().IsWhiteSpace(text[blank]))
            ++blank;
        fCurrentCol += int(blank - (fCurrentPos - 1));
        fCurrentPos = int(blank + 1);
        if (blank >= size)
            return nullptr;
        if (!IsLineBreak(text[blank]))
            break;
        ++fCurrentPos;
        NewLine(text[blank]);
    }
    std::unique_ptr<TGlyphsToken> token = CreateToken();
    // Set before anything is consumed, so the token points at its first character.
    token->SetTextPos(fCurrentPos);
    const qsizetype start = fCurrentPos - 1;
    if (Settings().IsCommand(text[start])) {
        HandleCommandChar(text[start], token.get());
        return token;
    }
    // Whatever is not white space, a command character or a line break belongs to the word, so
    // numbers come out as identifiers too: "width = 600;" gives the identifier "width", an equal
    // sign, the identifier "600" and a semicolon. The character at start has passed all three
    // tests, so a word is never empty.
    qsizetype end = start;
    while (end < size && !Settings().IsWhiteSpace(text[end]) && !Settings().IsCommand(text[end]) &&
           !IsLineBreak(text[end]))
        ++end;
    token->SetValue(fTokenData.mid(start, end - start), ttIdentifier);
    fCurrentPos += int(end - start);
    fCurrentCol += int(end - start);
    // The line break that ends a word is consumed with it.
    if (end < size) {
        const QChar stop = text[end];
        if (IsLineBreak(stop)) {
            ++fCurrentPos;
            NewLine(stop);
        }
    }
    return token;
}

// Reads the two digits after a "\0" that the caller has already passed. With "12" the code is 1 *
// 8 + 2 = 10, a line feed; two digits reach 63 at most. When it returns false nothing has been
// consumed and aCode is unchanged.
bool TGlyphsTokenizer::ReadOctalEscape(int &aCode)
{
    const QChar first = CurrentChar();
    if (!IsOctalDigit(first))
        return false;
    // A look ahead by moving the position alone: Advance would be a real step, and the second
    // digit may turn out not to be one.
    ++fCurrentPos;
    const QChar second = CurrentChar();
    --fCurrentPos;
    if (!IsOctalDigit(second))
        return false;
    Advance();
    Advance();
    aCode = (first.unicode() - u'0') * 8 + (second.unicode() - u'0');
    return true;
}

// Consumes four characters whether or not they are hexadecimal digits. "0041" gives 65, the letter
// A; digits that cannot be read give 0, which AppendEscapedChar drops.
int TGlyphsTokenizer::ReadUnicodeEscape()
{
    QString digits;
    for (int i = 0; i < 4; ++i) {
        digits += CurrentChar();
        Advance();
    }
    bool ok = false;
    const int code = digits.toInt(&ok, 16);
    return ok ? code : 0;
}

// Starts behind the opening quote and returns the text without quotes. A string still open at the
// end of the data yields what was read so far, without an error.
QString TGlyphsTokenizer::ReadQuotedText()
{
    QString text;
    for (;;) {
        QChar stop;
        text += ReadUntilAny({u'\\', u'"'}, stop);
        if (!HasData())
            return text;
        Advance();
        if (stop == u'"' || !HasData())
            return text;
        const QChar escaped = CurrentChar();
        if (escaped == u'\\' || escaped == u'"') {
            text += escaped;
            Advance();
        } else if (escaped == u'0') {
            Advance();
            int code = 0;
            // "\0" without two octal digits after it is no escape: its
            // characters stay text and the string goes on.
            if (ReadOctalEscape(code))
                AppendEscapedChar(text, code);
            else
                text += QStringLiteral("\\0");
        } else if (escaped == u'U') {
            Advance();
            AppendEscapedChar(text, ReadUnicodeEscape());
        } else {
            // Not a known escape: the backslash stays and the character after it is not consumed,
            // so the next round reads it as plain text. "\d" thus stays "\d".
            text += u'\\';
        }
    }
}

void TGlyphsTokenWalker::NextExpectTag(const QString &aDescription)
{
    NextCheckEOF();
    // Only a value of more than four characters is refused; shorter ones pass.
    if (Pivot()->Value().size() > 4)
        Errors().RaiseExpectError(*Pivot(), QStringLiteral("\"%s\" is not a valid %s tag"),
                                  {Pivot()->Value(), aDescription});
}

QString GlyphsTextFromBytes(const QByteArray &aBytes)
{
    const QString decoded = DecodeFeatureSource(aBytes);
    const qsizetype n = decoded.size();
    const QChar *from = decoded.constData();
    // The exact length first: the text lives as long as a large source is
    // read, so it takes no room it does not fill.
    qsizetype exact = n;
    // Counts one more for each CR without an LF after it and each LF without a CR before it, as
    // both grow to a pair; CR LF already has its full length. "a LF b" has 3 characters, gains 1
    // here and 2 for the missing last line break, and ends with 6.
    for (qsizetype i = 0; i < n; ++i)
        if (from[i] == u'\r' ? i + 1 >= n || from[i + 1] != u'\n' : from[i] == u'\n' && (i == 0 || from[i - 1] != u'\r'))
            ++exact;
    if (n > 0 && from[n - 1] != u'\r' && from[n - 1] != u'\n')
        exact += 2;
    // The buffer is not initialised and has exactly the counted size, so the loop below must treat
    // line breaks just as the count did: a change to one needs the same change in the other.
    QString text(exact, Qt::Uninitialized);
    QChar *to = text.data();
    qsizetype length = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = from[i];
        if (c != u'\r' && c != u'\n') {
            to[length++] = c;
            continue;
        }
        to[length++] = u'\r';
        to[length++] = u'\n';
        // The LF of a pair was written along with its CR and must not give a second line break.
        if (c == u'\r' && i + 1 < n && from[i + 1] == u'\n')
            ++i;
    }
    // Non-empty text thus ends with a line break, while empty text stays empty.
    if (n > 0 && from[n - 1] != u'\r' && from[n - 1] != u'\n') {
        to[length++] = u'\r';
        to[length++] = u'\n';
    }
    Q_ASSERT(length == exact);
    return text;
}

QString LoadGlyphsText(const QString &aFileName)
{
    QFile file(aFileName);
    // An unreadable file is an exception that carries the system's reason, so an empty result can
    // only come from the content.
    if (!file.open(QIODevice::ReadOnly))
        throw EFileNotFoundError(QStringLiteral("Cannot open file \"%1\". %2").arg(aFileName, file.errorString()));
    return GlyphsTextFromBytes(file.readAll());
}

} // namespace vt
