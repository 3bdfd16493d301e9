// The layers of a glyph: TOutlineData (an outline with its metrics),
// TBaseGlyphLayer (outline data, selection, selection boxes, findings, tag and
// states), TGlyphLayerNew (adds the mask outline, the compatibility findings
// and the ignore flag), TGlyphLayerMaster (the layer of a font master) and
// TGlyphLayerIntermediate (a layer at a location of its own, for temporary and
// interpolated layers). TLayerInstance hands a layer at a location to a caller
// that frees it at once.
//
// Sources: GlyphLayer.cpp, GlyphLayer.streams.cpp (project and universal
// layer records), GlyphLayer.contours.cpp (boolean operations and overlap
// removal), GlyphLayer.editing.cpp (editor support and drawing),
// GlyphLayer.validation.cpp (metrics plausibility).
#pragma once

#include "framework/utils.slotpool.h"
#include "model/outlines/GlyphContainerLookups.h"
#include "model/outlines/OutlineBase.h"
#include "model/outlines/layers/GlyphLayerSelection.h"
#include "model/outlines/layers/OutlineIssues.h"
#include "model/outlines/layers/OutlineMetrics.h"
#include "model/vocabulary/FontDataTypes.sets.h"
#include "model/vocabulary/TagSettings.h"

#include <functional>
#include <memory>

namespace vt {

class TBaseLayer;
class TFontMaster;
class TGlyphLayers;
class TLayeredFont;
class TLayeredGlyph;
class TBaseGlyphLayer;
class TLayerInstance;

struct TOutlinePositionScaleTransformData;

// What the editor's status bar counts of the selection in effect.
struct TOutlineSelectionInfo {
    int NumberOfColorGlyphs = 0;
    int NumberOfComponents = 0;
    int NumberOfConctours = 0;
    int NumberOfPoints = 0;
    void Init() { *this = TOutlineSelectionInfo{}; }
};

// Which editor commands apply to the selection; all false before filling.
struct TColorGlyphCommandStates {
    bool BringToFront = false;
    bool SendToBack = false;
    bool BringForward = false;
    bool SendBackward = false;
};

struct TElementCommandStates {
    bool AnySelected = false;
    bool SingleComponent = false;
    bool BringToFront = false;
    bool SendToBack = false;
    bool BringForward = false;
    bool SendBackward = false;
    bool Align = false;
    bool Distribute = false;
};

struct TPointCommandStates {
    bool AnySelected = false;
    bool Align = false;
    bool Distribute = false;
    bool Join = false;
    bool Split = false;
    bool AddOverlap = false;
};

enum TLayerState : quint8 {
    lsSelectionChanged, lsOutlineChanged, lsUndoRedo, lsCustom, lsRemoveHinting, lsHasMemberRemoveHinting,
    lsInterpolating
};
using TLayerStates = TEnumSet<TLayerState, quint8>;

class TOutlineData : public TObjectEx {
public:
    explicit TOutlineData(TBaseGlyphLayer *aOwner);
    ~TOutlineData() override;

    TOutlineBase *Outline() const { return fOutline.get(); }
    TOutlineMetrics &Metrics() const { return fMetrics; }
    // Unwires and frees the outline; the field stays nil.
    void FreeOutline();
    // Trades outlines with aOther, each rewired to its new data.
    void SwapOutline(TOutlineData &aOther);
    void CreateOutlineSimple() {}
    void CreateOutlineComposite() {}

    void SaveToUniversalStream(QIODevice &aStream) const;
    // From another font (aSameFont false) the outline loses its instructions.
    void LoadFromUniversalStream(QIODevice &aStream, bool aSameFont, double aScale);

private:
    void wire();

    TBaseGlyphLayer *fOwner;
    std::unique_ptr<TOutlineBase> fOutline;
    // Held in place: every layer has metrics, and a font opens thousands.
    mutable TOutlineMetrics fMetrics;
};

class TBaseGlyphLayer : public TObjectEx, public TOutlineOwner {
public:
    explicit TBaseGlyphLayer(TGlyphLayers *aOwner);
    ~TBaseGlyphLayer() override;
    TBaseGlyphLayer(const TBaseGlyphLayer &) = delete;
    TBaseGlyphLayer &operator=(const TBaseGlyphLayer &) = delete;

