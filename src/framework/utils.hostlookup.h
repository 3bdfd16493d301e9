// Host name look-ups that never hold up the program's exit.
//
// Qt looks up the host of a network request on a pool of threads of its own
// and, when the application object goes, waits for every look-up still
// running. On a machine whose name server does not answer (no network, a
// captive network) a look-up lasts as long as the resolver's own time-outs,
// half a minute and more, and a request aborted at the close would keep the
// closed program alive that long. A request therefore asks here first, on a
// detached thread the process does not wait for, and hands only a host that
// was found to Qt, whose own look-up then gets its answer at once from the
// name server that just gave it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>

namespace vt {

class THostLookup {
public:
    // Looks a host name (in its ASCII form) up; false with the reason when
    // it is not found. Blocks; runs on the look-up's own thread.
    using TResolver = bool (*)(const QByteArray &aHost, QString &aError);

    // Starts looking up the host a request to aUrl connects to first: the
    // proxy's when the application's proxy settings give one for the URL,
    // else the URL's own. An address, or a URL without a host, needs no
    // look-up and counts as found at once.
    explicit THostLookup(const QUrl &aUrl);
    // Lets go of a look-up still running; its thread ends on its own.
    ~THostLookup();
    THostLookup(const THostLookup &) = delete;
    THostLookup &operator=(const THostLookup &) = delete;

    const QString &Host() const { return fHost; }
    // Waits at most aMs for the answer; true once it came.
    bool Wait(int aMs);
    bool Done() const;
    // After the answer: whether the host was found, and why not.
    bool Found() const;
    QString Error() const;

    // The system's resolver unless a test puts a stand-in in its place (nil
    // restores the system's).
    static void SetResolver(TResolver aResolver);

private:
    struct TState;
    QString fHost;
    std::shared_ptr<TState> fState;
};

} // namespace vt
