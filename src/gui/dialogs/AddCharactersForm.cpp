/*
 * Drives the dialog that picks characters to add to a font. The grid model lays the Unicode blocks
 * end to end and converts between grid positions and code points, and the delegate paints each
 * cell from that code point and the display font. Clicks, searches and the navigation buttons end
 * in SetSelectedCharacter, which keeps the form, the model, the name and the preview in step.
 * Adding only appends text to the code-point field; accept later parses that text, checks it and
 * stores the list. Initialize must run after construction to fill the combo boxes and choose the
 * starting character.
 */
#include "gui/dialogs/AddCharactersForm.h"

#include "document/FontContainer.h"
#include "framework/Exception.h"
#include "framework/ValueFormat.h"
#include "framework/gui/Dialogs.h"
#include "framework/gui/utils.rtf.h"
#include "framework/localization/LanguageManager.h"
#include "gui/dialogs/DialogButtons.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"
#include "model/vocabulary/CharacterSelection.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QGlyphRun>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace vt::dialogs {

namespace {

const TSnippetRec SFinishedSearching{QStringLiteral("AddCharactersForm.FinishedSearching"),
                                     QStringLiteral("Veltrane has finished searching.")};
const TSnippetRec SAlreadyMapped{
    QStringLiteral("AddCharactersForm.AlreadyMapped"),
    QStringLiteral("Can't add this character because the font already contains a mapping to this character.")};
const TSnippetRec SNoCharacters{QStringLiteral("AddCharactersForm.NoCharacters"),
                                QStringLiteral("No characters selected. Double-click a character or select a "
                                               "character and press the Add button.")};
// The two numbers are filled in order: first the glyphs that would be added, then the glyphs the
// font has now. accept passes them that way round.
const TSnippetRec STooManyGlyphs{
    QStringLiteral("AddCharactersForm.TooManyGlyphs"),
    QStringLiteral("These characters would add %d glyphs to the font's %d, more than the 65535 a font can hold.")};

// The model's row count and the conversions between position and cell depend on this width, so
// they must all use the same constant.
constexpr int kColumns = 16;
// Sets both the number of row labels and the grid's minimum height, so that a label stands beside
// each visible row.
constexpr int kVisibleRows = 10;
constexpr int kMaxGlyphs = 65535;
// Mixes tall, deep and ordinary shapes; DrawCharacter takes their joint extent to find one
// baseline for the whole grid.
const QString SampleText = QStringLiteral("1!_{]bdpqXHQPDByYjWgq\\|~',./");

void Error(const QString &aText)
{
    MessageDlgLocalized(aText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

} // namespace

// All blocks end to end, sixteen positions a row.
class TCharacterGridModel : public QAbstractTableModel {
public:
    // Records where each block begins in the grid as a running sum of block sizes. This is a
    // snapshot: the block table has to be loaded before the form is built and must keep its sizes
    // afterwards. Without a table the total stays 0 and the grid has no rows.
    TCharacterGridModel()
    {
        qint64 position = 0;
        if (GlobalUnicodeBlocks)
            for (int i = 0; i < GlobalUnicodeBlocks->Count(); ++i) {
                fStarts.push_back(position);
                position += GlobalUnicodeBlocks->Item(i)->BlockSize();
            }
        fTotal = position;
    }

    int rowCount(const QModelIndex &aParent) const override
    {
        // Rounds up so that a partly filled last row still counts: 100 positions give (100 + 15) /
        // 16 = 7 rows, the last with 4 characters and 12 empty cells.
        return aParent.isValid() ? 0 : int((fTotal + kColumns - 1) / kColumns);
    }
    int columnCount(const QModelIndex &aParent) const override { return aParent.isValid() ? 0 : kColumns; }
    // The cells carry no data because the delegate works out the code point from the index and
    // draws everything itself.
    QVariant data(const QModelIndex &, int) const override { return {}; }

    // The code point at a grid position, -1 past the end.
    int CodepointAt(qint64 aPosition) const
    {
        // This range check also guards the table access below: a position under fTotal can exist
        // only if the block table was there at construction.
        if (aPosition < 0 || aPosition >= fTotal)
            return -1;
        // Finds the first block that starts after the position, then steps back one. With starts
        // 0, 128 and 256, position 130 finds index 2, so the block is 1 and the offset into it is
        // 130 - 128 = 2.
        const auto next = std::upper_bound(fStarts.begin(), fStarts.end(), aPosition);
        const int block = int(next - fStarts.begin()) - 1;
        return int(GlobalUnicodeBlocks->Item(block)->StartCode + (aPosition - fStarts[size_t(block)]));
    }
    int CodepointAt(const QModelIndex &aIndex) const
    {
        return CodepointAt(qint64(aIndex.row()) * kColumns + aIndex.column());
    }
    // The last block that holds the code point, -1 for none.
    static int BlockOf(int aCodepoint)
    {
        if (!GlobalUnicodeBlocks)
            return -1;
        // Searches from the end, so where blocks overlap the later one in the table wins.
        for (int i = GlobalUnicodeBlocks->Count() - 1; i >= 0; --i)
            if (GlobalUnicodeBlocks->Item(i)->Contains(aCodepoint))
                return i;
        return -1;
    }
    // The reverse of CodepointAt: the start of the block in the grid plus the offset inside the
    // block. Returns -1 when no block holds the code point, which GoToCodepoint reports as a
    // failure.
    qint64 PositionOf(int aCodepoint) const
    {
        const int block = BlockOf(aCodepoint);
        return block < 0 ? -1 : fStarts[size_t(block)] + aCodepoint - GlobalUnicodeBlocks->Item(block)->StartCode;
    }

    QRawFont DisplayFont;
    // Kept equal to the form's FSelectedCharacter by SetSelectedCharacter; the delegate compares
    // code points with it, and -1 marks no cell.
    int Selected = -1;
    const TFontContainer *Font = nullptr;

private:
    // Grid position of each block's first character, indexed by block number and ascending, as the
    // binary search in CodepointAt requires.
    std::vector<qint64> fStarts;
    qint64 fTotal = 0;
};

namespace {

// Draws one character by its glyph index in the display font, into the
// rectangle, with the text height the sample text gives.
void DrawCharacter(QPainter &aPainter, const QRectF &aRect, QRawFont aFont, int aCodepoint, const QColor &aColor)
{
    const char32_t character = char32_t(aCodepoint);
    if (!aFont.isValid() || !aFont.supportsCharacter(uint(aCodepoint)))
        return;
    // The font came in by value, so resizing it leaves the caller's font alone. A 36 pixel cell
    // gives 36 * 0.6 = 21.6, rounded to 22; the lower limit of 1 keeps the size valid in a very
    // flat rectangle.
    aFont.setPixelSize(std::max(1.0, std::round(aRect.height() * 0.6)));
    // Glyph index 0 is the font's missing-glyph shape, so such a character is left blank instead
    // of being drawn as a box.
    const QList<quint32> glyphs = aFont.glyphIndexesForString(QString::fromUcs4(&character, 1));
    if (glyphs.isEmpty() || glyphs.first() == 0)
        return;
    const QList<QPointF> advances = aFont.advancesForGlyphIndexes(glyphs);
    // Every character sits on the baseline that centres the sample text's
    // extent, so that the cells of a row line up.
    QRectF extent;
    for (quint32 glyph : aFont.glyphIndexesForString(SampleText))
        extent = extent.united(aFont.boundingRect(glyph));
    // The extent's top is negative, as it lies above the baseline. For a cell at 0 with height 36
    // and an extent from -17 with height 22, the baseline is 7 + 17 = 24, and the sample text
    // would fill 7 to 29.
    const qreal baseline = aRect.top() + (aRect.height() - extent.height()) / 2 - extent.top();
    QGlyphRun run;
    run.setRawFont(aFont);
    run.setGlyphIndexes({glyphs.first()});
    // Centres by advance width rather than by ink, so side bearings count; the baseline is the
    // shared one, not the glyph's own.
    run.setPositions({QPointF(aRect.left() + (aRect.width() - advances.value(0).x()) / 2, baseline)});
    aPainter.setPen(aColor);
    aPainter.drawGlyphRun(QPointF(0, 0), run);
}

// Paints the cells without calling the base class, so the view's own selection highlight does not
// appear; the colours come from the model's state alone.
class TCharacterCellDelegate : public QStyledItemDelegate {
public:
    TCharacterCellDelegate(TCharacterGridModel &aModel, QObject *aParent) : QStyledItemDelegate(aParent), fModel(aModel)
    {
    }

    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override
    {
        // Cells after the last character in the final row yield -1 and stay unpainted.
        const int codepoint = fModel.CodepointAt(aIndex);
        if (codepoint < 0)
            return;
        const bool selected = codepoint == fModel.Selected;
        const bool fontHas = fModel.Font && fModel.Font->GlyphIndexByCodepoint(codepoint) >= 0;
        const bool displayHas = fModel.DisplayFont.isValid() && fModel.DisplayFont.supportsCharacter(uint(codepoint));
        QColor background = Qt::white;
        // The selected state is tested first. A selected character is green if the font already
        // has it and navy if not; otherwise pale green marks one the font has, and a greyish tint
        // one that the display font cannot draw.
        if (selected)
            background = fontHas ? QColor(0, 128, 0) : QColor(0, 0, 128);
        else if (fontHas)
            background = QColor(220, 255, 220);
        else if (!displayHas)
            background = QColor(240, 245, 240);
        aPainter->fillRect(aOption.rect, background);
        DrawCharacter(*aPainter, aOption.rect, fModel.DisplayFont, codepoint, selected ? Qt::white : Qt::black);
    }

private:
    TCharacterGridModel &fModel;
};

} // namespace

void RegisterAddCharactersSnippets()
{
    // A message added at the top of the file has to join this list as well, or this function does
    // not register it.
    for (const TSnippetRec *snippet : {&SFinishedSearching, &SAlreadyMapped, &SNoCharacters, &STooManyGlyphs})
        RegisterSnippet(*snippet);
}

TAddCharactersForm::TAddCharactersForm(QWidget *aOwner, TFontContainer &aFont, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner), cbFonts(new QComboBox(this)), btnBold(new QToolButton(this)),
      btnItalic(new QToolButton(this)), cbUnicodeBlocks(new QComboBox(this)), btnSort(new QToolButton(this)),
      gbCharacters(new QGroupBox(this)), dgCharacters(new QTableView(this)),
      cbPartOfCharacterName(new QComboBox(this)), edIndex(new QLineEdit(this)), lblCharacterName(new QLabel(this)),
      btnAdd(new QPushButton(QStringLiteral("&Add"), this)), imgPreview(new QLabel(this)),
      edAddCharacters(new QLineEdit(this)), fFont(aFont), fSettings(aSettings),
      fModel(std::make_unique<TCharacterGridModel>())
{
    setObjectName(QStringLiteral("AddCharactersForm"));
    setWindowTitle(QStringLiteral("Insert Characters"));
    fModel->Font = &fFont;
    cbFonts->setObjectName(QStringLiteral("cbFonts"));
    cbUnicodeBlocks->setObjectName(QStringLiteral("cbUnicodeBlocks"));
    dgCharacters->setObjectName(QStringLiteral("dgCharacters"));
    cbPartOfCharacterName->setObjectName(QStringLiteral("cbPartOfCharacterName"));
    cbPartOfCharacterName->setEditable(true);
    edIndex->setObjectName(QStringLiteral("edIndex"));
    edAddCharacters->setObjectName(QStringLiteral("edAddCharacters"));
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    for (auto [button, caption] : {std::pair{btnBold, "Bold"}, std::pair{btnItalic, "Italic"}, std::pair{btnSort, "Sort"}}) {
        button->setText(QString::fromLatin1(caption));
        button->setCheckable(true);
    }
    // The model must be set before the selection model is connected further down, because setModel
    // gives the view a new selection model.
    dgCharacters->setModel(fModel.get());
    dgCharacters->setItemDelegate(new TCharacterCellDelegate(*fModel, dgCharacters));
    dgCharacters->horizontalHeader()->hide();
    dgCharacters->verticalHeader()->hide();
    dgCharacters->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    dgCharacters->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dgCharacters->verticalHeader()->setDefaultSectionSize(36);
    dgCharacters->setSelectionMode(QAbstractItemView::SingleSelection);
    dgCharacters->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Ten rows of 36 pixels plus 4 give 364, enough for the rows that the labels on the left
    // describe.
    dgCharacters->setMinimumHeight(36 * kVisibleRows + 4);
    dgCharacters->setContextMenuPolicy(Qt::CustomContextMenu);
    imgPreview->setFixedSize(96, 96);
    imgPreview->setFrameShape(QFrame::Box);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *display = new QGroupBox(QStringLiteral(" &Display Font "), this);
    auto *displayRow = new QHBoxLayout(display);
    displayRow->addWidget(cbFonts, 1);
    displayRow->addWidget(btnBold);
    displayRow->addWidget(btnItalic);
    top->addWidget(display, 1);
    auto *blocks = new QGroupBox(QStringLiteral(" &Unicode Block "), this);
    auto *blocksRow = new QHBoxLayout(blocks);
    blocksRow->addWidget(cbUnicodeBlocks, 1);
    blocksRow->addWidget(btnSort);
    top->addWidget(blocks, 1);
    layout->addLayout(top);

    auto *grid = new QGridLayout(gbCharacters);
    auto *labels = new QVBoxLayout;
    for (int i = 0; i < kVisibleRows; ++i) {
        lblRows[i] = new QLabel(gbCharacters);
        lblRows[i]->setObjectName(QStringLiteral("lblCodePageRange%1").arg(i + 1));
        labels->addWidget(lblRows[i], 1);
    }
    grid->addLayout(labels, 0, 0);
    grid->addWidget(dgCharacters, 0, 1);
    auto *navigation = new QHBoxLayout;
    const char *const arrows[] = {"<", ">"};
    for (int i = 0; i < 2; ++i) {
        btnPlane[i] = new QToolButton(gbCharacters);
        btnPlane[i]->setText(QStringLiteral("Plane %1").arg(QLatin1String(arrows[i])));
        btnBlock[i] = new QToolButton(gbCharacters);
        btnBlock[i]->setText(QStringLiteral("Block %1").arg(QLatin1String(arrows[i])));
    }
    for (QToolButton *button : {btnPlane[0], btnPlane[1], btnBlock[0], btnBlock[1]})
        navigation->addWidget(button);
    navigation->addStretch(1);
    grid->addLayout(navigation, 1, 1);
    layout->addWidget(gbCharacters, 1);

    auto *middle = new QHBoxLayout;
    auto *find = new QGroupBox(QStringLiteral(" &Find by Character (Name) "), this);
    auto *findRow = new QHBoxLayout(find);
    auto *findNext = new QPushButton(QStringLiteral("Find Next"), find);
    findRow->addWidget(cbPartOfCharacterName, 1);
    findRow->addWidget(findNext);
    middle->addWidget(find, 1);
    auto *go = new QGroupBox(QStringLiteral(" &Go to Code-point "), this);
    auto *goRow = new QHBoxLayout(go);
    auto *goButton = new QPushButton(QStringLiteral("Go"), go);
    goRow->addWidget(edIndex, 1);
    goRow->addWidget(goButton);
    middle->addWidget(go);
    // A group's letter goes to the field the group names. Left to itself the
    // group would pick the control it meets first after it in creation order,
    // the button beside the field.
    for (auto [group, field] : {std::pair<QGroupBox *, QWidget *>{display, cbFonts},
                                std::pair<QGroupBox *, QWidget *>{blocks, cbUnicodeBlocks},
                                std::pair<QGroupBox *, QWidget *>{find, cbPartOfCharacterName},
                                std::pair<QGroupBox *, QWidget *>{go, edIndex}}) {
        // eventFilter looks the group up here when its shortcut arrives and moves the focus to the
        // field stored with it.
        fGroupFields.insert(group, field);
        group->installEventFilter(this);
    }
    auto *selected = new QGroupBox(QStringLiteral(" Selected Character "), this);
    auto *selectedRow = new QHBoxLayout(selected);
    auto *nameColumn = new QVBoxLayout;
    // A long name wraps in the group rather than squeezing the fields beside it.
    lblCharacterName->setWordWrap(true);
    // With the Ignored policy the width of the text no longer counts in the layout, so a long name
    // cannot widen the window.
    lblCharacterName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    nameColumn->addWidget(lblCharacterName);
    nameColumn->addWidget(btnAdd);
    selectedRow->addLayout(nameColumn, 1);
    selectedRow->addWidget(imgPreview);
    middle->addWidget(selected, 1);
    layout->addLayout(middle);

    auto *list = new QGroupBox(
        QStringLiteral(" Add these characters and/or character ranges. For example: 8364, $FB50 - $FBFF, $FFFC "), this);
    auto *listRow = new QHBoxLayout(list);
    auto *listLabel = new QLabel(QStringLiteral("&Code-point(s)"), list);
    listLabel->setBuddy(edAddCharacters);
    listRow->addWidget(listLabel);
    listRow->addWidget(edAddCharacters, 1);
    layout->addWidget(list);
    const TDialogButtons buttons =
        AddDialogButtons(*this, *layout, 238, QStringLiteral("OK"), QStringLiteral("Cancel"));
    KeepDefaultButton(*this, *buttons.OK);
    // Tab reads the window as it is laid out; arrows move in the grid.
    dgCharacters->setTabKeyNavigation(false);
    QWidget *const order[] = {cbFonts, btnBold, btnItalic, cbUnicodeBlocks, btnSort,
                              dgCharacters, btnPlane[0], btnPlane[1], btnBlock[0], btnBlock[1],
                              cbPartOfCharacterName, findNext, edIndex, goButton, btnAdd, edAddCharacters,
                              buttons.OK, buttons.Cancel, buttons.Help};
    // Links each control to the one before it, so the array's order is the tab order and a new
    // control has to be inserted at its place there.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(760, 680);

    connect(cbFonts, &QComboBox::currentIndexChanged, this, [this] { ChooseDisplayFont(); });
    connect(btnBold, &QToolButton::toggled, this, [this] { ChooseDisplayFont(); });
    connect(btnItalic, &QToolButton::toggled, this, [this] { ChooseDisplayFont(); });
    // FillBlocks leaves the first entry chosen; the second call puts the combo box back on the
    // current block, now at another row.
    connect(btnSort, &QToolButton::toggled, this, [this] {
        FillBlocks();
        UpdateBlockDisplay();
    });
    // The activated signal comes only from the user's choice, so UpdateBlockDisplay can set the
    // combo box without causing a jump. The item data holds the block number, which differs from
    // the row when the list is sorted.
    connect(cbUnicodeBlocks, &QComboBox::activated, this, [this](int aIndex) {
        const int block = cbUnicodeBlocks->itemData(aIndex).toInt();
        if (GlobalUnicodeBlocks && block >= 0 && block < GlobalUnicodeBlocks->Count())
            GoToCodepoint(GlobalUnicodeBlocks->Item(block)->StartCode);
    });
    // Needed beside currentChanged below: after a failed search has cleared the selection, the
    // grid's current cell is unchanged, and a click on it would raise no currentChanged.
    connect(dgCharacters, &QTableView::clicked, this,
            [this](const QModelIndex &aIndex) { SetSelectedCharacter(fModel->CodepointAt(aIndex)); });
    // Covers moves with the arrow keys, which raise no click.
    connect(dgCharacters->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &aIndex) { SetSelectedCharacter(fModel->CodepointAt(aIndex)); });
    connect(dgCharacters, &QTableView::doubleClicked, this, [this](const QModelIndex &aIndex) {
        SetSelectedCharacter(fModel->CodepointAt(aIndex));
        CharacterDoubleClicked(QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier));
    });
    // The row labels depend on the first visible row, so they have to be refreshed on each scroll.
    connect(dgCharacters->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdateBlockDisplay(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { AddSelected(false); });
    connect(findNext, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(goButton, &QPushButton::clicked, this, [this] { GoToTyped(); });
    // eventFilter handles Return for these fields. The combo box and its inner line edit are both
    // watched, because either may be the object that receives the key.
    edIndex->installEventFilter(this);
    cbPartOfCharacterName->installEventFilter(this);
    cbPartOfCharacterName->lineEdit()->installEventFilter(this);
    connect(dgCharacters, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &aPoint) { ShowCharacterMenu(dgCharacters->viewport()->mapToGlobal(aPoint)); });
    imgPreview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(imgPreview, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &aPoint) { ShowCharacterMenu(imgPreview->mapToGlobal(aPoint)); });
    for (int i = 0; i < 2; ++i) {
        connect(btnBlock[i], &QToolButton::clicked, this, [this, i] {
            // If the current character is in no block, CurrentBlock is -1: the next button then
            // gives 0, the first block, and the previous one gives -2, which the range check
            // rejects.
            const int block = CurrentBlock() + (i == 0 ? -1 : 1);
            if (GlobalUnicodeBlocks && block >= 0 && block < GlobalUnicodeBlocks->Count())
                GoToCodepoint(GlobalUnicodeBlocks->Item(block)->StartCode);
        });
        connect(btnPlane[i], &QToolButton::clicked, this, [this, i] { GoToPlane(i == 0 ? -1 : 1); });
    }
}

