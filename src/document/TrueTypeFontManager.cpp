/*
 * Holds the font, the project and the undo recorder together and gives editing code its undo
 * bracket. A step opens with UndoBeginUpdate, which starts a container update and then the
 * recorder's step, and must be closed by UndoEndUpdate, which ends them in reverse. In between,
 * each change to hinting adds a record: a header naming glyph and master, any data needed, and a
 * callback that replays it and records its opposite. Undo and redo run those callbacks inside one
 * container update.
 */
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "document/ProjectHolder.h"
#include "framework/utils.exceptionhandler.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

// A function-local static, so the hook exists from its first use on, whatever the order of static
// initialisation. It starts empty and is shared by all managers.
std::function<void()> &beepHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void TTrueTypeFontManager::SetBeepHook(std::function<void()> aHook)
{
    beepHook() = std::move(aHook);
}

void TTrueTypeFontManager::Beep()
{
    // Without a hook, or after an empty one was set, a beep does nothing; calling an empty
    // std::function would throw.
    if (beepHook())
        beepHook()();
}

TTrueTypeFontManager::TTrueTypeFontManager() : TTrueTypeFontManager(std::make_unique<TProjectHolder>()) {}

// Takes ownership of the project, which must not be null because the body uses it at once.
TTrueTypeFontManager::TTrueTypeFontManager(std::unique_ptr<TProjectHolder> aProject)
    : fProject(std::move(aProject)),
      fFontContainer(std::make_unique<TFontContainer>()),
      fDefaultUI(std::make_unique<TScriptedDocumentUI>()),
      fUndoRedoRepeat(std::make_unique<TkvcUndoRedoRepeatStreamer>()),
      fSelectedLayerInstance(std::make_unique<TBaseLayerInstance>()),
      fSelectedGlyphList(std::make_unique<TSelectedGlyphList>())
{
    // The project gets a plain pointer to the container and a callback that captures this manager,
    // so it must not outlive either of them.
    fProject->SetFontContainer(fFontContainer.get());
    fProject->SetOnNameChange([this](TProjectHolder *, const QString &aName) { SetFilename(aName); });
}

void TTrueTypeFontManager::SetFilename(const QString &aFileName)
{
    // An unchanged name stops here, so the listener hears of real changes only. The new name is
    // stored before the call, so a listener that sets the same name again does not loop.
    if (aFileName == fFileName)
        return;
    fFileName = aFileName;
    if (fUpdateFileName)
        fUpdateFileName(aFileName);
}

TTrueTypeFontManager::~TTrueTypeFontManager()
{
    // The project goes first because it holds a plain pointer to the container, which is released
    // next.
    fProject.reset();
    fFontContainer.reset();
    fUndoRedoRepeat.reset();
    fSelectedLayerInstance.reset();
    fSelectedGlyphList.reset();
}

TFontMaster *TTrueTypeFontManager::ShownMaster() const
{
    TBaseLayer *layer = fSelectedLayerInstance->Layer();
    return layer && layer->IsMaster() ? layer->AsMaster() : nullptr;
}

// Gives -1 when no layer is shown or the shown layer is not a master.
int TTrueTypeFontManager::ShownMasterIndex() const
{
    TFontMaster *master = ShownMaster();
    return master ? fFontContainer->FontMasters().IndexOf(master) : -1;
}

// Names the glyph only when the action targets glyphs and exactly one is selected. For glyph 36
// named A and an action called Clear the result is "Glyph 36 (A) - Clear", or "Glyph 36 - Clear"
// if the glyph has no name.
QString TTrueTypeFontManager::StepCaption(const TActionBase &aAction) const
{
    const QString name = aAction.Name();
    if (aAction.Target() != stGlyphs || fSelectedGlyphList->Count() != 1)
        return name;
    const int index = fSelectedGlyphList->Items(0);
    const TGlyphContainer *glyph = fFontContainer->Items(index);
    if (glyph->Name().isEmpty())
        return QStringLiteral("Glyph %1 - %2").arg(index).arg(name);
    // The two texts are filled in by one arg call, so a percent sign with a digit inside the glyph
    // name is not taken for a placeholder.
    return QStringLiteral("Glyph %1 (%2) - %3").arg(index).arg(glyph->Name(), name);
}

