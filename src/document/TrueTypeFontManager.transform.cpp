// The controller's side of the glyph transformer: the replay of the record
// the worker leaves (undo, redo and the roll-back of a run that did not
// succeed), and the work the worker asks of the controller. The record's
// form is told in TransformRecordWriter.h; the replay writes its inverse in
// the same form, so that it is its own opposite.
#include "document/TrueTypeFontManager.h"

#include "document/ActionFontCompleteComposites.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/GlyphUndoRecords.h"
#include "document/TransformRecordWriter.h"
#include "document/utils.loop.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "model/vocabulary/CharacterSelection.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

TIntegerList readIndexList(QIODevice &aStream, int aLimit, const char *aWhat)
{
    TIntegerList list;
    list.LoadFromStream(aStream);
    for (int index : list)
        if (index < 0 || index >= aLimit)
            throw EStreamReadError(QStringLiteral("transformation record names no %1 %2")
                                       .arg(QString::fromLatin1(aWhat))
                                       .arg(index));
    return list;
}

qint32 offsetFrom(const QIODevice &aStream, qint64 aStart)
{
    return qint32(aStream.pos() - aStart);
}

} // namespace

void TTrueTypeFontManager::RestoreTransform(QIODevice &aStream)
{
    ReplayTransformRecord(aStream, addItem(&TTrueTypeFontManager::RestoreTransform));
}

void TTrueTypeFontManager::RollBackTransform(QIODevice &aRecord)
{
    aRecord.seek(0);
    QBuffer scratch;
    scratch.open(QIODevice::WriteOnly);
    ReplayTransformRecord(aRecord, scratch);
}

void TTrueTypeFontManager::ReplayTransformRecord(QIODevice &aIn, QIODevice &aOut)
{
    TFontContainer &font = *fFontContainer;
    font.UpdateIndexes();
    const qint64 in = aIn.pos();
    const qint64 out = aOut.pos();
    auto at = [&](qint32 aOffset) { aIn.seek(in + aOffset); };

    // 1. The inverse's header is written last, over its place.
    TTransformRecordHeader header;
    header.Read(aIn, aIn.size() - in);
    TTransformRecordHeader inverse;
    inverse.Write(aOut);

    // 2. The masters' and instances' current state.
    at(header.fMasters);
    const TIntegerList masters = readIndexList(aIn, font.FontMasters().Count(), "master");
    const qint64 masterData = aIn.pos();
    inverse.fMasters = offsetFrom(aOut, out);
    TTransformRecordWriter::WriteMasters(aOut, font, masters.Values());

    // 3. The changed glyphs' current state; their outlines are emptied for
    // the stored ones.
    at(header.fGlyphList);
    const TIntegerList glyphs = readIndexList(aIn, font.Count(), "glyph");
    inverse.fGlyphList = offsetFrom(aOut, out);
    glyphs.SaveToStream(aOut);
    inverse.fGlyphData = offsetFrom(aOut, out);
    TGlyphAnchorPlaces savedAnchors;
    for (int g : glyphs) {
        TGlyphContainer &glyph = *font.Items(g);
        TTransformRecordWriter::WriteGlyphState(aOut, font, glyph, masters.Values(), savedAnchors);
        for (int m : masters)
            if (TGlyphLayerMaster *layer = glyph.Layers().FindByMaster(font.FontMasters().Items(m)))
                layer->Outline()->Clear();
    }

    // 4. Glyphs the run added go (the inverse keeps them), or come back.
    const int added = header.fAddedCount;
    inverse.fAddedCount = added;
    inverse.fRemoveAdded = !header.fRemoveAdded;
    const bool removeAdded = added > 0 && header.fRemoveAdded;
    if (removeAdded) {
        if (added > font.Count())
            throw EStreamReadError(QStringLiteral("transformation record removes more glyphs than there are"));
        inverse.fAddBack = offsetFrom(aOut, out);
        for (int g = font.Count() - added; g < font.Count(); ++g) {
            TGlyphContainer &glyph = *font.Items(g);
            glyph.SaveGlyphToStreamVX14(aOut);
            for (int l = 0; l < glyph.Layers().Count(); ++l)
                glyph.Layers().Items(l)->Outline()->Clear();
            glyph.MarkForDeletion();
        }
    } else if (added > 0) {
        at(header.fAddBack);
        const int first = font.Count();
        // All glyphs are in place before any is read: components name their
        // glyphs by index.
        for (int i = 0; i < added; ++i)
            font.AddGlyph();
        font.UpdateIndexes();
        for (int g = first; g < first + added; ++g)
            font.Items(g)->LoadGlyphFromStreamVX14(aIn, kGlyphUndoStreamVersion);
    }

    // 5. The stored masters and instance style names.
    aIn.seek(masterData);
    for (int m : masters)
        font.FontMasters().Items(m)->LoadFromUndoStream(aIn);
    for (int i = 0; i < font.VarInstances().Count(); ++i)
        font.VarInstances().Items(i)->StyleName().LoadFromStream(aIn, false);

    // 6. The stored glyphs.
    at(header.fGlyphData);
    TGlyphAnchorPlaces restoredAnchors;
    for (qsizetype k = 0; k < glyphs.Count(); ++k) {
        TGlyphContainer &glyph = ReadRecordGlyph(aIn, font);
        glyph.SetAutoAttach(fdt::ReadByte(aIn) != 0);
        for (int m : masters)
            if (TGlyphLayerMaster *layer = glyph.Layers().FindByMaster(font.FontMasters().Items(m))) {
                layer->LoadFromStreamVX14(aIn, kGlyphUndoStreamVersion);
                layer->Outline()->Changed();
            }
        glyph.Layers().InvalidateInstance();
        restoredAnchors.Load(aIn, font, glyph.GetGlyphIndex());
    }

    // 7. The characters; the inverse keeps those of the glyphs that go.
    if (header.fCharacters > 0) {
        inverse.fCharacters = offsetFrom(aOut, out);
        font.SaveCharactersToStream(aOut);
        at(header.fCharacters);
        font.LoadChararactersFromStream(aIn);
        font.EncodingChanged();
    }
    if (removeAdded) {
        font.PrepareForGlyphDeletion();
        font.DataForUndoStored();
    }

    // 8. The selections change places.
    at(header.fSelection);
    fSelectedGlyphList->LoadFromStream(aIn);
    at(header.fOtherSelection);
    TIntegerList other;
    other.LoadFromStream(aIn);
    inverse.fSelection = offsetFrom(aOut, out);
    other.SaveToStream(aOut);
    inverse.fOtherSelection = offsetFrom(aOut, out);
    fSelectedGlyphList->SaveToStream(aOut);

    // 9. The inverse's header.
    const qint64 end = aOut.pos();
    aOut.seek(out);
    inverse.Write(aOut);
    aOut.seek(end);

    // 10.
    font.FontSettingsChanged();
    font.ForceSyncSelection();
}

