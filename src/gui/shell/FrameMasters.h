// TFrameMasters: the content of the "Masters and Layers" tool panel, as far
// as the main window drives it: the active document's masters in their
// order with the shown one marked, stepping to the previous or next one
// (wrapping), the compatibility display switches and the drop-down that adds
// a layer for a master to the selected glyphs.
#pragma once

#include "model/vocabulary/FontDataTypes.sets.h"

#include <QWidget>
#include <functional>

class QListWidget;
class QMenu;

namespace vt {
class TBaseLayer;
class TFontMaster;
class TFontMasters;
}

namespace vt::shell {

enum TLayerChange { lcPrevious, lcNext };

class TFrameMasters : public QWidget {
    Q_OBJECT
public:
    explicit TFrameMasters(QWidget *aParent);

    // The masters to list (nil: none) and the compatibility options to show.
    // The list is only read while the panel shows it; the main window hands
    // it again before every step.
    void SetData(TFontMasters *aMasters, TCompatibilityOptions aOptions);
    // Marks the master shown; an interpolated layer marks none.
    void LayerChanged(const TBaseLayer *aLayer);
    // Marks the previous or next master, wrapping, and returns it; from no
    // mark, the last or the first. Nil for an empty list.
    TFontMaster *LayerChange(TLayerChange aDirection);
    // The masters list takes the focus.
    void FocusFirstField();

    std::function<void(TFontMaster *)> OnSetMaster;
    std::function<void(TCompatibilityOption)> OnToggleCompatibility;
    std::function<void(QMenu &)> OnFillAddLayer;

    QListWidget *lvMasters;
    QMenu *pmAddLayer;

private:
    TFontMaster *MasterAt(int aRow) const;

    TFontMasters *fMasters = nullptr;
    QList<QAction *> fCompatibility;
};

} // namespace vt::shell
