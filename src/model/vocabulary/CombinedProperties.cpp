/*
 * Folds a series of values into records that tell whether the values agree and, if so, which value
 * they share. A record is reset with Init and then given one Add per item; a leaf moves from
 * cpNone to cpSingle, then to cpSame or cpMultiple, and cpMultiple lasts until the next Init.
 * Compounds keep a state of their own beside those of their leaves, so a mixed pair can still show
 * which part agrees. The aggregates at the end mainly reset their many fields together and pass
 * axis values on.
 */
#include "model/vocabulary/CombinedProperties.h"

#include "model/vocabulary/FontDataTypes.namelists.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/TagSettings.h"

namespace vt {

namespace {

// The fold of the leaf records: the first value is kept, an equal one makes
// the state cpSame, a different one cpMultiple with the empty value.
template <class T, class Same>
void Fold(TCombinedProperty &state, T &stored, const T &value, Same same)
{
    // With integers, adding 5 gives cpSingle and 5, another 5 gives cpSame, and a 7 gives
    // cpMultiple and 0; whatever follows changes nothing.
    switch (state) {
    case cpNone:
        state = cpSingle;
        stored = value;
        break;
    case cpSingle:
    case cpSame:
        state = cpSame;
        if (!same(stored, value)) {
            state = cpMultiple;
            // Emptying the value lets two mixed records compare equal whatever their first values
            // were, as the record-to-record Equals also compares the stored value.
            stored = T();
        }
        break;
    case cpMultiple:
        break;
    }
}

bool Holds(TCombinedProperty state)
{
    // In the other two states the stored value is only a placeholder. Without this test a mixed
    // integer record would claim to equal 0.
    return state == cpSingle || state == cpSame;
}

// The state of a compound record: cpNone becomes cpSingle; cpSingle and
// cpSame become cpSame, or cpMultiple when the new values differ.
void FoldCompound(TCombinedProperty &state, bool equalsNew)
{
    // Touches no values. The caller must work out equalsNew before adding to the leaves, because
    // adding changes what they compare with.
    if (state == cpNone)
        state = cpSingle;
    else if (state == cpSingle || state == cpSame)
        state = equalsNew ? cpSame : cpMultiple;
}

template <class... R>
void InitAll(R &...records)
{
    (records.Init(), ...);
}

void InitAxes(TAxesLocation &axes, int count)
{
    // assign replaces the old entries, so no axis value from an earlier use survives. A negative
    // count gives an empty list.
    axes.assign(size_t(std::max(count, 0)), TCombinedDouble());
}

void AddAxis(TAxesLocation &axes, int index, double value)
{
    // A negative index is ignored, while one past the end extends the list: with two axes, index 4
    // makes five entries, and entries 2 and 3 stay as default records.
    if (index < 0)
        return;
    if (size_t(index) >= axes.size())
        axes.resize(size_t(index) + 1);
    axes[size_t(index)].Add(value);
}

} // namespace

// --- leaves ---

void TCombinedString::Init()
{
    fCombined = cpNone;
    fValue.clear();
}

void TCombinedString::Add(const QString &aValue)
{
    Fold(fCombined, fValue, aValue, [](const QString &a, const QString &b) { return a == b; });
}

bool TCombinedString::Equals(const QString &aValue) const
{
    return Holds(fCombined) && fValue == aValue;
}

bool TCombinedString::Equals(const TCombinedString &aValue) const
{
    // The state counts as well as the text: a record given "A" once is cpSingle and does not equal
    // one given "A" twice, which is cpSame. Two records without values are equal.
    return fCombined == aValue.fCombined && fValue == aValue.fValue;
}

bool TCombinedString::IgnoreUpdate(const QString &aValue) const
{
    // A mixed record holds an empty text, so an empty input is no change to it. Any other text
    // given to a mixed record is a change, since Equals answers false there.
    if (fCombined == cpMultiple && aValue.isEmpty())
        return true;
    return Equals(aValue);
}

void TCombinedName::Init()
{
    fCombined = cpNone;
    fHasDefault = false;
    fValue.clear();
    fNonDefaultCount = 0;
}

void TCombinedName::Add(const TSingleNameList &aValue)
{
    // Reduces the name list to whether it has a default name, that name, and the number of other
    // names; the texts of the others are not compared.
    AddName(aValue.ContainsDefault(), aValue.DefaultName(), aValue.NonDefaultCount());
}

void TCombinedName::AddName(bool aContainsDefault, const QString &aDefaultName, int aNonDefaultCount)
{
    switch (fCombined) {
    case cpNone:
        fCombined = cpSingle;
        fHasDefault = aContainsDefault;
        fValue = aDefaultName;
        break;
    case cpSingle:
    case cpSame:
        fCombined = cpSame;
        // Names in other languages seen before make the selection differ,
        // even when the default names agree.
        if (aContainsDefault != fHasDefault || aDefaultName != fValue || fNonDefaultCount > 0) {
            // fHasDefault is not reset here and keeps the answer of the first item.
            fCombined = cpMultiple;
            fValue.clear();
        }
        break;
    case cpMultiple:
        break;
    }
    // Updated after the switch, so that the test above sees only the counts of earlier items. With
    // equal default names, counts of 0 then 2 give cpSame, and a third item then gives cpMultiple;
    // counts of 2 then 0 give cpMultiple at once.
    fNonDefaultCount = std::max(fNonDefaultCount, aNonDefaultCount);
}

bool TCombinedName::Equals(const QString &aValue) const
{
    // Looks at the default name only; neither fHasDefault nor the count of other names has a say.
    return Holds(fCombined) && fValue == aValue;
}

bool TCombinedName::IgnoreUpdate(const QString &aValue) const
{
    if (fCombined == cpMultiple && aValue.isEmpty())
        return true;
    return Equals(aValue);
}

void TCombinedBoolean::Init()
{
    fCombined = cpNone;
    fValue = false;
}

void TCombinedBoolean::Add(bool aValue)
{
    Fold(fCombined, fValue, aValue, [](bool a, bool b) { return a == b; });
}

bool TCombinedBoolean::Equals(bool aValue) const
{
    return Holds(fCombined) && fValue == aValue;
}

void TCombinedInteger::Init()
{
    fCombined = cpNone;
    fValue = 0;
}

void TCombinedInteger::Add(qint32 aValue)
{
    Fold(fCombined, fValue, aValue, [](qint32 a, qint32 b) { return a == b; });
}

bool TCombinedInteger::Equals(qint32 aValue) const
{
    return Holds(fCombined) && fValue == aValue;
}

bool TCombinedInteger::Equals(const TCombinedInteger &aValue) const
{
    return fCombined == aValue.fCombined && fValue == aValue.fValue;
}

void TCombinedDouble::Init()
{
    fCombined = cpNone;
    fValue = 0.0;
}

void TCombinedDouble::Add(double aValue)
{
    // The comparison is exact: a difference in the last bit makes the record mixed, and so does a
    // second NaN, which equals nothing.
    Fold(fCombined, fValue, aValue, [](double a, double b) { return a == b; });
}

bool TCombinedDouble::Equals(double aValue) const
{
    // Compares through SameValueFine, not with the exact == that Add uses.
    return Holds(fCombined) && SameValueFine(fValue, aValue);
}

void TCombinedFixed::Init()
{
    fCombined = cpNone;
    fValue = TFixedRec();
}

void TCombinedFixed::Add(const TFixedRec &aValue)
{
    // Agreement is decided by TFixedRec's own Equals.
    Fold(fCombined, fValue, aValue, [](const TFixedRec &a, const TFixedRec &b) { return a.Equals(b); });
}

bool TCombinedFixed::Equals(const TFixedRec &aValue) const
{
    return Holds(fCombined) && fValue.Equals(aValue);
}

void TCombinedTag::Init()
{
    // fTag holds the combining state, not a tag; the type, colour and index fields together
    // describe the tag.
    fTag = cpNone;
    fTagType = ttNone;
    fTagColor = 0xFF000000;
    fTagIndex = -1;
}

void TCombinedTag::Add(const TTagObject &aValue)
{
    AddTag(aValue.TagType(), aValue.TagColor(), aValue.TagIndex());
}

void TCombinedTag::AddTag(TTagType aType, TAlphaColor aColor, int aIndex)
{
    switch (fTag) {
    case cpNone:
        fTag = cpSingle;
        fTagType = aType;
        fTagColor = aColor;
        fTagIndex = aIndex;
        break;
    case cpSingle:
    case cpSame:
        fTag = cpSame;
        // All three parts must agree; the same type with another colour already makes the record
        // mixed.
        if (aType != fTagType || aColor != fTagColor || aIndex != fTagIndex) {
            // The colour and index of the first tag stay.
            fTag = cpMultiple;
            // ttNone is also the type after Init, so only fTag tells a mixed record from an empty
            // one.
            fTagType = ttNone;
        }
        break;
    case cpMultiple:
        break;
    }
}

// --- compounds ---

void TCombinedPair::Init()
{
    fCombined = cpNone;
    InitAll(fMain, fSub);
}

void TCombinedPair::Add(qint32 aMain, qint32 aSub)
{
    // Must come before the two Adds, because Equals reads the leaves as the earlier items left
    // them. For (1, 2) then (1, 3) the pair becomes cpMultiple, fMain stays at 1 with cpSame, and
    // fSub becomes cpMultiple.
    FoldCompound(fCombined, fCombined != cpNone && Equals(aMain, aSub));
    fMain.Add(aMain);
    fSub.Add(aSub);
}

bool TCombinedPair::Equals(qint32 aMain, qint32 aSub) const
{
    return Holds(fCombined) && fMain.Equals(aMain) && fSub.Equals(aSub);
}

void TCombinedPairStringInteger::Init()
{
    fCombined = cpNone;
    InitAll(fValStr, fValInt);
}

void TCombinedPairStringInteger::Add(const QString &aValStr, qint32 aValInt)
{
    // Same order as in TCombinedPair::Add: the pair is compared with the leaves before they take
    // the new values.
    FoldCompound(fCombined, fCombined != cpNone && Equals(aValStr, aValInt));
    fValStr.Add(aValStr);
    fValInt.Add(aValInt);
}

bool TCombinedPairStringInteger::Equals(const QString &aValStr) const
{
    // Asks the text leaf alone, so it can be true for a mixed pair: after ("A", 1) and ("A", 2)
    // this accepts "A", while the form with a number accepts nothing.
    return fValStr.Equals(aValStr);
}

bool TCombinedPairStringInteger::Equals(const QString &aValStr, qint32 aValInt) const
{
    return Holds(fCombined) && fValStr.Equals(aValStr) && fValInt.Equals(aValInt);
}

bool TCombinedPairStringInteger::Equals(const TCombinedPairStringInteger &aValue) const
{
    return fCombined == aValue.fCombined && fValStr.Equals(aValue.fValStr) && fValInt.Equals(aValue.fValInt);
}

void TCombinedPanose::Init()
{
    fCombined = cpNone;
    InitAll(fFamilyType, fSerifStyle, fWeight, fProportion, fContrast, fStrokeVariation, fArmStyle, fLetterform,
            fMidline, fXHeight);
}

void TCombinedPanose::Add(const TPanose &aValue)
{
    // cpSingle is not used for the whole record: the first value already gives cpSame. As with the
    // pairs, this has to run before the digits are added.
    if (fCombined == cpNone)
        fCombined = cpSame;
    else if (fCombined == cpSame && !Equals(aValue))
        fCombined = cpMultiple;
    // Each digit folds on its own, so when the whole is mixed the digits that agree still hold
    // their value.
    fFamilyType.Add(aValue.FamilyType);
    fSerifStyle.Add(aValue.SerifStyle);
    fWeight.Add(aValue.Weight);
    fProportion.Add(aValue.Proportion);
    fContrast.Add(aValue.Contrast);
    fStrokeVariation.Add(aValue.StrokeVariation);
    fArmStyle.Add(aValue.ArmStyle);
    fLetterform.Add(aValue.Letterform);
    fMidline.Add(aValue.Midline);
    fXHeight.Add(aValue.XHeight);
}

bool TCombinedPanose::Equals(const TPanose &aValue) const
{
    // cpSame is the only state in which Add leaves a common value, so Holds is not needed.
    return fCombined == cpSame && fFamilyType.Equals(aValue.FamilyType) && fSerifStyle.Equals(aValue.SerifStyle) &&
           fWeight.Equals(aValue.Weight) && fProportion.Equals(aValue.Proportion) &&
           fContrast.Equals(aValue.Contrast) && fStrokeVariation.Equals(aValue.StrokeVariation) &&
           fArmStyle.Equals(aValue.ArmStyle) && fLetterform.Equals(aValue.Letterform) &&
           fMidline.Equals(aValue.Midline) && fXHeight.Equals(aValue.XHeight);
}

bool TCombinedPanose::Equals(const TCombinedPanose &aValue) const
{
    return fCombined == aValue.fCombined && fFamilyType.Equals(aValue.fFamilyType) &&
           fSerifStyle.Equals(aValue.fSerifStyle) && fWeight.Equals(aValue.fWeight) &&
           fProportion.Equals(aValue.fProportion) && fContrast.Equals(aValue.fContrast) &&
           fStrokeVariation.Equals(aValue.fStrokeVariation) && fArmStyle.Equals(aValue.fArmStyle) &&
           fLetterform.Equals(aValue.fLetterform) && fMidline.Equals(aValue.fMidline) &&
           fXHeight.Equals(aValue.fXHeight);
}

// --- aggregates ---

void TCombinedGlyphProperties::Init()
{
    fInterpolated.Init();
    fCombinedOTType = cpNone;
    fOTType = gotUnassigned;
    InitAll(fTagGlyph, fTagLayer, fOTComp, fNote, fLSB, fRSB, fAW, fTSB, fBSB, fAH);
}

void TCombinedGlyphProperties::AddOTType(TGlyphOpenTypeType aValue)
{
    // Starts at cpSame like TCombinedPanose, without cpSingle. Since gotUnassigned is stored both
    // after Init and for a mixed record, fCombinedOTType has to be read to tell the two apart.
    if (fCombinedOTType == cpNone) {
        fCombinedOTType = cpSame;
        fOTType = aValue;
    } else if (fCombinedOTType == cpSame && aValue != fOTType) {
        fCombinedOTType = cpMultiple;
        fOTType = gotUnassigned;
    }
}

void TCombinedMasterProperties::Init(int aUsedAxes)
{
    InitAxes(fAxesLocation, aUsedAxes);
    // A field left out of this list would go on folding over the values of the previous use, so a
    // new field of the record belongs here too.
    InitAll(fInterpolated, fName, fIncludeMetrics, fTypoAscender, fTypoDescender, fTypoLineGap, fWinAscent,
            fWinDescent, fVertTypoAscender, fVertTypoDescender, fVertTypoLineGap, fCapHeight, fxHeight, fCaretSlope,
            fCaretOffset, fVertCaretSlope, fVertCaretOffset, fSubscriptXSize, fSubscriptYSize, fSubscriptXOffset,
            fSubscriptYOffset, fSuperscriptXSize, fSuperscriptYSize, fSuperscriptXOffset, fSuperscriptYOffset,
            fStrikeoutSize, fStrikeoutPosition, fUnderlineThickness, fUnderlinePosition, fGaspRange0, fGaspRange1,
            fGaspRange2, fGaspRange3, fGaspRange4, fGaspRange5, fGaspRange6, fGaspRange7, fGaspRange8, fGaspRange9,
            fAscender, fDescender, fLineGap, fItalicAngle, fNote);
}

void TCombinedMasterProperties::AddAxisValue(int aIndex, double aValue)
{
    // An index beyond the count given to Init enlarges the list and is not rejected; see AddAxis.
    AddAxis(fAxesLocation, aIndex, aValue);
}

void TCombinedInstanceProperties::Init(int aUsedAxes)
{
    // Sizes the axis list for this use first; the remaining fields need no count.
    InitAxes(fAxesLocation, aUsedAxes);
    InitAll(fInclude, fName, fNamePostscript, fNameTypographicFamily, fNameTypographicSubfamily, fNameFontFamily,
            fNameFontSubfamily, fNameUniqueFontID, fNameFullFontName, fNameVersion, fNameWWSFamily,
            fNameWWSSubfamily, fNamePostScriptCIDFindfontName, fNameCompatibleFull, fWeightClass, fWidthClass,
            fPanose, fFamilyClass);
}

void TCombinedInstanceProperties::AddAxisValue(int aIndex, double aValue)
{
    AddAxis(fAxesLocation, aIndex, aValue);
}

void TCombinedAxisProperties::Init()
{
    // These records have no axis count to size by, so a reset of each field is enough.
    InitAll(fTag, fName, fOrdering, fAxisUse, fAxisHidden, fAxisDiscrete, fAxisMappings);
}

void TCombinedAxisValueProperties::Init()
{
    InitAll(fFormat, fName, fAxisIndex, fValueMin, fValueDefault, fValueMax, fValueLinked, fElidable,
            fOlderSiblingFont);
}

} // namespace vt
