/*
 * Builds the New Font dialog in code and turns its controls into a TNewFontChoice. The constructor
 * creates the controls, sorts them into groups and sets the defaults, and Initialize then loads
 * the remembered outline choice. accept stores the trimmed family name and the caption of the
 * chosen style, which FontSubfamily and Choice read back. The outline format and the outline flag
 * are read from the radio buttons at the time of the call, so Choice gives a complete answer only
 * after accept.
 */
#include "gui/dialogs/NewTrueTypeFontForm.h"

#include "gui/dialogs/DialogButtons.h"
#include "gui/shell/ApplicationSettings.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vt::dialogs {

namespace {

// The captions double as keys: accept stores the checked button's text and FontSubfamily compares
// it with the same literals, so a caption changed only here would come out as regular. The
// position is also the index into rbStyles.
const char *const StyleNames[] = {"Regular", "Italic", "Bold", "Bold Italic"};

// A titled group of the given controls, one under the other, with an
// exclusive button group over its radio buttons.
QGroupBox *RadioGroup(QWidget *aOwner, const QString &aTitle, std::initializer_list<QWidget *> aControls,
                 QBoxLayout::Direction aDirection = QBoxLayout::TopToBottom)
{
    auto *box = new QGroupBox(aTitle, aOwner);
    auto *layout = new QBoxLayout(aDirection, box);
    auto *group = new QButtonGroup(box);
    for (QWidget *control : aControls) {
        // The box already has this layout, so adding a control moves it from the dialog into the
        // box.
        layout->addWidget(control);
        // The name edit and the note go through here too; they are laid out but join no button
        // group.
        if (auto *radio = qobject_cast<QRadioButton *>(control))
            group->addButton(radio);
    }
    return box;
}

} // namespace

TNewTrueTypeFontForm::TNewTrueTypeFontForm(QWidget *aOwner, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner), edFontFamilyName(new QLineEdit(QStringLiteral("My Font"), this)),
      rbOutlineFormatQuadratic(new QRadioButton(QStringLiteral("&TrueType (quadratic)"), this)),
      rbOutlineFormatCubic(new QRadioButton(QStringLiteral("&CFF / PostScript (cubic)"), this)),
      rbIncludeOutlines(new QRadioButton(QStringLiteral("Include outlines"), this)),
      rbNoOutlines(new QRadioButton(QStringLiteral("Don't include outlines"), this)), fSettings(aSettings)
{
    setObjectName(QStringLiteral("NewTrueTypeFontForm"));
    setWindowTitle(QStringLiteral("New Font"));
    edFontFamilyName->setObjectName(QStringLiteral("edFontFamilyName"));
    for (int i = 0; i < 4; ++i) {
        rbStyles[i] = new QRadioButton(QString::fromLatin1(StyleNames[i]), this);
        rbStyles[i]->setObjectName(QStringLiteral("rbStyle%1").arg(i));
    }
    rbOutlineFormatQuadratic->setObjectName(QStringLiteral("rbOutlineFormatQuadratic"));
    rbOutlineFormatCubic->setObjectName(QStringLiteral("rbOutlineFormatCubic"));
    rbIncludeOutlines->setObjectName(QStringLiteral("rbIncludeOutlines"));
    rbNoOutlines->setObjectName(QStringLiteral("rbNoOutlines"));
    auto *note = new QLabel(QStringLiteral("To speed up creating your new font it is recommended to include outlines "
                                           "for several common characters."),
                            this);
    note->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioGroup(this, QStringLiteral(" Font family &name "), {edFontFamilyName}));
    layout->addWidget(RadioGroup(this, QStringLiteral(" &Font style "),
                            {rbStyles[0], rbStyles[1], rbStyles[2], rbStyles[3]}, QBoxLayout::LeftToRight));
    layout->addWidget(RadioGroup(this, QStringLiteral(" Preferred &outline format "),
                            {rbOutlineFormatQuadratic, rbOutlineFormatCubic}, QBoxLayout::LeftToRight));
    layout->addWidget(RadioGroup(this, QStringLiteral(" &Predefined outlines "), {note, rbIncludeOutlines, rbNoOutlines}));
    // Checked only now that each group is exclusive on its own: radio buttons
    // that still share the dialog as parent uncheck one another, so checking
    // the outline format earlier took the check from the style.
    rbStyles[0]->setChecked(true);
    rbOutlineFormatQuadratic->setChecked(true);
    const TDialogButtons buttons = AddDialogButtons(*this, *layout, 198, QStringLiteral("OK"), QStringLiteral("Cancel"));
    btnOK = buttons.OK;
    KeepDefaultButton(*this, *btnOK);
    // Connected after btnOK is set, because UpdateOK dereferences it.
    connect(edFontFamilyName, &QLineEdit::textChanged, this, [this] { UpdateOK(); });
    // The note wraps: the height its lines take at this width, when the font
    // asks for more than the designed height.
    resize(428, std::max(279, heightForWidth(428)));
    // With the default name selected, the first key typed replaces it.
    edFontFamilyName->selectAll();
    edFontFamilyName->setFocus();
}