// Planes are numbered by the first code point div 65535, which gives every
// block's first code point its plane.
void TAddCharactersForm::GoToPlane(int aDirection)
{
    const int block = CurrentBlock();
    if (block < 0)
        return;
    const int plane = GlobalUnicodeBlocks->Item(block)->StartCode / 65535;
    // Stays -1 until a plane is found in the wanted direction. Going back takes the highest lower
    // plane, going on the lowest higher one: with planes 0, 1, 2 and 14, plane 2 leads back to 1
    // and on to 14. If none is found, the second loop does not run.
    int target = -1;
    for (int k = 0; k < GlobalUnicodeBlocks->Count(); ++k) {
        const int other = GlobalUnicodeBlocks->Item(k)->StartCode / 65535;
        if (aDirection < 0 && other < plane && other > target)
            target = other;
        if (aDirection > 0 && other > plane && (target < 0 || other < target))
            target = other;
    }
    for (int k = 0; target >= 0 && k < GlobalUnicodeBlocks->Count(); ++k)
        if (GlobalUnicodeBlocks->Item(k)->StartCode / 65535 == target) {
            GoToCodepoint(GlobalUnicodeBlocks->Item(k)->StartCode);
            return;
        }
}

// Saves the font and the character however the dialog was closed, Cancel included. The combo box
// can still be read here, because the child widgets are deleted later, in the base class
// destructor.
TAddCharactersForm::~TAddCharactersForm()
{
    fSettings.AddCharactersSelectedFont = cbFonts->currentText();
    fSettings.AddCharactersSelectedCharacter = LastKnownCorrectSelectedCharacter;
}

