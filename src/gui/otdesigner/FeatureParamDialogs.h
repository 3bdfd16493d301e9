// The small dialogs of the feature parameter pages: a subfamily name with
// its language ("Add Subfamily Name"), a stylistic-set or variant name
// with its language and number, a variant's label, tooltip and sample text
// in one language, and one text edited on its own. The language boxes list
// the Windows languages by name; a number typed into them is taken as the
// language ID itself.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "layout/FeatureParams.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace vt {

class TNameInfoList;
class TOpenTypeFeatureList;

namespace otdesigner {

// The name IDs of a character variant's names.
constexpr int kVariantLabelNameId = 1;
constexpr int kVariantTooltipNameId = 2;
constexpr int kVariantSampleNameId = 3;
// Variant k (1 to 1000) is named under ID 99 + k.
constexpr int kVariantNameIdBase = 99;
constexpr int kVariantNameCount = 1000;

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

// "Add Stylistic Set Description" offers the sets that exist as features;
// "Add Variant Description" (FeatureParamType fptcvar) the variants 1 to
// 1000 with their name IDs 100 to 1099.
class TAddFPStylisticSetNameForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TAddFPStylisticSetNameForm(QWidget *aParent = nullptr);

    const TOpenTypeFeatureList *Features = nullptr;
    // The list a new name must not repeat a language and name ID of.
    const TNameInfoList *Names = nullptr;
    TFeatureParamType FeatureParamType = fptsset;

    void Initialize();
    void Finalize() {}
    int LanguageID() const;
    // The chosen entry's name ID; -1 when none is chosen.
    int NameID() const;
    QString Content() const;

private:
    void OkClick();

    QComboBox *cbLanguageID = nullptr;
    QLabel *lblNamingID = nullptr;
    QComboBox *cbNamingID = nullptr;
    QLineEdit *edContent = nullptr;
};

// "Add Label, Tooltip, and Sample" of a character variant; in edit mode
// the language stays as it is and is not shown.
class TAddFPCVLTSForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TAddFPCVLTSForm(QWidget *aParent = nullptr);

    // The variant's names a new language must not have yet.
    const TNameInfoList *Names = nullptr;
    bool fEditMode = false;

    void Initialize();
    void Finalize() {}
    int LanguageID() const;
    QLineEdit *edLabel = nullptr;
    QLineEdit *edTooltip = nullptr;
    QLineEdit *edSample = nullptr;

private:
    void OkClick();

    QLabel *lblLanguageID = nullptr;
    QComboBox *cbLanguageID = nullptr;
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

// A name the add dialogs return.
struct TNamedText {
    int LanguageID = 0;
    int NameID = 0;
    QString Text;
};

// A label, tooltip and sample text in one language; empty texts are absent.
struct TLabelTooltipSample {
    int LanguageID = 0;
    QString Label;
    QString Tooltip;
    QString Sample;
};

// The add dialog on aNames; false for Cancel.
bool AskSubfamilyName(QWidget *aParent, const TNameInfoList &aNames, int &aLanguageId, QString &aContent);
// The stylistic-set (fptsset) or variant (fptcvar) add dialog; false for Cancel.
bool AskFeatureParamName(QWidget *aParent, TFeatureParamType aType, const TOpenTypeFeatureList &aFeatures,
                         const TNameInfoList &aNames, TNamedText &aName);
// The label, tooltip and sample dialog; in edit mode aEntry comes in as it
// is and its language is kept. False for Cancel.
bool AskLabelTooltipSample(QWidget *aParent, const TNameInfoList &aNames, bool aEditMode,
                           TLabelTooltipSample &aEntry);
// The edit dialog captioned aCaption on aText; false for Cancel.
bool EditText(QWidget *aParent, const QString &aCaption, QString &aText);

} // namespace otdesigner
} // namespace vt
