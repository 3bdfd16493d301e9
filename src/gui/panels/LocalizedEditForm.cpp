/*
 * Edits a list of texts, one per language, in a dialog. Row i of the tree stands for entry i of
 * SingleNameList, so code that adds or removes entries has to rebuild or extend the rows with
 * them. Selecting a single row copies its entry into the fields, and typing writes straight back
 * into that entry and redraws its row. While fUpdateUICount is above zero, changes to the fields
 * are the dialog's own and are not written back. The list, SingleLine and the font have to be set
 * before Initialize is called; the languages are checked only on OK.
 */
#include "gui/panels/LocalizedEditForm.h"

#include "framework/gui/HelpContext.h"

#include "document/FontContainer.h"
#include "framework/gui/Dialogs.h"
#include "framework/localization/LanguageManager.h"
#include "gui/shell/ApplicationSettings.h"
#include "model/vocabulary/FontDataTypes.chartables.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace vt {

const TSnippetRec SInvalidLanguages{QStringLiteral("LocalizedEdit.InvalidLanguages"),
                                    QStringLiteral("Each value needs a valid language, and a language can be used only once.")};

namespace {

const QString FileFilter = QStringLiteral("Text Files (*.txt);;All Files (*)");

// The name of a language the list shows: empty for none (0 or less).
QString LanguageText(qint32 aLanguage)
{
    return aLanguage >= 1 ? LanguageIdToName(aLanguage) : QString();
}

} // namespace

