// The controller's action factory, its executor and the replay of the
// executor's records.
#include "document/TrueTypeFontManager.h"

#include "document/ActionFactory.h"
#include "document/FontContainer.h"
#include "framework/utils.exceptionhandler.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>
#include <QSet>

#include <algorithm>

namespace vt {

namespace {

// Both numbers are stored per glyph in records with target stAllLayers, and they are compared with
// the plain target for other actions, so they cannot be renumbered freely.
constexpr int kEffectiveWholeGlyph = 2;
constexpr int kEffectiveLayer = 3;
// Glyph index, master index and an instruction length at the least.
constexpr qint64 kHintingEntryMinSize = 12;

// For these targets the record carries the shown master's index right after the glyph selection;
// writer and reader both ask here.
bool hasLayerSelection(TSelectionTarget aTarget)
{
    return aTarget == stActiveLayer || aTarget == stAllLayers;
}

bool isFontTarget(TSelectionTarget aTarget)
{
    return aTarget == stFont || aTarget == stFontGlyphs;
}

// Where the three section offsets of a record stand, from its start.
constexpr qint64 kOffsetsPosition = 6;

// Fills in the three offsets that were first written as zeros and returns to the old position. The
// action type (2 bytes), the target and three booleans (1 byte each) come to 6, so the position
// counts on SaveHeaderToStream adding no bytes.
void writeOffsets(QIODevice &aStream, qint64 aStart, qint32 aSelection, qint32 aHinting, qint32 aData)
{
    const qint64 end = aStream.pos();
    aStream.seek(aStart + kOffsetsPosition);
    fdt::WriteInteger(aStream, aSelection);
    fdt::WriteInteger(aStream, aHinting);
    fdt::WriteInteger(aStream, aData);
    aStream.seek(end);
}

// Rejects a count the rest of the stream cannot hold before a loop trusts it: 10 entries of at
// least 12 bytes need 120 bytes. A negative remainder turns the size test off, but a negative
// count still raises.
void requireBytes(QIODevice &aStream, qint64 aCount, qint64 aSize)
{
    const qint64 remaining = fdt::StreamRemaining(aStream);
    if (aCount < 0 || (remaining >= 0 && aCount * aSize > remaining))
        throw EStreamReadError(QStringLiteral("Stream read error"));
}

// Reads the big-endian length of stored instructions and steps over them.
void skipInstructions(QIODevice &aStream)
{
    const quint32 size = fdt::ReadUInt32(aStream);
    requireBytes(aStream, size, 1);
    aStream.seek(aStream.pos() + size);
}

} // namespace

bool TTrueTypeFontManager::placesGlyph(TGlyphLayerMaster &aLayer, const TGlyphContainerLookups *aGlyph)
{
    const TOutlineComponents &members = aLayer.Outline()->Elements().OutlineComponents();
    return std::any_of(members.begin(), members.end(),
                       [aGlyph](const TCompositeMember *aMember) { return aMember->fGlyph == aGlyph; });
}

std::unique_ptr<TActionBase> TTrueTypeFontManager::CreateAction(int aActionType, int aTarget) const
{
    // Both numbers may come from a record through ReadActionHeader, so they are checked before
    // they are cast to their enumerations.
    if (aTarget < stFont || aTarget > stVisibleLayers)
        throw FontException(QStringLiteral("Unknown selection target"));
    if (aActionType < 0 || aActionType >= kActionTypeCount)
        throw FontException(QStringLiteral("Unknown action type"));
    std::unique_ptr<TActionBase> action =
        CreateActionOfType(fFontContainer.get(), TActionType(aActionType), TSelectionTarget(aTarget));
    action->SetUI(&UI());
    return action;
}

void TTrueTypeFontManager::WriteActionHeader(QIODevice &aStream, TActionBase &aAction)
{
    fdt::WriteWord(aStream, aAction.ActionType());
    fdt::WriteByte(aStream, aAction.Target());
    fdt::WriteBoolean(aStream, aAction.EditAcrossLayers());
    aAction.SaveHeaderToStream(aStream);
}

// Reads in the order WriteActionHeader wrote. Type and target come first because the action has to
// exist before it can load its own part of the header.
std::unique_ptr<TActionBase> TTrueTypeFontManager::ReadActionHeader(QIODevice &aStream) const
{
    const quint16 type = fdt::ReadWord(aStream);
    const quint8 target = fdt::ReadByte(aStream);
    const bool editAcrossLayers = fdt::ReadBoolean(aStream);
    std::unique_ptr<TActionBase> action = CreateAction(type, target);
    action->SetEditAcrossLayers(editAcrossLayers);
    action->LoadHeaderFromStream(aStream);
    return action;
}

// Splits stAllLayers glyph by glyph: the whole glyph is edited only when editing across layers is
// on and its layers are compatible, otherwise just the shown layer. One run can therefore mix both
// kinds, which is why record stores the choice for each glyph.
int TTrueTypeFontManager::effectiveTarget(const TActionBase &aAction, TGlyphContainer &aGlyph) const
{
    if (aAction.Target() != stAllLayers)
        return aAction.Target();
    return aAction.EditAcrossLayers() && aGlyph.Layers().CompatibleLayers() ? kEffectiveWholeGlyph : kEffectiveLayer;
}

TGlyphLayerMaster *TTrueTypeFontManager::shownLayer(TGlyphContainer &aGlyph) const
{
    TFontMaster *master = ShownMaster();
    return master ? aGlyph.Layers().FindByMaster(master) : nullptr;
}

// For indexes read from a record: a glyph without a layer for that master is an error here,
// whereas shownLayer answers null.
TGlyphLayerMaster *TTrueTypeFontManager::layerOf(int aGlyphIndex, int aMasterIndex) const
{
    TGlyphContainer *glyph = fFontContainer->Items(aGlyphIndex);
    TGlyphLayerMaster *layer = glyph->Layers().FindByMaster(fFontContainer->FontMasters().Items(aMasterIndex));
    if (!layer)
        RaiseArgumentOutOfRange();
    return layer;
}

// Takes off the direct mark and the one inherited from a member, on every layer of the given
// glyphs.
void TTrueTypeFontManager::clearHintingMarks(const QList<int> &aGlyphs)
{
    for (int g : aGlyphs) {
        TGlyphLayers &layers = fFontContainer->Items(g)->Layers();
        for (int i = 0; i < layers.Count(); ++i)
            layers.Items(i)->DoStateChange({}, {lsRemoveHinting, lsHasMemberRemoveHinting});
    }
}

// The selection is read after the action's own Prepare, which may have changed it. The glyphs are
// then split by effectiveTarget in the same way as record does it later.
void TTrueTypeFontManager::prepare(TActionBase &aAction)
{
    aAction.Prepare();
    for (int i = 0; i < fSelectedGlyphList->Count(); ++i) {
        TGlyphContainer &glyph = *fFontContainer->Items(fSelectedGlyphList->Items(i));
        const int target = effectiveTarget(aAction, glyph);
        if (target == stFontGlyphs || target == kEffectiveWholeGlyph)
            aAction.PrepareGlyph(glyph);
        else if (target == kEffectiveLayer)
            if (TGlyphLayerMaster *layer = shownLayer(glyph))
                aAction.PrepareLayer(*layer);
    }
}

// The marks reach every composite that places a marked layer's glyph in its
// layer of the same location, directly or through other composites. Only the
// users of marked glyphs are visited, not every outline of the font.
QList<int> TTrueTypeFontManager::markHintingUsers(const QList<int> &aCandidates)
{
    // A work list of marked layers. If A is marked, a composite placing A gets the member mark and
    // joins the list, and then so do the composites placing that one.
    QList<TGlyphLayerMaster *> pending;
    QSet<int> affected;
    for (int g : aCandidates) {
        TGlyphLayers &layers = fFontContainer->Items(g)->Layers();
        for (int i = 0; i < layers.Count(); ++i)
            if (layers.Items(i)->States().Contains(lsRemoveHinting)) {
                pending.append(layers.Items(i));
                affected.insert(g);
            }
    }
    while (!pending.isEmpty()) {
        TGlyphLayerMaster *marked = pending.takeLast();
        TGlyphContainer *glyph = fFontContainer->Items(marked->GlyphIndex());
        for (TGlyphContainer *user : fFontContainer->CompositeUsers(glyph)) {
            TGlyphLayerMaster *layer = user->Layers().FindByLayer(marked->BaseLayer());
            // The member mark doubles as the visited sign: a layer that has it is not queued
            // again, so the loop ends even if composites refer to each other.
            if (!layer || layer->States().Contains(lsHasMemberRemoveHinting) || !placesGlyph(*layer, glyph))
                continue;
            layer->DoStateChange({lsHasMemberRemoveHinting}, {});
            pending.append(layer);
            affected.insert(user->GetGlyphIndex());
        }
    }
    QList<int> glyphs(affected.begin(), affected.end());
    // A set has no dependable order; sorting makes the entries of the hinting section follow the
    // glyph order.
    std::sort(glyphs.begin(), glyphs.end());
    return glyphs;
}

// Saves the instructions of all marked layers and then removes them. Returns where the section
// starts, or 0 when nothing was removed, which replayRecord takes as no section.
qint32 TTrueTypeFontManager::removeHinting(QIODevice &aStream, const QList<int> &aCandidates)
{
    const QList<int> glyphs = markHintingUsers(aCandidates);
    // The count stands before the entries but is known only after the loop, so the entries are
    // gathered aside.
    QBuffer entries;
    entries.open(QIODevice::WriteOnly);
    qint32 count = 0;
    const TFontMasters &masters = fFontContainer->FontMasters();
    for (int g : glyphs) {
        TGlyphLayers &layers = fFontContainer->Items(g)->Layers();
        for (int i = 0; i < layers.Count(); ++i) {
            TGlyphLayerMaster &layer = *layers.Items(i);
            const TLayerStates states = layer.States();
            if (!states.Contains(lsRemoveHinting) && !states.Contains(lsHasMemberRemoveHinting))
                continue;
            // A marked layer without instructions gets no entry, so the count can be smaller than
            // the number of marked layers.
            if (!layer.Outline()->HasHintingData())
                continue;
            fdt::WriteInteger(entries, g);
            fdt::WriteInteger(entries, masters.IndexOf(layer.Master()));
            // The data has to be saved before the next line drops it; this is the copy an undo
            // loads again.
            layer.Outline()->SaveHintingDataToStream(entries);
            layer.Outline()->RemoveHintingData();
            ++count;
        }
    }
    // Done even when no entry was written, because marks may sit on layers that had no
    // instructions.
    clearHintingMarks(glyphs);
    if (count == 0)
        return 0;
    const qint32 offset = qint32(aStream.pos());
    fdt::WriteInteger(aStream, count);
    aStream.write(entries.data());
    return offset;
}

// Prepares the action, lets it decide whether to go on, and only then opens an undo step and
// records the run. The result is false when no master is shown for an active-layer action, or when
// the action stopped part-way.
bool TTrueTypeFontManager::PerformSelectionAction(TActionBase &aAction)
{
    TExceptionHandler::StoreInfo(QStringLiteral("TTrueTypeFontManager.PerformSelectionAction"), aAction.Name());
    if (aAction.Target() == stActiveLayer && !ShownMaster()) {
        Beep();
        return false;
    }
    aAction.SetSelectedGlyphList(fSelectedGlyphList.get());
    aAction.SetSelectedLayerInstance(fSelectedLayerInstance.get());
    aAction.SetEditAcrossLayers(fEditAcrossLayers);
    bool goOn = true;
    // The layers the action marks for losing their instructions belong to
    // the glyphs selected before or after it prepared; no mark outlives the run.
    QList<int> marked = fSelectedGlyphList->Values();
    try {
        prepare(aAction);
        // Prepare may have replaced the selection, so the glyphs selected now join those selected
        // before. Duplicates do no harm, since the marking gathers glyphs in a set.
        marked += fSelectedGlyphList->Values();
        // An action that declines here leaves no undo item behind, and goOn is still true.
        if (!aAction.Perform()) {
            clearHintingMarks(marked);
            return goOn;
        }
    } catch (...) {
        marked += fSelectedGlyphList->Values();
        clearHintingMarks(marked);
        throw;
    }
    // From here on each way out passes UndoEndUpdate, so the update stays balanced when record
    // raises. The item added so far remains, which is why record closes its stream before it lets
    // the exception through.
    UndoBeginUpdateAction(aAction);
    try {
        QBuffer &stream = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *aItem, QBuffer &aStream) {
            RestorePerformSelectionAction(aItem, aStream);
        });
        record(aAction, stream, marked, goOn);
    } catch (...) {
        UndoEndUpdate();
        throw;
    }
    UndoEndUpdate();
    return goOn;
}

