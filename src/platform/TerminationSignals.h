// TTerminationSignals: the signals that ask a process to end (SIGTERM, SIGINT,
// SIGHUP) turned into a call from the main thread's event loop, so that the
// program ends in order, as when the desktop session ends. Their default
// action kills the process at once and leaves its lock file and its socket
// behind for the next start to find.
//
// The handler only writes the signal's number into a pipe, which is all a
// signal handler may safely do; a socket notifier on the pipe's other end
// calls the function given to Deliver. Signals that arrive before the
// application object exists wait in the pipe until then. One instance at a
// time; destroying it restores the previous handlers. Without a pipe the
// handlers are not installed, which a warning says.
#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace vt {

class TTerminationSignals {
public:
    // Installs the handlers; needs no application object.
    TTerminationSignals();
    ~TTerminationSignals();
    TTerminationSignals(const TTerminationSignals &) = delete;
    TTerminationSignals &operator=(const TTerminationSignals &) = delete;

    // Calls aOnRequest with each signal's number from the event loop of the
    // calling thread from now on; needs the application object.
    void Deliver(std::function<void(int aSignal)> aOnRequest);

private:
    void ReadPipe();

    int fReadEnd = -1;
    std::unique_ptr<QSocketNotifier> fNotifier;
    std::function<void(int)> fOnRequest;
};

} // namespace vt
