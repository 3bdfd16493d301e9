// TSleepInhibitor: keeps the machine from sleeping, or going idle, while it
// lives. The login manager (logind) of the desktop holds "inhibitor locks":
// Inhibit of org.freedesktop.login1.Manager on the system bus answers with a
// file descriptor, and suspend and the idle action wait until every copy of
// that descriptor is closed. The object asks when it is made and closes the
// descriptor when it goes.
//
// The question is sent without waiting for the answer, so a long operation
// never waits for the bus. Where there is no system bus or no login manager
// (a container, a console session, a test) nothing is held and nothing is
// reported: staying awake is a courtesy, not a function. An answer that comes
// only after the object went is dropped with its descriptor.
#pragma once

#include <QString>

#include <memory>

class QDBusPendingCall;

namespace vt {

class TSleepInhibitor {
public:
    static const QString Service;
    static const QString ObjectPath;
    static const QString Interface;
    // What is held back, and how: sleep and the idle action, blocked.
    static const QString What;
    static const QString Mode;

    // aWho names the program, aWhy the operation, as the desktop lists them.
    TSleepInhibitor(const QString &aWho, const QString &aWhy);
    ~TSleepInhibitor();
    TSleepInhibitor(const TSleepInhibitor &) = delete;
    TSleepInhibitor &operator=(const TSleepInhibitor &) = delete;

    // Whether the question went out: false without a system bus.
    bool Asked() const { return bool(fAnswer); }
    // Whether the login manager's descriptor has come and is held; never waits.
    bool Held() const;

private:
    std::unique_ptr<QDBusPendingCall> fAnswer;
};

} // namespace vt
