/*
 * Translates fontinfo keys to their plist spellings and back from a single constant table. Going
 * from key to text is a direct index, going from text to key is a linear search, and both have to
 * allow for the unknown key having no row. Neither function keeps state, so they can be called in
 * any order. The row order must follow the enum in the header exactly, because nothing but the
 * position ties a spelling to its key.
 */
#include "formats/ufo/UFOFontInfo.h"

#include <array>

namespace vt {

namespace {

// Row i names key i + 1.
constexpr std::array<const char16_t *, cKeyFontInfoCount - 1> kKeyNames{
    u"familyName",
    u"styleName",
    u"styleMapFamilyName",
    u"styleMapStyleName",
    u"versionMajor",
    u"versionMinor",
    u"year",
    u"copyright",
    u"trademark",
    u"unitsPerEm",
    u"descender",
    u"xHeight",
    u"capHeight",
    u"ascender",
    u"italicAngle",
    u"note",
    u"openTypeGaspRangeRecords",
    u"openTypeHeadCreated",
    u"openTypeHeadLowestRecPPEM",
    u"openTypeHeadFlags",
    u"openTypeHheaAscender",
    u"openTypeHheaDescender",
    u"openTypeHheaLineGap",
    u"openTypeHheaCaretSlopeRise",
    u"openTypeHheaCaretSlopeRun",
    u"openTypeHheaCaretOffset",
    u"openTypeNameDesigner",
    u"openTypeNameDesignerURL",
    u"openTypeNameManufacturer",
    u"openTypeNameManufacturerURL",
    u"openTypeNameLicense",
    u"openTypeNameLicenseURL",
    u"openTypeNameVersion",
    u"openTypeNameUniqueID",
    u"openTypeNameDescription",
    u"openTypeNamePreferredFamilyName",
    u"openTypeNamePreferredSubfamilyName",
    u"openTypeNameCompatibleFullName",
    u"openTypeNameSampleText",
    u"openTypeNameWWSFamilyName",
    u"openTypeNameWWSSubfamilyName",
    u"openTypeNameRecords",
    u"openTypeOS2WidthClass",
    u"openTypeOS2WeightClass",
    u"openTypeOS2Selection",
    u"openTypeOS2VendorID",
    u"openTypeOS2Panose",
    u"openTypeOS2FamilyClass",
    u"openTypeOS2UnicodeRanges",
    u"openTypeOS2CodePageRanges",
    u"openTypeOS2TypoAscender",
    u"openTypeOS2TypoDescender",
    u"openTypeOS2TypoLineGap",
    u"openTypeOS2WinAscent",
    u"openTypeOS2WinDescent",
    u"openTypeOS2Type",
    u"openTypeOS2SubscriptXSize",
    u"openTypeOS2SubscriptYSize",
    u"openTypeOS2SubscriptXOffset",
    u"openTypeOS2SubscriptYOffset",
    u"openTypeOS2SuperscriptXSize",
    u"openTypeOS2SuperscriptYSize",
    u"openTypeOS2SuperscriptXOffset",
    u"openTypeOS2SuperscriptYOffset",
    u"openTypeOS2StrikeoutSize",
    u"openTypeOS2StrikeoutPosition",
    u"openTypeVheaVertTypoAscender",
    u"openTypeVheaVertTypoDescender",
    u"openTypeVheaVertTypoLineGap",
    u"openTypeVheaCaretSlopeRise",
    u"openTypeVheaCaretSlopeRun",
    u"openTypeVheaCaretOffset",
    u"postscriptFontName",
    u"postscriptFullName",
    u"postscriptSlantAngle",
    u"postscriptUniqueID",
    u"postscriptUnderlineThickness",
    u"postscriptUnderlinePosition",
    u"postscriptIsFixedPitch",
    u"postscriptBlueValues",
    u"postscriptOtherBlues",
    u"postscriptFamilyBlues",
    u"postscriptFamilyOtherBlues",
    u"postscriptStemSnapH",
    u"postscriptStemSnapV",
    u"postscriptBlueFuzz",
    u"postscriptBlueShift",
    u"postscriptBlueScale",
    u"postscriptForceBold",
    u"postscriptDefaultWidthX",
    u"postscriptNominalWidthX",
    u"postscriptWeightName",
    u"postscriptDefaultCharacter",
    u"postscriptWindowsCharacterSet",
    u"macintoshFONDFamilyID",
    u"macintoshFONDName",
    u"guidelines",
};

} // namespace

// For example, kfi_versionMajor has the value 5 and so takes row 4, "versionMajor".
QString KeyFontInfoText(TKeyFontInfo aKey)
{
    // Both ends need the check: key 0 would index row -1, and a value cast from a number beyond
    // the last key would run past the table.
    if (aKey == kfi_unknown || aKey >= cKeyFontInfoCount)
        return QString();
    // The array type rejects surplus rows at compile time, but a forgotten row would only leave a
    // null pointer at the end and shift the names after the gap.
    return QString::fromUtf16(kKeyNames[aKey - 1]);
}

// The inverse of KeyFontInfoText: a match in row 0 gives key 1, kfi_familyName.
TKeyFontInfo KeyFontInfoFromText(const QString &aText)
{
    // Each call may compare against the whole table, which is short enough for the few keys of one
    // plist.
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        if (aText == QStringView(kKeyNames[i]))
            return TKeyFontInfo(i + 1);
    // An empty text also ends here, since no row spells an empty name.
    return kfi_unknown;
}

} // namespace vt
