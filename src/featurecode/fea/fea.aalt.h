// The alternates the aalt feature collects, one group per input glyph:
// from the rules of the aalt block first, then from the single and
// alternate substitutions of the features it lists.
#pragma once

#include "layout/FeatureSetLookup.h"
#include "layout/GSUBSimple.h"

#include <memory>
#include <vector>

namespace vt {

class TAaltGroup {
public:
    explicit TAaltGroup(int aInput) : fInput(aInput) {}

    int Input() const { return fInput; }
    const QList<int> &Output() const { return fOutput; }
    // The output glyphs at aIndex of each output class (index 0 from the
    // first class too short on), without repeats.
    void AddReplacement(const TGSUBSimpleItem &aEntry, int aIndex);

private:
    int fInput;
    QList<int> fOutput;
};

class TAaltGroups {
public:
    void ProcessEntry(const TGSUBSimpleItem &aEntry);
    // The single and alternate entries of every collected lookup, through
    // contextual lookups down to depth 10.
    void ProcessLookups();
    QList<TAbstractFeatureSetLookup *> &LookupList() { return fLookupList; }
    const std::vector<std::unique_ptr<TAaltGroup>> &Groups() const { return fGroups; }

private:
    void ProcessLookup(const TAbstractFeatureSetLookup &aLookup, int aDepth);

    std::vector<std::unique_ptr<TAaltGroup>> fGroups;
    QList<TAbstractFeatureSetLookup *> fLookupList;
};

} // namespace vt
