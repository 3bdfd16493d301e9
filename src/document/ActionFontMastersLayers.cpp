/*
 * Runs four per-glyph edits of master layers and writes, for each glyph, the record that reverses
 * the edit. Records name a master by its index in the font's list, and undo and redo look that
 * index up again, throwing a stream read error when it is not valid. For interpolating, adding and
 * deleting, undo restores what was recorded and leaves redo just enough to run the edit again.
 * Making layers compatible stores the whole glyph instead. Reads must follow the exact order of
 * the writes.
 */
#include "document/ActionFontMastersLayers.h"

#include "document/ActionFields.h"
#include "document/FontContainer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.streams.h"

namespace vt {

namespace {

// The version the layer and glyph forms are read back with.
constexpr int kLayerStreamVersion = 10;

// Turns an index read from a record into a master. An index outside the list, such as 3 in a font
// with three masters, raises the stream error, so callers need no range check of their own.
TFontMaster *masterAt(TFontContainer &aFont, int aIndex)
{
    TFontMasters &masters = aFont.FontMasters();
    if (!masters.ValidIndex(aIndex))
        throw EStreamReadError(QStringLiteral("Stream read error"));
    return masters.Items(aIndex);
}

// Gives null when there is no instance, when it has no layer, or when its layer is not a master.
TFontMaster *shownMaster(const TBaseLayerInstance *aInstance)
{
    TBaseLayer *layer = aInstance ? aInstance->Layer() : nullptr;
    return layer && layer->IsMaster() ? layer->AsMaster() : nullptr;
}

void clearMainSelection(TGlyphContainer &aGlyph)
{
    if (TGlyphLayerMaster *main = aGlyph.Layers().DefaultMaster())
        main->Selection().ClearSelections();
}

} // namespace

// --- TActionFontMastersInterpolate ---

void TActionFontMastersInterpolate::interpolate(TGlyphContainer &aGlyph, TFontMaster *aMaster, QIODevice &aStream)
{
    // The old layer has to be written before Reinterpolate replaces it. The flag tells undo
    // whether layer data follows; without a layer the record ends there.
    fdt::WriteInteger(aStream, fFontContainer->FontMasters().IndexOf(aMaster));
    TGlyphLayerMaster *layer = aGlyph.Layers().FindByMaster(aMaster);
    fdt::WriteBoolean(aStream, layer != nullptr);
    if (layer)
        layer->SaveToStreamVX14(aStream);
    aGlyph.Layers().Reinterpolate(aMaster);
}

bool TActionFontMastersInterpolate::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    TFontMaster *master = shownMaster(fSelectedLayerInstance);
    if (!master) {
        // An instance is shown: nothing to interpolate, and nothing to undo.
        fdt::WriteInteger(aStream, -1);
        return true;
    }
    interpolate(aGlyph, master, aStream);
    return true;
}

// Apart from the -1 case, aOut gets just the master index, because redo computes the layer again
// instead of reloading it.
void TActionFontMastersInterpolate::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    const qint32 index = fdt::ReadInteger(aIn);
    if (index == -1) {
        fdt::WriteInteger(aOut, -1);
        return;
    }
    TFontMaster *master = masterAt(*fFontContainer, index);
    fdt::WriteInteger(aOut, index);
    // False means the glyph had no layer for this master, so undo removes the one that
    // interpolation made.
    if (!fdt::ReadBoolean(aIn)) {
        aGlyph.Layers().DeleteMaster(master);
        fFontContainer->MastersChanged();
        return;
    }
    TGlyphLayerMaster *layer = aGlyph.Layers().FindByMaster(master);
    if (!layer)
        throw EStreamReadError(QStringLiteral("Stream read error"));
    layer->LoadFromStreamVX14(aIn, kLayerStreamVersion);
}

// Interpolates afresh, which also writes a full undo record to aOut.
void TActionFontMastersInterpolate::RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    const qint32 index = fdt::ReadInteger(aIn);
    if (index == -1) {
        fdt::WriteInteger(aOut, -1);
        return;
    }
    interpolate(aGlyph, masterAt(*fFontContainer, index), aOut);
}

// --- TActionFontMastersAddLayer ---

void TActionFontMastersAddLayer::DescribeFields(TActionFields &aFields)
{
    aFields.Add(QStringLiteral("fFontMaster"), [this](const QString &aText) {
        bool ok = false;
        const int index = aText.toInt(&ok);
        if (!ok || !fFontContainer->FontMasters().ValidIndex(index))
            TActionFields::RaiseInvalid(QStringLiteral("fFontMaster"), aText);
        fFontMaster = fFontContainer->FontMasters().Items(index);
    });
}

