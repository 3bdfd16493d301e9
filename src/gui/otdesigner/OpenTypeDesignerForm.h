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

class QAbstractItemView;
class QBoxLayout;
class QJsonObject;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTimer;
class QStackedWidget;
class QToolButton;
class QSpinBox;
class QModelIndex;
class QTreeView;

namespace vt {

class TAbstractFeatureSetLookup;
class TCodeEditorForm;
class TAbstractFeatureSetLookupSub;
class TAbstractContextBaseLookupSub;
class TFontContainer;
class TOpenTypeFeature;
class TOpenTypeFeatureVariation;
class TOpenTypeFeatureSet;
class TGlyphClass;
class TGPOSPair;
class TGPOSPairLookup;
struct TOpticalKerningOptions;
class TGSUBSimpleItem;
class TOTLFDebugBase;
class TOTLFExplorerBase;
class TTrueTypeFontManager;
class TDocumentUI;
struct TScriptLanguageInfo;

namespace shell {
class TAppSettings;
class TVariationBox;
}

namespace otdesigner {

class TDesignerVisualArea;
class TEntryListMgr;
class TDesignerPreview;
class TMastersModel;
class TOpenTypeDesignerProofingForm;
class TOpenTypeDesignerSearchForm;
class TPairPage;
class TChainedContextPage;
class TRevChainContextPage;
class TSinglePage;
class TSimplePage;
class TMarkPage;
class TOpticalSizePage;
class TStylisticSetPage;
class TCharacterVariantPage;
class TVariationPage;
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
    // The class manager on the copy's classes, aClass (of the copy) preselected
    // (OpenTypeDesignerForm.classes.cpp); Ctrl+Shift+C opens it with none.
    void OpenClassManager(TGlyphClass *aClass);
    // The contextual pages' commands (OpenTypeDesignerForm.context.cpp): the
    // tree and the pages switch to a lookup; the rule manager on a subtable,
    // after which the subtables, counters and tree follow; the counters
    // recounted and the tree's texts with them.
    void GoToLookup(TAbstractFeatureSetLookup *aLookup);
    void ManageRules(TAbstractContextBaseLookupSub &aLookupSub);
    void UpdateReferenceCountersAndTree();
    TTrueTypeFontManager &FontManager() const { return fFontManager; }

    TAbstractFeatureSetLookup *ActiveLookup() const { return fActiveLookup; }
    TAbstractFeatureSetLookupSub *ActiveLookupSub() const { return fActiveLookupSub; }
    // The state of the lookup page shown; nil for the empty page.
    TActiveData *ActiveData() const;
    TActiveData &EditingState(TEditorPage aPage) const;

    // Shows the lookup and subtable a trace node (proofing window, preview)
    // or an explorer node points to.
    void NavigateToDebugItem(const TOTLFDebugBase *aNode);
    void NavigateToExplorerItem(const TOTLFExplorerBase *aNode);
    // The item behind a row of a page list, for its painter (OpenTypeDesignerForm.items.cpp):
    // nil unless a lookup and a subtable of the list's kind are current and
    // no lookup change is open. Pair and substitution rows also say whether
    // the lookup reads right to left.
    bool ProvidesItems() const;
    TGPOSPair *PairItem(int aRow, bool &aRightToLeft) const;
    TGlyphClass *SingleItemClass(int aRow) const;
    // The mark page's first (base, ligature, exit, first mark) or second list.
    TGlyphClass *MarkItemClass(bool aFirst, int aRow) const;
    TGSUBSimpleItem *SubstitutionItem(int aRow, bool &aRightToLeft) const;

    // A page list gets the context menu of its commands; a right click
    // selects the row under the pointer first.
    void InstallListContextMenu(QAbstractItemView &aList);
    // Shows the entries of aControl's commands, hides the others.
    void PrepareContextMenu(const QWidget &aControl);
    QMenu &ContextMenu() const { return *pmContext; }
    // A fixed state for documentation pictures (1 to 5).
    void PrepareScreenshot(int aIndex);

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
    // The master or instance whose values are edited and previewed.
    const TBaseLayerInstance &BaseLayerInstance() const { return fBaseLayerInstance; }
    // The script and language the preview shapes with.
    TScriptLanguageInfo PreviewScriptLanguage() const;
    const TDesignerSettings &GUISettings() const { return fGUISettings; }

