// TGlyphRun: the shaping engine's text run, through which every preview shows
// shaped text. A caller fills it with text or glyphs, calls Prepare, lets the
// feature set apply its features segment by segment (FeatureApplication.h)
// and reads the glyphs back. The run is a list of script segments, each a
// list of glyph positionings of one script, direction and layer.
//
// Sources: GlyphRun.cpp (run and segmentation), GlyphRun.text.cpp (preview
// text input), ScriptSegment.cpp (segment, lookup walk, positional forms),
// ScriptSegment.preprocessing.cpp (mirroring, AM, marks, normalization),
// GlyphPositioning.cpp, GlyphRun.layout.cpp (layout, hit testing, tabular
// figures), ScriptSegment.lines.cpp (lines and columns).
#pragma once

#include "framework/utils.exceptions.h"
#include "layout/LookupApplication.h"
#include "layout/LookupRunMemo.h"
#include "layout/LookupStartCache.h"
#include "layout/shaping/GapList.h"
#include "layout/shaping/RecycledRunMemory.h"
#include "layout/shaping/ShapingTrace.h"
#include "model/vocabulary/FontDataTypes.enums.h"
#include "model/vocabulary/FontDataTypes.exceptions.h"
#include "model/vocabulary/FontDataTypes.lists.h"
#include "model/vocabulary/FontDataTypes.matrix.h"
#include "model/vocabulary/OpenTypeTags.h"
#include "model/vocabulary/UnicodeNames.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointF>
#include <QString>

#include <algorithm>
#include <memory>
#include <array>
#include <limits>
#include <memory_resource>
#include <random>
#include <vector>

namespace vt {

class TBaseLayer;
class TBaseLayerInstance;
class TFontContainer;
class TGlyphContainer;
class TGlyphLayerNew;
class TGlyphPositioning;
class TGlyphRun;
class TOTGPOSAnchor;
class TLayerInstance;
class TScriptSegment;
class TSmartChar;
struct TRunLayoutMetrics;
struct TSegmentLayoutContext;
class TSmartText;
class TUnicodeMapping;

// Positionings live in their run's arena: a preview makes one per
// character on every redraw, and single allocations dominated shaping.
// The deleter only destroys; the run frees the memory at once at its end.
struct TGlyphPositioningDeleter {
    void operator()(TGlyphPositioning *aGlyph) const;
};
using TGlyphPositioningPtr = std::unique_ptr<TGlyphPositioning, TGlyphPositioningDeleter>;

// The feature tag that switches on the script preprocessing outside the
// staged shaper mode: four bytes of value 1, naming no OpenType feature.
constexpr quint32 kNormalizePseudoTag = 0x01010101;

// What a run knows of a character: its glyph and Unicode data. Without a
// code point (0 or less), the defaults.
struct TRunCodepointInfo {
    qint32 Codepoint = -1;
    TGlyphContainer *Glyph = nullptr;
    const TUnicodeMapping *Mapping = nullptr;
    quint32 Script = 0;
    bool RightToLeftScript = false;
    bool NeutralScript = true;
    TOpenTypeJoiningTypes JoiningType = OTJTNonJoining;
    // Of the mapping, kept here so that each glyph need not look there.
    TBidiClass BidiClass = bcUnknown;
    TGeneralCategory Category = gcUnassigned;
};

class TGlyphPositioning : public TObjectEx {
public:
    TGlyphPositioning(TScriptSegment *aScriptSegment, qint32 aOriginalCodepoint, TSmartChar *aSmartChar,
                      const TBaseLayer *aLayer, TGlyphContainer *aGlyph);
    // As above with the code point's data already at hand.
    TGlyphPositioning(TScriptSegment *aScriptSegment, qint32 aOriginalCodepoint, const TRunCodepointInfo &aInfo,
                      TSmartChar *aSmartChar, const TBaseLayer *aLayer, TGlyphContainer *aGlyph);
    // A glyph standing in for aOrgGlyphPositioning: its smart character,
    // category, joining type and bidi class, and the glyph's preferred code
    // point; without one, no code point (-1).
    TGlyphPositioning(TScriptSegment *aScriptSegment, const TGlyphPositioning *aOrgGlyphPositioning,
                      const TBaseLayer *aLayer, TGlyphContainer *aGlyph);
    ~TGlyphPositioning() override;
    // After the constructor from aOrg: the new positioning stands in for
    // it, its actions, smart character and ligature numbers carried over.
    void TakeOver(const TGlyphPositioning &aOrg);

