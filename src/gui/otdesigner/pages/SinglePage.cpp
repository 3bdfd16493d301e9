/*
 * Turns user input on the single adjustment page into calls on its editing state, and the state's
 * change flags back into widget contents. A widget signal goes through RunPageEdit to a method of
 * the state, and Refresh later reads the flags to decide what to fill again. Entry, glyph and
 * value are fetched from the state whenever needed, so the page itself keeps little more than the
 * start of a drag. In the visual area, painting and hit testing place the glyph by the same
 * offset, and Drag depends on the start that BeginDrag stored.
 */
#include "gui/otdesigner/pages/SinglePage.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/pages/ActiveGPOSSingleData.h"
#include "gui/otdesigner/pages/GlyphPainters.h"
#include "gui/otdesigner/pages/KernListBoxView.h"
#include "gui/otdesigner/pages/KerningNewSingleForm.h"
#include "gui/otdesigner/pages/PageControls.h"
#include "gui/otdesigner/pages/PageEntryList.h"
#include "gui/otdesigner/pages/PageGlyphDrawing.h"
#include "gui/otdesigner/pages/ValuePageControls.h"
#include "gui/otdesigner/pages/ValueSpinBox.h"
#include "layout/GPOSSingle.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/FontMasters.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QJsonArray>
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

// The OpenType ValueFormat bit of each field, in the edits' order.
constexpr int kFormatBits[4] = {4, 8, 1, 2};

} // namespace

// Creates and connects the controls but leaves the list, the combo and the values empty until
// Refresh fills them. The designer's font must already exist, as the list painter takes its
// default master here.
TSinglePage::TSinglePage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent) : QWidget(aParent), fDesigner(aDesigner)
{
    setObjectName(QStringLiteral("pnlSinglePage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    layout->addWidget(AddDeleteToolBar(*this, "tbSingle", acSingleAdd, "acSingleAdd", acSingleDelete, "acSingleDelete",
                                       [this] { AddSingle(); }, [this] { DeleteSingle(); }));

    edFilterSingle = Named(new QLineEdit(this), "edFilterSingle");
    edFilterSingle->setPlaceholderText(QStringLiteral("Glyph filter"));
    connect(edFilterSingle, &QLineEdit::textChanged, this, [this] { FilterChanged(); });
    layout->addWidget(edFilterSingle);

    lbKerningSingle = Named(new QListWidget(this), "lbKerningSingle");
    fDesigner.InstallListContextMenu(*lbKerningSingle);
    TFontContainer &font = fDesigner.FontContainer();
    auto *painter = new TListBoxGlyphPainterSingleGroup(lbKerningSingle, font.FontMasters().DefaultMaster(), &font);
    painter->SetShowHints(true);
    // The painter knows just row numbers, so this maps a row to its entry's class. An entry
    // without a class is reported as not found.
    painter->OnGetSingleGroup = [this](TListBoxGlyphPainterSingleGroup &, int aIndex, TGlyphClass *&aClass,
                                       bool &aFound) {
        const TGPOSSingle *single = EntryOfRow<TGPOSSingle>(*lbKerningSingle, aIndex);
        aClass = single ? single->GlyphClass() : nullptr;
        aFound = aClass != nullptr;
    };
    lbKerningSingle->installEventFilter(this);
    // A row without an entry, as when the selection is cleared, leaves the state's current entry
    // alone.
    connect(lbKerningSingle, &QListWidget::currentRowChanged, this, [this](int aRow) {
        if (TGPOSSingle *single = EntryOfRow<TGPOSSingle>(*lbKerningSingle, aRow))
            RunPageEdit(fDesigner, [this, single] { State().SetSingle(single); });
    });
    layout->addWidget(lbKerningSingle, 1);
    setTabOrder(edFilterSingle, lbKerningSingle);

    auto *grid = new QGridLayout;
    cmbSingle = Named(new QComboBox(this), "cmbSingle");
    cmbSingle->setMaxVisibleItems(20);
    auto *lblGlyph = Named(new QLabel(QStringLiteral("&Glyph:"), this), "lblGlyph");
    lblGlyph->setBuddy(cmbSingle);
    grid->addWidget(lblGlyph, 0, 0);
    grid->addWidget(cmbSingle, 0, 1);
    // The signal activated fires on a user's choice and not on setCurrentIndex, so filling the
    // combo from the state doesn't write back to it.
    connect(cmbSingle, &QComboBox::activated, this, [this](int aIndex) {
        TGlyphContainer *glyph = ComboGlyph(*cmbSingle, aIndex);
        RunPageEdit(fDesigner, [this, glyph] { State().SetGlyph(glyph); });
    });
    grid->addWidget(Named(new QLabel(QStringLiteral("Glyph:"), this), "lblSingleValue"), 1, 0, 1, 2);
    const char *const names[] = {"seSingleXAdvance", "seSingleYAdvance", "seSingleXPlacement", "seSingleYPlacement"};
    // The index f ties together names, captions, kFormatBits and fEdits, so their orders must
    // agree: f = 2 is seSingleXPlacement, format bit 1, in grid row 4 because two rows are already
    // taken.
    for (int f = 0; f < 4; ++f) {
        QSpinBox *edit = Named(new TValueSpinBox(this), names[f]);
        auto *label = new QLabel(QString::fromLatin1(kValueFieldCaptions[f]), this);
        label->setBuddy(edit);
        grid->addWidget(label, f + 2, 0);
        grid->addWidget(edit, f + 2, 1);
        connect(edit, &QSpinBox::valueChanged, this, [this] { ApplyKerningSingleValues(); });
        fEdits[size_t(f)] = edit;
    }
    layout->addLayout(grid);

    layout->addLayout(ResetClearButtons(*this, fDesigner, btnSingleReset, "btnSingleReset", btnSingleClear,
                                        "btnSingleClear", [this] { State().ResetValues(); },
                                        [this] { State().ClearValues(); }));
    cbSingleHideUnused =
        Named(new QCheckBox(QStringLiteral("Disable Unused Settings"), this), "cbSingleHideUnused");
    cbSingleHideUnused->setChecked(true);
    // The setting lives in the check box alone and ShowValues reads it there; the click just has
    // the state ask for a refresh.
    connect(cbSingleHideUnused, &QCheckBox::clicked, this,
            [this] { RunPageEdit(fDesigner, [this] { State().ForceHideSettingsFlag(); }); });
    layout->addWidget(cbSingleHideUnused);
}

