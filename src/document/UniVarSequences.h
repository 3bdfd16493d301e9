// Unicode variation sequences: a base character followed by a variation
// selector maps to a glyph of the same font (the model behind cmap format
// 14). The list keeps the order sequences were added in until SortByBase;
// nothing stops two sequences with one base and selector, so callers ask
// Exists first.
#pragma once

#include <QIODevice>
#include <QList>
#include <QString>

namespace vt {

class TFontContainer;
class TGlyphContainer;

struct TUniVarSequence {
    qint32 Base = 0;
    qint32 Selector = 0;
    TGlyphContainer *Glyph = nullptr;
    bool IsSame(qint32 aBase, qint32 aSelector) const { return Base == aBase && Selector == aSelector; }
};

class TUniVarSequences {
public:
    explicit TUniVarSequences(TFontContainer *aFontContainer) : fFontContainer(aFontContainer) {}

    int Count() const { return int(fItems.size()); }
    const TUniVarSequence &Items(int aIndex) const { return fItems.at(aIndex); }
    QList<TUniVarSequence>::const_iterator begin() const { return fItems.cbegin(); }
    QList<TUniVarSequence>::const_iterator end() const { return fItems.cend(); }

    void AddSequence(qint32 aBase, qint32 aSelector, TGlyphContainer *aGlyph);
    bool Exists(qint32 aBase, qint32 aSelector) const;
    void Clear() { fItems.clear(); }
    // The source's sequences, each with the glyph of the same index in this
    // list's font; an index this font lacks raises the list's index error.
    void Assign(const TUniVarSequences &aSource);
    // Drops, from the last to the first, the sequences whose glyph is
    // pending deletion.
    void DeleteMarkedGlyphs();
    // By base, then by selector.
    void SortByBase();
    // The same bytes from SaveToStream: the order counts.
    bool EqualsBinary(const TUniVarSequences &aOther) const;
    // u32 BE count, then base, selector and glyph index (u32 BE each).
    void SaveToStream(QIODevice &aStream) const;

    // The text file: two comment lines, then "base selector glyphname" per
    // sequence in the integer display form, CR LF line ends. The reader
    // skips every line it cannot use and keeps the list when the file
    // cannot be read.
    void SaveToFile(const QString &aFileName) const;
    void LoadFromFile(const QString &aFileName);
    // The reader's work on the file's text, for callers that have it.
    void LoadFromText(const QString &aText);

private:
    TFontContainer *fFontContainer;
    QList<TUniVarSequence> fItems;
};

} // namespace vt
