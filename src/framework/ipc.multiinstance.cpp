#include "framework/ipc.multiinstance.h"

#include "framework/module.commandlineargs.h"

#include <QCoreApplication>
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
    if (!fServer)
        fServer = std::make_unique<TInstanceChannelServer>(
            fHandler->fUniqueId, [this](TInstanceRequest r, const QStringList &a) { return HandleRequest(r, a); });
    if (!fServer->Listen())
        LogError(QStringLiteral("Cannot listen for other instances"));
}

void TMultiInstanceWindowHook::Disable()
{
    fServer.reset();
}

bool TMultiInstanceWindowHook::Enabled() const
{
    return fServer && fServer->IsListening();
}

qint32 TMultiInstanceWindowHook::HandleRequest(TInstanceRequest aRequest, const QStringList &aArgs)
{
    switch (aRequest) {
    case irIsPrimary:
        return fHandler->fPrimaryInstance ? 2 : 1;
    case irBecomePrimary:
        fHandler->fPrimaryInstance = true;
        return 2;
    case irOpenArguments: {
        if (!fHandler->fPrimaryInstance)
            return 0;
        // Answer first, open afterwards: opening documents may take longer
        // than the sender waits.
        QString joined;
        for (const QString &arg : aArgs)
            joined += QLatin1Char('\t') + arg;
        TMultiInstanceHandler *handler = fHandler;
        QPointer<QObject> window = fWindow;
        // Queued on the server: a call still pending when the hook goes away
        // is dropped with it.
        QMetaObject::invokeMethod(
            fServer ? static_cast<QObject *>(fServer.get()) : QCoreApplication::instance(),
            [handler, window, joined] {
                TCommandLineArgsProcessor::ProcessManually(casOtherInstance, joined);
                if (handler->OnRaiseWindow) {
                    handler->OnRaiseWindow();
                } else if (window) {
                    QMetaObject::invokeMethod(window, "raise");
                    if (window->isWindowType())
                        QMetaObject::invokeMethod(window, "requestActivate");
                }
            },
            Qt::QueuedConnection);
        return 1;
    }
    }
    return 0;
}

// --- TMultiInstanceHandler -------------------------------------------------

TMultiInstanceHandler::TMultiInstanceHandler(const QString &aIdentifier) : fUniqueId(aIdentifier)
{
    fMutex = std::make_unique<TNamedMutex>(QStringLiteral("Global\\") + aIdentifier);
    fPrimaryInstance = fMutex->FirstInstance();
}

TMultiInstanceHandler::~TMultiInstanceHandler()
{
    if (fWindowHook)
        fWindowHook->Disable();
    fWindowHook.reset();
    fMutex.reset();
}

bool TMultiInstanceHandler::SendArgsToPrimaryInstance()
{
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    return SendArgsToPrimaryInstance(args);
}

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
    fWindowHook = std::make_unique<TMultiInstanceWindowHook>(this, aWindow);
    fWindowHook->Enable();
}

} // namespace vt
