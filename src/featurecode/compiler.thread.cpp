/*
 * Runs one compile driver call as the body of a progress thread, with progress, abort checks and
 * messages flowing between the driver and the owner through the thread. The inputs are plain
 * fields handed to the driver when DoWork starts, so they must be set before that. Results and
 * status are final once DoWork has ended. A small stream padding helper follows at the end.
 */
#include "featurecode/compiler.thread.h"

#include "document/FontContainer.h"

#include <QIODevice>

namespace vt {

TOpenTypeCompilerThread::TOpenTypeCompilerThread(TOpenTypeFeatureSet *aFeatureSet, TFontContainer *aFontContainer)
    : TProgressThreadEx(QStringLiteral("TOpenTypeCompilerThread")),
      fOpenTypeCompiler(std::make_unique<TOpenTypeCompiler>(aFeatureSet)), fFontContainer(aFontContainer),
      fFeatureSetInput(aFeatureSet)
{
    fOpenTypeCompiler->SetOnUpdateProgress(
        [this](TObjectEx *, const QString &aTitle, int aPercent) { ReportProgress(aTitle, aPercent); });
    fOpenTypeCompiler->SetOnCheckAbortEx(
        [this](TObjectEx *aSender, bool &aAbort) { aAbort = CheckAbort(aSender); });
    if (fFontContainer)
        fFontContainer->BeginUpdate();
}

TOpenTypeCompilerThread::~TOpenTypeCompilerThread()
{
    // The body reads the driver; it must have ended before the driver goes.
    Terminate();
    WaitFor();
    // Comes after the wait, so the update opened in the constructor is not closed while the worker
    // is still compiling.
    if (fFontContainer)
        fFontContainer->EndUpdate(true);
}

void TOpenTypeCompilerThread::RelayMessage(TCompilerMessageLevel aLevel, const QString &aMessage, int aLine,
                                           int aCol)
{
    // There is a single message slot, so this relies on Synchronize returning only after the
    // lambda has run; otherwise the next message could overwrite this one.
    fMsgLevel = aLevel;
    fMsgMessage = aMessage;
    fMsgLine = aLine;
    fMsgCol = aCol;
    Synchronize(QStringLiteral("DoOnMessage"), [this] {
        if (fOnMessage)
            fOnMessage(fMsgLevel, fMsgMessage, fMsgLine, fMsgCol);
    });
}

void TOpenTypeCompilerThread::DoWork()
{
    TOpenTypeCompiler &driver = *fOpenTypeCompiler;
    // Must come before the driver call, which copies the callback into the compiler it creates.
    driver.Output().SetOnMessage([this](TCompilerMessageLevel aLevel, const QString &aMessage, int aLine, int aCol) {
        RelayMessage(aLevel, aMessage, aLine, aCol);
    });
    if (fIgnoreUnknownGlyphs) {
        TOTLFCompilerOptions options = driver.Options();
        options.Include(loMissingGlyphIsWarning);
        driver.SetOptions(options);
    }
    driver.SetUseGlyphIds(fUseGlyphIds);
    driver.SetCaseSensitive(fCaseSensitive);
    driver.SetFEAPath(fFEAPath);
    driver.SetFontContainer(fFontContainer);
    try {
        switch (fCompilerAction) {
        case caCompileScript:
            ReportProgress(QStringLiteral("Compiling script..."), 0);
            driver.CompileFeatureSet(fCompilerType, fScript, fFeatureSetOutput);
            break;
        case caCompileLookup:
            ReportProgress(QStringLiteral("Compiling lookup..."), 0);
            fLookupOutput = driver.CompileLookup(fCompilerType, fLookupInput, fScript);
            break;
        case caSyntaxCheckScript:
            ReportProgress(QStringLiteral("Syntax check script..."), 0);
            driver.SyntaxCheckFeatureSet(fCompilerType, fScript);
            break;
        case caSyntaxCheckLookup:
            ReportProgress(QStringLiteral("Syntax check lookup..."), 0);
            driver.SyntaxCheckLookup(fCompilerType, fLookupInput, fScript);
            break;
        }
        // Also reached after a failed compile, since failure is a status and not an exception;
        // CompilerStatus() tells the two apart.
        ReportProgress(QStringLiteral("Done."), 100);
    } catch (const ECompilerAborted &) {
        RaiseAborted();
    }
    // A stopped compile is no success: whoever waits on the thread's ending
    // alone must not take it for one.
    if (driver.Status() == csCancelled)
        RaiseAborted();
}

void TOpenTypeCompilerThread::Abort()
{
    ReportProgress(QStringLiteral("Aborting..."), 100);
    fOpenTypeCompiler->Abort();
}

void PadStreamToMultiple(QIODevice &aStream, quint8 aMultiple)
{
    if (aMultiple == 0)
        return;
    // Works from the size, not the position: size 10 with multiple 4 leaves 2, so 2 zero bytes are
    // written, while size 12 needs none. The stream must stand at its end for the bytes to
    // lengthen it by that amount.
    const qint64 rest = aStream.size() % aMultiple;
    if (rest != 0)
        aStream.write(QByteArray(int(aMultiple - rest), '\0'));
}

} // namespace vt