    TScriptSegment *ScriptSegment() const { return fScriptSegment; }
    TGlyphContainer *Glyph() const { return fGlyph; }
    TSmartChar *SmartChar() const { return fSmartChar; }
    qint32 OriginalCodepoint() const { return fOriginalCodepoint; }
    TGeneralCategory OriginalGeneralCategory() const { return fOriginalGeneralCategory; }
    TBidiClass BidiClass() const { return fBidiClass; }
    TOpenTypeJoiningTypes JoiningType() const { return fJoiningType; }
    const TUnicodeMapping *UnicodeMapping() const { return fUnicodeMapping; }
    TGlyphOpenTypeType OrgOTTypeUsed() const { return fOrgOTTypeUsed; }
    // The type in use of the current glyph.
    TGlyphOpenTypeType OTTypeUsed() const;
    const TOTLFDebugActionList &Actions() const { return fActions; }
    TOTLFDebugActionList &Actions() { return fActions; }

    bool IsNewLine() const { return fOriginalCodepoint == 10; }
    bool IsSpaceChar() const { return fOriginalGeneralCategory == gcSpaceSeparator; }
    bool ActsAsMark() const { return OTTypeUsed() == gotMark; }
    bool ActsAsMark2() const;
    int LeftSideBearing() const { return ActsAsMark() ? 0 : fLeftSideBearing; }
    int AdvanceWidth() const { return IsNewLine() || fOrgOTTypeUsed == gotMark ? 0 : fAdvanceWidth; }
    int TotalBaseWidth() const { return ActsAsMark() ? 0 : AdvanceWidth() + fXAdvance; }
    QString GlyphName() const;
    QString GlyphType() const;
    // Exchanges the glyph and its layer; code point, metrics and type taken
    // at creation stay.
    void ReplaceGlyph(TGlyphContainer *aGlyph);
    QString ToText() const;
    QString ExtendedGlyphInfo() const;
    QString PositioningToText() const;
    TOTLFDebugActionBase *LastAction() const { return fActions.isEmpty() ? nullptr : fActions.last(); }

    bool fIsCurrent = false;
    // Member of the input sequence of the context rule being applied: set
    // by the rule's match, and for every positioning made since.
    bool InSequence() const;
    bool IncludeGSUB = true;
    qint16 fXAdvance = 0;
    qint16 fYAdvance = 0;
    qint16 fXPlacementVal = 0;
    qint16 fXPlacementMrk = 0;
    qint16 fYPlacement = 0;
    TGlyphPositioning *fPlacementGlyphMarkPos = nullptr;
    TGlyphPositioning *fConnectGlyphCursNext = nullptr;
    TGlyphPositioning *fConnectGlyphCursPrev = nullptr;
    TGlyphPositioning *fPlacementGlyphAdjkPos = nullptr;
    bool fCursiveAdjust = false;
    bool NeedsCursAlignment = false;
    qint32 fComponentIndex = 0;
    qint32 fLigatureIndex = 0;

    // The laid-out box in pixels, y downwards (GlyphRun.layout.cpp).
    double fLeft = 0;
    double fRight = 0;
    double fBase = 0;
    double fTop = 0;
    double fBottom = 0;
    int fLineHeight = 0;
    double fScale = 1;
    TGlyphDrawMode fDrawMode = gdmMonochrome;
    // The layer drawn for the glyph: its instance at the segment's location,
    // else the default master.
    TGlyphLayerNew *DrawLayer() const;
    // The point is in font units; the box is compared at the glyph's scale.
    bool InCell(const TCoordinatePoint &aPos) const;
    // The point times the scale lies in the outline box placed at the glyph.
    bool InBoundingBox(const TCoordinatePoint &aPos);
    // Within the outline box; with aPrecise also on what the glyph draws in
    // its draw mode: its outline, a colour layer, or (SVG and bitmap
    // pictures) anywhere in the box.
    bool GlyphAtPos(const TCoordinatePoint &aPos, bool aPrecise);
    bool HasOutlines() const;
    // Forgets the placement values; links and ligature numbers stay.
    void ResetPosition();
    void Scroll(double aX, double aY);
    TCoordinatePoint GetGlyphDrawPos() const { return {fLeft, fBase}; }
    // The box rounded to whole pixels.
    TDoubleRect SelectedRect() const;
    // The rounded outline box and aRect overlap.
    bool GlyphInRect(const TDoubleRect &aRect);
    // Adds a value record's adjustments.
    void SetLayoutPosValue(const TOTGPOSValue &aValue);
    // Attaches the glyph to aBase as a mark or, with aCursive, as the next
    // glyph of a cursive chain; an earlier value placement is discarded.
    void SetLayoutPosMark(TGlyphPositioning *aBase, const TPoint &aDiffXY, bool aCursiveAdjust, bool aCursive);
    // Marks the first glyph of this glyph's cursive chain.
    void SequenceNeedsCursAlignment();

private:
    friend class TScriptSegment;
    friend class TGlyphRun;
    void TakeCodepointData(qint32 aCodepoint);
    void TakeCodepointData(const TRunCodepointInfo &aInfo);
    void TakeLayer(const TBaseLayer *aLayer);

