// The rule sets of chaining context subtables: a rule-set node with one
// plain node per rule.
#include "layout/TableOptimizer.h"

#include "framework/UnitWarningCollector.h"
#include "layout/ContextLookup.h"
#include "layout/OpenTypeFeatureSet.h"

#include <optional>

namespace vt {

namespace {

// What a rule writes for each class: the primary glyph, or with a helper
// the class value; nothing for a class that holds no glyph, since any value
// written for it would stand for glyphs the rule never named.
std::optional<quint16> ClassValue(const TGlyphClass *aClass, const TChainedContextFormat2Helper *aHelper,
                                  int aSequence)
{
    const bool class0 = aClass && aClass->Source() == gcsSystem;
    if (!aClass || (aClass->Empty() && !(aHelper && class0)))
        return std::nullopt;
    if (!aHelper)
        return quint16(aClass->GetPrimaryGlyphIndex());
    if (class0)
        return 0;
    const int value = aHelper->Lists()[size_t(aSequence)]->FindEqualClass(aClass);
    return value < 0 ? std::nullopt : std::optional<quint16>(quint16(value));
}

std::optional<QByteArray> RuleBytes(const TContextRule &aRule, const TChainedContextFormat2Helper *aHelper)
{
    // The first input class is the rule set's, yet a rule whose first class
    // holds nothing must not be written either.
    if (aRule.Input().IsEmpty() || !ClassValue(aRule.Input()[0], aHelper, 1))
        return std::nullopt;
    TByteWriter w;
    for (int s = 0; s < 3; ++s) {
        const TGlyphClassReferenceList &sequence = *aRule.Sequences()[size_t(s)];
        w.WriteUInt16(quint16(sequence.Count()));
        for (int k = s == 1 ? 1 : 0; k < sequence.Count(); ++k) {
            const std::optional<quint16> value = ClassValue(sequence[k], aHelper, s);
            if (!value)
                return std::nullopt;
            w.WriteUInt16(*value);
        }
    }
    aRule.SubstTables().SaveToFontStream(w);
    return w.TakeData();
}

} // namespace

quint32 TTableOptimizer::StoreRuleSet(qint64 aPosition, TOffsetFormat aOffsetFormat, const QList<TContextRule *> &aRules,
                                      const TChainedContextFormat2Helper *aHelper)
{
    auto *set = AddNode<TTableOptimizerRuleSet>(aOffsetFormat, aPosition, fSubOffset);
    for (const TContextRule *rule : aRules) {
        std::optional<QByteArray> bytes = RuleBytes(*rule, aHelper);
        if (!bytes) {
            TWarningCollector::AddFmt(QStringLiteral("Context rule \"%s\" has a class without glyphs and is not "
                                                     "written"),
                                      {rule->DisplayName()});
            continue;
        }
        set->fBaseRefs.push_back(AddPlain(0, ofuint16, std::move(*bytes)));
    }
    ShareRecursive(set);
    return Placeholder(aOffsetFormat);
}

quint32 TTableOptimizer::OptStoreChainedSequenceRuleSet(TByteWriter &aStream, qint64 aPosition,
                                                        TOffsetFormat aOffsetFormat, const QList<TContextRule *> &aRules)
{
    CheckStream(aStream);
    return StoreRuleSet(aPosition, aOffsetFormat, aRules, nullptr);
}

quint32 TTableOptimizer::OptStoreFormat2ClassSet(TByteWriter &aStream, qint64 aPosition, TOffsetFormat aOffsetFormat,
                                                 const TChainedContextFormat2Helper &aHelper,
                                                 const QList<TContextRule *> &aRules)
{
    CheckStream(aStream);
    return StoreRuleSet(aPosition, aOffsetFormat, aRules, &aHelper);
}

void TTableOptimizer::OptStoreInstantFormat2ClassSet(TByteWriter &aStream, const TChainedContextFormat2Helper &aHelper,
                                                     const QList<TContextRule *> &aRules)
{
    aStream.WriteUInt16(quint16(OptStoreFormat2ClassSet(aStream, aStream.Position(), ofuint16, aHelper, aRules)));
}

} // namespace vt
