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

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPagedPaintDevice;

namespace vt {

class TAnchorClass;
class TBaseLayerInstance;
class TBaseLayer;
class TFontContainer;
class TFontMaster;
class TGlyphContainer;
class TOpenTypeFeatureSet;
class TProgressThreadEx;
class TProjectHolder;
class TSelectedGlyphList;
class TTrueTypeFontManager;
class TTagSettings;
class TUniVarSequences;

// --- Opening, saving, exporting, testing and the controller's dialogs ---
// What the font-information dialog gives back after OK: the kept tables the
// user chose to remove (still in the font) and the glyph to select (-1: none).
struct TFontPropertiesResult {
    QList<TTag> fDeletedTableTags;
    int fSelectGlyphIndex = -1;
};
// What the web-font test page was made from; the controller writes the page
// beside the font and hands this to the user interface to open it.
struct TWebFontDemoRequest {
    QString fPage; // the page written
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
// What the print-font dialog gives back: the first entry of its choice
// prints the glyph overview (of the selection when fPrintSelection), the
// second the font's properties.
enum class TPrintFontContent { pfcOverview, pfcProperties };
struct TPrintFontChoice {
    TPrintFontContent fContent = TPrintFontContent::pfcOverview;
    bool fPrintSelection = false;
};
// The print-glyph dialog's options; fPrintSelection prints only the selected
// elements, fPrintGrid the editor's grid and fPrintBearings the side bearing
// lines under the outline.
struct TPrintGlyphOptions {
    bool fFill = true;
    bool fShowNodes = false;
    bool fPrintSelection = false;
    bool fPrintGrid = false;
    bool fPrintBearings = false;
};
// --- end of the block ---
// --- Clipboard ---
// The choices of the Paste Special dialog, seeded with those of a plain paste.
struct TPasteSpecialOptions {
    TPasteDestination fDestination = pdSelection;
    TGlyphPropertyFlags fGlyphPropertyFlags;
    TMetricsPropertyFlags fMetricsPropertyFlags;
    TCharacterPropertyFlag fCharacterPropertyFlag = cpfNone;
};
// --- end of the clipboard block ---

// --- Colour, anchor and feature-set commands ---
// A save-file dialog (it asks before overwriting and wants an existing
// folder): its title, filter ("Name|*.ext|..."), starting folder, proposed
// file name, default extension and whether the main window owns it.
struct TSaveFileRequest {
    QString fTitle;
    QString fFilter;
    QString fInitialDir;
    QString fFileName;
    QString fDefaultExt;
    bool fOwned = false;
};
// What the add-anchor dialog gives back after OK.
struct TAddAnchorResult {
    TAnchorClass *fAnchorClass = nullptr;
    bool fMark = false;
    int fComponentIndex = 0;
    int fX = 0;
    int fY = 0;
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
// --- Glyph transformer ---
// The transform wizard's result: the transformation program (only the
// worker reads it), whether its glyph range choice is its second entry (the
// selected glyphs only) and the layer target.
struct TTransformChoice {
    QString fProgram;
    bool fSecondRangeEntry = false;
    TSelectionTarget fTarget = stAllLayers;
};
// --- end of the glyph transformer ---

// --- The main window's file commands ---
// The "New Font" dialog's choices after OK.
struct TNewFontChoice {
    bool fQuadratic = true;
    bool fIncludeOutlines = true;
    TFontSubfamilyStyle fSubfamily = fsfsRegular;
    QString fFamilyName;
};
// A font chosen in the installed-fonts dialog: its file and its number in a
// collection (-1: the whole file).
struct TInstalledFontChoice {
    QString fFileName;
    int fFontNumber = -1;
};
// --- end of the main window's file commands ---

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
    // The modal progress dialog over a worker created paused: prepares it
    // (Init, on this thread), starts it, waits serving its synchronized
    // calls, and sets the status from how it ended (completed: arSucceeded,
    // aborted: arCancelled, error: arFailed after showing the worker's text
    // as the dialog does). aOwned: owned by the main window.
    virtual void RunProgress(TProgressThreadEx &aThread, const QString &aCaption, bool aOwned, TActionStatus &aStatus);
    // A modal error message with an OK button.
    virtual void ShowError(const QString &aText) { ShowMessage(aText); }
    // The font test window for a font the system has for the moment; returns
    // when it closes.
    virtual void ShowFontTest(const QString & /*aCaption*/, const QString & /*aFontName*/, bool /*aColorWarning*/) {}
    // Opens the web-font test page in the browser.
    virtual void ShowWebFontDemo(const TWebFontDemoRequest &aRequest);
    virtual void ShowFontInstallWizard(TProjectHolder & /*aProject*/) {}
    // The dialogs: true after OK, with their results filled in.
    virtual bool ShowFontProperties(TFontContainer & /*aFont*/, const QString & /*aFileName*/,
                                    TFontPropertiesResult & /*aResult*/)
    {
        return false;
    }
    virtual bool EditTags(TTagSettings & /*aTags*/) { return false; }
    virtual bool EditUVS(TFontContainer & /*aFont*/, TUniVarSequences & /*aSequences*/) { return false; }
    // The font validation wizard over the document; returns when it closes.
    virtual void ShowValidationWizard(TTrueTypeFontManager & /*aManager*/, const QString & /*aFileName*/) {}
    // The print dialogs: true after OK. aCanPrintSelection: the dialog may
    // offer printing the selection only.
    virtual bool ShowPrintFont(bool /*aCanPrintSelection*/, TPrintFontChoice & /*aChoice*/) { return false; }
    virtual bool ShowPrintGlyph(bool /*aCanPrintSelection*/, TPrintGlyphOptions & /*aOptions*/) { return false; }
    // The glyph overview, printed by its worker under the dialog that can
    // abort it.
    virtual void PrintFontOverview(bool /*aPrintSelection*/, TFontContainer & /*aFont*/,
                                   const TSelectedGlyphList & /*aSelection*/, const QString & /*aFileName*/)
    {
    }
    // The printer for one job, set to aDotsPerInch (0: its own resolution)
    // and titled aJobTitle; nil when there is none (nothing is printed). The
    // job begins when a painter begins on it and ends with that painter;
    // EndPrint follows in every case.
    virtual QPagedPaintDevice *BeginPrint(const QString & /*aJobTitle*/, int /*aDotsPerInch*/) { return nullptr; }
    virtual void EndPrint() {}
    // --- end of the block ---
    // Outline import: the "Import Raster Image" dialog for a file, seeded
    // with aOptions; false when the user cancels (so does a user interface
    // without the dialog). After OK aOptions holds the dialog's choices, its
    // resize the factor it traces at, and aImage the picture the user ended
    // with: the file's, or one loaded, dropped or pasted in the dialog.
    virtual bool ImportRasterImage(const QString &aFileName, TRasterTraceOptions &aOptions, QImage &aImage);
    // --- Clipboard ---
    // Paste Special for glyphs of a variable font or not; true after OK with
    // the choices in aOptions.
    virtual bool ShowPasteSpecial(bool /*aVariable*/, TPasteSpecialOptions & /*aOptions*/) { return false; }
    // --- end of the clipboard block ---

