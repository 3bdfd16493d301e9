/*
 * Pastes a block of glyph data into the font as an undoable step. Prepare parses the bytes into
 * fBlock and shapes the font's selection to the destination, so it has to run before PerformFont.
 * PerformFont records the selected glyphs, asks targets which glyphs receive data, has paste load
 * them, and then records by how much the font grew. Its record, and those of UndoFont and
 * RedoFont, open with a table of offsets that is written as zeros and patched last, so each reader
 * can seek to the parts in the order it needs. The selection is shared state: it decides which
 * glyphs are saved, and undo and redo rebuild it.
 */
#include "document/ActionFontGlyphsFromStream.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "document/GlyphUndoRecords.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/StreamCounts.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QFile>

namespace vt {

namespace {

// Index into the offset table at the head of a record. The value also gives the place in the
// stream, 4 bytes per slot, so osAddedMasters (3) sits at byte 12. Reordering the names changes
// the record's form, and osCount has to stay last because it sizes the table.
enum TOffsetSlot { osAddedGlyphs, osSelected, osCharacters, osAddedMasters, osAddedClasses, osAddedTags, osCount };

struct TTarget {
    TGlyphContainer *fGlyph;
    int fDataGlyph;
};

// Reads one table entry, which counts from the record's start and not from the stream's. For a
// record starting at 100 in a stream of 500 bytes, 0 to 400 pass, while 401 or a negative value
// raises before a caller can seek with it.
qint32 readOffset(QIODevice &aStream, qint64 aStart)
{
    const qint32 offset = fdt::ReadInteger(aStream);
    if (offset < 0 || aStart + offset > aStream.size())
        throw EStreamReadError(QStringLiteral("Stream read error"));
    return offset;
}

} // namespace

// The list is built on the first call and then shared by reference. DescribeFields binds it to
// fPasteDestination, so the order here has to follow the order of the enum values; the same holds
// for the three lists below.
const QStringList &TActionFontGlyphsFromStream::PasteDestinationNames()
{
    static const QStringList names = {QStringLiteral("pdSelection"), QStringLiteral("pdGlyphsSameName"),
                                      QStringLiteral("pdGlyphsSameNameAndNonMatching"), QStringLiteral("pdNewGlyphs"),
                                      QStringLiteral("pdNewGlyphsAndIgnoreMatching")};
    return names;
}

const QStringList &TActionFontGlyphsFromStream::GlyphPropertyFlagNames()
{
    static const QStringList names = {
        QStringLiteral("gpAllLayers"),    QStringLiteral("gpActiveLayer"),       QStringLiteral("gpfName"),
        QStringLiteral("gpNoteTagExport"), QStringLiteral("gpType"),             QStringLiteral("gpOutline"),
        QStringLiteral("gpOutlineDecomposed"), QStringLiteral("gpMask"),         QStringLiteral("gpMetrics"),
        QStringLiteral("gpExpressions"),  QStringLiteral("gpAnchors"),           QStringLiteral("gpOutlineColor"),
        QStringLiteral("gpReservedLast")};
    return names;
}

const QStringList &TActionFontGlyphsFromStream::MetricsPropertyFlagNames()
{
    static const QStringList names = {QStringLiteral("mpLSB"), QStringLiteral("mpRSB"), QStringLiteral("mpAW"),
                                      QStringLiteral("mpTSB"), QStringLiteral("mpBSB"), QStringLiteral("mpAH"),
                                      QStringLiteral("mpORG")};
    return names;
}

const QStringList &TActionFontGlyphsFromStream::CharacterPropertyFlagNames()
{
    static const QStringList names = {QStringLiteral("cpfNone"), QStringLiteral("cpfKeep"),
                                      QStringLiteral("cpfOverrule"), QStringLiteral("cpfAdd")};
    return names;
}

// Only stores the bytes and the start. Nothing is parsed until Prepare, so a wrong offset does not
// show here.
void TActionFontGlyphsFromStream::SetStreamGlyphData(const QByteArray &aData, qint32 aOffsetStart)
{
    fStreamGlyphData = aData;
    fOffsetStart = aOffsetStart;
}

void TActionFontGlyphsFromStream::DescribeFields(TActionFields &aFields)
{
    aFields.Add(QStringLiteral("fStreamGlyphData"), [this](const QString &aText) {
        // File form: the whole file becomes the data, and the block starts at offset 0 by the
        // default argument.
        if (aText.startsWith(u'@')) {
            QFile file(aText.mid(1));
            if (!file.open(QIODevice::ReadOnly))
                TActionFields::RaiseInvalid(QStringLiteral("fStreamGlyphData"), aText);
            SetStreamGlyphData(file.readAll());
            return;
        }
        if (!aText.startsWith(QStringLiteral("glyphs:")))
            TActionFields::RaiseInvalid(QStringLiteral("fStreamGlyphData"), aText);
        QList<int> glyphs;
        // 7 is the length of "glyphs:". A single unknown name rejects the whole text, before any
        // stream data is replaced.
        for (const QString &name : TActionFields::SplitList(aText.mid(7))) {
            TGlyphContainer *glyph = nullptr;
            if (!fFontContainer->GlyphByName(name, glyph))
                TActionFields::RaiseInvalid(QStringLiteral("fStreamGlyphData"), aText);
            glyphs << glyph->GetGlyphIndex();
        }
        SetStreamGlyphData(
            SaveGlyphDataBlock(*fFontContainer, glyphs, *fFontContainer->FontMasters().DefaultMaster()));
        // The block was just made from this very font, so the layer loaders are told that source
        // and target are the same.
        fSameFont = true;
    });
    aFields.Bind(QStringLiteral("fSameFont"), fSameFont);
    aFields.Bind(QStringLiteral("fScale"), fScale);
    aFields.BindEnum(QStringLiteral("fPasteDestination"), fPasteDestination, PasteDestinationNames());
    aFields.BindSet(QStringLiteral("fGlyphPropertyFlags"), fGlyphPropertyFlags, GlyphPropertyFlagNames());
    aFields.BindSet(QStringLiteral("fMetricsPropertyFlags"), fMetricsPropertyFlags, MetricsPropertyFlagNames());
    aFields.BindEnum(QStringLiteral("fCharacterPropertyFlag"), fCharacterPropertyFlag, CharacterPropertyFlagNames());
}

// Settles before the paste which existing glyphs it will touch. PerformFont saves just the
// selected glyphs for undo, so an existing glyph that is to be overwritten has to be selected
// here.
void TActionFontGlyphsFromStream::Prepare()
{
    fBlock = ReadGlyphDataBlock(fStreamGlyphData, fOffsetStart);
    // A working copy that may shrink to the size of the selection below; fBlock.fGlyphCount keeps
    // the number of glyphs really in the block.
    fGlyphCount = fBlock.fGlyphCount;
    TSelectedGlyphList &selection = *fSelectedGlyphList;
    switch (fPasteDestination) {
    case pdSelection:
        // Several glyphs onto several selected ones: the shorter side wins. With 3 in the block
        // and 5 selected, the last 2 are deselected; with 5 in the block and 3 selected, nothing
        // is deselected and fGlyphCount drops to 3. A block of one glyph skips both branches and
        // leaves the selection whole.
        if (fGlyphCount >= 2 && selection.Count() > 1) {
            selection.DeleteLast(std::max(selection.Count() - fGlyphCount, 0));
            fGlyphCount = std::min(fGlyphCount, selection.Count());
        } else if (fGlyphCount >= 2 && selection.Count() == 1) {
            // Several glyphs onto one selected glyph run on into its neighbours. With glyph 10
            // selected and 3 in the block, 11 and 12 are selected too; the loop stops at the first
            // index the font does not have.
            const int first = selection.Items(0);
            for (int g = first + 1; g < first + fGlyphCount && fFontContainer->ValidGlyphId(g); ++g)
                selection.SetSelected(g, true);
        }
        break;
    case pdGlyphsSameName:
    case pdGlyphsSameNameAndNonMatching:
        // The user's selection is replaced by the glyphs whose names occur in the block. Names
        // without a match add nothing here; where the destination allows it, targets appends
        // glyphs for them later.
        selection.Clear();
        for (int g = 0; g < fFontContainer->Count(); ++g)
            if (fBlock.fGlyphNames.contains(fFontContainer->Items(g)->Name()))
                selection.SetSelected(g, true);
        break;
    case pdNewGlyphs:
    case pdNewGlyphsAndIgnoreMatching:
        // No existing glyph receives data, so none needs saving; targets selects the new glyphs as
        // it appends them.
        selection.Clear();
        break;
    }
    fFontContainer->ForceSyncSelection();
    // Null unless a master layer is being shown; a shown layer of another kind gives no master to
    // compare with below.
    TFontMaster *shown = fSelectedLayerInstance && fSelectedLayerInstance->Layer()
                                 && fSelectedLayerInstance->Layer()->IsMaster()
                             ? fSelectedLayerInstance->Layer()->AsMaster()
                             : nullptr;
    // Requests removal of hinting on the layers the paste is aimed at: each layer with
    // gpAllLayers, otherwise those of the shown master with gpActiveLayer. Glyphs still to be
    // appended are not in the selection yet and are not visited.
    for (int g : selection.Values()) {
        TGlyphLayers &layers = fFontContainer->Items(g)->Layers();
        for (int i = 0; i < layers.Count(); ++i)
            if (fGlyphPropertyFlags.Contains(gpAllLayers)
                || (fGlyphPropertyFlags.Contains(gpActiveLayer) && layers.Items(i)->Master() == shown))
                layers.Items(i)->DoStateChange({lsRemoveHinting}, {});
    }
}

// Returns the receiving glyphs in paste order. Position i stands for data glyph i, so a data glyph
// with no receiver yields null instead of being left out; dropping it would shift the later glyphs
// onto the wrong data. The one exception is a single data glyph, which goes to each selected
// glyph.
QList<TGlyphContainer *> TActionFontGlyphsFromStream::targets()
{
    QList<TGlyphContainer *> result;
    const QList<int> selected = fSelectedGlyphList->Values();
    auto appended = [this]() {
        TGlyphContainer *glyph = fFontContainer->AddGlyph();
        // The indexes have to be renewed before GetGlyphIndex is asked for the new glyph's place,
        // which the selection needs.
        fFontContainer->UpdateIndexes();
        fSelectedGlyphList->SetSelected(glyph->GetGlyphIndex(), true);
        return glyph;
    };
    auto named = [this](const QString &aName) {
        TGlyphContainer *glyph = nullptr;
        return fFontContainer->GlyphByName(aName, glyph) ? glyph : nullptr;
    };
    if (fPasteDestination == pdSelection) {
        if (fGlyphCount == 1 && selected.size() > 1) {
            for (int g : selected)
                result << fFontContainer->Items(g);
            return result;
        }
        for (int i = 0; i < fGlyphCount; ++i) {
            // Stays -1 when the selection has run out, which ends as null below. After Prepare has
            // extended glyph 10 to 10 and 11 at the end of the font, a third data glyph lands here
            // and is not pasted.
            int g = -1;
            if (i < selected.size())
                g = selected[i];
            else if (selected.size() == 1)
                g = selected[0] + i;
            result << (fFontContainer->ValidGlyphId(g) ? fFontContainer->Items(g) : nullptr);
        }
        return result;
    }
    for (const QString &name : fBlock.fGlyphNames) {
        TGlyphContainer *existing = named(name);
        switch (fPasteDestination) {
        case pdGlyphsSameName:
            // Into the glyph of the same name; none is created.
            result << existing;
            break;
        case pdGlyphsSameNameAndNonMatching:
            result << (existing ? existing : appended());
            break;
        case pdNewGlyphs:
            result << appended();
            break;
        default:
            // pdNewGlyphsAndIgnoreMatching: a name the font already has is skipped, and only the
            // others get a new glyph.
            result << (existing ? nullptr : appended());
            break;
        }
    }
    return result;
}

// Loads one data glyph into one font glyph. The name, the glyph's own data and the layers come
// from different places in the block, so each load seeks first; aDataGlyph has to be a valid index
// into the offset lists of fBlock.
void TActionFontGlyphsFromStream::paste(TGlyphContainer &aTarget, int aDataGlyph)
{
    QBuffer data(&fStreamGlyphData);
    data.open(QIODevice::ReadOnly);
    const auto at = [&](const QList<int> &aOffsets) -> QIODevice & {
        // The listed offsets count from the block's start. With fOffsetStart 16 and an offset of
        // 200, reading begins at byte 216.
        data.seek(fOffsetStart + aOffsets[aDataGlyph]);
        return data;
    };
    // The name is set here through ForceUniqueGlyphName, since the font may already hold the
    // block's name. gpfName is then taken out of the flags, so the loader below is not asked to
    // handle the name again.
    if (fGlyphPropertyFlags.Contains(gpfName))
        aTarget.SetName(fFontContainer->ForceUniqueGlyphName(&aTarget, fBlock.fGlyphNames[aDataGlyph]));
    aTarget.LoadGlyphDataFromStream(at(fBlock.fOffsetGlyphs), fGlyphPropertyFlags - TGlyphPropertyFlags{gpfName},
                                    fCharacterPropertyFlag);
    TBaseLayer *shown = fSelectedLayerInstance ? fSelectedLayerInstance->Layer() : nullptr;
    // gpAllLayers wins when both layer flags are set. The active-layer way needs a shown master to
    // load into; without one, only the glyph data loaded above is pasted.
    if (fGlyphPropertyFlags.Contains(gpAllLayers)) {
        aTarget.Layers().LoadFromUniversalStream(at(fBlock.fOffsetLayers), fSameFont, fScale, fGlyphPropertyFlags,
                                                 fMetricsPropertyFlags);
        if (fGlyphPropertyFlags.Contains(gpAnchors))
            fFontContainer->GetFeatureSet().Anchors().LoadFromUniversalStream(at(fBlock.fOffsetAnchors),
                                                                              aTarget.GetGlyphIndex(), fScale);
    } else if (fGlyphPropertyFlags.Contains(gpActiveLayer) && shown && shown->IsMaster()) {
        aTarget.LoadInstanceFromUniversalStream(at(fBlock.fOffsetInstances), shown->AsMaster(),
                                                fMetricsPropertyFlags, fGlyphPropertyFlags, fScale, fSameFont);
    }
}

// Saves the old state, pastes, then stores the growth. Saving has to come first, because paste
// overwrites the glyphs in place and targets adds new ones to the selection.
void TActionFontGlyphsFromStream::PerformFont(QIODevice &aStream)
{
    const qint64 start = aStream.pos();
    // Room for the table; the real offsets are known only once the parts have been written.
    for (int i = 0; i < osCount; ++i)
        fdt::WriteInteger(aStream, 0);
    TFontContainer &font = *fFontContainer;
    // Sizes before the paste. The differences taken afterwards tell undo how many entries at the
    // end of each list are new.
    const int masters = font.FontMasters().Count();
    const int classes = font.GetFeatureSet().AnchorClasses().Count();
    const int tags = font.Tags().Count();
    const int glyphs = font.Count();
    font.UpdateIndexes();

    qint32 offsets[osCount] = {};
    offsets[osSelected] = qint32(aStream.pos() - start);
    fdt::WriteInteger(aStream, fSelectedGlyphList->Count());
    TGlyphAnchorPlaces places;
    for (int g : fSelectedGlyphList->Values()) {
        fdt::WriteInteger(aStream, g);
        font.Items(g)->SaveGlyphToStreamVX14(aStream);
        places.Save(aStream, font, g, fSelectedGlyphList->Values());
    }
    // The slot stays 0 when no characters are pasted. Undo and redo read 0 as "no map", which
    // cannot clash with a real offset because the table itself occupies the record's start.
    if (fCharacterPropertyFlag != cpfNone) {
        offsets[osCharacters] = qint32(aStream.pos() - start);
        font.SaveCharactersToStream(aStream);
    }

    const QList<TGlyphContainer *> list = targets();
    const bool single = fBlock.fGlyphCount == 1;
    // Null entries are passed over but still use up their position. A single data glyph serves the
    // whole list; otherwise entry i takes data glyph i, held to the last one.
    for (int i = 0; i < list.size(); ++i)
        if (list[i])
            paste(*list[i], single ? 0 : std::min(i, fBlock.fGlyphCount - 1));

    // With 300 glyphs before and 302 after, 2 is stored. The order here has to match countSlots,
    // as the loop pairs them by position.
    const int added[] = {font.FontMasters().Count() - masters,
                         font.GetFeatureSet().AnchorClasses().Count() - classes, font.Tags().Count() - tags,
                         font.Count() - glyphs};
    const TOffsetSlot countSlots[] = {osAddedMasters, osAddedClasses, osAddedTags, osAddedGlyphs};
    for (int k = 0; k < 4; ++k) {
        offsets[countSlots[k]] = qint32(aStream.pos() - start);
        fdt::WriteInteger(aStream, added[k]);
    }
    for (int i = 0; i < osCount; ++i)
        PatchInteger(aStream, start + 4 * i, offsets[i]);
    font.ForceSyncSelection();
    font.MastersChanged();
}

// Exchanges the present state of the recorded glyphs with the stored one. Output has the same
// layout as the block PerformFont writes, so the result serves as input for the opposite
// direction. Callers clear the selection beforehand, and the glyphs handled here are selected
// again.
void TActionFontGlyphsFromStream::swapSelected(QIODevice &aIn, QIODevice &aOut)
{
    const qint32 count = ReadCheckedCount(aIn, 8);
    fdt::WriteInteger(aOut, count);
    TGlyphAnchorPlaces places;
    for (qint32 i = 0; i < count; ++i) {
        TGlyphContainer &glyph = ReadRecordGlyph(aIn, *fFontContainer);
        fdt::WriteInteger(aOut, glyph.GetGlyphIndex());
        // The present glyph and its anchors have to be written before the loads below overwrite
        // them.
        glyph.SaveGlyphToStreamVX14(aOut);
        places.Save(aOut, *fFontContainer, glyph.GetGlyphIndex(), fSelectedGlyphList->Values());
        glyph.LoadGlyphFromStreamVX14(aIn, kGlyphUndoStreamVersion);
        places.Load(aIn, *fFontContainer, glyph.GetGlyphIndex());
        fSelectedGlyphList->SetSelected(glyph.GetGlyphIndex(), true);
    }
}

// The selected glyphs are swapped back first, while the added glyphs, classes and tags still
// exist. Each added thing is written to aOut before it is removed, since redo has no other source
// for it.
void TActionFontGlyphsFromStream::UndoFont(QIODevice &aIn, QIODevice &aOut)
{
    TFontContainer &font = *fFontContainer;
    const qint64 inStart = aIn.pos();
    const qint64 outStart = aOut.pos();
    qint32 in[osCount];
    for (qint32 &offset : in)
        offset = readOffset(aIn, inStart);
    for (int i = 0; i < osCount; ++i)
        fdt::WriteInteger(aOut, 0);
    qint32 out[osCount] = {};
    font.UpdateIndexes();
    fSelectedGlyphList->Clear();

    aIn.seek(inStart + in[osSelected]);
    out[osSelected] = qint32(aOut.pos() - outStart);
    swapSelected(aIn, aOut);

    aIn.seek(inStart + in[osAddedGlyphs]);
    const qint32 glyphs = fdt::ReadInteger(aIn);
    if (glyphs < 0 || glyphs > font.Count())
        RaiseArgumentOutOfRange();
    out[osAddedGlyphs] = qint32(aOut.pos() - outStart);
    fdt::WriteInteger(aOut, glyphs);
    QList<int> added;
    // The added glyphs are the last ones in the font: with 302 glyphs and a count of 2, they are
    // 300 and 301.
    for (int g = font.Count() - glyphs; g < font.Count(); ++g)
        added << g;
    TGlyphAnchorPlaces places;
    for (int g : added) {
        TGlyphContainer &glyph = *font.Items(g);
        // Only marks the glyph. It stays in the font so that its data and anchors can be written,
        // and the deletion calls follow at the end of the method.
        glyph.ChangeStates({gsDeletePending, gsStoreDataForUndo}, {});
        glyph.SaveGlyphToStreamVX14(aOut);
        places.Save(aOut, font, g, added);
    }

    if (in[osCharacters] > 0) {
        aIn.seek(inStart + in[osCharacters]);
        out[osCharacters] = qint32(aOut.pos() - outStart);
        font.SaveCharactersToStream(aOut);
        font.LoadChararactersFromStream(aIn);
    }

    // Masters a paste brings along are kept: only their count is carried.
    aIn.seek(inStart + in[osAddedMasters]);
    out[osAddedMasters] = qint32(aOut.pos() - outStart);
    fdt::WriteInteger(aOut, 0);

    aIn.seek(inStart + in[osAddedClasses]);
    TAnchorClassList &anchorClasses = font.GetFeatureSet().AnchorClasses();
    // The clamp keeps the start index of the loop below from going under 0. With 5 classes and a
    // count of 2, the names at 3 and 4 are written, and then the last class is deleted twice.
    const qint32 classes = std::clamp(fdt::ReadInteger(aIn), 0, anchorClasses.Count());
    out[osAddedClasses] = qint32(aOut.pos() - outStart);
    fdt::WriteInteger(aOut, classes);
    for (int c = anchorClasses.Count() - classes; c < anchorClasses.Count(); ++c)
        fdt::WriteString(aOut, anchorClasses[c]->Name());
    for (int k = 0; k < classes; ++k)
        font.GetFeatureSet().DeleteAnchorClass(anchorClasses[anchorClasses.Count() - 1]);

    aIn.seek(inStart + in[osAddedTags]);
    TTagSettings &tagList = font.Tags();
    const qint32 tags = std::clamp(fdt::ReadInteger(aIn), 0, tagList.Count());
    out[osAddedTags] = qint32(aOut.pos() - outStart);
    fdt::WriteInteger(aOut, tags);
    for (int t = tagList.Count() - tags; t < tagList.Count(); ++t) {
        fdt::WriteColor(aOut, tagList[t].TagColor());
        fdt::WriteString(aOut, tagList[t].TagDescription());
    }
    // Deleting from the end leaves the indexes of the older tags alone.
    for (int k = 0; k < tags; ++k)
        tagList.Delete(tagList.Count() - 1);

    for (int i = 0; i < osCount; ++i)
        PatchInteger(aOut, outStart + 4 * i, out[i]);
    // Comes after the last write to the record, when the data of the marked glyphs has been
    // stored.
    font.PrepareForGlyphDeletion();
    font.DataForUndoStored();
    font.ForceSyncSelection();
    font.MastersChanged();
}

// Builds up before it swaps: classes, tags and glyphs are added again first, so they exist when
// the glyph records and the character map are loaded. Its own record has the form PerformFont
// leaves, ready for the next undo.
void TActionFontGlyphsFromStream::RedoFont(QIODevice &aIn, QIODevice &aOut)
{
    TFontContainer &font = *fFontContainer;
    const qint64 inStart = aIn.pos();
    const qint64 outStart = aOut.pos();
    qint32 in[osCount];
    for (qint32 &offset : in)
        offset = readOffset(aIn, inStart);
    for (int i = 0; i < osCount; ++i)
        fdt::WriteInteger(aOut, 0);
    qint32 out[osCount] = {};
    fSelectedGlyphList->Clear();

    aIn.seek(inStart + in[osAddedClasses]);
    const qint32 classes = ReadCheckedCount(aIn, 4);
    for (qint32 k = 0; k < classes; ++k)
        font.GetFeatureSet().AnchorClasses().CreateClass(fdt::ReadString(aIn));
    aIn.seek(inStart + in[osAddedTags]);
    const qint32 tags = ReadCheckedCount(aIn, 8);
    for (qint32 k = 0; k < tags; ++k) {
        TTagEntry &tag = font.Tags().AddTag();
        // Colour before description, the order in which UndoFont wrote them.
        tag.SetTagColor(fdt::ReadColor(aIn));
        tag.SetTagDescription(fdt::ReadString(aIn));
    }
    aIn.seek(inStart + in[osAddedGlyphs]);
    const qint32 glyphs = ReadCheckedCount(aIn, 16);
    QList<TGlyphContainer *> added;
    // All glyphs are created and indexed before the first is loaded, because loading the anchors
    // and selecting both go by glyph index.
    for (qint32 k = 0; k < glyphs; ++k)
        added << font.AddGlyph();
    font.UpdateIndexes();
    TGlyphAnchorPlaces places;
    for (TGlyphContainer *glyph : added) {
        glyph->LoadGlyphFromStreamVX14(aIn, kGlyphUndoStreamVersion);
        places.Load(aIn, font, glyph->GetGlyphIndex());
        fSelectedGlyphList->SetSelected(glyph->GetGlyphIndex(), true);
    }

    aIn.seek(inStart + in[osSelected]);
    out[osSelected] = qint32(aOut.pos() - outStart);
    // Adds the swapped glyphs to the selection, which already holds the added ones; together they
    // are what the paste left selected.
    swapSelected(aIn, aOut);
    if (in[osCharacters] > 0) {
        aIn.seek(inStart + in[osCharacters]);
        out[osCharacters] = qint32(aOut.pos() - outStart);
        font.SaveCharactersToStream(aOut);
        font.LoadChararactersFromStream(aIn);
    }
    // Counts are enough here, as undo takes the contents from the font itself. Masters stay 0
    // because undo did not remove them.
    const int counts[] = {0, classes, tags, glyphs};
    const TOffsetSlot countSlots[] = {osAddedMasters, osAddedClasses, osAddedTags, osAddedGlyphs};
    for (int k = 0; k < 4; ++k) {
        out[countSlots[k]] = qint32(aOut.pos() - outStart);
        fdt::WriteInteger(aOut, counts[k]);
    }
    for (int i = 0; i < osCount; ++i)
        PatchInteger(aOut, outStart + 4 * i, out[i]);
    font.ForceSyncSelection();
    font.MastersChanged();
}

} // namespace vt