    TScriptSegment *fScriptSegment;
    TGlyphContainer *fGlyph;
    TSmartChar *fSmartChar = nullptr;
    qint32 fOriginalCodepoint = -1;
    std::unique_ptr<TLayerInstance> fInstanceObject;
    const TUnicodeMapping *fUnicodeMapping = nullptr;
    TBidiClass fBidiClass = bcUnknown;
    TOpenTypeJoiningTypes fJoiningType = OTJTNonJoining;
    TGlyphOpenTypeType fOrgOTTypeUsed = gotUnassigned;
    TGeneralCategory fOriginalGeneralCategory = gcUnassigned;
    qint32 fLeftSideBearing = 0;
    qint32 fAdvanceWidth = 0;
    TOTLFDebugActionList fActions;
    // The segment's sequence stamp when the glyph joined the sequence.
    quint32 fSequenceStamp = 0;
    // The outline box in pixels, computed when first needed after a layout.
    TDoubleRect fOutlineBoundingBox{};
    bool fBoundingBoxRetrieved = false;
    const TDoubleRect &OutlineBoundingBox();
};

// A selection of glyphs (not owned), as the designer's preview keeps it.
class TGlyphPositioningList : public QList<TGlyphPositioning *> {
public:
    // Toggles membership: glyphs of the other list already here leave,
    // the others are appended.
    void Merge(const TGlyphPositioningList &aOtherList);
};

class TScriptSegment : public TObjectEx, public TLookupApplication {
    friend class TGlyphPositioning;

public:
    TScriptSegment(TGlyphRun *aRun, const TBaseLayer *aLayer, TBidiClass aBidiClass, quint32 aScript);
    ~TScriptSegment() override;

    TGlyphRun *Root() const { return fRoot; }
    int Count() const { return int(fGlyphs.size()); }
    bool ValidIndex(int aIndex) const { return aIndex >= 0 && aIndex < Count(); }
    TGlyphPositioning *Items(int aIndex) const
    {
        if (!ValidIndex(aIndex))
            RaiseArgumentOutOfRange();
        if (fTailStart >= 0 && aIndex >= fTailStart)
            SettleLigatureNumbers(aIndex);
        return fGlyphs[size_t(aIndex)].get();
    }
    TGlyphPositioning *operator[](int aIndex) const { return Items(aIndex); }
    // Writes the ligature numbers a ligature left pending for the glyphs
    // after it, up to aThrough (all by default). Reading a glyph through
    // Items does it up to that glyph.
    void SettleLigatureNumbers(int aThrough = std::numeric_limits<int>::max()) const;
    int IndexOf(const TGlyphPositioning *aGlyph) const;

    quint32 Script() const { return fScript; }
    bool RightToLeftScript() const { return fRightToLeftScript; }
    bool NeutralScript() const { return fNeutralScript; }
    TBidiClass BidiClass() const { return fBidiClass; }
    bool LTR() const { return fBidiClass != bcRightToLeft && fBidiClass != bcArabicLetter; }
    // The layer the glyphs are taken at; none for the default master.
    const TBaseLayer *Layer() const { return fLayer; }
    TOTLFDebugData &DebugData() const { return *fDebugData; }
    bool OutOfTime() const;

    // Settings carried by a feature-settings directive.
    bool fFeatureTagsOnly = false;
    bool fClearCurrentFeatureTags = false;
    TOpenTypeFeatureTagRecList fFeatureTagsInclude;
    TOpenTypeFeatureTagRecList fFeatureTagsExclude;
    int fDepth = 0;
    int fOperateRangeLength = 0;
    bool OperateRangeActive() const { return fOperateRangeLength > 0; }

    void UpdateScriptAndDirection(quint32 aScript, TBidiClass aBidiClass);
    void FixBidi();
    bool EndsWithNewLine() const { return !fGlyphs.empty() && fGlyphs.back()->IsNewLine(); }
    TGlyphPositioning *AddGlyphPositioning(TGlyphPositioningPtr aGlyphPositioning);
    void ReserveGlyphs(qsizetype aCount) { fGlyphs.reserve(fGlyphs.size() + std::size_t(std::max<qsizetype>(aCount, 0))); }
    TGlyphPositioning *InsertSubGlyph(int aIndex, TGlyphContainer *aGlyph, const TGlyphPositioning *aOrg);
    TGlyphPositioningPtr Take(int aIndex);
    // Puts a positioning taken from another segment into this one.
    void InsertTaken(int aIndex, TGlyphPositioningPtr aGlyph);
    void Delete(int aIndex) { Take(aIndex); }
    void OverrideFeatureSettings(TOpenTypeFeatureTagRecList &aFeatureTags) const;
    TGlyphPositioning *GetCurrent() const;
    QString ToText() const;

