/*
 * Runs a worker thread behind a modal dialog and holds texts for long operations. The first show
 * hooks callbacks to the thread and starts it. Progress goes from the thread to the application
 * progress, and the dialog, registered there as a listener, puts what it is told into its label
 * and bar. The worker's end closes the dialog, except after an error, when the user does.
 * CanClose() guards closing, so the flags it reads must be set before done() is called.
 * ExecuteProgressDialog takes the outcome from the thread, not from the dialog's result.
 */
#include "framework/gui/dialogs.progress.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt {

// The extern declarations in the header give these constants external linkage; a const at
// namespace scope would otherwise be private to this unit and other units could not link to it.
const TSnippetRec SCancelling {QStringLiteral("GlobalText.Cancelling"), QStringLiteral("Cancelling...")};
const TSnippetRec SLoadingData {QStringLiteral("GlobalText.LoadingData"), QStringLiteral("Loading data")};
const TSnippetRec SDone {QStringLiteral("GlobalText.Done"), QStringLiteral("Done")};
const TSnippetRec SOperationFailed {QStringLiteral("GlobalText.OperationFailed"), QStringLiteral("Operation failed.")};
const TSnippetRec SError {QStringLiteral("GlobalText.Error"), QStringLiteral("An error occured")};
const TSnippetRec SExport {QStringLiteral("GlobalText.Export"), QStringLiteral("Export")};
// In Qt buttons and menus the ampersand marks the shortcut letter, here N, and is not shown
// itself.
const TSnippetRec SNext {QStringLiteral("GlobalText.Next"), QStringLiteral("&Next")};
const TSnippetRec SFinish {QStringLiteral("GlobalText.Finish"), QStringLiteral("&Finish")};
const TSnippetRec SUndo {QStringLiteral("GlobalText.Undo"), QStringLiteral("&Undo")};
const TSnippetRec SRedo {QStringLiteral("GlobalText.Redo"), QStringLiteral("&Redo")};
// Number snippets carry a singular and a plural pattern after the key, in that order, each with %d
// for the count.
const TNumberSnippetRec SUndoNumber {QStringLiteral("GlobalText.UndoNumber"), QStringLiteral("Undo %d action"),
                                     QStringLiteral("Undo %d actions")};
const TNumberSnippetRec SRedoNumber {QStringLiteral("GlobalText.RedoNumber"), QStringLiteral("Redo %d action"),
                                     QStringLiteral("Redo %d actions")};
const TNumberSnippetRec SGlyphsNumber {QStringLiteral("GlobalText.GlyphsNumber"), QStringLiteral("%d glyph"),
                                       QStringLiteral("%d glyphs")};
const TNumberSnippetRec SItemsSelected {QStringLiteral("GlobalText.ItemsSelected"), QStringLiteral("%d item selected"),
                                        QStringLiteral("%d items selected")};
const TSnippetRec SImportFromImage {QStringLiteral("Import.FromImage"), QStringLiteral("Import from image")};
const TSnippetRec SGeneratingMetrics {QStringLiteral("Metrics.GeneratingMetrics"), QStringLiteral("Generating metrics")};
const TSnippetRec SGeneratingKerning {QStringLiteral("Metrics.GeneratingKerning"), QStringLiteral("Generating kerning")};
const TSnippetRec SPreviewBasedOn {QStringLiteral("Metrics.PreviewBasedOn"),
                                   QStringLiteral("Preview based on glyph spacing factor: %d")};
// The first %d is the glyph's index and the second the number of glyphs. Plain %d marks carry no
// position, so a changed text has to keep this order.
const TSnippetRec SValidationProgress {QStringLiteral("Validation.Progress"),
                                       QStringLiteral("Validating glyph with index %d out of %d glyphs")};
const TSnippetRec SValidationNoProblems {QStringLiteral("Validation.NoProblems"), QStringLiteral("No problems detected.")};
const TSnippetRec SValidationNotValidated {QStringLiteral("Validation.NotValidated"),
                                           QStringLiteral("Click Auto or Refresh.")};
const TSnippetRec SAnalyzingProgress {QStringLiteral("Metrics.AnalyzingProgress"),
                                      QStringLiteral("Analyzing character: %s")};

// A new constant has to be added to one of these lists as well, because defining it does not
// register it. The two loops exist because plain and number snippets are different types with
// their own register functions.
void RegisterProgressSnippets()
{
    for (const TSnippetRec *snippet :
         {&SCancelling, &SLoadingData, &SDone, &SOperationFailed, &SError, &SExport, &SNext, &SFinish, &SUndo, &SRedo,
          &SImportFromImage, &SGeneratingMetrics, &SGeneratingKerning, &SPreviewBasedOn, &SValidationProgress,
          &SValidationNoProblems, &SValidationNotValidated, &SAnalyzingProgress})
        RegisterSnippet(*snippet);
    for (const TNumberSnippetRec *snippet : {&SUndoNumber, &SRedoNumber, &SGlyphsNumber, &SItemsSelected})
        RegisterNumberSnippet(*snippet);
}