void TTrueTypeFontManager::UndoBeginUpdate(const QString &aCaption)
{
    fFontContainer->BeginUpdate();
    TExceptionHandler::StoreInfo(QStringLiteral("TTrueTypeFontManager.UndoBeginUpdate"), aCaption);
    LogInfo(QStringLiteral("TTrueTypeFontManager.UndoBeginUpdate %1").arg(aCaption));
    try {
        fUndoRedoRepeat->UndoBeginUpdate(aCaption);
    } catch (...) {
        // No step was opened: the bracket must not stay open either.
        fFontContainer->EndUpdate();
        // Passed on so that the caller does not go on editing without a step; it must not call
        // UndoEndUpdate then.
        throw;
    }
}

void TTrueTypeFontManager::UndoBeginUpdateAction(const TActionBase &aAction)
{
    UndoBeginUpdate(StepCaption(aAction));
}

void TTrueTypeFontManager::UndoBeginUpdateGlyphMaster(const TGlyphContainer &aGlyph, const TFontMaster *aMaster,
                                                      const QString &aText)
{
    const int index = aGlyph.GetGlyphIndex();
    // The master's name appears only where it tells layers apart: "Glyph 36 - Bold - Move" in a
    // variable font, "Glyph 36 - Move" otherwise.
    if (fFontContainer->IsVariable() && aMaster)
        UndoBeginUpdate(QStringLiteral("Glyph %1 - %2 - %3").arg(index).arg(aMaster->Name(), aText));
    else
        UndoBeginUpdate(QStringLiteral("Glyph %1 - %2").arg(index).arg(aText));
}

void TTrueTypeFontManager::UndoBeginUpdateLayer(TGlyphLayerMaster &aLayer, const QString &aText)
{
    UndoBeginUpdateGlyphMaster(*fFontContainer->Items(aLayer.GlyphIndex()), aLayer.Master(), aText);
    // Runs after the step is open, because removing hinting adds records to it.
    removeHintingOfLayerAndUsers(aLayer);
}

void TTrueTypeFontManager::removeHintingOfLayerAndUsers(TGlyphLayerMaster &aLayer)
{
    removeLayerHinting(aLayer);
    // The glyphs whose default outline places the layer's glyph, directly or
    // through others: a layer placing any of them uses the glyph too.
    QList<const TGlyphContainerLookups *> used{fFontContainer->Items(aLayer.GlyphIndex())};
    // Walks by index because the list grows during the loop. If B places A and C places B, the
    // list goes from A to A, B, C. The contains test keeps out duplicates and ends cycles.
    for (int i = 0; i < used.size(); ++i)
        for (TGlyphContainer *user : fFontContainer->CompositeUsers(used[i]))
            if (TGlyphLayerMaster *main = user->Layers().DefaultMaster();
                main && !used.contains(user) && placesGlyph(*main, used[i]))
                used.append(user);
    QList<TGlyphLayerMaster *> layers;
    for (const TGlyphContainerLookups *glyph : used)
        for (TGlyphContainer *user : fFontContainer->CompositeUsers(glyph)) {
            // Only layers of the same master are affected; a user without one is skipped, as is
            // the edited layer, which was handled first.
            TGlyphLayerMaster *layer = user->Layers().FindByMaster(aLayer.Master());
            if (layer && layer != &aLayer && !layers.contains(layer) && placesGlyph(*layer, glyph))
                layers.append(layer);
        }
    // Sorting by glyph index makes the order of the records independent of the order in which
    // users were found.
    std::sort(layers.begin(), layers.end(), [](const TGlyphLayerMaster *a, const TGlyphLayerMaster *b) {
        return a->GlyphIndex() < b->GlyphIndex();
    });
    for (TGlyphLayerMaster *layer : layers)
        removeLayerHinting(*layer);
}

