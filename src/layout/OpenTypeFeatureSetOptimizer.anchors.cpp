// The optimizer's anchor-class pass after loading: a font read from binary
// tables has one anonymous class per mark subtable, often several carrying
// the same positions. Classes that agree are merged, unless a mark subtable
// would then attach otherwise, and named after the combining marks that
// attach with them.
#include "layout/OpenTypeFeatureSetOptimizer.h"

#include "layout/GPOSCursive.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QSet>

#include <algorithm>
#include <iterator>
#include <vector>

namespace vt {

namespace {

struct TNamingRule {
    QList<quint32> CodePoints;
    const char *Name;
};

// Later rules override earlier ones.
const QList<TNamingRule> kMainRules = {
    {{0x0301, 0x030C, 0x030F, 0x0312}, "top"},
    {{0x0323, 0x0347, 0x035F}, "bottom"},
};

// For the classes the main rules left without "top" or "bottom".
const QList<TNamingRule> kFurtherRules = {
    {{0x0326}, "bottom"},
    {{0x031B}, "horn"},
    {{0x0327}, "cedilla"},
    {{0x0328}, "ogonek"},
    {{0x0315}, "caronslovak"},
    {{0x0309}, "hook"},
    {{0x0338}, "center"},
    {{0x0335}, "stroke"},
    {{0x0653, 0x0654}, "top-arab"},
    {{0x064D, 0x0650, 0x0655, 0x0656}, "bottom-arab"},
    {{0x05BF}, "top-hebr"},
    {{0x05B9, 0x05BA, 0x05C2}, "topleft-hebr"},
    {{0x05C1}, "topright-hebr"},
    {{0x05BC}, "center-hebr"},
    {{0x05B0, 0x05C7}, "bottom-hebr"},
    {{0x0591, 0x05AD}, "bottomleft-hebr"},
    {{0x0B82, 0x0BCD}, "top-tml2"},
    {{0x10EAB, 0x10EAC}, "top-yezi"},
};

// The name the last matching rule gives; empty when none matches.
template <class Uses>
QString NameByRules(const QList<TNamingRule> &aRules, Uses aUses)
{
    QString name;
    for (const auto &rule : aRules)
        for (quint32 codePoint : rule.CodePoints)
            if (aUses(codePoint)) {
                name = QString::fromLatin1(rule.Name);
                break;
            }
    return name;
}

} // namespace

void TOpenTypeFeatureSetOptimizer::MergeAndNameAnchorClasses()
{
    fFeatureSet->Anchors().CompactAll();
    MapNamingGlyphs();
    MapMarkSubTables();
    TAnchorClassList &classes = fFeatureSet->AnchorClasses();
    // Only the glyphs with a set of the newer class take part in the test,
    // and only those with a set of the older class change in a merge. The
    // users of every class (their places in the store, ascending) come from
    // one walk over the sets; a merge makes the merged class's users the
    // union of both. Merging adds and removes no glyph.
    QHash<const TAnchorClass *, QList<int>> users;
    const TGlyphAnchors &anchors = fFeatureSet->Anchors();
    for (int place = 0; place < anchors.Count(); ++place)
        for (const auto &set : anchors[place]->VarAnchorSetList()) {
            QList<int> &classUsers = users[set->AnchorClass()];
            if (classUsers.isEmpty() || classUsers.last() != place)
                classUsers << place;
        }
    for (int newer = classes.Count() - 1; newer >= 1; --newer) {
        const int older = OlderClassToMergeWith(newer, users.value(classes[newer]));
        if (older < 0)
            continue;
        TAnchorClass *merged = classes[newer];
        const QList<int> olderUsers = users.take(classes[older]);
        const QList<const TGPOSMarkToXXXLookupSub *> olderSubTables = fMarkSubTables.take(classes[older]);
        MergeAnchorClasses(merged, classes[older], olderUsers);
        QList<int> &mergedUsers = users[merged];
        QList<int> joined;
        joined.reserve(mergedUsers.size() + olderUsers.size());
        std::set_union(mergedUsers.begin(), mergedUsers.end(), olderUsers.begin(), olderUsers.end(),
                       std::back_inserter(joined));
        mergedUsers = std::move(joined);
        QList<const TGPOSMarkToXXXLookupSub *> &mergedSubTables = fMarkSubTables[merged];
        for (const TGPOSMarkToXXXLookupSub *sub : olderSubTables)
            if (!mergedSubTables.contains(sub))
                mergedSubTables << sub;
    }
    NameAnchorClasses();
}

void TOpenTypeFeatureSetOptimizer::DeleteUnusedCursiveClasses()
{
    TAnchorClassList &classes = fFeatureSet->AnchorClasses();
    if (classes.CursiveClassCount() == 0)
        return;
    QSet<const TAnchorClass *> used;
    for (const auto &lookup : fFeatureSet->Lookups())
        for (const auto &sub : lookup->SubTables())
            if (const auto *cursive = dynamic_cast<const TGPOSCursiveLookupSub *>(sub.get()))
                used.insert(cursive->AnchorClass());
    for (int k = classes.CursiveClassCount() - 1; k >= 0; --k)
        if (!used.contains(classes.CursiveClass(k)))
            fFeatureSet->DeleteAnchorClass(classes.CursiveClass(k));
}

int TOpenTypeFeatureSetOptimizer::OlderClassToMergeWith(int aNewer, const QList<int> &aNewerUsers) const
{
    const TAnchorClassList &classes = fFeatureSet->AnchorClasses();
    const TAnchorClass *newer = classes[aNewer];
    const TAnchorClass *entryExit = classes.EntryExitClass();
    if (newer == entryExit)
        return -1;
    // One walk over the newer class's users tallies every older class at
    // once; a class-by-class test would walk them once per older class.
    QHash<const TAnchorClass *, int> olderIndex;
    olderIndex.reserve(aNewer);
    for (int i = 0; i < aNewer; ++i)
        olderIndex.insert(classes[i], i);
    struct TTally {
        bool disagrees = false;
        int agreements[2] = {0, 0}; // by role: base, mark
        qsizetype lastUser[2] = {-1, -1};
    };
    std::vector<TTally> tallies(static_cast<size_t>(aNewer));
    int users[2] = {0, 0};
    for (qsizetype user = 0; user < aNewerUsers.size(); ++user) {
        const TVarAnchorSetList &sets = fFeatureSet->Anchors()[aNewerUsers[user]]->VarAnchorSetList();
        // Only the first set of each class and role in a glyph takes part.
        const TVarAnchorSet *newerSets[2] = {nullptr, nullptr};
        for (const auto &set : sets)
            if (set->AnchorClass() == newer && !newerSets[set->Mark()])
                newerSets[set->Mark()] = set.get();
        for (const bool mark : {false, true})
            if (newerSets[mark])
                ++users[mark];
        for (const auto &set : sets) {
            const bool mark = set->Mark();
            const auto older = olderIndex.constFind(set->AnchorClass());
            if (!newerSets[mark] || older == olderIndex.constEnd())
                continue;
            TTally &tally = tallies[size_t(*older)];
            if (tally.lastUser[mark] == user)
                continue;
            tally.lastUser[mark] = user;
            // Agreeing at the default location is not enough in a variable
            // font: merged, one class's variations would move the other's
            // marks.
            if (!newerSets[mark]->AnchorsLayers().SameInEveryMaster(set->AnchorsLayers()))
                tally.disagrees = true;
            else
                ++tally.agreements[mark];
        }
    }
    // A role nobody uses would pass the share test with 0 of 0 and let one
    // stray agreement merge classes that hardly overlap; it does not count.
    const auto enough = [&](const TTally &aTally, int aRole) {
        return aTally.agreements[aRole] > 0 && aTally.agreements[aRole] >= 0.1 * users[aRole];
    };
    // The nearest older class that no glyph contradicts.
    for (int older = aNewer - 1; older >= 0; --older) {
        const TTally &tally = tallies[size_t(older)];
        if (classes[older] != entryExit && !tally.disagrees && (enough(tally, 0) || enough(tally, 1)) &&
            MergeKeepsAttachments(newer, classes[older]))
            return older;
    }
    return -1;
}

void TOpenTypeFeatureSetOptimizer::MapMarkSubTables()
{
    fMarkSubTables.clear();
    for (const auto &lookup : fFeatureSet->Lookups())
        for (const auto &sub : lookup->SubTables()) {
            const auto *markSub = dynamic_cast<const TGPOSMarkToXXXLookupSub *>(sub.get());
            if (!markSub)
                continue;
            for (const auto &pair : markSub->Pairs()) {
                QList<const TGPOSMarkToXXXLookupSub *> &subTables = fMarkSubTables[pair->AnchorClass()];
                if (subTables.isEmpty() || subTables.last() != markSub)
                    subTables << markSub;
            }
        }
}

bool TOpenTypeFeatureSetOptimizer::MergeKeepsAttachments(const TAnchorClass *aNewer, const TAnchorClass *aOlder) const
{
    for (const TAnchorClass *anchorClass : {aNewer, aOlder})
        for (const TGPOSMarkToXXXLookupSub *sub : fMarkSubTables.value(anchorClass))
            if (!SubTableKeepsAttachments(*sub, aNewer, aOlder))
                return false;
    return true;
}

bool TOpenTypeFeatureSetOptimizer::SubTableKeepsAttachments(const TGPOSMarkToXXXLookupSub &aSub,
                                                            const TAnchorClass *aNewer,
                                                            const TAnchorClass *aOlder) const
{
    // Once merged, a glyph's anchor of either class serves both. A glyph
    // with an anchor of one class only would lend it where the subtable
    // asks for the other: a mark would attach to a base that no rule pairs
    // it with, or at a place no rule gave it.
    const TGlyphAnchors &anchors = fFeatureSet->Anchors();
    const auto lends = [&](int aGlyph, const TAnchorClass *aAsked, bool aMark) {
        TVarAnchorSetList *sets = nullptr;
        if (!anchors.FindByGlyph(aGlyph, sets))
            return false;
        const TAnchorClass *other = aAsked == aNewer ? aOlder : aNewer;
        return !sets->FindAnchorSet(aAsked, aMark) && sets->FindAnchorSet(other, aMark);
    };
    QList<const TAnchorClass *> asked;
    for (const auto &pair : aSub.Pairs()) {
        const TAnchorClass *anchorClass = pair->AnchorClass();
        if (anchorClass != aNewer && anchorClass != aOlder)
            continue;
        if (!asked.contains(anchorClass))
            asked << anchorClass;
        if (!pair->MarkClass())
            continue;
        for (int glyph : pair->MarkClass()->Glyphs())
            if (lends(glyph, anchorClass, true))
                return false;
    }
    for (const auto &base : aSub.Base()) {
        if (!base)
            continue;
        for (int glyph : base->Glyphs())
            for (const TAnchorClass *anchorClass : asked)
                if (lends(glyph, anchorClass, false))
                    return false;
    }
    return true;
}

void TOpenTypeFeatureSetOptimizer::MergeAnchorClasses(TAnchorClass *aNewer, TAnchorClass *aOlder,
                                                      const QList<int> &aOlderUsers)
{
    TRefPtr<TAnchorClass> older(aOlder);
    // A glyph without a set of the older class has nothing to relabel, and
    // reading made at most one set per class and role in it.
    for (const int place : aOlderUsers)
        fFeatureSet->Anchors()[place]->VarAnchorSetList().ReplaceAnchorClass(aOlder, aNewer);
    fFeatureSet->ReplaceAnchorClass(aOlder, aNewer);
    QString name;
    if (MarkGlyphUses(0x0301, aNewer))
        name = QStringLiteral("top");
    if (MarkGlyphUses(0x0323, aNewer))
        name = QStringLiteral("bottom");
    RenameAnchorClass(aNewer, name);
    // The relabelling left no set of the older class and dropped whole sets
    // only, so the store is as compact as before: unlike DeleteAnchorClass,
    // nothing walks it again.
    fFeatureSet->RemoveAnchorClass(aOlder);
    TAnchorClassList &classes = fFeatureSet->AnchorClasses();
    if (const int index = classes.IndexOf(aOlder); index >= 0)
        classes.Delete(index);
}

void TOpenTypeFeatureSetOptimizer::NameAnchorClasses()
{
    for (const auto &anchorClass : fFeatureSet->AnchorClasses()) {
        auto uses = [&](quint32 aCodePoint) { return MarkGlyphUses(aCodePoint, anchorClass.get()); };
        RenameAnchorClass(anchorClass.get(), NameByRules(kMainRules, uses));
    }
    for (const auto &anchorClass : fFeatureSet->AnchorClasses()) {
        if (anchorClass->Name() == QLatin1String("top") || anchorClass->Name() == QLatin1String("bottom"))
            continue;
        auto uses = [&](quint32 aCodePoint) { return MarkGlyphUses(aCodePoint, anchorClass.get()); };
        RenameAnchorClass(anchorClass.get(), NameByRules(kFurtherRules, uses));
    }
}

void TOpenTypeFeatureSetOptimizer::MapNamingGlyphs()
{
    fNamingGlyphs.clear();
    const TLayoutFont *font = fFeatureSet->Font();
    if (!font)
        return;
    QSet<quint32> wanted;
    for (const auto *rules : {&kMainRules, &kFurtherRules})
        for (const auto &rule : *rules)
            for (quint32 codePoint : rule.CodePoints)
                wanted.insert(codePoint);
    // Only glyphs with anchors can be a mark glyph that uses a class.
    for (const auto &container : fFeatureSet->Anchors()) {
        const int glyph = container->Glyph();
        if (!font->ValidGlyphId(glyph))
            continue;
        for (quint32 codePoint : font->GlyphCodePoints(glyph))
            if (wanted.contains(codePoint) && (!fNamingGlyphs.contains(codePoint) || fNamingGlyphs[codePoint] > glyph))
                fNamingGlyphs[codePoint] = glyph;
    }
}

bool TOpenTypeFeatureSetOptimizer::MarkGlyphUses(quint32 aCodePoint, const TAnchorClass *aClass) const
{
    const auto glyph = fNamingGlyphs.constFind(aCodePoint);
    return glyph != fNamingGlyphs.constEnd() && fFeatureSet->Anchors().FindAnchorSetMark(*glyph, aClass) != nullptr;
}

void TOpenTypeFeatureSetOptimizer::RenameAnchorClass(TAnchorClass *aClass, const QString &aName)
{
    if (!aName.isEmpty() && !fFeatureSet->AnchorClasses().FindClass(aName))
        aClass->SetName(aName);
}

} // namespace vt
