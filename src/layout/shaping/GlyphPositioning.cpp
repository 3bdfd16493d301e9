/*
 * Builds and updates one positioned glyph of a segment. Construction copies Unicode data from the
 * run's character cache, and metrics either from the run's default-master cache or from the
 * layer's instance of the glyph. When one glyph replaces another, the constructor taking aOrg
 * copies the old character properties, and TakeOver then carries over trace actions, the smart
 * character link and ligature numbers.
 */
#include "layout/shaping/GlyphRun.h"

#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/UnicodeUnit4IC.h"

#include <cmath>

namespace vt {

namespace {

// Format characters such as U+200D count as marks here; spacing combining marks do not.
bool IsMarkCategory(TGeneralCategory aCategory)
{
    return aCategory == gcNonspacingMark || aCategory == gcEnclosingMark || aCategory == gcFormat;
}

} // namespace

TGlyphPositioning::TGlyphPositioning(TScriptSegment *aScriptSegment, qint32 aOriginalCodepoint, TSmartChar *aSmartChar,
                                     const TBaseLayer *aLayer, TGlyphContainer *aGlyph)
    : fScriptSegment(aScriptSegment), fGlyph(aGlyph), fSmartChar(aSmartChar), fOriginalCodepoint(aOriginalCodepoint)
{
    fSequenceStamp = aScriptSegment->fSequenceStamp;
    if (fSmartChar)
        fSmartChar->fDestination = this;
    TakeCodepointData(aOriginalCodepoint);
    TakeLayer(aLayer);
}

TGlyphPositioning::TGlyphPositioning(TScriptSegment *aScriptSegment, qint32 aOriginalCodepoint,
                                     const TRunCodepointInfo &aInfo, TSmartChar *aSmartChar, const TBaseLayer *aLayer,
                                     TGlyphContainer *aGlyph)
    : fScriptSegment(aScriptSegment), fGlyph(aGlyph), fSmartChar(aSmartChar), fOriginalCodepoint(aOriginalCodepoint)
{
    fSequenceStamp = aScriptSegment->fSequenceStamp;
    if (fSmartChar)
        fSmartChar->fDestination = this;
    TakeCodepointData(aInfo);
    TakeLayer(aLayer);
}

TGlyphPositioning::TGlyphPositioning(TScriptSegment *aScriptSegment, const TGlyphPositioning *aOrg,
                                     const TBaseLayer *aLayer, TGlyphContainer *aGlyph)
    : fScriptSegment(aScriptSegment), fGlyph(aGlyph)
{
    fSequenceStamp = aScriptSegment->fSequenceStamp;
    TakeLayer(aLayer);
    // Without a source, only the glyph, stamp and metrics are set; the Unicode fields keep their
    // defaults from the header.
    if (!aOrg) {
        fOriginalCodepoint = -1;
        return;
    }
    fOriginalCodepoint = aGlyph->PreferredCodePoint();
    // Must come before the copies below: it fills all four Unicode fields from the new glyph's
    // code point, and then category, joining type and bidi class are overwritten with those of
    // aOrg. Only fUnicodeMapping stays the new glyph's own.
    TakeCodepointData(fOriginalCodepoint);
    fSmartChar = aOrg->fSmartChar;
    fOriginalGeneralCategory = aOrg->fOriginalGeneralCategory;
    fJoiningType = aOrg->fJoiningType;
    fBidiClass = aOrg->fBidiClass;
}

TGlyphPositioning::~TGlyphPositioning() = default;

void TGlyphPositioning::TakeOver(const TGlyphPositioning &aOrg)
{
    fActions.append(aOrg.fActions);
    // The constructor copied fSmartChar from aOrg without touching fDestination, so the link is
    // redirected to the replacement here.
    if (fSmartChar)
        fSmartChar->fDestination = this;
    fLigatureIndex = aOrg.fLigatureIndex;
    fComponentIndex = aOrg.fComponentIndex;
}

void TGlyphPositioning::TakeCodepointData(qint32 aCodepoint)
{
    static const TRunCodepointInfo kNoInfo;
    // CodepointInfo takes only values above 0, so 0 and -1 use the static defaults. Its result is
    // a cache slot that a later character may overwrite, so the fields are copied out at once.
    TakeCodepointData(aCodepoint > 0 ? fScriptSegment->Root()->CodepointInfo(aCodepoint) : kNoInfo);
}

void TGlyphPositioning::TakeCodepointData(const TRunCodepointInfo &aInfo)
{
    fUnicodeMapping = aInfo.Mapping;
    fBidiClass = aInfo.BidiClass;
    fOriginalGeneralCategory = aInfo.Category;
    fJoiningType = aInfo.JoiningType;
}

void TGlyphPositioning::TakeLayer(const TBaseLayer *aLayer)
{
    // A snapshot: AdvanceWidth tests this type while ActsAsMark asks the current glyph, so the two
    // can differ after ReplaceGlyph.
    fOrgOTTypeUsed = fGlyph->OTTypeUsed();
    if (!aLayer) {
        const auto &metrics = fScriptSegment->Root()->DefaultMetrics(fGlyph);
        fXPlacementVal = metrics.XPlacementVal;
        fLeftSideBearing = metrics.LeftSideBearing;
        fAdvanceWidth = metrics.AdvanceWidth;
        return;
    }
    fInstanceObject = fGlyph->Layers().InstanceNeededEx(*aLayer);
    // A layer without an instance for this glyph falls back to the default master; if that is
    // missing too, the metrics stay 0.
    TGlyphLayerNew *layer = fInstanceObject ? fInstanceObject->Layer() : fGlyph->Layers().DefaultMaster();
    if (!layer)
        return;
    const TOutlineMetrics &metrics = layer->Metrics();
    // Negated and rounded to whole units, halves going to even in the default rounding mode: 2.5
    // gives -2, 3.5 gives -4. FillDefaultMetrics must keep the same formula, or a glyph would
    // shift between the two paths.
    fXPlacementVal = qint16(-std::nearbyint(metrics.HorizontalOffset()));
    fLeftSideBearing = metrics.IntValueLSB();
    fAdvanceWidth = metrics.IntValueAW();
}

TGlyphOpenTypeType TGlyphPositioning::OTTypeUsed() const
{
    return fGlyph->OTTypeUsed();
}

// Judges by the Unicode category of the current glyph's preferred code point; the OpenType type
// decides only when no mapping is found.
bool TGlyphPositioning::ActsAsMark2() const
{
    const qint32 codepoint = fGlyph->PreferredCodePoint();
    const TUnicodeMapping *mapping =
        GlobalUnicodeNames && codepoint > 0 ? GlobalUnicodeNames->GetUnicodeCodePointInfo(codepoint) : nullptr;
    if (!mapping)
        return ActsAsMark();
    return IsMarkCategory(mapping->GeneralCategory);
}

QString TGlyphPositioning::GlyphName() const
{
    return IsNewLine() ? QStringLiteral("newline") : fGlyph->Name();
}

QString TGlyphPositioning::GlyphType() const
{
    // Indexed directly by the enum value, so the names must follow the order of
    // TGlyphOpenTypeType.
    static const char *const kTypes[] = {"Unassigned", "Base", "Ligature", "Mark", "Component", "Automatic"};
    return QString::fromLatin1(kTypes[OTTypeUsed()]);
}

void TGlyphPositioning::ReplaceGlyph(TGlyphContainer *aGlyph)
{
    fGlyph = aGlyph;
    // Marks the gathered distinct glyphs as stale, so that AnyLookupStart does not judge by the
    // old glyph. No index shifts, so fSequenceStart can stay.
    ++fScriptSegment->fGlyphsVersion;
    const TBaseLayer *layer = fScriptSegment->Layer();
    fInstanceObject = layer ? fGlyph->Layers().InstanceNeededEx(*layer) : nullptr;
}

QString TGlyphPositioning::ToText() const
{
    // Code point 65 gives "A"; 0 or -1 gives a slash and the glyph name, as in "/a.alt".
    if (fOriginalCodepoint < 1)
        return QLatin1Char('/') + fGlyph->Name();
    const char32_t codepoint = char32_t(fOriginalCodepoint);
    return QString::fromUcs4(&codepoint, 1);
}

QString TGlyphPositioning::ExtendedGlyphInfo() const
{
    return QString::asprintf("%s glyphtype: %s pos(%.2f, %.2f) lsb: %d aw: %d xy(%d, %d) wh(%d, %d)",
                             qUtf8Printable(GlyphName()), qUtf8Printable(GlyphType()), 0.0, 0.0, LeftSideBearing(),
                             AdvanceWidth(), fXPlacementVal, fYPlacement, fXAdvance, fYAdvance);
}

QString TGlyphPositioning::PositioningToText() const
{
    return QString::asprintf("%s (%s) :xy (%d, %d) wh (%d, %d)", qUtf8Printable(GlyphName()),
                             qUtf8Printable(GlyphType()), fXPlacementVal, fYPlacement, fXAdvance, fYAdvance);
}

void TGlyphPositioningList::Merge(const TGlyphPositioningList &aOtherList)
{
    // {A, B} merged with {B, C} leaves {A, C}. A glyph listed twice in aOtherList toggles twice,
    // so its membership ends as it began.
    for (TGlyphPositioning *glyph : aOtherList) {
        if (!removeOne(glyph))
            append(glyph);
    }
}

} // namespace vt
