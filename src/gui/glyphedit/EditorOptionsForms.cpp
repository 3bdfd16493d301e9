/*
 * Builds the modal dialogs for guidelines, the grid and the metrics lines. The three options
 * dialogs load a private copy of the settings, fill their widgets from it, and on OK write the
 * widgets back to the copy and assign the copy to the caller's settings, so Cancel leaves those
 * untouched. The dialog for a single guideline has no copy and changes the settings it is given as
 * soon as OK is pressed. The guidelines dialog therefore hands it the private copy, which keeps
 * its own Cancel effective. The Show functions run a dialog and report whether it was accepted.
 */
#include "gui/glyphedit/EditorOptionsForms.h"

#include "framework/gui/HelpContext.h"

#include "gui/shell/KvcSpTBXColorButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace vt {

namespace {

// Serves only as the button's default; the colour shown as active comes from the settings.
constexpr TColor GridDefaultColor = 0xFFA6A6;
constexpr TColor MetricsDefaultColor = 0x0260DF;

// OK (the default button) runs aOk, Cancel rejects, Help opens the manual's
// page of aHelpContext.
void AddButtons(QDialog &aDialog, QBoxLayout &aLayout, int aHelpContext, std::function<void()> aOk)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &aDialog);
    QPushButton *help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    ConnectHelpButton(*help, aHelpContext);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // The accepted signal goes to aOk and not to QDialog::accept, so aOk must call accept() itself
    // or the dialog stays open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &aDialog, std::move(aOk));
    QObject::connect(buttons, &QDialogButtonBox::rejected, &aDialog, &QDialog::reject);
    aLayout.addWidget(buttons);
}

QSpinBox *NewSpin(QWidget *aParent, int aMin, int aMax, int aValue)
{
    auto *spin = new QSpinBox(aParent);
    // The range must come before the value. A new QSpinBox spans 0 to 99, so setting 500 first
    // would leave 99. Values outside the given range are clamped to its nearest end.
    spin->setRange(aMin, aMax);
    spin->setValue(aValue);
    return spin;
}

shell::TSpTBXColorButton *NewColorButton(QGroupBox &aGroup, TColor aColor, TColor aDefault)
{
    auto *button = new shell::TSpTBXColorButton(&aGroup);
    button->setObjectName(QStringLiteral("btnColor"));
    button->SetColorDefault(aDefault);
    button->SetColorActive(aColor);
    // The layout is installed on the group itself, so the group must not have one yet. The group
    // owns the button as its parent.
    auto *layout = new QHBoxLayout(&aGroup);
    layout->addWidget(button);
    return button;
}

// A check box on the frame of a panel that enables everything inside it.
QGroupBox *NewShowPanel(QWidget &aOwner, const QString &aCaption, bool aChecked)
{
    auto *panel = new QGroupBox(aCaption, &aOwner);
    panel->setObjectName(QStringLiteral("pnlOptions"));
    // Must precede setChecked, which QGroupBox ignores while the box is not checkable.
    panel->setCheckable(true);
    panel->setChecked(aChecked);
    return panel;
}

} // namespace

// --- Guideline ---------------------------------------------------------------