TSinglePage::~TSinglePage() = default;

// The cast is unchecked, so the designer must keep a TActiveGPOSSingleData under epSingle.
TActiveGPOSSingleData &TSinglePage::State() const
{
    return static_cast<TActiveGPOSSingleData &>(fDesigner.EditingState(epSingle));
}

// Lists the entries that pass the filter and marks the state's current one. The signals are
// blocked because clear and setCurrentRow would otherwise report row changes and switch the state
// to another entry.
void TSinglePage::RebuildSingleList()
{
    const QSignalBlocker blocker(lbKerningSingle);
    lbKerningSingle->clear();
    TGPOSSingleLookupSub *sub = State().SubTable();
    if (!sub)
        return;
    // A filter that names no glyph lists every entry.
    TGlyphContainer *glyph = GlyphOfFilter(fDesigner.FontContainer(), edFilterSingle->text().trimmed());
    const int glyphIndex = glyph ? glyph->GetGlyphIndex() : -1;
    // Stays -1 when the filter hides the current entry; the list then has no current row and
    // PaintGlyphs draws nothing.
    int current = -1;
    for (const auto &single : sub->Items()) {
        // With a filter glyph set, an entry without a class is left out too.
        if (glyph && !(single->GlyphClass() && single->GlyphClass()->Glyphs().contains(glyphIndex)))
            continue;
        // The row is counted among the listed entries, not the subtable's: if A is filtered out
        // and C is current in A, B, C, then C gets row 1.
        if (AddEntryRow(*lbKerningSingle, single.get(), State().Single()))
            current = lbKerningSingle->count() - 1;
    }
    lbKerningSingle->setCurrentRow(current);
}

// The list is rebuilt first because the helper works on the rows the new filter leaves. SetSingle
// is called explicitly since the rebuild blocks the list's own signal.
void TSinglePage::FilterChanged()
{
    RunPageEdit(fDesigner, [this] {
        RebuildSingleList();
        SelectFirstWhenCurrentHidden<TGPOSSingle>(*lbKerningSingle, [this](TGPOSSingle *aSingle) {
            State().SetSingle(aSingle);
            State().ForceRepaint();
        });
    });
}

// Starts on the first glyph; when sdcGlyph is set as well, SelectGlyph runs afterwards in Refresh
// and moves to the state's glyph.
void TSinglePage::RefillGlyphCombo()
{
    FillGlyphCombo(*cmbSingle, fDesigner.FontContainer(), State().GlyphClass());
    if (cmbSingle->count() > 0)
        cmbSingle->setCurrentIndex(0);
}

void TSinglePage::SelectGlyph()
{
    SelectComboGlyph(*cmbSingle, State().Glyph());
}

