/*
 * Reads the variation tables into the font container. fvar has to come first: it makes the axes
 * that the other readers count, address by position or look up by tag. gvar and MVAR are only
 * parked, in fGlyphVariations, fValueRecords and fItemVariationStore, until InstantiateMasters
 * turns them into masters, font metrics and layers; avar must be read by then too. HVAR and VVAR
 * set advances on the layers that exist when they are called. An unknown major version raises an
 * exception in fvar, gvar and MVAR, gives a warning in avar and STAT, and is passed over in HVAR
 * and VVAR.
 */
#include "sfnt/variations/VarImporter.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/outlines/layers/OutlineVariations.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/MetricsInterpolators.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.bytes.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QBuffer>

#include <algorithm>

namespace vt {

namespace {

constexpr qint64 kFvarHeaderSize = 16;
constexpr qint64 kFvarAxisRecordSize = 20;
constexpr qint64 kGvarHeaderSize = 20;
constexpr qint64 kMVARHeaderSize = 12;
constexpr qint64 kMVARValueRecordSize = 8;
// Without the elided fallback name ID, which version 1.0 lacks; LoadFromStreamSTAT adds its 2
// bytes for other minor versions.
constexpr qint64 kSTATHeaderSize = 18;
constexpr qint64 kSTATDesignAxisSize = 8;

// The table's major and minor version, the first two uint16 fields.
struct TVersion {
    int major = 0;
    int minor = 0;
};

// Takes the first 4 bytes, which is why the loaders then require their header size less 4.
TVersion ReadVersion(TByteReader &aReader, const char *aWhat)
{
    aReader.Require(4, 1, aWhat);
    TVersion version;
    version.major = aReader.ReadUInt16();
    version.minor = aReader.ReadUInt16();
    return version;
}

double ReadFixedValue(TByteReader &aReader)
{
    return FixedToDouble(aReader.ReadFixed());
}

// A reader from aOffset to the table's end; an offset beyond it raises
// FontException.
TByteReader From(const TByteReader &aTable, qint64 aOffset)
{
    return aTable.Slice(aOffset, aTable.Size() - aOffset);
}

// Where a glyph's deltas are in an item variation store: outer picks the subtable, inner the delta
// set in it.
struct TMapEntry {
    int outer = 0;
    int inner = 0;
};

// A DeltaSetIndexMap: format 0 with a 16-bit map count, format 1 with a
// 32-bit one. The count is cut to the entries the table's bytes hold.
QList<TMapEntry> ReadDeltaSetIndexMap(TByteReader aReader, const TObjectEx &aOwner)
{
    aReader.Require(2, 1, "DeltaSetIndexMap");
    const int format = aReader.ReadUInt8();
    const int entryFormat = aReader.ReadUInt8();
    if (format > 1)
        aOwner.RaiseError(QStringLiteral("Unknown DeltaSetIndexMap format %d"), {format});
    aReader.Require(format == 0 ? 2 : 4, 1, "DeltaSetIndexMap");
    const qint64 declared = format == 0 ? aReader.ReadUInt16() : aReader.ReadUInt32();
    // Bits 4 and 5 hold the entry's size less one, the low four bits the width of the inner index
    // less one. An entry format of 0x17 means 2-byte entries with an 8-bit inner index, so the
    // entry 0x0203 gives outer 2 and inner 3.
    const int entrySize = ((entryFormat >> 4) & 3) + 1;
    const int innerBits = (entryFormat & 0x0F) + 1;
    // With 100 entries declared but 50 bytes left at 2 bytes each, 25 are read.
    const qint64 count = std::min(declared, aReader.Remaining() / entrySize);
    QList<TMapEntry> map;
    map.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const quint64 entry = aReader.ReadUIntN(entrySize);
        map.append({int(entry >> innerBits), int(entry & ((quint64(1) << innerBits) - 1))});
    }
    return map;
}

// Glyph aGlyph's entry: beyond the map the last entry stands for the rest;
// an empty map gives (0, 0).
TMapEntry MapEntry(const QList<TMapEntry> &aMap, int aGlyph)
{
    if (aMap.isEmpty())
        return {};
    return aMap[std::min<qsizetype>(aGlyph, aMap.size() - 1)];
}

} // namespace

TVarImporter::TVarImporter(TFontContainer &aFontContainer) : fFontContainer(aFontContainer) {}

