/*
 * Edits the items of one simple GSUB subtable, each an input and an output list of glyph classes,
 * and draws the selected item as input, arrow and output. Changes go through Edit, which hands
 * them to RunPageEdit; Refresh reads the state's flags and updates the list, the combo, the texts
 * and the drawing. What is enabled, shown and drawn depends on the lookup kind: 14 takes several
 * inputs, 12 and 13 several outputs. The selected item and the shown glyphs live in the designer's
 * editing state, not in the page.
 */
#include "gui/otdesigner/pages/SimplePage.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "gui/otdesigner/OpenTypeDesignerForm.h"
#include "gui/otdesigner/pages/ActiveGSUBSimpleData.h"
#include "gui/otdesigner/pages/GlyphPainters.h"
#include "gui/otdesigner/pages/KernListBoxView.h"
#include "gui/otdesigner/pages/KerningNewPairForm.h"
#include "gui/otdesigner/pages/KerningNewSingleForm.h"
#include "gui/otdesigner/pages/PageControls.h"
#include "gui/otdesigner/pages/PageEntryList.h"
#include "gui/otdesigner/pages/PageGlyphDrawing.h"
#include "gui/otdesigner/pages/SubstitutionArrow.h"
#include "gui/otdesigner/pages/SubstitutionText.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayers.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/variations/FontMasters.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vt::otdesigner {

namespace {

// The owner becomes the action's parent and deletes it. With a null hint the tool tip is left
// unset, and Qt then shows the action's text instead.
QAction *NamedAction(QWidget *aOwner, const char *aText, const char *aName, const char *aHint)
{
    auto *action = new QAction(QString::fromLatin1(aText), aOwner);
    action->setObjectName(QString::fromLatin1(aName));
    if (aHint)
        action->setToolTip(QString::fromLatin1(aHint));
    return action;
}

// The display names of the first class or of every class, space separated.
QString ClassesText(const TGlyphClassReferenceList &aList, bool aAll)
{
    // With aAll false the loop stops after index 0, so a list of A, B, C gives "A", and with aAll
    // true "A B C". An empty list gives an empty string.
    QStringList names;
    for (int i = 0; i < aList.Count() && (aAll || i < 1); ++i)
        names.append(aList.Items(i)->DisplayName());
    return names.join(QLatin1Char(' '));
}

// An empty style sheet takes the red off again and lets the label follow the inherited colours.
void SetLabelColor(QLabel *aLabel, bool aRed)
{
    aLabel->setStyleSheet(aRed ? QStringLiteral("color: red") : QString());
}

} // namespace

