/*
 * Shows figures calculated over the font's default master and the tables the font keeps as raw
 * bytes, and collects what the user wants done about them. Initialize fills both lists from the
 * font; after that, selecting a table row drives the Delete button and the hexadecimal view.
 * Deleting a table and double-clicking a property leave the font as it is: they record tags and a
 * glyph index, which the caller reads through Result(). Each table row carries its tag's bytes as
 * item data, and that links a row to its table in the font.
 */
#include "gui/dialogs/FontPropertiesForm.h"

#include "document/FontContainer.h"
#include "framework/ValueFormat.h"
#include "gui/dialogs/DialogButtons.h"
#include "gui/shell/gui.controlutils.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace vt::dialogs {

namespace {

constexpr int kHexViewBytes = 4096;
// Width of a full line before its characters: 4 offset digits, 2 group blanks and 32 digits for 16
// bytes make 38.
constexpr int kHexColumns = 38;
constexpr int kCalculatedFieldsHelpContext = 188;
constexpr int kUnsupportedTablesHelpContext = 190;

QString HexByte(quint8 aByte)
{
    return QStringLiteral("%1").arg(aByte, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Builds one line per 16 bytes, so the full 4096 bytes give 256 lines with the last offset 0FF0,
// which still fits the four offset digits. Empty data gives an empty string.
QString TableHexView(const QByteArray &aData)
{
    const int size = int(std::min<qsizetype>(aData.size(), kHexViewBytes));
    QStringList lines;
    for (int offset = 0; offset < size; offset += 16) {
        QString line = QStringLiteral("%1").arg(offset, 4, 16, QLatin1Char('0')).toUpper();
        QString characters;
        for (int i = 0; i < 16; ++i) {
            if (i % 8 == 0)
                line += QLatin1Char(' ');
            if (offset + i < size) {
                const auto byte = quint8(aData.at(offset + i));
                line += HexByte(byte);
                // Bytes from 128 up become the Unicode character of the same number, which is
                // Latin-1: E9 shows as é. Control bytes turn into blanks, so a line feed in the
                // data cannot break the line.
                characters += byte < 32 ? QChar(u' ') : QChar(char16_t(byte));
            } else {
                // A missing byte adds one blank here and not two; the padding below makes up the
                // rest. A last line of 3 bytes reaches 4 + 1 + 6 + 5 + 1 + 8 = 25 characters and
                // is filled to 38, so its characters line up with those above.
                line += QLatin1Char(' ');
                characters += QLatin1Char(' ');
            }
        }
        lines.append(line.leftJustified(kHexColumns, QLatin1Char(' ')) + QLatin1Char(' ') + characters);
    }
    return lines.join(QLatin1Char('\n'));
}

// Builds the widgets and connects them but reads nothing from the font; both lists stay empty
// until Initialize. The font is held by reference and has to outlive the dialog.
TFontPropertiesForm::TFontPropertiesForm(QWidget *aOwner, TFontContainer &aFont, const QString &aFileName)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), fFontContainer(aFont),
      fFileName(aFileName)
{
    setObjectName(QStringLiteral("FontPropertiesForm"));
    setWindowTitle(QStringLiteral("Font Information"));
    auto *layout = new QVBoxLayout(this);
    lblFilename = new QLabel(QStringLiteral("Filename:"), this);
    lblFilename->setObjectName(QStringLiteral("lblFilename"));
    layout->addWidget(lblFilename);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Both lists share these settings: no editing, and selection by whole rows, so a click in any
    // column picks the row.
    auto readOnlyList = [](QWidget *aParent, const char *aName, const QStringList &aHeaders) {
        auto *list = new QTreeWidget(aParent);
        list->setObjectName(QLatin1String(aName));
        list->setHeaderLabels(aHeaders);
        list->setRootIsDecorated(false);
        list->setUniformRowHeights(true);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        return list;
    };
    lvProperties = readOnlyList(PageControl1, "lvProperties",
                                {QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("Glyph Index")});
    lvProperties->header()->resizeSection(0, 200);
    PageControl1->addTab(lvProperties, QStringLiteral("Calculated Fields"));
    auto *tables = new QWidget(PageControl1);
    tables->setObjectName(QStringLiteral("tsUnsupportedTables"));
    auto *tablesLayout = new QVBoxLayout(tables);
    lvTablesUnsupported = readOnlyList(tables, "lvTablesUnsupported",
                                       {QStringLiteral("Tag"), QStringLiteral("Size"), QStringLiteral("Description")});
    tablesLayout->addWidget(lvTablesUnsupported, 1);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), tables);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    auto *deleteRow = new QHBoxLayout;
    deleteRow->addWidget(btnDelete);
    deleteRow->addStretch(1);
    tablesLayout->addLayout(deleteRow);
    MemoHex = new QPlainTextEdit(tables);
    MemoHex->setObjectName(QStringLiteral("MemoHex"));
    MemoHex->setReadOnly(true);
    MemoHex->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoHex->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoHex->setFont(QFont(QStringLiteral("Monospace")));
    tablesLayout->addWidget(MemoHex, 1);
    // "&Unsupported Tables" takes Alt+U to its page and the focus to its list.
    PageControl1->addTab(tables, QStringLiteral("&Unsupported Tables"));
    tables->setFocusProxy(lvTablesUnsupported);
    layout->addWidget(PageControl1, 1);
    const TDialogButtons row = AddDialogButtons(*this, *layout, kCalculatedFieldsHelpContext);
    btnOk = row.OK;
    // The dialog only informs and collects; Escape still closes it unchanged.
    row.Cancel->hide();
    KeepDefaultButton(*this, *btnOk);
    connect(lvProperties, &QTreeWidget::itemDoubleClicked, this, &TFontPropertiesForm::PropertyDoubleClicked);
    connect(lvTablesUnsupported, &QTreeWidget::itemSelectionChanged, this, &TFontPropertiesForm::TableSelected);
    lvTablesUnsupported->installEventFilter(this);
    connect(btnDelete, &QPushButton::clicked, this, &TFontPropertiesForm::DeleteTable);
    // Page 1 is the tables page. The Help button's context follows the page, starting from the one
    // given when the buttons were made, since page 0 is shown first.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this, help = row.Help](int aPage) {
        help->setProperty("helpContext", aPage == 1 ? kUnsupportedTablesHelpContext : kCalculatedFieldsHelpContext);
        if (aPage == 1)
            lvTablesUnsupported->setFocus();
    });
    resize(560, 520);
}