TGuideLineModifyForm::TGuideLineModifyForm(QWidget *aOwner, TGuideLineSettings &aSettings, TGuideline *aGuideline)
    : QDialog(aOwner), fSettings(aSettings), fGuideline(aGuideline)
{
    setWindowTitle(QStringLiteral("Guideline"));
    // These defaults serve a new guideline: a null pointer fails all three casts below and leaves
    // a horizontal line selected.
    TGuideType type = gtHorizontal;
    TPoint point1, point2;
    double angle = 0;
    if (auto *horizontal = dynamic_cast<TGuidelineHorizontal *>(aGuideline)) {
        point1.Y = horizontal->Value();
    } else if (auto *vertical = dynamic_cast<TGuidelineVertical *>(aGuideline)) {
        type = gtVertical;
        point1.X = vertical->Value();
    } else if (auto *diagonal = dynamic_cast<TGuidelineDiagonal *>(aGuideline)) {
        // One class covers both diagonal kinds, so the kind is read from the object and not from
        // its type.
        type = diagonal->GuideType();
        point1 = diagonal->Point1();
        point2 = diagonal->Point2();
        angle = diagonal->GetAngle();
    }
    auto *layout = new QVBoxLayout(this);
    auto *kinds = new QGroupBox(QStringLiteral(" &Line Type "), this);
    auto *kindsLayout = new QGridLayout(kinds);
    const char *captions[] = {"Horizontal", "Vertical", "Diagonal - angle", "Diagonal - points"};
    auto *group = new QButtonGroup(this);
    // The captions must keep the order of TGuideType, because the button index is cast to that
    // type in CheckedKind. The grid fills column by column: 0 and 1 in the left column, 2 and 3 in
    // the right.
    for (int i = 0; i < 4; ++i) {
        fKinds[i] = new QRadioButton(QString::fromLatin1(captions[i]), kinds);
        group->addButton(fKinds[i], i);
        kindsLayout->addWidget(fKinds[i], i % 2, i / 2);
    }
    fKinds[type]->setChecked(true);
    // Only user clicks raise idClicked, so the initial state is set by the call to UpdateFields at
    // the end of the constructor.
    connect(group, &QButtonGroup::idClicked, this, [this] { UpdateFields(); });
    layout->addWidget(kinds);

    auto *position = new QGroupBox(QStringLiteral(" Line Position "), this);
    auto *form = new QFormLayout(position);
    fPoint1X = NewSpin(position, -32768, 32767, point1.X);
    fPoint1Y = NewSpin(position, -32768, 32767, point1.Y);
    fPoint2X = NewSpin(position, -32768, 32767, point2.X);
    fPoint2Y = NewSpin(position, -32768, 32767, point2.Y);
    fAngle = new QDoubleSpinBox(position);
    // Set before the value, since the spin box rounds to its decimals: with the default of two, an
    // angle of 45.125 would lose its last digit.
    fAngle->setDecimals(3);
    fAngle->setRange(0, 360);
    fAngle->setValue(angle);
    form->addRow(QStringLiteral("Point 1 &x"), fPoint1X);
    form->addRow(QStringLiteral("Poin&t 1 y"), fPoint1Y);
    form->addRow(QStringLiteral("&Point 2 x"), fPoint2X);
    form->addRow(QStringLiteral("P&oint 2 y"), fPoint2Y);
    form->addRow(QStringLiteral("&Angle"), fAngle);
    layout->addWidget(position);
    AddButtons(*this, *layout, 229, [this] { Ok(); });
    UpdateFields();
}

// Relies on the buttons standing in enumerator order. The fallback is the same kind a new
// guideline starts with.
TGuideType TGuideLineModifyForm::CheckedKind() const
{
    for (int i = 0; i < 4; ++i)
        if (fKinds[i]->isChecked())
            return TGuideType(i);
    return gtHorizontal;
}

// Enables the fields that define the chosen kind: a horizontal line needs only its y, a vertical
// one only its x, an angle line point 1 and the angle, a point line both points. Disabled fields
// keep their values, so switching kinds back and forth loses no input.
void TGuideLineModifyForm::UpdateFields()
{
    const TGuideType type = CheckedKind();
    const bool diagonal = type == gtDiagonalAngle || type == gtDiagonalPoints;
    fPoint1X->setEnabled(type == gtVertical || diagonal);
    fPoint1Y->setEnabled(type == gtHorizontal || diagonal);
    fPoint2X->setEnabled(type == gtDiagonalPoints);
    fPoint2Y->setEnabled(type == gtDiagonalPoints);
    fAngle->setEnabled(type == gtDiagonalAngle);
}

