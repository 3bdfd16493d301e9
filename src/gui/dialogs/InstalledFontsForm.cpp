/*
 * Shows the installed fonts in a sortable tree with a filter, an incremental search and a preview,
 * and hands back the selected ones. Initialize hooks the form to fFonts and starts its update;
 * each progress report and the final one lead to Refill, which rebuilds all rows from fFonts. The
 * selection outlives these rebuilds because it is kept in the Selected flag of the font items,
 * which selectionChanged writes and Refill reads. Finalize collects the selected items, and the
 * destructor detaches the callbacks, stops the update and stores the layout.
 */
#include "gui/dialogs/InstalledFontsForm.h"

#include "framework/Format.h"
#include "gui/dialogs/DialogButtons.h"
#include "gui/dialogs/ScreenDensityWatch.h"
#include "gui/overview/FontOverviewFrmPositionHelper.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/FontListTree.h"
#include "gui/shell/gui.scaling.h"
#include "sfnt/fonts/InstalledFontsUnitEx.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace vt::dialogs {

namespace {

const QString kInstalledFontsPositionKey = QStringLiteral("Open Installed Fonts");
// The tables below, the header labels and the stored column widths all follow this count and the
// same column order.
constexpr int kColumnCount = 6;
// What each column shows and sorts by.
constexpr int kColumnKinds[kColumnCount] = {shell::fckType,     shell::fckFamily,   shell::fckStyle,
                                            shell::fckFileName, shell::fckFileSize, shell::fckFolder};
constexpr int kColumnWidths[kColumnCount] = {28, 180, 100, 160, 70, 200};
// Designed at 96 pixels per inch.
constexpr int kMinimumWidth = 480;
constexpr int kMinimumHeight = 300;
constexpr int kRowHeight = 21;
constexpr int kPreviewRowHeight = 28;
constexpr int kIconSize = 16;

// Column 0 carries the address of the font item as an integer. The row does not own the item, so
// the pointer is good only as long as fFonts keeps it. No row gives null.
TFontItem *itemOf(const QTreeWidgetItem *aRow)
{
    return aRow ? reinterpret_cast<TFontItem *>(aRow->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

// A row that sorts by its column's kind.
class TFontRow : public QTreeWidgetItem {
public:
    // Column 0 has a picture and a tooltip but no text. The size is rounded up to whole kilobytes,
    // so 1025 bytes show as 2 KB.
    explicit TFontRow(TFontItem &aItem)
    {
        setData(0, Qt::UserRole, quintptr(&aItem));
        setIcon(0, shell::FontStateImage(shell::FontItemStateIcon(aItem)));
        for (int column = 1; column < kColumnCount; ++column)
            setText(column, column == 4 ? Format(QStringLiteral("%.0n KB"), {std::ceil(aItem.FileSize / 1024.0)})
                                        : shell::FontItemColumnText(aItem, kColumnKinds[column]));
        setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
        setToolTip(0, aItem.FontTypeToString());
    }
    // Called by the tree while it sorts. It compares the font items rather than the cell texts, as
    // the type column has no text. A row outside a tree compares by family, and the bound keeps a
    // sort column of -1 from indexing before the table.
    bool operator<(const QTreeWidgetItem &aOther) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 1;
        const int kind = kColumnKinds[qBound(0, column, kColumnCount - 1)];
        return shell::CompareFontItems(itemOf(this), itemOf(&aOther), kind) < 0;
    }
};

// The list's incremental search: the keys typed within the application's
// keyboard input interval are searched for together, as one text.
class TFontTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(const QString &)> OnSearch;

    // Replaces the tree's own search. The timer restarts with each key, so the interval runs from
    // the last key and not from the first: "a" and "r" in quick succession search for "ar", while
    // a "t" after a pause searches for "t" alone.
    void keyboardSearch(const QString &aSearch) override
    {
        if (!fTyping.isValid() || fTyping.elapsed() > QApplication::keyboardInputInterval())
            fTyped.clear();
        fTyped += aSearch;
        fTyping.start();
        if (OnSearch)
            OnSearch(fTyped);
    }

private:
    QString fTyped;
    QElapsedTimer fTyping;
};

} // namespace

