/*
 * Reads extension subtables by following their offset and loading the target into one real lookup,
 * which is built on first use. Each subtable asks its parent for that lookup through ForceTable,
 * so the targets gather in one place. TakeTable comes last, as it gives the lookup away and leaves
 * none behind.
 */
#include "layout/ExtensionLookup.h"

#include "layout/OpenTypeFeatureSet.h"
#include "model/vocabulary/FontDataTypes.bytes.h"

namespace vt {

namespace {

// Must equal what TAbstractExtensionLookup::LookupKind returns.
constexpr int kExtensionKind = 255;

} // namespace

void TAbstractExtensionLookupSub::LoadFromFontStream(TByteReader &aStream)
{
    auto *extension = dynamic_cast<TAbstractExtensionLookup *>(Parent());
    if (!extension)
        RaiseError(QStringLiteral("Extension subtable without an extension lookup"));
    // The reader stands after ExtensionFormat, which is not checked.
    const qint64 start = aStream.Position() - 2;
    // For a subtable at 1000 the reader is now at 1002 and start is 1000; an offset of 8 means
    // 1008, hence a seek to 1010.
    const quint16 type = aStream.ReadUInt16();
    const quint32 offset = aStream.ReadUInt32();
    TAbstractFeatureSetLookup *table = extension->ForceTable(type);
    if (table->IsUnknown())
        return;
    // The real subtable's reader, too, stands after its format word.
    aStream.Seek(start + offset + 2);
    const qint64 before = aStream.Position();
    table->AddSubTable()->LoadFromFontStream(aStream);
    // The 2 puts back the format word that was skipped.
    extension->AddInfoOrgStreamSize(aStream.Position() - before + 2);
}

TAbstractFeatureSetLookup *TAbstractExtensionLookup::ForceTable(int aExtensionLookupType)
{
    if (!fTable) {
        fTable = LookupClassFor(aExtensionLookupType);
        // LookupClassFor must not return null, as its result is used unchecked.
        if (fTable->LookupKind() == kExtensionKind)
            fTable = LookupClassFor(0);
    }
    return fTable.get();
}

std::unique_ptr<TAbstractFeatureSetLookup> TAbstractExtensionLookup::TakeTable()
{
    if (fTable) {
        fTable->SetFlags(Flags());
        if (FilterClass())
            fTable->SetFilterClass(FilterClass());
    }
    return std::move(fTable);
}

std::unique_ptr<TAbstractFeatureSetLookup> TGSUBExtensionLookup::LookupClassFor(int aType) const
{
    return TOpenTypeFeatureSet::GetGSUBLookupType(FeatureSet(), aType);
}

std::unique_ptr<TAbstractFeatureSetLookup> TGPOSExtensionLookup::LookupClassFor(int aType) const
{
    return TOpenTypeFeatureSet::GetGPOSLookupType(FeatureSet(), aType);
}

} // namespace vt
