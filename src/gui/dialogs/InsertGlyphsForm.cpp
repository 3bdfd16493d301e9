/*
 * Gathers what to insert from one of two pages, typed names or a plain number of glyphs, together
 * with the insert position. After construction, Initialize loads the stored options, limits the
 * number to the room left in the font and fills the name completer. The OK button runs accept,
 * which keeps the dialog open while the typed names add nothing; Finalize then writes the options
 * back and fills the caller's TInsertGlyphsChoice. Completion works on the word before the cursor:
 * eventFilter opens the list, text changes refresh it and InsertCompletion puts the picked name
 * into the editor.
 */
#include "gui/dialogs/InsertGlyphsForm.h"

#include "document/FontContainer.h"
#include "document/utils.loop.h"
#include "framework/ValueFormat.h"
#include "framework/gui/Dialogs.h"
#include "framework/localization/LanguageManager.h"
#include "gui/dialogs/DialogButtons.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/vocabulary/AdobeGlyphListUnit.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QSpinBox>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace vt::dialogs {

namespace {

// Used twice: Validate shows it as information, accept as the reason for refusing OK.
const TSnippetRec SNoneNew{QStringLiteral("FormInsertGlyphs.NoneNew"),
                           QStringLiteral("All of the glyph names already exist in the font. None will be added.")};
const TSnippetRec SNewCount{QStringLiteral("FormInsertGlyphs.NewCount"),
                            QStringLiteral("The number of new glyph names is ")};

constexpr int kMaxGlyphs = 65535;
// The width of the completion list at 96 dots per inch.
constexpr int kCompletionWidth = 360;
// The characters that end a name being completed.
const QString kTokenEnds = QStringLiteral("()[]. \t\n");

// The item's index is cast straight to TInsertGlyphTarget, so the order of the items in InsertBox
// must match that enumeration. A box without a selection has index -1 and counts as igtLast.
TInsertGlyphTarget TargetOf(const QComboBox &aBox)
{
    const int item = aBox.currentIndex();
    return item >= 0 && item <= igtAfter ? TInsertGlyphTarget(item) : igtLast;
}

// Both pages take their position box from here; only the last two captions differ. Item 1, "After
// last glyph", is preselected until Initialize applies the stored index.
QComboBox *InsertBox(QWidget *aParent, const char *aName, const char *aBefore, const char *aAfter)
{
    auto *box = new QComboBox(aParent);
    box->setObjectName(QLatin1String(aName));
    box->addItems({QStringLiteral("At top"), QStringLiteral("After last glyph"), QLatin1String(aBefore),
                   QLatin1String(aAfter)});
    box->setCurrentIndex(1);
    return box;
}

} // namespace

void RegisterInsertGlyphsSnippets()
{
    RegisterSnippet(SNoneNew);
    RegisterSnippet(SNewCount);
}

