/*
 * Edits how one glyph attaches to another through a pair of anchors, with class lists, glyph
 * combos, coordinate boxes and a drawing in which the marker or the mark glyph can be dragged.
 * Apart from the two lock boxes the widgets only mirror the state object returned by State():
 * input goes into it through Edit, and Refresh reads its change flags to decide which widgets to
 * fill again. PaintGlyphs leaves fMarkOrigin and fAnchorObject behind for the hit tests, which
 * therefore match the last paint. A drag needs BeginDrag first, because Drag computes from the
 * anchor positions stored there.
 */
#include "gui/otdesigner/pages/MarkPage.h"

#include "document/DocumentUI.h"
#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/pages/ActiveGPOSMarkData.h"
#include "gui/otdesigner/pages/ContextPageWidgets.h"
#include "gui/otdesigner/pages/EditorPageTable.h"
#include "gui/otdesigner/pages/KerningNewSingleForm.h"
#include "gui/otdesigner/pages/PageControls.h"
#include "gui/otdesigner/pages/PageEntryList.h"
#include "gui/otdesigner/pages/ValueSpinBox.h"
#include "layout/AnchorClasses.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VarAnchorLayers.h"
#include "model/outlines/layers/DrawItDirect.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace vt::otdesigner {

namespace {

// Opaque ARGB values: navy outlines the glyphs of the anchor cloud, light grey draws the mark
// repeated on the other components of a ligature.
constexpr quint32 kNavy = 0xFF000080;
constexpr quint32 kLightGrey = 0xFFD3D3D3;

QAction *PageAction(QWidget *aParent, const char *aName, const QString &aText)
{
    auto *action = new QAction(aText, aParent);
    action->setObjectName(QString::fromLatin1(aName));
    return action;
}

QJsonValue AnchorJson(const TOTGPOSAnchor *aAnchor)
{
    // An unusable anchor becomes null rather than [0,0], so a log reader can tell it from an
    // anchor placed at the origin.
    if (!IsValidAnchor(aAnchor))
        return QJsonValue::Null;
    return QJsonArray({aAnchor->XCoord(), aAnchor->YCoord()});
}

} // namespace

