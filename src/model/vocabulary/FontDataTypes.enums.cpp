/*
 * Gives the English captions of several shared enumerations and finds the opposite handle of a
 * selection box. Every function depends on its argument alone and changes no shared state, so they
 * can be called in any order. The property captions come from an array indexed by ordinal, the
 * others from a switch on the value. Because the enumerations are plain bytes that may hold a
 * value without a name, each function also has an answer for such values: a general word, an empty
 * string or wpNone.
 */
#include "model/vocabulary/FontDataTypes.enums.h"

#include <array>

namespace vt {

// Captions are not unique: the range markers and ufpAxisDiscrete all show "Property", and
// ufpInstancePanose shares its text with ufpInstancePanoseField. A caption therefore cannot serve
// as a key to find the property again.
QString UniversalFontPropertyCaption(TUniversalFontProperty property)
{
    // The position of an entry is its only link to the enumeration, and the names at the line ends
    // are not checked by the compiler. ufpFontName has ordinal 2 and so takes the third entry,
    // "Font Name". An entry left out in the middle moves every later caption to the wrong property
    // and leaves a null pointer in the last place; one too many does not compile. A new property
    // needs its entry at the same place as in the enumeration.
    static const std::array<const char *, ufpInstanceLast + 1> kCaptions = {
        "Property", // ufpUndefined
        "Property", // ufpFontFirst
        "Font Name", // ufpFontName
        "Font Units per Em", // ufpFontUnitsPerEm
        "Font Revision", // ufpFontRevision
        "Font Created Timestamp", // ufpFontCreated
        "Font Modified Timestamp", // ufpFontModified
        "Font Copyright", // ufpFontCopyright
        "Font Trademark", // ufpFontTrademark
        "Font Description", // ufpFontDescription
        "Font License", // ufpFontLicense
        "Font License Link", // ufpFontLicenseURL
        "Font Embedding", // ufpFontEmbedding
        "Font Vendor ID", // ufpFontVendorID
        "Font Vendor", // ufpFontVendor
        "Font Vendor Link", // ufpFontVendorURL
        "Font Designer", // ufpFontDesigner
        "Font Designer Link", // ufpFontDesignerURL
        "Font Sample", // ufpFontSample
        "Font Variation PostScript Prefix", // ufpFontVarPostScriptPrefix
        "Font Unicode Character Ranges", // ufpFontUnicodeCharacterRanges
        "Font CodePage Ranges", // ufpFontCodePageRanges
        "Font Last Resort", // ufpFontLastResort
        "Font Design Languages", // ufpFontDesignLanguages
        "Font Supported Languages", // ufpFontSupportedLanguages
        "Elided Fallback Name", // ufpFontElidedFallbackName
        "Use Typo Metrics", // ufpFontUseTypoMetrics
        "Property", // ufpFontLast
        "Property", // ufpAxisFirst
        "Axis Tag", // ufpAxisTag
        "Axis Name", // ufpAxisName
        "Axis Ordering", // ufpAxisOrdering
        "Axis Hidden", // ufpAxisHidden
        "Property", // ufpAxisDiscrete
        "Axis Mapping", // ufpAxisMapping
        "Property", // ufpAxisLast
        "Property", // ufpAxisValueFirst
        "Axis Value Format", // ufpAxisValueFormat
        "Axis Value Name", // ufpAxisValueName
        "Axis Value Axis", // ufpAxisValueAxis
        "Axis Value Min Value", // ufpAxisValueMin
        "Axis Value Default Value", // ufpAxisValueDefault
        "Axis Value Max Value", // ufpAxisValueMax
        "Axis Value Linked Value", // ufpAxisValueLinked
        "Axis Value Elidable", // ufpAxisValueElidable
        "Axis Value Older Sibling", // ufpAxisValueOlderSiblingFont
        "Property", // ufpAxisValueLast
        "Property", // ufpMasterFirst
        "Master Name", // ufpMasterName
        "Master Include Metrics", // ufpMasterIncludeMetrics
        "Master Location", // ufpMasterLocation
        "Master Typo Ascender", // ufpMasterTypoAscender
        "Master Typo Descender", // ufpMasterTypoDescender
        "Master Typo Line Gap", // ufpMasterTypoLineGap
        "Master Win Ascent", // ufpMasterWinAscent
        "Master Win Descent", // ufpMasterWinDescent
        "Master Ascender", // ufpMasterAscender
        "Master Descender", // ufpMasterDescender
        "Master Line Gap", // ufpMasterLineGap
        "Master Cap Height", // ufpMasterCapHeight
        "Master x-Height", // ufpMasterxHeight
        "Master Italic Angle", // ufpMasterItalicAngle
        "Master Caret Slope", // ufpMasterCaretSlope
        "Master Caret Offset", // ufpMasterCaretOffset
        "Master Vertical Typo Ascender", // ufpMasterVertTypoAscender
        "Master Vertical Typo Descender", // ufpMasterVertTypoDescender
        "Master Vertical Typo Line Gap", // ufpMasterVertTypoLineGap
        "Master Vertical Caret Slope", // ufpMasterVertCaretSlope
        "Master Vertical Caret Offset", // ufpMasterVertCaretOffset
        "Master Subscript Horizontal Font Size", // ufpMasterSubscriptXSize
        "Master Subscript Vertical Font Size", // ufpMasterSubscriptYSize
        "Master Subscript X Offset", // ufpMasterSubscriptXOffset
        "Master Subscript Y Offset", // ufpMasterSubscriptYOffset
        "Master Superscript Horizontal Font Size", // ufpMasterSuperscriptXSize
        "Master Superscript Vertical Font Size", // ufpMasterSuperscriptYSize
        "Master Superscript X Offset", // ufpMasterSuperscriptXOffset
        "Master Superscript Y Offset", // ufpMasterSuperscriptYOffset
        "Master Strikeout Position", // ufpMasterStrikeoutPosition
        "Master Strikeout Size", // ufpMasterStrikeoutSize
        "Master Underline Position", // ufpMasterUnderlinePosition
        "Master Underline Thickness", // ufpMasterUnderlineThickness
        "Master Hinting", // ufpMasterHinting
        "Master Note", // ufpMasterNote
        "Property", // ufpMasterLast
        "Property", // ufpInstanceFirst
        "Instance Include", // ufpInstanceInclude
        "Instance Style Name", // ufpInstanceName
        "Instance Location", // ufpInstanceLocation
        "Instance Weight Class", // ufpInstanceWeightClass
        "Instance Width Class", // ufpInstanceWidthClass
        "Instance Typographic Family Name", // ufpInstanceTypographicFamily
        "Instance Typographic Subfamily Name", // ufpInstanceTypographicSubfamily
        "Instance Style Map Family Name", // ufpInstanceFontFamily
        "Instance Style Map Style Name", // ufpInstanceFontSubfamily
        "Instance Full Font Name", // ufpInstanceFullFontName
        "Instance Version String", // ufpInstanceVersion
        "Instance Unique Font Identifier", // ufpInstanceUniqueFontID
        "Instance PostScript", // ufpInstancePostScript
        "Instance WWS Family Name", // ufpInstanceWWSFamily
        "Instance WWS Subfamily Name", // ufpInstanceWWSSubfamily
        "Instance PostScript CID Findfont Name", // ufpInstancePostScriptCIDFindfontName
        "Instance Compatible Full", // ufpInstanceCompatibleFull
        "Instance Panose", // ufpInstancePanose
        "Instance Panose", // ufpInstancePanoseField
        "Instance Family Classification", // ufpInstanceFamilyClassification
        "Property", // ufpInstanceLast
    };
    const int ordinal = int(property);
    // The enumeration is stored in one byte, so a value read from a stream can be as high as 255,
    // well beyond the last caption. This test keeps such a value from indexing past the array; it
    // gets the same text as a marker.
    if (ordinal < 0 || ordinal >= int(kCaptions.size()))
        return QStringLiteral("Property");
    return QString::fromLatin1(kCaptions[ordinal]);
}

// The switch has no default, so compilers such as GCC and Clang can warn when a new enumerator
// lacks a case. The return after it serves values outside the enumeration, which get the general
// word "Metrics".
QString CalcPropertyCaption(TCalcProperty property)
{
    switch (property) {
    case cpMetricsHorizontal:
        return QStringLiteral("Metrics for Horizontal Writing Mode");
    case cpMetricsCapx:
        return QStringLiteral("Cap Height and x-Height");
    case cpMetricsAdditional:
        return QStringLiteral("Additional Metrics");
    }
    return QStringLiteral("Metrics");
}

// Names the kind of glyph but does not work it out; the caller passes a kind already determined.
// An empty glyph gives "Empty", which differs from "Unknown", the answer for a byte that is none
// of the four kinds.
QString GlyphTypeName(TGlyphType glyphType)
{
    switch (glyphType) {
    case gtEmpty:
        return QStringLiteral("Empty");
    case gtSimple:
        return QStringLiteral("Simple");
    case gtComposite:
        return QStringLiteral("Composite");
    case gtHybrid:
        return QStringLiteral("Hybrid");
    }
    return QStringLiteral("Unknown");
}

// Every named action has its own text, so oaUp ("Move Up") stays distinct from oaBringForward
// ("Bring Forward").
QString OrderActionCaption(TOrderAction action)
{
    switch (action) {
    case oaBringToFront:
        return QStringLiteral("Bring To Front");
    case oaSendToBack:
        return QStringLiteral("Send To Back");
    case oaBringForward:
        return QStringLiteral("Bring Forward");
    case oaSendBackward:
        return QStringLiteral("Send Backward");
    case oaUp:
        return QStringLiteral("Move Up");
    case oaDown:
        return QStringLiteral("Move Down");
    }
    // Reached only by a value that is none of the named actions. Unlike GlyphTypeName, which
    // returns a word to show, this gives an empty string, so a caller can test for it with
    // isEmpty().
    return QString();
}

// The first three values align along the horizontal axis and the last three along the vertical
// one, which is why both "Center" and "Middle" occur. An unnamed value gives an empty string, as
// in OrderActionCaption.
QString AlignActionCaption(TAlignAction action)
{
    switch (action) {
    case aaAlignLeft:
        return QStringLiteral("Align Left");
    case aaAlignCenter:
        return QStringLiteral("Align Center");
    case aaAlignRight:
        return QStringLiteral("Align Right");
    case aaAlignTop:
        return QStringLiteral("Align Top");
    case aaAlignMiddle:
        return QStringLiteral("Align Middle");
    case aaAlignBottom:
        return QStringLiteral("Align Bottom");
    }
    return QString();
}

// Follows the same pattern as the order and alignment captions: a value added to the enumeration
// without a case here would show up as an empty caption.
QString DistributeActionCaption(TDistributeAction action)
{
    switch (action) {
    case daHorizontally:
        return QStringLiteral("Distribute Horizontally");
    case daVertically:
        return QStringLiteral("Distribute Vertically");
    }
    return QString();
}

// The eight handles form four pairs, so applying the function twice to a corner or a side middle
// returns the starting handle: wpLeftTop gives wpRightBottom, which gives wpLeftTop again. This
// does not hold for wpCenter, which gives wpNone. The handles are numbered clockwise from 0 to 7,
// so opposites lie four apart, such as wpTop (1) and wpBottom (5), but the switch names each pair
// and does not rely on that numbering.
TWorkingPoint OppositeWorkingPoint(TWorkingPoint point)
{
    switch (point) {
    case wpLeftTop:
        return wpRightBottom;
    case wpRightBottom:
        return wpLeftTop;
    case wpTop:
        return wpBottom;
    case wpBottom:
        return wpTop;
    case wpRightTop:
        return wpLeftBottom;
    case wpLeftBottom:
        return wpRightTop;
    case wpRight:
        return wpLeft;
    case wpLeft:
        return wpRight;
    // Takes in wpCenter, wpNone, wpControlPoint and any unnamed value. Because of this default the
    // compiler does not normally warn about a missing case, so a handle added to the enumeration
    // has to be paired here by hand, once in each direction.
    default:
        return wpNone;
    }
}

} // namespace vt
