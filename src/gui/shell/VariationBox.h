// TVariationBox: the axis sliders of the "Variations" tool panel. It shows a
// location of the active document on its used axes, in design-space units,
// and tells the main window where the user moved it.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QWidget>
#include <functional>

class QLabel;
class QSlider;

namespace vt {
class TVariationAxes;
}

namespace vt::shell {

class TVariationBox : public QWidget {
    Q_OBJECT
public:
    explicit TVariationBox(QWidget *aParent);

    // Shows the tuple's location on the axes, a slider per used axis.
    void SetData(const TVarTuple &aTuple, const TVariationAxes &aAxes);
    // No document: no sliders.
    void HideData();
    // The location the sliders show, one coordinate per used axis.
    TVarCoordinates Coordinates() const;
    const QList<QSlider *> &Sliders() const { return fSliders; }

    std::function<void(const TVarCoordinates &)> OnCoordinatesChanged;

private:
    void Rebuild(const TVariationAxes &aAxes);

    QList<QSlider *> fSliders;
    QList<QLabel *> fLabels;
    QStringList fTags;
    bool fUpdating = false;
};

} // namespace vt::shell
