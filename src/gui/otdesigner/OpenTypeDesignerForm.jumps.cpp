// Jumps into the designer from elsewhere: a node of the shaping trace (the
// proofing window, a glyph of the preview) or of the layout explorer shows
// its variation, or its lookup and subtable with the item an action used; a
// fixed state for documentation pictures.
#include "gui/otdesigner/OpenTypeDesignerForm.h"

#include "gui/otdesigner/DesignerBrackets.h"
#include "gui/otdesigner/DesignerLocation.h"
#include "gui/otdesigner/pages/ActiveChainedContextData.h"
#include "gui/otdesigner/pages/ActiveGPOSMarkData.h"
#include "gui/otdesigner/pages/ActiveGPOSPairData.h"
#include "gui/otdesigner/pages/ActiveGPOSSingleData.h"
#include "gui/otdesigner/pages/ActiveGSUBSimpleData.h"
#include "gui/otdesigner/tree/VirtualKerningFeatureTree.h"

#include "document/FontContainer.h"
#include "layout/ContextLookup.h"
#include "layout/FeatureSetLookup.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GSUBSimple.h"
#include "layout/LayoutExplorer.h"
#include "layout/OpenTypeFeature.h"
#include "layout/shaping/ShapingTrace.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPushButton>

namespace vt::otdesigner {

// Takes a node of the shaping trace or of the layout explorer and moves the whole designer to the
// place it stands for. Both entry methods resolve a location from the node, set the tree, make the
// lookup and then the subtable current, and last point one editing state at the item itself. The
// order matters because LookupChanged binds the states to the first subtable and
// MakeSubtableCurrent rebinds them to the found one, so an item chosen earlier would not belong to
// the subtable shown. One update bracket spans the steps, which leaves the page refresh to its
// end.
void TOpenTypeDesignerForm::NavigateToDebugItem(const TOTLFDebugBase *aNode)
{
    const TDesignerLocation location = LocationFromTraceNode(aNode);
    // A missing script or language becomes tag 0, and SetActiveLookup below is still called with
    // that 0 as long as a feature and a lookup are known.
    const quint32 script = location.Script ? location.Script->Tag() : 0;
    const quint32 language = location.Language ? location.Language->Tag() : 0;
    // The guard closes the bracket on each return path below. If it is the outermost one, its
    // false is what counts: inner brackets that end with true find the count above zero and
    // refresh nothing.
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(false); });
    if (location.Variation) {
        fTree->SetActiveVariation(const_cast<TOpenTypeFeatureVariation *>(location.Variation));
        return;
    }
    if (location.Script && location.Language) {
        // A location that stops early selects only as deep as it reaches: the language without a
        // feature, the feature without a lookup.
        if (!location.Feature)
            fTree->SetActiveLanguage(script, language);
        else if (!location.Lookup)
            fTree->SetActiveFeature(script, language, location.Feature);
    }
    if (!location.Feature || !location.Lookup)
        return;
    fTree->SetActiveLookup(script, language, location.Lookup, location.Feature);
    // This makes the first subtable current, so it has to come before MakeSubtableCurrent; in the
    // other order the found subtable would be replaced by the first.
    LookupChanged(location.Lookup);
    MakeSubtableCurrent(location.LookupSub);
    // The comparison fails when MakeSubtableCurrent refused the subtable. The states are then
    // bound to another one, where a search could select an item the trace did not use.
    if (location.LookupSub && location.LookupSub == fActiveLookupSub)
        SelectTraceItem(*aNode);
}

