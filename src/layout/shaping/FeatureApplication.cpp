#include "layout/shaping/FeatureApplication.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/GlyphRun.h"
#include "model/variations/VariationAxes.h"

#include <QVarLengthArray>

#include <algorithm>
#include <functional>

namespace vt {

namespace {

constexpr quint32 kDefaultScript = TagSignature('D', 'F', 'L', 'T');
constexpr quint32 kArabic = TagSignature('a', 'r', 'a', 'b');
constexpr quint32 kRandom = TagSignature('r', 'a', 'n', 'd');
constexpr int kCursiveKind = 7;
constexpr quint16 kRightToLeftFlag = 0x0001;

bool IsRequested(const TOpenTypeFeatureTagRecList &aTags, quint32 aTag)
{
    return aTags.Contains(TOpenTypeFeatureTagRec::FromSignature(aTag));
}

// A lookup a requested feature of the language system refers to, with the
// first such feature.
struct TRequestedLookup {
    const TAbstractFeatureSetLookup *Lookup;
    TOpenTypeFeature *Feature;
};
// Most language systems request a few dozen lookups at most: no heap.
using TRequestedLookups = QVarLengthArray<TRequestedLookup, 64>;

bool ByLookup(const TRequestedLookup &aLeft, const TRequestedLookup &aRight)
{
    return std::less<const TAbstractFeatureSetLookup *>()(aLeft.Lookup, aRight.Lookup);
}

// One pass over the features instead of one per lookup, sorted by lookup
// for the look-ups of the walk over the lookup list. The stable sort keeps
// the first feature of a lookup first among its equals.
TRequestedLookups RequestedLookups(const TOpenTypeFeatureReferenceList &aFeatures,
                                   const TOpenTypeFeatureTagRecList &aTags)
{
    TRequestedLookups result;
    for (const auto &feature : aFeatures) {
        if (!IsRequested(aTags, feature->Tag()))
            continue;
        const TFeatureSetLookupReferenceList &lookups = feature->Lookups();
        for (int k = 0; k < lookups.Count(); ++k)
            result.append({lookups.Items(k), feature.get()});
    }
    std::stable_sort(result.begin(), result.end(), ByLookup);
    const auto last = std::unique(result.begin(), result.end(), [](const auto &aLeft, const auto &aRight) {
        return aLeft.Lookup == aRight.Lookup;
    });
    result.resize(last - result.begin());
    return result;
}

TOpenTypeFeature *RequestingFeature(const TRequestedLookups &aRequested, const TAbstractFeatureSetLookup *aLookup)
{
    const auto at = std::lower_bound(aRequested.begin(), aRequested.end(), TRequestedLookup{aLookup, nullptr}, ByLookup);
    return at != aRequested.end() && at->Lookup == aLookup ? at->Feature : nullptr;
}

void ApplyRequested(TScriptSegment &aSegment, TAbstractFeatureSetLookup &aLookup, TOpenTypeFeature *aFeature,
                    int aAlternateIndex)
{
    aSegment.DebugData().StoreFeature(aFeature, nullptr);
    aSegment.DebugData().StoreLookup(&aLookup);
    ApplyLookupToRunFull(aLookup, aSegment, aAlternateIndex);
    aSegment.DebugData().StoreLookupDone();
}

// The lookup-order mode reads the language system's features as they
// stand: no entry carries another target here. The lookup list is read
// once, up to the last requested lookup: it owns each lookup once, and
// shaping leaves it as it is.
void ApplyInLookupOrder(TOpenTypeFeatureSet &aFeatureSet, const TOpenTypeFeatureLanguage &aLanguage,
                        const TOpenTypeFeatureTagRecList &aTags, int aAlternateIndex, TScriptSegment &aSegment)
{
    const TRequestedLookups requested = RequestedLookups(aLanguage.Features(), aTags);
    QVarLengthArray<std::pair<TAbstractFeatureSetLookup *, TOpenTypeFeature *>, 64> gsub, gpos;
    qsizetype found = 0;
    for (int i = 0; i < aFeatureSet.Lookups().Count() && found < requested.size(); ++i) {
        TAbstractFeatureSetLookup *lookup = aFeatureSet.Lookups().Items(i);
        TOpenTypeFeature *feature = RequestingFeature(requested, lookup);
        if (!feature)
            continue;
        ++found;
        if (lookup->IsGSUB())
            gsub.append({lookup, feature});
        else if (lookup->IsGPOS())
            gpos.append({lookup, feature});
    }
    for (const auto &[lookup, feature] : gsub)
        ApplyRequested(aSegment, *lookup, feature, aAlternateIndex);
    aSegment.CalcComponentIndex();
    for (const auto &[lookup, feature] : gpos)
        ApplyRequested(aSegment, *lookup, feature, aAlternateIndex);
}

void ApplyFeatures(TOpenTypeFeatureSet &aFeatureSet, TOpenTypeFeatureLanguage &aLanguage, TScriptSegment &aSegment,
                   bool aShaperMode, int aAlternateIndex, const TOpenTypeFeatureTagRecList &aTags)
{
    if (!aShaperMode) {
        ApplyInLookupOrder(aFeatureSet, aLanguage, aTags, aAlternateIndex, aSegment);
        return;
    }
    TOpenTypeFeatureExList entries(&aFeatureSet);
    entries.Build(aLanguage.Features());
    ApplyStaged(aFeatureSet, entries, aTags, aAlternateIndex, aSegment);
}

} // namespace

bool ApplyLookupAt(TAbstractFeatureSetLookup &aLookup, TScriptSegment &aSegment, int aIndex, int aAlternateIndex)
{
    // The lookup's flags decide for every kind whether the glyph is seen at all.
    if (aSegment.IgnoreGlyph(aIndex, aLookup.Flags(), aLookup.FilterClass()))
        return false;
    const int alternate = aSegment.DebugData().CurrentFeatureTag() == kRandom ? -1 : aAlternateIndex;
    for (int i = 0; i < aLookup.SubTables().Count(); ++i) {
        TAbstractFeatureSetLookupSub *sub = aLookup.SubTables().Items(i);
        aSegment.DebugData().StoreLookupSub(sub);
        if (sub->ApplyAt(aSegment, aIndex, alternate))
            return true;
    }
    return false;
}

void ApplyLookupToRunFull(TAbstractFeatureSetLookup &aLookup, TScriptSegment &aSegment, int aAlternateIndex)
{
    if (aSegment.OutOfTime())
        throw EShapingOutOfTime(QStringLiteral("Shaping engine out of time"));
    aSegment.SetRunMode(aLookup.IsReverse());
    aSegment.ResetRunIndex();
    const quint32 featureTag = aSegment.DebugData().CurrentFeatureTag();
    const bool positional = TScriptSegment::PositionalForm(featureTag);
    // A trace shows every subtable tried; unseen, glyphs that no subtable
    // can take are passed by.
    const bool passBy = !aSegment.RecordsTrace();
    if (passBy)
        aSegment.BeginLookupStarts(aLookup);
    // A lookup that can take none of the segment's glyphs is not walked.
    const bool walk = !passBy || aSegment.AnyLookupStart(aLookup);
    while (walk && aSegment.Running()) {
        if (passBy && !aSegment.SkipToLookupStart(aLookup))
            break;
        const int index = aSegment.RunIndex();
        if (!positional || aSegment.DoProcess(featureTag, index))
            ApplyLookupAt(aLookup, aSegment, index, aAlternateIndex);
        aSegment.NextRunIndex();
    }
    aSegment.SetRunMode(false);
    aSegment.SettleLigatureNumbers();
    if (aLookup.LookupKind() == kCursiveKind && (aLookup.Flags() & kRightToLeftFlag))
        aSegment.AlignCursive();
}

void ApplyToRun(TOpenTypeFeatureSet &aFeatureSet, TScriptSegment &aSegment,
                TOpenTypeFeatureTagRecList &aFeatureTags, bool aShaperMode, int aAlternateIndex)
{
    TOpenTypeFeatureScript *script = nullptr;
    for (int i = 0; i < aFeatureSet.Scripts().Count() && !script; ++i) {
        TOpenTypeFeatureScript *candidate = aFeatureSet.Scripts().Items(i);
        if (candidate->Tag() == aSegment.Script() && candidate->DefaultLanguage())
            script = candidate;
    }
    if (!script)
        script = aFeatureSet.Scripts().FindByTag(kDefaultScript);
    TOpenTypeFeatureLanguage *language = script ? script->DefaultLanguage() : nullptr;
    ApplyToRunSL(aFeatureSet, script, language, aShaperMode, aAlternateIndex, aFeatureTags, aSegment);
}

void ApplyToRunSL(TOpenTypeFeatureSet &aFeatureSet, TOpenTypeFeatureScript *aScript,
                  TOpenTypeFeatureLanguage *aLanguage, bool aShaperMode, int aAlternateIndex,
                  TOpenTypeFeatureTagRecList &aFeatureTags, TScriptSegment &aSegment)
{
    aSegment.Start();
    // Settings of a directive hold for the rest of the run, also in a font
    // without a language system for the segment's script.
    aSegment.OverrideFeatureSettings(aFeatureTags);
    aSegment.DebugData().StoreScriptLanguage(aScript, aLanguage, aSegment.Script());
    // Arabic shaped with another script's features (a script picked in the
    // designer) would join and position nonsense: say so and leave it alone.
    if (aShaperMode && aScript && aSegment.Script() != aScript->Tag() && aSegment.Script() == kArabic) {
        aSegment.DebugData().StoreError(
            QStringLiteral("Script mismatch; ensure the OpenType features are within the correct script"));
        return;
    }
    if (aSegment.Root()->FontContainer()->VariationAxes().Count() > 0)
        aSegment.StoreInstance();
    aSegment.StoreGlyphNames(QStringLiteral("Input"), true);
    if (aShaperMode || IsRequested(aFeatureTags, kNormalizePseudoTag))
        aSegment.ScriptShapeOpenType();
    aSegment.ValidateGlyphType();
    if (aScript && aLanguage)
        ApplyFeatures(aFeatureSet, *aLanguage, aSegment, aShaperMode, aAlternateIndex, aFeatureTags);
    aSegment.StoreGlyphNames(QStringLiteral("Output"), false);
}

} // namespace vt
