// The designer's preview panel: the script and language the preview shapes
// with, the sample text and size, and, for a variable font, the masters with
// the axis sliders that choose where values are edited and previewed. A font
// that is not variable shows neither.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "document/FontContainer.h"
#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/PreviewScriptLists.h"
#include "gui/shell/ApplicationSettings.h"
#include "gui/shell/VariationBox.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/variations/FontMaster.h"
#include "model/variations/FontMasters.h"
#include "model/variations/VariationAxes.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

template <class T>
T *PreviewNamed(T *aWidget, const char *aName)
{
    aWidget->setObjectName(QString::fromLatin1(aName));
    return aWidget;
}

} // namespace

QWidget *TOpenTypeDesignerForm::CreatePreviewPanel()
{
    auto *panel = PreviewNamed(new QWidget, "pnlPreview");
    auto *layout = new QVBoxLayout(panel);
    auto *header = new QHBoxLayout;
    cbOTLFScripts = PreviewNamed(new QComboBox(panel), "cbOTLFScripts");
    cbOTLFScripts->setToolTip(QStringLiteral("Select script"));
    cbOTLFLanguages = PreviewNamed(new QComboBox(panel), "cbOTLFLanguages");
    cbOTLFLanguages->setToolTip(QStringLiteral("Select language"));
    connect(cbOTLFScripts, &QComboBox::currentIndexChanged, this,
            [this] { FillPreviewLanguages(*cbOTLFScripts, *cbOTLFLanguages, fFeatureSet, QString()); });
    edPreviewText = PreviewNamed(new QComboBox(panel), "edPreviewText");
    edPreviewText->setEditable(true);
    edPreviewText->installEventFilter(this);
    sePreviewSize = PreviewNamed(new QSpinBox(panel), "sePreviewSize");
    sePreviewSize->setRange(4, 1024);
    header->addWidget(cbOTLFScripts);
    header->addWidget(cbOTLFLanguages);
    header->addWidget(edPreviewText, 1);
    header->addWidget(sePreviewSize);
    layout->addLayout(header);

    auto *body = new QHBoxLayout;
    pnlVariations = CreateVariationsPanel();
    body->addWidget(pnlVariations);
    // The shaped preview takes the rest.
    body->addWidget(PreviewNamed(new QWidget(panel), "pnlPreviewPreview"), 1);
    layout->addLayout(body, 1);
    return panel;
}

