// The stream forms of a glyph's layers: the project form, the outlines-only
// form, the undo record of layers whose masters are about to be deleted, and
// the universal form that carries layers between fonts by design-space
// location.
#include "model/outlines/layers/GlyphLayers.h"

#include "model/outlines/layers/LayeredGlyph.h"
#include "model/variations/DSLocation.h"
#include "model/variations/FontMasters.h"
#include "model/variations/StreamCounts.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <vector>

namespace vt {

namespace {

constexpr int kUndoRecordVersion = 10;
constexpr quint32 kOutlinesOnlyVersion = 10;

// Smallest project layer record: tag (6 bytes) and a master number.
constexpr qint64 kMinLayerBytes = 10;

} // namespace

void TGlyphLayers::SaveToStreamVX14(QIODevice &aStream) const
{
    fdt::WriteInteger(aStream, Count());
    eachLayer([&](TGlyphLayerMaster &l) {
        fdt::WriteInteger(aStream, l.GetBaseLayer()->ItemIndex());
        l.SaveToStreamVX14(aStream);
    });
}

void TGlyphLayers::LoadGlyphFromStreamVX14(QIODevice &aStream, int aVersion)
{
    Clear();
    TFontMasters &masters = Font()->FontMasters();
    const qint32 count = ReadCheckedCount(aStream, kMinLayerBytes);
    for (qint32 i = 0; i < count; ++i) {
        TFontMaster *master = masters.Items(fdt::ReadInteger(aStream));
        AddMaster(master)->LoadFromStreamVX14(aStream, aVersion);
    }
    InvalidateCompatibility();
    InvalidateInstance();
}

void TGlyphLayers::OutlinesSaveToStream(QIODevice &aStream) const
{
    eachLayer([&](TGlyphLayerMaster &l) { l.Outline()->PreciseSaveToStreamEx(aStream); });
}

void TGlyphLayers::OutlinesLoadFromStream(QIODevice &aStream)
{
    // The form has no count: it matches only when every layer finds its
    // outline and the stream ends with the last one. Anything else would fill
    // or empty layers silently, so nothing is assigned then.
    std::vector<std::unique_ptr<TOutlineBase>> outlines;
    for (int i = 0; i < Count(); ++i) {
        if (aStream.atEnd())
            throw EStreamReadError(QStringLiteral("The outline stream holds fewer outlines than the glyph has layers"));
        auto outline = std::make_unique<TOutlineBase>(Items(i));
        outline->PreciseLoadFromStreamEx(aStream, kOutlinesOnlyVersion);
        outlines.push_back(std::move(outline));
    }
    if (!aStream.atEnd())
        throw EStreamReadError(QStringLiteral("The outline stream holds more outlines than the glyph has layers"));
    for (int i = 0; i < Count(); ++i) {
        TGlyphLayerMaster *layer = Items(i);
        layer->Outline()->CopyFromEx(*outlines[std::size_t(i)]);
        layer->Outline()->Changed();
        layer->ClearSelections();
    }
}

void TGlyphLayers::SaveToUndoStreamMasters(QIODevice &aStream) const
{
    const qint64 countPosition = aStream.pos();
    fdt::WriteInteger(aStream, 0);
    qint32 count = 0;
    for (int i = 0; i < Count(); ++i) {
        TGlyphLayerMaster *layer = Items(i);
        if (!layer->Master() || !layer->Master()->MarkedForDeletion())
            continue;
        fdt::WriteInteger(aStream, i);
        fdt::WriteInteger(aStream, layer->Master()->ItemIndex());
        layer->SaveToStreamVX14(aStream);
        ++count;
    }
    PatchInteger(aStream, countPosition, count);
}

void TGlyphLayers::LoadFromUndoStreamMasters(QIODevice &aStream)
{
    TFontMasters &masters = Font()->FontMasters();
    const qint32 count = ReadCheckedCount(aStream, kMinLayerBytes + 4);
    for (qint32 i = 0; i < count; ++i) {
        const qint32 position = fdt::ReadInteger(aStream);
        auto layer = newLayer(masters.Items(fdt::ReadInteger(aStream)));
        layer->LoadFromStreamVX14(aStream, kUndoRecordVersion);
        Insert(position, std::move(layer));
    }
    Changed();
    InvalidateInstance();
}

void TGlyphLayers::SaveToUniversalStream(QIODevice &aStream) const
{
    const qint64 start = aStream.pos();
    QList<qint32> offsets(Count(), 0);
    fdt::WriteInteger(aStream, Count());
    for (qint32 o : offsets)
        fdt::WriteInteger(aStream, o);
    const TVariationAxes &axes = Font()->VariationAxes();
    for (int i = 0; i < Count(); ++i) {
        offsets[i] = qint32(aStream.pos() - start);
        TDSLocation location;
        axes.SetLocation(location, *Items(i)->GetBaseLayer());
        location.SaveToStream(aStream);
        Items(i)->SaveToUniversalStream(aStream);
    }
    const qint64 end = aStream.pos();
    aStream.seek(start + 4);
    for (qint32 o : offsets)
        fdt::WriteInteger(aStream, o);
    aStream.seek(end);
}

void TGlyphLayers::LoadFromUniversalStream(QIODevice &aStream, bool aSameFont, double aScale,
                                           TGlyphPropertyFlags aGlyphPropertyFlags,
                                           TMetricsPropertyFlags aMetricsPropertyFlags)
{
    const qint64 start = aStream.pos();
    const qint32 count = ReadCheckedCount(aStream, 4);
    QList<qint32> offsets;
    for (qint32 i = 0; i < count; ++i)
        offsets.append(fdt::ReadInteger(aStream));
    const bool withOutline = aGlyphPropertyFlags.Contains(gpOutline);
    TFontMasters &masters = Font()->FontMasters();
    // lsCustom marks the layers the data reaches; a mark left from before
    // (the hinting evaluation uses it too) must not keep a layer alive.
    eachLayer([](TGlyphLayerMaster &l) { l.DoStateChange({}, {lsCustom}); });
    for (qint32 offset : offsets) {
        if (offset < 0 || start + offset > aStream.size() || !aStream.seek(start + offset))
            throw EStreamReadError(QStringLiteral("Stream read error"));
        TDSLocation location;
        location.LoadFromStream(aStream);
        TFontMaster *master = masters.ForceByLocation(location, true);
        TGlyphLayerMaster *layer = withOutline ? ForceMaster(master, false) : FindByMaster(master);
        if (!layer)
            continue;
        layer->DoStateChange({lsCustom}, {});
        layer->LoadFromUniversalStream(aStream, aSameFont, aScale, aGlyphPropertyFlags, aMetricsPropertyFlags);
    }
    if (!withOutline)
        return;
    // The pasted glyph has no layer for a master the data does not know.
    for (int i = Count() - 1; i >= 0; --i)
        if (!Items(i)->States().Contains(lsCustom))
            Delete(i);
    Changed();
    InvalidateInstance();
}

} // namespace vt
