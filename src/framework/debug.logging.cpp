#include "framework/debug.logging.h"

#include "framework/utils.exceptionhandler.h"

#include <QMutex>
#include <QStringList>

namespace vt {

namespace {

// The tag table until the log client keeps it: registration order gives the
// numbers, so it is serialized.
QMutex gTagLock;
QStringList gRegLogTags;

} // namespace

int TLogCollector::RegLogTag(const QString &aName)
{
    QMutexLocker lock(&gTagLock);
    int index = -1;
    for (int i = 0; i < gRegLogTags.size(); ++i) {
        if (gRegLogTags[i].compare(aName, Qt::CaseInsensitive) == 0) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        gRegLogTags.append(aName);
        index = gRegLogTags.size() - 1;
    }
    return 1000 + index;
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
