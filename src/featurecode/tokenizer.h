// Tokens, token lists and the generic tokenizer. A language derives its token
// class from TAbstractToken and its tokenizer from TTokenizer<T>; the
// tokenizer knows only white space, command characters, words, line breaks
// and two keyword lists, and leaves everything particular to the language's
// hooks.
#pragma once

#include "featurecode/lists.linkedlist.h"
#include "featurecode/tokenizer.settings.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <memory>

namespace vt {

// A token type's symbol ("{", "<identifier>") and name ("CurlyBracketOpen"),
// as each language lists them by type.
struct TTokenTypeTexts {
    const char *Symbol;
    const char *Name;
};

class TAbstractToken : public TLinkedListItem {
public:
    // Lines and columns count from 1.
    TAbstractToken(int aLine, int aCol) : fCol(aCol), fLine(aLine) {}

    int Line() const { return fLine; }
    int Col() const { return fCol; }
    QString Value() const { return GetValue(); }
    QString Description() const { return GetDescription(); }

    // The token as messages name it: a keyword, an operator or a quoted value.
    virtual QString GetDescription() const = 0;
    virtual QString GetValue() const = 0;
    virtual void SetValue(const QString &aValue) = 0;
    // One line describing the token for a dump; none for the base.
    virtual QString GetDumpText() const { return QString(); }

private:
    int fCol;
    int fLine;
};

// What fills a token list as its reader reaches the end: the tokenizer of a
// source being compiled, so that a parse that stops at an error near the
// start never has the rest of a large source cut into tokens.
class TTokenFeed {
public:
    virtual ~TTokenFeed() = default;
    // Appends the next token, or the end token once the text is used up;
    // false when that was the end token.
    virtual bool FeedToken() = 0;
    // The line of the source's last character that is not white space, the
    // line its last token stands on but for a token spanning lines.
    virtual int FeedLastLine() const = 0;
};

template <class T>
class TTokenList : public TLinkedList<T> {
public:
    // The list takes aFeed and asks it for tokens as they are read, until
    // the end token stands (the list is complete then).
    void SetFeed(std::unique_ptr<TTokenFeed> aFeed) { fFeed = std::move(aFeed); }
    bool Complete() const { return !fFeed; }
    int FeedLastLine() const { return fFeed ? fFeed->FeedLastLine() : 0; }

    // The first token, read from the feed when none is listed yet.
    T *Head()
    {
        if (!this->First())
            Pull();
        return this->First();
    }
    // The token after aToken, read from the feed when aToken is the last
    // one listed; nil after the end token.
    T *NextOf(const T *aToken)
    {
        if (aToken == this->Last())
            Pull();
        return static_cast<T *>(aToken->NextItem());
    }
    T *GetItem(int aIndex)
    {
        while (aIndex >= this->Count() && Pull()) {
        }
        return TLinkedList<T>::GetItem(aIndex);
    }
    void FillAll()
    {
        while (Pull()) {
        }
    }

    // Frees every token aTest picks, those listed and those the feed
    // appends later (comments, say, before a parse).
    void DropEvery(std::function<bool(const T &)> aTest)
    {
        DeleteIf(aTest);
        fDrop = std::move(aTest);
    }

    // Frees every token aTest picks (comments, say, before a parse).
    template <class P>
    void DeleteIf(P aTest)
    {
        T *token = this->First();
        while (token) {
            auto *next = static_cast<T *>(token->NextItem());
            if (aTest(*token))
                delete token;
            token = next;
        }
    }

    // Every token's dump line, the end token's included; a diagnostic aid.
    QString DumpToString() const
    {
        QString text;
        for (const TLinkedListItem *item = this->First(); item; item = item->NextItem())
            text += static_cast<const T *>(item)->GetDumpText();
        return text;
    }

private:
    // Reads one token that stays in the list; false when the list was
    // complete already. The feed goes, with its text, once the end token stands.
    bool Pull()
    {
        while (fFeed) {
            const bool more = fFeed->FeedToken();
            if (!more)
                fFeed.reset();
            if (more && fDrop && fDrop(*this->Last())) {
                delete this->Last();
                continue;
            }
            return true;
        }
        return false;
    }