// Fills the controls and picks the starting character: aCodepoint if it is above 0, otherwise the
// one saved in the settings. The blocks come first and the display font next, since the selection
// updates both the block display and the preview.
void TAddCharactersForm::Initialize(int aCodepoint)
{
    CurrentGlyphIndex = -1;
    FillBlocks();
    // Clearing and refilling the list would otherwise run ChooseDisplayFont for passing states; it
    // is called once below instead.
    cbFonts->blockSignals(true);
    cbFonts->clear();
    cbFonts->addItems(TheEnumFonts.Faces());
    // The match ignores case; a font that is no longer listed falls back to the first entry.
    const int saved = cbFonts->findText(fSettings.AddCharactersSelectedFont, Qt::MatchFixedString);
    cbFonts->setCurrentIndex(saved >= 0 ? saved : 0);
    cbFonts->blockSignals(false);
    ChooseDisplayFont();
    if (GlobalUnicodeBlocks && GlobalUnicodeBlocks->Count() > 0)
        SetSelectedCharacter(0);
    if (aCodepoint > 0)
        GoToCodepoint(aCodepoint);
    else if (fSettings.AddCharactersSelectedCharacter >= 0)
        GoToCodepoint(fSettings.AddCharactersSelectedCharacter);
    UpdateBlockDisplay();
    dgCharacters->setFocus();
}

