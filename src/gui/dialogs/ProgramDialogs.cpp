/*
 * Opens the program's dialogs for its other parts and hands back what was chosen through reference
 * parameters. The usual path is to fetch the application settings, build the form, set its fields,
 * call Initialize, run it and, after OK, collect the result. Missing settings or Cancel give false
 * where a function reports success, and the caller's variables then keep their values.
 * InstallProgramDialogs ties some of these functions to the main window's callbacks and to the SVG
 * editor hook.
 */
#include "gui/dialogs/ProgramDialogs.h"

#include "document/FontContainer.h"
#include "document/TrueTypeFontManager.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "framework/gui/dialogs.progress.h"
#include "framework/localization/LanguageManager.h"
#include "gui/dialogs/AddCharactersForm.h"
#include "gui/dialogs/AdvancedEditForm.h"
#include "gui/dialogs/ExportSettingsForm.h"
#include "gui/dialogs/ExternalsForm.h"
#include "gui/dialogs/ExtractFromTTCForm.h"
#include "gui/dialogs/FontInstallWizardForm.h"
#include "gui/dialogs/FontTestForm.h"
#include "gui/dialogs/GlyphDialogs.h"
#include "gui/dialogs/InstalledFontsForm.h"
#include "gui/dialogs/NewTrueTypeFontForm.h"
#include "gui/dialogs/OptionsForm.h"
#include "gui/dialogs/PrintFontOverview.h"
#include "gui/dialogs/PrintForms.h"
#include "gui/glyphedit/SVGTextEditor.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/MainFrm.h"
#include "model/vocabulary/dmGlobalNon.h"
#include "platform/TemporaryFontResource.h"
#include "sfnt/fonts/ActiveFontFiles.h"
#include "sfnt/fonts/InstalledFontsUnitEx.h"

#include <QFileInfo>

namespace vt::dialogs {

namespace {

const TSnippetRec SExtractingFonts{QStringLiteral("ExtractFromTTCForm.Extracting"), QStringLiteral("Extracting fonts")};

// The text editor captioned aCaption (aFilter: its files, empty for text).
bool EditText(QWidget *aOwner, const QString &aCaption, const QString &aFilter, QString &aText)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return false;
    auto form = MakeForm<TAdvancedEditForm>(aOwner, *settings);
    form->setWindowTitle(aCaption);
    // An empty filter leaves the form's own one in place.
    if (!aFilter.isEmpty())
        form->Filter = aFilter;
    form->SetText(aText);
    if (form->exec() != QDialog::Accepted)
        return false;
    aText = form->Text();
    return true;
}

} // namespace

void RegisterProgramDialogSnippets()
{
    RegisterSnippet(SExtractingFonts);
    RegisterExportSettingsSnippets();
    RegisterExtractFromTTCSnippets();
    RegisterAddCharactersSnippets();
    RegisterFontTestSnippets();
    RegisterGlyphDialogSnippets();
}

// The first three callbacks are stored in the window they refer to, so the reference lasts as long
// as they do. The SVG hook lies outside the window and therefore captures nothing; it gets its
// owner with each call.
void InstallProgramDialogs(shell::TMainFormVeltrane &aWindow)
{
    aWindow.OnShowOptions = [&aWindow](int aPage) { return ShowOptions(&aWindow, aPage); };
    aWindow.OnConfigureExternals = [&aWindow] { return ShowExternals(&aWindow); };
    aWindow.OnExtractFromCollection = [&aWindow](const QString &aFileName) {
        ShowExtractFromCollection(&aWindow, aFileName);
    };
    SVGTextEditor() = [](QWidget *aOwner, QString &aText) { return EditSVGText(aOwner, aText); };
}

// Shows the options on page aPage; a negative value keeps the page the settings already hold.
bool ShowOptions(QWidget *aOwner, int aPage)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return false;
    // Written before the form is built, since the form gets its settings from this same object.
    if (aPage >= 0)
        settings->OptionsPage = aPage;
    auto form = MakeForm<TOptionsForm>(aOwner, *settings);
    // The callback is stored in the form itself, so it captures a plain pointer to it. Passing
    // that pointer on opens the text editor over the options window and not over its owner.
    form->OnEditNamingField = [owner = form.get()](const QString &aCaption, QString &aText) {
        return EditNamingField(owner, aCaption, aText);
    };
    // The texts must be in the form before Initialize(). They are assigned back only after OK, and
    // both steps are skipped when there is no dmGlobalNon.
    if (dmGlobalNon)
        form->PreviewTexts = dmGlobalNon->PreviewText();
    form->Initialize();
    // Cancel is more than a plain return here: the form was given the live settings object, and
    // RestoreSettings() has to run on it.
    if (form->exec() != QDialog::Accepted) {
        form->RestoreSettings();
        return false;
    }
    form->Finalize();
    // The preview's text history is edited on the Preview page.
    if (dmGlobalNon)
        dmGlobalNon->PreviewText() = form->PreviewTexts;
    return true;
}

bool EditNamingField(QWidget *aOwner, const QString &aCaption, QString &aText)
{
    return EditText(aOwner, aCaption, QString(), aText);
}

bool EditSVGText(QWidget *aOwner, QString &aText)
{
    return EditText(aOwner, QStringLiteral("Edit SVG"), QStringLiteral("SVG Files (*.svg)|*.svg|All Files (*.*)|*.*"),
                    aText);
}

bool ShowExternals(QWidget *aOwner)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return false;
    auto form = MakeForm<TExternalsForm>(aOwner, *settings);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return false;
    form->Finalize();
    return true;
}