// The combo must be refilled before SelectGlyph looks for a glyph in it.
void TSinglePage::Refresh()
{
    TActiveGPOSSingleData &state = State();
    const quint32 changes = state.RequiredAdditionalUpdatesUI();
    if (changes & sdcRebuildSingleListBox)
        RebuildSingleList();
    if (changes & sdcRebuildSingleCombo)
        RefillGlyphCombo();
    if (changes & sdcGlyph)
        SelectGlyph();
    if (state.RequiredUpdatesUI() & cdcRepaintEditArea || changes & (sdcHideSettings | sdcGlyph | sdcValue)) {
        ShowValues();
        lbKerningSingle->viewport()->update();
        fDesigner.VisualArea().PaintBox()->update();
    }
    // Set on every call, whatever the flags. Adding needs just a subtable, while the other
    // controls need a current entry; the value boxes are left to ShowValues.
    const bool hasSingle = state.Single() != nullptr;
    for (QWidget *control : {static_cast<QWidget *>(cmbSingle), static_cast<QWidget *>(btnSingleReset),
                             static_cast<QWidget *>(btnSingleClear), static_cast<QWidget *>(cbSingleHideUnused)})
        control->setEnabled(hasSingle);
    acSingleAdd->setEnabled(state.SubTable() != nullptr);
    acSingleDelete->setEnabled(hasSingle);
}

void TSinglePage::ShowValues()
{
    TActiveGPOSSingleData &state = State();
    const TOTGPOSValue *value = state.Value();
    if (!state.Single() || !value) {
        ClearValueEdits(fEdits);
        return;
    }
    ShowValueFields(fEdits, *value);
    // 15 is 1 + 2 + 4 + 8, all four fields. Away from a master the mask is 0, so the values are
    // shown but can't be edited.
    int mask = 15;
    if (!state.IsMaster()) {
        mask = 0;
    } else if (cbSingleHideUnused->isChecked()) {
        // Device and variation entries are no fields of their own here.
        const int used = state.SubTable() ? state.SubTable()->GetValueFormats() & 15 : 0;
        // A subtable that uses no field yet keeps all four enabled; otherwise nobody could enter
        // its first value.
        if (used != 0)
            mask = used;
    }
    // With a mask of 5, XAdvance (4) and XPlacement (1) are enabled and both Y fields are
    // disabled.
    for (int f = 0; f < 4; ++f)
        fEdits[size_t(f)]->setEnabled(mask & kFormatBits[f]);
}

// A spin box also emits valueChanged when code sets it. Without this guard a refresh could send a
// mix of new and old fields back to the state.
void TSinglePage::ApplyKerningSingleValues()
{
    if (fDesigner.IsUpdating() || fDesigner.IsRefreshingView())
        return;
    RunPageEdit(fDesigner, [this] {
        State().SetValueCoord(fEdits[vfXAdvance]->value(), fEdits[vfYAdvance]->value(),
                              fEdits[vfXPlacement]->value(), fEdits[vfYPlacement]->value());
    });
}

// The dialog runs before the edit bracket opens, so cancelling it or picking nothing usable leaves
// the state untouched.
void TSinglePage::AddSingle()
{
    TActiveGPOSSingleData &state = State();
    TGPOSSingleLookupSub *sub = state.SubTable();
    if (!sub)
        return;
    TOpenTypeFeatureSet &set = fDesigner.FeatureSet();
    TFontContainer &font = fDesigner.FontContainer();
    auto picker = MakeForm<TKerningNewSingleForm>(this, font, set, fDesigner.Settings(), fDesigner.DocumentUI());
    picker->fSubSingle = sub;
    picker->SetGlyphType(fgtBase);
    picker->Initialize(knsfSingleEntry, false, false);
    picker->SetSelected(state.GlyphClass());
    if (picker->exec() != QDialog::Accepted)
        return;
    picker->Finalize();
    const TKernListBoxItem *item = picker->GetSelected();
    if (!item)
        return;
    TGlyphClass *glyphClass = ClassOfPicked(set, item);
    if (!glyphClass)
        return;
    auto single = std::make_unique<TGPOSSingle>(&set, glyphClass);
    single->Layers().SetEmpty();
    // The lambda holds the local pointer by reference and moves from it, so RunPageEdit has to
    // call it before returning.
    RunPageEdit(fDesigner, [this, &single] { State().AddSingle(std::move(single)); });
}

// The entry is checked here because the Delete key gets here without passing through
// acSingleDelete, enabled or not.
void TSinglePage::DeleteSingle()
{
    RunPageEdit(fDesigner, [this] {
        if (State().Single())
            State().DeleteSingle();
    });
}

// Watches the list alone, so Delete in the filter edit still erases text. Returning true keeps a
// handled key from the list.
bool TSinglePage::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched != lbKerningSingle || aEvent->type() != QEvent::KeyPress)
        return QWidget::eventFilter(aWatched, aEvent);
    switch (static_cast<QKeyEvent *>(aEvent)->key()) {
    case Qt::Key_Delete: DeleteSingle(); return true;
    case Qt::Key_Insert: AddSingle(); return true;
    default: return QWidget::eventFilter(aWatched, aEvent);
    }
}

