// TPreparedValueVariation: what writing one varying positioning value needs
// of its interpolation: the headers, and per device entry the store row its
// VariationIndex points to. TValueVariationMemo keeps them for the lookups
// of one LookupList while it is written: kerning repeats a few values over
// thousands of pairs, and an Extension lookup whose shared data does not
// fit behind all its subtables is serialized a second time. A value is
// known by its layers' masters, flags and fields, which stay as they are
// while the list is written.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vt {

class TGPOSValueHeader;
class TGPOSValueLayers;
class TItemVariationDataSubtable;
class TItemVariationStore;
class TVariationAxes;

class TPreparedValueVariation {
public:
    TPreparedValueVariation(const TVariationAxes &aAxes, const TGPOSValueLayers &aLayers);
    ~TPreparedValueVariation();
    TPreparedValueVariation(const TPreparedValueVariation &) = delete;
    TPreparedValueVariation &operator=(const TPreparedValueVariation &) = delete;

    // Device entry aEntry's (4 to 7) regions and its one row of deltas, the
    // headers that do not change it left out. The regions enter aStore when
    // an entry is first asked for, in header order, as they would without
    // the memo; aStore is the same on every call.
    const TItemVariationDataSubtable &Entry(int aEntry, TItemVariationStore &aStore);

private:
    std::vector<std::unique_ptr<TGPOSValueHeader>> fHeaders;
    std::array<std::unique_ptr<TItemVariationDataSubtable>, 4> fEntries;
};

class TValueVariationMemo {
public:
    TValueVariationMemo();
    ~TValueVariationMemo();
    TValueVariationMemo(const TValueVariationMemo &) = delete;
    TValueVariationMemo &operator=(const TValueVariationMemo &) = delete;

    TPreparedValueVariation &Prepared(const TVariationAxes &aAxes, const TGPOSValueLayers &aLayers);
    void Clear() { fPrepared.clear(); }

private:
    std::unordered_map<std::string, std::unique_ptr<TPreparedValueVariation>> fPrepared;
};

} // namespace vt
