// TKVBaseForm: the base of every dialog. A form is translated once it is
// fully constructed and again at every language change, with no code in the
// derived class; its LanguageChanged runs after each retranslation so that
// texts composed in code from snippets can be rebuilt.
//
// C++ has no step after the most derived constructor, so the translation runs
// at the first of: an explicit AfterConstruction() (MakeForm calls it), or the
// polish event Qt sends before the form is first shown.
//
//   auto dialog = MakeForm<TOptionsForm>(parent);   // translated already
//
// TKVBaseMainForm is the same for the main window, which needs docks and toolbars.
#pragma once

#include <QDialog>
#include <QMainWindow>
#include <memory>

namespace vt {

class TKVBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TKVBaseForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TKVBaseForm() override;

    // Translates the whole form; the first call also subscribes LanguageChanged.
    void AfterConstruction();
    // Called after every language change with the manager's Lang; empty here.
    virtual void LanguageChanged(const QString &aLang);

protected:
    bool event(QEvent *event) override;

private:
    bool fConstructed = false;
};

class TKVBaseMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TKVBaseMainForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~TKVBaseMainForm() override;

    void AfterConstruction();
    virtual void LanguageChanged(const QString &aLang);

protected:
    bool event(QEvent *event) override;

private:
    bool fConstructed = false;
};

// Constructs a form and runs its AfterConstruction.
template <class TForm, class... TArgs>
std::unique_ptr<TForm> MakeForm(TArgs &&...args)
{
    auto form = std::make_unique<TForm>(std::forward<TArgs>(args)...);
    form->AfterConstruction();
    return form;
}

} // namespace vt
