// The optimizer's anchor-class pass after loading: a font read from binary
// tables has one anonymous class per mark subtable, often several carrying
// the same positions. Classes that agree are merged, then named after the
// combining marks that attach with them.
#include "layout/OpenTypeFeatureSetOptimizer.h"

#include "layout/LayoutFont.h"
#include "layout/OpenTypeFeatureSet.h"

#include <QSet>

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

const TOTGPOSAnchorList *DefaultAnchors(const TVarAnchorSet &aSet)
{
    const TVarAnchorLayerPrimary *layer = aSet.AnchorsLayers().DefaultMaster();
    return layer ? &layer->Anchors() : nullptr;
}

bool SameDefaultAnchors(const TVarAnchorSet &a, const TVarAnchorSet &b)
{
    const TOTGPOSAnchorList *first = DefaultAnchors(a), *second = DefaultAnchors(b);
    return first && second ? first->Matches(*second) : first == second;
}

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
    TAnchorClassList &classes = fFeatureSet->AnchorClasses();
    // Only the glyphs with a set of the newer class take part in the test,
    // which runs for every older class. The users of every class come from
    // one walk over the sets; a merge changes the users of the merged class
    // only, unless it dropped a glyph's emptied sets.
    QHash<const TAnchorClass *, QList<const TVarAnchorSetList *>> users;
    for (const auto &container : fFeatureSet->Anchors())
        for (const auto &set : container->VarAnchorSetList()) {
            QList<const TVarAnchorSetList *> &classUsers = users[set->AnchorClass()];
            if (classUsers.isEmpty() || classUsers.last() != &container->VarAnchorSetList())
                classUsers << &container->VarAnchorSetList();
        }
    const auto usersOf = [this](const TAnchorClass *aClass) {
        QList<const TVarAnchorSetList *> result;
        for (const auto &container : fFeatureSet->Anchors())
            for (const auto &set : container->VarAnchorSetList())
                if (set->AnchorClass() == aClass) {
                    result << &container->VarAnchorSetList();
                    break;
                }
        return result;
    };
    for (int newer = classes.Count() - 1; newer >= 1; --newer) {
        const QList<const TVarAnchorSetList *> newerUsers = users.value(classes[newer]);
        for (int older = newer - 1; older >= 0; --older) {
            if (!AnchorClassesQualifyForMerge(classes[newer], classes[older], newerUsers))
                continue;
            TAnchorClass *merged = classes[newer];
            const int glyphs = fFeatureSet->Anchors().Count();
            MergeAnchorClasses(merged, classes[older]);
            if (fFeatureSet->Anchors().Count() == glyphs) {
                users[merged] = usersOf(merged);
            } else {
                users.clear();
                for (const auto &anchorClass : classes)
                    users[anchorClass.get()] = usersOf(anchorClass.get());
            }
            break;
        }
    }
    NameAnchorClasses();
}

bool TOpenTypeFeatureSetOptimizer::AnchorClassesQualifyForMerge(
    const TAnchorClass *aNewer, const TAnchorClass *aOlder, const QList<const TVarAnchorSetList *> &aNewerUsers) const
{
    const TAnchorClass *entryExit = fFeatureSet->AnchorClasses().EntryExitClass();
    if (aNewer == aOlder || aNewer == entryExit || aOlder == entryExit)
        return false;
    int users[2] = {0, 0}, agreements[2] = {0, 0}; // by role: base, mark
    for (const TVarAnchorSetList *sets : aNewerUsers) {
        // One walk over the glyph's sets finds the first set of each class
        // and role; this test runs for every pair of classes.
        const TVarAnchorSet *found[2][2] = {{nullptr, nullptr}, {nullptr, nullptr}}; // [mark][older]
        for (const auto &set : *sets) {
            const bool older = set->AnchorClass() == aOlder;
            if ((older || set->AnchorClass() == aNewer) && !found[set->Mark()][older])
                found[set->Mark()][older] = set.get();
        }
        for (bool mark : {false, true}) {
            const TVarAnchorSet *newerSet = found[mark][false];
            if (!newerSet)
                continue;
            ++users[mark];
            const TVarAnchorSet *olderSet = found[mark][true];
            if (!olderSet)
                continue;
            if (!SameDefaultAnchors(*newerSet, *olderSet))
                return false;
            ++agreements[mark];
        }
    }
    // A role nobody uses would pass the share test with 0 of 0 and let one
    // stray agreement merge classes that hardly overlap; it does not count.
    auto enough = [&](int aRole) { return agreements[aRole] > 0 && agreements[aRole] >= 0.1 * users[aRole]; };
    return enough(0) || enough(1);
}

void TOpenTypeFeatureSetOptimizer::MergeAnchorClasses(TAnchorClass *aNewer, TAnchorClass *aOlder)
{
    TRefPtr<TAnchorClass> older(aOlder);
    fFeatureSet->Anchors().ReplaceAnchorClass(aOlder, aNewer);
    fFeatureSet->ReplaceAnchorClass(aOlder, aNewer);
    QString name;
    if (MarkGlyphUses(0x0301, aNewer))
        name = QStringLiteral("top");
    if (MarkGlyphUses(0x0323, aNewer))
        name = QStringLiteral("bottom");
    RenameAnchorClass(aNewer, name);
    fFeatureSet->DeleteAnchorClass(aOlder);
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
