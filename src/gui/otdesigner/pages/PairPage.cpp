/*
 * Lets the user pick, filter, add and delete kerning pairs, and edit a pair's values through
 * boxes, arrow keys or dragging in the visual area. The handlers of the controls change the state
 * returned by State() inside RunPageEdit, and Refresh then reads the state's change flags to
 * decide which controls to load again. Loading a box emits the same signal as typing in it, so the
 * value handlers stop while the designer updates or refreshes. Painting and hit testing share
 * LeftOrigin and RightOrigin, which keeps the pointer test in step with the drawing. Hit testing
 * also reads whether the value boxes are enabled, which ShowValues sets.
 */
#include "gui/otdesigner/pages/PairPage.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/pages/ActiveGPOSPairData.h"
#include "gui/otdesigner/pages/GlyphPainters.h"
#include "gui/otdesigner/pages/KernListBoxView.h"
#include "gui/otdesigner/pages/KerningNewPairForm.h"
#include "gui/otdesigner/pages/PageControls.h"
#include "gui/otdesigner/pages/PageEntryList.h"
#include "gui/otdesigner/pages/PageGlyphDrawing.h"
#include "gui/otdesigner/pages/ValuePageControls.h"
#include "gui/otdesigner/pages/ValueSpinBox.h"
#include "layout/GPOSPair.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace vt::otdesigner {

namespace {

QSpinBox *ValueEdit(const char *aName)
{
    return Named(new TValueSpinBox, aName);
}

// The step of an arrow key in the pair list: 1 with Ctrl alone, 100 with
// Shift alone, else 10.
int ArrowStep(Qt::KeyboardModifiers aModifiers)
{
    // Other modifier bits are masked out because the comparisons below are exact. Qt sets
    // KeypadModifier for the arrow keys on macOS, and without the mask Ctrl with an arrow would
    // not equal ControlModifier there. Ctrl and Shift together match neither test and give 10.
    const Qt::KeyboardModifiers held =
        aModifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held == Qt::ControlModifier)
        return 1;
    if (held == Qt::ShiftModifier)
        return 100;
    return 10;
}

} // namespace

