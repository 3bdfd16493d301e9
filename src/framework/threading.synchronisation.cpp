#include "framework/threading.synchronisation.h"

#include "framework/threading.threadmanager.h"
#include "platform/PlatformNamedLock.h"

namespace vt {

TThreadSynchronisationObject::TThreadSynchronisationObject(const QString &aDebugName) : fDebugName(aDebugName)
{
    // Numbers are for reports only; after the thread manager has been released
    // (late in shutdown) an object goes without one.
    try {
        fDebugId = TThreadManager::RegisterObject(this, aDebugName);
    } catch (const Exception &) {
        fDebugId = 0;
    }
}

TNamedMutex::TNamedMutex(const QString &aName)
    : TCustomMutex(aName), fHandle(std::make_unique<TPlatformNamedLock>(aName))
{
    switch (fHandle->TryAcquire()) {
    case TPlatformNamedLock::TResult::Acquired:
        fFirstInstance = true;
        break;
    case TPlatformNamedLock::TResult::HeldElsewhere:
        fFirstInstance = false; // opened the existing mutex
        break;
    case TPlatformNamedLock::TResult::AccessDenied:
        RaiseError(QStringLiteral("Create: Failed to create mutex: %s"), {fHandle->ErrorString()});
    case TPlatformNamedLock::TResult::Failed:
        fFirstInstance = true;
        fErrorText = fHandle->ErrorString();
        fHandle.reset();
        break;
    }
}

TNamedMutex::~TNamedMutex() = default;

bool TNamedMutex::HasHandle() const
{
    return fHandle && fHandle->Held();
}

} // namespace vt
