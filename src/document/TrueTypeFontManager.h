// TTrueTypeFontManager: the controller of one document. It owns the font, the
// project, the undo history, the glyph selection and the layer shown in the
// views, creates actions by type, and runs them through its executor
// PerformSelectionAction, which records every change as one undo step.
//
// Undo record of an action (little-endian): the 4-byte action header, the
// performed byte (1), the direction byte (1: replaying calls the Undo
// operations, 0: the Redo ones), the offsets of the selection, hinting and
// data sections (32 bits each, 0 = none), then the sections. Selection: the
// glyph selection, and for the layer targets the shown master's index (-1 for
// an instance). Hinting: a count, then per entry the glyph index, the master
// index and the layer's instructions as a big-endian length and the bytes.
// Data: for the font targets what PerformFont writes; otherwise per recorded
// glyph (for stAllLayers after a byte with the glyph's effective target, 2 or
// 3) an included byte and, when set, what PerformGlyph or PerformLayer wrote.
//
// Sources: TrueTypeFontManager.cpp (life, captions, steps),
// TrueTypeFontManager.actions.cpp (the factory, the executor and its replay),
// TrueTypeFontManager.dialogs.cpp (the dialogs and their steps),
// TrueTypeFontManager.printing.cpp (the font, its properties and a glyph),
// TrueTypeFontManager.encoding.cpp (the switch between Unicode and symbol),
// TrueTypeFontManager.commands.cpp (the editing commands that run actions).
// Opening, importing, saving, exporting and testing reach the importers, the
// exporters and the project file, which sit above the document: they are
// defined in document/controller (library vt_controller), and a program that
// calls them links it.
#pragma once

#include "document/CompilerMessageLevel.h"
#include "document/DocumentUI.h"
#include "document/FontActions.h"
#include "document/KvcUndoRedoRepeatStreamer.h"
#include "document/SelectedGlyphList.h"
#include "framework/threading.progress.types.h"
#include "model/outlines/Contour.h"
#include "model/vocabulary/CombinedProperties.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/FontDataTypes.records.h"

#include <QBuffer>
#include <QImage>
#include <QPoint>
#include <QString>

#include <functional>
#include <memory>

class QTextDocument;

namespace vt {

class TAnchorClass;
class TCharMetricsObjectList;
class TBaseLayer;
class TBaseGlyphLayer;
class TBaseLayerInstance;
class TFontContainer;
class TOpenTypeFeatureSet;
class TFontMaster;
class TGlyphContainer;
class TGlyphContainerLookups;
class TGlyphLayerMaster;
class TProjectHolder;
class TSingleNameList;
class TUnicodeBlock;
struct TKeptTable;
// Clipboard.
class TLayerInstance;
class TOutlineContours;
class TOutlineElements;

class TTrueTypeFontManager : public TObjectEx {
public:
    TTrueTypeFontManager();
    // With the project the document keeps (vt_controller's CreateFontManager
    // gives it the project file's TVeltraneProject).
    explicit TTrueTypeFontManager(std::unique_ptr<TProjectHolder> aProject);
    ~TTrueTypeFontManager() override;
    TTrueTypeFontManager(const TTrueTypeFontManager &) = delete;
    TTrueTypeFontManager &operator=(const TTrueTypeFontManager &) = delete;

    // The default system beep; the user interface installs it (the document
    // links no widgets). Nothing sounds while none is installed.
    static void SetBeepHook(std::function<void()> aHook);
    // Sounds the installed beep, if any.
    static void Beep();

    TProjectHolder &Project() const { return *fProject; }
    TFontContainer &FontContainer() const { return *fFontContainer; }
    const QString &Filename() const { return fFileName; }
    // A different name is stored and reported to the name-change handler.
    void SetFilename(const QString &aFileName);
    int FontIndex() const { return fFontIndex; }
    void SetFontIndex(int aValue) { fFontIndex = aValue; }
    void SetUpdateFileName(std::function<void(const QString &)> aHandler) { fUpdateFileName = std::move(aHandler); }
    // The user interface of this document: the GUI's, or a scripted one that
    // answers every question safely when none was installed. Not owned.
    TDocumentUI &UI() const { return fUI ? *fUI : *fDefaultUI; }
    void SetUI(TDocumentUI *aUI) { fUI = aUI; }
    TkvcUndoRedoRepeatStreamer &UndoRedoRepeat() const { return *fUndoRedoRepeat; }
    TBaseLayerInstance &SelectedLayerInstance() const { return *fSelectedLayerInstance; }
    TSelectedGlyphList &SelectedGlyphList() const { return *fSelectedGlyphList; }
    bool ValidInternalCopyState() const { return fValidInternalCopyState; }
    void SetValidInternalCopyState(bool aValue) { fValidInternalCopyState = aValue; }
    // The application setting the executor copies into every action.
    bool EditAcrossLayers() const { return fEditAcrossLayers; }
    void SetEditAcrossLayers(bool aValue) { fEditAcrossLayers = aValue; }

    // The master shown in the views, nil when an instance is shown.
    TFontMaster *ShownMaster() const;
    // Its position in the font's master list, -1 when an instance is shown.
    int ShownMasterIndex() const;