TPairPage::TPairPage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent) : QWidget(aParent), fDesigner(aDesigner)
{
    setObjectName(QStringLiteral("pnlPairPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The tool bar comes first because it sets acPairAdd and acPairDelete, which the list below
    // takes as its context menu actions.
    layout->addWidget(AddDeleteToolBar(*this, "tbPair", acPairAdd, "acPairAdd", acPairDelete, "acPairDelete",
                                       [this] { AddPair(); }, [this] { DeletePair(); }));

    edFilterPair = Named(new QLineEdit(this), "edFilterPair");
    auto *lblFilterPair = Named(new QLabel(QStringLiteral("&Glyph filter:"), this), "lblFilterPair");
    lblFilterPair->setBuddy(edFilterPair);
    connect(edFilterPair, &QLineEdit::textChanged, this, [this] { FilterChanged(); });
    layout->addWidget(lblFilterPair);
    layout->addWidget(edFilterPair);

    lbKerningPairs = Named(new QListWidget(this), "lbKerningPairs");
    lbKerningPairs->setContextMenuPolicy(Qt::ActionsContextMenu);
    lbKerningPairs->addAction(acPairAdd);
    lbKerningPairs->addAction(acPairDelete);
    TFontContainer &font = fDesigner.FontContainer();
    fPainter = new TListBoxGlyphPainterPairGroup(lbKerningPairs, font.FontMasters().DefaultMaster(), &font);
    fPainter->SetShowHints(true);
    // The painter knows only row numbers, so this looks up the pair stored in the row. A row past
    // the end gives no pair and reports aFound as false.
    fPainter->OnGetPairGroup = [this](TListBoxGlyphPainterPairGroup &, int aIndex, TGPOSPair *&aPair, bool &aRTL,
                                      bool &aFound) {
        aPair = EntryOfRow<TGPOSPair>(*lbKerningPairs, aIndex);
        aRTL = State().RightToLeft();
        aFound = aPair != nullptr;
    };
    lbKerningPairs->installEventFilter(this);
    // Row -1 holds no entry, so losing the current row leaves the state's pair as it was. Only a
    // move to a real row selects another pair.
    connect(lbKerningPairs, &QListWidget::currentRowChanged, this, [this](int aRow) {
        if (TGPOSPair *pair = EntryOfRow<TGPOSPair>(*lbKerningPairs, aRow))
            RunPageEdit(fDesigner, [this, pair] { State().SetPair(pair); });
    });
    layout->addWidget(lbKerningPairs, 1);
    // The filter leads to the list.
    setTabOrder(edFilterPair, lbKerningPairs);

    auto *glyphs = new QGridLayout;
    cmbPairLeft = Named(new QComboBox(this), "cmbPairLeft");
    cmbPairRight = Named(new QComboBox(this), "cmbPairRight");
    lblFirstGlyph = Named(new QLabel(QStringLiteral("&First:"), this), "lblFirstGlyph");
    lblFirstGlyph->setBuddy(cmbPairLeft);
    lblSecondGlyph = Named(new QLabel(QStringLiteral("&Second:"), this), "lblSecondGlyph");
    lblSecondGlyph->setBuddy(cmbPairRight);
    glyphs->addWidget(lblFirstGlyph, 0, 0);
    glyphs->addWidget(cmbPairLeft, 0, 1);
    glyphs->addWidget(lblSecondGlyph, 1, 0);
    glyphs->addWidget(cmbPairRight, 1, 1);
    layout->addLayout(glyphs);
    // QComboBox emits activated only when the user picks an item, so the selections Refresh makes
    // from code do not come back as edits.
    connect(cmbPairLeft, &QComboBox::activated, this, [this](int aIndex) {
        RunPageEdit(fDesigner, [this, aIndex] { State().SetGlyphLeft(ComboGlyph(*cmbPairLeft, aIndex)); });
    });
    connect(cmbPairRight, &QComboBox::activated, this, [this](int aIndex) {
        RunPageEdit(fDesigner, [this, aIndex] { State().SetGlyphRight(ComboGlyph(*cmbPairRight, aIndex)); });
    });

    pnlPairValuesAdvanced = Named(new QWidget(this), "pnlPairValuesAdvanced");
    auto *advanced = new QGridLayout(pnlPairValuesAdvanced);
    advanced->setContentsMargins(0, 0, 0, 0);
    lblPairValuesLeft = Named(new QLabel(QStringLiteral("First")), "lblPairValuesLeft");
    lblPairValuesRight = Named(new QLabel(QStringLiteral("Second")), "lblPairValuesRight");
    advanced->addWidget(lblPairValuesLeft, 0, 1);
    advanced->addWidget(lblPairValuesRight, 0, 2);
    // Both name arrays follow the order of TValueField, since the boxes are later read from
    // fLeftEdits and fRightEdits by vfXAdvance and its fellows. Reordering one of them alone would
    // put values into the wrong fields.
    const char *const leftNames[] = {"seLeftXAdvance", "seLeftYAdvance", "seLeftXPlacement", "seLeftYPlacement"};
    const char *const rightNames[] = {"seRightXAdvance", "seRightYAdvance", "seRightXPlacement", "seRightYPlacement"};
    for (int f = 0; f < 4; ++f) {
        fLeftEdits[size_t(f)] = ValueEdit(leftNames[f]);
        fRightEdits[size_t(f)] = ValueEdit(rightNames[f]);
        auto *label = new QLabel(QString::fromLatin1(kValueFieldCaptions[f]));
        label->setBuddy(fLeftEdits[size_t(f)]);
        advanced->addWidget(label, f + 1, 0);
        advanced->addWidget(fLeftEdits[size_t(f)], f + 1, 1);
        advanced->addWidget(fRightEdits[size_t(f)], f + 1, 2);
        // The eight boxes share one handler, which reads them all again, so it need not know which
        // one changed.
        for (QSpinBox *edit : {fLeftEdits[size_t(f)], fRightEdits[size_t(f)]})
            connect(edit, &QSpinBox::valueChanged, this, [this] { ApplyKerningPairValues(); });
    }
    layout->addWidget(pnlPairValuesAdvanced);

    pnlPairValuesBasic = Named(new QWidget(this), "pnlPairValuesBasic");
    auto *basic = new QHBoxLayout(pnlPairValuesBasic);
    basic->setContentsMargins(0, 0, 0, 0);
    seKerning = ValueEdit("seKerning");
    auto *lblKerning = Named(new QLabel(QStringLiteral("&Kerning value")), "lblKerning");
    lblKerning->setBuddy(seKerning);
    basic->addWidget(lblKerning);
    basic->addWidget(seKerning, 1);
    connect(seKerning, &QSpinBox::valueChanged, this, [this] { ApplyKerningPairValuesBasic(); });
    layout->addWidget(pnlPairValuesBasic);

    lblWarnPairBehaviour = Named(new QLabel(QStringLiteral("If values are set for the second glyph, kerning might not "
                                                           "work as expected. See help for details."),
                                            this),
                                 "lblWarnPairBehaviour");
    lblWarnPairBehaviour->setWordWrap(true);
    lblWarnPairBehaviour->setStyleSheet(QStringLiteral("color: red"));
    lblWarnPairBehaviour->hide();
    layout->addWidget(lblWarnPairBehaviour);

    layout->addLayout(ResetClearButtons(*this, fDesigner, btnPairReset, "btnPairReset", btnPairClear, "btnPairClear",
                                        [this] { State().ResetValues(); }, [this] { State().ClearValues(); }));
    cbPairShowAdvanced = Named(new QCheckBox(QStringLiteral("Show advanced settings"), this), "cbPairShowAdvanced");
    connect(cbPairShowAdvanced, &QCheckBox::clicked, this,
            [this] { RunPageEdit(fDesigner, [this] { State().ForceHideSettingsFlag(); }); });
    layout->addWidget(cbPairShowAdvanced);
}

TPairPage::~TPairPage() = default;

TActiveGPOSPairData &TPairPage::State() const
{
    // The cast is unchecked, so the designer must keep a TActiveGPOSPairData under epPair. The
    // reference is fetched anew on each call instead of being kept in the page.
    return static_cast<TActiveGPOSPairData &>(fDesigner.EditingState(epPair));
}

// The check box is made outside this page and handed in, so Refresh leaves it alone until then.
// Call this once per box, because each call adds another connection. The handler listens to
// clicked, which setChecked does not emit, so Refresh can set the box without causing an edit.
void TPairPage::SetPosFormat1Box(QCheckBox *aBox)
{
    cbPairPosFormat1 = aBox;
    connect(cbPairPosFormat1, &QCheckBox::clicked, this, [this](bool aChecked) {
        RunPageEdit(fDesigner, [this, aChecked] {
            if (TGPOSPairLookupSub *sub = State().SubTable())
                sub->SetPairPosFormat1(aChecked);
        });
    });
}

void TPairPage::RebuildPairList()
{
    // Clearing the list and setting its row would emit currentRowChanged and select pairs in the
    // state while the list is half built.
    const QSignalBlocker blocker(lbKerningPairs);
    lbKerningPairs->clear();
    TGPOSPairLookupSub *sub = State().SubTable();
    if (!sub)
        return;
    const QString filter = edFilterPair->text().trimmed();
    TGlyphContainer *glyph = GlyphOfFilter(fDesigner.FontContainer(), filter);
    // A filter that names no glyph lists nothing.
    if (!filter.isEmpty() && !glyph)
        return;
    // The -1 is never looked up, because the classes are searched only when the filter named a
    // glyph.
    const int glyphIndex = glyph ? glyph->GetGlyphIndex() : -1;
    int current = -1;
    for (const auto &pair : sub->Items()) {
        if (glyph) {
            // A pair stays listed when the glyph is in either of its classes. With a filter naming
            // glyph 36, a pair whose second class holds 36 is kept even if its first does not. A
            // missing class counts as not holding it.
            const bool first = pair->ClassFirst() && pair->ClassFirst()->Glyphs().contains(glyphIndex);
            const bool second = pair->ClassSecond() && pair->ClassSecond()->Glyphs().contains(glyphIndex);
            if (!first && !second)
                continue;
        }
        if (AddEntryRow(*lbKerningPairs, pair.get(), State().Pair()))
            current = lbKerningPairs->count() - 1;
    }
    // When the filter hides the state's pair, current is still -1 and the list ends up with no
    // current row. SelectFirstWhenCurrentHidden depends on this to notice that another pair must
    // be chosen.
    lbKerningPairs->setCurrentRow(current);
}

void TPairPage::FilterChanged()
{
    RunPageEdit(fDesigner, [this] {
        RebuildPairList();
        // A pair that is still listed stays selected and the state is not touched. Otherwise the
        // first listed pair takes over, or a null pair when the list is empty.
        SelectFirstWhenCurrentHidden<TGPOSPair>(*lbKerningPairs, [this](TGPOSPair *aPair) {
            State().SetPair(aPair);
            State().ForceRepaint();
        });
    });
}

// Without a class the combo is left empty and there is nothing to select. With one, a selected
// glyph that the class does not hold leaves the combo without a current item.
void TPairPage::RefillGlyphCombo(QComboBox *aCombo, const TGlyphClass *aGroup, const TGlyphContainer *aSelected)
{
    FillGlyphCombo(*aCombo, fDesigner.FontContainer(), aGroup);
    if (aGroup)
        SelectGlyph(aCombo, aSelected);
}

void TPairPage::SelectGlyph(QComboBox *aCombo, const TGlyphContainer *aGlyph)
{
    SelectComboGlyph(*aCombo, aGlyph);
}

bool TPairPage::AdvancedMode()
{
    // Basic mode needs both a basic state and an unticked box. A pair that is not basic shows all
    // its fields whatever the box says, so no value is hidden from the user.
    return !State().IsBasic() || cbPairShowAdvanced->isChecked();
}

// Works from the state's flags in a fixed order: the list, the combos' contents, their selection,
// then the values. The combos must be filled before a glyph is selected in them, since the
// selection searches their items. The enabling at the end runs on each call, whatever the flags
// say.
void TPairPage::Refresh()
{
    TActiveGPOSPairData &state = State();
    const quint32 changes = state.RequiredAdditionalUpdatesUI();
    if (changes & pdcRebuildPairListBox)
        RebuildPairList();
    if (changes & pdcRebuildPairCombos) {
        RefillGlyphCombo(cmbPairLeft, state.GroupLeft(), state.GlyphLeft());
        RefillGlyphCombo(cmbPairRight, state.GroupRight(), state.GlyphRight());
    }
    if (changes & pdcGlyphLeft)
        SelectGlyph(cmbPairLeft, state.GlyphLeft());
    if (changes & pdcGlyphRight)
        SelectGlyph(cmbPairRight, state.GlyphRight());
    // The & binds tighter than the ||, so this holds for a requested repaint or for any one of the
    // listed flags. A changed glyph counts too, because its values and outline differ from those
    // of the last one.
    if (state.RequiredUpdatesUI() & cdcRepaintEditArea ||
        changes & (pdcHideSettings | pdcGlyphLeft | pdcGlyphRight | pdcValueLeft | pdcValueRight)) {
        ShowValues();
        lbKerningPairs->viewport()->update();
        fDesigner.VisualArea().PaintBox()->update();
    }
    const bool hasPair = state.Pair() != nullptr;
    for (QWidget *control : {static_cast<QWidget *>(cmbPairLeft), static_cast<QWidget *>(cmbPairRight),
                             static_cast<QWidget *>(btnPairReset), static_cast<QWidget *>(btnPairClear)})
        control->setEnabled(hasPair);
    acPairAdd->setEnabled(state.SubTable() != nullptr);
    acPairDelete->setEnabled(hasPair);
    if (cbPairPosFormat1) {
        cbPairPosFormat1->setEnabled(true);
        cbPairPosFormat1->setChecked(state.SubTable() && state.SubTable()->PairPosFormat1());
    }
}

void TPairPage::ShowValues()
{
    TActiveGPOSPairData &state = State();
    const bool basic = state.IsBasic();
    // The box offers a choice only for basic values, so it disappears when AdvancedMode is true
    // regardless of it.
    cbPairShowAdvanced->setVisible(basic);
    const bool advanced = AdvancedMode();
    pnlPairValuesAdvanced->setVisible(advanced);
    pnlPairValuesBasic->setVisible(!advanced);
    const TOTGPOSValue *left = state.ValueLeft();
    const TOTGPOSValue *right = state.ValueRight();
    // With no complete pair to show, the boxes are cleared instead of keeping the numbers of the
    // pair before. The panels have already been switched, so the right set of boxes is the one
    // seen empty.
    if (!state.Pair() || !left || !right) {
        lblWarnPairBehaviour->hide();
        ClearValueEdits(fLeftEdits);
        ClearValueEdits(fRightEdits);
        ClearValueEdits({&seKerning, 1});
        return;
    }
    const bool rightToLeft = state.RightToLeft();
    if (advanced) {
        // Only the headings swap for right to left. The left boxes still hold ValueLeft and the
        // right boxes ValueRight, so code that reads them needs no regard for direction.
        lblPairValuesLeft->setText(rightToLeft ? QStringLiteral("Second") : QStringLiteral("First"));
        lblPairValuesRight->setText(rightToLeft ? QStringLiteral("First") : QStringLiteral("Second"));
        const auto show = [](const TValueEdits &aEdits, const TOTGPOSValue &aValue, bool aEnabled) {
            ShowValueFields(aEdits, aValue);
            for (QSpinBox *edit : aEdits)
                edit->setEnabled(aEnabled);
        };
        // A side can be edited only when the state says it is at a master. HitTest reads this
        // enabling back from the boxes, so it also decides which drags can start.
        show(fLeftEdits, *left, state.IsMasterLeft());
        show(fRightEdits, *right, state.IsMasterRight());
        // The warning asks the subtable for its right value formats, so it does not depend on the
        // shown pair's numbers alone.
        lblWarnPairBehaviour->setVisible(state.SubTable() && state.SubTable()->GetValueFormatsRight() != 0);
        return;
    }
    // The one kerning value is the right side's advance for right to left and the left side's
    // otherwise, the same field that ApplyKerningPairValuesBasic writes.
    seKerning->setValue((rightToLeft ? right : left)->XAdvance());
    seKerning->setEnabled(state.IsMasterLeft());
    lblWarnPairBehaviour->hide();
}

void TPairPage::ApplyKerningPairValues()
{
    // ShowValues fills the boxes one after another, and each setValue that changes a number lands
    // here. Going on would write a mix of the new pair's first fields and the old pair's remaining
    // ones into the state. RunPageEdit tests only for a refresh, so the test for a running update
    // has to stand here.
    if (fDesigner.IsUpdating() || fDesigner.IsRefreshingView())
        return;
    RunPageEdit(fDesigner, [this] {
        const auto value = [](const TValueEdits &aEdits, int aField) {
            return aEdits[size_t(aField)]->value();
        };
        // Both sides are written whole even if one box changed, so the boxes must already show the
        // state's values when an edit arrives.
        State().SetValueLeftCoord(value(fLeftEdits, vfXAdvance), value(fLeftEdits, vfYAdvance),
                                  value(fLeftEdits, vfXPlacement), value(fLeftEdits, vfYPlacement));
        State().SetValueRightCoord(value(fRightEdits, vfXAdvance), value(fRightEdits, vfYAdvance),
                                   value(fRightEdits, vfXPlacement), value(fRightEdits, vfYPlacement));
    });
}

// Writes the single kerning value to the side that carries it. For left to right, a value of -40
// sets the left side to an X advance of -40 and its other three fields to 0. For right to left,
// the same value sets the right side's X advance and X placement to -40 and keeps its two Y
// fields.
void TPairPage::ApplyKerningPairValuesBasic()
{
    if (fDesigner.IsUpdating() || fDesigner.IsRefreshingView())
        return;
    RunPageEdit(fDesigner, [this] {
        TActiveGPOSPairData &state = State();
        const int k = seKerning->value();
        if (state.RightToLeft()) {
            // The first side stands at the right; its placement moves with
            // its advance, so the glyph keeps its place before the other.
            const TOTGPOSValue *right = state.ValueRight();
            if (right)
                state.SetValueRightCoord(k, right->YAdvance(), k, right->YPlacement());
        } else {
            state.SetValueLeftCoord(k, 0, 0, 0);
        }
    });
}

// Adds aStep to the X advance the state holds now, so repeated key presses add up, and keeps the
// other three fields. Without a pair or a value the step does nothing.
void TPairPage::StepKerning(int aStep)
{
    RunPageEdit(fDesigner, [this, aStep] {
        const TOTGPOSValue *left = State().ValueLeft();
        if (!State().Pair() || !left)
            return;
        State().SetValueLeftCoord(left->XAdvance() + aStep, left->YAdvance(), left->XPlacement(), left->YPlacement());
    });
}

// Asks for two glyphs or classes and makes a pair of them. The dialog runs before the update
// bracket opens, so the designer is not held in an update while the user chooses. Cancelling
// leaves before the picked items are read.
void TPairPage::AddPair()
{
    TActiveGPOSPairData &state = State();
    TGPOSPairLookupSub *sub = state.SubTable();
    if (!sub)
        return;
    TOpenTypeFeatureSet &set = fDesigner.FeatureSet();
    auto picker = MakeForm<TKerningNewPairForm>(this, fDesigner.FontContainer(), set, sub, fDesigner.Settings());
    picker->TextDirection = state.RightToLeft() ? tdRightToLeft : tdLeftToRight;
    picker->ActiveGPOSPair = &state;
    picker->Initialize();
    if (picker->exec() != QDialog::Accepted)
        return;
    picker->Finalize();
    // The picker's first and second follow its headings, which follow the
    // lookup's direction.
    TGlyphClass *first = ClassOfPicked(set, picker->FirstItem());
    TGlyphClass *second = ClassOfPicked(set, picker->SecondItem());
    // Both sides are needed. An item left unpicked comes back from ClassOfPicked as null, and then
    // no pair is made.
    if (!first || !second)
        return;
    auto pair = std::make_unique<TGPOSPair>(&set, first, second);
    pair->LayersFirst().SetEmpty();
    pair->LayersSecond().SetEmpty();
    // The pair is captured by reference because std::function needs a copyable callable and a
    // unique_ptr cannot be copied. This works since RunPageEdit calls the function before it
    // returns. Ownership passes to the state inside it; if the designer is refreshing, the
    // function is not run and the pair is freed here.
    RunPageEdit(fDesigner, [this, &pair] { State().AddPair(std::move(pair)); });
}

void TPairPage::DeletePair()
{
    RunPageEdit(fDesigner, [this] {
        // The Delete key calls this directly and does not look at whether acPairDelete is enabled,
        // so the test for a pair belongs here.
        if (State().Pair())
            State().DeletePair();
    });
}

// Takes four keys from the pair list before it handles them. Returning true ends the event, so
// Left and Right change the kerning and do not scroll the list. Up, Down and the other keys pass
// on and move through the pairs as usual.
bool TPairPage::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched != lbKerningPairs || aEvent->type() != QEvent::KeyPress)
        return QWidget::eventFilter(aWatched, aEvent);
    const auto *key = static_cast<QKeyEvent *>(aEvent);
    switch (key->key()) {
    // Left lowers the value and Right raises it: Left alone steps by -10, Ctrl with Left by -1 and
    // Shift with Right by 100.
    case Qt::Key_Left: StepKerning(-ArrowStep(key->modifiers())); return true;
    case Qt::Key_Right: StepKerning(ArrowStep(key->modifiers())); return true;
    case Qt::Key_Delete: DeletePair(); return true;
    case Qt::Key_Insert: AddPair(); return true;
    default: return QWidget::eventFilter(aWatched, aEvent);
    }
}