// A trace keeps its glyphs by name; its items are found again in the
// subtable as the engine found them, by the first entry that holds the
// glyphs.
void TOpenTypeDesignerForm::SelectTraceItem(const TOTLFDebugBase &aNode)
{
    TFontContainer &font = fFontManager.FontContainer();
    // A substitution's input or output may name several glyphs; the first
    // is the one the page shows.
    const auto index = [&font](const QString &aName) {
        return font.GlyphIndexByName(aName.section(QLatin1Char(' '), 0, 0));
    };
    const auto glyph = [&font, &index](const QString &aName) {
        const int found = index(aName);
        // A name that gives no valid glyph id becomes null here, so Items is not called with an
        // index outside the font.
        return font.ValidGlyphId(found) ? font.Items(found) : nullptr;
    };
    // The chain picks the state by the node's dynamic type, and a node of a type not listed
    // changes nothing. A rule match does not carry the rule itself; that is read from its parent,
    // which may be of another type and then gives null.
    if (dynamic_cast<const TOTLFDebugActionRuleMatch *>(&aNode)) {
        const auto *rule = dynamic_cast<const TOTLFDebugContextRule *>(aNode.Parent());
        // The cast is unchecked, here and in the branches below. It relies on the slot of each
        // page holding the state type of that page.
        auto &state = static_cast<TActiveChainedContextData &>(EditingState(epChainedContext));
        TAbstractContextBaseLookupSub *sub = state.SubTable();
        // The trace names the rule as the rule list shows it.
        if (rule && !rule->FromReverseChaining() && sub)
            for (int i = 0; i < sub->Rules().Count(); ++i)
                if (sub->Rules().Items(i)->DisplayName() == rule->RuleName()) {
                    state.SetSelectedRuleIndex(i);
                    break;
                }
    } else if (const auto *single = dynamic_cast<const TOTLFDebugActionSingle *>(&aNode)) {
        auto &state = static_cast<TActiveGPOSSingleData &>(EditingState(epSingle));
        if (TGPOSSingleLookupSub *sub = state.SubTable())
            for (const auto &item : sub->Items())
                if (item->GlyphClass() && item->GlyphClass()->ContainsGlyph(index(single->Glyph()))) {
                    state.SetSingle(item.get());
                    state.SetGlyph(glyph(single->Glyph()));
                    break;
                }
    } else if (const auto *pair = dynamic_cast<const TOTLFDebugActionPair *>(&aNode)) {
        auto &state = static_cast<TActiveGPOSPairData &>(EditingState(epPair));
        const int first = index(pair->GlyphFirst());
        const int second = index(pair->GlyphSecond());
        if (TGPOSPairLookupSub *sub = state.SubTable())
            for (const auto &item : sub->Items())
                if (item->ClassFirst() && item->ClassSecond() && item->ClassFirst()->ContainsGlyph(first)
                    && item->ClassSecond()->ContainsGlyph(second)) {
                    // Both classes must hold their glyph. For the pair A V, an item {A, B} + {T}
                    // fails on the second glyph, and a later item {A} + {V} is the one selected.
                    state.SetPair(item.get());
                    state.SetGlyphs(glyph(pair->GlyphFirst()), glyph(pair->GlyphSecond()));
                    break;
                }
    } else if (const auto *mark = dynamic_cast<const TOTLFDebugActionMark *>(&aNode)) {
        auto &state = static_cast<TActiveGPOSMarkData &>(EditingState(epMarkToBase));
        if (TGPOSXXXLookupSub *sub = state.SubTable()) {
            // There is no single item to find for a mark: the left group is searched among the
            // base classes and the right group among the mark classes, each independently of the
            // other.
            state.SetGroupLeft(sub->Base().FindClassByGlyph(index(mark->GlyphFirst())));
            state.SetGroupRight(sub->Mark().FindClassByGlyph(index(mark->GlyphSecond())));
            state.SetGlyphLeft(glyph(mark->GlyphFirst()));
            state.SetGlyphRight(glyph(mark->GlyphSecond()));
        }
    } else if (const auto *substitution = dynamic_cast<const TOTLFDebugActionSubstitution *>(&aNode)) {
        auto &state = static_cast<TActiveGSUBSimpleData &>(EditingState(epSimple));
        const int input = index(substitution->Input());
        // Only the first input position is compared, and an item with an empty input is passed
        // over before Items(0) is read.
        if (TAbstractGSUBSimpleLookupSub *sub = state.SubTable())
            for (const auto &item : sub->Items())
                if (item->Input().Count() > 0 && item->Input().Items(0)->ContainsGlyph(input)) {
                    state.SetSelectedItem(item.get());
                    state.SetGlyphInput(glyph(substitution->Input()));
                    state.SetGlyphOutput(glyph(substitution->Output()));
                    break;
                }
    }
}

// Selects the lookup in the tree's lookups category, with no script, language or feature involved.
// A node without a lookup returns before the bracket opens, so it causes no refresh either.
void TOpenTypeDesignerForm::NavigateToExplorerItem(const TOTLFExplorerBase *aNode)
{
    const TDesignerLocation location = LocationFromExplorerNode(aNode);
    if (!location.Lookup)
        return;
    TBracketGuard bracket([this] { BeginUpdate(); }, [this] { EndUpdate(false); });
    fTree->SetActiveLookupInLookupsCategory(location.Lookup);
    LookupChanged(location.Lookup);
    MakeSubtableCurrent(location.LookupSub);
    if (location.LookupSub && location.LookupSub == fActiveLookupSub)
        SelectExplorerItem(*aNode);
}