QJsonObject TSinglePage::LogFields() const
{
    const TActiveGPOSSingleData &state = State();
    const TOTGPOSValue *value = state.Single() ? state.Value() : nullptr;
    QJsonArray values;
    QJsonArray enabled;
    // Placements come first here, unlike in fEdits, hence the named indexes. Without a value each
    // field logs 0, so both arrays keep four items.
    for (const int field : {vfXPlacement, vfYPlacement, vfXAdvance, vfYAdvance}) {
        enabled.append(fEdits[size_t(field)]->isEnabled());
        if (!value) {
            values.append(0);
            continue;
        }
        switch (field) {
        case vfXPlacement: values.append(value->XPlacement()); break;
        case vfYPlacement: values.append(value->YPlacement()); break;
        case vfXAdvance: values.append(value->XAdvance()); break;
        default: values.append(value->YAdvance()); break;
        }
    }
    return {{QStringLiteral("glyph"), state.Glyph() ? state.Glyph()->Name() : QString()},
            {QStringLiteral("value"), values},
            {QStringLiteral("enabled"), enabled}};
}

void TSinglePage::PaintGlyphs(QPainter &aPainter, const TDesignerVisualArea &aArea)
{
    TActiveGPOSSingleData &state = State();
    TGlyphLayerNew *layer = state.Layer();
    const TOTGPOSValue *value = state.Value();
    if (lbKerningSingle->currentRow() < 0 || !state.Single() || !layer || !value)
        return;
    const QSize size = PaintSize(aPainter);
    const int advance = int(std::nearbyint(layer->Metrics().AdvanceWidth()));
    const QColor background = QColor::fromRgba(fDesigner.GUISettings().fBackground);
    // The last marker shows the adjusted advance: a width of 600 with an XAdvance of -50 puts it
    // at 550.
    DrawAdvanceMarkers(aPainter, size, aArea.FontToCanvasX(0), aArea.FontToCanvasX(advance),
                       aArea.FontToCanvasX(advance + value->XAdvance()), advance, true, background);
    DrawGlyphLayerAt(aPainter, aArea, GlyphDrawOptions(fDesigner.FontContainer(), aArea), *layer,
                     DragStartOf(*value, false));
}

// Tests the outline where PaintGlyphs draws it. The enabled boxes decide what can be dragged, so a
// field locked by ShowValues starts no drag of its own.
TUserActionKerning TSinglePage::HitTest(QPoint aPosition, Qt::KeyboardModifiers aModifiers)
{
    TActiveGPOSSingleData &state = State();
    TGlyphLayerNew *layer = state.Layer();
    const TOTGPOSValue *value = state.Value();
    if (!state.IsMaster() || !layer || !value)
        return UA_KerningNone;
    if (!OutlineUnder(fDesigner.VisualArea(), *layer, DragStartOf(*value, false), aPosition))
        return UA_KerningNone;
    // Control asks for the placement, but if both placement boxes are disabled the test falls
    // through to the advance.
    if (aModifiers & Qt::ControlModifier &&
        (fEdits[vfXPlacement]->isEnabled() || fEdits[vfYPlacement]->isEnabled()))
        return UA_KerningMoveLeftPlacementStart;
    if (fEdits[vfXAdvance]->isEnabled())
        return UA_KerningMoveLeftAdvanceStart;
    return UA_KerningNone;
}

// Stores the advance or the placement, depending on the action, as the base for the Drag calls
// that follow.
void TSinglePage::BeginDrag(TUserActionKerning aAction)
{
    const TOTGPOSValue *value = State().Value();
    if (!value) {
        fDragStart = {};
        return;
    }
    fDragStart = DragStartOf(*value, IsAction(aAction, UA_KerningMoveLeftAdvanceStart));
}

// The delta is added to the stored start, not to the current value, so it must be the whole
// distance: from 20, deltas of 5 and then 12 give 25 and 32, not 37.
void TSinglePage::Drag(TUserActionKerning aAction, QPoint aDelta)
{
    TActiveGPOSSingleData &state = State();
    const TOTGPOSValue *value = state.Value();
    if (!value)
        return;
    if (IsAction(aAction, UA_KerningMoveLeftAdvanceStart)) {
        const int x = fDragStart.x() + aDelta.x();
        // Right to left the glyph's placement moves with its advance, so it
        // keeps its place before the glyph that follows.
        const int placement = state.RightToLeft() ? x : value->XPlacement();
        // Vertical movement is ignored. From a start of 20, a delta of -30 makes the advance -10,
        // and right to left the XPlacement becomes -10 too.
        state.SetValueCoord(x, value->YAdvance(), placement, value->YPlacement());
        return;
    }
    const QPoint placement = DraggedPlacement(fDragStart, aDelta, fEdits);
    state.SetValueCoord(value->XAdvance(), value->YAdvance(), placement.x(), placement.y());
}

} // namespace vt::otdesigner
