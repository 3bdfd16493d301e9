// Mark attachment lookups that the anchor classes' own mark classes cannot
// say. A feature file names a mark class per anchor class, holding every
// mark with an anchor of that class, and a lookup's rules then reach every
// mark of the classes they name; feature file compilers also give a mark one
// class per lookup and merge a lookup's subtables. A lookup whose subtables
// attach a mark through two anchor classes, or only some marks of a class,
// is therefore written with mark classes of its own: the marks that attach
// alike to every base share one class, and each base gets the anchors of
// the subtable that attaches them first.
#include "featurecode/fea/fea.decompiler.h"

#include "layout/AnchorClasses.h"
#include "layout/GPOSMarkAttachment.h"
#include "layout/GlyphAnchors.h"
#include "layout/GlyphClass.h"
#include "layout/OpenTypeFeatureSet.h"
#include "layout/VarAnchorLayers.h"

#include <QHash>

namespace vt {

namespace {

constexpr int kKindMarkToLigature = 6;

// The anchors the rules of one lookup read, each looked up once.
class TMarkAttachments {
public:
    TMarkAttachments(const TOpenTypeFeatureSet &aSet,
                     const std::function<QString(const TVarAnchorLayers *, int)> &aAnchorText)
        : fAnchors(aSet.Anchors()), fAnchorText(aAnchorText)
    {
    }

    const TVarAnchorLayers *Layers(int aGlyph, const TAnchorClass *aClass, bool aMark) const
    {
        const TVarAnchorSet *set = aMark ? fAnchors.FindAnchorSetMark(aGlyph, aClass)
                                         : fAnchors.FindAnchorSetBase(aGlyph, aClass);
        return set ? &set->AnchorsLayers() : nullptr;
    }
    // The anchor as the rules write it; "<anchor NULL>" attaches nothing.
    const QString &Text(int aGlyph, const TAnchorClass *aClass, bool aMark, int aComponent)
    {
        const Key key{aGlyph, aClass, aMark, aComponent};
        auto found = fTexts.find(key);
        if (found == fTexts.end())
            found = fTexts.insert(key, fAnchorText(Layers(aGlyph, aClass, aMark), aComponent));
        return *found;
    }
    bool Attaches(int aGlyph, const TAnchorClass *aClass, bool aMark, int aComponent)
    {
        return Text(aGlyph, aClass, aMark, aComponent) != QLatin1String("<anchor NULL>");
    }

private:
    struct Key {
        int fGlyph;
        const TAnchorClass *fAnchorClass;
        bool fMark;
        int fComponent;
        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &aKey, size_t aSeed)
        {
            return qHashMulti(aSeed, aKey.fGlyph, aKey.fAnchorClass, aKey.fMark, aKey.fComponent);
        }
    };

    const TGlyphAnchors &fAnchors;
    std::function<QString(const TVarAnchorLayers *, int)> fAnchorText;
    QHash<Key, QString> fTexts;
};

// One subtable: its bases, and per mark the anchor class of the first pair
// that holds it.
struct TMarkSubtable {
    const TGPOSMarkToXXXLookupSub *fSub = nullptr;
    QSet<int> fBases;
    QHash<int, const TAnchorClass *> fMarks;
    QList<const TAnchorClass *> fClasses;
};

} // namespace

