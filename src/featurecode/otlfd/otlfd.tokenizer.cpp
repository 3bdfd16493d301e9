/*
 * Turns the characters of the feature definition language into typed tokens and supplies the texts
 * used to describe them. The settings constructor fills the sets of white space, command
 * characters and keywords, and the tokenizer's handlers then give each token its type, value and
 * data byte. Keywords and operators are identified by that byte, an index into the text tables, so
 * the tables and the enums in the header must keep the same order. Two name tests at the end tell
 * whether a name has a plain form and whether it collides with a keyword.
 */
#include "featurecode/otlfd/otlfd.tokenizer.h"

namespace vt {

namespace {

// Indexed directly by TOTLFTokenType without a range check, so a new type needs its entry at the
// same position here. The first text is the symbol, the second the name shown in dumps.
constexpr TTokenTypeTexts kTypeTexts[] = {
    {"<unknown>", "<UNKNOWN>"},       {"#", "LineComment"},
    {"{", "CurlyBracketOpen"},        {"}", "CurlyBracketClose"},
    {"(", "ParenthesisOpen"},         {")", "ParenthesisClose"},
    {"[", "BracketOpen"},             {"]", "BracketClose"},
    {"@", "At"},                      {";", "Semicolon"},
    {"-", "Dash"},                    {"/", "Slash"},
    {">", "Greater-Than"},            {"<", "Lesser-Than"},
    {"<operator>", "Operator"},       {"<keyword>", "Keyword"},
    {"<identifier>", "Identifier"},   {"<quotedtext>", "QuotedText"},
    {"<end-of-data>", "<END-OF-DATA>"}};

// Position is meaning: "anchor" stands at index 19 and kwAnchor has the value 19. The fixed size
// rejects extra entries, but a missing one would compile and leave a null pointer at the end.
constexpr const char *kKeywordTexts[kOTLFKeywordCount] = {
    "script", "feature", "params", "lookup", "class", "group", "context", "ignore", "include",
    "reverse", "lookupflags", "language", "subtable", "backtrack", "input", "lookahead", "sub", "pos",
    "mark", "anchor", "NULL", "cursive", "entry", "exit", "index", "designsize", "subfamily",
    "range", "name", "label", "tooltip", "sampletext", "variant", "characters", "option"};

// The command characters that stand alone as a token of their own type.
TOTLFTokenType SingleCharType(QChar aChar)
{
    switch (aChar.unicode()) {
    case u'(': return ttParenthesisOpen;
    case u')': return ttParenthesisClose;
    case u'[': return ttBracketOpen;
    case u']': return ttBracketClose;
    case u'{': return ttCurlyBracketOpen;
    case u'}': return ttCurlyBracketClose;
    case u'@': return ttAt;
    case u';': return ttSemicolon;
    case u'<': return ttLesserThan;
    case u'>': return ttGreaterThan;
    default: return ttUnknown;
    }
}

bool IsAsciiLetterOrDigit(QChar aChar)
{
    // Plain range tests, because QChar's own letter and digit tests also accept characters outside
    // ASCII.
    const char16_t c = aChar.unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString OTLFTokenTypeSymbol(TOTLFTokenType aType) { return QString::fromLatin1(kTypeTexts[aType].Symbol); }
QString OTLFTokenTypeName(TOTLFTokenType aType) { return QString::fromLatin1(kTypeTexts[aType].Name); }
QString OTLFKeywordText(TOTLFKeyword aKeyword) { return QString::fromLatin1(kKeywordTexts[aKeyword]); }
QString OTLFOperandText(TOTLFOperand) { return QStringLiteral("->"); }

QString TOTLFDToken::GetDescription() const
{
    // Keywords and operators are described by their table text: an operator token has an empty
    // value, and a keyword's value is the word as it was typed.
    if (fTokenType == ttKeyword)
        return QStringLiteral("keyword \"%1\"").arg(OTLFKeywordText(Keyword()));
    if (fTokenType == ttOperand)
        return QStringLiteral("operator \"%1\"").arg(OTLFOperandText(Operand()));
    return QStringLiteral("\"%1\"").arg(fValue);
}

QString TOTLFDToken::GetDumpText() const
{
    QString text = fValue;
    if (fTokenType == ttKeyword)
        text = OTLFKeywordText(Keyword());
    else if (fTokenType == ttOperand)
        text = OTLFOperandText(Operand());
    // The last two texts go into one arg call, which replaces both markers in a single pass.
    // Chained calls would also replace a "%4" that happened to occur in the first text.
    return QStringLiteral("[%1:%2] [%3] [%4]\r\n").arg(Line()).arg(Col()).arg(OTLFTokenTypeName(fTokenType), text);
}

TOTLFDTokenizerSettings::TOTLFDTokenizerSettings()
{
    WhiteSpaceChars().set(9);
    WhiteSpaceChars().set(32);
    // Each character listed here must be handled in HandleCommandChar or SingleCharType, or it
    // ends in the error raised there.
    for (const char c : {'"', '#', '(', ')', '-', '/', ';', '<', '>', '@', '[', ']', '{', '}'})
        CommandChars().set(uchar(c));
    // Added in table order, since HandleKeyword1 stores the index it receives as the keyword's
    // value.
    for (const char *keyword : kKeywordTexts)
        Keywords1().Add(QString::fromLatin1(keyword));
    Keywords1().Add(OTLFOperandText(opAssign));
}

void TOTLFDTokenizer::HandleKeyword1(int aIndex, const QString &aWord, TOTLFDToken *aToken)
{
    aToken->SetValue(aWord, ttKeyword);
    aToken->SetTokenData(quint8(aIndex));
}

void TOTLFDTokenizer::HandleKeyword2(int aIndex, const QString &, TOTLFDToken *aToken)
{
    aToken->SetValue(QString(), ttOperand);
    aToken->SetTokenData(quint8(aIndex));
}

// Called with the opening quote already consumed. The value gets its outer quotes back while
// doubled inner quotes are reduced to one: the source "a""b" is stored as "a"b". Text that reaches
// the end of the data without a closing quote yields the same kind of token.
void TOTLFDTokenizer::ReadQuotedText(TOTLFDToken *aToken)
{
    QString text;
    for (;;) {
        text += ReadUntil(u'"');
        if (!HasData())
            break;
        Advance();
        // A doubled quote stands for one quote inside the text.
        if (!NextCharIs(u'"'))
            break;
        text += u'"';
        Advance();
    }
    aToken->SetValue(u'"' + text + u'"', ttQuotedText);
}

void TOTLFDTokenizer::HandleCommandChar(QChar aChar, TOTLFDToken *aToken)
{
    // Moves past aChar first, so that the branches can test the character after it.
    Advance();
    switch (aChar.unicode()) {
    case u'"':
        ReadQuotedText(aToken);
        return;
    case u'#':
        aToken->SetValue(u'#' + ReadLine(), ttLineComment);
        return;
    case u'/':
        if (NextCharIs(u'/')) {
            Advance();
            aToken->SetValue(QStringLiteral("//") + ReadLine(), ttLineComment);
        } else {
            aToken->SetValue(QStringLiteral("/"), ttSlash);
        }
        return;
    case u'-':
        // "->" becomes the operator and any other "-" a dash, so "-5" yields a dash followed by a
        // separate token.
        if (NextCharIs(u'>')) {
            Advance();
            aToken->SetValue(QString(), ttOperand);
            aToken->SetTokenData(opAssign);
        } else {
            aToken->SetValue(QStringLiteral("-"), ttDash);
        }
        return;
    default:
        break;
    }
    const TOTLFTokenType type = SingleCharType(aChar);
    if (type == ttUnknown)
        RaiseError(QStringLiteral("Unimplemented tokenizer input!"));
    aToken->SetValue(QString(aChar), type);
}

// The first character is held to a stricter rule than the rest: "a.alt" and "1.alt" pass, while
// ".notdef" fails because a dot may not come first.
bool IsValidOTLFDName(const QString &aName)
{
    if (aName.isEmpty())
        return false;
    if (!IsAsciiLetterOrDigit(aName[0]) && aName[0] != u'_')
        return false;
    for (qsizetype i = 1; i < aName.size(); ++i) {
        const QChar c = aName[i];
        if (!IsAsciiLetterOrDigit(c) && c != u'+' && c != u'.' && c != u'\\' && c != u'_')
            return false;
    }
    return true;
}

// A separate test, because IsValidOTLFDName looks only at characters: "mark" passes there and is
// still a keyword.
bool IsOTLFDKeyword(const QString &aName) { return IsKeywordText(aName, kKeywordTexts); }

} // namespace vt
