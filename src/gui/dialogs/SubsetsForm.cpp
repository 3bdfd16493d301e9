/*
 * Drives a dialog of two linked lists, fonts above and the selected font's subsets below, with
 * edit fields for the selected row of each. An edit goes straight into the object behind
 * fSelectedVariableFont or fSelectedSubset, and RefreshRows then rewrites the rows from those
 * objects. A change of selection runs downwards: RefreshFonts picks the font and reloads the
 * subset list, then RefreshSubsets picks the subset and loads its fields. Both pointers are
 * borrowed from fVariableFonts, so they have to be dropped before a deleted object could be
 * reached through them. While fUpdating is set, the edit handlers and both selection refreshers
 * return at once, which keeps the form's own changes from being taken for the user's.
 */
#include "gui/dialogs/SubsetsForm.h"

#include "document/FontContainer.h"
#include "framework/ValueFormat.h"
#include "gui/dialogs/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace vt::dialogs {

namespace {

// Used by the constructor and again by RefreshSubsets, which has to put this text back after a
// single value has shown "(required)" in its place.
const QString NoteDefault = QStringLiteral("(leave empty for axis’s default)");

// Extended selection lets Delete take several rows at once. The fields and the move actions need
// exactly one selected row and go through SingleSelectedRow.
QTreeWidget *NewTree(QWidget *aOwner, const QString &aName)
{
    auto *tree = new QTreeWidget(aOwner);
    tree->setObjectName(aName);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setHeaderLabels({QStringLiteral("Color"), QStringLiteral("Name"), QStringLiteral("File name")});
    tree->setColumnWidth(0, 30);
    tree->setColumnWidth(1, 225);
    tree->setColumnWidth(2, 317);
    return tree;
}

// The single selected row's index, else -1.
int SingleSelectedRow(const QTreeWidget &aTree)
{
    const QList<QTreeWidgetItem *> selected = aTree.selectedItems();
    return selected.size() == 1 ? aTree.indexOfTopLevelItem(selected.first()) : -1;
}

// Ascending row indexes. The tree promises no row order for its selected items, and Delete depends
// on the order to walk from the last row to the first.
QList<int> SelectedRows(const QTreeWidget &aTree)
{
    QList<int> rows;
    for (QTreeWidgetItem *item : aTree.selectedItems())
        rows << aTree.indexOfTopLevelItem(item);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Clearing comes first, so a listener can see an empty selection before the new one arrives; a
// caller that must not react to that sets fUpdating around the call. A row outside the tree gives
// no item and leaves nothing selected.
void SelectOnly(QTreeWidget &aTree, int aRow)
{
    aTree.clearSelection();
    if (QTreeWidgetItem *item = aTree.topLevelItem(aRow)) {
        aTree.setCurrentItem(item);
        item->setSelected(true);
    }
}

QString ValueText(double aValue)
{
    return FloatToDisplayStr(true, aValue);
}

} // namespace

// For a minimum and a maximum without a default, the pieces give " min=A max=B", and trimming
// takes off the leading blank. A subset with none of the flags gives an empty text.
QString SubsetValuesText(const TVFSubset &aSubset)
{
    const TVFSubsetIncludes includes = aSubset.Includes();
    // Tested first because a pinned axis has no range to show: limits whose flags are still set
    // beside siUserValue stay out of the text.
    if (includes.Contains(siUserValue))
        return QStringLiteral("user=%1").arg(ValueText(aSubset.UserValue()));
    QString text;
    if (includes.Contains(siUserMinimum))
        text += QStringLiteral(" min=%1").arg(ValueText(aSubset.UserMinimum()));
    if (includes.Contains(siUserDefault))
        text += QStringLiteral(" default=%1").arg(ValueText(aSubset.UserDefault()));
    if (includes.Contains(siUserMaximum))
        text += QStringLiteral(" max=%1").arg(ValueText(aSubset.UserMaximum()));
    return text.trimmed();
}

TSubsetsForm::TSubsetsForm(QWidget *aOwner)
    : TKVBaseForm(aOwner), vstVariableFonts(NewTree(this, QStringLiteral("vstVariableFonts"))),
      vstSubsets(NewTree(this, QStringLiteral("vstSubsets"))), edVFName(new QLineEdit(this)),
      edVFFileName(new QLineEdit(this)), cbAxis(new QComboBox(this)),
      cbSingleValue(new QCheckBox(QStringLiteral("Single value (required with a discrete axis)"), this)),
      lblDefault(new QLabel(QStringLiteral("Default Value"), this)), lblDefaultNote(new QLabel(NoteDefault, this)),
      edAxisValueDefault(new QLineEdit(this)), edAxisValueMin(new QLineEdit(this)), edAxisValueMax(new QLineEdit(this))
{
    setObjectName(QStringLiteral("SubsetsForm"));
    setWindowTitle(QStringLiteral("Variable Font - Subsets"));
    edVFName->setObjectName(QStringLiteral("edVFName"));
    edVFFileName->setObjectName(QStringLiteral("edVFFileName"));
    cbAxis->setObjectName(QStringLiteral("cbAxis"));
    cbAxis->setEditable(true);
    cbSingleValue->setObjectName(QStringLiteral("cbSingleValue"));
    edAxisValueDefault->setObjectName(QStringLiteral("edAxisValueDefault"));
    edAxisValueMin->setObjectName(QStringLiteral("edAxisValueMin"));
    edAxisValueMax->setObjectName(QStringLiteral("edAxisValueMax"));
    for (QLineEdit *edit : {edAxisValueDefault, edAxisValueMin, edAxisValueMax})
        edit->setAlignment(Qt::AlignRight);

    auto *layout = new QVBoxLayout(this);
    const char *const what[] = {"variable font", "subset"};
    // The lambda itself runs only inside the constructor and may capture locals by reference. The
    // action handlers within it live as long as the form, so they take aList by value.
    auto toolbar = [&](int aList) {
        auto *bar = new QToolBar(this);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const QString noun = QString::fromLatin1(what[aList]);
        acAdd[aList] = bar->addAction(QStringLiteral("Add..."), this, [this, aList] { Add(aList); });
        acDelete[aList] = bar->addAction(QStringLiteral("Delete"), this, [this, aList] { Delete(aList); });
        acUp[aList] = bar->addAction(QStringLiteral("Move &Up"), this, [this, aList] { MoveSelected(aList, -1); });
        acDown[aList] = bar->addAction(QStringLiteral("Move &Down"), this, [this, aList] { MoveSelected(aList, 1); });
        acAdd[aList]->setToolTip(QStringLiteral("Add %1").arg(noun));
        acDelete[aList]->setToolTip(QStringLiteral("Delete the selected %1").arg(noun));
        acUp[aList]->setToolTip(QStringLiteral("Move the selected %1 up").arg(noun));
        acDown[aList]->setToolTip(QStringLiteral("Move the selected %1 down").arg(noun));
        layout->addWidget(bar);
    };
    toolbar(0);
    layout->addWidget(vstVariableFonts, 1);
    auto *names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 0);
    names->addWidget(edVFName, 0, 1);
    names->addWidget(new QLabel(QStringLiteral("File Name"), this), 1, 0);
    names->addWidget(edVFFileName, 1, 1);
    names->addWidget(new QLabel(QStringLiteral("(optional)"), this), 1, 2);
    layout->addLayout(names);
    toolbar(1);
    layout->addWidget(vstSubsets, 1);
    auto *values = new QGridLayout;
    values->addWidget(new QLabel(QStringLiteral("Axis"), this), 0, 0);
    values->addWidget(cbAxis, 0, 1);
    values->addWidget(cbSingleValue, 0, 2);
    values->addWidget(lblDefault, 1, 0);
    values->addWidget(edAxisValueDefault, 1, 1);
    values->addWidget(lblDefaultNote, 1, 2);
    values->addWidget(new QLabel(QStringLiteral("Min Value"), this), 2, 0);
    values->addWidget(edAxisValueMin, 2, 1);
    values->addWidget(new QLabel(QStringLiteral("(leave empty for axis’s minimum)"), this), 2, 2);
    values->addWidget(new QLabel(QStringLiteral("Max Value"), this), 3, 0);
    values->addWidget(edAxisValueMax, 3, 1);
    values->addWidget(new QLabel(QStringLiteral("(leave empty for axis’s maximum)"), this), 3, 2);
    layout->addLayout(values);
    QPushButton *ok = AddDialogButtons(*this, *layout, 336).OK;
    KeepDefaultButton(*this, *ok);
    resize(572, 569);

