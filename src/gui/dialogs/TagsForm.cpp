/*
 * Edits a list of coloured names in fTags and mirrors it in vstTags, where row i always stands for
 * fTags[i]. Initialize copies the settings in, the buttons and fields change fTags and redraw the
 * rows concerned, and Finalize writes the result out. RefreshControls runs on a change of
 * selection and derives fSelectedTag, the fields and the enabled buttons from the selected rows.
 * fUpdating stops it, and the name handler, from reacting to changes the form makes itself.
 */
#include "gui/dialogs/TagsForm.h"

#include "gui/dialogs/DialogButtons.h"
#include "model/vocabulary/TagSettings.h"

#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vt::dialogs {

namespace {

// Opaque, with the alpha in the top byte. It is the colour of a new tag and also what the colour
// button shows when no tag is selected.
constexpr TAlphaColor kNavy = 0xFF000080;

// The black pixmap shows as a frame one pixel wide around the colour: at 16 by 11 the inner part
// is 14 by 9, drawn from (1, 1). The alpha is forced to full, so 0x00FF0000 is drawn as solid red
// instead of vanishing.
QIcon ColorIcon(TAlphaColor aColor, const QSize &aSize)
{
    QPixmap pixmap(aSize);
    pixmap.fill(Qt::black);
    QPixmap inner(aSize - QSize(2, 2));
    inner.fill(QColor::fromRgba(aColor | 0xFF000000));
    QPainter(&pixmap).drawPixmap(1, 1, inner);
    return QIcon(pixmap);
}

} // namespace

TTagsForm::TTagsForm(QWidget *aOwner)
    : TKVBaseForm(aOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("TagsForm"));
    setWindowTitle(QStringLiteral("Tags Options"));
    auto *layout = new QVBoxLayout(this);
    auto *toolbar = new QHBoxLayout;
    auto tool = [this, toolbar](const char *aName, const char *aCaption, const char *aHint) {
        auto *button = new QToolButton(this);
        button->setObjectName(QLatin1String(aName));
        button->setText(QLatin1String(aCaption));
        button->setToolTip(QLatin1String(aHint));
        toolbar->addWidget(button);
        return button;
    };
    btnAdd = tool("btnAdd", "Add...", "Add tag");
    btnDelete = tool("btnDelete", "Delete", "Delete the selected tag");
    btnMoveUp = tool("btnMoveUp", "Move &Up", "Move the selected tag up");
    btnMoveDown = tool("btnMoveDown", "Move &Down", "Move the selected tag down");
    toolbar->addStretch(1);
    layout->addLayout(toolbar);
    vstTags = new QTreeWidget(this);
    vstTags->setObjectName(QStringLiteral("vstTags"));
    vstTags->setHeaderLabels({QStringLiteral("Color"), QStringLiteral("Name"), QStringLiteral("Count")});
    vstTags->setRootIsDecorated(false);
    vstTags->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vstTags->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstTags->setTextElideMode(Qt::ElideRight);
    vstTags->header()->resizeSection(0, 30);
    vstTags->header()->resizeSection(1, 325);
    vstTags->header()->resizeSection(2, 74);
    layout->addWidget(vstTags, 1);
    auto *edit = new QHBoxLayout;
    btnColor = new QPushButton(this);
    btnColor->setObjectName(QStringLiteral("btnColor"));
    cbName = new QComboBox(this);
    cbName->setObjectName(QStringLiteral("cbName"));
    cbName->setEditable(true);
    // Pressing Enter in the field would otherwise add the typed name to the suggestions.
    cbName->setInsertPolicy(QComboBox::NoInsert);
    cbName->addItems({QStringLiteral("Important"), QStringLiteral("Incomplete"), QStringLiteral("Completed"),
                      QStringLiteral("Review"), QStringLiteral("Workspace")});
    edit->addWidget(btnColor);
    edit->addWidget(cbName, 1);
    layout->addLayout(edit);
    AddDialogButtons(*this, *layout, 336);
    resize(446, 377);

    connect(btnAdd, &QToolButton::clicked, this, &TTagsForm::AddTag);
    connect(btnDelete, &QToolButton::clicked, this, &TTagsForm::DeleteTags);
    connect(btnMoveUp, &QToolButton::clicked, this, [this] { MoveTag(-1); });
    connect(btnMoveDown, &QToolButton::clicked, this, [this] { MoveTag(1); });
    connect(vstTags, &QTreeWidget::itemSelectionChanged, this, &TTagsForm::RefreshControls);
    connect(btnColor, &QPushButton::clicked, this, &TTagsForm::ChooseColor);
    // Fires for typing, for a suggestion picked from the list and for setEditText, hence the
    // fUpdating test. Only the row is redrawn; RefreshControls would set the field's text again
    // while the user is typing in it.
    connect(cbName, &QComboBox::editTextChanged, this, [this](const QString &aText) {
        if (fUpdating || fSelectedTag < 0)
            return;
        fTags[fSelectedTag].Name = aText;
        ShowRow(fSelectedTag);
    });
}

void TTagsForm::Initialize(const TTagSettings &aTags)
{
    fTags.clear();
    for (int i = 0; i < aTags.Count(); ++i)
        fTags.append({aTags[i].TagColor(), aTags[i].TagDescription()});
    FillRows();
}

