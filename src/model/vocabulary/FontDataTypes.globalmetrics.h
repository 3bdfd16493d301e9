// TGlobalMetrics: the font-wide values that belong to no master or instance:
// the head, maxp and OS/2 values the user edits directly, the meta table's
// design and supported languages and fourteen localized names. The project
// file keeps it in the font block; undo snapshots take it whole.
#pragma once

#include "framework/utils.exceptions.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <memory>

class QIODevice;

namespace vt {

#define VT_GLOBAL_METRICS_PROPERTY(Type, Name)                                                                        \
    Type Name() const { return f##Name; }                                                                            \
    void Set##Name(Type aValue) { f##Name = aValue; }

class TGlobalMetrics : public TObjectEx {
public:
    // The version SaveToStream writes.
    static constexpr qint32 cStreamVersion = 5;

    TGlobalMetrics();
    ~TGlobalMetrics() override;
    TGlobalMetrics(const TGlobalMetrics &) = delete;
    TGlobalMetrics &operator=(const TGlobalMetrics &) = delete;

    VT_GLOBAL_METRICS_PROPERTY(TFixedRec, FontRevision)
    VT_GLOBAL_METRICS_PROPERTY(qint32, UnitsPerEm)
    VT_GLOBAL_METRICS_PROPERTY(qint64, Created)
    VT_GLOBAL_METRICS_PROPERTY(qint64, Modified)
    VT_GLOBAL_METRICS_PROPERTY(qint32, LowestRecPPEM)
    VT_GLOBAL_METRICS_PROPERTY(qint32, Flags)
    VT_GLOBAL_METRICS_PROPERTY(QString, DataDlng)
    VT_GLOBAL_METRICS_PROPERTY(QString, DataSlng)
    VT_GLOBAL_METRICS_PROPERTY(qint32, MaxZones)
    VT_GLOBAL_METRICS_PROPERTY(qint32, MaxTwilightPoints)
    VT_GLOBAL_METRICS_PROPERTY(qint32, MaxStorage)
    VT_GLOBAL_METRICS_PROPERTY(qint32, MaxFunctionDefs)
    VT_GLOBAL_METRICS_PROPERTY(qint32, MaxInstructionDefs)
    VT_GLOBAL_METRICS_PROPERTY(qint32, MaxStackElements)
    VT_GLOBAL_METRICS_PROPERTY(qint32, MaxSizeOfInstructions)
    VT_GLOBAL_METRICS_PROPERTY(qint32, FontEmbedding)
    VT_GLOBAL_METRICS_PROPERTY(quint32, CodePageRange1)
    VT_GLOBAL_METRICS_PROPERTY(quint32, CodePageRange2)
    VT_GLOBAL_METRICS_PROPERTY(quint32, UnicodeRange1)
    VT_GLOBAL_METRICS_PROPERTY(quint32, UnicodeRange2)
    VT_GLOBAL_METRICS_PROPERTY(quint32, UnicodeRange3)
    VT_GLOBAL_METRICS_PROPERTY(quint32, UnicodeRange4)
    VT_GLOBAL_METRICS_PROPERTY(TTag, VendID)
    VT_GLOBAL_METRICS_PROPERTY(bool, UseTypoMetrics)
    VT_GLOBAL_METRICS_PROPERTY(qint32, LowerOpticalPointSize)
    VT_GLOBAL_METRICS_PROPERTY(qint32, UpperOpticalPointSize)

    TSingleNameList &FontName() const { return *fFontName; }
    TSingleNameList &NameCopyright() const { return *fNameCopyright; }
    TSingleNameList &NameTrademark() const { return *fNameTrademark; }
    TSingleNameList &NameDescription() const { return *fNameDescription; }
    TSingleNameList &NameLicense() const { return *fNameLicense; }
    TSingleNameList &NameLicenseURL() const { return *fNameLicenseURL; }
    TSingleNameList &NameVendor() const { return *fNameVendor; }
    TSingleNameList &NameVendorURL() const { return *fNameVendorURL; }
    TSingleNameList &NameDesigner() const { return *fNameDesigner; }
    TSingleNameList &NameDesignerURL() const { return *fNameDesignerURL; }
    TSingleNameList &NameSample() const { return *fNameSample; }
    TSingleNameList &NamePaletteBackgroundLight() const { return *fNamePaletteBackgroundLight; }
    TSingleNameList &NamePaletteBackgroundDark() const { return *fNamePaletteBackgroundDark; }
    TSingleNameList &NameVarPostScriptPrefix() const { return *fNameVarPostScriptPrefix; }

    // Bit 14 (0x4000) of the head flags: the last-resort font.
    bool LastResort() const { return (fFlags & 0x4000) != 0; }
    void SetLastResort(bool aValue);

    void Assign(const TGlobalMetrics &aSource);
    // Both objects written with SaveToStream give the same bytes.
    bool Equals(const TGlobalMetrics &aOther) const;
    void SaveToStream(QIODevice &aStream) const;
    // aVersion: the version of the block around it (the font block of the
    // project file passes its own, undo snapshots 0). 1 to 14 read the older
    // project format without a version field and with a double revision.
    void LoadFromStream(QIODevice &aStream, qint32 aVersion);

private:
    // The fourteen name lists in stream order.
    std::array<TSingleNameList *, 14> NameLists() const;

    TFixedRec fFontRevision;
    qint32 fUnitsPerEm = 0;
    qint64 fCreated = 0;
    qint64 fModified = 0;
    qint32 fLowestRecPPEM = 7;
    qint32 fFlags = 0;
    QString fDataDlng;
    QString fDataSlng;
    qint32 fMaxZones = 0;
    qint32 fMaxTwilightPoints = 0;
    qint32 fMaxStorage = 0;
    qint32 fMaxFunctionDefs = 0;
    qint32 fMaxInstructionDefs = 0;
    qint32 fMaxStackElements = 0;
    qint32 fMaxSizeOfInstructions = 0;
    qint32 fFontEmbedding = 8;
    quint32 fCodePageRange1 = 0;
    quint32 fCodePageRange2 = 0;
    quint32 fUnicodeRange1 = 0;
    quint32 fUnicodeRange2 = 0;
    quint32 fUnicodeRange3 = 0;
    quint32 fUnicodeRange4 = 0;
    TTag fVendID;
    bool fUseTypoMetrics = true;
    qint32 fLowerOpticalPointSize = 0;
    qint32 fUpperOpticalPointSize = 0;
    std::unique_ptr<TSingleNameList> fFontName;
    std::unique_ptr<TSingleNameList> fNameCopyright;
    std::unique_ptr<TSingleNameList> fNameTrademark;
    std::unique_ptr<TSingleNameList> fNameDescription;
    std::unique_ptr<TSingleNameList> fNameLicense;
    std::unique_ptr<TSingleNameList> fNameLicenseURL;
    std::unique_ptr<TSingleNameList> fNameVendor;
    std::unique_ptr<TSingleNameList> fNameVendorURL;
    std::unique_ptr<TSingleNameList> fNameDesigner;
    std::unique_ptr<TSingleNameList> fNameDesignerURL;
    std::unique_ptr<TSingleNameList> fNameSample;
    std::unique_ptr<TSingleNameList> fNamePaletteBackgroundLight;
    std::unique_ptr<TSingleNameList> fNamePaletteBackgroundDark;
    std::unique_ptr<TSingleNameList> fNameVarPostScriptPrefix;
};

#undef VT_GLOBAL_METRICS_PROPERTY

} // namespace vt