// Keeps the text in fWarnings besides logging it, for problems that loading survives.
void TVarImporter::Warn(const QString &aText)
{
    fWarnings.append(aText);
    LogWarning(aText);
}

void TVarImporter::LoadFromStreamFvar(const QByteArray &aTable)
{
    TByteReader reader(aTable);
    const TVersion version = ReadVersion(reader, "fvar header");
    if (version.major != 1)
        RaiseFontExceptionFmt(QStringLiteral("Unknown fvar table version (%d.%d)"), {version.major, version.minor});
    reader.Require(kFvarHeaderSize - 4, 1, "fvar header");
    const quint16 axesArrayOffset = reader.ReadUInt16();
    reader.Skip(2);
    const int axisCount = reader.ReadUInt16();
    const int axisSize = reader.ReadUInt16();
    const int instanceCount = reader.ReadUInt16();
    const int instanceSize = reader.ReadUInt16();
    if (axisCount > 0 && axisSize < kFvarAxisRecordSize)
        RaiseError(QStringLiteral("fvar axis records of %d bytes are too short"), {axisSize});
    TVariationAxes &axes = fFontContainer.VariationAxes();
    TByteReader axisRecords = From(reader, axesArrayOffset);
    axisRecords.Require(axisCount, axisSize, "fvar axes");
    for (int i = 0; i < axisCount; ++i) {
        // Steps by the size the table declares, so extra bytes at a record's end are skipped.
        TByteReader record = axisRecords.SubReader(axisSize);
        TVariationAxis *axis = axes.AddVariationAxis();
        axis->axisUsed = true;
        // Comes before the reads below, so the record's values win over any that the tag sets.
        axis->InitByTag(TagToString(ReadTag(record)));
        axis->minValue = ReadFixedValue(record);
        axis->defaultValue = ReadFixedValue(record);
        axis->maxValue = ReadFixedValue(record);
        axis->axisHidden = (record.ReadUInt16() & 1) != 0;
        axis->axisNameID = record.ReadUInt16();
        if (i == 0)
            axis->SetSelected(true);
    }
    axes.RebuildIds();
    // A default master made before the axes moves to their defaults; when
    // opening a font, the default master comes after fvar and starts there.
    if (TFontMaster *master = fFontContainer.FontMasters().DefaultMaster()) {
        TVarTuple origin;
        axes.DefaultTuple(origin);
        master->SetTuple(origin);
    }

    // Only the exact size tells that PostScript name IDs are there. With 2 axes, 14 bytes have
    // them and 12 do not; 16 bytes count as a record without them, whose last 4 bytes are skipped.
    const bool withPostScriptNames = instanceSize == 4 * axisCount + 6;
    const int neededSize = 4 * axisCount + (withPostScriptNames ? 6 : 4);
    if (instanceCount > 0 && instanceSize < neededSize)
        RaiseError(QStringLiteral("fvar instance records of %d bytes are too short for %d axes"),
                   {instanceSize, axisCount});
    // The reader stands behind the last axis record, where the instances begin.
    axisRecords.Require(instanceCount, instanceSize, "fvar instances");
    for (int i = 0; i < instanceCount; ++i) {
        TByteReader record = axisRecords.SubReader(instanceSize);
        TVarInstance *instance = fFontContainer.VarInstances().AddInstance();
        instance->SetInclude(true);
        instance->SubfamilyNameID = record.ReadUInt16();
        instance->flags = record.ReadUInt16();
        // In user units as stored; InstantiateMasters converts them once the avar maps are known.
        for (int a = 0; a < axisCount; ++a)
            instance->Coordinates().append(float(ReadFixedValue(record)));
        if (withPostScriptNames)
            instance->PostScriptNameID = record.ReadUInt16();
    }
}

