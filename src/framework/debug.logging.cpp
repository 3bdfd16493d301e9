#include "framework/debug.logging.h"

#include "framework/debug.logging.client.h"
#include "framework/utils.exceptionhandler.h"

namespace vt {

int TLogCollector::RegLogTag(const QString &aName)
{
    // The log client keeps the tag table. Once it is gone (the last
    // initializer has been finalized), late callers get the Info tag.
    const TSingletonState state = TSingleton<TLogClient>::LifeState();
    if (state == TSingletonState::ssFreeing || state == TSingletonState::ssFreed)
        return ltInfo;
    return TSingleton<TLogClient>::Instance()->LogRegTag(aName);
}

void TLogCollector::LogFatal(const QString &aText)
{
    TExceptionHandler::StoreException(aText);
}

void TLogCollector::LogFatal(const QString &aFormat, const FormatArgs &aArgs)
{
    LogFatal(SafeFormat(aFormat, aArgs));
}

} // namespace vt