    // The walk of one lookup over the segment. A walk starts afresh: what
    // the subtables learned in the last one is forgotten, as the model may
    // have been edited in between.
    void SetRunMode(bool aIsReverse) { fRunModeIsReverse = aIsReverse; }
    void ResetRunIndex()
    {
        fRunIndex = fRunModeIsReverse ? Count() - 1 : 0;
        fRunMemo.Clear();
        NextWalkStamp();
        fLookupStarts = nullptr;
    }
    bool Running() const { return fRunModeIsReverse ? fRunIndex >= 0 : fRunIndex < Count(); }
    void NextRunIndex()
    {
        fRunIndex += fRunModeIsReverse ? -1 : 1;
        ++fSteps;
    }
    int RunIndex() const override { return fRunIndex; }
    bool AtBreakPoint() const override;
    TLookupRunMemo *RunMemo() override { return &fRunMemo; }
    bool RecordsTrace() const override;
    // Whether a subtable of the walking lookup may take the glyph wherever it
    // stands; asked of the subtables once per glyph and walk, so that the
    // walk passes most glyphs by at the cost of an array look-up.
    bool LookupMayStartWith(TAbstractFeatureSetLookup &aLookup, int aGlyph)
    {
        if (fLookupStarts) {
            const quint8 known = fLookupStarts->Answer(aGlyph);
            if (known != 0)
                return known == 2;
        } else if (fStartAnswers && aGlyph >= 0 && std::size_t(aGlyph) < fStartAnswers->size()) {
            const quint32 answer = (*fStartAnswers)[std::size_t(aGlyph)];
            if ((answer >> 1) == fWalkStamp)
                return (answer & 1) != 0;
        }
        return AskLookupMayStartWith(aLookup, aGlyph);
    }
    // Moves the run index on to the next glyph that a subtable of the
    // walking lookup may take; false when none is left.
    bool SkipToLookupStart(TAbstractFeatureSetLookup &aLookup);
    // Whether a subtable of the walking lookup may take some glyph of the
    // segment, asked once per distinct glyph: a lookup with nothing to do
    // here costs no walk.
    bool AnyLookupStart(TAbstractFeatureSetLookup &aLookup);
    // After ResetRunIndex: the walk keeps its answers in the lookup's own
    // cache, from one run to the next, when every subtable keeps its
    // answers across walks; else in the segment, for this walk only.
    void BeginLookupStarts(TAbstractFeatureSetLookup &aLookup);
    // What the subtables see of the segment (ScriptSegment.application.cpp).
    int ApplicationGlyphCount() const override { return Count(); }
    int ApplicationGlyphAt(int aIndex) const override;
    const TBaseLayer *ApplicationLayer() const override { return fLayer; }
    bool IgnoreGlyph(int aIndex, quint16 aFlags, const TGlyphClass *aFilterClass) const override;
    void StoreSingle(int aIndex, const TGPOSSingle &aItem, const TOTGPOSValue &aValue, int aGlyph) override;
    bool SubstitutionAllowed(int aIndex) const override { return Items(aIndex)->IncludeGSUB; }
    void StoreSubstitutionSingle(int aIndex, const TGSUBSimpleItem &aItem, int aSubstitute, int aReplaced) override;
    // A deletion lets the glyph that moves into its place be tried next.
    void StoreSubstitutionMultiple(int aIndex, const TGSUBSimpleItem &aItem, int aIndexInput) override;
    void StoreSubstitutionLigature(int aIndex, const TGSUBSimpleItem &aItem, int aLigature, bool aAllMarks,
                                   const QList<int> &aComponents) override;
    bool ActsAsMark(int aIndex) const override { return Items(aIndex)->ActsAsMark(); }
    int LigatureIndexAt(int aIndex) const override { return Items(aIndex)->fLigatureIndex; }
    int ComponentIndexAt(int aIndex) const override { return Items(aIndex)->fComponentIndex; }
    int RandomIndex(int aCount) override;
    void StoreWarning(const QString &aText) override { fDebugData->StoreWarning(aText); }
    // The glyph the glyph at the index attaches to, by lookup kind: 3 mark
    // to base, 4 mark to mark, 6 mark to ligature, 7 cursive.
    int GetPrecedingBaseGlyph(int aIndex, quint16 aFlags, int aLookupKind,
                              const TGlyphClass *aFilterClass) const override;
    // Inside an active operate range a nested lookup may use no more glyphs
    // than the range holds (exactly as many for the Exact form).
    bool ValidInputCount(int aCount) const override;
    bool ValidInputCountExact(int aCount) const override;
    // The input-sequence flags of context rules.
    void ResetSequence() override;
    void InSequence(int aIndex) override;
    // The index of the aSequence-th (from 0) glyph in the sequence.
    int SequenceIndex(int aSequence) const override;
    // The rest of what context rules need (ScriptSegment.application.cpp).
    QString ApplicationGlyphName(int aIndex) const override { return Items(aIndex)->GlyphName(); }
    int ContextDepth() const override { return fDepth; }
    void SetContextDepth(int aDepth) override { fDepth = aDepth; }
    int OperateRangeLength() const override { return fOperateRangeLength; }
    void SetOperateRangeLength(int aLength) override { fOperateRangeLength = aLength; }
    bool ApplyNestedLookup(TAbstractFeatureSetLookup &aLookup, int aIndex, int aSequence,
                           int aAlternateIndex) override;
    void StoreBeginContextRule(const QString &aRuleName) override { fDebugData->StoreBeginContextRule(aRuleName); }
    void StoreBeginContextRuleRev() override { fDebugData->StoreBeginContextRuleRev(); }
    void StoreEndContextRule() override { fDebugData->StoreEndContextRule(); }
    void StoreRuleMatch(const QString &aInfo) override { fDebugData->StoreRuleMatch(aInfo); }
    void StoreLookupDone() override { fDebugData->StoreLookupDone(); }
    void StoreError(const QString &aText) override { fDebugData->StoreError(aText); }
    // Ligature bookkeeping.
    void IncLigatureIndex() { ++fLigatureIndex; }
    void SetLigatureIndex(int aIndex) { Items(aIndex)->fLigatureIndex = fLigatureIndex; }
    // Glyphs after the component up to the next ligature take the current
    // ligature number and the component's index.
    void SetMarkComponentIndexAfter(const TGlyphPositioning *aGlyphPositioning, int aComponentIndex);
    void SetMarkComponentIndexAfter(int aStart, int aComponentIndex);
    // The same for each of the ligature components at aComponents in turn,
    // the first taking index 0.
    void SetMarkComponentIndexAfter(const QList<int> &aComponents);
    // A pair adjustment of the glyphs at aIndex (first, aValue1) and
    // aNextIndex (second, aValue2); the walk goes on after the second glyph
    // when it was consumed.
    void StorePair(int aIndex, int aNextIndex, bool aSecondConsumed, const TOTGPOSValue &aValue2,
                   const TOTGPOSValue &aValue1);
    void StorePair(int aIndex, int aNextIndex, bool aSecondConsumed, const TOTGPOSValue &aValue2,
                   const TOTGPOSValue &aValue1, int, int, const TGPOSPair &) override
    {
        StorePair(aIndex, aNextIndex, aSecondConsumed, aValue2, aValue1);
    }
    void StoreTraceInfo(const QString &aInfo) override;
    // Attaches the glyph at aNextIndex to the one at aIndex by their anchors;
    // a missing or NULL anchor attaches nothing.
    void StoreMark(int aIndex, int aNextIndex, bool aCursiveAdjust, bool aCursive, const TOTGPOSAnchor *aAnchor,
                   const TOTGPOSAnchor *aTargetAnchor, int aComponentIndex) override;
    // The value's trace text: a plain kern shows as "kern value (n)".
    QString ValueText(const TOTGPOSValue &aValue) const;
    // Moves the run index forward over consumed glyphs; a backward move is
    // refused with a warning.
    void AdvanceRunIndex(int aIndex) override;
    // The positional-form filter for 'init', 'medi', 'fina' and 'isol'.
    bool DoProcess(quint32 aFeatureTag, int aIndex) const;
    // Whether DoProcess filters anything for the feature.
    static bool PositionalForm(quint32 aFeatureTag);
    void CalcComponentIndex() {}
    // After a right-to-left cursive lookup: moves the start of each marked
    // chain so that its last adjusted glyph sits on the baseline.
    void AlignCursive();
    TGlyphPositioning *GetNonMarkGlyphNext(int aIndex) const;
    TGlyphPositioning *GetNonMarkGlyphPrev(int aIndex) const;