// Replaces the guideline instead of editing it, because its kind is part of its class and a
// horizontal object cannot turn into a vertical one. The old pointer is dead afterwards, and
// callers must take up Result() in its place.
void TGuideLineModifyForm::Ok()
{
    const TGuideType type = CheckedKind();
    // If the settings report that they did not remove it, the form deletes the guideline itself,
    // so it is used up on both paths.
    if (fGuideline && !fSettings.RemoveGuideline(fGuideline))
        delete fGuideline;
    // Keeps the form from reaching the old guideline again.
    fGuideline = nullptr;
    switch (type) {
    case gtHorizontal:
        fResult = fSettings.Horizontal().Add(fPoint1Y->value());
        break;
    case gtVertical:
        fResult = fSettings.Vertical().Add(fPoint1X->value());
        break;
    // Takes both diagonal kinds. Values of disabled fields are passed too, and type tells which of
    // them define the line.
    default:
        fResult = fSettings.Diagonal().Add({fPoint1X->value(), fPoint1Y->value()}, {fPoint2X->value(), fPoint2Y->value()},
                                           type, fAngle->value());
        break;
    }
    accept();
}

// Pass null to create a guideline. The result was added to aSettings and outlives the form; null
// means the dialog was cancelled and the given guideline still stands.
TGuideline *ShowGuideLineModify(QWidget *aOwner, TGuideLineSettings &aSettings, TGuideline *aGuideline)
{
    TGuideLineModifyForm form(aOwner, aSettings, aGuideline);
    return form.exec() == QDialog::Accepted ? form.Result() : nullptr;
}

// --- Guidelines Options ------------------------------------------------------

