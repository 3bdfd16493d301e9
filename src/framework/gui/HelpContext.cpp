#include "framework/gui/HelpContext.h"

#include "framework/System.h"
#include "framework/gui/Dialogs.h"
#include "framework/localization/LanguageManager.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace vt {

// The name stays the main window's, where the message was first shown, so
// that existing translations keep applying.
const TSnippetRec SNoHelpFile{QStringLiteral("MainForm.NoHelpFile"),
                              QStringLiteral("%s could not open the help file %s.")};

void RegisterHelpSnippets()
{
    RegisterSnippet(SNoHelpFile);
}

namespace {

const QString kIndexPage = QStringLiteral("index.html");

// Windows that explain the same things share a context, and related
// contexts (the pages of one dialog, the lookup kinds of the designer) may
// share a page.
const std::vector<THelpPage> kHelpPages{
    {101, "font-ranges.html"},         // code page and Unicode ranges
    {139, "glyph-picker.html"},        // composite members
    {152, "designer-parameters.html"}, // a feature parameter's name entry
    {158, "designer-context.html"},    // the rule manager's lookup picker
    {160, "gasp-ranges.html"},
    {168, "printing.html"},            // font
    {169, "printing.html"},            // glyph
    {170, "used-by.html"},
    {173, "insert-glyphs.html"},       // also the composite formula
    {174, "paste-special.html"},
    {180, "automatic-kerning.html"},   // second page
    {181, "automatic-metrics.html"},   // second page and its glyph picker
    {182, "install-font.html"},
    {183, "installed-fonts.html"},
    {184, "raster-import.html"},
    {186, "find.html"},
    {188, "font-information.html"},    // calculated fields
    {189, "editor-options.html"},      // grid
    {190, "font-information.html"},    // unsupported tables
    {191, "options.html"},             // General
    {192, "editor-options.html"},      // guidelines
    {196, "options.html"},             // View
    {197, "options.html"},             // Exchange
    {198, "new-font.html"},
    {199, "export-settings.html"},
    {212, "automatic-metrics.html"},   // first page
    {219, "options.html"},             // Validation
    {220, "validation.html"},          // settings
    {222, "extract-collection.html"},
    {223, "automatic-kerning.html"},   // first page
    {226, "options.html"},             // Personalize
    {229, "editor-options.html"},      // one guideline
    {231, "options.html"},             // Advanced
    {232, "validation.html"},          // report
    {235, "transform.html"},
    {236, "externals.html"},
    {238, "insert-characters.html"},
    {251, "editor-options.html"},      // metrics lines
    {287, "name-editors.html"},        // localized names, axis values, naming fields
    {306, "code-editor.html"},
    {320, "sample-texts.html"},
    {323, "select-character.html"},
    {324, "feature-generation.html"},
    {327, "color.html"},               // palettes and colour glyph members
    {330, "glyph-names.html"},
    {335, "designer.html"},            // the designer, its tree and its dialogs
    {336, "classes-tags-subsets.html"},
    {339, "designer-single.html"},
    {340, "designer-pair.html"},
    {341, "designer-mark.html"},
    {342, "designer-context.html"},
    {349, "designer-settings.html"},
    {351, "options.html"},             // Preview
    {352, "designer-cursive.html"},
    {353, "designer-parameters.html"}, // feature parameters and variations
    {357, "options.html"},             // Font
    {358, "variation-sequences.html"},
};

void ShowCannotOpen(const QString &aIndex)
{
    MessageDlgLocalized(SnippetFormat(SNoHelpFile, {TSystemUtils::AppName(), aIndex}), TMsgDlgType::mtInformation,
                        {TMsgDlgBtn::mbOK});
}

} // namespace

const std::vector<THelpPage> &HelpContextPages()
{
    return kHelpPages;
}

QString HelpPageOfContext(int aContext)
{
    const auto found = std::lower_bound(kHelpPages.begin(), kHelpPages.end(), aContext,
                                        [](const THelpPage &aPage, int aValue) { return aPage.Context < aValue; });
    if (found == kHelpPages.end() || found->Context != aContext)
        return kIndexPage;
    return QString::fromLatin1(found->Page);
}

QString HelpFolder()
{
    QString index;
    TSystemUtils::GetBestSourceDataPath(QStringLiteral("Help"), kIndexPage, index);
    if (!QFileInfo(index).isFile())
        return TSystemUtils::AppPath() + QStringLiteral("Help");
    return QFileInfo(index).absolutePath();
}

QString HelpIndexFileName()
{
    return QDir(HelpFolder()).filePath(kIndexPage);
}

bool OpenHelpPage(const QString &aFolder, int aContext)
{
    const QDir folder(aFolder);
    const QString index = folder.filePath(kIndexPage);
    if (!QFileInfo(index).isFile())
        return false;
    // A page the table names but the folder lacks falls back to the index
    // rather than handing the browser a dead file.
    QString page = folder.filePath(HelpPageOfContext(aContext));
    if (!QFileInfo(page).isFile())
        page = index;
    // No fragment: some openers drop it, and each page starts with its window.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

// A refusing desktop gets the same message as a missing manual: the pages
// are plain HTML for the user's own browser, and a viewer of our own would
// only be a poorer browser beside it.
void ShowHelpContextIn(const QString &aFolder, int aContext)
{
    if (!OpenHelpPage(aFolder, aContext))
        ShowCannotOpen(QDir(aFolder).filePath(kIndexPage));
}

void ShowHelpContext(int aContext)
{
    ShowHelpContextIn(HelpFolder(), aContext);
}

void ConnectHelpButton(QAbstractButton &aButton, int aContext)
{
    aButton.setProperty("helpContext", aContext);
    QObject::connect(&aButton, &QAbstractButton::clicked, &aButton,
                     [button = &aButton] { ShowHelpContext(button->property("helpContext").toInt()); });
}

} // namespace vt
