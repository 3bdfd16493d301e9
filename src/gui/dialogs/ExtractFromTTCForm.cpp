/*
 * Runs a two-page wizard that picks fonts out of a collection file, and a worker thread that
 * writes them. The first page gathers source, folder and prefix; Next then reads the fonts of the
 * source into TheTrueTypeCollection and lists them. The second Next copies the check marks into
 * the Selected flags of that same collection and accepts the dialog. The form writes no font file
 * itself: TExportFromTTCThread does so, on the collection it is given, and reports progress
 * through callbacks it sets there for its own lifetime.
 */
#include "gui/dialogs/ExtractFromTTCForm.h"

#include "framework/gui/HelpContext.h"

#include "framework/Exception.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/filesystem.selectfolder.h"
#include "framework/localization/LanguageManager.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/WindowDocumentUI.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::dialogs {

namespace {

const TSnippetRec SFinish{QStringLiteral("GlobalText.Finish"), QStringLiteral("&Finish")};
const TSnippetRec SNext{QStringLiteral("GlobalText.Next"), QStringLiteral("&Next")};
const TSnippetRec SNoFontsSelected{QStringLiteral("ExtractFromTTCForm.NoFontsSelected"),
                                   QStringLiteral("No fonts selected.")};
const TSnippetRec SInvalidDestination{QStringLiteral("ExtractFromTTCForm.InvalidDestination"),
                                      QStringLiteral("The destination folder is invalid.")};

QPushButton *Browser(QWidget *aOwner, const QString &aName)
{
    auto *button = new QPushButton(QStringLiteral("..."), aOwner);
    button->setObjectName(aName);
    return button;
}

void Information(const TSnippetRec &aText)
{
    MessageDlgLocalized(SnippetText(aText), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

} // namespace

void RegisterExtractFromTTCSnippets()
{
    for (const TSnippetRec *snippet : {&SFinish, &SNext, &SNoFontsSelected, &SInvalidDestination})
        RegisterSnippet(*snippet);
}

// Both paths are cleaned and end in a slash before they are compared, so only whole folder names
// match. With "/usr/share/fonts" in the list, "/usr/share/fonts/x/a.ttc" leads to the documents
// folder, while "/usr/share/fonts2/a.ttc" keeps its own folder. The test compares text only and
// does not resolve symbolic links. An empty list gives the file's own folder.
QString ProposedDestinationFolder(const QString &aFileName, const QStringList &aSystemFontFolders)
{
    const QString folder = QFileInfo(aFileName).absolutePath();
    const QString inside = QDir::cleanPath(folder) + QLatin1Char('/');
    for (const QString &fonts : aSystemFontFolders)
        if (inside.startsWith(QDir::cleanPath(fonts) + QLatin1Char('/')))
            return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder;
}

TExtractFromTTCForm::TExtractFromTTCForm(QWidget *aOwner, shell::TAppSettings &aSettings,
                                         const QStringList &aSystemFontFolders)
    : TKVBaseForm(aOwner), tc1(new QStackedWidget(this)), edSourceFile(new QLineEdit(this)),
      edDestinationFolder(new QLineEdit(this)), edDestinationFilePrefix(new QLineEdit(this)),
      lvTrueTypeFonts(new QTreeWidget(this)), btnBack(new QPushButton(QStringLiteral("< &Back"), this)),
      btnNext(new QPushButton(QStringLiteral("&Next >"), this)), fSettings(aSettings),
      fSystemFontFolders(aSystemFontFolders)
{
    setObjectName(QStringLiteral("ExtractFromTTCForm"));
    setWindowTitle(QStringLiteral("Extract Fonts from OpenType Font Collection Wizard"));
    edSourceFile->setObjectName(QStringLiteral("edSourceFile"));
    edDestinationFolder->setObjectName(QStringLiteral("edDestinationFolder"));
    edDestinationFilePrefix->setObjectName(QStringLiteral("edDestinationFilePrefix"));
    lvTrueTypeFonts->setObjectName(QStringLiteral("lvTrueTypeFonts"));
    btnBack->setObjectName(QStringLiteral("btnBack"));
    btnNext->setObjectName(QStringLiteral("btnNext"));

    auto *ts1 = new QWidget(tc1);
    ts1->setObjectName(QStringLiteral("ts1"));
    auto *first = new QGridLayout(ts1);
    // Each field takes two grid rows, the caption in aRow * 2 and the edit below it. Fields 0 to 2
    // thus fill rows 0 to 5, and the stretch on row 6 takes the space left over.
    auto addRow = [&](int aRow, const char *aCaption, QLineEdit *aEdit, QPushButton *aBrowse) {
        auto *label = new QLabel(QString::fromUtf8(aCaption), ts1);
        label->setBuddy(aEdit);
        first->addWidget(label, aRow * 2, 0, 1, 2);
        first->addWidget(aEdit, aRow * 2 + 1, 0);
        if (aBrowse)
            first->addWidget(aBrowse, aRow * 2 + 1, 1);
    };
    QPushButton *browseSource = Browser(ts1, QStringLiteral("btnSourceFile"));
    QPushButton *browseFolder = Browser(ts1, QStringLiteral("btnDestinationFolder"));
    addRow(0, "&Source file:", edSourceFile, browseSource);
    addRow(1, "&Destination folder:", edDestinationFolder, browseFolder);
    addRow(2, "Destination &file prefix:", edDestinationFilePrefix, nullptr);
    first->setRowStretch(6, 1);
    tc1->addWidget(ts1);

    auto *ts2 = new QWidget(tc1);
    ts2->setObjectName(QStringLiteral("ts2"));
    auto *second = new QVBoxLayout(ts2);
    second->addWidget(new QLabel(QStringLiteral("Fonts:"), ts2));
    second->addWidget(lvTrueTypeFonts, 1);
    lvTrueTypeFonts->setRootIsDecorated(false);
    lvTrueTypeFonts->setHeaderLabels({QStringLiteral("Font Name"), QStringLiteral("Filename")});
    lvTrueTypeFonts->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvTrueTypeFonts->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tc1->addWidget(ts2);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tc1, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto *help = new QPushButton(QStringLiteral("&Help"), this);
    help->setObjectName(QStringLiteral("btnHelp"));
    ConnectHelpButton(*help, 222);
    buttons->addStretch(1);
    for (QPushButton *button : {btnBack, btnNext, cancel, help})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    // The first button stays the default on both pages, whatever has the focus.
    for (QPushButton *button : {btnBack, cancel, help, browseSource, browseFolder})
        button->setAutoDefault(false);
    btnNext->setDefault(true);
    resize(489, 233);

    connect(btnNext, &QPushButton::clicked, this, [this] { Next(); });
    connect(btnBack, &QPushButton::clicked, this, [this] { Back(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browseSource, &QPushButton::clicked, this, [this] { BrowseSource(); });
    connect(browseFolder, &QPushButton::clicked, this, [this] { BrowseDestination(); });
    // Whichever field changes, Next asks for both: a source typed before the
    // destination would otherwise lead to fonts written wherever the program
    // was started.
    connect(edSourceFile, &QLineEdit::textChanged, this, [this] { UpdateNext(); });
    connect(edDestinationFolder, &QLineEdit::textChanged, this, [this] { UpdateNext(); });
    // setTabOrder puts its second widget right after its first, so the pairs must be set from the
    // start of the chain to its end.
    QWidget *const order[] = {edSourceFile, browseSource, edDestinationFolder, browseFolder, edDestinationFilePrefix,
                              lvTrueTypeFonts, btnBack, btnNext, cancel, help};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Replaces the folder and prefix along with the source, even if the user had typed others;
// "Demo.v2.ttc" gives the prefix "Demo.v2_". An empty name clears the source and leaves the other
// two fields alone. The closing UpdateNext is needed when the texts do not change, because
// textChanged is not sent then.
void TExtractFromTTCForm::SetFileName(const QString &aFileName)
{
    FFilename = aFileName;
    edSourceFile->setText(aFileName);
    if (!aFileName.isEmpty()) {
        edDestinationFolder->setText(QDir::toNativeSeparators(ProposedDestinationFolder(aFileName, fSystemFontFolders)));
        edDestinationFilePrefix->setText(QFileInfo(aFileName).completeBaseName() + QLatin1Char('_'));
    }
    UpdateNext();
}

// Call it after SetFileName: the focus goes to the destination if a source is already known, and
// to the source otherwise.
void TExtractFromTTCForm::Initialize()
{
    tc1->setCurrentIndex(0);
    btnBack->hide();
    (FFilename.isEmpty() ? edSourceFile : edDestinationFolder)->setFocus();
    UpdateNext();
}

// Returns at once on the second page, where Next depends on the list of fonts instead. Callers
// that go to the first page must therefore switch the page before they call this. The source file
// is tested again on each change of either field; the empty check before it saves that test when
// no source is given. The value left in count is not used.
void TExtractFromTTCForm::UpdateNext()
{
    if (tc1->currentIndex() != 0)
        return;
    int count = 0;
    btnNext->setEnabled(!edSourceFile->text().isEmpty() &&
                        TTrueTypeCollection::IsValidTrueTypeCollection(edSourceFile->text(), count) &&
                        !edDestinationFolder->text().isEmpty());
}

void TExtractFromTTCForm::Next()
{
    // Next is public and can be called without a click, so the button's state is checked here as
    // well.
    if (!btnNext->isEnabled())
        return;
    if (tc1->currentIndex() == 0) {
        tc1->setCurrentIndex(1);
        btnNext->setText(SnippetText(SFinish));
        btnBack->show();
        FFilename = edSourceFile->text();
        lvTrueTypeFonts->clear();
        // A failed read shows its message and leaves the wizard on the second page. Next is then
        // enabled only if the list has rows; Back works in either case.
        try {
            TheTrueTypeCollection.ExtractFontInfoFromFile(FFilename);
        } catch (const Exception &error) {
            MessageDlgLocalized(error.Message(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        }
        const TGeneralFontInfoList &fonts = TheTrueTypeCollection.TheGeneralFontInfoList;
        // Row i stands for font i. The second step finds the fonts by row number, so the list must
        // not be sorted or filtered without another link between them.
        for (int i = 0; i < fonts.Count(); ++i) {
            auto *row = new QTreeWidgetItem(lvTrueTypeFonts);
            row->setText(0, fonts.GetGeneralFontInfo(i)->FullFontName());
            // The empty folder makes this column show a name without a path. The prefix is final
            // here, since it can only be edited on the first page.
            row->setText(1, TTrueTypeCollection::ExtractedFileName(QString(), edDestinationFilePrefix->text(), i,
                                                                   TheTrueTypeCollection.HasCFFOutlines(i)));
            row->setCheckState(0, Qt::Checked);
        }
        lvTrueTypeFonts->setColumnWidth(0, 151);
        if (lvTrueTypeFonts->topLevelItemCount() > 0)
            lvTrueTypeFonts->setCurrentItem(lvTrueTypeFonts->topLevelItem(0));
        lvTrueTypeFonts->setFocus();
        btnNext->setEnabled(lvTrueTypeFonts->topLevelItemCount() > 0);
        return;
    }
    int checked = 0;
    const TGeneralFontInfoList &fonts = TheTrueTypeCollection.TheGeneralFontInfoList;
    // Flags are set for unchecked rows too, which clears marks left by an earlier attempt.
    for (int i = 0; i < fonts.Count() && i < lvTrueTypeFonts->topLevelItemCount(); ++i) {
        const bool on = lvTrueTypeFonts->topLevelItem(i)->checkState(0) == Qt::Checked;
        fonts.GetGeneralFontInfo(i)->Selected = on;
        checked += on ? 1 : 0;
    }
    if (checked == 0) {
        Information(SNoFontsSelected);
        return;
    }
    const QString folder = edDestinationFolder->text();
    // The folder is created only after at least one font is known to be checked, so a refused
    // Finish leaves no new folder behind. Both refusals keep the dialog open.
    if (!QDir(folder).exists() && !QDir().mkpath(folder)) {
        Information(SInvalidDestination);
        return;
    }
    accept();
}

// The list keeps its rows, but the next step forward clears it, reads the file again and checks
// every font, so choices made before Back are lost.
void TExtractFromTTCForm::Back()
{
    tc1->setCurrentIndex(0);
    btnNext->setText(SnippetText(SNext));
    btnBack->hide();
    UpdateNext();
    edSourceFile->setFocus();
}

void TExtractFromTTCForm::BrowseSource()
{
    QFileDialog dialog(this, QString(), fSettings.OpenDialogInitialDirExtractFromTTC);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilters(shell::FileDialogFilters(
        QStringLiteral("All Font Collections (*.ttc;*.otc)|*.ttc;*.otc|OpenType Font Collections (*.otc)|*.otc|"
                       "TrueType Collections (*.ttc)|*.ttc")));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().first();
    // The folder is remembered only for an accepted file; a cancelled dialog leaves the setting as
    // it was.
    fSettings.OpenDialogInitialDirExtractFromTTC = QFileInfo(file).absolutePath();
    SetFileName(file);
}

void TExtractFromTTCForm::BrowseDestination()
{
    QString folder = edDestinationFolder->text();
    if (SelectExistingFolder(this, folder, QString()))
        edDestinationFolder->setText(folder);
}

// Holds a reference to the collection, which must outlive the thread, but copies of the three
// strings. The collection has one CallingThread and one FOnProgress, so it can serve only one such
// thread at a time: a second would replace the hooks of the first. Nothing is written until the
// thread runs DoWork.
TExportFromTTCThread::TExportFromTTCThread(TTrueTypeCollection &aCollection, const QString &aSourceFileName,
                                           const QString &aDestFolder, const QString &aDestFilePrefix)
    : TProgressThreadEx(QStringLiteral("TExportFromTTCThread")), fCollection(aCollection),
      fSourceFileName(aSourceFileName), fDestFolder(aDestFolder), fDestFilePrefix(aDestFilePrefix)
{
    fCollection.CallingThread = this;
    fCollection.FOnProgress = [this](TTrueTypeCollection *, const QString &aText, int aPercentage) {
        ReportProgress(aText, aPercentage);
    };
}

// The wait belongs in this destructor, not in a base class: DoWork reads the string members of
// this class, which are already destroyed when a base destructor runs.
TExportFromTTCThread::~TExportFromTTCThread()
{
    // The body must be over before the collection forgets this thread.
    Terminate();
    WaitFor();
    fCollection.CallingThread = nullptr;
    fCollection.FOnProgress = nullptr;
}

// No list of fonts is passed; the user's choice travels in the Selected flags that the wizard set
// in the collection.
void TExportFromTTCThread::DoWork()
{
    fCollection.SaveExtractedTrueTypeFontsToFileFromFile(fSourceFileName, fDestFolder, fDestFilePrefix);
}

} // namespace vt::dialogs
