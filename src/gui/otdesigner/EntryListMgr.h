// TEntryListMgr: what the designer's list managers (the rule manager, the
// subtable manager) share: a list of named entries with multiple selection,
// the Add, Delete, Rename, Move Up and Move Down buttons beside it and Close.
// The manager fills the list and runs the commands; this frame lays them out
// and enables them from the list's focus and selection.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <array>
#include <functional>

class QAction;
class QListWidget;
class QPushButton;

namespace vt::otdesigner {

class TEntryListMgr : public TKVBaseForm {
    Q_OBJECT
public:
    void Initialize();
    void Finalize() {}
    void PrepareScreenshot();
    void UpdateActions();

    QAction *acNewLookup;
    QAction *acDelete;
    QAction *acRename;
    QAction *acMoveUp;
    QAction *acMovedown;
    QAction *acEditSelectAll;

protected:
    // The object names of the list and of its five buttons, in the order
    // Add, Delete, Rename, Move Up, Move Down.
    struct TNames {
        const char *fList;
        std::array<const char *, 5> fButtons;
    };
    TEntryListMgr(QWidget *aOwner, const TNames &aNames);
    // The manager's commands behind the buttons and their keys.
    void ConnectCommands(const std::function<void()> &aAdd, const std::function<void()> &aDelete,
                         const std::function<void()> &aRename, const std::function<void(int)> &aMove);
    virtual void FillList() = 0;
    // An input box with the caption, the prompt and the proposal; false for Cancel.
    bool InputQuery(const QString &aCaption, const QString &aPrompt, QString &aValue);
    void SelectOnly(int aRow);
    // Hands each selected row to aDelete, from the last to the first, so the
    // rows still match the list; then refills it.
    void DeleteSelected(const std::function<void(int)> &aDelete);

    QListWidget *fList;
    QPushButton *btnOk;
};

} // namespace vt::otdesigner
