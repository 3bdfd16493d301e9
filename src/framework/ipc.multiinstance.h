// TMultiInstanceHandler: decides at start whether this process is the primary
// instance and hands a later process's arguments to the running one.
//
// On this platform the instances meet through the per-user named mutex
// "Global\<identifier>" (a lock file; the process that takes it first is
// primary) and per-user local sockets (platform/InstanceChannel). The primary
// instance makes its socket as soon as it holds the lock, so a process started
// while the first one still shows its splash finds it; once the application
// object exists (StartListening) every instance that runs answers the requests
// "are you primary", "become primary" and "open these arguments", each within
// 2000 ms, on a thread of its own, so that a main thread busy loading data
// does not make the caller give up. Arguments that arrive before the main window exists are kept until
// it does. The arguments travel as a list, so a path with blanks and several
// paths both arrive intact; the receiver passes them on with the source
// casOtherInstance (joined with TAB, which the command-line splitting
// separates on) and raises its window.
//
// When no lock can be had at all (no private folder, a lock file that cannot
// be opened), the process starts as an instance of its own and says why on
// the standard error output: nobody else can keep it from starting.
#pragma once

#include "framework/threading.synchronisation.h"
#include "platform/InstanceChannel.h"

#include <QPointer>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace vt {

class TMultiInstanceHandler;

// The answering side bound to the main window: the counterpart of a hook on
// the window's message handling. Requests reach it while it is enabled.
class TMultiInstanceWindowHook : public TObjectEx {
public:
    TMultiInstanceWindowHook(TMultiInstanceHandler *aHandler, QObject *aWindow);
    ~TMultiInstanceWindowHook() override;

    int LogTag() const override;

    void Enable();
    void Disable();
    bool Enabled() const { return fEnabled; }

    // Answers one request as the main window would.
    qint32 HandleRequest(TInstanceRequest aRequest, const QStringList &aArgs);
    // Passes arguments on to the command-line processor and raises the
    // window, both from the event loop: opening documents may take longer
    // than the sender waits for its answer.
    void Deliver(const QStringList &aArgs);

private:
    TMultiInstanceHandler *fHandler;
    QPointer<QObject> fWindow;
    bool fEnabled = false;
    // Deliveries still queued when the hook goes away are dropped with it.
    QObject fDeliveries;
};

class TMultiInstanceHandler : public TObjectEx {
public:
    VT_LOG_TAG("MultiInstanceHandler")

    static constexpr int kRequestTimeout = 2000;

    explicit TMultiInstanceHandler(const QString &aIdentifier);
    ~TMultiInstanceHandler() override;

    bool PrimaryInstance() const { return fPrimaryInstance.load(); }
    bool IsPrimaryInstance() const { return fPrimaryInstance.load(); }
    const QString &UniqueId() const { return fUniqueId; }

    // Hands this process's arguments (without the program path) to the
    // primary instance; true when one accepted them. The form without
    // arguments takes them from the application object.
    bool SendArgsToPrimaryInstance();
    bool SendArgsToPrimaryInstance(const QStringList &aArgs);

    // Answers other processes from now on; needs the application object.
    // Arguments handed over before SetMainWindow are kept for the window.
    void StartListening();
    bool Listening() const;

    // Binds the answers to the main window, which is raised when arguments
    // arrive (through OnRaiseWindow when set, otherwise through the window's
    // "raise" slot), and passes on the arguments kept so far.
    void SetMainWindow(QObject *aWindow);
    std::function<void()> OnRaiseWindow;

private:
    friend class TMultiInstanceWindowHook;

    qint32 HandleRequest(TInstanceRequest aRequest, const QStringList &aArgs);

    std::unique_ptr<TNamedMutex> fMutex;
    QString fUniqueId;
    std::atomic<bool> fPrimaryInstance {false};
    QThread fChannelThread; // answers requests once StartListening ran
    std::unique_ptr<TInstanceChannelServer> fServer;
    std::atomic<bool> fListening {false};
    // Guards the hook and the kept arguments: requests arrive on the channel
    // thread.
    std::mutex fRequestLock;
    QList<QStringList> fKeptArgs; // arrived before the main window existed
    std::unique_ptr<TMultiInstanceWindowHook> fWindowHook;
};

} // namespace vt
