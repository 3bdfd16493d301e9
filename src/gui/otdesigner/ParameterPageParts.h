// Pieces the feature parameter pages share: the read-only naming lists
// whose rows point at the working copy's names, the Add, Modify and Delete
// column beside each list, and the row bookkeeping after an edit.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QBoxLayout;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace vt {

class TNameInfo;
class TNameInfoList;

namespace otdesigner {

struct TNamingButtons {
    QPushButton *Add = nullptr;
    QPushButton *Modify = nullptr;
    QPushButton *Delete = nullptr;
};

// A read-only list of whole rows, sorted ascending by its first column.
QTreeWidget *CreateNamingList(QWidget *aParent, const char *aName, const QStringList &aColumns);

// "&Add...", "&Modify..." and "&Delete" (named "btn" + aPrefix + "Add" and
// so on) in a column appended to aRow, each running its action.
TNamingButtons AddNamingButtons(QWidget *aParent, QBoxLayout &aRow, const QString &aPrefix,
                                const std::function<void()> &aAdd, const std::function<void()> &aModify,
                                const std::function<void()> &aDelete);

// Modify and Delete are enabled exactly when the list has a selected row.
void UpdateNamingButtons(const QTreeWidget &aList, const TNamingButtons &aButtons);

// A row of aTexts carrying aData. With aNaturalOrder its columns sort in
// natural order, so that "Variant 9" precedes "Variant 10".
QTreeWidgetItem *AddNamingRow(QTreeWidget &aList, const QStringList &aTexts, void *aData, bool aNaturalOrder);
void *NamingRowData(const QTreeWidgetItem &aRow);

// Deletes the selected row and selects the row before it, the new first
// row when it was first.
void DeleteSelectedNamingRow(QTreeWidget &aList);

// Removes and frees aName, a record of aNames.
void RemoveName(TNameInfoList &aNames, const TNameInfo *aName);

// The edit dialog, captioned by aCaption, on the name of the selected row
// (a row pointing at a name); OK writes the name and the row's aColumn.
void EditSelectedName(QWidget *aParent, QTreeWidget &aList, int aColumn,
                      const std::function<QString(const TNameInfo &)> &aCaption);
// Removes the name of the selected row from aNames, and the row.
void DeleteSelectedName(TNameInfoList &aNames, QTreeWidget &aList);

} // namespace otdesigner
} // namespace vt
