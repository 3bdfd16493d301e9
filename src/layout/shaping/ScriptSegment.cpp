/*
 * Keeps the glyph sequence of one text segment with its script and direction, and gives shaping
 * the means to edit, query and trace it. Editing goes through four methods that add, insert or
 * take a glyph; each calls MoveTail before the sequence changes and Changed after it. Start sets
 * limits on glyphs and operations, and CountOperations draws on them and throws once they or the
 * time run out. DoProcess decides from the neighbouring glyphs whether a positional feature
 * applies at an index. The trace methods write to fDebugData.
 */
#include "layout/shaping/GlyphRun.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "document/SmartText.h"
#include "layout/shaping/FeatureApplication.h"
#include "model/vocabulary/FontDataTypes.names.h"

#include <algorithm>

namespace vt {

namespace {

constexpr quint32 kLatin = TagSignature('l', 'a', 't', 'n');
constexpr quint32 kArabic = TagSignature('a', 'r', 'a', 'b');
constexpr quint32 kInit = TagSignature('i', 'n', 'i', 't');
constexpr quint32 kMedi = TagSignature('m', 'e', 'd', 'i');
constexpr quint32 kFina = TagSignature('f', 'i', 'n', 'a');
constexpr quint32 kIsol = TagSignature('i', 's', 'o', 'l');

// Only the three strong classes are kept; any other class, such as that of a digit or a neutral,
// becomes bcUnknown.
TBidiClass SegmentClass(TBidiClass aBidiClass)
{
    return aBidiClass == bcLeftToRight || aBidiClass == bcRightToLeft || aBidiClass == bcArabicLetter ? aBidiClass
                                                                                                      : bcUnknown;
}

// Relies on the letter categories standing side by side in the enumeration, from gcUppercaseLetter
// to gcOtherLetter.
bool IsLetter(TGeneralCategory aCategory)
{
    return aCategory >= gcUppercaseLetter && aCategory <= gcOtherLetter;
}

// A side is open at the edge of the segment or at a space.
bool LatinSideOpen(const TGlyphPositioning *aNeighbour)
{
    return !aNeighbour || aNeighbour->OriginalGeneralCategory() == gcSpaceSeparator;
}

// Asks whether the glyph before the current one connects forward to it. A right-joining glyph does
// not, so it breaks the connection for its successor.
bool JoinsFromBefore(TOpenTypeJoiningTypes aType)
{
    return aType == OTJTLeftJoining || aType == OTJTDualJoining || aType == OTJTJoinCausing;
}

bool JoinsFromAfter(TOpenTypeJoiningTypes aType)
{
    return aType == OTJTRightJoining || aType == OTJTDualJoining || aType == OTJTJoinCausing;
}

// The positional form a glyph of that joining type takes between its
// neighbours, 0 for types that take none.
quint32 JoiningForm(TOpenTypeJoiningTypes aType, bool aBeforeJoins, bool aAfterJoins)
{
    switch (aType) {
    case OTJTRightJoining:
        return aBeforeJoins ? kFina : kIsol;
    case OTJTLeftJoining:
        return aAfterJoins ? kInit : kIsol;
    case OTJTDualJoining:
    case OTJTJoinCausing:
        // Both sides must be tested first: with either single test ahead of it, a glyph joined on
        // both sides would get fina or init instead of medi.
        if (aBeforeJoins && aAfterJoins)
            return kMedi;
        if (aBeforeJoins)
            return kFina;
        return aAfterJoins ? kInit : kIsol;
    default:
        return 0;
    }
}

} // namespace

TScriptSegment::TScriptSegment(TGlyphRun *aRun, const TBaseLayer *aLayer, TBidiClass aBidiClass, quint32 aScript)
    : fRoot(aRun), fBidiClass(SegmentClass(aBidiClass)), fScript(aScript),
      fRightToLeftScript(IsRightToLeftScript(aScript)), fNeutralScript(IsNeutralScript(aScript)), fLayer(aLayer)
{
    // fDebugData points to the data in both cases, so other methods use it without a null test.
    // Only the owner differs: the run's debug root when tracing, otherwise this segment through
    // fOwnDebugData.
    auto data = std::make_unique<TOTLFDebugData>(aRun);
    if (aRun->TraceEnabled())
        fDebugData = aRun->DebugRoot().Append(std::move(data));
    else
        fDebugData = (fOwnDebugData = std::move(data)).get();
}

TScriptSegment::~TScriptSegment() = default;

int TScriptSegment::IndexOf(const TGlyphPositioning *aGlyph) const
{
    // fSteps grows by one for each glyph passed over, so a match at index 3 adds 3 and a failed
    // search adds Count().
    for (int i = 0; i < Count(); ++i, ++fSteps)
        if (fGlyphs[size_t(i)].get() == aGlyph)
            return i;
    return -1;
}

void TScriptSegment::Start()
{
    fDebugData->Start();
    SetBounds();
}

void TScriptSegment::SetBounds()
{
    // As many glyphs and operations per character as no real font needs,
    // with a floor for short texts.
    constexpr qint64 kMinBound = 16384;
    constexpr qint64 kGlyphsPerChar = 64;
    constexpr qint64 kOperationsPerChar = 1024;
    // The floor holds up to 256 glyphs here (64 * 256 = 16384) but only up to 16 for operations
    // (1024 * 16). A segment of 1000 glyphs gets 64000 glyphs and 1024000 operations.
    fMaxGlyphs = std::max(kMinBound, kGlyphsPerChar * Count());
    fOperationsLeft = std::max(kMinBound, kOperationsPerChar * Count());
}

// Charges aCount operations and throws EShapingOutOfTime when the operations are used up, when
// aCount more glyphs would exceed fMaxGlyphs, or when the clock says so. Callers must expect the
// exception to leave the segment as far as it was shaped.
void TScriptSegment::CountOperations(int aCount)
{
    // Checking the clock costs more than counting: every 1024 operations.
    constexpr qint64 kClockInterval = 1024;
    // Lookups applied without the feature application's start bound
    // themselves from the length they find.
    if (fMaxGlyphs == 0)
        SetBounds();
    const qint64 before = fOperationsLeft;
    fOperationsLeft -= aCount;
    // The quotient changes whenever the count crosses a multiple of 1024. From 16384, the first
    // single operation leaves 16383, the quotient falls from 16 to 15 and the clock is read; the
    // next reading comes at 15359.
    if (fOperationsLeft < 0 || Count() + qint64(aCount) > fMaxGlyphs
        || (before / kClockInterval != fOperationsLeft / kClockInterval && OutOfTime()))
        throw EShapingOutOfTime(QStringLiteral("Shaping engine out of time"));
}

bool TScriptSegment::OutOfTime() const
{
    return fRoot->OutOfTime();
}

// The two script flags are derived from fScript and cached, so they must be renewed together with
// it.
void TScriptSegment::UpdateScriptAndDirection(quint32 aScript, TBidiClass aBidiClass)
{
    fScript = aScript;
    fRightToLeftScript = IsRightToLeftScript(aScript);
    fNeutralScript = IsNeutralScript(aScript);
    fBidiClass = SegmentClass(aBidiClass);
}

void TScriptSegment::FixBidi()
{
    // An Arabic segment without a usable strong class is treated as Arabic letters; a class that
    // sorts up to bcArabicLetter and is not bcUnknown stays as it is.
    if (fScript == kArabic && (fBidiClass == bcUnknown || fBidiClass > bcArabicLetter))
        fBidiClass = bcArabicLetter;
}

TGlyphPositioning *TScriptSegment::AddGlyphPositioning(TGlyphPositioningPtr aGlyphPositioning)
{
    // MoveTail runs while Count() is still the old length, which is also the index the new glyph
    // will get.
    MoveTail(Count(), 1);
    fGlyphs.push_back(std::move(aGlyphPositioning));
    Changed(Count() - 1);
    return fGlyphs.back().get();
}

TGlyphPositioning *TScriptSegment::InsertSubGlyph(int aIndex, TGlyphContainer *aGlyph, const TGlyphPositioning *aOrg)
{
    auto glyph = fRoot->NewPositioning(this, aOrg, fLayer, aGlyph);
    // The plain pointer is fetched before the move, since the owning pointer is empty afterwards.
    // The segment keeps ownership of the returned glyph.
    TGlyphPositioning *result = glyph.get();
    MoveTail(aIndex, 1);
    fGlyphs.insert(std::size_t(aIndex), std::move(glyph));
    Changed(aIndex);
    return result;
}

// Removes the glyph and hands its ownership to the caller, who can put it back, here or in another
// segment, with InsertTaken.
TGlyphPositioningPtr TScriptSegment::Take(int aIndex)
{
    Items(aIndex);
    MoveTail(aIndex, -1);
    auto glyph = std::move(fGlyphs[size_t(aIndex)]);
    fGlyphs.erase(std::size_t(aIndex));
    Changed(aIndex);
    return glyph;
}

void TScriptSegment::InsertTaken(int aIndex, TGlyphPositioningPtr aGlyph)
{
    // New to this segment: a member of its sequence, as a new glyph is.
    if (aGlyph->fScriptSegment != this)
        aGlyph->fSequenceStamp = fSequenceStamp;
    // Must follow the comparison above: set earlier, the glyph would always seem to belong here
    // and would keep its old stamp.
    aGlyph->fScriptSegment = this;
    MoveTail(aIndex, 1);
    fGlyphs.insert(std::size_t(aIndex), std::move(aGlyph));
    Changed(aIndex);
}

void TScriptSegment::OverrideFeatureSettings(TOpenTypeFeatureTagRecList &aFeatureTags) const
{
    // The order matters: clearing drops only the tags passed in, and exclusion comes last so that
    // it also acts on tags just included.
    if (fClearCurrentFeatureTags)
        aFeatureTags.Clear();
    aFeatureTags.DoInclude(fFeatureTagsInclude);
    aFeatureTags.DoExclude(fFeatureTagsExclude);
}

TGlyphPositioning *TScriptSegment::GetCurrent() const
{
    for (const auto &glyph : fGlyphs)
        if (glyph->fIsCurrent)
            return glyph.get();
    return nullptr;
}

QString TScriptSegment::ToText() const
{
    QString text;
    for (const auto &glyph : fGlyphs)
        text += glyph->ToText();
    return text;
}

bool TScriptSegment::AtBreakPoint() const
{
    return fRoot->AtBreakPoint();
}

void TScriptSegment::AdvanceRunIndex(int aIndex)
{
    // The run index may stay or grow. A smaller value is ignored with a warning, leaving fRunIndex
    // unchanged.
    if (aIndex < fRunIndex) {
        fDebugData->StoreWarning(QStringLiteral("Illegal run index update!"));
        return;
    }
    fRunIndex = aIndex;
}

// Skips marks and transparent glyphs, which do not interrupt joining. Returns null when none other
// follows; an aIndex of -1 starts at the first glyph.
TGlyphPositioning *TScriptSegment::GetNonMarkGlyphNext(int aIndex) const
{
    for (int i = aIndex + 1; i < Count(); ++i) {
        TGlyphPositioning *glyph = fGlyphs[size_t(i)].get();
        if (!glyph->ActsAsMark() && glyph->JoiningType() != OTJTTransparent)
            return glyph;
    }
    return nullptr;
}

TGlyphPositioning *TScriptSegment::GetNonMarkGlyphPrev(int aIndex) const
{
    // The clamp lets an index past the end start at the last glyph.
    for (int i = std::min(aIndex, Count()) - 1; i >= 0; --i) {
        TGlyphPositioning *glyph = fGlyphs[size_t(i)].get();
        if (!glyph->ActsAsMark() && glyph->JoiningType() != OTJTTransparent)
            return glyph;
    }
    return nullptr;
}

void TScriptSegment::AlignCursive()
{
    for (const auto &first : fGlyphs) {
        // Only the head of a cursive chain is handled, and only when marked for alignment.
        if (first->fConnectGlyphCursPrev || !first->NeedsCursAlignment)
            continue;
        TGlyphPositioning *adjusted = nullptr;
        // Finds the last adjusted glyph of the chain; the comparison with the head ends the walk
        // should the links lead back to it.
        for (TGlyphPositioning *g = first->fConnectGlyphCursNext; g && g != first.get(); g = g->fConnectGlyphCursNext)
            if (g->fCursiveAdjust)
                adjusted = g;
        if (!adjusted)
            continue;
        int sum = 0;
        for (TGlyphPositioning *g = adjusted; g && g != first.get(); g = g->fConnectGlyphCursPrev)
            sum += g->fYPlacement;
        // The head gets the negated sum of the placements after it, up to the last adjusted glyph,
        // so that together they make zero. With 30 and -10 following, the sum is 20 and the head
        // gets -20.
        first->fYPlacement = qint16(-sum);
    }
    for (const auto &glyph : fGlyphs)
        glyph->NeedsCursAlignment = false;
}

bool TScriptSegment::PositionalForm(quint32 aFeatureTag)
{
    return aFeatureTag == kInit || aFeatureTag == kMedi || aFeatureTag == kFina || aFeatureTag == kIsol;
}

// Features other than the four positional ones always pass. For those four, the form is worked out
// from the nearest non-mark neighbours and must equal the requested tag.
bool TScriptSegment::DoProcess(quint32 aFeatureTag, int aIndex) const
{
    if (!PositionalForm(aFeatureTag))
        return true;
    if (!ValidIndex(aIndex))
        return false;
    const TGlyphPositioning *before = GetNonMarkGlyphPrev(aIndex);
    const TGlyphPositioning *after = GetNonMarkGlyphNext(aIndex);
    if (fScript == kLatin) {
        if (!IsLetter(Items(aIndex)->OriginalGeneralCategory()))
            return false;
        const bool beforeOpen = LatinSideOpen(before);
        const bool afterOpen = LatinSideOpen(after);
        // In "ab c", a gets init, b fina and c isol. Only a space or the segment's edge opens a
        // side, so in "a-b" the hyphen is a closed neighbour and a gets init.
        const quint32 form = beforeOpen ? (afterOpen ? kIsol : kInit) : (afterOpen ? kFina : kMedi);
        return form == aFeatureTag;
    }
    if (LTR())
        return true;
    const bool beforeJoins = JoinsFromBefore(before ? before->JoiningType() : OTJTUndefined);
    const bool afterJoins = JoinsFromAfter(after ? after->JoiningType() : OTJTUndefined);
    // For dual-, right- and dual-joining glyphs in a row the forms are init, fina and isol, as the
    // middle one does not connect onward. A type without a form yields 0, which matches no tag.
    return JoiningForm(Items(aIndex)->JoiningType(), beforeJoins, afterJoins) == aFeatureTag;
}

void TScriptSegment::ValidateGlyphType()
{
    // Its findings are trace warnings and nothing else.
    if (!fRoot->TraceEnabled())
        return;
    // Few distinct glyphs: a linear search beats hashing here.
    std::vector<const TGlyphContainer *> seen;
    for (const auto &positioning : fGlyphs) {
        TGlyphContainer *glyph = positioning->Glyph();
        if (std::find(seen.begin(), seen.end(), glyph) != seen.end())
            continue;
        // Recorded before the mapping is looked up, so a glyph without one is not looked up again.
        // Each glyph is judged by its first positioning only, including its advance width.
        seen.push_back(glyph);
        const int codepoint = glyph->GetFirstCodePoint();
        const TUnicodeMapping *mapping = codepoint > 0 ? fRoot->CodepointInfo(codepoint).Mapping : nullptr;
        if (!mapping)
            continue;
        const TGlyphOpenTypeType type = glyph->OTTypeUsed();
        const bool nonspacing = mapping->GeneralCategory == gcNonspacingMark;
        if (type == gotBase && nonspacing)
            fDebugData->StoreWarning(
                QStringLiteral("Character %1 is known as a nonspacing mark, but is defined as base.").arg(glyph->Name()));
        else if (type == gotLigature && nonspacing)
            fDebugData->StoreWarning(
                QStringLiteral("Character %1 is known as a nonspacing mark, but is defined as ligature.")
                    .arg(glyph->Name()));
        else if (type == gotMark && positioning->fAdvanceWidth != 0)
            fDebugData->StoreWarning(
                QStringLiteral("Glyph %1 is marked as nonspacing mark, but has a non-zero advance width: %2.")
                    .arg(glyph->Name())
                    .arg(positioning->fAdvanceWidth));
    }
}

void TScriptSegment::StoreGlyphNames(const QString &aTitle, bool aShowOriginal)
{
    if (!fRoot->TraceEnabled())
        return;
    QString list;
    for (const auto &glyph : fGlyphs) {
        list += QLatin1Char('/');
        // Glyph index 0 says nothing about the character, so on request the name is made from the
        // original codepoint instead.
        if (aShowOriginal && glyph->Glyph()->GetGlyphIndex() == 0 && glyph->OriginalCodepoint() > 0)
            list += DefaultGlyphName(glyph->OriginalCodepoint());
        else
            list += glyph->GlyphName();
    }
    fDebugData->StorePlain(aTitle + QStringLiteral(": ") + list);
}

void TScriptSegment::StoreInstance()
{
    fDebugData->StorePlain(QStringLiteral("Instance: ") + (fLayer ? fLayer->Name() : QStringLiteral("Default")));
}

} // namespace vt