// Writes the record and performs the action. When the action raises part-way,
// the record is closed so that what was changed before can be undone: the
// offsets known so far are written, the glyph that failed and those after it
// are recorded as not included, and the exception goes on to the caller.
void TTrueTypeFontManager::record(TActionBase &aAction, QBuffer &aStream, const QList<int> &aMarked, bool &aGoOn)
{
    const TSelectionTarget target = aAction.Target();
    const qint64 start = aStream.pos();
    qint32 selectionOffset = 0;
    qint32 hintingOffset = 0;
    qint32 dataOffset = 0;
    WriteActionHeader(aStream, aAction);
    // The first flag says the action was performed, the second that replaying this record is an
    // undo. replayRecord flips the second one in the inverse it writes.
    fdt::WriteBoolean(aStream, true);
    fdt::WriteBoolean(aStream, true);
    // Room for the selection, hinting and data offsets. A zero left in place means the section is
    // absent.
    for (int i = 0; i < 3; ++i)
        fdt::WriteInteger(aStream, 0);

    const TSelectedGlyphList &selection = *fSelectedGlyphList;
    int glyph = 0;
    qint64 entryStart = -1;
    try {
        if (target != stFont) {
            selectionOffset = qint32(aStream.pos() - start);
            selection.SaveToStream(aStream);
            if (hasLayerSelection(target))
                fdt::WriteInteger(aStream, ShownMasterIndex());
        }
        // Runs before the action touches an outline, so the instructions are stored as they were
        // at the start.
        hintingOffset = removeHinting(aStream, aMarked);
        dataOffset = qint32(aStream.pos() - start);
        if (isFontTarget(target)) {
            aAction.PerformFont(aStream);
        } else {
            // Entries follow the selection order and carry no glyph index, so a replay has to walk
            // the same selection. Once aGoOn is false, the glyphs left over still get an entry,
            // marked as not included.
            for (; glyph < selection.Count(); ++glyph) {
                entryStart = aStream.pos();
                TGlyphContainer &g = *fFontContainer->Items(selection.Items(glyph));
                const int effective = effectiveTarget(aAction, g);
                // Only this target varies from glyph to glyph; for the others the target in the
                // header already tells the reader which form to expect.
                if (target == stAllLayers)
                    fdt::WriteByte(aStream, quint8(effective));
                if (effective == kEffectiveWholeGlyph) {
                    if (TGlyphLayerMaster *main = g.Layers().DefaultMaster())
                        aAction.AssignSelections(*main);
                    const bool included = aGoOn && aAction.IncludeGlyph(g);
                    fdt::WriteBoolean(aStream, included);
                    if (included)
                        aGoOn = aAction.PerformGlyph(g, aStream);
                } else if (effective == kEffectiveLayer) {
                    TGlyphLayerMaster *layer = shownLayer(g);
                    bool included = aGoOn && layer;
                    if (included) {
                        // The selections are assigned before the question, so IncludeLayer can
                        // take them into account.
                        aAction.AssignSelections(*layer);
                        included = aAction.IncludeLayer(*layer);
                    }
                    fdt::WriteBoolean(aStream, included);
                    // An import that stopped at a layer tells, as it does
                    // for a whole glyph, so the caller learns nothing came in.
                    if (included) {
                        aAction.PerformLayer(*layer, aStream);
                        aGoOn = !aAction.Aborted();
                    } else {
                        aAction.SkipLayer();
                    }
                }
                g.Layers().PreventSelectionOutOfBounds();
            }
        }
    } catch (...) {
        // entryStart is -1 until the first glyph begins, so a failure in the selection or hinting
        // section has no entry to repair. If the third of five glyphs fails, glyph is 2 and the
        // entries of glyphs 2, 3 and 4 are written as not included.
        if (entryStart >= 0 && target != stVisibleLayers) {
            // The failed glyph's entry may be half written: it and the rest
            // become entries of glyphs not included.
            aStream.seek(entryStart);
            for (; glyph < selection.Count(); ++glyph) {
                if (target == stAllLayers)
                    fdt::WriteByte(aStream, kEffectiveLayer);
                fdt::WriteBoolean(aStream, false);
            }
            // The new entries can be shorter than the half-written one; cutting here removes what
            // is left of it.
            aStream.buffer().truncate(aStream.pos());
        } else if (isFontTarget(target)) {
            // What a font action wrote before it failed cannot be read back.
            dataOffset = 0;
        }
        // Needed on this path too: without the offsets a replay would find zeros and skip the
        // sections that were written.
        writeOffsets(aStream, start, selectionOffset, hintingOffset, dataOffset);
        fFontContainer->ForceSyncSelection();
        throw;
    }
    writeOffsets(aStream, start, selectionOffset, hintingOffset, dataOffset);
    fFontContainer->ForceSyncSelection();
}