TInstalledFontsForm::TInstalledFontsForm(QWidget *aOwner, TInstalledFonts &aFonts, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner), fFonts(aFonts), fSettings(aSettings)
{
    setObjectName(QStringLiteral("InstalledFontsForm"));
    setWindowTitle(QStringLiteral("Open Installed Fonts"));
    setSizeGripEnabled(true);
    resize(760, 520);
    // First, as the rows are sized by it.
    fDensity = new TScreenDensityWatch(*this, [this](int) {
        // The row heights are fixed when Refill creates the rows, so a new density needs a rebuild
        // and not just new icon sizes.
        applyDensity();
        Refill();
    });
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    fFilter = new QLineEdit(this);
    fFilter->setObjectName(QStringLiteral("edFilter"));
    fFilter->setPlaceholderText(QStringLiteral("Filter"));
    fFilter->setClearButtonEnabled(true);
    fShowPreview = new QToolButton(this);
    fShowPreview->setObjectName(QStringLiteral("sbShowPreview"));
    fShowPreview->setText(QStringLiteral("Font"));
    fShowPreview->setToolTip(QStringLiteral("Show the families in their own font"));
    fShowPreview->setCheckable(true);
    top->addWidget(fFilter, 1);
    top->addWidget(fShowPreview);
    layout->addLayout(top);

    fInfo = new QWidget(this);
    fInfo->setObjectName(QStringLiteral("pnlInfo"));
    auto *info = new QHBoxLayout(fInfo);
    info->setContentsMargins(0, 0, 0, 0);
    fInfoText = new QLabel(QStringLiteral("Updating the list of installed fonts..."), fInfo);
    fInfoText->setObjectName(QStringLiteral("lblInfo"));
    fInfoBar = new QProgressBar(fInfo);
    fInfoBar->setObjectName(QStringLiteral("pbInfo"));
    info->addWidget(fInfoText);
    info->addWidget(fInfoBar, 1);
    // Stays hidden until Initialize starts an update.
    fInfo->setVisible(false);
    layout->addWidget(fInfo);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    auto *tree = new TFontTree(splitter);
    tree->OnSearch = [this](const QString &aText) { SearchIncrementally(aText); };
    fTree = tree;
    fTree->setObjectName(QStringLiteral("vstFontsPro"));
    fTree->setColumnCount(kColumnCount);
    fTree->setHeaderLabels({QString(), QStringLiteral("Font Family Name"), QStringLiteral("Font Style"),
                            QStringLiteral("File Name"), QStringLiteral("Size"), QStringLiteral("Folder")});
    for (int column = 0; column < kColumnCount; ++column)
        fTree->setColumnWidth(column, kColumnWidths[column]);
    fTree->setRootIsDecorated(false);
    fTree->setUniformRowHeights(true);
    fTree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    fTree->setSortingEnabled(true);
    fTree->sortByColumn(1, Qt::AscendingOrder);
    fPreviewArea = new QWidget(splitter);
    fPreviewArea->setObjectName(QStringLiteral("pnlPreviewArea"));
    fPreviewArea->setMinimumHeight(60);
    fPreviewArea->setAutoFillBackground(true);
    fPreviewArea->setBackgroundRole(QPalette::Base);
    auto *preview = new QVBoxLayout(fPreviewArea);
    fPreview = new QLineEdit(fPreviewArea);
    fPreview->setObjectName(QStringLiteral("edPreview"));
    fPreview->setFrame(false);
    fFileName = new QLabel(fPreviewArea);
    fFileName->setObjectName(QStringLiteral("lblFilename"));
    preview->addWidget(fPreview, 1);
    preview->addWidget(fFileName);
    splitter->setStretchFactor(0, 1);
    layout->addWidget(splitter, 1);

    auto *bottom = new QHBoxLayout;
    fCount = new QLabel(this);
    fCount->setObjectName(QStringLiteral("lblCount"));
    bottom->addWidget(fCount, 1);
    const TDialogButtons buttons = AddDialogButtons(*this, *bottom, 183, QStringLiteral("OK"), QStringLiteral("Cancel"));
    KeepDefaultButton(*this, *buttons.OK);
    fOK = buttons.OK;
    layout->addLayout(bottom);

    connect(fFilter, &QLineEdit::textChanged, this, &TInstalledFontsForm::applyFilter);
    connect(fTree, &QTreeWidget::itemSelectionChanged, this, &TInstalledFontsForm::selectionChanged);
    connect(fTree, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (fSelectedFontItem)
            accept();
    });
    connect(fShowPreview, &QToolButton::toggled, this, [this] { Refill(); });

    // The stored widths count only if the window position could be restored too. The text must
    // have seven parts and start with the mark "1", as in "1,28,180,100,160,70,200"; in any other
    // form it is ignored and the widths set above remain.
    if (FontOverviewFrmPositionHelper::RestoreFormPosition(*this, kInstalledFontsPositionKey, false)) {
        const QStringList widths = fSettings.InstalledFontsColumns.split(u',');
        if (widths.size() == kColumnCount + 1 && widths.first() == QStringLiteral("1"))
            for (int column = 0; column < kColumnCount; ++column)
                fTree->setColumnWidth(column, widths[column + 1].toInt());
    }
    // A negative height leaves the splitter's own division. The splitter scales the two sizes to
    // the space it has, so they need not add up to it.
    if (fSettings.InstalledFontsPreviewHeight >= 0)
        splitter->setSizes({height(), int(fSettings.InstalledFontsPreviewHeight)});
    fPreview->setText(fSettings.InstalledFontsPreviewText);
    // A stored "on" fires toggled and with it Refill, so by this line the density watch, the
    // filter, the tree, the count and the preview must all exist.
    fShowPreview->setChecked(fSettings.InstalledFontsShowPreview);
    applyDensity();
}

