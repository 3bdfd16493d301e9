#include "framework/UnitWarningCollector.h"

#include "framework/UnitWarningCollector.capture.h"

#include <QMutex>

#include <memory>
#include <utility>

namespace vt {

namespace {

struct TWarningCollectorInstance {
    QStringList FWarnings;
};

std::unique_ptr<TWarningCollectorInstance> gWarningCollector;

QMutex gListenerLock;
TWarningCollector::Listener gListener;

// The innermost capture of the thread, if any.
thread_local TWarningCapture *tCapture = nullptr;

} // namespace

TWarningCapture::TWarningCapture() : fOuter(tCapture)
{
    tCapture = this;
}

TWarningCapture::~TWarningCapture()
{
    tCapture = fOuter;
}

QStringList TWarningCapture::Take()
{
    return std::exchange(fWarnings, QStringList());
}

void TWarningCollector::Add(const QString &aText)
{
    if (tCapture) {
        tCapture->fWarnings.append(aText);
        return;
    }
    QMutexLocker lock(&gListenerLock);
    if (gListener)
        gListener(aText);
}

void TWarningCollector::SetListener(Listener aListener)
{
    QMutexLocker lock(&gListenerLock);
    gListener = std::move(aListener);
}

void TWarningCollector::AddFmt(const QString &aFormat, const FormatArgs &aArgs)
{
    Add(Format(aFormat, aArgs));
}

void TWarningCollector::Clear()
{
    if (gWarningCollector)
        gWarningCollector->FWarnings.clear();
}

QStringList TWarningCollector::Warnings()
{
    return gWarningCollector ? gWarningCollector->FWarnings : QStringList();
}

void InitializeWarningCollectorUnit()
{
    gWarningCollector = std::make_unique<TWarningCollectorInstance>();
}

void FinalizeWarningCollectorUnit()
{
    gWarningCollector.reset();
}

} // namespace vt