    // The glyphs the segment's walks have looked at and its changes have
    // moved since it was made: the cost of shaping it, counted the same on
    // every machine.
    quint64 Steps() const { return fSteps + fGlyphs.Moves(); }

    // Preparation and checks before the features. Start also sets the
    // bounds of this shaping from the segment's length.
    void Start();
    // One more nested lookup application or substitution output: raises
    // "Shaping engine out of time" when the shaping has used up its bounds,
    // so that a font whose lookups feed each other ends quickly instead of
    // growing the run until the clock runs out.
    void CountOperations(int aCount = 1);
    void ValidateGlyphType();
    void StoreGlyphNames(const QString &aTitle, bool aShowOriginal);
    void StoreInstance();

    // Script preprocessing: mirroring, AM decomposition with the mark
    // check, normalization.
    void ScriptShapeOpenType();
    void MirrorCharacters();
    void DecomposeSaraAm();
    void CheckCombiningMarks();
    void Normalize();
    void InsertDottedCircle(int aIndex);

    // Layout (GlyphRun.layout.cpp): the first glyph with a strong direction
    // decides; without one, the segment's direction.
    bool AlignsRight() const;
    void CalcPositions(TSegmentLayoutContext &aContext, bool aFirstSegment, const TDoubleRect &aCurrentPos);
    TGlyphPositioning *GlyphAtPos(const TCoordinatePoint &aPos, bool aPrecise) const;
    void AddGlyphsInRect(const TDoubleRect &aRect, TGlyphPositioningList &aList) const;
    void ResetPositions();
    void Scroll(double aX, double aY);
    void Adjust(double aDX);
    // Where the next segment continues: Left and Right bound the rest of the
    // line, Top is the line's base line, Bottom the rectangle's bottom.
    TDoubleRect fNextPos{};

private:
    // Line layout (ScriptSegment.lines.cpp).
    void PlaceGlyphs(const TSegmentLayoutContext &aContext, const TDoubleRect &aCurrentPos);
    void LayOutBoxes(const TSegmentLayoutContext &aContext, const TDoubleRect &aCurrentPos);
    void LayOutLines(TSegmentLayoutContext &aContext, bool aFirstSegment, const TDoubleRect &aCurrentPos);
    void FinishLastLine(int aFirst, bool aFirstSegment, const TSegmentLayoutContext &aContext,
                        const TDoubleRect &aLine);
    void LayOutColumns(TSegmentLayoutContext &aContext, const TDoubleRect &aCurrentPos);
    bool SoftGlyph(int aIndex) const;
    void MoveGlyphs(int aFirst, int aEnd, double aDX, double aDY);
    void AlignLine(int aFirst, int aEnd, const TDoubleRect &aLine, bool aAlignRight);

