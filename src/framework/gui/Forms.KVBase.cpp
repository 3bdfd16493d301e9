#include "framework/gui/Forms.KVBase.h"

#include "framework/localization/LanguageManager.h"

#include <QEvent>

namespace vt {

namespace {

// Subscribes once; translates the whole form on every call, so an explicit
// call at the end of a constructor also covers what was built after an early
// polish.
template <class TForm>
void Construct(TForm *form, bool &constructed)
{
    TLanguageManager *manager = LanguageManager();
    if (!manager)
        return;
    manager->CancelLocalization(form);
    manager->PerformLocalizationForm(form);
    if (constructed)
        return;
    constructed = true;
    manager->Subscribe(TLangChangeListenerMethod::Of(form, &TForm::LanguageChanged));
}

template <class TForm>
void Destruct(TForm *form, bool constructed)
{
    TLanguageManager *manager = LanguageManager();
    if (!manager)
        return;
    if (constructed)
        manager->Unsubscribe(TLangChangeListenerMethod::Of(form, &TForm::LanguageChanged));
    manager->CancelLocalization(form);
}

} // namespace

TKVBaseForm::TKVBaseForm(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

TKVBaseForm::~TKVBaseForm()
{
    Destruct(this, fConstructed);
}

void TKVBaseForm::AfterConstruction()
{
    Construct(this, fConstructed);
}

void TKVBaseForm::LanguageChanged(const QString &) {}

bool TKVBaseForm::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && !fConstructed)
        AfterConstruction();
    return QDialog::event(event);
}

TKVBaseMainForm::TKVBaseMainForm(QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {}

TKVBaseMainForm::~TKVBaseMainForm()
{
    Destruct(this, fConstructed);
}

void TKVBaseMainForm::AfterConstruction()
{
    Construct(this, fConstructed);
}

void TKVBaseMainForm::LanguageChanged(const QString &) {}

bool TKVBaseMainForm::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && !fConstructed)
        AfterConstruction();
    return QMainWindow::event(event);
}

} // namespace vt