void TAddCharactersForm::FillBlocks()
{
    cbUnicodeBlocks->clear();
    if (!GlobalUnicodeBlocks)
        return;
    QList<int> order;
    for (int i = 0; i < GlobalUnicodeBlocks->Count(); ++i)
        order << i;
    // The stable sort keeps blocks whose names differ only in case, or not at all, in table order.
    if (btnSort->isChecked())
        std::stable_sort(order.begin(), order.end(), [](int a, int b) {
            return GlobalUnicodeBlocks->Item(a)->BlockName.compare(GlobalUnicodeBlocks->Item(b)->BlockName,
                                                                   Qt::CaseInsensitive) < 0;
        });
    for (int block : order)
        cbUnicodeBlocks->addItem(GlobalUnicodeBlocks->Item(block)->BlockName, block);
    cbUnicodeBlocks->setCurrentIndex(0);
}

// Rebuilds the font used for drawing the grid and the preview. It has no effect on which
// characters count as present in the edited font. The size of 32 is only a starting value, as
// DrawCharacter sets its own.
void TAddCharactersForm::ChooseDisplayFont()
{
    QFont font(cbFonts->currentText());
    font.setBold(btnBold->isChecked());
    font.setItalic(btnItalic->isChecked());
    font.setPixelSize(32);
    fModel->DisplayFont = QRawFont::fromFont(font);
    dgCharacters->viewport()->update();
    UpdatePreview();
}