// Only the placement moves the first glyph, whose pen position is 0. Its advance shows in
// RightOrigin, where it shifts the second glyph.
QPoint TPairPage::LeftOrigin() const
{
    const TOTGPOSValue *left = State().ValueLeft();
    return left ? QPoint(left->XPlacement(), left->YPlacement()) : QPoint();
}

// Gives the second glyph's origin in font units, or the zero point when a value or layer is
// missing. PaintGlyphs draws there and HitTest tests there, so a change here moves both.
QPoint TPairPage::RightOrigin() const
{
    const TActiveGPOSPairData &state = State();
    const TOTGPOSValue *left = state.ValueLeft();
    const TOTGPOSValue *right = state.ValueRight();
    TGlyphLayerNew *leftLayer = state.LayerLeft();
    TGlyphLayerNew *rightLayer = state.LayerRight();
    if (!left || !right || !leftLayer || !rightLayer)
        return {};
    // The pen stands after the first glyph's advance and its adjustment, and the second glyph's
    // placement is added to that. With an advance of 600, a left X advance of -50, a horizontal
    // offset of 0 and a placement of 10, x is 560. The metrics are rounded first so that the sum
    // stays in whole font units.
    const int x = int(std::nearbyint(leftLayer->Metrics().AdvanceWidth())) + left->XAdvance() -
                  int(std::nearbyint(rightLayer->Metrics().HorizontalOffset())) + right->XPlacement();
    return {x, right->YPlacement()};
}