    std::unique_ptr<TTokenFeed> fFeed;
    std::function<bool(const T &)> fDrop;
};

VT_DECLARE_EXCEPTION(ETokenizerException, Exception);

// aName is one of a language's keyword texts, in any letter case.
template <std::size_t N>
bool IsKeywordText(const QString &aName, const char *const (&aKeywords)[N])
{
    for (const char *keyword : aKeywords)
        if (aName.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Position keeping and the read operations, the same for every token class.
class TTokenizerBase : public TObjectEx {
public:
    explicit TTokenizerBase(TTokenizerSettingsClass aSettingsClass);

    TExceptionClass ExceptionClass() const override { return &ThrowAs<ETokenizerException>; }

    // Forgets the text; line, column and position return to 1.
    void Reset();
    const TTokenizerSettings &Settings() const { return *fSettings; }

protected:
    // Raises "Tokenizer out of data" beyond the end of the text, so that a
    // hook that looks ahead cannot read past it.
    QChar CurrentChar() const;
    bool HasData() const { return fCurrentPos <= fTokenData.size(); }
    void Advance()
    {
        ++fCurrentPos;
        ++fCurrentCol;
    }
    // Counts a line break whose character has been passed; a CR takes a
    // following LF with it.
    void NewLine(QChar aChar);
    void SkipWhiteSpace();
    QString ReadWord();
    QString ReadLine();
    virtual QString ReadUntilAny(std::initializer_list<QChar> aChars, QChar &aStop);
    virtual QString ReadUntil(QChar aChar);

    static bool IsLineBreak(QChar aChar) { return aChar == u'\r' || aChar == u'\n'; }
    // The line of the text's last character that is neither white space nor
    // a line break; 0 for a text of none.
    int LastTextLine() const;

    QString fTokenData;
    int fCurrentCol = 1;
    int fCurrentLine = 1;
    int fCurrentPos = 1;
    std::unique_ptr<TTokenizerSettings> fSettings;
    bool fPrevIsSA = false;

private:
    // The builder's text as a string of its own, so that the builder keeps
    // its buffer for the next read.
    QString TakeBuilder() const { return QString(fBuilder.constData(), fBuilder.size()); }

    QString fBuilder;
};

template <class T>
class TTokenizer : public TTokenizerBase, public TTokenFeed {
public:
    using TTokenizerBase::TTokenizerBase;

    // Appends the tokens of aString to aTokens, then exactly one end token.
    void Tokenize(const QString &aString, TTokenList<T> &aTokens)
    {
        Begin(aString, aTokens);
        while (FeedToken()) {
        }
        fTokens = nullptr;
    }

    // Makes aTokens fill itself from aString as it is read: the list takes
    // the tokenizer as its feed.
    static void TokenizeOnDemand(std::unique_ptr<TTokenizer<T>> aTokenizer, const QString &aString,
                                 TTokenList<T> &aTokens)
    {
        aTokenizer->Begin(aString, aTokens);
        aTokens.SetFeed(std::move(aTokenizer));
    }

    bool FeedToken() override
    {
        if (HasData()) {
            if (std::unique_ptr<T> token = ReadToken()) {
                fTokens->Add(token.release());
                return true;
            }
        }
        std::unique_ptr<T> end = CreateToken();
        HandleEndToken(end.get());
        fTokens->Add(end.release());
        return false;
    }
    int FeedLastLine() const override { return LastTextLine(); }

protected:
    // A new token of the language's token class at the given position.
    virtual std::unique_ptr<T> GetTokenClass(int aLine, int aCol) const { return std::make_unique<T>(aLine, aCol); }

    virtual std::unique_ptr<T> ReadToken()
    {
        SkipWhiteSpace();
        if (!HasData())
            return nullptr;
        std::unique_ptr<T> token = CreateToken();
        const QChar c = CurrentChar();
        if (fSettings->IsCommand(c)) {
            HandleCommandChar(c, token.get());
            return token;
        }
        const QString word = ReadWord();
        if (const int i = fSettings->KeywordIndex(0, word); i >= 0)
            HandleKeyword1(i, word, token.get());
        else if (const int j = fSettings->KeywordIndex(1, word); j >= 0)
            HandleKeyword2(j, word, token.get());
        else
            HandleWord(word, token.get());
        return token;
    }

    // The language turns the command character at the current position (and
    // what follows it) into aToken and consumes at least that character.
    virtual void HandleCommandChar(QChar, T *) {}
    virtual void HandleWord(const QString &, T *) {}
    virtual void HandleEndToken(T *) {}
    virtual void HandleKeyword1(int, const QString &, T *) {}
    virtual void HandleKeyword2(int, const QString &, T *) {}

    std::unique_ptr<T> CreateToken() const { return GetTokenClass(fCurrentLine, fCurrentCol); }
    TTokenList<T> *Tokens() const { return fTokens; }

private:
    void Begin(const QString &aString, TTokenList<T> &aTokens)
    {
        Reset();
        fTokenData = aString;
        fTokens = &aTokens;
    }

    TTokenList<T> *fTokens = nullptr;
};

} // namespace vt
