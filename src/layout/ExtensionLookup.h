// Extension lookups (GSUB type 7, GPOS type 9) exist only while a table is
// read: each extension subtable points with a 32-bit offset at a subtable of
// another type, which is read into the real lookup the extension lookup
// builds (Table). The reader then keeps the real lookup only; the writer
// decides by itself which lookups to write as extensions.
#pragma once

#include "layout/FeatureSetLookup.h"

namespace vt {

class TAbstractExtensionLookupSub : public TAbstractFeatureSetLookupSub {
public:
    using TAbstractFeatureSetLookupSub::TAbstractFeatureSetLookupSub;

    // ExtensionLookupType and ExtensionOffset, then the subtable they point
    // at into the parent's Table; the first subtable of a lookup fixes the
    // type for the others, whatever they say.
    void LoadFromFontStream(TByteReader &aStream) override;
    // Nothing: extension lookups are never written as such.
    void SaveToFontStream(TByteWriter &, TTableOptimizer &) override {}
};

class TAbstractExtensionLookup : public TAbstractFeatureSetLookup {
public:
    using TAbstractFeatureSetLookup::TAbstractFeatureSetLookup;

    int LookupKind() const override { return 255; }
    std::unique_ptr<TAbstractFeatureSetLookupSub> CreateSubTable() override
    {
        return std::make_unique<TAbstractExtensionLookupSub>(FeatureSet(), this);
    }
    // The real lookup being built; nil before the first subtable is read.
    TAbstractFeatureSetLookup *Table() const { return fTable.get(); }
    // The real lookup for an extension type, made when there is none yet.
    // An extension inside an extension is read as an unknown lookup, so
    // that no offset can make reading recurse.
    TAbstractFeatureSetLookup *ForceTable(int aExtensionLookupType);
    // Hands the real lookup over, with this lookup's flag word and filter
    // class; nil when no subtable named a type.
    std::unique_ptr<TAbstractFeatureSetLookup> TakeTable();
    // The bytes of real subtables read, for diagnostics.
    qint64 InfoOrgStreamSize() const { return fInfoOrgStreamSize; }
    void AddInfoOrgStreamSize(qint64 aSize) { fInfoOrgStreamSize += aSize; }

protected:
    // The lookup class of the table for an extension's lookup type (the
    // unknown lookup for a type the table does not know).
    virtual std::unique_ptr<TAbstractFeatureSetLookup> LookupClassFor(int aType) const = 0;

private:
    std::unique_ptr<TAbstractFeatureSetLookup> fTable;
    qint64 fInfoOrgStreamSize = 0;
};

class TGSUBExtensionLookup : public TAbstractExtensionLookup {
public:
    using TAbstractExtensionLookup::TAbstractExtensionLookup;

protected:
    std::unique_ptr<TAbstractFeatureSetLookup> LookupClassFor(int aType) const override;
};

class TGPOSExtensionLookup : public TAbstractExtensionLookup {
public:
    using TAbstractExtensionLookup::TAbstractExtensionLookup;

protected:
    std::unique_ptr<TAbstractFeatureSetLookup> LookupClassFor(int aType) const override;
};

} // namespace vt
