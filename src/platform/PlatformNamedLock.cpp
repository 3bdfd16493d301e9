#include "platform/PlatformNamedLock.h"

#include <QDir>
#include <QLockFile>

namespace vt {

QString SafeObjectName(const QString &name)
{
    QString result;
    for (const QChar c : name)
        result.append((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'.' ? c : QChar(u'_'));
    return result;
}

TPlatformNamedLock::TPlatformNamedLock(const QString &name) : fFolder(PerUserRuntimeFolder())
{
    fFileName = (fFolder.isEmpty() ? QDir::tempPath() : fFolder) + QLatin1Char('/') + SafeObjectName(name)
                + QStringLiteral(".lock");
    fLock = std::make_unique<QLockFile>(fFileName);
    // A holder that still runs keeps its lock however long it runs; only the
    // lock of a process that has ended is stale.
    fLock->setStaleLockTime(0);
}

TPlatformNamedLock::~TPlatformNamedLock()
{
    Release();
}

TPlatformNamedLock::TResult TPlatformNamedLock::TryAcquire()
{
    if (fHeld)
        return TResult::Acquired;
    // Never a lock in a folder that others may write to.
    if (fFolder.isEmpty()) {
        fError = QStringLiteral("No private folder for the lock ") + fFileName;
        return TResult::Failed;
    }
    if (fLock->tryLock(0)) {
        fHeld = true;
        fError.clear();
        return TResult::Acquired;
    }
    switch (fLock->error()) {
    case QLockFile::LockFailedError:
        return TResult::HeldElsewhere;
    case QLockFile::PermissionError:
        fError = QStringLiteral("Permission denied: ") + fFileName;
        return TResult::AccessDenied;
    default:
        fError = QStringLiteral("Cannot create the lock ") + fFileName;
        return TResult::Failed;
    }
}

void TPlatformNamedLock::Release()
{
    if (!fHeld)
        return;
    fLock->unlock();
    fHeld = false;
}

} // namespace vt