// Registers the inverse with this same method as its callback, so undo leaves a redo record, redo
// leaves an undo record, and so on.
void TTrueTypeFontManager::RestorePerformSelectionAction(TUndoRedoRepeatItem *, QIODevice &aStream)
{
    QBuffer &out = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *aItem, QBuffer &aIn) {
        RestorePerformSelectionAction(aItem, aIn);
    });
    replayRecord(aStream, out);
}

// Reads one record and writes its inverse side by side. The current instructions are saved first,
// then the selection is restored and the data replayed, and the recorded instructions are loaded
// last.
void TTrueTypeFontManager::replayRecord(QIODevice &aIn, QIODevice &aOut)
{
    std::unique_ptr<TActionBase> action = ReadActionHeader(aIn);
    TExceptionHandler::StoreInfo(QStringLiteral("TTrueTypeFontManager.RestorePerformSelectionAction"),
                                 action->Name());
    action->SetSelectedGlyphList(fSelectedGlyphList.get());
    const TSelectionTarget target = action->Target();
    WriteActionHeader(aOut, *action);
    const bool performed = fdt::ReadBoolean(aIn);
    fdt::WriteBoolean(aOut, performed);
    // A record of an action that was not performed ends after this flag, and so does its inverse.
    if (!performed)
        return;
    const bool undo = fdt::ReadBoolean(aIn);
    fdt::WriteBoolean(aOut, !undo);
    const qint32 selectionOffset = fdt::ReadInteger(aIn);
    const qint32 hintingOffset = fdt::ReadInteger(aIn);
    const qint32 dataOffset = fdt::ReadInteger(aIn);
    for (int i = 0; i < 3; ++i)
        fdt::WriteInteger(aOut, 0);

    qint32 newHinting = 0;
    // First pass over the hinting section: it copies glyph and master and saves the instructions
    // the layer has now, before the replay changes the outlines. The recorded ones are only
    // stepped over.
    if (hintingOffset != 0) {
        aIn.seek(hintingOffset);
        const qint32 count = fdt::ReadInteger(aIn);
        requireBytes(aIn, count, kHintingEntryMinSize);
        newHinting = qint32(aOut.pos());
        fdt::WriteInteger(aOut, count);
        for (qint32 i = 0; i < count; ++i) {
            const qint32 glyph = fdt::ReadInteger(aIn);
            const qint32 master = fdt::ReadInteger(aIn);
            fdt::WriteInteger(aOut, glyph);
            fdt::WriteInteger(aOut, master);
            layerOf(glyph, master)->Outline()->SaveHintingDataToStream(aOut);
            skipInstructions(aIn);
        }
    }
    qint32 newSelection = 0;
    TFontMaster *master = nullptr;
    if (selectionOffset > 0) {
        aIn.seek(selectionOffset);
        // Has to come before the glyph data, since replayGlyphs walks this list. It is saved
        // straight back, so the inverse works on the same glyphs in the same order.
        fSelectedGlyphList->LoadFromStream(aIn);
        newSelection = qint32(aOut.pos());
        fSelectedGlyphList->SaveToStream(aOut);
        if (hasLayerSelection(target)) {
            const qint32 masterIndex = fdt::ReadInteger(aIn);
            fdt::WriteInteger(aOut, masterIndex);
            // A negative index means no master was shown when the action ran; master then stays
            // null.
            if (masterIndex >= 0)
                master = fFontContainer->FontMasters().Items(masterIndex);
        }
    }
    qint32 newData = 0;
    // Zero means there is no data to replay, as after a font action that failed; the selection and
    // the instructions are still restored.
    if (dataOffset > 0) {
        aIn.seek(dataOffset);
        newData = qint32(aOut.pos());
        if (isFontTarget(target)) {
            if (undo)
                action->UndoFont(aIn, aOut);
            else
                action->RedoFont(aIn, aOut);
            // The layout model's deletion pass is not neutral on a font with
            // nothing to delete (its class clean-up rewrites the set), so it
            // runs only when a replay marked glyphs.
            const std::vector<TGlyphContainer *> glyphs = fFontContainer->Glyphs();
            if (std::any_of(glyphs.begin(), glyphs.end(),
                            [](const TGlyphContainer *g) { return g->fStates.Contains(gsDeletePending); }))
                fFontContainer->DeleteMarkedGlyphs();
            fFontContainer->UpdateIndexes();
        } else {
            replayGlyphs(*action, undo, master, aIn, aOut);
        }
    }
    // Second pass over the same section, after the outlines are back, this time loading the
    // recorded instructions. The entry count was already checked in the first pass.
    if (hintingOffset > 0) {
        aIn.seek(hintingOffset);
        const qint32 count = fdt::ReadInteger(aIn);
        for (qint32 i = 0; i < count; ++i) {
            const qint32 glyph = fdt::ReadInteger(aIn);
            const qint32 masterIndex = fdt::ReadInteger(aIn);
            layerOf(glyph, masterIndex)->Outline()->LoadHintingDataFromStream(aIn);
        }
    }
    // The start is given as 0 because the positions noted above are absolute ones in aOut.
    writeOffsets(aOut, 0, newSelection, newHinting, newData);
    fFontContainer->ForceSyncSelection();
}

