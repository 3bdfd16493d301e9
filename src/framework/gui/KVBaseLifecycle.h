// The translation life cycle shared by the base form, the base main form and
// the base frame: translated when constructed (or at the latest when first
// polished) and again at every language change, after which LanguageChanged
// runs. Qt's meta-object compiler does not take class templates, so the three
// bases keep their own classes and share these routines.
#pragma once

#include "framework/localization/LanguageManager.h"

#include <QEvent>

namespace vt::kvbase {

using TPerformLocalization = void (TLanguageManager::*)(QObject *);

// Subscribes once; translates the whole widget on every call, so an explicit
// call at the end of a constructor also covers what was built after an early
// polish.
template <class TWidget>
void Construct(TWidget *widget, bool &constructed, TPerformLocalization perform)
{
    TLanguageManager *manager = LanguageManager();
    if (!manager)
        return;
    manager->CancelLocalization(widget);
    (manager->*perform)(widget);
    if (constructed)
        return;
    constructed = true;
    manager->Subscribe(TLangChangeListenerMethod::Of(widget, &TWidget::LanguageChanged));
}

template <class TWidget>
void Destruct(TWidget *widget, bool constructed)
{
    TLanguageManager *manager = LanguageManager();
    if (!manager)
        return;
    if (constructed)
        manager->Unsubscribe(TLangChangeListenerMethod::Of(widget, &TWidget::LanguageChanged));
    manager->CancelLocalization(widget);
}

// The first polish translates a widget whose creator did not call AfterConstruction.
template <class TWidget>
void HandlePolish(TWidget *widget, const QEvent *event, bool constructed)
{
    if (event->type() == QEvent::Polish && !constructed)
        widget->AfterConstruction();
}

} // namespace vt::kvbase
