// The designer's whole-copy tools: feature code imported through the code
// editor (which then replaces the copy) and exported in the language the
// file's extension names, the copy cleared, and standard features generated
// from glyph names and anchors. Each rebuilds the tree inside the lookup
// change bracket, so the pages refresh once at the end; the font itself
// changes only when the copy is committed.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "featurecode/decompiler.h"
#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/FeatureCodeFile.h"
#include "gui/otdesigner/FeatureGeneration.h"
#include "gui/otdesigner/FeatureSettingsForm.h"
#include "gui/shell/ApplicationSettings.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QFileInfo>

namespace vt::otdesigner {

namespace {

// Carries out the commands that replace, write out, clear or generate the whole feature set,
// working on fFeatureSet. Import and export share a remembered folder and file name, so a script
// just imported is offered under its own name on export. Clearing and generating follow one order
// inside the bracket: change the set, rebuild the tree, then report that no lookup is chosen.
// Import leaves the change itself to the code editor.
const QString kImportFilter = QStringLiteral(
    "All script files (*.fea; *.otlfd; *.ot; *.vtp)|*.fea;*.otlfd;*.ot;*.vtp|AFDKO Feature file (*.fea)|*.fea|"
    "OpenType Layout Feature Definition (*.otlfd)|*.otlfd|OTComp script (*.ot)|*.ot|"
    "VOLT Project file (*.vtp)|*.vtp|All files (*.*)|*.*");
// The .ot scripts that import accepts are not offered here. The first entry agrees with the
// default extension ExportScript sets.
const QString kExportFilter =
    QStringLiteral("AFDKO Feature file (*.fea)|*.fea|VOLT Project file (*.vtp)|*.vtp|"
                   "OpenType Layout Feature Definition (*.otlfd)|*.otlfd");

} // namespace

void TOpenTypeDesignerForm::ImportScript()
{
    // An empty set has nothing to lose, so the question is skipped. Otherwise any answer but Yes
    // stops the import.
    if (!fFeatureSet.IsEmpty() &&
        fFontManager.UI().Ask(QStringLiteral("This will overwrite all your existing scripts, languages, features, "
                                             "lookups, anchors, and classes. Do you want to continue?"),
                              {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TMsgDlgBtn::mbYes)
        return;
    TOpenFileRequest request;
    request.fTitle = QStringLiteral("Import Script");
    request.fFilter = kImportFilter;
    request.fInitialDir = fSettings.OpenDialogInitialDirOpenTypeScripts;
    request.fOwned = true;
    request.fMustExist = true;
    QString fileName;
    if (!fFontManager.UI().OpenFile(request, fileName))
        return;
    const QFileInfo file(fileName);
    // Stored before the editor runs, so folder and name are remembered whatever comes of the
    // import. For "/fonts/kern.fea" the folder is "/fonts" and the name "kern.fea".
    fSettings.OpenDialogInitialDirOpenTypeScripts = file.absolutePath();
    fScriptFileName = file.fileName();
    ImportIntoCodeEditor(fileName);
}

void TOpenTypeDesignerForm::ImportIntoCodeEditor(const QString &aFileName)
{
    RunFeatureSetCodeEditor(&aFileName, true);
}

void TOpenTypeDesignerForm::ExportScript()
{
    TSaveFileRequest request;
    request.fTitle = QStringLiteral("Export Script");
    request.fFilter = kExportFilter;
    request.fInitialDir = fSettings.OpenDialogInitialDirOpenTypeScripts;
    request.fFileName = fScriptFileName;
    request.fDefaultExt = QStringLiteral("fea");
    request.fOwned = true;
    QString fileName;
    if (!fFontManager.UI().SaveFile(request, fileName))
        return;
    // The language follows from the name that came back, not from the filter picked in the dialog.
    const TOpenTypeCompilerType language = ExportLanguageOfFileName(fileName);
    // The text is made from the designer's working copy, so edits not yet committed to the font
    // are part of the export.
    const QString text =
        TOpenTypeDecompiler::DecompileFeatureSet(language, &fFeatureSet, fFontContainer.DisplayName(),
                                                 fFontContainer.fGlobalMetrics.NameCopyright().DefaultName());
    WriteFeatureCodeFile(fileName, text, language);
    const QFileInfo file(fileName);
    fSettings.OpenDialogInitialDirOpenTypeScripts = file.absolutePath();
    fScriptFileName = file.fileName();
}

void TOpenTypeDesignerForm::ClearFeatureSet()
{
    const TMsgDlgBtn answer = fFontManager.UI().Ask(
        QStringLiteral("This will clear all your OpenType layout features. Do you also want to remove all anchor data?"),
        {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
    // Yes and No both clear the features and differ just in the anchors; Cancel, or any other
    // answer, leaves the set as it is.
    if (answer != TMsgDlgBtn::mbYes && answer != TMsgDlgBtn::mbNo)
        return;
    TBracketGuard bracket([this] { BeginLookupChange(); }, [this] { EndLookupChange(); });
    // True, from the answer Yes, removes the anchor data as well.
    fFeatureSet.Clear(answer == TMsgDlgBtn::mbYes);
    RebuildTree(false, true);
    LookupChanged(nullptr);
}

void TOpenTypeDesignerForm::GenerateAndUpdateFeatures()
{
    auto settings = MakeForm<TFeatureSettingsForm>(this, fSettings);
    settings->Initialize();
    if (settings->exec() != QDialog::Accepted)
        return;
    // Finalize comes before Choices is read, and a cancelled dialog reaches neither.
    settings->Finalize();
    QStringList notes;
    {
        // The inner block closes the bracket before the notes are shown, so the pages are already
        // refreshed while the message box waits for the user.
        TBracketGuard bracket([this] { BeginLookupChange(); }, [this] { EndLookupChange(); });
        notes = RunFeatureGeneration(settings->Choices(), *CreateFeatureBuilderCalls(fFontContainer, fFeatureSet));
        // The references are recounted after generation has changed the set and before the tree is
        // rebuilt from it.
        fFeatureSet.UpdateReferenceCounters();
        RebuildTree(false, true);
        LookupChanged(nullptr);
    }
    if (!notes.isEmpty())
        fFontManager.UI().ShowMessage(notes.join(u'\n'));
}

} // namespace vt::otdesigner
