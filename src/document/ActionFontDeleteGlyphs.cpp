/*
 * Deletes the selected glyphs and writes a record from which undo can rebuild them and whatever
 * referred to them. PerformFont marks the glyphs as pending first, because the helpers and the
 * container's save calls find their data by that mark; the font drops the glyphs once the record
 * is complete. UndoFont follows the four offsets: it reinserts empty places, then fills glyphs,
 * composites, references and anchors. RedoFont reads back the selection and runs PerformFont
 * again.
 */
#include "document/ActionFontDeleteGlyphs.h"

#include "document/FontContainer.h"
#include "document/GlyphUndoRecords.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/StreamCounts.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <algorithm>

namespace vt {

namespace {

constexpr int kOffsetCount = 4;

// A valid offset lies beyond the table of four 4-byte offsets, so at least 16, and not past the
// end of the stream. Anything else throws before the font is touched.
qint32 readOffset(QIODevice &aStream, qint64 aStart)
{
    const qint32 offset = fdt::ReadInteger(aStream);
    if (offset < kOffsetCount * 4 || aStart + offset > aStream.size())
        throw EStreamReadError(QStringLiteral("Stream read error"));
    return offset;
}

} // namespace

void TActionFontDeleteGlyphs::PerformFont(QIODevice &aStream)
{
    const qint64 start = aStream.pos();
    // Room for the offsets, which are known only as the sections are written; they are patched in
    // below, counted from start.
    for (int i = 0; i < kOffsetCount; ++i)
        fdt::WriteInteger(aStream, 0);
    fFontContainer->UpdateIndexes();
    const qint32 selection = qint32(aStream.pos() - start);
    fSelectedGlyphList->SaveToStream(aStream);
    const qint32 states = qint32(aStream.pos() - start);
    for (int glyphIndex : fSelectedGlyphList->Values()) {
        TGlyphContainer &glyph = *fFontContainer->Items(glyphIndex);
        // The pending mark must be set before writeDecomposedUsers and the three save calls run,
        // since they look for it.
        glyph.ChangeStates({gsDeletePending, gsStoreDataForUndo}, {});
        glyph.SaveGlyphToStreamVX14(aStream);
    }
    const qint32 composites = qint32(aStream.pos() - start);
    writeDecomposedUsers(aStream);
    const qint32 referring = qint32(aStream.pos() - start);
    // UndoFont loads these three in the same order, followed by the anchors.
    fFontContainer->SaveCharactersMarkedForDeletion(aStream);
    fFontContainer->SaveOTLFMarkedForDeletion(aStream);
    fFontContainer->SaveUVSMarkedForDeletion(aStream);
    writeAnchorPlaces(aStream);
    const qint32 offsets[kOffsetCount] = {selection, states, composites, referring};
    for (int i = 0; i < kOffsetCount; ++i)
        PatchInteger(aStream, start + 4 * i, offsets[i]);

    fFontContainer->PrepareForGlyphDeletion();
    fFontContainer->DataForUndoStored();
    // Cleared last: writeAnchorPlaces still needs the selection, and afterwards its indexes would
    // name other glyphs.
    fSelectedGlyphList->Clear();
    fFontContainer->FontSettingsChanged();
}

void TActionFontDeleteGlyphs::writeDecomposedUsers(QIODevice &aStream)
{
    const qint64 countAt = aStream.pos();
    fdt::WriteInteger(aStream, 0);
    qint32 count = 0;
    for (int g = 0; g < fFontContainer->Count(); ++g) {
        TGlyphContainer &glyph = *fFontContainer->Items(g);
        // Glyphs being deleted are skipped, as their full streams are already in the record.
        if (glyph.fStates.Contains(gsDeletePending) || !glyph.Layers().HasComponentsMarkedForDeletion())
            continue;
        fdt::WriteInteger(aStream, g);
        // The layers have to be saved before decomposing replaces their components.
        glyph.Layers().SaveToStreamVX14(aStream);
        glyph.Layers().DecomposedComponentsMarkedForDeletion();
        ++count;
    }
    PatchInteger(aStream, countAt, count);
}

void TActionFontDeleteGlyphs::writeAnchorPlaces(QIODevice &aStream)
{
    TGlyphAnchors &anchors = fFontContainer->GetFeatureSet().Anchors();
    QList<std::pair<int, int>> places;
    for (int glyph : fSelectedGlyphList->Values())
        if (TAnchorContainer *container = anchors.ByGlyph(glyph))
            places << std::pair{anchors.IndexOf(container), glyph};
    // Sorted by place in the store, so undo can put entries back from the lowest up. Glyphs
    // without anchors are left out.
    std::sort(places.begin(), places.end());
    fdt::WriteInteger(aStream, qint32(places.size()));
    TGlyphAnchorPlaces anchorPlaces;
    for (auto [place, glyph] : places) {
        fdt::WriteInteger(aStream, glyph);
        anchorPlaces.Save(aStream, *fFontContainer, glyph, fSelectedGlyphList->Values());
    }
}

void TActionFontDeleteGlyphs::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    const qint64 start = aIn.pos();
    const qint32 selection = readOffset(aIn, start);
    const qint32 states = readOffset(aIn, start);
    const qint32 composites = readOffset(aIn, start);
    const qint32 referring = readOffset(aIn, start);

