/*
 * Builds an editing page for one character variant at a time and keeps its widgets in step with
 * the data. SetVariant selects an entry of fVariants and refills both lists from its names; after
 * that, each add, modify or delete changes the names and the affected row together, without a
 * refill. Code points are parsed, stripped of repeats and filtered by the font's mapping before
 * they are stored, and the edit is then rewritten from the stored values. While no variant is
 * shown, fActiveCharacterVariant is null, so handlers that reach into it return first.
 */
#include "gui/otdesigner/CharacterVariantPage.h"

#include "framework/gui/Dialogs.h"
#include "gui/otdesigner/FeatureParamDialogs.h"
#include "gui/otdesigner/tree/DeleteFeatureLookupForm.h"
#include "layout/FeatureParams.h"
#include "model/vocabulary/CharacterSelection.h"
#include "model/vocabulary/FontDataTypes.chartables.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

// The language of a label, tooltip and sample row.
constexpr int kLabelsLanguageRole = Qt::UserRole + 1;
// The columns of the label, tooltip and sample list after the language,
// in the order of their name IDs.
constexpr int kLabelColumn = 1;
// The text column of the variant list, after the variant number and the language;
// ModifyVariantName edits this column.
constexpr int kVariantLabelColumn = 2;

// The number is an offset: kVariantNameIdBase + 3 is variant 3. The base itself would give 0,
// which SetVariant keeps out by asking for a greater ID.
int VariantNumber(const TNameInfo &aName)
{
    return aName.NameID - kVariantNameIdBase;
}

QString VariantText(const TNameInfo &aName)
{
    return QStringLiteral("Variant %1").arg(VariantNumber(aName));
}

// Formatting uses the class that CleanCodepoints parses with, so typed and shown text go through
// the same type.
QString CodepointsText(const QList<int> &aCodePoints)
{
    TCharacterSelection selection;
    for (int codePoint : aCodePoints)
        selection.Add(codePoint);
    return selection.ToStringEx(false);
}

} // namespace

// aVariants and aFeatures are kept by reference and must outlive the page. aIsMapped has to hold a
// callable, because CleanCodepoints calls it without testing it.
TCharacterVariantPage::TCharacterVariantPage(TFeatureParamCharacterVariants &aVariants,
                                             const TOpenTypeFeatureList &aFeatures, TIsMapped aIsMapped,
                                             QWidget *aParent)
    : QWidget(aParent), fVariants(aVariants), fFeatures(aFeatures), fIsMapped(std::move(aIsMapped))
{
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(
        QStringLiteral(" Feature Parameters - Character Variant - Descriptive Names and Code-points "), this);
    auto *groupLayout = new QVBoxLayout(group);

    auto *labels = new QHBoxLayout;
    lvFPCVNamingFieldsLabelTooltipSample =
        CreateNamingList(group, "lvFPCVNamingFieldsLabelTooltipSample",
                         {QStringLiteral("Language ID"), QStringLiteral("Descriptive Label"), QStringLiteral("Tooltip"),
                          QStringLiteral("Sample Text")});
    connect(lvFPCVNamingFieldsLabelTooltipSample, &QTreeWidget::itemSelectionChanged, this,
            &TCharacterVariantPage::UpdateButtons);
    connect(lvFPCVNamingFieldsLabelTooltipSample, &QTreeWidget::itemDoubleClicked, this,
            &TCharacterVariantPage::ModifyLabels);
    labels->addWidget(lvFPCVNamingFieldsLabelTooltipSample, 1);
    fLabelButtons = AddNamingButtons(
        group, *labels, QStringLiteral("FPCVLTS"), [this] { AddLabels(); }, [this] { ModifyLabels(); },
        [this] { DeleteLabels(); });
    groupLayout->addLayout(labels, 1);

    auto *variants = new QHBoxLayout;
    lvFPCVNamingFieldsVariants =
        CreateNamingList(group, "lvFPCVNamingFieldsVariants",
                         {QStringLiteral("Variant"), QStringLiteral("Language ID"), QStringLiteral("Variant Label")});
    connect(lvFPCVNamingFieldsVariants, &QTreeWidget::itemSelectionChanged, this,
            &TCharacterVariantPage::UpdateButtons);
    connect(lvFPCVNamingFieldsVariants, &QTreeWidget::itemDoubleClicked, this,
            &TCharacterVariantPage::ModifyVariantName);
    variants->addWidget(lvFPCVNamingFieldsVariants, 1);
    fVariantButtons = AddNamingButtons(
        group, *variants, QStringLiteral("FPCVVar"), [this] { AddVariantName(); }, [this] { ModifyVariantName(); },
        [this] { DeleteVariantName(); });
    groupLayout->addLayout(variants, 1);

    groupLayout->addWidget(
        new QLabel(QStringLiteral("Character code-points for which this feature provides glyph variants:"), group));
    auto *codepoints = new QHBoxLayout;
    edFPCVCodepoints = new QLineEdit(group);
    edFPCVCodepoints->setObjectName(QStringLiteral("edFPCVCodepoints"));
    // Qt sends editingFinished on Return as well as on loss of focus, so characters are stored
    // without a press of Validate.
    connect(edFPCVCodepoints, &QLineEdit::editingFinished, this, &TCharacterVariantPage::ApplyCodepoints);
    btnValidateCodepoints = new QToolButton(group);
    btnValidateCodepoints->setObjectName(QStringLiteral("btnValidateCodepoints"));
    btnValidateCodepoints->setText(QStringLiteral("Validate"));
    btnValidateCodepoints->setToolTip(QStringLiteral("Validate and clean-up code-points"));
    connect(btnValidateCodepoints, &QToolButton::clicked, this, &TCharacterVariantPage::ValidateCodepoints);
    codepoints->addWidget(edFPCVCodepoints, 1);
    codepoints->addWidget(btnValidateCodepoints);
    groupLayout->addLayout(codepoints);
    layout->addWidget(group, 1);
    // Zero is outside the valid range, so the page starts empty and disabled until a real number
    // is set.
    SetVariant(0);
}

