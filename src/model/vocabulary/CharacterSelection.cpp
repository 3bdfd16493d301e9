/*
 * Reads typed code-point selections into a list of integers, writes such a list back as text, and
 * turns one code point into the string that shows it. Parse works from the front of the text:
 * ReadNumber takes a number off it, and the character then left in front decides between a single
 * value, a range and an error. AssignCharactersEx and TryAssignCharactersEx share Parse and differ
 * only in how they pass on its message. The list clean-up methods change the list in place and
 * call Changed only when something was removed.
 */
#include "model/vocabulary/CharacterSelection.h"

#include "framework/Format.h"
#include "framework/ValueFormat.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <QSet>
#include <algorithm>

namespace vt {

namespace {

// Covers tabs and line breaks as well as the space; a no-break space (160) is not covered.
bool IsBlankOrControl(QChar aChar)
{
    return aChar.unicode() <= 32;
}

QString TrimLeft(const QString &aText)
{
    qsizetype i = 0;
    while (i < aText.size() && IsBlankOrControl(aText[i]))
        ++i;
    return aText.mid(i);
}

// Reads a number from the front of the text (which loses it); -1 when no
// number could be read.
qint64 ReadNumber(QString &aText)
{
    aText = TrimLeft(aText);
    qsizetype i = 0;
    QString digits;
    for (; i < aText.size(); ++i) {
        const QChar c = aText[i];
        const bool hexDigit = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        // An x counts only directly after a 0, so "0x41" is collected whole, while "x41" stops at
        // once with no digits.
        const bool prefixX = c == u'x' && !digits.isEmpty() && digits.back() == u'0';
        if (c != u'$' && !hexDigit && !prefixX)
            break;
        digits += c;
    }
    // The digits are dropped from the text even if their conversion fails below, so InvalidNumber
    // sees what followed them.
    aText = aText.mid(i);
    if (digits.isEmpty())
        return -1;
    const int value = DisplayStrToInt(digits);
    return value < 0 ? -1 : value;
}

// The message for a number that is no Unicode scalar value.
QString InvalidNumber(qint64 aNumber, const QString &aRest, const QString &aContext)
{
    if (aNumber >= 0)
        return Format(QStringLiteral("Invalid code-point [%s]."), {aContext});
    if (!aRest.isEmpty())
        return Format(QStringLiteral("Unexpected character [%s] near [%s]."), {QString(aRest[0]), aContext});
    return Format(QStringLiteral("Unexpected content [%s]."), {aContext});
}

} // namespace

QString TCharacterSelection::Parse(const QString &aInput)
{
    QString text = aInput.trimmed();
    while (!text.isEmpty()) {
        // Taken before ReadNumber shortens the text, so that a message can quote the start of the
        // failing item.
        const QString context = text.left(16);
        const qint64 first = ReadNumber(text);
        if (!IsUnicodeScalar(first))
            return InvalidNumber(first, text, context);
        if (text.isEmpty()) {
            Add(int(first));
            break;
        }
        const QChar separator = text[0];
        // A blank ends the item, so a comma or hyphen must directly follow its number: "41 -43"
        // adds 41 and then fails at the hyphen.
        if (separator == u' ') {
            Add(int(first));
            text = TrimLeft(text);
        } else if (separator == u',') {
            Add(int(first));
            text = TrimLeft(text.mid(1));
            if (text.isEmpty())
                return Format(QStringLiteral("Unexpected end of content [%s]."), {context});
        } else if (separator == u'-') {
            text = text.mid(1);
            const qint64 last = ReadNumber(text);
            if (!IsUnicodeScalar(last))
                return InvalidNumber(last, text, context);
            // Equal ends are allowed: "41-41" adds one value.
            if (last < first)
                return Format(QStringLiteral("Invalid end of range [%s]."), {context});
            for (qint64 v = first; v <= last; ++v)
                Add(int(v));
            // Blanks are skipped before the comma here, so "41-43 , 61" is accepted, and so is
            // "41-43 61" without a comma.
            text = text.trimmed();
            if (text.startsWith(u',')) {
                text = TrimLeft(text.mid(1));
                if (text.isEmpty())
                    return Format(QStringLiteral("Unexpected end of content [%s]."), {context});
            }
        } else {
            return Format(QStringLiteral("Unexpected character [%s] near [%s]."), {QString(separator), context});
        }
    }
    return QString();
}

void TCharacterSelection::AssignCharactersEx(const QString &aInput)
{
    const QString error = Parse(aInput);
    if (!error.isEmpty())
        throw ECharacterSelectionException(error);
}

bool TCharacterSelection::TryAssignCharactersEx(const QString &aInput)
{
    // On false, the items before the error are already in the list.
    return Parse(aInput).isEmpty();
}

void TCharacterSelection::AssignStringEx(const QString &aInput, bool aIsSymbol)
{
    Q_UNUSED(aIsSymbol);
    // Replaces the list, whereas Parse appends to it.
    Clear();
    for (const char32_t cp : aInput.toUcs4())
        if (cp > 32)
            Add(int(cp));
}

QString TCharacterSelection::ToStringEx(bool aSort)
{
    if (aSort)
        SortByValue();
    QStringList items;
    for (qsizetype i = 0; i < fItems.size();) {
        qsizetype j = i;
        // For 65, 66, 67, 97 the first pass takes 65 to 67 as a range and the second 97 alone. A
        // repeated value ends a run. The 64-bit sum cannot overflow at the largest int.
        while (j + 1 < fItems.size() && qint64(fItems[j + 1]) == qint64(fItems[j]) + 1)
            ++j;
        items << (j > i ? RangeToDisplayStr(fItems[i], fItems[j]) : IntToDisplayStr(fItems[i]));
        i = j + 1;
    }
    return items.join(QStringLiteral(", "));
}

void TCharacterSelection::SortByValue()
{
    Sort();
}

int TCharacterSelection::SortAndRemoveDuplicates()
{
    SortByValue();
    const qsizetype before = fItems.size();
    // std::unique drops only neighbouring equals, hence the sort before it.
    fItems.erase(std::unique(fItems.begin(), fItems.end()), fItems.end());
    const int removed = int(before - fItems.size());
    if (removed)
        Changed();
    return removed;
}

int TCharacterSelection::RemoveDuplicates()
{
    // Keeps the first occurrence of each value and the order: 5, 3, 5 becomes 5, 3 and the result
    // is 1.
    QSet<int> seen;
    QList<int> kept;
    for (int v : std::as_const(fItems))
        if (!seen.contains(v)) {
            seen.insert(v);
            kept.append(v);
        }
    const int removed = int(fItems.size() - kept.size());
    if (removed) {
        fItems = kept;
        Changed();
    }
    return removed;
}

bool TCharacterSelection::MatchesEx(TCharacterSelection &aList)
{
    SortByValue();
    aList.SortByValue();
    return Matches(aList);
}

QString CodePointToText(bool aIsSymbol, qint64 aCodePoint)
{
    if (aIsSymbol) {
        const qint64 c = aCodePoint >= 0xF000 ? aCodePoint - 0xF000 : -1;
        return c >= 32 && c <= 126 ? QString(QChar(char16_t(c))) : QString();
    }
    if (aCodePoint < 0)
        return QStringLiteral(" ");
    if (aCodePoint < 0x10000)
        return QString(QChar(char16_t(aCodePoint)));
    QString text;
    // 0xD7C0 is 0xD800 less 0x40, which takes off the 0x10000 offset in the same step: 0x1F600
    // gives 0xD83D here and 0xDE00 below.
    text += QChar(char16_t(0xD7C0 + (aCodePoint >> 10)));
    text += QChar(char16_t(0xDC00 + (aCodePoint & 0x3FF)));
    return text;
}

} // namespace vt