void TVarImporter::LoadFromStreamAvar(const QByteArray &aTable)
{
    TByteReader reader(aTable);
    const TVersion version = ReadVersion(reader, "avar header");
    if (version.major != 1) {
        Warn(QStringLiteral("Unknown avar table version (%1.%2)").arg(version.major).arg(version.minor));
        return;
    }
    reader.Require(4, 1, "avar header");
    reader.Skip(2);
    const int axisCount = reader.ReadUInt16();
    TVariationAxes &axes = fFontContainer.VariationAxes();
    // The maps go to the axes by position, so there may be fewer maps than axes but not more.
    if (axisCount > axes.Count())
        RaiseError(QStringLiteral("The avar table maps %d axes, but the font has %d"), {axisCount, axes.Count()});
    // QBuffer wants a pointer to an array that is not const, which aTable is.
    QByteArray copy = aTable;
    QBuffer stream(&copy);
    stream.open(QIODevice::ReadOnly);
    // Behind the 8-byte header the maps follow each other with no offsets, so each axis has to
    // read its own to the end for the next to start right.
    stream.seek(8);
    for (int i = 0; i < axisCount; ++i)
        axes[i]->LoadValueMapsFromStream(stream);
}

void TVarImporter::LoadFromStreamGvar(const QByteArray &aTable)
{
    TByteReader reader(aTable);
    const TVersion version = ReadVersion(reader, "gvar header");
    if (version.major != 1)
        RaiseFontExceptionFmt(QStringLiteral("Unknown gvar table version (%d.%d)"), {version.major, version.minor});
    reader.Require(kGvarHeaderSize - 4, 1, "gvar header");
    TVariationAxes &axes = fFontContainer.VariationAxes();
    const int axisCount = reader.ReadUInt16();
    // Tuples hold one coordinate per axis, so a different count would misalign all that is read
    // from them.
    if (axisCount != axes.Used())
        RaiseError(QStringLiteral("Unexpected value for AxisCount in gvar"));
    const int sharedTupleCount = reader.ReadUInt16();
    const quint32 sharedTuplesOffset = reader.ReadUInt32();
    const int glyphCount = reader.ReadUInt16();
    if (glyphCount != fFontContainer.Count())
        RaiseError(QStringLiteral("Unexpected value for GlyphCount in gvar"));
    const bool longOffsets = (reader.ReadUInt16() & 1) != 0;
    const quint32 arrayOffset = reader.ReadUInt32();
    TVarTuples sharedTuples;
    if (sharedTupleCount > 0) {
        TByteReader tuples = From(reader, sharedTuplesOffset);
        sharedTuples.LoadFromStream(tuples, sharedTupleCount, axisCount);
    }
    // One offset more than glyphs: the data of glyph g lies between offsets g and g + 1.
    reader.Require(qint64(glyphCount) + 1, longOffsets ? 4 : 2, "gvar offsets");
    QList<qint64> offsets;
    offsets.reserve(glyphCount + 1);
    // Short offsets are stored halved: 3 stands for byte 6 of the data. The sum is taken in 64
    // bits, as two 32-bit values could overflow.
    for (int i = 0; i <= glyphCount; ++i)
        offsets.append(qint64(arrayOffset) + (longOffsets ? qint64(reader.ReadUInt32()) : 2 * qint64(reader.ReadUInt16())));

    fGlyphVariations.Clear();
    for (int g = 0; g < glyphCount; ++g) {
        // Every glyph gets its headers, also one without data, because InstantiateMasters takes
        // the index in fGlyphVariations for the glyph index. The shape comes from the main
        // outline, so outlines must be loaded before gvar.
        TTupleVariationHeaders &headers = fGlyphVariations.Add(VariationShapeOf(*fFontContainer[g]->MainOutline()));
        qint64 start = offsets[g], end = offsets[g + 1];
        // Equal offsets mean a glyph that does not vary; offsets that run backwards are treated
        // the same.
        if (end <= start)
            continue;
        // Every read stays inside the glyph's own data and the table.
        if (end > reader.Size()) {
            // Data that runs past the table is cut to what is there; if nothing is left, the glyph
            // keeps empty headers.
            Warn(QStringLiteral("Glyph variation data out of bounds"));
            end = reader.Size();
            if (end <= start)
                continue;
        }
        if (!headers.LoadOrDrop(reader.Slice(start, end - start), axisCount, sharedTuples))
            Warn(headers.fLastWarning);
        for (const auto &header : headers)
            header->fVariationAxes = &axes;
    }
}

