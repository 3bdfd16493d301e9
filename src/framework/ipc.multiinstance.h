// TMultiInstanceHandler: decides at start whether this process is the primary
// instance and hands a later process's arguments to the running one.
//
// On this platform the instances meet through the per-user named mutex
// "Global\<identifier>" (a lock file; the process that takes it first is
// primary) and per-user local sockets (platform/InstanceChannel): every
// instance whose main window exists listens and answers the requests "are you
// primary", "become primary" and "open these arguments", each within 2000 ms.
// The arguments travel as a list, so a path with blanks and several paths both
// arrive intact; the receiver passes them on with the source casOtherInstance
// (joined with TAB, which the command-line splitting separates on) and raises
// its window.
#pragma once

#include "framework/threading.synchronisation.h"
#include "platform/InstanceChannel.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

namespace vt {

class TMultiInstanceHandler;

// The answering side, bound to the main window: the counterpart of a hook on
// the window's message handling. Listens while enabled.
class TMultiInstanceWindowHook : public TObjectEx {
public:
    TMultiInstanceWindowHook(TMultiInstanceHandler *aHandler, QObject *aWindow);
    ~TMultiInstanceWindowHook() override;

    int LogTag() const override;

    void Enable();
    void Disable();
    bool Enabled() const;

    // Answers one request as the main window would.
    qint32 HandleRequest(TInstanceRequest aRequest, const QStringList &aArgs);

private:
    TMultiInstanceHandler *fHandler;
    QPointer<QObject> fWindow;
    std::unique_ptr<TInstanceChannelServer> fServer;
};

class TMultiInstanceHandler : public TObjectEx {
public:
    VT_LOG_TAG("MultiInstanceHandler")

    static constexpr int kRequestTimeout = 2000;

    explicit TMultiInstanceHandler(const QString &aIdentifier);
    ~TMultiInstanceHandler() override;

    bool PrimaryInstance() const { return fPrimaryInstance; }
    bool IsPrimaryInstance() const { return fPrimaryInstance; }
    const QString &UniqueId() const { return fUniqueId; }

    // Hands this process's arguments (without the program path) to the
    // primary instance; true when one accepted them. The form without
    // arguments takes them from the application object.
    bool SendArgsToPrimaryInstance();
    bool SendArgsToPrimaryInstance(const QStringList &aArgs);

    // Starts answering other processes for the main window, which is raised
    // when arguments arrive (through OnRaiseWindow when set, otherwise through
    // the window's "raise" slot).
    void SetMainWindow(QObject *aWindow);
    std::function<void()> OnRaiseWindow;

private:
    friend class TMultiInstanceWindowHook;

    std::unique_ptr<TNamedMutex> fMutex;
    QString fUniqueId;
    bool fPrimaryInstance = false;
    std::unique_ptr<TMultiInstanceWindowHook> fWindowHook;
};

} // namespace vt