    // Passing false reloads the fields only if another object has become the selected one; the
    // action states are brought up to date in either case.
    connect(vstVariableFonts, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshFonts(false); });
    connect(vstSubsets, &QTreeWidget::itemSelectionChanged, this, [this] { RefreshSubsets(false); });
    // textEdited reports typing only, not setText, so loading the field does not come back here.
    // The row is rewritten but the field is not, which leaves the user's cursor where it is.
    connect(edVFName, &QLineEdit::textEdited, this, [this](const QString &aText) {
        if (fUpdating || !fSelectedVariableFont)
            return;
        fSelectedVariableFont->SetName(aText);
        RefreshRows();
    });
    connect(edVFFileName, &QLineEdit::textEdited, this, [this](const QString &aText) {
        if (fUpdating || !fSelectedVariableFont)
            return;
        fSelectedVariableFont->SetFileName(aText);
        RefreshRows();
    });
    // Unlike textEdited, this signal also fires when code changes the text. Without the fUpdating
    // test, showing another subset or filling the axis list could rename the selected subset.
    connect(cbAxis, &QComboBox::currentTextChanged, this, [this](const QString &aText) {
        if (fUpdating || !fSelectedSubset)
            return;
        fSelectedSubset->SetName(aText);
        RefreshRows();
    });
    connect(edAxisValueDefault, &QLineEdit::textEdited, this, [this] { DefaultEdited(); });
    connect(edAxisValueMin, &QLineEdit::textEdited, this, [this] { LimitEdited(edAxisValueMin, siUserMinimum); });
    connect(edAxisValueMax, &QLineEdit::textEdited, this, [this] { LimitEdited(edAxisValueMax, siUserMaximum); });
    connect(cbSingleValue, &QCheckBox::toggled, this, [this](bool aOn) {
        if (fUpdating || !fSelectedSubset)
            return;
        TVFSubsetIncludes includes = fSelectedSubset->Includes();
        // Only siUserValue changes here. The flags for minimum, default and maximum stay in the
        // set, so unticking the box can show those values again.
        aOn ? includes.Include(siUserValue) : includes.Exclude(siUserValue);
        fSelectedSubset->SetIncludes(includes);
        RefreshRows();
        // Forced, because the selected subset is still the same object and an unforced call would
        // skip the reload. The labels, the enabled limits and the meaning of the first value field
        // all depend on the box.
        RefreshSubsets(true);
    });
}

