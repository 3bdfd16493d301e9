// Searching and replacing in the code editor's text, apart from the widget:
// the search state every code editor of a run shares, and the matching of a
// plain or regular-expression search text in a range of a text. Offsets
// are UTF-16 units.
#pragma once

#include <QString>

namespace vt {

// What the search dialogs last said, kept for the whole run of the program.
struct TCodeSearchState {
    bool fBackwards = false;
    bool fCaseSensitive = false;
    bool fFromCaret = false;
    bool fSelectedOnly = false;
    bool fWholeWords = false;
    bool fRegularExpression = false;
    QString fSearchText;
    QString fSearchHistory; // lines separated by CR LF, most recent first
    QString fReplaceText;
    QString fReplaceHistory;
    // The dialogs take their search text from the editor: set by the first
    // editor that opens.
    bool fTextFromEditor = false;
};

TCodeSearchState &CodeSearchState();

struct TTextSearchOptions {
    bool fCaseSensitive = false;
    bool fWholeWords = false;
    bool fRegularExpression = false;
};

struct TTextMatch {
    int fStart = -1;
    int fLength = 0;
    bool Found() const { return fStart >= 0; }
};

// The first match in [aScopeStart, aScopeEnd) that starts at aFrom or later;
// backwards, the last one that ends at aFrom or earlier.
TTextMatch FindTextMatch(const QString &aText, const QString &aPattern, const TTextSearchOptions &aOptions,
                         int aScopeStart, int aScopeEnd, int aFrom, bool aBackwards);

// The range [aScopeStart, aScopeEnd) of aText with every match replaced; a
// regular expression's replacement may name groups as $0 to $9. An empty
// match replaces nothing there and the search goes on one position further,
// so every run ends. aCount receives the number of replacements.
QString ReplaceTextMatches(const QString &aText, const QString &aPattern, const QString &aReplacement,
                           const TTextSearchOptions &aOptions, int aScopeStart, int aScopeEnd, int &aCount);

} // namespace vt
