/*
 * Converts the curve type of contours and keeps the outlines from before the change, since a
 * conversion within a tolerance cannot be computed backwards. Work on one layer records and
 * restores that layer alone, while work on a whole glyph handles the outlines of all its layers as
 * one block. In both forms the current state is written out before the stored one is loaded over
 * it, so each undo leaves a record that can be replayed in the other direction.
 */
#include "document/ActionOutlineConvertCurves.h"

#include "document/ActionFields.h"
#include "document/GlyphContainer.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QBuffer>

namespace vt {

namespace {

constexpr double kTolerance = 0.5;
constexpr int kSnapshotVersion = 10;

// The layers' outlines form ends where its stream ends, so it travels in a
// memory block among the other glyphs' records.
void saveOutlines(const TGlyphLayers &aLayers, QIODevice &aStream)
{
    QBuffer block;
    block.open(QIODevice::WriteOnly);
    aLayers.OutlinesSaveToStream(block);
    fdt::WriteMemoryStream(aStream, block.data());
}

// The buffer holds this glyph's block alone, so the loader meets the end of its stream there and
// does not run on into the next glyph's record.
void loadOutlines(TGlyphLayers &aLayers, QIODevice &aStream)
{
    QByteArray bytes;
    fdt::ReadMemoryStream(aStream, bytes);
    QBuffer block(&bytes);
    block.open(QIODevice::ReadOnly);
    aLayers.OutlinesLoadFromStream(block);
}

} // namespace

QString TActionOutlineConvertCurves::GetName() const
{
    if (fConvertTo == bcQuadraticTTF)
        return QStringLiteral("Curves to Quadratic");
    if (fConvertTo == bcCubicCFF)
        return QStringLiteral("Curves to Cubic");
    return QStringLiteral("Curves");
}

void TActionOutlineConvertCurves::DescribeFields(TActionFields &aFields)
{
    aFields.BindEnum(QStringLiteral("fConvertTo"), fConvertTo,
                     {QStringLiteral("bcQuadraticTTF"), QStringLiteral("bcCubicCFF")});
}

void TActionOutlineConvertCurves::PrepareGlyph(TGlyphContainer &aGlyph)
{
    // Every layer is told, with or without contours, because the glyph form may convert any of
    // them.
    TGlyphLayers &layers = aGlyph.Layers();
    for (int i = 0; i < layers.Count(); ++i)
        layers.Items(i)->DoStateChange({lsRemoveHinting}, {});
}

void TActionOutlineConvertCurves::PrepareLayer(TGlyphLayerMaster &aLayer)
{
    aLayer.DoStateChange({lsRemoveHinting}, {});
}

bool TActionOutlineConvertCurves::IncludeLayer(TGlyphLayerMaster &aLayer)
{
    return aLayer.Outline()->HasContours();
}

bool TActionOutlineConvertCurves::PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream)
{
    TGlyphLayers &layers = aGlyph.Layers();
    // Must come before the conversion, as this is the sole copy of the old outlines.
    saveOutlines(layers, aStream);
    // With all layers as the target, the conversion is given the element selection; otherwise it
    // takes no selection and works within the tolerance of 0.5.
    if (fTarget == stAllLayers)
        layers.KeepCompatibleCurves(fElementSelection, fConvertTo);
    else
        layers.ForceCompatibleCurves(fConvertTo, kTolerance);
    // Quadratic and cubic curves use different numbers of control points, so point indexes
    // selected before the conversion may name other points after it.
    for (int i = 0; i < layers.Count(); ++i)
        layers.Items(i)->Selection().ClearPointSelection();
    return true;
}

void TActionOutlineConvertCurves::PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream)
{
    // The outline goes first and the selection second; UndoLayer reads them in this order.
    aLayer.SaveOutlineToStream(aStream);
    fElementSelection.SaveToStream(aStream);
    TOutlineElements &elements = aLayer.Outline()->Elements();
    for (int i = 0; i < fElementSelection.Count(); ++i)
        if (elements.ValidIndex(fElementSelection.Items(i)))
            elements.Items(fElementSelection.Items(i))->SetBezierCurve(fConvertTo, kTolerance);
    elements.Changed();
    aLayer.Outline()->Changed();
    aLayer.Selection().ClearPointSelection();
}

void TActionOutlineConvertCurves::UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut)
{
    TGlyphLayers &layers = aGlyph.Layers();
    saveOutlines(layers, aOut);
    loadOutlines(layers, aIn);
}

void TActionOutlineConvertCurves::UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
{
    aLayer.SaveOutlineToStream(aOut);
    aLayer.LoadOutlineFromStream(aIn, kSnapshotVersion);
    aLayer.Outline()->Changed();
    // Conversion goes element by element, so the same element selection serves both directions and
    // is copied through unchanged.
    TElementSelection stored;
    stored.LoadFromStream(aIn);
    stored.SaveToStream(aOut);
    aLayer.Selection().ElementSelection().Assign(stored);
}

} // namespace vt