// Leaves out glyphs that already have the layer. Undo deletes the layer without saving it, so
// including such a glyph would lose its own outline. With no master set, no glyph is included.
bool TActionFontMastersAddLayer::IncludeGlyph(TGlyphContainer &aGlyph)
{
    return fFontMaster && !aGlyph.Layers().FindByMaster(fFontMaster);
}

bool TActionFontMastersAddLayer::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    fdt::WriteInteger(aStream, fFontContainer->FontMasters().IndexOf(fFontMaster));
    aGlyph.Layers().ForceMaster(fFontMaster, true);
    return true;
}

void TActionFontMastersAddLayer::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    const qint32 index = fdt::ReadInteger(aIn);
    TFontMaster *master = masterAt(*fFontContainer, index);
    fdt::WriteInteger(aOut, index);
    aGlyph.Layers().DeleteMaster(master);
    fFontContainer->MastersChanged();
}

void TActionFontMastersAddLayer::RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    const qint32 index = fdt::ReadInteger(aIn);
    TFontMaster *master = masterAt(*fFontContainer, index);
    fdt::WriteInteger(aOut, index);
    aGlyph.Layers().ForceMaster(master, true);
}

// --- TActionFontMastersDeleteLayer ---

bool TActionFontMastersDeleteLayer::IncludeGlyph(TGlyphContainer &aGlyph)
{
    TBaseLayer *shown = fSelectedLayerInstance ? fSelectedLayerInstance->Layer() : nullptr;
    return shown && aGlyph.Layers().FindByLayer(shown);
}

// Shared by perform and redo. Everything undo needs, the mask included, is written while the layer
// still exists, so the writes must stay ahead of Delete.
void TActionFontMastersDeleteLayer::deleteLayer(TGlyphContainer &aGlyph, int aPosition, QIODevice &aStream)
{
    TGlyphLayers &layers = aGlyph.Layers();
    if (!layers.ValidIndex(aPosition))
        throw EStreamReadError(QStringLiteral("Stream read error"));
    TGlyphLayerMaster *layer = layers.Items(aPosition);
    fdt::WriteInteger(aStream, fFontContainer->FontMasters().IndexOf(layer->Master()));
    fdt::WriteInteger(aStream, aPosition);
    layer->SaveToStreamVX14(aStream);
    layer->SaveMaskToStream(aStream);
    layers.Delete(aPosition);
    layers.Changed();
    fFontContainer->MastersChanged();
}

bool TActionFontMastersDeleteLayer::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    deleteLayer(aGlyph, aGlyph.Layers().IndexByLayer(fSelectedLayerInstance->Layer()), aStream);
    return true;
}

void TActionFontMastersDeleteLayer::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    TFontMaster *master = masterAt(*fFontContainer, fdt::ReadInteger(aIn));
    const qint32 position = fdt::ReadInteger(aIn);
    TGlyphLayers &layers = aGlyph.Layers();
    // Count itself is allowed because the layer is added before it is moved: with two layers left,
    // position 2 is the end once there are three.
    if (position < 0 || position > layers.Count())
        throw EStreamReadError(QStringLiteral("Stream read error"));
    fdt::WriteInteger(aOut, position);
    TGlyphLayerMaster *layer = layers.AddMaster(master);
    layer->LoadFromStreamVX14(aIn, kLayerStreamVersion);
    layer->LoadMaskFromStream(aIn);
    // The restored layer is taken to be the last one. If position 1 of three was deleted, it comes
    // back at 2 and moves to 1.
    layers.Move(layers.Count() - 1, position);
    layers.Changed();
    fFontContainer->MastersChanged();
}

void TActionFontMastersDeleteLayer::RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    deleteLayer(aGlyph, fdt::ReadInteger(aIn), aOut);
}

// --- TActionFontMastersMakeCompatible ---

bool TActionFontMastersMakeCompatible::IncludeGlyph(TGlyphContainer &aGlyph)
{
    return aGlyph.Layers().AllowMakeCompatible();
}

bool TActionFontMastersMakeCompatible::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    // The whole glyph is saved first, since the loop below may alter every layer but the default
    // master's, which serves as the model.
    aGlyph.SaveGlyphToStreamVX14(aStream);
    TGlyphLayers &layers = aGlyph.Layers();
    TGlyphLayerMaster *main = layers.DefaultMaster();
    for (int i = 0; i < layers.Count(); ++i)
        if (layers.Items(i) != main)
            layers.Items(i)->MakeCompatible(main);
    clearMainSelection(aGlyph);
    return true;
}

// Swaps the glyph with the record: the present state goes to aOut before loading overwrites it, in
// the same form PerformGlyph wrote.
void TActionFontMastersMakeCompatible::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    aGlyph.SaveGlyphToStreamVX14(aOut);
    aGlyph.LoadGlyphFromStreamVX14(aIn, kLayerStreamVersion);
    clearMainSelection(aGlyph);
}

} // namespace vt
