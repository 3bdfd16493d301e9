// The main window's file and font commands: the File menu with its Reopen,
// export and hidden close items, the Font menu's information and OpenType
// designer, Tools > Sort Glyphs, and what each does to the active document
// through its controller. Commands that write a document run inside the
// command bracket, which first commits a pending property edit.
#include "gui/shell/MainFrm.h"

#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "framework/Exception.h"
#include "framework/System.h"
#include "framework/utils.exceptionhandler.h"
#include "framework/localization/LanguageManager.h"
#include "framework/utils.meminifileex.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/GlobalDatamodule.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QStandardPaths>
#include <QScopeGuard>
#include <QToolBar>

// The templates live in a resource file of this static library.
static void InitTemplateResources()
{
    // The linker may drop a static library's resource registration when nothing refers to it; this
    // call forces it in. The macro cannot be used inside a namespace, which is why the function
    // stands before the one below.
    Q_INIT_RESOURCE(Templates);
}

namespace vt::shell {

namespace {

const TSnippetRec STemplateNotAFont{QStringLiteral("MainForm.TemplateNotAFont"),
                                    QStringLiteral("The specified file cannot be identified as a font file.")};
const TSnippetRec SUFOFolderExists{QStringLiteral("MainForm.UFOFolderExists"),
                                   QStringLiteral("The UFO export folder already exists. Do you want to continue?")};
const TSnippetRec SNoExportIntoFontsFolder{
    QStringLiteral("MainForm.NoExportIntoFontsFolder"),
    QStringLiteral("Cannot export fonts into the Windows Fonts Folder. If you want to install your font, please select "
                   "Install Font from the Font menu")};

// Alternates a label and its patterns, parted by bars. A font format appears in the label and in
// the patterns of the combined entry and has an entry of its own, so a new one goes into all three
// places. Backup projects are left out of the combined entry.
const QString OpenFilter = QStringLiteral(
    "All Files (*.*)|*.*|All Font Files "
    "(*.qzp;*.ttf;*.otf;*.woff;*.woff2;*.ttc;*.otc;*.plist;*.designspace;*.glyphs)|*.qzp;*.ttf;*.otf;*.woff;*.woff2;"
    "*.ttc;*.otc;*.plist;*.designspace;*.glyphs|Veltrane Projects (*.qzp)|*.qzp|TrueType/OpenType Fonts "
    "(*.ttf)|*.ttf|OpenType Fonts (*.otf)|*.otf|Web Open Font Format 1 (*.woff)|*.woff|Web Open Font Format 2 "
    "(*.woff2)|*.woff2|TrueType Collections (*.ttc)|*.ttc|OpenType Font Collections (*.otc)|*.otc|Unified Font "
    "Object (*.plist)|*.plist|Designspace (*.designspace)|*.designspace|Glyphs (*.glyphs)|*.glyphs|Backup Projects "
    "(*.bck)|*.bck");

// The built-in templates, by subfamily 1 to 4.
constexpr const char *TemplateNames[] = {"UnicodeRegular.ttf", "UnicodeItalic.ttf", "UnicodeBold.ttf",
                                         "UnicodeBoldItalic.ttf"};

// An empty name gives an empty folder, which SaveDialogFolder takes as the sign to use the
// remembered folder.
QString FolderOf(const QString &aFileName)
{
    return aFileName.isEmpty() ? QString() : QFileInfo(aFileName).absolutePath();
}

// The document's file name with the extension replaced, without folder; a
// document without one proposes the name its font would be exported under.
QString ProposedName(const TTrueTypeFontManager &aManager, const QString &aExtension)
{
    // Only the last extension is cut: "My.Font.ttf" with ".qzp" gives "My.Font.qzp".
    return (aManager.Filename().isEmpty() ? aManager.FontContainer().CalcFileName()
                                          : QFileInfo(aManager.Filename()).completeBaseName()) +
           aExtension;
}

// A name that already has a suffix is kept: "Sans" becomes "Sans.qzp", while "Sans.ttf" stays as
// it is.
QString WithDefaultExtension(const QString &aFileName, const QString &aExtension)
{
    return QFileInfo(aFileName).suffix().isEmpty() ? aFileName + aExtension : aFileName;
}

QString UserFolder(QStandardPaths::StandardLocation aLocation)
{
    return QStandardPaths::writableLocation(aLocation);
}

// Falls back to one static set of defaults while AppSettings() gives null, so callers need no
// check. What they write in that case lands in the static object.
TAppSettings &Settings()
{
    static TAppSettings defaults;
    TAppSettings *settings = AppSettings();
    return settings ? *settings : defaults;
}

} // namespace

// A text added above has to join this list too, or it is never registered.
void RegisterFileCommandSnippets()
{
    for (const TSnippetRec *snippet : {&STemplateNotAFont, &SUFOFolderExists, &SNoExportIntoFontsFolder})
        RegisterSnippet(*snippet);
}

// Finds a command by the object name that AddCommand gave it, anywhere below the window. Names
// have to be unique, since the first match wins; an unknown name gives null.
QAction *TMainFormVeltrane::Command(const QString &aName) const
{
    for (QAction *action : findChildren<QAction *>(aName))
        if (action->objectName() == aName)
            return action;
    return nullptr;
}

// Creates the action in a menu and wires it so that nothing thrown by aAction leaves the slot,
// because Qt does not support exceptions passing through its signal delivery. An empty key
// sequence means no shortcut. The returned action belongs to aPlace, and its object name is what
// Command() searches for.
QAction *TMainFormVeltrane::AddCommand(QWidget &aPlace, const char *aName, const char *aCaption,
                                       const QKeySequence &aShortcut, std::function<void()> aAction)
{
    QAction *item = aPlace.addAction(QString::fromUtf8(aCaption));
    item->setObjectName(QString::fromLatin1(aName));
    item->setShortcut(aShortcut);
    // Shortcuts work while the menu is closed and also from floating panels.
    item->setShortcutContext(Qt::ApplicationShortcut);
    connect(item, &QAction::triggered, this, [this, action = std::move(aAction)] {
        // What the controller raises is its message to the user.
        try {
            action();
        } catch (const Exception &e) {
            DocumentUI().ShowError(e.Message());
        } catch (...) {
            // Anything that is not an Exception is no message for the user; it is handed to the
            // exception handler under this name instead.
            TExceptionHandler::StoreCaughtException(QStringLiteral("TMainFormVeltrane.Command"));
        }
    });
    return item;
}

IFrameFont *TMainFormVeltrane::ActiveFrame()
{
    return fActiveFormInfo.ActiveDocument();
}

// Does nothing while there are no document panels. The action must not close a panel, because the
// loop goes on with the pointers it got from Panels().
void TMainFormVeltrane::ForEachFontPanel(const std::function<void(IFrameFont &)> &aAction)
{
    if (!fDocumentPanels)
        return;
    for (IDocumentPanel *panel : fDocumentPanels->Panels())
        aAction(*panel->FontFrame());
}

// Needs the menus miFile, miHS, miFont and miTools and the toolbar tbStandard to exist already, as
// it looks them up by name and fills them. The order of the calls is the order of the items. The
// toolbar comes last because it picks its buttons from the commands created before it.
void TMainFormVeltrane::CreateFileCommands()
{
    QMenuBar *bar = menuBar();
    QMenu &file = *bar->findChild<QMenu *>(QStringLiteral("miFile"));
    // Runs aAction on the active document, when there is one.
    auto onActive = [this](std::function<void(IFrameFont &)> aAction) {
        // The document is looked up when the command fires, not when the menu is built, so one
        // item serves whichever document is active then. aAction is captured by copy because the
        // parameter is gone by that time.
        return [this, aAction] {
            if (IFrameFont *frame = ActiveFrame())
                aAction(*frame);
        };
    };
    AddCommand(file, "miFileNew", "&New...", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NewFont(); });
    AddCommand(file, "miFileOpen", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        TOpenFileRequest request{QStringLiteral("Open file"), OpenFilter, 2, Settings().OpenDialogInitialDir, true, true};
        QStringList files;
        if (!DocumentUI().OpenFiles(request, files))
            return;
        // Remembered before the question below, so the folder is kept even if the user then
        // declines to open the files. first() relies on OpenFiles returning true only with at
        // least one name.
        Settings().OpenDialogInitialDir = FolderOf(files.first());
        if (ConfirmOpenFonts(int(files.size())))
            for (const QString &name : files)
                LoadFontFile(name, -1);
    });
    AddCommand(file, "miFileOpenInstalled", "Open &Installed Font...", QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
        QList<TInstalledFontChoice> fonts;
        // The second question comes only after the font dialog was accepted; refusing either one
        // loads nothing.
        if (!DocumentUI().ShowInstalledFonts(fonts) || !ConfirmOpenFonts(int(fonts.size())))
            return;
        // An installed font is passed by file name and font number; the Open command above passes
        // -1 in that place.
        for (const TInstalledFontChoice &font : fonts)
            LoadFontFile(font.fFileName, font.fFontNumber);
    });
    QMenu *reopen = file.addMenu(QStringLiteral("&Reopen"));
    // The menu and its action carry the same name: a search for a QMenu finds the first, Command()
    // the second.
    reopen->setObjectName(QStringLiteral("miFileReopen"));
    reopen->menuAction()->setObjectName(QStringLiteral("miFileReopen"));
    CreateReopenMenu(*reopen);
    AddCommand(file, "miFileClose", "&Close", {}, [this] {
        IFrameFont *frame = ActiveFrame();
        for (QWidget *page : fDocuments->Pages()) {
            auto *panel = dynamic_cast<IDocumentPanel *>(page);
            // A page with a glyph frame is passed over even if it shows the same document, so that
            // this command closes the document's own page and not one of its glyph windows.
            if (frame && panel && !panel->GlyphFrame() && panel->FontFrame() == frame) {
                // The loop must end here, as the call may have deleted the page and taken it out
                // of the document area.
                CloseDocumentPage(page);
                return;
            }
        }
    });
    AddCommand(file, "miFileCloseAll", "C&lose All", {}, [this] { CloseAllDocuments(false, false); });
    file.addSeparator();
    AddCommand(file, "miFileSave", "&Save Project", QKeySequence(Qt::CTRL | Qt::Key_S),
               onActive([this](IFrameFont &aFrame) { SaveToProject(aFrame, false); }));
    AddCommand(file, "miFileSaveAs", "Save Pro&ject As...", {},
               onActive([this](IFrameFont &aFrame) { SaveToProject(aFrame, true); }));
    // Each document is saved in turn and the result is not looked at, so cancelling the dialog for
    // one of them still goes on to the next.
    AddCommand(file, "miFileSaveAll", "Sa&ve All", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
               [this] { ForEachFontPanel([this](IFrameFont &aFrame) { SaveToProject(aFrame, false); }); });
    file.addSeparator();
    AddCommand(file, "miFileExportSettings", "&Export Settings", QKeySequence(Qt::CTRL | Qt::Key_E),
               onActive([this](IFrameFont &aFrame) { ExportSettings(aFrame, 2); }));
    // The first result is ignored: cancelling the desktop export still starts the web export. The
    // lambda holds nothing but this, so it can be copied into the single and the all-fonts command
    // alike.
    auto exportBoth = [this](IFrameFont &aFrame) {
        ExportDesktopFont(aFrame, false);
        ExportWebFont(aFrame, false);
    };
    QMenu *exportFont = file.addMenu(QStringLiteral("Export &Font"));
    exportFont->setObjectName(QStringLiteral("miFileExportFont"));
    AddCommand(*exportFont, "miFileExportDesktop", "&Export Desktop Font (ttf/otf)",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
               onActive([this](IFrameFont &aFrame) { ExportDesktopFont(aFrame, false); }));
    AddCommand(*exportFont, "miFileExportWeb", "Export &Web Font (woff/woff2)",
               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W),
               onActive([this](IFrameFont &aFrame) { ExportWebFont(aFrame, false); }));
    exportFont->addSeparator();
    AddCommand(*exportFont, "miFileExportAllFormats", "Export &All Formats", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
               onActive(exportBoth));
    QMenu *exportAs = file.addMenu(QStringLiteral("Expor&t Font As..."));
    exportAs->setObjectName(QStringLiteral("miFileExportFontAs"));
    AddCommand(*exportAs, "miFileExportAsDesktop", "&Export as Desktop Font (ttf/otf)...", {},
               onActive([this](IFrameFont &aFrame) { ExportDesktopFont(aFrame, true); }));
    AddCommand(*exportAs, "miFileExportAsWeb", "Export as &Web Font (woff/woff2)...", {},
               onActive([this](IFrameFont &aFrame) { ExportWebFont(aFrame, true); }));
    QMenu *exportAll = file.addMenu(QStringLiteral("Export &All Fonts"));
    exportAll->setObjectName(QStringLiteral("miFileExportAllFonts"));
    AddCommand(*exportAll, "miFileExportAllDesktop", "&Export Desktop Fonts (ttf/otf)", {}, [this] {
        ForEachFontPanel([this](IFrameFont &aFrame) { ExportDesktopFont(aFrame, false); });
    });
    AddCommand(*exportAll, "miFileExportAllWeb", "Export &Web Fonts (woff/woff2)", {},
               [this] { ForEachFontPanel([this](IFrameFont &aFrame) { ExportWebFont(aFrame, false); }); });
    exportAll->addSeparator();
    AddCommand(*exportAll, "miFileExportAllFontsAllFormats", "Export &All Formats", {},
               [this, exportBoth] { ForEachFontPanel(exportBoth); });
    AddCommand(file, "miFileExportGlyphs", "Export Font as &Glyphs...", {},
               onActive([this](IFrameFont &aFrame) { ExportAsGlyphs(aFrame); }));
    AddCommand(file, "miFileExportUFO", "Export Font as &UFO...", {},
               onActive([this](IFrameFont &aFrame) { ExportAsUFO(aFrame); }));
    AddCommand(file, "miFileExportDesignspace", "Export Designspace and UFOs...", {},
               onActive([this](IFrameFont &aFrame) { ExportDesignspace(aFrame); }));
    file.addSeparator();
    // A glyph window prints its glyph, the overview the whole font.
    AddCommand(file, "miFilePrint", "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
        if (fActiveFormInfo.IsValidGlyph()) {
            IFrameGlyph &glyph = *fActiveFormInfo.FrameGlyph();
            glyph.SyncNeeded();
            glyph.PrintGlyph();
            return;
        }
        if (!fActiveFormInfo.IsFont())
            return;
        IFrameFont &frame = *fActiveFormInfo.FrameFont();
        frame.SyncNeeded();
        frame.FontManager().PrintFont();
    });
    file.addSeparator();
    // Goes through close(), so the window's close event can still refuse, as with the button of
    // the title bar.
    AddCommand(file, "miFileExit", "E&xit", {}, [this] { close(); });

    QMenu &hidden = *bar->findChild<QMenu *>(QStringLiteral("miHS"));
    // Two items for one command, because each carries one of the two keys. The actions are added
    // to the window as well as to the menu, which keeps their shortcuts working without the menu
    // being shown.
    for (auto [name, caption, key] : {std::tuple{"miHSCloseF4", "&Close CTRL+F4", QKeySequence(Qt::CTRL | Qt::Key_F4)},
                                      std::tuple{"miHSCloseW", "&Close CTRL+W", QKeySequence(Qt::CTRL | Qt::Key_W)}})
        addAction(AddCommand(hidden, name, caption, key, [this] { CloseActiveWindow(); }));

    QMenu &font = *bar->findChild<QMenu *>(QStringLiteral("miFont"));
    AddCommand(font, "miFontInformation", "&Information", {}, onActive([](IFrameFont &aFrame) {
                   // A result of 0 or more is taken as a glyph to select in the document; a
                   // negative one leaves the selection alone.
                   if (const int glyph = aFrame.FontManager().ShowProperties(); glyph >= 0)
                       aFrame.SelectGlyph(glyph);
               }));
    AddCommand(font, "miFontOpenTypeDesigner", "&OpenType Designer...", QKeySequence(Qt::CTRL | Qt::Key_F8),
               onActive([this](IFrameFont &aFrame) {
                   // Lives until the lambda ends, so the whole run of the designer counts as one
                   // command.
                   TCommandBracket bracket(*this);
                   aFrame.FontManager().ShowOpenTypeDesigner(false);
               }));
    AddCommand(font, "miFontProblemReport", "&Validate...", {}, onActive([this](IFrameFont &aFrame) {
                   TCommandBracket bracket(*this);
                   aFrame.FontManager().ShowProblemReport();
               }));

    QMenu &tools = *bar->findChild<QMenu *>(QStringLiteral("miTools"));
    QMenu *sort = tools.addMenu(QStringLiteral("&Sort Glyphs"));
    sort->setObjectName(QStringLiteral("miToolsSortGlyphs"));
    // Each tuple holds object name, caption and sort order. The order is captured by value, since
    // the binding ends with its pass of the loop.
    for (auto [name, caption, order] :
         {std::tuple{"miSortDesignMode", "&Design Mode", gsbRecommended},
          std::tuple{"miSortCodepoints", "&Unicode Code-points", gsbCodepoint}, std::tuple{"miSortName", "&Name", gsbName},
          std::tuple{"miSortGlyphType", "&Glyph Type", gsbGlyphType},
          std::tuple{"miSortAlphanumeric", "&Alphanumeric", gsbAlphanumeric}})
        AddCommand(*sort, name, caption, {},
                   onActive([order](IFrameFont &aFrame) { aFrame.FontManager().SortGlyphs(order); }));
    AddCommand(*sort, "miSortFromFile", "&From File...", {},
               onActive([](IFrameFont &aFrame) { aFrame.FontManager().SortGlyphsFromFile(); }));
    // The overview's own commands; glyph windows bring theirs.
    auto onOverview = [this](std::function<void(IFrameFont &)> aAction) {
        // Tested when the command fires; while something other than a document's overview is
        // active, a command wrapped this way does nothing.
        return [this, aAction] {
            if (fActiveFormInfo.IsFont())
                aAction(*fActiveFormInfo.FrameFont());
        };
    };
    AddCommand(tools, "miToolsTransform", "Glyph &Transformer...", {},
               onOverview([](IFrameFont &aFrame) { aFrame.Transform(); }));
    AddCommand(tools, "miToolsAutoMetrics", "&AutoMetrics...", {}, onActive([this](IFrameFont &aFrame) {
                   TCommandBracket bracket(*this);
                   aFrame.FontManager().ShowAutoMetrics();
               }));
    AddCommand(tools, "miToolsAutoKern", "Auto&Kern...", {}, onActive([this](IFrameFont &aFrame) {
                   TCommandBracket bracket(*this);
                   aFrame.FontManager().ShowAutoKern();
               }));
    AddCommand(tools, "miToolsImportImage", "&Import Image...", {}, onOverview([this](IFrameFont &aFrame) {
                   TCommandBracket bracket(*this);
                   aFrame.ImportImage();
               }));

    QToolBar &standard = *findChild<QToolBar *>(QStringLiteral("tbStandard"));
    // Buttons reuse the menu's actions and so share their text, shortcut, state and handler. The
    // names have to match those given above, because Command() returns null for any other.
    for (const char *name : {"miFileNew", "miFileOpen", "miFileOpenInstalled", "miFileSave", "miFileSaveAll", "miFilePrint"})
        standard.addAction(Command(QString::fromLatin1(name)));
}

