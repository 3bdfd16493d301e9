// TTableName: the name table over a TNameList. Loading decodes every record's
// stored form (NameStringEncoding) to Unicode; saving writes format 0 with
// records sorted by platform, encoding, language and name ID, and stores each
// text once: equal texts, and texts found inside a longer one of the same unit
// width, point into the longer one's storage. Storage past 64 KB is refused.
#pragma once

#include "sfnt/FontTable.h"
#include "sfnt/NameList.h"

namespace vt {

class TGeneralFontInfoItem;
class TSingleNameList;

struct TAdditionalFontNameInfo {
    QString PreferredFamily;      // 16
    QString PreferredSubfamily;   // 17
    QString UniqueFontIdentifier; // 3
    QString Copyright;            // 0
    QString Trademark;            // 7
    QString VersionString;        // 5
    QString Description;          // 10
    QString FontManufacturerName; // 8
    QString FontVendorLink;       // 11
    QString FontDesigner;         // 9
    QString FontDesignerLink;     // 12
    QString LicenseAgreement;     // 13
    QString LicenseAgreementLink; // 14
};

class TTableName : public TFontTable {
public:
    explicit TTableName(const TTag &aTag = "name");

    void LoadFromStream(TByteReader &aReader) override;
    // Only name IDs 1, 2, 4, 6, 16 and 17, and no format warning.
    void LoadFromStreamLight(TByteReader &aReader);
    // Raises FontException "One or more naming fields too large. Check fields
    // in Font Properties dialog." when a length or offset passes 65535; nothing
    // is written then.
    void SaveToStream(TByteWriter &aWriter) override;

    void Clear() { NameList.Clear(); }
    TNamePlatformList *AddPlatform(quint16 aPlatformID, qint16 aEncodingID)
    {
        return NameList.AddPlatform(aPlatformID, aEncodingID);
    }
    void DeletePlatform(quint16 aPlatformID, qint16 aEncodingID) { NameList.DeletePlatform(aPlatformID, aEncodingID); }
    void ChangePlatform(quint16 aPlatformID, qint16 aSourceEncodingID, qint16 aDestEncodingID);
    TNamePlatformList *GetPlatform(int aPlatformID, int aEncodingID) const
    {
        return NameList.GetNamePlatformList(aPlatformID, aEncodingID);
    }
    TNamePlatformList *GetPlatforms(int aIndex) const { return NameList.Get(aIndex); }
    int PlatformCount() const { return NameList.Count(); }
    void SetNameString(quint16 aPlatformID, qint16 aEncodingID, const QString &aNameString, quint16 aNameID,
                       quint16 aLanguageID)
    {
        NameList.SetNameString(aPlatformID, aEncodingID, aNameString, aNameID, aLanguageID);
    }
    void DeleteNameString(quint16 aPlatformID, qint16 aEncodingID, quint16 aNameID, quint16 aLanguageID)
    {
        NameList.DeleteNameString(aPlatformID, aEncodingID, aNameID, aLanguageID);
    }
    void RemoveEmptyLanguageLists();

    // The texts of one name ID from the best platform: on Windows under their
    // own languages, from other platforms under 1033.
    void FillSingleNameList(TSingleNameList &aSingleNameList, quint16 aNameID, bool aIsSymbol) const;
    void FromSingleNameList(const TSingleNameList &aSingleNameList, quint16 aNameID)
    {
        NameList.FromSingleNameList(aSingleNameList, aNameID);
    }
    // Windows English, Macintosh Roman English, any Windows text, then (but
    // for IDs 18 and 20) any text; else empty.
    QString GetBestNameString(bool aIsSymbol, quint16 aNameID) const;
    TAdditionalFontNameInfo GetAdditionalFontNameInfoEx(int aPrefPlatformID, int aPrefEncodingID) const;
    // Full name, family, style, preferred family and style and the full name
    // known by Windows of the preferred (else the default) platform.
    void AddFontNameInfo(TGeneralFontInfoItem &aItem, int aPrefPlatformID, int aPrefEncodingID) const;

    TNameList NameList;

private:
    void Load(TByteReader &aReader, bool aLight);
    // The first present of (3,1), (3,10), (3,0), (3,2) ... (3,6), (1,0); else
    // the first platform list; else none.
    TNamePlatformList *DefaultPlatform() const;
    TNamePlatformList *PreferredOrDefault(int aPlatformID, int aEncodingID) const;
};

} // namespace vt
