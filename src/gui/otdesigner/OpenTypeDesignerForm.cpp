/*
 * Builds the designer dialog and carries it from its first layout to the storing of its settings.
 * The constructor makes the editing states and then the controls, Initialize fills tree, pages and
 * preview from the feature set, and the first show selects a lookup and applies the stored sizes
 * once the layout is real. Apply hands the edited set to the font manager; Cancel and Ctrl+W ask
 * first when there are changes to lose. The destructor writes settings and position back, however
 * the dialog was closed.
 */
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "framework/gui/HelpContext.h"
#include "framework/localization/LanguageManager.h"
#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/DesignerPreview.h"
#include "gui/otdesigner/PreviewScriptLists.h"
#include "gui/otdesigner/VisualArea.h"
#include "gui/otdesigner/ZoomFactor.h"
#include "gui/otdesigner/pages/ActiveChainedContextData.h"
#include "gui/otdesigner/pages/ActiveGPOSMarkData.h"
#include "gui/otdesigner/pages/ActiveGPOSPairData.h"
#include "gui/otdesigner/pages/ActiveGPOSSingleData.h"
#include "gui/otdesigner/pages/ActiveGSUBReverseData.h"
#include "gui/otdesigner/pages/ActiveGSUBSimpleData.h"
#include "gui/otdesigner/tree/FeaturesFrame.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFormPosition.h"
#include "gui/shell/WindowDocumentUI.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/dmGlobalNon.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

const TSnippetRec SConfirmCloseCaption{QStringLiteral("Dialogs.ConfirmCloseCaption"), QStringLiteral("Confirm close")};
const TSnippetRec SConfirmCloseMessage{QStringLiteral("Dialogs.ConfirmCloseMessage"),
                                       QStringLiteral("Are you sure you want to close this dialog without saving changes?")};

constexpr char kPositionKey[] = "Software/Karvello/Veltrane/15.0/Position/OTLD";

// The one designer that is open; its proofing and explorer windows are the
// program's only ones.
TOpenTypeDesignerForm *gOpenDesigner = nullptr;

// Push buttons in a dialog are auto-default unless told otherwise, and a focused one would then
// take over the Enter key. With that switched off here, Enter stays with the button marked as
// default, which is OK.
QPushButton *MakeButton(QWidget *aParent, const char *aName, const QString &aText)
{
    auto *button = new QPushButton(aText, aParent);
    button->setObjectName(QString::fromLatin1(aName));
    button->setAutoDefault(false);
    return button;
}

} // namespace

void RegisterOpenTypeDesignerSnippets()
{
    RegisterSnippet(SConfirmCloseCaption);
    RegisterSnippet(SConfirmCloseMessage);
}

TOpenTypeDesignerForm::TOpenTypeDesignerForm(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet,
                                             TTrueTypeFontManager &aManager, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                              Qt::WindowCloseButtonHint),
      fFeatureSet(aFeatureSet), fFontManager(aManager), fFontContainer(aManager.FontContainer()), fSettings(aSettings)
{
    gOpenDesigner = this;
    setObjectName(QStringLiteral("OpenTypeDesignerForm"));
    setWindowTitle(QStringLiteral("OpenType Designer - ") + ProjectFile(aManager).Name());
    setMinimumSize(600, 500);
    resize(1127, 604);
    // The editing states all start on the default master, the same layer the base layer instance
    // gets. They are made before CreateControls so that they exist when the pages are built. The
    // empty page, epNone, gets no state here.
    TBaseLayer *layer = fFontContainer.FontMasters().DefaultMaster();
    fBaseLayerInstance.SetLayer(layer);
    fStates[epSingle] = std::make_unique<TActiveGPOSSingleData>(layer, fFontContainer);
    fStates[epPair] = std::make_unique<TActiveGPOSPairData>(layer, fFontContainer);
    fStates[epMarkToBase] = std::make_unique<TActiveGPOSMarkData>(layer, fFontContainer);
    fStates[epChainedContext] = std::make_unique<TActiveChainedContextData>(layer);
    fStates[epSimple] = std::make_unique<TActiveGSUBSimpleData>(layer, fFontContainer);
    fStates[epRevChainContext] = std::make_unique<TActiveGSUBReverseData>(layer);
    CreateControls();
    pcMain->setCurrentIndex(mpDesign);
    // The dialog's place, or the middle of the main window's monitor.
    if (!shell::RestoreMainFormPosition(*this, QString::fromLatin1(kPositionKey), true)) {
        const QScreen *screen = aOwner ? aOwner->screen() : this->screen();
        if (screen)
            move(screen->availableGeometry().center() - rect().center());
    }
}

