// TColorGrid: the palette panel's grid of colour cells, one per entry of its
// own copy of the shown palette, in entry order and wrapped to the width,
// with a vertical scroll bar. Cells are 20 pixels square at 96 pixels per
// inch. One cell at most is selected; a press of the left or right button
// selects the cell under it (or nothing beside the cells). Highlights mark
// the entries the glyph being edited uses. The cells show no hints.
#pragma once

#include "document/FontPalettes.h"
#include "gui/glyphedit/ColorGridPainter.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>

#include <functional>
#include <optional>

namespace vt {

class TColorGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TColorGrid(QWidget *aParent = nullptr);

    // Copies the palette, nil empties the grid; the selection goes.
    void SetPalette(const TFontPalette *aPalette);
    // Copies the entry indexes, nil removes every highlight.
    void SetHighlights(const QList<int> *aIndexes);
    const QList<int> &Highlights() const { return fHighlights; }
    bool IsHighlighted(int aIndex) const { return fHighlights.contains(aIndex); }
    // The grid's background: the style's button face.
    void SetBackgroundColor(const QColor &aColor);

    int Count() const { return fPalette ? fPalette->Count() : 0; }
    // -1 while no cell is selected.
    int SelectedIndex() const { return fSelected; }
    // Makes the cell the only selected one and scrolls it into view; false
    // (and nothing changes) for an index outside the grid.
    bool SelectOnly(int aIndex);
    void ClearSelection();

    // In viewport pixels, after scrolling.
    int CellSize() const;
    int Columns() const;
    QRect CellRect(int aIndex) const;
    // -1 beside the cells.
    int CellAt(const QPoint &aPoint) const;

    // The panel's design size; at least four cells by three.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // After every change of the selection, by the user or not.
    std::function<void()> OnSelectionChange;

protected:
    void paintEvent(QPaintEvent *aEvent) override;
    void mousePressEvent(QMouseEvent *aEvent) override;
    void resizeEvent(QResizeEvent *aEvent) override;
    void changeEvent(QEvent *aEvent) override;
    bool viewportEvent(QEvent *aEvent) override;

private:
    void SetSelected(int aIndex);
    void UpdateScrollBar();

    TColorGridPainter fPainter;
    std::optional<TFontPalette> fPalette;
    QList<int> fHighlights;
    QColor fBackground;
    int fSelected = -1;
};

} // namespace vt
