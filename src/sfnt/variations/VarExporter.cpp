/*
 * Turns the font container's axes, instances, glyph layers and masters into the bytes of the STAT,
 * avar, fvar, gvar and MVAR tables. Counts and offsets precede the parts they describe, so where
 * sizes are not known ahead, records go to a side buffer first. STAT lists every axis; avar, fvar
 * and gvar go by the used ones. gvar takes two stages: EncodeGvarGlyphs encodes the glyphs in
 * parallel into fGvarGlyphs, then SaveToStreamGvar matches shared tuples in glyph order and hands
 * the result to WriteGvarBody. fGvarEncoded tells whether the first stage has been done.
 */
#include "sfnt/variations/VarExporter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "framework/threading.parallel.h"
#include "model/outlines/layers/GlyphLayerInterpolator.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/variations/FontMasters.h"
#include "model/variations/ItemVariationStore.h"
#include "model/variations/MetricsInterpolators.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/TupleVariations.h"
#include "model/variations/TupleVariationsEncoding.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QBuffer>

#include <algorithm>
#include <array>
#include <vector>

namespace vt {

namespace {

// Runs up to and including the elided fallback name ID: 4 + 2 + 2 + 4 + 2 + 4 + 2 bytes.
constexpr quint16 kSTATHeaderSize = 20;
constexpr quint16 kSTATDesignAxisSize = 8;
constexpr quint16 kFvarHeaderSize = 16;
constexpr quint16 kFvarAxisSize = 20;
constexpr int kGvarHeaderSize = 20;
constexpr int kMVARHeaderSize = 12;
constexpr int kMVARValueRecordSize = 8;
// Glyphs per task of the gvar encoding: enough work to outweigh handing it out.
constexpr int kGvarBatch = 32;

// The metric tags in the order of a master's integer metrics, which is the
// delta order of a font-metrics header.
const std::array<const char *, TFontMetricsHeader::kMetricCount> kMVARTags = {
    "hasc", "hdsc", "hlgp", "hcla", "hcld", "vasc", "vdsc", "vlgp", "hcrs", "hcrn", "hcof", "vcrs", "vcrn",
    "vcof", "xhgt", "cpht", "sbxs", "sbys", "sbxo", "sbyo", "spxs", "spys", "spxo", "spyo", "strs", "stro",
    "unds", "undo", "gsp0", "gsp1", "gsp2", "gsp3", "gsp4", "gsp5", "gsp6", "gsp7", "gsp8", "gsp9"};

// Visits the axes in container order. The fvar axis records, the avar maps and each instance's
// coordinates all go through here, so they line up by position, and their number must agree with
// the axes.Used() written in the headers.
template <class F> void ForEachUsedAxis(const TVariationAxes &aAxes, F aAction)
{
    for (const auto &axis : aAxes)
        if (axis->axisUsed)
            aAction(*axis);
}

void WriteFixedValue(TByteWriter &aWriter, double aValue)
{
    aWriter.WriteFixed(DoubleToFixed(aValue));
}

// One STAT axis value record, appended to aBuffer.
void WriteAxisValue(TByteWriter &aBuffer, const TStatAxisValue &aValue)
{
    aBuffer.WriteUInt16(aValue.format);
    const TAxisCombinations &pairs = aValue.axisCombinations;
    const auto axisIndex = [](const TAxisItem &aItem) { return quint16(aItem.axis ? aItem.axis->ItemIndex() : 0); };
    if (aValue.format == 4) {
        aBuffer.WriteUInt16(quint16(pairs.Count()));
        aBuffer.WriteUInt16(aValue.Flags());
        aBuffer.WriteUInt16(aValue.valueNameID);
        for (const auto &pair : pairs) {
            aBuffer.WriteUInt16(axisIndex(*pair));
            WriteFixedValue(aBuffer, pair->value);
        }
        return;
    }
    if (aValue.format < 1 || aValue.format > 3)
        return;
    // A value of formats 1 to 3 names one axis; one that lost its pair still
    // gets a record of the right size.
    const TAxisItem *first = pairs.IsEmpty() ? nullptr : pairs.Items(0);
    aBuffer.WriteUInt16(first ? axisIndex(*first) : 0);
    aBuffer.WriteUInt16(aValue.Flags());
    aBuffer.WriteUInt16(aValue.valueNameID);
    WriteFixedValue(aBuffer, first ? first->value : 0);
    if (aValue.format == 2) {
        aBuffer.WriteFixed(aValue.rangeMinValue.Raw());
        aBuffer.WriteFixed(aValue.rangeMaxValue.Raw());
    } else if (aValue.format == 3) {
        WriteFixedValue(aBuffer, aValue.linkedValue);
    }
}

} // namespace

TVarExporter::TVarExporter(TFontContainer &aFontContainer) : fFontContainer(aFontContainer) {}

void TVarExporter::SaveToStreamSTAT(TByteWriter &aWriter)
{
    TVariationAxes &axes = fFontContainer.VariationAxes();
    const TStyleAttributes &attributes = fFontContainer.StyleAttributes();
    const TStatAxisValues &values = attributes.StatAxisValues;
    const int axisCount = axes.Count();
    const int valueCount = values.Count();
    aWriter.WriteUInt16(1);
    aWriter.WriteUInt16(2);
    aWriter.WriteUInt16(kSTATDesignAxisSize);
    aWriter.WriteUInt16(quint16(axisCount));
    aWriter.WriteUInt32(axisCount > 0 ? kSTATHeaderSize : 0);
    aWriter.WriteUInt16(quint16(valueCount));
    // The axis records come between the header and the value offsets: with 2 axes the offsets
    // start at 20 + 8 * 2 = 36.
    aWriter.WriteUInt32(valueCount > 0 ? quint32(kSTATHeaderSize + kSTATDesignAxisSize * axisCount) : 0);
    // Name IDs are set before the table is written; an unset one falls back
    // to the subfamily name rather than to name 0, the copyright.
    aWriter.WriteUInt16(quint16(attributes.ElidedFallbackNameID >= 0 ? attributes.ElidedFallbackNameID : 2));
    // The values name their axes by position.
    axes.RebuildIds();
    for (const auto &axis : axes) {
        WriteTag(aWriter, axis->AxisTag);
        aWriter.WriteUInt16(axis->axisNameID);
        aWriter.WriteUInt16(axis->axisOrdering);
    }
    TByteWriter buffer;
    for (const auto &value : values) {
        // Counts from the start of the offset array, not of the table. With 3 values the first
        // offset is 6; if that value has format 1, its record takes 12 bytes and the next offset
        // is 18.
        aWriter.WriteUInt16(quint16(buffer.Position() + 2 * valueCount));
        WriteAxisValue(buffer, *value);
    }
    aWriter.WriteBytes(buffer.Data());
}

void TVarExporter::SaveToStreamAvar(TByteWriter &aWriter)
{
    const TVariationAxes &axes = fFontContainer.VariationAxes();
    aWriter.WriteUInt16(1);
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(quint16(axes.Used()));
    QByteArray maps;
    QBuffer buffer(&maps);
    buffer.open(QIODevice::WriteOnly);
    ForEachUsedAxis(axes, [&](const TVariationAxis &aAxis) { aAxis.SaveValueMapsToStream(buffer); });
    aWriter.WriteBytes(maps);
}

void TVarExporter::SaveToStreamFvar(TByteWriter &aWriter)
{
    const TVariationAxes &axes = fFontContainer.VariationAxes();
    const TVarInstances &instances = fFontContainer.VarInstances();
    const int axisCount = axes.Used();
    const bool withPostScriptNames = instances.IncludesPostScriptNames();
    aWriter.WriteUInt16(1);
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(kFvarHeaderSize);
    aWriter.WriteUInt16(2);
    aWriter.WriteUInt16(quint16(axisCount));
    aWriter.WriteUInt16(kFvarAxisSize);
    aWriter.WriteUInt16(quint16(instances.IncludesCount()));
    // Size of one instance record: name ID, flags, 4 bytes an axis and, for all instances or none,
    // a PostScript name ID. With 2 axes that is 14 bytes with it and 12 without; the importer
    // tells the two apart by this size alone.
    aWriter.WriteUInt16(quint16(4 * axisCount + (withPostScriptNames ? 6 : 4)));
    ForEachUsedAxis(axes, [&](const TVariationAxis &aAxis) {
        WriteTag(aWriter, aAxis.AxisTag);
        WriteFixedValue(aWriter, aAxis.minValue);
        WriteFixedValue(aWriter, aAxis.defaultValue);
        WriteFixedValue(aWriter, aAxis.maxValue);
        aWriter.WriteUInt16(quint16(aAxis.Flags()));
        aWriter.WriteUInt16(aAxis.axisNameID);
    });
    for (const auto &instance : instances) {
        if (!instance->Include())
            continue;
        aWriter.WriteUInt16(quint16(instance->SubfamilyNameID));
        // Flags read from a font are reserved; none is written back.
        aWriter.WriteUInt16(0);
        const TVarCoordinates &coordinates = instance->Coordinates();
        ForEachUsedAxis(axes, [&](const TVariationAxis &aAxis) {
            const int location = aAxis.LocationIndex();
            // An instance with no coordinate for the axis stands at the axis default. Coordinates
            // are held in design-space units and fvar wants user units, so this reverses what
            // TVarImporter::InstantiateMasters does on loading.
            const double design = coordinates.ValidIndex(location) ? coordinates[location] : aAxis.DesignSpaceDef();
            WriteFixedValue(aWriter, aAxis.DesignSpaceToUser(design));
        });
        // The records all have one size, so an instance without a PostScript name still fills the
        // field.
        if (withPostScriptNames)
            aWriter.WriteUInt16(quint16(instance->PostScriptNameID < 0 ? kNoPostScriptNameID
                                                                       : instance->PostScriptNameID));
    }
}

void TVarExporter::EncodeGvarGlyphs()
{
    const int glyphCount = fFontContainer.Count();
    std::vector<TGlyphContainer *> glyphs(static_cast<std::size_t>(glyphCount), nullptr);
    for (int i = 0; i < glyphCount; ++i)
        glyphs[std::size_t(i)] = fFontContainer[i];
    // Each glyph's headers are built from its own layers and the font's
    // masters and axes, which are only read, and its data is encoded from
    // those headers alone, so glyphs are handled at once; the shared tuples
    // are then matched glyph after glyph. A failure is kept with its glyph
    // and raised in glyph order, as a save of one glyph after another would.
    fGvarGlyphs.clear();
    // Sized in full beforehand: each task writes its own elements, and no push moves them under
    // another task.
    fGvarGlyphs.resize(static_cast<std::size_t>(glyphCount));
    // Rounded up: 70 glyphs give (70 + 31) / 32 = 3 batches, the last one covering glyphs 64 to
    // 69.
    const int batches = (glyphCount + kGvarBatch - 1) / kGvarBatch;
    ParallelFor(batches, [&](int aBatch) {
        const int end = std::min(glyphCount, (aBatch + 1) * kGvarBatch);
        for (int i = aBatch * kGvarBatch; i < end; ++i) {
            TEncodedGlyphVariations &glyph = fGvarGlyphs[std::size_t(i)];
            TGlyphLayers &layers = glyphs[std::size_t(i)]->Layers();
            // An interpolator built only for the encoding goes again on the
            // thread that built it: released one glyph after another with
            // the font it costs more.
            const bool built = !layers.HasInterpolator();
            try {
                TTupleVariationHeaders &headers = layers.Interpolator().Headers();
                // Errors of the encoding name the glyph.
                headers.fGlyphIndex = i;
                EncodeGlyphVariations(headers, glyph);
            } catch (...) {
                // Caught here, so that one failing glyph neither stops its batch nor skips the
                // release below.
                glyph.failure = std::current_exception();
            }
            if (built)
                layers.InvalidateInstance();
        }
    }, MaxThreads);
    fGvarEncoded = true;
}

void TVarExporter::SaveToStreamGvar(TByteWriter &aWriter)
{
    const int axisCount = fFontContainer.VariationAxes().Used();
    aWriter.WriteUInt16(1);
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(quint16(axisCount));
    if (!fGvarEncoded)
        EncodeGvarGlyphs();
    // Matching the tuples rewrites the glyphs' data: it serves one table.
    std::vector<TEncodedGlyphVariations> encoded = std::move(fGvarGlyphs);
    // Reset before the matching, which may raise a kept failure: the next save then encodes afresh
    // instead of meeting an emptied result.
    fGvarGlyphs.clear();
    fGvarEncoded = false;
    TVarTuples shared;
    TByteWriter data;
    TOffsets ends;
    ends.Add(0);
    // The ends count unpadded data; WriteGvarBody settles whether padding is needed. The rest of
    // the header waits until the loop is done, as only then the number of shared tuples is known.
    for (TEncodedGlyphVariations &glyph : encoded) {
        glyph.AppendTo(data, shared);
        ends.Add(int(data.Position()));
    }
    WriteGvarBody(aWriter, axisCount, shared, data.Data(), ends);
}

// Completes the 20-byte header, of which the caller has written the first 6 bytes, then writes the
// offsets, the shared tuples and the glyph data in that order.
void TVarExporter::WriteGvarBody(TByteWriter &aWriter, int aAxisCount, const TVarTuples &aSharedTuples,
                                 const QByteArray &aData, const TOffsets &aEnds)
{
    TOffsets offsets;
    offsets.Assign(aEnds);
    offsets.Finalize();
    const bool shortOffsets = offsets.fFormat == ofuint16;
    const int glyphCount = offsets.Count() - 1;
    const quint32 sharedTuplesOffset = quint32(kGvarHeaderSize + offsets.GetSize());
    aWriter.WriteUInt16(quint16(aSharedTuples.size()));
    aWriter.WriteUInt32(sharedTuplesOffset);
    aWriter.WriteUInt16(quint16(glyphCount));
    aWriter.WriteUInt16(shortOffsets ? 0 : 1);
    // Each shared tuple holds one 2-byte coordinate an axis, so 3 tuples over 2 axes place the
    // glyph data 12 bytes past the start of the shared tuples.
    aWriter.WriteUInt32(sharedTuplesOffset + quint32(aSharedTuples.size()) * quint32(aAxisCount) * 2);
    offsets.SaveToFontData(aWriter);
    aSharedTuples.SaveToStream(aWriter);
    if (!shortOffsets) {
        aWriter.WriteBytes(aData);
        return;
    }
    for (int i = 0; i < glyphCount; ++i) {
        // The offsets still count unpadded bytes here, so they cut aData directly. Ends 0, 5, 8
        // give 5 bytes and a zero, then 3 bytes and a zero: padded ends 0, 6, 10, which the short
        // format stores halved as 0, 3, 5.
        const int start = offsets[i], length = offsets[i + 1] - start;
        aWriter.WriteBytes(aData.mid(start, length));
        if (length % 2 != 0)
            aWriter.WriteUInt8(0);
    }
}

void TVarExporter::SaveToStreamMVAR(TByteWriter &aWriter)
{
    aWriter.WriteUInt16(1);
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(0);
    aWriter.WriteUInt16(kMVARValueRecordSize);
    const TFontMetricsHeaders &headers = fFontContainer.FontMasters().Interpolator().fFontMetricsHeaders;
    TItemVariationStore store;
    TMVValueRecords records;
    for (int metric = 0; metric < int(kMVARTags.size()); ++metric) {
        TItemVariationDataSubtable item;
        TDeltaSet *deltas = item.AddDeltaSet();
        for (const auto &header : headers) {
            // Regions and deltas are added in pairs, since the n-th delta belongs to the n-th
            // region. Deltas 0, 12, 0, -5 over four headers give two regions with 12 and -5.
            const int delta = header->Delta(metric);
            if (delta == 0)
                continue;
            item.RegionIndexes.Add(store.ForceRegion(*header));
            deltas->Add(delta);
        }
        // A metric that does not vary gets no record.
        if (item.RegionIndexes.IsEmpty())
            continue;
        auto record = std::make_unique<TMVValueRecord>();
        record->valueTag = TTag(kMVARTags[std::size_t(metric)]);
        // The merge gives the record its indexes into the common store, so it comes before the
        // record is handed over.
        store.MergeVariation(item, *record);
        records.Add(std::move(record));
    }
    aWriter.WriteUInt16(quint16(records.Count()));
    // Where the store begins, right after the records: 12 + 8 * 3 = 36 for 3 of them.
    aWriter.WriteUInt16(quint16(kMVARHeaderSize + kMVARValueRecordSize * records.Count()));
    // The format wants the records in tag order for a binary search, while kMVARTags is in metric
    // order.
    records.SortByTag();
    for (const auto &record : records) {
        WriteTag(aWriter, record->valueTag);
        aWriter.WriteUInt16(record->deltaSetOuterIndex);
        aWriter.WriteUInt16(record->deltaSetInnerIndex);
    }
    store.SaveToStream(aWriter, fFontContainer.VariationAxes());
}

} // namespace vt
