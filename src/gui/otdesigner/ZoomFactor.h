// The zoom of the designer's visual area (pixels per font unit): its limits,
// the box's presets and the text shown and typed in it.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vt::otdesigner {

inline constexpr double kMinZoomFactor = 0.001;
inline constexpr double kMaxZoomFactor = 10.0;

double ClampZoomFactor(double aFactor);

struct TZoomPreset {
    QString fText;
    double fFactor;
};
// "5%" … "1000%", in the order the box lists them.
const QList<TZoomPreset> &ZoomPresets();

// The factor in percent: whole from 999 % up, else with two decimals.
QString ZoomFactorText(double aFactor);
// Typed text: trimmed, one trailing "%" dropped, read as a number of 0 or
// more and divided by 100 (the caller clamps); nothing for anything else.
std::optional<double> ParseZoomFactorText(const QString &aText);

// The factor that fits one em into half of the area's height, in hundredths.
double FittingZoomFactor(int aAreaHeight, int aUnitsPerEm);

} // namespace vt::otdesigner