// The one place where the selection changes. A negative value means no selection: the name is
// cleared and Add disabled, but LastKnownCorrectSelectedCharacter is kept, so the block title and
// the navigation still have a place to work from.
void TAddCharactersForm::SetSelectedCharacter(int aCodepoint)
{
    FSelectedCharacter = aCodepoint;
    fModel->Selected = aCodepoint;
    if (aCodepoint < 0) {
        lblCharacterName->clear();
        btnAdd->setEnabled(false);
    } else {
        LastKnownCorrectSelectedCharacter = aCodepoint;
        CurrentGlyphIndex = fFont.GlyphIndexByCodepoint(aCodepoint);
        // Add is offered only for a character the font does not map yet.
        btnAdd->setEnabled(CurrentGlyphIndex < 0);
        QString name = IntToDisplayStr(aCodepoint);
        if (GlobalUnicodeNames)
            if (const TUnicodeMapping *mapping = GlobalUnicodeNames->GetUnicodeCodePointInfo(aCodepoint);
                mapping && !mapping->UnicodeName.isEmpty())
                name += QStringLiteral(" - ") + mapping->UnicodeName;
        lblCharacterName->setText(name);
    }
    dgCharacters->viewport()->update();
    UpdateBlockDisplay();
    UpdatePreview();
}

