#include "gui/otdesigner/tree/OTLFRenameForm.h"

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
    auto *group = new QGroupBox(QStringLiteral(" &Change Name"), this);
    group->setObjectName(QStringLiteral("gbChangeName"));
    auto *groupLayout = new QVBoxLayout(group);
    edCustom = new QLineEdit(group);
    edCustom->setObjectName(QStringLiteral("edCustom"));
    groupLayout->addWidget(edCustom);
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setProperty("helpContext", 199);
    btnHelp->setAutoDefault(false);
    btnOk = new QPushButton(QStringLiteral("&OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &TOTLFRenameForm::btnOkClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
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
    const QString name = edCustom->text().trimmed();
    bool unique = false;
    if (fLookup) {
        fLookup->SetName(name);
        unique = fFeatureSet->Lookups().HasUniqueName(fLookup);
        if (!unique)
            fLookup->SetName(fOriginalName);
    } else if (fFeature) {
        fFeature->SetName(name);
        unique = fFeatureSet->Features().HasUniqueName(fFeature);
        if (!unique)
            fFeature->SetName(fOriginalName);
        else
            fFeatureSet->Features().SortByNaturalName();
    }
    if (!unique) {
        ShowInputError(QStringLiteral("Please provide a unique name."));
        return;
    }
    accept();
}

} // namespace vt::otdesigner
