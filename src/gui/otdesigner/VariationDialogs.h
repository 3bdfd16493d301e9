// The two dialogs of the feature variation page: one condition (an axis in
// use and a range in the axis's user units) and one feature substitution
// (a feature replaced by another). Both refuse incomplete input with a
// message and stay open; Cancel closes without checks.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QComboBox;
class QDoubleSpinBox;

namespace vt {

class TOpenTypeFeature;
class TOpenTypeFeatureList;
class TVariationAxis;
class TVariationAxes;

namespace otdesigner {

class TAddVariationConditionForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TAddVariationConditionForm(QWidget *aParent = nullptr);

    TVariationAxes *VariationAxes = nullptr;
    TVariationAxis *fAxis = nullptr;
    double fMinValue = 0;
    double fMaxValue = 0;

    void Initialize();
    void Finalize() {}

private:
    void OkClick();

    QComboBox *cbAxis = nullptr;
    QDoubleSpinBox *seMin = nullptr;
    QDoubleSpinBox *seMax = nullptr;
};

class TAddVariationSubstitutionForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TAddVariationSubstitutionForm(QWidget *aParent = nullptr);

    TOpenTypeFeatureList *Features = nullptr;
    TOpenTypeFeature *fFeatureFrom = nullptr;
    TOpenTypeFeature *fFeatureTo = nullptr;

    void Initialize();
    void Finalize() {}

private:
    void OkClick();

    QComboBox *cbFeatureFrom = nullptr;
    QComboBox *cbFeatureTo = nullptr;
};

// "0.#####": at most five decimals, no trailing zeros.
QString VariationValueText(double aValue);
// "wght (Weight)".
QString VariationAxisText(const TVariationAxis &aAxis);

} // namespace otdesigner
} // namespace vt
