// The lookup a feature file's rules are being added to: the current
// lookup and subtable, the label of an explicit lookup block, and the kind
// of the first substitution entry.
#pragma once

#include "layout/FeatureSetLookup.h"
#include "layout/GPOSMarkAttachment.h"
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
        fLookupPairSource = gcsUndefined;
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

    // 0 without a current mark attachment subtable; else 2 when it holds
    // a mark class equal to aMarkClass, 1 when the first of its mark classes
    // that meets aMarkClass only overlaps it, 0 when none meets it.
    int HasMarkToConflict(const TGlyphClass &aMarkClass) const
    {
        const auto *subTable = dynamic_cast<const TGPOSMarkToXXXLookupSub *>(fLookupSub);
        if (!subTable || !dynamic_cast<const TGPOSMarkToXXXLookup *>(fLookup))
            return 0;
        for (const auto &markClass : subTable->Mark()) {
            if (markClass->Matches(aMarkClass))
                return 2;
            if (markClass->OverlapsWith(aMarkClass))
                return 1;
        }
        return 0;
    }

    TFEAToken *fLookupToken = nullptr;
    QString fLookupLabel;
    TFEAToken *fLastSubtableToken = nullptr;
    TAbstractFeatureSetLookup *fLookup = nullptr;
    TAbstractFeatureSetLookupSub *fLookupSub = nullptr;
    TGSUBSimpleItemType fLookupItemType = sitInvalid;
    // What the pairs of the current pair subtable were written as.
    TGlyphClassSource fLookupPairSource = gcsUndefined;

private:
    bool fInContext;
};

} // namespace vt
