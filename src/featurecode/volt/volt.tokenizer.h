// The lexical layer of VOLT project sources: four token types, the keyword
// table, and a tokenizer whose only command character is the double quote.
// There are no comments and no escapes; every other word is data.
#pragma once

#include "featurecode/tokenizer.h"

namespace vt {

// The enumerators live in a namespace of their own: every feature language
// names its token types alike.
namespace volt {

enum TVoltTokenType : quint8 { ttKeyword, ttQuotedText, ttData, ttEndOfData };

enum TVOLTKeyword : quint8 {
    kwDefGlyph,
    kwEndGlyph,
    kwDefScript,
    kwEndScript,
    kwDefLangSys,
    kwEndLangSys,
    kwDefLookup,
    kwDefFeature,
    kwEndFeature,
    kwDefGroup,
    kwEndGroup,
    kwDefAnchor,
    kwEndAnchor,
    kwAsSubstitution,
    kwEndSubstitution,
    kwAsPosition,
    kwEndPosition,
    kwSub,
    kwEndSub,
    kwInContext,
    kwExceptContext,
    kwEndContext,
    kwPos,
    kwEndPos,
    kwEnum,
    kwEndEnum,
    kwAdjustSingle,
    kwAdjustPair,
    kwEndAdjust,
    kwAttachCursive,
    kwAttachCaretOn,
    kwEndAttach,
    kwLeft,
    kwRight,
    kwFirst,
    kwSecond,
    kwGroup,
    kwGlyph,
    kwRange,
    kwWith,
    kwID,
    kwUnicode,
    kwUnicodeValues,
    kwType,
    kwBase,
    kwMark,
    kwLigature,
    kwName,
    kwTag,
    kwLookup,
    kwProcessBase,
    kwSkipBase,
    kwProcessMarks,
    kwSkipMarks,
    kwMarkGlyphSet,
    kwAll,
    kwNone,
    kwEnter,
    kwExit,
    kwDirection,
    kwRTL,
    kwLTR,
    kwReversal,
    kwAttach,
    kwAt,
    kwAnchor,
    kwTo,
    kwOn,
    kwEmpty,
    kwComponent,
    kwComponents,
    kwLocked,
    kwBy,
    kwAdv,
    kwDX,
    kwDY,
    kwAdjustBy,
    kwGridPPEM,
    kwPresentationPPWM,
    kwPositioningPPWM,
    kwCMAPFormat,
    kwCompilerUseExtensionLookups,
    kwCompilerUsePairPosFormat2,
    kwDoNotTouchCMAP,
    kwEnd,
    kwComments
};
inline constexpr int kVOLTKeywordCount = 86;

} // namespace volt

using volt::TVOLTKeyword;
using volt::TVoltTokenType;

// The text expectation errors use for a type, its dump text, and the
// keyword's text as the table holds it.
QString VOLTTokenTypeSymbol(TVoltTokenType aType);
QString VOLTTokenTypeName(TVoltTokenType aType);
QString VOLTKeywordText(TVOLTKeyword aKeyword);

class TVOLTToken : public TAbstractToken {
public:
    using TAbstractToken::TAbstractToken;

    TVoltTokenType TokenType() const { return fTokenType; }
    TVOLTKeyword Keyword() const { return fKeyword; }
    bool IsKeyword(TVOLTKeyword aKeyword) const { return fTokenType == volt::ttKeyword && fKeyword == aKeyword; }

    QString GetDescription() const override;
    QString GetValue() const override { return fValue; }
    // The token becomes data: a lookup name renamed by the parser stays a name.
    void SetValue(const QString &aValue) override { Set(aValue, volt::ttData); }
    void Set(const QString &aValue, TVoltTokenType aType, TVOLTKeyword aKeyword = volt::kwDefGlyph)
    {
        fValue = aValue;
        fTokenType = aType;
        fKeyword = aKeyword;
    }
    QString GetDumpText() const override;

private:
    TVoltTokenType fTokenType = volt::ttData;
    TVOLTKeyword fKeyword = volt::kwDefGlyph;
    QString fValue;
};

class TVOLTTokenizerSettings : public TTokenizerSettings {
public:
    TVOLTTokenizerSettings();
};

class TVOLTTokenizer : public TTokenizer<TVOLTToken> {
public:
    TVOLTTokenizer() : TTokenizer<TVOLTToken>(&CreateTokenizerSettings<TVOLTTokenizerSettings>) {}

protected:
    void HandleCommandChar(QChar aChar, TVOLTToken *aToken) override;
    void HandleWord(const QString &aWord, TVOLTToken *aToken) override { aToken->SetValue(aWord); }
    void HandleEndToken(TVOLTToken *aToken) override { aToken->Set(QString(), volt::ttEndOfData); }
    void HandleKeyword1(int aIndex, const QString &aWord, TVOLTToken *aToken) override
    {
        aToken->Set(aWord, volt::ttKeyword, TVOLTKeyword(aIndex));
    }
};

} // namespace vt
