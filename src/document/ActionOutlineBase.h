// The bases of the outline actions. TActionOutlineBase works on every
// element when none is selected, marks the layers it will change so that the
// executor saves and removes their TrueType instructions (and those of the
// composites using them) first, and records a whole glyph as a layer offset
// list (the glyph's layer count, then one offset per layer from the start of
// the glyph record, 0 for a layer not changed) followed by the changed
// layers' records.
//
// TActionOutlineBaseEx records a layer as the smallest x of its bounding box
// before and after the change, then what ChangeLayer writes; undo moves the
// outline back to where the change left it before RestoreLayer runs, so a
// record stays true when the outline was shifted since (not for outlines
// with components, whose edge also follows the glyphs they place).
#pragma once

#include "document/AppSettings.h"
#include "document/FontActions.h"

namespace vt {

class TActionOutlineBase : public TActionBase {
public:
    using TActionBase::TActionBase;

    bool GetAutoSelectAll() const override { return true; }
    void PrepareGlyph(TGlyphContainer &aGlyph) override;
    void PrepareLayer(TGlyphLayerMaster &aLayer) override;
    bool PerformGlyph(TGlyphContainer &aGlyph, QIODevice &aStream) override;
    void UndoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;
    void RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) override;

protected:
    // The document's settings, or the defaults for an action made alone.
    TAppSettings &AppSettings();
    // A coordinate as two doubles.
    static void WritePoint(QIODevice &aStream, const TCoordinatePoint &aPoint);
    static TCoordinatePoint ReadPoint(QIODevice &aStream);
    // Reads the stored control point of the layer's selection and writes
    // the current one in its place; answers the stored one.
    static TCoordinatePoint SwapControlPoint(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut);
    // The whole outline, in the form read back with version 10.
    static void SaveSnapshot(TGlyphLayerMaster &aLayer, QIODevice &aStream);
    // Writes the current outline, loads the stored one, clears the selection.
    static void RestoreSnapshot(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut);

private:
    TAppSettings fDefaultSettings;
    void replayGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut, bool aUndo);
};

class TActionOutlineBaseEx : public TActionOutlineBase {
public:
    using TActionOutlineBase::TActionOutlineBase;

    void PerformLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) override;
    void UndoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;
    void RedoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) override;

    virtual void ChangeLayer(TGlyphLayerMaster &aLayer, QIODevice &aStream) = 0;
    virtual void RestoreLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) = 0;
    virtual void ReapplyLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut)
    {
        RestoreLayer(aLayer, aIn, aOut);
    }

private:
    // Reads the two left edges and writes them swapped; answers the stored
    // edge after the change.
    static double swapLeftEdges(QIODevice &aIn, QIODevice &aOut);
};

} // namespace vt
