/*
 * Interpolates each distinct positioning value once and hands the result back whenever an equal
 * value turns up. Prepared() packs the inputs of the interpolation into a byte string and looks it
 * up; only a new key runs the interpolator, whose headers are then kept. Entry() turns those
 * headers into one row of deltas per device entry, on first request, and registers the regions
 * with the store.
 */
#include "layout/ValueVariationMemo.h"

#include "layout/GPOSValue.h"
#include "layout/GPOSValueInterpolator.h"
#include "model/variations/ItemVariationStore.h"

#include <cstring>

namespace vt {

namespace {

constexpr int kFirstDeviceEntry = vfXPlaDevice;

template <class T>
void AppendRaw(std::string &aKey, const T &aValue)
{
    // The bytes go in with an explicit length, so zero bytes inside a pointer or a small number do
    // not cut the key short.
    char raw[sizeof(T)];
    std::memcpy(raw, &aValue, sizeof(T));
    aKey.append(raw, sizeof(T));
}

} // namespace

TPreparedValueVariation::TPreparedValueVariation(const TVariationAxes &aAxes, const TGPOSValueLayers &aLayers)
{
    TGPOSValueInterpolator interpolator(aAxes, aLayers);
    interpolator.Prepare();
    fHeaders = interpolator.TakeHeaders();
}

TPreparedValueVariation::~TPreparedValueVariation() = default;

const TItemVariationDataSubtable &TPreparedValueVariation::Entry(int aEntry, TItemVariationStore &aStore)
{
    // An entry below the first device entry gives a negative difference that wraps to a huge
    // index, so at() throws for it just as it does for one past the last.
    std::unique_ptr<TItemVariationDataSubtable> &entry = fEntries.at(std::size_t(aEntry - kFirstDeviceEntry));
    if (!entry) {
        entry = std::make_unique<TItemVariationDataSubtable>();
        TDeltaSet *row = entry->AddDeltaSet();
        for (const auto &header : fHeaders) {
            const int delta = header->GetSingleValue(aEntry);
            if (delta == 0)
                continue;
            // Region index and delta are added in pairs, so column n of the row belongs to region
            // n. Deltas 5, 0, -3 leave two columns, and the middle header's region is not
            // requested here.
            entry->RegionIndexes.Add(aStore.ForceRegion(*header));
            row->Add(delta);
        }
    }
    return *entry;
}

TValueVariationMemo::TValueVariationMemo() = default;
TValueVariationMemo::~TValueVariationMemo() = default;

TPreparedValueVariation &TValueVariationMemo::Prepared(const TVariationAxes &aAxes, const TGPOSValueLayers &aLayers)
{
    // Everything the interpolator reads: which layer stands for which
    // master, whether it takes part, and its four fields.
    std::string key;
    key.reserve(sizeof(void *) + std::size_t(aLayers.Count()) * (sizeof(void *) + 10));
    AppendRaw(key, &aAxes);
    for (const auto &layer : aLayers) {
        const TOTGPOSValue &value = layer->Value();
        // Masters and axes enter by address, so an entry must not outlive them: a new object at an
        // old address would find the old result.
        AppendRaw(key, layer->Master());
        const char flags = char((layer->Ignore() ? 1 : 0) | (layer->Master()->Enabled() ? 2 : 0));
        key.push_back(flags);
        const qint16 fields[4] = {value.XPlacement(), value.YPlacement(), value.XAdvance(), value.YAdvance()};
        AppendRaw(key, fields);
    }
    // The index operator inserts a null slot for a new key, and the test below fills it. If
    // preparing throws, the slot stays null and the next call tries again. The object sits behind
    // a pointer, so a returned reference survives later insertions and ends with Clear().
    std::unique_ptr<TPreparedValueVariation> &prepared = fPrepared[key];
    if (!prepared)
        prepared = std::make_unique<TPreparedValueVariation>(aAxes, aLayers);
    return *prepared;
}

} // namespace vt
