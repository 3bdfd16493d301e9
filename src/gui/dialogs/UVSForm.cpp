/*
 * Edits a working list of variation sequences shown in a tree, with a second small dialog for
 * entering one sequence. The list in TUVSForm is the master and the tree only a picture of it: a
 * command changes the list, then FillList rebuilds the rows in list order. Row number and sequence
 * index are therefore the same, and SelectedRows, Modify and Delete depend on that. Add and Modify
 * go through RunAddForm, where TAddUVSForm checks the entry against the same list before it closes
 * with OK. The file dialogs are callbacks set from outside; without them Load and Save do nothing.
 */
#include "gui/dialogs/UVSForm.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/UniVarSequenceCodes.h"
#include "framework/ValueFormat.h"
#include "framework/gui/Dialogs.h"
#include "framework/localization/LanguageManager.h"
#include "gui/dialogs/DialogButtons.h"
#include "gui/dialogs/GlyphIndexPainter.h"
#include "gui/shell/ApplicationSettings.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vt::dialogs {

namespace {

const TNumberSnippetRec SInfo{QStringLiteral("FormUVSInfo"), QStringLiteral("The font contains %d UVS"),
                              QStringLiteral("The font contains %d UVSes")};
const TSnippetRec SBadBase{QStringLiteral("AddUVSForm.BadBase"),
                           QStringLiteral("Please provide a valid code point for the base.")};
const TSnippetRec SBadSelector{QStringLiteral("AddUVSForm.BadSelector"),
                               QStringLiteral("Please provide a valid code point for the selector.")};
const TSnippetRec SBadGlyph{QStringLiteral("AddUVSForm.BadGlyph"),
                            QStringLiteral("Glyph not found in the font. Please provide a valid glyph name.")};
const TSnippetRec SDuplicate{
    QStringLiteral("AddUVSForm.Duplicate"),
    QStringLiteral("This sequence already exists. Please provide a unique combination of base and selector.")};
const TSnippetRec SClearAll{QStringLiteral("UVSForm.ClearAll"),
                            QStringLiteral("Are you sure you want to clear all Unicode Variation Sequences?")};
const TSnippetRec SLoadTitle{QStringLiteral("UVSForm.LoadTitle"), QStringLiteral("Load Unicode Variation Sequences")};
const TSnippetRec SSaveTitle{QStringLiteral("UVSForm.SaveTitle"), QStringLiteral("Save Unicode Variation Sequences")};

// Description and pattern are parted by a bar, not written in Qt's own "Name (*.ext)" form, so the
// OnOpenFile and OnSaveFile handlers have to understand this form.
const QString kUVSFilter = QStringLiteral("Unicode Variation Sequences Files (*.uvs)|*.uvs");

} // namespace

// A text added above must be entered here too. SInfo is registered apart from the others because
// it carries a singular and a plural form.
void RegisterUVSSnippets()
{
    RegisterNumberSnippet(SInfo);
    for (const TSnippetRec *snippet :
         {&SBadBase, &SBadSelector, &SBadGlyph, &SDuplicate, &SClearAll, &SLoadTitle, &SSaveTitle})
        RegisterSnippet(*snippet);
}

// --- Add Unicode Variation Sequence ---

TAddUVSForm::TAddUVSForm(QWidget *aOwner, TFontContainer &aFont, const TUniVarSequences &aSequences, int aSequence)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), fFont(aFont),
      fSequences(aSequences), fSequence(aSequence)
{
    setObjectName(QStringLiteral("AddUVSForm"));
    setWindowTitle(QStringLiteral("Add Unicode Variation Sequence"));
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    edBase = new QLineEdit(this);
    edBase->setObjectName(QStringLiteral("edBase"));
    edSelector = new QLineEdit(this);
    edSelector->setObjectName(QStringLiteral("edSelector"));
    edGlyphName = new QLineEdit(this);
    edGlyphName->setObjectName(QStringLiteral("edGlyphName"));
    fields->addRow(QStringLiteral("Base"), edBase);
    fields->addRow(QStringLiteral("Selector"), edSelector);
    fields->addRow(QStringLiteral("Glyph Name"), edGlyphName);
    layout->addLayout(fields);
    AddDialogButtons(*this, *layout, 358, QStringLiteral("OK"), QStringLiteral("Cancel"));
    setTabOrder(edBase, edSelector);
    setTabOrder(edSelector, edGlyphName);
    // With -1, or an index past the end, the fields stay empty for a new sequence. Otherwise the
    // code points are filled in as decimal numbers, so U+FE00 appears as 65024, and a sequence
    // without a glyph gets an empty name.
    if (aSequence >= 0 && aSequence < aSequences.Count()) {
        const TUniVarSequence &sequence = aSequences.Items(aSequence);
        edBase->setText(QString::number(sequence.Base));
        edSelector->setText(QString::number(sequence.Selector));
        edGlyphName->setText(sequence.Glyph ? sequence.Glyph->Name() : QString());
    }
    edBase->setFocus();
    setMinimumWidth(320);
}

