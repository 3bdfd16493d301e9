/*
 * Implements three modal dialogs: one to add an anchor to a glyph, one to edit an anchor's
 * coordinates and one to manage the anchor classes. The functions at the end each create a form on
 * the stack, initialize it and run it. The add and edit dialogs only report values and leave the
 * feature set unchanged, while the manager applies each action at once, so closing it undoes
 * nothing. The forms that work on a feature set borrow it through Initialize, which must come
 * before they are shown.
 */
#include "gui/panels/AnchorDialogs.h"

#include "framework/gui/HelpContext.h"

#include <algorithm>

#include "document/DocumentUI.h"
#include "document/GlyphContainer.h"
#include "framework/gui/Dialogs.h"
#include "layout/AnchorClasses.h"
#include "layout/Anchors.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMaster.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vt {

namespace {

// The range also clamps values set from code, so a position outside the anchor limits appears as
// the nearest limit.
QSpinBox *CoordinateBox(QWidget &aOwner, const char *aName)
{
    auto *box = new QSpinBox(&aOwner);
    box->setObjectName(QString::fromLatin1(aName));
    box->setRange(kAnchorCoordinateMin, kAnchorCoordinateMax);
    return box;
}

// " Value " with X and Y, as both anchor dialogs show the position.
QGroupBox *PositionGroup(QWidget &aOwner, QSpinBox *&aX, QSpinBox *&aY)
{
    auto *group = new QGroupBox(QStringLiteral(" Value "), &aOwner);
    auto *grid = new QGridLayout(group);
    aX = CoordinateBox(*group, "seX");
    aY = CoordinateBox(*group, "seY");
    auto *x = new QLabel(QStringLiteral("&X"), group);
    x->setBuddy(aX);
    auto *y = new QLabel(QStringLiteral("&Y"), group);
    y->setBuddy(aY);
    grid->addWidget(x, 0, 0);
    grid->addWidget(aX, 0, 1);
    grid->addWidget(y, 1, 0);
    grid->addWidget(aY, 1, 1);
    return group;
}

constexpr int kAnchorsHelpContext = 341;

// Returns the OK button, whose parent is the button box; the Add Anchor form relies on that parent
// to append its Help button.
QPushButton *OkCancel(QDialog &aDialog, QBoxLayout &aLayout)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &aDialog);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setText(QStringLiteral("OK"));
    ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &aDialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &aDialog, &QDialog::reject);
    aLayout.addWidget(buttons);
    return ok;
}

