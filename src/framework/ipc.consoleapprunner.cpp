/*
 * Runs a console program on a worker thread and follows it until it ends or is told to stop.
 * Execute finds the program, starts it and then alternates between checking for termination and
 * draining output in short slices. Afterwards it settles the exit code and error text and reports
 * them through DoAppTerminated. TerminateHook only signals an event, which Execute polls on its
 * own thread.
 */
#include "framework/ipc.consoleapprunner.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringDecoder>

namespace vt {

namespace {

constexpr quint32 kExitKilled = 0xFFFFFFFEu;
constexpr quint32 kExitUnknown = 0xFFFFFFFFu;
// How long the loop waits for output before it looks at the termination
// request again.
constexpr int kPollSlice = 50;

// The path is made absolute because the program is started with its own folder as working
// directory. A bare name not found in PATH gives an empty string.
QString ResolveProgram(const QString &fileName)
{
    if (fileName.contains(QLatin1Char('/')))
        return QFileInfo(fileName).absoluteFilePath();
    return QStandardPaths::findExecutable(fileName);
}

} // namespace

TThreadedConsoleAppRunner::TThreadedConsoleAppRunner() : TThreadEx(QStringLiteral("TThreadedConsoleAppRunner"), true, false) {}

// The thread must be over before the fields it uses are destroyed. A descendant's overrides are
// out of reach by now, so one that needs them to the end has to stop the run in its own
// destructor.
TThreadedConsoleAppRunner::~TThreadedConsoleAppRunner()
{
    Terminate();
    WaitFor();
}

void TThreadedConsoleAppRunner::DoOutput(const QByteArray &) {}

void TThreadedConsoleAppRunner::SetError(const QString &aText)
{
    fLastError = aText;
}

void TThreadedConsoleAppRunner::SetErrorFmt(const QString &aFormat, std::initializer_list<FormatArg> aArgs)
{
    SetError(SafeFormat(aFormat, FormatArgs(aArgs)));
}

void TThreadedConsoleAppRunner::DoAppTerminated(quint32, const QString &) {}

void TThreadedConsoleAppRunner::TerminateHook()
{
    // The loop on the runner thread sees the event within one slice and kills
    // the program there: the process object belongs to that thread.
    fTermEvent.SetEvent();
}

void TThreadedConsoleAppRunner::Execute()
{
    if (Terminated())
        return;
    // Set in advance, so both early returns below leave the state at failed.
    fAppState = casFailed;

    const QString program = ResolveProgram(fFileName);
    if (program.isEmpty() || !QFileInfo(program).isFile()) {
        SetErrorFmt(QStringLiteral("%s not found"), {fFileName});
        Terminate();
        DoAppTerminated(kExitUnknown, fLastError);
        return;
    }

    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A program that reads its input gets end of file at once instead of waiting for ever.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setWorkingDirectory(QFileInfo(program).absolutePath());
    process.setProgram(program);
    process.setArguments(fParameters);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        SetErrorFmt(QStringLiteral("(%d) %s"), {int(process.error()), process.errorString()});
        Terminate();
        DoAppTerminated(kExitUnknown, fLastError);
        return;
    }
    fAppState = casRunning;

    // Lives across all chunks because it keeps state: a multi-byte character cut by a chunk border
    // is completed by the next chunk.
    QStringDecoder decoder(QStringDecoder::System);
    auto drain = [&] {
        while (process.bytesAvailable() > 0) {
            const QByteArray chunk = process.read(kChunkSize);
            if (chunk.isEmpty())
                break;
            fMessage += decoder.decode(chunk);
            // The newest chunk goes too: 1000 characters plus 100 more leave an empty text.
            // DoOutput still gets the chunk.
            if (fMessage.size() > kMessageLimit)
                fMessage.clear();
            DoOutput(chunk);
        }
    };

    bool killed = false;
    try {
        for (;;) {
            if (Terminated() || fTermEvent.WaitFor(0)) {
                process.kill();
                if (!process.waitForFinished(kKillTimeout))
                    RaiseError(QStringLiteral("Failed to terminate process (timeout)"));
                killed = true;
                break;
            }
            // The result is not needed: output, program end and timeout are all sorted out below.
            process.waitForReadyRead(kPollSlice);
            drain();
            if (process.state() == QProcess::NotRunning) {
                drain();
                break;
            }
        }
    } catch (...) {
        Terminate();
        throw;
    }

    fAppState = casEnded;
    if (killed) {
        fExitCode = kExitKilled;
    } else if (process.exitStatus() == QProcess::NormalExit) {
        fExitCode = quint32(process.exitCode());
    } else {
        // Ended by a signal: there is no exit code to read.
        fExitCode = kExitUnknown;
        SetErrorFmt(QStringLiteral("(%d) %s"), {int(process.error()), process.errorString()});
    }
    // A killed program comes through here as well; if it printed nothing, 0xFFFFFFFE appears in
    // the text as -2.
    if (fExitCode != 0 && fLastError.isEmpty()) {
        if (!fMessage.isEmpty())
            SetError(fMessage);
        else
            SetErrorFmt(QStringLiteral("ttfautohint.exe terminated with errorcode %d"), {qint32(fExitCode.load())});
    }
    Terminate();
    DoAppTerminated(fExitCode, fLastError);
}

} // namespace vt