TLocalizedEditForm::TLocalizedEditForm(QWidget *aParent)
    : TKVBaseForm(aParent), vstLocalizedNames(new QTreeWidget(this)), cbLanguageID(new QComboBox(this)),
      edContent(new QLineEdit(this)), mmContent(new QPlainTextEdit(this)),
      btnFixLineBreaks(new QPushButton(QStringLiteral("Fix Line Breaks"), this)),
      btnLoad(new QPushButton(QStringLiteral("&Load..."), this)), btnSave(new QPushButton(QStringLiteral("&Save..."), this)),
      fMultiLineButtons(new QWidget(this))
{
    setObjectName(QStringLiteral("LocalizedEditForm"));
    setWindowTitle(QStringLiteral("Edit Localized Name Values"));
    vstLocalizedNames->setObjectName(QStringLiteral("vstLocalizedNames"));
    vstLocalizedNames->setHeaderLabels({QStringLiteral("Language"), QStringLiteral("Content")});
    vstLocalizedNames->setRootIsDecorated(false);
    vstLocalizedNames->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vstLocalizedNames->header()->resizeSection(0, 200);
    vstLocalizedNames->installEventFilter(this);
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("tbNames"));
    toolbar->setFocusPolicy(Qt::NoFocus);
    acAdd = toolbar->addAction(QStringLiteral("Add Localized Value"), this, [this] { AddLocalizedValue(); });
    acAdd->setObjectName(QStringLiteral("acAdd"));
    acDelete = toolbar->addAction(QStringLiteral("Delete Localized Values"), this, [this] { DeleteLocalizedValues(); });
    acDelete->setObjectName(QStringLiteral("acDelete"));

    cbLanguageID->setObjectName(QStringLiteral("cbLanguageID"));
    cbLanguageID->setEditable(true);
    // Enter must not add typed text as a new item, since LanguageEdited reads a language ID from
    // the data of the item it finds.
    cbLanguageID->setInsertPolicy(QComboBox::NoInsert);
    cbLanguageID->setMaxVisibleItems(16);
    edContent->setObjectName(QStringLiteral("edContent"));
    mmContent->setObjectName(QStringLiteral("mmContent"));
    mmContent->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character into the value.
    mmContent->setTabChangesFocus(true);
    btnFixLineBreaks->setObjectName(QStringLiteral("btnFixLineBreaks"));
    btnLoad->setObjectName(QStringLiteral("btnLoad"));
    btnSave->setObjectName(QStringLiteral("btnSave"));
    for (QPushButton *button : {btnFixLineBreaks, btnLoad, btnSave})
        button->setAutoDefault(false);
    auto *language = new QLabel(QStringLiteral("Lan&guage"), this);
    language->setBuddy(cbLanguageID);
    fContentLabel = new QLabel(QStringLiteral("&Content"), this);
    fContentLabel->setBuddy(edContent);
    auto *fileButtons = new QVBoxLayout(fMultiLineButtons);
    fileButtons->setContentsMargins(0, 0, 0, 0);
    fileButtons->addWidget(btnFixLineBreaks);
    fileButtons->addWidget(btnLoad);
    fileButtons->addWidget(btnSave);
    fileButtons->addStretch();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton *help = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    help->setObjectName(QStringLiteral("btnHelp"));
    help->setAutoDefault(false);
    ConnectHelpButton(*help, 287);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *lower = new QGridLayout;
    lower->addWidget(language, 0, 0);
    lower->addWidget(cbLanguageID, 1, 0);
    lower->addWidget(fContentLabel, 2, 0);
    lower->addWidget(edContent, 3, 0);
    lower->addWidget(mmContent, 4, 0);
    lower->addWidget(fMultiLineButtons, 4, 1);
    lower->setColumnStretch(0, 1);
    lower->setRowStretch(4, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolbar);
    layout->addWidget(vstLocalizedNames, 1);
    layout->addLayout(lower, 1);
    layout->addWidget(buttons);
    resize(560, 480);

    // Tab: the list, the language, the content, OK.
    setTabOrder(vstLocalizedNames, cbLanguageID);
    setTabOrder(cbLanguageID, edContent);
    setTabOrder(edContent, mmContent);
    setTabOrder(mmContent, btnFixLineBreaks);
    setTabOrder(btnFixLineBreaks, btnLoad);
    setTabOrder(btnLoad, btnSave);
    setTabOrder(btnSave, ok);

    connect(vstLocalizedNames, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionChanged(); });
    // This signal comes both when an item is chosen and when text is typed, so one handler covers
    // the two ways to set a language.
    connect(cbLanguageID, &QComboBox::editTextChanged, this, [this](const QString &aText) { LanguageEdited(aText); });
    // Both content fields are filled with the same value, but only the one in use for the current
    // mode may write it back. The mode is read when the signal arrives, because SingleLine can
    // still change after construction.
    connect(edContent, &QLineEdit::textChanged, this, [this](const QString &aText) {
        if (SingleLine)
            ContentEdited(aText);
    });
    connect(mmContent, &QPlainTextEdit::textChanged, this, [this] {
        if (!SingleLine)
            ContentEdited(mmContent->toPlainText());
        // Outside the mode test, since the state of the line break button depends on the value
        // just stored.
        UpdateEnabledStates();
    });
    // The memo shows lines whatever ends them; the value keeps its breaks.
    connect(btnFixLineBreaks, &QPushButton::clicked, this, [this] {
        if (!fSingleName)
            return;
        // Goes to the entry and not through the memo: toPlainText gives "\n" for each break, so
        // writing back from there would undo the "\r\n" set here. Any later edit in the memo does
        // store "\n" again, which enables the button once more.
        fSingleName->Value = FixedLineBreaks(fSingleName->Value);
        for (int i = 0; i < SingleNameList.Count(); ++i)
            if (SingleNameList.Item(i) == fSingleName)
                RefreshRow(i);
        UpdateEnabledStates();
    });
    connect(btnLoad, &QPushButton::clicked, this, [this] { Load(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
}

QString TLocalizedEditForm::FixedLineBreaks(const QString &aText)
{
    // The pair stands first so that "\r\n" counts as one break. "a\r\nb\rc\n" becomes
    // "a\r\nb\r\nc\r\n", and text already in that form comes out unchanged, which
    // UpdateEnabledStates relies on.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return QString(aText).replace(breaks, QStringLiteral("\r\n"));
}

// Fills the dialog from the public fields and picks the entry of the default language, or the
// first row if there is none. The filling runs with the update count raised, because clearing and
// filling the combo box changes its edit text.
void TLocalizedEditForm::Initialize()
{
    ++fUpdateUICount;
    {
        const auto done = qScopeGuard([this] { --fUpdateUICount; });
        cbLanguageID->clear();
        for (const TLocaleLanguageRecord &language : LocaleLanguages)
            cbLanguageID->addItem(QString::fromUtf8(language.LCStr), language.LCID);
        // Adding the first item to an empty combo box makes it current; this takes that choice
        // back.
        cbLanguageID->setCurrentIndex(-1);
        edContent->setVisible(SingleLine);
        mmContent->setVisible(!SingleLine);
        fMultiLineButtons->setVisible(!SingleLine);
        fContentLabel->setBuddy(SingleLine ? static_cast<QWidget *>(edContent) : mmContent);
        FillList();
    }
    TrySelect(SingleNameList.FindName(cDefaultNameLanguage));
    vstLocalizedNames->setFocus();
}

void TLocalizedEditForm::FillList()
{
    // Rows are appended in entry order, which is what makes a row's index usable as an entry's
    // index. RefreshRow needs its row to exist already, so the item is created first.
    vstLocalizedNames->clear();
    for (int i = 0; i < SingleNameList.Count(); ++i) {
        new QTreeWidgetItem(vstLocalizedNames);
        RefreshRow(i);
    }
}

void TLocalizedEditForm::RefreshRow(int aIndex)
{
    QTreeWidgetItem *item = vstLocalizedNames->topLevelItem(aIndex);
    const TSingleName &name = *SingleNameList.Item(aIndex);
    item->setText(0, LanguageText(name.Language));
    // With a font the row shows the output the font makes of the entry, otherwise the raw value.
    // The fields below always show the raw value.
    const QString content = FontContainer ? FontContainer->GetSingleNameOutput(VarInstance, name, 0) : name.Value;
    item->setText(1, content.simplified());
}

// Selects the row of the given entry alone. A null or unknown entry falls back to the first row,
// and an empty list leaves nothing selected.
void TLocalizedEditForm::TrySelect(const TSingleName *aName)
{
    QTreeWidgetItem *chosen = nullptr;
    for (int i = 0; i < SingleNameList.Count(); ++i)
        if (SingleNameList.Item(i) == aName)
            chosen = vstLocalizedNames->topLevelItem(i);
    if (!chosen)
        chosen = vstLocalizedNames->topLevelItem(0);
    vstLocalizedNames->clearSelection();
    if (chosen) {
        vstLocalizedNames->setCurrentItem(chosen);
        chosen->setSelected(true);
    }
    // Called directly as well, because the selection signal does not come when nothing changed, as
    // with an empty list, and the fields must still be brought up to date.
    SelectionChanged();
}

void TLocalizedEditForm::SelectionChanged()
{
    const QList<QTreeWidgetItem *> selected = vstLocalizedNames->selectedItems();
    ++fUpdateUICount;
    {
        const auto done = qScopeGuard([this] { --fUpdateUICount; });
        // Only a selection of exactly one row can be edited. With none or several, fSingleName is
        // null, the fields are emptied and UpdateEnabledStates disables them. It is set before the
        // fields are filled, since the memo's handler already reads it.
        fSingleName = selected.size() == 1 ? SingleNameList.Item(vstLocalizedNames->indexOfTopLevelItem(selected.first()))
                                           : nullptr;
        cbLanguageID->setEditText(fSingleName ? LanguageText(fSingleName->Language) : QString());
        const QString value = fSingleName ? fSingleName->Value : QString();
        edContent->setText(value);
        mmContent->setPlainText(value);
    }
    UpdateEnabledStates();
}

void TLocalizedEditForm::UpdateEnabledStates()
{
    // Deleting works on several rows at once, unlike the other controls, which need a single
    // entry.
    acDelete->setEnabled(!vstLocalizedNames->selectedItems().isEmpty());
    const bool single = fSingleName != nullptr;
    for (QWidget *control : {static_cast<QWidget *>(cbLanguageID), static_cast<QWidget *>(edContent),
                             static_cast<QWidget *>(mmContent), static_cast<QWidget *>(btnLoad),
                             static_cast<QWidget *>(btnSave)})
        control->setEnabled(single);
    // The test of single comes first and keeps a null entry from being read. The button is enabled
    // only while some break in the value is not "\r\n".
    btnFixLineBreaks->setEnabled(single && fSingleName->Value != FixedLineBreaks(fSingleName->Value));
}

void TLocalizedEditForm::LanguageEdited(const QString &aText)
{
    // Stops the text that SelectionChanged puts into the box from being stored as an edit.
    if (fUpdateUICount > 0 || !fSingleName)
        return;
    // The whole text has to match an item, in upper or lower case. Half-typed names therefore do
    // not match and give -1 until they are complete.
    const int item = cbLanguageID->findText(aText, Qt::MatchFixedString);
    if (item >= 0) {
        fSingleName->Language = cbLanguageID->itemData(item).toInt();
    } else {
        bool ok = false;
        // Text that names no item may be a language ID: "1033" stores 1033. Other text stores -1,
        // which shows as an empty language in the row and is refused by accept.
        const int typed = aText.trimmed().toInt(&ok);
        fSingleName->Language = ok ? typed : -1;
    }
    for (int i = 0; i < SingleNameList.Count(); ++i)
        if (SingleNameList.Item(i) == fSingleName)
            RefreshRow(i);
}

void TLocalizedEditForm::ContentEdited(const QString &aText)
{
    if (fUpdateUICount > 0 || !fSingleName)
        return;
    fSingleName->Value = aText;
    for (int i = 0; i < SingleNameList.Count(); ++i)
        if (SingleNameList.Item(i) == fSingleName)
            RefreshRow(i);
}

void TLocalizedEditForm::AddLocalizedValue()
{
    // Language 0 stands for not chosen yet: the row's language is empty, and OK is refused until
    // the user sets one.
    TSingleName *added = SingleNameList.AddName(0, QString());
    ++fUpdateUICount;
    {
        const auto done = qScopeGuard([this] { --fUpdateUICount; });
        // The new entry is the last one, so its row goes to the end too and the indexes stay in
        // step.
        new QTreeWidgetItem(vstLocalizedNames);
        RefreshRow(SingleNameList.Count() - 1);
    }
    TrySelect(added);
}

void TLocalizedEditForm::DeleteLocalizedValues()
{
    // Row numbers are collected before anything is removed, while they still match the entries.
    std::set<int> rows;
    for (QTreeWidgetItem *item : vstLocalizedNames->selectedItems())
        rows.insert(vstLocalizedNames->indexOfTopLevelItem(item));
    ++fUpdateUICount;
    {
        const auto done = qScopeGuard([this] { --fUpdateUICount; });
        // The list keeps the entries that stay, in their order.
        std::vector<std::pair<qint32, QString>> kept;
        for (int i = 0; i < SingleNameList.Count(); ++i)
            if (!rows.contains(i))
                kept.emplace_back(SingleNameList.Item(i)->Language, SingleNameList.Item(i)->Value);
        // Let go before the entries are cleared, so that no handler running meanwhile uses the old
        // pointer. The entries that stay are added anew, and TrySelect sets a fresh pointer
        // afterwards.
        fSingleName = nullptr;
        SingleNameList.Clear();
        for (const auto &[language, value] : kept)
            SingleNameList.AddName(language, value);
        FillList();
    }
    TrySelect(nullptr);
}

// Closes the dialog only when each entry has a language of 1 or more that no earlier entry uses.
// With 1033, 1031, 1033 the third entry fails: it is selected, the message appears and the dialog
// stays open. An empty list passes.
void TLocalizedEditForm::accept()
{
    std::set<qint32> used;
    for (int i = 0; i < SingleNameList.Count(); ++i) {
        const qint32 language = SingleNameList.Item(i)->Language;
        // The insertion gives false for a language already in the set, so one step both tests and
        // records it.
        if (language >= 1 && used.insert(language).second)
            continue;
        TrySelect(SingleNameList.Item(i));
        MessageDlgLocalized(SnippetText(SInvalidLanguages), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
        return;
    }
    TKVBaseForm::accept();
}

bool TLocalizedEditForm::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // The filter sits on the list alone, so Delete and Insert keep their usual meaning in the text
    // fields. Returning true keeps the tree from handling the key as well.
    if (aWatched == vstLocalizedNames && aEvent->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(aEvent);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            AddLocalizedValue();
            return true;
        }
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier && acDelete->isEnabled()) {
            DeleteLocalizedValues();
            return true;
        }
    }
    return TKVBaseForm::eventFilter(aWatched, aEvent);
}