    TGlyphContainer *GlyphOf(qint32 aCodePoint) const;
    // Puts positionings for the glyphs (one at least) in place of the one
    // at aIndex, each standing in for it.
    void ReplaceBy(int aIndex, const QList<int> &aGlyphs);
    TGlyphContainer *FirstGlyph() const;
    // Puts aLigature in place of the components at aComponents, which
    // normally start at aIndex and go up.
    void ReplaceComponents(int aIndex, const QList<int> &aComponents, TGlyphPositioningPtr aLigature);
    // The trace's record of a pair adjustment.
    void StorePairTrace(int aIndex, int aNextIndex, const TOTGPOSValue &aValue2, const TOTGPOSValue &aValue1);

    TGlyphRun *fRoot;
    TGapList<TGlyphPositioningPtr> fGlyphs;
    TBidiClass fBidiClass = bcUnknown;
    quint32 fScript = 0;
    // Of fScript, asked for every glyph added to the run.
    bool fRightToLeftScript = false;
    bool fNeutralScript = false;
    const TBaseLayer *fLayer = nullptr;
    bool fRunModeIsReverse = false;
    int fRunIndex = 0;
    int fLigatureIndex = 1;
    TLookupRunMemo fRunMemo;
    // Per glyph id the walk's answer of LookupMayStartWith: the walk stamp
    // shifted left by one, the answer in bit 0. A new walk needs no
    // clearing. The table is the walking thread's, shared by its segments
    // with stamps unique among them, so that a preview shaped again and
    // again finds it sized and warm instead of growing a fresh one per run.
    std::vector<quint32> *fStartAnswers = nullptr;
    quint32 fWalkStamp = 0;
    TLookupStartCache *fLookupStarts = nullptr;
    TLookupStartCache::TKey fStartKey;
    // Moves with every change of the glyphs the segment holds; the distinct
    // glyphs are gathered again only after one.
    quint64 fGlyphsVersion = 0;
    quint64 fDistinctGlyphsVersion = ~quint64(0);
    std::vector<int> fDistinctGlyphs;
    // For a change that only takes glyphs away besides adding aGlyph: the
    // distinct glyphs, when current, take aGlyph and stay current. They
    // may then hold glyphs the segment no longer has, which costs a lookup
    // that cannot start here one walk that finds nothing, never a result.
    void KeepDistinctGlyphsWith(int aGlyph);
    void NextWalkStamp();
    bool AskLookupMayStartWith(TAbstractFeatureSetLookup &aLookup, int aGlyph);
    bool SubTablesMayStartWith(TAbstractFeatureSetLookup &aLookup, int aGlyph);
    // The bounds of one shaping, set by Start: the operations left and the
    // most glyphs the segment may grow to.
    qint64 fOperationsLeft = 0;
    qint64 fMaxGlyphs = 0;
    void SetBounds();
    // Counted by walks that are const to their callers.
    mutable quint64 fSteps = 0;
    // The input sequence of context rules without a walk over the segment:
    // a reset starts a new stamp, and a glyph belongs to the sequence when
    // it carries the current one. No glyph before fSequenceStart does, so
    // that finding a sequence member walks only the rule's input and what
    // its nested lookups inserted.
    quint32 fSequenceStamp = 0;
    int fSequenceStart = 0;
    void Changed(int aIndex)
    {
        ++fGlyphsVersion;
        fSequenceStart = std::min(fSequenceStart, aIndex);
    }
    // A ligature numbers the glyphs after its last component up to the next
    // ligature, often the rest of the segment. Written at once for each
    // ligature, the numbers of a long text cost time quadratic in its
    // length; so the segment keeps them pending from fTailStart (-1: none)
    // and writes them as the walk reaches the glyphs.
    mutable int fTailStart = -1;
    int fTailLigature = 0;
    int fTailComponent = 0;
    // Before aCount glyphs are inserted at aIndex, or (negative) removed
    // from it on: settles what the change moves and keeps the pending
    // start on the same glyph.
    void MoveTail(int aIndex, int aCount)
    {
        if (fTailStart < 0)
            return;
        SettleLigatureNumbers(aCount > 0 ? aIndex - 1 : aIndex - aCount - 1);
        if (fTailStart >= 0)
            fTailStart += aCount;
    }
    TOTLFDebugData *fDebugData = nullptr;
    // The recorder when the run keeps no trace tree.
    std::unique_ptr<TOTLFDebugData> fOwnDebugData;
};

inline bool TGlyphPositioning::InSequence() const
{
    return fSequenceStamp == fScriptSegment->fSequenceStamp;
}

// The vertical metrics a layout needs, in font units: the clipping ascent
// and descent and the line height.
struct TRunLayoutMetrics {
    double ClippingAscent = 0;
    double ClippingDescent = 0;
    double LineHeight = 0;
};

enum TWritingMode { wmHorizontalTB, wmVerticalRL, wmVerticalLR };

// What every segment of one layout shares; NewLine carries from segment to
// segment whether the next solid glyph starts a line.
struct TSegmentLayoutContext {
    TDoubleRect Rect;
    TCoordinatePoint Origin;
    TGlyphDrawMode DrawMode = gdmMonochrome;
    TRunLayoutMetrics Metrics;
    bool AlignRight = false;
    TWritingMode WritingMode = wmHorizontalTB;
    bool AutoWrap = false;
    bool SingleLine = false;
    double Scale = 1;
    bool NewLine = true;
};

class TGlyphRun : public TObjectEx {
public:
    explicit TGlyphRun(TFontContainer *aFontContainer, bool aTraceEnabled = true);
    ~TGlyphRun() override;

