// TFrameMasters: the content of the "Masters and Layers" tool panel. It lists
// the active document's masters with the selected glyph's outline layers
// (with their interpolation problems as letters), switches the shown layer
// by the selected row, toggles a master's visibility, lock and colour by a
// click that selects nothing, and holds the master commands and the
// compatibility display switches.
#pragma once

#include "gui/shell/FontMastersEx.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.sets.h"

#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QTreeView;

namespace vt {
class TBaseLayer;
class TFontMaster;
class TGlyphContainer;
class TTrueTypeFontManager;
}

namespace vt::shell {

class TActiveFormInfo;
class TMastersListModel;

enum TLayerChange { lcPrevious, lcNext };

class TFrameMasters : public QWidget {
    Q_OBJECT
public:
    explicit TFrameMasters(QWidget *aParent);

    // Rebuilds the rows from the active panel: every master of the font in
    // an overview, the selected glyph's outline layers and the masters it
    // has anchors on; then updates the actions.
    void SetData(TActiveFormInfo *aActiveFormInfo);
    // Select the row of that master (by object, or by location) without
    // switching the layer again; none when there is no such row.
    void LayerChanged(const TBaseLayer *aLayer);
    void TupleChanged(const TVarTuple &aTuple);
    // The master of the row before or after the first selected one, wrapping
    // (the first row when none is selected); nil for an empty list. The
    // selection stays: the host switches to the master, which selects it.
    TFontMaster *LayerChange(TLayerChange aDirection);
    void GlyphSelectionChanged() { UpdateActions(); }
    void UpdateActions();

    int RowCount() const { return fFontMastersEx.Count(); }
    // The first selected row, -1 when none is.
    int SelectedRow() const;
    TFontMaster *MasterAt(int aRow) const;

    std::function<void(TFontMaster *)> OnSetMaster;
    std::function<void(TCompatibilityOption)> OnToggleCompatibility;
    std::function<void(QMenu &)> OnFillAddLayer;
    // After a change every view of the active document shows.
    std::function<void()> OnFontChanged;
    // After a master's visibility, lock or colour changed.
    std::function<void()> OnMastersDisplayChanged;

    QTreeView *vstMasters;
    QMenu *pmAddLayer;
    QAction *acMasterInterpolate;
    QAction *miMasterAddLayer;
    QAction *acMasterDeleteLayer;
    QAction *acMasterEditAcrossLayers;
    QAction *acMasterShowCompatibility;
    QAction *acMasterCompOffset;
    QAction *acMasterCompShowAllMasters;
    QAction *acMasterCompShowIncompatible;
    QAction *acMasterCompShowAllConnections;
    QAction *acMasterMakeCompatible;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void CreateActions();
    void CreateList();
    // The active document's controller; nil without one.
    TTrueTypeFontManager *Manager() const;
    void SelectionChanged();
    void SelectRow(const TFontMasterEx *aRow);
    // False when the dialog was cancelled or kept the colour.
    bool ChooseColor(TFontMaster &aMaster);
    void MasterDisplayChanged(int aRow);
    void RunOnSelection(bool (TTrueTypeFontManager::*aAction)());
    void EditAcrossLayersClicked();

    TFontMastersEx fFontMastersEx;
    TUpdateStatus fUpdateStatusVariationCoordinates = usIdle;
    TActiveFormInfo *fActiveFormInfo = nullptr;
    TGlyphContainer *fGlyph = nullptr;
    TMastersListModel *fModel;
};

} // namespace vt::shell
