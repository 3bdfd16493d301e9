/*
 * Runs one font export on a worker thread and reports a hinting failure afterwards. The
 * constructor loads the options and builds the exporter on them, and the derived constructors then
 * force the options that their format needs. DoWork sends the font to memory, a file or a folder,
 * while Abort has to reach both the exporter and the thread. CheckStatus belongs after the run,
 * since it reads the outcome from the exporter.
 */
#include "sfnt/io/FontExportThread.h"

#include "document/FontContainer.h"
#include "framework/Format.h"
#include "framework/System.h"
#include "framework/inifiles.h"
#include "sfnt/io/ExportOptions.h"

#include <QReadWriteLock>

namespace vt {

namespace {

QReadWriteLock gSupportAddressLock;
QString gSupportAddress;

std::unique_ptr<TAbstractTTFExportOptions> MakeOptions(const QString &aSection, const TCustomIniFile *aSettings)
{
    if (aSettings)
        return std::make_unique<TIniFileTTFExportOptions>(*aSettings, aSection);
    return std::make_unique<TCustomTTFExportOptions>();
}

} // namespace

QString ExportSupportAddress()
{
    // The returned copy is made before the locker is destroyed, so a concurrent setter cannot
    // change the string halfway through.
    const QReadLocker locker(&gSupportAddressLock);
    return gSupportAddress;
}

void SetExportSupportAddress(const QString &aAddress)
{
    const QWriteLocker locker(&gSupportAddressLock);
    gSupportAddress = aAddress;
}

TAbstractFontExportThread::TAbstractFontExportThread(const QString &aName, TFontContainer &aFontContainer,
                                                     const QString &aSection, const TCustomIniFile *aExportSettings)
    : TProgressThreadEx(aName, true, true), fOptions(MakeOptions(aSection, aExportSettings)),
      fStream(std::make_unique<QBuffer>()), fFontContainer(aFontContainer)
{
    fExporter = std::make_unique<TOpenTypeExporter>(fFontContainer, fFontContainer.LayerInstance().Layer(), *fOptions);
    // The callback captures this, so the thread object must stay alive for as long as the exporter
    // can report progress.
    fExporter->SetOnProgress([this](TOpenTypeExporter *, const QString &aActivity, int aPercentage, bool aForced) {
        ReportProgress(aActivity, aPercentage, aForced);
    });
}

TAbstractFontExportThread::~TAbstractFontExportThread()
{
    // The body uses the exporter: it must have ended before the exporter goes.
    Terminate();
    WaitFor();
}

// The first target that applies wins: with fExportToStream set and a FileName of "a.ttf", only the
// buffer is filled. The folder is used when there is no file name.
void TAbstractFontExportThread::DoWork()
{
    try {
        if (fExportToStream) {
            // QBuffer refuses new data while it is open, so the reset comes before open.
            fStream->setData(QByteArray());
            fStream->open(QIODevice::ReadWrite);
            fExporter->ExportToStream(*fStream);
        } else if (!fOptions->FileName.isEmpty()) {
            fExporter->ExportToFile(fOptions->FileName);
        } else {
            fExporter->ExportToFolder(fOptions->Folder);
        }
    } catch (const ETTFExportAborted &) {
        // Turns the exporter's abort into the thread's own; other exceptions leave DoWork
        // unchanged.
        RaiseAborted();
    }
}

void TAbstractFontExportThread::Abort()
{
    fExporter->Abort();
    TProgressThreadEx::Abort();
}

QString TAbstractFontExportThread::HinterFailMsg() const
{
    // The exit code is padded to eight hex digits, so 5 reads "(00000005)" before the message.
    return Format(QStringLiteral("(%.8x) %s"), {fExporter->HintExitCode(), fExporter->HintErrorMsg()});
}

// Returns true exactly when a dialog was shown. An aborted run stays silent even if hinting
// failed.
bool TAbstractFontExportThread::CheckStatus(const TExportWarningDialog &aDialog)
{
    if (Aborted() || fExporter->Aborted() || !HinterFailed())
        return false;
    // One copy serves the wording, the buttons and the launch, so they agree even if the address
    // is changed meanwhile.
    const QString address = ExportSupportAddress();
    QString text = QStringLiteral("The font file has been exported, but hinting could not be added.");
    if (!address.isEmpty())
        text += QStringLiteral(" Do you want to go to our forum for possible solutions?");
    text += QStringLiteral("\n\n") + Format(QStringLiteral("The error message was: %s"), {HinterFailMsg()});
    if (address.isEmpty()) {
        aDialog(text, {TMsgDlgBtn::mbOK});
        return true;
    }
    if (aDialog(text, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == TMsgDlgBtn::mbYes)
        TSystemUtils::LaunchUrl(address);
    return true;
}

TTrueTypeFontExportThread::TTrueTypeFontExportThread(TFontContainer &aFontContainer,
                                                     const TCustomIniFile *aExportSettings)
    : TAbstractFontExportThread(QStringLiteral("TTrueTypeFontExportThread"), aFontContainer,
                                QStringLiteral("options.ttf"), aExportSettings)
{
    // Set after the base constructor has read the section, so these values override stored ones.
    Options().ExportOption = eoDesktop;
    Options().FontDestination = fdDesktop;
}

TWoffExportThread::TWoffExportThread(TFontContainer &aFontContainer, const TCustomIniFile *aExportSettings)
    : TAbstractFontExportThread(QStringLiteral("TWoffExportThread"), aFontContainer, QStringLiteral("options.woff"),
                                aExportSettings)
{
    Options().ExcludeLegacyFontData = true;
    Options().ExcludeMacMappings = true;
    Options().ExcludeDSIG = true;
    Options().ExportOption = eoWeb;
    Options().FontDestination = fdWeb;
}

} // namespace vt
