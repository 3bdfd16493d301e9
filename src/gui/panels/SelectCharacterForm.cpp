/*
 * Fills two linked lists, Unicode blocks above and the named characters of the selected block
 * below, and turns the chosen row into a code point. A change of the block selection refills the
 * lower list, so the code selects a block and lets the signal do the rest. Initialize and
 * SelectedCharacter have to be set before the form is shown, because the first show event fills
 * and preselects. Finalize then reads the choice back into SelectedCharacter.
 */
#include "gui/panels/SelectCharacterForm.h"

#include "framework/gui/HelpContext.h"

#include "document/FontContainer.h"
#include "framework/ValueFormat.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt {

namespace {

// Column 0 carries a number under this role, with a different meaning in each list: in lvBlocks
// the index into GlobalUnicodeBlocks, in lvCharacters the code point itself.
constexpr int kCodePointRole = Qt::UserRole;

QTreeWidget *ReportList(QWidget &aOwner, const char *aName, const QStringList &aColumns)
{
    auto *list = new QTreeWidget(&aOwner);
    list->setObjectName(QString::fromLatin1(aName));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The labels create the columns, so they come before the widths, which would have no column to
    // apply to.
    list->setHeaderLabels(aColumns);
    const int widths[] = {64, 64, 340};
    for (int i = 0; i < 3; ++i)
        list->setColumnWidth(i, widths[i]);
    return list;
}

// Selects the row and scrolls it near the middle of the list.
void SelectCentred(QTreeWidget &aList, QTreeWidgetItem *aItem)
{
    aList.setCurrentItem(aItem);
    aList.scrollToItem(aItem, QAbstractItemView::PositionAtCenter);
}

} // namespace

TAddCharacterToGlyphIndexMappingForm::TAddCharacterToGlyphIndexMappingForm(QWidget *aParent) : TKVBaseForm(aParent)
{
    setObjectName(QStringLiteral("AddCharacterToGlyphIndexMappingForm"));
    setWindowTitle(QStringLiteral("Select Character"));
    auto *layout = new QVBoxLayout(this);
    auto *blocksLabel = new QLabel(QStringLiteral("Unicode &Blocks"), this);
    lvBlocks = ReportList(*this, "lvBlocks", {QStringLiteral("Start"), QStringLiteral("Stop"), QStringLiteral("Name")});
    blocksLabel->setBuddy(lvBlocks);
    auto *charactersLabel = new QLabel(QStringLiteral("&Characters"), this);
    lvCharacters =
        ReportList(*this, "lvCharacters", {QStringLiteral("Value"), QStringLiteral("Glyph"), QStringLiteral("Name")});
    charactersLabel->setBuddy(lvCharacters);
    layout->addWidget(blocksLabel);
    layout->addWidget(lvBlocks, 1);
    layout->addWidget(charactersLabel);
    layout->addWidget(lvCharacters, 2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QPushButton *help = buttons->button(QDialogButtonBox::Help);
    help->setText(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("btnHelp"));
    ConnectHelpButton(*help, 323);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected before any block row exists, so the first selection made by FillBlocks already
    // fills the character list.
    connect(lvBlocks, &QTreeWidget::itemSelectionChanged, this, [this] { FillCharacters(); });
    connect(lvCharacters, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (lvCharacters->selectedItems().size() == 1)
            accept();
    });
    resize(560, 520);
}

// Keeps only the address, so the container must outlive the form's use of it. Character rows
// filled before this call are not refreshed by it.
void TAddCharacterToGlyphIndexMappingForm::Initialize(TFontContainer &aFontContainer)
{
    fFontContainer = &aFontContainer;
}

void TAddCharacterToGlyphIndexMappingForm::showEvent(QShowEvent *aEvent)
{
    TKVBaseForm::showEvent(aEvent);
    // A later show keeps the rows and the user's selection, and so does not look at
    // SelectedCharacter again.
    if (lvBlocks->topLevelItemCount() > 0)
        return;
    FillBlocks();
    Preselect();
}

void TAddCharacterToGlyphIndexMappingForm::FillBlocks()
{
    QList<QTreeWidgetItem *> rows;
    // Row i stands for block i. Preselect relies on this when it pairs topLevelItem(i) with
    // Item(i), so the list must not be sorted or filtered.
    for (int i = 0; GlobalUnicodeBlocks && i < GlobalUnicodeBlocks->Count(); ++i) {
        const TUnicodeBlock &block = *GlobalUnicodeBlocks->Item(i);
        auto *row = new QTreeWidgetItem(
            {IntToDisplayStr(block.StartCode), IntToDisplayStr(block.EndCode), block.BlockName});
        row->setData(0, kCodePointRole, i);
        rows.append(row);
    }
    lvBlocks->addTopLevelItems(rows);
    if (!rows.isEmpty())
        lvBlocks->setCurrentItem(rows.first());
}

void TAddCharacterToGlyphIndexMappingForm::FillCharacters()
{
    lvCharacters->clear();
    const QList<QTreeWidgetItem *> selected = lvBlocks->selectedItems();
    if (selected.isEmpty() || !GlobalUnicodeBlocks || !GlobalUnicodeNames)
        return;
    const TUnicodeBlock &block = *GlobalUnicodeBlocks->Item(selected.first()->data(0, kCodePointRole).toInt());
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < GlobalUnicodeNames->Count(); ++i) {
        const TUnicodeMapping &mapping = *GlobalUnicodeNames->Item(i);
        if (!block.Contains(mapping.UnicodeValue))
            continue;
        // Glyph 0 is shown as "0"; only a negative result, also used when no font was given,
        // leaves the column blank.
        const int glyph = fFontContainer ? fFontContainer->GlyphIndexByCodepoint(mapping.UnicodeValue) : -1;
        auto *row = new QTreeWidgetItem({IntToDisplayStr(mapping.UnicodeValue),
                                         glyph >= 0 ? QString::number(glyph) : QString(), mapping.UnicodeName});
        row->setData(0, kCodePointRole, mapping.UnicodeValue);
        rows.append(row);
    }
    lvCharacters->addTopLevelItems(rows);
}

void TAddCharacterToGlyphIndexMappingForm::Preselect()
{
    if (SelectedCharacter < 0 || !GlobalUnicodeBlocks)
        return;
    QTreeWidgetItem *block = nullptr;
    // The loop runs to the end, so if several blocks contain the character the last one wins.
    for (int i = 0; i < lvBlocks->topLevelItemCount(); ++i)
        if (GlobalUnicodeBlocks->Item(i)->Contains(SelectedCharacter))
            block = lvBlocks->topLevelItem(i);
    if (!block) {
        // Drops the first block, which FillBlocks selected. The signal then empties the character
        // list, so Finalize gives -1 unless the user picks a row.
        lvBlocks->clearSelection();
        return;
    }
    // Selecting the block refills lvCharacters at once through the signal, so the loop below
    // already searches this block's rows. If the block was selected before, its rows are there
    // already.
    SelectCentred(*lvBlocks, block);
    for (int i = 0; i < lvCharacters->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *row = lvCharacters->topLevelItem(i); row->data(0, kCodePointRole).toInt() == SelectedCharacter) {
            SelectCentred(*lvCharacters, row);
            return;
        }
}

void TAddCharacterToGlyphIndexMappingForm::Finalize()
{
    const QList<QTreeWidgetItem *> selected = lvCharacters->selectedItems();
    SelectedCharacter = selected.isEmpty() ? -1 : selected.first()->data(0, kCodePointRole).toInt();
}

} // namespace vt