    // The factory; a type it does not know raises FontException("Unknown
    // action type").
    std::unique_ptr<TActionBase> CreateAction(int aActionType, int aTarget) const;
    // The executor; the caller keeps the action. False when an instance is
    // shown for a layer action (nothing happens then), or when a glyph asked
    // to stop (the following glyphs were recorded as not included).
    bool PerformSelectionAction(TActionBase &aAction);
    // The replay of an executor record during undo or redo.
    void RestorePerformSelectionAction(TUndoRedoRepeatItem *aItem, QIODevice &aStream);
    std::unique_ptr<TActionBase> ReadActionHeader(QIODevice &aStream) const;
    static void WriteActionHeader(QIODevice &aStream, TActionBase &aAction);

    // Step brackets: the container's update, the diagnostic value and a
    // streamer step; UndoEndUpdate ends the update with dispatch.
    void UndoBeginUpdate(const QString &aCaption);
    void UndoBeginUpdateAction(const TActionBase &aAction);
    void UndoBeginUpdateGlyphMaster(const TGlyphContainer &aGlyph, const TFontMaster *aMaster, const QString &aText);
    // The same for a layer, whose hinting and that of the same master's layers
    // placing its glyph then go, each into an undo item of its own.
    void UndoBeginUpdateLayer(TGlyphLayerMaster &aLayer, const QString &aText);
    void UndoEndUpdate();
    // "Glyph 5 (a) - Move Points" for one selected glyph and a glyph target,
    // otherwise the action's name.
    QString StepCaption(const TActionBase &aAction) const;

    static void WriteHeaderGlyphLayer(QIODevice &aStream, const TGlyphLayerMaster &aLayer);
    // The layer a header names; raises EArgumentOutOfRangeException when the
    // glyph, the master or the glyph's layer for it does not exist.
    TGlyphLayerMaster &ReadHeaderGlyphLayer(QIODevice &aStream) const;
    void WriteHeaderAnchorLayer(QIODevice &aStream, const TGlyphContainer &aGlyph, const TFontMaster *aMaster) const;
    static void WriteHeaderWord(QIODevice &aStream, quint16 aValue);

    // Replay up to that many steps inside one update of the font.
    void PerformUndo(int aCount = 1);
    void PerformRedo(int aCount = 1);
    // Nothing fills the repeat step.
    void PerformRepeat() {}

    // Opening and importing (document/controller). Every operation fills
    // and answers a status; LoadFontFromFileEx turns what LoadFontFromFile
    // raises into an error status.
    TActionStatus LoadFontFromFileEx(const QString &aFileName);
    TActionStatus LoadFontFromFile(const QString &aFileName);
    TActionStatus LoadFontFromCollection(const QString &aFileName, int aIndex);
    TActionStatus LoadFontFromCollectionStream(QIODevice &aStream, int aIndex);
    TActionStatus LoadFontFromStreamEx(QIODevice &aStream);
    // A template for a new document, on this thread; raises on failure.
    void LoadFontFromStream(QIODevice &aStream, TBezierCurve aConvertTo, bool aIncludeOutlines);
    TActionStatus LoadFontFromProject();
    TActionStatus ImportFontFromUfo(const QString &aFileName);
    TActionStatus ImportFontFromDesignSpace(const QString &aFileName);
    TActionStatus ImportFontFromGlyphs(const QString &aFileName);
    TActionStatus ImportFontFromGlyphsPackage(const QString &aFileName);
    TActionStatus ImportFontFromGlyphsGeneric(const QString &aCaption, bool aPackage, const QString &aSource);
    TActionStatus ImportFontFromWoff(const QString &aFileName);
    void UpdateAutoMetricsOption();
    static bool IsProjectFileName(const QString &aFileName);
    void GlyphsCompilerMessage(TCompilerMessageLevel aLevel, const QString &aMessage, int aLine, int aCol);
    // A loaded template becomes a 1000-unit cubic font with fixed metrics.
    void ForceFont(TBezierCurve aConvertTo);
    void InitializeNewProjectProperties(const QString &aDefaultName, TFontSubfamilyStyle aFontSubfamily);
    QString ExpandNameTemplate(const QString &aTemplate) const;
    // The undoable encoding switch (TrueTypeFontManager.encoding.cpp);
    // nothing when the font already has that encoding.
    void ConvertToSymbol();
    void ConvertToUnicode();

    // Saving, exporting and testing (document/controller).
    bool SaveFontToProject(bool aCreateBackup);
    bool SaveFontToUFO(const QString &aFolder);
    bool SaveFontToDesignspace(const QString &aFolder);
    bool SaveFontToGlyphs(const QString &aFileName);
    bool ExportFontDesktop();
    bool ExportFontWoff();
    void TestFontDesktop();
    void TestFontWOFF();
    void TestItem(int) {}
    void InstallFont();
    TPreferredBezierCurve PreferredOutlineFormat() const;

