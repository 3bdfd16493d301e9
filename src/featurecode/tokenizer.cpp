/*
 * Cuts source text into the pieces from which a language's tokenizer builds its tokens, and looks
 * words up among the keywords. The read functions share one position, counted from 1, and keep
 * line and column in step with it. Line breaks go through NewLine(), which expects the break
 * character to have been passed already. Reset() has to come before a new text is set, so that
 * reading starts at its first character.
 */
#include "featurecode/tokenizer.h"

#include <algorithm>

namespace vt {

namespace {

constexpr int kKeywordBuckets = 128;

// The bucket of a word by its first code unit, the letters folded unless
// case matters; -1 for a code unit beyond ASCII, whose folding may meet any.
int KeywordBucket(const QString &aWord, bool aCaseSensitive)
{
    if (aWord.isEmpty())
        return 0;
    const char16_t first = aWord[0].unicode();
    if (first >= kKeywordBuckets)
        return -1;
    return aCaseSensitive ? first : QChar::toLower(first);
}

} // namespace

int TTokenizerSettings::KeywordIndex(int aList, const QString &aWord) const
{
    const TStringList *lists[] = {&fKeywords1, &fKeywords2};
    const TStringList &list = *lists[aList];
    if (fKeywordBuckets.empty()) {
        fKeywordBuckets.resize(std::size(lists));
        for (std::size_t l = 0; l < std::size(lists); ++l) {
            std::vector<std::vector<int>> &buckets = fKeywordBuckets[l];
            buckets.resize(kKeywordBuckets);
            for (int i = 0; i < lists[l]->Count(); ++i) {
                const int bucket = KeywordBucket((*lists[l])[i], lists[l]->CaseSensitive());
                // A keyword with a first letter beyond ASCII goes into every bucket, since folding
                // may match it to an ASCII letter, as the Kelvin sign folds to "k". Positions are
                // added in ascending order, so a duplicate keyword yields its lowest one.
                for (int b = 0; b < kKeywordBuckets; ++b)
                    if (bucket == b || bucket < 0)
                        buckets[std::size_t(b)].push_back(i);
            }
        }
    }
    const int bucket = KeywordBucket(aWord, list.CaseSensitive());
    // Such a word may match a keyword in any bucket, so the whole list is searched.
    if (bucket < 0)
        return list.IndexOf(aWord);
    const Qt::CaseSensitivity sensitivity = list.CaseSensitive() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int i : fKeywordBuckets[std::size_t(aList)][std::size_t(bucket)])
        if (list[i].compare(aWord, sensitivity) == 0)
            return i;
    return -1;
}

TTokenizerBase::TTokenizerBase(TTokenizerSettingsClass aSettingsClass) : fSettings(aSettingsClass())
{
    fBuilder.reserve(1024);
}

void TTokenizerBase::Reset()
{
    fTokenData.clear();
    fCurrentCol = 1;
    fCurrentLine = 1;
    fCurrentPos = 1;
}

int TTokenizerBase::LastTextLine() const
{
    qsizetype last = fTokenData.size() - 1;
    while (last >= 0 && (IsLineBreak(fTokenData[last]) || fSettings->IsWhiteSpace(fTokenData[last])))
        --last;
    if (last < 0)
        return 0;
    int line = 1;
    for (qsizetype i = 0; i < last; ++i) {
        // CR LF is one line break, counted at its LF.
        const QChar c = fTokenData[i];
        if (c == u'\n' || (c == u'\r' && fTokenData[i + 1] != u'\n'))
            ++line;
    }
    return line;
}

QChar TTokenizerBase::CurrentChar() const
{
    if (!HasData())
        RaiseError(QStringLiteral("Tokenizer out of data"));
    return fTokenData.at(fCurrentPos - 1);
}

void TTokenizerBase::NewLine(QChar aChar)
{
    ++fCurrentLine;
    fCurrentCol = 1;
    // HasData() covers a text that ends in CR, where CurrentChar() would raise.
    if (aChar == u'\r' && HasData() && CurrentChar() == u'\n')
        ++fCurrentPos;
}

void TTokenizerBase::SkipWhiteSpace()
{
    fPrevIsSA = false;
    while (HasData()) {
        const QChar c = CurrentChar();
        // This test comes first, so a language that put CR or LF in its white space set would have
        // them passed without a new line being counted.
        if (fSettings->IsWhiteSpace(c)) {
            Advance();
        } else if (IsLineBreak(c)) {
            ++fCurrentPos;
            NewLine(c);
        } else {
            break;
        }
        fPrevIsSA = true;
    }
}

QString TTokenizerBase::ReadWord()
{
    fBuilder.resize(0);
    while (HasData()) {
        const QChar c = CurrentChar();
        if (fSettings->IsWhiteSpace(c) || fSettings->IsCommand(c))
            break;
        if (IsLineBreak(c)) {
            // The break that ends a word is consumed with it, whereas white space and command
            // characters are left for the next read.
            ++fCurrentPos;
            NewLine(c);
            break;
        }
        fBuilder.append(c);
        Advance();
    }
    return TakeBuilder();
}

QString TTokenizerBase::ReadLine()
{
    fBuilder.resize(0);
    while (HasData()) {
        const QChar c = CurrentChar();
        ++fCurrentPos;
        if (IsLineBreak(c)) {
            NewLine(c);
            break;
        }
        fBuilder.append(c);
        ++fCurrentCol;
    }
    return TakeBuilder();
}

QString TTokenizerBase::ReadUntilAny(std::initializer_list<QChar> aChars, QChar &aStop)
{
    fBuilder.resize(0);
    aStop = QChar(0);
    while (HasData()) {
        const QChar c = CurrentChar();
        if (std::find(aChars.begin(), aChars.end(), c) != aChars.end()) {
            aStop = c;
            break;
        }
        fBuilder.append(c);
        Advance();
        // NewLine() passes the LF of a CR LF pair without appending it, so "a\r\nb" is returned as
        // "a\rb".
        if (IsLineBreak(c))
            NewLine(c);
    }
    return TakeBuilder();
}

QString TTokenizerBase::ReadUntil(QChar aChar)
{
    QChar stop;
    // The stop character is left unread, so HasData() tells the caller whether it was found or the
    // text ran out.
    return ReadUntilAny({aChar}, stop);
}

} // namespace vt
