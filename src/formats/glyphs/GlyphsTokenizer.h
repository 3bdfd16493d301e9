// The lexical layer of Glyphs sources (".glyphs" files and the property lists
// of a ".glyphspackage"): how a file becomes text, the token kinds, the
// tokenizer with the escapes of quoted strings, and the walker the reader
// moves with. Glyphs text has no keywords and no operators.
#pragma once

#include "featurecode/tokenizer.h"
#include "featurecode/tokenizer.walker.typed.h"
#include "framework/utils.slotpool.h"

namespace vt {

// The enumerators live in a namespace of their own: every language names
// its token types alike.
namespace glyphs {

enum TGlyphsTokenType : quint8 {
    ttUnknown,
    ttLineComment,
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

enum TGlyphsKeyword : quint8 { gkNone };
enum TGlyphsOperand : quint8 { opNone };

} // namespace glyphs

using glyphs::TGlyphsKeyword;
using glyphs::TGlyphsTokenType;

// The text an expectation error uses for a kind, and the kind's name in a
// token dump.
QString GlyphsTokenTypeSymbol(TGlyphsTokenType aType);
QString GlyphsTokenTypeName(TGlyphsTokenType aType);

class TGlyphsToken : public TAbstractToken {
public:
    using TAbstractToken::TAbstractToken;
    // A source holds tokens by the million.
    VT_SLOT_POOLED(TGlyphsToken)

    TGlyphsTokenType TokenType() const { return fTokenType; }
    TGlyphsKeyword Keyword() const { return TGlyphsKeyword(fTokenData); }

    QString GetDescription() const override { return u'"' + fValue + u'"'; }
    QString GetValue() const override { return fValue; }
    // The token becomes an identifier.
    void SetValue(const QString &aValue) override { SetValue(aValue, glyphs::ttIdentifier); }
    void SetValue(const QString &aValue, TGlyphsTokenType aType)
    {
        fValue = aValue;
        fTokenType = aType;
    }
    QString GetDumpText() const override;
    // Where the token starts in the text (from 1), for reading on from it later.
    int TextPos() const { return fTextPos; }
    void SetTextPos(int aPos) { fTextPos = aPos; }
    // A quoted string's decoded text without its quotes; any other value as it is.
    QString UnquotedValue() const;

private:
    TGlyphsTokenType fTokenType = glyphs::ttUnknown;
    quint8 fTokenData = 0;
    int fTextPos = 0;
    QString fValue;
};

using TGlyphsTokenList = TTokenList<TGlyphsToken>;

class TGlyphsTokenizerSettings : public TTokenizerSettings {
public:
    TGlyphsTokenizerSettings();
};

class TGlyphsTokenizer : public TTokenizer<TGlyphsToken> {
public:
    TGlyphsTokenizer() : TTokenizer<TGlyphsToken>(&CreateTokenizerSettings<TGlyphsTokenizerSettings>) {}

    // The text read a token at a time instead of as a whole list, for a
    // source too large to hold all its tokens at once: Start, then NextToken,
    // which hands back the end token once the text is used up and nil after it.
    void Start(const QString &aText) { StartAt(aText, 1, 1, 1); }
    // From a token's place in the text: its position, line and column.
    void StartAt(const QString &aText, int aPos, int aLine, int aCol);
    std::unique_ptr<TGlyphsToken> NextToken();

protected:
    void HandleCommandChar(QChar aChar, TGlyphsToken *aToken) override;
    // Words are read straight out of the text: sources hold them by the million.
    std::unique_ptr<TGlyphsToken> ReadToken() override;
    void HandleEndToken(TGlyphsToken *aToken) override { aToken->SetValue(QString(), glyphs::ttEndOfData); }

private:
    bool fEnded = true;

    QString ReadQuotedText();
    // After "\0" or "\U": the escape's code, or false when "\0" is not
    // followed by two octal digits (its characters then stay text).
    bool ReadOctalEscape(int &aCode);
    int ReadUnicodeEscape();
};

struct TGlyphsWalkerTraits {
    using TTokenType = TGlyphsTokenType;
    using TKeyword = TGlyphsKeyword;
    static constexpr TGlyphsTokenType kEndOfData = glyphs::ttEndOfData;
    static constexpr TGlyphsTokenType kKeywordType = glyphs::ttKeyword;
    static QString TypeSymbol(TGlyphsTokenType aType) { return GlyphsTokenTypeSymbol(aType); }
    static QString KeywordText(TGlyphsKeyword) { return QString(); }
};

class TGlyphsTokenWalker : public TTypedTokenWalker<TGlyphsToken, TGlyphsWalkerTraits> {
public:
    using TTypedTokenWalker<TGlyphsToken, TGlyphsWalkerTraits>::TTypedTokenWalker;

    // Moves on; a value longer than four characters is no tag.
    void NextExpectTag(const QString &aDescription);
};

// The file's text as the reader sees it: decoded as UTF-8 unless a
// byte-order mark says otherwise, every line followed by CR LF. Raises the
// file error when the file cannot be read.
QString LoadGlyphsText(const QString &aFileName);
// The same for bytes already read.
QString GlyphsTextFromBytes(const QByteArray &aBytes);

} // namespace vt
