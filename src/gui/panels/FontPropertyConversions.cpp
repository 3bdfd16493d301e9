/*
 * Turns typed field text into numbers: the fixed reader settles the two range markers itself and
 * gives the remaining text to the real reader, whose empty result it passes on before any
 * conversion to 16.16.
 */
#include "gui/panels/FontPropertyConversions.h"

#include "framework/ValueFormat.h"

namespace vt {

std::optional<double> RealOfText(const QString &aText)
{
    double value = 0;
    if (!TryStrToFloatLocal(aText.trimmed(), value))
        return std::nullopt;
    return value;
}

std::optional<TFixedRec> FixedOfText(const QString &aText)
{
    const QString text = aText.trimmed().toUpper();
    TFixedRec fixed;
    if (text == QLatin1String("-INF")) {
        fixed.SetIsMin();
        return fixed;
    }
    if (text == QLatin1String("INF")) {
        fixed.SetIsMax();
        return fixed;
    }
    const std::optional<double> value = RealOfText(text);
    if (!value)
        return std::nullopt;
    return DoubleToFixedRec(*value);
}

} // namespace vt
