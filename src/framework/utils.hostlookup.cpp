/*
 * Resolves the host a request will connect to on a detached thread and lets the caller wait or
 * poll for the outcome. The constructor either records an answer at once or starts the thread.
 * Object and thread share one TState, which is freed when the last of them lets go. The answer is
 * written once under the state's lock, and the accessors read it under the same lock.
 */
#include "framework/utils.hostlookup.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include <netdb.h>
#include <sys/socket.h>

namespace vt {

namespace {

bool SystemResolve(const QByteArray &aHost, QString &aError)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *result = nullptr;
    const int status = ::getaddrinfo(aHost.constData(), nullptr, &hints, &result);
    // Only the status matters here; the address list is released unread.
    if (result)
        ::freeaddrinfo(result);
    if (status == 0)
        return true;
    aError = QString::fromLocal8Bit(::gai_strerror(status));
    return false;
}

std::atomic<THostLookup::TResolver> gResolver{&SystemResolve};

// The network access manager asks the same proxy settings for its request.
QString ConnectionHost(const QUrl &aUrl)
{
    const QList<QNetworkProxy> proxies = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(aUrl));
    if (!proxies.isEmpty() && proxies.first().type() != QNetworkProxy::NoProxy &&
        proxies.first().type() != QNetworkProxy::DefaultProxy)
        return proxies.first().hostName();
    return aUrl.host();
}

} // namespace

// Shared with the look-up's thread, which may outlive the THostLookup.
struct THostLookup::TState {
    std::mutex Lock;
    std::condition_variable Answered;
    bool Done = false;
    bool Found = false;
    QString Error;

    void Answer(bool aFound, const QString &aError)
    {
        std::lock_guard<std::mutex> guard(Lock);
        Done = true;
        Found = aFound;
        Error = aError;
        Answered.notify_all();
    }
};

THostLookup::THostLookup(const QUrl &aUrl) : fHost(ConnectionHost(aUrl)), fState(std::make_shared<TState>())
{
    if (fHost.isEmpty() || !QHostAddress(fHost).isNull()) {
        fState->Answer(true, QString());
        return;
    }
    // Only %1 is filled in now; %2 stays as the place for the reason.
    const QString notFound = QStringLiteral("Host %1 not found (%2)").arg(fHost);
    try {
        // Everything is captured by value and nothing through this, since the object may be gone
        // before the resolver returns. A resolver set later does not affect this look-up.
        std::thread([state = fState, host = QUrl::toAce(fHost), notFound, resolver = gResolver.load()] {
            QString reason;
            const bool found = resolver(host, reason);
            state->Answer(found, found ? QString() : notFound.arg(reason));
        }).detach();
    } catch (const std::system_error &e) {
        // A thread that cannot start becomes a negative answer, so a caller in Wait is not left
        // without one.
        fState->Answer(false, notFound.arg(QString::fromLocal8Bit(e.what())));
    }
}

THostLookup::~THostLookup() = default;

bool THostLookup::Wait(int aMs)
{
    std::unique_lock<std::mutex> lock(fState->Lock);
    // The predicate covers spurious wake-ups and an answer that came before the wait began.
    return fState->Answered.wait_for(lock, std::chrono::milliseconds(aMs), [this] { return fState->Done; });
}

bool THostLookup::Done() const
{
    std::lock_guard<std::mutex> guard(fState->Lock);
    return fState->Done;
}

bool THostLookup::Found() const
{
    std::lock_guard<std::mutex> guard(fState->Lock);
    return fState->Found;
}

QString THostLookup::Error() const
{
    std::lock_guard<std::mutex> guard(fState->Lock);
    return fState->Error;
}

void THostLookup::SetResolver(TResolver aResolver)
{
    gResolver.store(aResolver ? aResolver : &SystemResolve);
}

} // namespace vt
