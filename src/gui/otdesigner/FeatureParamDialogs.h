// The small dialogs of the feature parameter pages: a subfamily name with
// its language ("Add Subfamily Name") and one text edited on its own. The
// language box lists the Windows languages by name; a number typed into it
// is taken as the language ID itself.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QComboBox;
class QLineEdit;

namespace vt {

class TNameInfoList;

namespace otdesigner {

class TAddFPSizeNameForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TAddFPSizeNameForm(QWidget *aParent = nullptr);

    // The list a new name must not repeat a language of.
    const TNameInfoList *Names = nullptr;

    void Initialize();
    void Finalize() {}
    // The chosen entry's ID, else the typed text as a decimal number; -1
    // when it is neither.
    int LanguageID() const;
    QString Content() const;

private:
    void OkClick();

    QComboBox *cbLanguageID = nullptr;
    QLineEdit *edContent = nullptr;
};

class TBasicEditForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TBasicEditForm(QWidget *aParent = nullptr);

    void Initialize(const QString &aCaption, const QString &aText);
    void Finalize() {}
    QString Text() const;

private:
    QLineEdit *edContent = nullptr;
};

// The add dialog on aNames; false for Cancel.
bool AskSubfamilyName(QWidget *aParent, const TNameInfoList &aNames, int &aLanguageId, QString &aContent);
// The edit dialog captioned aCaption on aText; false for Cancel.
bool EditText(QWidget *aParent, const QString &aCaption, QString &aText);

} // namespace otdesigner
} // namespace vt