TOpenTypeDesignerForm::~TOpenTypeDesignerForm()
{
    // The controls are child widgets, deleted only later by the base class destructor, so their
    // values can still be read here.
    StoreSettings();
    shell::StoreMainFormPosition(*this, QString::fromLatin1(kPositionKey), true);
    // Cleared only if it still points to this dialog, so that a designer opened later keeps its
    // entry.
    if (gOpenDesigner == this)
        gOpenDesigner = nullptr;
}

// True from the start of the constructor to the end of the destructor, whether or not the dialog
// is visible.
bool TOpenTypeDesignerForm::IsOpen()
{
    return gOpenDesigner != nullptr;
}

// The order of the steps counts: several helpers called here use controls made further up, and
// signals are connected only when the controls their handlers touch are there or cannot yet be
// needed.
void TOpenTypeDesignerForm::CreateControls()
{
    auto *layout = new QVBoxLayout(this);
    splContent = new QSplitter(Qt::Vertical, this);
    splContent->setObjectName(QStringLiteral("splContent"));
    splTop = new QSplitter(Qt::Horizontal, splContent);
    splTop->setObjectName(QStringLiteral("splTop"));

    pnlLeft = new QWidget(splTop);
    pnlLeft->setObjectName(QStringLiteral("pnlLeft"));
    auto *left = new QVBoxLayout(pnlLeft);
    left->setContentsMargins(0, 0, 0, 0);
    fFeaturesFrame = new TFeaturesFrame(fSettings, pnlLeft);
    fFeaturesFrame->setObjectName(QStringLiteral("FeaturesFrame1"));
    // The tree belongs to the frame; this is only a shortcut to it.
    fTree = &fFeaturesFrame->Tree();
    left->addWidget(fFeaturesFrame);
    BindFeatureTree();
    // A rebuilt tree can mean other scripts, languages and features, so the preview's lists are
    // filled again each time. The null test covers a rebuild that happens before there is a
    // preview.
    fTree->OnRebuildDone = [this] {
        if (!fPreview)
            return;
        FillPreviewScripts(*cbOTLFScripts, *cbOTLFLanguages, fFeatureSet, QString(), QString());
        fPreview->FillPreviewFeatures();
    };

    auto *pnlRight = new QWidget(splTop);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    auto *right = new QVBoxLayout(pnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new QHBoxLayout;
    edZoomFactor = new QComboBox(pnlRight);
    edZoomFactor->setObjectName(QStringLiteral("edZoomFactor"));
    edZoomFactor->setEditable(true);
    // Text typed into the zoom box is a value to apply, not a new preset, so it must not join the
    // list.
    edZoomFactor->setInsertPolicy(QComboBox::NoInsert);
    edZoomFactor->setMaxVisibleItems(12);
    edZoomFactor->setToolTip(QStringLiteral("Current zooming factor"));
    for (const TZoomPreset &preset : ZoomPresets())
        edZoomFactor->addItem(preset.fText, preset.fFactor);
    edZoomFactor->setCurrentText(QStringLiteral("100%"));
    edZoomFactor->lineEdit()->installEventFilter(this);
    // The signal activated comes only from a choice by the user, so code can set the box's text
    // without zooming a second time. The factor is the item's data, not its parsed text.
    connect(edZoomFactor, &QComboBox::activated, this,
            [this](int aIndex) { SetZoomFactor(edZoomFactor->itemData(aIndex).toDouble()); });
    auto *acZoomReset = new QToolButton(pnlRight);
    acZoomReset->setObjectName(QStringLiteral("acZoomReset"));
    acZoomReset->setText(QStringLiteral("Zoom Reset"));
    acZoomReset->setToolTip(QStringLiteral("Reset zoom to default"));
    connect(acZoomReset, &QToolButton::clicked, this, [this] { ResetZoom(); });
    acCodeEditor = new QToolButton(pnlRight);
    acCodeEditor->setObjectName(QStringLiteral("acCodeEditor"));
    acCodeEditor->setText(QStringLiteral("Code Editor"));
    // This button opens only the lookup shown, while "Co&de Editor..." in the bottom bar opens the
    // whole set. With no active lookup the call returns without doing anything.
    connect(acCodeEditor, &QToolButton::clicked, this, [this] { EditLookupInCodeEditor(fActiveLookup, true); });
    toolbar->addWidget(edZoomFactor);
    toolbar->addWidget(acZoomReset);
    toolbar->addWidget(acCodeEditor);
    toolbar->addStretch();
    AddSettingsTools(*pnlRight, *toolbar);
    // Puts its button in front of acCodeEditor and takes over that button's parent, so
    // acCodeEditor must already be in the toolbar.
    CreateClassManagerAction(*toolbar);
    right->addLayout(toolbar);

    pcMain = new QStackedWidget(pnlRight);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    // The position in this list becomes the page's index in the stack, so the order has to match
    // the mp... constants used with pcMain.
    const char *const mainPages[] = {"tsMainNone", "tsDesign", "tsFPSZ", "tsFPSS", "tsFPCV", "tsVariations"};
    for (const char *name : mainPages) {
        const QString pageName = QString::fromLatin1(name);
        QWidget *page = pageName == QLatin1String("tsDesign")       ? CreateDesignPage()
                        : pageName == QLatin1String("tsVariations") ? CreateVariationPage()
                        : pageName == QLatin1String("tsFPSZ")       ? CreateOpticalSizePage()
                        : pageName == QLatin1String("tsFPSS")       ? CreateStylisticSetPage()
                        : pageName == QLatin1String("tsFPCV")       ? CreateCharacterVariantPage()
                                                                    : new QWidget;
        page->setObjectName(QString::fromLatin1(name));
        pcMain->addWidget(page);
    }
    // Connected only after the pages are in. A stack makes its first page current as soon as it is
    // added and reports that, but UpdateHelpContext needs btnHelp, which CreateButtonBar makes
    // further down.
    connect(pcMain, &QStackedWidget::currentChanged, this, [this] {
        UpdateDesignPage();
        UpdateHelpContext();
    });
    right->addWidget(pcMain, 1);
    splTop->addWidget(pnlLeft);
    splTop->addWidget(pnlRight);
    // Only the right side stretches, so a wider window leaves the tree's width alone.
    splTop->setStretchFactor(1, 1);

    pnlPreview = CreatePreviewPanel();
    splContent->addWidget(splTop);
    splContent->addWidget(pnlPreview);
    splContent->setStretchFactor(0, 1);
    // The height is the one the constructor has just set: 604 gives 484 for the upper part and 120
    // for the preview. RestoreSizes replaces this split when sizes were stored.
    splContent->setSizes({height() - 120, 120});
    layout->addWidget(splContent, 1);
    layout->addWidget(CreateButtonBar());
    ConfigureSplitters();
    CreateContextMenu();
    CreateFileDrop();
    BindPreviewWindows();

    // Ctrl+W closes through the same question as Cancel; Ctrl+L hides the tree.
    auto *close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(close, &QShortcut::activated, this, &TOpenTypeDesignerForm::reject);
    auto *tree = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(tree, &QShortcut::activated, this, &TOpenTypeDesignerForm::ToggleTree);
}

QWidget *TOpenTypeDesignerForm::CreateButtonBar()
{
    // Made without a parent; the layout that takes the bar in CreateControls gives it one.
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("pnlButtonsBottom"));
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    QPushButton *import = MakeButton(bar, "btnImport", QStringLiteral("&Import..."));
    connect(import, &QPushButton::clicked, this, &TOpenTypeDesignerForm::ImportScript);
    layout->addWidget(import);
    QPushButton *exportScript = MakeButton(bar, "btnExport", QStringLiteral("&Export"));
    connect(exportScript, &QPushButton::clicked, this, &TOpenTypeDesignerForm::ExportScript);
    layout->addWidget(exportScript);
    QPushButton *clear = MakeButton(bar, "btnClear", QStringLiteral("Clear"));
    connect(clear, &QPushButton::clicked, this, &TOpenTypeDesignerForm::ClearFeatureSet);
    layout->addWidget(clear);
    QPushButton *codeEditor = MakeButton(bar, "btnCodeEditorScript", QStringLiteral("Co&de Editor..."));
    connect(codeEditor, &QPushButton::clicked, this, &TOpenTypeDesignerForm::EditFeatureSetInCodeEditor);
    layout->addWidget(codeEditor);
    QPushButton *kernWizard = MakeButton(bar, "btnKernWizard", QStringLiteral("Kern &Wizard..."));
    connect(kernWizard, &QPushButton::clicked, this, [this] { KernWizard(); });
    layout->addWidget(kernWizard);
    QPushButton *anchorBased = MakeButton(bar, "btnAnchorBased", QStringLiteral("Anchor Based"));
    anchorBased->hide();
    layout->addWidget(anchorBased);
    layout->addStretch();
    btnHelp = MakeButton(bar, "btnHelp", QStringLiteral("&Help"));
    btnCancel = MakeButton(bar, "btnCancel", QStringLiteral("&Cancel"));
    btnOk = MakeButton(bar, "btnOk", QStringLiteral("&OK"));
    btnOk->setDefault(true);
    btnApply = MakeButton(bar, "btnApply", QStringLiteral("&Apply"));
    // The topic follows the lookup shown; it is settled before the page opens.
    connect(btnHelp, &QPushButton::clicked, this, [this] { UpdateHelpContext(); });
    // Slots run in the order they were connected, so this call has to stay behind the connection
    // above.
    ConnectHelpButton(*btnHelp, kDesignerHelpTopic);
    connect(btnCancel, &QPushButton::clicked, this, &TOpenTypeDesignerForm::reject);
    connect(btnOk, &QPushButton::clicked, this, &TOpenTypeDesignerForm::accept);
    connect(btnApply, &QPushButton::clicked, this, &TOpenTypeDesignerForm::Apply);
    for (QPushButton *b : {btnHelp, btnCancel, btnOk, btnApply})
        layout->addWidget(b);
    return bar;
}

