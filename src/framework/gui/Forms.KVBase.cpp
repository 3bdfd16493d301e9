#include "framework/gui/Forms.KVBase.h"

#include "framework/localization/LanguageManager.h"

#include <QEvent>

namespace vt {

namespace {

template <class TForm>
void Construct(TForm *form, bool &constructed)
{
    if (constructed)
        return;
    constructed = true;
    TLanguageManager *manager = LanguageManager();
    if (!manager)
        return;
    manager->PerformLocalizationForm(form);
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
    if (event->type() == QEvent::Polish)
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
    if (event->type() == QEvent::Polish)
        AfterConstruction();
    return QMainWindow::event(event);
}

} // namespace vt
