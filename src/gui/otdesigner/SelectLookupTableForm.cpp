/*
 * Offers the lookups of a feature set in a list and returns those selected. The constructor only
 * builds the widgets; Initialize must run before the dialog is shown, and SelectedLookups reads
 * the list afterwards. Entries hold plain pointers to the lookups, so these must stay alive until
 * the result has been used.
 */
#include "gui/otdesigner/SelectLookupTableForm.h"

#include "gui/otdesigner/DialogButtonRow.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {
constexpr int kSelectLookupHelpContext = 158;
constexpr int kContextPositioningKind = 5;
} // namespace

TSelectLookupTableForm::TSelectLookupTableForm(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet,
                                               const QList<const TAbstractFeatureSetLookup *> &aExcludeList)
    : TKVBaseForm(aOwner), fFeatureSet(aFeatureSet), fExcludeList(aExcludeList)
{
    setObjectName(QStringLiteral("SelectLookupTableForm"));
    setWindowTitle(QStringLiteral("Select lookup table"));
    auto *layout = new QVBoxLayout(this);
    lbLookupTables = new QListWidget(this);
    lbLookupTables->setObjectName(QStringLiteral("lbLookupTables"));
    // Allows several lines to be chosen with Ctrl and Shift.
    lbLookupTables->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto *label = new QLabel(QStringLiteral("&Lookup Table:"), this);
    label->setBuddy(lbLookupTables);
    layout->addWidget(label);
    layout->addWidget(lbLookupTables, 1);
    const TDialogButtonRow buttons =
        AddDialogButtonRow(*this, *layout, kSelectLookupHelpContext,
                           {QStringLiteral("OK"), QStringLiteral("btnOK"), QStringLiteral("Cancel")});
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
    // Double-clicking a line works like OK.
    connect(lbLookupTables, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(360, 400);
}

void TSelectLookupTableForm::Initialize()
{
    // Makes repeated calls possible without duplicate lines, though an earlier selection is lost.
    lbLookupTables->clear();
    for (int i = 0; i < fFeatureSet.Lookups().Count(); ++i) {
        TAbstractFeatureSetLookup *lookup = fFeatureSet.Lookups().Items(i);
        // Exclusion goes by address, so a different lookup with the same name is still offered.
        if (lookup->LookupKind() == kContextPositioningKind || fExcludeList.contains(lookup))
            continue;
        // Giving the list as parent also inserts the item.
        auto *item = new QListWidgetItem(lookup->Name(), lbLookupTables);
        // Skipped lookups make rows differ from lookup indexes: if lookup 1 of four is excluded,
        // lookup 2 stands in row 1. The pointer avoids converting between them.
        item->setData(Qt::UserRole, QVariant::fromValue<void *>(lookup));
    }
}

QList<TAbstractFeatureSetLookup *> TSelectLookupTableForm::SelectedLookups() const
{
    QList<TAbstractFeatureSetLookup *> lookups;
    // Walking the rows keeps the result in list order, whatever order the lines were clicked in.
    // With nothing selected the result is empty, even after OK.
    for (int row = 0; row < lbLookupTables->count(); ++row)
        if (lbLookupTables->item(row)->isSelected())
            lookups << static_cast<TAbstractFeatureSetLookup *>(lbLookupTables->item(row)->data(Qt::UserRole).value<void *>());
    return lookups;
}

} // namespace vt::otdesigner
