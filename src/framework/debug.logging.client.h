// TLogClient: the instance behind the log facade (TLogCollector). It owns the
// table of log tag names and hands out their numbers, and runs a background
// thread that would send queued log messages to an outside log viewer over
// the pipe "KV_LogServer_1". The facade's message operations have no effect,
// so the queue stays empty and nothing is sent; no viewer connection is ever
// made (the connection number stays 0).
#pragma once

#include "framework/debug.logging.pipes.client.h"
#include "framework/oop.patterns.singleton.h"
#include "framework/threading.events.h"

#include <QStringList>
#include <atomic>
#include <mutex>
#include <thread>

namespace vt {

// The standard log tags.
enum TStandardLogTag : int {
    ltInfo = 0,
    ltFontIssue = 100,
    ltPerformance = 200,
    ltGarbage = 210,
    ltThread = 300,
    ltSQLite = 400,
    ltProgress = 500,
    ltConsole = 600,
    ltObject = 700,
    ltOrder = 800,
    ltRuntime = 1234, // objects of the run-time library
    ltCommunication = 2500,
    ltImportant = 2900,
    ltWarning = 6666,
    ltFatal = 8877,
    ltError = 9999,
};

// Registered tag names are numbered from here, in order of registration.
constexpr int kFirstRegisteredLogTag = 1000;

class TLogClient final : public TObjectEx {
public:
    // Starts the thread.
    TLogClient();
    // Stops the thread after sending what is queued.
    ~TLogClient() override;

    // The number of a tag name (names ignore case): 1000 plus its index in
    // the tag table, appending it when it is new. Safe from any thread.
    int LogRegTag(const QString &aName);

    // Without effect.
    void LogString(const QString &, int) {}
    void LogString(const QString &, const FormatArgs &, int) {}
    void LogCommand(const QString &, int) {}
    void LogAlert(const QString &, int) {}
    void LogAlert(const QString &, const FormatArgs &, int) {}
    void TouchCounter(const QString &) {}
    void ReleaseCounter(const QString &) {}
    void WatchValue(const QString &, const QString &) {}

    bool Active() const { return fActive.load(); }
    // Switching off empties the queue.
    void SetActive(bool aValue);
    bool Instant() const { return fInstant.load(); }
    void SetInstant(bool aValue) { fInstant.store(aValue); }

    const TPipeClient &PipeClient() const { return *fPipeClient; }
    int QueueLength();
    bool ThreadRunning() const { return fRunning.load(); }
    qint64 Start() const { return fStart; }
    qint64 Frequency() const { return fFrequency; }

private:
    void Execute();
    void SendQueue();
    void SendOne(TNamedPipeObject &aMessage);

    std::unique_ptr<TPipeClient> fPipeClient;
    std::mutex fCriticalSection; // the queue and the tag table
    TEvent fEventObject{false, false};
    TNamedPipeObjectList fLogMessages;
    qint64 fStart = 0;
    qint64 fFrequency = 1000;
    bool fIsHighResolution = false;
    quint32 fLogSignature = 0;
    std::atomic<bool> fActive{false};
    std::atomic<bool> fInstant{false};
    std::atomic<bool> fTerminated{false};
    std::atomic<bool> fRunning{false};
    QStringList fRegLogTags;
    std::thread fThread;
};

// The unit's initialization: prepares the singleton and registers the
// logging initializer with priority 0, whose finalizer frees the client.
void InitializeLogClientUnit();
void FinalizeLogClientUnit();

} // namespace vt
