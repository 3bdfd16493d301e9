// The font container's STAT axis values: single values, ranges, linked values
// and combinations added within the axis ranges, the registered defaults of
// the known axes, and values derived from the names of the named instances.
#include "document/FontContainer.h"

#include "document/VarInstanceNames.h"
#include "model/vocabulary/FontDataTypes.numbers.h"

#include <cmath>

namespace vt {

namespace {

// One row of the tables in GenerateDefaultAxisValues. The name is read with fromLatin1, so it must
// stay within Latin-1.
struct TDefaultValue {
    double value;
    const char *name;
    bool elidable;
};

// Halves go away from zero: 10.25 becomes 102.5, rounds to 103 and returns 10.3.
double RoundToTenth(double aValue)
{
    return std::round(aValue * 10) / 10;
}

// The opsz upper end of the last value: the largest 16.16 number.
constexpr double kFixedMaximum = 32767 + 65535.0 / 65536;

} // namespace

// The base of the other three adders, which call it first and then change the format. It returns
// nullptr when the axis refuses the value, so callers that go on to fill the entry must test the
// result.
TStatAxisValue *TFontContainer::AddAxisValue(TVariationAxis *aVariationAxis, double aValue, const QString &aName,
                                             bool aElided)
{
    if (!aVariationAxis->InRange(aValue))
        return nullptr;
    // The range test has to come before this line: the entry joins the STAT list here, and a
    // refusal after it would leave an empty entry behind.
    TStatAxisValue *value = fStyleAttributes->StatAxisValues.AddStatAxisValue();
    value->format = 1;
    value->AddAxisValue(aVariationAxis, aValue);
    value->ValueNames.SetDefaultName(aName);
    value->SetElidable(aElided);
    return value;
}

// The link is optional. If the axis holds 400 but not 700, a Regular linked to Bold is still
// added, but stays a plain format 1 value.
TStatAxisValue *TFontContainer::AddAxisValueLinked(TVariationAxis *aVariationAxis, double aValue,
                                                   double aLinkedValue, const QString &aName, bool aElided)
{
    TStatAxisValue *value = AddAxisValue(aVariationAxis, aValue, aName, aElided);
    if (value && aVariationAxis->InRange(aLinkedValue)) {
        value->format = 3;
        value->linkedValue = aLinkedValue;
    }
    return value;
}

// Only aValue is tested against the axis. The bounds are stored as 16.16 numbers without a test,
// so a range may reach past the axis limits; addGroupValues needs this for its open ends.
TStatAxisValue *TFontContainer::AddAxisValueRange(TVariationAxis *aVariationAxis, double aMin, double aValue,
                                                  double aMax, const QString &aName, bool aElided)
{
    TStatAxisValue *value = AddAxisValue(aVariationAxis, aValue, aName, aElided);
    if (value) {
        value->format = 2;
        value->rangeMinValue = DoubleToFixedRec(aMin);
        value->rangeMaxValue = DoubleToFixedRec(aMax);
    }
    return value;
}

// The range test covers the first axis only, so the caller picks an aValue2 that fits the second.
// The order of the axes matters: generateInstancesForAxis sets all coordinates of a combination at
// the level of its first axis.
TStatAxisValue *TFontContainer::AddAxisValueCombi(TVariationAxis *aVariationAxis1, double aValue1,
                                                  TVariationAxis *aVariationAxis2, double aValue2,
                                                  const QString &aName, bool aElided)
{
    TStatAxisValue *value = AddAxisValue(aVariationAxis1, aValue1, aName, aElided);
    if (value) {
        value->format = 4;
        value->AddAxisValue(aVariationAxis2, aValue2);
    }
    return value;
}

// Adds to the STAT list without clearing it. The tables name more values than a font may have, and
// AddAxisValue drops those outside the axis: a wght axis from 300 to 700 gets Light, Regular,
// Medium, SemiBold and Bold.
void TFontContainer::GenerateDefaultAxisValues()
{
    const auto addAll = [this](TVariationAxis *aAxis, std::initializer_list<TDefaultValue> aValues) {
        for (const TDefaultValue &v : aValues)
            AddAxisValue(aAxis, v.value, QString::fromLatin1(v.name), v.elidable);
    };
    TVariationAxis *axis = nullptr;
    // The two tables give the same number different names: 100 is Thin in the second but
    // ExtraLight in the first, and 300 is Light or SemiLight. The values from 400 up are common to
    // both.
    if (fVariationAxes->FindUsedByTag(TTag("wght"), axis)) {
        // A range that reaches below 75 has room for a lighter Thin.
        if (axis->minValue < 75)
            addAll(axis, {{50, "Thin", false}, {100, "ExtraLight", false}, {200, "Light", false},
                          {300, "SemiLight", false}});
        else
            addAll(axis, {{100, "Thin", false}, {200, "ExtraLight", false}, {300, "Light", false}});
        // Regular is the style that links to Bold at 700. Bold still needs its own entry below,
        // because a link carries no name.
        AddAxisValueLinked(axis, 400, 700, QStringLiteral("Regular"), true);
        addAll(axis, {{500, "Medium", false}, {600, "SemiBold", false}, {700, "Bold", false},
                      {800, "ExtraBold", false}, {900, "Black", false}, {1000, "ExtraBlack", false}});
    }
    if (fVariationAxes->FindUsedByTag(TTag("wdth"), axis))
        addAll(axis, {{50, "UltraCondensed", false}, {62.5, "ExtraCondensed", false}, {75, "Condensed", false},
                      {87.5, "SemiCondensed", false}, {100, "Normal", true}, {112.5, "SemiExpanded", false},
                      {125, "Expanded", false}, {150, "ExtraExpanded", false}, {200, "UltraExpanded", false}});
    // Each size value sits at the size its name gives.
    if (fVariationAxes->FindUsedByTag(TTag("opsz"), axis))
        addAll(axis, {{8, "8pt", false}, {12, "12pt", false}, {14, "14pt", false}, {24, "24pt", false},
                      {36, "36pt", false}, {48, "48pt", false}, {72, "72pt", false}, {96, "96pt", false}});
    if (fVariationAxes->FindUsedByTag(TTag("ital"), axis)) {
        AddAxisValueLinked(axis, 0, 1, QStringLiteral("Roman"), true);
        AddAxisValue(axis, 1, QStringLiteral("Italic"), false);
    }
    if (fVariationAxes->FindUsedByTag(TTag("CASL"), axis))
        addAll(axis, {{0, "Linear", true}, {1, "Casual", false}});
    // Negative slnt values lean forward, so the axis minimum is the italic end. With a CRSV axis
    // as well, both axes are named together: for a slnt minimum of -15, Upright is slnt 0 with
    // CRSV 0.5 and Italic is slnt -15 with CRSV 1.
    if (fVariationAxes->FindUsedByTag(TTag("slnt"), axis)) {
        TVariationAxis *cursive = nullptr;
        if (fVariationAxes->FindUsedByTag(TTag("CRSV"), cursive) && axis->minValue < 0) {
            AddAxisValueCombi(axis, 0, cursive, 0.5, QStringLiteral("Upright"), true);
            AddAxisValueCombi(axis, axis->minValue, cursive, 1, QStringLiteral("Italic"), false);
        } else {
            // Without such a pair slnt is named by itself. A minimum of -10 gives Slanted at -10
            // and an elidable Upright at 0 linked to -10. With no negative side there is nothing
            // to link to, and Upright stays in composed names.
            if (axis->minValue < 0) {
                AddAxisValue(axis, axis->minValue, QStringLiteral("Slanted"), false);
                AddAxisValueLinked(axis, 0, axis->minValue, QStringLiteral("Upright"), true);
            } else {
                AddAxisValue(axis, 0, QStringLiteral("Upright"), false);
            }
            if (axis->maxValue > 0)
                AddAxisValue(axis, axis->maxValue, QStringLiteral("Backslanted"), false);
        }
    }
    if (fVariationAxes->FindUsedByTag(TTag("FILL"), axis))
        addAll(axis, {{0, "Normal", true}, {1, "Fill", false}});
    if (fVariationAxes->FindUsedByTag(TTag("MONO"), axis))
        addAll(axis, {{0, "Proportional", true}, {1, "Mono", false}});
    if (fVariationAxes->FindUsedByTag(TTag("WONK"), axis))
        addAll(axis, {{0, "Normal", true}, {1, "Wonky", false}});
}

// Works back from finished style names to the values of single axes. Each included instance hands
// in its name, its coordinates and whether it sits at the default; the groups found for an axis
// then become STAT values, added to those already there.
void TFontContainer::GenerateAxisValuesFromInstances()
{
    fVariationAxes->RebuildIds();
    TVarCoordinates defaults;
    fVariationAxes->DefaultCoordinates(defaults);
    TVarInstanceNames names;
    for (const auto &instance : *fVarInstances)
        if (instance->Include())
            names.Add(std::make_unique<TVarInstanceName>(instance.get(), instance->Coordinates().Equals(defaults),
                                                         instance->StyleName().DefaultName()));
    TVariationAxesRef axes;
    for (const auto &axis : *fVariationAxes)
        axes << axis.get();
    // The order decides which axis is tried first when the names could tell several apart.
    axes.SortByOrder();

    // The axis whose values the names tell apart goes first; its words leave
    // the names, which may let another axis succeed that failed before.
    for (bool found = true; found;) {
        // Each success ends the pass and starts again at the first axis, since the shortened names
        // may now suit one that failed. With A failing and B succeeding, the next pass tries A
        // again before C. A success removes one axis, so the loop must end; axes still in the list
        // then get no values.
        found = false;
        for (int a = 0; a < axes.size() && !found; ++a) {
            TVariationAxis *axis = axes[a];
            if (!names.ProcessAxis(*axis))
                continue;
            found = true;
            // Removing the entry shifts the later ones, but found already stops the inner loop, so
            // the index is not used again. The axis itself belongs to fVariationAxes and outlives
            // its place in this list.
            axes.removeAt(a);
            addGroupValues(*axis, names.VarAxisValueGroups());
        }
    }
}

void TFontContainer::addGroupValues(TVariationAxis &aAxis, const TVarAxisValueGroups &aGroups)
{
    const QString elidedFallback = fStyleAttributes->ElidedFallbackNames.DefaultName();
    for (int g = 0; g < aGroups.Count(); ++g) {
        const TVarAxisValueGroup &group = *aGroups[g];
        const double value = group.fValue;
        const bool regularWeight = aAxis.AxisTag == TTag("wght") && SameValueCoarse(value, 400);
        QString name = group.fName;
        // A weight of 400 that has a name is elidable only if that name is also the elided
        // fallback, since that is the word shown when all parts are left out.
        bool elided = regularWeight && name == elidedFallback;
        // An empty name means the instance names have no word for this value. It gets a stock name
        // and is made elidable, so that composed names stay as they were.
        if (name.isEmpty()) {
            name = QStringLiteral("Regular");
            if (aAxis.AxisTag == TTag("wdth") && SameValueCoarse(value, 100))
                name = QStringLiteral("Normal");
            else if (aAxis.AxisTag == TTag("ital") && SameValueCoarse(value, 0))
                name = QStringLiteral("Roman");
            else if (aAxis.AxisTag == TTag("YTDE"))
                name = QStringLiteral("Default");
            elided = true;
        }
        if (regularWeight) {
            AddAxisValueLinked(&aAxis, value, 700, name, elided);
        } else if (aAxis.AxisTag == TTag("ital") && SameValueCoarse(value, 0)) {
            AddAxisValueLinked(&aAxis, value, 1, name, elided);
        } else if (aAxis.AxisTag == TTag("opsz")) {
            // Each size covers the span up to the midpoints to its neighbours, which must come in
            // rising order. Sizes 8, 12 and 24 give 0 to 10, 10 to 18 and 18 to the maximum. Both
            // neighbours compute the shared midpoint from the same two values, so the ranges meet
            // without a gap.
            const double low = g == 0 ? 0 : RoundToTenth((aGroups[g - 1]->fValue + value) / 2);
            const double high =
                g == aGroups.Count() - 1 ? kFixedMaximum : RoundToTenth((value + aGroups[g + 1]->fValue) / 2);
            AddAxisValueRange(&aAxis, low, value, high, name, elided);
        } else {
            AddAxisValue(&aAxis, value, name, elided);
        }
    }
}

} // namespace vt