// Fills the dialog after construction and before it is shown. The bracket holds the updates back
// until the end, and closes on every way out of the method.
void TOpenTypeDesignerForm::Initialize()
{
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
    pcMain->setCurrentIndex(mpDesign);
    fCaptionOrg = windowTitle();
    RebuildTree(false, true);
    LookupChanged(nullptr);
    LookupSubChanged(nullptr, nullptr);
    pcEditor->setCurrentIndex(epNone);
    LoadDesignerSettings();
    // The zoom starts from a known 1 before the stored one is applied. FormShow applies the stored
    // zoom again, because the visual area does not have its final size yet.
    fActualZoomFactor = 1;
    fVisualArea->SetZoom(1);
    fVisualArea->UpdateScrollRanges();
    ShowZoomFactor();
    ApplyStoredZoom();
    sePreviewSize->setValue(fSettings.OpenTypeDesignerPreviewSampleFontSize);
    // The drop-down offers the program's preview texts, the list the Options
    // dialog edits, not just the one the main window's preview shows.
    if (dmGlobalNon)
        edPreviewText->addItems(dmGlobalNon->PreviewText());
    // Set after the list is filled: an empty combo box selects the first item it is given, which
    // would replace the stored text.
    edPreviewText->setCurrentText(fSettings.OpenTypeDesignerPreviewSampleText);
    FillPreviewScriptsFromSettings();
    fPreview->FillPreviewFeatures();
    // Comes last, when size, text, scripts and features of the preview are all in place.
    fPreview->SetReady();
}

