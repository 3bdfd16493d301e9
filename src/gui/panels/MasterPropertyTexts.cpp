/*
 * Works out display strings for slopes and gasp ranges from the values passed in, keeping no
 * state. RiseRunAngle turns text into an angle, RiseRunLabel turns an angle into text, and
 * TypingRiseRunLabel picks between the two by what has been typed. The gasp functions split one
 * flag word into two pairs of bits and name each pair through BehaviorText.
 */
#include "gui/panels/MasterPropertyTexts.h"

#include "framework/ValueFormat.h"
#include "model/vocabulary/FontDataTypes.matrix.h"

namespace vt {

namespace {

// The gasp behaviour bits, as the table defines them.
constexpr quint16 GaspGridfit = 0x0001;
constexpr quint16 GaspDoGray = 0x0002;
constexpr quint16 GaspSymmetricGridfit = 0x0004;
constexpr quint16 GaspSymmetricSmoothing = 0x0008;

// With neither flag set the result is empty, so the column stays blank.
QString BehaviorText(bool aFirst, bool aSecond, const QString &aFirstName, const QString &aSecondName)
{
    if (aFirst && aSecond)
        return aFirstName + QStringLiteral(" & ") + aSecondName;
    if (aFirst)
        return aFirstName;
    return aSecond ? aSecondName : QString();
}

} // namespace

std::optional<double> RiseRunAngle(const QString &aText)
{
    double angle = 0;
    if (!TryCaretSlopeTextToAngle(aText.trimmed(), angle))
        return std::nullopt;
    return angle;
}

QString RiseRunLabel(std::optional<double> aAngle, bool aEnabled, int aUnitsPerEm)
{
    if (!aEnabled || !aAngle)
        return QString();
    int rise = 1;
    int run = 0;
    ItalicAngleToCaretSlope(aUnitsPerEm, rise, run, *aAngle);
    // The run is printed before the rise: run 1 and rise 5 give "1 / 5". A zero run is no slope
    // and gives no label.
    return run == 0 ? QString() : QStringLiteral("%1 / %2").arg(run).arg(rise);
}

QString TypingRiseRunLabel(const QString &aText, std::optional<double> aValue, bool aEnabled, int aUnitsPerEm)
{
    // The text is tried first, so a typed fraction shows its angle even when aEnabled is false.
    if (const std::optional<double> angle = RiseRunAngle(aText))
        return FloatToDisplayStr(true, *angle);
    return RiseRunLabel(aValue, aEnabled, aUnitsPerEm);
}

QString GaspLimitText(bool aInterpolated, const TCombinedInteger &aLimit)
{
    if (aInterpolated)
        return QStringLiteral("Interpolated");
    switch (aLimit.fCombined) {
    case cpSingle:
    // The width of 5 pads on the left, so 8 lines up under 65535.
    case cpSame: return QStringLiteral("%1").arg(aLimit.fValue, 5);
    case cpMultiple: return QStringLiteral("Multiple");
    default: return QString();
    }
}

QString GaspStandardText(quint16 aBehavior)
{
    // 0x0003 gives "Gridfitting & Grayscale", 0x0002 only "Grayscale"; the other bits have no
    // effect here.
    return BehaviorText(aBehavior & GaspGridfit, aBehavior & GaspDoGray, QStringLiteral("Gridfitting"),
                        QStringLiteral("Grayscale"));
}

QString GaspClearTypeText(quint16 aBehavior)
{
    return BehaviorText(aBehavior & GaspSymmetricGridfit, aBehavior & GaspSymmetricSmoothing,
                        QStringLiteral("Gridfitting"), QStringLiteral("Smoothing"));
}

} // namespace vt