    // Dialogs and reports (TrueTypeFontManager.dialogs.cpp) and printing
    // (TrueTypeFontManager.printing.cpp).
    int ShowProperties();
    void ShowTagsForm();
    void ShowUVS();
    void ShowFontTestForm(const QString &aCaption, const QString &aFontName, bool aColorWarning);
    void ShowProblemReport();
    void PrintFont();
    void PrintFontOverview(bool aPrintSelection);
    void PrintFontProperties();
    // The default master's calculated properties as printed: one line per
    // property, labels padded to 24, in a monospace family.
    std::unique_ptr<QTextDocument> FontPropertiesDocument() const;
    void PrintGlyph(TBaseGlyphLayer &aLayer);
    // At 600 dpi on the user interface's printer; the job ends also when
    // drawing fails.
    void PrintGlyphLayer(TBaseGlyphLayer &aLayer, const TPrintGlyphOptions &aOptions);
    // The replays of the dialog steps.
    void RestoreTagSettings(QIODevice &aStream);
    void ReAddUnknownTable(QIODevice &aStream);
    void DeleteUnknownTableAgain(QIODevice &aStream);
    void RestoreUVS(QIODevice &aStream);

    // --- Clipboard (document/controller/TrueTypeFontManager.clipboard.cpp) ---
    // Copies go to the process's clipboard (DocumentClipboard) as the
    // formats "KV Font Identification", the Unicode text, "KV Selection",
    // "KV Glyph Data", "KV Contour Data", PostScript ("ADOBE AI3",
    // "Encapsulated PostScript") and SVG ("Scalable Vector Graphics",
    // "image/x-inkscape-svg"), in that order; blocks are little-endian and
    // their versions are compared on the low 16 bits only. A block that does
    // not fit its bytes shows "The clipboard contains invalid data." and
    // changes nothing.
    void CopySelectedGlyphs();
    void CutSelectedGlyphs();
    void PasteSelectedGlyphs(bool aPasteSpecial);
    void PasteSelectedGlyphsToGlyph(bool aAsColorMembers);
    void CopySelectedContours();
    void CutSelectedContours();
    void PasteSelectedContoursToGlyphLayer(TSelectionTarget aTarget);
    void PasteSelectedContours();
    void CopyGlyphAsColor(int GlyphIndex);
    // The first of SVG, PostScript, PDF and a picture found on the clipboard.
    void ImportGlyphOutlineFromClipBoard();
    void ImportSVGFromClipBoard();
    void ImportEPSFromClipBoard();
    void ImportPDFFromClipBoard();
    void ImportImageFromClipBoard();
    void ImportGlyphColorFromClipBoard(int GlyphIndex);
    void ImportSVGAsColorFromClipBoard(int GlyphIndex);
    // Undoable additions to the layers of aTarget; nothing for an empty list.
    void ActionOutlineAddContours(const QString &aUndoRedoText, const TOutlineContours &aOutlineContours,
                                  bool aPerformExchangeTransform, bool aFixContourDirection, TSelectionTarget aTarget);
    void ActionOutlineAddElements(const QString &aUndoRedoText, const TOutlineElements &aElements,
                                  bool aFixContourDirection, TSelectionTarget aTarget);
    void AddContoursToGlyphEx(TBaseGlyphLayer *aLayerMasterSrc, const QString &aTitle);
    // Traces a picture with the installed tracer and adds its contours to
    // the shown layer; false when tracing failed or was cancelled.
    bool ImportBitmap(const QImage &aBitmap, const QString &aCaption);
    bool ImportFreeDrawBitmap(const QImage &aBitmap, double aMultiplier, const QPoint &aPosition,
                              const QString &aTitle);
    TGlyphContainer *GetSingleSelectedGlyph() const;
    // That glyph's outline for the shown master or instance (interpolated
    // for an instance); none without a single selected glyph.
    std::unique_ptr<TLayerInstance> GetSingleSelectedGlyphLayer() const;
    // The contour data block of all or of the selected elements of a layer
    // (the latter sorts the layer's element selection).
    static void SaveGlyphContoursToStream(QIODevice &aStream, TBaseGlyphLayer &aLayer);
    static void SaveSelectedContoursToStream(QIODevice &aStream, TBaseGlyphLayer &aLayer);
    // The PostScript and SVG documents of all or of the selected elements.
    void SaveLayerToEPSStream(QIODevice &aStream, TBaseGlyphLayer &aLayer, bool aWhole) const;
    void SaveLayerToSVGStream(QIODevice &aStream, TBaseGlyphLayer &aLayer, bool aWhole) const;
    // --- end of the clipboard block ---
    // --- Colour, anchor and feature-set commands ---
    // Palettes, colour members and colour SVG documents
    // (TrueTypeFontManager.colors.cpp). Each palette command is one step;
    // the entry commands act on every palette.
    void AddNewPalette();
    int AddNewPaletteColor();
    void DeleteActivePalette();
    // Refused with a message when glyphs paint with the entry.
    void DeletePaletteColor(int aIndex);
    void SetPaletteForegroundColor(int aPaletteIndex, TAlphaColor aColor);
    void SetPaletteBackgroundColor(int aPaletteIndex, TAlphaColor aColor);
    void SetPaletteColor(int aPaletteIndex, int aColorIndex, TAlphaColor aColor);
    // ".cpal" files through the file dialogs; a file that cannot be taken
    // is refused with a message and changes nothing.
    void LoadPalettesFromFile();
    void SavePalettesToFile();
    void ApplyColorPaletteIndex(int aGlyphIndex, int aMemberIndex, int aPaletteIndex);
    void AddColorGlyphMembers(int aGlyphIndex, const QList<int> &aGlyphs, const QString &aCaption);
    void DeleteSelectedColorGlyphs(int aGlyphIndex);
    void ColorGlyphOrder(int aGlyphIndex, TOrderAction aOrderAction);
    void ShowAddColorGlyphMember(TBaseLayerInstance &aLayerInstance, int aGlyphIndex);
    void ColorSVGLoadFromFile(int aGlyphIndex);
    void ColorSVGLoadFromFilePerform(int aGlyphIndex, const QString &aFileName);
    void ColorSVGLoadFromStream(int aGlyphIndex, QIODevice &aStream);
    void ApplyColorSVGFromStream(const QString &aCaption, int aGlyphIndex, QIODevice &aStream);
    void ColorSVGSaveToFile(int aGlyphIndex);
    // Anchors of a glyph in a master, nil for the default master
    // (TrueTypeFontManager.anchors.cpp; ShowAddAnchor in document/controller,
    // since it switches on the project's anchor display).
    void AddAnchor(TGlyphContainer &aGlyph, TFontMaster *aFontMaster, TAnchorClass *aClass, bool aMark,
                   int aComponentIndex, int aX, int aY);
    void ModifyAnchor(TGlyphContainer &aGlyph, TFontMaster *aFontMaster, int aAnchorClassIndex, bool aMark,
                      int aComponentIndex, int aX, int aY);
    // False when the user declined.
    bool DeleteAnchors(TGlyphContainer &aGlyph, TFontMaster *aFontMaster);
    bool ConfirmDeleteAnchor();
    void LayerMoveAnchors(TGlyphContainer &aGlyph, TBaseLayer *aLayer, int aDiffX, int aDiffY);
    void ShowAddAnchor(TGlyphContainer &aGlyph, TBaseLayer *aLayer, int aX, int aY);
    void EditAnchor(TGlyphContainer &aGlyph, TFontMaster *aFontMaster, int aAnchorClassIndex, bool aMark,
                    int aComponentIndex, int aX, int aY);
    // The OpenType designer and the anchor manager on a copy of the feature
    // set, committed as one step (TrueTypeFontManager.designer.cpp).
    void ShowOpenTypeDesigner(bool aStartAutoKern);
    void ShowAutoKern() { ShowOpenTypeDesigner(true); }
    void ShowAnchorManager();
    bool OpenTypeDesignerChanges(TOpenTypeFeatureSet &aFeatureSet);
    bool ApplyChangesOpenTypeDesigner(TOpenTypeFeatureSet &aFeatureSet);
    // The replays of these steps.
    void DeletePaletteAgain(QIODevice &aStream);
    void RestoreDeletedPalette(QIODevice &aStream);
    void DeletePaletteColorAgain(QIODevice &aStream);
    void RestoreDeletedPaletteColor(QIODevice &aStream);
    void RestorePaletteColor(QIODevice &aStream);
    void RestorePalettes(QIODevice &aStream);
    void RestoreColorMembersPaletteIndex(QIODevice &aStream);
    void RemoveAddedColorMembers(QIODevice &aStream);
    void ReinsertColorMembers(QIODevice &aStream);
    void RestoreColorGlyphOrder(QIODevice &aStream);
    void RemoveAddedAnchor(QIODevice &aStream);
    void AddAnchorAgain(QIODevice &aStream);
    void RestoreAnchorPosition(QIODevice &aStream);
    void RecreateDeletedAnchors(QIODevice &aStream);
    void DeleteAnchorsAgain(QIODevice &aStream);
    void RestoreAnchorMove(QIODevice &aStream);
    void RestoreFeatureSet(QIODevice &aStream);
    // --- end of the block ---
    // --- Glyph and selection commands ---
    // Each makes its action with the parameters, target and caption the
    // command fixes and runs it through the executor (an empty caption keeps
    // the type's own). The answer is the executor's.
    bool ActionOutlineAddToMask(TSelectionTarget aTarget);
    bool ActionOutlineSetAsMask(TSelectionTarget aTarget);
    bool ActionOutlineSwapWithMask(TSelectionTarget aTarget);
    bool ActionOutlineClearMask(TSelectionTarget aTarget);
    bool ActionGlyphDecompose(TSelectionTarget aTarget);
    bool ActionGlyphMakeEmpty(TSelectionTarget aTarget);
    bool ActionConvertCurves(TBezierCurve aConvertTo, TSelectionTarget aTarget);
    bool ActionOutlineAutoSideBearings();
    bool ActionDecomposeComponents();
    bool ActionOutlineTransformElements(const QString &aTitle, const TCM &aMatrix);
    bool ActionOutlineTransformPoints(const QString &aTitle, const TCM &aMatrix);
    bool GlyphTransformSelectedElements(const QString &aTitle, const TCM &aMatrix);
    bool GlyphTransformSelectedPoints(const QString &aTitle, const TCM &aMatrix);
    bool GlyphMoveSelectedElements(double aDiffX, double aDiffY);
    bool GlyphMoveSelectedPoints(double aDiffX, double aDiffY, TPointActions aActions);
    bool ApplyPointPosition(bool aUpdateX, bool aUpdateY, bool aUpdateCurve, double aValueX, double aValueY,
                            bool aOnCurve);
    bool GlyphSelectedPointsChangeCurveKind(bool aCurveKind);
    bool GlyphDuplicateSelectedElements(double aDiffX, double aDiffY);
    bool DeleteSelectedElements();
    bool DeleteSelectedPoints(bool aSmart);
    bool AddSelectedPoints();
    bool ActionOutlineContoursDirection();
    bool ContoursOperation(TMSIOperation aOperation, TSelectionTarget aTarget, bool aAll);
    bool KnifeOperation(const TCoordinatePoint &aPosStart, const TCoordinatePoint &aPosEnd);
    bool SegmentMove(const TCoordinatePoint &aPosStart, const TCoordinatePoint &aPosEnd, double aMargin);
    bool SplitContourSegmentAtPos(const TCoordinatePoint &aPos, double aMargin);
    bool JoinContours();
    bool SplitContours();
    bool SplitSelfIntersectingContours();
    bool SetFirstPoint();
    bool ToggleOpenContours();
    bool ExtendCorner();
    bool AddOverlap();
    bool OptimizeContours();
    bool ActionOutlineAddOnCurveExtremes();
    bool ActionOutlineFixDuplicateKnots();
    bool ActionOutlineRemoveRedundantPoints();
    bool ActionOutlineRemoveDuplicateElements();
    bool ActionOutlineCorrectContourDirections();
    bool ActionOutlineRemoveMarginalElements();
    bool ActionOutlineElementsOrder(TOrderAction aOrderAction);
    bool ActionOutlineElementsAlign(TAlignAction aAlignAction);
    bool ActionOutlinePointsAlign(TAlignAction aAlignAction);
    bool ActionOutlineElementsDistribute(TDistributeAction aDistributeAction);
    bool ActionOutlinePointsDistribute(TDistributeAction aDistributeAction);
    // In vt_controller (document/controller/TrueTypeFontManager.imports.cpp).
    bool ActionOutlineImportFromFiles(const QStringList &aFileNames, bool aOnePerLayer, bool aShowUI);
    bool AddGlyphMembers(const QList<int> &aGlyphList, const QString &aCaption);
    bool ReplaceGlyphMember(int aMemberIndex, int aGlyphIndex);
    bool ActionTurnIntoComponent(const QString &aGlyphName);

