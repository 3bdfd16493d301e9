// TTransformRecordWriter: writes the record a glyph transformation leaves
// for the controller, so that replaying it (RestoreTransform) takes the font
// back to where the transformation started. A worker creates it before it
// changes anything, calls RecordGlyph before it first changes a glyph, and
// Finish at the end, also when it stops early, since the record is what the
// controller rolls back with.
//
// Record (little-endian 32-bit numbers, offsets from the record's start):
// a 33-byte header (glyphs-added flag byte; offsets of the master list and
// the changed-glyph list; the added-glyph count; offsets of the changed-glyph
// data, the glyphs to add back (0: none), the characters (0: none), the
// selection to restore and the other selection); the master list as an
// integer list followed by each listed master's undo data and every
// instance's style name; the changed glyphs as an integer list; per changed
// glyph its index, its auto-attach byte, its layers of the listed masters
// (project form, in master-list order, those it has) and its anchors with
// their place in the anchor store; the character data; the two selections
// as integer lists.
#pragma once

#include "document/SelectedGlyphList.h"

#include "document/GlyphUndoRecords.h"

#include <QBuffer>
#include <QIODevice>
#include <QList>

namespace vt {

class TFontContainer;
class TGlyphContainer;

// The 33-byte header; offsets are from the record's start.
struct TTransformRecordHeader {
    static constexpr qint64 kSize = 33;
    // The replay removes the last fAddedCount glyphs; otherwise it appends
    // that many from fAddBack.
    bool fRemoveAdded = false;
    qint32 fMasters = 0;
    qint32 fGlyphList = 0;
    qint32 fAddedCount = 0;
    qint32 fGlyphData = 0;
    qint32 fAddBack = 0;
    qint32 fCharacters = 0;
    qint32 fSelection = 0;
    qint32 fOtherSelection = 0;

    void Write(QIODevice &aStream) const;
    // Raises EStreamReadError when an offset lies outside the record of
    // aRecordSize bytes or inside the header.
    void Read(QIODevice &aStream, qint64 aRecordSize);
};

class TTransformRecordWriter {
public:
    // Keeps what the record restores beside the glyphs: every master's undo
    // data, every instance's style name, the characters and the document's
    // selection at the start.
    TTransformRecordWriter(TFontContainer &aFont, const TSelectedGlyphList &aSelectionBefore);

    // Before the first change of the glyph. Later calls for it, and glyphs
    // added since the start, are ignored. The layers the glyph has must stay
    // the same ones: the record names no master per layer.
    void RecordGlyph(int aGlyphIndex);
    // The record into aRecord from its current position: the glyphs added
    // since the start (at the end of the font) are removed by its replay;
    // aSelectionAfter is the selection its inverse brings back.
    void Finish(QIODevice &aRecord, const TSelectedGlyphList &aSelectionAfter) const;

    // The parts the replay writes into its inverse in the same form: the
    // master list with each listed master's undo data and every instance's
    // style name; one glyph's part of the changed-glyph data.
    static void WriteMasters(QIODevice &aStream, const TFontContainer &aFont, const QList<int> &aMasters);
    // aPlaces serves every glyph of one record.
    static void WriteGlyphState(QIODevice &aStream, TFontContainer &aFont, const TGlyphContainer &aGlyph,
                                const QList<int> &aMasters, TGlyphAnchorPlaces &aPlaces);

private:
    TFontContainer &fFont;
    int fStartCount;
    QList<int> fMasters;
    QByteArray fMasterData;
    QByteArray fCharacters;
    TSelectedGlyphList fSelectionBefore;
    QList<int> fGlyphs;
    QBuffer fGlyphData;
    TGlyphAnchorPlaces fAnchorPlaces;
};

} // namespace vt