// Run once at the end of the constructor and again at each change of density.
void TInstalledFontsForm::applyDensity()
{
    const int ppi = fDensity->PPI();
    setMinimumSize(gui::scaling::ScaleFrom96(kMinimumWidth, ppi), gui::scaling::ScaleFrom96(kMinimumHeight, ppi));
    const int icon = gui::scaling::ScaleFrom96(kIconSize, ppi);
    fTree->setIconSize(QSize(icon, icon));
}

// Looks from the top row down in the sorted column, whatever row is current, and takes the first
// visible match regardless of case. Without a match the selection stays as it was.
bool TInstalledFontsForm::SearchIncrementally(const QString &aText)
{
    const int column = qBound(0, fTree->sortColumn(), kColumnCount - 1);
    for (int row = 0; row < fTree->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = fTree->topLevelItem(row);
        const TFontItem *font = itemOf(item);
        if (item->isHidden() || !font)
            continue;
        // The type column shows a picture; its text is the type's caption.
        const QString text = column == 0 ? shell::FontItemColumnText(*font, kColumnKinds[0]) : item->text(column);
        if (text.startsWith(aText, Qt::CaseInsensitive)) {
            // The tree allows several selected rows; the search leaves just the one it found.
            fTree->clearSelection();
            fTree->setCurrentItem(item, column);
            item->setSelected(true);
            fTree->scrollToItem(item);
            return true;
        }
    }
    return false;
}

// The callbacks go first, so that no report can reach the form while it is being torn down. The
// layout is stored here and not in Finalize, so it is kept after Cancel as well.
TInstalledFontsForm::~TInstalledFontsForm()
{
    fFonts.SetOnProgress(nullptr);
    fFonts.SetOnUpdated(nullptr);
    fFonts.Stop();
    FontOverviewFrmPositionHelper::StoreFormPosition(*this, kInstalledFontsPositionKey, false);
    // The leading mark is what the constructor tests before it reads the widths.
    QStringList columns{QStringLiteral("1")};
    for (int column = 0; column < kColumnCount; ++column)
        columns << QString::number(fTree->columnWidth(column));
    fSettings.InstalledFontsColumns = columns.join(u',');
    fSettings.InstalledFontsShowPreview = fShowPreview->isChecked();
    fSettings.InstalledFontsPreviewText = fPreview->text();
    fSettings.InstalledFontsPreviewHeight = fPreviewArea->height();
}

