/*
 * Builds the search dialog and, derived from it, the replace dialog, and gives access to their
 * values through getters and setters; no searching happens here. The histories come and go as CR
 * LF separated text, newest first, and live in the drop-down lists in between. On OK, accept moves
 * the used texts to the top of their lists, so a history read afterwards includes them. The
 * replace dialog adds a row to the search dialog's grid and extends accept to its own box.
 */
#include "gui/otdesigner/codeeditor/TextSearchDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vt {

namespace {

QComboBox *MakeTextBox(QWidget *aParent, const char *aName)
{
    auto *box = new QComboBox(aParent);
    box->setObjectName(QString::fromLatin1(aName));
    // Must come before the completer is used below: a combo box has one only while it is editable.
    box->setEditable(true);
    // Return adds nothing to the list by itself; MoveToTop does that on OK, without duplicates.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(240);
    // Feature code tells "a" from "A": Return must not swap the typed text
    // for a history item that differs only in case.
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    return box;
}

QCheckBox *MakeCheck(QWidget *aParent, const char *aName, const QString &aText)
{
    auto *check = new QCheckBox(aText, aParent);
    check->setObjectName(QString::fromLatin1(aName));
    return check;
}

} // namespace

TTextSearchDialog::TTextSearchDialog(QWidget *aOwner)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TextSearchDialog"));
    setWindowTitle(QStringLiteral("Search Text"));
    auto *layout = new QVBoxLayout(this);
    // Kept as a member so that the replace dialog can put its own row 1 below this row 0.
    fTextRows = new QGridLayout;
    auto *lblSearchFor = new QLabel(QStringLiteral("&Search for:"), this);
    lblSearchFor->setObjectName(QStringLiteral("lblSearchFor"));
    cbSearchText = MakeTextBox(this, "cbSearchText");
    lblSearchFor->setBuddy(cbSearchText);
    fTextRows->addWidget(lblSearchFor, 0, 0);
    fTextRows->addWidget(cbSearchText, 0, 1);
    layout->addLayout(fTextRows);

    auto *options = new QHBoxLayout;
    auto *gbSearchOptions = new QGroupBox(QStringLiteral("Options"), this);
    gbSearchOptions->setObjectName(QStringLiteral("gbSearchOptions"));
    auto *optionRows = new QVBoxLayout(gbSearchOptions);
    cbSearchCaseSensitive = MakeCheck(gbSearchOptions, "cbSearchCaseSensitive", QStringLiteral("C&ase sensitivity"));
    cbSearchWholeWords = MakeCheck(gbSearchOptions, "cbSearchWholeWords", QStringLiteral("&Whole words only"));
    cbSearchFromCursor = MakeCheck(gbSearchOptions, "cbSearchFromCursor", QStringLiteral("Search from &caret"));
    // Each mnemonic names one control: "&Search for:" and the replace
    // dialog's "&Replace with:" keep S and R.
    cbSearchSelectedOnly = MakeCheck(gbSearchOptions, "cbSearchSelectedOnly", QStringLiteral("Selected &text only"));
    cbRegularExpression = MakeCheck(gbSearchOptions, "cbRegularExpression", QStringLiteral("Regular e&xpression"));
    for (QCheckBox *check :
         {cbSearchCaseSensitive, cbSearchWholeWords, cbSearchFromCursor, cbSearchSelectedOnly, cbRegularExpression})
        optionRows->addWidget(check);
    auto *rgSearchDirection = new QGroupBox(QStringLiteral("Direction"), this);
    rgSearchDirection->setObjectName(QStringLiteral("rgSearchDirection"));
    auto *directionRows = new QVBoxLayout(rgSearchDirection);
    // Both radio buttons have the group box as parent, which makes them exclude each other without
    // a button group.
    rbForward = new QRadioButton(QStringLiteral("&Forward"), rgSearchDirection);
    rbForward->setObjectName(QStringLiteral("rbForward"));
    rbBackward = new QRadioButton(QStringLiteral("&Backward"), rgSearchDirection);
    rbBackward->setObjectName(QStringLiteral("rbBackward"));
    rbForward->setChecked(true);
    directionRows->addWidget(rbForward);
    directionRows->addWidget(rbBackward);
    directionRows->addStretch();
    options->addWidget(gbSearchOptions);
    options->addWidget(rgSearchDirection);
    layout->addLayout(options);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    QPushButton *btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The call is virtual, so in a replace dialog OK runs TTextReplaceDialog::accept and both
    // texts are recorded. Cancel goes to reject and leaves the lists alone.
    connect(buttons, &QDialogButtonBox::accepted, this, &TTextSearchDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TTextSearchDialog::reject);
    layout->addWidget(buttons);
}

// These two give the derived constructor the neighbours between which it fits its own box in the
// tab order.
QWidget *TTextSearchDialog::SearchTextBox() const { return cbSearchText; }
QWidget *TTextSearchDialog::FirstOption() const { return cbSearchCaseSensitive; }