void TCharacterVariantPage::SetVariant(int aNumber)
{
    // Numbers count from 1 and the array from 0: number 1 is Items[0], number 12 is Items[11].
    // Zero, negatives and anything above kCount select no variant.
    const bool valid = aNumber >= 1 && aNumber <= TFeatureParamCharacterVariants::kCount;
    fActiveCharacterVariant = valid ? &fVariants.Items[size_t(aNumber - 1)] : nullptr;
    lvFPCVNamingFieldsLabelTooltipSample->clear();
    lvFPCVNamingFieldsVariants->clear();
    if (fActiveCharacterVariant) {
        const TNameInfoList &names = fActiveCharacterVariant->Names;
        for (int i = 0; i < names.Count(); ++i) {
            TNameInfo *name = names.Item(i);
            // Label, tooltip and sample are separate records that share one row per language. The
            // ID's distance from kVariantLabelNameId picks the column, so the label lands in
            // column 1 and the next ID in column 2; this needs the three IDs to stay consecutive.
            // A record that matches neither test gets no row but stays in the names.
            if (name->NameID >= kVariantLabelNameId && name->NameID <= kVariantSampleNameId)
                LabelsRow(name->LanguageID)->setText(kLabelColumn + name->NameID - kVariantLabelNameId,
                                                     name->NameString);
            else if (name->NameID > kVariantNameIdBase)
                AddVariantRow(name);
        }
    }
    // For an empty list topLevelItem(0) is null, and then no row is current.
    for (QTreeWidget *list : {lvFPCVNamingFieldsLabelTooltipSample, lvFPCVNamingFieldsVariants})
        list->setCurrentItem(list->topLevelItem(0));
    setEnabled(fActiveCharacterVariant != nullptr);
    ShowCodepoints();
    UpdateButtons();
}

// Finds the row by the language ID stored in column 0, not by the displayed name, and creates it
// when absent. Records of one language therefore meet in one row, whatever order they come in. The
// new row is given no name record, because it stands for up to three of them.
QTreeWidgetItem *TCharacterVariantPage::LabelsRow(int aLanguageId)
{
    QTreeWidget &list = *lvFPCVNamingFieldsLabelTooltipSample;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        if (list.topLevelItem(i)->data(0, kLabelsLanguageRole).toInt() == aLanguageId)
            return list.topLevelItem(i);
    QTreeWidgetItem *row =
        AddNamingRow(list, {LanguageIdToName(aLanguageId), QString(), QString(), QString()}, nullptr, false);
    row->setData(0, kLabelsLanguageRole, aLanguageId);
    return row;
}

