#include "layout/shaping/FeatureApplication.h"

#include "document/FontContainer.h"
#include "document/GlyphContainer.h"
#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/GlyphRun.h"
#include "model/variations/VariationAxes.h"

#include <QHash>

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

// For each lookup a requested feature of the language system refers to, the
// first such entry: one pass over the entries instead of one per lookup.
QHash<const TAbstractFeatureSetLookup *, TOpenTypeFeatureEx *> RequestedLookups(const TOpenTypeFeatureExList &aEntries,
                                                                               const TOpenTypeFeatureTagRecList &aTags)
{
    QHash<const TAbstractFeatureSetLookup *, TOpenTypeFeatureEx *> result;
    for (int i = 0; i < aEntries.Count(); ++i) {
        TOpenTypeFeatureEx *entry = aEntries.Items(i);
        if (!entry->TargetLookups || !IsRequested(aTags, entry->SourceFeature->Tag()))
            continue;
        for (int k = 0; k < entry->TargetLookups->Count(); ++k) {
            const TAbstractFeatureSetLookup *lookup = entry->TargetLookups->Items(k);
            if (!result.contains(lookup))
                result.insert(lookup, entry);
        }
    }
    return result;
}

void ApplyInLookupOrder(TOpenTypeFeatureSet &aFeatureSet, const TOpenTypeFeatureExList &aEntries,
                        const TOpenTypeFeatureTagRecList &aTags, int aAlternateIndex, TScriptSegment &aSegment)
{
    const auto requested = RequestedLookups(aEntries, aTags);
    for (const bool gsub : {true, false}) {
        for (int i = 0; i < aFeatureSet.Lookups().Count(); ++i) {
            TAbstractFeatureSetLookup *lookup = aFeatureSet.Lookups().Items(i);
            TOpenTypeFeatureEx *entry = requested.value(lookup);
            if (!entry || (gsub ? !lookup->IsGSUB() : !lookup->IsGPOS()))
                continue;
            aSegment.DebugData().StoreFeature(entry->SourceFeature, entry->TargetFeature);
            aSegment.DebugData().StoreLookup(lookup);
            ApplyLookupToRunFull(*lookup, aSegment, aAlternateIndex);
            aSegment.DebugData().StoreLookupDone();
        }
        if (gsub)
            aSegment.CalcComponentIndex();
    }
}

void ApplyFeatures(TOpenTypeFeatureSet &aFeatureSet, TOpenTypeFeatureLanguage &aLanguage, TScriptSegment &aSegment,
                   bool aShaperMode, int aAlternateIndex, const TOpenTypeFeatureTagRecList &aTags)
{
    TOpenTypeFeatureExList entries(&aFeatureSet);
    entries.Build(aLanguage.Features());
    if (aShaperMode)
        ApplyStaged(aFeatureSet, entries, aTags, aAlternateIndex, aSegment);
    else
        ApplyInLookupOrder(aFeatureSet, entries, aTags, aAlternateIndex, aSegment);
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