    // --- Colour, anchor and feature-set commands ---
    // The save-file dialog; true with the chosen file after OK.
    virtual bool SaveFile(const TSaveFileRequest & /*aRequest*/, QString & /*aFileName*/) { return false; }
    // The wide warning with a "Don't show this warning again" check box,
    // owned by the main window; aDontShowAgain is what the box held at the
    // end.
    virtual TMsgDlgBtn ShowWideWarning(const QString &aCaption, const QString &aMessage, TMsgDlgButtons aButtons,
                                       bool &aDontShowAgain);
    // The member selection (style gmfsColorSelection) for the layer shown:
    // the chosen glyph indexes in aGlyphs.
    virtual bool SelectColorGlyphMembers(TFontContainer & /*aFont*/, TBaseLayerInstance & /*aLayer*/,
                                         QList<int> & /*aGlyphs*/)
    {
        return false;
    }
    // The add-anchor dialog for a glyph at a position in a master.
    virtual bool AddAnchor(TOpenTypeFeatureSet & /*aFeatureSet*/, TGlyphContainer & /*aGlyph*/, int /*aX*/,
                           int /*aY*/, TFontMaster & /*aMaster*/, TAddAnchorResult & /*aResult*/)
    {
        return false;
    }
    // The edit-anchor dialog for the coordinates.
    virtual bool EditAnchor(int & /*aX*/, int & /*aY*/) { return false; }
    // The OpenType designer and the anchor manager on a copy of the font's
    // feature set; true after OK, once the dialog has finished its edits.
    virtual bool ShowOpenTypeDesigner(TTrueTypeFontManager & /*aManager*/, TOpenTypeFeatureSet & /*aFeatureSet*/,
                                      bool /*aStartAutoKern*/)
    {
        return false;
    }
    virtual bool ShowAnchorManager(TOpenTypeFeatureSet & /*aFeatureSet*/) { return false; }
    // --- end of the block ---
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
    // --- Glyph transformer ---
    // The transform wizard for that many selected glyphs of the font; true
    // after OK with the choices.
    virtual bool ShowTransform(int /*aSelectedCount*/, TFontContainer & /*aFont*/, TTransformChoice & /*aChoice*/)
    {
        return false;
    }
    // --- end of the glyph transformer ---
    // --- The main window's file commands ---
    // The open-file dialog with several files allowed; true with the chosen
    // files, in the dialog's order, after OK.
    virtual bool OpenFiles(const TOpenFileRequest & /*aRequest*/, QStringList & /*aFileNames*/) { return false; }
    // The folder dialog, starting in aFolder; true with an existing folder.
    virtual bool SelectFolder(const QString & /*aCaption*/, QString & /*aFolder*/) { return false; }
    virtual bool ShowNewFont(TNewFontChoice & /*aChoice*/) { return false; }
    virtual bool ShowInstalledFonts(QList<TInstalledFontChoice> & /*aFonts*/) { return false; }
    // The export settings of the document's project; aStyle 0 shows the
    // desktop page, 1 the web page, 2 every page. True after OK, with the
    // settings stored in the project.
    virtual bool ShowExportSettings(TTrueTypeFontManager & /*aManager*/, int /*aStyle*/) { return false; }
    // --- end of the main window's file commands ---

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
    void ShowValidationWizard(TTrueTypeFontManager &aManager, const QString &aFileName) override;
    bool ShowPrintFont(bool aCanPrintSelection, TPrintFontChoice &aChoice) override;
    bool ShowPrintGlyph(bool aCanPrintSelection, TPrintGlyphOptions &aOptions) override;
    void PrintFontOverview(bool aPrintSelection, TFontContainer &aFont, const TSelectedGlyphList &aSelection,
                           const QString &aFileName) override;
    // A PDF writer on PrinterFile; none while it is empty.
    QPagedPaintDevice *BeginPrint(const QString &aJobTitle, int aDotsPerInch) override;
    void EndPrint() override;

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
    std::function<bool(bool, TPrintFontChoice &)> OnPrintFont;
    std::function<bool(bool, TPrintGlyphOptions &)> OnPrintGlyph;
    QStringList ValidationWizards;
    struct TOverviewPrinted {
        bool fPrintSelection = false;
        int fSelectedCount = 0;
        QString fFileName;
    };
    QList<TOverviewPrinted> OverviewsPrinted;
    QString PrinterFile;
    QStringList PrintJobTitles;
    QList<int> PrintResolutions;
    int EndedPrintJobs = 0;
    // --- end of the block ---
    // Records "Import Raster Image"; confirmed only by a queued mbOK, with
    // the file's picture.
    bool ImportRasterImage(const QString &aFileName, TRasterTraceOptions &aOptions, QImage &aImage) override;
    // --- Clipboard ---
    // Paste Special is answered by its handler; without one it is cancelled.
    bool ShowPasteSpecial(bool aVariable, TPasteSpecialOptions &aOptions) override;
    std::function<bool(bool, TPasteSpecialOptions &)> OnPasteSpecial;
    // --- end of the clipboard block ---

