// The font property commands: a property change or a whole name list sent
// to the action of the property's group, masters and named instances added,
// and optical side-bearings applied. A property change that would store the
// value already there records nothing, so that a panel that reports every
// edit field on leaving it does not fill the undo history.
#include "document/TrueTypeFontManager.h"

#include "document/ActionFontAutoMetrics.h"
#include "document/ActionFontInstances.h"
#include "document/ActionFontItemsPropertyChange.h"
#include "document/ActionFontItemsSetSingleName.h"
#include "document/ActionFontMasters.h"
#include "document/ActionFontPropertyChange.h"
#include "document/ActionFontSetSingleName.h"
#include "document/CharMetricsObjectList.h"
#include "document/FontContainer.h"
#include "model/variations/BaseLayer.h"
#include "model/variations/FontMasters.h"
#include "model/variations/StatAxisValues.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <algorithm>
#include <array>

namespace vt {

namespace {

// The property groups of the one numbering, each with its property action
// and its single-name action.
struct TPropertyGroup {
    // Both bounds are inclusive, so a group's properties must be numbered without a gap that
    // another group uses.
    TUniversalFontProperty first;
    TUniversalFontProperty last;
    // Also selects the comparison in CurrentValueEquals, not just the action to run.
    TActionType propertyChange;
    TActionType setSingleName;
};

// A new group needs a row here and a case in CurrentValueEquals. Without the row its properties
// are refused; without the case its unchanged values would still reach the action.
const TPropertyGroup kPropertyGroups[] = {
    {ufpFontFirst, ufpFontLast, atFontPropertyChange, atFontSetSingleName},
    {ufpAxisFirst, ufpAxisLast, atFontAxesPropertyChange, atFontAxesSetSingleName},
    {ufpAxisValueFirst, ufpAxisValueLast, atFontAxisValuesPropertyChange, atFontAxisValuesSetSingleName},
    {ufpMasterFirst, ufpMasterLast, atFontMastersPropertyChange, atFontMastersSetSingleName},
    {ufpInstanceFirst, ufpInstanceLast, atFontInstancesPropertyChange, atFontInstancesSetSingleName},
};

// Returns the first row whose range holds the property, or null when none does. The pointer refers
// to the static table, so callers may keep it while they build an action.
const TPropertyGroup *PropertyGroup(TUniversalFontProperty aProperty)
{
    for (const TPropertyGroup &group : kPropertyGroups)
        if (aProperty >= group.first && aProperty <= group.last)
            return &group;
    return nullptr;
}

// The four-byte tags the actions make from a text.
TTag VendorTag(const QString &aText)
{
    // Cuts to four characters, then pads: "AB" is compared as "AB" plus two spaces. Comparing the
    // typed text directly would make a short vendor ID look changed.
    return StringToTag(aText.left(4).leftJustified(4, QLatin1Char(' ')));
}

// Pads or cuts to four characters and then goes through the tag and back, so the result has the
// spelling TagToString gives and can be compared with a combined tag text.
QString AxisTagText(const QString &aText)
{
    return TagToString(StringToTag(aText.leftJustified(4, QLatin1Char(' '), true)));
}

// Compares the low 32 bits only. A signed -1 therefore matches 0xFFFFFFFF, which a plain
// comparison in 64 bits would not.
bool SameWord(qint64 aValue, quint32 aWord)
{
    return quint32(aValue) == aWord;
}

// --- The current values, compared with the new one. An empty text for
// items whose texts differ is the "Multiple" field left as it was shown. ---

bool FontValueEquals(TFontContainer &aFont, const TChangedFontData &aData)
{
    // Properties backed by a name list are settled here by their default name alone, so names in
    // other languages play no part. Only properties without such a list reach the switch.
    if (const TSingleNameList *names = FontNameListOf(aFont, aData.FontProperty))
        return names->DefaultName() == aData.ValueText;
    const TGlobalMetrics &m = aFont.fGlobalMetrics;
    const std::array<qint64, 4> &r = aData.ValueRanges;
    switch (aData.FontProperty) {
    case ufpFontUnitsPerEm: return m.UnitsPerEm() == aData.ValueInteger;
    case ufpFontEmbedding: return m.FontEmbedding() == aData.ValueInteger;
    case ufpFontRevision: return m.FontRevision().Equals(aData.ValueFixed);
    case ufpFontCreated: return m.Created() == aData.ValueInteger;
    case ufpFontModified: return m.Modified() == aData.ValueInteger;
    // The typed text is brought to tag form first, so a short ID and its padded form count as
    // equal.
    case ufpFontVendorID: return m.VendID() == VendorTag(aData.ValueText);
    case ufpFontUnicodeCharacterRanges:
        // All four words must match; a change in one range is enough to let the action run.
        return SameWord(r[0], m.UnicodeRange1()) && SameWord(r[1], m.UnicodeRange2()) &&
               SameWord(r[2], m.UnicodeRange3()) && SameWord(r[3], m.UnicodeRange4());
    // Only the first two entries of the ranges are used for code pages.
    case ufpFontCodePageRanges: return SameWord(r[0], m.CodePageRange1()) && SameWord(r[1], m.CodePageRange2());
    case ufpFontLastResort: return m.LastResort() == aData.ValueBoolean;
    case ufpFontUseTypoMetrics: return m.UseTypoMetrics() == aData.ValueBoolean;
    case ufpFontDesignLanguages: return m.DataDlng() == aData.ValueText;
    case ufpFontSupportedLanguages: return m.DataSlng() == aData.ValueText;
    // A property without a case counts as changed, so its edit goes to the action. That is the
    // cautious default in each of these comparisons: a missing case costs an extra undo step, not
    // a lost edit.
    default: return false;
    }
}

// Compares with the combined properties of the axes rather than with one axis. Texts go through
// IgnoreUpdate, which also covers the empty "Multiple" field, while numbers and flags use Equals.
bool AxesValueEquals(TFontContainer &aFont, const TChangedFontData &aData)
{
    TCombinedAxisProperties p;
    aFont.VariationAxes().CalcCombinedProperties(p);
    switch (aData.FontProperty) {
    // Two tests are needed: the first takes the text as typed, including the field left untouched,
    // and the second its four-character form, so that a short tag isn't taken for a change only
    // because it lacks trailing spaces.
    case ufpAxisTag: return p.fTag.IgnoreUpdate(aData.ValueText) || p.fTag.Equals(AxisTagText(aData.ValueText));
    case ufpAxisName: return p.fName.IgnoreUpdate(aData.ValueText);
    // Only the low 16 bits are compared, so 65537 counts as 1 and -1 as 65535.
    case ufpAxisOrdering: return p.fOrdering.Equals(qint32(aData.ValueInteger & 0xFFFF));
    case ufpAxisHidden: return p.fAxisHidden.Equals(aData.ValueBoolean);
    case ufpAxisDiscrete: return p.fAxisDiscrete.Equals(aData.ValueBoolean);
    case ufpAxisMapping: return p.fAxisMappings.IgnoreUpdate(aData.ValueText);
    default: return false;
    }
}

// The STAT axis values live under the style attributes, and their combined properties are built
// anew for each comparison, so no cached state can go stale between edits.
bool AxisValuesValueEquals(TFontContainer &aFont, const TChangedFontData &aData)
{
    TCombinedAxisValueProperties p;
    aFont.StyleAttributes().StatAxisValues.CalcCombinedProperties(p);
    switch (aData.FontProperty) {
    // The format is cut to 16 bits like the axis ordering, whereas the axis index below is only
    // narrowed to 32.
    case ufpAxisValueFormat: return p.fFormat.Equals(qint32(aData.ValueInteger & 0xFFFF));
    case ufpAxisValueName: return p.fName.IgnoreUpdate(aData.ValueText);
    case ufpAxisValueAxis: return p.fAxisIndex.Equals(qint32(aData.ValueInteger));
    // Minimum and maximum are read from the fixed-point member of the change, default and linked
    // value from the double. A caller that fills the wrong member would have an unrelated number
    // compared.
    case ufpAxisValueMin: return p.fValueMin.Equals(aData.ValueFixed);
    case ufpAxisValueMax: return p.fValueMax.Equals(aData.ValueFixed);
    case ufpAxisValueDefault: return p.fValueDefault.Equals(aData.ValueDouble);
    case ufpAxisValueLinked: return p.fValueLinked.Equals(aData.ValueDouble);
    case ufpAxisValueElidable: return p.fElidable.Equals(aData.ValueBoolean);
    case ufpAxisValueOlderSiblingFont: return p.fOlderSiblingFont.Equals(aData.ValueBoolean);
    default: return false;
    }
}

// Compares a single axis position, chosen by the zero-based Index, not the whole location. An
// index outside the location gives false, so the request still goes to the action.
bool LocationEquals(const TAxesLocation &aLocation, const TChangedFontData &aData)
{
    // The range tests must stand before the access. With two axes, index 2 stops at the second
    // test and no element is read.
    return aData.Index >= 0 && aData.Index < int(aLocation.size()) &&
           aLocation[std::size_t(aData.Index)].Equals(aData.ValueDouble);
}

// Ties a property number to a member of the combined master properties, so one loop can serve the
// plain integer metrics instead of a case for each.
struct TMasterIntegerField {
    TUniversalFontProperty property;
    // A pointer to member holds no object; it is applied to the combined properties that
    // MastersValueEquals calculates for the call.
    TCombinedInteger TCombinedMasterProperties::*field;
};

// The order of rows doesn't matter, as the lookup is by property. An integer metric left out of
// this table and of the switch would be treated as changed on each edit.
const TMasterIntegerField kMasterIntegerFields[] = {
    {ufpMasterTypoAscender, &TCombinedMasterProperties::fTypoAscender},
    {ufpMasterTypoDescender, &TCombinedMasterProperties::fTypoDescender},
    {ufpMasterTypoLineGap, &TCombinedMasterProperties::fTypoLineGap},
    {ufpMasterWinAscent, &TCombinedMasterProperties::fWinAscent},
    {ufpMasterWinDescent, &TCombinedMasterProperties::fWinDescent},
    {ufpMasterAscender, &TCombinedMasterProperties::fAscender},
    {ufpMasterDescender, &TCombinedMasterProperties::fDescender},
    {ufpMasterLineGap, &TCombinedMasterProperties::fLineGap},
    {ufpMasterCapHeight, &TCombinedMasterProperties::fCapHeight},
    {ufpMasterxHeight, &TCombinedMasterProperties::fxHeight},
    {ufpMasterCaretOffset, &TCombinedMasterProperties::fCaretOffset},
    {ufpMasterVertTypoAscender, &TCombinedMasterProperties::fVertTypoAscender},
    {ufpMasterVertTypoDescender, &TCombinedMasterProperties::fVertTypoDescender},
    {ufpMasterVertTypoLineGap, &TCombinedMasterProperties::fVertTypoLineGap},
    {ufpMasterVertCaretOffset, &TCombinedMasterProperties::fVertCaretOffset},
    {ufpMasterSubscriptXSize, &TCombinedMasterProperties::fSubscriptXSize},
    {ufpMasterSubscriptYSize, &TCombinedMasterProperties::fSubscriptYSize},
    {ufpMasterSubscriptXOffset, &TCombinedMasterProperties::fSubscriptXOffset},
    {ufpMasterSubscriptYOffset, &TCombinedMasterProperties::fSubscriptYOffset},
    {ufpMasterSuperscriptXSize, &TCombinedMasterProperties::fSuperscriptXSize},
    {ufpMasterSuperscriptYSize, &TCombinedMasterProperties::fSuperscriptYSize},
    {ufpMasterSuperscriptXOffset, &TCombinedMasterProperties::fSuperscriptXOffset},
    {ufpMasterSuperscriptYOffset, &TCombinedMasterProperties::fSuperscriptYOffset},
    {ufpMasterStrikeoutPosition, &TCombinedMasterProperties::fStrikeoutPosition},
    {ufpMasterStrikeoutSize, &TCombinedMasterProperties::fStrikeoutSize},
    {ufpMasterUnderlinePosition, &TCombinedMasterProperties::fUnderlinePosition},
    {ufpMasterUnderlineThickness, &TCombinedMasterProperties::fUnderlineThickness},
};

// Looks in the integer table first and turns to the switch only for names, flags, angles, slopes
// and the location.
bool MastersValueEquals(TFontContainer &aFont, const TChangedFontData &aData)
{
    TCombinedMasterProperties p;
    // Calculated before the loop because both the table entries and the switch read from this one
    // result.
    aFont.FontMasters().CalcCombinedProperties(p);
    for (const TMasterIntegerField &entry : kMasterIntegerFields)
        if (entry.property == aData.FontProperty)
            return (p.*entry.field).Equals(qint32(aData.ValueInteger));
    switch (aData.FontProperty) {
    case ufpMasterName: return p.fName.IgnoreUpdate(aData.ValueText);
    case ufpMasterNote: return p.fNote.IgnoreUpdate(aData.ValueText);
    case ufpMasterIncludeMetrics: return p.fIncludeMetrics.Equals(aData.ValueBoolean);
    // Index names the axis here; the other cases don't use it.
    case ufpMasterLocation: return LocationEquals(p.fAxesLocation, aData);
    case ufpMasterItalicAngle: return p.fItalicAngle.Equals(aData.ValueDouble);
    case ufpMasterCaretSlope: return p.fCaretSlope.Equals(aData.ValueDouble);
    case ufpMasterVertCaretSlope: return p.fVertCaretSlope.Equals(aData.ValueDouble);
    default: return false;
    }
}

// The counterpart of the master table for names. These fields are compared through IgnoreUpdate,
// so an untouched "Multiple" field isn't sent on as an empty name.
struct TInstanceNameField {
    TUniversalFontProperty property;
    TCombinedName TCombinedInstanceProperties::*field;
};

// Each row must pair a property with its own name field; a wrong pairing would compile, as the
// members share one type, and could suppress a real edit.
const TInstanceNameField kInstanceNameFields[] = {
    {ufpInstanceName, &TCombinedInstanceProperties::fName},
    {ufpInstanceTypographicFamily, &TCombinedInstanceProperties::fNameTypographicFamily},
    {ufpInstanceTypographicSubfamily, &TCombinedInstanceProperties::fNameTypographicSubfamily},
    {ufpInstanceFontFamily, &TCombinedInstanceProperties::fNameFontFamily},
    {ufpInstanceFontSubfamily, &TCombinedInstanceProperties::fNameFontSubfamily},
    {ufpInstanceFullFontName, &TCombinedInstanceProperties::fNameFullFontName},
    {ufpInstanceVersion, &TCombinedInstanceProperties::fNameVersion},
    {ufpInstanceUniqueFontID, &TCombinedInstanceProperties::fNameUniqueFontID},
    {ufpInstancePostScript, &TCombinedInstanceProperties::fNamePostscript},
    {ufpInstanceWWSFamily, &TCombinedInstanceProperties::fNameWWSFamily},
    {ufpInstanceWWSSubfamily, &TCombinedInstanceProperties::fNameWWSSubfamily},
    {ufpInstancePostScriptCIDFindfontName, &TCombinedInstanceProperties::fNamePostScriptCIDFindfontName},
    {ufpInstanceCompatibleFull, &TCombinedInstanceProperties::fNameCompatibleFull},
};

// Digit aPosition (1 to 10) of a combined PANOSE; nil for any other.
const TCombinedInteger *PanoseDigit(const TCombinedPanose &aPanose, int aPosition)
{
    // The array order defines the digit numbers: digit 1 is the family type, digit 10 the
    // x-height. Moving an entry would make an edit be compared with another digit.
    const TCombinedInteger *digits[] = {&aPanose.fFamilyType, &aPanose.fSerifStyle, &aPanose.fWeight,
                                        &aPanose.fProportion, &aPanose.fContrast,   &aPanose.fStrokeVariation,
                                        &aPanose.fArmStyle,   &aPanose.fLetterform, &aPanose.fMidline,
                                        &aPanose.fXHeight};
    // Position 3 gives entry 2, the weight; positions 0 and 11 fail the test before the array is
    // read.
    return aPosition >= 1 && aPosition <= int(std::size(digits)) ? digits[aPosition - 1] : nullptr;
}

// Name fields are settled through the table, and the switch handles the include flag, the
// location, the classes and PANOSE.
bool InstancesValueEquals(TFontContainer &aFont, const TChangedFontData &aData)
{
    TCombinedInstanceProperties p;
    aFont.VarInstances().CalcCombinedProperties(p);
    for (const TInstanceNameField &entry : kInstanceNameFields)
        if (entry.property == aData.FontProperty)
            return (p.*entry.field).IgnoreUpdate(aData.ValueText);
    switch (aData.FontProperty) {
    case ufpInstanceInclude: return p.fInclude.Equals(aData.ValueBoolean);
    case ufpInstanceLocation: return LocationEquals(p.fAxesLocation, aData);
    case ufpInstanceWeightClass: return p.fWeightClass.Equals(qint32(aData.ValueInteger));
    case ufpInstanceWidthClass: return p.fWidthClass.Equals(qint32(aData.ValueInteger));
    // Compares the whole PANOSE at once, while the next case compares one digit of it.
    case ufpInstancePanose: return p.fPanose.Equals(aData.ValuePanose);
    case ufpInstancePanoseField: {
        // Index counts PANOSE digits from 1 in this case, unlike the zero-based axis index used
        // for the location.
        const TCombinedInteger *digit = PanoseDigit(p.fPanose, aData.Index);
        // An index with no digit yields false, so the change is passed on. The value is cut to its
        // low byte first: 258 is compared as 2.
        return digit && digit->Equals(qint32(aData.ValueInteger & 0xFF));
    }
    case ufpInstanceFamilyClassification: {
        // The class word the action would store, split as the combined pair is.
        const qint64 subclass = std::max<qint64>(aData.ValueRanges[1], 0);
        // Class 8 with subclass 3 gives 2051, which splits back into 8 and 3. A subclass of -1 was
        // raised to 0, giving 2048, or 8 and 0. A subclass above 255 carries over: 8 and 300 give
        // 2348, which is compared as 9 and 44.
        const qint32 value = qint32(aData.ValueRanges[0] * 256 + subclass);
        return p.fFamilyClass.Equals(value / 256, value % 256);
    }
    default: return false;
    }
}

// Chooses the comparison by the group's action type, so PropertyGroup remains the one place that
// maps property numbers to groups. An unlisted type counts as changed.
bool CurrentValueEquals(TFontContainer &aFont, const TChangedFontData &aData, TActionType aType)
{
    switch (aType) {
    case atFontPropertyChange: return FontValueEquals(aFont, aData);
    case atFontAxesPropertyChange: return AxesValueEquals(aFont, aData);
    case atFontAxisValuesPropertyChange: return AxisValuesValueEquals(aFont, aData);
    case atFontMastersPropertyChange: return MastersValueEquals(aFont, aData);
    case atFontInstancesPropertyChange: return InstancesValueEquals(aFont, aData);
    default: return false;
    }
}

} // namespace

// Finds the property's group, drops the change if the value is already there, and otherwise hands
// the data to the group's action. A false result can thus also mean an unknown property or an
// unchanged value, not just an action that didn't run.
bool TTrueTypeFontManager::ActionFontPropertyChange(const TChangedFontData &aChangedFontData)
{
    const TPropertyGroup *group = PropertyGroup(aChangedFontData.FontProperty);
    // The null test must come first, since the comparison reads the group's action type.
    if (!group || CurrentValueEquals(*fFontContainer, aChangedFontData, group->propertyChange))
        return false;
    // Font properties have an action class of their own, while the axis, axis value, master and
    // instance groups share another. The flag picks the class for the unchecked cast, so it must
    // agree with the table.
    const bool fontGroup = group->propertyChange == atFontPropertyChange;
    // The callback refers to the caller's data and this method's locals, so it has to run before
    // the method returns.
    return runCommandAction(group->propertyChange, stFont, QString(), [&](TActionBase &aAction) {
        if (fontGroup)
            static_cast<TActionFontPropertyChange &>(aAction).ChangedFontData() = aChangedFontData;
        else
            static_cast<TActionFontItemsPropertyChange &>(aAction).ChangedFontData() = aChangedFontData;
    });
}

// Routes a name list by the same groups but through their single-name actions. Unlike a property
// change, there is no comparison with the current names, so passing an identical list still runs
// the action.
bool TTrueTypeFontManager::ActionFontSetSingleName(TUniversalFontProperty aFontProperty,
                                                   const TSingleNameList &aSingleNameList)
{
    const TPropertyGroup *group = PropertyGroup(aFontProperty);
    if (!group)
        return false;
    // As with property changes, the font group's action has a different class from the one shared
    // by the item groups.
    const bool fontGroup = group->setSingleName == atFontSetSingleName;
    return runCommandAction(group->setSingleName, stFont, QString(), [&](TActionBase &aAction) {
        if (fontGroup) {
            auto &action = static_cast<TActionFontSetSingleName &>(aAction);
            action.SetFontProperty(aFontProperty);
            action.SingleNameList().Assign(aSingleNameList);
            // Ends the callback for the font group; falling through would cast the same action to
            // the unrelated item class.
            return;
        }
        auto &action = static_cast<TActionFontItemsSetSingleName &>(aAction);
        action.SetFontProperty(aFontProperty);
        // Assign fills the list the action owns, so the caller's list is only read here.
        action.SingleNameList().Assign(aSingleNameList);
    });
}

bool TTrueTypeFontManager::ActionFontMastersAdd(TFontContainer *aFontContainer, TFontMaster *aFontMaster,
                                                const TVarTuple &aTuple)
{
    return runCommandAction(atFontMastersAdd, stFont, QString(), [&](TActionBase &aAction) {
        auto &action = static_cast<TActionFontMastersAdd &>(aAction);
        // The container and master are passed as a pair of raw pointers naming the source, and no
        // ownership is taken here. The container is the caller's argument and need not be this
        // document's own.
        action.SetSource(aFontContainer, aFontMaster);
        action.SetTuple(aTuple);
    });
}

// Turns the layer's tuple into coordinates through the font's variation axes, so the new instance
// is described on those axes and the layer itself isn't passed to the action.
bool TTrueTypeFontManager::ActionFontInstancesAdd(const TBaseLayer &aLayer)
{
    TVarCoordinates coordinates;
    // Done before the command starts, so the callback only copies finished coordinates.
    fFontContainer->VariationAxes().SetCoordinates(coordinates, aLayer.Tuple(), true);
    return runCommandAction(atFontInstancesAdd, stFont, QString(), [&coordinates](TActionBase &aAction) {
        static_cast<TActionFontInstancesAdd &>(aAction).Coordinates() = coordinates;
    });
}

// Uses the stFontGlyphs scope, unlike the other commands here, which use stFont.
bool TTrueTypeFontManager::ActionFontOpticalMetrics(const TCharMetricsObjectList &aCharMetricsList)
{
    return runCommandAction(atFontOpticalMetrics, stFontGlyphs, QString(), [&aCharMetricsList](TActionBase &aAction) {
        // Only the address of the list is handed over, so the caller must keep the list alive
        // while the action uses it.
        static_cast<TActionFontOpticalMetrics &>(aAction).SetCharMetricsList(&aCharMetricsList);
    });
}

} // namespace vt