    // Glyph and glyph-set commands (TrueTypeFontManager.glyphs.cpp).
    // False (after the error message) when colour glyphs outside the list
    // use one of the listed glyphs.
    bool CheckColorGlyphUsage(const QList<int> &aGlyphs);
    bool CanDeleteSelectedGlyphs();
    // True (after the message) when the glyph places its members by anchors,
    // so that a member-positioning command must not run.
    bool CheckAutoAttach(const TGlyphContainer &aGlyph);
    bool DeleteSelectedGlyphs();
    bool ActionFontGlyphNew(TInsertGlyphTarget aInsertGlyphTarget, int aCount);
    bool ActionFontFormulaNew(int aStartIndex, const QStringList &aFormulas);
    bool AddCharacters(const QList<int> &aCodepoints, const QString &aCaption);
    // Adds the block's defined characters that no glyph has ("Complete
    // Category"); false when none is missing.
    bool CompleteUnicodeBlock(const TUnicodeBlock &aBlock);
    // With one selected glyph: gives it the code points of the text (what
    // parsed before a syntax error), taking them from the glyphs that have
    // them; false when nothing would change.
    bool ActionGlyphCodepointsChange(const QString &aCodepointsText);
    bool ActionGlyphCustomFormula(const QString &aFormula);
    bool CompositesAutoAttach(bool aActivate);
    bool ActionGlyphType(TGlyphOpenTypeType aType);
    // gpNote and gpName only (FontException "Unsupported Glyph Property"
    // else); skipped when the value is the current one.
    bool ActionGlyphPropertyChange(TGlyphProperty aGlyphProperty, const QString &aValue);
    bool ActionGlyphPropertyChange(TGlyphProperty aGlyphProperty, int aValue);
    bool ActionLayerPropertyChange(TGlyphProperty aGlyphProperty, const QString &aValue);
    bool ActionGlyphTagIndex(int aTag, bool aToggle, TSelectionTarget aTarget);
    // A colour of its own rather than an entry of the font's tag list.
    bool ActionGlyphTagCustom(TAlphaColor aColor, TSelectionTarget aTarget);
    bool ActionGlyphColorize();
    bool ActionGlyphDecolorize();
    bool ActionGlyphCOLRtoSVG();
    bool CompleteComposites(TCompleteCompositesAction aAction);
    // The definition lines whose glyph name is empty or already used go.
    QStringList RemoveExistingGlyphDefinitions(const QStringList &aDefinitions) const;
    bool InsertGlyphsByName(TInsertGlyphTarget aTarget, const QStringList &aDefinitions);
    void ToggleAutoUpdateLinkedMetrics();
    // Drops every glyph's cached validation findings, so that the next read
    // checks the outlines under the validation options as they are now.
    void InvalidateValidationIssues();

