// A per-user named lock over QLockFile: the first process to take a name holds
// it until it releases it or ends; a lock left by a process that no longer runs
// is taken over. This stands in for a named mutex whose only question is
// "was I first?".
#pragma once

#include "platform/PerUserFolder.h"

#include <QString>

#include <memory>

class QLockFile;

namespace vt {

// A name reduced to characters that are safe in a file name.
QString SafeObjectName(const QString &name);

class TPlatformNamedLock {
public:
    enum class TResult { Acquired, HeldElsewhere, AccessDenied, Failed };

    explicit TPlatformNamedLock(const QString &name);
    ~TPlatformNamedLock();
    TPlatformNamedLock(const TPlatformNamedLock &) = delete;
    TPlatformNamedLock &operator=(const TPlatformNamedLock &) = delete;

    // Tries once, without waiting.
    TResult TryAcquire();
    bool Held() const { return fHeld; }
    void Release();

    QString FileName() const { return fFileName; }
    // The system's text for the last failure.
    QString ErrorString() const { return fError; }

private:
    QString fFolder;
    QString fFileName;
    std::unique_ptr<QLockFile> fLock;
    bool fHeld = false;
    QString fError;
};

} // namespace vt
