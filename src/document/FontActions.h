// TActionBase: the base of every undoable action. A command creates an action
// by its type and target through the controller's factory, sets its own
// parameters and hands it to the executor, which records the state before the
// change into the undo history and lets the action change the font glyph by
// glyph or layer by layer. Undo and redo create a fresh action of the same
// type and target from the record's header and let it restore the stored
// state, writing the state it replaces in the same layout, so that undoing an
// undo is a redo. Parameters are used only when an action is first performed.
//
// Every stream field is raw little-endian (Boolean and byte one byte, Word
// two, Integer four, double eight); memory blocks are a big-endian 32-bit
// length and the bytes.
#pragma once

#include "document/SelectedGlyphList.h"
#include "framework/utils.exceptions.h"
#include "model/outlines/PointSelection.h"
#include "model/vocabulary/FontDataTypes.enums.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

namespace vt {

class TActionFields;
class TBaseLayerInstance;
class TDocumentUI;
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerMaster;

enum TActionType : quint8 {
    atFontPropertyChange, atFontAxesPropertyChange, atFontAxisValuesPropertyChange, atFontMastersPropertyChange,
    atFontInstancesPropertyChange, atFontAxesAdd, atFontAxesDelete, atFontAxisOrder, atFontAxisValuesAdd,
    atFontAxisValuesDelete, atFontAxisValuesGenerate, atFontAxisValuesMultiAdd, atFontAxisValuesMultiChange,
    atFontAxisValuesMultiDelete, atFontMastersAdd, atFontMastersDelete, atFontInstancesAdd, atFontInstancesDelete,
    atFontInstancesGenerate, atFontMastersInterpolate, atFontMastersSetAsDefault, atFontMastersAddLayer,
    atFontMastersDeleteLayer, atFontMastersMakeCompatible, atFontMastersCalc, atFontAutoMetrics,
    atFontOpticalMetrics, atFontGaspRange, atFontSetSingleName, atFontAxesSetSingleName,
    atFontAxisValuesSetSingleName, atFontMastersSetSingleName, atFontInstancesSetSingleName, atFontDeleteGlyphs,
    atFontAddCharacters, atFontGlyphNew, atFontFormulaNew, atFontGlyphsFromStream, atFontCompleteComposites,
    atFontTurnElementsIntoComponent, atGlyphCodePointsChange, atGlyphCustomFormula, atGlyphAutoAttach,
    atGlyphTypeChange, atGlyphPropertyChange, atGlyphColorize, atGlyphDecolorize, atGlyphCOLRtoSVG,
    atGlyphColorSVGFromStream, atTagChange, atOutlineAutoMetrics, atLayerPropertyChange, atOutlineMakeEmpty,
    atOutlineDecompose, atOutlineDecomposeComponents, atOutlineOutlineContoursOperation, atOutlineConvertCurves,
    atOutlineDeleteElements, atOutlineDuplicateElements, atOutlineAddElements, atOutlineImportFromFiles,
    atOutlineTransformElements, atOutlineJoinContours, atOutlineSplitContours,
    atOutlineSplitSelfIntersectingContours, atOutlineOptimizeContours, atOutlineValidationAddOnCurveExtremes,
    atOutlineValidationFixDuplicateKnots, atOutlineValidationRemoveRedundantPoints,
    atOutlineValidationRemoveDuplicateElements, atOutlineValidationCorrectContourDirections,
    atOutlineValidationRemoveMarginalElements, atOutlineFirstPoint, atOutlineToggleOpenContours,
    atOutlineContoursDirection, atOutlineTransformPoints, atOutlineAddPoints, atOutlineDeletePoints,
    atOutlineMovePoints, atOutlineExtendCorner, atOutlineAddOverlap, atOutlineContourSplitSegment,
    atOutlineContourMoveSegment, atOutlineContourKnifeOperation, atOutlinePointsAlign, atOutlinePointsDistribute,
    atOutlineElementsOrder, atOutlineElementsAlign, atOutlineElementsDistribute, atOutlineAddGlyphMembers,
    atOutlineReplaceGlyphMember, atOutlineClearMask, atOutlineAddToMask, atOutlineSetAsMask, atOutlineSwapWithMask
};
constexpr int kActionTypeCount = atOutlineSwapWithMask + 1;

// The identifier of a type ("atOutlineMovePoints") and the class the factory
// makes for it ("TActionOutlineMovePoints"); empty outside the types.
QString ActionTypeName(int aActionType);
QString ActionClassName(int aActionType);
// The caption GetName formats with the target's word: "%s - Clear", "Move
// Points"; empty when the type falls back to its class name.
QString ActionTypeCaption(int aActionType);
// "Font", "", "Glyph", "Layer", "All Layers", "Visible Layers".
QString SelectionTargetCaption(TSelectionTarget aTarget);
// The identifier of a target ("stGlyphs"); empty outside the targets.
QString SelectionTargetName(int aTarget);

class TActionBase : public TObjectEx {
public:
    TActionBase(TFontContainer *aFontContainer, TActionType aActionType, TSelectionTarget aTarget);
    ~TActionBase() override;