// The bar's colour tells its state: normal, paused (yellow) or failed (red).
void SetProgressBarState(QProgressBar *aBar, TApplicationProgressState aState)
{
    // Starts from the application's palette for this kind of widget, not from the bar's current
    // one, so going back to normal drops an earlier yellow or red.
    QPalette palette = QApplication::palette(aBar);
    if (aState == TApplicationProgressState::apsPause)
        palette.setColor(QPalette::Highlight, QColor(0xE0, 0xB0, 0x00));
    else if (aState == TApplicationProgressState::apsError)
        palette.setColor(QPalette::Highlight, QColor(0xC8, 0x20, 0x20));
    aBar->setPalette(palette);
    aBar->setProperty("progressState", int(aState));
}

// The window hints leave a title bar without the default close button, so the user leaves through
// the button or Escape. The worker is only stored here; showEvent starts it.
TProgressDialog::TProgressDialog(QWidget *aOwner, TProgressThreadEx *aThread, TApplicationProgress *aApplicationProgress)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , fApplicationProgress(aApplicationProgress)
    , fThread(aThread)
{
    setObjectName(QStringLiteral("ProgressDialog"));
    setWindowTitle(QStringLiteral("Progress"));
    setModal(true);
    resize(428, 158);
    setFont(QApplication::font("QMessageBox"));

    auto *layout = new QVBoxLayout(this);
    auto *topBevel = new QFrame(this);
    topBevel->setObjectName(QStringLiteral("Bevel1"));
    topBevel->setFrameShape(QFrame::HLine);
    fLabel = new QLabel(QStringLiteral("Message"), this);
    fLabel->setObjectName(QStringLiteral("lblAction"));
    fLabel->setWordWrap(true);
    // Plain text keeps action texts and error messages literal, so a "<" in them is not taken as
    // markup.
    fLabel->setTextFormat(Qt::PlainText);
    fProgressBar = new QProgressBar(this);
    fProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
    fProgressBar->setRange(0, 100);
    fProgressBar->setValue(0);
    auto *bottomBevel = new QFrame(this);
    bottomBevel->setObjectName(QStringLiteral("Bevel2"));
    bottomBevel->setFrameShape(QFrame::HLine);
    fButton = new QPushButton(QStringLiteral("Cancel"), this);
    fButton->setObjectName(QStringLiteral("btnCancel"));
    // With autoDefault off, Enter does not press the button, so a stray Enter cannot cancel the
    // operation.
    fButton->setAutoDefault(false);
    layout->addWidget(topBevel);
    layout->addWidget(fLabel);
    layout->addWidget(fProgressBar);
    layout->addWidget(bottomBevel);
    layout->addWidget(fButton, 0, Qt::AlignRight);
    connect(fButton, &QPushButton::clicked, this, [this] { ButtonClicked(); });

    if (fApplicationProgress)
        fApplicationProgress->AddListener(this);
}

// The thread and the application progress can outlive the dialog. The listener entry and both
// callbacks point to this object, so they must be removed before it goes.
TProgressDialog::~TProgressDialog()
{
    if (fApplicationProgress)
        fApplicationProgress->RemoveListener(this);
    if (fThread) {
        fThread->SetOnFinished(nullptr);
        fThread->SetOnProgress(nullptr);
    }
}

void TProgressDialog::showEvent(QShowEvent *aEvent)
{
    TKVBaseForm::showEvent(aEvent);
    // A dialog can get more than one show event, for example when it is hidden and shown again;
    // the worker must be started only once.
    if (fStarted)
        return;
    fStarted = true;
    if (fApplicationProgress) {
        fApplicationProgress->BeginProgress();
        fInProgress = true;
    }
    if (!fThread)
        return;
    // Both callbacks are set before Resume() lets the worker run, so that even a very short
    // operation finds them in place.
    fThread->SetOnProgress([this](TProgressThreadEx *, const QString &aTitle, int aPercentage) {
        ThreadProgress(aTitle, aPercentage);
    });
    fThread->SetOnFinished([this](TProgressThreadEx *, TProgressThreadState aState, const QString &aText) {
        ThreadFinished(aState, aText);
    });
    fThread->Init();
    fThread->Resume();
}

// Does not touch the label or the bar itself: they follow through ProgressChanged, like any other
// listener. Without an application progress the report is dropped.
void TProgressDialog::ThreadProgress(const QString &aTitle, int aPercentage)
{
    if (fApplicationProgress)
        fApplicationProgress->SetProgress(aTitle, aPercentage);
}

