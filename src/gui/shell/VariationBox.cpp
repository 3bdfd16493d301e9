/*
 * Shows one row of controls per used axis and reports the location when the user changes one.
 * SetData fills the rows, which Row creates on demand and later calls reuse. A slider move writes
 * the number box and the other way round; fUpdateStatus stops the echo, and ValueChanged then
 * passes Coordinates to the callback. The box keeps a pointer to the axes given last, so they must
 * outlive its use of them.
 */
#include "gui/shell/VariationBox.h"

#include "framework/ValueFormat.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace vt::shell {

namespace {

constexpr int RowHeight = 52;
constexpr int NumberBoxWidth = 85;

} // namespace

TVariationBox::TVariationBox(QWidget *aParent) : QScrollArea(aParent), fMainPanel(new QWidget(this))
{
    setObjectName(QStringLiteral("VariationBox"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    fLayout = new QVBoxLayout(fMainPanel);
    fLayout->setContentsMargins(0, 0, 0, 0);
    fLayout->setSpacing(0);
    fLayout->setAlignment(Qt::AlignTop);
    setWidget(fMainPanel);
    fMainPanel->setFixedHeight(0);
}

// A range of 100 to 900 keeps factor 1, 0 to 30 gets 10 (300 steps) and 0 to 1 gets 1000. The cap
// ends the loop for a range of zero width, which also gets 1000.
int TVariationBox::FactorOf(double aMinimum, double aMaximum)
{
    int factor = 1;
    while (factor * (aMaximum - aMinimum) < 256 && factor < 1000)
        factor *= 10;
    return factor;
}

// Creates every row missing up to the index. The returned reference holds only until the next
// growth, since push_back may move the rows.
TVariationBox::TVariationPanel &TVariationBox::Row(int aIndex)
{
    while (int(fRows.size()) <= aIndex) {
        const size_t index = fRows.size();
        auto *panel = new QWidget(fMainPanel);
        panel->setFixedHeight(RowHeight);
        auto *label = new QLabel(panel);
        label->move(16, 4);
        auto *trackbar = new QSlider(Qt::Horizontal, panel);
        trackbar->setObjectName(QStringLiteral("tbAxis%1").arg(index));
        trackbar->setTickPosition(QSlider::NoTicks);
        auto *edit = new QDoubleSpinBox(panel);
        edit->setObjectName(QStringLiteral("seAxis%1").arg(index));
        edit->setDecimals(4);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A spin box starts with a range of 0 to 99.99 and clamps to it, so the range is opened
        // fully. The fixed width below keeps these huge bounds from widening the box.
        edit->setRange(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
        edit->setFixedWidth(NumberBoxWidth);
        // A typed number is reported when the entry is finished, not after each digit.
        edit->setKeyboardTracking(false);
        auto *layout = new QGridLayout(panel);
        layout->setContentsMargins(8, 4, 16, 4);
        layout->addWidget(label, 0, 0, 1, 2);
        layout->addWidget(trackbar, 1, 0);
        layout->addWidget(edit, 1, 1);
        label->setBuddy(edit);
        fLayout->addWidget(panel);
        fRows.push_back({panel, label, trackbar, edit});
        // The handlers capture the index, not a reference to the row, because the vector may
        // reallocate as rows are added.
        connect(trackbar, &QSlider::valueChanged, this, [this, index] { TrackbarMoved(fRows[index]); });
        connect(edit, &QDoubleSpinBox::valueChanged, this, [this, index] { NumberChanged(fRows[index]); });
    }
    return fRows[size_t(aIndex)];
}

void TVariationBox::SetData(const TVarTuple &aTuple, const TVariationAxes &aAxes)
{
    TVarCoordinates coordinates;
    aAxes.SetCoordinates(coordinates, aTuple, false);
    SetData(coordinates, aAxes);
}

void TVariationBox::SetData(const TVarCoordinates &aCoordinates, const TVariationAxes &aAxes)
{
    // A call made while a fill or a control update is running is dropped. The callback itself runs
    // at Idle, so the host may call SetData from it.
    if (fUpdateStatus != TUpdateStatus::Idle)
        return;
    fVariationAxes = &aAxes;
    fUpdateStatus = TUpdateStatus::UpdatingUI;
    // The guard restores Idle on every way out, exceptions included; a status left behind would
    // mute the controls.
    const auto idle = qScopeGuard([this] { fUpdateStatus = TUpdateStatus::Idle; });
    fShownRows = aAxes.Used();
    for (const auto &axis : aAxes)
        if (axis->axisUsed && axis->LocationIndex() >= 0)
            FillRow(Row(axis->LocationIndex()), *axis, aCoordinates);
    // Rows beyond the used axes are hidden and kept for a later set with more axes.
    for (size_t i = size_t(fShownRows); i < fRows.size(); ++i)
        fRows[i].Panel->hide();
    fMainPanel->setFixedHeight(RowHeight * fShownRows);
}

void TVariationBox::FillRow(TVariationPanel &aRow, const TVariationAxis &aAxis, const TVarCoordinates &aCoordinates)
{
    const int index = aAxis.LocationIndex();
    // A location with fewer coordinates than axes shows the missing ones at their default.
    double value = index < aCoordinates.Count() ? aCoordinates[index] : aAxis.DesignSpaceDef();
    double minimum = aAxis.DesignSpaceMin(), byDefault = aAxis.DesignSpaceDef(), maximum = aAxis.DesignSpaceMax();
    if (fDisplayMode == TDisplayMode::User) {
        minimum = aAxis.minValue;
        byDefault = aAxis.defaultValue;
        maximum = aAxis.maxValue;
        value = aAxis.DesignSpaceToUser(value);
    }
    aRow.Panel->show();
    aRow.Label->setText(QStringLiteral("%1 [%2 - %3] (%4)")
                            .arg(aAxis.Names.DefaultName(), FloatToDisplayStr(true, minimum),
                                 FloatToDisplayStr(true, maximum), FloatToDisplayStr(true, byDefault)));
    aRow.Factor = FactorOf(minimum, maximum);
    // The slider holds integers, so values are scaled by the factor and the bounds rounded
    // outwards to keep both ends in reach. For 62.55 to 100 the factor is 10 and the slider runs
    // from 625 to 1000.
    const int low = int(std::floor(minimum * aRow.Factor));
    const int high = std::max(low, int(std::ceil(maximum * aRow.Factor)));
    // QSlider keeps its range valid whichever bound comes first.
    aRow.Trackbar->setRange(low, high);
    aRow.Trackbar->setValue(int(std::lround(value * aRow.Factor)));
    // A hundredth and a tenth of the range, 3 and 37 for 625 to 1000. Integer division would give
    // 0 on a short range, hence the minimum of 1.
    aRow.Trackbar->setSingleStep(std::max(1, (high - low) / 100));
    aRow.Trackbar->setPageStep(std::max(1, (high - low) / 10));
    aRow.Edit->setValue(value);
    // Read back from the slider, which may have clamped the value; TrackbarMoved compares against
    // it.
    aRow.Position = aRow.Trackbar->value();
}

void TVariationBox::HideData()
{
    fShownRows = 0;
    for (TVariationPanel &row : fRows)
        row.Panel->hide();
    fMainPanel->setFixedHeight(0);
}

void TVariationBox::TrackbarMoved(TVariationPanel &aRow)
{
    if (fUpdateStatus != TUpdateStatus::Idle || aRow.Trackbar->value() == aRow.Position)
        return;
    aRow.Position = aRow.Trackbar->value();
    {
        fUpdateStatus = TUpdateStatus::UpdatingValues;
        const auto idle = qScopeGuard([this] { fUpdateStatus = TUpdateStatus::Idle; });
        // Position 875 at factor 10 becomes 87.5; the cast keeps the fraction.
        aRow.Edit->setValue(double(aRow.Position) / aRow.Factor);
    }
    // Called after the guard's block has ended, so the status is Idle again when the host is told.
    ValueChanged();
}

void TVariationBox::NumberChanged(TVariationPanel &aRow)
{
    if (fUpdateStatus != TUpdateStatus::Idle)
        return;
    {
        fUpdateStatus = TUpdateStatus::UpdatingValues;
        const auto idle = qScopeGuard([this] { fUpdateStatus = TUpdateStatus::Idle; });
        // The slider may be coarser than the number: 87.54 at factor 10 puts it at 875, while the
        // box keeps 87.54, and that is what Coordinates reads.
        aRow.Trackbar->setValue(int(std::lround(aRow.Factor * aRow.Edit->value())));
        aRow.Position = aRow.Trackbar->value();
    }
    ValueChanged();
}

// Starts from the defaults, so an axis without a row keeps its default. Before the first SetData
// the result is a fresh, unfilled location.
TVarCoordinates TVariationBox::Coordinates() const
{
    TVarCoordinates coordinates;
    if (!fVariationAxes)
        return coordinates;
    fVariationAxes->DefaultCoordinates(coordinates);
    for (const auto &axis : *fVariationAxes) {
        const int index = axis->LocationIndex();
        if (!axis->axisUsed || index < 0 || index >= int(fRows.size()) || index >= coordinates.Count())
            continue;
        const double value = fRows[size_t(index)].Edit->value();
        // The mode is read now, while the boxes hold numbers from the last fill. After
        // SetDisplayMode the rows must therefore be filled again before this is called.
        coordinates[index] = float(fDisplayMode == TDisplayMode::User ? axis->UserToDesignSpace(value) : value);
    }
    return coordinates;
}

void TVariationBox::ValueChanged()
{
    if (OnCoordinatesChanged)
        OnCoordinatesChanged(Coordinates());
}

QList<QSlider *> TVariationBox::Sliders() const
{
    QList<QSlider *> sliders;
    // The used-axis count and the number of rows created are separate figures, so both bound the
    // loop.
    for (int i = 0; i < fShownRows && i < int(fRows.size()); ++i)
        sliders << fRows[size_t(i)].Trackbar;
    return sliders;
}

QList<QDoubleSpinBox *> TVariationBox::NumberBoxes() const
{
    QList<QDoubleSpinBox *> boxes;
    for (int i = 0; i < fShownRows && i < int(fRows.size()); ++i)
        boxes << fRows[size_t(i)].Edit;
    return boxes;
}

// The wheel scrolls the rows by its delta in pixels rather than moving a
// slider under the pointer.
void TVariationBox::wheelEvent(QWheelEvent *aEvent)
{
    if (!viewport()->rect().contains(viewport()->mapFromGlobal(aEvent->globalPosition().toPoint()))) {
        QScrollArea::wheelEvent(aEvent);
        return;
    }
    // Rolling away from the user gives a positive delta and must lower the value, hence the minus.
    // The scroll bar clamps at its ends.
    verticalScrollBar()->setValue(verticalScrollBar()->value() - aEvent->angleDelta().y());
    aEvent->accept();
}

} // namespace vt::shell