// The callbacks are set before Update, so that no report is missed. The Refill at the end shows
// the fonts already known without waiting for the first report.
void TInstalledFontsForm::Initialize()
{
    fInfo->setVisible(true);
    fFonts.SetOnProgress([this](TInstalledFonts *) { scanProgress(); });
    fFonts.SetOnUpdated([this](TInstalledFonts *) { scanFinished(); });
    fFirstTime = true;
    fFonts.Update();
    Refill();
}

// Stops the update before the rows are read. The items come out in the order shown, and rows
// hidden by the filter are not among them, as applyFilter deselects them. The list holds pointers
// only; the items stay with fFonts.
void TInstalledFontsForm::Finalize()
{
    fFonts.Stop();
    fFontItems.clear();
    for (int row = 0; row < fTree->topLevelItemCount(); ++row)
        if (QTreeWidgetItem *item = fTree->topLevelItem(row); item->isSelected())
            fFontItems << itemOf(item);
}

// Brings the form into a settled state: it waits for the update to end, takes the progress line
// away at once instead of after its delay, and hides fonts whose file name starts with "cache".
// "Arial Narrow" is selected only if no row is selected yet.
void TInstalledFontsForm::PrepareScreenshot()
{
    // The collector reports its end through the event loop.
    while (fFonts.Updating()) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    fInfo->setVisible(false);
    QTreeWidgetItem *chosen = nullptr;
    bool anySelected = false;
    for (int row = 0; row < fTree->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = fTree->topLevelItem(row);
        const TFontItem *font = itemOf(item);
        if (QFileInfo(font->FileName).fileName().startsWith(QLatin1String("cache"), Qt::CaseInsensitive))
            item->setHidden(true);
        else if (!chosen && font->FontFamilyName == QLatin1String("Arial Narrow"))
            chosen = item;
        anySelected = anySelected || item->isSelected();
    }
    if (!anySelected && chosen) {
        chosen->setSelected(true);
        fTree->setCurrentItem(chosen);
    }
    fOK->setFocus();
}

void TInstalledFontsForm::scanProgress()
{
    // A maximum of 0 would turn the bar into a busy indicator, so it is at least 1 while no file
    // has been found.
    fInfoBar->setMaximum(qMax(1, fFonts.NumberOfFilesFound()));
    fInfoBar->setValue(fFonts.NumberOfFilesProcessed());
    Refill();
}

void TInstalledFontsForm::scanFinished()
{
    // Fills the bar whatever the last report said.
    fInfoBar->setMaximum(1);
    fInfoBar->setValue(1);
    fInfoText->setText(QStringLiteral("List of installed fonts updated."));
    // With fInfo as the context the timer is dropped if the form is closed within the 1.5 seconds;
    // otherwise the lambda would use a deleted form.
    QTimer::singleShot(1500, fInfo, [this] { fInfo->setVisible(false); });
    fUpdated = true;
    Refill();
}

