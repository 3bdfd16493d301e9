/*
 * Builds the naming lists and their button columns for the feature parameter pages and does the
 * shared row editing. A row keeps an untyped pointer in the data of its first column: AddNamingRow
 * stores it, NamingRowData returns it, and the name helpers cast it to TNameInfo, so those helpers
 * fit only lists whose rows carry names. The row does not own the record, so the two are removed
 * in separate steps. The helpers act on the list's current item and do nothing when there is none.
 */
#include "gui/otdesigner/ParameterPageParts.h"

#include "framework/utils.naturalsort.h"
#include "gui/otdesigner/FeatureParamDialogs.h"
#include "model/vocabulary/FontDataTypes.namelists.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>

namespace vt::otdesigner {

namespace {

// What a naming row stands for: a name record or a language.
constexpr int kNamingRowDataRole = Qt::UserRole;

// Compares from the sort column on, so that rows equal there (one set named
// in two languages) keep a fixed order by their other columns.
class TNaturalOrderRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem &aOther) const override
    {
        // Qt reports sort column -1 when no column is chosen, hence the floor of 0; a row outside
        // a tree also compares from column 0.
        const int first = treeWidget() ? std::max(0, treeWidget()->sortColumn()) : 0;
        for (int column = first; column < columnCount(); ++column)
            if (const int order = NaturalCompare(text(column), aOther.text(column)))
                return order < 0;
        // Rows equal in the compared columns are not less than each other either way round, as
        // sorting requires.
        return false;
    }
};

} // namespace

QTreeWidget *CreateNamingList(QWidget *aParent, const char *aName, const QStringList &aColumns)
{
    auto *list = new QTreeWidget(aParent);
    list->setObjectName(QString::fromLatin1(aName));
    list->setRootIsDecorated(false);
    list->setHeaderLabels(aColumns);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting on, Qt places rows by their text and not by the time they were added, so
    // callers must hold on to row pointers instead of insertion positions.
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    // Language names such as "English - United States" are read whole; the
    // last column takes the rest of the width.
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(true);
    return list;
}

TNamingButtons AddNamingButtons(QWidget *aParent, QBoxLayout &aRow, const QString &aPrefix,
                                const std::function<void()> &aAdd, const std::function<void()> &aModify,
                                const std::function<void()> &aDelete)
{
    TNamingButtons result;
    auto *column = new QVBoxLayout;
    // Each entry binds a member of result by reference, so assigning row.Button in the loop fills
    // the struct that is returned.
    const struct {
        QPushButton *&Button;
        const char *Name;
        const char *Caption;
        const std::function<void()> &Action;
    } rows[] = {{result.Add, "Add", "&Add...", aAdd},
                {result.Modify, "Modify", "&Modify...", aModify},
                {result.Delete, "Delete", "&Delete", aDelete}};
    for (const auto &row : rows) {
        row.Button = new QPushButton(QString::fromLatin1(row.Caption), aParent);
        row.Button->setObjectName(QStringLiteral("btn") + aPrefix + QString::fromLatin1(row.Name));
        // Inside a dialog a push button is auto-default, and Enter could press it; turning this
        // off keeps Enter for the dialog's own default button.
        row.Button->setAutoDefault(false);
        // The connection stores a copy of the action, so the caller's function object may go away,
        // but whatever it captures must live as long as the button can be clicked. Destroying
        // aParent ends the connection.
        QObject::connect(row.Button, &QPushButton::clicked, aParent, row.Action);
        column->addWidget(row.Button);
    }
    column->addStretch();
    aRow.addLayout(column);
    return result;
}

void UpdateNamingButtons(const QTreeWidget &aList, const TNamingButtons &aButtons)
{
    const bool selected = aList.currentItem() != nullptr;
    aButtons.Modify->setEnabled(selected);
    aButtons.Delete->setEnabled(selected);
}

QTreeWidgetItem *AddNamingRow(QTreeWidget &aList, const QStringList &aTexts, void *aData, bool aNaturalOrder)
{
    // The plain item compares just the sort column, by Qt's own text order, where "10" comes
    // before "9".
    QTreeWidgetItem *row = aNaturalOrder ? new TNaturalOrderRow(aTexts) : new QTreeWidgetItem(aTexts);
    // Stored as void *, and it must be read back as void *: the variant remembers the type and
    // yields null for a mismatched pointer type.
    row->setData(0, kNamingRowDataRole, QVariant::fromValue(aData));
    aList.addTopLevelItem(row);
    return row;
}

void *NamingRowData(const QTreeWidgetItem &aRow)
{
    return aRow.data(0, kNamingRowDataRole).value<void *>();
}

void DeleteSelectedNamingRow(QTreeWidget &aList)
{
    QTreeWidgetItem *row = aList.currentItem();
    if (!row)
        return;
    // The position has to be read before the delete, which also takes the row out of the tree.
    // Deleting row 3 selects row 2; deleting row 0 selects the new row 0; when the list becomes
    // empty, topLevelItem gives null and no row is current.
    const int position = aList.indexOfTopLevelItem(row);
    delete row;
    aList.setCurrentItem(aList.topLevelItem(std::max(0, position - 1)));
}

void RemoveName(TNameInfoList &aNames, const TNameInfo *aName)
{
    // Matches the record itself by address, so two names with equal text are not confused. The
    // loop ends right after the deletion, because the later indexes have shifted; a name that is
    // not in the list changes nothing.
    for (int i = 0; i < aNames.Count(); ++i)
        if (aNames.Item(i) == aName) {
            aNames.Delete(i);
            return;
        }
}

void EditSelectedName(QWidget *aParent, QTreeWidget &aList, int aColumn,
                      const std::function<QString(const TNameInfo &)> &aCaption)
{
    QTreeWidgetItem *row = aList.currentItem();
    if (!row)
        return;
    auto *name = static_cast<TNameInfo *>(NamingRowData(*row));
    // The dialog works on a copy, so Cancel leaves both the record and the row untouched.
    QString text = name->NameString;
    if (!EditText(aParent, aCaption(*name), text))
        return;
    name->NameString = text;
    row->setText(aColumn, text);
}

void DeleteSelectedName(TNameInfoList &aNames, QTreeWidget &aList)
{
    if (QTreeWidgetItem *row = aList.currentItem()) {
        // The record goes first because its address is read from the row, which the next call
        // destroys. Between the two calls the row's pointer is stale and must not be followed.
        RemoveName(aNames, static_cast<TNameInfo *>(NamingRowData(*row)));
        DeleteSelectedNamingRow(aList);
    }
}

} // namespace vt::otdesigner
