// TChangeTagForm ("Change Tag"): gives a script, a language or a feature of
// the designer's working copy another OpenType tag, chosen from the
// registered tags or typed. The mode follows from the objects given: a
// feature; else a language (of its script); else the script. A refused
// choice shows an error and keeps the dialog open; only OK changes the set.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vt {

class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

namespace otdesigner {

class TChangeTagForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TChangeTagForm(QWidget *aParent = nullptr);

    void SetObject(TOpenTypeFeatureSet *aFeatureSet, TOpenTypeFeatureScript *aScript,
                   TOpenTypeFeatureLanguage *aLanguage, TOpenTypeFeature *aFeature);
    void Initialize();
    void Finalize() {}
    // Validates and applies; closes with OK when the tag was changed.
    void btnOkClick();

private:
    enum TMode { tmScript, tmLanguage, tmFeature };
    TMode Mode() const;
    quint32 CurrentTag() const;
    bool IsCurrentDefault() const;
    // The chosen tag; false (after the message) for an invalid custom text.
    bool ChosenTag(quint32 &aTag) const;
    // The refusal of the new tag by mode, empty when it is taken.
    QString ApplyScriptTag(quint32 aTag);
    QString ApplyLanguageTag(quint32 aTag);
    QString ApplyFeatureTag(quint32 aTag);

    TOpenTypeFeatureSet *fFeatureSet = nullptr;
    TOpenTypeFeatureScript *fScript = nullptr;
    TOpenTypeFeatureLanguage *fLanguage = nullptr;
    TOpenTypeFeature *fFeature = nullptr;
    QGroupBox *gbChangeTag;
    QRadioButton *rbDefault;
    QRadioButton *rbPredefined;
    QComboBox *lbPredefined;
    QRadioButton *rbCustom;
    QLineEdit *edCustom;
    QPushButton *btnOk;
    QPushButton *btnCancel;
    QPushButton *btnHelp;
};

} // namespace otdesigner
} // namespace vt
