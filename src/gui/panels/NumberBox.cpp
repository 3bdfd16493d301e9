/*
 * Keeps a number as editable text: a validator limits what can be typed, SetValue formats a number
 * into the box, and Value parses the text anew on each call. The text is the only copy of the
 * value. The range is applied in Value alone, so the box can show a number outside it while the
 * caller gets the nearest limit.
 */
#include "gui/panels/NumberBox.h"

#include "framework/ValueFormat.h"

#include <QLocale>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cmath>
#include <limits>

namespace vt {

// The open range starts at lowest(), the most negative double; min() is the smallest positive one
// and would clamp negative values away.
TNumberBox::TNumberBox(QWidget *aParent, TMode aMode)
    : QLineEdit(aParent), fMode(aMode), fMin(std::numeric_limits<double>::lowest()),
      fMax(std::numeric_limits<double>::max())
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only what can become a number is typed; the range applies when the
    // value is read, so that a value on its way ("-", "1e") is not refused.
    const QLocale locale;
    const QString pattern = aMode == TMode::Integer
                                ? QStringLiteral("[-+]?\\d*")
                                : QStringLiteral("[-+]?\\d*[%1%2]?\\d*").arg(QRegularExpression::escape(locale.decimalPoint()),
                                                                             QStringLiteral("."));
    setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), this));
}

void TNumberBox::SetRange(double aMin, double aMax)
{
    fMin = aMin;
    // std::clamp needs its limits in order, so a maximum below the minimum is raised to it:
    // SetRange(10, 5) makes every number read as 10.
    fMax = std::max(aMin, aMax);
}

std::optional<double> TNumberBox::Value() const
{
    const QString text = this->text().trimmed();
    double value = 0;
    if (fMode == TMode::Integer) {
        bool ok = false;
        value = double(text.toLongLong(&ok));
        // Empty text and a lone sign end here too.
        if (!ok)
            return std::nullopt;
    } else if (!TryStrToFloatLocal(text, value)) {
        return std::nullopt;
    }
    return std::clamp(value, fMin, fMax);
}

void TNumberBox::SetValue(double aValue)
{
    if (fMode == TMode::Integer) {
        const qint64 value = std::llround(aValue);
        // The magnitude is padded and the sign added afterwards: with three digits, -5 becomes
        // "-005".
        QString digits = QString::number(std::abs(value)).rightJustified(fMinimumDigits, QLatin1Char('0'));
        setText(value < 0 ? QLatin1Char('-') + digits : digits);
        return;
    }
    const QLocale locale;
    QString text = locale.toString(aValue, 'f', fDecimals);
    const QString point = locale.decimalPoint();
    // With four decimals, 1.5 goes from "1.5000" to "1.5", and 2 from "2.0000" through "2." to
    // "2". Without the check for a point, 100 shown with no decimals would shrink to "1".
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    setText(text);
}

} // namespace vt
