/*
 * Splits incoming characters into script segments and supplies the cached data each glyph needs.
 * AddGlyph fetches a character's glyph and Unicode data through CodepointInfo, decides whether the
 * last segment can take it or a new one must start, and hands a positioning allocated in the run's
 * arena to that segment. Prepare comes after filling: it starts the clock and gives segments that
 * are still neutral a script. ClearAndInit makes the run ready to be filled again and invalidates
 * the segments and positionings handed out before.
 */
#include "layout/shaping/GlyphRun.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "model/outlines/layers/GlyphLayer.h"
#include "model/vocabulary/UnicodeBlocks.h"
#include "model/vocabulary/UnicodeUnit4IC.h"

#include <algorithm>
#include <cmath>

namespace vt {

namespace {

constexpr quint32 kLatin = TagSignature('l', 'a', 't', 'n');
constexpr quint32 kRandomSeed = 123;

// Digits count as left-to-right, so they never join a right-to-left script.
TBidiClass CharacterBidiClass(qint32 aCodepoint, TBidiClass aMapped)
{
    // Only ASCII digits are changed; other digits, such as the Arabic-Indic ones, keep the class
    // of their mapping.
    if (aCodepoint >= '0' && aCodepoint <= '9')
        return bcLeftToRight;
    return aMapped;
}

// Whether the joining-type table may list the code point: it is sorted, so
// most text (Latin, Greek, Cyrillic) lies below its first entry and needs
// no search.
bool InArabicShapingRange(qint32 aCodepoint)
{
    const TUnicodeArabicShapingEntries *table = GlobalArabicShaping;
    if (!table || table->Count() == 0)
        return false;
    // An unsorted table has no usable bounds, so the answer is yes and the search itself decides.
    if (!table->SortedByCodepoint())
        return true;
    // Both ends are inclusive. A code point inside the range may still have no entry;
    // FillCodepointInfo then keeps its default joining type.
    return qint64(aCodepoint) >= qint64(table->Item(0)->CodePoint)
           && qint64(aCodepoint) <= qint64(table->Item(table->Count() - 1)->CodePoint);
}

// The names are sorted by code point and list, from U+0000, one entry per
// code point up to the first unassigned one: most text finds its entry at
// its own index, checked there instead of searched for. The entry before
// it must be lower, so that it is the first for the code point, as the
// search finds it.
const TUnicodeMapping *UnicodeMappingOf(const TUnicodeNames &aNames, qint32 aCodepoint)
{
    // For 65, entry 65 must hold U+0041 and entry 64 something lower. Past the first gap the
    // entries no longer sit at their own index, the test fails and the search takes over.
    // Requiring more than 0 keeps the index of the entry before valid.
    if (aCodepoint > 0 && aCodepoint < aNames.Count()) {
        const TUnicodeMapping *atIndex = aNames.Item(aCodepoint);
        if (atIndex->UnicodeValue == aCodepoint && aNames.Item(aCodepoint - 1)->UnicodeValue < aCodepoint)
            return atIndex;
    }
    return aNames.GetUnicodeCodePointInfo(aCodepoint);
}

} // namespace

TGlyphRun::TGlyphRun(TFontContainer *aFontContainer, bool aTraceEnabled)
    : fFontContainer(aFontContainer), fTraceEnabled(aTraceEnabled), fDebugRoot(std::make_unique<TOTLFDebugRoot>(this))
{
    Init();
}

TGlyphRun::~TGlyphRun()
{
    // Positionings refer to trace actions; free them before the tree.
    fSegments.clear();
}

void TGlyphRun::Init()
{
    // Reseeding on each refill makes the same input draw the same random alternates again.
    fRandom.seed(kRandomSeed);
    fDefaultScript = kLatin;
    // NextInternalIndex increments before returning, so the first index handed out is 1.
    fLastInternalIndex = 0;
}

void TGlyphPositioningDeleter::operator()(TGlyphPositioning *aGlyph) const
{
    aGlyph->~TGlyphPositioning();
}

void TGlyphRun::ClearAndInit(bool aEnableBreakPoint)
{
    fEnableBreakPoint = aEnableBreakPoint;
    fMissingChars.Clear();
    // The order matters: destroying the segments runs the positionings' destructors, which need
    // the arena memory released next, and positionings also refer to trace actions that the debug
    // root drops after that.
    fSegments.clear();
    fArena.release();
    fDebugRoot->Clear();
    // The font may have changed since the run was last filled.
    fCodepointCache.fill({});
    fMetricsCache.fill({});
    Init();
}

TScriptSegment *TGlyphRun::Items(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        RaiseArgumentOutOfRange();
    return fSegments[size_t(aIndex)].get();
}

bool TGlyphRun::AtBreakPoint() const
{
    // Stays true once reached: with a break point of 5 it is false at index 4 and true from 5 on.
    // A negative index means no break point.
    return fTraceEnabled && fEnableBreakPoint && fBreakPointIndex >= 0 && fLastInternalIndex >= fBreakPointIndex;
}

bool TGlyphRun::OutOfTime() const
{
    // Elapsed milliseconds must exceed the limit: with 500, exactly 500 is still in time. A
    // timeout of 0 or less means no limit, and before the first Prepare the clock is not valid.
    return fTimeout > 0 && fStopWatch.isValid() && fStopWatch.elapsed() > fTimeout;
}

TScriptSegment *TGlyphRun::NewSegment(const TBaseLayer *aLayer, TBidiClass aBidiClass, quint32 aScript)
{
    // Held by unique_ptr, so a segment keeps its address when the vector grows; its positionings
    // store a plain pointer to it.
    fSegments.push_back(std::make_unique<TScriptSegment>(this, aLayer, aBidiClass, aScript));
    return fSegments.back().get();
}

TGlyphPositioning *TGlyphRun::AddGlyph(TGlyphContainer *aGlyph, TSmartChar *aSmartChar, const TBaseLayer *aLayer,
                                       bool aIncludeGSUB, qint32 aCodepoint)
{
    static const TCodepointInfo kNoInfo;
    return AddGlyph(aGlyph, aSmartChar, aLayer, aIncludeGSUB, aCodepoint,
                    aCodepoint > 0 ? CodepointInfo(aCodepoint) : kNoInfo);
}

TGlyphPositioning *TGlyphRun::AddGlyph(TGlyphContainer *aGlyph, TSmartChar *aSmartChar, const TBaseLayer *aLayer,
                                       bool aIncludeGSUB, qint32 aCodepoint, const TRunCodepointInfo &info)
{
    const TBidiClass bidiClass = CharacterBidiClass(aCodepoint, info.BidiClass);
    const quint32 script = info.Script;
    TScriptSegment *segment = fSegments.empty() ? nullptr : fSegments.back().get();
    // A digit after Hebrew text starts a new segment, since digits count as left-to-right; so does
    // a Hebrew letter after left-to-right text. Nothing follows a newline in its segment, and a
    // segment that only carries feature settings takes no glyphs here. Layers are compared by
    // pointer.
    bool joins = segment && segment->Layer() == aLayer && !segment->fFeatureTagsOnly &&
                 !(segment->RightToLeftScript() && bidiClass == bcLeftToRight) &&
                 !(info.RightToLeftScript && segment->BidiClass() == bcLeftToRight) &&
                 !segment->EndsWithNewLine();
    if (joins) {
        // A segment holding only neutral characters, such as an opening bracket, takes the script
        // of the first character that has one. This must happen before the script comparison
        // below, which would otherwise split the bracket from its word.
        if (!info.NeutralScript && segment->NeutralScript())
            segment->UpdateScriptAndDirection(script, bidiClass);
        joins = info.NeutralScript || script == segment->Script();
    }
    if (!joins) {
        TScriptSegment *previous = segment;
        segment = NewSegment(aLayer, bidiClass, script);
        // fCharsAhead is 0 when no string is being added, and then nothing is reserved.
        segment->ReserveGlyphs(std::min(fCharsAhead, kReserveAhead));
        // Spaces before a left-to-right run belong to it, not to the
        // right-to-left text before them.
        if (bidiClass == bcLeftToRight && previous && !previous->fFeatureTagsOnly) {
            // Only U+0020 is moved. The previous segment's direction is not tested, so the space
            // between a Latin and a Greek word moves to the Greek one too. After a newline the
            // scan stops at once.
            int at = previous->Count();
            while (at > 0 && previous->Items(at - 1)->OriginalCodepoint() == 32)
                --at;
            while (previous->Count() > at) {
                // Taking from the end and inserting at the front keeps the spaces in order. If the
                // previous segment held nothing else, it stays in the run with no glyphs.
                auto space = previous->Take(previous->Count() - 1);
                segment->InsertTaken(0, std::move(space));
            }
        }
    }
    auto glyph = NewPositioning(segment, aCodepoint, info, aSmartChar, aLayer, aGlyph);
    // Replaces the class the constructor took from the mapping, so that digits carry the
    // left-to-right class used for segmenting.
    glyph->fBidiClass = bidiClass;
    glyph->IncludeGSUB = aIncludeGSUB;
    return segment->AddGlyphPositioning(std::move(glyph));
}

// The returned reference is a cache slot shared by code points 128 apart, such as 65 and 193. Its
// content is good only until another character of that slot is looked up, so callers must finish
// with it or copy it first.
const TGlyphRun::TCodepointInfo &TGlyphRun::FillCodepointInfo(TCodepointInfo &entry, qint32 aCodepoint)
{
    entry = {};
    entry.Codepoint = aCodepoint;
    fFontContainer->GlyphByCodepoint(aCodepoint, entry.Glyph);
    entry.Mapping = GlobalUnicodeNames ? UnicodeMappingOf(*GlobalUnicodeNames, aCodepoint) : nullptr;
    entry.Script = GlobalUnicodeScripts ? GlobalUnicodeScripts->GetScript(aCodepoint) : cScriptUnknown;
    entry.RightToLeftScript = IsRightToLeftScript(entry.Script);
    entry.NeutralScript = IsNeutralScript(entry.Script);
    entry.BidiClass = entry.Mapping ? entry.Mapping->BidiClass : bcUnknown;
    entry.Category = entry.Mapping ? entry.Mapping->GeneralCategory : gcUnassigned;
    const TGeneralCategory category = entry.Category;
    const bool markLike = category == gcNonspacingMark || category == gcEnclosingMark || category == gcFormat;
    // Marks and format characters are transparent by default: U+0301 between two Arabic letters
    // does not break their joining. An entry in the joining table overrides this below.
    entry.JoiningType = markLike ? OTJTTransparent : OTJTNonJoining;
    if (InArabicShapingRange(aCodepoint)) {
        const TOpenTypeJoiningTypes type = GlobalArabicShaping->GetArabicShapingEntry(aCodepoint);
        if (type != OTJTUndefined)
            entry.JoiningType = type;
    }
    return entry;
}

const TGlyphRun::TGlyphMetrics &TGlyphRun::DefaultMetrics(TGlyphContainer *aGlyph)
{
    // Glyph indices 5 and 133 share slot 5; the pointer comparison detects the clash and refills.
    // Metrics edited while the run is in use may go unnoticed until ClearAndInit empties the
    // cache.
    TGlyphMetrics &entry = fMetricsCache[size_t(aGlyph->GetGlyphIndex()) % kCacheSize];
    return entry.Glyph == aGlyph ? entry : FillDefaultMetrics(entry, aGlyph);
}

const TGlyphRun::TGlyphMetrics &TGlyphRun::FillDefaultMetrics(TGlyphMetrics &entry, TGlyphContainer *aGlyph)
{
    entry = {};
    entry.Glyph = aGlyph;
    // A glyph without a default master is cached as well, with all metrics 0.
    if (const TGlyphLayerNew *layer = aGlyph->Layers().DefaultMaster()) {
        const TOutlineMetrics &metrics = layer->Metrics();
        entry.XPlacementVal = qint16(-std::nearbyint(metrics.HorizontalOffset()));
        entry.LeftSideBearing = metrics.IntValueLSB();
        entry.AdvanceWidth = metrics.IntValueAW();
    }
    return entry;
}

TGlyphPositioning *TGlyphRun::AddGlyph(TGlyphContainer *aGlyph, const TBaseLayer *aLayer)
{
    // If the glyph has no code point above 0, the default data counts as neutral, so the glyph
    // joins the last segment when layer and line allow it.
    return AddGlyph(aGlyph, nullptr, aLayer, true, aGlyph->GetFirstCodePoint());
}

void TGlyphRun::Prepare(int aTimeout)
{
    fTimeout = aTimeout;
    // Time spent filling the run does not count towards the timeout.
    fStopWatch.start();
    // Init resets fDefaultScript to Latin, so a caller's own choice must be set after ClearAndInit
    // and before this call. A neutral choice is replaced by Latin, as it could not settle the
    // segments below.
    if (IsNeutralScript(fDefaultScript))
        fDefaultScript = kLatin;
    for (auto &segment : fSegments) {
        // A run of "123" alone is still neutral here and takes the default script, keeping its own
        // bidi class. FixBidi follows so that it sees the final script.
        if (IsNeutralScript(segment->Script()))
            segment->UpdateScriptAndDirection(fDefaultScript, segment->BidiClass());
        segment->FixBidi();
    }
}

TGlyphPositioning *TGlyphRun::GetCurrent() const
{
    // If several glyphs are marked current, the first segment that has one decides.
    for (const auto &segment : fSegments)
        if (TGlyphPositioning *current = segment->GetCurrent())
            return current;
    return nullptr;
}

QString TGlyphRun::ToText() const
{
    QString text;
    for (const auto &segment : fSegments)
        text += segment->ToText();
    return text;
}

void TGlyphRun::StoreExtendedGlyphInfo()
{
    for (const auto &segment : fSegments) {
        for (int i = 0; i < segment->Count(); ++i) {
            // Reading through Items writes pending ligature numbers up to i first, so the two
            // indices stored below are up to date. The number i starts again at 0 in each segment.
            const TGlyphPositioning *glyph = segment->Items(i);
            segment->DebugData().StorePlain(QStringLiteral("%1 %2").arg(i).arg(glyph->ExtendedGlyphInfo()));
            segment->DebugData().StorePlain(QStringLiteral("LigatureIndex: %1 ComponentIndex: %2")
                                                .arg(glyph->fLigatureIndex)
                                                .arg(glyph->fComponentIndex));
        }
    }
}

} // namespace vt
