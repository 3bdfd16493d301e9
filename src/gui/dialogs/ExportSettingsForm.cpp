/*
 * Shows the export settings of desktop and web fonts as two pages of lists, read from and written
 * to two sections of one settings file. The table ListKeys drives the work: BuildPage makes the
 * controls from it, Fill loads them and Write stores them, all by the same key.
 * UpdateEnabledStates then keeps choices that depend on each other consistent, with fUpdating
 * holding back the change signals meanwhile. The constructor builds and fills both pages;
 * Initialize must follow, because the style it sets decides which page shows and what accept
 * checks.
 */
#include "gui/dialogs/ExportSettingsForm.h"

#include "document/FontContainer.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/filesystem.selectfolder.h"
#include "framework/localization/LanguageManager.h"
#include "framework/utils.meminifileex.h"
#include "gui/dialogs/DialogButtons.h"
#include "gui/dialogs/SubsetsForm.h"
#include "gui/shell/ApplicationSettings.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace vt::dialogs {

namespace {

const TSnippetRec SFormFontExportDesktop{QStringLiteral("FormFontExportDesktop"),
                                         QStringLiteral("Export as Desktop Font (ttf/otf)")};
const TSnippetRec SFormFontExportWeb{QStringLiteral("FormFontExportWeb"),
                                     QStringLiteral("Export as Web Font (woff/woff2)")};
const TSnippetRec SExport{QStringLiteral("GlobalText.Export"), QStringLiteral("Export")};
const TSnippetRec SNoOutputFolder{QStringLiteral("ExportSettingsForm.NoOutputFolder"),
                                  QStringLiteral("Please provide a valid output folder.")};

// One list of a page: its key, label, the names of its controls on both
// pages, its choices and the value a missing key reads as.
struct TListKey {
    const char *Key;
    const char *Label;
    // Object names of the list, Desktop on page 0 and Web on page 1.
    const char *Desktop;
    const char *Web;
    std::initializer_list<const char *> Choices;
    // A list position, which Fill also uses when the stored number lies outside the list.
    int Default;
};

// The order here is the order of the rows. Except for "instances", a choice's position is the very
// number stored, so a choice inserted in the middle would give settings already saved another
// meaning; add new ones at the end.
const TListKey ListKeys[] = {
    {"instances", "Export", "cbTTFInstances", "cbWOFFInstances",
     {"Variable font", "Statics from Masters", "Statics from Instances", "Statics from Axis Values", "Current layer"}, 0},
    {"outlinefmt", "Outline Format", "cbTTFOutlineFormat", "cbWOFFOutlineFormat", {"TrueType", "CFF (PostScript)"}, 0},
    {"components", "Components", "cbTTFComponents", "cbWOFFComponents",
     {"No change", "Decompose overlapping", "Decompose scaled (recommended)", "Decompose overlapping and scaled",
      "Decompose all"},
     2},
    {"contours", "Contours", "cbTTFContours", "cbWOFFContours", {"No change", "Remove overlap"}, 0},
    {"color", "Color", "cbTTFColor", "cbWOFFColor",
     {"No", "COLR (layered glyphs)", "SVG without color palettes", "SVG with color palettes", "Both COLR and SVG"}, 0},
    {"psnames", "Glyph Names", "cbTTFPSName", "cbWOFFPSName", {"No", "Regenerate for release", "Use current glyph names"},
     0},
    {"hinting", "Hinting", "cbTTFHinting", "cbWOFFHinting", {"No", "Auto hinting", "Keep original"}, 0},
    {"opencontours", "Open Contours", "cbTTFOpenContours", "cbWOFFOpenContours",
     {"Close (recommended)", "Exclude", "Single stroke", "Double stroke"}, 0},
    {"files", "Existing Files", "cbTTFExistingFiles", "cbWOFFExistingFiles",
     {"Rename existing files", "Overwrite existing files", "Skip export if existing file found",
      "Force unique file names"},
     0},
};
// Kept out of ListKeys because only the web page has this list; BuildPage, Fill and Write each
// treat it separately.
const TListKey VersionsKey{"versions", "Export", "", "cbWOFFVersion", {"V. 1 and 2", "Version 1", "Version 2"}, 0};

// These serve both as keys in the settings file and as keys of a page's Lists and Labels, so they
// must match the Key texts in ListKeys.
const QString KeyInstances = QStringLiteral("instances");
const QString KeyOutline = QStringLiteral("outlinefmt");
const QString KeyComponents = QStringLiteral("components");
const QString KeyContours = QStringLiteral("contours");
const QString KeyOpenContours = QStringLiteral("opencontours");
const QString KeyPath = QStringLiteral("path");
const QString KeyVersions = QStringLiteral("versions");

QComboBox *NewList(QWidget *aOwner, const TListKey &aKey, int aPage)
{
    auto *list = new QComboBox(aOwner);
    list->setObjectName(QString::fromLatin1(aPage == 0 ? aKey.Desktop : aKey.Web));
    for (const char *choice : aKey.Choices)
        list->addItem(QString::fromUtf8(choice));
    return list;
}

} // namespace

