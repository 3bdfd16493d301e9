#include "gui/otdesigner/OpticalSizePage.h"

#include "gui/otdesigner/FeatureParamDialogs.h"
#include "layout/FeatureParams.h"
#include "model/vocabulary/FontDataTypes.chartables.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vt::otdesigner {

namespace {

constexpr double kTenthsPerPoint = 10;
// The largest size a 16-bit field of tenths holds, in points.
constexpr double kMaxPoints = 6553.5;
// The range boxes take more than their fields hold; writing clamps.
constexpr double kRangeBoxLimit = 10000;
// The row's name, by its index in the list.
constexpr int kNameIndexRole = Qt::UserRole;

// Tenths of a point, halves to even.
double Tenths(double aPoints)
{
    return std::nearbyint(aPoints * kTenthsPerPoint);
}

QDoubleSpinBox *PointBox(QWidget *aParent, const char *aName, double aMin, double aMax)
{
    auto *box = new QDoubleSpinBox(aParent);
    box->setObjectName(QString::fromLatin1(aName));
    box->setDecimals(1);
    box->setRange(aMin, aMax);
    return box;
}

} // namespace

void WriteOpticalSizeValues(TFeatureParamOpticalSize &aSize, double aDesignSize, int aSubfamilyValue,
                            double aRangeStartAfter, double aRangeEndAt)
{
    aSize.DesignSize = quint16(std::clamp(Tenths(aDesignSize), 0.0, 65535.0));
    aSize.SubfamilyValue = quint16(std::clamp(aSubfamilyValue, 0, 65535));
    aSize.RangeStartAfter = quint16(std::clamp(Tenths(aRangeStartAfter), 0.0, 65534.0));
    aSize.RangeEndAt = quint16(std::clamp(Tenths(aRangeEndAt), 0.0, 65535.0));
}

TOpticalSizePage::TOpticalSizePage(TFeatureParamOpticalSize &aSize, QWidget *aParent)
    : QWidget(aParent), fSize(aSize)
{
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" Feature Parameters - Optical Size - Size Information "), this);
    auto *groupLayout = new QVBoxLayout(group);
    auto *values = new QFormLayout;
    seFPSZDesignSize = PointBox(group, "seFPSZDesignSize", 0, kMaxPoints);
    seFPSZSubfamilyValue = new QSpinBox(group);
    seFPSZSubfamilyValue->setObjectName(QStringLiteral("seFPSZSubfamilyValue"));
    seFPSZSubfamilyValue->setRange(0, 65535);
    seFPSZRangeStartAfter = PointBox(group, "seFPSZRangeStartAfter", -kRangeBoxLimit, kRangeBoxLimit);
    seFPSZRangeEndAt = PointBox(group, "seFPSZRangeEndAt", -kRangeBoxLimit, kRangeBoxLimit);
    values->addRow(QStringLiteral("Design Size"), seFPSZDesignSize);
    values->addRow(QStringLiteral("Subfamily Value"), seFPSZSubfamilyValue);
    values->addRow(QStringLiteral("Range Start After"), seFPSZRangeStartAfter);
    values->addRow(QStringLiteral("Range End At"), seFPSZRangeEndAt);
    groupLayout->addLayout(values);
    for (QDoubleSpinBox *box : {seFPSZDesignSize, seFPSZRangeStartAfter, seFPSZRangeEndAt})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TOpticalSizePage::ValuesChanged);
    connect(seFPSZSubfamilyValue, &QSpinBox::valueChanged, this, &TOpticalSizePage::ValuesChanged);

    auto *names = new QHBoxLayout;
    lvFPSizeNamingFields = new QTreeWidget(group);
    lvFPSizeNamingFields->setObjectName(QStringLiteral("lvFPSizeNamingFields"));
    lvFPSizeNamingFields->setRootIsDecorated(false);
    lvFPSizeNamingFields->setHeaderLabels({QStringLiteral("Language ID"), QStringLiteral("Content")});
    lvFPSizeNamingFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvFPSizeNamingFields->setSortingEnabled(true);
    lvFPSizeNamingFields->sortByColumn(0, Qt::AscendingOrder);
    connect(lvFPSizeNamingFields, &QTreeWidget::itemSelectionChanged, this, &TOpticalSizePage::UpdateButtons);
    connect(lvFPSizeNamingFields, &QTreeWidget::itemDoubleClicked, this, &TOpticalSizePage::ModifyName);
    names->addWidget(lvFPSizeNamingFields, 1);
    auto *buttons = new QVBoxLayout;
    const struct {
        QPushButton *&Button;
        const char *Name;
        const char *Caption;
        void (TOpticalSizePage::*Action)();
    } rows[] = {{btnFPSizeAdd, "btnFPSizeAdd", "&Add...", &TOpticalSizePage::AddName},
                {btnFPSizeModify, "btnFPSizeModify", "&Modify...", &TOpticalSizePage::ModifyName},
                {btnFPSizeDelete, "btnFPSizeDelete", "&Delete", &TOpticalSizePage::DeleteName}};
    for (const auto &row : rows) {
        row.Button = new QPushButton(QString::fromLatin1(row.Caption), group);
        row.Button->setObjectName(QString::fromLatin1(row.Name));
        row.Button->setAutoDefault(false);
        connect(row.Button, &QPushButton::clicked, this, row.Action);
        buttons->addWidget(row.Button);
    }
    buttons->addStretch();
    names->addLayout(buttons);
    groupLayout->addLayout(names, 1);
    layout->addWidget(group, 1);
    UpdateButtons();
}

