#include "framework/UnitWarningCollector.h"

#include <memory>

namespace vt {

namespace {

struct TWarningCollectorInstance {
    QStringList FWarnings;
};

std::unique_ptr<TWarningCollectorInstance> gWarningCollector;

} // namespace

void TWarningCollector::Add(const QString &)
{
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