void TInstalledFontsForm::Refill()
{
    // While this is set, selectionChanged neither writes the rows' state back to the items nor
    // recounts for each row that is selected below.
    fInUpdate = true;
    fTree->setUpdatesEnabled(false);
    // With sorting on, each added row would be sorted into place one by one. Switching it back on
    // after the loop sorts all rows once, by the column already chosen.
    fTree->setSortingEnabled(false);
    fTree->clear();
    const int rowHeight =
        gui::scaling::ScaleFrom96(fShowPreview->isChecked() ? kPreviewRowHeight : kRowHeight, fDensity->PPI());
    for (int i = 0; i < fFonts.Count(); ++i) {
        TFontItem &item = *fFonts.Items(i);
        auto *row = new TFontRow(item);
        // The tree uses uniform row heights, so every row gets the same hint; the larger one
        // leaves space for the bigger preview font.
        row->setSizeHint(1, QSize(0, rowHeight));
        if (fShowPreview->isChecked()) {
            QFont face(item.FontFamilyName.left(31));
            face.setPointSize(qMax(8, fTree->font().pointSize() + 3));
            face.setItalic(item.Italic);
            row->setFont(1, face);
        }
        fTree->addTopLevelItem(row);
        // Must follow addTopLevelItem, as a row outside a tree cannot be selected.
        row->setSelected(item.Selected);
    }
    fTree->setSortingEnabled(true);
    // The new rows all start visible, so the filter has to be applied again after each rebuild.
    applyFilter();
    fTree->setUpdatesEnabled(true);
    fInUpdate = false;
    // Only the first fill that yields rows makes the top row current, which also selects it; later
    // reports leave the user's choice alone. fInUpdate is already off, so the selection reaches
    // the item's flag.
    if (fFirstTime && fTree->topLevelItemCount() > 0) {
        fFirstTime = false;
        fTree->setCurrentItem(fTree->topLevelItem(0));
    }
    updateCount();
    // Called by hand because the signals during the rebuild were held back from the items, and the
    // preview must follow the new rows.
    selectionChanged();
}

// Matches the family name only, anywhere in it and regardless of case: "ria" keeps "Arial". An
// empty filter shows every row.
void TInstalledFontsForm::applyFilter()
{
    fFilterText = fFilter->text().trimmed().toUpper();
    for (int row = 0; row < fTree->topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = fTree->topLevelItem(row);
        TFontItem *font = itemOf(item);
        const bool visible = fFilterText.isEmpty() || (font && font->FontFamilyName.toUpper().contains(fFilterText));
        item->setHidden(!visible);
        if (!visible && item->isSelected()) {
            // A hidden row must not stay selected, or Finalize would return a font the user cannot
            // see. The item's flag is cleared directly because during Refill selectionChanged does
            // not do it.
            item->setSelected(false);
            if (font)
                font->Selected = false;
        }
    }
    updateCount();
}

// The total is that of fFonts and includes rows the filter hides. The second part appears only
// with a selection, as in "250 fonts    3 selected".
void TInstalledFontsForm::updateCount()
{
    int selected = 0;
    for (int row = 0; row < fTree->topLevelItemCount(); ++row)
        if (fTree->topLevelItem(row)->isSelected())
            ++selected;
    QString text = Format(QStringLiteral("%d fonts"), {fFonts.Count()});
    if (selected > 0)
        text += QStringLiteral("    ") + Format(QStringLiteral("%d selected"), {selected});
    fCount->setText(text);
}

void TInstalledFontsForm::selectionChanged()
{
    if (!fInUpdate) {
        for (int row = 0; row < fTree->topLevelItemCount(); ++row)
            if (TFontItem *font = itemOf(fTree->topLevelItem(row)))
                font->Selected = fTree->topLevelItem(row)->isSelected();
        updateCount();
    }
    // The preview follows the current row if it is selected, else the first selected row, else
    // nothing. The current row can be unselected, for instance after a Ctrl+click that takes it
    // out of the selection.
    QTreeWidgetItem *current = fTree->currentItem();
    if (!current || !current->isSelected()) {
        const QList<QTreeWidgetItem *> selected = fTree->selectedItems();
        current = selected.isEmpty() ? nullptr : selected.first();
    }
    fSelectedFontItem = itemOf(current);
    showPreview();
}

// Without a font the sample line is hidden and the file name cleared. A long path is shortened at
// its left end, so that the file's own name stays readable.
void TInstalledFontsForm::showPreview()
{
    fPreview->setVisible(fSelectedFontItem != nullptr);
    fFileName->setText(fSelectedFontItem
                           ? fFileName->fontMetrics().elidedText(fSelectedFontItem->FileName, Qt::ElideLeft,
                                                                 qMax(0, fFileName->width() - 16))
                           : QString());
    if (!fSelectedFontItem)
        return;
    QFont face(fSelectedFontItem->FontFamilyName.left(31));
    face.setPointSize(30);
    face.setItalic(fSelectedFontItem->Italic);
    fPreview->setFont(face);
}

} // namespace vt::dialogs
