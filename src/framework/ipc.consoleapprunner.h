// TThreadedConsoleAppRunner: a worker thread that runs a console program
// without a window and collects what it prints. Standard output and standard
// error arrive merged, in order, in chunks of at most 2048 bytes; each chunk is
// decoded with the local 8-bit codec into the recent output (emptied whenever
// it passes 1024 characters) and handed raw to DoOutput. When the run is over
// DoAppTerminated receives the exit code and an error text.
//
// Create it, set fFileName (the program; a bare name is looked up in PATH) and
// fParameters, then Start. Terminate kills a running program (exit code
// 0xFFFFFFFE) and still ends with DoAppTerminated. Standard input is empty.
#pragma once

#include "framework/threading.events.h"
#include "framework/threading.threadex.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>

namespace vt {

enum TConsoleAppState { casNotRunning, casFailed, casRunning, casEnded };

class TThreadedConsoleAppRunner : public TThreadEx {
public:
    VT_LOG_TAG("TThreadedConsoleAppRunner")

    static constexpr int kChunkSize = 2048;
    static constexpr int kMessageLimit = 1024;
    static constexpr int kKillTimeout = 5000;

    TThreadedConsoleAppRunner();
    ~TThreadedConsoleAppRunner() override;

    QString fFileName;
    QStringList fParameters;

    // 0xFFFFFFFF until known.
    quint32 ExitCode() const { return fExitCode.load(); }
    TConsoleAppState AppState() const { return fAppState.load(); }
    // Read these once the run is over (after DoAppTerminated or WaitFor).
    const QString &LastError() const { return fLastError; }
    const QString &RecentOutput() const { return fMessage; }

protected:
    // Each chunk of output as the program wrote it (local 8-bit bytes).
    virtual void DoOutput(const QByteArray &aBytes);
    virtual void SetError(const QString &aText);
    void SetErrorFmt(const QString &aFormat, std::initializer_list<FormatArg> aArgs);
    // Called once when the run is over, on the runner thread.
    virtual void DoAppTerminated(quint32 aExitCode, const QString &aErrorText);

    void Execute() override;
    void TerminateHook() override;

private:
    std::atomic<quint32> fExitCode{0xFFFFFFFFu};
    std::atomic<TConsoleAppState> fAppState{casNotRunning};
    TEvent fTermEvent{false, false, QStringLiteral("fTermEvent")};
    QString fLastError;
    QString fMessage;
};

} // namespace vt
