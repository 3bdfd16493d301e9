// Writing the exporter's files: the existing-file rule, the desktop and web
// paths and the auto-hinting step. Every file is first written as a
// temporary file beside its target, so the last step is one rename in the
// same folder and a reader never sees a half-written font; the temporary
// files are owned by QTemporaryFile objects, so an exception (an abort
// included) removes them.
#include "sfnt/io/OpenTypeExporter.h"

#include "automation/TTFAutoHintRunner.h"
#include "document/FontContainer.h"
#include "framework/System.h"
#include "framework/threading.threadex.h"
#include "model/vocabulary/FontDataTypes.h"
#include "sfnt/FontTables.h"
#include "sfnt/fonts/InstalledFontsUnitEx.h"
#include "sfnt/io/ExportOptions.h"
#include "sfnt/io/ExportTableAssembly.h"
#include "sfnt/woff/WOFFExporter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cmath>
#include <mutex>

namespace vt {

namespace {

// A temporary file beside aTarget, created (empty) and closed.
std::unique_ptr<QTemporaryFile> TemporaryFileBeside(const QString &aTarget)
{
    const QFileInfo target(aTarget);
    auto file = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                                                 QStringLiteral(".XXXXXX.tmp"));
    if (!file->open())
        throw Exception(QStringLiteral("Cannot create a temporary file beside %1: %2").arg(aTarget, file->errorString()));
    file->close();
    return file;
}

void WriteBytes(QTemporaryFile &aFile, const QByteArray &aBytes)
{
    if (!aFile.open() || aFile.write(aBytes) != aBytes.size() || !aFile.flush())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(aFile.fileName(), aFile.errorString()));
    aFile.close();
}

// Moves the temporary file onto aTarget (replacing it) and lets go of it.
// Temporary files are private to their owner; the font takes the
// permissions of the file it replaces, or those of an ordinary new file.
void MoveOnto(QTemporaryFile &aFile, const QString &aTarget)
{
    const QFileInfo target(aTarget);
    aFile.setPermissions(target.exists() ? target.permissions()
                                         : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                               QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    TSystemUtils::ReplaceFileEx(aFile.fileName(), aTarget);
    aFile.setAutoRemove(false);
}

QString WithExtension(const QString &aPath, const QString &aExtension)
{
    const QFileInfo info(aPath);
    return info.dir().filePath(info.completeBaseName() + aExtension);
}

} // namespace

void TOpenTypeExporter::writeTarget(const QString &aPath)
{
    if (fOptions.FontDestination == fdWeb) {
        writeWebTarget(aPath);
        return;
    }
    QString path = aPath;
    if (!allowTarget(path))
        return;
    saveDesktopFont(path);
    fWrittenFiles << path;
}

void TOpenTypeExporter::writeWebTarget(const QString &aPath)
{
    // The desktop font (hinted when asked) is the WOFF writers' input; it
    // lives beside the target and goes when this call ends.
    const std::unique_ptr<QTemporaryFile> desktop = TemporaryFileBeside(aPath);
    saveDesktopFont(desktop->fileName());
    TWOFFExporter woff;
    woff.LoadTTFFromFile(desktop->fileName());
    struct Version {
        qint32 only; // the WOFFVersions value that asks for this version alone
        const char *extension;
        bool woff2;
    };
    for (const Version &version : {Version{1, ".woff", false}, Version{2, ".woff2", true}}) {
        if (fOptions.WOFFVersions != 0 && fOptions.WOFFVersions != version.only)
            continue;
        checkAbort("WOFF");
        QString path = WithExtension(aPath, QLatin1String(version.extension));
        if (!allowTarget(path))
            continue;
        if (version.woff2)
            woff.SaveWOFFToFileWoff2(path);
        else
            woff.SaveWOFFToFileWoff(path);
        fWrittenFiles << path;
    }
}

bool TOpenTypeExporter::allowTarget(QString &aPath) const
{
    if (!QFileInfo::exists(aPath))
        return true;
    switch (fOptions.ExistingFiles) {
    case efaOverwrite:
        return true;
    case efaSkip:
        return false;
    case efaForceUnique:
        aPath = TSystemUtils::ForceUniqueFileName(aPath);
        return true;
    case efaRenameExisting:
        break;
    }
    const TInstalledFonts *installed = GlobalInstalledFonts();
    if (installed && installed->InFontsRegistry(aPath))
        throw Exception(QStringLiteral("You can't rename a font file that is currently installed. Uninstall the "
                                       "currently installed file\n\n\"%1\"\n\nor try to save the font file under a "
                                       "different name.")
                            .arg(aPath));
    TSystemUtils::ReplaceFileEx(aPath, TSystemUtils::ForceUniqueFileName(aPath));
    return true;
}