// Asks for the new font's properties, loads the matching built-in template and then gives the
// document its names. A cancelled dialog or a subfamily out of range ends it before TemplateNames
// is indexed.
void TMainFormVeltrane::NewFont()
{
    TNewFontChoice choice;
    if (!DocumentUI().ShowNewFont(choice) || choice.fSubfamily < fsfsRegular || choice.fSubfamily > fsfsBoldItalic)
        return;
    // Has to run before the file below is opened, or its path may not be known yet.
    InitTemplateResources();
    // Subfamilies count from 1 and the array from 0: subfamily 2 takes index 1,
    // "UnicodeItalic.ttf".
    QFile resource(QStringLiteral(":/vt/templates/%1").arg(QString::fromLatin1(TemplateNames[choice.fSubfamily - 1])));
    QByteArray bytes;
    if (resource.open(QIODevice::ReadOnly))
        bytes = resource.readAll();
    // The buffer reads straight from bytes without owning it, so bytes must outlive the stream. A
    // template that could not be opened leaves it empty.
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // The choice says quadratic while the parameter asks for a conversion to cubic, hence the
    // negation. A null result means that no document was added and there is nothing to name.
    if (TTrueTypeFontManager *manager = NewFontFromTemplate(stream, !choice.fQuadratic, choice.fIncludeOutlines)) {
        manager->InitializeNewProjectProperties(choice.fFamilyName, choice.fSubfamily);
        // The new document became the active one before it had its names, and
        // its activation refreshes nothing more: the panels show it now, so
        // that nothing is typed over the previous document's values.
        InvalidateActiveFont();
    }
}

