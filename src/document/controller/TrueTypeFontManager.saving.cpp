// The controller's saving, exporting and testing: the project file with its
// backup, the source formats, desktop and web fonts by the project's export
// settings, a temporary desktop font shown in the test window, a temporary
// web font shown on a test page, and the curve kind new outlines take.
#include "document/TrueTypeFontManager.h"

#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "document/controller/ControllerTexts.h"
#include "document/controller/SourceFormatThreads.h"
#include "document/controller/WebFontTestLiterals.h"
#include "document/project/ProjectThreads.h"
#include "document/project/VeltraneProject.h"
#include "framework/Format.h"
#include "framework/utils.garbagecollector.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VarInstances.h"
#include "platform/TemporaryFontResource.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/FontExportThread.h"
#include "sfnt/woff/WebFontDemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace vt {

namespace {

// The returned callable holds the UI by reference, so it must be used while that object still
// lives; the callers here hand it straight to CheckStatus.
TExportWarningDialog warningDialog(TDocumentUI &aUI)
{
    return [&aUI](const QString &aText, TMsgDlgButtons aButtons) { return aUI.Ask(aText, aButtons); };
}

// An ended export's working copy of the font is as large as the document
// and freeing it took a good part of a desktop export: the collector frees it
// after the export has answered, as it does for the test fonts.
bool runExport(TTrueTypeFontManager &aManager, std::unique_ptr<TAbstractFontExportThread> aThread)
{
    // The status lives outside the thread, so it can still be returned after the thread has been
    // handed over.
    TActionStatus status;
    aManager.UI().RunProgress(*aThread, SnippetText(SExportFontFile), true, status);
    // The warnings of an export are put to the user only when it succeeded. The answers do not
    // alter the result: the return value tells whether the run succeeded.
    if (status.Succeeded())
        aThread->CheckStatus(warningDialog(aManager.UI()));
    // Ownership moves to the collector here, so everything needed from the thread has to be read
    // before this line.
    TGarbageCollector::Collect(std::move(aThread));
    return status.Succeeded();
}

// Shared path of the three source formats. The format picks the exporter, and aLayer names the one
// layer to write or is null when the caller chooses none. The exporter is freed on return, without
// the collector.
bool runSourceExport(TTrueTypeFontManager &aManager, TSourceFormat aFormat, const TBaseLayer *aLayer,
                     const QString &aTarget, const TSnippetRec &aCaption)
{
    std::unique_ptr<TProgressThreadEx> thread = CreateSourceExporter(
        aFormat, aManager.FontContainer(), aLayer, ProjectFile(aManager).ExportSettings(), aTarget);
    TActionStatus status;
    aManager.UI().RunProgress(*thread, SnippetText(aCaption), true, status);
    return status.Succeeded();
}

} // namespace

bool TTrueTypeFontManager::SaveFontToProject(bool aCreateBackup)
{
    // The backup, when asked for, is made before the save thread is even built, so it comes ahead
    // of the new project data.
    TVeltraneProject &project = ProjectFile(*this);
    if (aCreateBackup)
        project.CreateBackup();
    TProjectSaveThread thread(project);
    TActionStatus status;
    UI().RunProgress(thread, SnippetText(SSaveFontProject), true, status);
    // The modified mark goes only after a successful save; otherwise the document still counts as
    // changed and its edits are not taken for saved.
    if (status.Succeeded())
        fUndoRedoRepeat->ClearModifiedProperty();
    return status.Succeeded();
}

bool TTrueTypeFontManager::SaveFontToUFO(const QString &aFolder)
{
    // A UFO describes a single master, so the default master's layer is passed, while the other
    // two formats get null.
    return runSourceExport(*this, TSourceFormat::sfUFO, fFontContainer->FontMasters().DefaultMaster(), aFolder,
                           SExportUFO);
}

bool TTrueTypeFontManager::SaveFontToDesignspace(const QString &aFolder)
{
    return runSourceExport(*this, TSourceFormat::sfDesignspace, nullptr, aFolder, SExportDesignspace);
}

bool TTrueTypeFontManager::SaveFontToGlyphs(const QString &aFileName)
{
    return runSourceExport(*this, TSourceFormat::sfGlyphs, nullptr, aFileName, SExportGlyphsFile);
}

bool TTrueTypeFontManager::ExportFontDesktop()
{
    return runExport(*this,
                     std::make_unique<TTrueTypeFontExportThread>(*fFontContainer, &ProjectFile(*this).ExportSettings()));
}

