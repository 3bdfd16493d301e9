// TFontContainer: the font document's model, itself the ordered list of its
// glyphs (a glyph's position is its glyph index). It owns the character map,
// the palettes, the variation data (axes, masters, named instances, style
// attributes, item variation store, variable-font subsets), the tag colours,
// the gasp ranges, the variation sequences, the kept tables, the layout model
// and the event manager. Every change happens inside
// BeginUpdate/EndUpdate: deleting only marks glyphs, and the outermost
// EndUpdate takes them out, renumbers, and sends one batch of change events.
#pragma once

#include "document/CharacterList.h"
#include "document/CompositeUsers.h"
#include "document/FontContainerEvents.h"
#include "document/FontPalettes.h"
#include "document/GaspRanges.h"
#include "document/GlyphContainer.h"
#include "document/GlyphListEx.h"
#include "document/KeptTables.h"
#include "document/UniVarSequences.h"
#include "framework/utils.hashkeys.h"
#include "layout/LayoutFont.h"
#include "model/variations/BaseLayerInstance.h"
#include "model/variations/FontMasters.h"
#include "model/variations/ItemVariationStore.h"
#include "model/variations/StyleAttributes.h"
#include "model/variations/VarInstances.h"
#include "model/variations/VariableFonts.h"
#include "model/variations/VariationAxes.h"
#include "model/vocabulary/FontContainerLookups.h"
#include "model/vocabulary/TagSettings.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vt {

class TFontContainer;
class TOpenTypeFeatureSet;
class TVarAxisValueGroups;

// Progress of a long font operation: sender, activity, percentage, forced.
using TOnExtendedProgress = std::function<void(TFontContainer *, const QString &, int, bool)>;

// aName itself when the set lacks it, else aName + "." + the smallest free N.
QString UniqueNameInList(const QSet<TTextKey> &aList, const QString &aName);
// Empty, or longer than 63 characters.
bool IsUnusableGlyphName(const QString &aName);
// The registered style word of a usual value of 'wght', 'wdth' or 'ital'
// (empty for their regular values), else "tag=value" with up to two decimals.
QString AxisValueDisplayName(const TVariationAxis &aAxis, double aValue);

enum TGNCase : quint8 { gncUndefined, gncUpper, gncLower, gncMixed };

// The case facts of a glyph name: whether its parts name upper- or lowercase
// letters of the font, and the name with every such part in the other case.
struct TGlyphNameExtendedInfo {
    QString GlyphName;
    TGNCase GNCase = gncUndefined;
    QString GNOtherCase;
    int Members = 0;
};

// The characters of a code-point range: assigned in Unicode, and not.
struct TCharRangeInfo {
    int CountDefined = 0;
    int CountUndefined = 0;
};

