/*
 * Offers two exclusive radio buttons and translates them to and from an option number, so callers
 * never touch the buttons; the dialog deletes nothing itself.
 */
#include "gui/otdesigner/classes/DeleteKernGroupForm.h"

#include "gui/otdesigner/DialogButtonRow.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {
constexpr int kDeleteClassHelpContext = 336;
}

TDeleteKernGroupForm::TDeleteKernGroupForm(QWidget *aOwner) : TKVBaseForm(aOwner)
{
    setObjectName(QStringLiteral("DeleteKernGroupForm"));
    setWindowTitle(QStringLiteral("How to delete the selected class?"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" Select delete option "), this);
    group->setObjectName(QStringLiteral("rgDeleteOption"));
    auto *options = new QVBoxLayout(group);
    rbDelete = new QRadioButton(QStringLiteral("Delete associated kerning pairs and mark positionings"), group);
    rbDelete->setObjectName(QStringLiteral("rbDelete"));
    rbBreak = new QRadioButton(
        QStringLiteral("Break up associated kerning pairs and mark positionings into separate entries"), group);
    rbBreak->setObjectName(QStringLiteral("rbBreak"));
    options->addWidget(rbDelete);
    options->addWidget(rbBreak);
    // Pressing OK at once therefore means deleting the entries. The buttons share one parent, so
    // checking one clears the other.
    rbDelete->setChecked(true);
    layout->addWidget(group);
    const TDialogButtonRow buttons = AddDialogButtonRow(*this, *layout, kDeleteClassHelpContext);
    // Only acceptance is wired here; DeleteOption is to be read after exec returns Accepted.
    connect(buttons.Ok, &QPushButton::clicked, this, &QDialog::accept);
}

int TDeleteKernGroupForm::DeleteOption() const
{
    return rbBreak->isChecked() ? 1 : 0;
}

// Any value but 1 selects deletion, so 0 and 7 have the same effect.
void TDeleteKernGroupForm::SetDeleteOption(int aOption)
{
    (aOption == 1 ? rbBreak : rbDelete)->setChecked(true);
}

} // namespace vt::otdesigner