bool TTrueTypeFontManager::ExportFontWoff()
{
    return runExport(*this, std::make_unique<TWoffExportThread>(*fFontContainer, &ProjectFile(*this).ExportSettings()));
}

void TTrueTypeFontManager::TestFontDesktop()
{
    QString fontName = fFontContainer->fGlobalMetrics.FontName().DefaultName();
    // 26 characters and the five digits appended below make at most 31, which fits a Windows face
    // name of 32 with its terminating null. The number keeps five digits while the counter stays
    // below 90000.
    if (fontName.size() > 26)
        fontName = fontName.left(26);
    auto thread = std::make_unique<TTrueTypeFontExportThread>(*fFontContainer, &ProjectFile(*this).ExportSettings());
    TAbstractTTFExportOptions &options = thread->Options();
    const QString extension = options.FileExtension();
    TAppSettings &settings = UI().Settings();
    QString fileName;
    QString family;
    do {
        // The counter is raised before use and kept in the settings, so the next test starts with
        // another number. From 41 it becomes 42, giving number 10042, the file VX10042 with the
        // export's extension and a family ending in 10042. A file left by an earlier test makes
        // the loop take the next number.
        ++settings.FontTestID;
        const QString number = QString::number(settings.FontTestID + 10000);
        fileName = QDir::tempPath() + QStringLiteral("/VX") + number + extension;
        family = fontName + number;
    } while (QFileInfo::exists(fileName));
    LogInfo(Format(QStringLiteral("Writing temporary font to \"%s\" for testing"), {fileName}));
    // These overrides follow the construction from the project's export settings and precede the
    // run, so the test font gets its own file and family while the other options stay as the
    // project has them.
    options.ExistingFiles = efaRenameExisting;
    options.FileName = fileName;
    options.FontFamily = family;
    options.AutoCalcs.Include(eacFamilyNames);
    options.AutoCalcs.Include(eacExtendedNames);

    TActionStatus status;
    UI().RunProgress(*thread, SnippetText(STestPrepareFont), true, status);
    // On failure the file may be partly written or absent; removing an absent file merely returns
    // false.
    if (!status.Succeeded()) {
        TGarbageCollector::Collect(std::move(thread));
        QFile::remove(fileName);
        return;
    }
    thread->CheckStatus(warningDialog(UI()));
    // A reference into the thread's exporter, valid only until the thread is collected. The names
    // are read from this working copy because the export was given a temporary family, which the
    // document's own names lack.
    const TFontContainer &working = thread->Exporter().FontContainer();
    QString testName;
    // The name the test window asks for depends on the kind of font: the family for a variable
    // font, the PostScript name for CFF outlines, and otherwise the full name of the default
    // instance.
    if (options.ExportVar == evVariable)
        testName = working.fGlobalMetrics.FontName().DefaultName();
    else if (options.ExportAsCFF)
        testName = working.GetDefaultVarInstance().NamePostScript().DefaultName();
    else
        testName = working.GetDefaultVarInstance().NameFullFontName().DefaultName();
    // Kept as a plain bool because the table belongs to the exporter, which is given away on the
    // next line.
    const bool colr = thread->Exporter().FontTableCOLR() != nullptr;
    TGarbageCollector::Collect(std::move(thread));

    // Cleans up on every way out of the function, exceptions included. The resource is removed
    // before the file is deleted, since a font still loaded can keep its file locked. The font
    // therefore stays available just until ShowFontTestForm returns.
    struct TCleanUp {
        QString file;
        TTemporaryFontResource resource;
        ~TCleanUp()
        {
            resource.Remove();
            // A file the system still holds stays behind.
            QFile::remove(file);
        }
    } cleanUp{fileName, {}};
    if (cleanUp.resource.Add(fileName)) {
        ShowFontTestForm(testName, testName, colr);
        return;
    }
    // Without the font the test window would show some other face.
    if (cleanUp.resource.Refusal() == TFontResourceRefusal::frCopy)
        UI().ShowError(Format(SnippetText(STestFontNotCopied), {FontTestFolder()}));
    else
        UI().ShowError(Format(SnippetText(STestFontNotLoaded), {fileName}));
}