void TOpenTypeDesignerForm::LoadDesignerSettings()
{
    fGUISettings.Load(fSettings);
    acAnchorCloud->setChecked(fGUISettings.fAnchorCloudEnabled);
}

void TOpenTypeDesignerForm::showEvent(QShowEvent *aEvent)
{
    TKVBaseForm::showEvent(aEvent);
    // A show event also comes when a hidden dialog is shown again, so the flag limits the start-up
    // work to the first time. StoreSettings reads the same flag to tell whether the sizes on
    // screen mean anything.
    if (!fShown) {
        fShown = true;
        FormShow();
    }
}

// The selection and focus are set at once, the rest waits for the event loop. The dialog is the
// timer's context, so the call is dropped if the dialog is destroyed before it runs.
void TOpenTypeDesignerForm::FormShow()
{
    fTree->SelectFirstLookup();
    fTree->setFocus();
    // Once the dialog is on screen and laid out: the stored sizes and the
    // zoom fitted to the real area, then the kerning wizard, when asked for.
    QTimer::singleShot(0, this, [this] {
        RestoreSizes();
        ApplyStoredZoom();
        if (fStartAutoKern)
            KernWizard();
    });
}

// A negative preview height means that no sizes were stored yet, and the split made in
// CreateControls stays. Otherwise each splitter keeps its total and only the division changes.
void TOpenTypeDesignerForm::RestoreSizes()
{
    if (fSettings.OpenTypeDesignerPreviewHeight < 0)
        return;
    // With sizes of 300 and 800 and a stored tree width of 250, the new sizes are 250 and 850. The
    // lower limit of 1 keeps the second size from going negative in a window smaller than the one
    // the width was stored in.
    const QList<int> top = splTop->sizes();
    splTop->setSizes({fSettings.OpenTypeDesignerTreeWidth,
                      std::max(1, top.value(0) + top.value(1) - fSettings.OpenTypeDesignerTreeWidth)});
    const QList<int> content = splContent->sizes();
    splContent->setSizes({std::max(1, content.value(0) + content.value(1) - fSettings.OpenTypeDesignerPreviewHeight),
                          fSettings.OpenTypeDesignerPreviewHeight});
    // Indexed by editor page, so the order must follow the ep... constants. A 0 stands at pages
    // that have no stored list width; StoreSettings has no case for them either.
    const int widths[kEditorPageCount] = {0,
                                          fSettings.OpenTypeDesignerSingleWidth,
                                          fSettings.OpenTypeDesignerPairWidth,
                                          fSettings.OpenTypeDesignerMarkWidth,
                                          0,
                                          fSettings.OpenTypeDesignerSimpleWidth,
                                          0};
    for (QSplitter *splitter : fPageSplitters) {
        const int page = splitter->property("editorPage").toInt();
        const QList<int> sizes = splitter->sizes();
        // A page that was not laid out yet can report 0 and 0; a stored width of 200 then asks for
        // 200 and 1, and the splitter shares out its real space in that proportion.
        splitter->setSizes({widths[page], std::max(1, sizes.value(0) + sizes.value(1) - widths[page])});
        // Recorded by hand, as a splitter reports only moves of its handle and not sizes set by
        // code. StoreSettings reads this property instead of the real sizes, so a page the user
        // never opens keeps its stored width.
        splitter->setProperty(kListWidthProperty, widths[page]);
    }
}

