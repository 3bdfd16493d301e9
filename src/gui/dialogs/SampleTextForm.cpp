/*
 * Keeps a list of named text samples and a tree of their titles in step, row for row, while the
 * user edits them. The caller fills the list and then calls Initialize, which makes one row per
 * sample and stores the sample's address in it. Choosing a row puts its title and text into the
 * two editors, and typing there writes straight back to the sample at the same index. Add, Delete
 * and Move change the list first and then the tree; a drag changes the tree first, and rowDropped
 * then repeats the move in the list.
 */
#include "gui/dialogs/SampleTextForm.h"

#include "gui/dialogs/DialogButtons.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringConverter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::dialogs {

namespace {

const QString kTextFilter = QStringLiteral("Text Files (*.txt);;All Files (*)");

// Rows are matched to samples by address, since two samples may share a title. The address must
// stay the sample's own for as long as the row exists.
TTextSample *sampleOf(const QTreeWidgetItem *aItem)
{
    return aItem ? reinterpret_cast<TTextSample *>(aItem->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

int indexOf(TTextSamples &aSamples, const TTextSample *aSample)
{
    for (int i = 0; i < aSamples.Count(); ++i)
        if (&aSamples.TextSample(i) == aSample)
            return i;
    return -1;
}

// A text file's text: a byte-order mark decides the encoding, else the
// system's own.
QString decodeText(const QByteArray &aBytes)
{
    if (const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(aBytes)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(aBytes);
    }
    return QString::fromLocal8Bit(aBytes);
}

} // namespace

TSampleTextForm::TSampleTextForm(QWidget *aOwner) : TKVBaseForm(aOwner)
{
    setObjectName(QStringLiteral("SampleTextForm"));
    setWindowTitle(QStringLiteral("Text Samples"));
    resize(620, 400);
    auto *layout = new QVBoxLayout(this);
    auto *body = new QHBoxLayout;
    layout->addLayout(body, 1);

    fTree = new QTreeWidget(this);
    fTree->setObjectName(QStringLiteral("vtTextSamples"));
    fTree->setHeaderLabels({QStringLiteral("Text Sample")});
    fTree->setRootIsDecorated(false);
    fTree->setDragDropMode(QAbstractItemView::InternalMove);
    fTree->setDefaultDropAction(Qt::MoveAction);
    fTree->setSelectionMode(QAbstractItemView::SingleSelection);
    body->addWidget(fTree, 1);

    auto *fields = new QGridLayout;
    auto *titleLabel = new QLabel(QStringLiteral("&Title:"), this);
    fTitle = new QLineEdit(this);
    fTitle->setObjectName(QStringLiteral("edTextSampleTitle"));
    fTitle->setMaxLength(100);
    titleLabel->setBuddy(fTitle);
    auto *textLabel = new QLabel(QStringLiteral("Sampl&e text:"), this);
    fText = new QPlainTextEdit(this);
    fText->setObjectName(QStringLiteral("mmTextSample"));
    fText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textLabel->setBuddy(fText);
    fields->addWidget(titleLabel, 0, 0);
    fields->addWidget(fTitle, 1, 0);
    fields->addWidget(textLabel, 2, 0);
    fields->addWidget(fText, 3, 0);
    body->addLayout(fields, 2);

    auto *buttons = new QVBoxLayout;
    auto button = [&](const char *aName, const QString &aText, auto aSlot) {
        auto *b = new QPushButton(aText, this);
        b->setObjectName(QString::fromLatin1(aName));
        connect(b, &QPushButton::clicked, this, aSlot);
        buttons->addWidget(b);
        return b;
    };
    button("btnAdd", QStringLiteral("&Add"), [this] { AddSample(); });
    fDelete = button("btnDelete", QStringLiteral("&Delete"), [this] { DeleteSample(); });
    fUp = button("btnMoveUp", QStringLiteral("Move &Up"), [this] { MoveSample(-1); });
    fDown = button("btnMoveDown", QStringLiteral("Move D&own"), [this] { MoveSample(1); });
    button("btnLoad", QStringLiteral("&Load..."), [this] { loadText(); });
    button("btnSave", QStringLiteral("&Save..."), [this] { saveText(); });
    buttons->addStretch(1);
    body->addLayout(buttons);

    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    const TDialogButtons bottom = AddDialogButtons(*this, *row, 320, QStringLiteral("OK"), QStringLiteral("Cancel"));
    KeepDefaultButton(*this, *bottom.OK);
    fOK = bottom.OK;

    connect(fTree, &QTreeWidget::itemSelectionChanged, this, &TSampleTextForm::selectionChanged);
    // The title's textEdited comes only from typing, while the text's textChanged also comes from
    // setPlainText; that is what fShowing is for.
    connect(fTitle, &QLineEdit::textEdited, this, &TSampleTextForm::titleEdited);
    connect(fText, &QPlainTextEdit::textChanged, this, &TSampleTextForm::textEdited);
    // The tree inserts the dragged row before it is done with the drop.
    connect(fTree->model(), &QAbstractItemModel::rowsInserted, this,
            [this] { QTimer::singleShot(0, this, &TSampleTextForm::rowDropped); });
}

void TSampleTextForm::Initialize()
{
    // Signals are off so that selectionChanged does not run on a half-built tree. The direct call
    // at the end fills the editors, or empties them when there are no samples.
    fTree->blockSignals(true);
    fTree->clear();
    for (int i = 0; i < fTextSamples.Count(); ++i) {
        auto *item = new QTreeWidgetItem(fTree, {fTextSamples.TextSample(i).Title});
        item->setData(0, Qt::UserRole, quintptr(&fTextSamples.TextSample(i)));
        // Rows are dropped between rows, never into one.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    }
    fTree->blockSignals(false);
    selectRow(0);
    selectionChanged();
}

// The row number is used directly as an index into fTextSamples, so tree and list must be in the
// same order when it is used.
int TSampleTextForm::selectedIndex() const
{
    const QList<QTreeWidgetItem *> selected = fTree->selectedItems();
    return selected.isEmpty() ? -1 : fTree->indexOfTopLevelItem(selected.first());
}

// Qt returns null for a row out of range, such as -1 or row 0 of an empty tree; nothing is then
// selected.
void TSampleTextForm::selectRow(int aRow)
{
    QTreeWidgetItem *item = fTree->topLevelItem(aRow);
    if (!item)
        return;
    fTree->setCurrentItem(item);
    item->setSelected(true);
}

void TSampleTextForm::selectionChanged()
{
    const int index = selectedIndex();
    const bool any = index >= 0;
    // Without this flag, filling the text editor would make textEdited write the text back into
    // the sample it was just read from.
    fShowing = true;
    fTitle->setText(any ? fTextSamples.TextSample(index).Title : QString());
    fText->setPlainText(any ? fTextSamples.TextSample(index).Text.join(u'\n') : QString());
    fShowing = false;
    fTitle->setEnabled(any);
    fText->setEnabled(any);
    fDelete->setEnabled(any);
    // Of three samples, row 0 can only go down and row 2 only up; a single sample can do neither.
    fUp->setEnabled(any && index > 0);
    fDown->setEnabled(any && index < fTextSamples.Count() - 1);
}

void TSampleTextForm::titleEdited(const QString &aTitle)
{
    const int index = selectedIndex();
    if (fShowing || index < 0)
        return;
    fTextSamples.TextSample(index).Title = aTitle;
    fTree->topLevelItem(index)->setText(0, aTitle);
}

// Runs for typing and for text put in by loadText, which stores nothing itself. Empty lines are
// kept, and an emptied editor gives one empty line, not none.
void TSampleTextForm::textEdited()
{
    const int index = selectedIndex();
    if (fShowing || index < 0)
        return;
    fTextSamples.SetSampleText(index, fText->toPlainText().split(u'\n'));
}

void TSampleTextForm::AddSample()
{
    TTextSample &sample = fTextSamples.Add(QStringLiteral("New sample text"), {});
    auto *item = new QTreeWidgetItem(fTree, {sample.Title});
    item->setData(0, Qt::UserRole, quintptr(&sample));
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    fTree->clearSelection();
    selectRow(fTree->topLevelItemCount() - 1);
}

void TSampleTextForm::DeleteSample()
{
    const int index = selectedIndex();
    if (index < 0)
        return;
    fTextSamples.Delete(index);
    // The next row, else the previous one, takes the selection.
    fTree->blockSignals(true);
    delete fTree->takeTopLevelItem(index);
    fTree->blockSignals(false);
    fTree->clearSelection();
    // After deleting row 2 of rows 0 to 2, qMin(2, 1) picks row 1; after deleting the only row it
    // gives -1, and nothing is selected.
    selectRow(qMin(index, fTree->topLevelItemCount() - 1));
    selectionChanged();
}

void TSampleTextForm::MoveSample(int aStep)
{
    const int from = selectedIndex();
    const int to = from + aStep;
    // With nothing selected, from is -1 and a step down makes to 0, so from needs its own test.
    if (from < 0 || to < 0 || to >= fTree->topLevelItemCount())
        return;
    fTextSamples.Move(from, to);
    fTree->blockSignals(true);
    QTreeWidgetItem *item = fTree->takeTopLevelItem(from);
    // The row is already taken out, so to is its final place: moving A in A B C from 0 to 1 gives
    // B A C.
    fTree->insertTopLevelItem(to, item);
    fTree->blockSignals(false);
    fTree->clearSelection();
    selectRow(to);
    selectionChanged();
}

// Blocking the tree's signals does not silence its model, so rows inserted by Initialize,
// AddSample and MoveSample lead here too. Their order already matches the list, so only the
// editors are refilled.
void TSampleTextForm::rowDropped()
{
    QList<const TTextSample *> order;
    for (int row = 0; row < fTree->topLevelItemCount(); ++row)
        order << sampleOf(fTree->topLevelItem(row));
    if (order.size() != fTextSamples.Count())
        return;
    // A drag moves one row, so the first difference settles it. List A B C D shown as A D B C: row
    // 1 should hold B, which stands one lower, so D moves from 3 to 1. Shown as B C A D: row 0
    // should hold A, which is not at row 1, so A moves from 0 to 2.
    for (int row = 0; row < order.size(); ++row) {
        const TTextSample *belonging = &fTextSamples.TextSample(row);
        if (order[row] == belonging)
            continue;
        // The first difference is a row that came up from below, or the
        // sample that belonged here went further down.
        if (row + 1 < order.size() && order[row + 1] == belonging)
            fTextSamples.Move(indexOf(fTextSamples, order[row]), row);
        else
            fTextSamples.Move(row, int(order.indexOf(belonging)));
        break;
    }
    selectionChanged();
}

void TSampleTextForm::loadText()
{
    const QString name = QFileDialog::getOpenFileName(this, QString(), fFolder, kTextFilter);
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::warning(this, windowTitle(), file.errorString());
        return;
    }
    fText->setPlainText(decodeText(file.readAll()));
    fFolder = QFileInfo(name).absolutePath();
}

void TSampleTextForm::saveText()
{
    const QString name = QFileDialog::getSaveFileName(this, QString(), fFolder, kTextFilter);
    if (name.isEmpty())
        return;
    QFile file(name);
    // The byte-order mark lets decodeText recognise the encoding when the file is loaded again.
    QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    const QByteArray bytes = encoder.encode(fText->toPlainText());
    // A short write counts as a failure like a failed open, and fFolder then keeps its old value.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        QMessageBox::warning(this, windowTitle(), file.errorString());
        return;
    }
    fFolder = QFileInfo(name).absolutePath();
}

void TSampleTextForm::PrepareScreenshot()
{
    fOK->setFocus();
}

} // namespace vt::dialogs
