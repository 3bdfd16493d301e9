// TOpenTypeDesignerForm: the OpenType designer, a modal dialog on a working
// copy of the font's feature set that the document controller made. Every
// edit happens on the copy; Apply commits it through the controller as one
// undo step when it differs from the font's set, OK closes and lets the
// controller commit, and every other close asks first when the copy holds
// changes the font does not have.
//
// The dialog follows the tree's selection (OpenTypeDesignerForm.navigation.cpp):
// the selected lookup's kind picks the lookup page, and six editing states,
// one per page, are bound to the selected lookup and subtable. Changes run
// inside update brackets; the page shown is refreshed once, when the
// outermost bracket closes, and the handlers that write controls into the
// model do nothing while a bracket is open, so refreshes never echo back.
// The visual area's zoom, scroll bars and splitters are in
// OpenTypeDesignerForm.zoom.cpp.
#pragma once

#include "framework/gui/Forms.KVBase.h"
#include "gui/otdesigner/DesignerSettings.h"
#include "gui/otdesigner/pages/ActiveStates.h"
#include "gui/otdesigner/pages/EditorPageTable.h"

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QSpinBox;

namespace vt {

class TAbstractFeatureSetLookup;
class TAbstractFeatureSetLookupSub;
class TFontContainer;
class TOpenTypeFeature;
class TOpenTypeFeatureSet;
class TTrueTypeFontManager;

namespace shell {
class TAppSettings;
}

namespace otdesigner {

class TDesignerVisualArea;
class TPairPage;
class TFeaturesFrame;
class TVirtualKerningFeatureTree;

// Registers the texts of the close question.
void RegisterOpenTypeDesignerSnippets();

// The main pages of the designer, in their stack order.
enum TMainPage : int { mpNone, mpDesign, mpFPSZ, mpFPSS, mpFPCV, mpVariations };
// The page a feature shows: its parameter page for "size", "ssNN" and a
// "cvNN" numbered 01 to 99, the design page for everything else.
TMainPage MainPageOfFeatureTag(quint32 aTag);

class TOpenTypeDesignerForm : public TKVBaseForm {
    Q_OBJECT
public:
    TOpenTypeDesignerForm(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet, TTrueTypeFontManager &aManager,
                          shell::TAppSettings &aSettings);
    ~TOpenTypeDesignerForm() override;

    // Only one designer is open at a time.
    static bool IsOpen();

    void SetStartAutoKern(bool aValue) { fStartAutoKern = aValue; }
    void Initialize();
    void Finalize() {}

    // Update brackets.
    void BeginUpdate();
    void EndUpdate(bool aHasChanged);
    void BeginLookupChange();
    void EndLookupChange();
    void BeginUpdateFeature();
    void EndUpdateFeature();
    bool IsUpdating() const { return fIsUpdating; }
    bool IsLookupChanging() const { return fIsLookupChanging; }
    bool IsUpdatingFeature() const { return fIsUpdatingFeature; }
    bool IsRefreshingView() const { return fUpdatingViewCount > 0; }

    void LookupChanged(TAbstractFeatureSetLookup *aLookup);
    void LookupSubChanged(TAbstractFeatureSetLookup *aLookup, TAbstractFeatureSetLookupSub *aLookupSub);
    void FeatureChanged(TOpenTypeFeature *aFeature);
    void RebuildTree(bool aStoreStates, bool aScrollIntoView);

    // The feature code editor (OpenTypeDesignerForm.codeeditor.cpp): on the
    // whole copy, or on one lookup with subtables, which the compiled lookup
    // then replaces; also the tree's "Open in Code Editor".
    void EditFeatureSetInCodeEditor();
    void EditLookupInCodeEditor(TAbstractFeatureSetLookup *aLookup, bool aSelectAfterwards);

    TAbstractFeatureSetLookup *ActiveLookup() const { return fActiveLookup; }
    TAbstractFeatureSetLookupSub *ActiveLookupSub() const { return fActiveLookupSub; }
    // The state of the lookup page shown; nil for the empty page.
    TActiveData *ActiveData() const;
    TActiveData &EditingState(TEditorPage aPage) const;

    // Zoom and scrolling of the visual area.
    double ZoomFactor() const { return fActualZoomFactor; }
    void SetZoomFactor(double aFactor);
    void ResetZoom();
    void CenterOn(QPointF aFontPoint);
    double ScrollBarWidthPosition() const;
    double ScrollBarHeightPosition() const;
    void SetScrollBarWidthPosition(double aValue);
    void SetScrollBarHeightPosition(double aValue);
    void ForceRepaintEditingStates(bool aHasChanged);
    TDesignerVisualArea &VisualArea() const { return *fVisualArea; }
    const TDesignerSettings &GUISettings() const { return fGUISettings; }

