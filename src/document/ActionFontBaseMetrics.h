// TActionFontBaseMetrics: the base of the actions that change side-bearings
// and advances of the selected glyphs (a value, an expression or its reset,
// automatic and optical metrics). Metric expressions can refer to other
// glyphs, so the glyphs are changed in passes: a glyph waits while a glyph it
// depends on (through a component or an expression) is still to be changed,
// and one whose dependency changed first has its outline refreshed before
// its state is recorded.
//
// Record: i32 the glyph property, bool edit-across-layers, i32 the number of
// glyph entries, then per changed glyph: i32 glyph index and either one
// layer state per layer (across layers) or i32 the position of the shown
// master's layer (-1 for none) and, when not negative, its state. A layer
// state holds, for the horizontal or the vertical group of the property, the
// three targets and expressions with the first side-bearing and the advance.
// Glyphs whose expressions form a cycle are left as they were and named in
// a warning; the entry count keeps undo within what was recorded. Undo and
// redo restore the entries last to first.
#pragma once

#include "document/FontActions.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QList>

#include <array>

namespace vt {

class TGlyphLayerMaster;
class TOutlineMetrics;

// Moves the outline by whole units to the left side-bearing nearest to aLSB,
// keeping the right side-bearing (the advance grows by the move): points stay
// on the unit grid, and moving back returns them to the very same values.
void MoveToLeftSideBearing(TOutlineMetrics &aMetrics, double aLSB);
// Whole-unit left side-bearing, then the advance that gives the right one.
void SetSideBearings(TOutlineMetrics &aMetrics, int aLSB, int aRSB);

class TActionFontBaseMetrics : public TActionBase {
public:
    using TActionBase::TActionBase;

    TGlyphProperty GlyphProperty() const { return fGlyphProperty; }
    void SetGlyphProperty(TGlyphProperty aValue) { fGlyphProperty = aValue; }

    void PrepareGlyph(TGlyphContainer &aGlyph) override;
    void PerformFont(QIODevice &aStream) override;
    void UndoFont(QIODevice &aIn, QIODevice &aOut) override;

    // The change of one layer.
    virtual void ApplyToLayer(TGlyphLayerMaster &aLayer) = 0;

protected:
    TGlyphProperty fGlyphProperty = gpUndefined;

private:
    bool isVertical() const { return fGlyphProperty >= gpTSB && fGlyphProperty <= gpAH; }
    // The layers a change touches: all with edit-across-layers, else the
    // shown master's (none when the glyph has no layer there).
    QList<TGlyphLayerMaster *> affectedLayers(TGlyphContainer &aGlyph) const;
    bool changeGlyph(TGlyphContainer &aGlyph, QIODevice &aStream);
    // The targets, expressions, first side-bearing and advance of the
    // property's group (horizontal or vertical).
    struct TLayerState {
        std::array<TExpressionTarget, 3> targets{};
        std::array<QString, 3> expressions;
        double side = 0;
        double advance = 0;
    };
    struct TGlyphEntry {
        qint32 glyph = 0;
        qint32 position = -1;
        QList<TLayerState> layers;
    };
    void writeLayerState(TGlyphLayerMaster &aLayer, QIODevice &aStream) const;
    static TLayerState readLayerState(QIODevice &aStream);
    void applyLayerState(TGlyphLayerMaster &aLayer, const TLayerState &aState) const;
    TGlyphEntry readEntry(QIODevice &aIn) const;
};

} // namespace vt