void TVarImporter::LoadFromStreamSTAT(const QByteArray &aTable)
{
    TByteReader reader(aTable);
    const TVersion version = ReadVersion(reader, "STAT header");
    if (version.major != 1) {
        Warn(QStringLiteral("Unknown STAT table version (%1.%2)").arg(version.major).arg(version.minor));
        return;
    }
    reader.Require(kSTATHeaderSize - 4 + (version.minor != 0 ? 2 : 0), 1, "STAT header");
    const int designAxisSize = reader.ReadUInt16();
    const int designAxisCount = reader.ReadUInt16();
    const quint32 designAxesOffset = reader.ReadUInt32();
    const int axisValueCount = reader.ReadUInt16();
    const quint32 valuesOffset = reader.ReadUInt32();
    TStyleAttributes &attributes = fFontContainer.StyleAttributes();
    if (version.minor != 0)
        attributes.ElidedFallbackNameID = reader.ReadUInt16();

    TVariationAxes &axes = fFontContainer.VariationAxes();
    QList<TTag> designTags;
    // If the axis records are absent or too short, designTags stays empty and an axis value that
    // names an axis raises an error in axisAt.
    if (designAxisCount > 0 && designAxesOffset > 0 && designAxisSize >= kSTATDesignAxisSize) {
        TByteReader records = From(reader, designAxesOffset);
        records.Require(designAxisCount, designAxisSize, "STAT design axes");
        for (int i = 0; i < designAxisCount; ++i) {
            TByteReader record = records.SubReader(designAxisSize);
            const TTag tag = ReadTag(record);
            const quint16 nameID = record.ReadUInt16();
            const quint16 ordering = record.ReadUInt16();
            // Axis values name axes by position in this list, which need not be the container's
            // order: with slnt before wght here and wght first in fvar, index 0 still finds slnt
            // through its tag.
            designTags.append(tag);
            TVariationAxis *axis = axes.FindByTag(TagToString(tag));
            if (!axis) {
                // An axis known only from STAT: it takes no part in variation.
                axis = axes.AddVariationAxis();
                axis->axisUsed = false;
                axis->AxisTag = tag;
                axis->axisNameID = nameID;
            }
            // fvar has no ordering, so it is set for axes from there too; those keep the name ID
            // fvar gave them.
            axis->axisOrdering = ordering;
        }
        axes.RebuildIds();
    }
    if (axisValueCount == 0)
        return;

    auto axisAt = [&](int aIndex) {
        if (aIndex >= designTags.size())
            RaiseError(QStringLiteral("STAT axis value names design axis %d, but the table has %d"),
                       {aIndex, int(designTags.size())});
        TVariationAxis *axis = axes.FindByTag(TagToString(designTags[aIndex]));
        if (!axis)
            RaiseError(QStringLiteral("Axis not found in VariationAxes"));
        return axis;
    };
    TByteReader offsets = From(reader, valuesOffset);
    offsets.Require(axisValueCount, 2, "STAT axis value offsets");
    for (int i = 0; i < axisValueCount; ++i) {
        // Value offsets count from the start of the offset array, not of the table.
        TByteReader value = From(reader, qint64(valuesOffset) + offsets.ReadUInt16());
        value.Require(2, 1, "STAT axis value");
        const int format = value.ReadUInt16();
        // The length of an unknown format is not known either, but each value has its own offset,
        // so the next one can still be read.
        if (format < 1 || format > 4)
            continue;
        // After the format number, format 4 starts with pair count, flags and name ID, 6 bytes;
        // formats 1 to 3 start with axis index, flags, name ID and value, 10 bytes.
        value.Require(format == 4 ? 6 : 10, 1, "STAT axis value");
        TStatAxisValue *statValue = attributes.StatAxisValues.AddStatAxisValue();
        statValue->format = quint16(format);
        if (i == 0)
            statValue->SetSelected(true);
        if (format == 4) {
            const int count = value.ReadUInt16();
            statValue->SetFlags(value.ReadUInt16());
            statValue->valueNameID = value.ReadUInt16();
            value.Require(count, 6, "STAT axis value");
            for (int k = 0; k < count; ++k) {
                // Read in a statement of its own: the index precedes the value in the record, and
                // C++ does not fix the order in which arguments are evaluated.
                TVariationAxis *axis = axisAt(value.ReadUInt16());
                statValue->AddAxisValue(axis, ReadFixedValue(value));
            }
            continue;
        }
        TVariationAxis *axis = axisAt(value.ReadUInt16());
        statValue->SetFlags(value.ReadUInt16());
        statValue->valueNameID = value.ReadUInt16();
        statValue->AddAxisValue(axis, ReadFixedValue(value));
        if (format == 2) {
            value.Require(8, 1, "STAT axis value");
            // Kept as raw 16.16 numbers, so the exporter writes the same bits back.
            statValue->rangeMinValue = TFixedRec::FromRaw(value.ReadFixed());
            statValue->rangeMaxValue = TFixedRec::FromRaw(value.ReadFixed());
        } else if (format == 3) {
            value.Require(4, 1, "STAT axis value");
            statValue->linkedValue = ReadFixedValue(value);
        }
    }
}

