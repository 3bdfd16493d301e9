// TNewTrueTypeFontForm ("New Font"): the family name, the style (which of the
// four templates), the preferred outline format and whether the template's
// outlines come along. OK is only offered for a name that is not blank; the
// outline choice is remembered for the next new font only after OK.
#pragma once

#include "document/DocumentUI.h"
#include "framework/gui/Forms.KVBase.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vt::shell {
class TAppSettings;
}

namespace vt::dialogs {

class TNewTrueTypeFontForm : public TKVBaseForm {
    Q_OBJECT
public:
    TNewTrueTypeFontForm(QWidget *aOwner, shell::TAppSettings &aSettings);

    // Enables OK for the name and takes the remembered outline choice.
    void Initialize();
    // Trims the name into the edit and keeps the results.
    void accept() override;
    // After OK: remembers the outline choice.
    void Finalize();
    // The states of the documentation pictures: family name "My Handwriting"
    // (1) or "My New Font" (2), then OK focused.
    void PrepareScreenshot(int aIndex);

    // The results after OK.
    QString Generated_FontFamilyName;
    QString Generated_FontSubfamilyName;
    TFontSubfamilyStyle FontSubfamily() const;
    TNewFontChoice Choice() const;

    QLineEdit *edFontFamilyName;
    QRadioButton *rbStyles[4];
    QRadioButton *rbOutlineFormatQuadratic;
    QRadioButton *rbOutlineFormatCubic;
    QRadioButton *rbIncludeOutlines;
    QRadioButton *rbNoOutlines;
    QPushButton *btnOK;

private:
    void UpdateOK();

    shell::TAppSettings &fSettings;
};

} // namespace vt::dialogs