void ShowExtractFromCollection(QWidget *aOwner, const QString &aFileName)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return;
    auto form = MakeForm<TExtractFromTTCForm>(aOwner, *settings, FontconfigSystemFontFolders());
    // The file name is set before Initialize(), so the form knows its collection file by then.
    form->SetFileName(aFileName);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return;
    // The thread takes its input from the form, which is closed but still exists. Being declared
    // later, the thread is also destroyed before the form.
    TExportFromTTCThread thread(form->TheTrueTypeCollection, form->FFilename, form->edDestinationFolder->text(),
                                form->edDestinationFilePrefix->text());
    TActionStatus status;
    ExecuteProgressDialog(aOwner, &thread, SnippetText(SExtractingFonts), status);
}

bool ShowNewFont(QWidget *aOwner, TNewFontChoice &aChoice)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return false;
    auto form = MakeForm<TNewTrueTypeFontForm>(aOwner, *settings);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return false;
    form->Finalize();
    aChoice = form->Choice();
    return true;
}

bool ShowExportSettings(QWidget *aOwner, TTrueTypeFontManager &aManager, int aStyle)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return false;
    TVeltraneProject &project = ProjectFile(aManager);
    // The folder of the saved project: "/work/Demo" gives "/work". A project without a file name
    // gives an empty string.
    const QString folder = project.FileName().isEmpty() ? QString() : QFileInfo(project.FileName()).absolutePath();
    auto form = MakeForm<TExportSettingsForm>(aOwner, project.ExportSettings(), aManager.FontContainer(), *settings,
                                              folder);
    // The style is clamped to 0..2 before the cast, so -1 becomes 0 and 5 becomes 2. Nothing is
    // copied back after OK, because the form was handed the project's export settings directly.
    form->Initialize(TExportSettingsFormStyle(qBound(0, aStyle, 2)));
    return form->exec() == QDialog::Accepted;
}

bool ShowAddCharacters(QWidget *aOwner, TFontContainer &aFont, int aCodepoint, QList<int> &aCodepoints)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return false;
    auto form = MakeForm<TAddCharactersForm>(aOwner, aFont, *settings);
    form->Initialize(aCodepoint);
    if (form->exec() != QDialog::Accepted)
        return false;
    // Replaces the caller's list as a whole; nothing is added to what it held before.
    aCodepoints = form->Codepoints();
    return true;
}

void ShowFontTest(QWidget *aOwner, const QString &aCaption, const QString &aFontName, bool aColorWarning)
{
    shell::TAppSettings *settings = shell::AppSettings();
    if (!settings)
        return;
    auto form = MakeForm<TFontTestForm>(aOwner, *settings, TextSamplesFileName());
    form->setWindowTitle(aCaption);
    // The font name and the warning flag have to be set before Initialize() runs.
    form->TheFontName = aFontName;
    form->ShowColorWarning = aColorWarning;
    form->Initialize();
    // Close and Escape alike keep what the window shows.
    form->exec();
    form->Finalize();
}

// Does nothing when the holder is not a TVeltraneProject or has no font container. The wizard's
// result is not passed on.
void ShowFontInstallWizard(QWidget *aOwner, TProjectHolder &aProject)
{
    auto *project = dynamic_cast<TVeltraneProject *>(&aProject);
    if (!project || !project->FontContainer())
        return;
    auto wizard =
        MakeForm<TFontInstallWizardForm>(aOwner, *project->FontContainer(), project->ExportSettings(), PerUserFontsFolder());
    wizard->Initialize();
    wizard->exec();
}

bool ShowInstalledFonts(QWidget *aOwner, QList<TInstalledFontChoice> &aFonts)
{
    // This dialog needs the list of installed fonts as well as the settings, and gives false if
    // either is missing.
    shell::TAppSettings *settings = shell::AppSettings();
    TInstalledFonts *fonts = GlobalInstalledFonts();
    if (!settings || !fonts)
        return false;
    auto form = MakeForm<TInstalledFontsForm>(aOwner, *fonts, *settings);
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return false;
    form->Finalize();
    // The list is emptied only after OK, so Cancel leaves it as it was. The caller gets file names
    // and collection indexes, not the TFontItem pointers; the index tells apart the fonts that
    // share one collection file.
    aFonts.clear();
    for (const TFontItem *item : form->FontItems())
        aFonts.append({item->FileName, item->CollectionIndex});
    return true;
}

bool ShowPrintFont(QWidget *aOwner, bool aCanPrintSelection, TPrintFontChoice &aChoice)
{
    auto form = MakeForm<TPrintFontForm>(aOwner);
    // Must come before Initialize(), which reads it to decide whether "Selected" can be chosen.
    form->AllowSelection = aCanPrintSelection;
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return false;
    form->Finalize();
    aChoice = form->PrintOverviewOptions;
    return true;
}

bool ShowPrintGlyph(QWidget *aOwner, bool aCanPrintSelection, TPrintGlyphOptions &aOptions)
{
    auto form = MakeForm<TPrintGlyphForm>(aOwner);
    form->AllowSelection = aCanPrintSelection;
    // The form starts from the caller's options, so any field that Finalize() does not write comes
    // back unchanged.
    form->PrintGlyphOptions = aOptions;
    form->Initialize();
    if (form->exec() != QDialog::Accepted)
        return false;
    form->Finalize();
    aOptions = form->PrintGlyphOptions;
    return true;
}

// The file name serves only the page headers and the job title; the glyphs come from aFont.
// aSelection is consulted only when aPrintSelection is set.
void ShowPrintFontOverview(QWidget *aOwner, TFontContainer &aFont, const TSelectedGlyphList &aSelection,
                           const QString &aFileName, bool aPrintSelection)
{
    PrintFontOverview(aOwner, aFont, aSelection, aFileName, aPrintSelection);
}

} // namespace vt::dialogs