void TTrueTypeFontManager::removeLayerHinting(TGlyphLayerMaster &aLayer)
{
    // Without hinting there is nothing to restore, so no record is added.
    if (!aLayer.Outline()->HasHintingData())
        return;
    QBuffer &item = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aStream) {
        restoreLayerHinting(aStream);
    });
    WriteHeaderGlyphLayer(item, aLayer);
    // The data must be saved before the next line removes it. It follows the header, the order
    // restoreLayerHinting reads in.
    aLayer.Outline()->SaveHintingDataToStream(item);
    aLayer.Outline()->RemoveHintingData();
}

void TTrueTypeFontManager::restoreLayerHinting(QIODevice &aStream)
{
    // Reading the header also moves the stream on to the hinting data, which is loaded at the end.
    TGlyphLayerMaster &layer = ReadHeaderGlyphLayer(aStream);
    // Its opposite removes the instructions again, recording them as before.
    QBuffer &item = fUndoRedoRepeat->Add([this](TUndoRedoRepeatItem *, QBuffer &aOpposite) {
        removeLayerHinting(ReadHeaderGlyphLayer(aOpposite));
    });
    // The header is enough here, since removal needs no data and saves the hinting again itself.
    WriteHeaderGlyphLayer(item, layer);
    layer.Outline()->LoadHintingDataFromStream(aStream);
}

TGlyphLayerMaster &TTrueTypeFontManager::ReadHeaderGlyphLayer(QIODevice &aStream) const
{
    const qint32 glyph = fdt::ReadInteger(aStream);
    const qint32 master = fdt::ReadInteger(aStream);
    TGlyphLayerMaster *layer =
        fFontContainer->Items(glyph)->Layers().FindByLayer(fFontContainer->FontMasters().Items(master));
    if (!layer)
        RaiseArgumentOutOfRange();
    return *layer;
}

void TTrueTypeFontManager::UndoEndUpdate()
{
    // Cleared before the step is closed, so it is invalid even if closing fails.
    fValidInternalCopyState = false;
    try {
        fUndoRedoRepeat->UndoEndUpdate();
    } catch (...) {
        fFontContainer->EndUpdate();
        throw;
    }
    fFontContainer->EndUpdate();
}

void TTrueTypeFontManager::WriteHeaderGlyphLayer(QIODevice &aStream, const TGlyphLayerMaster &aLayer)
{
    fdt::WriteInteger(aStream, aLayer.GlyphIndex());
    const TFontMaster *master = aLayer.Master();
    const TLayeredFont *font = aLayer.Font();
    // Writes the master as its index in the font, or -1 when the layer has no font or no master.
    fdt::WriteInteger(aStream, font && master ? font->FontMasters().IndexOf(master) : -1);
}

void TTrueTypeFontManager::WriteHeaderAnchorLayer(QIODevice &aStream, const TGlyphContainer &aGlyph,
                                                  const TFontMaster *aMaster) const
{
    fdt::WriteInteger(aStream, aGlyph.GetGlyphIndex());
    fdt::WriteInteger(aStream, fFontContainer->FontMasters().IndexOf(aMaster));
}

void TTrueTypeFontManager::WriteHeaderWord(QIODevice &aStream, quint16 aValue)
{
    fdt::WriteUInt16(aStream, aValue);
}

void TTrueTypeFontManager::replaySteps(int aCount, bool aUndo)
{
    // One update spans all the steps, and it is closed on failure too. An exception ends the loop,
    // leaving the steps already replayed as they are.
    fFontContainer->BeginUpdate();
    try {
        for (int i = 0; i < aCount; ++i) {
            if (aUndo)
                fUndoRedoRepeat->PerformUndo();
            else
                fUndoRedoRepeat->PerformRedo();
        }
    } catch (...) {
        fFontContainer->EndUpdate();
        throw;
    }
    fFontContainer->EndUpdate();
}

void TTrueTypeFontManager::PerformUndo(int aCount)
{
    replaySteps(aCount, true);
}

void TTrueTypeFontManager::PerformRedo(int aCount)
{
    replaySteps(aCount, false);
}

} // namespace vt
