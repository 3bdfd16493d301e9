// The end of an update: deleted glyphs leave, the change marks become one
// batch of events, the marks are reset. A glyph enters the font's list of
// stated glyphs when it or one of its layers takes a state, so all of this
// visits the glyphs an update touched and those placing them as components,
// not every glyph of the font: one edit on a large font stays one glyph's work.
#include "document/FontContainer.h"

#include "framework/threading.parallel.h"
#include "framework/utils.garbagecollector.h"
#include "layout/OpenTypeFeatureSet.h"
#include "model/outlines/OutlineBase.h"

#include <QSet>

#include <algorithm>

namespace vt {

namespace {

bool byGlyphIndex(const TGlyphContainer *a, const TGlyphContainer *b)
{
    return a->GetGlyphIndex() < b->GetGlyphIndex();
}

// Puts glyphs of distinct indices below aCount in index order. When most of
// the font's glyphs are listed, placing each at its index is one pass, where
// sorting would visit each glyph's object many times. A shorter list is
// sorted.
void sortByGlyphIndex(std::vector<TGlyphContainer *> &aGlyphs, int aCount)
{
    if (aGlyphs.size() < 1024 || aGlyphs.size() * 4 < std::size_t(aCount)) {
        std::sort(aGlyphs.begin(), aGlyphs.end(), byGlyphIndex);
        return;
    }
    std::vector<TGlyphContainer *> placed(std::size_t(aCount), nullptr);
    for (TGlyphContainer *g : aGlyphs) {
        const int index = g->GetGlyphIndex();
        if (index < 0 || index >= aCount || placed[std::size_t(index)]) {
            std::sort(aGlyphs.begin(), aGlyphs.end(), byGlyphIndex);
            return;
        }
        placed[std::size_t(index)] = g;
    }
    aGlyphs.clear();
    for (TGlyphContainer *g : placed)
        if (g)
            aGlyphs.push_back(g);
}

// What a renewal of the usage flags writes into one glyph.
struct TUsageState {
    TGlyphContainerFlags Flags;
    TGlyphOpenTypeType OTTypeCalc;
    int LigaCompCountCalc;
    bool operator==(const TUsageState &) const = default;
};

std::vector<TUsageState> usageStates(const TFontContainer &aFont)
{
    std::vector<TUsageState> states;
    states.reserve(std::size_t(aFont.Count()));
    for (int i = 0; i < aFont.Count(); ++i) {
        const TGlyphContainer &g = *aFont.Items(i);
        states.push_back({g.fFlags, g.fOTTypeCalc, g.fLigaCompCountCalc});
    }
    return states;
}

// The combined layer states of each glyph, in the list's order. Combining
// touches only the glyph's own layers, so glyphs are combined on several
// threads (kLightItemsPerThread each, as in the passes below): a font just
// read states every glyph, and each pass over tens of thousands of them
// waits on memory far more than it computes.
std::vector<TLayerStates> combinedStates(const std::vector<TGlyphContainer *> &aGlyphs)
{
    std::vector<TLayerStates> combined(aGlyphs.size());
    ParallelForRanges(int(aGlyphs.size()), kLightItemsPerThread, [&](int aFirst, int aEnd) {
        for (int i = aFirst; i < aEnd; ++i)
            combined[std::size_t(i)] = aGlyphs[std::size_t(i)]->Layers().CalcCombinedStates();
    });
    return combined;
}

// How a glyph is reported; a composite is sorted after the others.
constexpr quint8 kReportInserted = 1;
constexpr quint8 kReportChanged = 2;
constexpr quint8 kReportProperties = 4;
constexpr quint8 kReportSelection = 8;
constexpr quint8 kReportComposite = 16;

// Answers the combined states of glyphs asked in index order: a stated
// glyph's from those taken already, any other's afresh.
class TCombinedStatesCursor {
public:
    // Starting at aFirst, the first glyph to be asked, or at the beginning.
    TCombinedStatesCursor(const std::vector<TGlyphContainer *> &aStated, const std::vector<TLayerStates> &aCombined,
                          const TGlyphContainer *aFirst = nullptr)
        : fStated(aStated), fCombined(aCombined),
          fNext(aFirst ? std::size_t(std::lower_bound(aStated.begin(), aStated.end(), aFirst, byGlyphIndex) -
                                     aStated.begin())
                       : 0)
    {
    }
    TLayerStates Of(TGlyphContainer *aGlyph)
    {
        while (fNext < fStated.size() && byGlyphIndex(fStated[fNext], aGlyph))
            ++fNext;
        if (fNext < fStated.size() && fStated[fNext] == aGlyph)
            return fCombined[fNext];
        return aGlyph->Layers().CalcCombinedStates();
    }

private:
    const std::vector<TGlyphContainer *> &fStated;
    const std::vector<TLayerStates> &fCombined;
    std::size_t fNext = 0;
};

} // namespace

void TFontContainer::EndUpdate(bool aDispatch)
{
    // Colour layers hold their glyphs by object: the glyphs about to go must
    // leave them while the bracket is still open.
    if (fUpdateCount == 1)
        removeDeletedGlyphsFromColor();
    if (fUpdateCount > 0)
        --fUpdateCount;
    if (fUpdateCount > 0)
        return;
    // What changed without a dispatch may have changed what the usage flags
    // are made of.
    if (!aDispatch)
        fUsageFlagsSettled = false;
    std::unique_ptr<TGlyphListEx> deleted = std::move(fDeletedGlyphList);
    std::unique_ptr<TCharacterList> deletedCharacters = std::move(fDeletedCharacters);
    if (!deleted)
        deleted = std::make_unique<TGlyphListEx>();
    auto finish = [&] {
        resetGlyphStates();
        // Removed characters no longer name a code point of their glyph; the
        // glyphs may outlive them only on the collector's thread.
        deletedCharacters.reset();
        TGarbageCollector::Collect(std::move(deleted));
        fIsUpdating = false;
    };
    try {
        extractDeletedGlyphs(*deleted);
        // A glyph marked deleted without DeleteMarkedGlyphs still has its
        // characters: they leave with it, while it is alive, or they would
        // name it after the collector has freed it.
        if (deleted->Count() > 0)
            fCharacters->DeleteMarkedGlyphs();
        UpdateIndexes();
        checkStatedGlyphsListed();
        if (aDispatch) {
            fEvents->BeginDispatch();
            try {
                const std::vector<TGlyphContainer *> glyphs = deleted->Glyphs();
                dispatchChanges(TGlyphContainerList(glyphs.begin(), glyphs.end()));
            } catch (...) {
                fEvents->EndDispatch();
                throw;
            }
            fEvents->EndDispatch();
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

// Stated glyphs ----------------------------------------------------------------

void TFontContainer::noteStatedGlyph(TGlyphContainer &aGlyph)
{
    aGlyph.fStatedSlot = int(fStatedGlyphs.size());
    fStatedGlyphs.push_back(&aGlyph);
}

void TFontContainer::forgetStatedGlyph(TGlyphContainer &aGlyph)
{
    const int slot = aGlyph.fStatedSlot;
    if (slot < 0)
        return;
    TGlyphContainer *last = fStatedGlyphs.back();
    fStatedGlyphs[std::size_t(slot)] = last;
    last->fStatedSlot = slot;
    fStatedGlyphs.pop_back();
    aGlyph.fStatedSlot = -1;
}

bool TFontContainer::isMember(const TGlyphContainer &aGlyph) const
{
    const int index = aGlyph.fGlyphIndex;
    return index >= 0 && index < Count() && fItems[std::size_t(index)].get() == &aGlyph;
}

std::vector<TGlyphContainer *> TFontContainer::statedMembers() const
{
    // Temporary glyphs and glyphs not inserted yet are listed too; they stay
    // listed for the update that finds them in the font.
    std::vector<TGlyphContainer *> members;
    members.reserve(fStatedGlyphs.size());
    for (TGlyphContainer *g : fStatedGlyphs)
        if (isMember(*g))
            members.push_back(g);
    // Every glyph of the font (a font just read): the font's own order is
    // the sorted one, as each member stands at its index.
    if (members.size() == fItems.size()) {
        for (std::size_t i = 0; i < fItems.size(); ++i)
            members[i] = fItems[i].get();
        return members;
    }
    sortByGlyphIndex(members, Count());
    return members;
}

void TFontContainer::checkStatedGlyphsListed()
{
#ifndef NDEBUG
    // A state entered around the glyph's own routines would escape the
    // dispatch and never be reset.
    for (const auto &g : fItems)
        if (touched(*g) && (g->fStatedSlot < 0 || !isMember(*g)))
            qFatal("TFontContainer::EndUpdate: glyph %d has states but is not listed", g->fGlyphIndex);
#endif
}

// Descending, so that the indexes still to come stay valid. Every listed
// glyph (every glyph while the indexes are stale) is asked whether it goes,
// on several threads when there are many: each answer waits on memory.
void TFontContainer::extractDeletedGlyphs(TGlyphListEx &aDeleted)
{
    const bool byPosition = fDirtyGlyphIndexes;
    const std::vector<TGlyphContainer *> candidates = byPosition ? Glyphs() : statedMembers();
    std::vector<char> going(candidates.size(), 0);
    ParallelForRanges(int(candidates.size()), kLightItemsPerThread, [&](int aFirst, int aEnd) {
        for (std::size_t i = std::size_t(aFirst); i < std::size_t(aEnd); ++i)
            going[i] = candidates[i]->fStates.Contains(gsDeletePending);
    });
    std::vector<int> pending;
    for (std::size_t i = candidates.size(); i-- > 0;)
        if (going[i])
            pending.push_back(byPosition ? int(i) : candidates[i]->fGlyphIndex);
    for (int i : pending) {
        TGlyphContainer *glyph = fItems[std::size_t(i)].get();
        // It may go to the collector's thread: the font no longer follows it.
        forgetStatedGlyph(*glyph);
        glyph->fStatedSlot = TGlyphContainer::kStatesNotFollowed;
        aDeleted.Add(Extract(i));
        fDirtyGlyphIndexes = true;
    }
}

void TFontContainer::removeDeletedGlyphsFromColor()
{
    // Only a glyph being deleted can leave colour layers, and every such
    // glyph has a state.
    const bool deleting = std::any_of(fStatedGlyphs.begin(), fStatedGlyphs.end(), [](const TGlyphContainer *g) {
        return g->fStates.Contains(gsDeletePending);
    });
    if (!deleting)
        return;
    for (const auto &g : fItems)
        g->RemoveDeletedGlyphsFromColor();
}

void TFontContainer::resetGlyphStates()
{
    UpdateIndexes();
    const std::vector<TGlyphContainer *> members = statedMembers();
    // A glyph touched in the update may place other glyphs now.
    if (fCompositeUsers.IsValid(*this))
        for (TGlyphContainer *g : members)
            if (touched(*g))
                fCompositeUsers.AddUser(*g);
    // When every listed glyph goes, the list is emptied at once instead of
    // each glyph leaving it in turn.
    const bool all = members.size() == fStatedGlyphs.size();
    ParallelForRanges(int(members.size()), kLightItemsPerThread, [&](int aFirst, int aEnd) {
        for (int i = aFirst; i < aEnd; ++i) {
            members[std::size_t(i)]->ResetStates();
            if (all)
                members[std::size_t(i)]->fStatedSlot = -1;
        }
    });
    if (all)
        fStatedGlyphs.clear();
    else
        for (TGlyphContainer *g : members)
            forgetStatedGlyph(*g);
}

bool TFontContainer::touched(TGlyphContainer &aGlyph)
{
    if (!aGlyph.fStates.IsEmpty())
        return true;
    TGlyphLayers &layers = aGlyph.Layers();
    if (!layers.States().IsEmpty())
        return true;
    for (int i = 0; i < layers.Count(); ++i)
        if (!layers.Items(i)->States().IsEmpty())
            return true;
    return false;
}

const QList<TGlyphContainer *> &TFontContainer::CompositeUsers(const TGlyphContainerLookups *aGlyph)
{
    // Inside an outer update the glyphs changed since it began are followed
    // only when it ends.
    if (fUpdateCount > 1 && fCompositeUsers.IsValid(*this)) {
        if (fDirtyGlyphIndexes) {
            for (const auto &g : fItems)
                if (touched(*g))
                    fCompositeUsers.AddUser(*g);
        } else {
            for (TGlyphContainer *g : statedMembers())
                if (touched(*g))
                    fCompositeUsers.AddUser(*g);
        }
    }
    return fCompositeUsers.Users(*this, aGlyph);
}

// Usage flags --------------------------------------------------------------------

void TFontContainer::updateUsageFlagsTracked(bool aRecalcOTType)
{
    // Types renewed from the code points never count as settled: nothing to
    // compare then.
    if (aRecalcOTType)
        return UpdateUsageFlags(true);
    const std::vector<TUsageState> before = usageStates(*this);
    UpdateUsageFlags(false);
    fUsageFlagsSettled = usageStates(*this) == before;
}

bool TFontContainer::memberListsAsFlagged(const std::vector<TGlyphContainer *> &aStated) const
{
    return std::all_of(aStated.begin(), aStated.end(), [this](const TGlyphContainer *g) {
        return g->ComponentGlyphsAre(fFlaggedMembers.value(g));
    });
}

// The renewal depends on the layout model, the glyph set, names, code points,
// types, colour layers, variation sequences and which glyphs the main
// outlines place; a change to any but the last marks the update as more than
// an outline change. So while the main outlines place the same glyphs and the
// last renewal was settled, renewing again would write what is there.
void TFontContainer::updateUsageFlagsForOutlines(const std::vector<TGlyphContainer *> &aStated)
{
    if (fUsageFlagsSettled && memberListsAsFlagged(aStated))
        return;
    updateUsageFlagsTracked(false);
}

// Dispatch -----------------------------------------------------------------------

std::vector<TGlyphContainer *> TFontContainer::changedWithDependants(const std::vector<TGlyphContainer *> &aStated,
                                                                     const std::vector<TLayerStates> &aCombined)
{
    std::vector<TGlyphContainer *> result;
    for (std::size_t i = 0; i < aStated.size(); ++i)
        if (aStated[i]->fStates.Contains(gsChanged) || aCombined[i].Contains(lsOutlineChanged))
            result.push_back(aStated[i]);
    // When every glyph changed (a font just read) no glyph is left to be
    // reported through a component: the users index is not built for it.
    if (result.empty() || result.size() == std::size_t(Count()))
        return result;
    // Components added in this update count already.
    if (fCompositeUsers.IsValid(*this))
        for (TGlyphContainer *g : aStated)
            fCompositeUsers.AddUser(*g);
    QSet<const TGlyphContainer *> seen(result.begin(), result.end());
    for (std::size_t i = 0; i < result.size(); ++i)
        for (TGlyphContainer *user : fCompositeUsers.Users(*this, result[i]))
            if (!seen.contains(user)) {
                seen.insert(user);
                result.push_back(user);
            }
    sortByGlyphIndex(result, Count());
    return result;
}

// The auto-attach pass visits every glyph of the font; it runs only when it
// may move something: an auto-attached glyph that changed or places a
// changed glyph, or after a layout change any auto-attached glyph.
bool TFontContainer::autoAttachMayMove(bool aLayoutChanged, const std::vector<TGlyphContainer *> &aStated,
                                       const std::vector<TGlyphContainer *> &aDependants) const
{
    const auto attached = [](const auto &g) { return g->fAutoAttach; };
    if (aLayoutChanged)
        return std::any_of(fItems.begin(), fItems.end(), attached);
    return std::any_of(aStated.begin(), aStated.end(), attached) ||
           std::any_of(aDependants.begin(), aDependants.end(), attached);
}

void TFontContainer::dispatchChanges(const TGlyphContainerList &aDeleted)
{
    if (!aDeleted.empty())
        fEvents->DispatchGlyphsDeleted(aDeleted);

    std::vector<TGlyphContainer *> stated = statedMembers();
    // Nothing below but the auto-attach pass changes a layer's state, so the
    // stated glyphs' combined states are taken once, and again after the pass.
    std::vector<TLayerStates> statedCombined = combinedStates(stated);
    TGlyphContainerList inserted, changed, properties, selection;
    const bool fontWide =
        !aDeleted.empty() || fHaveEncodingChanged || fHaveValidationChanged || fHaveOpenTypeFeaturesChanged;
    // Deletions and layout changes (kerning, anchors) may move the members of
    // any auto-attached glyph.
    const bool layoutChanged = !aDeleted.empty() || fHaveOpenTypeFeaturesChanged;
    bool usage = fontWide;
    bool autoAttach = layoutChanged;
    bool recalcType = false;
    for (std::size_t i = 0; i < stated.size(); ++i) {
        const TGlyphContainer *g = stated[i];
        const TLayerStates combined = statedCombined[i];
        if (g->fStates.Contains(gsNew))
            usage = recalcType = true;
        if (g->fStates.Contains(gsPropertyChanged) || g->fStates.Contains(gsAnchorChanged))
            usage = autoAttach = recalcType = true;
        if (combined.Contains(lsOutlineChanged))
            usage = autoAttach = true;
    }
    if (usage) {
        if (fontWide || recalcType)
            updateUsageFlagsTracked(recalcType);
        else
            updateUsageFlagsForOutlines(stated);
    }
    // A glyph without a state reports a change only through a component
    // that changed: these are all the glyphs the passes below can report.
    std::vector<TGlyphContainer *> dependants = changedWithDependants(stated, statedCombined);
    // A stated glyph's own changed outline answers for it at once; the others
    // ask their components.
    if (usage) {
        TCombinedStatesCursor combinedOfDependant(stated, statedCombined);
        for (TGlyphContainer *g : dependants) {
            if (combinedOfDependant.Of(g).Contains(lsOutlineChanged))
                g->enterStates({gsChanged});
            else
                g->HasChangedDependancy();
        }
    }
    if (autoAttach && autoAttachMayMove(layoutChanged, stated, dependants)) {
        // Raised, so that nothing the pass changes dispatches from inside.
        ++fUpdateCount;
        try {
            ProcessAutoAttach();
        } catch (...) {
            --fUpdateCount;
            throw;
        }
        --fUpdateCount;
        // The pass states every glyph and changes the outlines it places.
        stated = statedMembers();
        statedCombined = combinedStates(stated);
        dependants = changedWithDependants(stated, statedCombined);
    }

    // Merging visits every glyph twice; a font just read has the same
    // glyphs in both lists.
    std::vector<TGlyphContainer *> reported;
    if (dependants == stated) {
        reported = stated;
    } else {
        reported.reserve(stated.size() + dependants.size());
        std::set_union(stated.begin(), stated.end(), dependants.begin(), dependants.end(),
                       std::back_inserter(reported), byGlyphIndex);
    }
    // Most glyphs are sorted into the reports on several threads: what a
    // glyph without components reports rests on itself alone. A composite
    // asks its components, which may mark them, so composites are sorted
    // after, in glyph order.
    std::vector<quint8> reports(reported.size(), 0);
    std::vector<TLayerStates> composites(reported.size());
    const auto sort = [&](std::size_t aAt, TLayerStates aCombined, bool aMember) {
        TGlyphContainer *g = reported[aAt];
        quint8 report = 0;
        if (g->fStates.Contains(gsNew)) {
            report |= kReportInserted;
        } else {
            if (aMember || aCombined.Contains(lsOutlineChanged)) {
                g->Layers().InvalidateInstance();
                report |= kReportChanged;
            } else if (g->fStates.Contains(gsAnchorChanged)) {
                report |= kReportChanged;
            }
            if (g->fStates.Contains(gsPropertyChanged) || g->fStates.Contains(gsTagChanged))
                report |= kReportProperties;
        }
        if (aCombined.Contains(lsSelectionChanged) || g->fStates.Contains(gsAnchorSelectionChanged))
            report |= kReportSelection;
        reports[aAt] = report;
    };
    ParallelForRanges(int(reported.size()), kLightItemsPerThread, [&](int aFirst, int aEnd) {
        TCombinedStatesCursor combinedOf(stated, statedCombined, reported[std::size_t(aFirst)]);
        for (std::size_t i = std::size_t(aFirst); i < std::size_t(aEnd); ++i) {
            const TLayerStates combined = combinedOf.Of(reported[i]);
            const TOutlineBase *outline = reported[i]->MainOutline();
            if (outline && outline->HasComposites()) {
                composites[i] = combined;
                reports[i] = kReportComposite;
            } else {
                sort(i, combined, false);
            }
        }
    });
    for (std::size_t i = 0; i < reported.size(); ++i) {
        if (reports[i] == kReportComposite)
            sort(i, composites[i], reported[i]->MainOutline()->HasMemberChanges());
        TGlyphContainer *g = reported[i];
        if (reports[i] & kReportInserted)
            inserted.push_back(g);
        if (reports[i] & kReportChanged)
            changed.push_back(g);
        if (reports[i] & kReportProperties)
            properties.push_back(g);
        if (reports[i] & kReportSelection)
            selection.push_back(g);
    }

    TFontChangeStates states;
    if (fHaveOptionsChanged)
        states.Include(fsOptions);
    if (fHaveSettingsChanged)
        states.Include(fsSettings);
    if (fHaveGlyphIndexesChanged)
        states.Include(fsIndexes);
    if (fHaveEncodingChanged)
        states.Include(fsEncoding);
    if (fHaveOpenTypeFeaturesChanged)
        states.Include(fsOpenTypeFeatures);
    if (fHaveValidationChanged)
        states.Include(fsValidation);
    if (fHaveMastersChanged)
        states += TFontChangeStates{fsSettings, fsMasters};
    if (fHaveAxesChanged)
        states += TFontChangeStates{fsSettings, fsAxes};
    if (!states.IsEmpty())
        fEvents->DispatchFontChanged(states);
    fHaveOptionsChanged = fHaveSettingsChanged = fHaveGlyphIndexesChanged = fHaveEncodingChanged = false;
    fHaveOpenTypeFeaturesChanged = fHaveMastersChanged = fHaveAxesChanged = fHaveValidationChanged = false;

    if (!inserted.empty())
        fEvents->DispatchGlyphsInserted(inserted);
    if (!changed.empty())
        fEvents->DispatchGlyphsChanged(changed);
    if (!properties.empty())
        fEvents->DispatchGlyphPropertiesChanged(properties);
    if (!selection.empty())
        fEvents->DispatchGlyphOutlineSelectionChanged(selection);
    if (fHaveGlyphSelectionChanged) {
        fHaveGlyphSelectionChanged = false;
        fEvents->DispatchGlyphSyncSelection();
    }
}

} // namespace vt
