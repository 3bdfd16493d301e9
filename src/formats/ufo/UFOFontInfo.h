// The fontinfo.plist keys the UFO reader and writer share, with their names
// as the UFO format spells them. A key the program does not know is not in
// the table and reads as kfi_unknown.
#pragma once

#include <bitset>

#include <QString>

namespace vt {

// Numbers the fontinfo keys so that a key can serve as a table index and as a bit position. The
// values are consecutive from 0, and the name table in UFOFontInfo.cpp lists its spellings in this
// same order, so a key inserted, moved or removed here needs the same change there. TKeyFontInfos
// is a bitset with one bit per value, which lets a set of keys be held and tested by key. The
// underlying type is quint8, so the values must stay at or below 255.
enum TKeyFontInfo : quint8 {
    // Stays first with the value 0: the lookup functions treat 0 as no key, and the name table
    // starts at the key after it.
    kfi_unknown,
    kfi_familyName, kfi_styleName, kfi_styleMapFamilyName, kfi_styleMapStyleName, kfi_versionMajor,
    kfi_versionMinor, kfi_year, kfi_copyright, kfi_trademark, kfi_unitsPerEm, kfi_descender, kfi_xHeight,
    kfi_capHeight, kfi_ascender, kfi_italicAngle, kfi_note, kfi_openTypeGaspRangeRecords, kfi_openTypeHeadCreated,
    kfi_openTypeHeadLowestRecPPEM, kfi_openTypeHeadFlags, kfi_openTypeHheaAscender, kfi_openTypeHheaDescender,
    kfi_openTypeHheaLineGap, kfi_openTypeHheaCaretSlopeRise, kfi_openTypeHheaCaretSlopeRun,
    kfi_openTypeHheaCaretOffset, kfi_openTypeNameDesigner, kfi_openTypeNameDesignerURL,
    kfi_openTypeNameManufacturer, kfi_openTypeNameManufacturerURL, kfi_openTypeNameLicense,
    kfi_openTypeNameLicenseURL, kfi_openTypeNameVersion, kfi_openTypeNameUniqueID, kfi_openTypeNameDescription,
    kfi_openTypeNamePreferredFamilyName, kfi_openTypeNamePreferredSubfamilyName,
    kfi_openTypeNameCompatibleFullName, kfi_openTypeNameSampleText, kfi_openTypeNameWWSFamilyName,
    kfi_openTypeNameWWSSubfamilyName, kfi_openTypeNameRecords, kfi_openTypeOS2WidthClass,
    kfi_openTypeOS2WeightClass, kfi_openTypeOS2Selection, kfi_openTypeOS2VendorID, kfi_openTypeOS2Panose,
    kfi_openTypeOS2FamilyClass, kfi_openTypeOS2UnicodeRanges, kfi_openTypeOS2CodePageRanges,
    kfi_openTypeOS2TypoAscender, kfi_openTypeOS2TypoDescender, kfi_openTypeOS2TypoLineGap,
    kfi_openTypeOS2WinAscent, kfi_openTypeOS2WinDescent, kfi_openTypeOS2Type, kfi_openTypeOS2SubscriptXSize,
    kfi_openTypeOS2SubscriptYSize, kfi_openTypeOS2SubscriptXOffset, kfi_openTypeOS2SubscriptYOffset,
    kfi_openTypeOS2SuperscriptXSize, kfi_openTypeOS2SuperscriptYSize, kfi_openTypeOS2SuperscriptXOffset,
    kfi_openTypeOS2SuperscriptYOffset, kfi_openTypeOS2StrikeoutSize, kfi_openTypeOS2StrikeoutPosition,
    kfi_openTypeVheaVertTypoAscender, kfi_openTypeVheaVertTypoDescender, kfi_openTypeVheaVertTypoLineGap,
    kfi_openTypeVheaCaretSlopeRise, kfi_openTypeVheaCaretSlopeRun, kfi_openTypeVheaCaretOffset,
    kfi_postscriptFontName, kfi_postscriptFullName, kfi_postscriptSlantAngle, kfi_postscriptUniqueID,
    kfi_postscriptUnderlineThickness, kfi_postscriptUnderlinePosition, kfi_postscriptIsFixedPitch,
    kfi_postscriptBlueValues, kfi_postscriptOtherBlues, kfi_postscriptFamilyBlues, kfi_postscriptFamilyOtherBlues,
    kfi_postscriptStemSnapH, kfi_postscriptStemSnapV, kfi_postscriptBlueFuzz, kfi_postscriptBlueShift,
    kfi_postscriptBlueScale, kfi_postscriptForceBold, kfi_postscriptDefaultWidthX, kfi_postscriptNominalWidthX,
    kfi_postscriptWeightName, kfi_postscriptDefaultCharacter, kfi_postscriptWindowsCharacterSet,
    kfi_macintoshFONDFamilyID, kfi_macintoshFONDName, kfi_guidelines
};

// Derived from the last enumerator, so kfi_guidelines must remain last. A key added after it would
// not be counted: it would get no room in the name table or the bitset, and KeyFontInfoText would
// return an empty text for it. The count includes kfi_unknown, which is why the name table is one
// shorter.
constexpr int cKeyFontInfoCount = kfi_guidelines + 1;

using TKeyFontInfos = std::bitset<cKeyFontInfoCount>;

// The empty text for kfi_unknown.
QString KeyFontInfoText(TKeyFontInfo aKey);
// Case-sensitive; kfi_unknown for a text no key has.
TKeyFontInfo KeyFontInfoFromText(const QString &aText);

} // namespace vt