// Reads the entries in the order record wrote them. They hold neither index nor length, so each
// call into the action has to consume exactly what belongs to its glyph, or the following entries
// are misread.
void TTrueTypeFontManager::replayGlyphs(TActionBase &aAction, bool aUndo, TFontMaster *aMaster, QIODevice &aIn,
                                        QIODevice &aOut)
{
    const TSelectionTarget target = aAction.Target();
    for (int i = 0; i < fSelectedGlyphList->Count(); ++i) {
        TGlyphContainer &glyph = *fFontContainer->Items(fSelectedGlyphList->Items(i));
        int effective = target;
        if (target == stAllLayers) {
            effective = fdt::ReadByte(aIn);
            fdt::WriteByte(aOut, quint8(effective));
        }
        if (effective != kEffectiveWholeGlyph && effective != kEffectiveLayer)
            continue;
        const bool included = fdt::ReadBoolean(aIn);
        fdt::WriteBoolean(aOut, included);
        // An entry that is not included ends with this flag; the action wrote nothing for it.
        if (!included)
            continue;
        if (effective == kEffectiveWholeGlyph) {
            if (aUndo)
                aAction.UndoGlyph(glyph, aIn, aOut);
            else
                aAction.RedoGlyph(glyph, aIn, aOut);
            continue;
        }
        // The layer is found through the master stored in the record, not the one shown now, so a
        // replay reaches the layers that were edited even if the view has changed since.
        TGlyphLayerMaster *layer = aMaster ? glyph.Layers().FindByMaster(aMaster) : nullptr;
        if (!layer)
            continue;
        if (aUndo)
            aAction.UndoLayer(*layer, aIn, aOut);
        else
            aAction.RedoLayer(*layer, aIn, aOut);
    }
}

} // namespace vt
