// TNodeStateList: what a view of the feature tree remembers across a
// rebuild: the paths of nodes whose expansion differs from the default, and
// the path of the focused node. Paths are plain references compared by
// identity; they are valid from the capture to the build that follows it.
#pragma once

#include <memory>
#include <vector>

namespace vt {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;

namespace otdesigner {

struct TNodeStateListEntry {
    const TOpenTypeFeatureScript *fScript = nullptr;
    const TOpenTypeFeatureLanguage *fLanguage = nullptr;
    const TOpenTypeFeature *fFeature = nullptr;
    const TAbstractFeatureSetLookup *fLookup = nullptr;
};

class TNodeStateList {
public:
    void Add(const TOpenTypeFeatureScript *aScript, const TOpenTypeFeatureLanguage *aLanguage,
             const TOpenTypeFeature *aFeature);
    bool Exists(const TOpenTypeFeatureScript *aScript, const TOpenTypeFeatureLanguage *aLanguage,
                const TOpenTypeFeature *aFeature) const;
    void SetFocused(const TOpenTypeFeatureScript *aScript, const TOpenTypeFeatureLanguage *aLanguage,
                    const TAbstractFeatureSetLookup *aLookup, const TOpenTypeFeature *aFeature);
    bool IsFocused(const TOpenTypeFeatureScript *aScript, const TOpenTypeFeatureLanguage *aLanguage,
                   const TAbstractFeatureSetLookup *aLookup, const TOpenTypeFeature *aFeature) const;
    // The entries go; the focus entry stays.
    void Clear() { fEntries.clear(); }
    int Count() const { return int(fEntries.size()); }

private:
    std::vector<TNodeStateListEntry> fEntries;
    TNodeStateListEntry fFocus;
};

} // namespace otdesigner
} // namespace vt