    TFontContainer *FontContainer() const { return fFontContainer; }
    int Count() const { return int(fSegments.size()); }
    TScriptSegment *Items(int aIndex) const;
    TScriptSegment *operator[](int aIndex) const { return Items(aIndex); }
    const TIntegerList &MissingChars() const { return fMissingChars; }
    TOTLFDebugRoot &DebugRoot() const { return *fDebugRoot; }
    // Without a trace no tree is built and no break point stops shaping;
    // the feature being applied is still recorded.
    bool TraceEnabled() const { return fTraceEnabled; }
    int BreakPointIndex() const { return fBreakPointIndex; }
    void SetBreakPoint(int aBreakPointIndex) { fBreakPointIndex = aBreakPointIndex; }
    bool EnableBreakPoint() const { return fEnableBreakPoint; }
    int NextInternalIndex() { return ++fLastInternalIndex; }
    int LastInternalIndex() const { return fLastInternalIndex; }
    bool AtBreakPoint() const;
    bool OutOfTime() const;
    std::minstd_rand &Random() { return fRandom; }
    template <class... TArgs> TGlyphPositioningPtr NewPositioning(TArgs &&...aArgs)
    {
        void *memory = fArena.allocate(sizeof(TGlyphPositioning), alignof(TGlyphPositioning));
        return TGlyphPositioningPtr(new (memory) TGlyphPositioning(std::forward<TArgs>(aArgs)...));
    }

    quint32 fDefaultScript = 0;
    bool fAllInstances = false;

    void ClearAndInit(bool aEnableBreakPoint);
    TGlyphPositioning *AddGlyph(TGlyphContainer *aGlyph, TSmartChar *aSmartChar, const TBaseLayer *aLayer,
                                bool aIncludeGSUB, qint32 aCodepoint);
    TGlyphPositioning *AddGlyph(TGlyphContainer *aGlyph, const TBaseLayer *aLayer);
    void Prepare(int aTimeout);
    TGlyphPositioning *GetCurrent() const;
    QString ToText() const;
    void StoreExtendedGlyphInfo();

    // Text input.
    void AddText(const QString &aText, TGlyphContainer *aActiveGlyph, const TBaseLayer *aLayer);
    void AddString(const QString &aText, const TBaseLayer *aLayer);
    TGlyphPositioning *AddChar(qint32 aUCS4Char, TSmartChar *aSmartChar, const TBaseLayer *aLayer);
    TGlyphPositioning *AddSmartText(TSmartText &aSmartText, const TBaseLayer *aLayer);
    void AddFeatureSettings(const QString &aSettings);
    void AddMissingCharsToDebug();