// Builds the document in a local owner and hands it to the document panels only once it has
// loaded. The returned pointer does not own it; the panels do. Null comes back when the load
// throws, after a message to the user, or when there are no document panels.
TTrueTypeFontManager *TMainFormVeltrane::NewFontFromTemplate(QIODevice &aStream, bool aConvertToCubic,
                                                             bool aIncludeOutlines)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard puts the cursor back on each way out, be it a return or an exception.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    std::unique_ptr<TTrueTypeFontManager> manager = NewController();
    try {
        manager->LoadFontFromStream(aStream, aConvertToCubic ? bcCubicCFF : bcQuadraticTTF, aIncludeOutlines);
    } catch (const std::exception &) {
        DocumentUI().ShowError(SnippetText(STemplateNotAFont));
        try {
            manager.reset();
        } catch (...) {
        }
        return nullptr;
    }
    // Counted only after a successful load, so a failed one uses up no number: the first document
    // is "Font1.ttf", the next "Font2.ttf".
    ++fTemplateCount;
    manager->SetFilename(QStringLiteral("Font%1.ttf").arg(fTemplateCount));
    // Fetched before the move below, which leaves the smart pointer empty.
    TTrueTypeFontManager *result = manager.get();
    if (!fDocumentPanels)
        return nullptr;
    fDocumentPanels->AddDocumentPanel(std::move(manager), true);
    return result;
}