void TPairPage::PaintGlyphs(QPainter &aPainter, const TDesignerVisualArea &aArea)
{
    TActiveGPOSPairData &state = State();
    TGlyphLayerNew *leftLayer = state.LayerLeft();
    TGlyphLayerNew *rightLayer = state.LayerRight();
    const TOTGPOSValue *left = state.ValueLeft();
    const TOTGPOSValue *right = state.ValueRight();
    // Having no current row counts as nothing to draw, so an empty filtered list also leaves the
    // area without glyphs.
    if (lbKerningPairs->currentRow() < 0 || !state.Pair() || !leftLayer || !rightLayer || !left || !right)
        return;
    const QSize size = PaintSize(aPainter);
    const int leftAdvance = int(std::nearbyint(leftLayer->Metrics().AdvanceWidth()));
    const int rightAdvance = int(std::nearbyint(rightLayer->Metrics().AdvanceWidth()));
    const QColor background = QColor::fromRgba(fDesigner.GUISettings().fBackground);
    // The three positions are the glyph's start, its own advance and its adjusted advance. For an
    // advance of 600 and an adjustment of -50 they are font x 0, 600 and 550.
    DrawAdvanceMarkers(aPainter, size, aArea.FontToCanvasX(0), aArea.FontToCanvasX(leftAdvance),
                       aArea.FontToCanvasX(leftAdvance + left->XAdvance()), leftAdvance, true, background);
    // The second glyph's markers start at the pen position and leave out its placement, because
    // placement moves the outline but not the pen. With 550 from above and an advance of 500, they
    // stand at 550, 1050 and 1050 plus its adjustment.
    const int rightStart = leftAdvance + left->XAdvance();
    DrawAdvanceMarkers(aPainter, size, aArea.FontToCanvasX(rightStart), aArea.FontToCanvasX(rightStart + rightAdvance),
                       aArea.FontToCanvasX(rightStart + rightAdvance + right->XAdvance()), rightAdvance, false,
                       background);
    const TOutlineDrawOptions options = GlyphDrawOptions(fDesigner.FontContainer(), aArea);
    // The glyphs are drawn after the markers, so the outlines lie on top of them.
    DrawGlyphLayerAt(aPainter, aArea, options, *leftLayer, LeftOrigin());
    DrawGlyphLayerAt(aPainter, aArea, options, *rightLayer, RightOrigin());
}

