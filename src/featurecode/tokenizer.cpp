#include "featurecode/tokenizer.h"

#include <algorithm>

namespace vt {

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
    if (aChar == u'\r' && HasData() && CurrentChar() == u'\n')
        ++fCurrentPos;
}

void TTokenizerBase::SkipWhiteSpace()
{
    fPrevIsSA = false;
    while (HasData()) {
        const QChar c = CurrentChar();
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
        if (IsLineBreak(c))
            NewLine(c);
    }
    return TakeBuilder();
}

QString TTokenizerBase::ReadUntil(QChar aChar)
{
    QChar stop;
    return ReadUntilAny({aChar}, stop);
}

} // namespace vt