// The explorer's nodes hold the working copy's own items, so each page's
// state is pointed at the very item; the states were bound to the current
// subtable by MakeSubtableCurrent.
void TOpenTypeDesignerForm::SelectExplorerItem(const TOTLFExplorerBase &aNode)
{
    TFontContainer &font = fFontManager.FontContainer();
    const auto glyph = [&font](int aIndex) { return font.ValidGlyphId(aIndex) ? font.Items(aIndex) : nullptr; };
    if (const auto *rule = dynamic_cast<const TOTLFExplorerContextRule *>(&aNode)) {
        auto &state = static_cast<TActiveChainedContextData &>(EditingState(epChainedContext));
        TAbstractContextBaseLookupSub *sub = state.SubTable();
        // The rule is found by identity, not by name as for a trace. A missing subtable and a rule
        // from elsewhere both end as -1 and leave the selected rule alone.
        const int index = sub ? sub->Rules().IndexOf(rule->ContextRule()) : -1;
        if (index >= 0)
            state.SetSelectedRuleIndex(index);
    } else if (const auto *single = dynamic_cast<const TOTLFExplorerGPOSSingle *>(&aNode)) {
        static_cast<TActiveGPOSSingleData &>(EditingState(epSingle))
            .SetSingle(const_cast<TGPOSSingle *>(single->GPOSSingle()));
    } else if (const auto *pair = dynamic_cast<const TOTLFExplorerGPOSPair *>(&aNode)) {
        static_cast<TActiveGPOSPairData &>(EditingState(epPair)).SetPair(const_cast<TGPOSPair *>(pair->GPOSPair()));
    } else if (const auto *mark = dynamic_cast<const TOTLFExplorerGPOSXXX *>(&aNode)) {
        auto &state = static_cast<TActiveGPOSMarkData &>(EditingState(epMarkToBase));
        // A side without a class keeps its current group, and a glyph is passed on for the left
        // side only.
        if (mark->GlyphClassFirst()) {
            state.SetGroupLeft(const_cast<TGlyphClass *>(mark->GlyphClassFirst()));
            state.SetGlyphLeft(glyph(mark->GlyphFirst()));
        }
        if (mark->GlyphClassSecond())
            state.SetGroupRight(const_cast<TGlyphClass *>(mark->GlyphClassSecond()));
    } else if (const auto *simple = dynamic_cast<const TOTLFExplorerGSUBSimple *>(&aNode)) {
        static_cast<TActiveGSUBSimpleData &>(EditingState(epSimple))
            .SetSelectedItem(const_cast<TGSUBSimpleItem *>(simple->GSUBSimple()));
    }
}

// The found subtable becomes current and every editing state is bound to
// it; a subtable of another lookup, or none, leaves the first one current.
void TOpenTypeDesignerForm::MakeSubtableCurrent(TAbstractFeatureSetLookupSub *aLookupSub)
{
    const int index = fActiveLookup && aLookupSub ? fActiveLookup->SubTables().IndexOf(aLookupSub) : -1;
    if (index < 0)
        return;
    // The states are bound first, then the combo box follows. It reacts to the activated signal,
    // which Qt sends for a user's choice only, so setCurrentIndex does not call back into
    // LookupSubChanged. The index fits because the box is filled in the order of SubTables().
    LookupSubChanged(fActiveLookup, aLookupSub);
    cmbSubTable->setCurrentIndex(index);
}

void TOpenTypeDesignerForm::PrepareScreenshot(int aIndex)
{
    resize(980, 700);
    SetZoomFactor(0.1);
    // The tree's selection by feature: "kern", "cpsp", "kern" again with a
    // pair chosen, "mark", "case".
    static const int kTreeTypes[] = {1, 2, 1, 3, 4};
    // The index counts from 1, so 3 reads kTreeTypes[2], which is 1, the same selection as for
    // index 1. Other values set just the size and the zoom.
    if (aIndex >= 1 && aIndex <= 5)
        fTree->ForceSelection(kTreeTypes[aIndex - 1]);
    if (aIndex == 3)
        if (auto *pairs = findChild<QAbstractItemView *>(QStringLiteral("lbKerningPairs"))) {
            const QModelIndex row = pairs->model()->index(5, 0);
            if (row.isValid()) {
                pairs->setCurrentIndex(row);
                // Setting the current index does not emit clicked, so the signal is sent by hand
                // for the list's click handlers to run. With fewer than six pairs the row is
                // invalid and this is skipped.
                emit pairs->clicked(row);
            }
        }
    btnOk->setFocus();
}

} // namespace vt::otdesigner