    // What the lookup pages work on.
    TFontContainer &FontContainer() const { return fFontContainer; }
    TOpenTypeFeatureSet &FeatureSet() const { return fFeatureSet; }
    shell::TAppSettings &Settings() const { return fSettings; }

protected:
    void showEvent(QShowEvent *aEvent) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

public slots:
    void reject() override;

private:
    void CreateControls();
    QWidget *CreateDesignPage();
    QWidget *CreateHeader();
    void CreateEditorPages();
    QWidget *CreateButtonBar();
    QWidget *CreatePreviewPanel();
    void FormShow();
    void RestoreSizes();
    void Apply();
    bool ConfirmCloseWithoutSaving();
    void NotAvailable(const QString &aTitle);
    void UpdateHelpContext();
    void ToggleTree();
    void UpdateCaption();
    // The tree's and the features frame's events (OpenTypeDesignerForm.tree.cpp).
    void BindFeatureTree();
    void ManageSubtables();
    void StoreSettings();
    void LoadDesignerSettings();
    // The automatic kerning wizard and its lookup selected in the tree
    // (OpenTypeDesignerForm.kernwizard.cpp).
    void KernWizard();
    void SelectKerningLookup(TAbstractFeatureSetLookup *aLookup);

    // Navigation and refresh (OpenTypeDesignerForm.navigation.cpp).
    void RefreshActivePage(bool aHasChanged);
    void RefreshCommonChanges(TActiveData &aState);
    void RebuildSubtableList();
    void RefreshSubtableCombo();
    void RebuildMarkFilterCombo(TActiveData &aState);
    void ShowLookupFlags(quint16 aFlags);
    void EnableFlagControls(bool aEnabled);
    void ApplyFlagControls();
    void UpdateDesignPage();
    void SelectEditorPage();
    void SetEditorPage(TEditorPage aPage);
    void ReinitEditingStates();
    void ClearSubtable();

    // Zoom (OpenTypeDesignerForm.zoom.cpp).
    void ShowZoomFactor();
    void ZoomTextEntered();
    void ApplyStoredZoom();
    void ConfigureSplitters();

    TOpenTypeFeatureSet &fFeatureSet;
    TTrueTypeFontManager &fFontManager;
    TFontContainer &fFontContainer;
    shell::TAppSettings &fSettings;
    TDesignerSettings fGUISettings;
    std::array<std::unique_ptr<TActiveData>, kEditorPageCount> fStates;

    TAbstractFeatureSetLookup *fActiveLookup = nullptr;
    TAbstractFeatureSetLookupSub *fActiveLookupSub = nullptr;
    double fActualZoomFactor = 1.0;
    int fUpdateCount = 0;
    bool fIsUpdating = false;
    int fLookupChangeCount = 0;
    bool fIsLookupChanging = false;
    int fUpdateFeatureCount = 0;
    bool fIsUpdatingFeature = false;
    int fUpdatingViewCount = 0;
    QString fCaptionOrg;
    bool fStartAutoKern = false;
    bool fShown = false;

    TFeaturesFrame *fFeaturesFrame = nullptr;
    TVirtualKerningFeatureTree *fTree = nullptr;
    TDesignerVisualArea *fVisualArea = nullptr;
    QSplitter *splTop = nullptr;
    QSplitter *splContent = nullptr;
    QList<int> fTreeSizes;
    QWidget *pnlLeft = nullptr;
    QWidget *pnlPreview = nullptr;
    QStackedWidget *pcMain = nullptr;
    QStackedWidget *pcEditor = nullptr;
    QComboBox *edZoomFactor = nullptr;
    QComboBox *edPreviewText = nullptr;
    QSpinBox *sePreviewSize = nullptr;
    QCheckBox *cbRightToLeft = nullptr;
    QCheckBox *cbIgnoreBase = nullptr;
    QCheckBox *cbIgnoreLigatures = nullptr;
    QCheckBox *cbIgnoreMarks = nullptr;
    QLabel *lblProcessMarks = nullptr;
    QComboBox *cbMarkAttachNM = nullptr;
    QLabel *lblMarkFilteringSet = nullptr;
    QComboBox *cbMarkFilter = nullptr;
    QLabel *lblSubtables = nullptr;
    QComboBox *cmbSubTable = nullptr;
    QPushButton *btnClearSubtable = nullptr;
    QToolButton *spbManageSubtables = nullptr;
    QLabel *lblFirstGlyph = nullptr;
    QLabel *lblSecondGlyph = nullptr;
    QList<QLabel *> fMarkGroupLabels; // first group, second group, first values, second values
    QLabel *lblMarkFirst = nullptr;
    QLabel *lblMarkSecond = nullptr;
    QLabel *lblCompIndex = nullptr;
    QComboBox *cmbMarkCompIndex = nullptr;
    std::array<QWidget *, kEditorPageCount> fVisualPanels{};
    QList<QSplitter *> fPageSplitters;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnHelp = nullptr;
    QToolButton *acCodeEditor = nullptr;
    TPairPage *fPairPage = nullptr;
    QCheckBox *cbPairPosFormat1 = nullptr;
};

} // namespace otdesigner
} // namespace vt
