/*
 * Hands the subtable's single rule to the shared context rule state and joins the preview text
 * from backtrack, input and lookahead.
 */
#include "gui/otdesigner/pages/ActiveGSUBReverseData.h"

#include "gui/otdesigner/pages/ActiveChainedContextData.h"
#include "layout/ContextRule.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GSUBRevChaining.h"
#include "layout/GSUBSimple.h"

namespace vt::otdesigner {

void TActiveGSUBReverseData::Init()
{
    TActiveContextRuleData::Init();
    SelectFirstRows();
}

TContextRule *TActiveGSUBReverseData::Rule() const
{
    TGSUBRevChainingContextLookupSub *sub = SubTable();
    return sub ? &sub->Rule() : nullptr;
}

QString TActiveGSUBReverseData::SelectionToPreviewText() const
{
    const TContextRule *rule = Rule();
    if (!rule)
        return {};
    QString text = ClassesPreviewText(rule->BackTrack(), true);
    const TContextSubstTableList &tables = rule->SubstTables();
    const TAbstractFeatureSetLookup *first = tables.IsEmpty() ? nullptr : tables.Items(0)->Table();
    // The input comes from the first item of the first lookup's first subtable. If there is no
    // table, another kind or no subtable, that part is left out and the classes around it are
    // still shown.
    if (first && first->LookupKind() == kReverseSubstitutionKind && !first->SubTables().IsEmpty()) {
        const auto *sub = dynamic_cast<const TAbstractGSUBSimpleLookupSub *>(first->SubTables().Items(0));
        if (sub && !sub->Items().IsEmpty())
            text += ClassesPreviewText(sub->Items().Items(0)->Input(), false);
    }
    return text + ClassesPreviewText(rule->LookAhead(), false);
}

} // namespace vt::otdesigner
