// The glyph editor's text line: an editable run of characters, glyphs named
// directly, line breaks, placeholders for the glyph being edited and emptied
// slots, with a selection and a caret. The item right after the caret is the
// current one: the glyph being edited. A glyph run built from it
// (TGlyphRun::AddSmartText) points each item at the glyph that shows it
// (fDestination).
//
// The run's text syntax: "/name" names a glyph, ended by "/", a blank or "\"
// (both swallowed), a line break or any other character outside printable
// ASCII; "//" is a slash, "/?" a placeholder, a line feed a line break.
// Positions are gaps between items, 0 before the first, Count after the last.
#pragma once

#include "framework/utils.exceptions.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace vt {

class TGlyphPositioning;

enum TCharType { ctChar, ctGlyph, ctEmpty, ctNewline, ctPlaceholder };

enum TCursorAction {
    caCut, caCopy, caPaste, caSelectAll, caSelectNone, caLeftChar, caRightChar, caUp, caDown, caLeft, caRight,
    caBOL, caEOL, caHome, caEnd, caBack, caDelete
};

class TSmartChar : public TObjectEx {
public:
    TSmartChar() = default;
    TSmartChar(TCharType aCharType, qint32 aCodePoint, const QString &aGlyphName = QString())
        : fCharType(aCharType), fCodePoint(aCodePoint), fGlyphName(aGlyphName)
    {
    }

    // The code point of a character, 13 for a line break, "?" otherwise.
    qint32 AsUCS4() const;
    void Clear() { fCharType = ctEmpty; }
    bool IsCharacter() const { return fCharType == ctChar || fCharType == ctGlyph; }
    // A glyph for a negative code point, else a character.
    void Update(qint32 aCodePoint, const QString &aGlyphName);

    TCharType fCharType = ctEmpty;
    // -1 for every kind but a character.
    qint32 fCodePoint = -1;
    // A glyph name or definition.
    QString fGlyphName;
    // Kept by the run.
    bool fInSelection = false;
    // Set by the shaping engine: the glyph this item became, or the one it
    // was merged into. Not owned.
    TGlyphPositioning *fDestination = nullptr;
};

// One glyph a shaped item became, in segment order, for ForceCharacter.
struct TSmartTextShapedGlyph {
    qint32 fCodePoint = -1;
    QString fGlyphName;
    const TGlyphPositioning *fPositioning = nullptr;
};

class TSmartText : public TObjectEx {
public:
    static constexpr int kMaxItems = 1024;

    int Count() const { return int(fItems.size()); }
    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
    TSmartChar &operator[](int aIndex) const { return *fItems.at(size_t(aIndex)); }
    int IndexOf(const TSmartChar *aItem) const;

    int SelStart() const { return fSelStart; }
    int SelEnd() const { return fSelEnd; }
    // Clamped; both ends go there.
    void SetSelStart(int aValue);
    // Clamped; the anchor stays.
    void SetSelEnd(int aValue);
    int SelCount() const { return std::abs(fSelEnd - fSelStart); }
    void SetSelCount(int aValue);
    bool HasSelection() const { return fSelStart != fSelEnd; }
    int Current() const { return fSelEnd; }
    void SetCurrent(int aValue) { SetSelStart(aValue); }
    // The item after the caret; none at the end.
    TSmartChar *CurrentChar() const { return ValidIndex(fSelEnd) ? fItems[size_t(fSelEnd)].get() : nullptr; }
    // The caret before the item; 0 when it is not in the run.
    void SetCurrentChar(const TSmartChar *aItem);

    std::function<void()> OnChange;

    // The insertions; each answers the item, none when the run is full.
    TSmartChar *AddChar(qint32 aCodePoint, bool aMakeCurrent);
    TSmartChar *AddGlyph(const QString &aGlyphName, bool aMakeCurrent);
    TSmartChar *AddCharacter(qint32 aCodePoint, const QString &aGlyphName, bool aMakeCurrent);
    void AddNewline();
    void AddPlaceholder();
    void AddText(const QString &aText);

    // True when anything changed.
    bool ChangeCurrent(TCursorAction aAction, bool aSelection);
    void ClearCurrentChar();
    // Replaces the current item, or at the end appends one without moving
    // the caret.
    void SetCurrentCharEx(qint32 aCodePoint, const QString &aGlyphName);
    // Replaces aItem by the glyphs it was shaped into (aGlyphs, in segment
    // order), removing every item that ended up in aPicked; the insertion for
    // aPicked becomes current.
    void ForceCharacter(const TSmartChar *aItem, const QList<TSmartTextShapedGlyph> &aGlyphs,
                        const TGlyphPositioning *aPicked);

    // The whole run, and the selection, in the input syntax.
    QString Text() const { return TextOf(0, Count()); }
    QString SelectedText() const { return TextOf(std::min(fSelStart, fSelEnd), SelCount()); }

private:
    TSmartChar *InsertItem(std::unique_ptr<TSmartChar> aItem, bool aMakeCurrent);
    void InsertText(const QString &aText);
    bool DeleteSelection();
    void DeleteItem(int aIndex);
    bool MoveTo(int aPosition, bool aSelection);
    bool MoveToCharacter(int aStep);
    int LineStart() const;
    int LineEnd() const;
    bool Paste();
    void UpdateSelectionFlags();
    void Changed();
    QString TextOf(int aFirst, int aCount) const;

    std::vector<std::unique_ptr<TSmartChar>> fItems;
    int fSelStart = 0;
    int fSelEnd = 0;
};

} // namespace vt
