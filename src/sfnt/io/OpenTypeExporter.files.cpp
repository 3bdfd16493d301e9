// Writing the exporter's files: the existing-file rule, the desktop and web
// paths and the auto-hinting step. Every file is written whole into an
// unnamed file beside its target (UnnamedFile.h) and put in place in one
// step, so a reader never sees a half-written font and a killed export leaves
// nothing behind. An existing font is renamed away only once its successor
// is complete, and a target that is a symbolic link keeps the link: the file
// it names is replaced.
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
#include "sfnt/io/UnnamedFile.h"
#include "sfnt/woff/WOFFExporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <mutex>

#include <unistd.h>

namespace vt {

namespace {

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
    QString path = FollowSymbolicLinks(aPath);
    const TTargetPlan plan = planTarget(path);
    if (plan == tpSkip)
        return;
    TUnnamedFile file(path);
    file.Write(desktopFont(path));
    publish(file, plan);
}

void TOpenTypeExporter::writeWebTarget(const QString &aPath)
{
    TWOFFExporter woff;
    woff.LoadTTFFromBytes(desktopFont(FollowSymbolicLinks(aPath)));
    struct Version {
        qint32 only; // the WOFFVersions value that asks for this version alone
        const char *extension;
        bool woff2;
    };
    for (const Version &version : {Version{1, ".woff", false}, Version{2, ".woff2", true}}) {
        if (fOptions.WOFFVersions != 0 && fOptions.WOFFVersions != version.only)
            continue;
        checkAbort("WOFF");
        QString path = FollowSymbolicLinks(WithExtension(aPath, QLatin1String(version.extension)));
        const TTargetPlan plan = planTarget(path);
        if (plan == tpSkip)
            continue;
        TUnnamedFile file(path);
        file.Write(version.woff2 ? woff.SaveWOFFToBytesWoff2() : woff.SaveWOFFToBytesWoff());
        publish(file, plan);
    }
}

TOpenTypeExporter::TTargetPlan TOpenTypeExporter::planTarget(QString &aPath) const
{
    if (!QFileInfo::exists(aPath))
        return tpWrite;
    switch (fOptions.ExistingFiles) {
    case efaOverwrite:
        return tpWrite;
    case efaSkip:
        return tpSkip;
    case efaForceUnique:
        aPath = TSystemUtils::ForceUniqueFileName(aPath);
        return tpWrite;
    case efaRenameExisting:
        break;
    }
    const TInstalledFonts *installed = GlobalInstalledFonts();
    if (installed && installed->InFontsRegistry(aPath))
        throw Exception(QStringLiteral("You can't rename a font file that is currently installed. Uninstall the "
                                       "currently installed file\n\n\"%1\"\n\nor try to save the font file under a "
                                       "different name.")
                            .arg(aPath));
    return tpWriteKeepingExisting;
}

void TOpenTypeExporter::publish(TUnnamedFile &aFile, TTargetPlan aPlan)
{
    const QString &target = aFile.Target();
    if (aPlan == tpWriteKeepingExisting && QFileInfo::exists(target)) {
        // A second name for the former font first: the target keeps it until
        // the new font replaces it in one step.
        const QString kept = TSystemUtils::ForceUniqueFileName(target);
        if (::link(QFile::encodeName(target).constData(), QFile::encodeName(kept).constData()) != 0)
            TSystemUtils::ReplaceFileEx(target, kept);
    }
    aFile.Publish();
    fWrittenFiles << target;
}

QByteArray TOpenTypeExporter::buildFont()
{
    TExportTableAssembly assembly(*fFontContainer, *fMasterDst, fOptions, *fFontTables, fEvents);
    const QByteArray font = assembly.BuildIntoBytes();
    fFeatureTags.Assign(assembly.FeatureTags());
    return font;
}

QByteArray TOpenTypeExporter::desktopFont(const QString &aBeside)
{
    QByteArray font = buildFont();
    if (fOptions.IncludeHinting == tsvAlways && !fOptions.ExportAsCFF) {
        // The hinter is a program of its own: it reads and writes the
        // unnamed files through their access paths.
        TUnnamedFile unhinted(aBeside);
        unhinted.Write(font);
        TUnnamedFile hinted(aBeside);
        // On failure the unhinted font goes on; the caller learns of the
        // failure through DidHintingFail.
        if (autoHint(unhinted.AccessPath(), hinted.AccessPath()))
            font = hinted.ReadAll();
    }
    LogInfo(QStringLiteral("End SaveToFile"));
    report(QStringLiteral("Finalizing..."), 100);
    return font;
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