std::vector<TFEAMarkGroup> *TFEADecompiler::PlanMarkGroups(TAbstractFeatureSetLookup *aLookup)
{
    const int kind = aLookup->LookupKind();
    TMarkAttachments anchors(*fFeatureSet, [this](const TVarAnchorLayers *aLayers, int aComponent) {
        return AnchorText(aLayers, aComponent);
    });
    const auto writable = [](const TAnchorClass *aClass) { return aClass && !aClass->Name().startsWith(u'#'); };

    std::vector<TMarkSubtable> subtables;
    QList<int> marks;
    QList<int> bases;
    for (int s = 0; s < aLookup->SubTables().Count(); ++s) {
        const auto *sub = static_cast<const TGPOSMarkToXXXLookupSub *>(aLookup->SubTables()[s]);
        TMarkSubtable &table = subtables.emplace_back();
        table.fSub = sub;
        for (int c = 0; c < sub->Base().Count(); ++c)
            for (int glyph : sub->Base()[c]->Glyphs()) {
                table.fBases.insert(glyph);
                if (!bases.contains(glyph))
                    bases << glyph;
            }
        for (const auto &pair : sub->Pairs()) {
            if (!table.fClasses.contains(pair->AnchorClass()))
                table.fClasses << pair->AnchorClass();
            for (int glyph : pair->MarkClass()->Glyphs()) {
                if (!table.fMarks.contains(glyph))
                    table.fMarks.insert(glyph, pair->AnchorClass());
                if (!marks.contains(glyph))
                    marks << glyph;
            }
        }
    }
    // Every base's components: a ligature's as many as its table writes,
    // trailing ones without anchors included.
    QList<std::pair<int, int>> targets;
    for (int base : bases) {
        int components = 1;
        if (kind == kKindMarkToLigature)
            for (const TMarkSubtable &table : subtables)
                if (table.fBases.contains(base))
                    components = std::max(
                        components, static_cast<const TGPOSMarkToLigatureLookupSub *>(table.fSub)->WrittenComponentCount(base));
        for (int component = 0; component < components; ++component)
            targets.push_back({base, component});
    }

    // What the subtables do: the first one that covers the base and has
    // anchors for it and the mark attaches.
    const auto attached = [&](int aMark, const std::pair<int, int> &aTarget) -> const TAnchorClass * {
        for (const TMarkSubtable &table : subtables) {
            const TAnchorClass *anchorClass = table.fMarks.value(aMark);
            if (!anchorClass || !table.fBases.contains(aTarget.first) || !writable(anchorClass))
                continue;
            if (anchors.Attaches(aMark, anchorClass, true, 0) &&
                anchors.Attaches(aTarget.first, anchorClass, false, aTarget.second))
                return anchorClass;
        }
        return nullptr;
    };
    // What the rules written through the anchor classes' mark classes do.
    QList<const TAnchorClass *> written;
    for (const TMarkSubtable &table : subtables)
        for (const TAnchorClass *anchorClass : table.fClasses)
            if (writable(anchorClass) && !written.contains(anchorClass) &&
                (fDecompilerMode == dmLookup || fActiveMarkClasses.contains(anchorClass)))
                written << anchorClass;
    QList<int> reached = marks;
    TLayoutFont *font = fFeatureSet->Font();
    for (int glyph = 0; font && glyph < font->GlyphCount(); ++glyph)
        for (const TAnchorClass *anchorClass : written)
            if (!reached.contains(glyph) && anchors.Layers(glyph, anchorClass, true))
                reached << glyph;
    bool alike = true;
    for (int mark : reached) {
        const TAnchorClass *markClass = nullptr;
        for (const TAnchorClass *anchorClass : written) {
            if (!anchors.Layers(mark, anchorClass, true))
                continue;
            if (markClass)
                alike = false; // one mark in two classes of one lookup
            markClass = anchorClass;
        }
        for (const auto &target : targets) {
            if (!alike)
                break;
            const TAnchorClass *byRules = nullptr;
            if (markClass && anchors.Attaches(mark, markClass, true, 0) &&
                anchors.Attaches(target.first, markClass, false, target.second))
                for (const TMarkSubtable &table : subtables)
                    if (table.fBases.contains(target.first) && table.fClasses.contains(markClass))
                        byRules = markClass;
            alike = byRules == attached(mark, target);
        }
        if (!alike)
            break;
    }
    if (alike)
        return nullptr;

    // Marks that attach alike to every base share a class. A mark carries
    // one anchor in it, that of the first class it attaches through; where
    // it attaches through another class, the base anchor is moved by as
    // much as its anchors of the two classes lie apart, so that it lands
    // where that class puts it. Marks whose anchors lie apart alike share
    // the moved base anchors.
    std::vector<TFEAMarkGroup> groups;
    std::map<std::vector<TFEAMarkTarget>, size_t> bySignature;
    std::vector<std::vector<TFEAMarkTarget>> signatures;
    for (int mark : marks) {
        std::vector<TFEAMarkTarget> signature;
        const TAnchorClass *first = nullptr;
        for (const auto &target : targets) {
            const TAnchorClass *anchorClass = attached(mark, target);
            if (!first)
                first = anchorClass;
            signature.push_back({anchorClass, anchorClass ? MarkAnchorShift(mark, anchorClass, first) : TAnchorShift()});
        }
        if (!first)
            continue;
        auto found = bySignature.find(signature);
        if (found == bySignature.end()) {
            found = bySignature.insert({signature, groups.size()}).first;
            TFEAMarkGroup &group = groups.emplace_back();
            group.fName = OwnClassName(first->Name());
            signatures.push_back(signature);
        }
        groups[found->second].fMarks.push_back({mark, first});
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        for (qsizetype t = 0; t < targets.size(); ++t) {
            auto &groupBases = groups[g].fBases;
            if (targets[t].second == 0)
                groupBases.push_back({targets[t].first, {}});
            groupBases.back().second << signatures[g][size_t(t)];
        }
        groups[g].fBases.removeIf([](const auto &aBase) {
            return std::all_of(aBase.second.begin(), aBase.second.end(),
                               [](const TFEAMarkTarget &aTarget) { return !aTarget.fClass; });
        });
    }
    return &(fMarkGroups[aLookup] = std::move(groups));
}

void TFEADecompiler::WriteMarkGroupClasses(TFEAMarkGroup &aGroup)
{
    for (const auto &[mark, anchorClass] : aGroup.fMarks) {
        const TVarAnchorSet *set = fFeatureSet->Anchors().FindAnchorSetMark(mark, anchorClass);
        WriteLine(QStringLiteral("markClass %1 %2 @%3;")
                      .arg(GlyphName(mark), AnchorText(set ? &set->AnchorsLayers() : nullptr, 0), EscapeName(aGroup.fName)));
    }
    RequestEmptyLine();
    aGroup.fDefined = true;
}

void TFEADecompiler::WriteMarkGroupRules(int aKind, const std::vector<TFEAMarkGroup> &aGroups)
{
    std::vector<TMarkRule> rules;
    for (const TFEAMarkGroup &group : aGroups) {
        if (!group.fDefined)
            continue;
        const QString markText = QStringLiteral(" mark @") + EscapeName(group.fName);
        for (const auto &[base, classes] : group.fBases)
            rules.push_back({base, markText, aKind == kKindMarkToLigature ? int(classes.size()) : 1,
                             [this, base = base, classes = classes](int aComponent) {
                                 const TFEAMarkTarget target = classes.value(aComponent);
                                 const TVarAnchorSet *set =
                                     target.fClass ? fFeatureSet->Anchors().FindAnchorSetBase(base, target.fClass) : nullptr;
                                 return AnchorText(set ? &set->AnchorsLayers() : nullptr, aComponent, target.fShift);
                             }});
    }
    WriteMarkRules(aKind, rules);
}

} // namespace vt
