#include "gui/shell/VariationBox.h"

#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontDataTypes.tags.h"

#include <QFormLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QSlider>

#include <cmath>

namespace vt::shell {

namespace {

// The sliders move in hundredths of a design-space unit.
constexpr double SliderSteps = 100;

int SliderValue(double aCoordinate)
{
    return int(std::lround(aCoordinate * SliderSteps));
}

// The axes a location has a coordinate for, in its order.
QList<const TVariationAxis *> UsedAxes(const TVariationAxes &aAxes)
{
    QList<const TVariationAxis *> used;
    for (int i = 0; i < aAxes.Count(); ++i)
        if (aAxes.Items(i)->axisUsed)
            used << aAxes.Items(i);
    return used;
}

} // namespace

TVariationBox::TVariationBox(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("VariationBox"));
    new QFormLayout(this);
}

void TVariationBox::Rebuild(const TVariationAxes &aAxes)
{
    const QList<const TVariationAxis *> axes = UsedAxes(aAxes);
    QStringList tags;
    for (const TVariationAxis *axis : axes)
        tags << TagToString(axis->AxisTag).trimmed();
    if (tags == fTags)
        return;
    HideData();
    fTags = tags;
    auto *form = static_cast<QFormLayout *>(layout());
    for (const TVariationAxis *axis : axes) {
        auto *slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QStringLiteral("slAxis") + fTags.at(fSliders.size()));
        slider->setRange(SliderValue(axis->DesignSpaceMin()), SliderValue(axis->DesignSpaceMax()));
        connect(slider, &QSlider::valueChanged, this, [this] {
            if (!fUpdating && OnCoordinatesChanged)
                OnCoordinatesChanged(Coordinates());
        });
        auto *label = new QLabel(fTags.at(fSliders.size()), this);
        form->addRow(label, slider);
        fSliders << slider;
        fLabels << label;
    }
}

void TVariationBox::SetData(const TVarTuple &aTuple, const TVariationAxes &aAxes)
{
    fUpdating = true;
    const auto reset = qScopeGuard([this] { fUpdating = false; });
    Rebuild(aAxes);
    TVarCoordinates coordinates;
    aAxes.SetCoordinates(coordinates, aTuple, false);
    for (int i = 0; i < fSliders.size() && i < coordinates.Count(); ++i)
        fSliders.at(i)->setValue(SliderValue(coordinates[i]));
}

void TVariationBox::HideData()
{
    auto *form = static_cast<QFormLayout *>(layout());
    while (form->rowCount() > 0)
        form->removeRow(0);
    fSliders.clear();
    fLabels.clear();
    fTags.clear();
}

TVarCoordinates TVariationBox::Coordinates() const
{
    TVarCoordinates coordinates;
    for (const QSlider *slider : fSliders)
        coordinates.append(float(slider->value() / SliderSteps));
    return coordinates;
}

} // namespace vt::shell
