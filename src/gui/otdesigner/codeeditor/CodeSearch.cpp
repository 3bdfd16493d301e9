/*
 * Finds and replaces text with regular expressions inside a scope, a range of UTF-16 positions in
 * a string. Finding and replacing both walk one list of accepted matches, so they agree on what
 * counts as a hit. Positions stay relative to the whole text, not to the scope. The search state
 * is a single object that callers share.
 */
#include "gui/otdesigner/codeeditor/CodeSearch.h"

#include <QList>
#include <QRegularExpression>

namespace vt {

namespace {

QRegularExpression MakeExpression(const QString &aPattern, const TTextSearchOptions &aOptions)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!aOptions.fCaseSensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(aOptions.fRegularExpression ? aPattern : QRegularExpression::escape(aPattern), options);
}

bool IsWordChar(QChar aChar)
{
    return aChar.isLetterOrNumber() || aChar == u'_';
}

// Looks only at the characters just outside the match; either end of the text counts as a
// boundary. In "a_liga", "liga" fails because the underscore is a word character.
bool IsWholeWord(QStringView aText, int aStart, int aEnd)
{
    return (aStart == 0 || !IsWordChar(aText[aStart - 1])) && (aEnd >= aText.size() || !IsWordChar(aText[aEnd]));
}

// The non-empty matches of the scope, in order (an empty match counts for
// nothing: it would select or replace nothing).
QList<QRegularExpressionMatch> ScopeMatches(const QString &aText, const QString &aPattern,
                                            const TTextSearchOptions &aOptions, int aScopeStart, int aScopeEnd)
{
    QList<QRegularExpressionMatch> matches;
    const QRegularExpression expression = MakeExpression(aPattern, aOptions);
    if (aPattern.isEmpty() || !expression.isValid())
        return matches;
    // Cutting only the end keeps match positions valid in aText and lets lookbehind see text
    // before the scope, while no match can run past aScopeEnd.
    const QStringView scope = QStringView(aText).left(aScopeEnd);
    QRegularExpressionMatchIterator it = expression.globalMatch(scope, aScopeStart);
    while (it.hasNext()) {
        QRegularExpressionMatch match = it.next();
        if (match.capturedLength() == 0)
            continue;
        // Tested against the full text, so a word cut off by the scope's end is not taken as
        // whole.
        if (aOptions.fWholeWords &&
            !IsWholeWord(QStringView(aText), int(match.capturedStart()), int(match.capturedEnd())))
            continue;
        matches << match;
    }
    return matches;
}

QString ExpandReplacement(const QString &aReplacement, const QRegularExpressionMatch &aMatch)
{
    QString result;
    for (int i = 0; i < aReplacement.size(); ++i) {
        if (aReplacement[i] == u'$' && i + 1 < aReplacement.size() && aReplacement[i + 1].isDigit()) {
            // Takes one digit only: "$12" gives group 1 followed by "2". A group that captured
            // nothing adds nothing.
            result += aMatch.captured(aReplacement[i + 1].digitValue());
            ++i;
        } else {
            result += aReplacement[i];
        }
    }
    return result;
}

} // namespace

TCodeSearchState &CodeSearchState()
{
    static TCodeSearchState state;
    return state;
}

TTextMatch FindTextMatch(const QString &aText, const QString &aPattern, const TTextSearchOptions &aOptions,
                         int aScopeStart, int aScopeEnd, int aFrom, bool aBackwards)
{
    TTextMatch found;
    for (const QRegularExpressionMatch &match : ScopeMatches(aText, aPattern, aOptions, aScopeStart, aScopeEnd)) {
        const int start = int(match.capturedStart());
        if (!aBackwards && start >= aFrom)
            return {start, int(match.capturedLength())};
        // Keeps overwriting, so the last match ending at or before aFrom wins.
        if (aBackwards && match.capturedEnd() <= aFrom)
            found = {start, int(match.capturedLength())};
    }
    return found;
}

// Returns the scope's new text, not the whole text: replacing "a" with "x" in "a b a", scope 2 to
// 5, gives "b x" and a count of 1.
QString ReplaceTextMatches(const QString &aText, const QString &aPattern, const QString &aReplacement,
                           const TTextSearchOptions &aOptions, int aScopeStart, int aScopeEnd, int &aCount)
{
    aCount = 0;
    QString result;
    int copied = aScopeStart;
    for (const QRegularExpressionMatch &match : ScopeMatches(aText, aPattern, aOptions, aScopeStart, aScopeEnd)) {
        result += QStringView(aText).mid(copied, match.capturedStart() - copied);
        result += aOptions.fRegularExpression ? ExpandReplacement(aReplacement, match) : aReplacement;
        copied = int(match.capturedEnd());
        ++aCount;
    }
    result += QStringView(aText).mid(copied, aScopeEnd - copied);
    return result;
}

} // namespace vt