// Chooses where a save dialog opens: the file's own folder if it exists, else the one last used
// for saving. If that turns out to be the fonts folder, aInstead takes its place, so that the
// dialog does not start there.
QString TMainFormVeltrane::SaveDialogFolder(const QString &aFileName, const QString &aInstead) const
{
    QString folder = FolderOf(aFileName);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = Settings().SaveDialogInitialDirNew;
    return TSystemUtils::IsFontsFolder(folder) ? aInstead : folder;
}

// Saves in place or asks for a name first, and returns true only when the project was written.
// Cancelling the dialog gives false and leaves recent files and captions as they were.
bool TMainFormVeltrane::SaveToProject(IFrameFont &aFrame, bool aForceSaveAs)
{
    TTrueTypeFontManager &manager = aFrame.FontManager();
    TVeltraneProject &project = ProjectFile(manager);
    bool saved = false;
    {
        TCommandBracket bracket(*this);
        // Saving in place needs a project that was saved before and whose folder still exists.
        // With the folder gone, on a removed drive for instance, the command turns into Save As.
        const bool plainSave = !aForceSaveAs && project.State() == psSavedProject &&
                               QFileInfo(project.FileName()).absoluteDir().exists();
        if (plainSave) {
            saved = manager.SaveFontToProject(Settings().AlwaysCreateBackupCopy);
        } else {
            const TSaveFileRequest request{QStringLiteral("Save project"), QStringLiteral("Veltrane Project (*.qzp)|*.qzp"),
                                           SaveDialogFolder(manager.Filename(), UserFolder(QStandardPaths::DocumentsLocation)),
                                           ProposedName(manager, QStringLiteral(".qzp")), QStringLiteral("qzp"), true};
            QString chosen;
            if (DocumentUI().SaveFile(request, chosen)) {
                chosen = WithDefaultExtension(chosen, QStringLiteral(".qzp"));
                // SaveFontToProject takes no file name, so the project has to carry the new one
                // before the call. The false stands where the plain save passes the backup
                // setting: no backup copy is asked for here.
                project.SetFileName(chosen);
                Settings().SaveDialogInitialDirNew = FolderOf(chosen);
                saved = manager.SaveFontToProject(false);
            }
        }
    }
    // The inner block has ended, and the command bracket with it, before the recent files,
    // captions and modified mark are brought up to date. All of that is for a successful save
    // only.
    if (!saved)
        return false;
    aFrame.SetMadeFromTemplate(false);
    Settings().Recents().Projects().Force(project.FileName(), -1);
    AddToRecentDocuments(project.FileName());
    FillReopenMenus();
    aFrame.InvalidateCaption();
    aFrame.RefreshModifiedMark();
    UpdateCaption();
    return true;
}

