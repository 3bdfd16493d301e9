// TDeleteFeatureLookupForm: asks how a feature or a lookup of the feature
// tree is to be deleted: from its parent only, every reference to it, or
// the object itself. Without a parent (the Features or Lookups view) the
// first choice is left out and the full delete is preselected.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <QList>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace vt::otdesigner {

enum TDeleteConfirmationType { dctLookup, dctFeature };

class TDeleteFeatureLookupForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TDeleteFeatureLookupForm(QWidget *aParent = nullptr);

    void Initialize(TDeleteConfirmationType aType, bool aNoSingleRefDelete);
    QStringList Options() const;
    // The index of the checked option, -1 for none.
    int ItemIndex() const;
    // 0 from the parent, 1 every reference, 2 the object.
    int Choice() const { return ItemIndex() < 0 ? -1 : ItemIndex() + (fNoSingleRefDelete ? 1 : 0); }

private:
    QGroupBox *rgOptions;
    QList<QRadioButton *> fOptions;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    bool fNoSingleRefDelete = false;
};

// -1 for Cancel, else the choice (see Choice).
int AskDeleteFeatureLookup(QWidget *aParent, TDeleteConfirmationType aType, bool aNoSingleRefDelete);
// A Yes/No question; true for Yes.
bool ConfirmDeletion(QWidget *aParent, const QString &aText);
// The tree's dialogs refuse input with an error box and its OK button.
void ShowInputError(const QString &aText);

} // namespace vt::otdesigner
