/*
 * Lists the conditions and substitutions of one feature variation and edits them through modal
 * forms. SetVariation fills both lists; every row keeps a plain pointer to its model object, and
 * an edit goes from the current row to that object, changes it, then repaints the row and ends in
 * Changed. Rows and model must stay in step: when an object is removed or replaced, its row has to
 * go or be given the new pointer. The buttons follow the selection while the edit methods use the
 * current row, so Select sets both together.
 */
#include "gui/otdesigner/VariationPage.h"

#include "gui/otdesigner/ParameterPageParts.h"
#include "gui/otdesigner/VariationDialogs.h"
#include "layout/FeatureVariations.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

// A row's condition or substitution.
constexpr int kItemRole = Qt::UserRole;

// The type is lost in the void *, so the caller must name the one that was stored: TVarCondition
// for rows of the condition list, TVarFeatureSubstitution for the other.
template <class T> T *RowItem(const QTreeWidgetItem &aRow)
{
    return static_cast<T *>(aRow.data(0, kItemRole).value<void *>());
}

void SetRowItem(QTreeWidgetItem &aRow, void *aItem)
{
    aRow.setData(0, kItemRole, QVariant::fromValue(aItem));
}

} // namespace

// The lists are connected to UpdateButtons while the button pointers are still null, so no row may
// be selected before both groups exist. The final UpdateButtons leaves all six buttons disabled,
// as there is no variation yet.
TVariationPage::TVariationPage(TOpenTypeFeatureSet &aFeatureSet, TVariationAxes &aAxes, QWidget *aParent)
    : QWidget(aParent), fFeatureSet(aFeatureSet), fAxes(aAxes)
{
    auto *layout = new QVBoxLayout(this);
    lvVariationConditions = CreateList("lvVariationConditions",
                                       {QStringLiteral("Axis"), QStringLiteral("Min Value"), QStringLiteral("Max Value")});
    lvVariationSubstitutions =
        CreateList("lvVariationSubstitutions", {QStringLiteral("Feature From"), QStringLiteral("Feature To")});
    layout->addWidget(CreateGroup(QStringLiteral(" Variation Conditions "), lvVariationConditions,
                                  btnVarConditionsAdd, btnVarConditionsModify, btnVarConditionsDelete,
                                  "VarConditions"),
                      1);
    layout->addWidget(CreateGroup(QStringLiteral(" Variation Feature Substitutions  "), lvVariationSubstitutions,
                                  btnVarSubstitutionsAdd, btnVarSubstitutionsModify, btnVarSubstitutionsDelete,
                                  "VarSubstitutions"),
                      1);
    // The group boxes are found by the order in which they were created, conditions first. A group
    // box added ahead of them would take their names.
    findChildren<QGroupBox *>().at(0)->setObjectName(QStringLiteral("gbVariationConditions"));
    findChildren<QGroupBox *>().at(1)->setObjectName(QStringLiteral("gbVariationFeatureSubstitutions"));
    connect(btnVarConditionsAdd, &QPushButton::clicked, this, &TVariationPage::AddCondition);
    connect(btnVarConditionsModify, &QPushButton::clicked, this, &TVariationPage::ModifyCondition);
    connect(btnVarConditionsDelete, &QPushButton::clicked, this, &TVariationPage::DeleteCondition);
    connect(btnVarSubstitutionsAdd, &QPushButton::clicked, this, &TVariationPage::AddSubstitution);
    connect(btnVarSubstitutionsModify, &QPushButton::clicked, this, &TVariationPage::ModifySubstitution);
    connect(btnVarSubstitutionsDelete, &QPushButton::clicked, this, &TVariationPage::DeleteSubstitution);
    // The slot ignores the item and column sent with the signal and works on the current row,
    // which the first click of the double click has already set.
    connect(lvVariationConditions, &QTreeWidget::itemDoubleClicked, this, &TVariationPage::ModifyCondition);
    connect(lvVariationSubstitutions, &QTreeWidget::itemDoubleClicked, this, &TVariationPage::ModifySubstitution);
    UpdateButtons();
}

QTreeWidget *TVariationPage::CreateList(const char *aName, const QStringList &aColumns)
{
    QTreeWidget *list = CreateNamingList(this, aName, aColumns);
    connect(list, &QTreeWidget::itemSelectionChanged, this, &TVariationPage::UpdateButtons);
    return list;
}

