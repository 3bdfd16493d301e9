/*
 * Renames many glyphs at once, by editing the names as lines of text or by find and replace, with
 * a live preview. Initialize takes the font and the selection, and FillList builds the rows in
 * fGlyphs. Each later change of an input leads to ComputeNewNames, which rebuilds fNewNames,
 * parallel to fGlyphs, and colours the list. accept keeps the dialog open while a changed name is
 * refused; afterwards the caller reads the changes with GetNewGlyphNames and stores the histories
 * with Finalize. The form itself writes no name to the font.
 */
#include "gui/dialogs/GlyphNameForm.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SelectedGlyphList.h"
#include "framework/gui/Dialogs.h"
#include "framework/localization/LanguageManager.h"
#include "gui/dialogs/DialogButtons.h"
#include "gui/dialogs/GlyphIndexPainter.h"
#include "gui/shell/ApplicationSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::dialogs {

namespace {

const TSnippetRec SEditing{QStringLiteral("FormGlyphNamesEditing"), QStringLiteral("Editing %d glyph names")};
const TSnippetRec SChanging{QStringLiteral("FormGlyphNamesChanging"), QStringLiteral("Changing %d out of %d")};
const TSnippetRec SEditTitle{QStringLiteral("FormGlyphNamesEdit"), QStringLiteral("Edit Glyph Names")};
const TSnippetRec SFindReplaceTitle{QStringLiteral("FormGlyphNamesFindReplace"),
                                    QStringLiteral("Find and Replace Glyph Names")};
const TSnippetRec SNameEmpty{QStringLiteral("FrameGlyphProperties.NameEmpty"),
                             QStringLiteral("Glyph name should not be empty")};
const TSnippetRec SNameQuotes{QStringLiteral("FrameGlyphProperties.NameQuotes"),
                              QStringLiteral("Double quotation marks are not allowed in the glyph name")};
const TSnippetRec SNameUsed{QStringLiteral("FrameGlyphProperties.NameUsed"),
                            QStringLiteral("This name is also used by glyph %d")};

constexpr int kHistoryLength = 15;
// Must match the position of "New" in the header labels set by the constructor.
constexpr int kColumnNew = 2;

// Caption is the menu text; Fragment is what AppendPattern adds to the search text.
struct TPatternItem {
    const char *Caption;
    const char *Fragment;
};
// The last fragment matches what its caption promises: anything but a, c, e
// and the digits.
constexpr TPatternItem kPatterns[] = {
    {"start of line ^", "^"},
    {"end of line $", "$"},
    {"matches every vowel [aeiou]", "[aeiou]"},
    {"anything but a,c,e and 0..9 [^ace0..9]", "[^ace0-9]"},
    {"whitespace \\s", "\\s"},
    {"dot \\.", "\\."},
};

// A history is one string with an entry per line; empty lines are dropped, so an empty setting
// gives no entries.
QStringList HistoryEntries(const QString &aHistory)
{
    return aHistory.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

void RegisterGlyphNameSnippets()
{
    for (const TSnippetRec *snippet : {&SEditing, &SChanging, &SEditTitle, &SFindReplaceTitle, &SNameEmpty,
                                       &SNameQuotes, &SNameUsed})
        RegisterSnippet(*snippet);
}

// Puts aText at the front of a history and returns the new string. An entry that is already there
// moves up instead of appearing twice: "b", "a" with "a" pushed becomes "a", "b". The comparison
// is exact, so "A" and "a" are two entries. A new text on a full history makes 16 entries, and the
// oldest is dropped. An empty text adds nothing.
QString PushGlyphNameHistory(const QString &aHistory, const QString &aText)
{
    QStringList entries = HistoryEntries(aHistory);
    if (aText.isEmpty())
        return entries.join(QLatin1Char('\n'));
    entries.removeAll(aText);
    entries.prepend(aText);
    while (entries.size() > kHistoryLength)
        entries.removeLast();
    return entries.join(QLatin1Char('\n'));
}

// Builds the controls of both modes; Initialize later hides the ones the chosen mode does not use.
// No font is known yet, so the list stays empty here and the index column gets its painter in
// Initialize.
TGlyphNameForm::TGlyphNameForm(QWidget *aOwner, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), fSettings(aSettings)
{
    setObjectName(QStringLiteral("GlyphNameForm"));
    auto *layout = new QVBoxLayout(this);

    pnlSearchReplace = new QGroupBox(this);
    pnlSearchReplace->setObjectName(QStringLiteral("pnlSearchReplace"));
    auto *search = new QGridLayout(pnlSearchReplace);
    auto editableBox = [this](const char *aName, int aMaxLength) {
        auto *box = new QComboBox(pnlSearchReplace);
        box->setObjectName(QLatin1String(aName));
        box->setEditable(true);
        // Enter would otherwise add the typed text to the drop-down list; the histories grow only
        // through Finalize.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(aMaxLength);
        return box;
    };
    cbSearchText = editableBox("cbSearchText", 2048);
    cbReplaceText = editableBox("cbReplaceText", 512);
    auto *searchLabel = new QLabel(QStringLiteral("&Text to find:"), pnlSearchReplace);
    searchLabel->setBuddy(cbSearchText);
    auto *replaceLabel = new QLabel(QStringLiteral("&Replace with:"), pnlSearchReplace);
    replaceLabel->setBuddy(cbReplaceText);
    btnAddRE = new QToolButton(pnlSearchReplace);
    btnAddRE->setObjectName(QStringLiteral("btnAddRE"));
    btnAddRE->setText(QStringLiteral("+"));
    btnAddRE->setPopupMode(QToolButton::InstantPopup);
    auto *patterns = new QMenu(btnAddRE);
    patterns->setObjectName(QStringLiteral("pmRegExp"));
    // The action keeps only the position in kPatterns, so the menu follows the table's order.
    for (int i = 0; i < int(std::size(kPatterns)); ++i)
        connect(patterns->addAction(QLatin1String(kPatterns[i].Caption)), &QAction::triggered, this,
                [this, i] { AppendPattern(i); });
    btnAddRE->setMenu(patterns);
    cbSearchCaseSensitive = new QCheckBox(QStringLiteral("&Case sensitive"), pnlSearchReplace);
    cbSearchCaseSensitive->setObjectName(QStringLiteral("cbSearchCaseSensitive"));
    cbRegularExpression = new QCheckBox(QStringLiteral("Regular e&xpressions"), pnlSearchReplace);
    cbRegularExpression->setObjectName(QStringLiteral("cbRegularExpression"));
    auto *scope = new QGroupBox(QStringLiteral(" Scope "), pnlSearchReplace);
    scope->setObjectName(QStringLiteral("rgFindScope"));
    auto *scopeLayout = new QVBoxLayout(scope);
    rbScopeGlobal = new QRadioButton(QStringLiteral("&Global (all glyphs)"), scope);
    rbScopeSelected = new QRadioButton(QStringLiteral("&Selected glyphs"), scope);
    scopeLayout->addWidget(rbScopeGlobal);
    scopeLayout->addWidget(rbScopeSelected);
    search->addWidget(searchLabel, 0, 0);
    search->addWidget(cbSearchText, 0, 1);
    search->addWidget(btnAddRE, 0, 2);
    search->addWidget(replaceLabel, 1, 0);
    search->addWidget(cbReplaceText, 1, 1, 1, 2);
    search->addWidget(cbSearchCaseSensitive, 2, 1);
    search->addWidget(cbRegularExpression, 3, 1);
    search->addWidget(scope, 0, 3, 4, 1);
    layout->addWidget(pnlSearchReplace);

    auto *main = new QHBoxLayout;
    // The edit mode's area is one panel, hidden as a whole in find and
    // replace mode: a bare layout would keep its share of the width there.
    pnlEdit = new QWidget(this);
    pnlEdit->setObjectName(QStringLiteral("pnlEdit"));
    auto *edit = new QVBoxLayout(pnlEdit);
    edit->setContentsMargins(0, 0, 0, 0);
    lblInstructions = new QLabel(QStringLiteral("Use the left text area to edit glyph names. You can see the specific "
                                                "changes in the list view at the right side."),
                                 pnlEdit);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setWordWrap(true);
    mmFreeText = new QPlainTextEdit(pnlEdit);
    mmFreeText->setObjectName(QStringLiteral("mmFreeText"));
    // Without wrapping, one line on screen is one glyph name, in step with the rows of the list.
    mmFreeText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmFreeText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->addWidget(lblInstructions);
    edit->addWidget(mmFreeText, 1);
    main->addWidget(pnlEdit, 1);
    vstGlyphNames = new QTreeWidget(this);
    vstGlyphNames->setObjectName(QStringLiteral("vstGlyphNames"));
    vstGlyphNames->setHeaderLabels({QStringLiteral("Index"), QStringLiteral("Original"), QStringLiteral("New")});
    vstGlyphNames->setRootIsDecorated(false);
    vstGlyphNames->setUniformRowHeights(true);
    vstGlyphNames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vstGlyphNames->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstGlyphNames->setTextElideMode(Qt::ElideRight);
    vstGlyphNames->header()->resizeSection(0, 80);
    vstGlyphNames->header()->resizeSection(1, 170);
    vstGlyphNames->header()->resizeSection(2, 170);
    // The three column widths plus 24 pixels, 444 in all; Initialize derives the window width of
    // find and replace mode from it.
    vstGlyphNames->setMinimumWidth(80 + 170 + 170 + 24);
    main->addWidget(vstGlyphNames, 1);
    layout->addLayout(main, 1);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    layout->addWidget(lblInfo);
    btnOk = AddDialogButtons(*this, *layout, 330).OK;
    resize(800, 500);

    connect(cbSearchText, &QComboBox::editTextChanged, this, &TGlyphNameForm::ComputeNewNames);
    connect(cbReplaceText, &QComboBox::editTextChanged, this, &TGlyphNameForm::ComputeNewNames);
    connect(cbSearchCaseSensitive, &QCheckBox::toggled, this, &TGlyphNameForm::ComputeNewNames);
    connect(cbRegularExpression, &QCheckBox::toggled, this, [this](bool aChecked) {
        btnAddRE->setEnabled(aChecked);
        ComputeNewNames();
    });
    // The two scope buttons exclude each other, so a switch in either direction toggles this one.
    // Connecting both would fill the list twice.
    connect(rbScopeGlobal, &QRadioButton::toggled, this, [this] { FillList(); });
    // FillList clears and refills the memo under fUpdating; only edits made outside such a refill
    // count as new names.
    connect(mmFreeText, &QPlainTextEdit::textChanged, this, [this] {
        if (!fUpdating)
            ComputeNewNames();
    });
}

// Prepares the dialog for one run. The font and the selection are kept by address, so both must
// stay alive while the form is in use. aUseFreeText picks the mode: true for the text area, false
// for find and replace. The mode is set before FillList runs, which reads it.
void TGlyphNameForm::Initialize(TFontContainer &aFontContainer, const TSelectedGlyphList &aGlyphList,
                                bool aUseFreeText)
{
    fFontContainer = &aFontContainer;
    fSelectedGlyphList = &aGlyphList;
    fUseFreeText = aUseFreeText;
    // The view does not take ownership of a delegate; the list passed as its parent deletes it.
    vstGlyphNames->setItemDelegateForColumn(0, new TGlyphIndexPainter(vstGlyphNames, aFontContainer));
    // The painter scales outlines by the row height, so this number also sets the size of the
    // small glyphs.
    vstGlyphNames->setStyleSheet(QStringLiteral("QTreeView::item { height: %1px; }").arg(28));
    // Filling the boxes and setting the options fires their change signals; the flag makes
    // ComputeNewNames ignore them while the rows are not built yet.
    fUpdating = true;
    cbSearchText->addItems(HistoryEntries(fSettings.GlyphNamesHistorySearch));
    cbReplaceText->addItems(HistoryEntries(fSettings.GlyphNamesHistoryReplace));
    // The boxes open empty; their histories wait in the drop-down lists.
    cbSearchText->setEditText(QString());
    cbReplaceText->setEditText(QString());
    cbSearchCaseSensitive->setChecked(fSettings.GlyphNamesOptionsCS);
    cbRegularExpression->setChecked(fSettings.GlyphNamesOptionsRE);
    pnlSearchReplace->setVisible(!aUseFreeText);
    pnlEdit->setVisible(aUseFreeText);
    setWindowTitle(SnippetText(aUseFreeText ? SEditTitle : SFindReplaceTitle));
    // Without the text area the window needs less width: 444 + 200 = 644 pixels.
    if (!aUseFreeText)
        resize(vstGlyphNames->minimumWidth() + 200, height());
    // With no glyph or a single one selected, the dialog starts on the whole font. In free text
    // mode this choice is final, because the scope buttons are hidden.
    if (aGlyphList.Count() > 1)
        rbScopeSelected->setChecked(true);
    else
        rbScopeGlobal->setChecked(true);
    // Loading an option that equals the box's present state fires no toggle, so the button is set
    // here as well.
    btnAddRE->setEnabled(cbRegularExpression->isChecked());
    fUpdating = false;
    // Needed although the scope button has a handler: checking "Selected glyphs" first does not
    // toggle rbScopeGlobal, which was unchecked already.
    FillList();
    if (aUseFreeText)
        mmFreeText->setFocus();
    else
        cbSearchText->setFocus();
}

// Rebuilds the rows for the current scope from the names in the font, so text typed in the memo
// before is lost. fGlyphs, the list items and the memo lines are made in the same order, and the
// other methods rely on one row number fitting all three.
void TGlyphNameForm::FillList()
{
    if (!fFontContainer)
        return;
    fUpdating = true;
    mmFreeText->clear();
    vstGlyphNames->clear();
    fGlyphs.clear();
    if (rbScopeSelected->isChecked())
        fGlyphs = fSelectedGlyphList->Values();
    else
        for (int i = 0; i < fFontContainer->GlyphCount(); ++i)
            fGlyphs.append(i);
    QStringList lines;
    QList<QTreeWidgetItem *> items;
    for (int glyph : std::as_const(fGlyphs)) {
        const QString name = fFontContainer->Items(glyph)->Name();
        // The New column starts as a copy of the original name; ComputeNewNames overwrites it.
        items.append(new QTreeWidgetItem({QString::number(glyph), name, name}));
        lines.append(name);
    }
    vstGlyphNames->addTopLevelItems(items);
    if (fUseFreeText)
        mmFreeText->setPlainText(lines.join(QLatin1Char('\n')));
    mmFreeText->moveCursor(QTextCursor::Start);
    if (!items.isEmpty())
        vstGlyphNames->setCurrentItem(items.first());
    // The flag must be down before the call, or ComputeNewNames would return at once and leave
    // fNewNames out of step with the new rows.
    fUpdating = false;
    ComputeNewNames();
}

// Reads the name from the font each time, so "changed" means different from what the font holds
// now. aRow must be a valid row.
QString TGlyphNameForm::NameOfRow(int aRow) const
{
    return fFontContainer->Items(fGlyphs.at(aRow))->Name();
}

// Works out the new name of each row from its original one, not from the last preview, so repeated
// calls do not pile up replacements. A first pass fills fNewNames; the second one colours the
// rows, since a clash can only be judged once all new names are known.
void TGlyphNameForm::ComputeNewNames()
{
    if (fUpdating || !fFontContainer)
        return;
    const QString searchText = cbSearchText->currentText();
    const QString replaceText = cbReplaceText->currentText();
    const Qt::CaseSensitivity sensitivity =
        cbSearchCaseSensitive->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // The regular expression option comes from the settings in both modes, but has no meaning for
    // the text area.
    const bool regular = !fUseFreeText && cbRegularExpression->isChecked();
    fRegex = QRegularExpression();
    if (regular && !searchText.isEmpty())
        fRegex = QRegularExpression(searchText, sensitivity == Qt::CaseSensitive
                                                    ? QRegularExpression::NoPatternOption
                                                    : QRegularExpression::CaseInsensitiveOption);
    // A half-typed pattern such as "[ae" is invalid; the names then stay as they are until it is
    // complete. An empty pattern is left out because it would match at every position.
    const bool regexUsable = regular && !searchText.isEmpty() && fRegex.isValid();
    fNewNames.clear();
    for (int row = 0; row < fGlyphs.size(); ++row) {
        QString name = NameOfRow(row);
        if (fUseFreeText) {
            const QTextBlock line = mmFreeText->document()->findBlockByNumber(row);
            // Rows beyond the last line keep their name, and lines beyond the last row are
            // ignored: with three glyphs and the text "a", "b", the third is unchanged. An empty
            // line is a real line and gives an empty name, which Refusal rejects.
            if (line.isValid())
                name = line.text();
        } else if (regexUsable) {
            // The replacement may refer to captured groups: "(.*)\.alt" with "\1.ss01" turns
            // "a.alt" into "a.ss01".
            name.replace(fRegex, replaceText);
        } else if (!regular && !searchText.isEmpty()) {
            name.replace(searchText, replaceText, sensitivity);
        }
        fNewNames.append(name);
    }
    const QHash<QString, QList<int>> owners = FinalNameOwners();
    int changed = 0;
    for (int row = 0; row < fGlyphs.size(); ++row) {
        QTreeWidgetItem *item = vstGlyphNames->topLevelItem(row);
        const bool differs = fNewNames.at(row) != NameOfRow(row);
        changed += differs ? 1 : 0;
        item->setText(kColumnNew, fNewNames.at(row));
        // Grey is an unchanged name, red a change that accept would refuse, dark blue a change
        // that can be applied.
        const Qt::GlobalColor colour = !differs                         ? Qt::gray
                                       : !Refusal(row, owners).isEmpty() ? Qt::red
                                                                         : Qt::darkBlue;
        item->setForeground(kColumnNew, QColor(colour));
    }
    // With 3 changes in 12 rows it reads "Changing 3 out of 12", with none "Editing 12 glyph
    // names".
    lblInfo->setText(changed > 0 ? SnippetFormat(SChanging, {changed, int(fGlyphs.size())})
                                 : SnippetFormat(SEditing, {int(fGlyphs.size())}));
}

// Maps each name to the glyphs that would bear it after the renaming, over the whole font and not
// just the rows. Judging the final state allows a swap: if glyph 5 "A" becomes "B" and glyph 6 "B"
// becomes "A", each name still has one owner.
QHash<QString, QList<int>> TGlyphNameForm::FinalNameOwners() const
{
    QStringList finalNames;
    for (int i = 0; i < fFontContainer->GlyphCount(); ++i)
        finalNames.append(fFontContainer->Items(i)->Name());
    // finalNames is indexed by glyph, fNewNames by row; fGlyphs translates between them.
    for (int row = 0; row < fGlyphs.size() && row < fNewNames.size(); ++row)
        finalNames[fGlyphs.at(row)] = fNewNames.at(row);
    QHash<QString, QList<int>> owners;
    for (int i = 0; i < finalNames.size(); ++i)
        owners[finalNames.at(i)].append(i);
    return owners;
}

// Returns the reason a row's new name can't be used, or an empty string when it can. aFinalOwners
// must come from FinalNameOwners for the present fNewNames.
QString TGlyphNameForm::Refusal(int aRow, const QHash<QString, QList<int>> &aFinalOwners) const
{
    const QString &name = fNewNames.at(aRow);
    // An unchanged name passes first, so a duplicate or empty name already in the font does not
    // block other edits.
    if (name == NameOfRow(aRow))
        return {};
    if (name.isEmpty())
        return SnippetText(SNameEmpty);
    if (name.contains(QLatin1Char('"')))
        return SnippetText(SNameQuotes);
    // The glyph itself is among the owners of its new name and is skipped; any other owner is a
    // clash, and the first one found is named in the message.
    for (int glyph : aFinalOwners.value(name))
        if (glyph != fGlyphs.at(aRow))
            return SnippetFormat(SNameUsed, {glyph});
    return {};
}

// Stops at the first refused row, selects it, shows the reason and leaves the dialog open. The
// base accept is reached only when no row is refused.
void TGlyphNameForm::accept()
{
    const QHash<QString, QList<int>> owners = FinalNameOwners();
    for (int row = 0; row < fGlyphs.size(); ++row) {
        const QString refusal = Refusal(row, owners);
        if (refusal.isEmpty())
            continue;
        vstGlyphNames->clearSelection();
        vstGlyphNames->setCurrentItem(vstGlyphNames->topLevelItem(row));
        vstGlyphNames->scrollToItem(vstGlyphNames->topLevelItem(row));
        MessageDlgLocalized(refusal, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    TKVBaseForm::accept();
}

// Fills two parallel lists with the changed rows only. The comparison reads the font, so call this
// before the new names are applied; afterwards no row would differ.
void TGlyphNameForm::GetNewGlyphNames(QList<int> &aGlyphList, QStringList &aNames) const
{
    aGlyphList.clear();
    aNames.clear();
    for (int row = 0; row < fGlyphs.size() && row < fNewNames.size(); ++row)
        if (fNewNames.at(row) != NameOfRow(row)) {
            aGlyphList.append(fGlyphs.at(row));
            aNames.append(fNewNames.at(row));
        }
}

// Stores the search choices for the next run. In free text mode the boxes were opened empty and
// stay hidden, so the histories gain no entry.
void TGlyphNameForm::Finalize()
{
    fSettings.GlyphNamesHistorySearch = PushGlyphNameHistory(fSettings.GlyphNamesHistorySearch,
                                                             cbSearchText->currentText());
    fSettings.GlyphNamesHistoryReplace = PushGlyphNameHistory(fSettings.GlyphNamesHistoryReplace,
                                                              cbReplaceText->currentText());
    fSettings.GlyphNamesOptionsCS = cbSearchCaseSensitive->isChecked();
    fSettings.GlyphNamesOptionsRE = cbRegularExpression->isChecked();
}

// Adds the fragment at the end of the search text, not at the cursor: "a" with the "end of line"
// item becomes "a$". An index outside the table is ignored.
void TGlyphNameForm::AppendPattern(int aItem)
{
    if (aItem < 0 || aItem >= int(std::size(kPatterns)))
        return;
    cbSearchText->setEditText(cbSearchText->currentText() + QLatin1String(kPatterns[aItem].Fragment));
    ComputeNewNames();
}

QString TGlyphNameForm::NewName(int aRow) const
{
    // value gives an empty string for a row outside the list, where at would not allow it.
    return fNewNames.value(aRow);
}

int TGlyphNameForm::RowCount() const
{
    return int(fGlyphs.size());
}

} // namespace vt::dialogs
