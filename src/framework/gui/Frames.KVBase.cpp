/*
 * Gives panels the same life cycle as forms through the shared helpers, but passes the frame
 * translation method, so that a panel is translated as a frame and not as a form.
 */
#include "framework/gui/Frames.KVBase.h"

#include "framework/gui/KVBaseLifecycle.h"

namespace vt {

TKVBaseFrame::TKVBaseFrame(QWidget *parent, Qt::WindowFlags flags) : QFrame(parent, flags) {}

TKVBaseFrame::~TKVBaseFrame()
{
    kvbase::Destruct(this, fConstructed);
}

void TKVBaseFrame::AfterConstruction()
{
    kvbase::Construct(this, fConstructed, &TLanguageManager::PerformLocalizationFrame);
}

void TKVBaseFrame::LanguageChanged(const QString &) {}

bool TKVBaseFrame::event(QEvent *event)
{
    kvbase::HandlePolish(this, event, fConstructed);
    return QFrame::event(event);
}

} // namespace vt