void TProgressDialog::ThreadFinished(TProgressThreadState aState, const QString &aText)
{
    // Must come before done(): for a worker that stopped without a click, CanClose(mrCancel) is
    // true only because of this flag.
    fThreadEnded = true;
    switch (aState) {
    case TProgressThreadState::tfCompleted:
        done(mrOk);
        break;
    case TProgressThreadState::tfAbortedByUser:
        done(mrCancel);
        break;
    case TProgressThreadState::tfError:
        // The dialog stays open and shows the error until the user closes it.
        if (fApplicationProgress && fInProgress) {
            // The error text takes the place of the last action and the bar is filled, so the red
            // colour set next covers its whole length. fInProgress stays true, so the progress
            // ends only when the user closes the dialog.
            fApplicationProgress->SetProgress(aText, 100);
            fApplicationProgress->SetProgressState(TApplicationProgressState::apsError);
        }
        fButton->setText(SnippetText(MsgDlgButtonSnippet(TMsgDlgBtn::mbClose)));
        // From here on ButtonClicked() closes the dialog instead of cancelling.
        fButtonResult = mrClose;
        // An earlier click on Cancel may have disabled the button; without this the user could not
        // close the error.
        fButton->setEnabled(true);
        break;
    case TProgressThreadState::tfBusy:
        break;
    }
}

// The button has two roles, told apart by fButtonResult. As Close it ends the dialog at once. As
// Cancel it only asks the worker to stop, and the dialog stays until ThreadFinished() reports the
// end.
void TProgressDialog::ButtonClicked()
{
    if (fButtonResult == mrClose) {
        fButtonClicked = true;
        done(mrClose);
        return;
    }
    fButtonClicked = true;
    // Blocks a second request, and Escape too, since reject() checks whether the button is
    // enabled.
    fButton->setEnabled(false);
    if (fThread) {
        fThread->Abort();
        fThread->Terminate();
    }
    fLabel->setText(SnippetText(SCancelling));
}

// Does not call the base method, which would end the dialog with the worker still running. After
// an error the click closes with mrClose.
void TProgressDialog::reject()
{
    // Escape acts as the button; a close command while the worker runs is refused.
    if (fButton->isEnabled())
        fButton->click();
}

// While the worker runs and nothing was clicked, mrCancel is refused; after a click, or once the
// worker has ended, the same code passes. mrOk always passes.
bool TProgressDialog::CanClose(int aResult) const
{
    // Also once the worker has ended: a worker that aborts on its own must not
    // leave a dialog that can never close.
    return aResult == mrOk || fButtonClicked || fThreadEnded;
}

void TProgressDialog::closeEvent(QCloseEvent *aEvent)
{
    // No new result comes with a close event, so the test uses the one stored so far.
    if (!CanClose(result())) {
        aEvent->ignore();
        return;
    }
    TKVBaseForm::closeEvent(aEvent);
}

// A refused result returns before anything changes, so the progress goes on.
void TProgressDialog::done(int aResult)
{
    if (!CanClose(aResult))
        return;
    if (fInProgress && fApplicationProgress) {
        // Cleared before EndProgress(), so a nested or later call cannot end the same progress
        // twice.
        fInProgress = false;
        fApplicationProgress->EndProgress();
    }
    TKVBaseForm::done(aResult);
}

void TProgressDialog::ProgressBegun(TApplicationProgress *)
{
    SetProgressBarState(fProgressBar, TApplicationProgressState::apsNormal);
    fProgressBar->setValue(0);
    fLabel->clear();
    setCursor(Qt::WaitCursor);
}

// Nothing to reset: when done() ends the progress, it closes the dialog right after.
void TProgressDialog::ProgressEnded(TApplicationProgress *)
{
}

void TProgressDialog::ProgressChanged(TApplicationProgress *, const QString &aAction, int aPercentage)
{
    fLabel->setText(aAction);
    // QProgressBar ignores a value outside its range and would keep the old one. Clamping turns
    // 130 into 100 and -5 into 0.
    fProgressBar->setValue(qBound(0, aPercentage, 100));
}

// The wait cursor belongs to the normal state only; paused or failed, the dialog gets its usual
// cursor back.
void TProgressDialog::ProgressStateChanged(TApplicationProgress *, TApplicationProgressState aState)
{
    SetProgressBarState(fProgressBar, aState);
    if (aState == TApplicationProgressState::apsNormal)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void ExecuteProgressDialog(QWidget *aOwner, TProgressThreadEx *aThread, const QString &aCaption,
                           TActionStatus &aStatus)
{
    {
        // The inner block destroys the dialog, and with it the callbacks, before the thread's
        // state is read below. The thread belongs to the caller and is still there.
        TProgressDialog dialog(aOwner, aThread, TApplicationProgressManager::Instance());
        dialog.AfterConstruction();
        dialog.setWindowTitle(aCaption);
        dialog.exec();
    }
    switch (aThread ? aThread->FinishedState() : TProgressThreadState::tfBusy) {
    case TProgressThreadState::tfCompleted: aStatus.Success(); break;
    case TProgressThreadState::tfAbortedByUser: aStatus.Abort(); break;
    case TProgressThreadState::tfError: aStatus.Failed(); break;
    case TProgressThreadState::tfBusy: aStatus.Init(); break;
    }
}

} // namespace vt
