/*
 * Turns feature-file text into typed tokens. The settings say which characters are blanks or
 * commands and which words are keywords; the tokenizer's hooks then give each token its value and
 * type, with separate readers for quoted text, lines that start with a hash, and dashes. Two
 * tables, indexed by the token type and keyword enumerations, supply the texts for messages and
 * dumps, and the keyword table also fills the settings.
 */
#include "featurecode/fea/fea.tokenizer.h"

namespace vt {

using namespace fea;

namespace {

// Indexed by TFEATokenType, one row per enumerator in the same order. The four dash kinds each
// need their row although the rows are alike; a row left out would shift the texts of the types
// after it.
constexpr TTokenTypeTexts kTypeTexts[] = {
    {"<unknown>", "<UNKNOWN>"},     {"#", "LineComment"},
    {"#ifdef", "#ifdef"},           {"#ifndef", "#ifndef"},
    {"#endif", "#endif"},           {"{", "CurlyBracketOpen"},
    {"}", "CurlyBracketClose"},     {"(", "ParenthesisOpen"},
    {")", "ParenthesisClose"},      {"[", "BracketOpen"},
    {"]", "BracketClose"},          {"@", "At"},
    {":", "Colon"},                 {";", "Semicolon"},
    {",", "Comma"},                 {"-", "Dash"},
    {"-", "Dash"},                  {"-", "Dash"},
    {"-", "Dash"},                  {"=", "Equal"},
    {">", "Greater-Than"},          {"<", "Lesser-Than"},
    {"<contextual>", "SingleQuote"}, {"<operator>", "Operator"},
    {"<keyword>", "Keyword"},       {"<identifier>", "Identifier"},
    {"<quotedtext>", "QuotedText"}, {"<end-of-data>", "<END-OF-DATA>"}};

// The position of a word is its TFEAKeyword value: the settings add the words in this order, and
// HandleKeyword1 casts the index it receives straight to the enumeration. "by" stands at index 5,
// which is kwby. A new keyword goes into both lists at the same place, and kFEAKeywordCount grows
// with it.
constexpr const char *kKeywordTexts[kFEAKeywordCount] = {
    "anchor",     "anchorDef",      "anon",         "anonymous",   "base",          "by",
    "conditionset", "contourpoint", "cursive",      "device",      "enum",          "enumerate",
    "exclude_dflt", "feature",      "from",         "ignore",      "include",       "include_dflt",
    "language",   "languagesystem", "ligature",     "locationDef", "lookup",        "lookupflag",
    "mark",       "markClass",      "nameid",       "NULL",        "parameters",    "pos",
    "position",   "required",       "reversesub",   "rsub",        "script",        "sub",
    "substitute", "subtable",       "table",        "useExtension", "valueRecordDef", "variation",
    "excludeDFLT", "includeDFLT"};

// Gives ttUnknown for the quote, hash, apostrophe and dash too; HandleCommandChar deals with those
// before it asks here.
TFEATokenType SingleCharType(QChar aChar)
{
    switch (aChar.unicode()) {
    case u'(': return ttParenthesisOpen;
    case u')': return ttParenthesisClose;
    case u',': return ttComma;
    case u':': return ttColon;
    case u';': return ttSemicolon;
    case u'<': return ttLesserThan;
    case u'=': return ttEqual;
    case u'>': return ttGreaterThan;
    case u'@': return ttAt;
    case u'[': return ttBracketOpen;
    case u']': return ttBracketClose;
    case u'{': return ttCurlyBracketOpen;
    case u'}': return ttCurlyBracketClose;
    default: return ttUnknown;
    }
}

bool IsAsciiLetter(QChar aChar)
{
    const char16_t c = aChar.unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsBlankOrLineBreak(QChar aChar)
{
    return aChar == u'\t' || aChar == u'\n' || aChar == u'\r' || aChar == u' ';
}

} // namespace

QString FEATokenTypeSymbol(TFEATokenType aType) { return QString::fromLatin1(kTypeTexts[aType].Symbol); }
QString FEATokenTypeName(TFEATokenType aType) { return QString::fromLatin1(kTypeTexts[aType].Name); }
QString FEAKeywordText(TFEAKeyword aKeyword) { return QString::fromLatin1(kKeywordTexts[aKeyword]); }

QString TFEAToken::GetDescription() const
{
    // A keyword is shown in the table's spelling; the word handed over by the tokenizer stays in
    // fValue.
    if (fTokenType == ttKeyword)
        return QStringLiteral("keyword \"%1\"").arg(FEAKeywordText(Keyword()));
    return QStringLiteral("\"%1\"").arg(fValue);
}

QString TFEAToken::GetDumpText() const
{
    const QString text = fTokenType == ttKeyword ? FEAKeywordText(Keyword()) : fValue;
    return QStringLiteral("[%1:%2] [%3] [%4]\r\n").arg(Line()).arg(Col()).arg(FEATokenTypeName(fTokenType), text);
}

TFEATokenizerSettings::TFEATokenizerSettings()
{
    WhiteSpaceChars().set(9);
    WhiteSpaceChars().set(32);
    for (const char c : {'"', '#', '\'', '(', ')', ',', '-', ':', ';', '<', '=', '>', '@', '[', ']', '{', '}'})
        CommandChars().set(uchar(c));
    for (const char *keyword : kKeywordTexts)
        Keywords1().Add(QString::fromLatin1(keyword));
}

void TFEATokenizer::HandleKeyword1(int aIndex, const QString &aWord, TFEAToken *aToken)
{
    aToken->SetValue(aWord, ttKeyword);
    aToken->SetKeyword(TFEAKeyword(aIndex));
}

// Starts behind the opening quote, which HandleCommandChar has stepped over. The source "a""b"
// gives a, one quote, then b. The stored value carries the outer quotes again, also when the data
// ends before a closing one.
void TFEATokenizer::ReadQuotedText(TFEAToken *aToken)
{
    QString text;
    for (;;) {
        text += ReadUntil(u'"');
        if (!HasData())
            break;
        Advance();
        // A doubled quote stands for one quote inside the text.
        if (!HasData() || CurrentChar() != u'"')
            break;
        text += u'"';
        Advance();
    }
    aToken->SetValue(u'"' + text + u'"', ttQuotedText);
}

void TFEATokenizer::ReadHashLine(TFEAToken *aToken)
{
    const QString text = u'#' + ReadLine();
    TFEATokenType type = ttLineComment;
    // Only the start of the line is compared, and the value keeps the whole line: "#ifdef X"
    // becomes ttIfDef with X still in its text, while "# ifdef X" stays a line comment.
    if (text.startsWith(QLatin1String("#ifdef")))
        type = ttIfDef;
    else if (text.startsWith(QLatin1String("#ifndef")))
        type = ttIfNotDef;
    else if (text.startsWith(QLatin1String("#endif")))
        type = ttEndIf;
    aToken->SetValue(text, type);
}

void TFEATokenizer::ReadDash(TFEAToken *aToken)
{
    // Blanks on either side tell a range "a - b" from a name "a-b".
    const bool blankBefore = fPrevIsSA;
    // The cursor is already past the dash, so this tests the character after it; the end of the
    // data counts as no blank. "a -b" gives ttDashSALeft, "a- b" ttDashSARight and "a-b" plain
    // ttDash.
    const bool blankAfter = HasData() && IsBlankOrLineBreak(CurrentChar());
    TFEATokenType type = ttDash;
    if (blankBefore && blankAfter)
        type = ttDashSABoth;
    else if (blankBefore)
        type = ttDashSALeft;
    else if (blankAfter)
        type = ttDashSARight;
    aToken->SetValue(QStringLiteral("-"), type);
}

void TFEATokenizer::HandleCommandChar(QChar aChar, TFEAToken *aToken)
{
    // Done before the branches, because the readers they call expect the cursor behind the command
    // character.
    Advance();
    switch (aChar.unicode()) {
    case u'"':
        ReadQuotedText(aToken);
        return;
    case u'#':
        ReadHashLine(aToken);
        return;
    case u'\'':
        aToken->SetValue(QStringLiteral("'"), ttContextual);
        return;
    case u'-':
        ReadDash(aToken);
        return;
    default:
        break;
    }
    const TFEATokenType type = SingleCharType(aChar);
    if (type == ttUnknown)
        RaiseError(QStringLiteral("Unimplemented tokenizer input!"));
    // The symbols share one text each, so that a token of punctuation keeps
    // no text of its own: a source of millions of brackets stays small.
    static const QString kSymbols[] = {QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","),
                                       QStringLiteral(":"), QStringLiteral(";"), QStringLiteral("<"),
                                       QStringLiteral("="), QStringLiteral(">"), QStringLiteral("@"),
                                       QStringLiteral("["), QStringLiteral("]"), QStringLiteral("{"),
                                       QStringLiteral("}")};
    // A character added to CommandChars and SingleCharType needs its text in kSymbols too; without
    // a match the token gets neither value nor type here.
    for (const QString &symbol : kSymbols)
        if (symbol[0] == aChar)
            aToken->SetValue(symbol, type);
}

bool IsValidFEAName(const QString &aName)
{
    if (aName.isEmpty() || aName.size() > 63)
        return false;
    // The first character has the narrower choice: ".notdef" and "a-1" pass, "1a" and "-a" do not.
    const QChar first = aName[0];
    if (!IsAsciiLetter(first) && first != u'.' && first != u'_')
        return false;
    for (qsizetype i = 1; i < aName.size(); ++i) {
        const QChar c = aName[i];
        if (IsAsciiLetter(c) || (c >= u'0' && c <= u'9'))
            continue;
        if (!QStringView(u"*+-.\\^_|~").contains(c))
            return false;
    }
    return true;
}

bool IsFEAKeyword(const QString &aName) { return IsKeywordText(aName, kKeywordTexts); }

} // namespace vt