void TSubsetsForm::Initialize(TFontContainer &aFontContainer)
{
    // The first item added to an empty combo box becomes its current text and fires
    // currentTextChanged, so the handlers are held off while the axis names are filled in.
    fUpdating = true;
    cbAxis->clear();
    const TVariationAxes &axes = aFontContainer.VariationAxes();
    for (int i = 0; i < axes.Count(); ++i)
        cbAxis->addItem(axes.Items(i)->Names.DefaultName());
    fVariableFonts.Assign(aFontContainer.VariableFonts());
    fUpdating = false;
    RefreshRows();
    if (vstVariableFonts->topLevelItemCount() > 0)
        SelectOnly(*vstVariableFonts, 0);
    // Forced for the empty list: no row gets selected there, no signal arrives, and the fields and
    // actions would otherwise keep their initial enabled state.
    RefreshFonts(true);
    RefreshSubsets(true);
}

// The rows show the lists as they are; selection stays by position.
void TSubsetsForm::RefreshRows()
{
    // Rows are added and removed at the end only, and the others are rewritten in place. Going
    // from three rows to two drops the last row and leaves a selection on row 0 or 1 alone, where
    // clearing the tree would lose it.
    auto sync = [](QTreeWidget &aTree, int aCount, const std::function<void(QTreeWidgetItem &, int)> &aShow) {
        // takeTopLevelItem hands the item over to the caller, hence the delete.
        while (aTree.topLevelItemCount() > aCount)
            delete aTree.takeTopLevelItem(aTree.topLevelItemCount() - 1);
        while (aTree.topLevelItemCount() < aCount)
            aTree.addTopLevelItem(new QTreeWidgetItem);
        for (int i = 0; i < aCount; ++i)
            aShow(*aTree.topLevelItem(i), i);
    };
    // Removing a selected row can fire the selection signal halfway through the sync. The earlier
    // value is put back at the end, rather than false, so that a caller's own guard would survive
    // this call.
    const bool updating = std::exchange(fUpdating, true);
    sync(*vstVariableFonts, fVariableFonts.Count(), [this](QTreeWidgetItem &aItem, int aIndex) {
        aItem.setText(1, fVariableFonts.Items(aIndex)->Name());
        aItem.setText(2, fVariableFonts.Items(aIndex)->FileName());
    });
    // Reads through fSelectedVariableFont, so that pointer must be null or point to a live font
    // before RefreshRows is called. With no font selected the subset tree is emptied.
    sync(*vstSubsets, fSelectedVariableFont ? fSelectedVariableFont->Count() : 0,
         [this](QTreeWidgetItem &aItem, int aIndex) {
             const TVFSubset &subset = *fSelectedVariableFont->Items(aIndex);
             aItem.setText(1, subset.Name());
             aItem.setText(2, SubsetValuesText(subset));
         });
    fUpdating = updating;
}

