// TOTLFRenameForm ("Change Name"): renames a feature or a lookup of the
// designer's working copy. The name is written at once and checked against
// the other names; a refused name is taken back and the dialog stays open.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QLineEdit;
class QPushButton;

namespace vt {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureSet;

namespace otdesigner {

class TOTLFRenameForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TOTLFRenameForm(QWidget *aParent = nullptr);

    // One of aFeature and aLookup is given.
    void SetObject(TOpenTypeFeatureSet *aFeatureSet, TOpenTypeFeature *aFeature, TAbstractFeatureSetLookup *aLookup);
    void Initialize();
    void Finalize() {}
    // Validates and applies; closes with OK when the name is taken.
    void btnOkClick();

private:
    TOpenTypeFeatureSet *fFeatureSet = nullptr;
    TOpenTypeFeature *fFeature = nullptr;
    TAbstractFeatureSetLookup *fLookup = nullptr;
    QString fOriginalName;
    QLineEdit *edCustom;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QPushButton *btnHelp;
};

} // namespace otdesigner
} // namespace vt