void TTrueTypeFontManager::TestFontWOFF()
{
    const QString folder = QDir::tempPath();
    QString base;
    do {
        // bounded(80000) gives 0 to 79999, so the number runs from 10000 to 89999. Both extensions
        // are checked because the export may write either version under this base name.
        base = QStringLiteral("VX") + QString::number(QRandomGenerator::global()->bounded(80000) + 10000);
    } while (QFileInfo::exists(folder + u'/' + base + QStringLiteral(".woff")) ||
             QFileInfo::exists(folder + u'/' + base + QStringLiteral(".woff2")));

    TVeltraneProject &project = ProjectFile(*this);
    const TCustomIniFile &exportSettings = project.ExportSettings();
    TVarInstance &instance = fFontContainer->GetDefaultVarInstance();
    QString displayName;
    // The full name is used only with automatic naming, which counts as on when the setting is
    // absent. Otherwise, or when it is blank, family and style are joined; the outer trim drops
    // the space left by a missing part, so two blank names give an empty string and then "Font".
    if (exportSettings.ReadBool(QStringLiteral("options"), QStringLiteral("autocalcnaming"), true))
        displayName = instance.NameFullFontName().DefaultName().trimmed();
    if (displayName.isEmpty())
        displayName = (fFontContainer->fGlobalMetrics.FontName().DefaultName().trimmed() + u' ' +
                       instance.StyleName().DefaultName().trimmed())
                          .trimmed();
    if (displayName.isEmpty())
        displayName = QStringLiteral("Font");
    const QString fileName = base + QStringLiteral(".woff");
    LogInfo(Format(QStringLiteral("Writing temporary font to \"%s\" for testing"), {fileName}));

    // Unlike the desktop test, the thread stays in this function to its end, because the request
    // below is filled from its exporter and options.
    TWoffExportThread thread(*fFontContainer, &project.ExportSettings());
    thread.Options().ExistingFiles = efaRenameExisting;
    thread.Options().FileName = folder + u'/' + fileName;
    TActionStatus status;
    UI().RunProgress(thread, SnippetText(STestPrepareFont), false, status);
    if (!status.Succeeded())
        return;
    thread.CheckStatus(warningDialog(UI()));
    // Not const, because WebFontInstancesLiteral sorts the instances. That reorders the export's
    // working copy and leaves the document's order alone.
    TFontContainer &working = thread.Exporter().FontContainer();
    TWebFontDemoRequest request;
    request.fFolder = folder;
    request.fFileName = fileName;
    request.fDisplayName = displayName;
    // Either colour table is enough here, whereas the desktop test looks at COLR alone.
    request.fColorFont = thread.Exporter().FontTableCOLR() != nullptr || thread.Exporter().FontTableSVG() != nullptr;
    for (const TOpenTypeFeatureTagRec &tag : thread.Exporter().FeatureTags().Items())
        request.fFeatureTags << tag.ToWideString();
    request.fAxes = WebFontAxesLiteral(working);
    request.fInstances = WebFontInstancesLiteral(working);
    request.fIsSymbol = fFontContainer->fIsSymbol;
    request.fWOFFVersions = thread.Options().WOFFVersions;
    TWebFontDemo demo;
    // The page is built from fields already set in the request, so they must be filled before this
    // call. The first entry of the result becomes the page.
    request.fPage = demo.CreateDemo(folder + u'/' + fileName, displayName, request.fWOFFVersions, request.fIsSymbol,
                                    request.fAxes, request.fInstances, thread.Exporter().FeatureTags(),
                                    request.fColorFont)
                        .value(0);
    UI().ShowWebFontDemo(request);
}

void TTrueTypeFontManager::InstallFont()
{
    UI().ShowFontInstallWizard(*fProject);
}

// Turns the user's exchange setting into a curve kind. Values 1 to 3 name one directly, 4 defers
// to the project, and any other value, 0 included, falls to pbcAsIsQuadratic.
TPreferredBezierCurve TTrueTypeFontManager::PreferredOutlineFormat() const
{
    switch (UI().Settings().ExchangeOutlineFormat) {
    case 1: return pbcAsIsCubic;
    case 2: return pbcQuadraticTTF;
    case 3: return pbcCubicCFF;
    case 4: {
        // The project's outline format decides: 0 or a missing entry means quadratic, any other
        // number cubic.
        const int format =
            ProjectFile(*this).ExportSettings().ReadInteger(QStringLiteral("options.ttf"), QStringLiteral("outlinefmt"), 0);
        return format == 0 ? pbcQuadraticTTF : pbcCubicCFF;
    }
    default: return pbcAsIsQuadratic;
    }
}

} // namespace vt