// Returns false when the dialog is cancelled, which ExportFont takes as the end of the export.
// After a confirmed dialog the overview, the glyph windows and the menus are refreshed.
bool TMainFormVeltrane::ExportSettings(IFrameFont &aFrame, int aStyle)
{
    if (!DocumentUI().ShowExportSettings(aFrame.FontManager(), aStyle))
        return false;
    aFrame.UpdateTheOverview();
    aFrame.InvalidateGlyphWindows();
    UpdateMenuAndToolWindows({mcAny});
    return true;
}

bool TMainFormVeltrane::ExportDesktopFont(IFrameFont &aFrame, bool aAs)
{
    return ExportFont(aFrame, aAs, 0);
}

bool TMainFormVeltrane::ExportWebFont(IFrameFont &aFrame, bool aAs)
{
    return ExportFont(aFrame, aAs, 1);
}

// The folder of the export settings' page (0 desktop, 1 web); without one
// that exists, the settings dialog comes first.
bool TMainFormVeltrane::ExportFont(IFrameFont &aFrame, bool aAs, int aStyle)
{
    const QString folder =
        ProjectFile(aFrame.FontManager())
            .ExportSettings()
            .ReadString(aStyle == 1 ? QStringLiteral("options.woff") : QStringLiteral("options.ttf"),
                        QStringLiteral("path"), QString());
    // The dialog opens on "Export As" or when the folder is empty or gone; cancelling it ends the
    // export. The folder read above serves this test only: the export calls below get no path, so
    // it is not read again after the dialog.
    if ((aAs || folder.isEmpty() || !QDir(folder).exists()) && !ExportSettings(aFrame, aStyle))
        return false;
    // Opened after the settings dialog, so the bracket covers just the export.
    TCommandBracket bracket(*this);
    return aStyle == 1 ? aFrame.FontManager().ExportFontWoff() : aFrame.FontManager().ExportFontDesktop();
}

