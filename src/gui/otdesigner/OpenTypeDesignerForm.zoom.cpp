// The zoom and scroll position of the designer's visual area, and the limits
// of its splitters.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "document/FontContainer.h"
#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/VisualArea.h"
#include "gui/otdesigner/ZoomFactor.h"
#include "gui/shell/ApplicationSettings.h"

#include <QComboBox>
#include <QScrollBar>
#include <QSplitter>

#include <algorithm>
#include <cmath>

namespace vt::otdesigner {

double TOpenTypeDesignerForm::ScrollBarWidthPosition() const
{
    return fVisualArea->ScrollBarWidthPosition();
}

double TOpenTypeDesignerForm::ScrollBarHeightPosition() const
{
    return fVisualArea->ScrollBarHeightPosition();
}

void TOpenTypeDesignerForm::SetScrollBarWidthPosition(double aValue)
{
    fVisualArea->SetScrollBarWidthPosition(aValue);
}

void TOpenTypeDesignerForm::SetScrollBarHeightPosition(double aValue)
{
    fVisualArea->SetScrollBarHeightPosition(aValue);
}

// Rescales both scroll positions by the ratio of the new factor to the old one, so the view stays
// near the same place. Going from 0.5 to 1.0 gives a ratio of 2, and a bar at 100 moves to 200.
void TOpenTypeDesignerForm::SetZoomFactor(double aFactor)
{
    // The request is compared before it is clamped. One beyond the limits gets through, and if the
    // zoom already stands at that limit the ratio is 1 and the positions stay.
    if (aFactor == fActualZoomFactor)
        return;
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
    const double old = fActualZoomFactor;
    fActualZoomFactor = ClampZoomFactor(aFactor);
    // The positions before the new ranges could cut them.
    QScrollBar *horizontal = fVisualArea->HorizontalBar();
    QScrollBar *vertical = fVisualArea->VerticalBar();
    const int x = horizontal->value();
    const int y = vertical->value();
    fVisualArea->SetZoom(fActualZoomFactor);
    // The ranges must follow the new zoom before the positions are set, because a scroll bar cuts
    // a value to its current range.
    fVisualArea->UpdateScrollRanges();
    const double ratio = fActualZoomFactor / old;
    horizontal->setValue(int(std::nearbyint(x * ratio)));
    vertical->setValue(int(std::nearbyint(y * ratio)));
    ShowZoomFactor();
    ForceRepaintEditingStates(true);
}

void TOpenTypeDesignerForm::ShowZoomFactor()
{
    edZoomFactor->setCurrentText(ZoomFactorText(fActualZoomFactor));
}

// Text that does not parse leaves the zoom alone. The box is rewritten either way, so it ends up
// showing the factor in force.
void TOpenTypeDesignerForm::ZoomTextEntered()
{
    if (const std::optional<double> factor = ParseZoomFactorText(edZoomFactor->currentText()))
        SetZoomFactor(ClampZoomFactor(*factor));
    ShowZoomFactor();
}

void TOpenTypeDesignerForm::ResetZoom()
{
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(true); });
    const int unitsPerEm = fFontContainer.UnitsPerEm();
    SetZoomFactor(FittingZoomFactor(fVisualArea->PaintBox()->height(), unitsPerEm));
    // Centring comes after the zoom, which moves the scroll bars itself. The divisions are
    // whole-number ones: 1000 units give the point (250, 333).
    CenterOn(QPointF(unitsPerEm / 4, unitsPerEm / 3));
}

void TOpenTypeDesignerForm::ApplyStoredZoom()
{
    const int unitsPerEm = fFontContainer.UnitsPerEm();
    const double stored = fSettings.OpenTypeDesignerZoomFactor;
    // A stored 0 means no stored zoom; the em then takes half the height of the paint box. A box
    // 600 high and 1000 units per em give 0.3.
    const double factor = stored != 0 ? stored : fVisualArea->PaintBox()->height() * 0.5 / std::max(1, unitsPerEm);
    SetZoomFactor(ClampZoomFactor(std::nearbyint(factor * 100) / 100));
    CenterOn(QPointF(unitsPerEm / 4, unitsPerEm / 3));
}

void TOpenTypeDesignerForm::CenterOn(QPointF aFontPoint)
{
    fVisualArea->CenterOn(aFontPoint);
}

// A zoom change passes true, plain scrolling false; the flag goes on to EndUpdate.
void TOpenTypeDesignerForm::ForceRepaintEditingStates(bool aHasChanged)
{
    TBracketGuard bracket([this] { BeginUpdate(); }, [this, aHasChanged] { EndUpdate(aHasChanged); });
    // The reverse chaining page has no visual area.
    for (const TEditorPage page : {epSingle, epPair, epMarkToBase, epSimple, epChainedContext})
        fStates[size_t(page)]->ForceRepaint();
}

void TOpenTypeDesignerForm::ConfigureSplitters()
{
    // Scrolling repaints the area without rebuilding the preview.
    for (QScrollBar *bar : {fVisualArea->HorizontalBar(), fVisualArea->VerticalBar()})
        connect(bar, &QScrollBar::valueChanged, this, [this] { ForceRepaintEditingStates(false); });
    // Each splitter limits the pane it sizes: the tree, the preview, a page's list.
    const auto limit = [this](QSplitter *aSplitter, int aPane, bool aSnaps) {
        // Runs on each move of the handle and shifts what the limit takes from one pane to the
        // other, keeping their sum: 300 and 700 with a limit of 250 become 250 and 750.
        connect(aSplitter, &QSplitter::splitterMoved, this, [this, aSplitter, aPane, aSnaps] {
            QList<int> sizes = aSplitter->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            const int size = SplitterPaneSize(sizes.value(aPane), width(), logicalDpiX(), aSnaps);
            if (size == sizes.value(aPane))
                return;
            sizes[aPane] = size;
            sizes[1 - aPane] = std::max(0, total - size);
            aSplitter->setSizes(sizes);
        });
    };
    limit(splTop, 0, false);
    limit(splContent, 1, true);
    for (QSplitter *splitter : fPageSplitters)
        limit(splitter, 0, true);
    splTop->setCollapsible(0, true);
}

} // namespace vt::otdesigner