TMarkPage::TMarkPage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent) : QWidget(aParent), fDesigner(aDesigner)
{
    setObjectName(QStringLiteral("pnlMarkPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *sides = new QHBoxLayout;
    sides->setSpacing(0);
    sides->addWidget(CreateClassSide(true));
    sides->addWidget(CreateClassSide(false));
    layout->addLayout(sides, 1);

    auto *anchorRow = new QHBoxLayout;
    cmbAnchor = Named(new QComboBox(this), "cmbAnchor");
    lblAnchor = Named(new QLabel(QStringLiteral("Anchor:"), this), "lblAnchor");
    lblAnchor->setBuddy(cmbAnchor);
    btnAnchorManager = Named(new QToolButton(this), "btnAnchorManager");
    btnAnchorManager->setText(QStringLiteral("..."));
    btnAnchorManager->setToolTip(QStringLiteral("Anchor manager"));
    anchorRow->addWidget(lblAnchor);
    anchorRow->addWidget(cmbAnchor, 1);
    anchorRow->addWidget(btnAnchorManager);
    layout->addLayout(anchorRow);
    // The activated signal comes from a choice by the user and not from setCurrentIndex, so
    // Refresh can move the combo without starting an edit. The same holds for the three combos
    // below.
    connect(cmbAnchor, &QComboBox::activated, this, [this](int aIndex) {
        auto *anchorClass = static_cast<TAnchorClass *>(cmbAnchor->itemData(aIndex).value<void *>());
        Edit([this, anchorClass] { State().ChangeAnchor(anchorClass); });
    });
    connect(btnAnchorManager, &QToolButton::clicked, this, [this] { OpenAnchorManager(); });

    auto *stepRow = new QHBoxLayout;
    btnPrevMark = Named(new QPushButton(QStringLiteral("< Prev"), this), "btnPrevMark");
    btnNextMark = Named(new QPushButton(QStringLiteral("Next >"), this), "btnNextMark");
    for (QPushButton *button : {btnPrevMark, btnNextMark}) {
        // Keeps Enter in a dialog from pressing these buttons while another control has the focus.
        button->setAutoDefault(false);
        stepRow->addWidget(button);
    }
    connect(btnPrevMark, &QPushButton::clicked, this, [this] { Edit([this] { State().SelectPrevious(); }); });
    connect(btnNextMark, &QPushButton::clicked, this, [this] { Edit([this] { State().SelectNext(); }); });
    layout->addLayout(stepRow);

    auto *glyphs = new QGridLayout;
    cmbMarkLeft = Named(new QComboBox(this), "cmbMarkLeft");
    cmbMarkRight = Named(new QComboBox(this), "cmbMarkRight");
    cmbMarkCompIndex = Named(new QComboBox(this), "cmbMarkCompIndex");
    lblMarkFirst = Named(new QLabel(this), "lblMarkFirst");
    lblMarkSecond = Named(new QLabel(this), "lblMarkSecond");
    lblCompIndex = Named(new QLabel(QStringLiteral("Index:"), this), "lblCompIndex");
    lblMarkFirst->setBuddy(cmbMarkLeft);
    lblMarkSecond->setBuddy(cmbMarkRight);
    lblCompIndex->setBuddy(cmbMarkCompIndex);
    // Both combos list the glyphs of a whole class, which can be long, so more rows than the
    // default are shown at once.
    for (QComboBox *combo : {cmbMarkLeft, cmbMarkRight})
        combo->setMaxVisibleItems(20);
    glyphs->addWidget(lblMarkFirst, 0, 0);
    glyphs->addWidget(cmbMarkLeft, 0, 1);
    glyphs->addWidget(lblCompIndex, 1, 0);
    glyphs->addWidget(cmbMarkCompIndex, 1, 1);
    glyphs->addWidget(lblMarkSecond, 2, 0);
    glyphs->addWidget(cmbMarkRight, 2, 1);
    glyphs->setColumnStretch(1, 1);
    layout->addLayout(glyphs);
    connect(cmbMarkLeft, &QComboBox::activated, this, [this](int aIndex) {
        // The glyph pointer is taken out of the item before the edit starts, so the change does
        // not depend on a combo index that a refill could shift.
        auto *glyph = static_cast<TGlyphContainer *>(cmbMarkLeft->itemData(aIndex).value<void *>());
        Edit([this, glyph] { State().SetGlyphLeft(glyph); });
    });
    connect(cmbMarkRight, &QComboBox::activated, this, [this](int aIndex) {
        auto *glyph = static_cast<TGlyphContainer *>(cmbMarkRight->itemData(aIndex).value<void *>());
        Edit([this, glyph] { State().SetGlyphRight(glyph); });
    });
    // The state counts components from 0 while the entries are labelled from 1: choosing "3"
    // passes index 2.
    connect(cmbMarkCompIndex, &QComboBox::activated, this,
            [this](int aIndex) { Edit([this, aIndex] { State().SetComponentIndex(aIndex); }); });

    layout->addWidget(CreateValues());
}

TMarkPage::~TMarkPage() = default;

// Builds one of the two mirrored sides. aFirst picks the object names and is captured by value in
// the handlers, so both sides share the same methods; the last step stores the widgets in the
// members of that side.
QWidget *TMarkPage::CreateClassSide(bool aFirst)
{
    auto *panel = Named(new QWidget(this), aFirst ? "pnlMarkVisualLeftFirst" : "pnlMarkVisualLeftSecond");
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, aFirst ? 2 : 0, 0);
    auto *label = Named(new QLabel(panel), aFirst ? "lblMarkGroupFirst" : "lblMarkGroupSecond");
    auto *list = Named(new QListWidget(panel), aFirst ? "lbKerningMarkLeft" : "lbKerningMarkRight");
    label->setBuddy(list);
    QAction *add = PageAction(panel, aFirst ? "acMarkAddFirst" : "acMarkAddSecond", QStringLiteral("Add..."));
    QAction *del = PageAction(panel, aFirst ? "acMarkDeleteFirst" : "acMarkDeleteSecond", QStringLiteral("Delete"));
    QAction *edit =
        PageAction(panel, aFirst ? "acMarkClassEditFirst" : "acMarkClassEditSecond", QStringLiteral("Edit Class"));
    connect(add, &QAction::triggered, this, [this, aFirst] { AddClass(aFirst); });
    connect(del, &QAction::triggered, this, [this, aFirst] { DeleteClass(aFirst); });
    connect(edit, &QAction::triggered, this, [this, aFirst] { EditClass(aFirst); });
    auto *toolbar = Named(new QHBoxLayout, aFirst ? "tbMarkFirst" : "tbMarkSecond");
    for (QAction *action : {add, del})
        toolbar->addWidget(ContextToolButton(panel, action));
    toolbar->addStretch();
    // With this policy the list shows its own actions as context menu. Edit Class is offered only
    // there, since the toolbar gets just Add and Delete.
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    list->addActions({edit, add, del});
    InstallClassPainter(*list, fDesigner);
    // Lets eventFilter see Insert and Delete before the list handles them.
    list->installEventFilter(this);
    // Reacts to clicks only, so rows selected from code in Refresh do not come back as edits. The
    // class is looked up before Edit, because the lists may be filled again as a result of the
    // change.
    connect(list, &QListWidget::itemClicked, this, [this, list, aFirst] {
        TGlyphClass *glyphClass = ClassOfRow(*list, SelectedRow(*list));
        if (!glyphClass)
            return;
        Edit([this, glyphClass, aFirst] {
            if (aFirst)
                State().SetGroupLeft(glyphClass);
            else
                State().SetGroupRight(glyphClass);
        });
    });
    layout->addWidget(label);
    layout->addLayout(toolbar);
    layout->addWidget(list, 1);
    // The members are assigned per side, so both calls in the constructor must have run before
    // SetCaptions, Refresh or a resize uses them.
    if (aFirst) {
        pnlMarkVisualLeftFirst = panel;
        lblMarkGroupFirst = label;
        lbKerningMarkLeft = list;
        acMarkAddFirst = add;
        acMarkDeleteFirst = del;
        acMarkClassEditFirst = edit;
    } else {
        pnlMarkVisualLeftSecond = panel;
        lblMarkGroupSecond = label;
        lbKerningMarkRight = list;
        acMarkAddSecond = add;
        acMarkDeleteSecond = del;
        acMarkClassEditSecond = edit;
    }
    return panel;
}

QWidget *TMarkPage::CreateValues()
{
    auto *values = new QWidget(this);
    auto *grid = new QGridLayout(values);
    grid->setContentsMargins(0, 0, 0, 0);
    lblMarkValuesFirst = Named(new QLabel(values), "lblMarkValuesFirst");
    lblMarkValuesSecond = Named(new QLabel(values), "lblMarkValuesSecond");
    grid->addWidget(Named(new QLabel(QStringLiteral("X"), values), "lblX"), 0, 1);
    grid->addWidget(Named(new QLabel(QStringLiteral("Y"), values), "lblY"), 0, 2);
    // Makes one grid row with its controls and returns them in the order x, y, lock, NULL, same.
    // The std::tie lists below must keep that order: swapping two controls of the same type would
    // still compile.
    const auto row = [this, values, grid](int aRow, QLabel *aLabel, const char *aX, const char *aY,
                                          const char *aLock, const char *aNull, const char *aSame) {
        QSpinBox *x = Named(new TValueSpinBox(values), aX);
        QSpinBox *y = Named(new TValueSpinBox(values), aY);
        auto *lock = Named(new QCheckBox(QStringLiteral("Lock"), values), aLock);
        auto *null = Named(new QCheckBox(QStringLiteral("NULL"), values), aNull);
        auto *same = Named(new QPushButton(QStringLiteral("All Same"), values), aSame);
        same->setAutoDefault(false);
        aLabel->setBuddy(x);
        grid->addWidget(aLabel, aRow, 0);
        grid->addWidget(x, aRow, 1);
        grid->addWidget(y, aRow, 2);
        grid->addWidget(lock, aRow, 3);
        grid->addWidget(null, aRow, 4);
        grid->addWidget(same, aRow, 5);
        // Fires for values set by code too, which is why ApplyKerningMarkValues has to ignore
        // calls during a refresh.
        for (QSpinBox *edit : {x, y})
            connect(edit, &QSpinBox::valueChanged, this, [this] { ApplyKerningMarkValues(); });
        // Uses clicked instead of toggled, so ShowValues can tick or clear the box without writing
        // an anchor.
        connect(null, &QCheckBox::clicked, this, [this] { ApplyKerningMarkValues(); });
        return std::tuple{x, y, lock, null, same};
    };
    std::tie(seMarkLeftX, seMarkLeftY, cbAnchorFirstLock, cbAnchorFirstNULL, btnMarkSameFirst) =
        row(1, lblMarkValuesFirst, "seMarkLeftX", "seMarkLeftY", "cbAnchorFirstLock", "cbAnchorFirstNULL",
            "btnMarkSameFirst");
    std::tie(seMarkRightX, seMarkRightY, cbAnchorSecondLock, cbAnchorSecondNULL, btnMarkSecond) =
        row(2, lblMarkValuesSecond, "seMarkRightX", "seMarkRightY", "cbAnchorSecondLock", "cbAnchorSecondNULL",
            "btnMarkSecond");
    // At start only the base anchor follows a drag of the marker, and the
    // mark glyph moves with it.
    cbAnchorFirstLock->setChecked(false);
    cbAnchorSecondLock->setChecked(true);
    connect(btnMarkSameFirst, &QPushButton::clicked, this, [this] { AskSame(true); });
    connect(btnMarkSecond, &QPushButton::clicked, this, [this] { AskSame(false); });

    auto *buttons = new QHBoxLayout;
    btnMarkReset = Named(new QPushButton(QStringLiteral("Reset"), values), "btnMarkReset");
    btnMarkClear = Named(new QPushButton(QStringLiteral("Clear"), values), "btnMarkClear");
    for (QPushButton *button : {btnMarkReset, btnMarkClear}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    connect(btnMarkReset, &QPushButton::clicked, this, [this] { Edit([this] { State().ResetValues(); }); });
    connect(btnMarkClear, &QPushButton::clicked, this, [this] { Edit([this] { State().ClearValues(); }); });
    // Placed in the row below the two value rows and stretched over all six columns.
    grid->addLayout(buttons, 3, 0, 1, 6);
    return values;
}

// The page asks for the epMarkToBase state whatever the kind of lookup; the kind is read from the
// state itself. The cast is unchecked, so the designer must keep a TActiveGPOSMarkData under that
// key.
TActiveGPOSMarkData &TMarkPage::State() const
{
    return static_cast<TActiveGPOSMarkData &>(fDesigner.EditingState(epMarkToBase));
}

// The common entry for changes made through this page's controls; ZoomToAnchor calls RunPageEdit
// itself because it passes a different last argument.
void TMarkPage::Edit(const std::function<void()> &aChange)
{
    RunPageEdit(fDesigner, aChange);
}

// The group captions are used twice, above the class lists and in front of the coordinate rows, so
// the user can match the rows to the lists.
void TMarkPage::SetCaptions(const TMarkCaptions &aCaptions)
{
    lblMarkGroupFirst->setText(aCaptions.fGroupFirst);
    lblMarkGroupSecond->setText(aCaptions.fGroupSecond);
    lblMarkValuesFirst->setText(aCaptions.fGroupFirst);
    lblMarkValuesSecond->setText(aCaptions.fGroupSecond);
    lblMarkFirst->setText(aCaptions.fGlyphFirst);
    lblMarkSecond->setText(aCaptions.fGlyphSecond);
    fShowComponentIndex = aCaptions.fComponentIndex;
    lblCompIndex->setVisible(fShowComponentIndex);
    cmbMarkCompIndex->setVisible(fShowComponentIndex);
}

void TMarkPage::resizeEvent(QResizeEvent *aEvent)
{
    QWidget::resizeEvent(aEvent);
    // The two lists share the panel's width equally.
    const int half = width() / 2;
    // Only the left panel gets a fixed width. The row has no spacing, so the right panel takes the
    // rest: a width of 301 is split into 150 and 151.
    pnlMarkVisualLeftFirst->setFixedWidth(half);
}

// Lets the user pick a class and adds it to the chosen side of the subtable. The picker runs
// before Edit, so cancelling it does not start an edit.
void TMarkPage::AddClass(bool aFirst)
{
    TActiveGPOSMarkData &state = State();
    TGPOSXXXLookupSub *sub = state.SubTable();
    if (!sub)
        return;
    const int kind = state.LookupKind();
    // Each kind attaches its own kinds of glyphs: a cursive lookup joins
    // bases, mark to mark attaches marks to marks.
    TFilterGlyphType type = kind == TActiveGPOSMarkData::kKindCursive ? fgtBase : fgtMark;
    // Left side: ligatures for mark to ligature, marks for mark to mark, bases for the other
    // kinds. Right side: bases for cursive, marks otherwise.
    if (aFirst && kind == TActiveGPOSMarkData::kKindMarkToLigature)
        type = fgtLigature;
    else if (aFirst && kind != TActiveGPOSMarkData::kKindMarkToMark)
        type = fgtBase;
    // The callback prepares the picker: it passes the subtable through fSubBase or fSubMark,
    // depending on the side, and presets the glyph type worked out above.
    TGlyphClass *glyphClass = PickContextClass(
        this, fDesigner, false, aFirst ? *lbKerningMarkLeft : *lbKerningMarkRight,
        [sub, aFirst, type](TKerningNewSingleForm &aPicker) {
            (aFirst ? aPicker.fSubBase : aPicker.fSubMark) = sub;
            aPicker.SetGlyphType(type);
        });
    if (!glyphClass)
        return;
    Edit([this, glyphClass, aFirst] {
        if (aFirst)
            State().AddBase(glyphClass);
        else
            State().AddMark(glyphClass);
    });
}

// The group is tested here as well as in UpdateEnabling, because the Delete key gets here through
// eventFilter without passing the action and its enabled state.
void TMarkPage::DeleteClass(bool aFirst)
{
    Edit([this, aFirst] {
        if (aFirst && State().GroupLeft())
            State().DeleteBase();
        else if (!aFirst && State().GroupRight())
            State().DeleteMark();
    });
}

void TMarkPage::EditClass(bool aFirst)
{
    // Opening the class manager is not wrapped in Edit, and with no group on that side nothing
    // happens.
    if (TGlyphClass *glyphClass = aFirst ? State().GroupLeft() : State().GroupRight())
        fDesigner.OpenClassManager(glyphClass);
}

void TMarkPage::AskSame(bool aFirst)
{
    const QString text = aFirst ? QStringLiteral("Are you sure you want to set all values for the first items?")
                                : QStringLiteral("Are you sure you want to set all values for the second items?");
    // Any answer but Yes leaves the values alone. The question comes before Edit, so a refusal
    // does not start one.
    if (fDesigner.DocumentUI().Ask(text, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != TMsgDlgBtn::mbYes)
        return;
    Edit([this, aFirst] {
        if (aFirst)
            State().SameFirst();
        else
            State().SameSecond();
    });
}

// The anchor combo holds bare pointers to anchor classes, so the state is initialised again when
// the manager reports true; otherwise everything stays as it is.
void TMarkPage::OpenAnchorManager()
{
    if (!fDesigner.DocumentUI().ShowAnchorManager(fDesigner.FeatureSet()))
        return;
    Edit([this] { State().Init(); });
}

// Writes both anchors from the controls, whichever of them changed. A ticked NULL box wins over
// the numbers beside it. When the box is cleared the numbers shown are written, so an anchor that
// was unusable starts at 0, 0, the values ShowValues put there.
void TMarkPage::ApplyKerningMarkValues()
{
    // ShowValues sets X before Y, and each may fire valueChanged. Without this test the first
    // signal would write the new X together with the old Y into the anchor just being shown.
    if (fDesigner.IsUpdating() || fDesigner.IsRefreshingView())
        return;
    Edit([this] {
        TActiveGPOSMarkData &state = State();
        // Each side is handled on its own, so one glyph can get its anchor while the other side
        // has none.
        if (state.GlyphLeft()) {
            if (cbAnchorFirstNULL->isChecked())
                state.AnchorFirstAsNull();
            else
                state.SetValueLeftCoord(seMarkLeftX->value(), seMarkLeftY->value());
        }
        if (state.GlyphRight()) {
            if (cbAnchorSecondNULL->isChecked())
                state.AnchorSecondAsNull();
            else
                state.SetValueRightCoord(seMarkRightX->value(), seMarkRightY->value());
        }
    });
}

// Insert and Delete act on the list that received the key. Returning true ends their handling
// there; other keys and events go on to the list as usual.
bool TMarkPage::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    const bool first = aWatched == lbKerningMarkLeft;
    if ((!first && aWatched != lbKerningMarkRight) || aEvent->type() != QEvent::KeyPress)
        return QWidget::eventFilter(aWatched, aEvent);
    switch (static_cast<QKeyEvent *>(aEvent)->key()) {
    case Qt::Key_Delete: DeleteClass(first); return true;
    case Qt::Key_Insert: AddClass(first); return true;
    default: return QWidget::eventFilter(aWatched, aEvent);
    }
}

void TMarkPage::RebuildLists()
{
    TActiveGPOSMarkData &state = State();
    TGPOSXXXLookupSub *sub = state.SubTable();
    // Without a subtable the list is filled from nothing and no row is selected. Otherwise the row
    // is the position of the current group in the subtable, so list rows and subtable entries must
    // stay in the same order.
    FillClassList(*lbKerningMarkLeft, sub ? &sub->Base() : nullptr, false,
                  sub ? sub->Base().IndexOf(state.GroupLeft()) : -1);
    FillClassList(*lbKerningMarkRight, sub ? &sub->Mark() : nullptr, false,
                  sub ? sub->Mark().IndexOf(state.GroupRight()) : -1);
}

// Only fills the combo. Qt makes the first entry current in a combo that was empty; the real
// choice is set by the mdcAnchor step in Refresh. The items hold pointers that the anchor class
// list owns, so the combo must be rebuilt when that list changes.
void TMarkPage::RebuildAnchorCombo()
{
    cmbAnchor->clear();
    if (const TAnchorClassList *classes = State().AnchorClasses())
        for (const auto &anchorClass : *classes)
            cmbAnchor->addItem(anchorClass->Name(), QVariant::fromValue<void *>(anchorClass.get()));
}

void TMarkPage::RebuildComponentIndex()
{
    cmbMarkCompIndex->clear();
    for (int i = 1; i <= State().ComponentCount(); ++i)
        cmbMarkCompIndex->addItem(QString::number(i));
    // Labels start at 1 but the index at 0: with three components and ComponentIndex 2, the entry
    // "3" becomes current.
    cmbMarkCompIndex->setCurrentIndex(State().ComponentIndex());
}

// Brings the widgets in line with the state, touching only what the change flags name. Lists and
// combos are refilled first and the current entries chosen afterwards, because a refill loses the
// earlier choice.
void TMarkPage::Refresh()
{
    TActiveGPOSMarkData &state = State();
    const quint32 changes = state.RequiredAdditionalUpdatesUI();
    if (changes & mdcRebuildMarkListBox)
        RebuildLists();
    if (changes & mdcRebuildAnchorCombo)
        RebuildAnchorCombo();
    if (changes & mdcRebuildMarkComboLeft) {
        FillGlyphCombo(*cmbMarkLeft, fDesigner.FontContainer(), state.GroupLeft());
        // A provisional choice; the mdcGlyphLeft step further down replaces it with the glyph the
        // state holds.
        if (cmbMarkLeft->count() > 0)
            cmbMarkLeft->setCurrentIndex(0);
    }
    if (changes & mdcRebuildComponentIndex)
        RebuildComponentIndex();
    if (changes & mdcRebuildMarkComboRight) {
        FillGlyphCombo(*cmbMarkRight, fDesigner.FontContainer(), state.GroupRight());
        if (cmbMarkRight->count() > 0)
            cmbMarkRight->setCurrentIndex(0);
    }
    // Finds the entry by its pointer. If the class is not in the combo, findData gives -1 and the
    // combo shows no choice.
    if (changes & mdcAnchor)
        cmbAnchor->setCurrentIndex(cmbAnchor->findData(QVariant::fromValue<void *>(state.AnchorClass())));
    if (changes & mdcGlyphLeft)
        SelectComboGlyph(*cmbMarkLeft, state.GlyphLeft());
    if (changes & mdcGlyphRight)
        SelectComboGlyph(*cmbMarkRight, state.GlyphRight());
    TGPOSXXXLookupSub *sub = state.SubTable();
    // Selects rows without refilling the list; a group that is not in the subtable, or no
    // subtable, leads to -1.
    if (changes & mdcGroupLeft)
        SelectRow(*lbKerningMarkLeft, sub ? sub->Base().IndexOf(state.GroupLeft()) : -1);
    if (changes & mdcGroupRight)
        SelectRow(*lbKerningMarkRight, sub ? sub->Mark().IndexOf(state.GroupRight()) : -1);
    // The value boxes are refreshed together with the drawing. A change of group or anchor class
    // alone does not get here unless the state also asks for a repaint of the edit area.
    if (state.RequiredUpdatesUI() & cdcRepaintEditArea ||
        changes & (mdcGlyphLeft | mdcGlyphRight | mdcValueLeft | mdcValueRight)) {
        ShowValues();
        lbKerningMarkLeft->viewport()->update();
        lbKerningMarkRight->viewport()->update();
        fDesigner.VisualArea().PaintBox()->update();
    }
    // Cursive attachment has an entry and an exit anchor per glyph and no mark classes, so the row
    // for choosing an anchor class is hidden.
    const bool cursive = state.IsCursive();
    for (QWidget *control : {static_cast<QWidget *>(lblAnchor), static_cast<QWidget *>(cmbAnchor),
                             static_cast<QWidget *>(btnAnchorManager)})
        control->setVisible(!cursive);
    // Runs on every refresh regardless of the flags, since the enabled states depend on several
    // parts of the state at once.
    UpdateEnabling();
}

// Copies both anchors into their controls. NULL can be changed only at a master, and coordinates
// only where the anchor is usable and its layer is a master's.
void TMarkPage::ShowValues()
{
    TActiveGPOSMarkData &state = State();
    const bool atMaster = state.AtMaster();
    const auto show = [atMaster](const TOTGPOSAnchor *aAnchor, bool aMasterLayer, QCheckBox *aNull, QSpinBox *aX,
                                 QSpinBox *aY) {
        aNull->setEnabled(atMaster);
        const bool usable = IsValidAnchor(aAnchor);
        // NULL is also ticked for a usable anchor when its master flag is false. An anchor at 250,
        // 600 is then still shown with these numbers, but in disabled boxes.
        aNull->setChecked(!usable || !aMasterLayer);
        aX->setEnabled(usable && aMasterLayer);
        aY->setEnabled(usable && aMasterLayer);
        aX->setValue(usable ? aAnchor->XCoord() : 0);
        aY->setValue(usable ? aAnchor->YCoord() : 0);
    };
    show(state.ValueLeft(), state.IsMasterLeft(), cbAnchorFirstNULL, seMarkLeftX, seMarkLeftY);
    show(state.ValueRight(), state.IsMasterRight(), cbAnchorSecondNULL, seMarkRightX, seMarkRightY);
    cmbMarkCompIndex->setEnabled(state.GlyphLeft() != nullptr);
}

// Derives the enabled states from the groups, anchors and subtable of the state. Keyboard input on
// the lists does not pass through the actions, so AddClass and DeleteClass repeat the tests they
// need.
void TMarkPage::UpdateEnabling()
{
    TActiveGPOSMarkData &state = State();
    const TGlyphClass *left = state.GroupLeft();
    const TGlyphClass *right = state.GroupRight();
    cmbMarkLeft->setEnabled(left);
    acMarkDeleteFirst->setEnabled(left);
    // A single-glyph class cannot be opened for editing, though it can be deleted from the
    // subtable.
    acMarkClassEditFirst->setEnabled(left && !left->IsSingleClass());
    cmbMarkRight->setEnabled(right);
    acMarkDeleteSecond->setEnabled(right);
    acMarkClassEditSecond->setEnabled(right && !right->IsSingleClass());
    cmbAnchor->setEnabled(right);
    btnPrevMark->setEnabled(left && right);
    btnNextMark->setEnabled(left && right);
    // Tests that the anchors exist, not that they pass IsValidAnchor, so Reset and Clear stay
    // available for an anchor object that is not usable.
    const bool both = state.ValueLeft() && state.ValueRight();
    btnMarkClear->setEnabled(both);
    btnMarkReset->setEnabled(both);
    btnMarkSameFirst->setEnabled(state.ValueLeft());
    btnMarkSecond->setEnabled(state.ValueRight());
    // Adding needs only a subtable and no selected group, so the first class can be added to an
    // empty list.
    const bool bound = state.SubTable() != nullptr;
    acMarkAddFirst->setEnabled(bound);
    acMarkAddSecond->setEnabled(bound);
}

// Describes the page for the log: a missing glyph gives an empty name, while an unusable anchor or
// a missing marker gives null. The lock states are listed first side, then second.
QJsonObject TMarkPage::LogFields() const
{
    const TActiveGPOSMarkData &state = State();
    // Computed rather than taken from the last paint: the log line is
    // written when the page refreshes, before the paint that follows.
    QJsonValue marker = QJsonValue::Null;
    if (const std::optional<QPoint> position = MarkerPosition()) {
        // MarkerPosition is relative to the paint box; the log gets screen coordinates.
        const QPoint centre = fDesigner.VisualArea().PaintBox()->mapToGlobal(*position);
        marker = QJsonArray({centre.x(), centre.y()});
    }
    return {{QStringLiteral("base"), state.GlyphLeft() ? state.GlyphLeft()->Name() : QString()},
            {QStringLiteral("mark"), state.GlyphRight() ? state.GlyphRight()->Name() : QString()},
            {QStringLiteral("baseAnchor"), AnchorJson(state.ValueLeft())},
            {QStringLiteral("markAnchor"), AnchorJson(state.ValueRight())},
            {QStringLiteral("locks"), QJsonArray({cbAnchorFirstLock->isChecked(), cbAnchorSecondLock->isChecked()})},
            {QStringLiteral("marker"), marker}};
}

// The x position, in font units, at which the base glyph is drawn: its horizontal offset, rounded
// and negated, so an offset of 30 gives -30. The glyphs, bearings and marker all add this value,
// which keeps them aligned.
int TMarkPage::BaseOriginX() const
{
    const TGlyphLayerNew *base = State().LayerLeft();
    return base ? -int(std::nearbyint(base->Metrics().HorizontalOffset())) : 0;
}

// Gives the canvas position of the marker, or nothing when either glyph layer is missing. If one
// of the two anchors is unusable the marker goes to the base origin, by the same rule as in
// PaintGlyphs. With a base origin of -30 and a base anchor at 250, 600, the font point converted
// is 220, 600.
std::optional<QPoint> TMarkPage::MarkerPosition() const
{
    const TActiveGPOSMarkData &state = State();
    if (!state.LayerLeft() || !state.LayerRight())
        return std::nullopt;
    const TOTGPOSAnchor *left = state.ValueLeft();
    const bool usable = IsValidAnchor(left) && IsValidAnchor(state.ValueRight());
    const QPoint a = usable ? QPoint(left->XCoord(), left->YCoord()) : QPoint();
    const TDesignerVisualArea &area = fDesigner.VisualArea();
    return QPoint(area.FontToCanvasX(BaseOriginX() + a.x()), area.FontToCanvasY(a.y()));
}

void TMarkPage::ZoomToAnchor()
{
    const TOTGPOSAnchor *anchor = State().ValueLeft();
    if (!IsValidAnchor(anchor))
        return;
    // The coordinates are copied, so the change does not need the anchor object to stay as it is
    // while the view is moved.
    const QPointF point(anchor->XCoord(), anchor->YCoord());
    RunPageEdit(fDesigner, [this, point] {
        fDesigner.CenterOn(point);
        State().ForceRepaint();
    }, false);
}

// Draws one glyph outline with its origin at a point given in font units; conversion to canvas
// pixels happens here, so callers can add anchor coordinates directly. The colours are ARGB, and
// their alpha lets overlapping glyphs show through.
void TMarkPage::DrawGlyph(QPainter &aPainter, const TDesignerVisualArea &aArea, TGlyphLayerNew &aLayer,
                          QPoint aOrigin, quint32 aLineColor, quint32 aFillColor) const
{
    TOutlineDrawOptions options;
    fDesigner.FontContainer().InitOutlineDrawOptions(options, aArea.DotsPerInch(), gdmColorIfAvailable,
                                                     gomFMX_Winding, true, true);
    // Set after InitOutlineDrawOptions, which fills the structure first. Several glyphs are drawn
    // over one another, so none of them may paint a background.
    options.FillBackground = false;
    options.DrawLine = true;
    options.LineColor = aLineColor;
    options.FillColor = aFillColor;
    TOutlinePositionScaleTransformData transform;
    transform.Layer = aLayer.BaseLayer();
    transform.Origin = QPointF(aArea.FontToCanvasX(aOrigin.x()), aArea.FontToCanvasY(aOrigin.y()));
    transform.Scale = aArea.Zoom();
    const QSize size = aPainter.device() ? QSize(aPainter.device()->width(), aPainter.device()->height()) : QSize();
    aLayer.DrawCanvas(aPainter, QRect(QPoint(0, 0), size), options, transform);
}

// Paints from back to front: bearings, base glyph, anchor cloud, the mark on other ligature
// components, the current mark and finally the marker. It also stores fMarkOrigin and the marker
// position for later hit tests.
void TMarkPage::PaintGlyphs(QPainter &aPainter, const TDesignerVisualArea &aArea)
{
    TActiveGPOSMarkData &state = State();
    // Cleared first, so leaving early because a glyph is missing does not keep a marker from the
    // previous paint.
    fAnchorObject.Visible = false;
    TGlyphLayerNew *base = state.LayerLeft();
    TGlyphLayerNew *mark = state.LayerRight();
    const QSize size = aPainter.device() ? QSize(aPainter.device()->width(), aPainter.device()->height()) : QSize();
    if (!base || !mark) {
        aPainter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        return;
    }
    const TOTGPOSAnchor *left = state.ValueLeft();
    const TOTGPOSAnchor *right = state.ValueRight();
    // Both anchors count or neither does. With one of them unusable both become 0, 0, and the two
    // glyphs are drawn on the same origin.
    const bool usable = IsValidAnchor(left) && IsValidAnchor(right);
    const QPoint a = usable ? QPoint(left->XCoord(), left->YCoord()) : QPoint();
    const QPoint b = usable ? QPoint(right->XCoord(), right->YCoord()) : QPoint();
    const int o = BaseOriginX();
    const QColor background = QColor::fromRgba(fDesigner.GUISettings().fBackground);
    const int baseAdvance = int(std::nearbyint(base->Metrics().AdvanceWidth()));
    if (fDesigner.GUISettings().fBearingsEnabled) {
        DrawAdvanceMarkers(aPainter, size, aArea.FontToCanvasX(o), aArea.FontToCanvasX(o + baseAdvance),
                           aArea.FontToCanvasX(o + baseAdvance), baseAdvance, true, background);
        // Only a cursive lookup gets bearings for the second glyph too; they start where that
        // glyph is drawn.
        if (state.IsCursive()) {
            const int markAdvance = int(std::nearbyint(mark->Metrics().AdvanceWidth()));
            const int start = o + a.x() - b.x();
            DrawAdvanceMarkers(aPainter, size, aArea.FontToCanvasX(start), aArea.FontToCanvasX(start + markAdvance),
                               aArea.FontToCanvasX(start + markAdvance), markAdvance, false, background);
        }
    }
    QPoint baseOrigin(o, 0);
    // Moves the mark so that its anchor falls on the base anchor. With o 0, base anchor 250, 600
    // and mark anchor 100, 500 the origin is 150, 100, and the mark's anchor lands on 150+100,
    // 100+500, which is 250, 600.
    fMarkOrigin = QPoint(o + a.x() - b.x(), a.y() - b.y());
    // Right to left a cursive chain hangs from the mark: the base moves.
    if (state.IsCursive() && state.RightToLeft()) {
        // Only the vertical shift changes sides. With base anchor y 100 and mark anchor y 300 the
        // base rises by 200 and the mark stays on the baseline, so both anchors meet at 300.
        baseOrigin = QPoint(o, b.y() - a.y());
        fMarkOrigin.setY(0);
    }
    constexpr quint32 kLine = 0xFF000000;
    constexpr quint32 kFill = 0x4C000000;
    DrawGlyph(aPainter, aArea, *base, baseOrigin, kLine, kFill);

    const TVarAnchorLayerMaster *baseAnchors = state.AnchorLayerLeft();
    const TLayoutFont *font = fDesigner.FeatureSet().Font();
    const int glyphLeft = state.GlyphLeft() ? state.GlyphLeft()->GetGlyphIndex() : -1;
    // At least 1, so a glyph that is not a ligature, or a missing font, still has one anchor to
    // look at.
    const int components = font && glyphLeft >= 0 ? std::max(1, font->LigaCompCountUsed(glyphLeft)) : 1;
    const auto baseAnchor = [&](int aIndex) -> const TOTGPOSAnchor * {
        return baseAnchors ? baseAnchors->Anchors().FindAnchor(aIndex) : nullptr;
    };
    // The anchor cloud shows the other glyphs of the mark class attached to the base, to let the
    // user judge one base anchor against all the marks that share it.
    if (fDesigner.GUISettings().fAnchorCloudEnabled && baseAnchors && state.GroupRight() && state.AnchorClass()) {
        const TBaseLayer *location = state.BaseLayerInstance().Layer();
        // Keeps the red, green and blue of the setting but forces a low alpha: 0xFF336699 becomes
        // 0x20336699. Many glyphs overlap here and would otherwise hide the base.
        const quint32 cloud = (fDesigner.GUISettings().fAnchorCloudColor & 0x00FFFFFF) | 0x20000000;
        for (const int glyph : state.GroupRight()->Glyphs()) {
            TFontContainer &fontContainer = fDesigner.FontContainer();
            // The current mark is left out because it is drawn in full at the end. Ids the font
            // does not have are skipped, as is every glyph when the state gives no layer to take
            // the location from.
            if (!fontContainer.ValidGlyphId(glyph) || fontContainer.Items(glyph) == state.GlyphRight() || !location)
                continue;
            TGlyphContainer *other = fontContainer.Items(glyph);
            // Asks for the mark's anchors at the same location as the glyphs being edited. The
            // result is kept for the whole pass, because markAnchor is looked up in its layer.
            auto anchors = fDesigner.FeatureSet().Anchors().InstanceNeededEx(glyph, state.AnchorClass(), true,
                                                                             *location);
            // A mark has a single anchor, found at index 0, while the base side may have one per
            // component.
            const TOTGPOSAnchor *markAnchor = anchors->Layer() ? anchors->Layer()->Anchors().FindAnchor(0) : nullptr;
            if (!IsValidAnchor(markAnchor))
                continue;
            std::unique_ptr<TLayerInstance> layer = other->Layers().InstanceNeededEx(*location);
            if (!layer || !layer->Layer())
                continue;
            // Bounded by both counts, as the anchor layer may hold fewer anchors than the ligature
            // has components.
            for (int i = 0; i < std::min(components, baseAnchors->Anchors().Count()); ++i) {
                const TOTGPOSAnchor *anchor = baseAnchor(i);
                if (!IsValidAnchor(anchor))
                    continue;
                DrawGlyph(aPainter, aArea, *layer->Layer(),
                          QPoint(o + anchor->XCoord() - markAnchor->XCoord(), anchor->YCoord() - markAnchor->YCoord()),
                          kNavy, cloud);
            }
        }
    }
    if (state.LookupKind() == TActiveGPOSMarkData::kKindMarkToLigature && baseAnchors) {
        // Where the mark would sit on the ligature's other components.
        for (int i = 0; i < components; ++i) {
            const TOTGPOSAnchor *anchor = baseAnchor(i);
            // The selected component is skipped because the mark itself is drawn there below.
            if (i == state.ComponentIndex() || !IsValidAnchor(anchor))
                continue;
            DrawGlyph(aPainter, aArea, *mark, QPoint(o + anchor->XCoord() - b.x(), anchor->YCoord() - b.y()),
                      kLightGrey, kLightGrey);
        }
    }
    // Drawn after the cloud and the grey copies so that neither covers the mark being edited.
    DrawGlyph(aPainter, aArea, *mark, fMarkOrigin, kLine, kFill);
    // MarkerPosition has a value here: it is empty only when a layer is missing, and both layers
    // were tested above.
    fAnchorObject.Position = *MarkerPosition();
    fAnchorObject.Visible = true;
    fAnchorObject.Draw(aPainter, 1);
}

// Turns the canvas position into the mark glyph's own coordinates by taking off the origin used in
// the last paint. A pointer at font position 400, 300 with the mark at 150, 100 tests the outline
// at 250, 200.
bool TMarkPage::OnMarkGlyph(QPoint aPosition) const
{
    TGlyphLayerNew *mark = State().LayerRight();
    if (!mark)
        return false;
    const TDesignerVisualArea &area = fDesigner.VisualArea();
    const TCoordinatePoint point{area.CanvasToFontX(aPosition.x()) - fMarkOrigin.x(),
                                 area.CanvasToFontY(aPosition.y()) - fMarkOrigin.y()};
    return mark->OutlineAtPos(point);
}

// Decides which drag a press would start. Nothing can be dragged away from a master or while
// either anchor is unusable.
TUserActionKerning TMarkPage::HitTest(QPoint aPosition, Qt::KeyboardModifiers)
{
    TActiveGPOSMarkData &state = State();
    if (!state.AtMaster() || !IsValidAnchor(state.ValueLeft()) || !IsValidAnchor(state.ValueRight()))
        return UA_KerningNone;
    // Tested before the marker, so with the second anchor unlocked the mark glyph wins where the
    // two overlap. The first lock does not matter for this drag.
    if (!cbAnchorSecondLock->isChecked() && OnMarkGlyph(aPosition))
        return UA_KerningMoveLeftPlacementStart;
    // Locking the first anchor rules out dragging the marker, which stands for the base anchor.
    if (cbAnchorFirstLock->isChecked())
        return UA_KerningNone;
    if (fAnchorObject.HitTest(aPosition))
        return UA_MarkMoveAnchorStart;
    return UA_KerningNone;
}

// Stores both anchors as they are at the start, because either kind of drag may need the right one
// and moving the marker needs the left one too.
void TMarkPage::BeginDrag(TUserActionKerning)
{
    const TOTGPOSAnchor *left = State().ValueLeft();
    const TOTGPOSAnchor *right = State().ValueRight();
    fInitialKerningValueLeft = left ? QPoint(left->XCoord(), left->YCoord()) : QPoint();
    fInitialKerningValueRight = right ? QPoint(right->XCoord(), right->YCoord()) : QPoint();
}

// Applies the offset to the stored start positions, not to the current ones, so aDelta must be the
// whole distance since BeginDrag, in font units. Repeated calls then do not add up.
void TMarkPage::Drag(TUserActionKerning aAction, QPoint aDelta)
{
    TActiveGPOSMarkData &state = State();
    const QPoint &left = fInitialKerningValueLeft;
    const QPoint &right = fInitialKerningValueRight;
    // The mark's origin is base anchor minus mark anchor, so its anchor moves against the pointer.
    // Canvas y grows downwards and font y upwards, which turns the y sign once more. An offset of
    // 10, -20 takes a mark anchor from 100, 500 to 90, 480, and the glyph goes 10 right and 20 up.
    if (IsAction(aAction, UA_KerningMoveLeftPlacementStart)) {
        // The mark glyph follows the pointer while the base anchor stays.
        state.SetValueRightCoord(right.x() - aDelta.x(), right.y() + aDelta.y());
        return;
    }
    // The base anchor goes with the pointer, again with y turned round: offset 10, -20 takes it
    // from 250, 600 to 260, 620.
    state.SetValueLeftCoord(left.x() + aDelta.x(), left.y() - aDelta.y());
    // Unlocked, the mark anchor moves along so the mark glyph stays put.
    if (!cbAnchorSecondLock->isChecked())
        state.SetValueRightCoord(right.x() + aDelta.x(), right.y() - aDelta.y());
}

} // namespace vt::otdesigner
