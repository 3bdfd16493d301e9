/*
 * Converts one axis's values between the user, design and normalized scales, and edits, restricts
 * and stores the maps that pair user values with design values. Normalized values put the default
 * at 0 and the limits at -1 and 1, and each side is scaled by its own length, which may be zero.
 * Maps are streamed either as normalized F2Dot14 pairs or with the project data. Reading the pairs
 * converts them through the user limits, so those must be set beforehand.
 */
#include "model/variations/VariationAxis.h"

#include "model/variations/DSLocation.h"
#include "model/vocabulary/FontNameTable.h"
#include "model/vocabulary/FontDataTypes.numbers.h"
#include "model/vocabulary/FontDataTypes.streams.h"
#include "framework/ValueFormat.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace vt {

namespace {

// One F2Dot14 step, the nudge of a position specifier.
constexpr double kF2Dot14Step = 1.0 / 16384.0;

} // namespace

QString TVariationAxis::MappingsString() const
{
    QStringList pieces;
    for (const TAxisValueMap &m : AxisValueMaps)
        pieces << FloatToDisplayStr(true, m.fromCoordinate) + QLatin1Char(' ') + FloatToDisplayStr(true, m.toCoordinate);
    return pieces.join(QStringLiteral(" | "));
}

// Parses into a separate list and stores it only when each piece is a pair of numbers, so bad text
// changes nothing: "100 20 | 400 x" is ignored, and so is text with a trailing bar, which yields
// an empty piece. Empty text clears the maps.
void TVariationAxis::SetMappingsString(const QString &aText)
{
    if (aText.isEmpty()) {
        AxisValueMaps.clear();
        return;
    }
    TAxisValueMaps parsed;
    for (const QString &piece : aText.split(QLatin1Char('|'))) {
        const QString trimmed = piece.trimmed();
        const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
        if (blank < 0)
            return;
        double from = 0;
        double to = 0;
        if (!TryStrToFloatLocal(trimmed.left(blank), from) || !TryStrToFloatLocal(trimmed.mid(blank + 1), to))
            return;
        parsed.AddMap(from, to);
    }
    AxisValueMaps = parsed;
}

void TVariationAxis::Assign(const TVariationAxis &aSource)
{
    // Both indexes describe the source's place in its list. TVariationAxes::Assign relies on that;
    // a copy placed elsewhere needs RebuildIds.
    fItemIndex = aSource.fItemIndex;
    fLocationIndex = aSource.fLocationIndex;
    AxisTag = aSource.AxisTag;
    axisNameID = aSource.axisNameID;
    Names.Assign(aSource.Names);
    axisOrdering = aSource.axisOrdering;
    axisUsed = aSource.axisUsed;
    minValue = aSource.minValue;
    defaultValue = aSource.defaultValue;
    maxValue = aSource.maxValue;
    axisHidden = aSource.axisHidden;
    axisDiscrete = aSource.axisDiscrete;
    AxisValueMaps.Assign(aSource.AxisValueMaps);
}

void TVariationAxis::InitByTag(const QString &aTag)
{
    AxisTag = StringToTag(aTag.left(4));
    QString name;
    if (!TryGetAxisNameByTag(AxisTag, name))
        name = aTag.left(4);
    Names.SetDefaultName(name);
}

void TVariationAxis::AddToName(TFontNameTable &aNameTable)
{
    axisNameID = quint16(aNameTable.ForceNameString(Names, vniAll));
}

bool TVariationAxis::ProcessNaming(qint32 aLanguageID, qint32 aNameID, const QString &aNameString)
{
    if (aNameID != axisNameID)
        return false;
    Names.ForceName(aLanguageID, aNameString);
    return true;
}

bool TVariationAxis::InRange(double aValue) const
{
    return !axisUsed || (minValue <= aValue && aValue <= maxValue);
}

