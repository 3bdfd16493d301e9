// The lexical layer of feature files: token types, keywords, the four dash
// kinds that tell glyph-name ranges from hyphenated names, preprocessor
// lines, the tokenizer's settings and hooks, and the glyph-name rule.
#pragma once

#include "featurecode/tokenizer.h"

namespace vt {

// The enumerators live in a namespace of their own: every feature language
// names its token types alike.
namespace fea {

enum TFEATokenType : quint8 {
    ttUnknown,
    ttLineComment,
    ttIfDef,
    ttIfNotDef,
    ttEndIf,
    ttCurlyBracketOpen,
    ttCurlyBracketClose,
    ttParenthesisOpen,
    ttParenthesisClose,
    ttBracketOpen,
    ttBracketClose,
    ttAt,
    ttColon,
    ttSemicolon,
    ttComma,
    ttDash,
    ttDashSALeft,
    ttDashSARight,
    ttDashSABoth,
    ttEqual,
    ttGreaterThan,
    ttLesserThan,
    ttContextual,
    ttOperand,
    ttKeyword,
    ttIdentifier,
    ttQuotedText,
    ttEndOfData
};

enum TFEAKeyword : quint8 {
    kwanchor,
    kwanchorDef,
    kwanon,
    kwanonymous,
    kwbase,
    kwby,
    kwconditionset,
    kwcontourpoint,
    kwcursive,
    kwdevice,
    kwenum,
    kwenumerate,
    kwexclude_dflt,
    kwfeature,
    kwfrom,
    kwignore,
    kwinclude,
    kwinclude_dflt,
    kwlanguage,
    kwlanguagesystem,
    kwligature,
    kwlocationDef,
    kwlookup,
    kwlookupflag,
    kwmark,
    kwmarkClass,
    kwnameid,
    kwNULL,
    kwparameters,
    kwpos,
    kwposition,
    kwrequired,
    kwreversesub,
    kwrsub,
    kwscript,
    kwsub,
    kwsubstitute,
    kwsubtable,
    kwtable,
    kwuseExtension,
    kwvalueRecordDef,
    kwvariation,
    kwexcludeDFLT,
    kwincludeDFLT
};
inline constexpr int kFEAKeywordCount = 44;

enum TFEAOperand : quint8 { opNone };

} // namespace fea

using fea::TFEAKeyword;
using fea::TFEATokenType;

QString FEATokenTypeSymbol(TFEATokenType aType);
QString FEATokenTypeName(TFEATokenType aType);
QString FEAKeywordText(TFEAKeyword aKeyword);

class TFEAToken : public TAbstractToken {
public:
    using TAbstractToken::TAbstractToken;

    TFEATokenType TokenType() const { return fTokenType; }
    TFEAKeyword Keyword() const { return TFEAKeyword(fTokenData); }
    void SetKeyword(TFEAKeyword aKeyword) { fTokenData = aKeyword; }
    bool IsKeyword(TFEAKeyword aKeyword) const { return fTokenType == fea::ttKeyword && Keyword() == aKeyword; }
    bool IsType(TFEATokenType aType) const { return fTokenType == aType; }
    // Any of the four dash kinds.
    bool IsDash() const { return fTokenType >= fea::ttDash && fTokenType <= fea::ttDashSABoth; }

    QString GetDescription() const override;
    QString GetValue() const override { return fValue; }
    // The token becomes an identifier.
    void SetValue(const QString &aValue) override { SetValue(aValue, fea::ttIdentifier); }
    void SetValue(const QString &aValue, TFEATokenType aType)
    {
        fValue = aValue;
        fTokenType = aType;
    }
    QString GetDumpText() const override;
    // Which file the token came from: 0 for the source, else an include
    // (the parser keeps each one's chain of enclosing files).
    int SourceIndex() const { return fSourceIndex; }
    void SetSourceIndex(int aIndex) { fSourceIndex = aIndex; }

private:
    int fSourceIndex = 0;
    TFEATokenType fTokenType = fea::ttUnknown;
    quint8 fTokenData = 0;
    QString fValue;
};

class TFEATokenizerSettings : public TTokenizerSettings {
public:
    TFEATokenizerSettings();
};

class TFEATokenizer : public TTokenizer<TFEAToken> {
public:
    TFEATokenizer() : TTokenizer<TFEAToken>(&CreateTokenizerSettings<TFEATokenizerSettings>) {}

protected:
    void HandleCommandChar(QChar aChar, TFEAToken *aToken) override;
    void HandleWord(const QString &aWord, TFEAToken *aToken) override { aToken->SetValue(aWord); }
    void HandleEndToken(TFEAToken *aToken) override { aToken->SetValue(QString(), fea::ttEndOfData); }
    void HandleKeyword1(int aIndex, const QString &aWord, TFEAToken *aToken) override;

private:
    void ReadQuotedText(TFEAToken *aToken);
    void ReadHashLine(TFEAToken *aToken);
    void ReadDash(TFEAToken *aToken);
};

// 1 to 63 characters: an ASCII letter, "." or "_" first, then ASCII letters,
// digits and "*+-.\^_|~".
bool IsValidFEAName(const QString &aName);
// One of the keyword texts, in any letter case.
bool IsFEAKeyword(const QString &aName);

} // namespace vt
