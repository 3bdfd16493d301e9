// TRichViewDialog: the base of dialogs whose body is a rich text in bracket
// markup below the header picture. Derived dialogs give the markup
// (GetContent) and the commands of their [j=...] links (ExecuteCommand);
// other links open only web and mail addresses. The dialog's height follows
// its text, and the text is built anew at every language change.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QHBoxLayout;

namespace vt {

class TRichTextView;

class TRichViewDialog : public TKVBaseForm {
public:
    explicit TRichViewDialog(QWidget *aOwner, Qt::WindowFlags aFlags = {});
    ~TRichViewDialog() override;

    void LanguageChanged(const QString &aLang) override;
    // Shows the content and fits the height; runs when the dialog is first
    // shown and after every language change.
    void Build();

    TRichTextView &Content() const { return *fContent; }

protected:
    virtual void OpenURL(const QString &aUrl);
    virtual void ExecuteCommand(const QString &aName);
    virtual void GetContent(QString &aText);

    // The row below the text, for the derived dialogs' controls.
    QHBoxLayout &BottomRow() const { return *fBottomRow; }

    void showEvent(QShowEvent *aEvent) override;

private:
    void LinkClicked(const QString &aTarget);
    void FitHeight();

    TRichTextView *fContent;
    QHBoxLayout *fBottomRow;
    bool fBuilt = false;
};

} // namespace vt
