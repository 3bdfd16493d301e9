/*
 * Holds what compilers share: default output options, timing and the closing report. StartCompile
 * opens a run, and ReportResult later writes the elapsed time and the status.
 */
#include "featurecode/compiler.h"

namespace vt {

TAbstractCompilerBase::TAbstractCompilerBase()
{
    fBaseOptions.set(bcoOutputHints);
    fBaseOptions.set(bcoOutputInfo);
    fBaseOptions.set(bcoOutputStatus);
}

TAbstractCompilerBase::~TAbstractCompilerBase() = default;

void TAbstractCompilerBase::ReportResult()
{
    // Zero is reported if the stopwatch was never started.
    const quint64 elapsed = fStopwatch.isValid() ? quint64(fStopwatch.elapsed()) : 0;
    fOutput->AddInfo(QStringLiteral("Elapsed time: %s"),
                     {FormatElapsedTime(QStringLiteral("%hh:%mm:%ss.%ms"), elapsed)});
    switch (fStatus) {
    case csSucceeded: fOutput->AddStatus(QStringLiteral("Succeeded")); break;
    case csFailed: fOutput->AddStatus(QStringLiteral("Failed")); break;
    case csCancelled: fOutput->AddStatus(QStringLiteral("Cancelled")); break;
    case csInit: break;
    }
}

void TAbstractCompilerBase::StartCompile()
{
    // A run counts as failed until another status is set, so one that stops early is not reported
    // as a success.
    fStatus = csFailed;
    fStopwatch.restart();
}

} // namespace vt
