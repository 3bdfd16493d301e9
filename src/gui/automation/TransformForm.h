// TTransformForm: the "Transform Wizard", where the user composes a
// transformation script from the available steps, edits each step's
// settings, chooses the glyphs and layers, opens and saves scripts, and runs
// it with OK. The last script used is kept as "CurrentTransformProgram.xml"
// in the settings folder: Initialize loads it, Finalize saves it.
// ShowTransformWizard is what the window's document interface calls for the
// controller's Transform.
#pragma once

#include "automation/transform/TransformProgram.h"
#include "document/DocumentUI.h"

#include <QDialog>

#include <functional>
#include <map>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace vt {

class TFontContainer;

namespace automation {

class TTransformForm : public QDialog {
public:
    explicit TTransformForm(QWidget *aParent = nullptr);
    ~TTransformForm() override;

    // Set by the caller before Initialize.
    int SelectedGlyphListCount = 0;
    TFontContainer *fFontContainer = nullptr;

    // The range combos, the tree of steps, the buttons and the last script used.
    void Initialize();
    // Stores the shown settings and saves the script as the last one used;
    // errors are ignored.
    void Finalize();
    TSelectionTarget GetTarget() const;
    bool SelectedRange() const;
    const TTransformProgram &TransformProgram() const { return fTransformProgram; }
    // The file of the last script used.
    static QString CurrentProgramFileName();

    // Empties the list, loads the file and lists the steps read, also those
    // read before an error, which then passes on.
    void LoadScript(const QString &aFileName);
    void SaveScript(const QString &aFileName);

    // The commands of the buttons; tests and the drop target call them too.
    void AddFeature(TFeature aFeature);
    void RemoveFeature();
    void MoveFeature(int aDelta);
    void ClearScript(bool aConfirmed);
    void SelectLine(int aLine);
    void Drop(const QString &aFileName);

    QListWidget *ProgramList() const { return lbProgram; }
    QTreeWidget *FeatureTree() const { return tvAvailableFeatures; }
    QComboBox *RangeGlyphs() const { return cbRangeGlyphs; }
    QComboBox *RangeLayers() const { return cbRangeLayers; }
    QStackedWidget *SettingsPages() const { return pcFeatureSettings; }
    TBaseTransformFeature *ActiveFeature() const { return fActiveTransformFeature; }
    QToolButton *Button(const QString &aName) const;

protected:
    void accept() override;
    void dragEnterEvent(QDragEnterEvent *aEvent) override;
    void dropEvent(QDropEvent *aEvent) override;

private:
    // One settings page: its widget, and how its controls take a step's
    // properties and give them back.
    struct TPage {
        QWidget *fWidget = nullptr;
        std::function<void(TBaseTransformFeature &)> fShow;
        std::function<void(TBaseTransformFeature &)> fStore;
    };

    void createControls();
    void buildTree();
    void buildPages();
    TPage &addPage(TFeature aFeature, const QString &aCaption);
    void updateButtons();
    // Stores the shown step's settings, then shows the selected line's step.
    void updateSettings();
    void storeSettings();
    void showSettings();
    void listSteps();
    void setScriptLabel(const QString &aFileName);
    void openScript();
    void saveScriptAs();
    void validateCodepoints(QLineEdit *aEdit);
    void validateGlyphNames(QPlainTextEdit *aMemo, bool aNewGlyphs, bool aRanges);

    TTransformProgram fTransformProgram;
    TBaseTransformFeature *fActiveTransformFeature = nullptr;
    int fListBoxIndex = -1;
    QString fSaveFileName;

    QTreeWidget *tvAvailableFeatures = nullptr;
    QListWidget *lbProgram = nullptr;
    QLabel *lblProgram = nullptr;
    QStackedWidget *pcFeatureSettings = nullptr;
    QWidget *tsNone = nullptr;
    QComboBox *cbRangeGlyphs = nullptr;
    QComboBox *cbRangeLayers = nullptr;
    QLabel *lblRangeLayers = nullptr;
    std::map<TFeature, TPage> fPages;
};

// The wizard for the controller: true after OK, with the script's text, the
// glyph range and the layer target in aChoice.
bool ShowTransformWizard(QWidget *aParent, int aSelectedCount, TFontContainer &aFont, TTransformChoice &aChoice);

} // namespace automation
} // namespace vt