void TVarImporter::LoadFromStreamMVAR(const QByteArray &aTable)
{
    TByteReader reader(aTable);
    const TVersion version = ReadVersion(reader, "MVAR header");
    if (version.major != 1)
        RaiseFontExceptionFmt(QStringLiteral("Unknown MVAR table version (%d.%d)"), {version.major, version.minor});
    reader.Require(kMVARHeaderSize - 4, 1, "MVAR header");
    reader.Skip(2);
    const int recordSize = reader.ReadUInt16();
    const int recordCount = reader.ReadUInt16();
    const quint16 storeOffset = reader.ReadUInt16();
    if (recordCount > 0 && recordSize < kMVARValueRecordSize)
        RaiseError(QStringLiteral("MVAR value records of %d bytes are too short"), {recordSize});
    TByteReader records = From(reader, kMVARHeaderSize);
    records.Require(recordCount, recordSize, "MVAR value records");
    fValueRecords.Clear();
    for (int i = 0; i < recordCount; ++i) {
        TByteReader record = records.SubReader(recordSize);
        auto valueRecord = std::make_unique<TMVValueRecord>();
        valueRecord->valueTag = ReadTag(record);
        // The indexes are looked up only in InstantiateMasters, so the store may be read after the
        // records.
        valueRecord->deltaSetOuterIndex = record.ReadUInt16();
        valueRecord->deltaSetInnerIndex = record.ReadUInt16();
        fValueRecords.Add(std::move(valueRecord));
    }
    if (storeOffset != 0)
        fItemVariationStore.LoadFromStream(From(reader, storeOffset), fFontContainer.VariationAxes().Used());
}

void TVarImporter::LoadFromStreamHVAR(const QByteArray &aTable)
{
    LoadAdvanceVariations(aTable, TAdvanceKind::horizontal);
}

void TVarImporter::LoadFromStreamVVAR(const QByteArray &aTable)
{
    LoadAdvanceVariations(aTable, TAdvanceKind::vertical);
}

// Sets the advance of each layer that has a master, and for VVAR with an origin map its vertical
// offset too, to the default layer's value plus the store's delta at the master's location. The
// default layer itself is the base and stays as it is.
void TVarImporter::LoadAdvanceVariations(const QByteArray &aTable, TAdvanceKind aKind)
{
    const bool vertical = aKind == TAdvanceKind::vertical;
    TByteReader reader(aTable);
    if (reader.Size() < 4 || reader.ReadUInt16() != 1)
        return;
    reader.Skip(2);
    // What remains after the version: four 32-bit offsets in HVAR, five in VVAR, whose last one
    // leads to the origin map.
    reader.Require(vertical ? 20 : 16, 1, vertical ? "VVAR header" : "HVAR header");
    const quint32 storeOffset = reader.ReadUInt32();
    const quint32 advanceOffset = reader.ReadUInt32();
    reader.Skip(8); // the side-bearing maps are not read
    const quint32 originOffset = vertical ? reader.ReadUInt32() : 0;
    TItemVariationStore store;
    store.LoadFromStream(From(reader, storeOffset), fFontContainer.VariationAxes().Used());

    QList<TMapEntry> advanceMap;
    const bool mapped = advanceOffset != 0;
    if (mapped)
        advanceMap = ReadDeltaSetIndexMap(From(reader, advanceOffset), *this);
    else
        Warn(vertical ? QStringLiteral("Advance height -> mapping table is not provided!")
                      : QStringLiteral("Advance width -> mapping table is not provided!"));
    QList<TMapEntry> originMap;
    if (originOffset != 0)
        originMap = ReadDeltaSetIndexMap(From(reader, originOffset), *this);

    for (int g = 0; g < fFontContainer.Count(); ++g) {
        TGlyphLayers &layers = fFontContainer[g]->Layers();
        const TGlyphLayerMaster *defaultLayer = layers.DefaultMaster();
        if (!defaultLayer)
            continue;
        // Without a map the glyph index is the inner index into subtable 0, so glyph 7 takes (0,
        // 7).
        const TMapEntry advance = mapped ? MapEntry(advanceMap, g) : TMapEntry{0, g};
        const TOutlineMetrics &defaults = defaultLayer->Metrics();
        // Rounded before the whole-number deltas are added: a default advance of 600 with a delta
        // of -20 makes 580.
        const double base = double(RoundToInt(vertical ? defaults.AdvanceHeight() : defaults.AdvanceWidth()));
        const double originBase = double(RoundToInt(defaults.VerticalOffset()));
        for (int i = 0; i < layers.Count(); ++i) {
            TGlyphLayerMaster *layer = layers[i];
            if (layer == defaultLayer || !layer->Master())
                continue;
            const TVarTuple &location = layer->Master()->Tuple();
            const int delta = store.GetDelta(location, advance.outer, advance.inner);
            if (vertical)
                layer->Metrics().InitAH(base + delta);
            else
                layer->Metrics().InitAW(base + delta);
            if (originOffset != 0) {
                const TMapEntry origin = MapEntry(originMap, g);
                layer->Metrics().SetVerticalOffset(originBase + store.GetDelta(location, origin.outer, origin.inner));
            }
        }
    }
}

