// TNumberBox: the panels' number field. Unlike a spin box it can be empty
// (a property that differs over a selection shows no value), and what is
// typed stays as typed until it is read: the value is the text read as a
// number in the user's locale and kept within the box's range.
#pragma once

#include <QLineEdit>
#include <optional>

namespace vt {

class TNumberBox : public QLineEdit {
    Q_OBJECT
public:
    enum class TMode { Integer, Float };

    explicit TNumberBox(QWidget *aParent, TMode aMode = TMode::Integer);

    void SetRange(double aMin, double aMax);
    // Integers shown with at least this many digits ("000" shows 5 as "005").
    void SetMinimumDigits(int aDigits) { fMinimumDigits = aDigits; }
    // Floats shown with at most this many decimals.
    void SetDecimals(int aDecimals) { fDecimals = aDecimals; }

    // Nothing when the text is no number; otherwise the number, clamped.
    std::optional<double> Value() const;
    void SetValue(double aValue);
    // No value, no hint.
    void SetEmpty() { clear(); }

private:
    TMode fMode;
    double fMin;
    double fMax;
    int fMinimumDigits = 0;
    int fDecimals = 4;
};

} // namespace vt
