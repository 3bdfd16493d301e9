// Subcommands over outline and advance variations: "gvar-roundtrip" reads
// every glyph's variation data and writes a new gvar; "gvar-instance" writes
// the static font at one location; "hvar-rebuild" lays the advance deltas of
// HVAR out again through the item variation store.
#include "FvarAxes.h"
#include "GlyfCodec.h"
#include "GvarCodec.h"
#include "VtCommand.h"

#include "model/outlines/OutlineBase.h"
#include "model/outlines/OutlineElement.h"
#include "model/outlines/OutlineElements.h"
#include "model/outlines/layers/OutlineVariations.h"
#include "model/variations/ItemVariationOptimize.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace vt::tool {

namespace {

// Byte positions of the two-byte fields that runGvarInstance overwrites in head and, below, in
// hhea.
constexpr int kIndexToLocFormatOffset = 50;
constexpr int kNumberOfHMetricsOffset = 34;
// Only gvar is replaced; the other tables are saved as they were loaded. A glyph whose data could
// not be read has lost its variations by now and is written without any.
void runGvarRoundtrip(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    TVariedFont varied(aArguments.Positional()[0]);
    varied.sfnt.SetTable("gvar", WriteGvar(varied.frame.axisCount, varied.glyphs));
    varied.sfnt.Save(aArguments.Positional()[1]);
}

// "wght=700,wdth=80" as a normalized location; other axes stay at default.
TVarTuple ParseLocation(const QString &aText, const TVariationAxes &aAxes)
{
    // Zero is the default position of an axis on the normalized scale, so axes that the text does
    // not name need no further step.
    TVarTuple tuple(aAxes.Used(), 0.0);
    for (const QString &part : aText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList pair = part.split(QLatin1Char('='));
        bool ok = false;
        // Without exactly one '=' in the part, ok stays false and the part is refused below.
        const double value = pair.size() == 2 ? pair[1].toDouble(&ok) : 0;
        TVariationAxis *axis = nullptr;
        if (!ok || !aAxes.FindUsedByTag(pair[0], axis))
            throw VtError(QStringLiteral("not an axis location: %1").arg(part));
        // A tag given twice overwrites its earlier value: "wght=400,wght=700" ends at 700.
        tuple[axis->LocationIndex()] = axis->UserToNormalized(value);
    }
    return tuple;
}

// Sums the deltas of all glyphs at the location, moves the outlines, encodes them anew and
// rebuilds the metrics from the result. The file is saved as the very last step, so an error on
// the way writes no output.
void runGvarInstance(const VtArguments &aArguments)
{
    aArguments.RequirePositional(3);
    TVariedFont varied(aArguments.Positional()[0]);
    const TVarTuple location = ParseLocation(aArguments.Positional()[2], varied.axes);
    const int count = varied.font.Count();
    QList<int> advances = ReadAdvanceWidths(varied.sfnt, count);
    // Every glyph's sums first: shapes and headers refer to the default outlines.
    std::vector<QList<TCoordinatePoint>> sums(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (!SumOutlineDeltas(*varied.glyphs[std::size_t(i)], location, true, sums[std::size_t(i)]))
            throw VtError(QStringLiteral("glyph %1 has an incompatible master at this location").arg(i));
    }
    for (int i = 0; i < count; ++i) {
        double advanceDelta = 0;
        TOutlineBase &outline = *varied.font[i]->MainOutline();
        // Moves the points by the summed deltas and hands back the change of the advance width
        // separately, since the widths are kept in their own list.
        ApplyOutlineDeltas(outline, sums[std::size_t(i)], advanceDelta);
        // Whole units, so the written box is that of the written points.
        for (int e = 0; e < outline.Elements().Count(); ++e)
            outline.Elements()[e]->RoundCoordinates();
        outline.Changed();
        // Rounded once, after the addition, and kept from going below zero because hmtx stores
        // widths unsigned: 500 + 12.6 becomes 513, and 20 - 30 becomes 0.
        advances[i] = int(std::max<qint64>(0, RoundToInt(advances[i] + advanceDelta)));
    }
    // The loca table made here is read below as 32-bit offsets, and head is patched to say the
    // same.
    TEncodedGlyf encoded = EncodeGlyf(varied.font, true);
    TByteReader loca(encoded.loca);
    TByteReader glyf(encoded.glyf);
    TByteWriter hmtx;
    for (int i = 0; i < count; ++i) {
        const quint32 start = loca.ReadUInt32();
        loca.Seek(qint64(i + 1) * 4);
        const quint32 end = loca.ReadUInt32();
        // Steps back to the end offset just read, because it is also the start of the next glyph.
        loca.Seek(qint64(i + 1) * 4);
        qint16 xMin = 0;
        // A glyph without an outline takes no bytes in glyf and has no box to read, so its side
        // bearing stays 0.
        if (end > start) {
            // Skips the contour count, the first two bytes of the glyph; xMin follows and is
            // written as the left side bearing.
            glyf.Seek(start + 2);
            xMin = glyf.ReadInt16();
        }
        hmtx.WriteUInt16(quint16(advances[i]));
        hmtx.WriteInt16(xMin);
    }
    TRawSfnt &sfnt = varied.sfnt;
    QByteArray head = sfnt.Table("head");
    TByteWriter longFormat;
    longFormat.WriteInt16(1);
    // Replaces two bytes by two, so the length of head and the place of its other fields do not
    // change. The value 1 stands for 32-bit loca offsets.
    head.replace(kIndexToLocFormatOffset, 2, longFormat.Data());
    QByteArray hhea = sfnt.Table("hhea");
    TByteWriter metricsCount;
    // Every glyph got its own pair of width and bearing above, so the count of full pairs is the
    // glyph count.
    metricsCount.WriteUInt16(quint16(count));
    hhea.replace(kNumberOfHMetricsOffset, 2, metricsCount.Data());
    sfnt.SetTable("head", head);
    sfnt.SetTable("hhea", hhea);
    sfnt.SetTable("glyf", std::move(encoded.glyf));
    sfnt.SetTable("loca", std::move(encoded.loca));
    sfnt.SetTable("hmtx", hmtx.TakeData());
    // The outlines now stand at one fixed location, so tables that describe axes or deltas would
    // no longer fit them.
    for (const char *tag : {"fvar", "avar", "gvar", "cvar", "HVAR", "MVAR", "STAT"})
        sfnt.RemoveTable(tag);
    sfnt.Save(aArguments.Positional()[1]);
}

// The advance mapping of HVAR: (outer, inner) per glyph, the last entry
// repeated for glyphs beyond the map; none maps glyph i to (0, i).
QList<QPair<int, int>> ReadAdvanceMap(const QByteArray &aHvar, quint32 aOffset, int aGlyphCount)
{
    QList<QPair<int, int>> map;
    if (aOffset == 0) {
        for (int i = 0; i < aGlyphCount; ++i)
            map.append({0, i});
        return map;
    }
    TByteReader reader = TByteReader(aHvar).Slice(aOffset, aHvar.size() - qint64(aOffset));
    reader.Require(4, 1, "delta-set index map");
    const int format = reader.ReadUInt8();
    const int entryFormat = reader.ReadUInt8();
    // Format 0 has a 16-bit entry count; any other format is read with a 32-bit one.
    const quint32 mapCount = format == 0 ? reader.ReadUInt16() : reader.ReadUInt32();
    // The format byte packs the entry size and the split of its bits. 0x13 means entries of 1 + 1
    // = 2 bytes with 3 + 1 = 4 inner bits, so the entry 0x25 is outer 2, inner 5.
    const int entrySize = ((entryFormat >> 4) & 3) + 1;
    const int innerBits = (entryFormat & 0x0F) + 1;
    reader.Require(mapCount, entrySize, "delta-set index map");
    for (quint32 i = 0; i < mapCount; ++i) {
        const quint64 entry = reader.ReadUIntN(entrySize);
        map.append({int(entry >> innerBits), int(entry & ((1u << innerBits) - 1))});
    }
    // The test for an empty map guards last(), which needs at least one entry. An empty map is
    // returned as it is.
    while (!map.isEmpty() && map.size() < aGlyphCount)
        map.append(map.last());
    return map;
}

// Unpacks each glyph's advance deltas into pairs of region and value, collects them in a new store
// that lays them out again, and writes that store with a fresh map from glyph to row.
void runHvarRebuild(const VtArguments &aArguments)
{
    aArguments.RequirePositional(2);
    TRawSfnt sfnt = TRawSfnt::Load(aArguments.Positional()[0]);
    TVariationAxes axes;
    LoadAxes(sfnt, axes);
    axes.RebuildIds();
    const QByteArray &hvar = sfnt.Table("HVAR");
    TByteReader header(hvar);
    header.Require(20, 1, "HVAR header");
    header.Skip(4);
    const quint32 storeOffset = header.ReadUInt32();
    const quint32 advanceMapOffset = header.ReadUInt32();
    TItemVariationStore source;
    source.LoadFromStream(header.Slice(storeOffset, hvar.size() - qint64(storeOffset)), axes.Used());

    TByteReader maxp(sfnt.Table("maxp"));
    maxp.Require(6, 1, "maxp");
    // The glyph count follows the four-byte version.
    maxp.Seek(4);
    const int glyphCount = maxp.ReadUInt16();
    const QList<QPair<int, int>> map = ReadAdvanceMap(hvar, advanceMapOffset, glyphCount);

    // All source regions are entered first, so that the search by equality below finds each of
    // them; their indexes in the new store may differ from those in the source.
    TItemVariationStore store;
    for (const auto &region : source.fVariationRegionList)
        store.ForceRegion(*region);
    TDeltaSetIndexMap indexMap;
    for (int i = 0; i < glyphCount && i < map.size(); ++i) {
        // Each pass adds an entry, even for a glyph whose map entry points outside the source.
        // Such an entry stays without deltas but keeps its place, since the position in the index
        // map is the glyph index.
        auto entry = std::make_unique<TItemVariationOptimizeEntry>();
        const auto [outer, inner] = map[i];
        if (source.fItemVariationDataSubtables.ValidIndex(outer)) {
            const TItemVariationDataSubtable &subtable = *source.fItemVariationDataSubtables[outer];
            if (subtable.DeltaSets.ValidIndex(inner)) {
                const TDeltaSet &row = *subtable.DeltaSets[inner];
                for (int j = 0; j < subtable.RegionIndexes.Count() && j < row.Count(); ++j) {
                    const int region = store.fVariationRegionList.FindEqualRegion(
                        *source.fVariationRegionList.Items(subtable.RegionIndexes[j]));
                    // Zero deltas are dropped, as they add nothing. When two columns refer to
                    // equal regions, the first one with a nonzero value is kept.
                    if (row[j] != 0 && entry->fRegionIndexes.IndexOf(region) < 0) {
                        entry->fRegionIndexes.Add(region);
                        entry->fDeltaSet.Add(row[j]);
                    }
                }
            }
        }
        // The map takes the address of a record inside the entry, so this has to come before the
        // move, which leaves the local pointer null. Moving the pointer does not move the entry
        // itself, so the address stays good as long as the store keeps it.
        indexMap.append(&entry->fValueRecord);
        store.CollectVariation(std::move(entry));
    }
    // Has to run after the last entry is collected and before the store and the map are written,
    // both of which depend on the final layout.
    store.ProcessCollectedEntries();

    TByteWriter storeBytes;
    store.SaveToStream(storeBytes, axes);
    TByteWriter table;
    table.WriteUInt16(1);
    table.WriteUInt16(0);
    // The header is 20 bytes: version, store offset and three map offsets. The store follows at
    // once and the advance map after it, so a store of 300 bytes puts the map at 320. The two
    // zeros stand for absent side bearing maps.
    table.WriteUInt32(20);
    table.WriteUInt32(quint32(20 + storeBytes.Position()));
    table.WriteUInt32(0);
    table.WriteUInt32(0);
    table.WriteBytes(storeBytes.Data());
    indexMap.SaveToStream(table);
    sfnt.SetTable("HVAR", table.TakeData());
    sfnt.Save(aArguments.Positional()[1]);
}

const VtCommandRegistrar gvarRoundtrip({
    QStringLiteral("gvar-roundtrip"),
    QStringLiteral("IN.ttf OUT.ttf"),
    QStringLiteral("reads every glyph's variation data and writes a new gvar (32-bit offsets, shared tuples last)"),
    {},
    runGvarRoundtrip,
});

const VtCommandRegistrar gvarInstance({
    QStringLiteral("gvar-instance"),
    QStringLiteral("IN.ttf OUT.ttf TAG=V[,TAG=V...]"),
    QStringLiteral("writes the static font at a location in user values (glyf, loca, hmtx; variation tables dropped)"),
    {},
    runGvarInstance,
});

const VtCommandRegistrar hvarRebuild({
    QStringLiteral("hvar-rebuild"),
    QStringLiteral("IN.ttf OUT.ttf"),
    QStringLiteral("lays every glyph's advance deltas out again as a new HVAR (advance mapping, no side bearings)"),
    {},
    runHvarRebuild,
});

} // namespace

} // namespace vt::tool