    // Font-level commands (TrueTypeFontManager.fontcommands.cpp). Adding an
    // axis is captioned "Add Axis " and the tag (four characters at most),
    // or "Add Custom Axis" without one.
    bool ActionFontAxesAdd(const QString &aAxisTag);
    bool ActionFontAxesAddGlobal();
    bool ActionFontAxesDelete();
    bool ActionFontAxisMove(TOrderAction aOrderAction);
    bool ActionFontAxisValuesAdd(int aFormat);
    bool ActionFontAxisValuesDelete();
    bool ActionFontAxisValuesGenerate(bool aFromInstances);
    bool ActionFontAxisValuesMultiAdd(int aStatAxisValueIndex, int aAxisIndex, double aValue);
    bool ActionFontAxisValuesMultiChange(int aStatAxisValueIndex, int aAxisIndex, double aValue);
    bool ActionFontAxisValuesMultiDelete(int aStatAxisValueIndex);
    bool ActionFontMastersDelete();
    bool ActionFontMastersSetAsDefault();
    bool ActionFontMastersCalc(TCalcProperty aCalcProperty);
    bool ActionFontMastersAddLayer(TFontMaster *aFontMaster);
    bool ActionFontMastersDeleteLayer();
    bool ActionFontMastersInterpolate();
    bool ActionFontMastersMakeCompatible();
    bool ActionFontInstancesDelete();
    bool ActionFontInstancesGenerate();
    bool ActionFontGaspRangeAdd(int aRangeMaxPPEM, int aRangeGaspBehavior);
    bool ActionFontGaspRangeChange(int aIndex, int aRangeMaxPPEM, int aRangeGaspBehavior);
    bool ActionFontGaspRangeDelete();
    bool ActionFontGaspRangesGenerate();
    bool ActionFontAutoMetrics(bool aWholeFont, TSelectionTarget aApplyTo, TAutoMetricsOption aAutoMetricsOption,
                               const TAutoMetricsData &aAutoMetricsData);