    // Layout (GlyphRun.layout.cpp, ScriptSegment.lines.cpp). aOrigin is the
    // first base line's start, or with aFixBaseLine the top of the first
    // line. Coordinates are pixels, y downwards; aScale is pixels per font
    // unit. aAutoWrap breaks lines at the rectangle's width; aSingleLine
    // keeps everything, line breaks included, on one line.
    void CalcPositions(const TDoubleRect &aRect, const TCoordinatePoint &aOrigin, TGlyphDrawMode aGlyphDrawMode,
                       bool aForceLeftJustify, bool aFixBaseLine, const TRunLayoutMetrics &aMetrics,
                       TWritingMode aWritingMode, bool aAutoWrap, bool aSingleLine, double aScale);
    void ResetPositions();
    void Scroll(double aX, double aY);
    void Adjust(double aDX);
    // aX, aY in pixels; marks are tried first so a mark over its base wins.
    // Without aPrecise a glyph's outline box answers for it, with it only
    // what the glyph draws.
    TGlyphPositioning *GlyphAtPos(double aX, double aY, bool aPrecise = false) const;
    // The point divided by the scale already.
    TGlyphPositioning *GlyphAtPos(const QPointF &aPos, bool aPrecise = false) const;
    void AddGlyphsInRect(const TDoubleRect &aRect, TGlyphPositioningList &aList) const;
    // Setting 0 gives every digit one common width, the mean ink width of
    // the font's digits times 1.05 and (1 + aUpemPerc), centring each;
    // setting 2 takes their advance adjustments away.
    void TabularFigures(int aSetting, double aUpemPerc);
    double Scale() const { return fScale; }
    TCoordinatePoint Origin() const { return fOrigin; }
    int Bottom() const { return fBottom; }
    int LineCount() const { return fLineCount; }

private:
    void Init();
    double fScale = 1;
    TCoordinatePoint fOrigin{};
    int fBottom = 0;
    int fLineCount = 0;
    void AddMissingChar(qint32 aCodepoint);
    TGlyphPositioning *AddFallbackGlyph(TSmartChar *aSmartChar, const TBaseLayer *aLayer, qint32 aCodepoint);
    TGlyphPositioning *AddSmartChar(TSmartText &aText, int aIndex, TSmartChar &aChar, const TBaseLayer *aLayer,
                                    bool aCurrent);
    TScriptSegment *NewSegment(const TBaseLayer *aLayer, TBidiClass aBidiClass, quint32 aScript);
    TGlyphPositioning *AddGlyph(TGlyphContainer *aGlyph, TSmartChar *aSmartChar, const TBaseLayer *aLayer,
                                bool aIncludeGSUB, qint32 aCodepoint, const TRunCodepointInfo &aInfo);

    TFontContainer *fFontContainer;
    // While a string is added, the characters not yet added, the current one
    // included: a new segment makes room for up to kReserveAhead of them.
    qsizetype fCharsAhead = 0;
    static constexpr qsizetype kReserveAhead = 256;
    // Declared before the segments: it outlives the positionings in it.
    std::pmr::monotonic_buffer_resource fArena{sizeof(TGlyphPositioning) * 64, RecycledRunMemory()};
    bool fTraceEnabled;
    bool fEnableBreakPoint = false;
    int fBreakPointIndex = -1;
    int fLastInternalIndex = 0;
    TIntegerList fMissingChars;
    std::unique_ptr<TOTLFDebugRoot> fDebugRoot;
    std::vector<std::unique_ptr<TScriptSegment>> fSegments;
    QElapsedTimer fStopWatch;
    int fTimeout = 0;
    // Each run owns its generator, so other runs and other users of a
    // process-wide one cannot change which random alternates it picks.
    std::minstd_rand fRandom;

    // Per-run caches: a preview repeats few characters and glyphs many
    // times, and every added glyph needs its glyph, Unicode data and metrics.
    using TCodepointInfo = TRunCodepointInfo;
    struct TGlyphMetrics {
        const TGlyphContainer *Glyph = nullptr;
        qint32 LeftSideBearing = 0;
        qint32 AdvanceWidth = 0;
        qint16 XPlacementVal = 0;
    };
    static constexpr int kCacheSize = 128;
    std::array<TCodepointInfo, kCacheSize> fCodepointCache;
    std::array<TGlyphMetrics, kCacheSize> fMetricsCache;

    const TCodepointInfo &FillCodepointInfo(TCodepointInfo &entry, qint32 aCodepoint);
    const TGlyphMetrics &FillDefaultMetrics(TGlyphMetrics &entry, TGlyphContainer *aGlyph);

public:
    // Code points above 0 only. The hit is inline: every added glyph asks
    // several times, and most ask for a character seen before.
    const TCodepointInfo &CodepointInfo(qint32 aCodepoint)
    {
        TCodepointInfo &entry = fCodepointCache[size_t(aCodepoint) % kCacheSize];
        return entry.Codepoint == aCodepoint ? entry : FillCodepointInfo(entry, aCodepoint);
    }
    // The glyph's metrics at the default master.
    const TGlyphMetrics &DefaultMetrics(TGlyphContainer *aGlyph);
};

} // namespace vt
