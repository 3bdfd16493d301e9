// Single-to-class conversion: the last step of a single positioning
// subtable's auto-class. Items are gathered by their value; four or more
// items with one value become one item for a class of their glyphs, in the
// items' order.
#pragma once

#include "layout/KernConverter.h"

namespace vt {

class TGPOSSingle;

class TSingleAdjArrayEntry : public TObjectEx {
public:
    explicit TSingleAdjArrayEntry(TGPOSSingle *aEntry) : fEntry(aEntry) {}
    TGPOSSingle *Entry() const { return fEntry; }

private:
    TGPOSSingle *fEntry;
};

using TSingleAdjArrayEntries = TOwningList<TSingleAdjArrayEntry>;

class TSingeAdjArrayRow : public TObjectEx {
public:
    explicit TSingeAdjArrayRow(const TOTGPOSValue &aValue) { fValue.Assign(aValue); }
    const TOTGPOSValue &Value() const { return fValue; }
    TSingleAdjArrayEntries &Entries() { return fEntries; }

private:
    TOTGPOSValue fValue;
    TSingleAdjArrayEntries fEntries;
};

class TSingeAdjArray : public TOwningList<TSingeAdjArrayRow> {
public:
    bool FindByValue(const TOTGPOSValue &aValue, TSingeAdjArrayRow *&aRow) const;
};

class TAdvancedSingleToClassKernConverter : public TAbstractKernConverter {
public:
    using TAbstractKernConverter::TAbstractKernConverter;

    // The caller sorts the items afterwards.
    void ConvertSingleLookupSub(TGPOSSingleLookupSub *aLookupSub) override;
    // Why the subtable is left as it is, or empty when it is converted.
    QString Refusal(const TGPOSSingleLookupSub &) const { return MastersRefusal(); }

private:
    void GroupRow(TSingeAdjArrayRow &aRow);

    TGPOSSingleLookupSub *fLookup = nullptr;
    TSingeAdjArray fArray;
};

} // namespace vt