TFormInsertGlyphs::TFormInsertGlyphs(QWidget *aOwner, TFontContainer &aFont, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), fFont(aFont),
      fSettings(aSettings)
{
    setObjectName(QStringLiteral("FormInsertGlyphs"));
    setWindowTitle(QStringLiteral("Insert Glyphs"));
    auto *layout = new QVBoxLayout(this);
    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));

    auto *byName = new QWidget(pcPages);
    byName->setObjectName(QStringLiteral("tsName"));
    auto *nameLayout = new QVBoxLayout(byName);
    auto *nameTop = new QHBoxLayout;
    cbNameInsert = InsertBox(byName, "cbNameInsert", "Before selected glyph", "After selected glyph");
    auto *nameLabel = new QLabel(QStringLiteral("&Insert"), byName);
    nameLabel->setBuddy(cbNameInsert);
    cbNameRanges = new QCheckBox(QStringLiteral("Ranges"), byName);
    cbNameRanges->setObjectName(QStringLiteral("cbNameRanges"));
    cbNameRanges->setChecked(true);
    btnNameInsertGlyphsNamesCheck = new QToolButton(byName);
    btnNameInsertGlyphsNamesCheck->setObjectName(QStringLiteral("btnNameInsertGlyphsNamesCheck"));
    btnNameInsertGlyphsNamesCheck->setText(QStringLiteral("\u2713"));
    btnNameInsertGlyphsNamesCheck->setToolTip(QStringLiteral("Validate"));
    nameTop->addWidget(nameLabel);
    nameTop->addWidget(cbNameInsert, 1);
    nameTop->addWidget(cbNameRanges);
    nameTop->addWidget(btnNameInsertGlyphsNamesCheck);
    nameLayout->addLayout(nameTop);
    mmGlyphNames = new QPlainTextEdit(byName);
    mmGlyphNames->setObjectName(QStringLiteral("mmGlyphNames"));
    mmGlyphNames->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab leaves the editor instead of typing a tab, but pasted text can still hold tabs, which is
    // why kTokenEnds lists them.
    mmGlyphNames->setTabChangesFocus(true);
    // The filter sees Ctrl+Space and "." before the editor handles them; see eventFilter.
    mmGlyphNames->installEventFilter(this);
    nameLayout->addWidget(mmGlyphNames, 1);
    auto *nameInfo = new QLabel(QStringLiteral("For glyph name completion, press CTRL + Space bar"), byName);
    nameInfo->setObjectName(QStringLiteral("lblNameInfo"));
    nameLayout->addWidget(nameInfo);
    pcPages->addTab(byName, QStringLiteral("By Name"));

    auto *byNumber = new QWidget(pcPages);
    byNumber->setObjectName(QStringLiteral("tsNumber"));
    auto *numberLayout = new QFormLayout(byNumber);
    cbNumberInsert = InsertBox(byNumber, "cbNumberInsert", "Before each selected glyph", "After each selected glyph");
    seNumberOfGlyphs = new QSpinBox(byNumber);
    seNumberOfGlyphs->setObjectName(QStringLiteral("seNumberOfGlyphs"));
    numberLayout->addRow(QStringLiteral("&Insert"), cbNumberInsert);
    numberLayout->addRow(QStringLiteral("Glyph(s)"), seNumberOfGlyphs);
    pcPages->addTab(byNumber, QStringLiteral("By Number"));
    layout->addWidget(pcPages, 1);
    AddDialogButtons(*this, *layout, 173);

    fCompleter = new QCompleter(this);
    // QPlainTextEdit has no completer support of its own, so the completer is only attached to it
    // and the form sets the prefix, opens the list and inserts the pick.
    fCompleter->setWidget(mmGlyphNames);
    // Case tells glyph names apart: typing "a" must not offer "A".
    fCompleter->setCaseSensitivity(Qt::CaseSensitive);
    fCompleter->setCompletionMode(QCompleter::PopupCompletion);
    fCompleter->setMaxVisibleItems(16);
    connect(fCompleter, qOverload<const QString &>(&QCompleter::activated), this,
            &TFormInsertGlyphs::InsertCompletion);
    // While the list is open the keys go to the editor through the list, past
    // this form's key filter: the list follows every change of the text.
    connect(mmGlyphNames, &QPlainTextEdit::textChanged, this, [this] {
        // Without this test each typed letter would open the list, as UpdateCompletion ends in
        // ShowCompletion.
        if (fCompleter->popup()->isVisible())
            UpdateCompletion();
    });
    connect(btnNameInsertGlyphsNamesCheck, &QToolButton::clicked, this, &TFormInsertGlyphs::Validate);
    resize(460, 380);
}

