/*
 * Maps OpenType name IDs to the name lists of a font and an instance, expands variables in name
 * texts, and reads the older name record into those lists. SingleNameListByNameID is the shared
 * lookup: LoadFromStream uses it to store the plain values in stream order, then again to lay the
 * custom names over them. The custom names come first in the stream, so they wait in fCustomNames
 * until the plain values are in place.
 */
#include "document/FontNaming.h"

#include "framework/utils.datetime.h"
#include "model/variations/VarInstances.h"
#include "model/vocabulary/FontDataTypes.globalmetrics.h"
#include "model/vocabulary/FontDataTypes.streams.h"

#include <QIODevice>

namespace vt {

TSingleNameList *SingleNameListByNameID(TGlobalMetrics &aGlobal, TVarInstance &aInstance, qint32 aNameID)
{
    // The result points at the list inside aGlobal or aInstance, so writing through it changes
    // that object, and it is valid only as long as the object is. Callers that pass an arbitrary
    // ID must test for null.
    switch (aNameID) {
    case 0: return &aGlobal.NameCopyright();
    case 1: return &aInstance.NameFontFamily();
    case 2: return &aInstance.NameFontSubfamily();
    case 3: return &aInstance.NameUniqueFontID();
    case 4: return &aInstance.NameFullFontName();
    case 5: return &aInstance.NameVersion();
    case 6: return &aInstance.NamePostScript();
    case 7: return &aGlobal.NameTrademark();
    case 8: return &aGlobal.NameVendor();
    case 9: return &aGlobal.NameDesigner();
    case 10: return &aGlobal.NameDescription();
    case 11: return &aGlobal.NameVendorURL();
    case 12: return &aGlobal.NameDesignerURL();
    case 13: return &aGlobal.NameLicense();
    case 14: return &aGlobal.NameLicenseURL();
    case 16: return &aGlobal.FontName();
    case 17: return &aInstance.StyleName();
    case 18: return &aInstance.NameCompatibleFull();
    case 19: return &aGlobal.NameSample();
    case 20: return &aInstance.NamePostScriptCIDFindfontName();
    case 21: return &aInstance.NameWWSFamily();
    case 22: return &aInstance.NameWWSSubfamily();
    case 23: return &aGlobal.NamePaletteBackgroundLight();
    case 24: return &aGlobal.NamePaletteBackgroundDark();
    case 25: return &aGlobal.NameVarPostScriptPrefix();
    default: return nullptr;
    }
}

QString ExpandNameVariables(const QString &aValue, qint32 aLanguage, TGlobalMetrics &aGlobal,
                            TVarInstance *aInstance)
{
    QString result = aValue;
    const auto replace = [&result](const char *aVariable, const QString &aText) {
        // Replaces every occurrence. The closing bracket is part of the variable, so "<License
        // Agreement>" does not match inside "<License Agreement URL>".
        result.replace(QLatin1String(aVariable), aText, Qt::CaseInsensitive);
    };
    replace("<Year>", QString::number(DecodeDateTime(Now()).fYear));
    replace("<Family>", aGlobal.FontName().DefaultName());
    replace("<Copyright>", aGlobal.NameCopyright().DefaultName());
    replace("<Trademark>", aGlobal.NameTrademark().DefaultName());
    replace("<License Agreement>", aGlobal.NameLicense().DefaultName());
    replace("<License Agreement URL>", aGlobal.NameLicenseURL().DefaultName());
    replace("<Vendor>", aGlobal.NameVendor().DefaultName());
    replace("<Vendor URL>", aGlobal.NameVendorURL().DefaultName());
    replace("<Designer>", aGlobal.NameDesigner().DefaultName());
    replace("<Designer URL>", aGlobal.NameDesignerURL().DefaultName());
    replace("<Family Localized>", aGlobal.FontName().NameByLanguage(aLanguage));
    // Without an instance, variables such as "<Style>" stay in the text as typed.
    if (!aInstance)
        return result;
    replace("<Style>", aInstance->StyleName().DefaultName());
    replace("<Typographic Family>", aInstance->NameTypographicFamily().DefaultName());
    replace("<Typographic Subfamily>", aInstance->NameTypographicSubfamily().DefaultName());
    replace("<Style Map Family>", aInstance->NameFontFamily().DefaultName());
    replace("<Style Map Subfamily>", aInstance->NameFontSubfamily().DefaultName());
    replace("<Full Font>", aInstance->NameFullFontName().DefaultName());
    replace("<Version>", aInstance->NameVersion().DefaultName());
    replace("<Unique Font ID>", aInstance->NameUniqueFontID().DefaultName());
    replace("<PostScript>", aInstance->NamePostScript().DefaultName());
    replace("<Style Localized>", aInstance->StyleName().NameByLanguage(aLanguage));
    replace("<Full Font Localized>", aInstance->NameFullFontName().NameByLanguage(aLanguage));
    return result;
}

void TFontNaming::LoadFromStream(QIODevice &aStream, TGlobalMetrics &aGlobal, TVarInstance &aInstance)
{
    using fdt::ReadString;
    const qint32 version = fdt::ReadInteger(aStream);
    // Drops the names of an earlier load, which would otherwise be applied again by the loop at
    // the end.
    fCustomNames.Clear();
    // Each version test matches a part that the record gained, and the parts must be read in this
    // order. Versions 3 and 4 also need their custom names converted by UpdateTagsToV5.
    if (version >= 3) {
        fCustomNames.LoadFromStream(aStream);
        if (version <= 4)
            fCustomNames.UpdateTagsToV5();
    }
    // The byte's value is not used, but it must be consumed or the strings after it would be read
    // one byte off.
    if (version >= 4)
        fdt::ReadUInt8(aStream);
    const auto readDefaults = [&](std::initializer_list<qint32> aNameIDs) {
        for (const qint32 nameID : aNameIDs) {
            const QString text = ReadString(aStream);
            // The pointer is used without a test, so the ID lists below may hold only IDs that
            // SingleNameListByNameID knows; 15 must not appear in them.
            SingleNameListByNameID(aGlobal, aInstance, nameID)->SetDefaultName(text);
        }
    };
    if (version >= 1)
        readDefaults({4, 1, 0});
    // The IDs stand in stream order and must not be sorted. A version 1 record holds 3 strings,
    // version 2 has these 19 more, 22 in all, and version 7 brings the total to 25.
    if (version >= 2)
        readDefaults({2, 16, 17, 21, 22, 5, 3, 6, 20, 18, 19, 7, 13, 14, 8, 11, 9, 12, 10});
    if (version >= 7)
        readDefaults({23, 24, 25});
    // Runs last so that a custom text replaces the plain value of its language. ID 15 yields null
    // and is skipped; custom names with an ID outside 0 to 25 reach no list.
    for (qint32 nameID = 0; nameID <= 25; ++nameID)
        if (TSingleNameList *list = SingleNameListByNameID(aGlobal, aInstance, nameID))
            FillFromCustom(*list, nameID);
}

void TFontNaming::FillFromCustom(TSingleNameList &aList, qint32 aNameID) const
{
    // Scans the whole list for each ID and applies matches in list order; without a match aList
    // stays unchanged.
    for (int i = 0; i < fCustomNames.Count(); ++i) {
        const TNameInfo *name = fCustomNames.Item(i);
        if (name->NameID == aNameID)
            aList.ForceName(name->LanguageID, name->NameString);
    }
}

} // namespace vt
