/*
 * Builds a modal-style form for the starting choices of a new font and turns the state of its
 * controls into a TNewFontChoice. The constructor creates the controls, sets the defaults and
 * wires OK and Cancel to the dialog's accept and reject. Choice() reads the controls at the moment
 * it is called and does not look at the dialog's result, so the caller has to check for acceptance
 * first.
 */
#include "gui/shell/NewTrueTypeFontForm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace vt::shell {

TNewTrueTypeFontForm::TNewTrueTypeFontForm(QWidget *aOwner)
    : QDialog(aOwner), edFamilyName(new QLineEdit(QStringLiteral("New Font"), this)), cbSubfamily(new QComboBox(this)),
      rbOutlineFormatQuadratic(new QRadioButton(QStringLiteral("TrueType (&quadratic)"), this)),
      rbOutlineFormatCubic(new QRadioButton(QStringLiteral("PostScript (&cubic)"), this)),
      rbIncludeOutlines(new QRadioButton(QStringLiteral("&Include outlines"), this)),
      rbNoOutlines(new QRadioButton(QStringLiteral("&Empty glyphs"), this))
{
    setObjectName(QStringLiteral("NewTrueTypeFontForm"));
    setWindowTitle(QStringLiteral("New Font"));
    edFamilyName->setObjectName(QStringLiteral("edFamilyName"));
    cbSubfamily->setObjectName(QStringLiteral("cbSubfamily"));
    // The position in this list is the value: GetFontSubfamily() derives its number from the
    // index, so reordering or inserting entries changes which style is chosen.
    cbSubfamily->addItems({QStringLiteral("Regular"), QStringLiteral("Italic"), QStringLiteral("Bold"),
                           QStringLiteral("Bold Italic")});
    rbOutlineFormatQuadratic->setObjectName(QStringLiteral("rbOutlineFormatQuadratic"));
    rbOutlineFormatCubic->setObjectName(QStringLiteral("rbOutlineFormatCubic"));
    rbIncludeOutlines->setObjectName(QStringLiteral("rbIncludeOutlines"));
    rbNoOutlines->setObjectName(QStringLiteral("rbNoOutlines"));
    // Two groups of two: the outline format and whether outlines come along.
    for (auto [first, second] : {std::pair{rbOutlineFormatQuadratic, rbOutlineFormatCubic},
                                 std::pair{rbIncludeOutlines, rbNoOutlines}}) {
        // Radio buttons with the same parent exclude one another by default, so without separate
        // groups all four would allow just one checked button. The first of each pair starts
        // checked: quadratic, with outlines.
        auto *group = new QButtonGroup(this);
        group->addButton(first);
        group->addButton(second);
        first->setChecked(true);
    }
    auto *format = new QHBoxLayout;
    format->addWidget(rbOutlineFormatQuadratic);
    format->addWidget(rbOutlineFormatCubic);
    auto *outlines = new QHBoxLayout;
    outlines->addWidget(rbIncludeOutlines);
    outlines->addWidget(rbNoOutlines);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QFormLayout(this);
    // The form layout makes the field the label's buddy, so the "&" shortcut moves the focus to
    // it. Rows that hold a layout have no such buddy, which is why their labels carry no shortcut.
    layout->addRow(QStringLiteral("&Family name:"), edFamilyName);
    layout->addRow(QStringLiteral("&Style:"), cbSubfamily);
    layout->addRow(QStringLiteral("Outline format:"), format);
    layout->addRow(QStringLiteral("Glyphs:"), outlines);
    layout->addRow(buttons);
    // With the proposed name selected and focused, typing replaces it at once.
    edFamilyName->selectAll();
    edFamilyName->setFocus();
}

int TNewTrueTypeFontForm::GetFontSubfamily() const
{
    // Index 0 to 3 becomes 1 to 4, so "Bold" at index 2 gives 3. With no current entry the index
    // is -1 and the result 0.
    return cbSubfamily->currentIndex() + 1;
}

TNewFontChoice TNewTrueTypeFontForm::Choice() const
{
    TNewFontChoice choice;
    choice.fQuadratic = rbOutlineFormatQuadratic->isChecked();
    choice.fIncludeOutlines = rbIncludeOutlines->isChecked();
    choice.fSubfamily = TFontSubfamilyStyle(GetFontSubfamily());
    // Surrounding blanks are dropped; a name of blanks alone arrives as an empty string, which is
    // not refused here.
    choice.fFamilyName = edFamilyName->text().trimmed();
    return choice;
}

} // namespace vt::shell
