// TDocumentUI: what the document controller and its actions need of the
// user interface — the application settings, questions, messages and opening
// an address in the browser. The GUI implements it with real dialogs; tests
// and the developer tool use TScriptedDocumentUI, which answers from a queue
// and keeps every text it was shown. Dialogs that the controller needs later
// are added here as further virtual members, each with a scripted answer.
#pragma once

#include "document/AppSettings.h"
#include "document/RasterTraceOptions.h"
#include "framework/localization/LanguageManager.h"
#include "framework/threading.progress.types.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.records.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vt {

class TBaseLayer;
class TFontContainer;
class TProgressThreadEx;
class TSelectedGlyphList;
class TProjectHolder;
class TTagSettings;
class TUniVarSequences;

// --- Opening, saving, exporting, testing and the controller's dialogs ---
// What the font-information dialog gives back after OK: the kept tables the
// user chose to remove (still in the font) and the glyph to select (-1: none).
struct TFontPropertiesResult {
    QList<TTag> fDeletedTableTags;
    int fSelectGlyphIndex = -1;
};
// What the web-font test page is made from (the demo generator writes the
// page beside the font and opens it in the browser).
struct TWebFontDemoRequest {
    QString fFolder;
    QString fFileName; // "VX" n ".woff", without folder
    QString fDisplayName;
    bool fColorFont = false;
    QStringList fFeatureTags;
    QString fInstances; // script object literals
    QString fAxes;
    bool fIsSymbol = false;
    int fWOFFVersions = 0;
};
// --- end of the block ---

// --- Glyph and selection commands ---
// An open-file dialog: filter "Name|patterns|Name|patterns|...", the entry
// preselected (1-based), the folder it starts in, whether the main window
// owns it and whether the file must exist.
struct TOpenFileRequest {
    QString fTitle;
    QString fFilter;
    int fFilterIndex = 1;
    QString fInitialDir;
    bool fOwned = false;
    bool fMustExist = false;
};
// The automatic metrics wizard's result: the method (TAutoMetricsOption),
// whether its glyph range choice is its first entry (the whole font), the
// layer target and the values entered.
struct TAutoMetricsChoice {
    TAutoMetricsOption fMethod = amoOpticalMetrics;
    bool fFirstRangeEntry = true;
    TSelectionTarget fTarget = stAllLayers;
    TAutoMetricsData fData;
};
// The insert-glyphs dialog's result: operation 0 inserts the glyph
// definitions, 1 the number of new glyphs, at the target.
struct TInsertGlyphsChoice {
    int fOperation = 0;
    TInsertGlyphTarget fTarget = igtLast;
    QStringList fGlyphNames;
    int fCount = 1;
};
// What the member selection dialog shows: the layer, the project's
// open-contour mode, its style, the glyphs it hides and whether the main
// window owns it.
struct TGlyphMemberRequest {
    const TBaseLayer *fLayer = nullptr;
    int fOpenContours = 0;
    TGlyphMemberFormStyle fStyle = gmfsCompositeMemberMultiple;
    QList<int> fHiddenGlyphs;
    bool fOwned = false;
};
// --- end of the glyph and selection commands ---

class TDocumentUI {
public:
    virtual ~TDocumentUI();

    TAppSettings &Settings() { return fSettings; }
    const TAppSettings &Settings() const { return fSettings; }

    // A modal question with the given buttons; answers the button chosen.
    virtual TMsgDlgBtn Ask(const QString &aText, TMsgDlgButtons aButtons) = 0;
    // A modal message with an OK button.
    virtual void ShowMessage(const QString &aText) = 0;
    virtual void OpenUrl(const QString &aAddress) = 0;