// Several selected fonts count as none: the fields go blank and the subset list empties, while
// Delete stays enabled for them all. aForce reloads even when the selected font has not changed.
void TSubsetsForm::RefreshFonts(bool aForce)
{
    if (fUpdating)
        return;
    const int row = SingleSelectedRow(*vstVariableFonts);
    TVFVariableFont *selected = row >= 0 ? fVariableFonts.Items(row) : nullptr;
    if (selected != fSelectedVariableFont || aForce) {
        fSelectedVariableFont = selected;
        // The old subset belongs to the font just left, so it is dropped before any code can edit
        // it under the new one.
        fSelectedSubset = nullptr;
        fUpdating = true;
        vstSubsets->clear();
        edVFName->setEnabled(selected);
        edVFFileName->setEnabled(selected);
        edVFName->setText(selected ? selected->Name() : QString());
        edVFFileName->setText(selected ? selected->FileName() : QString());
        fUpdating = false;
        // Has to follow the change of fSelectedVariableFont, since it fills the subset rows from
        // that font, and has to precede the selection of row 0, which does not exist until then.
        RefreshRows();
        if (vstSubsets->topLevelItemCount() > 0)
            SelectOnly(*vstSubsets, 0);
        // A font without subsets selects no row and sends no signal; this call blanks and disables
        // the subset fields in that case.
        RefreshSubsets(true);
    }
    const int index = fSelectedVariableFont ? fVariableFonts.IndexOf(fSelectedVariableFont) : -1;
    acAdd[1]->setEnabled(fSelectedVariableFont != nullptr);
    acDelete[0]->setEnabled(!vstVariableFonts->selectedItems().isEmpty());
    // With three fonts, index 0 allows only Down, index 1 both and index 2 only Up. Without a
    // single selected font the index is -1 and both are off.
    acUp[0]->setEnabled(index > 0);
    acDown[0]->setEnabled(index >= 0 && index < fVariableFonts.Count() - 1);
}

