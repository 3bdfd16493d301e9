// The main window's opening of documents: the command line of this and of a
// second instance, drops, drags from an overview and the documents of the
// previous exit all append to one open queue, which the open timer empties
// when the window is idle; each file is loaded into a new document panel.
#include "gui/shell/MainFrm.h"

#include "document/FontContainer.h"
#include "document/controller/ControllerProject.h"
#include "document/project/VeltraneProject.h"
#include "framework/debug.logging.h"
#include "framework/localization/LanguageManager.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/DocumentArea.h"
#include "gui/shell/DocumentSettings.h"
#include "gui/shell/GlobalDatamodule.h"
#include "gui/shell/WindowDocumentUI.h"
#include "sfnt/fonts/TrueTypeCollection.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>

namespace vt::shell {

namespace {

const TSnippetRec SFileNotIdentified{QStringLiteral("MainForm.FileNotIdentified"),
                                     QStringLiteral("The file could not be identified as a font file.")};
const TSnippetRec SFilesNotIdentified{QStringLiteral("MainForm.FilesNotIdentified"),
                                      QStringLiteral("Several files could not be identified as a font file.")};
const TSnippetRec SImportImageHint{
    QStringLiteral("MainForm.ImportImageHint"),
    QStringLiteral(" To import an image, drag and drop it onto a cell in the font overview panel or in a glyph panel.")};
const TSnippetRec SConfirmOpenFontsCaption{QStringLiteral("Dialogs.ConfirmOpenFontsCaption"),
                                           QStringLiteral("Confirm open fonts")};
const TSnippetRec SConfirmOpenFontsMessage{QStringLiteral("Dialogs.ConfirmOpenFontsMessage"),
                                           QStringLiteral("You are about to open %d files. Do you want to continue?")};

// The kinds the queue opens, by the name's extension.
bool IsRecognisedKind(QString aPath)
{
    // Built once, on the first call. QFileInfo::suffix() gives the part after the last dot, so
    // "Text.v2.TTF" is compared as "TTF" and matches "ttf" because case is ignored.
    static const QStringList extensions{"qzp", "bck", "ttf",  "otf",   "otc",         "opf",    "ttc",
                                        "woff", "woff2", "ufo", "plist", "designspace", "glyphs", "glyphspackage"};
    // A source folder may arrive as "Font.ufo/". With the slash at the end QFileInfo sees an empty
    // file name and so an empty suffix, hence the slashes go first.
    while (aPath.endsWith(QLatin1Char('/')))
        aPath.chop(1);
    return extensions.contains(QFileInfo(aPath).suffix(), Qt::CaseInsensitive);
}

// Switches begin with "/", as absolute paths do here: a switch is one word
// after the "/" that names no existing file ("/newproject", not "/fonts/a.ttf").
bool IsSwitch(const QString &aArgument)
{
    // The count settles "/fonts/a.ttf" without touching the disk. The existence test matters for a
    // name directly under the root: "/a.ttf" has one slash too and is a file if it exists,
    // otherwise a switch.
    return aArgument.startsWith(QLatin1Char('/')) && aArgument.count(QLatin1Char('/')) == 1 &&
           !QFileInfo::exists(aArgument);
}

QString SourceName(TCommandLineArgsSource aSource)
{
    switch (aSource) {
    case casShell: return QStringLiteral("Shell");
    case casOtherInstance: return QStringLiteral("Other instance");
    case casInternal: return QStringLiteral("Internal");
    // Breaks to the common return below. With no default label the compiler can report an
    // enumerator that was added without a case here.
    case casUnknown: break;
    }
    return QStringLiteral("Unknown");
}

} // namespace

// The snippets are constants local to this file, so they are registered from here. A snippet added
// above has to be added to this list as well.
void RegisterOpenQueueSnippets()
{
    for (const TSnippetRec *snippet : {&SFileNotIdentified, &SFilesNotIdentified, &SImportImageHint,
                                       &SConfirmOpenFontsCaption, &SConfirmOpenFontsMessage})
        RegisterSnippet(*snippet);
}

// The override wins for as long as it is set; otherwise the installed UI has to exist, since it is
// dereferenced without a test. Callers ask again each time instead of keeping the reference.
TDocumentUI &TMainFormVeltrane::DocumentUI() const
{
    return fDocumentUIOverride ? *fDocumentUIOverride : *fDocumentUI;
}

// Takes ownership of the UI. This belongs before the first document is opened, because
// NewController gives each manager the address of the UI in use at that moment.
void TMainFormVeltrane::InstallDocumentUI(std::unique_ptr<TDocumentUI> aUI)
{
    fDocumentUI = std::move(aUI);
}

void TMainFormVeltrane::LogLine(const QString &aText)
{
    TLogCollector::LogString(aText, 0);
    if (OnLogLine)
        OnLogLine(aText);
}

// Arguments are handled in their order, but with different timing: a file name just joins the open
// queue, while a switch acts at once. For "a.ttf /newproject" the new font is therefore made
// before a.ttf is loaded.
void TMainFormVeltrane::ProcessCommandLine(TCommandLineArgsSource aSource, const QStringList &aArgs)
{
    LogLine(QStringLiteral("Processing commandline from \"%1\"").arg(SourceName(aSource)));
    for (const QString &argument : aArgs) {
        if (argument.isEmpty())
            continue;
        if (!IsSwitch(argument)) {
            QueueFilesToOpen({argument});
        } else if (argument == QLatin1String("/newproject")) {
            NewFont();
        } else {
            LogLine(QStringLiteral("Unknown commandline switch \"%1\"").arg(argument));
        }
    }
    // A second instance passed its arguments on to this one, so the user expects this window in
    // front. showNormal is kept to the minimised case: show alone would leave the window
    // minimised, and showNormal on a maximised window would shrink it.
    if (aSource == casOtherInstance) {
        if (isMinimized())
            showNormal();
        show();
        raise();
        activateWindow();
    }
}

// Returns true when opening may go on. Nine files open without a question and ten ask, unless the
// warning is switched off or there are no settings to read that choice from.
bool TMainFormVeltrane::ConfirmOpenFonts(int aCount)
{
    TAppSettings *settings = AppSettings();
    if (aCount < 10 || !settings || !settings->WarnWhenOpening10OrMoreFonts)
        return true;
    bool dontShowAgain = false;
    if (DocumentUI().ShowWideWarning(SnippetText(SConfirmOpenFontsCaption),
                                     SnippetFormat(SConfirmOpenFontsMessage, {aCount}),
                                     {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, dontShowAgain) != TMsgDlgBtn::mbYes)
        return false;
    // Reached after a Yes alone. A No given with the box ticked returns above, so the warning
    // stays on for the next large batch.
    settings->WarnWhenOpening10OrMoreFonts = !dontShowAgain;
    return true;
}

// Asks once for the whole batch, then takes the entries one by one until none is left. A refusal
// discards the entire queue, so the same files are not asked about again the next time the queue
// is emptied.
void TMainFormVeltrane::EmptyOpenQueue()
{
    if (!ConfirmOpenFonts(int(fFilesToBeOpened.size()))) {
        fFilesToBeOpened.clear();
        UpdateMenuAndToolWindows({mcMenu});
        return;
    }
    // Taken before the loop, which empties the list; the wording of the message at the end depends
    // on it.
    const qsizetype queued = fFilesToBeOpened.size();
    int unrecognised = 0;
    // Files dropped while one loads join the queue and are taken here too.
    while (!fFilesToBeOpened.isEmpty()) {
        // The entry leaves the queue before it is loaded, so whatever runs during the load sees
        // just the files still waiting.
        const QString entry = fFilesToBeOpened.takeFirst();
        if (entry.isEmpty())
            continue;
        // An entry may carry a collection member after a question mark: "/fonts/a.ttc?2" gives the
        // path and member 2. Without a number, or with text that toInt rejects as in "a.ttc?x", -1
        // is passed and LoadFontFile opens every member.
        const QStringList parts = entry.split(QLatin1Char('?'));
        bool isNumber = false;
        const int number = parts.size() == 2 ? parts.at(1).toInt(&isNumber) : -1;
        if (IsRecognisedKind(parts.first()))
            LoadFontFile(parts.first(), isNumber ? number : -1);
        else
            ++unrecognised;
    }
    // Unrecognised files are counted and reported once after the loop, so dropping twenty images
    // brings up one message and the recognised files are opened first.
    if (unrecognised > 0)
        DocumentUI().ShowError(SnippetText(queued == 1 && unrecognised == 1 ? SFileNotIdentified : SFilesNotIdentified) +
                               SnippetText(SImportImageHint));
    UpdateMenuAndToolWindows({mcMenu});
}

// Makes the manager for one document and hands it to the caller. The current options are copied
// into the UI beforehand and the UI is attached before the return, so both are in place when
// LoadDocument starts loading.
std::unique_ptr<TTrueTypeFontManager> TMainFormVeltrane::NewController()
{
    if (const TAppSettings *settings = AppSettings())
        DocumentUI().Settings() = DocumentSettings(*settings);
    std::unique_ptr<TTrueTypeFontManager> manager = CreateFontManager();
    manager->SetUI(&DocumentUI());
    return manager;
}

QWidget *TMainFormVeltrane::OpenDocumentPage(const QString &aFileName, int aFontNumber) const
{
    // Another spelling of the path, a link or a trailing "/" of a source
    // folder name the same file.
    const QString wanted = QFileInfo(aFileName).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist. Going on would match any open
    // document whose own file is missing too, since two empty paths compare equal.
    if (wanted.isEmpty())
        return nullptr;
    for (QWidget *page : fDocuments->Pages()) {
        auto *panel = dynamic_cast<IDocumentPanel *>(page);
        // A page with a glyph frame shows one glyph of a document, so it does not stand for the
        // file.
        if (!panel || panel->GlyphFrame())
            continue;
        const IFrameFont &frame = *panel->FontFrame();
        // The members of a collection share one path, so the number has to agree as well: with
        // member 0 open, a request for member 1 finds no page and is loaded.
        if (frame.FontNumber() == aFontNumber && QFileInfo(frame.ProjectFileName()).canonicalFilePath() == wanted)
            return page;
    }
    return nullptr;
}

// Opens one document: aMember picks a font of a collection, and a negative value loads the file as
// a whole. aIsProject is written on success and left as the caller set it on failure; LoadFontFile
// uses it to choose the list of recent files.
TActionStatus TMainFormVeltrane::LoadDocument(const QString &aFileName, int aMember, bool &aIsProject)
{
    // Opened twice, a file would be two documents under one caption, and
    // saving either would overwrite the other's changes: the open one comes
    // forward instead, as if it had just been opened.
    if (QWidget *open = OpenDocumentPage(aFileName, aMember)) {
        BringPageForward(open);
        aIsProject = aMember < 0 &&
                     ProjectFile(dynamic_cast<IDocumentPanel *>(open)->FontFrame()->FontManager()).State() !=
                         psProjectFromFont;
        TActionStatus status;
        status.Success();
        return status;
    }
    std::unique_ptr<TTrueTypeFontManager> manager = NewController();
    const TActionStatus status =
        aMember >= 0 ? manager->LoadFontFromCollection(aFileName, aMember) : manager->LoadFontFromFileEx(aFileName);
    if (!status.Succeeded()) {
        try {
            manager.reset();
        } catch (...) {
        }
        return status;
    }
    // The state has to be read here, because the next step moves the manager into its panel. A
    // collection member does not count as a project.
    aIsProject = aMember < 0 && ProjectFile(*manager).State() != psProjectFromFont;
    if (fDocumentPanels)
        fDocumentPanels->AddDocumentPanel(std::move(manager), false);
    return status;
}

// Loads one file, or each font of a collection when no member is given, then records the outcome
// in the recent lists. It does not nest: a call made while another load is running beeps and is
// dropped.
void TMainFormVeltrane::LoadFontFile(const QString &aFileName, int aFontNumber)
{
    if (WeAreOpeningAFontFile) {
        QApplication::beep();
        return;
    }
    TActionStatus status;
    bool isProject = false;
    int recentNumber = aFontNumber;
    {
        // The inner block ends the command bracket, the busy flag and the wait cursor before the
        // menus are updated, so the error message further down appears under a normal cursor.
        TCommandBracket bracket(*this);
        LogLine(QStringLiteral("LoadFontFile \"%1\"").arg(aFileName));
        WeAreOpeningAFontFile = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Runs on every way out of the block, an exception included. Without it the busy flag
        // would stay set and each later file would be refused with a beep.
        const auto reset = qScopeGuard([this] {
            WeAreOpeningAFontFile = false;
            QApplication::restoreOverrideCursor();
        });
        int members = 0;
        if (!TTrueTypeCollection::IsValidTrueTypeCollection(aFileName, members)) {
            status = LoadDocument(aFileName, -1, isProject);
        } else if (aFontNumber >= 0) {
            status = LoadDocument(aFileName, aFontNumber, isProject);
        } else {
            // Member 0 is tried in any case and each further one after a success. If the second of
            // four fails, the first stays open, the last two are not tried, and that failure is
            // the status handled below.
            for (int member = 0; member < members && (member == 0 || status.Succeeded()); ++member)
                status = LoadDocument(aFileName, member, isProject);
            // The whole collection: its entry reopens every member.
            recentNumber = -1;
        }
    }
    // The new document's panel is the active one now.
    if (status.Succeeded())
        UpdateMenuAndToolWindows({mcAny});
    TAppSettings *settings = AppSettings();
    if (!settings)
        return;
    // The name is tested as well because isProject stays false when a load fails: a project that
    // cannot be read must still be removed from the projects list, not from the fonts list.
    TRecentFileList &list = isProject || TTrueTypeFontManager::IsProjectFileName(aFileName)
                                ? settings->Recents().Projects()
                                : settings->Recents().Fonts();
    // Success records the file, and a failure takes it out so that the reopen menu stops offering
    // it. Just arError carries a message to show; a cancelled load leaves the lists as they were.
    switch (status.fResult) {
    case TActionResult::arSucceeded:
        list.Force(aFileName, isProject ? -1 : recentNumber);
        AddToRecentDocuments(aFileName);
        break;
    case TActionResult::arFailed: list.Remove(aFileName, isProject ? -1 : recentNumber); break;
    case TActionResult::arError:
        list.Remove(aFileName, recentNumber);
        DocumentUI().ShowError(status.fInfo);
        break;
    case TActionResult::arInit:
    case TActionResult::arCancelled: break;
    }
    FillReopenMenus();
}

// Splits at semicolons, blanks and control characters, with double quotes protecting them. The
// text a;"b c";"x""y" gives the three items a, b c and x"y. An unclosed quote runs to the end of
// the text.
QStringList TMainFormVeltrane::SplitDelimitedText(const QString &aText)
{
    QStringList items;
    QString item;
    bool quoted = false;
    // Records that an item was begun even if it has no characters, so a quoted empty string yields
    // an empty item while the gap in a;;b yields none.
    bool pending = false;
    for (qsizetype i = 0; i < aText.size(); ++i) {
        const QChar c = aText.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, and the index steps
            // over the second; a single one ends the quoted part. Text straight after it still
            // joins the same item.
            if (c != QLatin1Char('"'))
                item.append(c);
            else if (i + 1 < aText.size() && aText.at(i + 1) == QLatin1Char('"'))
                item.append(aText.at(++i));
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = pending = true;
        } else if (c == QLatin1Char(';') || c.unicode() <= 0x20) {
            if (pending || !item.isEmpty())
                items.append(item);
            item.clear();
            pending = false;
        } else {
            item.append(c);
            pending = true;
        }
    }
    if (pending || !item.isEmpty())
        items.append(item);
    return items;
}

// Creates a fixed set of hidden items, as many as each list may hold. FillReopenMenus finds them
// again by name: the group's name alone is its separator, and the name with an index, such as
// "miFileReopenFonts0", is an entry.
void TMainFormVeltrane::CreateReopenMenu(QMenu &aReopen)
{
    fReopenMenu = &aReopen;
    TAppSettings *settings = AppSettings();
    const struct {
        const char *Separator;
        int Count;
    } groups[] = {{"miFileReopenProjects", settings ? settings->Recents().Projects().Max() : TRecentFiles::MaxProjects},
                  {"miFileReopenFonts", settings ? settings->Recents().Fonts().Max() : TRecentFiles::MaxFonts}};
    for (const auto &group : groups) {
        QAction *separator = aReopen.addSeparator();
        separator->setObjectName(QString::fromLatin1(group.Separator));
        for (int i = 0; i < group.Count; ++i) {
            QAction *item = aReopen.addAction(QString());
            item->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(group.Separator)).arg(i));
            item->setVisible(false);
        }
    }
    aReopen.addSeparator();
    QAction *clear = aReopen.addAction(QStringLiteral("Clear recent file lists"));
    clear->setObjectName(QStringLiteral("miFileReopenClear"));
    // The settings are looked up at the click instead of being captured, so the handler copes with
    // their absence then.
    connect(clear, &QAction::triggered, this, [this] {
        if (TAppSettings *current = AppSettings())
            current->Recents().Clear();
        FillReopenMenus();
    });
}

