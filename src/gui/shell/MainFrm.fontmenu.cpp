// The Font, Tools and Help commands that start the font's dialogs and tests,
// the option dialogs of the glyph editor, outside programs, the help and the
// hidden developer menu. The work is the document controller's; this decides
// which bracket a command runs in and what is refreshed afterwards.
#include "gui/shell/MainFrm.h"

#include "document/TrueTypeFontManager.h"
#include "document/project/VeltraneProject.h"
#include "framework/System.h"
#include "framework/gui/HelpContext.h"
#include "framework/localization/LanguageManager.h"
#include "framework/utils.garbagecollector.h"
#include "framework/weblinks.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/WindowDocumentUI.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStandardPaths>
#include <QToolBar>

namespace vt::shell {

namespace {

// The desktop's character map is offered when one is installed.
bool HasCharacterMap()
{
    // Either program on the search path is enough; findExecutable returns an empty string for one
    // it does not find.
    return !QStandardPaths::findExecutable(QStringLiteral("gucharmap")).isEmpty() ||
           !QStandardPaths::findExecutable(QStringLiteral("kcharselect")).isEmpty();
}

} // namespace

QString TMainFormVeltrane::HelpFileName()
{
    return HelpIndexFileName();
}

// Wraps an action as a menu handler. The document is looked up when the command is triggered, so
// one handler serves whichever document is active then, and does nothing when there is none. The
// action is moved into the closure because the handler outlives this call.
std::function<void()> TMainFormVeltrane::OnActiveDocument(std::function<void(IFrameFont &)> aAction, bool aBracket)
{
    return [this, aAction = std::move(aAction), aBracket] {
        IFrameFont *frame = fActiveFormInfo.ActiveDocument();
        if (!frame)
            return;
        // The optional lets the bracket be opened conditionally and still live to the end of the
        // handler. It closes after aAction returns, and also when aAction throws.
        std::optional<TCommandBracket> bracket;
        if (aBracket)
            bracket.emplace(*this);
        aAction(*frame);
    };
}

void TMainFormVeltrane::NotAvailableYet(const QString &aTitle)
{
    DocumentUI().ShowMessage(NotAvailableText(aTitle));
}

// Adds to the existing Font, Tools and Help menus, in the order the entries appear, so it must run
// once, after those menus exist.
void TMainFormVeltrane::CreateFontToolsHelpCommands()
{
    QMenuBar *bar = menuBar();
    QMenu &font = *bar->findChild<QMenu *>(QStringLiteral("miFont"));
    AddCommand(font, "miFontProperties", "&Properties...", QKeySequence(Qt::ALT | Qt::Key_Return), [this] {
        TogglePanel(*findChild<QDockWidget *>(QStringLiteral("dpFontProperties")), true);
    });
    // The glyph windows are invalidated after the call, so they are painted again with whatever
    // the anchor manager changed.
    AddCommand(font, "miFontAnchorManager", "&Anchor Manager...", {}, OnActiveDocument([](IFrameFont &aFrame) {
                   aFrame.FontManager().ShowAnchorManager();
                   aFrame.InvalidateGlyphWindows();
               }));
    AddCommand(font, "miUVS", "&Unicode Variation Sequences...", {},
               OnActiveDocument([](IFrameFont &aFrame) { aFrame.FontManager().ShowUVS(); }));
    font.addSeparator();
    // This command and the next two pass true and run inside a command bracket; the other document
    // commands here run without one.
    AddCommand(font, "miFontTestTTFOTF", "Test &Desktop Font (ttf/otf)", QKeySequence(Qt::Key_F5),
               OnActiveDocument([](IFrameFont &aFrame) { aFrame.FontManager().TestFontDesktop(); }, true));
    AddCommand(font, "miFontTestWOFF", "Test &Web Font (woff/woff2)", QKeySequence(Qt::CTRL | Qt::Key_F5),
               OnActiveDocument([](IFrameFont &aFrame) { aFrame.FontManager().TestFontWOFF(); }, true));
    AddCommand(font, "miFontInstall", "I&nstall...", {},
               OnActiveDocument([](IFrameFont &aFrame) { aFrame.FontManager().InstallFont(); }, true));

    QMenu &tools = *bar->findChild<QMenu *>(QStringLiteral("miTools"));
    tools.addSeparator();
    CreateGlyphNameCommands(tools);
    AddCommand(tools, "miToolsExtractFromTTC", "&Extract from Collection...", {},
               [this] {
                   // The callback is tested at the click, so it may be assigned after the menus
                   // were built.
                   if (OnExtractFromCollection)
                       OnExtractFromCollection(QString());
                   else
                       NotAvailableYet(QStringLiteral("Extract Fonts from OpenType Font Collection Wizard"));
               });
    tools.addSeparator();
    struct TOptionsCommand {
        const char *Name;
        const char *Caption;
        TEditorOptions Kind;
    };
    // The table is a temporary that is gone after the loop, so the handler copies the kind instead
    // of referring to the entry.
    for (const TOptionsCommand &command :
         {TOptionsCommand{"miToolsGridOptions", "&Grid Options...", TEditorOptions::Grid},
          TOptionsCommand{"miToolsGuideLinesOptions", "Guide&lines Options...", TEditorOptions::Guidelines},
          TOptionsCommand{"miToolsMetricsOptions", "&Metrics Options...", TEditorOptions::Metrics}})
        AddCommand(tools, command.Name, command.Caption, {},
                   OnActiveDocument([this, kind = command.Kind](IFrameFont &aFrame) { EditorOptions(aFrame, kind); }));
    AddCommand(tools, "acToolsTags", "Tags Options...", {},
               OnActiveDocument([](IFrameFont &aFrame) { aFrame.FontManager().ShowTagsForm(); }));
    AddCommand(tools, "acToolsAutoUpdateMetrics", "Auto Update Metrics", {},
               OnActiveDocument([](IFrameFont &aFrame) { aFrame.FontManager().ToggleAutoUpdateLinkedMetrics(); }));
    tools.addSeparator();
    AddCommand(tools, "miToolsOptions", "&Options...", {}, [this] { ShowOptions(-1); });
    tools.addSeparator();
    // The maker's font manager is not offered on this platform.
    AddCommand(tools, "miToolsLaunchPellorin", "&Pellorin", {}, [] { TSystemUtils::LaunchPellorin(); })->setVisible(false);
    AddCommand(tools, "miToolsLaunchFontsFolder", "&Fonts Folder", QKeySequence(Qt::CTRL | Qt::Key_F11),
               [] { TSystemUtils::LaunchWindowsFontsFolder(); });
    // Visibility is decided once, while the menu is built; a character map installed later shows
    // up after the next start.
    AddCommand(tools, "miToolsLaunchCharacterMap", "&Character Map", QKeySequence(Qt::CTRL | Qt::Key_F12), [] {
        TSystemUtils::LaunchCharMap();
    })->setVisible(HasCharacterMap());
    // The numbering starts at 1, as ExternalLocation and ExternalTitle expect: for 2 the command
    // is "miToolsLaunchCustom2". The two byte arrays are named variables so that their character
    // pointers stay valid during AddCommand.
    for (int i = 1; i <= 3; ++i) {
        const QByteArray name = "miToolsLaunchCustom" + QByteArray::number(i);
        const QByteArray caption = "Custom " + QByteArray::number(i);
        // Location and title are read from the settings at the click, so a changed configuration
        // applies without rebuilding the command.
        AddCommand(tools, name.constData(), caption.constData(), {}, [this, i] {
            const TAppSettings *settings = AppSettings();
            if (settings)
                TSystemUtils::LaunchExternal(ExternalLocation(*settings, i), ExternalTitle(*settings, i));
        });
    }
    AddCommand(tools, "miToolsCustom", "Configure E&xternals...", {},
               [this] {
                   // The items are refreshed only when the callback returns true.
                   if (!OnConfigureExternals)
                       NotAvailableYet(QStringLiteral("Configure Externals"));
                   else if (OnConfigureExternals())
                       UpdateCustomTools();
               });
    // Finds the three custom commands by name, so it has to come after the loop that adds them. It
    // also replaces their provisional "Custom" captions.
    UpdateCustomTools();

    QMenu &help = *bar->findChild<QMenu *>(QStringLiteral("miHelp"));
    AddCommand(help, "miHelpContents", "&Contents and Index", QKeySequence(Qt::Key_F1), [this] {
        // When the page cannot be opened, the message names the program and the help index file.
        if (!OpenHelpPage(HelpFolder(), 0))
            DocumentUI().ShowMessage(SnippetFormat(SNoHelpFile, {fCaptionBase, HelpFileName()}));
    });
    AddCommand(help, "miHelpUserManual", "User &Manual", {}, [] { TSystemUtils::OpenUserManualPDF(); });
    help.addSeparator();
    AddCommand(help, "miHelpCheckforUpdates", "Check for &Updates", {},
               [this] { NotAvailableYet(QStringLiteral("Check for Updates")); });
    AddCommand(help, "miHelpKarvelloWebSite", "&Karvello Web Site", {},
               [] { OpenWebPage(wpHome, true); });
    AddCommand(help, "miHelpOnlineSupport", "&Online Support", {},
               [] { OpenWebPage(wpForum, true); });
    help.addSeparator();
    AddCommand(help, "miHelpAbout", "&About", {}, [this] { NotAvailableYet(QStringLiteral("About")); });
    CreateDeveloperMenu();
}

// Brings the three custom items in line with the settings. An item without a location is hidden:
// with locations 1 and 3 filled and 2 empty, the menu shows the first and the third. Without
// settings all three are hidden and lose their text.
void TMainFormVeltrane::UpdateCustomTools()
{
    const TAppSettings *settings = AppSettings();
    for (int i = 1; i <= 3; ++i) {
        QAction *item = Command(QStringLiteral("miToolsLaunchCustom%1").arg(i));
        item->setVisible(settings && !ExternalLocation(*settings, i).isEmpty());
        item->setText(settings ? ExternalTitle(*settings, i) : QString());
    }
}

// aIndex runs from 1 to 3 and is not checked; the array starts at 0, hence the subtraction. The
// array holds pointers, so only the chosen string is copied.
QString TMainFormVeltrane::ExternalLocation(const TAppSettings &aSettings, int aIndex)
{
    const QString *locations[] = {&aSettings.ExternalsLocation1, &aSettings.ExternalsLocation2,
                                  &aSettings.ExternalsLocation3};
    return *locations[aIndex - 1];
}

// Takes the same 1 to 3 index as ExternalLocation, so location and title of one index belong
// together.
QString TMainFormVeltrane::ExternalTitle(const TAppSettings &aSettings, int aIndex)
{
    const QString *titles[] = {&aSettings.ExternalsTitle1, &aSettings.ExternalsTitle2, &aSettings.ExternalsTitle3};
    return *titles[aIndex - 1];
}

// After OK the windows show what the options changed: the code-point
// notation, the overview's samples, the outline fill mode, the theme's glyph
// background and the findings of the validation options, which the fonts
// keep cached until told.
void TMainFormVeltrane::ShowOptions(int aPage)
{
    if (!OnShowOptions) {
        NotAvailableYet(QStringLiteral("Options"));
        return;
    }
    // A false result ends here and nothing is refreshed.
    if (!OnShowOptions(aPage))
        return;
    // Saving comes first, so that the reload does not run before the current preview text is
    // stored.
    fPreview->SavePreviewText();
    fPreview->ReloadPreviewTexts();
    // The new limits are applied before the cached findings are dropped; in the other order,
    // findings could be worked out again with the old limits. The redraw comes last, when
    // everything it shows is up to date.
    if (const TAppSettings *settings = AppSettings())
        ApplyValidationLimits(*settings);
    // The options belong to the application, so this covers the font panels in general and not
    // just the active document.
    ForEachFontPanel([](IFrameFont &aFrame) { aFrame.FontManager().InvalidateValidationIssues(); });
    FullRedraw();
}

// Runs the grid, guideline or metrics options on the project of the given frame, and refreshes
// only if the callback reports true.
void TMainFormVeltrane::EditorOptions(IFrameFont &aFrame, TEditorOptions aKind)
{
    // The cast gives null for a project of another type. That case and an unset callback both end
    // in the message, so the callback is only ever handed a real TVeltraneProject.
    auto *project = dynamic_cast<TVeltraneProject *>(&aFrame.FontManager().Project());
    if (!project || !OnEditorOptions) {
        // Any kind other than Grid and Guidelines gets the metrics title, so a new kind needs its
        // own branch here.
        NotAvailableYet(aKind == TEditorOptions::Grid         ? QStringLiteral("Grid Options")
                        : aKind == TEditorOptions::Guidelines ? QStringLiteral("Guidelines Options")
                                                              : QStringLiteral("Metrics Options"));
        return;
    }
    if (!OnEditorOptions(aKind, *project))
        return;
    // Only this frame's glyph windows are invalidated, since the options were applied to its
    // project alone.
    aFrame.InvalidateGlyphWindows();
    UpdateMenuAndToolWindows({mcMenu});
}

void TMainFormVeltrane::CreateDeveloperMenu()
{
    QMenu &developer = *menuBar()->findChild<QMenu *>(QStringLiteral("miDevTools"));
    // The form is the context of the connection, so the handler is disconnected when the form is
    // destroyed.
    auto add = [&developer, this](const char *aCaption, std::function<void()> aAction) {
        QAction *item = developer.addAction(QString::fromUtf8(aCaption));
        connect(item, &QAction::triggered, this, std::move(aAction));
        return item;
    };
    // The capture refers to the menu object itself, not to a local variable, so it stays valid
    // after this method returns. Hiding the menu's action removes its entry from the menu bar.
    add("Hide Developer Menu", [&developer] { developer.menuAction()->setVisible(false); });
    add("Video mode", [this, &developer] {
        developer.menuAction()->setVisible(false);
        // A maximized or full-screen window is brought back to normal first, so that the fixed
        // size applies to the normal window.
        showNormal();
        resize(1920, 1080);
        // The caption base must be set before UpdateCaption. It also appears in the message about
        // a missing help file, which changes with it.
        fCaptionBase = QStringLiteral("Veltrane");
        UpdateCaption();
    });
    add("Disable garbage collector", [] { SetCollectorActive(false); });
    // Changes no font, whatever the caption says: it reports family, point size, line height in
    // pixels and logical dots per inch, for example "Font Sans 10 17 96". The point size is -1
    // when the font was set in pixels.
    add("Increase Font Size", [this] {
        const QFont f = font();
        DocumentUI().ShowMessage(QStringLiteral("Font %1 %2 %3 %4")
                                     .arg(f.family())
                                     .arg(f.pointSize())
                                     .arg(fontMetrics().height())
                                     .arg(int(screen()->logicalDotsPerInch())));
    });
    // Enables the actions themselves, so a menu entry that shares its action with a toolbar, as
    // Find does, is enabled too.
    add("Enable All Toolbar Icons", [this] {
        for (QToolBar *toolbar : findChildren<QToolBar *>())
            for (QAction *item : toolbar->actions())
                item->setEnabled(true);
    });
    // Ends the program, after the documents were closed as Exit closes them.
    add("Boink!", [this] {
        // close() returns false when the closing is refused, and the program then goes on running.
        // Otherwise exit ends the event loop even if other windows are still open.
        if (close())
            QCoreApplication::exit(0);
    });
    for (const char *caption : {"Screenshot macro 1", "Screenshot macro 2 (website)", "Set variant A", "Set variant B"})
        developer.addAction(QString::fromUtf8(caption));
    for (const char *caption : {"Font Log", "GN"})
        developer.addAction(QString::fromUtf8(caption))->setVisible(false);
}

} // namespace vt::shell