// Selects the character and shows its row at the top of the grid. Returns false, with nothing
// changed, when no block holds the code point; callers such as FindNext then report the end of the
// search.
bool TAddCharactersForm::GoToCodepoint(int aCodepoint)
{
    const qint64 position = fModel->PositionOf(aCodepoint);
    if (position < 0)
        return false;
    SetSelectedCharacter(aCodepoint);
    // Position 130, for instance, is row 130 / 16 = 8 and column 2.
    const QModelIndex cell = fModel->index(int(position / kColumns), int(position % kColumns));
    // Scrolling comes first: setCurrentIndex scrolls only as far as needed to show the cell, so
    // the row then stays at the top. It also raises currentChanged, which selects the same code
    // point again, as CodepointAt reverses PositionOf.
    dgCharacters->scrollTo(cell, QAbstractItemView::PositionAtTop);
    dgCharacters->setCurrentIndex(cell);
    dgCharacters->setFocus();
    UpdateBlockDisplay();
    return true;
}

void TAddCharactersForm::GoToTyped()
{
    if (!GoToCodepoint(DisplayStrToInt(edIndex->text())))
        Finished();
}

// Return in the search field searches and in the code-point field goes
// there, and presses no OK after it.
bool TAddCharactersForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::Shortcut) {
        // Only the group boxes are keys in this map; other watched objects get null and go on to
        // the normal handling.
        if (QWidget *field = fGroupFields.value(aWatched)) {
            field->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    if (aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(aEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (aWatched == edIndex)
                GoToTyped();
            else
                FindNext();
            return true;
        }
    }
    return TKVBaseForm::eventFilter(aWatched, aEvent);
}

// Ends a search or jump that led nowhere. Clearing the selection also makes the next name search
// start from -1 instead of from the old character.
void TAddCharactersForm::Finished()
{
    MessageDlgLocalized(SnippetText(SFinishedSearching), TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    SetSelectedCharacter(-1);
}

// Uses the last valid character and not the selection, so the answer survives a search that found
// nothing.
int TAddCharactersForm::CurrentBlock() const
{
    return TCharacterGridModel::BlockOf(LastKnownCorrectSelectedCharacter);
}

// Brings the title, the block list, the row labels and the navigation buttons in line with the
// current block and the scroll position. It runs on selection and on scrolling, and leaves
// everything as it was when there is no current block.
void TAddCharactersForm::UpdateBlockDisplay()
{
    const int block = CurrentBlock();
    if (block < 0 || !GlobalUnicodeBlocks)
        return;
    const TUnicodeBlock &current = *GlobalUnicodeBlocks->Item(block);
    gbCharacters->setTitle(QStringLiteral(" %1 - %2 [%3..%4] - %5 Characters ")
                               .arg(TUnicodePlanes::GetPlaneName(current.StartCode), current.BlockName,
                                    IntToDisplayStr(current.StartCode), IntToDisplayStr(current.EndCode))
                               .arg(current.BlockSize()));
    // Looked up by block number, because the row in the list depends on the sorting.
    cbUnicodeBlocks->setCurrentIndex(cbUnicodeBlocks->findData(block));
    // rowAt gives -1 when no row lies at the top, and row 0 is used then.
    const int firstRow = dgCharacters->rowAt(0) < 0 ? 0 : dgCharacters->rowAt(0);
    for (int i = 0; i < kVisibleRows; ++i) {
        // Each label shows the first code point of its row: with row 8 on top, the first label
        // takes position 128. Blue marks the rows that begin inside the current block.
        const int codepoint = fModel->CodepointAt(qint64(firstRow + i) * kColumns);
        lblRows[i]->setText(codepoint < 0 ? QString() : IntToDisplayStr(codepoint));
        lblRows[i]->setStyleSheet(current.Contains(codepoint) ? QStringLiteral("color: blue") : QString());
    }
    const int plane = current.StartCode / 65535;
    bool lower = false;
    bool higher = false;
    for (int i = 0; i < GlobalUnicodeBlocks->Count(); ++i) {
        const int other = GlobalUnicodeBlocks->Item(i)->StartCode / 65535;
        lower = lower || other < plane;
        higher = higher || other > plane;
    }
    // A button is enabled only when a plane or block exists on that side, which matches what its
    // click handler can reach.
    btnPlane[0]->setEnabled(lower);
    btnPlane[1]->setEnabled(higher);
    btnBlock[0]->setEnabled(block > 0);
    btnBlock[1]->setEnabled(block < GlobalUnicodeBlocks->Count() - 1);
}

void TAddCharactersForm::UpdatePreview()
{
    QPixmap picture(imgPreview->size());
    picture.fill(Qt::white);
    if (FSelectedCharacter >= 0) {
        QPainter painter(&picture);
        // The middle half of the picture: for 96 by 96 pixels it starts at 24 and is 48 high, so
        // the character is drawn at 48 * 0.6, rounded to 29 pixels.
        const QRectF half(0, picture.height() / 4.0, picture.width(), picture.height() / 2.0);
        DrawCharacter(painter, half, fModel->DisplayFont, FSelectedCharacter, Qt::black);
    }
    imgPreview->setPixmap(picture);
}

// Appends the character to the code-point field, which accept parses later; nothing reaches the
// font here. A field holding X becomes X,Y, or X-Y for a range, so a double-click followed by a
// Shift double-click enters a range. An empty field takes no separator.
void TAddCharactersForm::AddSelected(bool aRange)
{
    QString text = edAddCharacters->text();
    if (!text.isEmpty())
        text += aRange ? QStringLiteral("-") : QStringLiteral(",");
    edAddCharacters->setText(text + IntToDisplayStr(LastKnownCorrectSelectedCharacter));
}

void TAddCharactersForm::CharacterDoubleClicked(bool aShift)
{
    // A double-click does not pass through the Add button, so its disabled state gives no
    // protection and the mapping is tested again.
    if (FSelectedCharacter >= 0 && fFont.GlyphIndexByCodepoint(FSelectedCharacter) >= 0) {
        Error(SnippetText(SAlreadyMapped));
        return;
    }
    AddSelected(aShift);
}

void TAddCharactersForm::FindNext()
{
    const QString text = cbPartOfCharacterName->currentText();
    // A single character is gone to directly instead of being searched as part of a name. One
    // beyond U+FFFF takes two UTF-16 units, such as U+1F600, hence the test for a high surrogate.
    if (text.size() == 1 || (text.size() == 2 && text.at(0).isHighSurrogate())) {
        if (!GoToCodepoint(int(text.toUcs4().value(0))))
            Finished();
        return;
    }
    // Both searches are given the current selection as their starting point. The Unicode names are
    // tried only when the glyph names yield nothing.
    int found = GlobalGlyphNames ? GlobalGlyphNames->SearchPartOfName(text, FSelectedCharacter, false, false, false) : -1;
    if (found < 0 && GlobalUnicodeNames)
        found = GlobalUnicodeNames->SearchPartOfName(text, FSelectedCharacter, false, false, false);
    if (found < 0 || !GoToCodepoint(found))
        Finished();
}

// The grid's and the preview's menu, on the selected character.
void TAddCharactersForm::ShowCharacterMenu(const QPoint &aGlobal)
{
    // The menu can live on the stack because exec returns only after it has closed.
    QMenu menu(this);
    menu.addAction(QStringLiteral("Add"), this, [this] { AddSelected(false); })->setEnabled(btnAdd->isEnabled());
    menu.addAction(QStringLiteral("Copy to Clipboard"), this, [this] { CopyToClipboard(); });
    menu.exec(aGlobal);
}

void TAddCharactersForm::CopyToClipboard()
{
    const int codepoint = FSelectedCharacter;
    // Surrogates are halves of a UTF-16 pair and not characters by themselves, so they are refused
    // along with values outside Unicode.
    if (codepoint < 0 || codepoint > 0x10FFFF || (codepoint >= 0xD800 && codepoint <= 0xDFFF))
        return;
    const char32_t character = char32_t(codepoint);
    TFontStyles style = 0;
    if (btnBold->isChecked())
        style |= fsBold;
    if (btnItalic->isChecked())
        style |= fsItalic;
    // Rich text names the display font, so a word processor pastes the
    // character in it; the plain text goes everywhere else.
    CopyTextToClipboard(QString::fromUcs4(&character, 1), true, cbFonts->currentText(), style, false, 12);
}

// Turns the typed text into the final list of code points. Each failed check shows a message and
// returns before the base class is called, so the dialog stays open with the text intact for
// correction.
void TAddCharactersForm::accept()
{
    TCharacterSelection selection;
    try {
        selection.AssignCharactersEx(edAddCharacters->text());
    } catch (const Exception &error) {
        Error(error.Message());
        return;
    }
    // Has to come before the count below, or a character typed twice would be counted as two new
    // glyphs.
    selection.RemoveDuplicates();
    if (selection.Count() == 0) {
        Error(SnippetText(SNoCharacters));
        return;
    }
    QList<int> codepoints;
    int added = 0;
    for (int i = 0; i < selection.Count(); ++i) {
        // Characters the font already has stay in the list but add nothing to the count. With
        // 65500 glyphs, 35 new characters just fit, while 36 make 65536 and are refused.
        codepoints << selection.Items(i);
        added += fFont.GlyphIndexByCodepoint(selection.Items(i)) < 0 ? 1 : 0;
    }
    // Each character the font lacks becomes a glyph of its own.
    if (fFont.GlyphCount() + added > kMaxGlyphs) {
        Error(SnippetFormat(STooManyGlyphs, {added, fFont.GlyphCount()}));
        edAddCharacters->setFocus();
        return;
    }
    // Stored only once all checks have passed, so a refused attempt leaves the earlier list
    // unchanged.
    fCodepoints = codepoints;
    TKVBaseForm::accept();
}

} // namespace vt::dialogs
