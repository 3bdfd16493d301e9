// TSubLookupMgr ("Subtable Manager"): lists the subtables of one lookup of
// the designer's working copy and adds, renames, deletes and reorders them.
// Every command changes the lookup at once; the dialog has only Close, and
// the designer refreshes its pages and the tree afterwards whatever was done.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QAction;
class QListWidget;
class QPushButton;

namespace vt {

class TAbstractFeatureSetLookup;

namespace otdesigner {

class TSubLookupMgr : public TKVBaseForm {
    Q_OBJECT
public:
    TSubLookupMgr(QWidget *aOwner, TAbstractFeatureSetLookup *aLookup);

    void Initialize();
    void Finalize() {}
    void PrepareScreenshot();
    void UpdateActions();

    void AddSubTable();
    void RenameSubTable();
    void DeleteSubTables();
    void MoveSubTable(int aDelta);

    QAction *acNewLookup;
    QAction *acDelete;
    QAction *acRename;
    QAction *acMoveUp;
    QAction *acMovedown;
    QAction *acEditSelectAll;

private:
    // An input box with the caption, the prompt and the proposal; false for Cancel.
    bool InputQuery(const QString &aCaption, const QString &aPrompt, QString &aValue);
    void FillList();
    int FocusedRow() const;
    int SelectedCount() const;
    void SelectOnly(int aRow);

    TAbstractFeatureSetLookup *fLookup;
    QListWidget *lbLookups;
    QPushButton *btnOk;
};

} // namespace otdesigner
} // namespace vt