void RegisterExportSettingsSnippets()
{
    for (const TSnippetRec *snippet : {&SFormFontExportDesktop, &SFormFontExportWeb, &SExport, &SNoOutputFolder})
        RegisterSnippet(*snippet);
}

// The last two entries trade places between the list and the stored number.
int InstancesPositionOfStored(int aStored)
{
    // Stored 3 is "Current layer" at position 4, and stored 4 is "Statics from Axis Values" at
    // position 3. An unknown number such as 7 falls back to 0, "Variable font".
    switch (aStored) {
    case 0:
    case 1:
    case 2:
        return aStored;
    case 3:
        return 4;
    case 4:
        return 3;
    default:
        return 0;
    }
}

int InstancesStoredOfPosition(int aPosition)
{
    // Swapping two entries is its own inverse (3 to 4 and back to 3), so one function serves both
    // directions. That holds only as long as the mapping stays a plain swap.
    return InstancesPositionOfStored(aPosition);
}

TExportSettingsForm::TExportSettingsForm(QWidget *aOwner, TMemIniFileEx &aSettings, TFontContainer &aFont,
                                         shell::TAppSettings &aAppSettings, const QString &aProjectFolder)
    : TKVBaseForm(aOwner), pcTabs(new QTabWidget(this)), btnSubsets(new QPushButton(QStringLiteral("Subsets..."), this)),
      fSettings(aSettings), fFont(aFont), fAppSettings(aAppSettings), fProjectFolder(aProjectFolder)
{
    setObjectName(QStringLiteral("ExportSettingsForm"));
    setWindowTitle(QStringLiteral("Font Export Settings"));
    pcTabs->setObjectName(QStringLiteral("pcTabs"));
    btnSubsets->setObjectName(QStringLiteral("btnSubsets"));
    fPages[0].Section = QStringLiteral("options.ttf");
    fPages[1].Section = QStringLiteral("options.woff");
    BuildPage(fPages[0], 0);
    BuildPage(fPages[1], 1);
    pcTabs->addTab(fPages[0].Page, QStringLiteral("Desktop Font (ttf/otf)"));
    pcTabs->addTab(fPages[1].Page, QStringLiteral("Web Font (woff/woff2)"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pcTabs);
    auto *subsets = new QHBoxLayout;
    subsets->addWidget(btnSubsets);
    subsets->addStretch(1);
    layout->addLayout(subsets);
    btnOK = AddDialogButtons(*this, *layout, 199).OK;
    // Comes after BuildPage so that the browse buttons on the pages are found as well and lose the
    // default.
    KeepDefaultButton(*this, *btnOK);
    connect(btnSubsets, &QPushButton::clicked, this, [this] { EditSubsets(); });

    // Filling, at creation.
    const bool variable = fFont.IsVariable();
    btnSubsets->setVisible(variable);
    // Has to precede the open-contours test below, which reads the positions loaded here.
    for (TPage &page : fPages)
        Fill(page);
    if (!variable) {
        // Without variations there is nothing to choose, yet the hidden lists keep their values
        // and Write still stores them.
        fPages[0].Labels[KeyInstances]->hide();
        fPages[0].Lists[KeyInstances]->hide();
        // The web row also holds the version list, so it stays and is only relabelled.
        fPages[1].Labels[KeyInstances]->setText(QStringLiteral("Version"));
        fPages[1].Lists[KeyInstances]->hide();
    }
    // Open contours are a design-time feature: their rows only show when the
    // program offers them or a page already asks for something else.
    if (!fAppSettings.FontEnableOpenContours && fPages[0].Lists[KeyOpenContours]->currentIndex() == 0 &&
        fPages[1].Lists[KeyOpenContours]->currentIndex() == 0)
        for (TPage &page : fPages) {
            // The pages go together: if the web page alone has "Exclude" stored, the row stays
            // visible on both.
            page.Labels[KeyOpenContours]->hide();
            page.Lists[KeyOpenContours]->hide();
        }
    // Fill suppresses the change handler, so the dependent states have to be worked out once here.
    for (TPage &page : fPages)
        UpdateEnabledStates(page);
}

TExportSettingsForm::~TExportSettingsForm()
{
    // Only the settings style lets the user pick the page; the export styles force one, which must
    // not replace the remembered page. This runs after Cancel too. The tab widget is still alive,
    // as Qt deletes child widgets later, in the base destructor.
    if (fStyle == esfsSettings)
        fAppSettings.ExportSettingsPage = pcTabs->currentIndex();
}

void TExportSettingsForm::BuildPage(TPage &aPage, int aIndex)
{
    aPage.Page = new QWidget(pcTabs);
    auto *grid = new QGridLayout(aPage.Page);
    int row = 0;
    // Adds one label and field and moves to the next row, so the "files" key, which calls it
    // twice, takes two rows.
    auto addRow = [&](const QString &aKey, const QString &aLabel, QWidget *aField) {
        auto *label = new QLabel(aLabel, aPage.Page);
        label->setBuddy(aField);
        aPage.Labels[aKey] = label;
        grid->addWidget(label, row, 0);
        grid->addWidget(aField, row, 1);
        ++row;
    };
    for (const TListKey &key : ListKeys) {
        const QString name = QString::fromLatin1(key.Key);
        QComboBox *list = NewList(aPage.Page, key, aIndex);
        aPage.Lists[name] = list;
        if (name == KeyInstances && aIndex == 1) {
            // The web page's version list stands right of its "Export" list.
            QComboBox *versions = NewList(aPage.Page, VersionsKey, aIndex);
            aPage.Lists[KeyVersions] = versions;
            auto *pair = new QWidget(aPage.Page);
            auto *both = new QHBoxLayout(pair);
            both->setContentsMargins(0, 0, 0, 0);
            both->addWidget(list, 1);
            both->addWidget(versions, 1);
            addRow(name, QString::fromLatin1(key.Label), pair);
            // addRow made the container the label's buddy; this points it at the list inside.
            aPage.Labels[name]->setBuddy(list);
        } else if (name == QLatin1String("files")) {
            // The output folder comes before the existing-files row.
            aPage.OutputPath = new QLineEdit(aPage.Page);
            aPage.OutputPath->setObjectName(aIndex == 0 ? QStringLiteral("edTTFOutputPath")
                                                        : QStringLiteral("edWOFFOutputPath"));
            aPage.OutputPath->setMinimumWidth(320);
            aPage.Browse = new QPushButton(QStringLiteral("..."), aPage.Page);
            aPage.Browse->setObjectName(aIndex == 0 ? QStringLiteral("btnTTFOutputPath")
                                                    : QStringLiteral("btnWOFFOutputPath"));
            auto *folder = new QWidget(aPage.Page);
            auto *line = new QHBoxLayout(folder);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(aPage.OutputPath, 1);
            line->addWidget(aPage.Browse);
            addRow(KeyPath, QStringLiteral("Output Folder"), folder);
            aPage.Labels[KeyPath]->setBuddy(aPage.OutputPath);
            // The handler keeps a reference to the page, so the elements of fPages must not move
            // while the dialog lives. The same goes for the list handler below.
            connect(aPage.Browse, &QPushButton::clicked, this, [this, &aPage] { Browse(aPage); });
            addRow(name, QString::fromLatin1(key.Label), list);
        } else {
            addRow(name, QString::fromLatin1(key.Label), list);
        }
        // Connected only after NewList has added the choices: the first one moves the index from
        // -1 to 0, and a handler running then would look up lists that are not built yet.
        connect(list, &QComboBox::currentIndexChanged, this, [this, &aPage] {
            if (!fUpdating)
                UpdateEnabledStates(aPage);
        });
    }
    // The empty row below takes the spare height and keeps the others together at the top.
    grid->setRowStretch(row, 1);
}

void TExportSettingsForm::Fill(TPage &aPage)
{
    // Otherwise each list set here could start UpdateEnabledStates while later lists still hold
    // their old positions.
    fUpdating = true;
    for (const TListKey &key : ListKeys) {
        const QString name = QString::fromLatin1(key.Key);
        int stored = fSettings.ReadInteger(aPage.Section, name, key.Default);
        if (name == KeyInstances)
            stored = InstancesPositionOfStored(stored);
        QComboBox *list = aPage.Lists[name];
        // Tested after the translation, as a position. Components has five choices, so a stored 9
        // selects its default 2, "Decompose scaled (recommended)".
        list->setCurrentIndex(stored >= 0 && stored < list->count() ? stored : key.Default);
    }
    // The count test matters: indexing Lists with a missing key would add a null entry for the
    // desktop page, and Write would then find the key and use the null pointer.
    if (QComboBox *versions = aPage.Lists.count(KeyVersions) ? aPage.Lists[KeyVersions] : nullptr) {
        const int stored = fSettings.ReadInteger(aPage.Section, KeyVersions, 0);
        versions->setCurrentIndex(stored >= 0 && stored < versions->count() ? stored : 0);
    }
    const QString path = fSettings.ReadString(aPage.Section, KeyPath, QString());
    // A fallback folder shown here is written as the page's own path on OK, even if the user never
    // touches it.
    aPage.OutputPath->setText(path.isEmpty() ? fAppSettings.SaveDialogInitialDirNew : path);
    fUpdating = false;
}

void TExportSettingsForm::UpdateEnabledStates(TPage &aPage)
{
    // The positions set below would otherwise call this method again through the change handler.
    fUpdating = true;
    QComboBox *outline = aPage.Lists[KeyOutline];
    QComboBox *contours = aPage.Lists[KeyContours];
    QComboBox *components = aPage.Lists[KeyComponents];
    // A variable font is written with TrueType outlines and its overlaps kept.
    const bool variableExport = fFont.IsVariable() && aPage.Lists[KeyInstances]->currentIndex() == 0;
    if (variableExport) {
        // The earlier choice is not kept: going from CFF to "Variable font" and back to statics
        // leaves TrueType selected.
        outline->setCurrentIndex(0);
        contours->setCurrentIndex(0);
    }
    outline->setEnabled(!variableExport);
    contours->setEnabled(!variableExport);
    // Read only now, because a variable export has just moved the outline format back to TrueType.
    const bool cff = outline->currentIndex() == 1;
    if (cff)
        components->setCurrentIndex(0);
    components->setEnabled(!cff);
    // This list and the hinting list are only disabled; their positions stay and are still stored.
    aPage.Lists[QStringLiteral("psnames")]->setEnabled(!cff);
    // Symbol fonts keep the hinting choice even with CFF outlines.
    aPage.Lists[QStringLiteral("hinting")]->setEnabled(!cff || fFont.IsSymbol());
    fUpdating = false;
}

void TExportSettingsForm::Initialize(TExportSettingsFormStyle aStyle)
{
    fStyle = aStyle;
    int shown = 0;
    if (aStyle == esfsSettings) {
        pcTabs->tabBar()->show();
        // A remembered page other than 0 or 1 opens the desktop page.
        shown = fAppSettings.ExportSettingsPage >= 0 && fAppSettings.ExportSettingsPage < 2
                    ? fAppSettings.ExportSettingsPage
                    : 0;
    } else {
        // With the tab bar hidden the user stays on the page that matches the export, the one
        // accept checks.
        pcTabs->tabBar()->hide();
        shown = aStyle == esfsExportWebfont ? 1 : 0;
        setWindowTitle(SnippetText(aStyle == esfsExportWebfont ? SFormFontExportWeb : SFormFontExportDesktop));
        btnOK->setText(SnippetText(SExport));
    }
    pcTabs->setCurrentIndex(shown);
    fPages[shown].OutputPath->setFocus();
    fPages[shown].OutputPath->selectAll();
}

void TExportSettingsForm::Browse(TPage &aPage)
{
    QString folder = aPage.OutputPath->text();
    // Starts from the typed folder if it exists, then the project's folder, then the last folder
    // used for saving. The empty test is needed because QDir takes an empty path as the current
    // directory, which exists.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = !fProjectFolder.isEmpty() && QDir(fProjectFolder).exists() ? fProjectFolder
                                                                            : fAppSettings.SaveDialogInitialDirNew;
    if (!SelectExistingFolder(this, folder, QString()))
        return;
    // Also becomes the fallback that Fill shows for a page without a stored path.
    fAppSettings.SaveDialogInitialDirNew = folder;
    aPage.OutputPath->setText(folder);
}

void TExportSettingsForm::accept()
{
    // Plain settings may be stored with an empty or absent folder; an export needs a real one, and
    // only on the page it uses.
    if (fStyle != esfsSettings) {
        TPage &page = fPages[fStyle == esfsExportWebfont ? 1 : 0];
        const QString folder = page.OutputPath->text();
        if (folder.isEmpty() || !QDir(folder).exists()) {
            MessageDlgLocalized(SnippetText(SNoOutputFolder), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
            page.OutputPath->setFocus();
            page.OutputPath->selectAll();
            // Leaves before anything is written and without the base accept, so the dialog stays
            // open.
            return;
        }
    }
    // One change for the project, however many keys.
    fSettings.BeginUpdate();
    // Both pages are written whatever the style, so a web export also stores the desktop page,
    // including positions UpdateEnabledStates has forced.
    for (TPage &page : fPages)
        Write(page);
    // The format generation of these settings.
    fSettings.WriteInteger(QString(), QStringLiteral("version"), 2);
    fSettings.EndUpdate();
    TKVBaseForm::accept();
}

void TExportSettingsForm::Write(TPage &aPage)
{
    for (const TListKey &key : ListKeys) {
        const QString name = QString::fromLatin1(key.Key);
        const int position = aPage.Lists[name]->currentIndex();
        // The folder has no entry in ListKeys, so it is written along with "files", the row it
        // stands above.
        if (name == QLatin1String("files"))
            fSettings.WriteString(aPage.Section, KeyPath, aPage.OutputPath->text());
        // Only "instances" is translated back: position 4, "Current layer", is stored as 3.
        fSettings.WriteInteger(aPage.Section, name, name == KeyInstances ? InstancesStoredOfPosition(position) : position);
    }
    if (aPage.Lists.count(KeyVersions))
        fSettings.WriteInteger(aPage.Section, KeyVersions, aPage.Lists[KeyVersions]->currentIndex());
}

void TExportSettingsForm::EditSubsets()
{
    auto form = MakeForm<TSubsetsForm>(this);
    form->Initialize(fFont);
    if (form->exec() != QDialog::Accepted)
        return;
    // Called before the subsets are read from the form. They go into the font at once, so a later
    // Cancel of this dialog does not take them back.
    form->Finalize();
    fFont.VariableFonts().Assign(form->VariableFonts());
}

void TExportSettingsForm::PrepareScreenshot()
{
    // Replaces the page and focus that Initialize chose, so it has to run after it.
    pcTabs->setCurrentIndex(0);
    btnOK->setFocus();
}

} // namespace vt::dialogs
