/*
 * Edits one axis and one number by moving them between public fields and the dialog's controls.
 * Initialize fills the box with the axes in model order, so a row number there is also an index
 * into VariationAxes, and Finalize turns the chosen row back into an axis pointer by that index.
 * Until Finalize runs, the fields hold what the caller set, apart from the starting axis and value
 * that Initialize may supply. The axes belong to the caller.
 */
#include "gui/panels/AxisValueMultiForm.h"

#include "framework/gui/HelpContext.h"

#include "framework/ValueFormat.h"
#include "gui/panels/NumberBox.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt {

TAxisValueMultiForm::TAxisValueMultiForm(QWidget *aParent)
    : TKVBaseForm(aParent), cbAxisValueAxis(new QComboBox(this)),
      edAxisValueDefault(new TNumberBox(this, TNumberBox::TMode::Float))
{
    setObjectName(QStringLiteral("AxisValueMultiForm"));
    setWindowTitle(QStringLiteral("Edit Axis Value Combination"));
    cbAxisValueAxis->setObjectName(QStringLiteral("cbAxisValueAxis"));
    cbAxisValueAxis->setMaxVisibleItems(16);
    edAxisValueDefault->setObjectName(QStringLiteral("edAxisValueDefault"));
    edAxisValueDefault->SetDecimals(4);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setAutoDefault(false);
    ConnectHelpButton(*help, 287);
    fOk = buttons->button(QDialogButtonBox::Ok);
    fOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (fOk->isEnabled())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(cbAxisValueAxis, &QComboBox::currentIndexChanged, this, [this] { UpdateOk(); });
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("Axis"), cbAxisValueAxis);
    fields->addRow(QStringLiteral("Value"), edAxisValueDefault);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

void TAxisValueMultiForm::Initialize()
{
    const bool hasAxes = VariationAxes && VariationAxes->Count() > 0;
    // With no axis given, the form starts from the first one and its default, replacing whatever
    // Value held; a preset axis keeps its Value.
    if (!VariationAxis && hasAxes) {
        VariationAxis = (*VariationAxes)[0];
        Value = VariationAxis->defaultValue;
    }
    cbAxisValueAxis->clear();
    int selected = -1;
    if (hasAxes)
        for (int i = 0; i < VariationAxes->Count(); ++i) {
            const TVariationAxis *axis = (*VariationAxes)[i];
            cbAxisValueAxis->addItem(QStringLiteral("%1 (%2 - %3)")
                                         .arg(axis->Names.DefaultName(), FloatToDisplayStr(true, axis->minValue),
                                              FloatToDisplayStr(true, axis->maxValue)));
            if (axis == VariationAxis)
                selected = i;
        }
    cbAxisValueAxis->setCurrentIndex(selected);
    edAxisValueDefault->SetValue(Value);
    // Called directly because the index signal fires only on a change: without axes the index
    // stays at -1 and OK would keep its initial enabled state.
    UpdateOk();
}

void TAxisValueMultiForm::Finalize()
{
    const int index = cbAxisValueAxis->currentIndex();
    VariationAxis = VariationAxes && index >= 0 && index < VariationAxes->Count() ? (*VariationAxes)[index] : nullptr;
    // An empty number box yields no value, and then the previous Value stays.
    Value = edAxisValueDefault->Value().value_or(Value);
}

// OK needs an axis to name.
void TAxisValueMultiForm::UpdateOk()
{
    fOk->setEnabled(cbAxisValueAxis->currentIndex() >= 0);
}

} // namespace vt