void TFormInsertGlyphs::Initialize()
{
    const int page = fSettings.InsertGlyphsPage;
    // A stored page that does not exist falls back to the first one.
    pcPages->setCurrentIndex(page >= 0 && page < pcPages->count() ? page : 0);
    // The lower bound is -1, not 0: a stored "no selection" is kept and leaves the box empty,
    // which TargetOf later reads as igtLast.
    cbNameInsert->setCurrentIndex(qBound(-1, int(fSettings.InsertGlyphsCB1), cbNameInsert->count() - 1));
    cbNumberInsert->setCurrentIndex(qBound(-1, int(fSettings.InsertGlyphsCB2), cbNumberInsert->count() - 1));
    cbNameRanges->setChecked(fSettings.InsertGlyphsRanges);
    // A font holds at most 65 535 glyphs.
    const int room = std::max(0, kMaxGlyphs - fFont.GlyphCount());
    // The least number is 1 unless the font is full. With 65 530 glyphs the range is 1 to 5; with
    // 65 535 room is 0 and both ends become 0, so the minimum never exceeds the maximum.
    seNumberOfGlyphs->setRange(std::min(1, room), room);
    seNumberOfGlyphs->setValue(std::min(1, room));
    QStringList entries;
    // GlobalGlyphList is preferred and GlobalGlyphNames stands in for it. With neither present the
    // completer gets an empty list and never opens.
    if (const TGlyphNames *names = GlobalGlyphList ? GlobalGlyphList : GlobalGlyphNames)
        for (int i = 0; i < names->GetCount(); ++i) {
            const TGlyphName *name = names->GetItem(i);
            // InsertCompletion cuts the entry at " (", so the two must change together.
            entries.append(QStringLiteral("%1 (%2)").arg(name->GlyphName, IntToDisplayStr(name->Codepoint)));
        }
    // The completer is the model's parent, so it deletes this model when another one replaces it.
    fCompleter->setModel(new QStringListModel(entries, fCompleter));
    if (pcPages->currentIndex() == 0)
        mmGlyphNames->setFocus();
    else
        seNumberOfGlyphs->setFocus();
}

// Counts the new names in the editor. With aUpdateInput the checked lines are written back, but
// only if they differ, since setPlainText moves the cursor to the start and drops the undo
// history.
int TFormInsertGlyphs::NewNameCount(bool aUpdateInput)
{
    // An empty editor gives one empty line, not an empty list.
    QStringList lines = mmGlyphNames->toPlainText().split(QLatin1Char('\n'));
    const int count = fFont.CheckGlyphDefinitions(lines, aUpdateInput, true, cbNameRanges->isChecked());
    if (aUpdateInput && lines.join(QLatin1Char('\n')) != mmGlyphNames->toPlainText())
        mmGlyphNames->setPlainText(lines.join(QLatin1Char('\n')));
    return count;
}

