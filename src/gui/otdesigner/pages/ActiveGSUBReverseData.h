// TActiveGSUBReverseData: the editing state of the reverse chained context
// page. The subtable has one rule: backtrack and lookahead classes around
// one input glyph, and the single substitution lookups that give the input
// glyphs and their substitutes. The backtrack is stored nearest the input
// first and shown farthest first, as on the chained context page.
#pragma once

#include "gui/otdesigner/pages/ActiveContextRuleData.h"

namespace vt {

class TContextRule;

namespace otdesigner {

// The lookup kind a reverse chaining rule applies: single substitution.
inline constexpr int kReverseSubstitutionKind = 11;

class TActiveGSUBReverseData
    : public TActiveContextRuleData<TGSUBRevChainingContextLookupSub, rccdcRebuildListBoxes, rccdcUpdateRefCounters> {
public:
    using TActiveContextRuleData::TActiveContextRuleData;

    void Init() override;

    // The backtrack as read, the input glyph the first substitution gives
    // (when it is a single substitution with an item), then the lookahead;
    // classes without glyphs are left out.
    QString SelectionToPreviewText() const override;

protected:
    TContextRule *Rule() const override;
};

} // namespace otdesigner
} // namespace vt