    aIn.seek(start + selection);
    fSelectedGlyphList->LoadFromStream(aIn);
    fSelectedGlyphList->SaveToStream(aOut);
    const QList<int> indexes = fSelectedGlyphList->Values();
    // In ascending order each glyph goes back where it stood.
    QList<int> ascending = indexes;
    std::sort(ascending.begin(), ascending.end());
    for (int index : ascending) {
        // An index equal to the count is allowed and appends. Ascending order matters: with 3 and
        // 5 deleted from seven glyphs, inserting 5 first would leave it at index 6 once 3 went in.
        if (index < 0 || index > fFontContainer->Count())
            RaiseArgumentOutOfRange();
        fFontContainer->InsertGlyph(index);
    }
    fFontContainer->UpdateIndexes();
    aIn.seek(start + states);
    // Streams were written in selection order, so they are read in that order rather than
    // ascending. The places exist by now, which makes the recorded indexes valid again.
    for (int index : indexes)
        fFontContainer->Items(index)->LoadGlyphFromStreamVX14(aIn, kGlyphUndoStreamVersion);

    aIn.seek(start + composites);
    const qint32 count = ReadCheckedCount(aIn, 8);
    // These indexes date from before the deletion and fit only after the insertions above.
    for (qint32 i = 0; i < count; ++i)
        ReadRecordGlyph(aIn, *fFontContainer).Layers().LoadGlyphFromStreamVX14(aIn, kGlyphUndoStreamVersion);

    aIn.seek(start + referring);
    fFontContainer->LoadChararactersUndo(aIn);
    fFontContainer->LoadKerningPairsUndo(aIn);
    fFontContainer->LoadUVSUndo(aIn);
    // The layout data brings the anchors back at the end of the store; each
    // glyph's entry goes back to its place, lowest place first.
    const qint32 anchored = ReadCheckedCount(aIn, 8);
    TGlyphAnchorPlaces places;
    for (qint32 i = 0; i < anchored; ++i) {
        const int glyph = ReadRecordGlyph(aIn, *fFontContainer).GetGlyphIndex();
        places.Load(aIn, *fFontContainer, glyph);
    }
    fFontContainer->ForceSyncSelection();
    fFontContainer->FontSettingsChanged();
}

void TActionFontDeleteGlyphs::RedoFont(QIODevice &aIn, QIODevice &aOut)
{
    fSelectedGlyphList->LoadFromStream(aIn);
    // The whole selection is checked before PerformFont changes anything; it then writes a
    // complete new record to aOut.
    for (int index : fSelectedGlyphList->Values())
        if (!fFontContainer->ValidGlyphId(index))
            RaiseArgumentOutOfRange();
    PerformFont(aOut);
}

} // namespace vt
