// Synchronisation objects shared between processes. On this platform a named
// mutex is a per-user named lock (platform/PlatformNamedLock): the process that
// creates it first holds it until it ends; later processes see that it exists.
#pragma once

#include "framework/utils.exceptions.h"

#include <memory>

namespace vt {

class TPlatformNamedLock;

VT_DECLARE_EXCEPTION(EThreadSynchronisationObjectException, Exception);
VT_DECLARE_EXCEPTION(EMutexException, EThreadSynchronisationObjectException);
VT_DECLARE_EXCEPTION(ENamedMutexException, EMutexException);

class TThreadSynchronisationObject : public TObjectEx {
public:
    explicit TThreadSynchronisationObject(const QString &aDebugName);
    TExceptionClass ExceptionClass() const override { return &ThrowAs<EThreadSynchronisationObjectException>; }

    int DebugId() const { return fDebugId; }
    const QString &DebugName() const { return fDebugName; }

private:
    int fDebugId = 0;
    QString fDebugName;
};

class TCustomMutex : public TThreadSynchronisationObject {
public:
    using TThreadSynchronisationObject::TThreadSynchronisationObject;
    TExceptionClass ExceptionClass() const override { return &ThrowAs<EMutexException>; }

protected:
    int fLockCount = 0;
};

class TNamedMutex : public TCustomMutex {
public:
    // Creates the mutex, or finds that it exists. Raises ENamedMutexException
    // "Create: Failed to create mutex: <reason>" when access to it is denied.
    explicit TNamedMutex(const QString &aName);
    ~TNamedMutex() override;
    TExceptionClass ExceptionClass() const override { return &ThrowAs<ENamedMutexException>; }

    // This process created the mutex (also when it could not be created for a
    // reason other than denied access: then there is no handle).
    bool FirstInstance() const { return fFirstInstance; }
    bool HasHandle() const;
    // Why there is no handle, when there is none.
    const QString &ErrorText() const { return fErrorText; }

private:
    std::unique_ptr<TPlatformNamedLock> fHandle;
    QString fErrorText;
    bool fFirstInstance = false;
};

} // namespace vt
