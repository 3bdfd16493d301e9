// The designer's update brackets are counters; a scope guard closes each
// bracket it opened on every exit, exceptions included, so a count never
// stays raised.
#pragma once

#include <exception>
#include <functional>

namespace vt::otdesigner {

class TBracketGuard {
public:
    TBracketGuard(const std::function<void()> &aBegin, std::function<void()> aEnd)
        : fEnd(std::move(aEnd)), fUncaught(std::uncaught_exceptions())
    {
        aBegin();
    }
    // Closing runs the refresh, which may raise; while another exception is
    // already on its way out, that one is the one the caller sees.
    ~TBracketGuard() noexcept(false)
    {
        if (std::uncaught_exceptions() == fUncaught) {
            fEnd();
            return;
        }
        try {
            fEnd();
        } catch (...) {
        }
    }
    TBracketGuard(const TBracketGuard &) = delete;
    TBracketGuard &operator=(const TBracketGuard &) = delete;

private:
    std::function<void()> fEnd;
    int fUncaught;
};

} // namespace vt::otdesigner
