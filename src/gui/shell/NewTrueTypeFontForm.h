// TNewTrueTypeFontForm ("New Font"): the choices a new font starts from: the
// family name, the subfamily (which of the four templates), quadratic or
// cubic outlines and whether the template's outlines come along.
#pragma once

#include "document/DocumentUI.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace vt::shell {

class TNewTrueTypeFontForm : public QDialog {
    Q_OBJECT
public:
    explicit TNewTrueTypeFontForm(QWidget *aOwner);

    // 1 regular, 2 italic, 3 bold, 4 bold italic.
    int GetFontSubfamily() const;
    // The dialog's choices after OK.
    TNewFontChoice Choice() const;

    QLineEdit *edFamilyName;
    QComboBox *cbSubfamily;
    QRadioButton *rbOutlineFormatQuadratic;
    QRadioButton *rbOutlineFormatCubic;
    QRadioButton *rbIncludeOutlines;
    QRadioButton *rbNoOutlines;
};

} // namespace vt::shell