class TFontContainer : public TObjectEx,
                       public TGlyphListEx,
                       public TFontContainerLookups,
                       public TLayeredFont,
                       public TLayoutFont {
public:
    TFontContainer();
    ~TFontContainer() override;
    TFontContainer(const TFontContainer &) = delete;
    TFontContainer &operator=(const TFontContainer &) = delete;

    quint32 FontId() const { return fFontId; }
    TCharacterList &Characters() const { return *fCharacters; }
    TGaspRanges &GaspRanges() { return fGaspRanges; }
    TOpenTypeFeatureSet &GetFeatureSet() const { return *fFeatureSet; }
    TFontContainerEventManager &Events() const { return *fEvents; }
    TPalettesList &Palettes() { return fPalettes; }
    const TPalettesList &Palettes() const { return fPalettes; }
    TUniVarSequences &UniVarSequences() const { return *fUniVarSequences; }
    TUnknownTables &UnknownTables() { return fUnknownTables; }
    THintingTables &HintingTables() { return fHintingTables; }
    TBaseLayerInstance &LayerInstance() const { return *fLayerInstance; }
    TVarInstances &VarInstances() const { return *fVarInstances; }
    TStyleAttributes &StyleAttributes() const { return *fStyleAttributes; }
    TVFVariableFonts &VariableFonts() const { return *fVariableFonts; }
    bool IncludesVertical() const { return fIncludesVertical; }
    void SetIncludesVertical(bool aValue) { fIncludesVertical = aValue; }
    bool SyncCoordinates() const { return fSyncCoordinates; }
    void SetSyncCoordinates(bool aValue) { fSyncCoordinates = aValue; }

    // A new font: .notdef and space, one master with a named instance,
    // units per em 2048.
    void Init(bool aIsSymbol, qint32 aFontEmbedding);
    // Everything but the global metrics goes, the masters included.
    void ClearAll();
    // Only the layout model, palettes, characters and variation sequences.
    void Empty();

    // The update bracket.
    void BeginUpdate();
    void EndUpdate(bool aDispatch = true);
    unsigned UpdateCount() const { return fUpdateCount; }
    bool IsUpdating() const { return fIsUpdating; }

    // Glyphs.
    TGlyphContainer *InsertGlyph(int aGlyphIndex);
    TGlyphContainer *AddGlyph() { return InsertGlyph(Count()); }
    // A glyph of that name appended (tools and tests build fonts this way).
    TGlyphContainer *AddGlyph(const QString &aName);
    TGlyphContainer *InsertGlyphEx(int aGlyphIndex);
    // A glyph appended for the code point and mapped to it.
    TGlyphContainer *AddCharacterEx(qint64 aCodepoint);
    // A glyph built from a definition line ("name = component + ..."),
    // inserted at aIndex when aNew, else the glyph there rebuilt.
    TGlyphContainer *DoAddGlyphByDefinition(const QString &aDefinition, int aIndex, bool aNew);
    void SetGlyphCount(int aCount);
    void MoveGlyph(int aCurIndex, int aNewIndex);
    std::unique_ptr<TGlyphContainer> CreateTempGlyph();
    void DeleteByGlyph(TGlyphContainer *aGlyph);
    void Clear() { ClearAll(); }
    bool ValidGlyphId(int aGlyphIndex) const { return aGlyphIndex >= 0 && aGlyphIndex < Count(); }

    // Colour palettes (FontContainer.colors.cpp): the entry count is that of
    // the first palette, 0 without palettes.
    int PaletteColorsCount() const { return fPalettes.empty() ? 0 : fPalettes.front().Count(); }
    // 0 to PaletteColorsCount() - 1, or 0xFFFF (the foreground colour).
    bool ValidPaletteId(qint32 aEntryIndex) const
    {
        return (aEntryIndex >= 0 && aEntryIndex < PaletteColorsCount()) || aEntryIndex == kForegroundPaletteEntry;
    }
    // The palette shown; one that has gone reads (and becomes) 0.
    int ColorPaletteIndex() const;
    // A different value is stored inside an update, as a settings change.
    void SetColorPaletteIndex(int aValue);
    // The entry new colour layers get; one the first palette rejects reads
    // (and becomes) 0.
    qint32 ColorPaletteEntryIndex() const;
    void SetColorPaletteEntryIndex(qint32 aValue);
    // Appends the 19-colour default palette.
    void AddDefaultPalette();
    // The default palette when the font has none, then ResetPaletteSelection.
    void InitPalette();
    // Palette 0 and the first palette's entry nearest to opaque blue; a font
    // without palettes gets entry 0.
    void ResetPaletteSelection();
    // An empty palette at aIndex (0 to the palette count); its caller fills
    // it. Indexes outside raise EArgumentOutOfRangeException, as in
    // DeletePalette and the entry operations.
    TFontPalette &InsertPalette(int aIndex);
    void DeletePalette(int aIndex);
    // In every palette; colour layers at or above the entry (not 0xFFFF)
    // move up by one.
    void InsertPaletteColor(int aIndex, TAlphaColor aColor);
    // Layers above the entry (not 0xFFFF) move down by one; layers of the
    // entry itself keep it (ColorInUse finds them beforehand).
    void DeletePaletteColor(int aIndex);
    // aLayerGlyph painted with the palette entry on aBaseGlyph; raises
    // EArgumentOutOfRangeException for a glyph index outside the font.
    void AddColorLayer(int aBaseGlyph, int aLayerGlyph, qint32 aPaletteEntryIndex);
    // Every glyph's colour layers go; SVG documents stay.
    void ClearColorGlyphs();
    // Appends, in glyph order, the glyphs with a colour layer of the entry;
    // true when aGlyphs is not empty afterwards.
    bool ColorInUse(qint32 aEntry, TGlyphContainerList &aGlyphs) const;
    // The entry of the first colour layer (glyph order, then layer order)
    // painting the glyph, else the first palette's entry nearest to opaque
    // blue, else (no palettes) 0xFFFF. A glyph index outside the font raises
    // EArgumentOutOfRangeException.
    qint32 GetBestColorIndex(int aGlyphIndex) const;
    void RemoveDeletedGlyphsFromColor();
    // Every glyph without an SVG document gets one from its colour layers,
    // with the current palette and a stroke of units per em div 32.
    void ConvertCOLRtoSVG(bool aIncludePaletteVariables, bool aSingleLine);
    // The SVG document the glyph's colour layers make with the current
    // palette and a stroke of units per em div 32, without storing it; empty
    // for a glyph without colour layers. A glyph index outside the font
    // raises EArgumentOutOfRangeException.
    QByteArray ColorGlyphToSVG(int aGlyphIndex, bool aIncludePaletteVariables, bool aSingleLine) const;
    void SavePalettesToStream(QIODevice &aStream) const { fPalettes.SaveToStream(aStream); }
    // Palette records of version 20 when aVersion is above 1, else 19; then
    // ResetPaletteSelection.
    void LoadPalettesFromStream(QIODevice &aStream, int aVersion);

    // Variable fonts.
    // True when at least one axis is used (global axes do not count).
    bool IsVariable() const { return fVariationAxes->Used() > 0; }
    // The named instance at the default master's location, else the spare
    // instance of the instance list (never nil).
    TVarInstance &GetDefaultVarInstance() const;
    // A master's name; for any other layer the style name of the named
    // instance there, else the name of a master there, else the location.
    QString GetLayerName(const TBaseLayer &aLayer) const;
    // The family name, with the default style unless it is Regular or the
    // font is variable; "Font" when that is empty.
    QString DisplayName() const;
    // A default master and a named instance at its location, shown.
    void ForceDefaultInstance();

    // Axes, masters and named instances, kept consistent across every place
    // that holds per-axis or per-master data (FontContainer.axes.cpp).
    // A used axis (not aIsGlobal) gives the masters, the instances and the
    // shown layer a coordinate at its place.
    TVariationAxis *AddVariationAxis(int aIndex, bool aIsGlobal);
    // Drops the STAT values on the axis, the axis's coordinate everywhere
    // (feature-variation conditions included), then the axis.
    void DeleteVariationAxis(int aIndex);
    // Raises the argument-out-of-range error before anything moves when an
    // index lies outside the axis list. Coordinates move only between two
    // used axes; the settings change is reported either way.
    void MoveVariationAxis(int aIndexFrom, int aIndexTo);
    // A master (and the named instance there) from the default master of a
    // static source font; the first master of an empty font takes the whole
    // font, any further one only its layers.
    void ImportMaster(TFontContainer &aSource, const TVarCoordinates &aCoordinates);
    // The source master's layers into the glyphs of the same code point or
    // name, where their layer at aDstMaster is still empty; then its layout data.
    void ImportMasterData(TFontMaster *aDstMaster, TFontContainer &aSrcContainer, TFontMaster *aSrcMaster);
    // After loading: unnamed masters named, names made unique, colours given.
    void ProcessFontMasters();
    // A master without a name takes the named instance's there, else one
    // built from the STAT values and axis value names of its location.
    void NameUnnamedMasters();
    // Appended at the axes' default coordinates.
    TVarInstance *AddVarInstance();
    void DeleteInstance(int aIndex);
    // The weight and width classes (and the PANOSE weight of a Latin font)
    // from the instance's coordinates.
    void UpdateAxisValues(TVarInstance &aVarInstance);
    // An empty subfamily or exactly "Regular".
    static bool ExcludeSubfamily(const QString &aSubfamily, bool aAsVariable);

    // STAT axis values (FontContainer.stat.cpp). Each Add answers nil and adds
    // nothing when the value lies outside the axis range.
    TStatAxisValue *AddAxisValue(TVariationAxis *aVariationAxis, double aValue, const QString &aName, bool aElided);
    // Format 3 when the linked value is in range too.
    TStatAxisValue *AddAxisValueLinked(TVariationAxis *aVariationAxis, double aValue, double aLinkedValue,
                                       const QString &aName, bool aElided);
    // Format 2.
    TStatAxisValue *AddAxisValueRange(TVariationAxis *aVariationAxis, double aMin, double aValue, double aMax,
                                      const QString &aName, bool aElided);
    // Format 4 with a second item (not range-checked).
    TStatAxisValue *AddAxisValueCombi(TVariationAxis *aVariationAxis1, double aValue1,
                                      TVariationAxis *aVariationAxis2, double aValue2, const QString &aName,
                                      bool aElided);
    // The registered names of the usual values of the known axes. Adds only.
    void GenerateDefaultAxisValues();
    // Values named after the words the included named instances share per
    // axis value. Adds only.
    void GenerateAxisValuesFromInstances();
    // Cached interpolations of the masters and glyphs are dropped.
    void InvalidateVariations();
    // The used axes' limits and defaults from their maps, the masters and the
    // feature variations; the masters' tuples recomputed.
    void UpdateAxesValues();

    // Variable-font operations the exporter runs on its working copy
    // (FontContainer.variations.cpp).
    // The feature set and every glyph take the master as default (a glyph
    // without a layer there gets an interpolated one), then the masters do.
    void ForceDefault(TFontMaster *aMaster);
    // Removes the master's layers, its layout data and the master.
    void DeleteMaster(int aIndex);
    // The GSUB feature variation that applies at the layer's location moves
    // the code points of its lookups' input glyphs to their outputs.
    void ApplyVariations(const TBaseLayer &aLayer);
    // Every variation layer of the feature set and the glyphs goes.
    void ForceSingleInstance();
    // Only the default master and the named instance at its location stay;
    // STAT values are cut to that location and every axis becomes global.
    void RemoveVar();
    // Named instances outside the axes' ranges go; feature variations and
    // STAT values are cut to the ranges.
    void TruncateVariableFont();
    // Cuts the font down to one variable-font definition; raises
    // FontException "No masters found in subset %s" when no master is left.
    void SubSet(const TVFVariableFont &aVariableFont);
    // Cuts the masters, instances, feature variations and STAT values to a
    // user range (one value per used axis) and narrows the axes. A discrete
    // axis keeps only the masters at its default; raises FontException "No
    // default master defined at location (%s) for variable font with discrete
    // axis." when none lies at the new default location.
    void CutToSubset(const TVarCoordinates &aUserMin, const TVarCoordinates &aUserDefault,
                     const TVarCoordinates &aUserMax);
    void ForceGlobalAxes();
    // Fills aVarInstances with one instance per combination of the STAT
    // values of the axes, sorted by their coordinates.
    void GenerateInstancesFromAxisValues(TVarInstances &aVarInstances);

    // Font-wide outline operations (FontContainer.outlines.cpp), each over
    // every glyph in index order; callers open the update bracket.
    void ForceCubicBezierCurves();
    void ForceQuadraticBezierCurves();
    void DecomposeHybrids();
    void ForceSupportedComponents();
    void FlattenComponents();
    // Answers the names of the glyphs it decomposed.
    QStringList ConvertVariableComposites();
    void ProcessElementsOutOfBounds();
    void DeleteOpenContours();
    void PerformSingleStroke();
    void PerformDoubleStroke();
    void RemoveAllGlyphOutlines();
    void SetUseMetricsExpressions();
    void UpdateUseMyMetrics();
    void InvalidateValidationIssues();
    // The default-master layers that place the glyph, directly or through
    // nested components, are decomposed; other masters stay.
    void DecomposeCompositesThatUseGlyph(int aGlyphIndex);
    // Decomposes composites by the export's component action.
    void ProcessComponentAction(TComponentAction aComponentAction);
    // Auto-attached glyphs place their members by their anchors; linked
    // metrics follow when they update automatically.
    void ProcessAutoAttach();
    // A glyph without an outline gets the missing-glyph box in every master.
    void ForceNotdefOutline(TGlyphContainer *aGlyph);
    // Glyphs without a layer there go, except those a kept glyph places;
    // inside an update of its own that dispatches nothing.
    void RemoveGlyphsWithoutLayer(const TBaseLayer &aLayer);

    // Metrics calculations (FontContainer.metrics.cpp). Boxes have Top =
    // y minimum and Bottom = y maximum; each glyph is taken at the layer.
    TCalculatedProperties CalcCalculatedProperties(const TBaseLayer &aLayer);
    // The statistics' average width at the default master.
    int CalculateAvgCharWidth();
    // The union of the point boxes of the glyphs with outlines.
    TBoundingBoxInfo CalculateFontBoundingBox(const TBaseLayer &aLayer);
    // Ink boxes of every glyph but .notdef, or (not for a symbol font) of the
    // glyphs mapped from 20..127 and 160..255; the zero box when empty.
    TDoubleRect CalculateMetricsBoundingBoxAll(const TBaseLayer &aLayer);
    TDoubleRect CalculateMetricsBoundingBox(const TBaseLayer &aLayer);
    int CalcCapHeightAverage(const TBaseLayer &aLayer);
    int CalcxHeightAverage(const TBaseLayer &aLayer);
    int SuggestedAdditionalMetricsCapHeight(const TBaseLayer &aLayer);
    int SuggestedAdditionalMetricsxHeight(const TBaseLayer &aLayer);
    // Cap height and x-height of every primary master from its H and x.
    void PerformMetricsCapx();
    // Typographic and clipping ascender, descender and line gap of every
    // primary master from the ink boxes of all masters.
    void PerformMetricsHorizontal();
    // Sub- and superscript, strikeout and underline of every primary master.
    void AutoCalcAdditionalMetrics();
    // The master's caret offset from the glyph's slanted side bearings; only
    // for a slanted primary master and a glyph with outlines there.
    void CalcCaretOffset(TFontMaster &aMaster, TGlyphContainer &aGlyph);
    // From I, when the default master has no caret offset yet.
    void CalcCaretOffsets();
    // The caret offset and the slant (a used 'slnt' axis wins), clamped to
    // -60..60 degrees.
    TSlantData SlantData(const TBaseLayer &aLayer) const;
    int GetSafeLineHeight(const TVariationMetrics &aActiveMetrics) const;
    int GetSafeLineWidth(const TVariationMetrics &aActiveMetrics) const;
    // The reference heights of the layer's glyph from H (or h for small
    // caps) and x with the same suffixes; Ex falls back to the master's.
    TGlyphMetrics GetMetricsByGlyphName(TBaseGlyphLayer &aLayer);
    TGlyphMetrics GetMetricsByGlyphNameEx(TBaseGlyphLayer &aLayer);
    // A font without gasp ranges gets the defaults, and the primary masters
    // their limits.
    void UpdateGasp();

    // Character ranges (FontContainer.ranges.cpp). A range counts its
    // characters from U+0020 on, assigned (defined) and unassigned apart; a
    // symbol font counts none. The list, when given, gets the characters.
    TCharRangeInfo GetCharacterRangeEx(qint64 aCodepointStart, qint64 aCodepointEnd,
                                       QList<TCharacterContainer *> *aCharacterRange) const;
    int CharacterRangeCount(qint64 aCodepointStart, qint64 aCodepointEnd) const;
    int GetCharacterRange(qint64 aCodepointStart, qint64 aCodepointEnd,
                          QList<TCharacterContainer *> &aCharacterRange) const;
    TUnicodeRanges CalculatedUnicodeRanges() const;
    // The OS/2 Unicode and code-page ranges into the global metrics.
    void AutoCalcCharRanges();
    // Encoding: a different value moves every character between its Unicode
    // code point and the symbol area U+F000..U+F0FF (through Windows-1252);
    // a character without a place there is removed.
    bool IsSymbol() const { return fIsSymbol; }
    void SetIsSymbol(bool aValue);
    // The switch, with the named instances' PANOSE and family class and the
    // ranges recalculated.
    void ConvertToSymbolEx();
    void ConvertToUnicodeEx();
    // The glyph definitions of the lines (names and "name=components",
    // range notations expanded with aRanges) whose name is empty or whose
    // glyph's existence differs from aKeepMissing. When the expansion stops at
    // its limit and aUpdateInput is set, aStrings becomes the shortened list,
    // its runs written as ranges.
    int CheckGlyphDefinitions(QStringList &aStrings, bool aUpdateInput, bool aKeepMissing, bool aRanges) const;

    // Characters.
    void AddCharacter(qint64 aCodepoint, int aGlyphIndex);
    void AddCharacters(const QList<qint32> &aCodepoints, int aGlyphIndex);
    void RemoveCharacter(TCharacterContainer *aCharacter);
    void DeleteCharactersByCodepoint(const QList<qint32> &aCodepoints);
    TCharacterContainer *CharacterByCodepoint(qint64 aCodepoint) const;
    // The entry's position; for an absent code point, mode 1 gives where it
    // would go, mode 0 the position before (-1 at the start), others -1.
    int CharacterIndexByCodepoint(qint64 aCodepoint, int aMode) const;
    // The first and last characters (by code point) with a code point of 0 or
    // more and a glyph index above 0: their code points and glyph indexes.
    void GetMinMaxIndexValues(qint32 &aFirstIndex, qint32 &aLastIndex, int &aFirstCharIndexIndex,
                              int &aLastCharIndexIndex) const;

    // Look-ups; each renumbers first when the indexes are dirty.
    bool GlyphByCodepoint(qint64 aCodePoint, TGlyphContainer *&aGlyph) const;
    // The name is trimmed; compared exactly; aCurrentGlyph is skipped.
    bool GlyphByNameEx(const QString &aName, const TGlyphContainer *aCurrentGlyph, TGlyphContainer *&aGlyph) const;
    bool GlyphByName(const QString &aName, TGlyphContainer *&aGlyph) const;
    // A name, a character name, a decimal code point, uniXXXX or uXXXX[XX].
    bool GlyphFromDefinition(const QString &aText, TGlyphContainer *&aGlyph) const;
    bool HasDependancy(int aGlyphIndex) const;

    // Usage flags and states.
    void UpdateUsageFlags(bool aRecalcOTType);
    void UpdateGlyphMemberFlags();
    void ClearFlags(TGlyphContainerFlags aFlags);
    void InitOTTypeCalc(bool aRecalcOTType);
    void InitGlyphReordering();
    void CalcCombinedStates();
    void ClearReferences();
    void ClearAnchorSelections();
    void ProcessLinkedMetrics();
    bool AutoUpdateLinkedMetrics() const { return fAutoUpdateLinkedMetrics; }
    // Turning it on recalculates the linked metrics of every glyph at once.
    void SetAutoUpdateLinkedMetrics(bool aValue);

    // A copy of a whole font, made without dispatching.
    void AssignVX14(TFontContainer &aSource);
    // Each glyph's calculated OpenType type from the glyph of the same index.
    void AssignOtherFields(const TFontContainer &aSource);

    // Deletion protocol.
    void PrepareForGlyphDeletion();
    void DeleteMarkedGlyphs();
    void MoveGlyphsMarkedForDeletion();
    // After the undo data of the marked glyphs is written: those glyphs go
    // to the end, the store marks are dropped, the marked glyphs leave the
    // characters, the layout model and the variation sequences.
    void DataForUndoStored();
    void UpdateIndexes() const;

    // Project and undo streams (FontContainer.project.cpp).
    // The FONT block of a project file: an 80-byte header of offsets
    // (little-endian, written last), then the sections.
    static constexpr quint32 kFontBlockVersion = 20;
    // Reads the names section of blocks older than version 20 (kept by the
    // project's naming, which the container does not know).
    using TFontNamesReader = std::function<void(TFontContainer &, QIODevice &)>;
    void SaveToProjectStreamEx(QIODevice &aStream);
    // Into a new container, inside the caller's update bracket. Characters
    // and sequences whose glyph does not exist are skipped and reported.
    void LoadFromProjectStreamEx(QIODevice &aStream, const TFontNamesReader &aReadNames = {});
    void SaveGlyphOutlinesToProjectStream(QIODevice &aStream);
    // aBeside, when given, runs on a second thread while the glyph records
    // are read, once the glyphs exist.
    void LoadGlyphOutlinesFromStreamVX14(QIODevice &aStream, const std::function<void()> &aBeside = {});
    // Older project generations: the glyphs exist already.
    void LoadGlyphOutlinesFromStreamVX13(QIODevice &aStream, bool aUpdate);
    void LoadGlyphPropsFromStreamVX13(QIODevice &aStream, int aGlyphCount);
    // Characters: i32 BE count, then code point and glyph index pairs.
    void SaveCharactersToStream(QIODevice &aStream) const;
    void LoadChararactersFromStream(QIODevice &aStream);
    void LoadChararactersUndo(QIODevice &aStream);
    // Variation sequences: u32 BE count, then base, selector, glyph index.
    void LoadUVSFromStream(QIODevice &aStream);
    void LoadUVSUndo(QIODevice &aStream);
    // Glyph names: one u16 BE byte length and UTF-16BE name per glyph.
    void SaveGlyphNamesToStream(QIODevice &aStream) const;
    void LoadGlyphNamesFromStream(QIODevice &aStream);
    // One u32 LE per glyph in list order: its index before the reordering.
    void SaveGlyphOrderToStream(QIODevice &aStream) const;
    void RestoreGlyphOrderFromStream(QIODevice &aStream);
    void SaveCharactersMarkedForDeletion(QIODevice &aStream) const;
    void SaveUVSMarkedForDeletion(QIODevice &aStream) const;
    // The layout data the deletion of the marked glyphs removes.
    void SaveOTLFMarkedForDeletion(QIODevice &aStream);
    void LoadKerningPairsUndo(QIODevice &aStream);
    void SaveToUndoStreamAxis(QIODevice &aStream) const;
    void LoadFromUndoStreamAxis(QIODevice &aStream);
    void SaveToUndoStreamMasters(QIODevice &aStream);
    void LoadFromUndoStreamMasters(QIODevice &aStream);

    // Font-wide outline operations (FontContainer.outlines.cpp).
    // Components connect to their glyphs, recursion is broken, and every
    // glyph leaves gsLoading.
    void InitCompositeConnections();
    // The glyphs that may place aGlyph as a component in one of their layers
    // (a superset: check the layer).
    const QList<TGlyphContainer *> &CompositeUsers(const TGlyphContainerLookups *aGlyph);
    // The default master layer of every glyph fixes its left side bearing.
    void FixLSB();

    // Progress and drawing.
    void SetOnProgress(TOnExtendedProgress aHandler) { fOnProgress = std::move(aHandler); }
    void DoProgress(const QString &aActivity, int aPercentage);
    // The defaults for the pixel density with the modes, the fill flag and
    // the current palette; open contours get a stroke of 1/128 (editor) or
    // 1/256 of the em scaled to the density.
    void InitOutlineDrawOptions(TOutlineDrawOptions &aOptions, int aCurrentPPI, TGlyphDrawMode aGlyphDrawMode,
                                TGlyphOutlineMode aGlyphOutlineMode, bool aFilledOutline, bool aInEditor) const;

    // Change marks, reported at the next dispatch.
    void AddListener(TFontContainerEventListenerPtr aListener) { fEvents->AddListener(std::move(aListener)); }
    void RemoveListener(const IFontContainerEventListener *aListener) { fEvents->RemoveListener(aListener); }
    void FontOptionsChanged() { fHaveOptionsChanged = true; }
    void FontSettingsChanged() { fHaveSettingsChanged = true; }
    void EncodingChanged() { fHaveEncodingChanged = true; }
    void AnchorsChanged() { fHaveOpenTypeFeaturesChanged = true; }
    void OpenTypeFeaturesChanged();
    void AxesChanged();
    void MastersChanged();
    void MastersLocationChanged();
    void ForceSyncSelection() { fHaveGlyphSelectionChanged = true; }
    void ClearValidationIssues();
    void GlyphIndexesChanged();
    void ItalicAngleChanged();

    // Naming.
    void BeginFastGlyphNameSearch();
    void EndFastGlyphNameSearch();
    QString ForceUniqueGlyphName(const TGlyphContainer *aGlyph, const QString &aName) const;
    QString GenerateGlyphNameBasic(int aGlyphIndex);
    QString GenerateGlyphNameBasicCo(int aGlyphIndex);
    void ForceBasicUniqueGlyphNames();
    void ForceValidPostScriptNames(bool aAsCFF);
    // Valid PostScript names, unique by ".1", ".2" ... with mapped glyphs
    // served first; stored without state changes.
    void ForceValidNames();
    // Unique names stored directly, mapped glyphs served first.
    void ForceUniqueMappedGlyphNames();
    TGlyphNameExtendedInfo GetGlyphNameInfo(const QString &aName) const;
    void AutoNameGlyphs();
    void ClearGlyphNames();

    // Font names (FontContainer.fontnames.cpp). Name IDs reach the font's
    // lists and those of the default instance (FontNaming.h).
    TSingleNameList *GetSingleNameListByNameID(qint32 aNameID);
    // The list of that name ID copied into aList; nothing for an unmapped ID.
    void AssignNameValuesByID(TSingleNameList &aList, qint32 aNameID);
    // Sets or adds the value of that language; nothing for an unmapped ID.
    void ForceNamingRecord(qint32 aLanguageID, qint32 aNameID, const QString &aText);
    // The name's value with every name variable replaced (nil instance: only
    // the font-wide variables).
    QString GetSingleNameOutput(TVarInstance *aInstance, const TSingleName &aName, qint32 aNameID);
    // Every value of name IDs 0 to 25 replaced by its expanded form.
    void ReplaceNameVariables();
    // The family, full and PostScript names' default values become aName.
    void SetFontTestName(const QString &aName);
    // The base of an export file name: the PostScript form of the family and
    // the default instance's style.
    QString CalcFileName() const;
    // After a font or an older project was read: the family and style from
    // the style-map names when missing, the style-map names emptied when they
    // only repeat them, the default master named after the style.
    void FixFontNames();
    // The family, style, full, PostScript, unique-ID and version names for
    // export, on the default instance.
    void AutoCalcNaming(bool aAsVariable, bool aFamilyNames, bool aExtendedNames);
    // The name ID 5 text: revision, modification date, program and build.
    QString VersionNameText() const;
    // The names of older projects (a TFontNaming record) into the named
    // instance at the default master, made when missing, then repaired.
    void LoadFontNamesFromStream(QIODevice &aStream);

    // Glyph order.
    QString GetGlyphSortKey(TGlyphContainer *aGlyph);
    void ClearSortNames();
    // Glyph key, name and current index of each glyph into its sort name.
    void BuildSortNames(const TGlyphContainerList &aGlyphs);
    // Colour-layer glyphs without a code point of a colour glyph whose base
    // is itself a colour glyph sort right after the glyphs of the base's key.
    void AdjustColorLayerSortNames();
    void SortGlyphs(TGlyphSortBy aSortBy);

    // TFontContainerLookups
    qint32 GlyphIndexByCodepoint(qint64 aCodePoint) const override;
    bool SupportsCharacterRange(qint64 aFirst, qint64 aLast) const override;

    // TFontGlyphLookups
    int GlyphCount() const override { return Count(); }
    TGlyphContainerLookups *GlyphAt(int aIndex) const override;
    TGlyphContainerLookups *GlyphNamed(const QString &aName) const override;
    // The slant angle at that location (nil: the default master).
    double ItalicAngle(const TBaseLayer *aBaseLayer) const override;

    // TLayoutFont
    QString GlyphName(int aGlyph) const override;
    int GlyphIndexByName(const QString &aName) const override;
    QList<quint32> GlyphCodePoints(int aGlyph) const override;
    bool GlyphSideBearings(int aGlyph, int &aLSB, int &aRSB) const override;
    bool GlyphDeletePending(int aGlyph) const override;
    bool SetGlyphFlag(int aGlyph, TLayoutGlyphFlag aFlag) override;
    void ResetGlyphFlags(bool aRecalcOTType) override;
    TVariationAxes *Axes() const override { return fVariationAxes.get(); }
    void SetGlyphOTTypeCalc(int aGlyph, TGlyphOpenTypeType aType, int aLigatureComponents) override;
    void SetGlyphOTType(int aGlyph, TGlyphOpenTypeType aType) override;
    // From DeferLayoutPropertyChanges to ApplyLayoutPropertyChanges, the
    // glyph types and ligature component counts set through the layout
    // interface are stored at once, but what a change marks on the glyph
    // (its states, its layers' compatibility) waits: a layout reading on
    // another thread then writes nothing that the glyphs' outline work
    // touches. Only the reading may set them meanwhile.
    void DeferLayoutPropertyChanges();
    void ApplyLayoutPropertyChanges();
    TFontMasters *Masters() const override { return fFontMasters.get(); }
    TGlyphOpenTypeType OTTypeUsed(int aGlyph) const override;
    int LigaCompCountUsed(int aGlyph) const override;
    int LigaCompCount(int aGlyph) const override;
    void SetLigaCompCount(int aGlyph, int aCount) override;
    TGlyphOpenTypeType OTTypeCalc(int aGlyph) const override;
    bool GlyphAccessible(int aGlyph) const override;
    bool GlyphInUse(int aGlyph) const override;
    quint32 GlyphScript(int aGlyph) const override;
    void MoveGlyphCodePoints(int aFrom, int aTo) override;
    void AnchorsChanged(int) override { AnchorsChanged(); }
    TItemVariationStore *ItemVariationStore() const override { return fItemVariationStore.get(); }

    // TLayeredFont
    TFontMasters &FontMasters() const override { return *fFontMasters; }
    TVariationAxes &VariationAxes() const override { return *fVariationAxes; }
    TTagSettings &Tags() const override { return *fTags; }
    TLayeredGlyph *LayeredGlyphNamed(const QString &aName) const override;
    int UnitsPerEm() const override { return fGlobalMetrics.UnitsPerEm(); }
    void MoveCompositeMembers(const TGlyphContainerLookups *aGlyph, double aDx) override;

    // Glyph layers refer to these, so they outlive the glyphs.
    std::unique_ptr<TVariationAxes> fVariationAxes;
    std::unique_ptr<TFontMasters> fFontMasters;
    std::unique_ptr<TVarInstances> fVarInstances;
    std::unique_ptr<TStyleAttributes> fStyleAttributes;
    std::unique_ptr<TTagSettings> fTags;

private:
    // The STAT values of one analysed axis, one per group in value order.
    void addGroupValues(TVariationAxis &aAxis, const TVarAxisValueGroups &aGroups);
    // ConvertToSymbolEx and ConvertToUnicodeEx.
    void convertEncoding(bool aSymbol);
    void generateInstancesForAxis(TVarInstances &aVarInstances, const QList<TVariationAxis *> &aAxes, int aAxis,
                                  TVarCoordinates aCoordinates, const QString &aName, int aWeightClass,
                                  int aWidthClass, const TPanose &aPanose);
    // The layout model's glyph indexes follow the glyphs from the order
    // aOrderBefore to the current one.
    void layoutFollowsGlyphOrder(const std::vector<TGlyphContainer *> &aOrderBefore);
    // After a load: the default master shown and selected, and the named
    // instance there (else the first) selected.
    void showDefaultMaster();
    void assignLayerInstance(const TBaseLayer *aSourceLayer);
    // Update end and dispatch (FontContainer.dispatch.cpp). Every glyph
    // with a state, or with a layer that has one, is in fStatedGlyphs, so
    // the end of an update visits what changed, not the whole font.
    friend class TGlyphContainer;
    void noteStatedGlyph(TGlyphContainer &aGlyph);
    void forgetStatedGlyph(TGlyphContainer &aGlyph);
    // The listed glyphs of this font, by glyph index (the indexes current).
    std::vector<TGlyphContainer *> statedMembers() const;
    bool isMember(const TGlyphContainer &aGlyph) const;
    void extractDeletedGlyphs(TGlyphListEx &aDeleted);
    void removeDeletedGlyphsFromColor();
    // The glyphs that place a changed glyph in their main outline, directly
    // or through others, with the changed glyphs themselves, by glyph index.
    std::vector<TGlyphContainer *> changedWithDependants(const std::vector<TGlyphContainer *> &aStated,
                                                         const std::vector<TLayerStates> &aCombined);
    // The usage flags of an update in which only outlines changed.
    void updateUsageFlagsForOutlines(const std::vector<TGlyphContainer *> &aStated);
    void updateUsageFlagsTracked(bool aRecalcOTType);
    bool memberListsAsFlagged(const std::vector<TGlyphContainer *> &aStated) const;
    void checkStatedGlyphsListed();
    // Glyphs loaded or copied on several threads rename themselves at once;
    // the load or copy counts one change for all of them when it ends.
    void glyphNameChanged()
    {
        if (!fGlyphsChangingAtOnce)
            ++fGlyphNamesRevision;
    }
    void changeGlyphsAtOnce(int aCount, int aBatch, const std::function<void(int aFirst, int aEnd)> &aChange);
    // Copies each glyph of aSource onto the glyph of the same index.
    void assignGlyphsAtOnce(TFontContainer &aSource);
    // Reads the records and connects each glyph's components; gives the
    // glyphs that have any, in glyph order.
    std::vector<TGlyphContainer *> loadGlyphRecordsAtOnce(const QByteArray &aBlock, qint64 aFirst, int aCount,
                                                          const std::function<qint64(int aGlyph)> &aRecordEnd,
                                                          int aVersion);
    // The two halves of InitCompositeConnections: one glyph's components
    // connected in every layer (true when any layer has components), which
    // touches that glyph alone, and what follows once every glyph is
    // connected.
    static bool connectComponents(TGlyphContainer &aGlyph);
    void finishCompositeConnections(const std::vector<TGlyphContainer *> &aComposites);
    void dispatchChanges(const TGlyphContainerList &aDeleted);
    bool autoAttachMayMove(bool aLayoutChanged, const std::vector<TGlyphContainer *> &aStated,
                           const std::vector<TGlyphContainer *> &aDependants) const;
    void resetGlyphStates();
    // The glyph or one of its layers changed state in the update.
    static bool touched(TGlyphContainer &aGlyph);
    QString codePointKey(qint64 aCodepoint, TGlyphContainer *aGlyph, bool aLigature, const QString &aSuffix);

    bool fIsUpdating = false;
    quint32 fFontId;
    mutable bool fDirtyGlyphIndexes = false;
    bool fHaveOptionsChanged = false;
    bool fHaveSettingsChanged = false;
    bool fHaveGlyphIndexesChanged = false;
    bool fHaveEncodingChanged = false;
    bool fHaveOpenTypeFeaturesChanged = false;
    bool fHaveMastersChanged = false;
    bool fHaveAxesChanged = false;
    bool fHaveGlyphSelectionChanged = false;
    bool fHaveValidationChanged = false;
    unsigned fUpdateCount = 0;
    unsigned fFastGlyphNameSearchCount = 0;
    std::unique_ptr<TGlyphListEx> fDeletedGlyphList;
    std::unique_ptr<TCharacterList> fDeletedCharacters;
    TPalettesList fPalettes;
    // Corrected lazily by their getters once palettes or entries are gone.
    mutable int fColorPaletteIndex = 0;
    mutable qint32 fColorPaletteEntryIndex = 0;
    std::unique_ptr<TCharacterList> fCharacters;
    std::unique_ptr<TUniVarSequences> fUniVarSequences;
    TGaspRanges fGaspRanges;
    TUnknownTables fUnknownTables;
    THintingTables fHintingTables;
    std::unique_ptr<TBaseLayerInstance> fLayerInstance;
    std::unique_ptr<TItemVariationStore> fItemVariationStore;
    std::unique_ptr<TFontContainerEventManager> fEvents;
    // Made by the outermost BeginFastGlyphNameSearch and kept after it: the
    // next one makes it again only when names or the glyph list changed.
    QHash<TTextKey, TGlyphContainer *> fGlyphNameSearcher2;
    quint64 fGlyphNamesRevision = 0;
    bool fGlyphsChangingAtOnce = false;
    std::optional<std::pair<quint64, quint64>> fGlyphNameSearcherMadeAt;
    bool fSyncCoordinates = false;
    bool fIncludesVertical = false;
    TOnExtendedProgress fOnProgress;
    std::unique_ptr<TVFVariableFonts> fVariableFonts;
    bool fAutoUpdateLinkedMetrics = true;
    std::unique_ptr<TOpenTypeFeatureSet> fFeatureSet;
    TCompositeUsers fCompositeUsers;
    std::vector<TGlyphContainer *> fStatedGlyphs;
    // The usage flags, calculated types and ligature counts came out of the
    // last dispatch's full renewal as they went in, and nothing else has
    // written them since: renewing them again gives the same.
    bool fUsageFlagsSettled = false;
    // Each glyph's main-outline components when the member flags were last
    // marked (glyphs without components left out).
    QHash<const TGlyphContainer *, QList<TGlyphContainer *>> fFlaggedMembers;
    // Set while layout property changes are deferred: the glyphs changed meanwhile.
    std::optional<std::vector<TGlyphContainer *>> fDeferredLayoutChanges;
    // Stores a glyph's type or ligature count; a change is marked on the
    // glyph at once, or listed while deferred.
    template <typename T>
    void setLayoutProperty(TGlyphContainer &aGlyph, T TGlyphContainer::*aField, T aValue);
};

} // namespace vt
