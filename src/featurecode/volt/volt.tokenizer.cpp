/*
 * Cuts VOLT project text into tokens and supplies the words used to show them. The settings'
 * constructor gives the tokenizer its blanks, its one command character and its keywords; a
 * handler then fills the token with a value and a type. Keywords travel as numbers, so the table's
 * order, the enumerators' order and the index that HandleKeyword1 casts have to agree.
 */
#include "featurecode/volt/volt.tokenizer.h"

namespace vt {

namespace {

// The rows follow TVoltTokenType and are picked by its value without a check: ttData is 2 and
// gives "<data>".
constexpr TTokenTypeTexts kTypeTexts[] = {{"<keyword>", "Keyword"},
                                     {"<quotedtext>", "QuotedText"},
                                     {"<data>", "Data"},
                                     {"<end-of-data>", "End-Of-Data"}};

// Keyword 79 carries its doubled P: projects write it so.
constexpr const char *kKeywordTexts[volt::kVOLTKeywordCount] = {
    "DEF_GLYPH", "END_GLYPH", "DEF_SCRIPT", "END_SCRIPT", "DEF_LANGSYS", "END_LANGSYS", "DEF_LOOKUP",
    "DEF_FEATURE", "END_FEATURE", "DEF_GROUP", "END_GROUP", "DEF_ANCHOR", "END_ANCHOR", "AS_SUBSTITUTION",
    "END_SUBSTITUTION", "AS_POSITION", "END_POSITION", "SUB", "END_SUB", "IN_CONTEXT", "EXCEPT_CONTEXT",
    "END_CONTEXT", "POS", "END_POS", "ENUM", "END_ENUM", "ADJUST_SINGLE", "ADJUST_PAIR", "END_ADJUST",
    "ATTACH_CURSIVE", "ATTACH_CARET_ON", "END_ATTACH", "LEFT", "RIGHT", "FIRST", "SECOND", "GROUP", "GLYPH",
    "RANGE", "WITH", "ID", "UNICODE", "UNICODEVALUES", "TYPE", "BASE", "MARK", "LIGATURE", "NAME", "TAG",
    "LOOKUP", "PROCESS_BASE", "SKIP_BASE", "PROCESS_MARKS", "SKIP_MARKS", "MARK_GLYPH_SET", "ALL", "NONE",
    "ENTER", "EXIT", "DIRECTION", "RTL", "LTR", "REVERSAL", "ATTACH", "AT", "ANCHOR", "TO", "ON", "EMPTY",
    "COMPONENT", "COMPONENTS", "LOCKED", "BY", "ADV", "DX", "DY", "ADJUST_BY", "GRID_PPEM",
    "PRESENTATION_PPEM", "PPOSITIONING_PPEM", "CMAP_FORMAT", "COMPILER_USEEXTENSIONLOOKUPS",
    "COMPILER_USEPAIRPOSFORMAT2", "DO_NOT_TOUCH_CMAP", "END", "COMMENTS"};

} // namespace

QString VOLTTokenTypeSymbol(TVoltTokenType aType) { return QString::fromLatin1(kTypeTexts[aType].Symbol); }
QString VOLTTokenTypeName(TVoltTokenType aType) { return QString::fromLatin1(kTypeTexts[aType].Name); }
QString VOLTKeywordText(TVOLTKeyword aKeyword) { return QString::fromLatin1(kKeywordTexts[aKeyword]); }

QString TVOLTToken::GetDescription() const
{
    if (fTokenType == volt::ttKeyword)
        return QStringLiteral("keyword \"%1\"").arg(VOLTKeywordText(fKeyword));
    return u'"' + fValue + u'"';
}

QString TVOLTToken::GetDumpText() const
{
    const QString text = fTokenType == volt::ttKeyword ? VOLTKeywordText(fKeyword) : fValue;
    // Line and column go in first and the last two texts in one pass, so a percent sign in the
    // token's text is not taken for a place marker.
    return QStringLiteral("[%1:%2] [%3] [%4]\r\n").arg(Line()).arg(Col()).arg(VOLTTokenTypeName(fTokenType), text);
}

TVOLTTokenizerSettings::TVOLTTokenizerSettings()
{
    WhiteSpaceChars().set(9);
    WhiteSpaceChars().set(32);
    CommandChars().set(34);
    // Added in table order, since HandleKeyword1 casts the index straight to a TVOLTKeyword:
    // DEF_SCRIPT at 2 is kwDefScript.
    for (const char *keyword : kKeywordTexts)
        Keywords1().Add(QString::fromLatin1(keyword));
}

void TVOLTTokenizer::HandleCommandChar(QChar aChar, TVOLTToken *aToken)
{
    if (aChar != u'"')
        return;
    Advance();
    // No escapes: the text ends at the next quote, or with the source.
    const QString text = ReadUntil(u'"');
    // Steps over the closing quote; a text cut off by the end of the source has none and still
    // becomes a quoted token.
    if (HasData())
        Advance();
    aToken->Set(text, volt::ttQuotedText);
}

} // namespace vt