// Call this before showing the dialog. It forgets an earlier glyph choice and fills both lists
// anew.
void TFontPropertiesForm::Initialize()
{
    PageControl1->setCurrentIndex(0);
    fSelectGlyphIndex = -1;
    // The path is shortened to the dialog's present width less 16 pixels, 544 at the constructor's
    // width of 560. Later resizing does not compute it again.
    lblFilename->setText(
        shell::ShortenPathToWidth(lblFilename->fontMetrics(), width() - 16, fFileName));
    FillProperties();
    FillTables();
}

// Without a default master there is nothing to calculate, and the list stays empty.
void TFontPropertiesForm::FillProperties()
{
    lvProperties->clear();
    const TFontMaster *master = fFontContainer.FontMasters().DefaultMaster();
    if (!master)
        return;
    const TCalculatedProperties p = fFontContainer.CalcCalculatedProperties(*master);
    // The box keeps the font's y up: its top is the smallest y.
    const TBoundingBoxInfo &box = p.BoundingBoxInfo;
    // Glyph is the index of the glyph that sets the value, or -1 where no single glyph does, as
    // for totals and averages.
    struct TRow {
        const char *Name;
        QString Value;
        int Glyph;
    };
    // The edges of the box are floating-point values and are shown rounded to whole units: 712.6
    // appears as 713.
    const auto number = [](double aValue) { return QString::number(qRound(aValue)); };
    const TRow rows[] = {
        {"Number of Glyphs", QString::number(fFontContainer.GlyphCount()), -1},
        {"Total Number of Points", QString::number(p.TotalPoints), -1},
        {"Max. Points", QString::number(p.MaxPoints), p.MaxPointsIndex},
        {"Max. Contours", QString::number(p.MaxContours), p.MaxContoursIndex},
        {"Max. Composite Points", QString::number(p.MaxCompositePoints), p.MaxCompositePointsIndex},
        {"Max. Composite Contours", QString::number(p.MaxCompositeContours), p.MaxCompositeContoursIndex},
        {"Max. Component Elements", QString::number(p.MaxComponentElements), p.MaxComponentElementsIndex},
        {"Max. Component Depth", QString::number(p.MaxComponentDepth), p.MaxComponentDepthIndex},
        {"X Minimum", number(box.BoundingBox.Left), box.xMinIndex},
        {"Y Minimum", number(box.BoundingBox.Top), box.yMinIndex},
        {"X Maximum", number(box.BoundingBox.Right), box.xMaxIndex},
        {"Y Maximum", number(box.BoundingBox.Bottom), box.yMaxIndex},
        {"Average Character Width", QString::number(p.AvgCharWidth), -1},
        {"Max. Advance Width", QString::number(p.AdvanceWidthMax), p.AdvanceWidthMaxIndex},
        {"Min. Left Side Bearing", QString::number(p.MinLeftSideBearing), p.MinLeftSideBearingIndex},
        {"Min. Right Side Bearing", QString::number(p.MinRightSideBearing), p.MinRightSideBearingIndex},
        {"Max. Hor. Extent", QString::number(p.MaxXExtent), p.MaxXExtentIndex},
        {"First Character", IntToDisplayStr(p.FirstCharacter), p.FirstCharacterIndex},
        {"Last Character", IntToDisplayStr(p.LastCharacter), p.LastCharacterIndex},
    };
    QList<QTreeWidgetItem *> items;
    for (const TRow &row : rows) {
        // A negative index leaves the third column empty. PropertyDoubleClicked reads that column
        // back as a number, so its text has to stay a plain decimal index.
        auto *item = new QTreeWidgetItem(
            {QLatin1String(row.Name), row.Value, row.Glyph >= 0 ? QString::number(row.Glyph) : QString()});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    lvProperties->addTopLevelItems(items);
}

// Lists the tables as the font holds them now. Deletions recorded in the dialog take effect on the
// rows alone, so filling again would bring those rows back.
void TFontPropertiesForm::FillTables()
{
    lvTablesUnsupported->clear();
    for (const TKeptTable &table : fFontContainer.UnknownTables()) {
        auto *item = new QTreeWidgetItem({TagToString(table.fTag), QString::number(table.fData.size()),
                                          TableDescriptionOfTag(table.fTag)});
        // The tag's raw bytes go with the row, so TableSelected and DeleteTable can rebuild the
        // tag without parsing the text shown in the first column.
        item->setData(0, Qt::UserRole, table.fTag.Bytes());
        lvTablesUnsupported->addTopLevelItem(item);
    }
    btnDelete->setEnabled(false);
    MemoHex->clear();
}

bool TFontPropertiesForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // The list takes the focus with its first row current but none selected;
    // Home or End on the row that is current already would select nothing,
    // so they select their row here whatever is current.
    if (aWatched == lvTablesUnsupported && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(aEvent)->key();
        const int count = lvTablesUnsupported->topLevelItemCount();
        if ((key == Qt::Key_Home || key == Qt::Key_End) && count > 0) {
            QTreeWidgetItem *row = lvTablesUnsupported->topLevelItem(key == Qt::Key_Home ? 0 : count - 1);
            lvTablesUnsupported->setCurrentItem(row);
            row->setSelected(true);
            // Reporting the key as handled keeps the list from acting on it a second time.
            return true;
        }
    }
    return TKVBaseForm::eventFilter(aWatched, aEvent);
}

