// The per-glyph records that glyph and glyph-set actions keep for undo: the
// version the glyph stream is read back with, a glyph's anchors, and a checked
// glyph index read from a record.
#pragma once

#include <QIODevice>
#include <QList>

namespace vt {

class TFontContainer;
class TGlyphContainer;

// Glyph streams and glyph-layers streams written for undo are read back as
// this generation.
constexpr int kGlyphUndoStreamVersion = 10;

// The glyph's anchors with the place of its entry in the font's anchor store,
// so that restoring them leaves the store in the order it had (the project
// stream writes the store in list order). The place is the glyph of the
// first later entry whose glyph is not in aMoving (-1: the end; -2: the glyph
// has no entry): the glyphs of aMoving may come and go while the others
// stay, and are restored in the order of their entries.
void SaveGlyphAnchorsToStream(QIODevice &aStream, TFontContainer &aFont, int aGlyph, const QList<int> &aMoving);
// Replaces the glyph's anchors by the stored ones.
void LoadGlyphAnchorsFromStream(QIODevice &aStream, TFontContainer &aFont, int aGlyph);

// A glyph index from a record; one that names no glyph raises
// EArgumentOutOfRangeException.
TGlyphContainer &ReadRecordGlyph(QIODevice &aStream, TFontContainer &aFont);

} // namespace vt