// Brings the items made by CreateReopenMenu in line with the recent lists, reusing them instead of
// adding new ones. Before that menu exists there is nothing to fill, and the call returns.
void TMainFormVeltrane::FillReopenMenus()
{
    TAppSettings *settings = AppSettings();
    if (!fReopenMenu || !settings)
        return;
    const struct {
        const char *Separator;
        const TRecentFileList &List;
    } groups[] = {{"miFileReopenProjects", settings->Recents().Projects()},
                  {"miFileReopenFonts", settings->Recents().Fonts()}};
    for (const auto &group : groups) {
        const QString prefix = QString::fromLatin1(group.Separator);
        for (QAction *action : fReopenMenu->actions()) {
            if (action->objectName() == prefix) {
                action->setVisible(group.List.Count() > 0);
                continue;
            }
            if (!action->objectName().startsWith(prefix))
                continue;
            // The digits after the prefix are the position in the list: "miFileReopenFonts3" shows
            // the entry at index 3 and is hidden while the list has three entries or fewer.
            const int i = action->objectName().mid(prefix.size()).toInt();
            // Each filling connects a new handler, so the previous one has to go first; otherwise
            // one click would open both the old and the new entry.
            action->disconnect(this);
            if (i >= group.List.Count()) {
                action->setVisible(false);
                continue;
            }
            const TRecentFile entry = group.List.Item(i);
            action->setText(entry.FontIndex >= 0 ? QStringLiteral("%1 %2").arg(entry.FileName).arg(entry.FontIndex)
                                                 : entry.FileName);
            action->setVisible(true);
            // The entry is captured by value, because LoadFontFile changes the list and fills this
            // menu again while the click is still being handled.
            connect(action, &QAction::triggered, this, [this, entry] { LoadFontFile(entry.FileName, entry.FontIndex); });
        }
    }
}

} // namespace vt::shell