bool TPairPage::OnOutline(TGlyphLayerNew *aLayer, QPoint aOrigin, QPoint aPosition) const
{
    return aLayer && OutlineUnder(fDesigner.VisualArea(), *aLayer, aOrigin, aPosition);
}

// Decides which drag a press would start. The order of the tests matters: basic values first, then
// the glyph under the pointer, then placement with Ctrl, and the advance last.
TUserActionKerning TPairPage::HitTest(QPoint aPosition, Qt::KeyboardModifiers aModifiers)
{
    TActiveGPOSPairData &state = State();
    if (!state.Pair())
        return UA_KerningNone;
    const bool rightToLeft = state.RightToLeft();
    // With basic values only one number can change, so a press anywhere in the area drags it and
    // no outline has to be hit.
    if (state.IsBasic())
        return rightToLeft ? UA_KerningMoveRightAdvanceStart : UA_KerningMoveLeftAdvanceStart;
    const bool control = aModifiers & Qt::ControlModifier;
    const bool onLeft = OnOutline(state.LayerLeft(), LeftOrigin(), aPosition);
    // Where the two outlines overlap, the left glyph wins, so at most one of the flags is true.
    const bool onRight = !onLeft && OnOutline(state.LayerRight(), RightOrigin(), aPosition);
    if (!onLeft && !onRight)
        return UA_KerningNone;
    // One enabled placement box is enough to start the drag. With both disabled, Ctrl has no
    // effect and the tests go on to the advance.
    if (onLeft && control && (fLeftEdits[vfXPlacement]->isEnabled() || fLeftEdits[vfYPlacement]->isEnabled()))
        return UA_KerningMoveLeftPlacementStart;
    if (onRight && control && (fRightEdits[vfXPlacement]->isEnabled() || fRightEdits[vfYPlacement]->isEnabled()))
        return UA_KerningMoveRightPlacementStart;
    // Which glyph was hit no longer matters here. The advance that moves is the right side's for
    // right to left, if its box is enabled, and otherwise the left side's.
    if (rightToLeft && fRightEdits[vfXAdvance]->isEnabled())
        return UA_KerningMoveRightAdvanceStart;
    if (fLeftEdits[vfXAdvance]->isEnabled())
        return UA_KerningMoveLeftAdvanceStart;
    return UA_KerningNone;
}