// Files an exported copy under the recent fonts, where SaveToProject uses the recent projects. The
// Reopen menus are rebuilt at once so that they list it. Callers use it only after an export has
// succeeded.
void TMainFormVeltrane::RememberRecentFont(const QString &aFileName)
{
    Settings().Recents().Fonts().Force(aFileName, -1);
    AddToRecentDocuments(aFileName);
    FillReopenMenus();
    UpdateCaption();
}

// The Glyphs file is a copy of the document: the project keeps its own name
// and state, so the next save still writes the project.
void TMainFormVeltrane::ExportAsGlyphs(IFrameFont &aFrame)
{
    TTrueTypeFontManager &manager = aFrame.FontManager();
    bool exported = false;
    QString chosen;
    {
        // Opened before the dialog, so a pending edit is committed before the proposed name is
        // worked out. Cancelling returns from inside the block, which closes the bracket too.
        TCommandBracket bracket(*this);
        const TSaveFileRequest request{QStringLiteral("Save project"), QStringLiteral("Glyphs (*.glyphs)|*.glyphs"),
                                       SaveDialogFolder(manager.Filename(), UserFolder(QStandardPaths::DesktopLocation)),
                                       ProposedName(manager, QStringLiteral(".glyphs")), QStringLiteral("glyphs"), true};
        if (!DocumentUI().SaveFile(request, chosen))
            return;
        // Completed before the export and kept in chosen, so that the recent list gets the same
        // name as the written file.
        chosen = WithDefaultExtension(chosen, QStringLiteral(".glyphs"));
        Settings().SaveDialogInitialDirNew = FolderOf(chosen);
        exported = manager.SaveFontToGlyphs(chosen);
    }
    if (exported)
        RememberRecentFont(chosen);
}

