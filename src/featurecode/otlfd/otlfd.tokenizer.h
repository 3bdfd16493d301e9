// The lexical layer of the program's own feature definition language: token
// types, keywords, the one operator "->", the tokenizer's settings and
// hooks, and the test for names that may stand without quotes.
#pragma once

#include "featurecode/tokenizer.h"

namespace vt {

enum TOTLFTokenType : quint8 {
    ttUnknown,
    ttLineComment,
    ttCurlyBracketOpen,
    ttCurlyBracketClose,
    ttParenthesisOpen,
    ttParenthesisClose,
    ttBracketOpen,
    ttBracketClose,
    ttAt,
    ttSemicolon,
    ttDash,
    ttSlash,
    ttGreaterThan,
    ttLesserThan,
    ttOperand,
    ttKeyword,
    ttIdentifier,
    ttQuotedText,
    ttEndOfData
};

enum TOTLFKeyword : quint8 {
    kwScript,
    kwFeature,
    kwFParams,
    kwLookup,
    kwClass,
    kwGroup,
    kwContext,
    kwIgnore,
    kwInclude,
    kwReverse,
    kwLookupFlags,
    kwLanguage,
    kwSubTable,
    kwBackTrack,
    kwInput,
    kwLookAhead,
    kwSub,
    kwPos,
    kwMark,
    kwAnchor,
    kwNULL,
    kwCursive,
    kwEntry,
    kwExit,
    kwIndex,
    kwdesignsize,
    kwsubfamily,
    kwrange,
    kwname,
    kwlabel,
    kwtooltip,
    kwsampletext,
    kwvariant,
    kwcharacters,
    kwoption
};
inline constexpr int kOTLFKeywordCount = 35;

enum TOTLFOperand : quint8 { opAssign };

// The text the walker's expectation errors use for a type, and the keyword
// and operator texts.
QString OTLFTokenTypeSymbol(TOTLFTokenType aType);
QString OTLFTokenTypeName(TOTLFTokenType aType);
QString OTLFKeywordText(TOTLFKeyword aKeyword);
QString OTLFOperandText(TOTLFOperand aOperand);

class TOTLFDToken : public TAbstractToken {
public:
    using TAbstractToken::TAbstractToken;

    TOTLFTokenType TokenType() const { return fTokenType; }
    void SetTokenType(TOTLFTokenType aType) { fTokenType = aType; }
    // Keyword and Operand read the same byte.
    TOTLFKeyword Keyword() const { return TOTLFKeyword(fTokenData); }
    TOTLFOperand Operand() const { return TOTLFOperand(fTokenData); }
    void SetTokenData(quint8 aData) { fTokenData = aData; }
    bool IsKeyword(TOTLFKeyword aKeyword) const { return fTokenType == ttKeyword && Keyword() == aKeyword; }
    // An identifier or quoted text: what may stand for a name.
    bool IsName() const { return fTokenType == ttIdentifier || fTokenType == ttQuotedText; }

    QString GetDescription() const override;
    QString GetValue() const override { return fValue; }
    // The token becomes an identifier.
    void SetValue(const QString &aValue) override { SetValue(aValue, ttIdentifier); }
    void SetValue(const QString &aValue, TOTLFTokenType aType)
    {
        fValue = aValue;
        fTokenType = aType;
    }
    QString GetDumpText() const override;

private:
    TOTLFTokenType fTokenType = ttUnknown;
    quint8 fTokenData = 0;
    QString fValue;
};

class TOTLFDTokenizerSettings : public TTokenizerSettings {
public:
    TOTLFDTokenizerSettings();
};

class TOTLFDTokenizer : public TTokenizer<TOTLFDToken> {
public:
    TOTLFDTokenizer() : TTokenizer<TOTLFDToken>(&CreateTokenizerSettings<TOTLFDTokenizerSettings>) {}

protected:
    void HandleCommandChar(QChar aChar, TOTLFDToken *aToken) override;
    void HandleWord(const QString &aWord, TOTLFDToken *aToken) override { aToken->SetValue(aWord); }
    void HandleEndToken(TOTLFDToken *aToken) override { aToken->SetValue(QString(), ttEndOfData); }
    void HandleKeyword1(int aIndex, const QString &aWord, TOTLFDToken *aToken) override;
    void HandleKeyword2(int aIndex, const QString &aWord, TOTLFDToken *aToken) override;

private:
    void ReadQuotedText(TOTLFDToken *aToken);
    bool NextCharIs(QChar aChar) const { return HasData() && CurrentChar() == aChar; }
};

// May stand without quotes: an ASCII letter, digit or underscore first, then
// letters, digits, "+", ".", "\" and "_".
bool IsValidOTLFDName(const QString &aName);
// One of the keyword texts, in any letter case.
bool IsOTLFDKeyword(const QString &aName);

} // namespace vt
