/*
 * Builds the two modal forms that ask for a variation condition or a feature substitution, and the
 * value and axis texts shared with the page. A caller sets the public fields, calls Initialize to
 * load them into the boxes and runs the form; OkClick writes the choices back to the same fields
 * and accepts. The fields are to be read only after exec reports Accepted. Combo entries carry
 * plain pointers to axes or features held elsewhere, which must outlive the form.
 */
#include "gui/otdesigner/VariationDialogs.h"

#include "framework/ValueFormat.h"
#include "gui/otdesigner/DialogButtonRow.h"
#include "gui/otdesigner/tree/DeleteFeatureLookupForm.h"
#include "layout/OpenTypeFeature.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vt::otdesigner {

namespace {

constexpr int kVariationHelpContext = 353;
constexpr int kAxisDroppedDownRows = 16;
// Conditions may lie outside the axis; the boxes only keep the numbers finite.
constexpr double kValueLimit = 1e6;

QDoubleSpinBox *ValueBox(QWidget *aParent, const char *aName)
{
    auto *box = new QDoubleSpinBox(aParent);
    box->setObjectName(QString::fromLatin1(aName));
    // The box rounds what it is given to four decimals: 0.12346 is held as 0.1235.
    box->setDecimals(4);
    box->setRange(-kValueLimit, kValueLimit);
    return box;
}

// Null when nothing is chosen. The pointer went in as void *, so T must be the type it was stored
// from.
template <class T> T *SelectedItem(const QComboBox &aBox)
{
    return aBox.currentIndex() < 0 ? nullptr : static_cast<T *>(aBox.currentData().value<void *>());
}

// Finds the entry by address. An item that is null or not listed falls back to the first entry,
// and an empty box to no choice at all, which OkClick then refuses.
template <class T> void SelectItem(QComboBox &aBox, const T *aItem)
{
    const int index = aBox.findData(QVariant::fromValue(static_cast<void *>(const_cast<T *>(aItem))));
    aBox.setCurrentIndex(index >= 0 ? index : (aBox.count() > 0 ? 0 : -1));
}

} // namespace

QString VariationValueText(double aValue)
{
    return FloatToDisplayStr(true, aValue);
}

QString VariationAxisText(const TVariationAxis &aAxis)
{
    // Both texts go into one arg call, so a % sequence inside the axis name is not taken for a
    // placeholder.
    return QStringLiteral("%1 (%2)").arg(TagToString(aAxis.AxisTag), aAxis.Names.DefaultName());
}

TAddVariationConditionForm::TAddVariationConditionForm(QWidget *aParent)
    : TKVBaseForm(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AddVariationConditionForm"));
    setWindowTitle(QStringLiteral("Add Variation Condition"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    cbAxis = new QComboBox(this);
    cbAxis->setObjectName(QStringLiteral("cbAxis"));
    cbAxis->setMaxVisibleItems(kAxisDroppedDownRows);
    seMin = ValueBox(this, "seMin");
    seMax = ValueBox(this, "seMax");
    fields->addRow(QStringLiteral("Axis:"), cbAxis);
    fields->addRow(QStringLiteral("Minimum Value:"), seMin);
    fields->addRow(QStringLiteral("Maximum Value:"), seMax);
    layout->addLayout(fields);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kVariationHelpContext);
    connect(buttons.Ok, &QPushButton::clicked, this, &TAddVariationConditionForm::OkClick);
}

void TAddVariationConditionForm::Initialize()
{
    // Clearing first lets Initialize run again without doubling the entries. The axis must be in
    // the list before SelectItem can find it.
    cbAxis->clear();
    if (VariationAxes)
        for (const auto &axis : *VariationAxes)
            if (axis->axisUsed)
                cbAxis->addItem(QStringLiteral("%1 range [%2, %3]")
                                    .arg(VariationAxisText(*axis), VariationValueText(axis->minValue),
                                         VariationValueText(axis->maxValue)),
                                QVariant::fromValue(static_cast<void *>(&*axis)));
    SelectItem(*cbAxis, fAxis);
    seMin->setValue(fMinValue);
    seMax->setValue(fMaxValue);
}

void TAddVariationConditionForm::OkClick()
{
    fAxis = SelectedItem<TVariationAxis>(*cbAxis);
    if (!fAxis) {
        ShowInputError(QStringLiteral("Please provide a valid axis."));
        return;
    }
    // The maximum is read first because it caps the minimum: 700 to 400 is stored as 400 to 400.
    fMaxValue = seMax->value();
    // A range that ends before it starts becomes the single value of its end.
    fMinValue = std::min(seMin->value(), fMaxValue);
    accept();
}

TAddVariationSubstitutionForm::TAddVariationSubstitutionForm(QWidget *aParent)
    : TKVBaseForm(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AddVariationSubstitutionForm"));
    setWindowTitle(QStringLiteral("Add Variation Substitution"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    cbFeatureFrom = new QComboBox(this);
    cbFeatureFrom->setObjectName(QStringLiteral("cbFeatureFrom"));
    cbFeatureTo = new QComboBox(this);
    cbFeatureTo->setObjectName(QStringLiteral("cbFeatureTo"));
    fields->addRow(QStringLiteral("Feature From:"), cbFeatureFrom);
    fields->addRow(QStringLiteral("Feature To:"), cbFeatureTo);
    layout->addLayout(fields);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kVariationHelpContext);
    connect(buttons.Ok, &QPushButton::clicked, this, &TAddVariationSubstitutionForm::OkClick);
    setMinimumWidth(320);
}

// Both boxes list the same features. For a new substitution both pointers are null, so both boxes
// start on the first feature and one has to be changed before OK accepts.
void TAddVariationSubstitutionForm::Initialize()
{
    for (QComboBox *box : {cbFeatureFrom, cbFeatureTo}) {
        box->clear();
        if (Features)
            for (int i = 0; i < Features->Count(); ++i)
                box->addItem(Features->Items(i)->DisplayName(), QVariant::fromValue(static_cast<void *>(Features->Items(i))));
    }
    SelectItem(*cbFeatureFrom, fFeatureFrom);
    SelectItem(*cbFeatureTo, fFeatureTo);
}

void TAddVariationSubstitutionForm::OkClick()
{
    // Locals hold the choices until both checks pass, so a refused OK leaves the fields as they
    // were. The comparison is by object, not by displayed name.
    TOpenTypeFeature *from = SelectedItem<TOpenTypeFeature>(*cbFeatureFrom);
    TOpenTypeFeature *to = SelectedItem<TOpenTypeFeature>(*cbFeatureTo);
    if (!from || !to) {
        ShowInputError(QStringLiteral("Please provide features."));
        return;
    }
    if (from == to) {
        ShowInputError(QStringLiteral("Feature From and Feature To can not be the same."));
        return;
    }
    fFeatureFrom = from;
    fFeatureTo = to;
    accept();
}

} // namespace vt::otdesigner
