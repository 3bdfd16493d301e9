/*
 * Ties dialogs and the main window to the shared life cycle helpers. Each class hands them itself,
 * its own fConstructed flag and the form translation method. The two classes take the same steps
 * and differ only in their Qt base, so a change to one belongs in the other too.
 */
#include "framework/gui/Forms.KVBase.h"

#include "framework/gui/KVBaseLifecycle.h"

namespace vt {

TKVBaseForm::TKVBaseForm(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

TKVBaseForm::~TKVBaseForm()
{
    kvbase::Destruct(this, fConstructed);
}

void TKVBaseForm::AfterConstruction()
{
    kvbase::Construct(this, fConstructed, &TLanguageManager::PerformLocalizationForm);
}

void TKVBaseForm::LanguageChanged(const QString &) {}

bool TKVBaseForm::event(QEvent *event)
{
    // The helper sees the event first; the Qt base class still receives it afterwards.
    kvbase::HandlePolish(this, event, fConstructed);
    return QDialog::event(event);
}

TKVBaseMainForm::TKVBaseMainForm(QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {}

TKVBaseMainForm::~TKVBaseMainForm()
{
    kvbase::Destruct(this, fConstructed);
}

void TKVBaseMainForm::AfterConstruction()
{
    kvbase::Construct(this, fConstructed, &TLanguageManager::PerformLocalizationForm);
}

void TKVBaseMainForm::LanguageChanged(const QString &) {}

bool TKVBaseMainForm::event(QEvent *event)
{
    kvbase::HandlePolish(this, event, fConstructed);
    return QMainWindow::event(event);
}

} // namespace vt