// The dialog stays open. The manager compares and takes over in one call, and its answer only
// decides which message appears.
void TOpenTypeDesignerForm::Apply()
{
    const bool applied = fFontManager.ApplyChangesOpenTypeDesigner(fFeatureSet);
    fFontManager.UI().ShowMessage(applied ? QStringLiteral("The changes have been applied.")
                                          : QStringLiteral("No changes have been found."));
}

// True means the dialog may close. With the warning switched off the sets are not even compared,
// and without changes there is no question.
bool TOpenTypeDesignerForm::ConfirmCloseWithoutSaving()
{
    if (!fSettings.WarnBeforeCloseOpenTypeDesigner || !fFontManager.OpenTypeDesignerChanges(fFeatureSet))
        return true;
    bool dontShowAgain = false;
    const TMsgDlgBtn answer = fFontManager.UI().ShowWideWarning(
        SnippetText(SConfirmCloseCaption), SnippetText(SConfirmCloseMessage), {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
        dontShowAgain);
    if (answer != TMsgDlgBtn::mbYes)
        return false;
    // "Don't show again" counts only together with Yes. After No the method has already returned,
    // so the tick is dropped and the question comes again next time.
    fSettings.WarnBeforeCloseOpenTypeDesigner = !dontShowAgain;
    return true;
}

// Leaving out the base class call is what keeps the dialog open after No.
void TOpenTypeDesignerForm::reject()
{
    if (ConfirmCloseWithoutSaving())
        TKVBaseForm::reject();
}

void TOpenTypeDesignerForm::NotAvailable(const QString &aTitle)
{
    fFontManager.UI().ShowMessage(shell::NotAvailableText(aTitle));
}

void TOpenTypeDesignerForm::UpdateHelpContext()
{
    const int page = pcMain->currentIndex();
    const bool parameterPage = page == mpFPSZ || page == mpFPSS || page == mpFPCV;
    // The topic depends on the kind of the active lookup, with -1 for none, and on whether a
    // feature parameter page is in front. It is kept as a property of the button, so it has to be
    // renewed before help opens.
    btnHelp->setProperty("helpContext", DesignerHelpTopic(fActiveLookup ? fActiveLookup->LookupKind() : -1, parameterPage));
}

// Hides the tree by giving its width to the right side, and brings it back on the next call. Sizes
// of 300 and 800 are remembered and become 0 and 1100, then 300 and 800 again.
void TOpenTypeDesignerForm::ToggleTree()
{
    QList<int> sizes = splTop->sizes();
    if (sizes.value(0) > 0) {
        fTreeSizes = sizes;
        splTop->setSizes({0, sizes.value(0) + sizes.value(1)});
    } else {
        // Nothing is remembered if the tree was closed by dragging the handle rather than by this
        // method; the stored width from the settings is used then.
        splTop->setSizes(fTreeSizes.isEmpty() ? QList<int>{fSettings.OpenTypeDesignerTreeWidth, sizes.value(1)} : fTreeSizes);
    }
}

// Returning true ends the event here; whatever none of the tests claims goes on to the base class.
bool TOpenTypeDesignerForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // The wheel over the preview text would step through its list.
    if (aWatched == edPreviewText && aEvent->type() == QEvent::Wheel)
        return true;
    if (ListRightClickSelect(aWatched, aEvent))
        return true;
    // The dialog's own events are left out, so only those of the watched child widgets are tried
    // as file drops here.
    if (aWatched != this && FileDropEvent(aEvent))
        return true;
    if (aWatched == edZoomFactor->lineEdit() && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(aEvent)->key();
        // Both Enter keys are consumed after the zoom is applied. Passed on, they would reach the
        // dialog and press its default button, OK, while the user only meant to confirm a zoom.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ZoomTextEntered();
            return true;
        }
    }
    return TKVBaseForm::eventFilter(aWatched, aEvent);
}

