// TDeleteKernGroupForm: asks how the class manager deletes classes: with the
// lookup entries that use them (option 0), or by breaking those entries up
// into single-glyph entries and keeping the classes (option 1).
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QRadioButton;

namespace vt::otdesigner {

class TDeleteKernGroupForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TDeleteKernGroupForm(QWidget *aOwner);

    // 0 deletes the entries, 1 breaks them up.
    int DeleteOption() const;
    void SetDeleteOption(int aOption);

private:
    QRadioButton *rbDelete;
    QRadioButton *rbBreak;
};

} // namespace vt::otdesigner
