// The kerning converters' common base: a walk over the feature set's single
// and pair positioning lookups that hands each subtable to the converter,
// and the value pairs a converter counts while it looks for blocks of pairs
// that kern alike.
#pragma once

#include "framework/Exception.h"
#include "framework/utils.exceptions.h"
#include "layout/GPOSValue.h"
#include "model/variations/OwningList.h"

namespace vt {

class TAbstractFeatureSetLookup;
class TGPOSPairLookupSub;
class TGPOSSingleLookupSub;
class TLayoutFont;
class TOpenTypeFeatureSet;

VT_DECLARE_EXCEPTION(EKernConverterException, Exception);

class TAbstractKernConverter : public TObjectEx {
public:
    explicit TAbstractKernConverter(TOpenTypeFeatureSet *aFeatureSet);
    VT_LOG_TAG("KernConverter")
    TExceptionClass ExceptionClass() const override { return &ThrowAs<EKernConverterException>; }

    // ConvertLookups, then the hook after it.
    void Convert();
    // Single (kind 1) and pair (kind 2) lookups, each sorted afterwards.
    virtual void ConvertLookups();
    virtual void AfterConvertLookups() {}
    virtual void ConvertPairLookupSub(TGPOSPairLookupSub *) {}
    virtual void ConvertSingleLookupSub(TGPOSSingleLookupSub *) {}
    virtual void ConvertPairLookup(TAbstractFeatureSetLookup *aLookup);
    virtual void ConvertSingleLookup(TAbstractFeatureSetLookup *aLookup);

protected:
    TOpenTypeFeatureSet *FeatureSet() const { return fFeatureSet; }
    TLayoutFont *FontContainer() const { return fFontContainer; }
    // The values being merged are the default master's, and the items made
    // carry that master's layer only, so in a font with several masters a
    // conversion would drop the other masters' kerning: it is not done, and
    // this says why (empty with one master).
    QString MastersRefusal() const;

private:
    TLayoutFont *fFontContainer;
    TOpenTypeFeatureSet *fFeatureSet;
};

// How often one pair of values (first glyph, second glyph) occurs.
class TValuePair : public TObjectEx {
public:
    TValuePair() = default;
    TValuePair(const TOTGPOSValue &aValue1, const TOTGPOSValue &aValue2);
    const TOTGPOSValue &Value1() const { return fValue1; }
    const TOTGPOSValue &Value2() const { return fValue2; }
    int Count() const { return fCount; }
    void Assign(const TValuePair &aSource);
    void Reference() { ++fCount; }

private:
    TOTGPOSValue fValue1;
    TOTGPOSValue fValue2;
    int fCount = 0;
};

class TValuePairList : public TOwningList<TValuePair> {
public:
    bool FindValuePair(const TOTGPOSValue &aValue1, const TOTGPOSValue &aValue2, TValuePair *&aPair) const;
    // The matching entry, or a new one with copies of the values, counted once more.
    TValuePair *Reference(const TOTGPOSValue &aValue1, const TOTGPOSValue &aValue2);
    void SortByCountHighToLow();
};

} // namespace vt