void TMainFormVeltrane::ExportAsUFO(IFrameFont &aFrame)
{
    TTrueTypeFontManager &manager = aFrame.FontManager();
    // Goes into the dialog as the start folder and comes back as the user's choice.
    QString folder = SaveDialogFolder(manager.Filename(), UserFolder(QStandardPaths::DocumentsLocation));
    if (!DocumentUI().SelectFolder(QStringLiteral("Export Font as UFO"), folder))
        return;
    Settings().SaveDialogInitialDirNew = folder;
    // The user picks only the parent folder; the UFO folder is named after the font. "C:/Work" and
    // a font name of "Sans-Bold" give "C:/Work/Sans-Bold.ufo".
    const QString target = folder + QLatin1Char('/') + manager.FontContainer().CalcFileName() + QStringLiteral(".ufo");
    // The folder dialog knows nothing of the name built here, so an existing target has to be
    // asked about separately. Any answer but Yes stops the export with nothing written.
    if (QDir(target).exists() &&
        DocumentUI().Ask(SnippetText(SUFOFolderExists), {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TMsgDlgBtn::mbYes)
        return;
    bool exported = false;
    {
        TCommandBracket bracket(*this);
        exported = manager.SaveFontToUFO(target);
    }
    if (exported)
        RememberRecentFont(target);
}

void TMainFormVeltrane::ExportDesignspace(IFrameFont &aFrame)
{
    TTrueTypeFontManager &manager = aFrame.FontManager();
    const TSaveFileRequest request{QStringLiteral("Export Designspace and UFOs"),
                                   QStringLiteral("Designspace (*.designspace)|*.designspace"), QString(),
                                   manager.FontContainer().DisplayName() + QStringLiteral(".designspace"),
                                   QStringLiteral("designspace"), true};
    QString chosen;
    // Asks again until the chosen folder is not the fonts folder; cancelling the dialog is the
    // other way out.
    for (;;) {
        if (!DocumentUI().SaveFile(request, chosen))
            return;
        // Stored even when the folder is refused just below; SaveDialogFolder replaces a
        // remembered fonts folder, so later dialogs do not start there.
        Settings().SaveDialogInitialDirNew = FolderOf(chosen);
        if (!TSystemUtils::IsFontsFolder(FolderOf(chosen)))
            break;
        DocumentUI().ShowMessage(SnippetText(SNoExportIntoFontsFolder));
    }
    bool exported = false;
    {
        TCommandBracket bracket(*this);
        exported = manager.SaveFontToDesignspace(chosen);
    }
    if (exported)
        RememberRecentFont(chosen);
}

// Closes one page, be it a document or a glyph window. It returns false and leaves the page alone
// when the page is no document panel or its CloseQuery refuses. After true the page is deleted, so
// the caller must not touch the pointer again.
bool TMainFormVeltrane::CloseDocumentPage(QWidget *aPage)
{
    auto *panel = dynamic_cast<IDocumentPanel *>(aPage);
    if (!panel || !panel->CloseQuery(false))
        return false;
    // The records of the active window and control are cleared first, while the frames still
    // exist; after the delete they would point to freed objects.
    fActiveFormInfo.Closed(panel->GlyphFrame());
    fActiveFormInfo.Closed(panel->FontFrame());
    // Only closing the document's own page clears this record. When a glyph window goes, its
    // document stays open and may still be the one the active control belongs to.
    if (!panel->GlyphFrame() && fActiveControlInfo.Document == panel->FontFrame())
        fActiveControlInfo = {};
    // Taken out of the document area before the delete, so the area does not keep a dead page.
    fDocuments->Remove(aPage);
    delete aPage;
    // Runs last, so that the menus and tool windows are worked out without the closed page.
    UpdateMenuAndToolWindows({mcAny});
    return true;
}

// A glyph window goes without a question, its document stays open.
void TMainFormVeltrane::CloseActiveWindow()
{
    // The page holding the keyboard focus is the one that closes; when PageOf finds none, the
    // shortcut does nothing.
    if (QWidget *page = PageOf(QApplication::focusWidget()))
        CloseDocumentPage(page);
}

} // namespace vt::shell