    // Font property commands (TrueTypeFontManager.fontproperties.cpp).
    // A property change runs the action of the property's group (the font,
    // the selected axes, STAT values, masters or instances) with a copy of
    // aChangedFontData; false without a step when the current value (the
    // font's own, or the one every selected item shares) already equals the
    // new one, and for ufpUndefined.
    bool ActionFontPropertyChange(const TChangedFontData &aChangedFontData);
    // Replaces the property's name list (all languages) on the font or on
    // every selected item of the property's group; false for ufpUndefined.
    bool ActionFontSetSingleName(TUniversalFontProperty aFontProperty, const TSingleNameList &aSingleNameList);
    // Without a source font a master "New Master"; with one, its master
    // aFontMaster, or with aTuple (normalized) a master of this font
    // interpolated there, or else every master of the source. Not owned.
    bool ActionFontMastersAdd(TFontContainer *aFontContainer, TFontMaster *aFontMaster, const TVarTuple &aTuple);
    // A named instance at the layer's location.
    bool ActionFontInstancesAdd(const TBaseLayer &aLayer);
    // The side-bearings of the list (computed by the optical metrics worker,
    // kept by the caller) for every glyph whose code point it holds.
    bool ActionFontOpticalMetrics(const TCharMetricsObjectList &aCharMetricsList);

    // Dialogs whose results run these commands (TrueTypeFontManager.forms.cpp).
    void ShowAutoMetrics();
    // The glyph the "used by" list asks to select, -1 when cancelled.
    int ShowUsedBy(const QList<int> &aSelectedGlyphList);
    // False with "Required Unicode information is missing." before the
    // Unicode blocks are loaded, and when cancelled; the chosen characters
    // no glyph has are added ("Insert Characters").
    bool ShowAddCharacter(int aCodepoint);
    void ShowInsertGlyphs();
    void CustomFormula();
    // aGlyphs gets the glyphs chosen; the glyphs using aGlyphIndex (when 0 or
    // more), else those of aExisting, are hidden. False when none is chosen.
    bool SelectCompositeGlyphMembers(const TBaseLayer *aLayerInstance, QList<int> &aGlyphs,
                                     TGlyphMemberFormStyle aGlyphMemberFormStyle, int aGlyphIndex,
                                     const QList<int> *aExisting);
    void ShowAddCompositeGlyphMember();
    // With one selected glyph that has a layer for the shown master.
    void ShowReplaceCompositeGlyphMember();
    // The open-image dialog, then the import of the file (vt_controller).
    void ImportImage();

