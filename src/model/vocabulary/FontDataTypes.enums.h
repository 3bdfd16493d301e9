// The enumerations the document, outlines, editors and panels share. Their
// ordinals are stored in project and undo streams and in settings (one byte
// each), so the order of the values never changes. Values named ...First and
// ...Last are range markers: membership of a group is tested by comparing
// ordinals against them.
#pragma once

#include "model/vocabulary/FontDataTypes.sets.h"

#include <QString>

namespace vt {

// The interaction state of a glyph edit window's controller. A mouse-down puts
// the controller into a ...Start state, moving beyond the drag threshold into
// the matching ...Started state; the mouse-up returns to GM_None or to the
// resting state of the active tool. Everything strictly between
// GM_Guideline_First and GM_Guideline_Last belongs to the guide lines.
// GM_DUMMY follows a shift-click that only toggled a point's selection.
enum TGlyphMode : quint8 {
    GM_None, GM_HandStart, GM_HandStarted, GM_RectangleSelectionStarted, GM_ZoomInStart, GM_ZoomInStarted,
    GM_ZoomOutStarted, GM_MoveBearingLeftStart, GM_MoveBearingRightStart, GM_MoveBearingTopStart,
    GM_MoveBearingBottomStart, GM_MoveBearingLeftStarted, GM_MoveBearingRightStarted,
    GM_MoveBearingTopStarted, GM_MoveBearingBottomStarted, GM_MovePointsStart,
    GM_MovePointsAlreadySelectedStart, GM_MovePointsStarted, GM_MoveElementsStart,
    GM_MoveElementsAlreadySelectedStart, GM_MoveElementsStarted, GM_OutlineSelectedStart,
    GM_OutlineSelectedStarted, GM_PointWorkingPointStart, GM_PointWorkingPointStarted,
    GM_PointWorkingControlPointStart, GM_PointWorkingControlPointStarted, GM_ContourWorkingPointStart,
    GM_ContourWorkingPointStarted, GM_ContourWorkingControlPointStart, GM_ContourWorkingControlPointStarted,
    GM_GlyphSelectedStart, GM_UserDefinedContour, GM_UserDefinedContourDragging, GM_Guideline_First,
    GM_MoveGuidelineDiagonalStart, GM_MoveGuidelineDiagonalStarted, GM_MoveGuidelineDiagonalAngleStart,
    GM_MoveGuidelineDiagonalAngleStarted, GM_GuidelineHorizontalStart, GM_GuidelineHorizontalStarted,
    GM_MoveGuidelineHorizontalStart, GM_MoveGuidelineHorizontalStarted, GM_MoveGuidelineHorizontalAngleStart,
    GM_GuidelineVerticalStart, GM_GuidelineVerticalStarted, GM_MoveGuidelineVerticalStart,
    GM_MoveGuidelineVerticalStarted, GM_MoveGuidelineVerticalAngleStart, GM_Guideline_Last, GM_FreeDrawStart,
    GM_FreeDrawStarted, GM_FreeDrawRestart, GM_FreehandStart, GM_FreehandStarted, GM_MeasureStart,
    GM_MeasureStarted, GM_KnifeStart, GM_KnifeStarted, GM_NewObjectStart, GM_NewObjectStarted,
    GM_MoveAnchorStart, GM_MoveAnchorStarted, GM_PaintBucket, GM_TextToolStart, GM_TextToolStarted, GM_DUMMY
};

// One editable font-level property of the font, its axes, axis values, masters
// and instances; groups lie between the ...First and ...Last markers.
enum TUniversalFontProperty : quint8 {
    ufpUndefined, ufpFontFirst, ufpFontName, ufpFontUnitsPerEm, ufpFontRevision, ufpFontCreated,
    ufpFontModified, ufpFontCopyright, ufpFontTrademark, ufpFontDescription, ufpFontLicense,
    ufpFontLicenseURL, ufpFontEmbedding, ufpFontVendorID, ufpFontVendor, ufpFontVendorURL, ufpFontDesigner,
    ufpFontDesignerURL, ufpFontSample, ufpFontVarPostScriptPrefix, ufpFontUnicodeCharacterRanges,
    ufpFontCodePageRanges, ufpFontLastResort, ufpFontDesignLanguages, ufpFontSupportedLanguages,
    ufpFontElidedFallbackName, ufpFontUseTypoMetrics, ufpFontLast, ufpAxisFirst, ufpAxisTag, ufpAxisName,
    ufpAxisOrdering, ufpAxisHidden, ufpAxisDiscrete, ufpAxisMapping, ufpAxisLast, ufpAxisValueFirst,
    ufpAxisValueFormat, ufpAxisValueName, ufpAxisValueAxis, ufpAxisValueMin, ufpAxisValueDefault,
    ufpAxisValueMax, ufpAxisValueLinked, ufpAxisValueElidable, ufpAxisValueOlderSiblingFont,
    ufpAxisValueLast, ufpMasterFirst, ufpMasterName, ufpMasterIncludeMetrics, ufpMasterLocation,
    ufpMasterTypoAscender, ufpMasterTypoDescender, ufpMasterTypoLineGap, ufpMasterWinAscent,
    ufpMasterWinDescent, ufpMasterAscender, ufpMasterDescender, ufpMasterLineGap, ufpMasterCapHeight,
    ufpMasterxHeight, ufpMasterItalicAngle, ufpMasterCaretSlope, ufpMasterCaretOffset,
    ufpMasterVertTypoAscender, ufpMasterVertTypoDescender, ufpMasterVertTypoLineGap, ufpMasterVertCaretSlope,
    ufpMasterVertCaretOffset, ufpMasterSubscriptXSize, ufpMasterSubscriptYSize, ufpMasterSubscriptXOffset,
    ufpMasterSubscriptYOffset, ufpMasterSuperscriptXSize, ufpMasterSuperscriptYSize,
    ufpMasterSuperscriptXOffset, ufpMasterSuperscriptYOffset, ufpMasterStrikeoutPosition,
    ufpMasterStrikeoutSize, ufpMasterUnderlinePosition, ufpMasterUnderlineThickness, ufpMasterHinting,
    ufpMasterNote, ufpMasterLast, ufpInstanceFirst, ufpInstanceInclude, ufpInstanceName, ufpInstanceLocation,
    ufpInstanceWeightClass, ufpInstanceWidthClass, ufpInstanceTypographicFamily,
    ufpInstanceTypographicSubfamily, ufpInstanceFontFamily, ufpInstanceFontSubfamily,
    ufpInstanceFullFontName, ufpInstanceVersion, ufpInstanceUniqueFontID, ufpInstancePostScript,
    ufpInstanceWWSFamily, ufpInstanceWWSSubfamily, ufpInstancePostScriptCIDFindfontName,
    ufpInstanceCompatibleFull, ufpInstancePanose, ufpInstancePanoseField, ufpInstanceFamilyClassification,
    ufpInstanceLast
};

// Which kind of window is active (none, a font overview, a glyph edit window).
enum TActiveForm : quint8 {
    tafNone, tafFont, tafGlyph
};

// What a listener of the font container must refresh when a change dispatch ends.
enum TFontInvalidateEvent : quint8 {
    ieFont, ieGlyphs, ieGlyphsChange, ieCategoriesOutlines, ieCategoriesFull, ieMenuItems, ieGlyphSelection,
    ieElementSelection, iePosition, ieCaption
};
using TFontInvalidateEvents = TEnumSet<TFontInvalidateEvent, quint16>;

// Per-glyph processing and change states of a glyph container.
enum TGlyphContainerState : quint8 {
    gsLoading, gsDeletePending, gsStoreDataForUndo, gsNew, gsOutlineChanged, gsProcessedOutlineChanged,
    gsPropertyChanged, gsTagChanged, gsAnchorSelectionChanged, gsAnchorChanged, gsProcessedAnchors,
    gsAutoAttachProcessed, gsProcessedLinkedMetrics, gsChanging, gsChanged, gsProcessedChanged, gsGeneric
};
using TGlyphContainerStates = TEnumSet<TGlyphContainerState, quint32>;

// Options of the master compatibility view.
enum TCompatibilityOption : quint8 {
    copVisible, copOffset, copAllMasters, copIncompatible, copAllConnections
};
using TCompatibilityOptions = TEnumSet<TCompatibilityOption, quint8>;

// How much of a range is deleted.
enum TDeleteRange : quint8 {
    drNone, drSome, drAll
};

// Kind of a glyph colour tag (none, custom, by index).
enum TTagType : quint8 {
    ttNone, ttCustom, ttIndex
};

// What an undoable action works on: the font, the font and its glyphs, selected glyphs, the active layer,
// all layers or the visible layers.
enum TSelectionTarget : quint8 {
    stFont, stFontGlyphs, stGlyphs, stActiveLayer, stAllLayers, stVisibleLayers
};

// Mode of automatic metrics.
enum TAutoMetricsOption : quint8 {
    amoOpticalMetrics, amoFixedBearings, amoFixedWidth, amoFixedHeight
};

// How new glyphs are named when inserted (by name, number or Unicode).
enum TInsertGlyphOperation : quint8 {
    igoByName, igoByNumber, igoByUnicode
};

// Where new glyphs are inserted.
enum TInsertGlyphTarget : quint8 {
    igtFirst, igtLast, igtBefore, igtAfter
};

// What a metric expression is applied to.
enum TExpressionTarget : quint8 {
    etGlyph, etLayer, etValue, etReset
};

// Which value field of a TChangedFontData is meant.
enum TFontPropertyType : quint8 {
    fptText, fptBoolean, fptInteger, fptFloat, fptFixed, fptRanges, fptPanose
};

// Groups of calculated metrics.
enum TCalcProperty : quint8 {
    cpMetricsHorizontal, cpMetricsCapx, cpMetricsAdditional
};

// A single editable glyph property.
enum TGlyphProperty : quint8 {
    gpUndefined, gpNote, gpName, gpCodePoints, gpLigaCount, gpLSB, gpRSB, gpAW, gpTSB, gpBSB, gpAH
};

// Editing actions on a list of ranges (the gasp ranges: add, delete, change, generate).
enum TRangeAction : quint8 {
    raAdd, raDelete, raChange, raGenerate
};

// Simple or advanced kerning editing.
enum TKerningEditMode : quint8 {
    kemSimple, kemAdvanced
};

// Boolean operation on outlines: union, intersection, exclusion.
enum TMSIOperation : quint8 {
    opUnion, opIntersection, opExclusion
};

// GDEF glyph class of a glyph (unassigned, base, ligature, mark, component) or automatic.
enum TGlyphOpenTypeType : quint8 {
    gotUnassigned, gotBase, gotLigature, gotMark, gotComponent, gotAuto
};

// Interpolation problems between masters.
enum TLayerCompatibilityIssue : quint8 {
    lciOutlines, lciOutlineContourMismatch, lciOutlineContourFlavour, lciOutlineNodeType,
    lciOutlineGlyphMatrix, lciOutlineGlyphMismatch
};
using TInterpolationIssues = TEnumSet<TLayerCompatibilityIssue, quint8>;

// Further interpolation problems.
enum TLayerCompatibilityIssueExtended : quint8 {
    lciOutlineContourDirection, lciOutlineContourStart, lciOutlineContourSwapped, lciOutlineAngles,
    lciOutlineGlyphSwapped, lciAnchors
};
using TInterpolationIssuesExtended = TEnumSet<TLayerCompatibilityIssueExtended, quint8>;

// Drawing style of guide lines and marker points.
enum TGuideLineStyle : quint8 {
    glsLine, glsDots, glsSelect, glsDash, glsWorkPoint, glsCompPoint, glsCompSelectedPoint
};

// What changed in the model, for updating the user interface.
enum TModelChange : quint8 {
    mcAny, mcMenu, mcFontProperties, mcGlyph, mcCoordinates, mcMaster, mcSelectionMode, mcGlyphSelection,
    mcElementSelection
};
using TModelChanges = TEnumSet<TModelChange, quint16>;

// Whether a panel is idle or updating its controls or its values.
enum TUpdateStatus : quint8 {
    usIdle, usUpdatingUI, usUpdatingValues
};

// Flags of a glyph anchor.
enum TAnchorFlag : quint8 {
    afLocked, afUsedBy, afInherited, afWasInherited
};
using TAnchorFlags = TEnumSet<TAnchorFlag, quint8>;

// Cached answer whether an outline has overlapping contours.
enum THasOverlap : quint8 {
    hoUnknown, hoYes, hoNo
};

// Where a reference height of TGlyphMetrics came from.
enum TMetricsOrigin : quint8 {
    moDefaultCap, moDefaultX, moSuffixCap, moSuffixX, moSuffixBase
};
using TMetricsOrigins = TEnumSet<TMetricsOrigin, quint8>;

// How glyphs are drawn: monochrome, colour layers (COLR), colour when available, development colour, SVG,
// sbix.
enum TGlyphDrawMode : quint8 {
    gdmMonochrome, gdmColorCOLR, gdmColorIfAvailable, gdmColorDev, gdmColorSVG, gdmColorSBIX
};

// Fill rule used when an outline is drawn (not initialised, non-zero winding, even-odd, open contours).
enum TGlyphOutlineMode : quint8 {
    gomNotInitialized, gomFMX_Winding, gomFMX_Alternate, gomFMX_OpenContours
};

// How open contours are treated when drawing or filling: kept open, closed, left out.
enum TOpenContourMode : quint8 {
    ocmOpen, ocmClose, ocmExclude
};

// Kind of a glyph layer: primary master, intermediate master, named layer, interpolated instance.
enum TLayerType : quint8 {
    ltPrimaryMaster, ltIntermediateMaster, ltNamed, ltInterpolated
};

// Arabic joining types of the shaping data.
enum TOpenTypeJoiningTypes : quint8 {
    OTJTUndefined, OTJTRightJoining, OTJTLeftJoining, OTJTDualJoining, OTJTJoinCausing, OTJTNonJoining,
    OTJTTransparent
};

// The purpose for which a glyph-selection form is opened (composite member, several members, colour
// selection, kerning group, automatic metrics, text tool).
enum TGlyphMemberFormStyle : quint8 {
    gmfsCompositeMemberSingle, gmfsCompositeMemberMultiple, gmfsColorSelection, gmfsKerningGroup,
    gmfsGlyphsAutoMetrics, gmfsTextTool
};

// Entry size of an offset list.
enum TOffsetFormat : quint8 {
    ofuint16, ofuint32
};

// The three theme choices (default, aluminum, dream).
enum TSupportedThemes : quint8 {
    fvtDefault, fvtAluminum, fvtDream
};

// What the overview shows under each glyph cell.
enum TGlyphCaptionType : quint8 {
    gctGlyphName, gctGlyphIndex, gctCodePoint, gctUnicodeName, gctCharacter
};

// Kind of a font file as recognised when opening it.
enum TFontDataType : quint8 {
    fdtUnknown, fdtRaster, fdtVector, fdtPostScript, fdtTrueTypeCollectionTT, fdtTrueTypeCollectionCFF,
    fdtTrueType, fdtOpenTypeTT, fdtOpenTypeTTVar, fdtOpenTypeCFF, fdtOpenTypeCFFVar, fdtError,
    fdtPostScriptMM
};

// Sort orders of the font overview.
enum TGlyphSortBy : quint8 {
    gsbRecommended, gsbCodepoint, gsbName, gsbGlyphType, gsbAlphanumeric, gsbGlyphReorderIndex
};

// State flags of the overview grid.
enum TGlyphGridState : quint8 {
    gsOpenEditWindows
};
using TGlyphGridStates = TEnumSet<TGlyphGridState, quint8>;

// Kind of a guide line.
enum TGuideType : quint8 {
    gtHorizontal, gtVertical, gtDiagonalAngle, gtDiagonalPoints
};

// Style-linking style of a font (variable, regular, italic, bold, bold italic).
enum TFontSubfamilyStyle : quint8 {
    fsfsVariable, fsfsRegular, fsfsItalic, fsfsBold, fsfsBoldItalic
};

// Where pasted glyph data goes.
enum TPasteDestination : quint8 {
    pdSelection, pdGlyphsSameName, pdGlyphsSameNameAndNonMatching, pdNewGlyphs, pdNewGlyphsAndIgnoreMatching
};

// Which parts of a glyph an operation copies or changes.
enum TGlyphPropertyFlag : quint8 {
    gpAllLayers, gpActiveLayer, gpfName, gpNoteTagExport, gpType, gpOutline, gpOutlineDecomposed, gpMask,
    gpMetrics, gpExpressions, gpAnchors, gpOutlineColor, gpReservedLast
};
using TGlyphPropertyFlags = TEnumSet<TGlyphPropertyFlag, quint16>;

// Which metric values an operation changes.
enum TMetricsPropertyFlag : quint8 {
    mpLSB, mpRSB, mpAW, mpTSB, mpBSB, mpAH, mpORG
};
using TMetricsPropertyFlags = TEnumSet<TMetricsPropertyFlag, quint8>;

// Handling of character properties: none, keep, overrule, add.
enum TCharacterPropertyFlag : quint8 {
    cpfNone, cpfKeep, cpfOverrule, cpfAdd
};

// What a background image is positioned against.
enum TBitmapPositionType : quint8 {
    bptImage, bptContours
};

// The nine reference points of a positioned image.
enum TBitmapPositionOrigin : quint8 {
    bpoLeftTop, bpoMidTop, bpoRightTop, bpoLeftMid, bpoMidMid, bpoRightMid, bpoLeftBottom, bpoMidBottom,
    bpoRightBottom
};

// How missing composite glyphs are completed.
enum TCompleteCompositesAction : quint8 {
    ccAuto, ccAnchorBased, ccAnchorBasedReposition, ccCompositeData
};

// Stacking-order commands for outline elements.
enum TOrderAction : quint8 {
    oaBringToFront, oaSendToBack, oaBringForward, oaSendBackward, oaUp, oaDown
};

// Alignment commands.
enum TAlignAction : quint8 {
    aaAlignLeft, aaAlignCenter, aaAlignRight, aaAlignTop, aaAlignMiddle, aaAlignBottom
};

// Distribution commands.
enum TDistributeAction : quint8 {
    daHorizontally, daVertically
};

// The nine points of a rectangle.
enum TCornerKind : quint8 {
    ckLeftTop, ckTop, ckRightTop, ckLeft, ckMiddle, ckRight, ckLeftBottom, ckBottom, ckRightBottom
};

// The handles of a selection box (corners, side middles, centre), none, or a control point.
enum TWorkingPoint : quint8 {
    wpLeftTop, wpTop, wpRightTop, wpRight, wpRightBottom, wpBottom, wpLeftBottom, wpLeft, wpCenter, wpNone,
    wpControlPoint
};

// Coverage in no direction, horizontally, vertically or both.
enum TCoverageKind : quint8 {
    ckNone, ckHorizontal, ckVertical, ckBoth
};

// Which transformation the selection box currently offers.
enum TUserSelector : quint8 {
    usNone, usMove, usResize, usRotateAndSkew
};

// Transformation mode of a point selection.
enum TPointSelectionMode : quint8 {
    psmMove, psmResize, psmRotateAndSkew
};

// Transformation mode of a contour selection.
enum TContourSelectionMode : quint8 {
    csmResize, csmRotateAndSkew
};

// What the glyph editor selects: elements, points, COLR colour layers, SVG glyphs.
enum TElementSelectionMode : quint8 {
    smUnknown, smElement, smPoint, smColorCOLR, smColorSVG
};

// Step to the previous or next layer.
enum TLayerChange : quint8 {
    lcPrevious, lcNext
};

// Action codes none, register, start and stop.
enum TmaAction : quint8 {
    maNone, maRegister, maStart, maStop
};

// Transformation kinds of the glyph editor (move, position, scale, rotate, skew, complete).
enum TTransformAction : quint8 {
    taMove, taPos, taScale, taRotate, taSkew, taComplete
};

// Kind of glyph by content: empty, simple (contours only), composite (components only), hybrid (both).
enum TGlyphType : quint8 {
    gtEmpty, gtSimple, gtComposite, gtHybrid
};

// Outline curve kind: quadratic (TrueType) or cubic (CFF).
enum TBezierCurve : quint8 {
    bcQuadraticTTF, bcCubicCFF
};
using TBezierCurves = TEnumSet<TBezierCurve, quint8>;

// Curve kind wanted for output: keep as is (quadratic or cubic) or convert.
enum TPreferredBezierCurve : quint8 {
    pbcAsIsQuadratic, pbcAsIsCubic, pbcQuadraticTTF, pbcCubicCFF
};

// Transient outline state.
enum TOutlineState : quint8 {
    osRecursiveCheck
};
using TOutlineStates = TEnumSet<TOutlineState, quint8>;

// Which fields of a validation detail are set.
enum TValidationDetailType : quint8 {
    dtUnknown, dtElement, dtPoint, dtCoordinate
};
using TValidationDetailTypes = TEnumSet<TValidationDetailType, quint8>;

// Captions the vocabulary gives to its enumerations; the user interface
// translates them where it shows them.
QString UniversalFontPropertyCaption(TUniversalFontProperty property);
QString CalcPropertyCaption(TCalcProperty property);
QString GlyphTypeName(TGlyphType glyphType);
QString OrderActionCaption(TOrderAction action);
QString AlignActionCaption(TAlignAction action);
QString DistributeActionCaption(TDistributeAction action);
// The handle on the opposite side of a selection box; wpNone for the others.
TWorkingPoint OppositeWorkingPoint(TWorkingPoint point);

} // namespace vt