    TGlyphLayers *Owner() const { return fOwner; }
    TLayeredGlyph *Glyph() const;
    TLayeredFont *Font() const;
    // The tag, the findings, the own selection and its boxes are made on
    // first use: most layers of an opened font never need them, and a part
    // not made yet reads as a new, empty one.
    TTagObject &TagObject() const;
    bool HasTag() const { return fTagObject && fTagObject->TagType() != ttNone; }
    // The tag removed; a layer without one stays as it is.
    void ClearTag();
    QString DisplayName() const;
    TOutlineData &Main() const { return fMain; }
    TOutlineBase *Outline() const { return fMain.Outline(); }
    TOutlineMetrics &Metrics() const { return fMain.Metrics(); }
    TOutlineIssues &Issues() const;
    void InvalidateIssues();
    TGlyphLayerSelection &Selection() { return GetSelection(); }
    TGlyphLayerSelection &OwnSelection() const;
    // Selection().ClearSelections(), or Selection().Clear() with aModesToo,
    // without making a selection the layer in effect never had.
    void ClearSelections(bool aModesToo = false);
    TSelectionBoundingBoxes &SelectionBoundingBoxes() const;
    void InvalidateSelectionBoundingBoxes();
    TLayerStates States() const { return fStates; }
    void SetStates(TLayerStates aStates);
    int GlyphIndex() const;
    bool IsMaster() const;
    TBaseLayer *BaseLayer() const { return GetBaseLayer(); }

    virtual TBaseLayer *GetBaseLayer() const = 0;
    virtual void OutlineChanged(TOutlineBase *aSender) = 0;
    virtual void MetricsChanged() = 0;
    virtual void SelectionChanged() = 0;
    // The own selection of SelectionLayer().
    TGlyphLayerSelection &GetSelection() { return SelectionLayer().OwnSelection(); }
    // The layer whose own selection is in effect in this one.
    virtual TBaseGlyphLayer &SelectionLayer() = 0;
    virtual void SaveToUniversalStream(QIODevice &aStream) const;

    // TOutlineOwner
    TGlyphContainerLookups *OwnerGlyph() const override;
    const TBaseLayer *OwnerBaseLayer() const override { return GetBaseLayer(); }

    // Outline and metrics from aSource.
    void CopyFrom(TBaseGlyphLayer &aSource);
    void Duplicate_C222(TBaseGlyphLayer *aSource, bool aDecomposeComposite, bool aIncludeMetrics);
    void DuplicateDefaultOutline_C111();
    void Decompose(const TElementSelection &aSelectionIn, TElementSelection &aSelectionOut);
    void Decompose();
    void DecomposeHybrids();
    void FlattenComponents();
    void ResetComposites();
    bool DeleteOpenContours() { return Outline()->Elements().DeleteOpenContours(); }
    bool DeleteSinglePointContours() { return Outline()->Elements().DeleteSinglePointContours(); }
    // Combines the selected elements; on return aSelection holds exactly the
    // new paths. aTimeout in milliseconds, 0 for the engine's default. False,
    // with outline and selection as they were, when the engine gave no
    // result; an exception of the engine leaves the outline unchanged too.
    bool ContoursOperation(TElementSelection &aSelection, TMSIOperation aOperation, int aTimeout);
    // The union of all elements when the findings report crossing contours;
    // the hinting data goes when the union changed the outline.
    void RemoveOverlap();
    // The time-out in milliseconds the union of RemoveOverlap gets for an
    // outline of that many elements; the engine caps it.
    static int RemoveOverlapTimeout(int aElementCount);
    // The findings report two paths crossing each other.
    bool ContoursOverlapping();
    // A path crosses itself, or two elements that are not both components cross.
    bool HasIntersectingElements() const;
    void LoadOutlineFromStream(QIODevice &aStream, int aVersion);
    void SaveOutlineToStream(QIODevice &aStream) const;
    void FixCompositeRecursion();
    void AddMissingGlyphOutlines(int aWidth, int aHeight, int aThickness, int aBearings);
    void ProcessHorDiff();
    void MarkForUndoRedo() { enterStates({lsUndoRedo}); }
    void DoStateChange(TLayerStates aEnter, TLayerStates aLeave);
    QString OutlineTypeString() const;

