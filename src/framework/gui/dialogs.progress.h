// TProgressDialog: the modal dialog that shows a TProgressThreadEx at work. It
// starts the worker when it is shown, forwards the worker's progress to the
// application progress (and so to every progress view), lets the user cancel,
// and keeps a failed operation's message on screen with a Close button.
// ExecuteProgressDialog runs it and turns the worker's end state into a
// TActionStatus.
#pragma once

#include "framework/gui.applicationprogress.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/Forms.KVBase.h"
#include "framework/localization/LanguageManager.h"
#include "framework/threading.progress.types.h"
#include "framework/threading.progressthread.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace vt {

// Texts of long operations, registered by this unit and used across the program.
extern const TSnippetRec SCancelling; // "GlobalText.Cancelling"
extern const TSnippetRec SLoadingData;
extern const TSnippetRec SDone;
extern const TSnippetRec SOperationFailed;
extern const TSnippetRec SError;
extern const TSnippetRec SExport;
extern const TSnippetRec SNext;
extern const TSnippetRec SFinish;
extern const TSnippetRec SUndo;
extern const TSnippetRec SRedo;
extern const TNumberSnippetRec SUndoNumber;
extern const TNumberSnippetRec SRedoNumber;
extern const TNumberSnippetRec SGlyphsNumber;
extern const TNumberSnippetRec SItemsSelected;
extern const TSnippetRec SImportFromImage;
extern const TSnippetRec SGeneratingMetrics;
extern const TSnippetRec SGeneratingKerning;
extern const TSnippetRec SPreviewBasedOn;
extern const TSnippetRec SValidationProgress;
extern const TSnippetRec SValidationNoProblems;
extern const TSnippetRec SValidationNotValidated;
extern const TSnippetRec SAnalyzingProgress;

// The unit's initialization: registers the snippets above.
void RegisterProgressSnippets();

// The bar's colour tells its state: normal, paused (yellow) or failed (red);
// its property "progressState" holds the state's value.
void SetProgressBarState(QProgressBar *aBar, TApplicationProgressState aState);

class TProgressDialog : public TKVBaseForm, public IApplicationProcessListener {
    Q_OBJECT
public:
    TProgressDialog(QWidget *aOwner, TProgressThreadEx *aThread, TApplicationProgress *aApplicationProgress);
    ~TProgressDialog() override;

    QLabel *lblAction() const { return fLabel; }
    QProgressBar *ProgressBar1() const { return fProgressBar; }
    QPushButton *btnCancel() const { return fButton; }

    // IApplicationProcessListener
    void ProgressBegun(TApplicationProgress *aSender) override;
    void ProgressEnded(TApplicationProgress *aSender) override;
    void ProgressChanged(TApplicationProgress *aSender, const QString &aAction, int aPercentage) override;
    void ProgressStateChanged(TApplicationProgress *aSender, TApplicationProgressState aState) override;

    void done(int aResult) override;
    void reject() override; // Escape: the Cancel button

protected:
    void showEvent(QShowEvent *aEvent) override;
    void closeEvent(QCloseEvent *aEvent) override;

private:
    void ThreadProgress(const QString &aTitle, int aPercentage);
    void ThreadFinished(TProgressThreadState aState, const QString &aText);
    void ButtonClicked();
    bool CanClose(int aResult) const;

    QLabel *fLabel = nullptr;
    QProgressBar *fProgressBar = nullptr;
    QPushButton *fButton = nullptr;
    int fButtonResult = 0; // mrClose once the button closes the dialog
    bool fButtonClicked = false;
    bool fThreadEnded = false;
    bool fStarted = false;
    TApplicationProgress *fApplicationProgress = nullptr;
    TProgressThreadEx *fThread = nullptr;
    bool fInProgress = false;
};

// Shows the dialog modally for a thread created paused by the caller (who
// frees it afterwards) and returns its end as a status: completed -> Success,
// aborted -> Abort, error -> Failed (the text stays in the thread), busy -> Init.
void ExecuteProgressDialog(QWidget *aOwner, TProgressThreadEx *aThread, const QString &aCaption,
                           TActionStatus &aStatus);

} // namespace vt