QString TTextSearchDialog::SearchText() const { return cbSearchText->currentText(); }
void TTextSearchDialog::SetSearchText(const QString &aValue) { cbSearchText->setCurrentText(aValue); }
QString TTextSearchDialog::SearchTextHistory() const { return History(cbSearchText); }
void TTextSearchDialog::SetSearchTextHistory(const QString &aValue) { SetHistory(cbSearchText, aValue); }
bool TTextSearchDialog::SearchBackwards() const { return rbBackward->isChecked(); }
// Checks the wanted button instead of unchecking the other, because Qt ignores an attempt to
// uncheck the checked button of an exclusive group.
void TTextSearchDialog::SetSearchBackwards(bool aValue) { (aValue ? rbBackward : rbForward)->setChecked(true); }
bool TTextSearchDialog::SearchCaseSensitive() const { return cbSearchCaseSensitive->isChecked(); }
void TTextSearchDialog::SetSearchCaseSensitive(bool aValue) { cbSearchCaseSensitive->setChecked(aValue); }
bool TTextSearchDialog::SearchFromCursor() const { return cbSearchFromCursor->isChecked(); }
void TTextSearchDialog::SetSearchFromCursor(bool aValue) { cbSearchFromCursor->setChecked(aValue); }
bool TTextSearchDialog::SearchInSelectionOnly() const { return cbSearchSelectedOnly->isChecked(); }
void TTextSearchDialog::SetSearchInSelectionOnly(bool aValue) { cbSearchSelectedOnly->setChecked(aValue); }
bool TTextSearchDialog::SearchWholeWords() const { return cbSearchWholeWords->isChecked(); }
void TTextSearchDialog::SetSearchWholeWords(bool aValue) { cbSearchWholeWords->setChecked(aValue); }
bool TTextSearchDialog::SearchRegularExpression() const { return cbRegularExpression->isChecked(); }
void TTextSearchDialog::SetSearchRegularExpression(bool aValue) { cbRegularExpression->setChecked(aValue); }

QString TTextSearchDialog::History(const QComboBox *aBox)
{
    QStringList items;
    // The cap applies to what is handed out, not to the list itself. Since MoveToTop puts the
    // latest text first, the oldest entries are the ones dropped.
    for (int i = 0; i < std::min(aBox->count(), kTextSearchHistoryLength); ++i)
        items << aBox->itemText(i);
    return items.join(QStringLiteral("\r\n"));
}

void TTextSearchDialog::SetHistory(QComboBox *aBox, const QString &aValue)
{
    // clear empties the edit field, and adding items to an empty box selects the first, so the
    // current text is saved and put back. This lets SetSearchText and SetSearchTextHistory be
    // called in either order.
    const QString text = aBox->currentText();
    aBox->clear();
    aBox->addItems(aValue.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    aBox->setCurrentText(text);
}

// The box's text becomes the first item, once.
void TTextSearchDialog::MoveToTop(QComboBox *aBox)
{
    // Copied before the list changes, as removing an item can change the current text. With the
    // items a, b, c and the text c the list becomes c, a, b. An empty text makes no entry.
    const QString text = aBox->currentText();
    if (text.isEmpty())
        return;
    // Case counts, so the text "Mark" leaves an entry "mark" in place and gets one of its own.
    const int index = aBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        aBox->removeItem(index);
    aBox->insertItem(0, text);
    aBox->setCurrentText(text);
}

void TTextSearchDialog::accept()
{
    // Comes before the base call, which ends the dialog, so the history is up to date once the
    // caller goes on.
    MoveToTop(cbSearchText);
    TKVBaseForm::accept();
}

TTextReplaceDialog::TTextReplaceDialog(QWidget *aOwner) : TTextSearchDialog(aOwner)
{
    setObjectName(QStringLiteral("TextReplaceDialog"));
    setWindowTitle(QStringLiteral("Replace text"));
    auto *Label2 = new QLabel(QStringLiteral("&Replace with:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    cbReplaceText = MakeTextBox(this, "cbReplaceText");
    Label2->setBuddy(cbReplaceText);
    TextRows()->addWidget(Label2, 1, 0);
    TextRows()->addWidget(cbReplaceText, 1, 1);
    // Tab goes down the dialog: the replace text comes right after the
    // search text, before the options.
    setTabOrder(SearchTextBox(), cbReplaceText);
    // Each call links just two widgets, so both are needed; the replace box was created last and
    // would otherwise come after the buttons.
    setTabOrder(cbReplaceText, FirstOption());
}

QString TTextReplaceDialog::ReplaceText() const { return cbReplaceText->currentText(); }
void TTextReplaceDialog::SetReplaceText(const QString &aValue) { cbReplaceText->setCurrentText(aValue); }
QString TTextReplaceDialog::ReplaceTextHistory() const { return History(cbReplaceText); }
void TTextReplaceDialog::SetReplaceTextHistory(const QString &aValue) { SetHistory(cbReplaceText, aValue); }

void TTextReplaceDialog::accept()
{
    // The base accept comes last because it records the search text and then closes the dialog. An
    // empty replacement adds no history entry, but ReplaceText still returns it.
    MoveToTop(cbReplaceText);
    TTextSearchDialog::accept();
}

} // namespace vt