    // --- Opening, saving, exporting, testing and the controller's dialogs ---
    // The modal progress dialog over a worker created paused: starts it,
    // waits serving its synchronized calls, and sets the status from how it
    // ended (completed: arSucceeded, aborted: arCancelled, error: arFailed
    // after showing the worker's text as the dialog does). aOwned: owned by
    // the main window.
    virtual void RunProgress(TProgressThreadEx &aThread, const QString &aCaption, bool aOwned, TActionStatus &aStatus);
    // A modal error message with an OK button.
    virtual void ShowError(const QString &aText) { ShowMessage(aText); }
    // The font test window for a font the system has for the moment; returns
    // when it closes.
    virtual void ShowFontTest(const QString & /*aCaption*/, const QString & /*aFontName*/, bool /*aColorWarning*/) {}
    // Writes and opens the web-font test page.
    virtual void ShowWebFontDemo(const TWebFontDemoRequest & /*aRequest*/) {}
    virtual void ShowFontInstallWizard(TProjectHolder & /*aProject*/) {}
    // The dialogs: true after OK, with their results filled in.
    virtual bool ShowFontProperties(TFontContainer & /*aFont*/, const QString & /*aFileName*/,
                                    TFontPropertiesResult & /*aResult*/)
    {
        return false;
    }
    virtual bool EditTags(TTagSettings & /*aTags*/) { return false; }
    virtual bool EditUVS(TFontContainer & /*aFont*/, TUniVarSequences & /*aSequences*/) { return false; }
    // Prints a text document (the font properties) in a monospace family.
    virtual void PrintText(const QString & /*aTitle*/, const QString & /*aText*/) {}
    // --- end of the block ---
    // Outline import: the "Import Raster Image" dialog for a file, seeded
    // with aOptions; false when the user cancels (so does a user interface
    // without the dialog).
    virtual bool ImportRasterImage(const QString &aFileName, TRasterTraceOptions &aOptions);

    // --- Glyph and selection commands ---
    // The open-file dialog; true with the chosen file after OK.
    virtual bool OpenFile(const TOpenFileRequest & /*aRequest*/, QString & /*aFileName*/) { return false; }
    // The glyph-name dialog over the selection; after OK the glyphs to rename
    // and their new names, in the same order.
    virtual bool EditGlyphNames(TFontContainer & /*aFont*/, const TSelectedGlyphList & /*aSelection*/,
                                bool /*aFreeEdit*/, QList<int> & /*aGlyphs*/, QStringList & /*aNames*/)
    {
        return false;
    }
    virtual bool ShowAutoMetrics(TFontContainer & /*aFont*/, TAutoMetricsChoice & /*aChoice*/) { return false; }
    // The "used by" list; after OK the glyph to select.
    virtual bool ShowUsedBy(TFontContainer & /*aFont*/, const QList<int> & /*aGlyphs*/, int & /*aNewSelectedGlyph*/)
    {
        return false;
    }
    // The insert-characters dialog from a start code point; after OK the
    // code points chosen.
    virtual bool ShowAddCharacters(TFontContainer & /*aFont*/, int /*aCodepoint*/, QList<int> & /*aCodepoints*/)
    {
        return false;
    }
    virtual bool ShowInsertGlyphs(TFontContainer & /*aFont*/, TInsertGlyphsChoice & /*aChoice*/) { return false; }
    // The composite formula dialog, seeded with the text.
    virtual bool EditFormula(QString & /*aFormula*/) { return false; }
    // The member selection dialog; after OK the glyphs chosen.
    virtual bool SelectGlyphMembers(TFontContainer & /*aFont*/, const TGlyphMemberRequest & /*aRequest*/,
                                    QList<int> & /*aGlyphs*/)
    {
        return false;
    }
    // --- end of the glyph and selection commands ---

private:
    TAppSettings fSettings;
};

class TScriptedDocumentUI : public TDocumentUI {
public:
    // Answers are used in order. With none left a question is answered with
    // the first of No, Cancel and OK that it offers, else its first button:
    // a script that did not expect the question never confirms anything.
    void QueueAnswer(TMsgDlgBtn aAnswer) { fAnswers.append(aAnswer); }
    int PendingAnswers() const { return int(fAnswers.size()); }
    // Every question and message text, in order.
    const QStringList &Messages() const { return fMessages; }
    const QStringList &OpenedUrls() const { return fOpenedUrls; }