    QString Name() const { return GetName(); }
    void SetName(const QString &aName) { fName = aName; }
    bool Aborted() const { return fAborted; }
    void SetAborted(bool aValue) { fAborted = aValue; }
    TActionType ActionType() const { return fActionType; }
    TSelectionTarget Target() const { return fTarget; }
    TFontContainer *FontContainer() const { return fFontContainer; }
    TSelectedGlyphList *SelectedGlyphList() const { return fSelectedGlyphList; }
    void SetSelectedGlyphList(TSelectedGlyphList *aList) { fSelectedGlyphList = aList; }
    TBaseLayerInstance *SelectedLayerInstance() const { return fSelectedLayerInstance; }
    void SetSelectedLayerInstance(TBaseLayerInstance *aInstance) { fSelectedLayerInstance = aInstance; }
    bool AutoSelectAll() const { return GetAutoSelectAll(); }
    bool AlwaysSelectAll() const { return fAlwaysSelectAll; }
    void SetAlwaysSelectAll(bool aValue) { fAlwaysSelectAll = aValue; }
    TElementSelection &ElementSelection() { return fElementSelection; }
    TPointSelection &PointSelection() { return fPointSelection; }
    bool EditAcrossLayers() const { return fEditAcrossLayers; }
    void SetEditAcrossLayers(bool aValue) { fEditAcrossLayers = aValue; }
    // The document's user interface (settings, questions); the controller
    // sets it on every action it creates. Null for an action made alone.
    TDocumentUI *UI() const { return fUI; }
    void SetUI(TDocumentUI *aUI) { fUI = aUI; }
    // What the action could not do but did not stop for (a glyph skipped, a
    // cycle found), for the caller to show after the step.
    const QStringList &Warnings() const { return fWarnings; }
    void AddWarning(const QString &aText) { fWarnings.append(aText); }

    // Before each PerformGlyph (with the glyph's default-master layer) and
    // each PerformLayer: selects every element first when the layer has none
    // selected and AutoSelectAll holds, or when AlwaysSelectAll does; then
    // copies the layer's element and point selections.
    void AssignSelections(TGlyphLayerMaster &aLayer);

    // The parameters a script may set by name (see TActionFields); the
    // base has none.
    virtual void DescribeFields(TActionFields &) {}

    // The slots, in the order the executor calls them.
    virtual QString GetName() const;
    virtual bool GetAutoSelectAll() const { return false; }
    virtual void LoadHeaderFromStream(QIODevice &) {}
    virtual void SaveHeaderToStream(QIODevice &) {}
    virtual void Prepare() {}
    virtual void PrepareGlyph(TGlyphContainer &) {}
    virtual void PrepareLayer(TGlyphLayerMaster &) {}
    virtual bool IncludeGlyph(TGlyphContainer &) { return true; }
    virtual bool IncludeLayer(TGlyphLayerMaster &) { return true; }
    virtual bool Perform() { return true; }
    virtual void PerformFont(QIODevice &) {}
    // Writes what undo needs, then changes the glyph; answers whether the
    // executor goes on with the next glyph.
    virtual bool PerformGlyph(TGlyphContainer &, QIODevice &) { return false; }
    virtual void PerformLayer(TGlyphLayerMaster &, QIODevice &) {}
    virtual void SkipLayer() {}
    // Read the stored state, write the current one in the same layout, then
    // put the stored state into the model.
    virtual void UndoFont(QIODevice &, QIODevice &) {}
    virtual void RedoFont(QIODevice &aIn, QIODevice &aOut) { UndoFont(aIn, aOut); }
    virtual void UndoGlyph(TGlyphContainer &, QIODevice &, QIODevice &) {}
    virtual void RedoGlyph(TGlyphContainer &aGlyph, QIODevice &aIn, QIODevice &aOut) { UndoGlyph(aGlyph, aIn, aOut); }
    virtual void UndoLayer(TGlyphLayerMaster &, QIODevice &, QIODevice &) {}
    virtual void RedoLayer(TGlyphLayerMaster &aLayer, QIODevice &aIn, QIODevice &aOut) { UndoLayer(aLayer, aIn, aOut); }

protected:
    TFontContainer *fFontContainer;
    TActionType fActionType;
    TSelectionTarget fTarget;
    QString fName;
    bool fAborted = false;
    TSelectedGlyphList *fSelectedGlyphList = nullptr;
    TBaseLayerInstance *fSelectedLayerInstance = nullptr;
    TElementSelection fElementSelection;
    TPointSelection fPointSelection;
    bool fEditAcrossLayers = false;
    bool fAlwaysSelectAll = false;
    TDocumentUI *fUI = nullptr;
    QStringList fWarnings;
};

} // namespace vt