// With design values 100, 400 and 900, 250 gives -150 / 300 = -0.5 and 650 gives 250 / 500 = 0.5.
// Nothing is clamped, and an axis without range gives 0.
double TVariationAxis::DesignSpaceToNormalized(double aValue) const
{
    const double dmin = DesignSpaceMin();
    const double ddef = DesignSpaceDef();
    const double dmax = DesignSpaceMax();
    if (SameValueCoarse(ddef, dmin) && SameValueCoarse(ddef, dmax))
        return 0;
    if (SameValueCoarse(aValue, ddef))
        return 0;
    if (aValue > ddef) {
        // The side above the default has no length to divide by, so the whole range is the scale,
        // counted from 1. With 100, 900 and 900, a value of 1000 gives 100 / 800 + 1 = 1.125.
        if (SameValueCoarse(ddef, dmax))
            return (aValue - ddef) / (dmax - dmin) + 1;
        return (aValue - ddef) / (dmax - ddef);
    }
    if (SameValueCoarse(dmin, ddef))
        return (aValue - ddef) / (dmax - dmin) - 1;
    return (aValue - ddef) / (ddef - dmin);
}

double TVariationAxis::NormalizedToDesignSpace(bool aAllowExtrapolation, double aValue) const
{
    const double dmin = DesignSpaceMin();
    const double ddef = DesignSpaceDef();
    const double dmax = DesignSpaceMax();
    double n = aValue;
    if (!aAllowExtrapolation)
        n = std::clamp(n, -1.0, 1.0);
    if (SameValueFine(n, 0))
        return ddef;
    if (n > 0) {
        // Undoes the offset DesignSpaceToNormalized adds for an empty side: 800 * 0.125 + 900 is
        // 1000 again. Between 0 and 1 an empty side gives the default.
        if (GreaterValue(n, 1) && SameValueFine(dmax, ddef))
            return (dmax - dmin) * (n - 1) + dmax;
        return ddef + n * (dmax - ddef);
    }
    if (LessValue(n, -1) && SameValueFine(ddef, dmin))
        return (dmax - dmin) * (n + 1) + dmin;
    return ddef + n * (ddef - dmin);
}

// Leaves the value maps out, as LoadValueMapsFromStream needs while it is still filling them. With
// 100, 400 and 900, -0.5 gives 250.
double TVariationAxis::NormalizedToUserLinear(double aValue) const
{
    double user = 0;
    if (SameValueCoarse(aValue, 0))
        user = defaultValue;
    else if (aValue < 0)
        user = defaultValue + (defaultValue - minValue) * aValue;
    else
        user = defaultValue + (maxValue - defaultValue) * aValue;
    return RoundUserValue(user);
}

// Uses the fewest decimals, at most six, whose error stays below 1/32768 of the range. For 100 to
// 900 that is about 0.024, so 400.01 becomes 400 while 400.3 keeps its decimal. An empty range has
// a step of 0, which no error can undercut, so it goes to six decimals.
double TVariationAxis::RoundUserValue(double aValue) const
{
    const double step = (maxValue - minValue) / 32768.0;
    double scale = 1;
    double rounded = 0;
    for (int decimals = 0; decimals <= 6; ++decimals) {
        rounded = double(RoundToInt(scale * aValue));
        if (decimals == 6 || std::fabs(rounded - scale * aValue) < scale * step)
            break;
        scale *= 10;
    }
    return rounded / scale;
}

double TVariationAxis::AxisValueToDesignSpace(const TAxisValue &aAxisValue) const
{
    // A unit other than luUser or luDesign is taken as already normalized.
    double n = aAxisValue.Value;
    if (aAxisValue.UnitType == luUser)
        n = UserToNormalized(aAxisValue.Value);
    else if (aAxisValue.UnitType == luDesign)
        n = DesignSpaceToNormalized(aAxisValue.Value);
    if (aAxisValue.PositionSpecifier == psPlus)
        n += kF2Dot14Step;
    else if (aAxisValue.PositionSpecifier == psMinus)
        n -= kF2Dot14Step;
    // Extrapolation is on because clamping would swallow the nudge at the ends, such as psPlus at
    // 1.
    return NormalizedToDesignSpace(true, n);
}