    TMsgDlgBtn Ask(const QString &aText, TMsgDlgButtons aButtons) override;
    void ShowMessage(const QString &aText) override;
    void OpenUrl(const QString &aAddress) override;

    // --- Opening, saving, exporting, testing and the controller's dialogs ---
    // Each dialog is answered by its handler; without one it is cancelled.
    // The test window and the web page are recorded as they are shown.
    void ShowFontTest(const QString &aCaption, const QString &aFontName, bool aColorWarning) override;
    void ShowWebFontDemo(const TWebFontDemoRequest &aRequest) override;
    void ShowFontInstallWizard(TProjectHolder &aProject) override;
    bool ShowFontProperties(TFontContainer &aFont, const QString &aFileName, TFontPropertiesResult &aResult) override;
    bool EditTags(TTagSettings &aTags) override;
    bool EditUVS(TFontContainer &aFont, TUniVarSequences &aSequences) override;
    void PrintText(const QString &aTitle, const QString &aText) override;

    struct TFontTestShown {
        QString fCaption;
        QString fFontName;
        bool fColorWarning = false;
    };
    std::function<void(const TFontTestShown &)> OnFontTest;
    std::function<bool(TFontPropertiesResult &)> OnFontProperties;
    std::function<bool(TTagSettings &)> OnEditTags;
    std::function<bool(TFontContainer &, TUniVarSequences &)> OnEditUVS;
    QList<TFontTestShown> FontTests;
    QList<TWebFontDemoRequest> WebFontDemos;
    int InstallWizards = 0;
    QStringList PrintJobTitles;
    QStringList PrintedTexts;
    // --- end of the block ---
    // Records "Import Raster Image"; confirmed only by a queued mbOK.
    bool ImportRasterImage(const QString &aFileName, TRasterTraceOptions &aOptions) override;

    // --- Glyph and selection commands ---
    // Each dialog is answered by its handler; without one it is cancelled.
    // Every open-file request is recorded.
    bool OpenFile(const TOpenFileRequest &aRequest, QString &aFileName) override;
    bool EditGlyphNames(TFontContainer &aFont, const TSelectedGlyphList &aSelection, bool aFreeEdit,
                        QList<int> &aGlyphs, QStringList &aNames) override;
    std::function<bool(const TOpenFileRequest &, QString &)> OnOpenFile;
    bool ShowAutoMetrics(TFontContainer &aFont, TAutoMetricsChoice &aChoice) override;
    bool ShowUsedBy(TFontContainer &aFont, const QList<int> &aGlyphs, int &aNewSelectedGlyph) override;
    bool ShowAddCharacters(TFontContainer &aFont, int aCodepoint, QList<int> &aCodepoints) override;
    bool ShowInsertGlyphs(TFontContainer &aFont, TInsertGlyphsChoice &aChoice) override;
    bool EditFormula(QString &aFormula) override;
    bool SelectGlyphMembers(TFontContainer &aFont, const TGlyphMemberRequest &aRequest, QList<int> &aGlyphs) override;
    std::function<bool(bool aFreeEdit, QList<int> &, QStringList &)> OnEditGlyphNames;
    std::function<bool(TAutoMetricsChoice &)> OnAutoMetrics;
    std::function<bool(const QList<int> &, int &)> OnUsedBy;
    std::function<bool(int aCodepoint, QList<int> &)> OnAddCharacters;
    std::function<bool(TInsertGlyphsChoice &)> OnInsertGlyphs;
    std::function<bool(QString &)> OnEditFormula;
    std::function<bool(const TGlyphMemberRequest &, QList<int> &)> OnSelectGlyphMembers;
    QList<TOpenFileRequest> OpenFileRequests;
    QList<TGlyphMemberRequest> GlyphMemberRequests;
    // --- end of the glyph and selection commands ---

private:
    QList<TMsgDlgBtn> fAnswers;
    QStringList fMessages;
    QStringList fOpenedUrls;
};

} // namespace vt
