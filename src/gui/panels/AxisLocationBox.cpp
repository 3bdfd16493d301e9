/*
 * Keeps one row of label and line edit per used variation axis, at the axis's LocationIndex.
 * SetAxes comes first, as it creates, labels, shows and hides the rows and sets the height;
 * SetAxesLocation then fills the edits that exist. Typed text goes back to the host through
 * DetermineChangedFontData. Both setters share fUpdating and return at once if called while one of
 * them runs.
 */
#include "gui/panels/AxisLocationBox.h"

#include "framework/ValueFormat.h"
#include "gui/panels/FontPropertyConversions.h"
#include "model/variations/VariationAxes.h"
#include "model/variations/VariationAxis.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace vt {

namespace {

constexpr int RowHeight = 26;
constexpr int BoxMargin = 7;

} // namespace

TAxisLocationBox::TAxisLocationBox(QWidget *aParent) : QWidget(aParent), fMainPanel(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("AxisLocationBox"));
    fMainPanel->setContentsMargins(0, 0, 0, BoxMargin);
    fMainPanel->setSpacing(0);
    fMainPanel->setAlignment(Qt::AlignTop);
    setFixedHeight(BoxMargin);
}

// Creates rows up to aIndex on demand; they are never removed, SetAxes just hides them. The
// reference lasts until a later call adds a row, because fAxisPanels may then move its elements.
TAxisLocationBox::TAxisPanel &TAxisLocationBox::Row(int aIndex)
{
    while (int(fAxisPanels.size()) <= aIndex) {
        auto *panel = new QWidget(this);
        panel->setFixedHeight(RowHeight);
        auto *label = new QLabel(panel);
        label->setGeometry(8, 4, 164, 21);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *edit = new QLineEdit(panel);
        edit->setObjectName(QStringLiteral("edAxisLocation%1").arg(fAxisPanels.size()));
        edit->setGeometry(180, 4, 85, 23);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        edit->installEventFilter(this);
        label->setBuddy(edit);
        fMainPanel->addWidget(panel);
        fAxisPanels.push_back({panel, label, edit});
    }
    return fAxisPanels[size_t(aIndex)];
}

void TAxisLocationBox::SetAxes(const TVariationAxes &aAxes)
{
    if (fUpdating)
        return;
    fUpdating = true;
    const auto done = qScopeGuard([this] { fUpdating = false; });
    fUsedAxes = aAxes.Used();
    for (const auto &axis : aAxes) {
        if (!axis->axisUsed || axis->LocationIndex() < 0)
            continue;
        TAxisPanel &row = Row(axis->LocationIndex());
        row.Label->setText(axis->Names.DefaultName());
        row.Panel->show();
    }
    for (size_t i = size_t(fUsedAxes); i < fAxisPanels.size(); ++i)
        fAxisPanels[i].Panel->hide();
    // Three used axes give 7 + 26 * 3 = 85 pixels; none leaves the bare margin of 7.
    setFixedHeight(BoxMargin + RowHeight * fUsedAxes);
}

void TAxisLocationBox::SetAxesLocation(const TAxesLocation &aLocation)
{
    if (fUpdating)
        return;
    fUpdating = true;
    const auto done = qScopeGuard([this] { fUpdating = false; });
    for (size_t i = 0; i < fAxisPanels.size(); ++i) {
        QLineEdit &edit = *fAxisPanels[i].Edit;
        // Rows can outnumber the values, as hidden ones are kept; those past the end take a
        // default value instead of reading out of range.
        const TCombinedDouble value = i < aLocation.size() ? aLocation[i] : TCombinedDouble{};
        edit.setEnabled(value.fCombined != cpNone);
        edit.setPlaceholderText(value.fCombined == cpMultiple ? QStringLiteral("Multiple") : QString());
        edit.setText(value.fCombined == cpSingle || value.fCombined == cpSame ? FloatToDisplayStr(true, value.fValue)
                                                                              : QString());
    }
}

// Only the first fUsedAxes rows are searched, so a hidden row's edit gives false. With 400 typed
// in the third row, ValueDouble is 400 and Index is 2; text that is no number gives false with
// aData untouched.
bool TAxisLocationBox::DetermineChangedFontData(const QWidget *aControl, TChangedFontData &aData) const
{
    for (int i = 0; i < fUsedAxes && i < int(fAxisPanels.size()); ++i) {
        if (fAxisPanels[size_t(i)].Edit != aControl)
            continue;
        const std::optional<double> value = RealOfText(fAxisPanels[size_t(i)].Edit->text());
        if (!value)
            return false;
        aData.Init();
        aData.PropertyType = fptFloat;
        aData.ValueDouble = *value;
        aData.Index = i;
        return true;
    }
    return false;
}

QLineEdit *TAxisLocationBox::Edit(int aRow) const
{
    return aRow >= 0 && aRow < int(fAxisPanels.size()) ? fAxisPanels[size_t(aRow)].Edit : nullptr;
}

bool TAxisLocationBox::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(aEvent)->key();
        // Enter is consumed only if the host has set the callback; otherwise it goes on to the
        // edit.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && fForceValueChanged) {
            fForceValueChanged(static_cast<QWidget *>(aWatched)->parentWidget());
            return true;
        }
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

} // namespace vt