// Replaces whatever aTags held, in row order, and takes over colour and name only. RebuildIds
// comes last, when the list is complete.
void TTagsForm::Finalize(TTagSettings &aTags) const
{
    aTags.Clear();
    for (const TTagRow &tag : fTags) {
        TTagEntry &entry = aTags.AddTag();
        entry.SetTagColor(tag.Color);
        entry.SetTagDescription(tag.Name);
    }
    aTags.RebuildIds();
}

// The rows are built under fUpdating, so clearing the tree cannot start a refresh while rows and
// fTags disagree. The one refresh at the end finds nothing selected and disables the fields.
void TTagsForm::FillRows()
{
    fUpdating = true;
    vstTags->clear();
    for (int i = 0; i < fTags.size(); ++i)
        new QTreeWidgetItem(vstTags);
    for (int i = 0; i < fTags.size(); ++i)
        ShowRow(i);
    fUpdating = false;
    RefreshControls();
}

void TTagsForm::ShowRow(int aIndex)
{
    QTreeWidgetItem *item = vstTags->topLevelItem(aIndex);
    if (!item)
        return;
    item->setIcon(0, ColorIcon(fTags.at(aIndex).Color, QSize(16, 11)));
    item->setText(1, fTags.at(aIndex).Name);
}

// Sorted upwards, as RefreshControls takes the first as the topmost row and DeleteTags walks the
// list backwards.
QList<int> TTagsForm::SelectedRows() const
{
    QList<int> rows;
    for (QTreeWidgetItem *item : vstTags->selectedItems())
        rows.append(vstTags->indexOfTopLevelItem(item));
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TTagsForm::RefreshControls()
{
    if (fUpdating)
        return;
    const QList<int> rows = SelectedRows();
    // With several rows selected, the topmost is the one the colour and name fields show and
    // change. For rows 1 and 3 that is tag 1; Delete still applies to both, while the move buttons
    // go off.
    fSelectedTag = rows.isEmpty() ? -1 : rows.first();
    // setEditText below fires editTextChanged, which would write the shown name back into the tag.
    fUpdating = true;
    const bool any = fSelectedTag >= 0;
    btnColor->setEnabled(any);
    cbName->setEnabled(any);
    btnColor->setIcon(ColorIcon(any ? fTags.at(fSelectedTag).Color : kNavy, QSize(24, 14)));
    cbName->setEditText(any ? fTags.at(fSelectedTag).Name : QString());
    btnMoveUp->setEnabled(rows.size() == 1 && fSelectedTag > 0);
    btnMoveDown->setEnabled(rows.size() == 1 && fSelectedTag < fTags.size() - 1);
    btnDelete->setEnabled(any);
    fUpdating = false;
}

void TTagsForm::AddTag()
{
    // The list grows before the tree does, because selecting the new row runs RefreshControls,
    // which reads the tag at that row's index.
    fTags.append({kNavy, QStringLiteral("Tag")});
    auto *item = new QTreeWidgetItem(vstTags);
    ShowRow(int(fTags.size()) - 1);
    vstTags->clearSelection();
    vstTags->setCurrentItem(item);
    item->setSelected(true);
}

void TTagsForm::DeleteTags()
{
    const QList<int> rows = SelectedRows();
    // From the highest row down, so the smaller indexes stay right in both lists. For rows 0 and
    // 2, removing 0 first would turn 2 into 1.
    for (qsizetype i = rows.size() - 1; i >= 0; --i) {
        fTags.removeAt(rows.at(i));
        delete vstTags->topLevelItem(rows.at(i));
    }
    RefreshControls();
}

// Swaps the two tags and redraws their rows; the tree items stay where they are. The selection
// therefore still marks the old position and is moved to the new one, which also updates
// fSelectedTag and the buttons.
void TTagsForm::MoveTag(int aDirection)
{
    const QList<int> rows = SelectedRows();
    if (rows.size() != 1)
        return;
    const int from = rows.first(), to = from + aDirection;
    if (to < 0 || to >= fTags.size())
        return;
    fTags.swapItemsAt(from, to);
    ShowRow(from);
    ShowRow(to);
    vstTags->clearSelection();
    vstTags->setCurrentItem(vstTags->topLevelItem(to));
    vstTags->topLevelItem(to)->setSelected(true);
}

// Stores the colour as fully opaque whatever alpha it comes with. RefreshControls then repaints
// the colour button, which ShowRow does not touch.
void TTagsForm::SetSelectedColor(TAlphaColor aColor)
{
    if (fUpdating || fSelectedTag < 0)
        return;
    fTags[fSelectedTag].Color = aColor | 0xFF000000;
    ShowRow(fSelectedTag);
    RefreshControls();
}

void TTagsForm::ChooseColor()
{
    if (fSelectedTag < 0)
        return;
    const QColor color = QColorDialog::getColor(QColor::fromRgba(fTags.at(fSelectedTag).Color), this);
    // A cancelled colour dialog returns an invalid colour, and the tag then keeps the one it has.
    if (color.isValid())
        SetSelectedColor(color.rgb());
}

} // namespace vt::dialogs
