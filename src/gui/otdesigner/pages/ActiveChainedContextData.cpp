/*
 * Keeps which rule of a contextual subtable is being edited and which row is selected in each
 * list. Binding a subtable runs Init, which picks a rule, and picking a rule resets the rows.
 * Lists are looked up anew on each call: the input comes from the selected rule, the three include
 * lists from the subtable, so those exist even when no rule is selected. Edits pass a list and its
 * selection to the shared helpers of the base class, which change both and record the refresh
 * flags.
 */
#include "gui/otdesigner/pages/ActiveChainedContextData.h"

#include "layout/ContextLookup.h"
#include "layout/ContextRule.h"
#include "layout/GlyphClass.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"

namespace vt::otdesigner {

// The font that names a glyph comes from the class's own feature set, or from the list's when the
// class has none. A class for which neither leads to a font is left out, like one without a
// primary glyph.
QString ClassesPreviewText(const TGlyphClassReferenceList &aList, bool aReversed)
{
    QString text;
    for (int i = 0; i < aList.Count(); ++i) {
        // Reversed, a list of three is read as items 2, 1, 0.
        const TGlyphClass *glyphClass = aList.Items(aReversed ? aList.Count() - 1 - i : i);
        const int glyph = glyphClass->GetPrimaryGlyphIndex();
        const TOpenTypeFeatureSet *set = glyphClass->FeatureSet() ? glyphClass->FeatureSet() : aList.FeatureSet();
        if (glyph < 0 || !set || !set->Font())
            continue;
        text += QLatin1Char('/') + set->Font()->GlyphName(glyph);
    }
    return text;
}

// Runs on each new binding, after the lookup and subtable pointers are set, so SubTable() already
// gives the new subtable here.
void TActiveChainedContextData::Init()
{
    TActiveContextRuleData::Init();
    fSelectedSubstTable = -1;
    TAbstractContextBaseLookupSub *sub = SubTable();
    SetSelectedRuleIndex(sub && !sub->Rules().IsEmpty() ? 0 : -1);
}

// The index is checked on each call, so one left over from a longer rule list gives nullptr
// instead of a wrong access.
TContextRule *TActiveChainedContextData::SelectedRule() const
{
    TAbstractContextBaseLookupSub *sub = SubTable();
    return sub && sub->Rules().ValidIndex(fSelectedRuleIndex) ? sub->Rules().Items(fSelectedRuleIndex) : nullptr;
}

TGlyphClassReferenceList *TActiveChainedContextData::Input() const
{
    TContextRule *rule = SelectedRule();
    return rule ? &rule->Input() : nullptr;
}

TGlyphClassReferenceList *TActiveChainedContextData::BackTrackExcl() const
{
    TAbstractContextBaseLookupSub *sub = SubTable();
    return sub ? &sub->BackTrackExcl() : nullptr;
}

TGlyphClassReferenceList *TActiveChainedContextData::InputExcl() const
{
    TAbstractContextBaseLookupSub *sub = SubTable();
    return sub ? &sub->InputExcl() : nullptr;
}

TGlyphClassReferenceList *TActiveChainedContextData::LookAheadExcl() const
{
    TAbstractContextBaseLookupSub *sub = SubTable();
    return sub ? &sub->LookAheadExcl() : nullptr;
}

void TActiveChainedContextData::SetSelectedRuleIndex(int aIndex)
{
    fSelectedRuleIndex = aIndex;
    // Cleared before the early return, so that no row of the previous rule stays selected when the
    // new index names no rule. In that case the include lists stay without a selection too,
    // although they belong to the subtable.
    fSelectedBackTrack = fSelectedBackTrackExcl = fSelectedInput = fSelectedInputExcl = fSelectedLookAhead =
        fSelectedLookAheadExcl = fSelectedSubstTable = -1;
    AddAdditionalChanges(ccdcRebuildListBoxes);
    if (aIndex < 0 || !SelectedRule())
        return;
    // Reads the lists through Rule(), which is SelectedRule() here, so fSelectedRuleIndex must be
    // set before this call.
    SelectFirstRows();
    fSelectedInput = FirstRowOf(Input());
    fSelectedBackTrackExcl = FirstRowOf(BackTrackExcl());
    fSelectedInputExcl = FirstRowOf(InputExcl());
    fSelectedLookAheadExcl = FirstRowOf(LookAheadExcl());
}

int TActiveChainedContextData::Sequence() const
{
    TContextSubstTableList *tables = SubstTables();
    return tables && tables->ValidIndex(fSelectedSubstTable) ? tables->Items(fSelectedSubstTable)->Sequence() : -1;
}

// Does nothing without a selected nested lookup, and records no refresh flag.
void TActiveChainedContextData::SetSequence(int aSequence)
{
    TContextSubstTableList *tables = SubstTables();
    if (tables && tables->ValidIndex(fSelectedSubstTable))
        tables->Items(fSelectedSubstTable)->SetSequence(aSequence);
}

// Without a selected rule Input() is nullptr, which AddClass ignores; the selection is passed by
// reference so that it moves to the new class.
void TActiveChainedContextData::AddInput(TGlyphClass *aClass)
{
    AddClass(Input(), aClass, fSelectedInput);
}

void TActiveChainedContextData::AddBackTrackExcl(TGlyphClass *aClass)
{
    AddClass(BackTrackExcl(), aClass, fSelectedBackTrackExcl);
}

void TActiveChainedContextData::AddInputExcl(TGlyphClass *aClass)
{
    AddClass(InputExcl(), aClass, fSelectedInputExcl);
}

void TActiveChainedContextData::AddLookAheadExcl(TGlyphClass *aClass)
{
    AddClass(LookAheadExcl(), aClass, fSelectedLookAheadExcl);
}

void TActiveChainedContextData::DeleteInput()
{
    DeleteClass(Input(), fSelectedInput);
}

void TActiveChainedContextData::DeleteBackTrackExcl()
{
    DeleteClass(BackTrackExcl(), fSelectedBackTrackExcl);
}

void TActiveChainedContextData::DeleteInputExcl()
{
    DeleteClass(InputExcl(), fSelectedInputExcl);
}

void TActiveChainedContextData::DeleteLookAheadExcl()
{
    DeleteClass(LookAheadExcl(), fSelectedLookAheadExcl);
}

void TActiveChainedContextData::MoveInput(int aIndex, bool aUp)
{
    MoveClass(Input(), aIndex, aUp, fSelectedInput);
}

QString TActiveChainedContextData::SelectionToPreviewText() const
{
    const TContextRule *rule = SelectedRule();
    if (!rule)
        return {};
    // Only the backtrack is reversed, so the text follows reading order: a backtrack stored as b,
    // a with input c and lookahead d gives "/a/b/c/d".
    return ClassesPreviewText(rule->BackTrack(), true) + ClassesPreviewText(rule->Input(), false) +
           ClassesPreviewText(rule->LookAhead(), false);
}

} // namespace vt::otdesigner