// Returns nothing, so that accept can write "return Refuse(...)" and leave the dialog open in one
// step. The field is also the timer's context object: if it is destroyed before the timer fires,
// Qt drops the call.
void TAddUVSForm::Refuse(const QString &aText, QLineEdit &aField)
{
    MessageDlgLocalized(aText, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    // Once the box's closing has given the focus back, so that the field
    // keeps both the focus and its selected text.
    QTimer::singleShot(0, &aField, [&aField] {
        aField.setFocus();
        aField.selectAll();
    });
}

// The checks run in field order and the first failure ends them, so one message appears at a time.
// The base class's accept, which closes the dialog, is reached only when all have passed.
void TAddUVSForm::accept()
{
    // Kept in 64 bits until the range check is done; narrowing to qint32 first could turn a number
    // that is too large into a valid one.
    const qint64 base = ParseSequenceCodepoint(edBase->text());
    if (!ValidSequenceBase(base))
        return Refuse(SnippetText(SBadBase), *edBase);
    const qint64 selector = ParseSequenceCodepoint(edSelector->text());
    if (!ValidSequenceSelector(selector))
        return Refuse(SnippetText(SBadSelector), *edSelector);
    TGlyphContainer *glyph = nullptr;
    // Spaces around the name are ignored. Both the result and the pointer are tested, so an
    // accepted sequence has a glyph.
    if (!fFont.GlyphByName(edGlyphName->text().trimmed(), glyph) || !glyph)
        return Refuse(SnippetText(SBadGlyph), *edGlyphName);
    fResult = {qint32(base), qint32(selector), glyph};
    // A modified sequence is itself still in the list, so Exists would report its own pair. If
    // only the glyph of 82 with 65024 changes, IsSame lets it pass; if the pair is changed to that
    // of another row, Exists refuses it.
    const bool modifying = fSequence >= 0 && fSequence < fSequences.Count();
    if (!(modifying && fSequences.Items(fSequence).IsSame(fResult.Base, fResult.Selector)) &&
        fSequences.Exists(fResult.Base, fResult.Selector))
        return Refuse(SnippetText(SDuplicate), *edBase);
    TKVBaseForm::accept();
}

// --- Unicode Variation Sequences ---

TUVSForm::TUVSForm(QWidget *aOwner, TFontContainer &aFont, shell::TAppSettings &aSettings)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), fFontContainer(aFont),
      fSettings(aSettings), fUniVarSequences(&aFont)
{
    setObjectName(QStringLiteral("UVSForm"));
    setWindowTitle(QStringLiteral("Unicode Variation Sequences"));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(
        QStringLiteral("Click the Help button for more information about Unicode Variation Sequences."), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *main = new QHBoxLayout;
    vstGlyphNames = new QTreeWidget(this);
    vstGlyphNames->setObjectName(QStringLiteral("vstGlyphNames"));
    vstGlyphNames->setHeaderLabels(
        {QStringLiteral("Index"), QStringLiteral("Name"), QStringLiteral("Base"), QStringLiteral("Selector")});
    vstGlyphNames->setRootIsDecorated(false);
    // The view measures one row and uses that height for all, which fits because the style sheet
    // below gives every item 28 pixels.
    vstGlyphNames->setUniformRowHeights(true);
    vstGlyphNames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vstGlyphNames->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstGlyphNames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int widths[] = {80, 200, 80, 80};
    for (int i = 0; i < 4; ++i)
        vstGlyphNames->header()->resizeSection(i, widths[i]);
    vstGlyphNames->setStyleSheet(QStringLiteral("QTreeView::item { height: 28px; }"));
    vstGlyphNames->setItemDelegateForColumn(0, new TGlyphIndexPainter(vstGlyphNames, aFont));
    main->addWidget(vstGlyphNames, 1);
    auto *buttons = new QVBoxLayout;
    // Creates a button, ties its click to a method and puts it below the earlier ones, so the
    // order of the calls is the order on screen.
    auto button = [this, buttons](const char *aName, const char *aCaption, void (TUVSForm::*aSlot)()) {
        auto *b = new QPushButton(QLatin1String(aCaption), this);
        b->setObjectName(QLatin1String(aName));
        connect(b, &QPushButton::clicked, this, aSlot);
        buttons->addWidget(b);
        return b;
    };
    btnAdd = button("btnAdd", "&Add...", &TUVSForm::Add);
    btnModify = button("btnModify", "&Modify...", &TUVSForm::Modify);
    btnDelete = button("btnDelete", "&Delete", &TUVSForm::Delete);
    btnLoad = button("btnLoad", "&Load...", &TUVSForm::Load);
    btnSave = button("btnSave", "&Save...", &TUVSForm::Save);
    btnClear = button("btnClear", "&Clear", &TUVSForm::Clear);
    buttons->addStretch(1);
    main->addLayout(buttons);
    layout->addLayout(main, 1);
    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    layout->addWidget(lblInfo);
    // Cancel goes without a mnemonic: Alt+C is "&Clear".
    const TDialogButtons row = AddDialogButtons(*this, *layout, 358, QStringLiteral("&OK"), QStringLiteral("Cancel"));
    KeepDefaultButton(*this, *row.OK);
    // Modify also comes from a double click, which can happen while several rows are selected, so
    // it checks the selection itself and does not rely on its button being disabled.
    connect(vstGlyphNames, &QTreeWidget::itemSelectionChanged, this, &TUVSForm::UpdateButtons);
    connect(vstGlyphNames, &QTreeWidget::itemDoubleClicked, this, &TUVSForm::Modify);
    resize(620, 420);
}

// The constructor leaves the tree empty. Sequences assigned after this call stay unseen until the
// next FillList.
void TUVSForm::Initialize()
{
    FillList();
}

// Clearing destroys the old items, so the selection and any item pointer are lost. The view must
// not sort the rows itself, or row numbers would no longer match sequence indexes. A sequence
// without a glyph still gets a row, with empty index and name cells, to keep the two in step.
void TUVSForm::FillList()
{
    vstGlyphNames->clear();
    QList<QTreeWidgetItem *> items;
    for (const TUniVarSequence &sequence : fUniVarSequences)
        items.append(new QTreeWidgetItem({sequence.Glyph ? QString::number(sequence.Glyph->GetGlyphIndex()) : QString(),
                                          sequence.Glyph ? sequence.Glyph->Name() : QString(),
                                          IntToDisplayStr(sequence.Base), IntToDisplayStr(sequence.Selector)}));
    vstGlyphNames->addTopLevelItems(items);
    UpdateButtons();
    UpdateInfo();
}

void TUVSForm::UpdateButtons()
{
    const qsizetype selected = vstGlyphNames->selectedItems().size();
    btnModify->setEnabled(selected == 1);
    btnDelete->setEnabled(selected > 0);
    btnClear->setEnabled(selected > 0);
}

void TUVSForm::UpdateInfo()
{
    lblInfo->setText(NumberSnippetCount(SInfo, fUniVarSequences.Count()));
}

// Qt does not promise selectedItems in row order, hence the sort; rows clicked as 5, 2, 3 come
// back as 2, 3, 5.
QList<int> TUVSForm::SelectedRows() const
{
    QList<int> rows;
    for (QTreeWidgetItem *item : vstGlyphNames->selectedItems())
        rows.append(vstGlyphNames->indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The form reads the live list for its duplicate check, so the list must not change until the form
// has finished. aResult is written only on acceptance; after Cancel it keeps what the caller had.
// A set OnRunAddForm takes the place of the modal loop.
bool TUVSForm::RunAddForm(int aSequence, TUniVarSequence &aResult)
{
    auto form = MakeForm<TAddUVSForm>(this, fFontContainer, fUniVarSequences, aSequence);
    const bool accepted = OnRunAddForm ? OnRunAddForm(*form) : form->exec() == QDialog::Accepted;
    if (accepted)
        aResult = form->Sequence();
    return accepted;
}

// The kept sequences are copied out first because the list is emptied before it is refilled. aKeep
// gets the index in the old list, which does not shift as others are dropped: with rows 1 and 2 of
// four deleted, it sees 0 to 3 and keeps 0 and 3.
void TUVSForm::ReplaceSequences(const std::function<bool(int, TUniVarSequence &)> &aKeep)
{
    QList<TUniVarSequence> kept;
    for (int i = 0; i < fUniVarSequences.Count(); ++i) {
        TUniVarSequence sequence = fUniVarSequences.Items(i);
        if (aKeep(i, sequence))
            kept.append(sequence);
    }
    fUniVarSequences.Clear();
    for (const TUniVarSequence &sequence : kept)
        fUniVarSequences.AddSequence(sequence.Base, sequence.Selector, sequence.Glyph);
    FillList();
}

void TUVSForm::Add()
{
    TUniVarSequence sequence;
    // -1 means no existing sequence is exempt from the duplicate check.
    if (!RunAddForm(-1, sequence))
        return;
    fUniVarSequences.AddSequence(sequence.Base, sequence.Selector, sequence.Glyph);
    FillList();
}

void TUVSForm::Modify()
{
    const QList<int> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    TUniVarSequence sequence;
    if (!RunAddForm(rows.first(), sequence))
        return;
    // Every sequence is kept and only the chosen one is overwritten, so the others go back in
    // their old order.
    ReplaceSequences([&](int aIndex, TUniVarSequence &aSequence) {
        if (aIndex == rows.first())
            aSequence = sequence;
        return true;
    });
    // The rebuild dropped the selection; selecting the row again lets the user go on with it and
    // updates the buttons through itemSelectionChanged.
    vstGlyphNames->setCurrentItem(vstGlyphNames->topLevelItem(rows.first()));
}

void TUVSForm::Delete()
{
    const QList<int> rows = SelectedRows();
    ReplaceSequences([&rows](int aIndex, TUniVarSequence &) { return !rows.contains(aIndex); });
}

// Only the dialog's own list is emptied, and only on Yes; any other answer leaves it as it was.
void TUVSForm::Clear()
{
    if (MessageDlgLocalized(SnippetText(SClearAll), TMsgDlgType::mtConfirmation,
                            {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) != mrYes)
        return;
    fUniVarSequences.Clear();
    FillList();
}

void TUVSForm::Load()
{
    TOpenFileRequest request;
    request.fTitle = SnippetText(SLoadTitle);
    request.fFilter = kUVSFilter;
    request.fInitialDir = fSettings.OpenDialogInitialDirUVS;
    request.fMustExist = true;
    QString fileName;
    if (!OnOpenFile || !OnOpenFile(request, fileName))
        return;
    // The folder is remembered before reading, so it is kept even when the file turns out to be
    // unreadable. Save stores it only after a successful write.
    fSettings.OpenDialogInitialDirUVS = QFileInfo(fileName).absolutePath();
    try {
        fUniVarSequences.LoadFromFile(fileName);
    } catch (const std::exception &e) {
        MessageDlgLocalized(QString::fromUtf8(e.what()), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    // Sorting has to come before FillList, which shows the list in the order it finds. The file
    // name is taken over only after a successful load and is then the name Save proposes.
    fUniVarSequences.SortByBase();
    fFileName = fileName;
    FillList();
}

void TUVSForm::Save()
{
    TSaveFileRequest request;
    request.fTitle = SnippetText(SSaveTitle);
    request.fFilter = kUVSFilter;
    request.fInitialDir = fSettings.OpenDialogInitialDirUVS;
    request.fFileName = fFileName;
    request.fDefaultExt = QStringLiteral("uvs");
    QString fileName;
    if (!OnSaveFile || !OnSaveFile(request, fileName))
        return;
    // A failed write is reported and leaves both the remembered folder and the proposed file name
    // unchanged.
    try {
        fUniVarSequences.SaveToFile(fileName);
    } catch (const std::exception &e) {
        MessageDlgLocalized(QString::fromUtf8(e.what()), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    fSettings.OpenDialogInitialDirUVS = QFileInfo(fileName).absolutePath();
    fFileName = fileName;
}

} // namespace vt::dialogs