void TNewTrueTypeFontForm::Initialize()
{
    // The default name was set before textChanged was connected, so the button's state is settled
    // here for the first time.
    UpdateOK();
    (fSettings.NewFontIncludeOutlines ? rbIncludeOutlines : rbNoOutlines)->setChecked(true);
}

void TNewTrueTypeFontForm::UpdateOK()
{
    btnOK->setEnabled(!edFontFamilyName->text().trimmed().isEmpty());
}

void TNewTrueTypeFontForm::accept()
{
    // Return reaches accept also while the button is disabled.
    if (!btnOK->isEnabled())
        return;
    // For " My Sans " with Bold checked, the edit and the family name become "My Sans" and the
    // style name "Bold". If trimming changes the text, textChanged runs UpdateOK again, which
    // leaves OK enabled because the trimmed name is not empty.
    edFontFamilyName->setText(edFontFamilyName->text().trimmed());
    Generated_FontFamilyName = edFontFamilyName->text();
    for (QRadioButton *style : rbStyles)
        if (style->isChecked())
            Generated_FontSubfamilyName = style->text();
    TKVBaseForm::accept();
}

void TNewTrueTypeFontForm::Finalize()
{
    fSettings.NewFontIncludeOutlines = rbIncludeOutlines->isChecked();
}

// Works from the caption stored by accept, not from the buttons. The comparisons are exact, and an
// empty or unknown name falls through to regular.
TFontSubfamilyStyle TNewTrueTypeFontForm::FontSubfamily() const
{
    if (Generated_FontSubfamilyName == QLatin1String("Bold Italic"))
        return fsfsBoldItalic;
    if (Generated_FontSubfamilyName == QLatin1String("Italic"))
        return fsfsItalic;
    if (Generated_FontSubfamilyName == QLatin1String("Bold"))
        return fsfsBold;
    return fsfsRegular;
}

TNewFontChoice TNewTrueTypeFontForm::Choice() const
{
    TNewFontChoice choice;
    choice.fQuadratic = rbOutlineFormatQuadratic->isChecked();
    choice.fIncludeOutlines = rbIncludeOutlines->isChecked();
    choice.fSubfamily = FontSubfamily();
    choice.fFamilyName = Generated_FontFamilyName;
    return choice;
}

void TNewTrueTypeFontForm::PrepareScreenshot(int aIndex)
{
    // Any other index keeps the name as it is and only moves the focus.
    if (aIndex == 1)
        edFontFamilyName->setText(QStringLiteral("My Handwriting"));
    else if (aIndex == 2)
        edFontFamilyName->setText(QStringLiteral("My New Font"));
    btnOK->setFocus();
}

} // namespace vt::dialogs