// Brings the Delete button and the hexadecimal view in line with the selection. A row that is
// current but not selected counts as no choice: the button is disabled and the view emptied.
void TFontPropertiesForm::TableSelected()
{
    QTreeWidgetItem *item = lvTablesUnsupported->currentItem();
    const bool selected = item && item->isSelected();
    btnDelete->setEnabled(selected);
    QString text;
    // The table is looked up in the font by its tag each time, so the row holds no pointer into
    // the font's data. If the tag is not found, the view stays empty.
    if (selected)
        if (const TKeptTable *table = fFontContainer.UnknownTables().TableByTag(
                TTag::FromBytes(item->data(0, Qt::UserRole).toByteArray().constData(),
                                int(item->data(0, Qt::UserRole).toByteArray().size()))))
            text = TableHexView(table->fData);
    MemoHex->setPlainText(text);
    MemoHex->moveCursor(QTextCursor::Start);
}

// Records the tag and removes the row; the font still has the table afterwards. Cancelling the
// dialog therefore needs nothing undone.
void TFontPropertiesForm::DeleteTable()
{
    QTreeWidgetItem *item = lvTablesUnsupported->currentItem();
    if (!item || !item->isSelected())
        return;
    // Row and tag are taken before the item is deleted, because both are read from it.
    const int row = lvTablesUnsupported->indexOfTopLevelItem(item);
    const QByteArray tag = item->data(0, Qt::UserRole).toByteArray();
    fDeletedTableTags.append(TTag::FromBytes(tag.constData(), int(tag.size())));
    // Destroying a tree item also takes it out of its list, so the count below no longer includes
    // it.
    delete item;
    const int remaining = lvTablesUnsupported->topLevelItemCount();
    // The row that moves up into the gap becomes current, or the new last row when the last was
    // deleted. Of three rows, deleting row 0 gives min(0, 1) = 0 and deleting row 2 gives min(2,
    // 1) = 1, so pressing Delete repeatedly works through the list.
    if (remaining > 0)
        lvTablesUnsupported->setCurrentItem(lvTablesUnsupported->topLevelItem(std::min(row, remaining - 1)));
    // Called directly so that button and view are right whatever selection signals the removal
    // sent, also when no row is left.
    TableSelected();
}

// A double click on a row with a glyph acts as OK: it closes the dialog as accepted, so Result()
// also carries the tables deleted before it.
void TFontPropertiesForm::PropertyDoubleClicked(QTreeWidgetItem *aItem)
{
    if (!aItem)
        return;
    bool ok = false;
    // The empty third column of rows without a glyph fails to convert, which leaves the dialog
    // open.
    const int glyph = aItem->text(2).toInt(&ok);
    if (!ok || glyph < 0)
        return;
    fSelectGlyphIndex = glyph;
    accept();
}

} // namespace vt::dialogs
