/*
 * Lets several running copies of the program agree on one primary instance and hand their
 * command-line arguments to it. A named lock makes the first copy primary, and each copy answers
 * requests from others on a separate channel thread. Until a main window is set, the handler
 * answers by itself and keeps arriving arguments; later the window hook answers and passes them
 * on. fRequestLock guards the hook, the kept arguments and the primary flag while requests are
 * handled.
 */
#include "framework/ipc.multiinstance.h"

#include "framework/module.commandlineargs.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMetaObject>

namespace vt {

namespace {

struct TOtherInstance {
    QString fEndpoint;
    bool fIsPrimary = false;
};

} // namespace

// --- TMultiInstanceWindowHook ---------------------------------------------

TMultiInstanceWindowHook::TMultiInstanceWindowHook(TMultiInstanceHandler *aHandler, QObject *aWindow)
    : fHandler(aHandler), fWindow(aWindow)
{
}

TMultiInstanceWindowHook::~TMultiInstanceWindowHook()
{
    Disable();
}

int TMultiInstanceWindowHook::LogTag() const
{
    return fHandler->LogTag();
}

void TMultiInstanceWindowHook::Enable()
{
    fEnabled = true;
}

void TMultiInstanceWindowHook::Disable()
{
    fEnabled = false;
}

// The numbers are the protocol that SendArgsToPrimaryInstance relies on: 2 for primary, 1 for not
// primary or, with arguments, for accepted, and 0 for refused.
qint32 TMultiInstanceWindowHook::HandleRequest(TInstanceRequest aRequest, const QStringList &aArgs)
{
    switch (aRequest) {
    case irIsPrimary:
        return fHandler->fPrimaryInstance ? 2 : 1;
    case irBecomePrimary:
        fHandler->fPrimaryInstance = true;
        return 2;
    case irOpenArguments:
        if (!fHandler->fPrimaryInstance)
            return 0;
        Deliver(aArgs);
        return 1;
    }
    return 0;
}

// Each argument gets a tab in front, so "a" and "b" become "\ta\tb". Without arguments the text is
// empty, but the window is still raised.
void TMultiInstanceWindowHook::Deliver(const QStringList &aArgs)
{
    QString joined;
    for (const QString &arg : aArgs)
        joined += QLatin1Char('\t') + arg;
    TMultiInstanceHandler *handler = fHandler;
    // Becomes null if the window is destroyed before the queued call runs.
    QPointer<QObject> window = fWindow;
    // Queued, so the requester gets its answer without waiting for the arguments to be processed.
    // Qt drops the call if fDeliveries is destroyed first.
    QMetaObject::invokeMethod(
        &fDeliveries,
        [handler, window, joined] {
            TCommandLineArgsProcessor::ProcessManually(casOtherInstance, joined);
            if (handler->OnRaiseWindow) {
                handler->OnRaiseWindow();
            } else if (window) {
                QMetaObject::invokeMethod(window, "raise");
                // requestActivate belongs to QWindow, so it is called just for objects of that
                // kind.
                if (window->isWindowType())
                    QMetaObject::invokeMethod(window, "requestActivate");
            }
        },
        Qt::QueuedConnection);
}

// --- TMultiInstanceHandler -------------------------------------------------

TMultiInstanceHandler::TMultiInstanceHandler(const QString &aIdentifier) : fUniqueId(aIdentifier)
{
    try {
        fMutex = std::make_unique<TNamedMutex>(QStringLiteral("Global\\") + aIdentifier);
        fPrimaryInstance = fMutex->FirstInstance();
        if (!fMutex->HasHandle() && fPrimaryInstance)
            qWarning().noquote() << QStringLiteral("Veltrane: no instance lock (%1); starting as an instance of its own")
                                        .arg(fMutex->ErrorText());
    } catch (const ENamedMutexException &e) {
        // Another user's lock file, or one that cannot be opened, must not
        // keep the program from starting.
        fMutex.reset();
        fPrimaryInstance = true;
        qWarning().noquote() << QStringLiteral("Veltrane: no instance lock (%1); starting as an instance of its own")
                                    .arg(e.Message());
    }
    fServer = std::make_unique<TInstanceChannelServer>(
        fUniqueId, [this](TInstanceRequest aRequest, const QStringList &aArgs) { return HandleRequest(aRequest, aArgs); });
    // From the moment it holds the lock the primary instance can be found;
    // what arrives is served once the application object exists.
    if (fPrimaryInstance)
        fServer->Bind();
}

// The order matters. The server is closed on the channel thread it lives on, and that thread must
// have ended before the server is deleted from here. Then no request can reach the hook any more.
// The instance lock goes last. Calling this from the channel thread would deadlock in the blocking
// call.
TMultiInstanceHandler::~TMultiInstanceHandler()
{
    if (fChannelThread.isRunning()) {
        QMetaObject::invokeMethod(fServer.get(), [this] { fServer->Close(); }, Qt::BlockingQueuedConnection);
        fChannelThread.quit();
        fChannelThread.wait();
    }
    fServer.reset();
    {
        std::lock_guard<std::mutex> guard(fRequestLock);
        if (fWindowHook)
            fWindowHook->Disable();
        fWindowHook.reset();
    }
    fMutex.reset();
}

// Runs on the channel thread once listening has started, while SetMainWindow and the destructor
// change the hook from elsewhere; hence the lock.
qint32 TMultiInstanceHandler::HandleRequest(TInstanceRequest aRequest, const QStringList &aArgs)
{
    std::lock_guard<std::mutex> guard(fRequestLock);
    if (fWindowHook && fWindowHook->Enabled())
        return fWindowHook->HandleRequest(aRequest, aArgs);
    switch (aRequest) {
    case irIsPrimary:
        return fPrimaryInstance ? 2 : 1;
    case irBecomePrimary:
        fPrimaryInstance = true;
        return 2;
    case irOpenArguments:
        if (!fPrimaryInstance)
            return 0;
        // Answered with 1 although there is no window yet: SetMainWindow delivers what is kept
        // here.
        fKeptArgs.append(aArgs);
        return 1;
    }
    return 0;
}

void TMultiInstanceHandler::StartListening()
{
    if (fChannelThread.isRunning())
        return;
    // The requests are answered on a thread of their own: during the splash
    // the main thread loads data for seconds, longer than a caller waits.
    fChannelThread.setObjectName(QStringLiteral("MultiInstanceChannel"));
    // The thread has to run before the blocking call below, which waits for its event loop. The
    // server must be moved from the thread it currently belongs to, so the first call has to come
    // from the thread that created the handler.
    fChannelThread.start();
    fServer->moveToThread(&fChannelThread);
    bool listening = false;
    QString error;
    QMetaObject::invokeMethod(
        fServer.get(),
        [&] {
            listening = fServer->Listen();
            error = fServer->ErrorString();
        },
        Qt::BlockingQueuedConnection);
    fListening = listening;
    if (!listening)
        qWarning().noquote() << QStringLiteral("Veltrane: other instances cannot reach this one (%1)").arg(error);
}

bool TMultiInstanceHandler::Listening() const
{
    return fListening.load();
}

bool TMultiInstanceHandler::SendArgsToPrimaryInstance()
{
    QStringList args = QCoreApplication::arguments();
    // The first entry is the program itself.
    if (!args.isEmpty())
        args.removeFirst();
    return SendArgsToPrimaryInstance(args);
}

// True means that a primary instance accepted the arguments, not that it has processed them. Each
// instance that doesn't answer can cost a full timeout.
bool TMultiInstanceHandler::SendArgsToPrimaryInstance(const QStringList &aArgs)
{
    QList<TOtherInstance> others;
    for (const QString &endpoint : FindInstanceEndpoints(fUniqueId)) {
        // No answer in time counts as not primary.
        const qint32 answer = SendInstanceRequest(endpoint, irIsPrimary, {}, kRequestTimeout);
        if (answer < 0)
            continue;
        others.append({endpoint, answer == 2});
    }
    if (others.isEmpty())
        return false;

    QString target;
    for (const TOtherInstance &other : others) {
        if (other.fIsPrimary) {
            target = other.fEndpoint;
            break;
        }
    }
    // Nobody claims to be primary, so the others are asked in turn to take over. The loop stops at
    // the first that agrees, which keeps it to one new primary.
    if (target.isEmpty()) {
        for (const TOtherInstance &other : others) {
            if (SendInstanceRequest(other.fEndpoint, irBecomePrimary, {}, kRequestTimeout) == 2) {
                target = other.fEndpoint;
                break;
            }
        }
    }
    if (target.isEmpty())
        return false;
    return SendInstanceRequest(target, irOpenArguments, aArgs, kRequestTimeout) == 1;
}

void TMultiInstanceHandler::SetMainWindow(QObject *aWindow)
{
    // Must come before the lock is taken: it waits for the channel thread, which may itself be
    // waiting for that lock in HandleRequest.
    StartListening();
    std::lock_guard<std::mutex> guard(fRequestLock);
    fWindowHook = std::make_unique<TMultiInstanceWindowHook>(this, aWindow);
    fWindowHook->Enable();
    // Still under the lock, so a request arriving now is queued behind the kept ones. Clearing the
    // list keeps a later call from delivering them twice.
    for (const QStringList &args : std::as_const(fKeptArgs))
        fWindowHook->Deliver(args);
    fKeptArgs.clear();
}

} // namespace vt
