// TGlyphLayers: the layers of one glyph, one per font master. It knows which
// layer is the default master's, keeps the layers' compatibility findings
// (recomputed only when read after a change), makes layers for masters on
// demand, hands out layers at any location (InstanceNeededEx) and owns the
// glyph's outline interpolator, which every structural change drops.
//
// Sources: GlyphLayers.cpp, GlyphLayers.streams.cpp (project, outlines-only,
// master-deletion undo and universal forms).
#pragma once

#include "model/outlines/layers/GlyphLayer.h"
#include "model/outlines/layers/GlyphLayerInterpolator.h"
#include "model/variations/OwningList.h"

#include <QList>

namespace vt {

class TFontMaster;

// A working list of layers that owns none of them.
class TGlyphLayerList : public QList<TBaseGlyphLayer *> {
public:
    // By the layers' locations, in the order of the base layers' comparison.
    void SortLogical();
};

class TGlyphLayers : public TOwningList<TGlyphLayerMaster, TInlineOwningStorage<TGlyphLayerMaster>> {
public:
    explicit TGlyphLayers(TLayeredGlyph *aGlyph);
    ~TGlyphLayers() override;

    TLayeredGlyph *GlyphObject() const { return fGlyph; }
    TLayeredFont *Font() const;
    TLayerStates States() const { return fStates; }

    // Finding and making layers.
    TGlyphLayerMaster *DefaultMaster() const;
    TOutlineBase *MainOutline() const;
    TGlyphLayerMaster *FindByMaster(const TFontMaster *aMaster) const;
    TGlyphLayerMaster *FindByLayer(const TBaseLayer *aLayer) const;
    int IndexByLayer(const TBaseLayer *aLayer) const;
    // The layer of an enabled master, else an owned interpolated layer.
    std::unique_ptr<TLayerInstance> InstanceNeededEx(const TBaseLayer &aLayer);
    TGlyphLayerMaster *AddMaster(TFontMaster *aFontMaster);
    TGlyphLayerMaster *ForceMaster(TFontMaster *aMaster, bool aInterpolate);
    TGlyphLayerMaster *Reinterpolate(TFontMaster *aMaster);
    void ForceIntersections();
    void DeleteMaster(const TFontMaster *aFontMaster);
    void DeleteVarLayers();
    void InterpolateLayer(TGlyphLayerNew &aLayer);
    void ForceInterpolator();
    // Created and prepared on first use.
    TGlyphLayerInterpolator &Interpolator()
    {
        ForceInterpolator();
        return *fInterpolator;
    }
    void InvalidateInstance() { fInterpolator.reset(); }
    bool HasInterpolator() const { return fInterpolator != nullptr; }

    // Change bookkeeping.
    void Changed();
    void InvalidateCompatibility();
    TLayerStates CalcCombinedStates();
    void ResetStates();
    void InvalidateValidationIssues();
    void PreventSelectionOutOfBounds();
    void ColorSelectionChanged();
    void InvalidateSelectionBoxes();
    void ResetControlPointContour();

    // Compatibility, each brought up to date first when due.
    bool CompatibleLayers();
    TInterpolationIssues InterpolationIssues();
    TInterpolationIssuesExtended InterpolationIssuesExtended();
    bool AllowMakeCompatible();

    // Whole-glyph operations; those that change outlines drop the interpolator.
    void Decompose();
    void DecomposeHybrids();
    void FlattenComponents();
    void ResetComposites();
    void DeleteSinglePointContours();
    void DeleteOpenContours();
    void RemoveOverlap();
    // Converts the selected elements in all layers, keeping equal point
    // counts where the layers were compatible.
    void KeepCompatibleCurves(const TElementSelection &aElementSelection, TBezierCurve aBezierCurve);
    // Converts every contour: the compatible layers element by element
    // together, the others contour by contour on their own.
    void ForceCompatibleCurves(TBezierCurve aBezierCurve, double aTolerance);
    void ClearInvalidExpressions();
    void ClearTags();
    bool HasTags() const;
    bool SameTagColor(TAlphaColor &aColor) const;
    bool UsesGlyph(int aGlyphIndex) const;
    TGlyphContainerStates HasChangingDependancy() const;
    bool HasChangedDependancy() const;
    bool ContainsScaledComponent() const;
    // A layer changed, or a glyph its components place changed its members.
    bool HasMemberChanges();
    // aMasters is emptied; the layers are asked in order until one answers true.
    bool NeedsSimplification(QList<TFontMaster *> &aMasters, bool aAllMembers) const;
    bool HasComponentsMarkedForDeletion() const;
    // A layer with components has elements that cross.
    bool ContainsOverlappingComponents() const;
    void DecomposedComponentsMarkedForDeletion();
    void ForceDecomposedInstances(const QList<TFontMaster *> &aMasters);

    // Layers like aSource's (a glyph of another font with the same masters
    // and glyph indexes), each a copy of every field (TGlyphLayerNew::Assign).
    void Assign(const TGlyphLayers &aSource);

    // Streams.
    void SaveToStreamVX14(QIODevice &aStream) const;
    void LoadGlyphFromStreamVX14(QIODevice &aStream, int aVersion);
    void OutlinesSaveToStream(QIODevice &aStream) const;
    // All outlines are read first; they replace the layers' outlines only when
    // the stream held exactly one per layer, else it raises and nothing changes.
    void OutlinesLoadFromStream(QIODevice &aStream);
    void SaveToUndoStreamMasters(QIODevice &aStream) const;
    void LoadFromUndoStreamMasters(QIODevice &aStream);
    void SaveToUniversalStream(QIODevice &aStream) const;
    void LoadFromUniversalStream(QIODevice &aStream, bool aSameFont, double aScale,
                                 TGlyphPropertyFlags aGlyphPropertyFlags, TMetricsPropertyFlags aMetricsPropertyFlags);

private:
    // Curve conversion of element aIndex in those of aLayers where it is a path.
    void ConvertElementCurves(const TGlyphLayerList &aLayers, int aIndex, double aTolerance,
                              TBezierCurve aBezierCurve);
    bool ConvertCompatibleCurves(const TGlyphLayerList &aLayers, TBezierCurve aBezierCurve, double aTolerance);
    bool ConvertIncompatibleCurves(const TGlyphLayerList &aLayers, TBezierCurve aBezierCurve, double aTolerance);

    std::unique_ptr<TGlyphLayerMaster> newLayer(TFontMaster *aMaster);
    void updateInterpolationIssues();
    void updateInterpolationIssuesExtended();
    void updateCompatibleLayers();
    template <class F>
    void eachLayer(F aAction) const
    {
        for (int i = 0; i < Count(); ++i)
            aAction(*Items(i));
    }
    // Stops at the first layer that answers true.
    template <class F>
    bool anyLayer(F aQuestion) const
    {
        for (int i = 0; i < Count(); ++i)
            if (aQuestion(*Items(i)))
                return true;
        return false;
    }

    TLayerStates fStates;
    bool fCalcCompatibleLayers = true;
    bool fCalcInterpolationIssues = true;
    bool fCalcInterpolationIssuesExtended = true;
    bool fCompatibleLayers = false;
    TInterpolationIssues fInterpolationIssues;
    TInterpolationIssuesExtended fInterpolationIssuesExtended;
    TLayeredGlyph *fGlyph;
    std::unique_ptr<TGlyphLayerInterpolator> fInterpolator;
};

} // namespace vt
