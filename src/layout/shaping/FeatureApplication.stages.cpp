// The staged application of a language system's features, in the order a
// shaping engine applies them: GSUB in stages (required variation features,
// directional forms, for the complex-positioning scripts the composition,
// reordering and positional-form stages, then the common substitutions
// widened by the requested tags), then one GPOS stage. A stage walks the
// lookups still pending in list order; lookups it applies leave the pending
// list, so a lookup runs at most once per table however many of the stages'
// features refer to it.
#include "layout/shaping/FeatureApplication.h"

#include "layout/FeatureSetLookup.h"
#include "layout/FeatureVariations.h"
#include "layout/OpenTypeFeature.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/shaping/GlyphRun.h"
#include "model/variations/BaseLayer.h"

namespace vt {

namespace {

using TStageTags = QList<quint32>;

constexpr quint32 T(const char (&aTag)[5]) { return TagSignature(aTag[0], aTag[1], aTag[2], aTag[3]); }

// Tags join a stage once, in the order of their first occurrence.
TStageTags StageOf(std::initializer_list<quint32> aTags, const TOpenTypeFeatureTagRecList *aRequested = nullptr)
{
    TStageTags stage;
    auto add = [&](quint32 aTag) {
        if (!stage.contains(aTag))
            stage.append(aTag);
    };
    if (aRequested)
        for (const TOpenTypeFeatureTagRec &tag : aRequested->Items())
            add(tag.Signature);
    for (quint32 tag : aTags)
        add(tag);
    return stage;
}

QList<TStageTags> GSUBStages(const TScriptSegment &aSegment, const TOpenTypeFeatureTagRecList &aRequested)
{
    QList<TStageTags> stages{StageOf({T("rvrn")})};
    if (aSegment.LTR())
        stages << StageOf({T("ltrm")}) << StageOf({T("ltra")});
    else
        stages << StageOf({T("rtlm")}) << StageOf({T("rtla")});
    if (!UsesComplexPositioning(aSegment.Script())) {
        stages << StageOf({T("locl"), T("ccmp"), T("calt"), T("clig"), T("liga"), T("rclt"), T("rlig"), T("rand")},
                          &aRequested);
        return stages;
    }
    stages << StageOf({T("locl"), T("ccmp"), T("nukt"), T("akhn")})
           << StageOf({T("rkrf"), T("abvf"), T("blwf"), T("half"), T("pstf"), T("vatu"), T("cjct")});
    for (quint32 tag : {T("rphf"), T("pref"), T("isol"), T("fina"), T("fin2"), T("fin3"), T("medi"), T("med2"),
                        T("init")})
        stages << StageOf({tag});
    stages << StageOf({T("abvs"), T("blws"), T("calt"), T("clig"), T("haln"), T("liga"), T("pres"), T("psts"),
                       T("rclt"), T("rlig"), T("rand")},
                      &aRequested);
    return stages;
}

TStageTags GPOSStage(const TScriptSegment &aSegment, const TOpenTypeFeatureTagRecList &aRequested)
{
    if (UsesComplexPositioning(aSegment.Script()))
        return StageOf({T("curs"), T("dist"), T("kern"), T("mark"), T("abvm"), T("blwm"), T("mkmk")}, &aRequested);
    return StageOf({T("dist"), T("kern"), T("mark"), T("mkmk")}, &aRequested);
}

// The first entry of the stage whose target lookups hold the lookup.
TOpenTypeFeatureEx *StageEntryOf(const TOpenTypeFeatureExList &aEntries, const TStageTags &aStage,
                                 TAbstractFeatureSetLookup *aLookup)
{
    for (int i = 0; i < aEntries.Count(); ++i) {
        TOpenTypeFeatureEx *entry = aEntries.Items(i);
        if (aStage.contains(entry->SourceFeature->Tag()) && entry->TargetLookups->Contains(aLookup))
            return entry;
    }
    return nullptr;
}

// Applies the stage's lookups of one table; the applied ones leave aPending.
void ApplyStage(QList<TAbstractFeatureSetLookup *> &aPending, const TOpenTypeFeatureExList &aEntries,
                const TStageTags &aStage, bool aGSUB, int aAlternateIndex, TScriptSegment &aSegment)
{
    QList<TAbstractFeatureSetLookup *> done;
    for (TAbstractFeatureSetLookup *lookup : std::as_const(aPending)) {
        if (aGSUB ? !lookup->IsGSUB() : !lookup->IsGPOS())
            continue;
        TOpenTypeFeatureEx *entry = StageEntryOf(aEntries, aStage, lookup);
        if (!entry)
            continue;
        aSegment.DebugData().StoreFeature(entry->SourceFeature, entry->TargetFeature);
        aSegment.DebugData().StoreLookup(lookup);
        ApplyLookupToRunFull(*lookup, aSegment, aAlternateIndex);
        aSegment.DebugData().StoreLookupDone();
        done.append(lookup);
    }
    for (TAbstractFeatureSetLookup *lookup : std::as_const(done))
        aPending.removeOne(lookup);
}

QList<TAbstractFeatureSetLookup *> AllLookups(const TOpenTypeFeatureSet &aFeatureSet)
{
    QList<TAbstractFeatureSetLookup *> lookups;
    lookups.reserve(aFeatureSet.Lookups().Count());
    for (const auto &lookup : aFeatureSet.Lookups())
        lookups.append(lookup.get());
    return lookups;
}

// The entries take the substitute features of the first GSUB variation that
// holds at the segment's location; GPOS keeps these targets.
void ApplyFeatureVariation(TOpenTypeFeatureSet &aFeatureSet, TOpenTypeFeatureExList &aEntries,
                           TScriptSegment &aSegment)
{
    aEntries.ResetTargetLookups();
    const QList<double> location = aSegment.Layer() ? QList<double>(aSegment.Layer()->Tuple()) : QList<double>();
    const TOpenTypeFeatureVariation *variation = aFeatureSet.Variations().FindReplacement(location, ltGSUB);
    if (!variation)
        return;
    aSegment.DebugData().StoreVariation(variation->Name(), variation->Conditions().GetDisplayName(), variation);
    for (const auto &substitution : variation->Substitutions()) {
        const int index = aEntries.FindByFeature(substitution->FeatureFrom());
        if (index < 0 || !substitution->FeatureTo())
            continue;
        TOpenTypeFeatureEx *entry = aEntries.Items(index);
        entry->TargetFeature = substitution->FeatureTo();
        entry->TargetLookups = &substitution->FeatureTo()->Lookups();
        aSegment.DebugData().StoreVariationSubstitution(substitution->FeatureFrom(), substitution->FeatureTo());
    }
}

} // namespace

void ApplyStaged(TOpenTypeFeatureSet &aFeatureSet, TOpenTypeFeatureExList &aEntries,
                 const TOpenTypeFeatureTagRecList &aTags, int aAlternateIndex, TScriptSegment &aSegment)
{
    ApplyFeatureVariation(aFeatureSet, aEntries, aSegment);
    QList<TAbstractFeatureSetLookup *> pending = AllLookups(aFeatureSet);
    for (const TStageTags &stage : GSUBStages(aSegment, aTags))
        ApplyStage(pending, aEntries, stage, true, aAlternateIndex, aSegment);
    aSegment.CalcComponentIndex();
    pending = AllLookups(aFeatureSet);
    ApplyStage(pending, aEntries, GPOSStage(aSegment, aTags), false, aAlternateIndex, aSegment);
}

} // namespace vt
