// TRuleMgr ("Rule Manager"): adds, renames, deletes and reorders the rules of
// one contextual subtable of the designer's working copy. Every command
// changes the subtable at once; the dialog has only Close, and the designer
// refreshes its views afterwards whatever was done. A rule left without a
// name gets the name of its position.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QAction;
class QListWidget;
class QPushButton;

namespace vt {

class TAbstractContextBaseLookupSub;

namespace otdesigner {

class TRuleMgr : public TKVBaseForm {
    Q_OBJECT
public:
    TRuleMgr(QWidget *aOwner, TAbstractContextBaseLookupSub &aLookupSub);

    void Initialize();
    void Finalize() {}
    void PrepareScreenshot();
    void UpdateActions();

    void AddRule();
    void RenameRule();
    void DeleteRules();
    void MoveRule(int aDelta);

    QAction *acNewLookup;
    QAction *acDelete;
    QAction *acRename;
    QAction *acMoveUp;
    QAction *acMovedown;
    QAction *acEditSelectAll;

private:
    bool InputQuery(const QString &aCaption, const QString &aPrompt, QString &aValue);
    void FillList();
    void SelectOnly(int aRow);

    TAbstractContextBaseLookupSub &fLookupSub;
    QListWidget *lbRules;
    QPushButton *btnOk;
};

} // namespace otdesigner
} // namespace vt