void ShowAnchorError(const QString &aText)
{
    MessageDlgLocalized(aText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

} // namespace

// --- Add Anchor ---

TFormAddAnchor::TFormAddAnchor(QWidget *aParent) : TKVBaseForm(aParent)
{
    setObjectName(QStringLiteral("FormAddAnchor"));
    setWindowTitle(QStringLiteral("Add Anchor"));
    auto *layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    lbClasses = new QListWidget(this);
    lbClasses->setObjectName(QStringLiteral("lbClasses"));
    row->addWidget(lbClasses, 1);
    auto *side = new QVBoxLayout;
    row->addLayout(side);
    rgType = new QGroupBox(QStringLiteral(" Type "), this);
    rgType->setObjectName(QStringLiteral("rgType"));
    auto *types = new QVBoxLayout(rgType);
    // Iterating by reference fills the member array itself. Index 0 is Base or Exit and index 1 is
    // Mark or Entry; the captions are set later, as they depend on the class.
    for (QRadioButton *&item : fTypeItems) {
        item = new QRadioButton(rgType);
        types->addWidget(item);
    }
    // Checked before the toggled signals are connected, because the handler uses the component box
    // and the OK button, which do not exist yet.
    fTypeItems[0]->setChecked(true);
    side->addWidget(rgType);
    gbComponent = new QGroupBox(QStringLiteral(" Component "), this);
    gbComponent->setObjectName(QStringLiteral("gbComponent"));
    auto *component = new QHBoxLayout(gbComponent);
    seComponent = new QSpinBox(gbComponent);
    seComponent->setObjectName(QStringLiteral("seComponent"));
    component->addWidget(seComponent);
    side->addWidget(gbComponent);
    side->addWidget(PositionGroup(*this, seX, seY));
    side->addStretch(1);
    lblInfo = new QLabel(QStringLiteral("Anchors are used with specific OpenType layout features. Click Help, or see the "
                                        "manual for more information."),
                         this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setWordWrap(true);
    layout->addWidget(lblInfo);
    btnOK = OkCancel(*this, *layout);
    // The info text sends the user to Help: anchors are explained with the
    // mark attachment they serve.
    auto *help = static_cast<QDialogButtonBox *>(btnOK->parentWidget())
                     ->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setAutoDefault(false);
    ConnectHelpButton(*help, kAnchorsHelpContext);
    // Connected once every control the handler touches has been created.
    connect(lbClasses, &QListWidget::currentRowChanged, this, [this] { ClassOrTypeChanged(); });
    for (QRadioButton *item : fTypeItems)
        connect(item, &QRadioButton::toggled, this, [this] { ClassOrTypeChanged(); });
    lbClasses->setFocus();
}

void TFormAddAnchor::Initialize(TOpenTypeFeatureSet &aFeatureSet, TGlyphContainer &aGlyph, int aX, int aY,
                                TFontMaster &aMaster)
{
    // Stored before the list is filled, since a row change calls ClassOrTypeChanged, which reads
    // the feature set and the glyph. The form keeps plain pointers, so all three objects must
    // outlive it.
    fFeatureSet = &aFeatureSet;
    fGlyph = &aGlyph;
    fMaster = &aMaster;
    const TAnchorClassList &classes = aFeatureSet.AnchorClasses();
    lbClasses->clear();
    // The entry/exit class takes row 0, which puts class i of the list at row i + 1. SelectedClass
    // undoes this shift, so the two must change together.
    lbClasses->addItem(classes.EntryExitClass()->Name());
    for (const auto &anchorClass : classes)
        lbClasses->addItem(anchorClass->Name());
    lbClasses->setCurrentRow(0);
    seX->setValue(aX);
    seY->setValue(aY);
    // The hint appears only when the entry/exit row is the sole choice, that is, when the font has
    // no classes in its list.
    lblInfo->setVisible(lbClasses->count() == 1);
    ClassOrTypeChanged();
    lbClasses->setFocus();
}

// Row 3 stands for list index 2. Without a current row the index would be -2, which is not valid,
// so the result is null and OK gets disabled.
TAnchorClass *TFormAddAnchor::SelectedClass() const
{
    if (!fFeatureSet)
        return nullptr;
    const int row = lbClasses->currentRow();
    if (row == 0)
        return fFeatureSet->AnchorClasses().EntryExitClass();
    return fFeatureSet->AnchorClasses().ValidIndex(row - 1) ? fFeatureSet->AnchorClasses().Items(row - 1) : nullptr;
}

// Brings captions, OK button and component box in line with the current class and type. Switching
// the type fires toggled for both radio buttons and so runs this twice, which is harmless because
// it derives everything anew.
void TFormAddAnchor::ClassOrTypeChanged()
{
    const TAnchorClass *anchorClass = SelectedClass();
    btnOK->setEnabled(anchorClass != nullptr);
    const bool cursive = anchorClass && anchorClass->IsCursive();
    fTypeItems[0]->setText(cursive ? QStringLiteral("Exit") : QStringLiteral("Base"));
    fTypeItems[1]->setText(cursive ? QStringLiteral("Entry") : QStringLiteral("Mark"));
    const bool ligature = fGlyph && fGlyph->OTTypeUsed() == gotLigature;
    // A component can be chosen only for a base anchor on a ligature glyph; marks and cursive
    // anchors have none.
    gbComponent->setVisible(anchorClass && !cursive && ligature && fTypeItems[0]->isChecked());
    // Components count from 0, so a ligature of three allows 0 to 2. The max keeps the range at 0
    // to 0 when the count is zero.
    seComponent->setRange(0, fGlyph ? std::max(0, fGlyph->LigaCompCountUsed() - 1) : 0);
}

void TFormAddAnchor::GetResult(TAddAnchorResult &aResult) const
{
    aResult.fAnchorClass = SelectedClass();
    aResult.fMark = fTypeItems[1]->isChecked();
    aResult.fComponentIndex = gbComponent->isVisible() ? std::max(0, seComponent->value()) : 0;
    aResult.fX = seX->value();
    aResult.fY = seY->value();
}

// OK is connected to QDialog::accept, which is virtual, so the click arrives here and the dialog
// closes only if the checks pass.
void TFormAddAnchor::accept()
{
    TAddAnchorResult result;
    GetResult(result);
    if (!result.fAnchorClass)
        return;
    // Glyph, class, mark flag, component and master identify an anchor; the position does not. A
    // second anchor of the same class at other coordinates is therefore still a duplicate.
    const TOTGPOSAnchor *existing = fFeatureSet->Anchors().FindAnchorById(
        fGlyph->GetGlyphIndex(), result.fAnchorClass->Id(), result.fMark, result.fComponentIndex, fMaster);
    if (IsValidAnchor(existing)) {
        ShowAnchorError(QStringLiteral("This anchor already exists. Please provide another anchor."));
        // Returning without the base call keeps the dialog open with the user's input intact.
        return;
    }
    TKVBaseForm::accept();
}

// --- Edit Anchor ---

TFormEditAnchor::TFormEditAnchor(QWidget *aParent) : TKVBaseForm(aParent)
{
    setObjectName(QStringLiteral("FormEditAnchor"));
    setWindowTitle(QStringLiteral("Edit Anchor"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PositionGroup(*this, seX, seY));
    OkCancel(*this, *layout);
}

void TFormEditAnchor::Initialize(int aX, int aY)
{
    seX->setValue(aX);
    seY->setValue(aY);
    seX->setFocus();
    // Typing then replaces the old X value straight away.
    seX->selectAll();
}

int TFormEditAnchor::ValueX() const
{
    return seX->value();
}

int TFormEditAnchor::ValueY() const
{
    return seY->value();
}

// --- Anchor Manager ---

TAnchorManagerForm::TAnchorManagerForm(QWidget *aParent) : TKVBaseForm(aParent)
{
    setObjectName(QStringLiteral("AnchorManagerForm"));
    setWindowTitle(QStringLiteral("Anchor Manager"));
    auto *layout = new QHBoxLayout(this);
    lbClasses = new QListWidget(this);
    lbClasses->setObjectName(QStringLiteral("lbClasses"));
    layout->addWidget(lbClasses, 1);
    auto *buttons = new QVBoxLayout;
    layout->addLayout(buttons);
    btnAdd = new QPushButton(QStringLiteral("Add..."), this);
    btnRename = new QPushButton(QStringLiteral("Rename"), this);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    auto *close = new QPushButton(QStringLiteral("&Close"), this);
    close->setDefault(true);
    // None of these takes over as default button on focus, so Enter goes to Close.
    for (QPushButton *button : {btnAdd, btnRename, btnDelete}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    buttons->addWidget(close);
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClass(); });
    connect(btnRename, &QPushButton::clicked, this, [this] { RenameClass(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { DeleteClass(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto *rename = new QShortcut(QKeySequence(Qt::Key_F2), this);
    connect(rename, &QShortcut::activated, this, [this] {
        // The shortcut is separate from the button and would fire even while that is disabled, so
        // the state is tested here.
        if (btnRename->isEnabled())
            RenameClass();
    });
    connect(lbClasses, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
}

void TAnchorManagerForm::Initialize(TOpenTypeFeatureSet &aFeatureSet)
{
    fFeatureSet = &aFeatureSet;
    Refill(false);
}

// Rebuilds the list after each change. aKeepPosition keeps the row number, not the class, so after
// an addition the selection stays where it was.
void TAnchorManagerForm::Refill(bool aKeepPosition)
{
    // Read before clear, which resets the current row.
    const int position = lbClasses->currentRow();
    lbClasses->clear();
    for (const auto &anchorClass : fFeatureSet->AnchorClasses())
        lbClasses->addItem(anchorClass->Name());
    // Deleting the last of five classes leaves position 4 with four rows, and the min moves the
    // selection to row 3.
    const int row = aKeepPosition && position >= 0 ? std::min(position, lbClasses->count() - 1) : 0;
    lbClasses->setCurrentRow(lbClasses->count() > 0 ? row : -1);
    // Called directly as well, because a list that was empty and stays empty keeps row -1 and
    // sends no signal.
    UpdateButtons();
}

// Rows match list indexes here, without the extra first row of the Add Anchor form. A cursive
// class can be neither renamed nor deleted.
void TAnchorManagerForm::UpdateButtons()
{
    const int row = lbClasses->currentRow();
    const bool editable = fFeatureSet && fFeatureSet->AnchorClasses().ValidIndex(row) &&
                          !fFeatureSet->AnchorClasses().Items(row)->IsCursive();
    btnRename->setEnabled(editable);
    btnDelete->setEnabled(editable);
}

// OnInputQuery, when set, replaces the input dialog entirely. With the built-in dialog, aValue is
// both the initial text and the result, and cancelling leaves it as it was.
bool TAnchorManagerForm::Ask(const QString &aCaption, const QString &aPrompt, QString &aValue)
{
    if (OnInputQuery)
        return OnInputQuery(aCaption, aPrompt, aValue);
    bool ok = false;
    const QString value = QInputDialog::getText(this, aCaption, aPrompt, QLineEdit::Normal, aValue, &ok);
    if (ok)
        aValue = value;
    return ok;
}

void TAnchorManagerForm::AddClass()
{
    QString name;
    if (!Ask(QStringLiteral("Enter anchor name"), QStringLiteral("Anchor name"), name))
        return;
    TAnchorClassList &classes = fFeatureSet->AnchorClasses();
    // Class names must be unique, so a name already in use ends the action without any change.
    if (classes.FindClass(name)) {
        ShowAnchorError(QStringLiteral("This anchor name already exists."));
        return;
    }
    classes.CreateClass(name);
    Refill(true);
}

void TAnchorManagerForm::RenameClass()
{
    TAnchorClassList &classes = fFeatureSet->AnchorClasses();
    const int row = lbClasses->currentRow();
    if (!classes.ValidIndex(row) || classes.Items(row)->IsCursive())
        return;
    TAnchorClass *anchorClass = classes.Items(row);
    QString name = anchorClass->Name();
    // An unchanged name ends here; otherwise the lookup below would find the class itself and
    // report a duplicate.
    if (!Ask(QStringLiteral("Enter new name"), QStringLiteral("New name"), name) || name == anchorClass->Name())
        return;
    if (classes.FindClass(name)) {
        ShowAnchorError(QStringLiteral("This anchor name already exists."));
        return;
    }
    anchorClass->SetName(name);
    Refill(true);
}

void TAnchorManagerForm::DeleteClass()
{
    TAnchorClassList &classes = fFeatureSet->AnchorClasses();
    const int row = lbClasses->currentRow();
    if (!classes.ValidIndex(row) || classes.Items(row)->IsCursive())
        return;
    // Any answer other than Yes, including closing the message, keeps the class.
    if (MessageDlgLocalized(QStringLiteral("This will also remove all references from mark to base, mark to mark, and "
                                           "mark to ligature lookups. Do you want to continue? "),
                            TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) !=
        ModalResultOf(TMsgDlgBtn::mbYes))
        return;
    // Goes through the feature set instead of the class list, since lookups refer to the class
    // too, as the prompt warns.
    fFeatureSet->DeleteAnchorClass(classes.Items(row));
    Refill(true);
}

// Returns false on cancel and leaves aResult untouched. The form lives on the stack, so its
// borrowed pointers last no longer than this call.
bool ShowAddAnchorDialog(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet, TGlyphContainer &aGlyph, int aX, int aY,
                         TFontMaster &aMaster, TAddAnchorResult &aResult)
{
    TFormAddAnchor form(aOwner);
    form.AfterConstruction();
    form.Initialize(aFeatureSet, aGlyph, aX, aY, aMaster);
    if (form.exec() != QDialog::Accepted)
        return false;
    form.GetResult(aResult);
    return true;
}

// aX and aY supply the starting position and are overwritten only on OK.
bool ShowEditAnchorDialog(QWidget *aOwner, int &aX, int &aY)
{
    TFormEditAnchor form(aOwner);
    form.AfterConstruction();
    form.Initialize(aX, aY);
    if (form.exec() != QDialog::Accepted)
        return false;
    aX = form.ValueX();
    aY = form.ValueY();
    return true;
}

// The Close button accepts, while Escape rejects and gives false. The return value tells how the
// dialog was closed, not whether classes changed.
bool ShowAnchorManagerDialog(QWidget *aOwner, TOpenTypeFeatureSet &aFeatureSet)
{
    TAnchorManagerForm form(aOwner);
    form.AfterConstruction();
    form.Initialize(aFeatureSet);
    return form.exec() == QDialog::Accepted;
}

} // namespace vt