// --- Work for the worker ---

int TTrueTypeFontManager::TransformGlyphInsertCharacters(const QString &aCharacters)
{
    TCharacterSelection codepoints;
    codepoints.TryAssignCharactersEx(aCharacters);
    codepoints.SortAndRemoveDuplicates();
    int added = 0;
    for (int codepoint : codepoints) {
        if (codepoint < 0 || codepoint > 0x10FFFF || fFontContainer->GlyphIndexByCodepoint(codepoint) >= 0)
            continue;
        fFontContainer->AddCharacterEx(codepoint);
        fFontContainer->UpdateIndexes();
        ++added;
    }
    return added;
}

int TTrueTypeFontManager::TransformGlyphInsertGlyphs(const QString &aGlyphNames)
{
    QStringList names;
    // A list cut short at its limit still gives the glyphs read until then.
    ExpandGlyphRanges(aGlyphNames, names);
    const QStringList definitions = RemoveExistingGlyphDefinitions(names);
    for (const QString &definition : definitions) {
        fFontContainer->DoAddGlyphByDefinition(definition, fFontContainer->Count(), true);
        fFontContainer->UpdateIndexes();
    }
    return int(definitions.size());
}

void TTrueTypeFontManager::TransformCompleteComposites(TCompleteCompositesAction aAction,
                                                       const TSelectedGlyphList &aSelection)
{
    TSelectedGlyphList selection;
    selection.Assign(aSelection);
    TActionFontCompleteComposites action(fFontContainer.get(), atFontCompleteComposites, stFont);
    action.SetSelectedGlyphList(&selection);
    action.SetAction(aAction);
    action.PerformCompleteCompositesNew();
}

} // namespace vt
