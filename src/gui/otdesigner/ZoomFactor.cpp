/*
 * Converts the zoom between its factor, its percent text and the value that suits an area's
 * height; clamping is a separate step the caller has to make.
 */
#include "gui/otdesigner/ZoomFactor.h"

#include "framework/Format.h"

#include <algorithm>
#include <cmath>

namespace vt::otdesigner {

double ClampZoomFactor(double aFactor)
{
    return std::clamp(aFactor, kMinZoomFactor, kMaxZoomFactor);
}

const QList<TZoomPreset> &ZoomPresets()
{
    static const QList<TZoomPreset> presets{
        {QStringLiteral("5%"), 0.05},  {QStringLiteral("10%"), 0.1},  {QStringLiteral("15%"), 0.15},
        {QStringLiteral("20%"), 0.2},  {QStringLiteral("25%"), 0.25}, {QStringLiteral("35%"), 0.35},
        {QStringLiteral("50%"), 0.5},  {QStringLiteral("75%"), 0.75}, {QStringLiteral("100%"), 1.0},
        {QStringLiteral("200%"), 2.0}, {QStringLiteral("400%"), 4.0}, {QStringLiteral("1000%"), 10.0},
    };
    return presets;
}

QString ZoomFactorText(double aFactor)
{
    // A factor of 0.35 is written "35.00%" and 10 is written "1000%".
    return FormatFixed(aFactor * 100, aFactor >= 9.99 ? 0 : 2) + QLatin1Char('%');
}

std::optional<double> ParseZoomFactorText(const QString &aText)
{
    QString text = aText.trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    const double number = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number) || number < 0)
        return std::nullopt;
    return number / 100;
}

double FittingZoomFactor(int aAreaHeight, int aUnitsPerEm)
{
    if (aUnitsPerEm <= 0)
        return 1.0;
    // Height 600 with 1000 units per em gives 0.3. A very small height rounds to 0, as no limit is
    // applied here.
    return std::nearbyint(aAreaHeight * 0.5 / aUnitsPerEm * 100) / 100;
}

} // namespace vt::otdesigner
