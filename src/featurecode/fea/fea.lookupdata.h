// The lookup a feature file's rules are being added to: the current
// lookup and subtable, the label of an explicit lookup block, and the kind
// of the first substitution entry.
#pragma once

#include "layout/FeatureSetLookup.h"
#include "layout/GSUBSimple.h"

namespace vt {

class TFEAToken;

class TActiveLookupData {
public:
    explicit TActiveLookupData(bool aInContext) : fInContext(aInContext) {}

    // Forgets the lookup; it stays in the feature set.
    void Clear()
    {
        fLookupToken = nullptr;
        fLookupLabel.clear();
        fLastSubtableToken = nullptr;
        fLookup = nullptr;
        fLookupSub = nullptr;
        fLookupItemType = sitInvalid;
    }
    bool Available() const { return fLookup != nullptr; }
    // Drops the last subtable; the one before it becomes current.
    void DeleteLastSub()
    {
        if (!fLookup || fLookup->SubTables().IsEmpty())
            return;
        fLookup->SubTables().Delete(fLookup->SubTables().Count() - 1);
        fLookupSub = fLookup->SubTables().IsEmpty() ? nullptr : fLookup->SubTables()[fLookup->SubTables().Count() - 1];
    }
    bool InContext() const { return fInContext; }
    TAbstractGSUBSimpleLookupSub *LookupSimple() const
    {
        return dynamic_cast<TAbstractGSUBSimpleLookupSub *>(fLookupSub);
    }

    TFEAToken *fLookupToken = nullptr;
    QString fLookupLabel;
    TFEAToken *fLastSubtableToken = nullptr;
    TAbstractFeatureSetLookup *fLookup = nullptr;
    TAbstractFeatureSetLookupSub *fLookupSub = nullptr;
    TGSUBSimpleItemType fLookupItemType = sitInvalid;

private:
    bool fInContext;
};

} // namespace vt
