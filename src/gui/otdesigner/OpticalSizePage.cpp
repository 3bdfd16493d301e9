/*
 * Edits an optical size record in place, with number boxes for its four values and a list for its
 * subfamily names. The constructor only builds the widgets; Fill copies the record into them. From
 * then on each change in a box writes all four values back at once, and the name buttons change
 * the record's names together with the list rows. There is no separate apply step, so the record
 * must outlive the page.
 */
#include "gui/otdesigner/OpticalSizePage.h"

#include "gui/otdesigner/FeatureParamDialogs.h"
#include "gui/otdesigner/ParameterPageParts.h"
#include "layout/FeatureParams.h"
#include "model/vocabulary/FontDataTypes.chartables.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vt::otdesigner {

namespace {

// The record counts in tenths while the boxes show points: 12.5 points is stored as 125.
constexpr double kTenthsPerPoint = 10;
// The largest size a 16-bit field of tenths holds, in points.
constexpr double kMaxPoints = 6553.5;
// The range boxes take more than their fields hold; writing clamps.
constexpr double kRangeBoxLimit = 10000;

// Tenths of a point, halves to even.
double Tenths(double aPoints)
{
    // Rounds by the current floating-point mode, halves to even by default: 0.25 points gives 2.5
    // and then 2, while 0.75 gives 7.5 and then 8. Rounding first also keeps the later integer
    // cast from cutting off a tenth when the product falls just below a whole number.
    return std::nearbyint(aPoints * kTenthsPerPoint);
}

QDoubleSpinBox *PointBox(QWidget *aParent, const char *aName, double aMin, double aMax)
{
    auto *box = new QDoubleSpinBox(aParent);
    box->setObjectName(QString::fromLatin1(aName));
    // One decimal matches the stored unit, so each step the box can show is a whole number of
    // tenths.
    box->setDecimals(1);
    box->setRange(aMin, aMax);
    return box;
}

} // namespace

void WriteOpticalSizeValues(TFeatureParamOpticalSize &aSize, double aDesignSize, int aSubfamilyValue,
                            double aRangeStartAfter, double aRangeEndAt)
{
    // Clamped before the cast, because converting a double outside the range of quint16 is
    // undefined. A size of 7000 points gives 70000 and is stored as 65535; a negative range value
    // becomes 0.
    aSize.DesignSize = quint16(std::clamp(Tenths(aDesignSize), 0.0, 65535.0));
    aSize.SubfamilyValue = quint16(std::clamp(aSubfamilyValue, 0, 65535));
    // The limit is one below that of the range end. With both boxes at 10000 points the fields get
    // 65534 and 65535, so the start still lies below the end.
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
    // All boxes share one handler, which reads every value again and so needs no argument.
    for (QDoubleSpinBox *box : {seFPSZDesignSize, seFPSZRangeStartAfter, seFPSZRangeEndAt})
        connect(box, &QDoubleSpinBox::valueChanged, this, &TOpticalSizePage::ValuesChanged);
    connect(seFPSZSubfamilyValue, &QSpinBox::valueChanged, this, &TOpticalSizePage::ValuesChanged);

    auto *names = new QHBoxLayout;
    lvFPSizeNamingFields = CreateNamingList(group, "lvFPSizeNamingFields",
                                            {QStringLiteral("Language ID"), QStringLiteral("Content")});
    connect(lvFPSizeNamingFields, &QTreeWidget::itemSelectionChanged, this, &TOpticalSizePage::UpdateButtons);
    connect(lvFPSizeNamingFields, &QTreeWidget::itemDoubleClicked, this, &TOpticalSizePage::ModifyName);
    names->addWidget(lvFPSizeNamingFields, 1);
    fButtons = AddNamingButtons(
        group, *names, QStringLiteral("FPSize"), [this] { AddName(); }, [this] { ModifyName(); },
        [this] { DeleteName(); });
    groupLayout->addLayout(names, 1);
    layout->addWidget(group, 1);
    // The list is still empty here, so the buttons start in the state for no selection.
    UpdateButtons();
}

void TOpticalSizePage::Fill()
{
    // Each setValue can emit valueChanged, and ValuesChanged writes all four fields. Without the
    // flag, setting the design size would write the other boxes' old contents over the record
    // before they are read below.
    fFilling = true;
    seFPSZDesignSize->setValue(fSize.DesignSize / kTenthsPerPoint);
    seFPSZSubfamilyValue->setValue(fSize.SubfamilyValue);
    seFPSZRangeStartAfter->setValue(fSize.RangeStartAfter / kTenthsPerPoint);
    seFPSZRangeEndAt->setValue(fSize.RangeEndAt / kTenthsPerPoint);
    lvFPSizeNamingFields->clear();
    for (int i = 0; i < fSize.Names.Count(); ++i)
        AddNameRow(fSize.Names.Item(i));
    // For a record without names topLevelItem returns null, which leaves no current row.
    lvFPSizeNamingFields->setCurrentItem(lvFPSizeNamingFields->topLevelItem(0));
    fFilling = false;
    // Done once the list is complete, so that the buttons match the final selection.
    UpdateButtons();
}

void TOpticalSizePage::ValuesChanged()
{
    if (fFilling)
        return;
    WriteOpticalSizeValues(fSize, seFPSZDesignSize->value(), seFPSZSubfamilyValue->value(),
                           seFPSZRangeStartAfter->value(), seFPSZRangeEndAt->value());
}

// Shows the language name in column 0 and the text in column 1, and hands the name record itself
// to the row.
QTreeWidgetItem *TOpticalSizePage::AddNameRow(TNameInfo *aName)
{
    return AddNamingRow(*lvFPSizeNamingFields, {LanguageIdToName(aName->LanguageID), aName->NameString}, aName,
                        false);
}

void TOpticalSizePage::UpdateButtons()
{
    UpdateNamingButtons(*lvFPSizeNamingFields, fButtons);
}

void TOpticalSizePage::AddName()
{
    int languageId = 0;
    QString content;
    // Returns on Cancel, before the record or the list has been touched.
    if (!AskSubfamilyName(this, fSize.Names, languageId, content))
        return;
    // The name goes into the record first; the row is then built from the stored entry and made
    // current, so the user can go on to edit or delete it.
    lvFPSizeNamingFields->setCurrentItem(AddNameRow(fSize.Names.AddName(languageId, 0, content)));
    UpdateButtons();
}

void TOpticalSizePage::ModifyName()
{
    // The 1 is the "Content" column. The caption is the same for each name, so the callback
    // ignores its argument.
    EditSelectedName(this, *lvFPSizeNamingFields, 1,
                     [](const TNameInfo &) { return QStringLiteral("Optical Size - Edit Subfamily Name"); });
}

void TOpticalSizePage::DeleteName()
{
    // Gets both the names and the list, since record and rows must stay in step. The buttons are
    // updated afterwards because the selection may be gone.
    DeleteSelectedName(fSize.Names, *lvFPSizeNamingFields);
    UpdateButtons();
}

} // namespace vt::otdesigner