int TVariationAxis::DefaultMapIndex() const
{
    if (AxisValueMaps.Count() < 3)
        return -1;
    for (int i = 0; i < AxisValueMaps.Count(); ++i) {
        if (SameValueCoarse(AxisValueMaps[i].fromCoordinate, defaultValue))
            return i;
    }
    return -1;
}

void TVariationAxis::LoadValueMapsFromStream(QIODevice &aStream)
{
    AxisValueMaps.clear();
    qint64 count = fdt::ReadUInt16(aStream);
    // The count is not trusted beyond the pairs the stream still holds.
    const qint64 remaining = fdt::StreamRemaining(aStream);
    if (remaining >= 0)
        count = std::min(count, remaining / 4);

    bool startsAtMinusOne = false;
    bool endsAtOne = false;
    bool hasZero = false;
    double previousFrom = 0;
    double previousTo = 0;
    for (qint64 i = 0; i < count; ++i) {
        const double from = fdt::ReadF2Dot14(aStream);
        const double to = fdt::ReadF2Dot14(aStream);
        // The else chain makes position matter: (0, 0) counts only between the first and last
        // pairs, which must be (-1, -1) and (1, 1). If one of the three is absent, the whole table
        // is dropped at the end.
        if (i == 0)
            startsAtMinusOne = from == -1 && to == -1;
        else if (i == count - 1)
            endsAtOne = from == 1 && to == 1;
        else if (from == 0 && to == 0)
            hasZero = true;

        double userTo = NormalizedToUserLinear(to);
        // A pair is skipped when its from does not rise or its to falls. An equal to is kept,
        // raised by 0.0002 user units over the plain conversion.
        const bool skipped = i > 0 && (previousFrom >= from || previousTo > to);
        if (i > 0 && previousTo == to)
            userTo += 0.0002;
        previousFrom = from;
        previousTo = to;
        if (!skipped)
            AddMap(NormalizedToUserLinear(from), userTo);
    }
    if (startsAtMinusOne && endsAtOne && hasZero)
        AxisValueMaps.ClearIfTrivial();
    else
        AxisValueMaps.clear();
}

namespace {

// A map coordinate normalized against the maps' own first, default and last
// entries; a side of no length gives 0.
double NormalizeAgainst(double aValue, double aFirst, double aDefault, double aLast, bool aBelowDefault)
{
    // With entries 100, 400 and 900, 250 gives -150 / 300 = -0.5, and 650 gives -250 / -500 = 0.5
    // below.
    if (aBelowDefault)
        return SameValueCoarse(aDefault, aFirst) ? 0 : -(aDefault - aValue) / (aDefault - aFirst);
    return SameValueCoarse(aDefault, aLast) ? 0 : (aDefault - aValue) / (aDefault - aLast);
}

void WritePair(QIODevice &aStream, double aFrom, double aTo)
{
    fdt::WriteF2Dot14(aStream, aFrom);
    fdt::WriteF2Dot14(aStream, aTo);
}

} // namespace

void TVariationAxis::SaveValueMapsToStream(QIODevice &aStream) const
{
    if (!HasAxisValueMaps()) {
        fdt::WriteUInt16(aStream, 0);
        return;
    }
    // The pair count is known only after writing, so a zero holds its place and is overwritten at
    // the end; the stream must be seekable.
    const qint64 countPosition = aStream.pos();
    fdt::WriteUInt16(aStream, 0);
    const int defaultIndex = DefaultMapIndex();
    const int last = AxisValueMaps.Count() - 1;
    const TAxisValueMap &first = AxisValueMaps.first();
    const TAxisValueMap &def = AxisValueMaps[defaultIndex];
    const TAxisValueMap &end = AxisValueMaps.last();

    quint16 pairs = 0;
    WritePair(aStream, -1, -1);
    ++pairs;
    for (int i = 0; i <= last; ++i) {
        // Tested before the ends, so a default on the first or last entry still writes its (0, 0)
        // beside the fixed outer pair.
        if (i == defaultIndex) {
            WritePair(aStream, 0, 0);
            ++pairs;
            continue;
        }
        if (i == 0 || i == last)
            continue;
        const TAxisValueMap &m = AxisValueMaps[i];
        const bool below = i < defaultIndex;
        WritePair(aStream,
                  NormalizeAgainst(m.fromCoordinate, first.fromCoordinate, def.fromCoordinate, end.fromCoordinate, below),
                  NormalizeAgainst(m.toCoordinate, first.toCoordinate, def.toCoordinate, end.toCoordinate, below));
        ++pairs;
    }
    WritePair(aStream, 1, 1);
    ++pairs;

    const qint64 endPosition = aStream.pos();
    aStream.seek(countPosition);
    fdt::WriteUInt16(aStream, pairs);
    aStream.seek(endPosition);
}

