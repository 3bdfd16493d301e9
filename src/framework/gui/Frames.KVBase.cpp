#include "framework/gui/Frames.KVBase.h"

#include "framework/localization/LanguageManager.h"

#include <QEvent>

namespace vt {

TKVBaseFrame::TKVBaseFrame(QWidget *parent, Qt::WindowFlags flags) : QFrame(parent, flags) {}

TKVBaseFrame::~TKVBaseFrame()
{
    TLanguageManager *manager = LanguageManager();
    if (!manager)
        return;
    if (fConstructed)
        manager->Unsubscribe(TLangChangeListenerMethod::Of(this, &TKVBaseFrame::LanguageChanged));
    manager->CancelLocalization(this);
}

void TKVBaseFrame::AfterConstruction()
{
    TLanguageManager *manager = LanguageManager();
    if (!manager)
        return;
    manager->CancelLocalization(this);
    manager->PerformLocalizationFrame(this);
    if (fConstructed)
        return;
    fConstructed = true;
    manager->Subscribe(TLangChangeListenerMethod::Of(this, &TKVBaseFrame::LanguageChanged));
}

void TKVBaseFrame::LanguageChanged(const QString &) {}

bool TKVBaseFrame::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && !fConstructed)
        AfterConstruction();
    return QFrame::event(event);
}

} // namespace vt
