/*
 * Builds a dialog from one number box and four check boxes and moves a single range between them
 * and the form's public fields. Initialize picks the starting values and decides whether the limit
 * may be edited; Finalize writes the controls back into the same fields. The range list is only
 * read here, so storing the outcome is up to the caller.
 */
#include "gui/panels/AddGaspForm.h"

#include "framework/gui/HelpContext.h"

#include "document/GaspRanges.h"
#include "gui/panels/NumberBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt {

namespace {

// A range covering every size: the first range of a font must be one.
constexpr int AllSizes = 65535;
// Bits 0 to 3 of the behaviour value, one for each entry in FlagBox.
constexpr int FlagCount = 4;

QCheckBox *NewFlagBox(QGroupBox &aGroup, const char *aName, const QString &aCaption)
{
    auto *box = new QCheckBox(aCaption, &aGroup);
    box->setObjectName(QString::fromLatin1(aName));
    aGroup.layout()->addWidget(box);
    return box;
}

QGroupBox *NewGroup(QWidget *aParent, const QString &aCaption)
{
    auto *group = new QGroupBox(aCaption, aParent);
    new QVBoxLayout(group);
    return group;
}

} // namespace

TAddGaspForm::TAddGaspForm(QWidget *aParent) : TKVBaseForm(aParent), seUpperLimit(new TNumberBox(this))
{
    setObjectName(QStringLiteral("AddGaspForm"));
    setWindowTitle(QStringLiteral("Insert Range"));
    seUpperLimit->setObjectName(QStringLiteral("seUpperLimit"));
    seUpperLimit->SetRange(0, AllSizes);
    QGroupBox *standard = NewGroup(this, QStringLiteral(" Standard "));
    cbFSGridfitting = NewFlagBox(*standard, "cbFSGridfitting", QStringLiteral("G&ridfitting"));
    cbFSGrayscaleRendering = NewFlagBox(*standard, "cbFSGrayscaleRendering", QStringLiteral("Gray&scale rendering"));
    QGroupBox *clearType = NewGroup(this, QStringLiteral(" ClearType "));
    cbCTGridfitting = NewFlagBox(*clearType, "cbCTGridfitting", QStringLiteral("Grid&fitting"));
    cbCTGrayscaleRendering = NewFlagBox(*clearType, "cbCTGrayscaleRendering", QStringLiteral("S&moothing"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    // Without this, Help would become the default button on gaining focus and Enter would open it
    // instead of accepting.
    help->setAutoDefault(false);
    ConnectHelpButton(*help, 160);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *limit = new QFormLayout;
    limit->addRow(QStringLiteral("&Upper limit:"), seUpperLimit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(limit);
    layout->addWidget(standard);
    layout->addWidget(clearType);
    layout->addWidget(buttons);
}

// The one place that ties bits to boxes, used for both loading and storing. aBit is not checked
// and must lie in 0 to 3.
QCheckBox &TAddGaspForm::FlagBox(int aBit) const
{
    QCheckBox *const boxes[FlagCount] = {cbFSGridfitting, cbFSGrayscaleRendering, cbCTGridfitting,
                                         cbCTGrayscaleRendering};
    return *boxes[aBit];
}

void TAddGaspForm::Initialize()
{
    const int count = GaspRanges ? GaspRanges->Count() : 0;
    bool limitEditable = true;
    // When inserting into a list that has ranges, RangeMaxPPEM keeps the caller's value as the
    // suggested limit. An index at or past the count enters neither branch, so both fields are
    // shown as the caller left them.
    if (GaspRangeIndex < 0) {
        RangeGaspBehavior = 0;
        if (count == 0) {
            RangeMaxPPEM = AllSizes;
            limitEditable = false;
        }
    } else if (GaspRangeIndex < count) {
        setWindowTitle(QStringLiteral("Edit Range"));
        const TGaspRange &range = (*GaspRanges)[size_t(GaspRangeIndex)];
        RangeMaxPPEM = range.RangeMaxPPEM;
        RangeGaspBehavior = range.RangeGaspBehavior;
        // The last range covers the remaining sizes; its limit stays.
        limitEditable = GaspRangeIndex < count - 1;
    }
    seUpperLimit->SetValue(RangeMaxPPEM);
    seUpperLimit->setEnabled(limitEditable);
    // A value of 10 has bits 1 and 3 set, which checks standard grayscale rendering and ClearType
    // smoothing.
    for (int bit = 0; bit < FlagCount; ++bit)
        FlagBox(bit).setChecked(RangeGaspBehavior & (1 << bit));
}

void TAddGaspForm::Finalize()
{
    // If the box yields no value, the limit from before the dialog stays.
    RangeMaxPPEM = int(seUpperLimit->Value().value_or(RangeMaxPPEM));
    // Rebuilt from zero, so the result holds nothing but the four flags, between 0 and 15.
    RangeGaspBehavior = 0;
    for (int bit = 0; bit < FlagCount; ++bit)
        if (FlagBox(bit).isChecked())
            RangeGaspBehavior |= 1 << bit;
}

} // namespace vt
