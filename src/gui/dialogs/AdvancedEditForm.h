// TAdvancedEditForm ("Edit Naming Field"): a long naming-table text (a notice,
// a license, a description) or a colour glyph's SVG document edited as text,
// loaded from and saved to files, its line breaks made CR LF on request. The
// caller sets the caption and Text before showing it and takes Text after OK.
#pragma once

#include "framework/gui/Forms.KVBase.h"

class QPlainTextEdit;
class QPushButton;

namespace vt::shell {
class TAppSettings;
}

namespace vt::dialogs {

class TAdvancedEditForm : public TKVBaseForm {
    Q_OBJECT
public:
    TAdvancedEditForm(QWidget *aOwner, shell::TAppSettings &aSettings);

    // The text, its line breaks as given or fixed; the memo shows it.
    QString Text() const { return fText; }
    void SetText(const QString &aText);
    // "Name (*.a)|*.a|..." of the load and save dialogs.
    QString Filter = QStringLiteral("Text Files (*.txt)|*.txt|All Files (*.*)|*.*");

    // A byte-order mark names the encoding, else UTF-8.
    void LoadFromFile(const QString &aFileName);
    // UTF-8 with a byte-order mark.
    void SaveToFile(const QString &aFileName) const;
    void FixLineBreaks();

    QPlainTextEdit *Memo1;
    QPushButton *btnLoad;
    QPushButton *btnSave;
    QPushButton *btnFixLineBreaks;

private:
    void Load();
    void Save();
    void UpdateFixLineBreaks();

    shell::TAppSettings &fSettings;
    // The memo turns every line break into LF; the text keeps what it was
    // given or what fixing made of it until the user types.
    QString fText;
    bool fSetting = false;
};

} // namespace vt::dialogs
