// TSubsetsForm ("Variable Font - Subsets"): the further variable fonts an
// export of a variable font writes, each a name, an optional file name and
// one subset per axis that narrows the axis, moves its default or pins it to
// one value. The dialog edits its own deep copy; the caller takes
// VariableFonts() after OK.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "model/variations/VariableFonts.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace vt {
class TFontContainer;
}

namespace vt::dialogs {

// A subset's third column: "user=V", or the given " min=", " default=",
// " max=" pieces joined and trimmed.
QString SubsetValuesText(const TVFSubset &aSubset);

class TSubsetsForm : public TKVBaseForm {
    Q_OBJECT
public:
    explicit TSubsetsForm(QWidget *aOwner);

    void Initialize(TFontContainer &aFontContainer);
    void Finalize() {}
    TVFVariableFonts &VariableFonts() { return fVariableFonts; }

    QTreeWidget *vstVariableFonts;
    QTreeWidget *vstSubsets;
    QLineEdit *edVFName;
    QLineEdit *edVFFileName;
    QComboBox *cbAxis;
    QCheckBox *cbSingleValue;
    QLabel *lblDefault;
    QLabel *lblDefaultNote;
    QLineEdit *edAxisValueDefault;
    QLineEdit *edAxisValueMin;
    QLineEdit *edAxisValueMax;
    // Add, Delete, Move Up, Move Down: of the fonts [0] and of the subsets
    // [1], as toolbar actions (their captions are no mnemonics).
    QAction *acAdd[2];
    QAction *acDelete[2];
    QAction *acUp[2];
    QAction *acDown[2];

private:
    void RefreshFonts(bool aForce);
    void RefreshSubsets(bool aForce);
    void RefreshRows();
    void DefaultEdited();
    void LimitEdited(QLineEdit *aEdit, TVFSubsetInclude aFlag);
    // The action on the fonts (0) or subsets (1).
    void Add(int aList);
    void Delete(int aList);
    void MoveSelected(int aList, int aStep);

    TVFVariableFonts fVariableFonts;
    TVFVariableFont *fSelectedVariableFont = nullptr;
    TVFSubset *fSelectedSubset = nullptr;
    bool fUpdating = false;
};

} // namespace vt::dialogs