void TSubsetsForm::RefreshSubsets(bool aForce)
{
    if (fUpdating)
        return;
    const int row = SingleSelectedRow(*vstSubsets);
    TVFSubset *selected = row >= 0 && fSelectedVariableFont ? fSelectedVariableFont->Items(row) : nullptr;
    if (selected != fSelectedSubset || aForce) {
        fSelectedSubset = selected;
        fUpdating = true;
        // One edit field serves two values: the user value when siUserValue is set, otherwise the
        // default. The labels beside it and the enabled state of the limits follow the same flag.
        const bool single = selected && selected->Includes().Contains(siUserValue);
        cbAxis->setEnabled(selected);
        cbSingleValue->setEnabled(selected);
        edAxisValueDefault->setEnabled(selected);
        edAxisValueMin->setEnabled(selected && !single);
        edAxisValueMax->setEnabled(selected && !single);
        cbAxis->setCurrentText(selected ? selected->Name() : QString());
        cbSingleValue->setChecked(single);
        lblDefault->setText(single ? QStringLiteral("User Value") : QStringLiteral("Default Value"));
        lblDefaultNote->setText(single ? QStringLiteral("(required)") : NoteDefault);
        // A value whose flag is missing shows as an empty field rather than as a number, which
        // matches the editing side, where an empty field removes the flag.
        auto show = [selected](QLineEdit *aEdit, TVFSubsetInclude aFlag, double aValue) {
            aEdit->setText(selected && selected->Includes().Contains(aFlag) ? ValueText(aValue) : QString());
        };
        if (single) {
            // single implies a selected subset, so the pointer needs no test here; the other
            // branch also runs with nothing selected and passes 0, which show then leaves out.
            show(edAxisValueDefault, siUserValue, selected->UserValue());
            edAxisValueMin->clear();
            edAxisValueMax->clear();
        } else {
            show(edAxisValueDefault, siUserDefault, selected ? selected->UserDefault() : 0);
            show(edAxisValueMin, siUserMinimum, selected ? selected->UserMinimum() : 0);
            show(edAxisValueMax, siUserMaximum, selected ? selected->UserMaximum() : 0);
        }
        fUpdating = false;
    }
    // A selected subset is only ever taken from the selected font, so a subset pointer that is not
    // null means the font pointer is not null either.
    const int index = fSelectedSubset ? fSelectedVariableFont->IndexOf(fSelectedSubset) : -1;
    acDelete[1]->setEnabled(!vstSubsets->selectedItems().isEmpty());
    acUp[1]->setEnabled(index > 0);
    acDown[1]->setEnabled(index >= 0 && index < fSelectedVariableFont->Count() - 1);
}

// A text that is no number removes the value rather than keep the old one.
void TSubsetsForm::DefaultEdited()
{
    if (fUpdating || !fSelectedSubset)
        return;
    double value = 0;
    if (TryStrToFloatLocal(edAxisValueDefault->text(), value)) {
        // The check box decides, not the flag. Clearing the field removes siUserValue but leaves
        // the box ticked, and the next number typed must still go to the user value and not to the
        // default.
        if (cbSingleValue->isChecked())
            fSelectedSubset->SetUserValue(value);
        else
            fSelectedSubset->SetUserDefault(value);
    } else {
        TVFSubsetIncludes includes = fSelectedSubset->Includes();
        includes.Exclude(siUserValue);
        includes.Exclude(siUserDefault);
        fSelectedSubset->SetIncludes(includes);
    }
    // The fields are not reloaded, so half-typed input such as a lone minus sign stays in place
    // while its value is absent from the subset.
    RefreshRows();
}

