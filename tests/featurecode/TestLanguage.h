// A small language for driving the framework: blank and tab are white space;
// ';', '{', '}', '"', '#' and '[' are command characters ('"' starts a string
// up to the next '"', '#' a comment to the end of the line, '[' a list up to
// the next ']' or ';', kept with its stop character or "<end>"); "feature"
// and "lookup" are keywords of the first list, "lookup" and "script" of the
// second.
#pragma once

#include "featurecode/tokenizer.h"
#include "featurecode/tokenizer.walker.h"

namespace vt::test {

enum class TTestKind { Word, Keyword1, Keyword2, Command, String, End, Comment, List };

class TTestToken : public TAbstractToken {
public:
    using TAbstractToken::TAbstractToken;

    QString GetDescription() const override { return QStringLiteral("'%1'").arg(fValue); }
    QString GetValue() const override { return fValue; }
    void SetValue(const QString &aValue) override { fValue = aValue; }
    QString GetDumpText() const override
    {
        return QStringLiteral("%1:%2 %3 %4\n").arg(Line()).arg(Col()).arg(int(fKind)).arg(fValue);
    }

    TTestKind fKind = TTestKind::Word;
    int fKeywordIndex = -1;

private:
    QString fValue;
};

class TTestSettings : public TTokenizerSettings {
public:
    TTestSettings()
    {
        Keywords1().AddStrings({QStringLiteral("feature"), QStringLiteral("lookup")});
        Keywords2().AddStrings({QStringLiteral("lookup"), QStringLiteral("script")});
        for (const char c : {' ', '\t'})
            WhiteSpaceChars().set(uchar(c));
        for (const char c : {';', '{', '}', '"', '#', '['})
            CommandChars().set(uchar(c));
    }
};

class TTestTokenizer : public TTokenizer<TTestToken> {
public:
    TTestTokenizer() : TTokenizer<TTestToken>(&CreateTokenizerSettings<TTestSettings>) {}

    // Exposes the hooks' look-ahead guard.
    QChar CurrentCharForTest() const { return CurrentChar(); }

protected:
    void HandleCommandChar(QChar aChar, TTestToken *aToken) override
    {
        Advance();
        if (aChar == u'"') {
            aToken->fKind = TTestKind::String;
            aToken->SetValue(ReadUntil(u'"'));
            if (HasData())
                Advance();
            return;
        }
        if (aChar == u'#') {
            aToken->fKind = TTestKind::Comment;
            aToken->SetValue(ReadLine());
            return;
        }
        if (aChar == u'[') {
            QChar stop;
            const QString items = ReadUntilAny({u']', u';'}, stop);
            aToken->fKind = TTestKind::List;
            aToken->SetValue(items + (stop.isNull() ? QStringLiteral("<end>") : QString(stop)));
            if (HasData())
                Advance();
            return;
        }
        aToken->fKind = TTestKind::Command;
        aToken->SetValue(aChar);
    }
    void HandleWord(const QString &aWord, TTestToken *aToken) override { aToken->SetValue(aWord); }
    void HandleEndToken(TTestToken *aToken) override { aToken->fKind = TTestKind::End; }
    void HandleKeyword1(int aIndex, const QString &aWord, TTestToken *aToken) override
    {
        aToken->fKind = TTestKind::Keyword1;
        aToken->fKeywordIndex = aIndex;
        aToken->SetValue(aWord);
    }
    void HandleKeyword2(int aIndex, const QString &aWord, TTestToken *aToken) override
    {
        aToken->fKind = TTestKind::Keyword2;
        aToken->fKeywordIndex = aIndex;
        aToken->SetValue(aWord);
    }
};

using TTestTokenList = TTokenList<TTestToken>;
using TTestWalker = TTokenWalker<TTestToken>;

inline void TokenizeTest(const QString &aText, TTestTokenList &aTokens)
{
    TTestTokenizer tokenizer;
    tokenizer.Tokenize(aText, aTokens);
}

} // namespace vt::test