    // What the lookup pages work on.
    TFontContainer &FontContainer() const { return fFontContainer; }
    TOpenTypeFeatureSet &FeatureSet() const { return fFeatureSet; }
    shell::TAppSettings &Settings() const { return fSettings; }
    // Where the pages' pickers report refusals.
    TDocumentUI &DocumentUI() const;
    // The shown lookup page for the test log (OpenTypeDesignerForm.pagelog.cpp).
    QJsonObject PageLogEntry() const;
    // The code editor on a feature code file; its result replaces the copy.
    void ImportIntoCodeEditor(const QString &aFileName);
    // The code editor on the whole copy, opened on aFileName's code when one
    // is given; what it compiled is merged into the copy, or replaces it when
    // aReplace, as one lookup change (OpenTypeDesignerForm.codeeditor.cpp).
    void RunFeatureSetCodeEditor(const QString *aFileName, bool aReplace);
    // What the designer gives every code editor it opens: Settings (the
    // settings dialog on its code editor page) and, once the editor shows,
    // its line in the test log.
    void PrepareCodeEditor(TCodeEditorForm &aEditor);
    void ConnectCodeEditorSettings(TCodeEditorForm &aEditor);
    // The bottom bar's tools on the whole copy (OpenTypeDesignerForm.scripts.cpp):
    // "&Import...", "&Export", "Clear" and the tree's "Generate and Update".
    void ImportScript();
    void ExportScript();
    void ClearFeatureSet();
    void GenerateAndUpdateFeatures();
    // The tree's automatic kerning of a pair lookup: the wizard's first
    // page, then the run into that lookup (OpenTypeDesignerForm.kernwizard.cpp).
    void AutoKernLookup(TAbstractFeatureSetLookup *aLookup);
    void RunAutoKernOnLookup(TGPOSPairLookup *aLookup, const TOpticalKerningOptions &aOptions);

protected:
    bool event(QEvent *aEvent) override;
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
    // Why Autoclass left subtables as they are, in one message.
    void ShowAutoClassRefusals(const QStringList &aRefusals);
    void ManageSubtables();
    // Runs the rule or subtable manager; whatever the user did, the subtable
    // list, the reference counts and the tree follow.
    void RunEntryListMgr(TEntryListMgr &aManager);
    void StoreSettings();
    void LoadDesignerSettings();
    // "Anchor Cloud" and "&Settings" on the toolbar (OpenTypeDesignerForm.settings.cpp).
    void AddSettingsTools(QWidget &aParent, QBoxLayout &aToolbar);
    void ToggleAnchorCloud();
    void ShowDesignerSettings();
    // The feature variation page (OpenTypeDesignerForm.variations.cpp).
    QWidget *CreateVariationPage();
    // The 'size' parameter page on the copy's parameters.
    QWidget *CreateOpticalSizePage();
    // The stylistic-set and character-variant parameter pages.
    QWidget *CreateStylisticSetPage();
    QWidget *CreateCharacterVariantPage();
    void VariationChanged(TOpenTypeFeatureVariation *aVariation);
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

    void MakeSubtableCurrent(TAbstractFeatureSetLookupSub *aLookupSub);
    // The editing state of an explorer action's or a trace action's page
    // shows its item.
    void SelectExplorerItem(const TOTLFExplorerBase &aNode);
    void SelectTraceItem(const TOTLFDebugBase &aNode);
    void CreateContextMenu();
    // The action (Ctrl+Shift+C) and its tool button before the code editor's.
    void CreateClassManagerAction(QBoxLayout &aToolbar);
    void CreateFileDrop();
    bool FileDropEvent(QEvent *aEvent);
    bool ListRightClickSelect(QObject *aWatched, QEvent *aEvent);

    // Preview, masters and sliders (OpenTypeDesignerForm.preview.cpp).
    QWidget *CreateVariationsPanel();
    void FillPreviewScriptsFromSettings();
    void SelectMaster();
    void MasterChosen(const QModelIndex &aNode);
    void VariationCoordinatesChanged(const TVarCoordinates &aCoordinates);
    void UpdateEditingStateTuples();
    void ChangeValueLayer(bool aAdd);

    // The preview's runs to the proofing window and the explorer, and the
    // test log of the preview (OpenTypeDesignerForm.windows.cpp).
    void BindPreviewWindows();
    void LogPreview();
    static void ToggleWindow(QWidget &aWindow);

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
    TBaseLayerInstance fBaseLayerInstance;
    int fMastersUpdateCount = 0;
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
    TDesignerPreview *fPreview = nullptr;
    TOpenTypeDesignerProofingForm *fProofing = nullptr;
    TOpenTypeDesignerSearchForm *fExplorer = nullptr;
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
    QComboBox *cbOTLFScripts = nullptr;
    QComboBox *cbOTLFLanguages = nullptr;
    QWidget *pnlVariations = nullptr;
    QTreeView *vstMasters = nullptr;
    TMastersModel *fMastersModel = nullptr;
    shell::TVariationBox *fVariationBox = nullptr;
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
    std::array<QWidget *, kEditorPageCount> fVisualPanels{};
    QList<QSplitter *> fPageSplitters;
    QMenu *pmContext = nullptr;
    QTimer *tmrOpenFiles = nullptr;
    QString FileToBeOpened;
    // The last imported or exported script's name, proposed by the next export.
    QString fScriptFileName;
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnHelp = nullptr;
    QToolButton *acCodeEditor = nullptr;
    QToolButton *acAnchorCloud = nullptr;
    QToolButton *acSettings = nullptr;
    TPairPage *fPairPage = nullptr;
    TChainedContextPage *fChainedContextPage = nullptr;
    TRevChainContextPage *fRevChainContextPage = nullptr;
    TSinglePage *fSinglePage = nullptr;
    TSimplePage *fSimplePage = nullptr;
    TMarkPage *fMarkPage = nullptr;
    QToolButton *acZoomAnchor = nullptr;
    TVariationPage *fVariationPage = nullptr;
    TOpticalSizePage *fOpticalSizePage = nullptr;
    TStylisticSetPage *fStylisticSetPage = nullptr;
    TCharacterVariantPage *fCharacterVariantPage = nullptr;
    QCheckBox *cbPairPosFormat1 = nullptr;
};

} // namespace otdesigner
} // namespace vt