// Runs from the destructor, for OK and Cancel alike: these are view settings, not part of the
// edited features.
void TOpenTypeDesignerForm::StoreSettings()
{
    fSettings.OpenTypeDesignerPreviewSampleText = edPreviewText->currentText();
    // The factor in use is stored, not the box's text, which may hold something typed but never
    // confirmed.
    fSettings.OpenTypeDesignerZoomFactor = fActualZoomFactor;
    fSettings.OpenTypeDesignerPreviewSampleFontSize = sePreviewSize->value();
    fSettings.OpenTypeDesignerPreviewScript = cbOTLFScripts->currentText();
    fSettings.OpenTypeDesignerPreviewLanguage = cbOTLFLanguages->currentText();
    // Sizes the user never saw are not the user's choice.
    if (!fShown)
        return;
    // Once this is written the height is no longer negative, which tells RestoreSizes next time
    // that there are sizes to restore.
    fSettings.OpenTypeDesignerPreviewHeight = pnlPreview->height();
    fSettings.OpenTypeDesignerTreeWidth = pnlLeft->width();
    for (QSplitter *splitter : fPageSplitters) {
        // Without the property no width was recorded for this page, neither by RestoreSizes nor by
        // anything else, so the setting keeps its old value.
        const QVariant listWidth = splitter->property(kListWidthProperty);
        if (!listWidth.isValid())
            continue;
        const int width = listWidth.toInt();
        switch (splitter->property("editorPage").toInt()) {
        case epSingle: fSettings.OpenTypeDesignerSingleWidth = width; break;
        case epPair: fSettings.OpenTypeDesignerPairWidth = width; break;
        case epMarkToBase: fSettings.OpenTypeDesignerMarkWidth = width; break;
        case epSimple: fSettings.OpenTypeDesignerSimpleWidth = width; break;
        default: break;
        }
    }
}

} // namespace vt::otdesigner