void TLocalizedEditForm::LoadFromFile(const QString &aFileName)
{
    // Setting the memo's text fires its change handler, which in multi-line mode stores the text
    // in the selected entry. A file that cannot be opened leaves memo and entry as they were.
    if (const std::optional<QString> text = ReadTextFile(aFileName))
        mmContent->setPlainText(*text);
}

void TLocalizedEditForm::SaveToFile(const QString &aFileName) const
{
    WriteTextFile(aFileName, mmContent->toPlainText());
}

std::optional<QString> TLocalizedEditForm::ReadTextFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray data = file.readAll();
    // A byte order mark at the start decides the encoding; without one the bytes are read as
    // UTF-8. The decoder's default flags drop the mark from the text.
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(data);
    QStringDecoder decoder(marked.value_or(QStringConverter::Utf8), QStringConverter::Flag::Default);
    return QString(decoder.decode(data));
}

void TLocalizedEditForm::WriteTextFile(const QString &aFileName, const QString &aText)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QStringList lines = aText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    // The UTF-8 byte order mark, by which ReadTextFile recognises the encoding when the file is
    // loaded again.
    file.write("\xEF\xBB\xBF");
    // Each line is ended by "\r\n", the last one too: "a\nb" is written as "a\r\nb\r\n". The file
    // is opened without the Text flag, so the platform does not translate these breaks.
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

void TLocalizedEditForm::Load()
{
    shell::TAppSettings *settings = shell::AppSettings();
    // Settings may be null; the file dialog then gets no starting folder and the chosen one is not
    // remembered.
    const QString fileName = QFileDialog::getOpenFileName(
        this, QString(), settings ? settings->OpenDialogInitialDirNamingField : QString(), FileFilter);
    if (fileName.isEmpty())
        return;
    if (settings)
        settings->OpenDialogInitialDirNamingField = QFileInfo(fileName).absolutePath();
    LoadFromFile(fileName);
}

void TLocalizedEditForm::Save()
{
    QString fileName = QFileDialog::getSaveFileName(this, QString(), QString(), FileFilter);
    if (fileName.isEmpty())
        return;
    // "names" is saved as "names.txt", while a name with its own extension is kept.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".txt");
    SaveToFile(fileName);
}

} // namespace vt