void TOpticalSizePage::Fill()
{
    fFilling = true;
    seFPSZDesignSize->setValue(fSize.DesignSize / kTenthsPerPoint);
    seFPSZSubfamilyValue->setValue(fSize.SubfamilyValue);
    seFPSZRangeStartAfter->setValue(fSize.RangeStartAfter / kTenthsPerPoint);
    seFPSZRangeEndAt->setValue(fSize.RangeEndAt / kTenthsPerPoint);
    lvFPSizeNamingFields->clear();
    for (int i = 0; i < fSize.Names.Count(); ++i)
        AddNameRow(i);
    lvFPSizeNamingFields->setCurrentItem(lvFPSizeNamingFields->topLevelItem(0));
    fFilling = false;
    UpdateButtons();
}

void TOpticalSizePage::ValuesChanged()
{
    if (fFilling)
        return;
    WriteOpticalSizeValues(fSize, seFPSZDesignSize->value(), seFPSZSubfamilyValue->value(),
                           seFPSZRangeStartAfter->value(), seFPSZRangeEndAt->value());
}

void TOpticalSizePage::AddNameRow(int aIndex)
{
    const TNameInfo *name = fSize.Names.Item(aIndex);
    auto *row = new QTreeWidgetItem({LanguageIdToName(name->LanguageID), name->NameString});
    row->setData(0, kNameIndexRole, aIndex);
    lvFPSizeNamingFields->addTopLevelItem(row);
}

void TOpticalSizePage::UpdateButtons()
{
    const bool selected = lvFPSizeNamingFields->currentItem() != nullptr;
    btnFPSizeModify->setEnabled(selected);
    btnFPSizeDelete->setEnabled(selected);
}

void TOpticalSizePage::AddName()
{
    int languageId = 0;
    QString content;
    if (!AskSubfamilyName(this, fSize.Names, languageId, content))
        return;
    fSize.Names.AddName(languageId, 0, content);
    Fill();
    for (int i = 0; i < lvFPSizeNamingFields->topLevelItemCount(); ++i)
        if (fSize.Names.Item(lvFPSizeNamingFields->topLevelItem(i)->data(0, kNameIndexRole).toInt())->LanguageID ==
            languageId)
            lvFPSizeNamingFields->setCurrentItem(lvFPSizeNamingFields->topLevelItem(i));
}

void TOpticalSizePage::ModifyName()
{
    QTreeWidgetItem *row = lvFPSizeNamingFields->currentItem();
    if (!row)
        return;
    TNameInfo *name = fSize.Names.Item(row->data(0, kNameIndexRole).toInt());
    QString text = name->NameString;
    if (!EditText(this, QStringLiteral("Optical Size - Edit Subfamily Name"), text))
        return;
    name->NameString = text;
    row->setText(1, text);
}

void TOpticalSizePage::DeleteName()
{
    QTreeWidgetItem *row = lvFPSizeNamingFields->currentItem();
    if (!row)
        return;
    const int position = lvFPSizeNamingFields->indexOfTopLevelItem(row);
    fSize.Names.Delete(row->data(0, kNameIndexRole).toInt());
    Fill();
    lvFPSizeNamingFields->setCurrentItem(lvFPSizeNamingFields->topLevelItem(std::max(0, position - 1)));
}

} // namespace vt::otdesigner
