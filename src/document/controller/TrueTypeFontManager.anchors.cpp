// The controller's anchor commands: adding, modifying, deleting (with the
// question when layout data uses an anchor) and moving the anchors of a
// glyph in one master, and the add and edit dialogs. They live with the
// controller's project operations because the question's texts are the
// controller's snippets and adding an anchor switches on the project's
// anchor display.
//
// Records (little-endian): the layer header (glyph index, master index; -1
// for the default master), then the anchor: its class id (-1: the cursive
// class), its mark flag (one byte) and its component index; positions as
// two 32-bit numbers; a selection in the anchor-selection stream form; the
// glyph's calculated OpenType type as one byte. "Delete Anchors" adds, per
// selected anchor, where its set stood (container and set position), so
// that undo restores the store's order as well as the positions.
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "document/controller/ControllerTexts.h"
#include "document/project/VeltraneProject.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>

#include <algorithm>

namespace vt {

namespace {

// Names an anchor by value instead of by pointer, so that an undo record still fits after the
// anchor was deleted and created again.
struct TAnchorKey {
    qint32 fClassId = 0;
    bool fMark = false;
    qint32 fComponent = 0;
};

// Nine bytes; readKey must take the fields in the same order.
void writeKey(QIODevice &aStream, const TAnchorKey &aKey)
{
    fdt::WriteInteger(aStream, aKey.fClassId);
    fdt::WriteBoolean(aStream, aKey.fMark);
    fdt::WriteInteger(aStream, aKey.fComponent);
}

TAnchorKey readKey(QIODevice &aStream)
{
    TAnchorKey key;
    key.fClassId = fdt::ReadInteger(aStream);
    key.fMark = fdt::ReadBoolean(aStream);
    key.fComponent = fdt::ReadInteger(aStream);
    return key;
}

TAnchorKey keyOf(const TAnchorSelectionItem &aItem)
{
    return {aItem.AnchorClassIndex, aItem.Mark, aItem.ComponentIndex};
}

TGlyphAnchors &anchorsOf(TFontContainer &aFont)
{
    return aFont.GetFeatureSet().Anchors();
}

// Null for a class id outside the class list; -1 skips that check. The result may also be an empty
// padding slot of a ligature, so callers that need a real anchor test it with IsValidAnchor.
TOTGPOSAnchor *findAnchor(TFontContainer &aFont, int aGlyph, const TAnchorKey &aKey, TFontMaster *aMaster)
{
    TGlyphAnchors &anchors = anchorsOf(aFont);
    if (aKey.fClassId != -1 && !anchors.AnchorClasses().ValidIndex(aKey.fClassId))
        return nullptr;
    return anchors.FindAnchorById(aGlyph, aKey.fClassId, aKey.fMark, aKey.fComponent, aMaster);
}

// Creates the anchor when it is missing. Unlike findAnchor it does not check the class id, so the
// key must name a class that still exists.
TOTGPOSAnchor *forceAnchor(TFontContainer &aFont, int aGlyph, const TAnchorKey &aKey, TFontMaster *aMaster)
{
    TGlyphAnchors &anchors = anchorsOf(aFont);
    return anchors.ForceAnchor(aGlyph, anchors.AnchorClassById(aKey.fClassId), aKey.fMark, aKey.fComponent, aMaster);
}

void setPosition(TOTGPOSAnchor &aAnchor, int aX, int aY)
{
    aAnchor.SetXCoord(AnchorCoordinate(aX));
    aAnchor.SetYCoord(AnchorCoordinate(aY));
}

void selectOnly(TGlyphContainer &aGlyph, const TAnchorKey &aKey)
{
    aGlyph.AnchorSelection().Clear();
    aGlyph.AnchorSelection().AddSelection(aKey.fClassId, aKey.fMark, aKey.fComponent);
}

// Where a glyph's anchor set stood in the store: the position of the
// glyph's container and of the set in it (-1: none). Deleting the last
// anchor of a set drops the set, and of a glyph its container; recreated,
// they would come last, so undo puts them back where they were.
struct TAnchorPlace {
    TAnchorKey fKey;
    qint32 fContainer = -1;
    qint32 fSet = -1;
};

// The component plays no part here: all components of a ligature with the same class and mark flag
// share one set.
TVarAnchorSet *setOf(const TGlyphAnchors &aAnchors, int aGlyph, const TAnchorKey &aKey)
{
    if (aKey.fClassId != -1 && !aAnchors.AnchorClasses().ValidIndex(aKey.fClassId))
        return nullptr;
    return aAnchors.FindAnchorSetById(aGlyph, aKey.fClassId, aKey.fMark);
}

// Has to run before the first deletion, while the positions still hold. The places come in the
// order of the selection, which lets the record leave out their keys.
QList<TAnchorPlace> placesOf(const TGlyphAnchors &aAnchors, int aGlyph, const TAnchorSelection &aSelection)
{
    QList<TAnchorPlace> places;
    TAnchorContainer *container = aAnchors.ByGlyph(aGlyph);
    for (const TAnchorSelectionItem &item : aSelection.List()) {
        TAnchorPlace place;
        place.fKey = keyOf(item);
        if (container) {
            place.fContainer = aAnchors.IndexOf(container);
            place.fSet = container->VarAnchorSetList().IndexOf(setOf(aAnchors, aGlyph, place.fKey));
        }
        places << place;
    }
    return places;
}

void restorePlaces(TGlyphAnchors &aAnchors, int aGlyph, QList<TAnchorPlace> aPlaces)
{
    TAnchorContainer *container = aAnchors.ByGlyph(aGlyph);
    // No container means that nothing was recreated for this glyph.
    if (!container)
        return;
    for (const TAnchorPlace &place : aPlaces)
        if (place.fContainer >= 0 && aAnchors.ValidIndex(place.fContainer)) {
            aAnchors.Move(aAnchors.IndexOf(container), place.fContainer);
            // All places belong to one glyph and so name the same container; one move is enough.
            break;
        }
    // Ascending, so that every set moves in front of the ones that followed it.
    std::sort(aPlaces.begin(), aPlaces.end(),
              [](const TAnchorPlace &a, const TAnchorPlace &b) { return a.fSet < b.fSet; });
    TVarAnchorSetList &sets = container->VarAnchorSetList();
    // Example: of the sets A B C D, B and C were deleted and came back as A D C B. Moving B to 1
    // gives A B D C, then C to 2 gives A B C D. The current position is looked up on each pass
    // because earlier moves shift it.
    for (const TAnchorPlace &place : aPlaces) {
        const int at = sets.IndexOf(setOf(aAnchors, aGlyph, place.fKey));
        if (place.fSet >= 0 && at >= 0 && sets.ValidIndex(place.fSet))
            sets.Move(at, place.fSet);
    }
}

} // namespace

// Reads what WriteHeaderAnchorLayer wrote, so it must be the first read on a record. An invalid
// glyph index raises here, before the callers have added their counter-record or changed anything.
TGlyphContainer &TTrueTypeFontManager::readAnchorLayerHeader(QIODevice &aStream, TFontMaster *&aMaster) const
{
    const qint32 glyph = fdt::ReadInteger(aStream);
    const qint32 master = fdt::ReadInteger(aStream);
    if (!fFontContainer->ValidGlyphId(glyph))
        RaiseArgumentOutOfRange();
    aMaster = master < 0 ? nullptr : fFontContainer->FontMasters().Items(master);
    return *fFontContainer->Items(glyph);
}

// Closes each anchor change, after both the anchors and the selection have their final state.
void TTrueTypeFontManager::anchorsChanged(TGlyphContainer &aGlyph)
{
    aGlyph.ChangeStates({gsAnchorChanged, gsAnchorSelectionChanged}, {});
    fFontContainer->AnchorsChanged();
}

void TTrueTypeFontManager::AddAnchor(TGlyphContainer &aGlyph, TFontMaster *aFontMaster, TAnchorClass *aClass,
                                     bool aMark, int aComponentIndex, int aX, int aY)
{
    // Checked before the undo step is opened, so a failed call leaves no step behind.
    if (!aClass)
        RaiseArgumentOutOfRange();
    const TAnchorKey key{aClass->Id(), aMark, aComponentIndex};
    const int glyph = aGlyph.GetGlyphIndex();
    UndoBeginUpdateGlyphMaster(aGlyph, aFontMaster, QStringLiteral("Add Anchor"));
    endStepAfter([&] {
        if (TOTGPOSAnchor *existing = findAnchor(*fFontContainer, glyph, key, aFontMaster);
            IsValidAnchor(existing)) {
            // Taking an anchor that is there already: undo must put its
            // position back, not delete it.
            QBuffer &item = addItem(&TTrueTypeFontManager::RestoreAnchorPosition);
            WriteHeaderAnchorLayer(item, aGlyph, aFontMaster);
            writeKey(item, key);
            fdt::WriteInteger(item, existing->XCoord());
            fdt::WriteInteger(item, existing->YCoord());
        } else {
            // An empty padding slot also comes here, since it is no valid anchor;
            // RemoveAddedAnchor turns it back into padding.
            QBuffer &item = addItem(&TTrueTypeFontManager::RemoveAddedAnchor);
            WriteHeaderAnchorLayer(item, aGlyph, aFontMaster);
            writeKey(item, key);
            // The type must be written before the next lines change it, or undo could not bring it
            // back.
            fdt::WriteByte(item, quint8(aGlyph.fOTTypeCalc));
            // A type set by hand stays in force; only an automatic one follows the new mark
            // anchor.
            if (aMark && aGlyph.fOTType == gotAuto)
                aGlyph.fOTTypeCalc = gotMark;
        }
        // Comes after the record is written, because an existing anchor is returned as it is and
        // then loses its old position.
        TOTGPOSAnchor *anchor =
            anchorsOf(*fFontContainer).ForceAnchor(glyph, aClass, aMark, aComponentIndex, aFontMaster);
        setPosition(*anchor, aX, aY);
        selectOnly(aGlyph, key);
        anchorsChanged(aGlyph);
    });
}

// Undoes adding an anchor and records AddAnchorAgain as the counterpart. The two alternate through
// undo and redo, each writing what the other reads.
void TTrueTypeFontManager::RemoveAddedAnchor(QIODevice &aStream)
{
    TFontMaster *master = nullptr;
    TGlyphContainer &glyph = readAnchorLayerHeader(aStream, master);
    const TAnchorKey key = readKey(aStream);
    const auto calculated = TGlyphOpenTypeType(fdt::ReadByte(aStream));
    const TOTGPOSAnchor *anchor = findAnchor(*fFontContainer, glyph.GetGlyphIndex(), key, master);
    QBuffer &item =
        addItem(&TTrueTypeFontManager::AddAnchorAgain);
    WriteHeaderAnchorLayer(item, glyph, master);
    writeKey(item, key);
    // The position is saved before DeleteAnchor, after which this pointer must no longer be used;
    // the slot below is looked up afresh.
    fdt::WriteInteger(item, anchor ? anchor->XCoord() : 0);
    fdt::WriteInteger(item, anchor ? anchor->YCoord() : 0);
    // A swap: the current type goes into the record for redo, then the one from before the
    // addition comes back.
    fdt::WriteByte(item, quint8(glyph.fOTTypeCalc));
    glyph.fOTTypeCalc = calculated;
    TGlyphAnchors &anchors = anchorsOf(*fFontContainer);
    anchors.DeleteAnchor(glyph.GetGlyphIndex(), anchors.AnchorClassById(key.fClassId), key.fMark, key.fComponent,
                         master);
    // A ligature component before the last one with an anchor keeps its place
    // as a NULL anchor: it goes back to the empty padding it was added over.
    if (TOTGPOSAnchor *slot = findAnchor(*fFontContainer, glyph.GetGlyphIndex(), key, master))
        setPosition(*slot, 0, 0);
    glyph.AnchorSelection().Clear();
    anchorsChanged(glyph);
}

void TTrueTypeFontManager::AddAnchorAgain(QIODevice &aStream)
{
    TFontMaster *master = nullptr;
    TGlyphContainer &glyph = readAnchorLayerHeader(aStream, master);
    const TAnchorKey key = readKey(aStream);
    const qint32 x = fdt::ReadInteger(aStream);
    const qint32 y = fdt::ReadInteger(aStream);
    const auto calculated = TGlyphOpenTypeType(fdt::ReadByte(aStream));
    QBuffer &item =
        addItem(&TTrueTypeFontManager::RemoveAddedAnchor);
    WriteHeaderAnchorLayer(item, glyph, master);
    writeKey(item, key);
    fdt::WriteByte(item, quint8(glyph.fOTTypeCalc));
    // The recorded type is put back as it was, without working it out again from the mark flag.
    glyph.fOTTypeCalc = calculated;
    // The anchor was deleted or emptied by the undo, so it is forced into being instead of looked
    // up.
    setPosition(*forceAnchor(*fFontContainer, glyph.GetGlyphIndex(), key, master), x, y);
    selectOnly(glyph, key);
    anchorsChanged(glyph);
}

void TTrueTypeFontManager::ModifyAnchor(TGlyphContainer &aGlyph, TFontMaster *aFontMaster, int aAnchorClassIndex,
                                        bool aMark, int aComponentIndex, int aX, int aY)
{
    const TAnchorKey key{aAnchorClassIndex, aMark, aComponentIndex};
    UndoBeginUpdateGlyphMaster(aGlyph, aFontMaster, QStringLiteral("Modify Anchor"));
    endStepAfter([&] {
        TOTGPOSAnchor *anchor = findAnchor(*fFontContainer, aGlyph.GetGlyphIndex(), key, aFontMaster);
        // Without a valid anchor the step gets no record and nothing changes.
        if (!IsValidAnchor(anchor))
            return;
        QBuffer &item = addItem(&TTrueTypeFontManager::RestoreAnchorPosition);
        WriteHeaderAnchorLayer(item, aGlyph, aFontMaster);
        writeKey(item, key);
        // The old position is written before setPosition overwrites it.
        fdt::WriteInteger(item, anchor->XCoord());
        fdt::WriteInteger(item, anchor->YCoord());
        setPosition(*anchor, aX, aY);
        anchorsChanged(aGlyph);
    });
}

// Its own counterpart: it records the current position and then sets the stored one. For an anchor
// moved from (10, 20) to (50, 60), undo reads (10, 20) and records (50, 60), and redo does the
// reverse.
void TTrueTypeFontManager::RestoreAnchorPosition(QIODevice &aStream)
{
    TFontMaster *master = nullptr;
    TGlyphContainer &glyph = readAnchorLayerHeader(aStream, master);
    const TAnchorKey key = readKey(aStream);
    const qint32 x = fdt::ReadInteger(aStream);
    const qint32 y = fdt::ReadInteger(aStream);
    glyph.AnchorSelection().Clear();
    TOTGPOSAnchor *anchor = findAnchor(*fFontContainer, glyph.GetGlyphIndex(), key, master);
    // Unlike ModifyAnchor this raises, because a record without its anchor means that the history
    // no longer fits the font.
    if (!IsValidAnchor(anchor))
        RaiseArgumentOutOfRange();
    selectOnly(glyph, key);
    QBuffer &item =
        addItem(&TTrueTypeFontManager::RestoreAnchorPosition);
    WriteHeaderAnchorLayer(item, glyph, master);
    writeKey(item, key);
    fdt::WriteInteger(item, anchor->XCoord());
    fdt::WriteInteger(item, anchor->YCoord());
    setPosition(*anchor, x, y);
    anchorsChanged(glyph);
}

// Deletes the selected anchors of one master. Answers false only when the user declines; an empty
// selection still answers true and records a step.
bool TTrueTypeFontManager::DeleteAnchors(TGlyphContainer &aGlyph, TFontMaster *aFontMaster)
{
    TOpenTypeFeatureSet &set = fFontContainer->GetFeatureSet();
    // Brings the counts behind RefCount up to date; without it the question below would rest on
    // old numbers.
    set.CountAnchorReferences();
    int used = 0;
    for (const TAnchorSelectionItem &item : aGlyph.AnchorSelection().List()) {
        const TOTGPOSAnchor *anchor = findAnchor(*fFontContainer, aGlyph.GetGlyphIndex(), keyOf(item), aFontMaster);
        // Counts anchors in use, not their references; one is enough for the question.
        if (IsValidAnchor(anchor) && anchor->RefCount() > 0)
            ++used;
    }
    if (used >= 1 && !ConfirmDeleteAnchor())
        return false;
    UndoBeginUpdateGlyphMaster(aGlyph, aFontMaster, QStringLiteral("Delete Anchors"));
    endStepAfter([&] {
        // Runs before the record is made, so that the selection written is the validated one.
        set.Anchors().ValidateSelection(aGlyph.GetGlyphIndex(), aGlyph.AnchorSelection(), aFontMaster);
        recordDeletedAnchors(aGlyph, aFontMaster);
    });
    return true;
}

// Deletes the selected anchors and records how to recreate them, for the first deletion and for
// redo alike. The record holds the header, the selection, one position per anchor and then one
// place per anchor; RecreateDeletedAnchors reads it in exactly this order.
void TTrueTypeFontManager::recordDeletedAnchors(TGlyphContainer &aGlyph, TFontMaster *aMaster)
{
    // A copy, so that the loops below do not depend on the glyph's own selection, which is cleared
    // at the end.
    const TAnchorSelection selection = [&] {
        TAnchorSelection copy;
        copy.Assign(aGlyph.AnchorSelection());
        return copy;
    }();
    QBuffer &item =
        addItem(&TTrueTypeFontManager::RecreateDeletedAnchors);
    WriteHeaderAnchorLayer(item, aGlyph, aMaster);
    selection.SaveToStream(item);
    TGlyphAnchors &anchors = anchorsOf(*fFontContainer);
    // Taken before the loop, since each deletion can drop a set or the container and shift the
    // ones behind it.
    const QList<TAnchorPlace> places = placesOf(anchors, aGlyph.GetGlyphIndex(), selection);
    for (const TAnchorSelectionItem &selected : selection.List()) {
        const TAnchorKey key = keyOf(selected);
        const TOTGPOSAnchor *anchor = findAnchor(*fFontContainer, aGlyph.GetGlyphIndex(), key, aMaster);
        // A selected anchor that is not found still writes 0, 0, as the reader expects one pair
        // per selected anchor.
        fdt::WriteInteger(item, anchor ? anchor->XCoord() : 0);
        fdt::WriteInteger(item, anchor ? anchor->YCoord() : 0);
        anchors.DeleteAnchor(aGlyph.GetGlyphIndex(), anchors.AnchorClassById(key.fClassId), key.fMark,
                             key.fComponent, aMaster);
    }
    // A second pass after all the positions; writing places and positions in turn would break the
    // reader.
    for (const TAnchorPlace &place : places) {
        fdt::WriteInteger(item, place.fContainer);
        fdt::WriteInteger(item, place.fSet);
    }
    aGlyph.AnchorSelection().Clear();
    anchorsChanged(aGlyph);
}

void TTrueTypeFontManager::RecreateDeletedAnchors(QIODevice &aStream)
{
    TFontMaster *master = nullptr;
    TGlyphContainer &glyph = readAnchorLayerHeader(aStream, master);
    TAnchorSelection selection;
    selection.LoadFromStream(aStream);
    // The redo record needs no positions: by the time it runs, recordDeletedAnchors reads them
    // from the store again.
    QBuffer &item =
        addItem(&TTrueTypeFontManager::DeleteAnchorsAgain);
    WriteHeaderAnchorLayer(item, glyph, master);
    selection.SaveToStream(item);
    glyph.AnchorSelection().Assign(selection);
    for (const TAnchorSelectionItem &selected : selection.List()) {
        const qint32 x = fdt::ReadInteger(aStream);
        const qint32 y = fdt::ReadInteger(aStream);
        // Recreated in selection order, so new sets may stand in the wrong place until
        // restorePlaces runs.
        setPosition(*forceAnchor(*fFontContainer, glyph.GetGlyphIndex(), keyOf(selected), master), x, y);
    }
    QList<TAnchorPlace> places;
    for (qsizetype i = 0; i < selection.Count(); ++i) {
        TAnchorPlace place;
        // Places carry no key in the stream; the selection at the same index supplies it.
        place.fKey = keyOf(selection.Items(int(i)));
        place.fContainer = fdt::ReadInteger(aStream);
        place.fSet = fdt::ReadInteger(aStream);
        places << place;
    }
    // Must wait until all anchors exist, because a set can only be moved once it is there again.
    restorePlaces(anchorsOf(*fFontContainer), glyph.GetGlyphIndex(), places);
    anchorsChanged(glyph);
}

void TTrueTypeFontManager::DeleteAnchorsAgain(QIODevice &aStream)
{
    TFontMaster *master = nullptr;
    TGlyphContainer &glyph = readAnchorLayerHeader(aStream, master);
    TAnchorSelection selection;
    selection.LoadFromStream(aStream);
    // recordDeletedAnchors works on the glyph's selection, so the recorded one has to be put back
    // first. The question is not asked again on redo.
    glyph.AnchorSelection().Assign(selection);
    recordDeletedAnchors(glyph, master);
}

bool TTrueTypeFontManager::ConfirmDeleteAnchor()
{
    TAppSettings &settings = UI().Settings();
    if (!settings.WarnBeforeAnchorDelete)
        return true;
    bool dontShowAgain = false;
    const TMsgDlgBtn answer =
        UI().ShowWideWarning(SnippetText(SConfirmDeleteAnchorsCaption), SnippetText(SConfirmDeleteAnchorsMessage),
                             {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, dontShowAgain);
    // Leaves before the setting is touched: a "No" with the box ticked must not turn later
    // deletions into silent ones.
    if (answer != TMsgDlgBtn::mbYes)
        return false;
    settings.WarnBeforeAnchorDelete = !dontShowAgain;
    return true;
}

void TTrueTypeFontManager::LayerMoveAnchors(TGlyphContainer &aGlyph, TBaseLayer *aLayer, int aDiffX, int aDiffY)
{
    // Anchors belong to masters; for any other layer no undo step is opened.
    if (!aLayer || !aLayer->IsMaster())
        return;
    TFontMaster *master = aLayer->AsMaster();
    UndoBeginUpdateGlyphMaster(aGlyph, master, QStringLiteral("Move Anchors"));
    endStepAfter([&] { moveSelectedAnchors(aGlyph, master, aDiffX, aDiffY); });
}

// Serves the move itself as well as its undo and redo. The record keeps the distance and not the
// positions, together with the selection it applied to.
void TTrueTypeFontManager::moveSelectedAnchors(TGlyphContainer &aGlyph, TFontMaster *aMaster, int aDiffX, int aDiffY)
{
    QBuffer &item =
        addItem(&TTrueTypeFontManager::RestoreAnchorMove);
    WriteHeaderAnchorLayer(item, aGlyph, aMaster);
    aGlyph.AnchorSelection().SaveToStream(item);
    fdt::WriteInteger(item, aDiffX);
    fdt::WriteInteger(item, aDiffY);
    for (const TAnchorSelectionItem &selected : aGlyph.AnchorSelection().List()) {
        TOTGPOSAnchor *anchor = findAnchor(*fFontContainer, aGlyph.GetGlyphIndex(), keyOf(selected), aMaster);
        // Anchors attached automatically stay where they are, in undo too, as undo comes through
        // this same test.
        if (IsValidAnchor(anchor) && !anchor->AutoAttach())
            anchor->Move(aDiffX, aDiffY);
    }
    anchorsChanged(aGlyph);
}

void TTrueTypeFontManager::RestoreAnchorMove(QIODevice &aStream)
{
    TFontMaster *master = nullptr;
    TGlyphContainer &glyph = readAnchorLayerHeader(aStream, master);
    TAnchorSelection selection;
    selection.LoadFromStream(aStream);
    const qint32 diffX = fdt::ReadInteger(aStream);
    const qint32 diffY = fdt::ReadInteger(aStream);
    glyph.AnchorSelection().Assign(selection);
    // The reversed move records itself: undoing (5, -3) applies and stores (-5, 3), which redo
    // turns back into (5, -3).
    moveSelectedAnchors(glyph, master, -diffX, -diffY);
}

void TTrueTypeFontManager::ShowAddAnchor(TGlyphContainer &aGlyph, TBaseLayer *aLayer, int aX, int aY)
{
    if (!aLayer || !aLayer->IsMaster())
        return;
    TFontMaster *master = aLayer->AsMaster();
    TAddAnchorResult result;
    // A cancelled dialog leaves anchors, history and the anchor display as they were.
    if (!UI().AddAnchor(fFontContainer->GetFeatureSet(), aGlyph, aX, aY, *master, result))
        return;
    // Takes the position from the dialog's result, as the user may have changed the one passed in.
    AddAnchor(aGlyph, master, result.fAnchorClass, result.fMark, result.fComponentIndex, result.fX, result.fY);
    // A controller made without a project file has no anchor display.
    if (auto *project = dynamic_cast<TVeltraneProject *>(&Project()))
        project->Anchors().SetVisible(true);
}

void TTrueTypeFontManager::EditAnchor(TGlyphContainer &aGlyph, TFontMaster *aFontMaster, int aAnchorClassIndex,
                                      bool aMark, int aComponentIndex, int aX, int aY)
{
    // Copies that the dialog edits in place; they reach ModifyAnchor only when it is accepted.
    int x = aX, y = aY;
    if (!UI().EditAnchor(x, y))
        return;
    ModifyAnchor(aGlyph, aFontMaster, aAnchorClassIndex, aMark, aComponentIndex, x, y);
}

} // namespace vt
