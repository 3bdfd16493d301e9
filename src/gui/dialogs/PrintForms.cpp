/*
 * Builds the two print dialogs and turns the state of their controls into option records. The
 * caller sets the public fields, calls Initialize, runs the dialog and, after OK, calls Finalize,
 * which is the step that writes the records. Both dialogs end in the same button row, whose setup
 * button opens the printer's page setup on top of the dialog and leaves it open.
 */
#include "gui/dialogs/PrintForms.h"

#include "gui/dialogs/DialogButtons.h"
#include "gui/dialogs/PrinterChoice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt::dialogs {

namespace {

// The bottom row with "&Setup..." first; OK stays the default button.
void addButtons(QDialog &aDialog, QBoxLayout &aLayout, int aHelpContext)
{
    auto *row = new QHBoxLayout;
    auto *setup = new QPushButton(QStringLiteral("&Setup..."), &aDialog);
    setup->setObjectName(QStringLiteral("btnSetup"));
    // The dialog is the connection's context as well as the captured reference, so the handler
    // goes away together with it.
    QObject::connect(setup, &QPushButton::clicked, &aDialog, [&aDialog] { ShowPageSetup(&aDialog); });
    row->addWidget(setup);
    const TDialogButtons buttons = AddDialogButtons(aDialog, *row, aHelpContext, QStringLiteral("OK"), QStringLiteral("Cancel"));
    KeepDefaultButton(aDialog, *buttons.OK);
    aLayout.addLayout(row);
}

} // namespace

TPrintGlyphForm::TPrintGlyphForm(QWidget *aOwner) : TKVBaseForm(aOwner)
{
    setObjectName(QStringLiteral("PrintGlyphForm"));
    setWindowTitle(QStringLiteral("Print Glyph"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" &Print Options "), this);
    auto *boxes = new QHBoxLayout(group);
    // Each call appends a check box to the row, so the order of the calls below is the order on
    // screen.
    auto box = [&](const char *aName, const QString &aText) {
        auto *check = new QCheckBox(aText, group);
        check->setObjectName(QString::fromLatin1(aName));
        boxes->addWidget(check);
        return check;
    };
    PrintGrid = box("cbPrintGrid", QStringLiteral("Print Grid"));
    PrintBearings = box("cbPrintBearings", QStringLiteral("Print Bearings"));
    PrintPoints = box("cbPrintPoints", QStringLiteral("Print Points"));
    FillOutlines = box("cbFillOutlines", QStringLiteral("Fill Outlines"));
    layout->addWidget(group);
    addButtons(*this, *layout, 169);
}

void TPrintGlyphForm::Initialize() {}

// Copies the four boxes and leaves alone any other field that PrintGlyphOptions was given.
void TPrintGlyphForm::Finalize()
{
    PrintGlyphOptions.fPrintGrid = PrintGrid->isChecked();
    PrintGlyphOptions.fPrintBearings = PrintBearings->isChecked();
    PrintGlyphOptions.fShowNodes = PrintPoints->isChecked();
    PrintGlyphOptions.fFill = FillOutlines->isChecked();
}

TPrintFontForm::TPrintFontForm(QWidget *aOwner) : TKVBaseForm(aOwner)
{
    setObjectName(QStringLiteral("PrintFontForm"));
    setWindowTitle(QStringLiteral("Print Font"));
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    auto *what = new QGroupBox(QStringLiteral(" &Print what "), this);
    auto *whatLayout = new QVBoxLayout(what);
    PrintWhat = new QComboBox(what);
    PrintWhat->setObjectName(QStringLiteral("cbPrintWhat"));
    PrintWhat->addItems({QStringLiteral("Glyphs"), QStringLiteral("Properties")});
    PrintWhat->setCurrentIndex(0);
    whatLayout->addWidget(PrintWhat);
    auto *range = new QGroupBox(QStringLiteral(" &Range "), this);
    auto *rangeLayout = new QVBoxLayout(range);
    // Both radio buttons have the same parent, which makes them exclude each other.
    All = new QRadioButton(QStringLiteral("All"), range);
    All->setObjectName(QStringLiteral("rbAll"));
    All->setChecked(true);
    Selected = new QRadioButton(QStringLiteral("Selected"), range);
    Selected->setObjectName(QStringLiteral("rbSelected"));
    rangeLayout->addWidget(All);
    rangeLayout->addWidget(Selected);
    groups->addWidget(what);
    groups->addWidget(range);
    layout->addLayout(groups);
    addButtons(*this, *layout, 168);
    // The range matters only for glyphs, so "Properties" disables both buttons. Going back to
    // "Glyphs" enables both, and Initialize() then disables "Selected" again where no selection
    // may be printed. The connection is made after the list is filled, so filling it does not
    // trigger this.
    connect(PrintWhat, &QComboBox::currentIndexChanged, this, [this](int aIndex) {
        All->setEnabled(aIndex == 0);
        Selected->setEnabled(aIndex == 0);
        if (aIndex == 0)
            Initialize();
    });
}

// Runs after AllowSelection is set, as the constructor cannot know it yet. It only ever disables
// the button; enabling is left to the handler in the constructor.
void TPrintFontForm::Initialize()
{
    if (!AllowSelection)
        Selected->setEnabled(false);
}

void TPrintFontForm::Finalize()
{
    PrintOverviewOptions.fContent =
        PrintWhat->currentIndex() == 0 ? TPrintFontContent::pfcOverview : TPrintFontContent::pfcProperties;
    // A disabled button keeps its check mark: choosing "Selected" and then "Properties" leaves it
    // checked, and the second test makes the result false.
    PrintOverviewOptions.fPrintSelection = Selected->isChecked() && Selected->isEnabled();
}

} // namespace vt::dialogs
