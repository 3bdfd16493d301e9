// TAxisValueMultiForm: "Edit Axis Value Combination", one axis and one value
// for an entry of a multi-axis STAT value. The caller sets VariationAxes
// (and, to modify an entry, VariationAxis and Value), calls Initialize,
// shows the dialog and on OK calls Finalize and reads both back. Without
// axes there is nothing to choose: OK stays disabled.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QComboBox;
class QPushButton;

namespace vt {

class TNumberBox;
class TVariationAxes;
class TVariationAxis;

class TAxisValueMultiForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TAxisValueMultiForm(QWidget *aParent);

    void Initialize();
    void Finalize();

    const TVariationAxes *VariationAxes = nullptr;
    TVariationAxis *VariationAxis = nullptr;
    double Value = 0;

    QComboBox &AxisList() const { return *cbAxisValueAxis; }
    TNumberBox &ValueBox() const { return *edAxisValueDefault; }
    QPushButton &OkButton() const { return *fOk; }

private:
    void UpdateOk();

    QComboBox *cbAxisValueAxis;
    TNumberBox *edAxisValueDefault;
    QPushButton *fOk;
};

} // namespace vt
