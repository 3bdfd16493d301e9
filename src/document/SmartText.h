// The glyph editor's text line: characters, named glyphs, line breaks,
// placeholders for the glyph being edited and empty cells, with the index of
// the character at the text cursor. A glyph run built from it points each
// character at the glyph that shows it (fDestination).
#pragma once

#include <QList>
#include <QString>

namespace vt {

class TGlyphPositioning;

enum TCharType { ctChar, ctGlyph, ctEmpty, ctNewline, ctPlaceholder };

class TSmartChar {
public:
    TCharType fCharType = ctEmpty;
    qint32 fCodePoint = 0;
    QString fGlyphName;
    bool fInSelection = false;
    TGlyphPositioning *fDestination = nullptr;
};

class TSmartText : public QList<TSmartChar> {
public:
    // The index of the character at the cursor; outside the list when none.
    int Current = -1;
    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < size(); }
};

} // namespace vt