// Runs once, after the tables are loaded: a second call would convert the instance coordinates
// again. The masters come first, then their font metrics, then aMastersMade, then the layers.
void TVarImporter::InstantiateMasters(const std::function<void()> &aMastersMade)
{
    TVariationAxes &axes = fFontContainer.VariationAxes();
    // Instances are kept in design-space units, which need the avar maps.
    for (const auto &instance : fFontContainer.VarInstances()) {
        TVarCoordinates &coordinates = instance->Coordinates();
        for (int i = 0; i < coordinates.Count() && i < axes.Count(); ++i)
            coordinates[i] = float(axes[i]->UserToDesignSpace(coordinates[i]));
    }
    // Every header's peak, start and end become masters; the layers made
    // for them at the end go to the same masters, kept here in that order.
    TFontMasters &masters = fFontContainer.FontMasters();
    std::vector<TFontMaster *> regionMasters;
    // Three entries a header, repeats included: a glyph with 2 headers takes 6, even if some share
    // a master. The layer loop at the end depends on that count.
    for (int g = 0; g < fGlyphVariations.Count(); ++g)
        for (const auto &header : fGlyphVariations[g])
            for (const TVarTuple *location : {&header->fPeakTuple, &header->fStartTuple, &header->fEndTuple}) {
                TVarTuple tuple = *location;
                regionMasters.push_back(masters.ForceMaster(tuple, true));
            }

    // Done once all region masters exist and before the interpolator is prepared, so that it works
    // from the metrics with MVAR's deltas applied.
    for (const auto &master : masters) {
        if (!master->IsPrimary())
            continue;
        for (const auto &record : fValueRecords)
            fItemVariationStore.Apply(*master, *record);
    }
    TFontMetricsInterpolator &interpolator = masters.Interpolator();
    interpolator.Prepare();
    // Masters found at the peak of a font metrics header are made primary; a peak without a master
    // is passed over.
    for (const auto &header : interpolator.fFontMetricsHeaders) {
        TFontMaster *master = nullptr;
        if (masters.FindByTuple(header->fPeakTuple, master))
            masters.ForcePrimary(master);
    }
    masters.InvalidateInstance();

    // The callback sees all masters but not yet the layers made below. It must remove no master
    // and leave fGlyphVariations alone, since the pointers gathered above are used after it.
    if (aMastersMade)
        aMastersMade();

    // Walks glyphs and headers in the same order as the loop that filled regionMasters: if glyph 0
    // has 2 headers, it takes entries 0 to 5 and glyph 1 starts at 6. A change to one loop needs
    // the same in the other.
    std::size_t next = 0;
    for (int g = 0; g < fGlyphVariations.Count(); ++g)
        for (int h = 0; h < fGlyphVariations[g].Count() * 3; ++h)
            GenerateLayer(fGlyphVariations[g], fFontContainer[g]->Layers(), regionMasters[next++]);
}

} // namespace vt