    // --- Colour, anchor and feature-set commands ---
    // The save dialog keeps every request and is answered by its handler.
    // The wide warning records its caption and message, answers like Ask
    // and leaves the check box as WideWarningDontShowAgain. The other
    // dialogs are answered by their handlers (none: cancelled).
    bool SaveFile(const TSaveFileRequest &aRequest, QString &aFileName) override;
    TMsgDlgBtn ShowWideWarning(const QString &aCaption, const QString &aMessage, TMsgDlgButtons aButtons,
                               bool &aDontShowAgain) override;
    bool SelectColorGlyphMembers(TFontContainer &aFont, TBaseLayerInstance &aLayer, QList<int> &aGlyphs) override;
    bool AddAnchor(TOpenTypeFeatureSet &aFeatureSet, TGlyphContainer &aGlyph, int aX, int aY, TFontMaster &aMaster,
                   TAddAnchorResult &aResult) override;
    bool EditAnchor(int &aX, int &aY) override;
    bool ShowOpenTypeDesigner(TTrueTypeFontManager &aManager, TOpenTypeFeatureSet &aFeatureSet,
                              bool aStartAutoKern) override;
    bool ShowAnchorManager(TOpenTypeFeatureSet &aFeatureSet) override;

    std::function<bool(const TSaveFileRequest &, QString &)> OnSaveFile;
    QList<TSaveFileRequest> SaveFileRequests;
    bool WideWarningDontShowAgain = false;
    std::function<bool(QList<int> &)> OnSelectColorGlyphMembers;
    std::function<bool(TGlyphContainer &, TAddAnchorResult &)> OnAddAnchor;
    std::function<bool(int &, int &)> OnEditAnchor;
    std::function<bool(TOpenTypeFeatureSet &, bool)> OnOpenTypeDesigner;
    std::function<bool(TOpenTypeFeatureSet &)> OnAnchorManager;
    // --- end of the block ---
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
    // --- Glyph transformer ---
    // The wizard takes the queued choices in order (none left: cancelled)
    // and records the selected-glyph count it was shown with.
    void QueueTransformChoice(const TTransformChoice &aChoice) { fTransformChoices.append(aChoice); }
    bool ShowTransform(int aSelectedCount, TFontContainer &, TTransformChoice &aChoice) override
    {
        TransformSelectedCounts.append(aSelectedCount);
        if (fTransformChoices.isEmpty())
            return false;
        aChoice = fTransformChoices.takeFirst();
        return true;
    }
    QList<int> TransformSelectedCounts;
    // --- end of the glyph transformer ---
    // --- The main window's file commands ---
    // Each dialog is answered by its handler; without one it is cancelled.
    // The export settings dialog records the style it was shown with.
    bool OpenFiles(const TOpenFileRequest &aRequest, QStringList &aFileNames) override
    {
        OpenFileRequests.append(aRequest);
        return OnOpenFiles && OnOpenFiles(aRequest, aFileNames);
    }
    bool SelectFolder(const QString &, QString &aFolder) override { return OnSelectFolder && OnSelectFolder(aFolder); }
    bool ShowNewFont(TNewFontChoice &aChoice) override { return OnNewFont && OnNewFont(aChoice); }
    bool ShowInstalledFonts(QList<TInstalledFontChoice> &aFonts) override
    {
        return OnInstalledFonts && OnInstalledFonts(aFonts);
    }
    bool ShowExportSettings(TTrueTypeFontManager &aManager, int aStyle) override
    {
        ExportSettingsStyles.append(aStyle);
        return OnExportSettings && OnExportSettings(aManager, aStyle);
    }
    std::function<bool(const TOpenFileRequest &, QStringList &)> OnOpenFiles;
    std::function<bool(QString &)> OnSelectFolder;
    std::function<bool(TNewFontChoice &)> OnNewFont;
    std::function<bool(QList<TInstalledFontChoice> &)> OnInstalledFonts;
    std::function<bool(TTrueTypeFontManager &, int)> OnExportSettings;
    QList<int> ExportSettingsStyles;
    // --- end of the main window's file commands ---

private:
    QList<TTransformChoice> fTransformChoices;
    std::shared_ptr<QPagedPaintDevice> fPrinter;
    QList<TMsgDlgBtn> fAnswers;
    QStringList fMessages;
    QStringList fOpenedUrls;
};

} // namespace vt