// Creates and connects the widgets; their contents are filled in later by Refresh. The replace and
// add actions must exist before side() runs, since it passes them straight to setDefaultAction.
TSimplePage::TSimplePage(TOpenTypeDesignerForm &aDesigner, QWidget *aParent) : QWidget(aParent), fDesigner(aDesigner)
{
    setObjectName(QStringLiteral("pnlSimplePage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *tbSimple = Named(new QToolBar(this), "tbSimple");
    acSubSingleAdd = NamedAction(this, "Add...", "acSubSingleAdd", nullptr);
    acSubSingleDelete = NamedAction(this, "Delete", "acSubSingleDelete", nullptr);
    tbSimple->addAction(acSubSingleAdd);
    tbSimple->addAction(acSubSingleDelete);
    connect(acSubSingleAdd, &QAction::triggered, this, [this] { AddItem(); });
    connect(acSubSingleDelete, &QAction::triggered, this, [this] { DeleteItem(); });
    layout->addWidget(tbSimple);

    lbSubSingle = Named(new QListWidget(this), "lbSubSingle");
    TFontContainer &font = fDesigner.FontContainer();
    fPainter = new TListBoxGlyphPainterSubSingle(lbSubSingle, font.FontMasters().DefaultMaster(), &font);
    fPainter->SetShowHints(true);
    // The painter asks for a row's lists when it needs them and gets pointers into the item
    // itself, not copies. A row without an item reports aFound as false with null lists.
    fPainter->OnGetSubSingle = [this](TListBoxGlyphPainterSubSingle &, int aIndex, TGlyphClassReferenceList *&aInput,
                                      TGlyphClassReferenceList *&aOutput, bool &aRTL, bool &aFound) {
        TGSUBSimpleItem *item = EntryOfRow<TGSUBSimpleItem>(*lbSubSingle, aIndex);
        aFound = item != nullptr;
        aInput = item ? &item->Input() : nullptr;
        aOutput = item ? &item->Output() : nullptr;
        aRTL = State().RightToLeft();
    };
    lbSubSingle->installEventFilter(this);
    connect(lbSubSingle, &QListWidget::currentRowChanged, this, [this](int aRow) {
        TGSUBSimpleItem *item = EntryOfRow<TGSUBSimpleItem>(*lbSubSingle, aRow);
        // The comparison avoids an edit when the row already matches the state. Selecting a row
        // alters no item, so aHasChanged is false.
        if (item && item != State().SelectedItem())
            Edit([this, item] { State().SetSelectedItem(item); }, false);
    });
    layout->addWidget(lbSubSingle, 1);

    auto *grid = new QGridLayout;
    cbSubSingleOutput = Named(new QComboBox(this), "cbSubSingleOutput");
    lblSubOutput = Named(new QLabel(QStringLiteral("Output:"), this), "lblSubOutput");
    lblSubOutput->setBuddy(cbSubSingleOutput);
    // Qt emits activated only for a choice by the user, so setCurrentIndex in RefillOutputCombo
    // cannot start an edit.
    connect(cbSubSingleOutput, &QComboBox::activated, this, [this](int aIndex) { OutputComboChanged(aIndex); });
    cbSubSingleInput = Named(new QComboBox(this), "cbSubSingleInput");
    auto *lblSubInput = Named(new QLabel(QStringLiteral("Input:"), this), "lblSubInput");
    connect(cbSubSingleInput, &QComboBox::activated, this, [this](int aIndex) {
        auto *glyph = static_cast<TGlyphContainer *>(cbSubSingleInput->itemData(aIndex).value<void *>());
        Edit([this, glyph] { State().SetGlyphInput(glyph); });
    });
    // The input box is kept for the handlers but never shown.
    lblSubInput->hide();
    cbSubSingleInput->hide();
    grid->addWidget(lblSubOutput, 0, 0);
    grid->addWidget(cbSubSingleOutput, 0, 1, 1, 2);

    // Lays out one side in three grid rows below the combo in row 0: the edit, its buttons and its
    // hint. An aRow of 1 takes rows 3 to 5 and 2 takes rows 6 to 8. The reference parameters store
    // the new widgets in the page's fields.
    const auto side = [this, grid](int aRow, const char *aLabelName, const char *aEditName, const char *aHintName,
                                   QLabel *&aLabel, QLineEdit *&aEdit, QLabel *&aHint, QAction *aReplace,
                                   QAction *aAdd) {
        aEdit = Named(new QLineEdit(this), aEditName);
        aEdit->installEventFilter(this);
        aLabel = Named(new QLabel(aRow == 1 ? QStringLiteral("Input:") : QStringLiteral("Output:"), this), aLabelName);
        aLabel->setBuddy(aEdit);
        aHint = Named(new QLabel(this), aHintName);
        aHint->setWordWrap(true);
        aHint->hide();
        // The list panel is narrow: the edit takes the whole width and its
        // buttons go below it, so the names typed stay readable.
        grid->addWidget(aLabel, aRow * 3, 0);
        grid->addWidget(aEdit, aRow * 3, 1, 1, 2);
        for (QAction *action : {aReplace, aAdd}) {
            auto *button = new QToolButton(this);
            button->setDefaultAction(action);
            grid->addWidget(button, aRow * 3 + 1, action == aReplace ? 1 : 2);
        }
        grid->addWidget(aHint, aRow * 3 + 2, 1, 1, 2);
    };
    acSubSingleInputReplace = NamedAction(this, "Replace...", "acSubSingleInputReplace", "Replace input");
    acSubSingleInputAdd = NamedAction(this, "Add...", "acSubSingleInputAdd", "Add to input");
    acSubSingleOutputReplace = NamedAction(this, "Replace...", "acSubSingleOutputReplace", "Replace output");
    acSubSingleOutputAdd = NamedAction(this, "Add...", "acSubSingleOutputAdd", "Add to output");
    side(1, "lblSubInput2", "edSubInput", "lblSimpleHintInput", lblSubInput2, edSubInput, lblSimpleHintInput,
         acSubSingleInputReplace, acSubSingleInputAdd);
    side(2, "lblSubOutput2", "edSubOutput", "lblSimpleHintOutput", lblSubOutput2, edSubOutput, lblSimpleHintOutput,
         acSubSingleOutputReplace, acSubSingleOutputAdd);
    connect(acSubSingleInputReplace, &QAction::triggered, this, [this] { PickClass(true, true); });
    connect(acSubSingleInputAdd, &QAction::triggered, this, [this] { PickClass(true, false); });
    connect(acSubSingleOutputReplace, &QAction::triggered, this, [this] { PickClass(false, true); });
    connect(acSubSingleOutputAdd, &QAction::triggered, this, [this] { PickClass(false, false); });
    layout->addLayout(grid);
}

TSimplePage::~TSimplePage() = default;

// The cast is unchecked: the designer must hold a TActiveGSUBSimpleData under epSimple.
TActiveGSUBSimpleData &TSimplePage::State() const
{
    return static_cast<TActiveGSUBSimpleData &>(fDesigner.EditingState(epSimple));
}

void TSimplePage::Edit(const std::function<void()> &aChange, bool aHasChanged)
{
    RunPageEdit(fDesigner, aChange, aHasChanged);
}

// Rows follow the order of the subtable's items. A true result from AddEntryRow marks the row to
// make current; if there is none, current stays -1, which Qt takes as no current row.
void TSimplePage::RebuildList()
{
    // Clearing and filling the list would otherwise emit currentRowChanged and run the selection
    // handler, which could change the selected item in the middle of the rebuild.
    const QSignalBlocker blocker(lbSubSingle);
    lbSubSingle->clear();
    TAbstractGSUBSimpleLookupSub *sub = State().SubTable();
    if (!sub)
        return;
    int current = -1;
    for (const auto &item : sub->Items()) {
        if (AddEntryRow(*lbSubSingle, item.get(), State().SelectedItem()))
            current = lbSubSingle->count() - 1;
    }
    lbSubSingle->setCurrentRow(current);
}

// Fills the combo for kinds 11 and 13 and leaves it empty for the others, for which ShowTexts
// hides it.
void TSimplePage::RefillOutputCombo()
{
    TActiveGSUBSimpleData &state = State();
    cbSubSingleOutput->clear();
    TFontContainer &font = fDesigner.FontContainer();
    // An id outside the font is shown as its number, so the entry still appears in the combo;
    // OutputComboChanged does nothing when such a row is chosen.
    const auto name = [&font](int aGlyph) {
        return font.ValidGlyphId(aGlyph) ? font.Items(aGlyph)->Name() : QString::number(aGlyph);
    };
    const int kind = state.Kind();
    if (kind == 11) {
        // Each row carries a pointer to its entry in SingleSubsList, so the combo has to be
        // refilled when that list changes. No entry is skipped, which is why i also serves as the
        // combo index.
        const TFlatItemList &entries = state.SingleSubsList();
        for (int i = 0; i < entries.Count(); ++i) {
            const TFlatListItem *entry = entries.Items(i);
            cbSubSingleOutput->addItem(name(entry->Left) + QStringLiteral(" -> ") + name(entry->Right),
                                       QVariant::fromValue<void *>(const_cast<TFlatListItem *>(entry)));
            if (state.GlyphInput() && state.GlyphOutput() && entry->Left == state.GlyphInput()->GetGlyphIndex() &&
                entry->Right == state.GlyphOutput()->GetGlyphIndex())
                cbSubSingleOutput->setCurrentIndex(i);
        }
    } else if (kind == 13 && state.SelectedItem()) {
        // Ids the font lacks are skipped, so the current index comes from count() and not from a
        // loop counter: classes of 3 and 2 glyphs with one invalid id give 4 rows. A glyph found
        // in two classes gets two rows, and the later one becomes current.
        const TGlyphClassReferenceList &output = state.SelectedItem()->Output();
        for (int c = 0; c < output.Count(); ++c)
            for (const int glyph : output.Items(c)->Glyphs())
                if (font.ValidGlyphId(glyph)) {
                    cbSubSingleOutput->addItem(font.Items(glyph)->Name(), QVariant::fromValue<void *>(font.Items(glyph)));
                    if (font.Items(glyph) == state.GlyphOutput())
                        cbSubSingleOutput->setCurrentIndex(cbSubSingleOutput->count() - 1);
                }
    }
}

void TSimplePage::OutputComboChanged(int aIndex)
{
    // The data is read before the edit starts and captured by value, so a refill of the combo
    // during the edit cannot change it.
    const QVariant data = cbSubSingleOutput->itemData(aIndex);
    Edit([this, data] {
        TActiveGSUBSimpleData &state = State();
        TFontContainer &font = fDesigner.FontContainer();
        if (state.Kind() == 11) {
            // A row of kind 11 stands for a whole pair, so both glyphs are set together; setting
            // just the output could leave a pair that the list does not hold.
            const auto *entry = static_cast<const TFlatListItem *>(data.value<void *>());
            if (!entry || !font.ValidGlyphId(entry->Left) || !font.ValidGlyphId(entry->Right))
                return;
            state.SetGlyphInput(font.Items(entry->Left));
            state.SetGlyphOutput(font.Items(entry->Right));
        } else {
            state.SetGlyphOutput(static_cast<TGlyphContainer *>(data.value<void *>()));
        }
    });
}

void TSimplePage::Refresh()
{
    TActiveGSUBSimpleData &state = State();
    const quint32 changes = state.RequiredAdditionalUpdatesUI();
    // The subtable may have changed since the last refresh, so the painter gets the current kind
    // before the list is repainted or rebuilt.
    fPainter->fLookupType = state.Kind();
    if (changes & dcRepaintListBox)
        lbSubSingle->viewport()->update();
    if (changes & dcRebuildListBox)
        RebuildList();
    if (changes & dcRebuildPairCombos)
        RefillOutputCombo();
    // A request to repaint the edit area or a change of either glyph leads here. ShowTexts reads
    // the flags again and rewrites just the text of a flagged side.
    if (state.RequiredUpdatesUI() & cdcRepaintEditArea || changes & (dcGlyphInput | dcGlyphOutput)) {
        ShowTexts();
        lbSubSingle->viewport()->update();
        fDesigner.VisualArea().PaintBox()->update();
    }
    const bool hasItem = state.SelectedItem() != nullptr;
    cbSubSingleInput->setEnabled(hasItem);
    cbSubSingleOutput->setEnabled(hasItem);
    acSubSingleAdd->setEnabled(state.SubTable() != nullptr);
    acSubSingleDelete->setEnabled(hasItem);
}

void TSimplePage::ShowTexts()
{
    TActiveGSUBSimpleData &state = State();
    const quint32 changes = state.RequiredAdditionalUpdatesUI();
    const TGSUBSimpleItem *item = state.SelectedItem();
    SetLabelColor(lblSubInput2, false);
    SetLabelColor(lblSubOutput2, false);
    edSubInput->setEnabled(item);
    edSubOutput->setEnabled(item);
    // Without an item there is nothing to apply, so the hints and the combo are hidden and the
    // four class actions disabled. The return also keeps the code below from using a null item.
    if (!item) {
        lblSimpleHintInput->hide();
        lblSimpleHintOutput->hide();
        for (QAction *action :
             {acSubSingleInputReplace, acSubSingleInputAdd, acSubSingleOutputReplace, acSubSingleOutputAdd})
            action->setEnabled(false);
        lblSubOutput->hide();
        cbSubSingleOutput->hide();
        return;
    }
    const int kind = state.Kind();
    // Each side offers either Replace or Add. Kind 14 gets Add on the input and Replace on the
    // output, 12 and 13 the reverse, and 11 Replace on both. The same two flags decide below
    // whether a text lists all classes or just the first.
    const bool ligature = kind == 14;
    const bool sequenceOut = kind == 12 || kind == 13;
    acSubSingleInputReplace->setEnabled(!ligature);
    acSubSingleInputAdd->setEnabled(ligature);
    acSubSingleOutputReplace->setEnabled(!sequenceOut);
    acSubSingleOutputAdd->setEnabled(sequenceOut);
    const bool outputBox = kind == 11 || kind == 13;
    lblSubOutput->setVisible(outputBox);
    cbSubSingleOutput->setVisible(outputBox);
    // The text is rewritten only when its side is flagged, so a plain repaint keeps what the user
    // is typing and the hint below it.
    if (changes & dcGlyphInput) {
        edSubInput->setText(ClassesText(item->Input(), ligature).trimmed());
        lblSimpleHintInput->hide();
    }
    if (changes & dcGlyphOutput) {
        edSubOutput->setText(ClassesText(item->Output(), sequenceOut));
        lblSimpleHintOutput->hide();
    }
}

// Turns the typed names into the classes of the selected item. The names are checked before Edit
// is called, so rejected text leaves the item unchanged and stays in the box for correction. A
// name that cannot be resolved turns the label red as well as showing a hint; an unsuitable last
// name shows just the hint.
void TSimplePage::ApplyText(bool aInput)
{
    TActiveGSUBSimpleData &state = State();
    TGSUBSimpleItem *item = state.SelectedItem();
    // Disabling the focused edit during a refresh makes Qt send FocusOut, which leads here; these
    // tests keep that from starting an edit inside another one.
    if (!item || fDesigner.IsUpdating() || fDesigner.IsRefreshingView())
        return;
    QLabel *label = aInput ? lblSubInput2 : lblSubOutput2;
    QLabel *hint = aInput ? lblSimpleHintInput : lblSimpleHintOutput;
    const QString text = (aInput ? edSubInput : edSubOutput)->text().trimmed();
    const int kind = state.Kind();
    // Kind 12 accepts an empty output, which clears the list and the shown glyph. The hint is set
    // after Edit because a refresh with dcGlyphOutput hides it in ShowTexts.
    if (!aInput && kind == 12 && text.isEmpty()) {
        Edit([&] {
            item->Output().Clear();
            state.SetGlyphOutput(nullptr);
            state.OutputChanged();
        });
        hint->setText(QStringLiteral("Avoid using multiple substitution for deletion."));
        hint->show();
        return;
    }
    TOpenTypeFeatureSet &set = fDesigner.FeatureSet();
    QList<TSubstitutionName> resolved;
    if (!ResolveSubstitutionNames(SplitSubstitutionNames(text), set.GlyphClasses(), fDesigner.FontContainer(),
                                  resolved)) {
        SetLabelColor(label, true);
        hint->setText(QStringLiteral("Incorrect glyph names and/or glyph classes"));
        hint->show();
        return;
    }
    // Just the last name is tested. Kind 12 needs a single glyph there on both sides and kind 14
    // on the output; a class may stand last for kinds 11 and 13 and in the input of 14.
    const bool lastMustBeSingle = kind == 12 || (!aInput && kind == 14);
    if (lastMustBeSingle && !resolved.last().IsSingleGlyph()) {
        hint->setText(aInput ? QStringLiteral("The input is not valid for this lookup. Click the Help button for more "
                                              "information.")
                             : QStringLiteral("The output is not valid for this lookup. Click the Help button for more "
                                              "information."));
        hint->show();
        return;
    }
    SetLabelColor(label, false);
    hint->hide();
    Edit([&] {
        TGlyphClassReferenceList &list = aInput ? item->Input() : item->Output();
        list.Clear();
        for (TGlyphClass *glyphClass : ForceSubstitutionClasses(resolved, set.GlyphClasses()))
            list.Add(glyphClass);
        // The last class supplies the glyph to show: after typing "A B" the list holds two
        // classes, and the primary glyph of the second becomes the state's input or output glyph.
        TGlyphContainer *last = state.PrimaryGlyph(list.Items(list.Count() - 1));
        if (aInput) {
            state.SetGlyphInput(last);
            state.InputChanged();
        } else {
            state.SetGlyphOutput(last);
            state.OutputChanged();
        }
    });
}

// Takes one glyph or class from a dialog into the chosen list. With C picked, a list of A, B
// becomes C when aReplace is true and A, B, C otherwise. Cancelling or picking nothing leaves the
// item as it was.
void TSimplePage::PickClass(bool aInput, bool aReplace)
{
    TActiveGSUBSimpleData &state = State();
    TGSUBSimpleItem *item = state.SelectedItem();
    if (!item)
        return;
    TOpenTypeFeatureSet &set = fDesigner.FeatureSet();
    TGlyphClassReferenceList &list = aInput ? item->Input() : item->Output();
    auto picker = MakeForm<TKerningNewSingleForm>(this, fDesigner.FontContainer(), set, fDesigner.Settings(),
                                                  fDesigner.DocumentUI());
    picker->Initialize(knsfItemSelect, false, false);
    // The dialog starts on the last class of the list. The empty case is separate because Count()
    // - 1 would then be -1.
    picker->SetSelected(list.IsEmpty() ? nullptr : list.Items(list.Count() - 1));
    if (picker->exec() != QDialog::Accepted)
        return;
    picker->Finalize();
    const TKernListBoxItem *selected = picker->GetSelected();
    if (!selected)
        return;
    // The lists hold classes only, so for a single glyph picked without a class ForceByGlyphId
    // supplies one.
    TGlyphClass *glyphClass = selected->GlyphClass()
                                  ? selected->GlyphClass()
                                  : set.GlyphClasses().ForceByGlyphId(selected->Glyph()->GetGlyphIndex());
    Edit([&] {
        if (aReplace)
            list.Clear();
        list.Add(glyphClass);
        if (aInput)
            state.InputChanged();
        else
            state.OutputChanged();
    });
}

// Builds the new item completely before the edit starts, so a cancelled dialog or a side without a
// class changes nothing. The item begins with one class on each side; longer sequences are made
// afterwards through the text boxes or PickClass.
void TSimplePage::AddItem()
{
    TActiveGSUBSimpleData &state = State();
    TAbstractGSUBSimpleLookupSub *sub = state.SubTable();
    if (!sub)
        return;
    TOpenTypeFeatureSet &set = fDesigner.FeatureSet();
    auto picker = MakeForm<TKerningNewPairForm>(this, fDesigner.FontContainer(), set, sub, fDesigner.Settings());
    picker->TextDirection = state.RightToLeft() ? tdRightToLeft : tdLeftToRight;
    picker->Initialize();
    if (picker->exec() != QDialog::Accepted)
        return;
    picker->Finalize();
    TGlyphClass *input = ClassOfPicked(set, picker->GetLeftSelected());
    TGlyphClass *output = ClassOfPicked(set, picker->GetRightSelected());
    if (!input || !output)
        return;
    auto item = std::make_unique<TGSUBSimpleItem>(&set);
    item->Input().Add(input);
    item->Output().Add(output);
    // std::function needs a copyable callable and a unique_ptr is not copyable, so the item is
    // captured by reference and moved inside. The change must therefore run once, and before
    // AddItem returns.
    Edit([this, &item] { State().AddItem(std::move(item)); });
}

// The Delete key calls this directly, even while the action is disabled, so the selection is
// tested here as well.
void TSimplePage::DeleteItem()
{
    Edit([this] {
        if (State().SelectedItem())
            State().DeleteSelectedItem();
    });
}

// Leaving a text box applies its text, and the event is still passed on so that the box can do its
// own focus handling. Delete and Insert on the list return true, which keeps the list from
// handling them too.
bool TSimplePage::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::FocusOut && (aWatched == edSubInput || aWatched == edSubOutput)) {
        ApplyText(aWatched == edSubInput);
        return QWidget::eventFilter(aWatched, aEvent);
    }
    if (aWatched != lbSubSingle || aEvent->type() != QEvent::KeyPress)
        return QWidget::eventFilter(aWatched, aEvent);
    switch (static_cast<QKeyEvent *>(aEvent)->key()) {
    case Qt::Key_Delete: DeleteItem(); return true;
    case Qt::Key_Insert: AddItem(); return true;
    default: return QWidget::eventFilter(aWatched, aEvent);
    }
}

