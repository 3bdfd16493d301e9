/*
 * Records the shaping of a segment as a tree of nodes and gives each node its display text.
 * TOTLFDebugData appends below cursors for the last feature, lookup and subtable, so calls must go
 * from the outside in: feature, lookup, subtable, then the actions on glyphs. An open context rule
 * brings its own lookup and subtable cursors for the lookups it runs, and a stack leads back to
 * the enclosing rule. The cursors are plain pointers into the tree, which owns the nodes. With
 * tracing off the recorder adds no nodes, but script, language and current feature tag are still
 * kept.
 */
#include "layout/shaping/ShapingTrace.h"

#include "layout/FeatureSetLookup.h"
#include "layout/OpenTypeFeature.h"
#include "layout/shaping/GlyphRun.h"
#include "model/vocabulary/OpenTypeTags.h"

namespace vt {

namespace {

QString OrDefault(const QString &aText, const char *aDefault)
{
    return aText.isEmpty() ? QString::fromLatin1(aDefault) : aText;
}

// A missing feature and one without a name both read as "Feature", so callers may pass null.
QString FeatureName(const TOpenTypeFeature *aFeature)
{
    return OrDefault(aFeature ? aFeature->DisplayName() : QString(), "Feature");
}

} // namespace

TOTLFDebugBase::TOTLFDebugBase(TGlyphRun *aRoot, bool aNumbered) : fRoot(aRoot)
{
    if (aNumbered)
        Number();
}

void TOTLFDebugBase::Number()
{
    // Each call draws a new number from the run, so calling it again replaces the node's earlier
    // one.
    if (fRoot)
        fInternalIndex = fRoot->NextInternalIndex();
}

TBreakPointState TOTLFDebugBase::BreakPointState() const
{
    const int breakPoint = fRoot ? fRoot->BreakPointIndex() : -1;
    // With break point 5, node 4 counts as processed, 5 is at the break point and 6 is ignored. A
    // node still at -1 counts as processed for any break point set.
    if (breakPoint < 0)
        return bpsNone;
    if (fInternalIndex < breakPoint)
        return bpsProcessed;
    return fInternalIndex == breakPoint ? bpsAtBreakPoint : bpsIgnored;
}

// Emptiness is judged over the whole subtree: a feature holding just lookups without actions is
// empty, while a single message or action below keeps every ancestor that uses this test.
bool TOTLFDebugActions::IsEmpty() const
{
    for (const auto &child : fActions)
        if (!child->IsEmpty())
            return false;
    return true;
}

void TOTLFDebugActions::RemoveUnused()
{
    // Going backwards keeps the remaining indexes valid after an erase. Call this when recording
    // has ended, since the recorder's cursors may point to nodes freed here.
    for (auto i = fActions.size(); i-- > 0;) {
        if (fActions[i]->IsEmpty())
            fActions.erase(fActions.begin() + qsizetype(i));
        else
            fActions[i]->RemoveUnused();
    }
}

void TOTLFDebugActions::StoreInformation(const QString &aInfo, TOTLFDebugMessageType aMessageType, bool aInsert)
{
    auto info = std::make_unique<TOTLFDebugInfo>(fRoot, aInfo, aMessageType);
    // The parent is set by hand because this does not go through Append. A message inserted at the
    // front still has a later number than its siblings, so child order and number order can
    // differ.
    info->fParent = this;
    if (aInsert)
        fActions.insert(fActions.begin(), std::move(info));
    else
        fActions.push_back(std::move(info));
}

QString TOTLFDebugInfo::DisplayName() const
{
    // Indexed by the message type, so the entries must stay in the order of TOTLFDebugMessageType,
    // and a new type needs its prefix here.
    static const char *const kPrefixes[] = {"", "Info: ", "Hint: ", "Warning: ", "Error: "};
    return QString::fromLatin1(kPrefixes[fMessageType]) + fInfo;
}

int TOTLFDebugInfo::GetIcon() const
{
    return fMessageType == dmtWarning || fMessageType == dmtError ? kWarningIcon : -1;
}

TOTLFDebugFeature::TOTLFDebugFeature(TGlyphRun *aRoot, TOpenTypeFeature *aSource, TOpenTypeFeature *aTarget)
    : TOTLFDebugActions(aRoot), fSourceFeature(aSource), fTargetFeature(aTarget)
{
    // The warnings become children of the node itself, numbered after it, and they keep it from
    // being dropped as empty when no lookup did anything. The deprecation test is reached just for
    // known tags.
    for (const TOpenTypeFeature *feature : {aSource, aTarget}) {
        if (!feature)
            continue;
        const QString tag = FeatureTagToText(feature->Tag());
        if (!IsKnownFeature(feature->Tag()))
            StoreInformation(QStringLiteral("Feature with tag %1 is unknown").arg(tag), dmtWarning, false);
        else if (IsDeprecatedFeature(feature->Tag()))
            StoreInformation(QStringLiteral("Feature with tag %1 is deprecated").arg(tag), dmtWarning, false);
    }
}

QString TOTLFDebugFeature::DisplayName() const
{
    // The target, where there is one, is named in place of the source it was recorded with.
    return FeatureName(fTargetFeature ? fTargetFeature : fSourceFeature);
}

QString TOTLFDebugLookup::DisplayName() const
{
    QString text = QStringLiteral("%1 (%2)").arg(OrDefault(fLookup->DisplayName(), "Lookup"),
                                                 fLookup->LookupTypeDescription());
    // Sequence 0 is a real position and is shown; the default of -1 marks a lookup not called from
    // a sequence and adds nothing.
    if (fSequence >= 0)
        text += QStringLiteral(" (SequenceIndex = %1)").arg(fSequence);
    return text;
}

int TOTLFDebugLookup::GetIcon() const
{
    // The lookup kind is itself the icon number, so no icon base is added as for features.
    return fLookup->LookupKind();
}

QString TOTLFDebugLookupSub::DisplayName() const
{
    return OrDefault(fLookupSub ? fLookupSub->DisplayName() : QString(), "LookupSub");
}

QString TOTLFDebugContextRule::DisplayName() const
{
    return fFromReverseChaining ? QStringLiteral("Rule") : OrDefault(fRuleName, "Rule");
}

QString TOTLFDebugVariation::DisplayName() const
{
    return OrDefault(fName, "Variation") + QLatin1Char(' ') + fConditions;
}

QString TOTLFDebugVariationSubstitution::DisplayName() const
{
    return FeatureName(fFeatureFrom) + QStringLiteral(" -> ") + FeatureName(fFeatureTo);
}

QString TOTLFDebugActionSingle::DisplayName() const
{
    // Glyph and info go into one arg call on purpose: chained calls would take a % followed by a
    // digit inside a glyph name for a place marker.
    return QStringLiteral("Index %1 : %2 -> %3").arg(fIndex).arg(fGlyph, fInfo);
}

QString TOTLFDebugActionPair::DisplayName() const
{
    return QStringLiteral("Index %1 %2 : %3 %4 -> %5").arg(fIndex).arg(fNextIndex).arg(fGlyphFirst, fGlyphSecond, fInfo);
}

QString TOTLFDebugActionMark::DisplayName() const
{
    // The component brings its own trailing space, so both forms read well: "Index 4 5 : a b
    // (ligComp 2) -> x" and, with component 0, "Index 4 5 : a b -> x".
    const QString component = fComponentIndex > 0 ? QStringLiteral("(ligComp %1) ").arg(fComponentIndex) : QString();
    return QStringLiteral("Index %1 %2 : %3 %4 %5-> %6")
        .arg(fIndex)
        .arg(fNextIndex)
        .arg(fGlyphFirst, fGlyphSecond, component, fInfo);
}

QString TOTLFDebugActionSubstitution::DisplayName() const
{
    return QStringLiteral("Index %1 : %2 -> %3").arg(fIndex).arg(fInput, fOutput);
}

bool TOTLFDebugActionList::Involve(const TOTLFDebugBase *aNode) const
{
    for (const TOTLFDebugActionBase *action : *this)
        if (action->InternalIndex() == aNode->InternalIndex())
            return true;
    return false;
}

QString TOTLFDebugData::DisplayName() const
{
    QString description = ScriptTagToDescription(fClusterScript);
    QString text = QStringLiteral("Cluster: %1 - ").arg(OrDefault(description, "Unknown"));
    // Both script and language must have been found; with just one of them the cluster is reported
    // as having no features.
    if (fScript && fLanguage)
        return text + QStringLiteral("using features from ") + fScript->DisplayName() + QLatin1Char(' ') +
               fLanguage->DisplayName();
    return text + QStringLiteral("no OpenType layout features available.");
}

void TOTLFDebugData::StoreScriptLanguage(TOpenTypeFeatureScript *aScript, TOpenTypeFeatureLanguage *aLanguage,
                                         quint32 aClusterScript)
{
    // These are stored before the trace test, so Script() and Language() answer with tracing off
    // as well.
    fScript = aScript;
    fLanguage = aLanguage;
    fClusterScript = aClusterScript;
    if (!fRoot->TraceEnabled())
        return;
    if (aScript && !IsKnownScriptTag(aScript->Tag()))
        StoreWarning(QStringLiteral("Script with tag %1 is unknown").arg(ScriptTagToText(aScript->Tag())));
    // The default language entry is exempt, as it does not stand for a language tag to be known.
    if (aLanguage && !aLanguage->IsDefault() && !IsKnownLanguageTag(aLanguage->Tag()))
        StoreWarning(QStringLiteral("Language with tag %1 is unknown").arg(LanguageTagToText(aLanguage->Tag())));
}

quint32 TOTLFDebugData::CurrentFeatureTag() const
{
    return fCurrentFeatureTag;
}

void TOTLFDebugData::StoreFeature(TOpenTypeFeature *aSource, TOpenTypeFeature *aTarget)
{
    // The feature being applied is recorded even without a trace: the
    // positional-form filter and the random alternates read it.
    fCurrentFeatureTag = aSource ? aSource->Tag() : 0;
    if (!fRoot->TraceEnabled())
        return;
    // Applying the same pair again goes on under the existing node. Another source or target
    // starts a new one.
    if (fLastFeature && fLastFeature->SourceFeature() == aSource && fLastFeature->TargetFeature() == aTarget)
        return;
    fLastFeature = Append(std::make_unique<TOTLFDebugFeature>(fRoot, aSource, aTarget));
    // If these stayed set, the same lookup under the new feature would pass for a repeat in
    // StoreLookup, and its actions would end up below the old feature.
    fLastLookup = nullptr;
    fLastLookupSub = nullptr;
}

void TOTLFDebugData::StoreLookup(TAbstractFeatureSetLookup *aLookup, int aSequence)
{
    if (!fRoot->TraceEnabled())
        return;
    // Lookups run by a context rule hang below its last match, not below the rule, so nothing is
    // recorded until StoreRuleMatch has been called. Unlike outside a rule, each call here adds a
    // new node.
    if (TOTLFDebugContextRule *rule = fLastContextRule) {
        if (!rule->fLastRuleMatch)
            return;
        rule->fLastLookup = rule->fLastRuleMatch->Append(std::make_unique<TOTLFDebugLookup>(fRoot, aLookup, aSequence));
        rule->fLastLookupSub = nullptr;
        return;
    }
    if (!fLastFeature)
        return;
    // A repeat of the same lookup and sequence shares one node until StoreLookupDone clears the
    // cursor.
    if (fLastLookup && fLastLookup->Lookup() == aLookup && fLastLookup->Sequence() == aSequence)
        return;
    fLastLookup = fLastFeature->Append(std::make_unique<TOTLFDebugLookup>(fRoot, aLookup, aSequence));
    fLastLookupSub = nullptr;
}

void TOTLFDebugData::StoreLookupDone()
{
    // Just the innermost level is closed: inside a rule the outer lookup and subtable stay
    // current, ready for when the rule ends.
    if (TOTLFDebugContextRule *rule = fLastContextRule) {
        rule->fLastLookup = nullptr;
        rule->fLastLookupSub = nullptr;
        return;
    }
    fLastLookup = nullptr;
    fLastLookupSub = nullptr;
}

void TOTLFDebugData::StoreLookupSub(TAbstractFeatureSetLookupSub *aLookupSub)
{
    if (!fRoot->TraceEnabled())
        return;
    // These are references to the cursors of the level in use, so the assignment at the end
    // updates the rule's own cursor or the recorder's without a second branch.
    TOTLFDebugLookup *&lookup = fLastContextRule ? fLastContextRule->fLastLookup : fLastLookup;
    TOTLFDebugLookupSub *&sub = fLastContextRule ? fLastContextRule->fLastLookupSub : fLastLookupSub;
    if (!lookup || (sub && sub->LookupSub() == aLookupSub))
        return;
    sub = lookup->Append(std::make_unique<TOTLFDebugLookupSub>(fRoot, aLookupSub));
}

TOTLFDebugActions *TOTLFDebugData::CurrentSubtable() const
{
    // An open rule without a subtable of its own gives null and does not fall back to the outer
    // subtable, which would credit the rule's actions to the wrong lookup.
    if (fLastContextRule)
        return fLastContextRule->fLastLookupSub;
    return fLastLookupSub;
}

void TOTLFDebugData::StoreMessage(const QString &aInfo, TOTLFDebugMessageType aType)
{
    if (fRoot->TraceEnabled())
        Current()->StoreInformation(aInfo, aType, false);
}

TOTLFDebugActions *TOTLFDebugData::Current() const
{
    // Picks the deepest open node, inside the rule first. Variations are not considered, so a
    // message right after StoreVariation lands on the recorder itself.
    if (TOTLFDebugContextRule *rule = fLastContextRule) {
        if (rule->fLastLookupSub)
            return rule->fLastLookupSub;
        if (rule->fLastLookup)
            return rule->fLastLookup;
        return rule;
    }
    if (fLastLookupSub)
        return fLastLookupSub;
    if (fLastLookup)
        return fLastLookup;
    if (fLastFeature)
        return fLastFeature;
    return const_cast<TOTLFDebugData *>(this);
}

void TOTLFDebugData::StoreBeginContextRule(const QString &aRuleName)
{
    if (!fRoot->TraceEnabled())
        return;
    // Read before the cursor changes, so a nested rule is attached below the subtable of the rule
    // around it.
    TOTLFDebugActions *sub = CurrentSubtable();
    if (!sub)
        return;
    if (fLastContextRule)
        fStack.append(fLastContextRule);
    fLastContextRule = sub->Append(std::make_unique<TOTLFDebugContextRule>(fRoot, aRuleName, false));
}

void TOTLFDebugData::StoreBeginContextRuleRev()
{
    if (!fRoot->TraceEnabled())
        return;
    TOTLFDebugActions *sub = CurrentSubtable();
    if (!sub)
        return;
    // The enclosing rule is put aside here just as for a forward rule, since StoreEndContextRule
    // closes both kinds.
    if (fLastContextRule)
        fStack.append(fLastContextRule);
    fLastContextRule = sub->Append(std::make_unique<TOTLFDebugContextRule>(fRoot, QString(), true));
}

void TOTLFDebugData::StoreEndContextRule()
{
    // With rule B begun inside rule A, the first call makes A current again and the second gives
    // null, which returns to the recorder's own cursors.
    fLastContextRule = fStack.isEmpty() ? nullptr : fStack.takeLast();
}

void TOTLFDebugData::StoreRuleMatch(const QString &aInfo)
{
    if (!fRoot->TraceEnabled())
        return;
    if (!fLastContextRule) {
        StoreError(QStringLiteral("Failed to store substitution"));
        return;
    }
    // The new match becomes the parent of the lookups that follow, so it has to be stored before
    // them.
    fLastContextRule->fLastRuleMatch =
        fLastContextRule->Append(std::make_unique<TOTLFDebugActionRuleMatch>(fRoot, aInfo));
}

void TOTLFDebugData::StoreVariation(const QString &aName, const QString &aConditions,
                                    const TOpenTypeFeatureVariation *aVariation)
{
    // Cleared even without a trace, because CurrentFeatureTag is read then too and no feature is
    // current after a variation.
    fCurrentFeatureTag = 0;
    if (!fRoot->TraceEnabled())
        return;
    fLastVariation = Append(std::make_unique<TOTLFDebugVariation>(fRoot, aName, aConditions, aVariation));
    // Lookups stored from here on are dropped until the next StoreFeature, and that call makes a
    // new node even for the feature that was current before.
    fLastFeature = nullptr;
    fLastLookup = nullptr;
    fLastLookupSub = nullptr;
}

void TOTLFDebugData::StoreVariationSubstitution(TOpenTypeFeature *aFrom, TOpenTypeFeature *aTo)
{
    if (!fRoot->TraceEnabled() || !fLastVariation)
        return;
    // Substitutions go to the latest variation, which stays current when features are stored in
    // between.
    fLastVariation->Append(std::make_unique<TOTLFDebugVariationSubstitution>(fRoot, aFrom, aTo));
}

TOTLFDebugActionBase *TOTLFDebugData::StoreAction(std::unique_ptr<TOTLFDebugActionBase> aAction, const char *aError)
{
    TOTLFDebugActions *sub = CurrentSubtable();
    // Without a subtable the action is destroyed and an error takes its place. The action had
    // drawn its number when it was built, so numbers in the tree can have gaps.
    if (!sub) {
        StoreError(QString::fromLatin1(aError));
        return nullptr;
    }
    return sub->Append(std::move(aAction));
}

TOTLFDebugActionBase *TOTLFDebugData::StoreSingle(int aIndex, const QString &aGlyph, const QString &aInfo)
{
    // Null is also the answer with tracing off, so callers must test the result before keeping it;
    // the tree owns the action.
    if (!fRoot->TraceEnabled())
        return nullptr;
    return StoreAction(std::make_unique<TOTLFDebugActionSingle>(fRoot, aIndex, aGlyph, aInfo), "Failed to store single");
}

TOTLFDebugActionBase *TOTLFDebugData::StorePair(int aIndex, int aNextIndex, const QString &aFirst,
                                                const QString &aSecond, const QString &aInfo)
{
    if (!fRoot->TraceEnabled())
        return nullptr;
    return StoreAction(std::make_unique<TOTLFDebugActionPair>(fRoot, aIndex, aNextIndex, aFirst, aSecond, aInfo),
                       "Failed to store pair");
}

TOTLFDebugActionBase *TOTLFDebugData::StoreMark(int aIndex, int aNextIndex, const QString &aFirst,
                                                const QString &aSecond, int aComponentIndex, const QString &aInfo)
{
    if (!fRoot->TraceEnabled())
        return nullptr;
    return StoreAction(
        std::make_unique<TOTLFDebugActionMark>(fRoot, aIndex, aNextIndex, aFirst, aSecond, aComponentIndex, aInfo),
        "Failed to store mark");
}

TOTLFDebugActionBase *TOTLFDebugData::StoreSubstitution(int aIndex, const QString &aInput, const QString &aOutput)
{
    if (!fRoot->TraceEnabled())
        return nullptr;
    return StoreAction(std::make_unique<TOTLFDebugActionSubstitution>(fRoot, aIndex, aInput, aOutput),
                       "Failed to store substitution");
}

void TOTLFDebugData::StoreGroup(TOTLFDebugGeneric *&aGroup, const char *aTitle, const QString &aInfo)
{
    if (!fRoot->TraceEnabled())
        return;
    // The group is made with its first message and the member behind the reference keeps it, so
    // later messages share one node. It hangs directly below the recorder, whatever feature or
    // lookup is current.
    if (!aGroup)
        aGroup = Append(std::make_unique<TOTLFDebugGeneric>(fRoot, QString::fromLatin1(aTitle)));
    aGroup->StoreRootPlain(aInfo);
}

} // namespace vt
