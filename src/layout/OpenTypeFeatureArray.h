// TOpenTypeFeatureArray: the script tree of a feature set flattened into
// paths (script, language, feature, lookup), which filters then narrow down
// so that a caller visits exactly the lookups it wants (the kerning
// converter its pair lookups, the importer those of its kerning feature).
// The filters change the list only, never the set.
#pragma once

#include "framework/utils.exceptions.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace vt {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

struct TOpenTypeFeatureArrayEntry {
    TOpenTypeFeatureScript *fScript = nullptr;
    TOpenTypeFeatureLanguage *fLanguage = nullptr;
    TOpenTypeFeature *fFeature = nullptr;
    TAbstractFeatureSetLookup *fLookup = nullptr;
};

using TOpenTypeFeatureArrayEntryList = std::vector<std::unique_ptr<TOpenTypeFeatureArrayEntry>>;

class TOpenTypeFeatureArray : public TObjectEx {
public:
    explicit TOpenTypeFeatureArray(TOpenTypeFeatureSet *aFeatureSet);

    const TOpenTypeFeatureArrayEntryList &Entries() const { return fEntries; }
    int Count() const { return int(fEntries.size()); }
    const TOpenTypeFeatureArrayEntry &Items(int aIndex) const { return *fEntries.at(size_t(aIndex)); }

    // Per script: its default language first, then the others; per feature
    // of a language one entry per lookup, all in order.
    void Update();
    bool LookupExists(const TAbstractFeatureSetLookup *aLookup) const;
    void RemoveAllFeaturesExcept(quint32 aTag);
    void RemoveGSUB();
    void RemoveGPOS();
    void RemoveGSUBLookupType(int aKind);
    void RemoveGPOSLookupType(int aKind);
    // Entries of the other table stay.
    void RemoveAllGSUBLookupsExcept(int aKind);
    void RemoveAllGPOSLookupsExcept(int aKind);
    // The first entry of each lookup stays.
    void RemoveDuplicateLookups();
    // No longer produces anything; kept for its callers.
    QString DumpToString() const;

private:
    // From the last entry to the first.
    void RemoveWhere(const std::function<bool(const TOpenTypeFeatureArrayEntry &)> &aTest);

    TOpenTypeFeatureSet *fFeatureSet;
    TOpenTypeFeatureArrayEntryList fEntries;
};

} // namespace vt