    // Editing support: facts of the selection in effect, status texts, hit
    // tests and drawing (GlyphLayer.editing.cpp).
    TOutlineSelectionInfo GetSelectionInfo();
    // Only in point mode; otherwise the variables stay as they are.
    void GetSelectedPointInfo(bool &SameX, bool &SameY, bool &SameCurveType, double &XValue, double &YValue,
                              bool &OnCurve, TDoubleRect &aBoundingBox);
    QString GetStatusGlyphInfoPoints();
    bool OutlineAtPos(const TCoordinatePoint &aPos);
    // The glyph's colour layer aIndex as a layer at this layer's location
    // (the colour glyph's own layer or an interpolated one); nil when the
    // index names no colour layer.
    std::unique_ptr<TLayerInstance> ColorLayerInstance(int aIndex) const;
    // The union of the ink boxes of the listed colour layers at this
    // layer's location; layers without outline there and indexes that name
    // no colour layer add nothing; all sides 0 when nothing is left.
    TDoubleRect ColorLayersInkBox(const QList<int> &aIndexes) const;
    // The colour layers hit, by position, every hit listed; aGlyphs (may be
    // nil) is emptied first. At a point the topmost (last) layer comes first.
    bool ColorGlyphAtPos(const TCoordinatePoint &aPos, TElementSelection *aGlyphs);
    bool ColorGlyphInContour(const TContour &aContour, TElementSelection *aGlyphs);
    // The layers whose ink box lies inside aRect, edges included.
    bool ColorGlyphInRectangle(const TDoubleRect &aRect, TElementSelection *aGlyphs);
    // A selection naming a point or element the outline no longer has is
    // emptied as a whole.
    void PreventSelectionOutOfBounds();
    // Outline, colour layers or SVG document, by the options' draw mode.
    void DrawOnBitmap(QImage &aCanvas, const TOutlineDrawOptions &aOptions,
                      const TOutlinePositionScaleTransformData &aTransform);
    void DrawAlpha(QImage &aBitmap, const TOutlineDrawOptions &aOptions,
                   const TOutlinePositionScaleTransformData &aTransform);
    // Through an image of aDestRect's size stretched into aDestRect.
    void DrawCanvas(QPainter &aCanvas, const QRect &aDestRect, const TOutlineDrawOptions &aOptions,
                    const TOutlinePositionScaleTransformData &aTransform);
    TDoubleRect BoundingBoxByMode(TGlyphDrawMode aMode);
    // Boxes beyond the glyf range or far outside the font's clipping
    // heights, advances far from the ink, advances the glyph's characters
    // forbid (GlyphLayer.validation.cpp).
    bool HasOutlineMetricsIssues();
    // A colour layer whose offset or advance differs from this layer's.
    bool HasColorMetricsIssues();

    TElementSelectionMode SelectionMode() { return Selection().GetSelectionModeForw(); }
    void SetSelectionMode(TElementSelectionMode aValue);
    TContourSelectionMode ContourSelectionMode() { return Selection().GetContourSelectionModeForw(); }
    void SetContourSelectionMode(TContourSelectionMode aValue);
    TPointSelectionMode PointSelectionMode() { return Selection().GetPointSelectionMode(); }
    void SetPointSelectionMode(TPointSelectionMode aValue) { Selection().SetPointSelectionMode(aValue); }

protected:
    // The tag's record; a tag not made yet writes as a new one, and reading
    // a record of no tag into it makes none.
    void saveTagToStream(QIODevice &aStream) const;
    void loadTagFromStream(QIODevice &aStream);
    bool tagMade() const { return fTagObject != nullptr; }
    // Every state a layer takes goes through here, so that its glyph hears of it.
    void enterStates(TLayerStates aStates);

private:
    void tagChanged();

    TLayerStates fStates;

    TGlyphLayers *fOwner;
    // Held in place: every layer has its main outline data.
    mutable TOutlineData fMain;
    mutable std::unique_ptr<TGlyphLayerSelection> fSelection;
    mutable std::unique_ptr<TSelectionBoundingBoxes> fSelectionBoundingBoxes;
    mutable std::unique_ptr<TOutlineIssues> fIssues;
    mutable std::unique_ptr<TTagObject> fTagObject;
};

class TGlyphLayerNew : public TBaseGlyphLayer {
public:
    explicit TGlyphLayerNew(TGlyphLayers *aOwner);
    ~TGlyphLayerNew() override;

    // Made on first use, like the parts above; HasMask tells whether it is.
    TOutlineData &Mask() const;
    bool HasMask() const { return fMask != nullptr; }
    // Both sets are brought up to date for the whole glyph first.
    TInterpolationIssues CompatibilityIssues();
    TInterpolationIssuesExtended CompatibilityIssuesExtended();
    bool Ignore() const { return fIgnore; }
    void SetIgnore(bool aValue) { fIgnore = aValue; }

    // Against the default master layer: {lciOutlines} when there is none,
    // empty for that layer itself; stored in the layer.
    TInterpolationIssues CalcCompatibilityIssues();
    void CalcCompatibilityIssuesExtended();
    bool CompatibleOutlines();
    // Aligns the order, start points and directions of this layer's elements
    // with aMain's (nil: the default master layer).
    void MakeCompatible(TBaseGlyphLayer *aMain);