QByteArray TOpenTypeExporter::buildFont()
{
    TExportTableAssembly assembly(*fFontContainer, *fMasterDst, fOptions, *fFontTables, fEvents);
    const QByteArray font = assembly.BuildIntoBytes();
    fFeatureTags.Assign(assembly.FeatureTags());
    return font;
}

void TOpenTypeExporter::saveDesktopFont(const QString &aPath)
{
    const QByteArray font = buildFont();
    std::unique_ptr<QTemporaryFile> file = TemporaryFileBeside(aPath);
    WriteBytes(*file, font);
    if (fOptions.IncludeHinting == tsvAlways && !fOptions.ExportAsCFF) {
        std::unique_ptr<QTemporaryFile> hinted = TemporaryFileBeside(aPath);
        // On failure the unhinted font goes on; the caller learns of the
        // failure through DidHintingFail.
        if (autoHint(file->fileName(), hinted->fileName()))
            file = std::move(hinted);
    }
    MoveOnto(*file, aPath);
    LogInfo(QStringLiteral("End SaveToFile"));
    report(QStringLiteral("Finalizing..."), 100);
}

bool TOpenTypeExporter::countsAsSymbolFont() const
{
    if (fFontContainer->fIsSymbol)
        return true;
    TGlyphContainer *glyph = nullptr;
    if (!fFontContainer->GlyphByCodepoint(0x006F, glyph))
        return true;
    const std::unique_ptr<TLayerInstance> layer = glyph->Layers().InstanceNeededEx(*fMasterDst);
    const TDoubleRect box = layer->Layer()->Outline()->BoundingBoxInk();
    const double height = std::abs(box.Top - box.Bottom);
    const double unitsPerEm = fFontContainer->UnitsPerEm();
    return !(height > 0.3 * unitsPerEm && height < 0.8 * unitsPerEm);
}

bool TOpenTypeExporter::autoHint(const QString &aInput, const QString &aOutput)
{
    checkAbort("AddHinting");
    LogInfo(QStringLiteral("  Begin AddHinting"));
    report(QStringLiteral("Generating hinting information..."), 91);
    // The runner's events come on its own thread while this one waits;
    // the lock hands the results over.
    std::mutex lock;
    QList<int> hinterProgress;
    TTTFAutoHintRunner runner;
    if (countsAsSymbolFont())
        runner.fParameters << QStringLiteral("--symbol");
    runner.SetOnHintingProgress([&](quint8 aProgress) {
        const std::lock_guard<std::mutex> guard(lock);
        hinterProgress << aProgress;
    });
    runner.SetOnHintingDone([&](quint32 aCode, const QString &aMsg) {
        const std::lock_guard<std::mutex> guard(lock);
        fHintExitCode = aCode;
        fHintMessage = aMsg;
    });
    fHintExitCode = 0;
    fHintMessage.clear();
    LogInfo(QStringLiteral("Hinting font start"));
    runner.HintFont(aInput, aOutput);
    // Each percentage of the hinter is reported on this thread, the last
    // ones after the hinter has ended too.
    const auto reportHinterProgress = [&] {
        QList<int> progress;
        {
            const std::lock_guard<std::mutex> guard(lock);
            progress.swap(hinterProgress);
        }
        for (const int p : progress)
            report(QString(), 91 + int(RoundToInt(p * 8 / 100.0)));
    };
    while (!runner.WaitFor(10)) {
        if (fAborted) {
            LogInfo(QStringLiteral("Abort requested! Terminating hinter!"));
            runner.Terminate();
            LogInfo(QStringLiteral("Abort requested! Waiting for hinter to abort!"));
            runner.WaitFor();
            LogInfo(QStringLiteral("Abort requested! Hinter aborted!"));
            checkAbort("Hinter");
        }
        reportHinterProgress();
    }
    reportHinterProgress();
    LogInfo(QStringLiteral("Hinting font done"));
    LogInfo(QStringLiteral("  End AddHinting"));
    return fHintExitCode == 0;
}

} // namespace vt