TGuideLinesForm::TGuideLinesForm(QWidget *aOwner, TGuideLineSettings &aSettings)
    : QDialog(aOwner), fSettings(aSettings), fGUISettings(std::make_unique<TGuideLineSettings>())
{
    setWindowTitle(QStringLiteral("Guidelines Options"));
    fGUISettings->Assign(aSettings);
    // Sorting touches only the private copy, and comes before FillList, which takes over the
    // order. Guidelines added later go to the end of the list box.
    fGUISettings->Horizontal().SortByValue();
    fGUISettings->Vertical().SortByValue();
    fGUISettings->Diagonal().SortByValue();
    // New and Modify call this without testing it, so a replacement must be callable too. It has
    // to return null on cancel, and otherwise the guideline that now stands in the copy.
    OnModify = [this](TGuideLineSettings &aCopy, TGuideline *aGuideline) {
        return ShowGuideLineModify(this, aCopy, aGuideline);
    };

    auto *layout = new QVBoxLayout(this);
    fPanel = NewShowPanel(*this, QStringLiteral("Show &Guidelines"), fGUISettings->ShowGuidelines());
    auto *panelLayout = new QGridLayout(fPanel);
    auto *options = new QGroupBox(fPanel);
    auto *optionsLayout = new QVBoxLayout(options);
    fSnap = new QCheckBox(QStringLiteral("&Snap"), options);
    fSnap->setChecked(fGUISettings->SnapGuideLines());
    fLock = new QCheckBox(QStringLiteral("&Lock"), options);
    fLock->setChecked(fGUISettings->LockGuideLines());
    optionsLayout->addWidget(fSnap);
    optionsLayout->addWidget(fLock);
    auto *style = new QGroupBox(QStringLiteral(" Line st&yle "), fPanel);
    auto *styleLayout = new QVBoxLayout(style);
    fSolid = new QRadioButton(QStringLiteral("Solid"), style);
    fDots = new QRadioButton(QStringLiteral("Dots"), style);
    // Both buttons are set from the stored style, so a style that is neither value leaves both
    // unchecked.
    fSolid->setChecked(fGUISettings->GuideLineStyle() == glsLine);
    fDots->setChecked(fGUISettings->GuideLineStyle() == glsDots);
    styleLayout->addWidget(fSolid);
    styleLayout->addWidget(fDots);
    auto *color = new QGroupBox(QStringLiteral(" C&olor "), fPanel);
    fColor = NewColorButton(*color, fGUISettings->GuideColor(), 0);
    fList = new QListWidget(fPanel);
    fList->setObjectName(QStringLiteral("lbGuidelines"));
    auto *buttons = new QVBoxLayout;
    fNew = new QPushButton(QStringLiteral("&New..."), fPanel);
    fModify = new QPushButton(QStringLiteral("&Modify..."), fPanel);
    fDelete = new QPushButton(QStringLiteral("&Delete"), fPanel);
    fClear = new QPushButton(QStringLiteral("&Clear"), fPanel);
    for (QPushButton *button : {fNew, fModify, fDelete, fClear}) {
        // Push buttons in a dialog are auto-default, so one with the focus would take Return away
        // from OK.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    panelLayout->addWidget(options, 0, 0);
    panelLayout->addWidget(style, 1, 0);
    panelLayout->addWidget(color, 2, 0);
    panelLayout->addWidget(fList, 0, 1, 3, 1);
    panelLayout->addLayout(buttons, 0, 2, 3, 1);
    layout->addWidget(fPanel);
    AddButtons(*this, *layout, 192, [this] { Ok(); });

    // QGroupBox changes its children's enabled state before it emits clicked, so UpdateButtons has
    // the last word on the buttons.
    connect(fPanel, &QGroupBox::clicked, this, [this] { UpdateButtons(); });
    connect(fList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // A double click modifies; Return is the dialog's OK.
    connect(fList, &QListWidget::itemDoubleClicked, this, [this] { ModifyGuideline(); });
    connect(fNew, &QPushButton::clicked, this, [this] { NewGuideline(); });
    connect(fModify, &QPushButton::clicked, this, [this] { ModifyGuideline(); });
    connect(fDelete, &QPushButton::clicked, this, [this] { DeleteGuideline(); });
    connect(fClear, &QPushButton::clicked, this, [this] { ClearGuidelines(); });
    // Comes after the connections and before UpdateButtons, which needs the rows in place to
    // decide on Clear.
    FillList();
    UpdateButtons();
}

// Each row carries a plain pointer into the private copy. Whatever removes or replaces a guideline
// there must also update or delete its row.
void TGuideLinesForm::FillList()
{
    fList->setUpdatesEnabled(false);
    fList->clear();
    auto add = [this](TGuideline *aGuideline) {
        // Passing the list as parent already appends the item, so there is no addItem.
        auto *item = new QListWidgetItem(aGuideline->ToString(), fList);
        // Stored as void* made from TGuideline*. GuidelineAt casts back to exactly that type,
        // which is required for the round trip to be valid.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(aGuideline)));
    };
    for (int i = 0; i < fGUISettings->Horizontal().GetCount(); ++i)
        add(fGUISettings->Horizontal().Get(i));
    for (int i = 0; i < fGUISettings->Vertical().GetCount(); ++i)
        add(fGUISettings->Vertical().Get(i));
    for (int i = 0; i < fGUISettings->Diagonal().GetCount(); ++i)
        add(fGUISettings->Diagonal().Get(i));
    fList->setUpdatesEnabled(true);
}

// Returns null for a row that does not exist, such as -1 when nothing is selected.
TGuideline *TGuideLinesForm::GuidelineAt(int aRow) const
{
    QListWidgetItem *item = fList->item(aRow);
    return item ? static_cast<TGuideline *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

// The test for shown is needed because an unchecked group box disables its children one by one and
// stays enabled itself, so setEnabled(true) would wake a button inside a switched-off panel. New
// has no condition of its own and is left to the group box.
void TGuideLinesForm::UpdateButtons()
{
    const bool shown = fPanel->isChecked();
    fModify->setEnabled(shown && fList->currentRow() >= 0);
    fDelete->setEnabled(shown && fList->currentRow() >= 0);
    fClear->setEnabled(shown && fList->count() > 0);
}

void TGuideLinesForm::NewGuideline()
{
    // Null means the user cancelled, and the list stays as it is.
    if (TGuideline *guideline = OnModify(*fGUISettings, nullptr)) {
        auto *item = new QListWidgetItem(guideline->ToString(), fList);
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(guideline)));
        fList->setCurrentItem(item);
    }
    fList->setFocus();
    UpdateButtons();
}

void TGuideLinesForm::ModifyGuideline()
{
    const int row = fList->currentRow();
    if (row < 0)
        return;
    // By the time this returns a guideline, the one behind the row's pointer has been replaced.
    if (TGuideline *guideline = OnModify(*fGUISettings, GuidelineAt(row))) {
        QListWidgetItem *item = fList->item(row);
        item->setText(guideline->ToString());
        // Without the new pointer, the next Modify or Delete would work on the replaced guideline.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void *>(guideline)));
        fList->setCurrentRow(row);
    }
    UpdateButtons();
}

void TGuideLinesForm::DeleteGuideline()
{
    const int row = fList->currentRow();
    if (row < 0)
        return;
    // The pointer is read from the row, so this must come before the row is deleted.
    fGUISettings->RemoveGuideline(GuidelineAt(row));
    // takeItem hands the item over to the caller, so it is deleted here.
    delete fList->takeItem(row);
    // Selects the row that moved up, or the new last one. Deleting row 2 of three gives min(2, 1)
    // = 1; deleting the only row gives min(0, -1) = -1, which means no selection.
    fList->setCurrentRow(std::min(row, fList->count() - 1));
    UpdateButtons();
}

void TGuideLinesForm::ClearGuidelines()
{
    // The copy and the list are emptied together, so that no row keeps pointing at a dropped
    // guideline. UpdateButtons, which may run on the row change, looks only at row numbers and
    // counts.
    fGUISettings->Clear();
    fList->clear();
    UpdateButtons();
}

void TGuideLinesForm::Ok()
{
    // The guidelines themselves are already in the copy; only the options are still held by the
    // widgets. BeginUpdate and EndUpdate must stay paired around the setters.
    fGUISettings->BeginUpdate();
    fGUISettings->SetShowGuidelines(fPanel->isChecked());
    fGUISettings->SetSnapGuideLines(fSnap->isChecked());
    fGUISettings->SetLockGuideLines(fLock->isChecked());
    fGUISettings->SetGuideLineStyle(fSolid->isChecked() ? glsLine : glsDots);
    fGUISettings->SetGuideColor(fColor->ColorActive());
    fGUISettings->EndUpdate();
    // The only write to the caller's settings, made before accept() so that they are complete when
    // exec() returns.
    fSettings.Assign(*fGUISettings);
    accept();
}

// True means that the settings were assigned, even if the user changed nothing before pressing OK.
bool ShowGuideLinesOptions(QWidget *aOwner, TGuideLineSettings &aSettings)
{
    TGuideLinesForm form(aOwner, aSettings);
    return form.exec() == QDialog::Accepted;
}

// --- Grid Options --------------------------------------------------------------

TGridForm::TGridForm(QWidget *aOwner, TGridSettings &aSettings) : QDialog(aOwner), fSettings(aSettings)
{
    setWindowTitle(QStringLiteral("Grid Options"));
    fGuiSettings.Assign(aSettings);
    auto *layout = new QVBoxLayout(this);
    fPanel = NewShowPanel(*this, QStringLiteral("&Show grid"), fGuiSettings.Visible());
    auto *panelLayout = new QVBoxLayout(fPanel);
    // The group's mnemonic focuses its first field, units; Tab goes on to pixels.
    auto *distance = new QGroupBox(QStringLiteral(" Minimum &distance between grid points  "), fPanel);
    auto *distanceLayout = new QFormLayout(distance);
    // A stored value outside the range is clamped on opening, and OK then saves the clamped one: 2
    // units show as 4 and are written back as 4.
    fUnits = NewSpin(distance, 4, 2500, fGuiSettings.MinGridUnits());
    fUnits->setObjectName(QStringLiteral("seUnits"));
    fPixels = NewSpin(distance, 4, 50, fGuiSettings.MinGridPixel());
    fPixels->setObjectName(QStringLiteral("sePixels"));
    distanceLayout->addRow(QStringLiteral("Between grid points in units"), fUnits);
    distanceLayout->addRow(QStringLiteral("Between grid points in pixels"), fPixels);
    setTabOrder(fUnits, fPixels);
    auto *style = new QGroupBox(QStringLiteral(" Line st&yle "), fPanel);
    auto *styleLayout = new QVBoxLayout(style);
    fSolid = new QRadioButton(QStringLiteral("Solid"), style);
    fDots = new QRadioButton(QStringLiteral("Dots"), style);
    // Style 0 is solid and 1 is dots. Any other stored value leaves both buttons unchecked, and OK
    // then writes 0.
    fSolid->setChecked(fGuiSettings.LineStyle() == 0);
    fDots->setChecked(fGuiSettings.LineStyle() == 1);
    styleLayout->addWidget(fSolid);
    styleLayout->addWidget(fDots);
    auto *color = new QGroupBox(QStringLiteral(" &Color "), fPanel);
    fColor = NewColorButton(*color, fGuiSettings.LineColor(), GridDefaultColor);
    auto *vertical = new QGroupBox(QStringLiteral(" &Vertical Lines"), fPanel);
    auto *verticalLayout = new QVBoxLayout(vertical);
    fSlanted = new QCheckBox(QStringLiteral("Slanted (equal to italic angle)"), vertical);
    fSlanted->setChecked(fGuiSettings.Slanted());
    verticalLayout->addWidget(fSlanted);
    for (QGroupBox *group : {distance, style, color, vertical})
        panelLayout->addWidget(group);
    layout->addWidget(fPanel);
    AddButtons(*this, *layout, 189, [this] { Ok(); });
}

void TGridForm::Ok()
{
    // Every field is written back, including those greyed out by an unchecked panel, so hiding the
    // grid keeps its other options.
    fGuiSettings.SetVisible(fPanel->isChecked());
    fGuiSettings.SetLineColor(fColor->ColorActive());
    fGuiSettings.SetLineStyle(fDots->isChecked() ? 1 : 0);
    fGuiSettings.SetMinGridUnits(fUnits->value());
    fGuiSettings.SetMinGridPixel(fPixels->value());
    fGuiSettings.SetSlanted(fSlanted->isChecked());
    fSettings.Assign(fGuiSettings);
    accept();
}

bool ShowGridOptions(QWidget *aOwner, TGridSettings &aSettings)
{
    TGridForm form(aOwner, aSettings);
    return form.exec() == QDialog::Accepted;
}

// --- Metrics Options -----------------------------------------------------------

namespace {

// Ties a list caption to its reference line. Captions are read as Latin-1.
struct TMetricsLineItem {
    const char *Caption;
    TMetricReferenceLine Line;
};

// The order here is the order of the rows, and Ok uses the row number as index into this table.
// The list must therefore not be sorted or get rows from elsewhere.
const TMetricsLineItem MetricsLineItems[] = {
    {"Left side bearing", mrlLeftSideBearing},   {"Right side bearing", mrlRightSideBearing},
    {"Top side bearing", mrlTopSideBearing},     {"Bottom side bearing", mrlBottomSideBearing},
    {"Y-Axis", mrlYAxis},                        {"Win Ascent", mrlWinAscent},
    {"Typo Ascender", mrlTypoAscender},          {"CapHeight", mrlCapHeight},
    {"x-Height", mrlXHeight},                    {"Baseline", mrlBaseLine},
    {"Typo Descender", mrlTypoDescender},        {"Win Descent", mrlWinDescent},
};

} // namespace

TMetricsForm::TMetricsForm(QWidget *aOwner, TMetricsSettings &aSettings) : QDialog(aOwner), fSettings(aSettings)
{
    setWindowTitle(QStringLiteral("Metrics Options"));
    fGUISettings.Assign(aSettings);
    auto *layout = new QVBoxLayout(this);
    fPanel = NewShowPanel(*this, QStringLiteral("&Show metrics and reference lines"), fGUISettings.Visible());
    auto *panelLayout = new QGridLayout(fPanel);
    auto *lockGroup = new QGroupBox(fPanel);
    auto *lockLayout = new QVBoxLayout(lockGroup);
    fLock = new QCheckBox(QStringLiteral("&Lock"), lockGroup);
    fLock->setChecked(fGUISettings.Locked());
    lockLayout->addWidget(fLock);
    auto *color = new QGroupBox(QStringLiteral(" &Color "), fPanel);
    fColor = NewColorButton(*color, fGUISettings.LineColor(), MetricsDefaultColor);
    auto *style = new QGroupBox(QStringLiteral(" Line st&yle "), fPanel);
    auto *styleLayout = new QVBoxLayout(style);
    const char *styles[] = {"Solid", "Dots", "Dash Dot Dot"};
    // The button index is the stored style number, so a new style goes at the end and needs a
    // larger count here and in Ok.
    for (int i = 0; i < 3; ++i) {
        fStyles[i] = new QRadioButton(QString::fromLatin1(styles[i]), style);
        fStyles[i]->setChecked(fGUISettings.LineStyle() == i);
        styleLayout->addWidget(fStyles[i]);
    }
    fLines = new QListWidget(fPanel);
    fLines->setObjectName(QStringLiteral("clbLines"));
    for (const TMetricsLineItem &line : MetricsLineItems) {
        auto *item = new QListWidgetItem(QString::fromLatin1(line.Caption), fLines);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Set for unticked lines as well, because an item shows a check box only once it has a
        // check state.
        item->setCheckState(fGUISettings.HasLine(line.Line) ? Qt::Checked : Qt::Unchecked);
    }
    panelLayout->addWidget(lockGroup, 0, 0);
    panelLayout->addWidget(color, 1, 0);
    panelLayout->addWidget(style, 2, 0);
    panelLayout->addWidget(fLines, 0, 1, 3, 1);
    layout->addWidget(fPanel);
    AddButtons(*this, *layout, 251, [this] { Ok(); });
}

void TMetricsForm::Ok()
{
    fGUISettings.SetVisible(fPanel->isChecked());
    fGUISettings.SetLocked(fLock->isChecked());
    fGUISettings.SetLineColor(fColor->ColorActive());
    // If the stored style matched no button and the user picked none, the copy keeps the style it
    // was loaded with.
    for (int i = 0; i < 3; ++i)
        if (fStyles[i]->isChecked())
            fGUISettings.SetLineStyle(i);
    // Starts from nothing, so a line without a row in MetricsLineItems would be switched off by
    // OK.
    TMetricReferenceLines lines = 0;
    for (int i = 0; i < fLines->count(); ++i)
        if (fLines->item(i)->checkState() == Qt::Checked)
            lines |= TMetricReferenceLines(1u << MetricsLineItems[i].Line);
    fGUISettings.SetLines(lines);
    fSettings.Assign(fGUISettings);
    accept();
}

// False means cancelled, with aSettings as it was before the call.
bool ShowMetricsOptions(QWidget *aOwner, TMetricsSettings &aSettings)
{
    TMetricsForm form(aOwner, aSettings);
    return form.exec() == QDialog::Accepted;
}

} // namespace vt