void TCharacterVariantPage::ShowLabels(QTreeWidgetItem &aRow, const TLabelTooltipSample &aEntry) const
{
    aRow.setText(kLabelColumn, aEntry.Label);
    aRow.setText(kLabelColumn + 1, aEntry.Tooltip);
    aRow.setText(kLabelColumn + 2, aEntry.Sample);
}

// An empty text removes its record and any other text sets it, so no empty names are written. An
// entry with three empty texts thus clears the language, which is how DeleteLabels works. Callers
// must have checked that a variant is active.
void TCharacterVariantPage::WriteLabels(const TLabelTooltipSample &aEntry)
{
    TNameInfoList &names = fActiveCharacterVariant->Names;
    // The pairs hold references into aEntry, not copies, so the table must not outlive this call.
    const std::pair<int, const QString &> texts[] = {{kVariantLabelNameId, aEntry.Label},
                                                     {kVariantTooltipNameId, aEntry.Tooltip},
                                                     {kVariantSampleNameId, aEntry.Sample}};
    for (const auto &[nameId, text] : texts) {
        if (text.isEmpty())
            names.DeleteByLanguageName(aEntry.LanguageID, nameId);
        else
            names.ForceName(aEntry.LanguageID, nameId, text);
    }
}

void TCharacterVariantPage::AddLabels()
{
    if (!fActiveCharacterVariant)
        return;
    TLabelTooltipSample entry;
    if (!AskLabelTooltipSample(this, fActiveCharacterVariant->Names, false, entry))
        return;
    WriteLabels(entry);
    // Goes through the row search, so a language that is already listed has its row updated
    // instead of getting a second one.
    QTreeWidgetItem *row = LabelsRow(entry.LanguageID);
    ShowLabels(*row, entry);
    lvFPCVNamingFieldsLabelTooltipSample->setCurrentItem(row);
    UpdateButtons();
}

void TCharacterVariantPage::ModifyLabels()
{
    QTreeWidgetItem *row = lvFPCVNamingFieldsLabelTooltipSample->currentItem();
    if (!fActiveCharacterVariant || !row)
        return;
    const TNameInfoList &names = fActiveCharacterVariant->Names;
    TLabelTooltipSample entry;
    entry.LanguageID = row->data(0, kLabelsLanguageRole).toInt();
    // The texts are read from the name records, not from the row's cells; a missing record reads
    // as empty. The lambda looks at entry.LanguageID when it is called, so the ID has to be set
    // before the three calls below.
    const auto text = [&](int aNameId) {
        const TNameInfo *name = names.FindByLangName(entry.LanguageID, aNameId);
        return name ? name->NameString : QString();
    };
    entry.Label = text(kVariantLabelNameId);
    entry.Tooltip = text(kVariantTooltipNameId);
    entry.Sample = text(kVariantSampleNameId);
    if (!AskLabelTooltipSample(this, names, true, entry))
        return;
    WriteLabels(entry);
    ShowLabels(*row, entry);
}

void TCharacterVariantPage::DeleteLabels()
{
    QTreeWidgetItem *row = lvFPCVNamingFieldsLabelTooltipSample->currentItem();
    if (!fActiveCharacterVariant || !row)
        return;
    // The names go first, because the language ID that selects them is stored in the row removed
    // on the next line.
    WriteLabels({row->data(0, kLabelsLanguageRole).toInt(), {}, {}, {}});
    DeleteSelectedNamingRow(*lvFPCVNamingFieldsLabelTooltipSample);
    UpdateButtons();
}

// Unlike a label row, this one is handed its name record. Each record has its own row, so a
// variant named in two languages appears twice.
QTreeWidgetItem *TCharacterVariantPage::AddVariantRow(TNameInfo *aName)
{
    return AddNamingRow(*lvFPCVNamingFieldsVariants,
                        {VariantText(*aName), LanguageIdToName(aName->LanguageID), aName->NameString}, aName, true);
}

