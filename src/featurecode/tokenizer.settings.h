// What a language tells the generic tokenizer: its two keyword lists and which
// characters are white space and which start a token of their own. A
// language derives its settings and fills them in its constructor.
#pragma once

#include "framework/utils.stringlist.h"

#include <QChar>

#include <bitset>
#include <memory>
#include <vector>

namespace vt {

using TCharSet = std::bitset<256>;

class TTokenizerSettings {
public:
    TTokenizerSettings() = default;
    TTokenizerSettings(const TTokenizerSettings &) = delete;
    TTokenizerSettings &operator=(const TTokenizerSettings &) = delete;
    virtual ~TTokenizerSettings() = default;

    // Position in a list = keyword index. Looked up without regard to case
    // unless a language makes a list case-sensitive.
    TStringList &Keywords1()
    {
        fKeywordBuckets.clear();
        return fKeywords1;
    }
    TStringList &Keywords2()
    {
        fKeywordBuckets.clear();
        return fKeywords2;
    }
    const TStringList &Keywords1() const { return fKeywords1; }
    const TStringList &Keywords2() const { return fKeywords2; }
    TCharSet &WhiteSpaceChars() { return fWhiteSpaceChars; }
    TCharSet &CommandChars() { return fCommandChars; }

    // The position of aWord in the first (aList 0) or second keyword list,
    // -1 when it is none: every word of a source asks, so a word is compared
    // only with the keywords of its first letter, sorted into buckets on the
    // first question.
    int KeywordIndex(int aList, const QString &aWord) const;

    // Code units above 255 belong to neither set.
    bool IsWhiteSpace(QChar aChar) const { return aChar.unicode() < 256 && fWhiteSpaceChars.test(aChar.unicode()); }
    bool IsCommand(QChar aChar) const { return aChar.unicode() < 256 && fCommandChars.test(aChar.unicode()); }

private:
    TStringList fKeywords1;
    TStringList fKeywords2;
    TCharSet fWhiteSpaceChars;
    TCharSet fCommandChars;
    // Per list, the positions of its words by ASCII first letter (folded
    // unless the list is case-sensitive); empty until asked for.
    mutable std::vector<std::vector<std::vector<int>>> fKeywordBuckets;
};

using TTokenizerSettingsClass = std::unique_ptr<TTokenizerSettings> (*)();

template <class S>
std::unique_ptr<TTokenizerSettings> CreateTokenizerSettings()
{
    return std::make_unique<S>();
}

} // namespace vt
