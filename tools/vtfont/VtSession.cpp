/*
 * Ties the warning collector to the session's lifetime and sends its warnings to standard error;
 * the destructor undoes the constructor's steps in reverse.
 */
#include "VtSession.h"

#include "framework/UnitWarningCollector.h"

#include <QTextStream>

namespace vt::tool {

VtSession::VtSession()
{
    InitializeWarningCollectorUnit();
    TWarningCollector::SetListener([](const QString &text) {
        QTextStream(stderr) << "warning: " << text << '\n';
    });
}

VtSession::~VtSession()
{
    TWarningCollector::SetListener({});
    FinalizeWarningCollectorUnit();
}

} // namespace vt::tool