// Keeps the value the drag starts from, since Drag works from it on each move. IsAction accepts an
// action before and after the drag threshold, so either one picks the same side and field. A
// missing value resets the start to zero so that none is left over from an earlier drag.
void TPairPage::BeginDrag(TUserActionKerning aAction)
{
    const bool leftSide = IsAction(aAction, UA_KerningMoveLeftAdvanceStart) ||
                          IsAction(aAction, UA_KerningMoveLeftPlacementStart);
    const bool advance = IsAction(aAction, UA_KerningMoveLeftAdvanceStart) ||
                         IsAction(aAction, UA_KerningMoveRightAdvanceStart);
    const TOTGPOSValue *value = leftSide ? State().ValueLeft() : State().ValueRight();
    if (!value) {
        fDragStart = {};
        return;
    }
    fDragStart = DragStartOf(*value, advance);
}

void TPairPage::Drag(TUserActionKerning aAction, QPoint aDelta)
{
    TActiveGPOSPairData &state = State();
    const TOTGPOSValue *left = state.ValueLeft();
    const TOTGPOSValue *right = state.ValueRight();
    if (!left || !right)
        return;
    // The delta is added to the value from the start of the drag and not to the current one, so it
    // has to be the whole distance so far. From -20, deltas of 5 and then 15 give -15 and then -5.
    const int x = fDragStart.x() + aDelta.x();
    if (IsAction(aAction, UA_KerningMoveLeftAdvanceStart)) {
        state.SetValueLeftCoord(x, left->YAdvance(), left->XPlacement(), left->YPlacement());
    } else if (IsAction(aAction, UA_KerningMoveRightAdvanceStart)) {
        // For right to left the placement follows the advance, as it does when the basic kerning
        // box is edited. Otherwise the placement stays as it is. The vertical part of the delta is
        // not used for an advance.
        if (state.RightToLeft())
            state.SetValueRightCoord(x, right->YAdvance(), x, right->YPlacement());
        else
            state.SetValueRightCoord(x, right->YAdvance(), right->XPlacement(), right->YPlacement());
    } else {
        // Whatever is not an advance drag is treated as a placement drag, and of the right side
        // unless it is the left placement action. The advances are passed back unchanged.
        const bool leftSide = IsAction(aAction, UA_KerningMoveLeftPlacementStart);
        const TOTGPOSValue &value = leftSide ? *left : *right;
        const QPoint placement = DraggedPlacement(fDragStart, aDelta, leftSide ? fLeftEdits : fRightEdits);
        if (leftSide)
            state.SetValueLeftCoord(value.XAdvance(), value.YAdvance(), placement.x(), placement.y());
        else
            state.SetValueRightCoord(value.XAdvance(), value.YAdvance(), placement.x(), placement.y());
    }
}

} // namespace vt::otdesigner