void TCharacterVariantPage::AddVariantName()
{
    if (!fActiveCharacterVariant)
        return;
    TNamedText name;
    if (!AskFeatureParamName(this, fptcvar, fFeatures, fActiveCharacterVariant->Names, name))
        return;
    // The row is built on the record that AddName returns, which ties it to the list's entry and
    // not to the dialog's local result.
    TNameInfo *added = fActiveCharacterVariant->Names.AddName(name.LanguageID, name.NameID, name.Text);
    lvFPCVNamingFieldsVariants->setCurrentItem(AddVariantRow(added));
    UpdateButtons();
}

// The helper takes the title as a function because the variant number is known only from the
// selected record.
void TCharacterVariantPage::ModifyVariantName()
{
    EditSelectedName(this, *lvFPCVNamingFieldsVariants, kVariantLabelColumn, [](const TNameInfo &aName) {
        return QStringLiteral("Variant %1 - Edit Description").arg(VariantNumber(aName));
    });
}

void TCharacterVariantPage::DeleteVariantName()
{
    if (!fActiveCharacterVariant)
        return;
    DeleteSelectedName(fActiveCharacterVariant->Names, *lvFPCVNamingFieldsVariants);
    UpdateButtons();
}

// On a parse error aCodePoints keeps its old content and only aError is set. Other exception types
// pass through to the caller. With "A" entered twice beside an unmapped character, the result is
// the single code point of "A".
bool TCharacterVariantPage::CleanCodepoints(QList<int> &aCodePoints, QString &aError) const
{
    TCharacterSelection selection;
    try {
        selection.AssignCharactersEx(edFPCVCodepoints->text());
    } catch (const ECharacterSelectionException &e) {
        aError = e.Message();
        return false;
    }
    // Repeats go before the mapping test, so a repeated code point is looked up once.
    selection.RemoveDuplicates();
    aCodePoints.clear();
    for (int codePoint : selection)
        if (fIsMapped(codePoint))
            aCodePoints.append(codePoint);
    return true;
}

void TCharacterVariantPage::ApplyCodepoints()
{
    if (!fActiveCharacterVariant)
        return;
    QList<int> codePoints;
    QString error;
    if (CleanCodepoints(codePoints, error)) {
        fActiveCharacterVariant->Characters.clear();
        for (int codePoint : codePoints)
            fActiveCharacterVariant->Characters.append(quint32(codePoint));
    }
    // Runs after a failed parse too, which puts the stored characters back in place of the
    // rejected text. Setting the text from code does not emit editingFinished, so this does not
    // call itself again.
    ShowCodepoints();
}

void TCharacterVariantPage::ValidateCodepoints()
{
    if (!fActiveCharacterVariant)
        return;
    QList<int> codePoints;
    QString error;
    if (!CleanCodepoints(codePoints, error)) {
        ShowInputError(error);
        return;
    }
    // The cleaned text has to be in the edit first, since ApplyCodepoints reads and parses the
    // edit again instead of taking this list. It also means that a focus change caused by the
    // message box finds the cleaned text.
    edFPCVCodepoints->setText(CodepointsText(codePoints));
    MessageDlgLocalized(
        QStringLiteral("Number of characters after validating and clean-up: %1").arg(codePoints.size()),
        TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
    ApplyCodepoints();
}

// Without an active variant the list stays empty and the edit shows an empty selection. The casts
// to int lose nothing for Unicode code points, which end at 0x10FFFF.
void TCharacterVariantPage::ShowCodepoints()
{
    QList<int> codePoints;
    if (fActiveCharacterVariant)
        for (quint32 codePoint : fActiveCharacterVariant->Characters)
            codePoints.append(int(codePoint));
    edFPCVCodepoints->setText(CodepointsText(codePoints));
}

// SetVariant and the add and delete handlers call this themselves, so the buttons do not depend on
// the selection signal alone.
void TCharacterVariantPage::UpdateButtons()
{
    UpdateNamingButtons(*lvFPCVNamingFieldsLabelTooltipSample, fLabelButtons);
    UpdateNamingButtons(*lvFPCVNamingFieldsVariants, fVariantButtons);
}

} // namespace vt::otdesigner