// Cuts the maps down to new user limits; the axis's own limit fields stay as they are. False means
// the limits meet in one point, and then nothing is changed.
bool TVariationAxis::SubSet(double aMin, double aDef, double aMax)
{
    if (SameValueCoarse(aMin, aDef) && SameValueCoarse(aDef, aMax))
        return false;
    if (AxisValueMaps.isEmpty())
        return true;

    const TAxisValueMaps &old = AxisValueMaps;
    TAxisValueMaps restricted;
    // The new limits become entries themselves. With entries at 100, 400 and 900 and limits 200,
    // 400 and 700, the result has 200, 400 and 700: 100 is passed over, 400 is copied and 900 ends
    // the loop.
    restricted.AddMap(aMin, old.FromTo(aMin));
    bool defaultPassed = false;
    for (const TAxisValueMap &m : old) {
        if (LessOrSameValue(m.fromCoordinate, aMin))
            continue;
        if (!defaultPassed && GreaterOrSameValue(m.fromCoordinate, aDef)) {
            // A new default between two entries gets its own entry ahead of m, which keeps the
            // from values rising and lets DefaultMapIndex find it once defaultValue matches.
            defaultPassed = true;
            if (GreaterValue(m.fromCoordinate, aDef))
                restricted.AddMap(aDef, old.FromTo(aDef));
        }
        if (defaultPassed && GreaterOrSameValue(m.fromCoordinate, aMax))
            break;
        restricted.append(m);
    }
    // No old entry reaches the new default, so the maps are dropped, yet the axis still has a
    // range and the result is true.
    if (!defaultPassed) {
        AxisValueMaps.clear();
        return true;
    }
    restricted.AddMap(aMax, old.FromTo(aMax));
    // old refers to AxisValueMaps itself, so the replacement must wait until the last FromTo call.
    AxisValueMaps = restricted;
    return true;
}

void TVariationAxis::LoadFromProjectStream(QIODevice &aStream, int aVersion)
{
    AxisTag = fdt::ReadTag(aStream);
    Names.LoadFromStream(aStream, aVersion < 2);
    axisOrdering = quint16(fdt::ReadInteger(aStream));
    axisUsed = fdt::ReadBoolean(aStream);
    minValue = fdt::ReadDouble(aStream);
    defaultValue = fdt::ReadDouble(aStream);
    maxValue = fdt::ReadDouble(aStream);
    axisHidden = fdt::ReadBoolean(aStream);
    // The version test comes first so that older data gives false without a byte being consumed,
    // which would shift the maps that follow.
    axisDiscrete = aVersion >= 3 && fdt::ReadBoolean(aStream);
    AxisValueMaps.LoadFromProjectStream(aStream);
}

void TVariationAxis::SaveToProjectStream(QIODevice &aStream) const
{
    fdt::WriteTag(aStream, AxisTag);
    Names.SaveToStream(aStream);
    fdt::WriteInteger(aStream, axisOrdering);
    fdt::WriteBoolean(aStream, axisUsed);
    fdt::WriteDouble(aStream, minValue);
    fdt::WriteDouble(aStream, defaultValue);
    fdt::WriteDouble(aStream, maxValue);
    fdt::WriteBoolean(aStream, axisHidden);
    fdt::WriteBoolean(aStream, axisDiscrete);
    AxisValueMaps.SaveToProjectStream(aStream);
}

} // namespace vt