    void ClearMask();
    // The selected elements (all when none is) are copied into the mask;
    // without aAdd the mask is emptied first.
    void CopyToMask(bool aAdd);
    void SwapWithMask();
    void DecomposeComponentsMarkedForDeletion();
    void SetHasMemberRemoveHinting();
    void LoadMaskFromStream(QIODevice &aStream);
    void SaveMaskToStream(QIODevice &aStream) const;
    // Every field of aSource, a layer of the same glyph in another font (or
    // this one): tag, outline and mask with every element field (components'
    // flags too; they place this font's glyphs of the same indexes, which
    // must exist), instructions, metrics and the ignore flag. Selections and
    // findings are not copied.
    void Assign(const TGlyphLayerNew &aSource);

    // Project record: tag, outline, mask (from version 10), metrics.
    void SaveToStreamVX14(QIODevice &aStream) const;
    void LoadFromStreamVX14(QIODevice &aStream, int aVersion);
    // Five offsets, then tag, outline, decomposed outline, mask, metrics.
    void SaveToUniversalStream(QIODevice &aStream) const override;
    void LoadFromUniversalStream(QIODevice &aStream, bool aSameFont, double aScale,
                                 TGlyphPropertyFlags aGlyphPropertyFlags, TMetricsPropertyFlags aMetricsPropertyFlags);

private:
    friend class TGlyphLayers;

    // Runs aLoad(Mask()).
    void loadMask(const std::function<void(TOutlineData &)> &aLoad);

    mutable std::unique_ptr<TOutlineData> fMask;
    TInterpolationIssues fCompatibilityIssues;
    TInterpolationIssuesExtended fCompatibilityIssuesExtended;
    bool fIgnore = false;
};

class TGlyphLayerMaster : public TGlyphLayerNew {
public:
    TGlyphLayerMaster(TGlyphLayers *aOwner, TFontMaster *aMaster);

    TFontMaster *Master() const { return fMaster; }

    TBaseLayer *GetBaseLayer() const override;
    void OutlineChanged(TOutlineBase *aSender) override;
    void MetricsChanged() override { enterStates({lsOutlineChanged}); }
    void SelectionChanged() override;
    TBaseGlyphLayer &SelectionLayer() override;

    // Every glyph has a layer per master, and a font opens thousands: they
    // come from a slot pool (framework/utils.slotpool.h).
    VT_SLOT_POOLED(TGlyphLayerMaster)

private:
    TFontMaster *fMaster;
};

class TGlyphLayerIntermediate : public TGlyphLayerNew {
public:
    TGlyphLayerIntermediate(TGlyphLayers *aOwner, const TVarTuple &aTuple);
    ~TGlyphLayerIntermediate() override;

    TBaseLayer *GetBaseLayer() const override;
    void OutlineChanged(TOutlineBase *) override {}
    void MetricsChanged() override {}
    void SelectionChanged() override;
    TBaseGlyphLayer &SelectionLayer() override;

private:
    std::unique_ptr<TBaseLayer> fLayer;
};

class TGlyphLayerInterpolated : public TGlyphLayerIntermediate {
public:
    using TGlyphLayerIntermediate::TGlyphLayerIntermediate;
};

class TGlyphLayerTemp : public TGlyphLayerIntermediate {
public:
    using TGlyphLayerIntermediate::TGlyphLayerIntermediate;
};

// The editor's command states for a layer.
namespace OutlineBase {
TColorGlyphCommandStates GetColorGlyphCommandStates(TBaseGlyphLayer &aLayer);
TElementCommandStates GetElementCommandStates(TBaseGlyphLayer &aLayer);
TPointCommandStates GetPointCommandStates(TBaseGlyphLayer &aLayer);
} // namespace OutlineBase

class TLayerInstance : public TObjectEx {
public:
    explicit TLayerInstance(TGlyphLayerNew *aShared) : fLayer(aShared) {}
    explicit TLayerInstance(std::unique_ptr<TGlyphLayerNew> aOwned) : fOwnsLayer(true), fLayer(aOwned.release()) {}
    ~TLayerInstance() override;
    TLayerInstance(const TLayerInstance &) = delete;
    TLayerInstance &operator=(const TLayerInstance &) = delete;

    bool OwnsLayer() const { return fOwnsLayer; }
    TGlyphLayerNew *Layer() const { return fLayer; }

private:
    bool fOwnsLayer = false;
    TGlyphLayerNew *fLayer;
};

} // namespace vt
