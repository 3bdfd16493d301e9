// The per-glyph records that glyph and glyph-set actions keep for undo: the
// version the glyph stream is read back with, glyphs' anchors, and a checked
// glyph index read from a record.
#pragma once

#include <QHash>
#include <QIODevice>
#include <QList>

namespace vt {

class TFontContainer;
class TGlyphContainer;

// Glyph streams and glyph-layers streams written for undo are read back as
// this generation.
constexpr int kGlyphUndoStreamVersion = 10;

// The anchors of the glyphs an action changes one after another, with the
// place of each glyph's entry in the font's anchor store, so that restoring
// them leaves the store in the order it had (the project stream writes the
// store in list order). One object serves one run or one replay: the glyphs
// of a replay come back in any order, and while some are back and others are
// not, the entries placed so far keep their stored order among themselves.
class TGlyphAnchorPlaces {
public:
    // Writes the glyph's anchors and its place: the glyph of the first later
    // entry whose glyph is not in aMoving (-1: the end; -2: the glyph has no
    // entry, and nothing further), then the entry's position in the store as
    // it stood at this object's first Save, before the run changed anything.
    void Save(QIODevice &aStream, TFontContainer &aFont, int aGlyph, const QList<int> &aMoving);
    // Replaces the glyph's anchors by the stored ones: before the later
    // entry, after the entries this object put back with lower positions.
    void Load(QIODevice &aStream, TFontContainer &aFont, int aGlyph);

private:
    bool fTaken = false;
    QHash<int, qint32> fPositions; // glyph -> position, at the first Save
    QHash<int, qint32> fPlaced;    // glyph -> stored position, of the entries Load put back
};

// A glyph index from a record; one that names no glyph raises
// EArgumentOutOfRangeException.
TGlyphContainer &ReadRecordGlyph(QIODevice &aStream, TFontContainer &aFont);

} // namespace vt