// Handles both limits: aEdit is the field to read and aFlag the include to drop when its text is
// not a number. A flag other than siUserMinimum is treated as the maximum.
void TSubsetsForm::LimitEdited(QLineEdit *aEdit, TVFSubsetInclude aFlag)
{
    if (fUpdating || !fSelectedSubset)
        return;
    double value = 0;
    if (!TryStrToFloatLocal(aEdit->text(), value)) {
        TVFSubsetIncludes includes = fSelectedSubset->Includes();
        includes.Exclude(aFlag);
        fSelectedSubset->SetIncludes(includes);
    } else if (aFlag == siUserMinimum) {
        fSelectedSubset->SetUserMinimum(value);
    } else {
        fSelectedSubset->SetUserMaximum(value);
    }
    RefreshRows();
}

// The row has to exist before it can be selected, so RefreshRows comes between adding the object
// and SelectOnly. New entries go to the end, which makes their row the count less one.
void TSubsetsForm::Add(int aList)
{
    if (aList == 0) {
        auto font = std::make_unique<TVFVariableFont>();
        font->SetName(QStringLiteral("New"));
        fVariableFonts.Add(std::move(font));
        RefreshRows();
        SelectOnly(*vstVariableFonts, fVariableFonts.Count() - 1);
        RefreshFonts(true);
        return;
    }
    if (!fSelectedVariableFont)
        return;
    fSelectedVariableFont->AddSubset()->SetName(QStringLiteral("New"));
    RefreshRows();
    SelectOnly(*vstSubsets, fSelectedVariableFont->Count() - 1);
    RefreshSubsets(true);
}

void TSubsetsForm::Delete(int aList)
{
    QTreeWidget &tree = aList == 0 ? *vstVariableFonts : *vstSubsets;
    const QList<int> rows = SelectedRows(tree);
    fUpdating = true;
    // From the last row to the first, so that each deletion leaves the indexes still to come
    // valid. For rows 1 and 3, removing 1 first would shift the other to 2 and the wrong entry
    // would go.
    for (auto row = rows.crbegin(); row != rows.crend(); ++row) {
        if (aList == 0)
            fVariableFonts.Delete(*row);
        else if (fSelectedVariableFont)
            fSelectedVariableFont->Delete(*row);
    }
    // Still under fUpdating, since the selection signal would otherwise start a refresh while the
    // pointers may refer to deleted objects.
    tree.clearSelection();
    if (aList == 0)
        fSelectedVariableFont = nullptr;
    fSelectedSubset = nullptr;
    fUpdating = false;
    RefreshRows();
    // After fonts are deleted nothing is selected and the fields go blank. After subsets are
    // deleted the font is still selected, so this reloads its list and selects the first remaining
    // subset.
    RefreshFonts(true);
}

void TSubsetsForm::MoveSelected(int aList, int aStep)
{
    QTreeWidget &tree = aList == 0 ? *vstVariableFonts : *vstSubsets;
    const int row = SingleSelectedRow(tree);
    if (row < 0)
        return;
    // Up from row 0 gives -1, and down from the last row gives the count. Both are turned away
    // below before anything has changed.
    const int target = row + aStep;
    if (aList == 0) {
        if (!fVariableFonts.ValidIndex(target))
            return;
        fVariableFonts.Move(row, target);
    } else {
        if (!fSelectedVariableFont || !fSelectedVariableFont->ValidIndex(target))
            return;
        fSelectedVariableFont->Move(row, target);
    }
    RefreshRows();
    // Selection stays by position, so it has to follow the moved entry. Unguarded, the moment of
    // empty selection inside SelectOnly would reset the selected object and, for a font, reload
    // its subset list and lose the subset chosen there.
    fUpdating = true;
    SelectOnly(tree, target);
    fUpdating = false;
    aList == 0 ? RefreshFonts(false) : RefreshSubsets(false);
}

} // namespace vt::dialogs
