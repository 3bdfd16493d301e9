// The designer's preview panel: the script and language the preview shapes
// with, the sample text and size, and, for a variable font, the masters with
// the axis sliders that choose where values are edited and previewed. A font
// that is not variable shows neither.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "document/FontContainer.h"
#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/DesignerPreview.h"
#include "gui/otdesigner/MastersModel.h"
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
#include <QTreeView>
#include <QVBoxLayout>

namespace vt::otdesigner {

namespace {

// Builds the preview panel and keeps three things in step: the layer held by fBaseLayerInstance,
// the row selected in the master list, and the axis sliders. Picking a master sets the layer and
// then the sliders; moving a slider sets the layer, or an interpolated instance, and then the
// selected row. Both paths end in UpdateEditingStateTuples, which hands the layer to the editing
// states. CreatePreviewPanel has to run before the methods that read the combo boxes, the list or
// the sliders, because it fills those pointers.
template <class T>
T *PreviewNamed(T *aWidget, const char *aName)
{
    aWidget->setObjectName(QString::fromLatin1(aName));
    return aWidget;
}

} // namespace

QWidget *TOpenTypeDesignerForm::CreatePreviewPanel()
{
    fPreview = new TDesignerPreview(*this, fFontManager);
    cbOTLFScripts = fPreview->cbOTLFScripts;
    cbOTLFLanguages = fPreview->cbOTLFLanguages;
    edPreviewText = fPreview->edPreviewText;
    // The designer's eventFilter sees the text box's events before the box handles them.
    edPreviewText->installEventFilter(this);
    sePreviewSize = fPreview->sePreviewSize;
    pnlVariations = CreateVariationsPanel();
    fPreview->SetVariationsPanel(pnlVariations);
    return fPreview;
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

    vstMasters = PreviewNamed(new QTreeView(pnlMasters), "vstMasters");
    fMastersModel = new TMastersModel(masters, vstMasters);
    // The model asks the designer whether the data being edited has values for a master. With no
    // active data the answer is false.
    fMastersModel->HasValueLayer = [this](const TFontMaster &aMaster, bool aFirstColumn) {
        const TActiveData *state = ActiveData();
        return state && state->HasValueLayer(aMaster, aFirstColumn);
    };
    vstMasters->setModel(fMastersModel);
    vstMasters->setItemDelegate(new TMastersDelegate(vstMasters));
    vstMasters->setRootIsDecorated(false);
    vstMasters->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    vstMasters->header()->resizeSection(TMastersModel::colFirst, 20);
    vstMasters->header()->resizeSection(TMastersModel::colSecond, 20);
    vstMasters->header()->resizeSection(TMastersModel::colName, 110);
    // setModel gives the view a new selection model, so this connection has to come after it; made
    // earlier, it would not hear the choices made in the list.
    connect(vstMasters->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &aNode) { MasterChosen(aNode); });
    mastersLayout->addWidget(vstMasters);
    {
        // MasterChosen uses fVariationBox, which is created further down, so it must not act yet.
        // The raised count makes it return early, and the scope guard lowers the count again when
        // the block ends.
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
    // Without a base layer the sliders get no data here; MasterChosen supplies it once a master is
    // picked.
    if (TBaseLayer *layer = fBaseLayerInstance.Layer())
        fVariationBox->SetData(layer->Tuple(), fFontContainer.VariationAxes());
    // The panel is built for a font that is not variable too and merely hidden, so vstMasters and
    // fVariationBox exist in either case.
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

// Finds the row by comparing addresses: if the base layer is the third master, m stops at 2 and
// that row becomes current. If nothing matches, the list is left with no selection.
void TOpenTypeDesignerForm::SelectMaster()
{
    QItemSelectionModel &selection = *vstMasters->selectionModel();
    // Without the blocker, setCurrentIndex would call MasterChosen, which would set the layer and
    // load the sliders again while a slider move is still being handled.
    const QSignalBlocker block(selection);
    selection.clear();
    const TBaseLayer *layer = fBaseLayerInstance.Layer();
    // A layer that fBaseLayerInstance owns is not one of the font's masters, so no row can stand
    // for it.
    if (!layer || fBaseLayerInstance.OwnsLayer())
        return;
    TFontMasters &masters = fFontContainer.FontMasters();
    for (int m = 0; m < masters.Count(); ++m)
        if (masters.Items(m) == layer) {
            selection.setCurrentIndex(fMastersModel->index(m, TMastersModel::colName),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            return;
        }
}

void TOpenTypeDesignerForm::MasterChosen(const QModelIndex &aNode)
{
    TFontMaster *master = fMastersModel->Master(aNode.row());
    if (fMastersUpdateCount > 0 || !aNode.isValid() || !master)
        return;
    // The layer is set first because UpdateEditingStateTuples reads it back from
    // fBaseLayerInstance.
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
        // The slider coordinates are turned into a tuple through the font's axes, and the instance
        // is built from that tuple.
        TVarTuple tuple;
        fFontContainer.VariationAxes().SetTuple(tuple, aCoordinates);
        fBaseLayerInstance.SetInstance(tuple);
    }
    // Runs after the layer or instance is set, since it reads fBaseLayerInstance. The sliders are
    // not loaded again: they are where the change came from.
    SelectMaster();
    UpdateEditingStateTuples();
}

void TOpenTypeDesignerForm::UpdateEditingStateTuples()
{
    // Entries of fStates may be null and are skipped. The repaint waits until the loop is done, so
    // no page is drawn while others still hold the old tuple.
    for (const auto &state : fStates)
        if (state)
            state->UpdateTuple(fBaseLayerInstance.Layer());
    ForceRepaintEditingStates(true);
}

void TOpenTypeDesignerForm::ChangeValueLayer(bool aAdd)
{
    // The cast gives null both when there is no base layer and when the layer is not a master, so
    // this one test covers both.
    auto *master = dynamic_cast<TFontMaster *>(fBaseLayerInstance.Layer());
    if (!master || fBaseLayerInstance.OwnsLayer())
        return;
    // The default master's values cannot be deleted, while adding goes on for it as for other
    // masters.
    if (!aAdd && master == fFontContainer.FontMasters().DefaultMaster())
        return;
    // The editor's page index doubles as the index into fStates, so the order of the pages must
    // match TEditorPage. Other pages than these three ignore both buttons.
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
