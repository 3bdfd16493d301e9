/*
 * Shows the descriptive names of the stylistic sets and edits them directly in fSets.Names. Rows
 * point at the records in that list, so after a change made elsewhere Fill must run before the
 * rows are used again. Adding and deleting change the record list and the view together and then
 * refresh the buttons. Both the sets and the features are held by reference and must outlive the
 * page.
 */
#include "gui/otdesigner/StylisticSetPage.h"

#include "gui/otdesigner/FeatureParamDialogs.h"
#include "layout/FeatureParams.h"
#include "model/vocabulary/FontDataTypes.chartables.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

QString StylisticSetText(int aSet)
{
    return QStringLiteral("Stylistic Set %1").arg(aSet);
}

} // namespace

TStylisticSetPage::TStylisticSetPage(TFeatureParamStylisticSets &aSets, const TOpenTypeFeatureList &aFeatures,
                                     QWidget *aParent)
    : QWidget(aParent), fSets(aSets), fFeatures(aFeatures)
{
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" Feature Parameters - Stylistic Sets - Descriptive Names "), this);
    auto *row = new QHBoxLayout(group);
    lvFPSSNamingFields =
        CreateNamingList(group, "lvFPSSNamingFields",
                         {QStringLiteral("Stylistic Set"), QStringLiteral("Language ID"), QStringLiteral("Content")});
    connect(lvFPSSNamingFields, &QTreeWidget::itemSelectionChanged, this, &TStylisticSetPage::UpdateButtons);
    connect(lvFPSSNamingFields, &QTreeWidget::itemDoubleClicked, this, &TStylisticSetPage::ModifyName);
    row->addWidget(lvFPSSNamingFields, 1);
    fButtons = AddNamingButtons(
        group, *row, QStringLiteral("FPSS"), [this] { AddName(); }, [this] { ModifyName(); },
        [this] { DeleteName(); });
    layout->addWidget(group, 1);
    // The list is still empty, so Modify and Delete start out disabled.
    UpdateButtons();
}

void TStylisticSetPage::Fill()
{
    lvFPSSNamingFields->clear();
    for (int i = 0; i < fSets.Names.Count(); ++i)
        AddNameRow(fSets.Names.Item(i));
    // Selects the first row in sort order, which need not be the first record. An empty list
    // yields null and leaves nothing selected.
    lvFPSSNamingFields->setCurrentItem(lvFPSSNamingFields->topLevelItem(0));
    UpdateButtons();
}

QTreeWidgetItem *TStylisticSetPage::AddNameRow(TNameInfo *aName)
{
    // NameID is used as the set number. Natural order puts "Stylistic Set 2" before "Stylistic Set
    // 10", and names of one set are then ordered by language.
    return AddNamingRow(*lvFPSSNamingFields,
                        {StylisticSetText(aName->NameID), LanguageIdToName(aName->LanguageID), aName->NameString},
                        aName, true);
}

void TStylisticSetPage::UpdateButtons()
{
    UpdateNamingButtons(*lvFPSSNamingFields, fButtons);
}

void TStylisticSetPage::AddName()
{
    TNamedText name;
    if (!AskFeatureParamName(this, fptsset, fFeatures, fSets.Names, name))
        return;
    // The record is created first, because the row stores the pointer that AddName returns; the
    // new row then becomes the current one.
    lvFPSSNamingFields->setCurrentItem(AddNameRow(fSets.Names.AddName(name.LanguageID, name.NameID, name.Text)));
    UpdateButtons();
}

void TStylisticSetPage::ModifyName()
{
    // Column 2 is "Content" and must follow the column order given in the constructor. Only the
    // text changes, not the set or language, and the row stays, so the buttons need no refresh.
    EditSelectedName(this, *lvFPSSNamingFields, 2, [](const TNameInfo &aName) {
        return QStringLiteral("Stylistic Set %1 - Edit Description").arg(aName.NameID);
    });
}

void TStylisticSetPage::DeleteName()
{
    DeleteSelectedName(fSets.Names, *lvFPSSNamingFields);
    // Deleting the last remaining name leaves no current row, which must disable Modify and
    // Delete.
    UpdateButtons();
}

} // namespace vt::otdesigner
