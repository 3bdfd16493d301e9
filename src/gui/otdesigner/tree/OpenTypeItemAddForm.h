// TOpenTypeItemAddForm: the wizard behind the features frame's New Item.
// Depending on the node selected in the tree it adds a script (with its
// first language), a language to a script, a feature to a language (or an
// unlinked one) or a lookup to a feature (or an unlinked one), working on
// the designer's working copy. Pages before the last only collect choices:
// objects are made on the closing Next, so Cancel leaves the set as it was.
#pragma once

#include "framework/gui/Forms.KVBase.h"

#include <QList>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace vt {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

namespace otdesigner {

// The lookup kind a new lookup of a feature of the tag gets by default.
int DefaultLookupKindOfFeature(quint32 aTag);

class TOpenTypeItemAddForm : public TKVBaseForm {
    Q_OBJECT
public:
    enum TPage { tsScript, tsLanguage, tsFeature, tsLookup };

    explicit TOpenTypeItemAddForm(QWidget *aParent = nullptr);

    // The tree's active objects on entry.
    void SetActiveObjects(TOpenTypeFeatureScript *aScript, TOpenTypeFeatureLanguage *aLanguage,
                          TOpenTypeFeature *aFeature, TAbstractFeatureSetLookup *aLookup);
    void SetAddingUnlinkedFeature(bool aValue) { fAddingUnlinkedFeature = aValue; }
    void SetCanAddUnlinkedLookup(bool aValue) { fCanAddUnlinkedLookup = aValue; }
    void Initialize(TOpenTypeFeatureSet *aFeatureSet);

    // After OK: the new item and its parents.
    TOpenTypeFeatureScript *Script() const { return fScript; }
    TOpenTypeFeatureLanguage *Language() const { return fLanguage; }
    TOpenTypeFeature *Feature() const { return fFeature; }
    TAbstractFeatureSetLookup *Lookup() const { return fLookup; }

    TPage CurrentPage() const;
    void Next();
    void Back();
    // The kind button checked on the Lookup page, -1 for "Existing lookup"
    // or none; checking by kind.
    int CheckedLookupKind() const;
    void CheckLookupKind(int aKind);

private:
    QWidget *CreateScriptPage();
    QWidget *CreateLanguagePage();
    QWidget *CreateFeaturePage();
    QWidget *CreateLookupPage();
    QRadioButton *Radio(QWidget *aParent, const char *aName, const QString &aText);
    void FillLists();
    void ShowPage(TPage aPage);
    void ScriptSectionChanged();
    void PrepareLanguagePage();
    void PrepareFeaturePage();
    void PrepareLookupPage();
    QString ScriptText() const;
    bool ReadScriptTag(quint32 &aTag) const;
    bool ReadLanguageTag(quint32 &aTag) const;
    bool ReadFeatureTag(quint32 &aTag) const;
    void NextOnScriptPage();
    void NextOnLanguagePage();
    void NextOnFeaturePage();
    void NextOnLookupPage();

    TOpenTypeFeatureSet *fFeatureSet = nullptr;
    TOpenTypeFeatureScript *fScript = nullptr;
    TOpenTypeFeatureLanguage *fLanguage = nullptr;
    TOpenTypeFeature *fFeature = nullptr;
    TAbstractFeatureSetLookup *fLookup = nullptr;
    bool fAddingUnlinkedFeature = false;
    bool fCanAddUnlinkedLookup = false;
    quint32 fEnumS = 0;
    int fLookupIndex = -2;
    TPage fStartTab = tsScript;

    QStackedWidget *PageControl1;
    QLabel *lblProgress;
    QPushButton *btnBack;
    QPushButton *btnNext;
    QPushButton *btnCancel;
    QPushButton *btnHelp;
    QRadioButton *rbDefaultScript, *rbKnownScript, *rbCustomScript;
    QComboBox *cmbKnownScript;
    QLineEdit *edCustomScript;
    QLabel *lbHintStep1;
    QRadioButton *rbDefaultLanguage, *rbKnownLanguage, *rbCustomLanguage;
    QComboBox *cmbKnownLanguage;
    QLineEdit *edCustomLanguage;
    QRadioButton *rbExistingFeature, *rbKnownFeature, *rbCustomFeature;
    // The six fixed feature buttons with their tags.
    QList<QPair<QRadioButton *, quint32>> fFixedFeatures;
    QComboBox *cmbExistingFeature, *cmbKnownFeature;
    QLineEdit *edCustomFeature;
    QRadioButton *rbExistingLookup;
    QComboBox *cmbExistingLookup;
    QButtonGroup *fLookupButtons;
};

} // namespace otdesigner
} // namespace vt
