/*
 * Connects the document code's requests for user input to the program's dialogs, and feeds the
 * validation panel. Most overrides only add Owner() as the parent window and pass the dialog's
 * answer back; the OpenType designer and the bitmap conversion build and run their forms here, and
 * fall back to the base class when there are no application settings. Printing keeps its printer
 * between BeginPrint and EndPrint. InstallAutomationTools hands the interface to the main window,
 * then replaces the dock's content with a panel whose data is gathered afresh at each refresh.
 */
#include "app/AutomationTools.h"

#include "document/FontContainer.h"
#include "document/RasterTraceOptions.h"
#include "document/TrueTypeFontManager.h"
#include "gui/about/ConvertBitmapToContoursForm.h"
#include "gui/automation/AutoMetricsForm.h"
#include "gui/automation/FrameValidation.h"
#include "gui/automation/TransformForm.h"
#include "gui/automation/ValidationWizardForm.h"
#include "gui/dialogs/GlyphDialogs.h"
#include "gui/dialogs/PrinterChoice.h"
#include "gui/dialogs/ProgramDialogs.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/panels/AnchorDialogs.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"
#include "model/variations/BaseLayerInstance.h"

#include <QDockWidget>
#include <QPrinter>

namespace vt {

void TProgramDocumentUI::ShowValidationWizard(TTrueTypeFontManager &aManager, const QString &aFileName)
{
    // The vt:: is needed: inside the class the plain name finds this method, which hides the free
    // function.
    vt::ShowValidationWizard(Owner(), aManager, aFileName);
}

bool TProgramDocumentUI::ShowAutoMetrics(TFontContainer &aFont, TAutoMetricsChoice &aChoice)
{
    shell::TAppSettings *settings = shell::AppSettings();
    // Without settings the wizard is not shown and the result is false, with the choice left
    // untouched.
    return settings && ShowAutoMetricsWizard(Owner(), aFont, nullptr, *settings, aChoice);
}

bool TProgramDocumentUI::ShowOpenTypeDesigner(TTrueTypeFontManager &aManager, TOpenTypeFeatureSet &aFeatureSet,
                                              bool aStartAutoKern)
{
    shell::TAppSettings *settings = shell::AppSettings();
    // Only one designer may be open at a time. While one is, or without settings, the base class
    // answers; the call is qualified because a plain one would come back to this override.
    if (!settings || otdesigner::TOpenTypeDesignerForm::IsOpen())
        return TWindowDocumentUI::ShowOpenTypeDesigner(aManager, aFeatureSet, aStartAutoKern);
    auto designer = MakeForm<otdesigner::TOpenTypeDesignerForm>(Owner(), aFeatureSet, aManager, *settings);
    // Set before Initialize, so that the form already knows about automatic kerning when it sets
    // itself up.
    designer->SetStartAutoKern(aStartAutoKern);
    designer->Initialize();
    // The dialog is modal. Any result other than Accepted skips Finalize and tells the caller that
    // nothing was accepted.
    if (designer->exec() != QDialog::Accepted)
        return false;
    designer->Finalize();
    return true;
}

bool TProgramDocumentUI::ShowTransform(int aSelectedCount, TFontContainer &aFont, TTransformChoice &aChoice)
{
    return automation::ShowTransformWizard(Owner(), aSelectedCount, aFont, aChoice);
}

bool TProgramDocumentUI::ShowNewFont(TNewFontChoice &aChoice)
{
    return dialogs::ShowNewFont(Owner(), aChoice);
}

bool TProgramDocumentUI::ShowExportSettings(TTrueTypeFontManager &aManager, int aStyle)
{
    return dialogs::ShowExportSettings(Owner(), aManager, aStyle);
}

bool TProgramDocumentUI::ShowAddCharacters(TFontContainer &aFont, int aCodepoint, QList<int> &aCodepoints)
{
    return dialogs::ShowAddCharacters(Owner(), aFont, aCodepoint, aCodepoints);
}

bool TProgramDocumentUI::AddAnchor(TOpenTypeFeatureSet &aFeatureSet, TGlyphContainer &aGlyph, int aX, int aY,
                                   TFontMaster &aMaster, TAddAnchorResult &aResult)
{
    return ShowAddAnchorDialog(Owner(), aFeatureSet, aGlyph, aX, aY, aMaster, aResult);
}

bool TProgramDocumentUI::EditAnchor(int &aX, int &aY)
{
    return ShowEditAnchorDialog(Owner(), aX, aY);
}

bool TProgramDocumentUI::ShowAnchorManager(TOpenTypeFeatureSet &aFeatureSet)
{
    return ShowAnchorManagerDialog(Owner(), aFeatureSet);
}

bool TProgramDocumentUI::ImportRasterImage(const QString &aFileName, TRasterTraceOptions &aOptions, QImage &aImage)
{
    shell::TAppSettings *settings = shell::AppSettings();
    // The conversion form takes the settings by reference, so without them the base class handles
    // the import.
    if (!settings)
        return TWindowDocumentUI::ImportRasterImage(aFileName, aOptions, aImage);
    auto form = MakeForm<TConvertBitmapToContoursForm>(Owner(), *settings);
    form->SetFilename(aFileName);
    form->Initialize();
    // On cancel both aOptions and aImage keep the values the caller gave them.
    if (form->exec() != QDialog::Accepted)
        return false;
    // Finalize comes before the options and the image are read, and both are read while the form
    // still exists.
    form->Finalize();
    form->GetOptions(aOptions);
    aImage = form->SourceImage();
    return true;
}

void TProgramDocumentUI::ShowFontTest(const QString &aCaption, const QString &aFontName, bool aColorWarning)
{
    dialogs::ShowFontTest(Owner(), aCaption, aFontName, aColorWarning);
}

void TProgramDocumentUI::ShowFontInstallWizard(TProjectHolder &aProject)
{
    dialogs::ShowFontInstallWizard(Owner(), aProject);
}

bool TProgramDocumentUI::ShowInstalledFonts(QList<TInstalledFontChoice> &aFonts)
{
    return dialogs::ShowInstalledFonts(Owner(), aFonts);
}

bool TProgramDocumentUI::ShowPrintFont(bool aCanPrintSelection, TPrintFontChoice &aChoice)
{
    return dialogs::ShowPrintFont(Owner(), aCanPrintSelection, aChoice);
}

bool TProgramDocumentUI::ShowPrintGlyph(bool aCanPrintSelection, TPrintGlyphOptions &aOptions)
{
    return dialogs::ShowPrintGlyph(Owner(), aCanPrintSelection, aOptions);
}

void TProgramDocumentUI::PrintFontOverview(bool aPrintSelection, TFontContainer &aFont,
                                           const TSelectedGlyphList &aSelection, const QString &aFileName)
{
    // The selection flag comes first in this method but last in the dialog function.
    dialogs::ShowPrintFontOverview(Owner(), aFont, aSelection, aFileName, aPrintSelection);
}

// The returned device is still held by fPrinter, so the caller must not delete it and may use it
// only until EndPrint or the next BeginPrint. It is null when no printer was obtained.
QPagedPaintDevice *TProgramDocumentUI::BeginPrint(const QString &aJobTitle, int aDotsPerInch)
{
    // The program's own print dialog was answered already.
    fPrinter = dialogs::PrinterForJob(Owner(), aJobTitle, aDotsPerInch, false);
    return fPrinter.get();
}

void TProgramDocumentUI::EndPrint()
{
    // Gives up this object's share of the printer; the pointer that BeginPrint returned must not
    // be used after this. Without a running job it does nothing.
    fPrinter.reset();
}

bool TProgramDocumentUI::EditGlyphNames(TFontContainer &aFont, const TSelectedGlyphList &aSelection, bool aFreeEdit,
                                        QList<int> &aGlyphs, QStringList &aNames)
{
    return dialogs::EditGlyphNames(Owner(), aFont, aSelection, aFreeEdit, aGlyphs, aNames);
}

bool TProgramDocumentUI::EditUVS(TFontContainer &aFont, TUniVarSequences &aSequences)
{
    // The dialog also receives this interface itself, so it can ask for further dialogs through
    // it.
    return dialogs::EditUVS(Owner(), *this, aFont, aSequences);
}

bool TProgramDocumentUI::ShowFontProperties(TFontContainer &aFont, const QString &aFileName,
                                            TFontPropertiesResult &aResult)
{
    return dialogs::ShowFontProperties(Owner(), aFont, aFileName, aResult);
}

bool TProgramDocumentUI::ShowInsertGlyphs(TFontContainer &aFont, TInsertGlyphsChoice &aChoice)
{
    return dialogs::ShowInsertGlyphs(Owner(), aFont, aChoice);
}

bool TProgramDocumentUI::EditFormula(QString &aFormula)
{
    return dialogs::EditFormula(Owner(), aFormula);
}

bool TProgramDocumentUI::EditTags(TTagSettings &aTags)
{
    return dialogs::EditTags(Owner(), aTags);
}

// The first argument is left unnamed because the dialog does not take it: variable or not, the
// same options are offered.
bool TProgramDocumentUI::ShowPasteSpecial(bool, TPasteSpecialOptions &aOptions)
{
    return dialogs::ShowPasteSpecial(Owner(), aOptions);
}

bool TProgramDocumentUI::ShowUsedBy(TFontContainer &aFont, const QList<int> &aGlyphs, int &aNewSelectedGlyph)
{
    return dialogs::ShowUsedBy(Owner(), aFont, aGlyphs, aNewSelectedGlyph);
}

bool TProgramDocumentUI::SelectGlyphMembers(TFontContainer &aFont, const TGlyphMemberRequest &aRequest,
                                            QList<int> &aGlyphs)
{
    return dialogs::SelectGlyphMembers(Owner(), aFont, aRequest, aGlyphs);
}

bool TProgramDocumentUI::SelectColorGlyphMembers(TFontContainer &aFont, TBaseLayerInstance &aLayer,
                                                 QList<int> &aGlyphs)
{
    // Uses the same picker as SelectGlyphMembers, but builds the request here from the layer
    // instead of taking one from the caller.
    TGlyphMemberRequest request;
    request.fLayer = aLayer.Layer();
    request.fStyle = gmfsColorSelection;
    request.fOwned = true;
    return dialogs::SelectGlyphMembers(Owner(), aFont, request, aGlyphs);
}

namespace {

// The panel validates the overview's single selected glyph in the master
// shown; an interpolated instance has no layer of its own to validate.
TValidationPanelData PanelData(shell::TMainFormVeltrane &aWindow)
{
    // Returned with its defaults when no document is active or the active one is not available,
    // which leaves the panel without a font.
    TValidationPanelData data;
    shell::IFrameFont *frame = aWindow.ActiveFormInfo().ActiveDocument();
    if (!frame || !frame->IsAvailable())
        return data;
    TTrueTypeFontManager &manager = frame->FontManager();
    data.FontManager = &manager;
    data.SelectionCount = frame->SelectedGlyphCount();
    data.Glyph = manager.GetSingleSelectedGlyph();
    // An instance that owns its layer is skipped, since that layer would go with it at the end of
    // this statement. Otherwise the layer belongs to something else, so the plain pointer stays
    // usable after the instance is gone.
    if (const std::unique_ptr<TLayerInstance> layer = manager.GetSingleSelectedGlyphLayer(); layer && !layer->OwnsLayer())
        data.Layer = layer->Layer();
    return data;
}

} // namespace

void InstallAutomationTools(shell::TMainFormVeltrane &aWindow)
{
    // Done before the checks below, so the window gets its dialogs even when the settings or the
    // dock are missing and no panel can be made.
    aWindow.InstallDocumentUI(std::make_unique<TProgramDocumentUI>(&aWindow));
    shell::TAppSettings *settings = shell::AppSettings();
    auto *dock = aWindow.findChild<QDockWidget *>(QStringLiteral("dpValidation"));
    if (!settings || !dock)
        return;
    // The dock is the panel's parent and so deletes it; the plain pointer needs no other owner.
    auto *panel = new TFrameValidation(*settings, dock);
    panel->setObjectName(QStringLiteral("FrameValidation"));
    panel->OnRepaintGlyphEditors = [&aWindow] { aWindow.RepaintGlyphWindows(); };
    // QDockWidget does not delete its former widget when it gets a new one, so the old content is
    // removed first. Deleting null is harmless if the dock was empty.
    delete dock->widget();
    dock->setWidget(panel);
    // The kind of change is ignored and the whole data is read again each time. The function keeps
    // plain references to the window and the panel, so it must not be called once either is gone.
    aWindow.SetPanelRefresher(QStringLiteral("dpValidation"),
                              [&aWindow, panel](TModelChanges) { panel->SetData(PanelData(aWindow)); });
}

} // namespace vt