    // Selection operations, no undo (TrueTypeFontManager.selection.cpp).
    void SelectComposites();
    void InvertGlyphSelection();
    void SetSelectedGlyph(const TGlyphContainer &aGlyph);
    void SetSelectedGlyphLayer(const TGlyphLayerMaster &aGlyphLayer);
    // Each selected glyph's first character, or "/" and its name when it has
    // none (or a control character or "/"); at most 255 glyphs contribute.
    QString GetSelectedGlyphsPreviewText() const;
    TCombinedGlyphProperties CalcCombinedGlyphProperties();

    // Drawing the document's glyphs. The fill rule: open contours stroked
    // (project modes 2 and 3), else even-odd when the fill setting is not 0,
    // else non-zero winding.
    static TGlyphOutlineMode OutlineMode(int aOpenContours, int aGlyphOutlineFillMode);
    TGlyphOutlineMode OutlineMode() const;
    // The font's drawing options with the application's draw mode and fill
    // flag, the outline mode and the project's open-contour mode.
    void InitOutlineDrawOptions(TOutlineDrawOptions &aOptions, int aCurrentPPI, bool aInEditor) const;
    // The project's open-contour mode (0 close, 1 exclude, 2 single stroke,
    // 3 double stroke).
    int OpenContours() const;
    // Opens an update bracket of the font; UndoEndUpdate or the font's
    // EndUpdate closes it.
    void BeginUpdate();

    // The commands that record their own step (TrueTypeFontManager.steps.cpp)
    // and the replays of their records.
    void SortGlyphs(TGlyphSortBy aSorting);
    // Asks for the file (a glyph name per line, or a UFO lib.plist).
    void SortGlyphsFromFile();
    // The glyphs the file names first, in its order, then the others as
    // they were; a .plist file gives its order through the installed UFO
    // glyph-order reader (none: nothing moves).
    void PerformSortGlyphsFromFile(const QString &aFileName);
    using TUfoGlyphOrderReader = std::function<QStringList(const QString &)>;
    static void SetUfoGlyphOrderReader(TUfoGlyphOrderReader aReader);
    void ChangeGlyphNames(bool aFreeEdit);
    void ClearGlyphNames();
    void GenerateGlyphNames();
    void DeleteCodepoints(const QList<qint32> &aCodepoints);
    // The code points of the document's selected characters.
    QList<qint32> &SelectedCharacterList() { return fSelectedCharacterList; }
    void DeleteSelectedCharacters();
    // aTag 0 to 3: eoAll, eoNone, eoDesktop, eoWeb for every selected glyph.
    void ActionGlyphExportChange(int aTag);
    void ReplaceContoursInGlyph(TGlyphLayerMaster *aLayerMaster, TGlyphLayerMaster *aLayerMasterSrc,
                                const QString &aTitle);
    // Enables or disables the layer's master; undo restores the state.
    void LayerState(TGlyphLayerMaster *aLayerMaster, bool aEnable);

    // Layer record flags (a 16-bit word before the layer header).
    static constexpr quint16 kLayerRecordCarried = 1;
    static constexpr quint16 kLayerRecordOutline = 2;
    static constexpr quint16 kLayerRecordMask = 4;
    static constexpr quint16 kLayerRecordSwapMask = 8;
    static constexpr quint16 kLayerRecordElementSelection = 16;
    static constexpr quint16 kLayerRecordSecondElementSelection = 32;
    static constexpr quint16 kLayerRecordPointSelection = 64;
    static constexpr quint16 kLayerRecordSecondPointSelection = 128;
    static constexpr quint16 kLayerRecordControlPoint = 256;
    // A new item of the open step replayed by RestoreLayerRecord; the caller
    // writes the flag word, the layer header and the parts.
    QBuffer &AddLayerRecordItem();
    void RestoreLayerRecord(QIODevice &aStream);
    void ApplyLayerRecord(QIODevice &aStream);
    void RestoreGlyphOrder(QIODevice &aStream);
    void RestoreGlyphNames(QIODevice &aStream);
    void RestoreAllGlyphNames(QIODevice &aStream);
    void RestoreCodepoints(QIODevice &aStream);
    void DeleteCodepointsAgain(QIODevice &aStream);
    void RestoreExportOptions(QIODevice &aStream);
    void RestorePerformGenericOutlineOperation(QIODevice &aStream);
    void RestoreLayerState(QIODevice &aStream);

private:
    // The action command pattern: the action of that type and target, its
    // parameters set by aSetup, aCaption unless empty, run by the executor.
    bool runCommandAction(TActionType aType, TSelectionTarget aTarget, const QString &aCaption,
                          const std::function<void(TActionBase &)> &aSetup = {});
    // A new item of the open step replayed by aReplay.
    QBuffer &addItem(void (TTrueTypeFontManager::*aReplay)(QIODevice &));
    // Runs the change of a step that is open and closes the step, also when
    // the change raises.
    void endStepAfter(const std::function<void()> &aChange);
    static TUfoGlyphOrderReader &ufoGlyphOrderReader();
    void writeCodepointPairs(QIODevice &aStream, const QList<qint32> &aCodepoints) const;
    void writeMasterState(QIODevice &aStream, const TFontMaster &aMaster) const;

    QList<qint32> fSelectedCharacterList;
    // --- end of the glyph and selection commands ---

