/*
 * Runs a value's or an anchor list's interpolation once and hands the same prepared object to
 * later requests whose keys agree. Prepared builds the key from the axes' address and each layer's
 * contents; on a miss it constructs the object, which keeps the interpolator's headers. Delta rows
 * are filled from those headers only when an entry or coordinate is first asked for. They hold
 * region indexes of the store given then, so later calls must pass that store. Returned references
 * stay good until Clear.
 */
#include "layout/LayoutVariationMemo.h"

#include "layout/AnchorLayerInterpolator.h"
#include "layout/GPOSValue.h"
#include "layout/GPOSValueInterpolator.h"
#include "layout/VarAnchorLayers.h"
#include "model/variations/ItemVariationStore.h"

#include <cstring>

namespace vt {

namespace {

// Entry subtracts this, so that device entries 4 to 7 use slots 0 to 3 of fEntries.
constexpr int kFirstDeviceEntry = vfXPlaDevice;

template <class T>
void AppendRaw(std::string &aKey, const T &aValue)
{
    // Takes the object's bytes as they lie in memory, so T must be trivially copyable and free of
    // padding, or equal values could give different keys.
    char raw[sizeof(T)];
    std::memcpy(raw, &aValue, sizeof(T));
    aKey.append(raw, sizeof(T));
}

// The layer's master and whether it takes part.
template <class TLayer>
void AppendLayer(std::string &aKey, const TLayer &aLayer)
{
    AppendRaw(aKey, aLayer.Master());
    aKey.push_back(char((aLayer.Ignore() ? 1 : 0) | (aLayer.Master()->Enabled() ? 2 : 0)));
}

} // namespace

TPreparedValueVariation::TPreparedValueVariation(const TVariationAxes &aAxes, const TGPOSValueLayers &aLayers)
{
    TGPOSValueInterpolator interpolator(aAxes, aLayers);
    interpolator.Prepare();
    fHeaders = interpolator.TakeHeaders();
}

// Defined here because deleting the headers and subtables needs their complete types, which the
// header only declares.
TPreparedValueVariation::~TPreparedValueVariation() = default;

const TItemVariationDataSubtable &TPreparedValueVariation::Entry(int aEntry, TItemVariationStore &aStore)
{
    // at() throws for an entry outside 4 to 7; entry 3 gives -1, which becomes a huge index.
    std::unique_ptr<TItemVariationDataSubtable> &entry = fEntries.at(std::size_t(aEntry - kFirstDeviceEntry));
    if (!entry) {
        entry = std::make_unique<TItemVariationDataSubtable>();
        TDeltaSet *row = entry->AddDeltaSet();
        for (const auto &header : fHeaders) {
            const int delta = header->GetSingleValue(aEntry);
            // Skips region and delta together, so both lists stay in step: deltas 10, 0, -5 leave
            // two regions and the row 10, -5.
            if (delta == 0)
                continue;
            entry->RegionIndexes.Add(aStore.ForceRegion(*header));
            row->Add(delta);
        }
    }
    return *entry;
}

TPreparedAnchorVariation::TPreparedAnchorVariation(const TVariationAxes &aAxes, const TVarAnchorLayers &aLayers)
{
    TAnchorLayerInterpolator interpolator(aAxes, aLayers);
    interpolator.Prepare();
    fHeaders = interpolator.TakeHeaders();
}

TPreparedAnchorVariation::~TPreparedAnchorVariation() = default;

std::unique_ptr<TVarValueRecord> TPreparedAnchorVariation::StoreCoordinate(TItemVariationStore &aStore,
                                                                           int aComponentIndex, bool aX)
{
    // Component 2 keeps x under key 4 and y under key 5.
    std::unique_ptr<TItemVariationDataSubtable> &item = fCoordinates[2 * aComponentIndex + (aX ? 0 : 1)];
    if (!item) {
        item = std::make_unique<TItemVariationDataSubtable>();
        TDeltaSet *row = item->AddDeltaSet();
        for (const auto &header : fHeaders) {
            // A component that no header covers ends up with an empty item, which is kept too and
            // answered with nil below.
            if (aComponentIndex < 0 || aComponentIndex >= header->fDeltas.size())
                continue;
            const TPoint delta = header->GetSingleDelta(aComponentIndex).AsPoint();
            const int value = aX ? delta.X : delta.Y;
            if (value == 0)
                continue;
            item->RegionIndexes.Add(aStore.ForceRegion(*header));
            row->Add(value);
        }
    }
    if (item->RegionIndexes.Count() == 0)
        return nullptr;
    auto record = std::make_unique<TVarValueRecord>();
    aStore.MergeVariation(*item, *record);
    return record;
}

TLayoutVariationMemo::TLayoutVariationMemo() = default;
TLayoutVariationMemo::~TLayoutVariationMemo() = default;

void TLayoutVariationMemo::Clear()
{
    // Keys hold the addresses of axes and masters, so a change inside those, apart from a master's
    // enabled state, does not alter a key; only clearing drops what was prepared before it.
    fValues.clear();
    fAnchors.clear();
}

TPreparedValueVariation &TLayoutVariationMemo::Prepared(const TVariationAxes &aAxes, const TGPOSValueLayers &aLayers)
{
    std::string key;
    // The 9 is one flag byte and four 16-bit fields; with 8-byte pointers, three layers take 8 + 3
    // * 17 = 59 bytes.
    key.reserve(sizeof(void *) + std::size_t(aLayers.Count()) * (sizeof(void *) + 9));
    AppendRaw(key, &aAxes);
    for (const auto &layer : aLayers) {
        AppendLayer(key, *layer);
        const TOTGPOSValue &value = layer->Value();
        const qint16 fields[4] = {value.XPlacement(), value.YPlacement(), value.XAdvance(), value.YAdvance()};
        AppendRaw(key, fields);
    }
    // If the constructor throws, the new slot stays nil and the next request tries again.
    std::unique_ptr<TPreparedValueVariation> &prepared = fValues[key];
    if (!prepared)
        prepared = std::make_unique<TPreparedValueVariation>(aAxes, aLayers);
    return *prepared;
}

TPreparedAnchorVariation &TLayoutVariationMemo::Prepared(const TVariationAxes &aAxes,
                                                         const TVarAnchorLayers &aLayers)
{
    // The interpolator copies the anchors' NULL states and points, and
    // reads nothing else of them.
    // Sized first: a base glyph's few layers would otherwise grow the key
    // three times.
    std::size_t size = sizeof(void *);
    for (const auto &layer : aLayers)
        size += sizeof(void *) + 1 + sizeof(layer->Anchors().Count()) + std::size_t(layer->Anchors().Count()) * 5;
    std::string key;
    key.reserve(size);
    AppendRaw(key, &aAxes);
    for (const auto &layer : aLayers) {
        AppendLayer(key, *layer);
        const TOTGPOSAnchorList &anchors = layer->Anchors();
        // The count goes before the anchors so that the key shows where each layer's list ends.
        AppendRaw(key, anchors.Count());
        for (const auto &anchor : anchors) {
            key.push_back(anchor->IsNULL() ? 1 : 0);
            const qint16 point[2] = {anchor->XCoord(), anchor->YCoord()};
            AppendRaw(key, point);
        }
    }
    std::unique_ptr<TPreparedAnchorVariation> &prepared = fAnchors[key];
    if (!prepared)
        prepared = std::make_unique<TPreparedAnchorVariation>(aAxes, aLayers);
    return *prepared;
}

} // namespace vt
