/*
 * Installs the current font in two stages: a thread exports it to a temporary file, then
 * TFontInstaller puts that file into the fonts folder. The pages run from start through ready and
 * progress to finished; next and back choose by the page shown, while fStep records the state of
 * the work and decides what Cancel does. startExport leads through the thread's callback to
 * exportFinished and from there to install, which ends in showFinished or showFailure. After a
 * failure, Back returns to the ready page for another try.
 */
#include "gui/dialogs/FontInstallWizardForm.h"

#include "framework/gui/HelpContext.h"

#include "framework/Format.h"
#include "framework/gui/Dialogs.h"
#include "framework/utils.garbagecollector.h"
#include "gui/dialogs/DialogButtons.h"
#include "gui/shell/gui.scaling.h"
#include "sfnt/FontOptions.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/FontExportThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vt::dialogs {

namespace {

const QString kIntroduction = QStringLiteral(
    "In order to use your font, you need to install it. Installing a font makes the font available to all the "
    "applications you run (including but not limited to most word processing, spreadsheet, desktop publishing and "
    "graphic design programs) on your computer.\r\n\r\n");
// This text and kInstalled end in a colon because showStart adds a line break and the target path.
// Their '%s' takes the registry name, so a changed wording must keep exactly one.
const QString kReplaced = QStringLiteral(
    "A font named '%s' is already installed and will be replaced with this font. After completing this wizard, the "
    "font file will be installed and located at:");
const QString kInstalled =
    QStringLiteral("After completing this wizard, the font named '%s' will be installed and located at:");
const QString kReady = QStringLiteral(
    "The wizard is ready to install the font.\r\n\r\nIf you are trying to install a font that is already being used "
    "by another process or you encounter other problems related to installing a font, try one or more of these "
    "options:\r\n\r\n- Uninstall the previous version with your font manager\r\n- Remove the previous version from "
    "your fonts folder\r\n- Close all applications that use the specific font file\r\n- Log out and log in again\r\n"
    "- Change the font name (see the user manual)");
const QString kFinished = QStringLiteral(
    "Your font is now ready for use! Please note that some applications might need to be restarted before they can "
    "\"see\" your font.");

// Designed at 96 pixels per inch.
constexpr int kPictureSize = 96;

// The picture beside the pages: the desktop theme's picture of a font file,
// or, where the theme has none, the letters "Aa" drawn on a tile.
QPixmap wizardPicture(const QWidget &aWizard, int aSize)
{
    const QIcon icon = QIcon::fromTheme(QStringLiteral("font-x-generic"));
    // QIcon may return a picture smaller than asked for, but does not scale one up.
    if (!icon.isNull())
        return icon.pixmap(aSize);
    QPixmap picture(aSize, aSize);
    // A new pixmap has undefined contents, so it must be cleared before the tile is drawn; the
    // margin around the tile stays transparent.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette &palette = aWizard.palette();
    painter.setPen(QPen(palette.color(QPalette::Mid), qMax(1, aSize / 48)));
    painter.setBrush(palette.color(QPalette::Base));
    // At a size of 96 the margins are 9.6 at the sides and 4.8 above and below, which leaves a
    // tile of 76.8 by 86.4. The pen is 96 / 48 = 2 pixels wide.
    const QRectF tile = QRectF(picture.rect()).adjusted(aSize * 0.1, aSize * 0.05, -aSize * 0.1, -aSize * 0.05);
    painter.drawRoundedRect(tile, aSize * 0.06, aSize * 0.06);
    QFont letters(QStringLiteral("serif"));
    // At a size of 96 this gives 96 * 2 / 5 = 38 pixels. The lower limit of 1 is there because a
    // font's pixel size must be above zero.
    letters.setPixelSize(qMax(1, aSize * 2 / 5));
    painter.setFont(letters);
    painter.setPen(palette.color(QPalette::Text));
    painter.drawText(tile, Qt::AlignCenter, QStringLiteral("Aa"));
    return picture;
}

QLabel *wrappedLabel(const QString &aName, const QString &aText, QWidget *aParent)
{
    auto *label = new QLabel(aText, aParent);
    label->setObjectName(aName);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A page: its text at the top, the hint at the bottom.
QWidget *page(QStackedWidget &aPages, const QString &aName, const QList<QWidget *> &aBody, const QString &aHint)
{
    auto *widget = new QWidget(&aPages);
    widget->setObjectName(aName);
    auto *layout = new QVBoxLayout(widget);
    // The parts arrive as children of the wizard and are moved to the page here, so they show and
    // hide with it and are deleted with it.
    for (QWidget *part : aBody) {
        part->setParent(widget);
        layout->addWidget(part);
    }
    // The stretch takes the free height and so pushes the hint to the bottom. A page without a
    // hint gets no label for it.
    layout->addStretch(1);
    if (!aHint.isEmpty())
        layout->addWidget(wrappedLabel(aName + QStringLiteral("Hint"), aHint, widget));
    aPages.addWidget(widget);
    return widget;
}

} // namespace

TFontInstallWizardForm::TFontInstallWizardForm(QWidget *aOwner, TFontContainer &aFont,
                                               const TCustomIniFile &aExportSettings, const QString &aFontsFolder)
    : TKVBaseForm(aOwner), fFont(aFont), fExportSettings(aExportSettings), fFontsFolder(aFontsFolder)
{
    setObjectName(QStringLiteral("FontInstallWizardForm"));
    setWindowTitle(QStringLiteral("Font Installation Wizard"));
    resize(560, 380);
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgWizard"));
    picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    picture->setPixmap(wizardPicture(*this, gui::scaling::ScaleFrom96(kPictureSize, logicalDpiX())));
    body->addWidget(picture);
    fPages = new QStackedWidget(this);
    fPages->setObjectName(QStringLiteral("PageControl1"));
    body->addWidget(fPages, 1);
    layout->addLayout(body, 1);

    fStartText = wrappedLabel(QStringLiteral("lblMainStep1"), QString(), this);
    // Lets the user copy the target path out of the text.
    fStartText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fStart = page(*fPages, QStringLiteral("tsStart"), {fStartText},
                  QStringLiteral("Click Next to continue, or click Cancel to exit."));
    fReady = page(*fPages, QStringLiteral("tsReady"), {wrappedLabel(QStringLiteral("lblMainFinish"), kReady, this)},
                  QStringLiteral("Click Finish to complete the installation, or click Back if you want to review any "
                                 "settings."));
    fProgressText = wrappedLabel(QStringLiteral("lblProgress3"), QStringLiteral("Preparing font for installation..."), this);
    fBar = new QProgressBar(this);
    fBar->setObjectName(QStringLiteral("ProgressBar1"));
    // The range matches the percentages that the export thread reports, so they go to the bar
    // unscaled.
    fBar->setRange(0, 100);
    fError = new QPlainTextEdit(this);
    fError->setObjectName(QStringLiteral("mmoError"));
    fError->setReadOnly(true);
    fProgress = page(*fPages, QStringLiteral("tsProgress"),
                     {wrappedLabel(QStringLiteral("lblProgress2"),
                                   QStringLiteral("Please wait while the font is being installed."), this),
                      fProgressText, fBar, fError},
                     QString());
    fFinishedText = new QPlainTextEdit(kFinished, this);
    fFinishedText->setObjectName(QStringLiteral("mmoFinished"));
    fFinishedText->setReadOnly(true);
    fEnjoy = new QLabel(QStringLiteral("Enjoy!"), this);
    fEnjoy->setObjectName(QStringLiteral("lblEnjoy"));
    fFinished = page(*fPages, QStringLiteral("tsFinished"), {fFinishedText, fEnjoy}, QString());

    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    fHelp = new QPushButton(QStringLiteral("&Help"), this);
    fHelp->setObjectName(QStringLiteral("btnHelp"));
    ConnectHelpButton(*fHelp, 182);
    fCancel = new QPushButton(QStringLiteral("Cancel"), this);
    fCancel->setObjectName(QStringLiteral("btnCancel"));
    fBack = new QPushButton(QStringLiteral("< &Back"), this);
    fBack->setObjectName(QStringLiteral("btnBack"));
    fNext = new QPushButton(QStringLiteral("&Next >"), this);
    fNext->setObjectName(QStringLiteral("btnNext"));
    row->addWidget(fHelp);
    row->addStretch(1);
    row->addWidget(fBack);
    row->addWidget(fNext);
    row->addWidget(fCancel);
    // Return always presses Next, Finish or Close.
    fNext->setDefault(true);
    KeepDefaultButton(*this, *fNext);
    connect(fNext, &QPushButton::clicked, this, &TFontInstallWizardForm::next);
    connect(fBack, &QPushButton::clicked, this, &TFontInstallWizardForm::back);
    // QDialog calls reject for the Escape key too, so both ways of cancelling pass through the
    // check of fStep there.
    connect(fCancel, &QPushButton::clicked, this, &TFontInstallWizardForm::reject);
}

// The callbacks hold a pointer to this form. They are removed before the thread is handed over,
// because the collector may keep it longer than the form lives.
TFontInstallWizardForm::~TFontInstallWizardForm()
{
    if (fExportThread) {
        fExportThread->SetOnFinished(nullptr);
        fExportThread->SetOnProgress(nullptr);
        TGarbageCollector::Collect(std::move(fExportThread));
    }
}

// Must be called before the wizard is shown: the constructor leaves the start text empty and looks
// up no names or locations.
void TFontInstallWizardForm::Initialize()
{
    fStep = TInstallStep::isPreparing;
    showStart();
}

// Runs again when the user comes back from the ready page, so names and locations are worked out
// afresh. The order matters: the registry name finds the font already installed, and that result
// goes into the choice of the target file. An empty fCurrentFontLocation means that no such font
// was found; it selects the wording here and lets install skip the removal.
void TFontInstallWizardForm::showStart()
{
    fBack->setVisible(false);
    fNames = FontInstallNames(fFont, fExportSettings);
    fCurrentFontLocation = InstalledFontFile(fNames.RegistryName, fFontsFolder);
    fInstallFontLocation = dialogs::InstallFontLocation(fFontsFolder, fNames.FileName, fCurrentFontLocation);
    fStartText->setText(kIntroduction +
                        Format(fCurrentFontLocation.isEmpty() ? kInstalled : kReplaced, {fNames.RegistryName}) +
                        QStringLiteral("\r\n") + QDir::toNativeSeparators(fInstallFontLocation));
    fNext->setText(QStringLiteral("&Next >"));
    fNext->setEnabled(true);
    fPages->setCurrentWidget(fStart);
    fNext->setFocus();
}

void TFontInstallWizardForm::next()
{
    // The progress page has no branch: there Next is disabled, and a call does nothing.
    QWidget *current = fPages->currentWidget();
    if (current == fStart) {
        fBack->setVisible(true);
        fBack->setEnabled(true);
        fNext->setText(QStringLiteral("&Finish"));
        fPages->setCurrentWidget(fReady);
    } else if (current == fReady) {
        startExport();
    } else if (current == fFinished) {
        accept();
    }
}

// From the progress page this can be reached only after a failure, since startExport disables Back
// and showFailure enables it again. The way back leads to the ready page, not to the start, so a
// second try uses the same names and target as the first.
void TFontInstallWizardForm::back()
{
    fNext->setText(QStringLiteral("&Next >"));
    if (fPages->currentWidget() == fReady) {
        showStart();
    } else if (fPages->currentWidget() == fProgress) {
        fNext->setText(QStringLiteral("&Finish"));
        fNext->setEnabled(true);
        fPages->setCurrentWidget(fReady);
    }
}

void TFontInstallWizardForm::startExport()
{
    fPages->setCurrentWidget(fProgress);
    fBack->setEnabled(false);
    fNext->setEnabled(false);
    fError->clear();
    fBar->setValue(0);
    fProgressText->setText(QStringLiteral("Preparing font for installation..."));
    // Set before the thread starts, so that a Cancel from now on aborts the export instead of
    // closing the wizard.
    fStep = TInstallStep::isExporting;
    if (fExportThread)
        TGarbageCollector::Collect(std::move(fExportThread));
    // The temporary file takes the name of the target: with a target "Demo.ttf" and the temporary
    // folder "/tmp" it is "/tmp/Demo.ttf". A file left there by an earlier try is overwritten
    // through the option below.
    fExportFontLocation = QDir(QDir::tempPath()).filePath(QFileInfo(fInstallFontLocation).fileName());
    fExportThread = std::make_unique<TTrueTypeFontExportThread>(fFont, &fExportSettings);
    TAbstractTTFExportOptions &options = fExportThread->Options();
    options.FileName = fExportFontLocation;
    options.ExistingFiles = efaOverwrite;
    options.ExportVar = fNames.Variable ? evVariable : evSingleInstance;
    // Both callbacks are in place before Init and Start, so neither an early report nor a quick
    // end of the thread is missed.
    fExportThread->SetOnProgress([this](TProgressThreadEx *, const QString &aTitle, int aPercentage) {
        fProgressText->setText(aTitle);
        fBar->setValue(aPercentage);
    });
    fExportThread->SetOnFinished([this](TProgressThreadEx *, TProgressThreadState aState, const QString &aText) {
        exportFinished(aState, aText);
    });
    fExportThread->Init();
    fExportThread->Start();
}

// Cancel is tested first, because an export may still complete after the user asked to stop it;
// fStep then says isAbortExport although aState reports success. In that case the exported file is
// deleted and nothing is installed. The wizard closes here rather than in reject, once the thread
// has reported its end.
void TFontInstallWizardForm::exportFinished(TProgressThreadState aState, const QString &aText)
{
    if (fStep == TInstallStep::isAbortExport || aState == TProgressThreadState::tfAbortedByUser) {
        fStep = TInstallStep::isAborted;
        QFile::remove(fExportFontLocation);
        TKVBaseForm::reject();
        return;
    }
    if (aState != TProgressThreadState::tfCompleted) {
        showFailure(aText, aText);
        return;
    }
    fStep = TInstallStep::isInstalling;
    fProgressText->setText(QStringLiteral("Installing Font..."));
    fBar->setValue(100);
    install();
}

void TFontInstallWizardForm::install()
{
    TFontInstaller installer;
    try {
        // A font of the same name in the fonts folder goes first; when it cannot,
        // the new file is still installed.
        if (!fCurrentFontLocation.isEmpty())
            installer.InstallFont(fCurrentFontLocation, kMoveToRecycleBin, fNames.RegistryName, 0, 0);
        const int result = installer.InstallFont(fExportFontLocation, fInstallFontLocation, fNames.RegistryName, 1, 1);
        // The temporary copy goes before the result is looked at, so it is removed after a refused
        // installation as well.
        QFile::remove(fExportFontLocation);
        if (result != 0) {
            showFailure(QStringLiteral("Operation failed."),
                        QStringLiteral("Could not complete font installation:\r\n") +
                            (installer.LastError.isEmpty() ? QStringLiteral("Font installation failed.")
                                                           : installer.LastError));
            return;
        }
    } catch (const std::exception &e) {
        showFailure(QStringLiteral("Operation failed."), QString::fromUtf8(e.what()));
        return;
    }
    fProgressText->setText(QStringLiteral("Font successfully installed"));
    // The export thread is kept after its end because it is asked for its status here. The font is
    // already in place by then, so the answer does not undo the installation. Whatever the user
    // does other than press Yes is passed on as OK.
    fExportThread->CheckStatus([this](const QString &aText, TMsgDlgButtons aButtons) {
        const int result = MessageDlgLocalized(aText, TMsgDlgType::mtWarning, aButtons);
        return result == ModalResultOf(TMsgDlgBtn::mbYes) ? TMsgDlgBtn::mbYes : TMsgDlgBtn::mbOK;
    });
    showFinished();
}

// Stays on the progress page, with the short text in the label and the details in the box. Next
// remains disabled from startExport, so the user can only go back for another try or cancel, which
// closes at once because fStep is no longer isExporting.
void TFontInstallWizardForm::showFailure(const QString &aLabel, const QString &aError)
{
    fStep = TInstallStep::isFailed;
    fProgressText->setText(aLabel);
    fError->setPlainText(aError);
    fBar->setStyleSheet(QStringLiteral("QProgressBar::chunk { background-color: #c42b1c; }"));
    fBack->setEnabled(true);
}

void TFontInstallWizardForm::showFinished()
{
    fStep = TInstallStep::isSuccess;
    // Removes the colour that showFailure may have given the bar in an earlier try.
    fBar->setStyleSheet(QString());
    fBack->setEnabled(false);
    // The font is installed and there is nothing left to cancel; the main button, now "Close",
    // accepts the dialog.
    fCancel->setEnabled(false);
    fHelp->setEnabled(true);
    fNext->setEnabled(true);
    fNext->setText(QStringLiteral("&Close"));
    // Shows the word in the new font as a sample. If Qt does not find the family yet, it silently
    // uses a substitute.
    fEnjoy->setFont(QFont(fNames.RegistryName, 32));
    fEnjoy->setVisible(true);
    fPages->setCurrentWidget(fFinished);
    fNext->setFocus();
}

void TFontInstallWizardForm::reject()
{
    switch (fStep) {
    case TInstallStep::isExporting:
        // The export is aborted first; its end closes the wizard.
        fStep = TInstallStep::isAbortExport;
        // A late progress report would overwrite "Cancelling...", so that callback is removed
        // first. The finish callback must stay, since exportFinished closes the wizard.
        fExportThread->SetOnProgress(nullptr);
        fExportThread->Abort();
        fProgressText->setText(QStringLiteral("Cancelling..."));
        return;
    // An abort is already under way, so a second Cancel is ignored until the thread ends.
    case TInstallStep::isAbortExport:
        return;
    default:
        TKVBaseForm::reject();
    }
}

} // namespace vt::dialogs
