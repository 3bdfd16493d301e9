/*
 * Shows one edit field that renames a lookup or a feature, with the calls in the order SetObject,
 * Initialize, then OK. Initialize keeps the present name in fOriginalName, which btnOkClick needs
 * to take back a refused name. If both objects are given, the lookup wins in both methods.
 */
#include "gui/otdesigner/tree/OTLFRenameForm.h"

#include "gui/otdesigner/DialogButtonRow.h"
#include "gui/otdesigner/tree/DeleteFeatureLookupForm.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vt::otdesigner {

TOTLFRenameForm::TOTLFRenameForm(QWidget *aParent)
    : TKVBaseForm(aParent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("OTLFRenameForm"));
    setWindowTitle(QStringLiteral("Change Name"));
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral(" Change &Name"), this);
    group->setObjectName(QStringLiteral("gbChangeName"));
    auto *groupLayout = new QVBoxLayout(group);
    edCustom = new QLineEdit(group);
    edCustom->setObjectName(QStringLiteral("edCustom"));
    groupLayout->addWidget(edCustom);
    layout->addWidget(group);
    // Renaming is explained with the feature tree, like changing a tag.
    const TDialogButtonRow row = AddDialogButtonRow(*this, *layout, 335);
    btnHelp = row.Help;
    btnOk = row.Ok;
    btnCancel = row.Cancel;
    connect(btnOk, &QPushButton::clicked, this, &TOTLFRenameForm::btnOkClick);
    setMinimumWidth(360);
}

void TOTLFRenameForm::SetObject(TOpenTypeFeatureSet *aFeatureSet, TOpenTypeFeature *aFeature,
                                TAbstractFeatureSetLookup *aLookup)
{
    fFeatureSet = aFeatureSet;
    fFeature = aFeature;
    fLookup = aLookup;
}

void TOTLFRenameForm::Initialize()
{
    fOriginalName = fLookup ? fLookup->Name() : fFeature ? fFeature->Name() : QString();
    edCustom->setText(fOriginalName);
    // The name selected in its focused field, ready to be typed over.
    edCustom->selectAll();
    edCustom->setFocus();
}

void TOTLFRenameForm::btnOkClick()
{
    // Outer spaces don't count: " Kern " becomes "Kern" before the names are compared.
    const QString name = edCustom->text().trimmed();
    bool unique = false;
    if (fLookup) {
        // HasUniqueName takes the object and not a text, so the new name has to be in place before
        // the question is asked.
        fLookup->SetName(name);
        unique = fFeatureSet->Lookups().HasUniqueName(fLookup);
        if (!unique)
            fLookup->SetName(fOriginalName);
    } else if (fFeature) {
        fFeature->SetName(name);
        // An accepted name can change the feature's place, so the list is sorted again; after a
        // refusal the old name is back and the order still holds. Lookups aren't sorted by name
        // here.
        unique = fFeatureSet->Features().HasUniqueName(fFeature);
        if (!unique)
            fFeature->SetName(fOriginalName);
        else
            fFeatureSet->Features().SortByNaturalName();
    }
    // With neither object given, unique is still false and OK ends in this message.
    if (!unique) {
        ShowInputError(QStringLiteral("Please provide a unique name."));
        return;
    }
    accept();
}

} // namespace vt::otdesigner
