#include "platform/TerminationSignals.h"

#include <QSocketNotifier>
#include <QtGlobal>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace vt {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<int> gWriteEnd {-1};
struct sigaction gPrevious[std::size(kSignals)];

void RequestTermination(int aSignal)
{
    const int savedErrno = errno;
    const int fd = gWriteEnd.load(std::memory_order_relaxed);
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(aSignal);
        // A full pipe already holds a request; this one adds nothing.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

} // namespace

TTerminationSignals::TTerminationSignals()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        // The program still runs; a signal then ends it the default way.
        qWarning("Veltrane: termination signals end the program at once: %s", std::strerror(errno));
        return;
    }
    int expected = -1;
    if (!gWriteEnd.compare_exchange_strong(expected, ends[1])) {
        ::close(ends[0]);
        ::close(ends[1]);
        throw std::logic_error("TTerminationSignals: the termination signals are already taken");
    }
    fReadEnd = ends[0];
    struct sigaction action {};
    action.sa_handler = &RequestTermination;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls resume: the main thread may be in the middle
    // of reading or writing a file.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &gPrevious[i]);
}

TTerminationSignals::~TTerminationSignals()
{
    if (fReadEnd < 0)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &gPrevious[i], nullptr);
    fNotifier.reset();
    ::close(gWriteEnd.exchange(-1));
    ::close(fReadEnd);
}

void TTerminationSignals::Deliver(std::function<void(int aSignal)> aOnRequest)
{
    fOnRequest = std::move(aOnRequest);
    if (fReadEnd < 0)
        return;
    fNotifier = std::make_unique<QSocketNotifier>(fReadEnd, QSocketNotifier::Read);
    QObject::connect(fNotifier.get(), &QSocketNotifier::activated, fNotifier.get(), [this] { ReadPipe(); });
    // Whatever arrived before the event loop ran is waiting in the pipe; the
    // notifier reports it on the loop's first pass.
}

void TTerminationSignals::ReadPipe()
{
    unsigned char numbers[16];
    ssize_t count;
    while ((count = ::read(fReadEnd, numbers, sizeof numbers)) > 0)
        for (ssize_t i = 0; i < count; ++i)
            fOnRequest(numbers[i]);
}

} // namespace vt
