// What writing a varying positioning value or anchor needs of its
// interpolation: the headers, and per device entry or anchor coordinate the
// store row its VariationIndex points to (TPreparedValueVariation,
// TPreparedAnchorVariation). TLayoutVariationMemo keeps them for the lookups
// of one LookupList while it is written: kerning repeats a few values over
// thousands of pairs, base glyphs share anchors, and an Extension lookup
// whose shared data does not fit behind all its subtables is serialized a
// second time. An item is known by everything its interpolator reads of its
// layers (masters, flags, fields or anchors), none of which changes while
// the list is written.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vt {

class TAnchorVariationHeaderEx;
class TGPOSValueHeader;
class TGPOSValueLayers;
class TItemVariationDataSubtable;
class TItemVariationStore;
class TVarAnchorLayers;
class TVariationAxes;
class TVarValueRecord;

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

class TPreparedAnchorVariation {
public:
    TPreparedAnchorVariation(const TVariationAxes &aAxes, const TVarAnchorLayers &aLayers);
    ~TPreparedAnchorVariation();
    TPreparedAnchorVariation(const TPreparedAnchorVariation &) = delete;
    TPreparedAnchorVariation &operator=(const TPreparedAnchorVariation &) = delete;

    // The store entry of one coordinate of component aComponentIndex: nil
    // when it does not vary over the masters. The regions enter aStore as
    // Entry's do; the row is merged on every call.
    std::unique_ptr<TVarValueRecord> StoreCoordinate(TItemVariationStore &aStore, int aComponentIndex, bool aX);

private:
    std::vector<std::unique_ptr<TAnchorVariationHeaderEx>> fHeaders;
    // By component, x before y.
    std::map<int, std::unique_ptr<TItemVariationDataSubtable>> fCoordinates;
};

class TLayoutVariationMemo {
public:
    TLayoutVariationMemo();
    ~TLayoutVariationMemo();
    TLayoutVariationMemo(const TLayoutVariationMemo &) = delete;
    TLayoutVariationMemo &operator=(const TLayoutVariationMemo &) = delete;

    TPreparedValueVariation &Prepared(const TVariationAxes &aAxes, const TGPOSValueLayers &aLayers);
    TPreparedAnchorVariation &Prepared(const TVariationAxes &aAxes, const TVarAnchorLayers &aLayers);
    void Clear();

private:
    std::unordered_map<std::string, std::unique_ptr<TPreparedValueVariation>> fValues;
    std::unordered_map<std::string, std::unique_ptr<TPreparedAnchorVariation>> fAnchors;
};

} // namespace vt
