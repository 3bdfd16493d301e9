// TVariationBox: the axis sliders of the "Variations" tool panel and of the
// layout designer's preview. A row per used axis (in the row of its location
// index) shows the axis's range, a slider and a number box; a move of either
// reports the complete location, every other axis at its default. Refreshes
// from the host never report.
#pragma once

#include "model/vocabulary/FontDataTypes.records.h"

#include <QScrollArea>
#include <functional>
#include <vector>

class QDoubleSpinBox;
class QLabel;
class QSlider;
class QVBoxLayout;

namespace vt {
class TVariationAxes;
class TVariationAxis;
}

namespace vt::shell {

class TVariationBox : public QScrollArea {
    Q_OBJECT
public:
    // Design space (the default) or user space.
    enum class TDisplayMode { Design, User };

    explicit TVariationBox(QWidget *aParent);

    // Shows the normalized tuple's location on the axes.
    void SetData(const TVarTuple &aTuple, const TVariationAxes &aAxes);
    // Shows the location (design-space coordinates by location index).
    void SetData(const TVarCoordinates &aCoordinates, const TVariationAxes &aAxes);
    // No document: no rows.
    void HideData();
    void SetDisplayMode(TDisplayMode aMode) { fDisplayMode = aMode; }

    // The sliders of the shown rows, in row order, and each one's steps per
    // axis unit (1, 10, 100 or 1000).
    QList<QSlider *> Sliders() const;
    QList<QDoubleSpinBox *> NumberBoxes() const;
    int Factor(int aRow) const { return fRows.at(size_t(aRow)).Factor; }
    // The location the rows show, design-space coordinates by location index.
    TVarCoordinates Coordinates() const;

    std::function<void(const TVarCoordinates &)> OnCoordinatesChanged;

    // The steps per axis unit of a range: the smallest power of ten up to
    // 1000 that gives at least 256 steps.
    static int FactorOf(double aMinimum, double aMaximum);

protected:
    void wheelEvent(QWheelEvent *aEvent) override;

private:
    struct TVariationPanel {
        QWidget *Panel;
        QLabel *Label;
        QSlider *Trackbar;
        QDoubleSpinBox *Edit;
        int Factor = 1;
        int Position = 0;
    };
    enum class TUpdateStatus { Idle, UpdatingUI, UpdatingValues };

    TVariationPanel &Row(int aIndex);
    void FillRow(TVariationPanel &aRow, const TVariationAxis &aAxis, const TVarCoordinates &aCoordinates);
    void TrackbarMoved(TVariationPanel &aRow);
    void NumberChanged(TVariationPanel &aRow);
    void ValueChanged();

    QWidget *fMainPanel;
    QVBoxLayout *fLayout;
    std::vector<TVariationPanel> fRows;
    int fShownRows = 0;
    TDisplayMode fDisplayMode = TDisplayMode::Design;
    const TVariationAxes *fVariationAxes = nullptr;
    TUpdateStatus fUpdateStatus = TUpdateStatus::Idle;
};

} // namespace vt::shell