// Returns the glyphs to draw for one side, in the order of its classes. Kind 11, and the output of
// 13, use the single glyph chosen in the state. Kind 14 takes each input class and kind 12 each
// output class; the remaining cases take the first class. A class without a primary glyph is left
// out, so the result can be empty.
QList<TGlyphContainer *> TSimplePage::Sequence(bool aInput) const
{
    const TActiveGSUBSimpleData &state = State();
    const TGSUBSimpleItem *item = state.SelectedItem();
    QList<TGlyphContainer *> glyphs;
    if (!item)
        return glyphs;
    const int kind = state.Kind();
    const auto primaries = [&](const TGlyphClassReferenceList &aList, bool aAll) {
        for (int i = 0; i < aList.Count() && (aAll || i < 1); ++i)
            if (TGlyphContainer *glyph = state.PrimaryGlyph(aList.Items(i)))
                glyphs.append(glyph);
    };
    if (kind == 11 || (kind == 13 && !aInput)) {
        if (TGlyphContainer *glyph = aInput ? state.GlyphInput() : state.GlyphOutput())
            glyphs.append(glyph);
    } else if (aInput) {
        primaries(item->Input(), kind == 14);
    } else {
        primaries(item->Output(), kind == 12);
    }
    return glyphs;
}

// Places both sequences first, then draws the advance markers, the arrow and finally the outlines,
// so that the outlines lie on top. Positions are in font units, with the output starting at 0,
// until aArea converts them.
void TSimplePage::PaintGlyphs(QPainter &aPainter, const TDesignerVisualArea &aArea)
{
    TActiveGSUBSimpleData &state = State();
    TFontContainer &font = fDesigner.FontContainer();
    const TBaseLayer *location = state.BaseLayerInstance().Layer();
    struct TPlaced {
        TGlyphContainer *fGlyph;
        std::unique_ptr<TLayerInstance> fLayer;
        int fAdvance;
    };
    // Each advance is rounded before it is added, so the total equals the steps taken when
    // drawing: 500.4 and 600.4 give 500 + 600 = 1100, not 1101. A glyph without a layer gets
    // advance 0. TPlaced owns the layer instance and keeps it alive until the outlines are drawn.
    const auto place = [&](const QList<TGlyphContainer *> &aGlyphs, int &aWidth) {
        std::vector<TPlaced> placed;
        aWidth = 0;
        for (TGlyphContainer *glyph : aGlyphs) {
            std::unique_ptr<TLayerInstance> layer =
                location ? glyph->Layers().InstanceNeededEx(*location) : nullptr;
            const int advance = layer && layer->Layer() ? int(std::nearbyint(layer->Layer()->Metrics().AdvanceWidth()))
                                                        : 0;
            aWidth += advance;
            placed.push_back({glyph, std::move(layer), advance});
        }
        return placed;
    };
    int widthIn = 0;
    int widthOut = 0;
    std::vector<TPlaced> input = place(Sequence(true), widthIn);
    std::vector<TPlaced> output = place(Sequence(false), widthOut);
    const int dpi = aArea.DotsPerInch();
    const int unitsPerEm = font.UnitsPerEm();
    // The gap and the shift scale with the resolution. At 1000 units per em, 96 dpi gives a gap of
    // 400 and a shift of -100, and 192 dpi gives 800 and -200.
    const int gap = int(std::round(std::round(unitsPerEm * 0.4) * dpi / 96.0));
    int shift = int(std::round(-std::round(unitsPerEm * 0.1) * dpi / 96.0));
    if (!output.empty() && output.front().fLayer && output.front().fLayer->Layer()) {
        // An output that begins left of its origin moves the input and the arrow further left:
        // with a shift of -100, a bearing of -150 makes it -150, while -50 leaves it alone.
        const int bearing = int(std::nearbyint(output.front().fLayer->Layer()->Metrics().HorizontalOffset()));
        if (bearing < 0)
            shift = std::min(shift, bearing);
    }
    const bool rightToLeft = state.RightToLeft();
    // Both sequences are drawn from left to right, so reversing them puts the first glyph
    // rightmost.
    if (rightToLeft) {
        std::reverse(input.begin(), input.end());
        std::reverse(output.begin(), output.end());
    }
    // Left to right, with gap 400, shift -100 and an input 600 wide, the input runs from -1100 to
    // -500 and the arrow base is at -500. Right to left, with an output 500 wide, the arrow base
    // is at 500 and the input starts at 900.
    const int inputStart = rightToLeft ? widthOut + gap : shift - gap - widthIn;
    const int outputStart = 0;
    const int arrowBase = rightToLeft ? widthOut : shift - gap;
    const QSize size = PaintSize(aPainter);
    const QColor background = QColor::fromRgba(fDesigner.GUISettings().fBackground);
    for (const auto &[sequence, start] : {std::pair{&input, inputStart}, std::pair{&output, outputStart}}) {
        int x = start;
        bool top = true;
        for (const TPlaced &glyph : *sequence) {
            // The top flag flips after each glyph, so neighbouring glyphs get their advance
            // markers in alternating positions.
            DrawAdvanceMarkers(aPainter, size, aArea.FontToCanvasX(x), aArea.FontToCanvasX(x + glyph.fAdvance),
                               aArea.FontToCanvasX(x + glyph.fAdvance), glyph.fAdvance, top, background);
            top = !top;
            x += glyph.fAdvance;
        }
    }
    // The arrow is computed in font units and converted point by point, so it follows the zoom and
    // scroll of the area like the glyphs.
    const QPolygonF arrow = SubstitutionArrow(arrowBase, unitsPerEm, dpi, !rightToLeft);
    QPolygon pixels;
    for (const QPointF &point : arrow)
        pixels << QPoint(aArea.FontToCanvasX(point.x()), aArea.FontToCanvasY(point.y()));
    aPainter.setPen(Qt::NoPen);
    aPainter.setBrush(QColor(Qt::darkBlue));
    aPainter.drawPolygon(pixels);
    const TOutlineDrawOptions options = GlyphDrawOptions(font, aArea);
    // Repeats the starts and advances of the marker loop, so each outline falls between its own
    // markers. A glyph without a layer draws nothing.
    for (const auto &[sequence, start] : {std::pair{&input, inputStart}, std::pair{&output, outputStart}}) {
        int x = start;
        for (const TPlaced &glyph : *sequence) {
            if (glyph.fLayer && glyph.fLayer->Layer())
                DrawGlyphLayerAt(aPainter, aArea, options, *glyph.fLayer->Layer(), QPoint(x, 0));
            x += glyph.fAdvance;
        }
    }
}

} // namespace vt::otdesigner