// Returns the group with the list at the left and its buttons at the right. The button arguments
// are references to the page's own members, filled in here, so the constructor can connect them
// only after this call. Putting the list into the layout makes the group its parent.
QWidget *TVariationPage::CreateGroup(const QString &aTitle, QTreeWidget *aList, QPushButton *&aAdd,
                                     QPushButton *&aModify, QPushButton *&aDelete, const char *aPrefix)
{
    auto *group = new QGroupBox(aTitle, this);
    auto *layout = new QHBoxLayout(group);
    layout->addWidget(aList, 1);
    auto *buttons = new QVBoxLayout;
    // "VarConditions" gives btnVarConditionsAdd, btnVarConditionsModify and
    // btnVarConditionsDelete.
    const QString prefix = QStringLiteral("btn") + QString::fromLatin1(aPrefix);
    const std::pair<QPushButton **, const char *> rows[] = {
        {&aAdd, "Add"}, {&aModify, "Modify"}, {&aDelete, "Delete"}};
    // The captions run parallel to rows; both must keep the same order.
    const QString captions[] = {QStringLiteral("&Add..."), QStringLiteral("&Modify..."), QStringLiteral("&Delete")};
    for (int i = 0; i < 3; ++i) {
        auto *button = new QPushButton(captions[i], group);
        button->setObjectName(prefix + QString::fromLatin1(rows[i].second));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then
        // press one of these.
        button->setAutoDefault(false);
        *rows[i].first = button;
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    return group;
}

// Clearing the lists deletes only rows, since they merely point to the model. The page keeps
// aVariation as a plain pointer, so it must be given another one, or null, before that variation
// is destroyed. OnChanged is not called, as nothing was edited.
void TVariationPage::SetVariation(TOpenTypeFeatureVariation *aVariation)
{
    fActiveVariation = aVariation;
    lvVariationConditions->clear();
    lvVariationSubstitutions->clear();
    if (aVariation) {
        for (const auto &condition : aVariation->Conditions())
            AddConditionRow(condition.get());
        for (const auto &substitution : aVariation->Substitutions())
            AddSubstitutionRow(substitution.get());
    }
    // The first row is selected in each list; an empty list yields null, which Select takes as no
    // selection.
    for (QTreeWidget *list : {lvVariationConditions, lvVariationSubstitutions})
        Select(*list, list->topLevelItem(0));
    // Needed even after the selection calls: with empty lists the selection may not change, yet
    // the Add buttons still depend on the new variation.
    UpdateButtons();
}

QTreeWidgetItem *TVariationPage::AddConditionRow(TVarCondition *aCondition)
{
    auto *row = new QTreeWidgetItem;
    // The pointer has to be in the row before ShowCondition, which reads the condition back from
    // it.
    SetRowItem(*row, aCondition);
    ShowCondition(*row);
    lvVariationConditions->addTopLevelItem(row);
    return row;
}

QTreeWidgetItem *TVariationPage::AddSubstitutionRow(TVarFeatureSubstitution *aSubstitution)
{
    auto *row = new QTreeWidgetItem;
    SetRowItem(*row, aSubstitution);
    ShowSubstitution(*row);
    lvVariationSubstitutions->addTopLevelItem(row);
    return row;
}

// Rewrites the texts from the condition the row points to, so it serves new and modified rows
// alike. A condition without an axis gets an empty first column.
void TVariationPage::ShowCondition(QTreeWidgetItem &aRow) const
{
    const auto *condition = RowItem<TVarCondition>(aRow);
    aRow.setText(0, condition->Axis() ? VariationAxisText(*condition->Axis()) : QString());
    aRow.setText(1, VariationValueText(condition->MinValue()));
    aRow.setText(2, VariationValueText(condition->MaxValue()));
}

void TVariationPage::ShowSubstitution(QTreeWidgetItem &aRow) const
{
    const auto *substitution = RowItem<TVarFeatureSubstitution>(aRow);
    aRow.setText(0, substitution->FeatureFrom() ? substitution->FeatureFrom()->DisplayName() : QString());
    aRow.setText(1, substitution->FeatureTo() ? substitution->FeatureTo()->DisplayName() : QString());
}

// Makes aRow both the current row and the only selected one, whatever the list's selection mode
// does with setCurrentItem. With null, nothing is current or selected.
void TVariationPage::Select(QTreeWidget &aList, QTreeWidgetItem *aRow)
{
    aList.clearSelection();
    aList.setCurrentItem(aRow);
    if (aRow)
        aRow->setSelected(true);
}

// Modify and Delete need a selected row, Add only a variation. A row implies a variation, because
// SetVariation empties the lists when there is none.
void TVariationPage::UpdateButtons()
{
    const bool condition = !lvVariationConditions->selectedItems().isEmpty();
    btnVarConditionsModify->setEnabled(condition);
    btnVarConditionsDelete->setEnabled(condition);
    const bool substitution = !lvVariationSubstitutions->selectedItems().isEmpty();
    btnVarSubstitutionsModify->setEnabled(substitution);
    btnVarSubstitutionsDelete->setEnabled(substitution);
    btnVarConditionsAdd->setEnabled(fActiveVariation);
    btnVarSubstitutionsAdd->setEnabled(fActiveVariation);
}

void TVariationPage::Changed()
{
    // The buttons are brought up to date first, so the callback finds the page in its final state.
    UpdateButtons();
    if (OnChanged)
        OnChanged();
}

void TVariationPage::AddCondition()
{
    if (!fActiveVariation)
        return;
    auto dialog = MakeForm<TAddVariationConditionForm>(this);
    dialog->VariationAxes = &fAxes;
    dialog->Initialize();
    if (dialog->exec() != QDialog::Accepted)
        return;
    // AddConditionUser takes the maximum before the minimum, the reverse of the TVarCondition
    // constructor used in ModifyCondition.
    TVarCondition *condition =
        fActiveVariation->Conditions().AddConditionUser(dialog->fAxis, dialog->fMaxValue, dialog->fMinValue);
    Select(*lvVariationConditions, AddConditionRow(condition));
    Changed();
}

void TVariationPage::ModifyCondition()
{
    QTreeWidgetItem *row = lvVariationConditions->currentItem();
    if (!fActiveVariation || !row)
        return;
    auto *condition = RowItem<TVarCondition>(*row);
    auto dialog = MakeForm<TAddVariationConditionForm>(this);
    dialog->VariationAxes = &fAxes;
    dialog->fAxis = condition->Axis();
    dialog->fMinValue = condition->MinValue();
    dialog->fMaxValue = condition->MaxValue();
    dialog->Initialize();
    if (dialog->exec() != QDialog::Accepted)
        return;
    // A condition keeps its axis for life: another axis takes a new
    // condition in the old one's place.
    TVarConditions &conditions = fActiveVariation->Conditions();
    if (dialog->fAxis != condition->Axis()) {
        // The index is taken while the old condition is still in the list. With A, B, C and B
        // edited, index 1 is emptied and filled again, so the model order still matches the rows.
        const int index = conditions.IndexOf(condition);
        conditions.Delete(index);
        condition = conditions.Insert(index, std::make_unique<TVarCondition>(&fFeatureSet, dialog->fAxis,
                                                                             dialog->fMinValue, dialog->fMaxValue));
        // The row still points to the deleted condition and must get the new one before
        // ShowCondition reads it.
        SetRowItem(*row, condition);
    }
    // For a kept condition this is the actual edit; a replaced one already got the same values
    // from its constructor.
    condition->SetMinValue(dialog->fMinValue);
    condition->SetMaxValue(dialog->fMaxValue);
    ShowCondition(*row);
    Changed();
}

// Drops the current row of aList, whose model object the caller has already removed, and selects a
// neighbour. The caller makes sure that there is a current row.
void TVariationPage::DeleteSelectedRow(QTreeWidget &aList)
{
    QTreeWidgetItem *row = aList.currentItem();
    // Read before the row is deleted. Deleting row 2 selects row 1; deleting row 0 selects the new
    // row 0, as max(0, -1) is 0; after the last row there is none and the selection is empty.
    const int index = aList.indexOfTopLevelItem(row);
    delete row;
    Select(aList, aList.topLevelItem(std::max(0, index - 1)));
    Changed();
}

void TVariationPage::DeleteCondition()
{
    QTreeWidgetItem *row = lvVariationConditions->currentItem();
    if (!fActiveVariation || !row)
        return;
    // The model goes first, because the row is what supplies the pointer. DeleteSelectedRow no
    // longer looks at it.
    fActiveVariation->Conditions().Remove(RowItem<TVarCondition>(*row));
    DeleteSelectedRow(*lvVariationConditions);
}

void TVariationPage::AddSubstitution()
{
    if (!fActiveVariation)
        return;
    auto dialog = MakeForm<TAddVariationSubstitutionForm>(this);
    // The choice is offered from all features of the set, and the variation's substitutions then
    // refer to these same objects.
    dialog->Features = &fFeatureSet.Features();
    dialog->Initialize();
    if (dialog->exec() != QDialog::Accepted)
        return;
    TVarFeatureSubstitution *substitution =
        fActiveVariation->Substitutions().AddSubstitution(dialog->fFeatureFrom, dialog->fFeatureTo);
    Select(*lvVariationSubstitutions, AddSubstitutionRow(substitution));
    Changed();
}

void TVariationPage::ModifySubstitution()
{
    QTreeWidgetItem *row = lvVariationSubstitutions->currentItem();
    if (!fActiveVariation || !row)
        return;
    auto *substitution = RowItem<TVarFeatureSubstitution>(*row);
    auto dialog = MakeForm<TAddVariationSubstitutionForm>(this);
    dialog->Features = &fFeatureSet.Features();
    dialog->fFeatureFrom = substitution->FeatureFrom();
    dialog->fFeatureTo = substitution->FeatureTo();
    dialog->Initialize();
    if (dialog->exec() != QDialog::Accepted)
        return;
    // Unlike a condition's axis, both features can be changed in place, so the object and the
    // row's pointer stay the same.
    substitution->SetFeatureFrom(dialog->fFeatureFrom);
    substitution->SetFeatureTo(dialog->fFeatureTo);
    ShowSubstitution(*row);
    Changed();
}

void TVariationPage::DeleteSubstitution()
{
    QTreeWidgetItem *row = lvVariationSubstitutions->currentItem();
    if (!fActiveVariation || !row)
        return;
    // Same order as in DeleteCondition: the model entry first, then its row.
    fActiveVariation->Substitutions().Remove(RowItem<TVarFeatureSubstitution>(*row));
    DeleteSelectedRow(*lvVariationSubstitutions);
}

} // namespace vt::otdesigner