    // --- Glyph transformer ---
public:
    // The transform wizard, then its worker under the progress dialog
    // (document/controller/TrueTypeFontManager.transform.cpp). A run that
    // succeeds becomes the step "Glyph Transformer" and the document takes
    // the worker's glyph selection; a cancelled or failed run is rolled back
    // from its record and leaves no step. Nothing without a worker factory.
    void Transform();
    // The replay of the step; its own inverse (TrueTypeFontManager.transform.cpp).
    void RestoreTransform(QIODevice &aStream);
    // Applies the record that starts at aIn's position and writes the record
    // that reverses it into aOut from its position.
    void ReplayTransformRecord(QIODevice &aIn, QIODevice &aOut);
    // The record from its start, its inverse thrown away: the font as it was
    // before the run. Inside the caller's update bracket.
    void RollBackTransform(QIODevice &aRecord);
    // Work done for the worker; none records undo, the worker's record
    // covers it. A glyph for each code point of the text (code-point list
    // syntax, what parsed before an error) that no glyph has; answers how
    // many were added.
    int TransformGlyphInsertCharacters(const QString &aCharacters);
    // One glyph at the end of the font per name or definition of the text
    // (range notations expanded) that the font does not have yet; answers
    // how many were added.
    int TransformGlyphInsertGlyphs(const QString &aGlyphNames);
    // The complete-composites work on a copy of aSelection, without the
    // executor.
    void TransformCompleteComposites(TCompleteCompositesAction aAction, const TSelectedGlyphList &aSelection);
    // --- end of the glyph transformer ---

private:
    int effectiveTarget(const TActionBase &aAction, TGlyphContainer &aGlyph) const;
    TGlyphLayerMaster *shownLayer(TGlyphContainer &aGlyph) const;
    TGlyphLayerMaster *layerOf(int aGlyphIndex, int aMasterIndex) const;
    void clearHintingMarks(const QList<int> &aGlyphs);
    void prepare(TActionBase &aAction);
    // Whether the layer's outline places the glyph as a component itself.
    static bool placesGlyph(TGlyphLayerMaster &aLayer, const TGlyphContainerLookups *aGlyph);
    // Marks the composites using the marked layers of aCandidates' glyphs;
    // the indexes of every glyph with a marked layer, ascending.
    QList<int> markHintingUsers(const QList<int> &aCandidates);
    // Takes the instructions of every marked layer and of the composites
    // using them into a hinting section; its offset, 0 when nothing went.
    qint32 removeHinting(QIODevice &aStream, const QList<int> &aCandidates);
    void record(TActionBase &aAction, QBuffer &aStream, const QList<int> &aMarked, bool &aGoOn);
    void replayRecord(QIODevice &aIn, QIODevice &aOut);
    void replayGlyphs(TActionBase &aAction, bool aUndo, TFontMaster *aMaster, QIODevice &aIn, QIODevice &aOut);
    void replaySteps(int aCount, bool aUndo);
    void removeHintingOfLayerAndUsers(TGlyphLayerMaster &aLayer);
    // Records the layer's instructions in an item replayed by
    // restoreLayerHinting, then removes them.
    void removeLayerHinting(TGlyphLayerMaster &aLayer);
    void restoreLayerHinting(QIODevice &aStream);

    std::unique_ptr<TProjectHolder> fProject;
    std::unique_ptr<TFontContainer> fFontContainer;
    QString fFileName;
    int fFontIndex = -1;
    std::function<void(const QString &)> fUpdateFileName;
    TDocumentUI *fUI = nullptr;
    std::unique_ptr<TDocumentUI> fDefaultUI;
    bool fValidInternalCopyState = false;
    std::unique_ptr<TkvcUndoRedoRepeatStreamer> fUndoRedoRepeat;
    std::unique_ptr<TBaseLayerInstance> fSelectedLayerInstance;
    std::unique_ptr<TSelectedGlyphList> fSelectedGlyphList;
    bool fEditAcrossLayers = false;

    void convertEncoding(bool aToSymbol);
    void saveEncoding(QIODevice &aStream) const;
    void restoreEncoding(QIODevice &aStream);
    // The "Delete Tables" item of one table.
    void recordDeletedTable(const TKeptTable &aTable);

    // --- Colour, anchor and feature-set commands ---
    void recordDeletePalette(int aIndex);
    void recordDeletePaletteColor(int aIndex);
    void setPaletteColor(quint16 aKind, int aPaletteIndex, int aColorIndex, TAlphaColor aColor);
    void recordDeleteColorMembers(TGlyphContainer &aGlyph);
    bool loadPalettes(QIODevice &aFile);
    // The glyph and master of an anchor step's header (nil: default master).
    TGlyphContainer &readAnchorLayerHeader(QIODevice &aStream, TFontMaster *&aMaster) const;
    void anchorsChanged(TGlyphContainer &aGlyph);
    void recordDeletedAnchors(TGlyphContainer &aGlyph, TFontMaster *aMaster);
    void moveSelectedAnchors(TGlyphContainer &aGlyph, TFontMaster *aMaster, int aDiffX, int aDiffY);
    // --- end of the block ---
};

} // namespace vt