QWidget *TOpenTypeDesignerForm::CreateVariationsPanel()
{
    TFontMasters &masters = fFontContainer.FontMasters();
    auto *splitter = PreviewNamed(new QSplitter(Qt::Horizontal), "pnlVariations");
    auto *pnlMasters = PreviewNamed(new QWidget(splitter), "pnlMasters");
    auto *mastersLayout = new QVBoxLayout(pnlMasters);
    mastersLayout->setContentsMargins(0, 0, 0, 0);
    auto *toolbar = new QHBoxLayout;
    auto *acLayerAdd = PreviewNamed(new QToolButton(pnlMasters), "acLayerAdd");
    acLayerAdd->setText(QStringLiteral("Add..."));
    connect(acLayerAdd, &QToolButton::clicked, this, [this] { ChangeValueLayer(true); });
    auto *acLayerDelete = PreviewNamed(new QToolButton(pnlMasters), "acLayerDelete");
    acLayerDelete->setText(QStringLiteral("Delete"));
    connect(acLayerDelete, &QToolButton::clicked, this, [this] { ChangeValueLayer(false); });
    toolbar->addWidget(acLayerAdd);
    toolbar->addWidget(acLayerDelete);
    toolbar->addStretch();
    mastersLayout->addLayout(toolbar);

    vstMasters = PreviewNamed(new QTreeWidget(pnlMasters), "vstMasters");
    vstMasters->setHeaderLabels({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Name")});
    vstMasters->setRootIsDecorated(false);
    vstMasters->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    vstMasters->header()->resizeSection(0, 20);
    vstMasters->header()->resizeSection(1, 20);
    vstMasters->header()->resizeSection(2, 110);
    for (int m = 0; m < masters.Count(); ++m) {
        auto *node = new QTreeWidgetItem(vstMasters, {QString(), QString(), masters.Items(m)->Name()});
        node->setData(0, Qt::UserRole, m);
    }
    connect(vstMasters, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *aNode) { MasterChosen(aNode); });
    mastersLayout->addWidget(vstMasters);
    {
        ++fMastersUpdateCount;
        const auto done = qScopeGuard([this] { --fMastersUpdateCount; });
        SelectMaster();
    }

    auto *pnlSliders = PreviewNamed(new QWidget(splitter), "pnlSliders");
    auto *slidersLayout = new QVBoxLayout(pnlSliders);
    slidersLayout->setContentsMargins(0, 0, 0, 0);
    fVariationBox = new shell::TVariationBox(pnlSliders);
    slidersLayout->addWidget(fVariationBox);
    fVariationBox->OnCoordinatesChanged = [this](const TVarCoordinates &aCoordinates) {
        VariationCoordinatesChanged(aCoordinates);
    };
    if (TBaseLayer *layer = fBaseLayerInstance.Layer())
        fVariationBox->SetData(layer->Tuple(), fFontContainer.VariationAxes());
    splitter->setVisible(fFontContainer.IsVariable());
    return splitter;
}

void TOpenTypeDesignerForm::FillPreviewScriptsFromSettings()
{
    FillPreviewScripts(*cbOTLFScripts, *cbOTLFLanguages, fFeatureSet, fSettings.OpenTypeDesignerPreviewScript,
                       fSettings.OpenTypeDesignerPreviewLanguage);
}

TScriptLanguageInfo TOpenTypeDesignerForm::PreviewScriptLanguage() const
{
    return GetScriptLanguageFromCombos(*cbOTLFScripts, *cbOTLFLanguages, fFeatureSet);
}

void TOpenTypeDesignerForm::SelectMaster()
{
    const QSignalBlocker block(vstMasters);
    vstMasters->clearSelection();
    vstMasters->setCurrentItem(nullptr);
    const TBaseLayer *layer = fBaseLayerInstance.Layer();
    if (!layer || fBaseLayerInstance.OwnsLayer())
        return;
    TFontMasters &masters = fFontContainer.FontMasters();
    for (int m = 0; m < masters.Count(); ++m)
        if (masters.Items(m) == layer) {
            vstMasters->setCurrentItem(vstMasters->topLevelItem(m));
            return;
        }
}

void TOpenTypeDesignerForm::MasterChosen(QTreeWidgetItem *aNode)
{
    if (fMastersUpdateCount > 0 || !aNode)
        return;
    TFontMaster *master = fFontContainer.FontMasters().Items(aNode->data(0, Qt::UserRole).toInt());
    fBaseLayerInstance.SetLayer(master);
    fVariationBox->SetData(master->Tuple(), fFontContainer.VariationAxes());
    UpdateEditingStateTuples();
}

void TOpenTypeDesignerForm::VariationCoordinatesChanged(const TVarCoordinates &aCoordinates)
{
    // A location that is a master's edits that master; any other is an
    // interpolated instance that only shows values.
    TFontMaster *master = nullptr;
    if (fFontContainer.FontMasters().FindByCoordinates(aCoordinates, master)) {
        fBaseLayerInstance.SetLayer(master);
    } else {
        TVarTuple tuple;
        fFontContainer.VariationAxes().SetTuple(tuple, aCoordinates);
        fBaseLayerInstance.SetInstance(tuple);
    }
    SelectMaster();
    UpdateEditingStateTuples();
}

void TOpenTypeDesignerForm::UpdateEditingStateTuples()
{
    for (const auto &state : fStates)
        if (state)
            state->UpdateTuple(fBaseLayerInstance.Layer());
    ForceRepaintEditingStates(true);
}

void TOpenTypeDesignerForm::ChangeValueLayer(bool aAdd)
{
    auto *master = dynamic_cast<TFontMaster *>(fBaseLayerInstance.Layer());
    if (!master || fBaseLayerInstance.OwnsLayer())
        return;
    if (!aAdd && master == fFontContainer.FontMasters().DefaultMaster())
        return;
    const auto page = TEditorPage(pcEditor->currentIndex());
    if (page != epSingle && page != epPair && page != epMarkToBase)
        return;
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
    if (aAdd)
        fStates[size_t(page)]->AddLayer(master);
    else
        fStates[size_t(page)]->DeleteLayer(master);
}

} // namespace vt::otdesigner