// Unlike accept, this lets the check rewrite the typed text before the count is shown.
void TFormInsertGlyphs::Validate()
{
    const int count = NewNameCount(true);
    MessageDlgLocalized(count < 1 ? SnippetText(SNoneNew) : SnippetText(SNewCount) + QString::number(count),
                        TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

void TFormInsertGlyphs::accept()
{
    // Only the name page is checked, and without touching the text; the number page is already
    // bounded by its spin box. Returning before the base call keeps the dialog open.
    if (pcPages->currentIndex() == 0 && NewNameCount(false) == 0) {
        MessageDlgLocalized(SnippetText(SNoneNew), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    TKVBaseForm::accept();
}

// Fills only the fields of the open page: by name fCount keeps its old value, by number
// fGlyphNames does. The reader must look at fOperation first, 0 for names and 1 for a number.
void TFormInsertGlyphs::Finalize(TInsertGlyphsChoice &aChoice)
{
    fSettings.InsertGlyphsPage = pcPages->currentIndex();
    fSettings.InsertGlyphsCB1 = cbNameInsert->currentIndex();
    fSettings.InsertGlyphsCB2 = cbNumberInsert->currentIndex();
    fSettings.InsertGlyphsRanges = cbNameRanges->isChecked();
    if (pcPages->currentIndex() == 0) {
        aChoice.fOperation = 0;
        aChoice.fTarget = TargetOf(*cbNameInsert);
        aChoice.fGlyphNames.clear();
        ExpandGlyphRanges(mmGlyphNames->toPlainText(), aChoice.fGlyphNames, cbNameRanges->isChecked());
    } else {
        aChoice.fOperation = 1;
        aChoice.fTarget = TargetOf(*cbNumberInsert);
        aChoice.fCount = seNumberOfGlyphs->value();
    }
}

// Walks back from the cursor to the nearest character in kTokenEnds, within the current line only.
// With "A.sc bet" before the cursor the result is "bet", with "A.s" it is "s", and right after a
// "." it is empty.
QString TFormInsertGlyphs::WordBeforeCursor() const
{
    const QTextCursor cursor = mmGlyphNames->textCursor();
    const QString line = cursor.block().text().left(cursor.positionInBlock());
    qsizetype start = line.size();
    while (start > 0 && !kTokenEnds.contains(line.at(start - 1)))
        --start;
    return line.mid(start);
}

void TFormInsertGlyphs::ShowCompletion()
{
    // The prefix must be set before the matches are counted. An empty prefix matches every entry,
    // so Ctrl+Space on a blank line offers the whole list.
    fCompleter->setCompletionPrefix(WordBeforeCursor());
    if (fCompleter->completionCount() == 0) {
        fCompleter->popup()->hide();
        return;
    }
    fCompleter->popup()->setFont(font());
    // complete() places and sizes the list by its own rules, so PlaceCompletion has to come after
    // it.
    fCompleter->complete(mmGlyphNames->cursorRect());
    PlaceCompletion();
}

// A blank or a bracket ends the name: the list closes. A "." starts the
// suffix of a name and offers the names again.
void TFormInsertGlyphs::UpdateCompletion()
{
    const QTextCursor cursor = mmGlyphNames->textCursor();
    const QString line = cursor.block().text().left(cursor.positionInBlock());
    if (!line.isEmpty() && line.back() != u'.' && kTokenEnds.contains(line.back())) {
        fCompleter->popup()->hide();
        return;
    }
    ShowCompletion();
}

// The list opens below the typed name, or above it where there is more room
// there, and never reaches past the pages: a click meant for a button must
// not pick a name instead.
void TFormInsertGlyphs::PlaceCompletion()
{
    // All rectangles are in screen coordinates, as the list is a window of its own. If 290 pixels
    // are wanted with 100 free below and 250 above, the list opens upwards, 250 high, and ends
    // just above the name; the rows that do not fit are reached by scrolling.
    QAbstractItemView &list = *fCompleter->popup();
    const QRect area(pcPages->mapToGlobal(QPoint(0, 0)), pcPages->size());
    const QRect name(mmGlyphNames->viewport()->mapToGlobal(mmGlyphNames->cursorRect().topLeft()),
                     mmGlyphNames->cursorRect().size());
    const int rows = std::min(fCompleter->completionCount(), fCompleter->maxVisibleItems());
    const int wanted = rows * std::max(1, list.sizeHintForRow(0)) + 2 * list.frameWidth();
    const int below = area.bottom() - name.bottom();
    const int above = name.top() - area.top();
    const bool downwards = below >= wanted || below >= above;
    const int height = std::max(0, std::min(wanted, downwards ? below : above));
    // 360 pixels at 96 dots per inch become 540 at 144. Capping the width at the area's also keeps
    // the upper bound of the clamp below from falling under its lower one, which std::clamp
    // requires.
    const int width = std::min(qRound(kCompletionWidth * logicalDpiX() / 96.0), area.width());
    const int left = std::clamp(name.left(), area.left(), area.right() + 1 - width);
    list.setGeometry(left, downwards ? name.bottom() + 1 : name.top() - height, width, height);
}

// Selects the typed word backwards from the cursor and replaces it: with "A.al" typed, picking
// "alpha" gives "A.alpha", since the word starts after the point.
void TFormInsertGlyphs::InsertCompletion(const QString &aEntry)
{
    const QString name = aEntry.left(aEntry.indexOf(QLatin1String(" (")));
    QTextCursor cursor = mmGlyphNames->textCursor();
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, int(WordBeforeCursor().size()));
    cursor.insertText(name);
    mmGlyphNames->setTextCursor(cursor);
}

bool TFormInsertGlyphs::eventFilter(QObject *aObject, QEvent *aEvent)
{
    if (aObject == mmGlyphNames && aEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(aEvent);
        if (key->key() == Qt::Key_Space && key->modifiers().testFlag(Qt::ControlModifier)) {
            ShowCompletion();
            return true;
        }
        // The point is inserted here, before the list opens, so that the prefix and the position
        // of the list already take it into account. Returning true stops the editor from inserting
        // it again. The test is on the text, so any key that yields a point counts.
        if (key->text() == QLatin1String(".")) {
            mmGlyphNames->insertPlainText(key->text());
            ShowCompletion();
            return true;
        }
    }
    return TKVBaseForm::eventFilter(aObject, aEvent);
}

} // namespace vt::dialogs
