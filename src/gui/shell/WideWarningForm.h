// TWideWarningForm: a warning wider than the desktop's message box, with a
// word-wrapped message, Yes/No or a single OK button, and "Don't show this
// warning again", whose answer the caller keeps in its own setting. Once the
// box is ticked, No is disabled: a warning the user silences can only be
// confirmed.
#pragma once

#include "framework/gui/Dialogs.h"
#include "framework/gui/Forms.KVBase.h"
#include "framework/localization/LanguageManager.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vt::shell {

extern const TSnippetRec SDontShowWarningAgain;

class TWideWarningForm : public TKVBaseForm {
public:
    explicit TWideWarningForm(QWidget *aOwner);

    QString MessageString = QStringLiteral("Message");
    TMsgDlgType DlgType = TMsgDlgType::mtWarning;

    void Initialize();
    // Two buttons side by side around the centre, or the Yes button alone,
    // captioned OK, in the centre.
    void ArrangeButtons(bool aYesNo);

    QCheckBox &DontShowAgain() const { return *fDontShowAgain; }
    QPushButton &YesButton() const { return *fYes; }
    QPushButton &NoButton() const { return *fNo; }

private:
    QLabel *fIcon;
    QLabel *fMessage;
    QCheckBox *fDontShowAgain;
    QPushButton *fYes;
    QPushButton *fNo;
};

struct TWideWarningResult {
    // mrYes, mrNo, or mrCancel after Escape.
    int ModalResult = mrCancel;
    bool ShowAgain = true;
};

TWideWarningResult ShowWideWarning(QWidget *aOwner, const QString &aCaption, const QString &aMessage, bool aYesNo);

} // namespace vt::shell
