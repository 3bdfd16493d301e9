/*
 * Finds lookups with the same content and words the list of their names for a message.
 * GroupIdenticalLookups hashes each lookup through HashLookup and HashSubTable, then lets Matches
 * decide among those that share a hash. The hash may be coarser than Matches, but it must not tell
 * apart lookups that Matches would join, as lookups in different buckets are not compared.
 * IdenticalLookupNames expects a group as returned here, with two or more lookups.
 */
#include "featurecode/otlf.lookupgroups.h"

#include "layout/FeatureSetLookup.h"
#include "layout/GPOSPair.h"
#include "layout/GPOSSingle.h"
#include "layout/GSUBSimple.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

namespace vt {

namespace {

// Names beyond this many give way to "…".
constexpr std::size_t kNamedLookups = 8;

size_t HashClass(const TGlyphClass *aClass, size_t aSeed)
{
    return aClass ? qHashRange(aClass->Glyphs().begin(), aClass->Glyphs().end(), aSeed) : aSeed;
}

size_t HashClasses(const TGlyphClassReferenceList &aClasses, size_t aSeed)
{
    // The seed runs through the classes in order, so the same classes in another sequence give
    // another hash.
    for (const auto &glyphClass : aClasses)
        aSeed = HashClass(glyphClass.get(), aSeed);
    return aSeed;
}

// What matching subtables share: their item count and, for the kinds a
// feature file repeats most, the glyphs of their items, which Matches
// compares by content.
size_t HashSubTable(const TAbstractFeatureSetLookupSub &aSub, size_t aSeed)
{
    aSeed = qHashMulti(aSeed, aSub.GetItemCount());
    // Subtables of other types add just their item count; the collisions this allows cost extra
    // Matches calls but no wrong group.
    if (const auto *simple = dynamic_cast<const TAbstractGSUBSimpleLookupSub *>(&aSub)) {
        for (const auto &item : simple->Items())
            aSeed = HashClasses(item->Output(), HashClasses(item->Input(), aSeed));
    } else if (const auto *pairs = dynamic_cast<const TGPOSPairLookupSub *>(&aSub)) {
        for (const auto &pair : pairs->Items())
            aSeed = HashClass(pair->ClassSecond(), HashClass(pair->ClassFirst(), aSeed));
    } else if (const auto *singles = dynamic_cast<const TGPOSSingleLookupSub *>(&aSub)) {
        for (const auto &single : singles->Items())
            aSeed = HashClass(single->GlyphClass(), aSeed);
    }
    return aSeed;
}

size_t HashLookup(const TAbstractFeatureSetLookup &aLookup)
{
    size_t seed = qHashMulti(0, aLookup.LookupKind(), aLookup.Flags(), quintptr(aLookup.FilterClass()),
                             aLookup.SubTables().Count());
    for (const auto &sub : aLookup.SubTables())
        seed = HashSubTable(*sub, seed);
    return seed;
}

QString Quoted(const TAbstractFeatureSetLookup *aLookup, QString (*aName)(const QString &))
{
    return u'"' + aName(aLookup->Name()) + u'"';
}

} // namespace

std::vector<TLookupGroup> GroupIdenticalLookups(const TFeatureSetLookupList &aLookups)
{
    // Per content hash the groups begun so far; a lookup joins the first
    // whose first lookup it matches. Lookups alike in hash but not in
    // content are rare, so the groups of a bucket are few.
    QHash<size_t, std::vector<std::size_t>> buckets;
    std::vector<std::vector<int>> groups;
    for (int i = 0; i < aLookups.Count(); ++i) {
        const TAbstractFeatureSetLookup &lookup = *aLookups[i];
        // The reference holds for this turn of the loop, since nothing else is inserted into
        // buckets before the next one.
        std::vector<std::size_t> &bucket = buckets[HashLookup(lookup)];
        // Comparing with the front lookup is enough, as each later member has matched it before
        // joining.
        const auto joined = std::find_if(bucket.begin(), bucket.end(), [&](std::size_t aGroup) {
            return aLookups[groups[aGroup].front()]->Matches(lookup);
        });
        if (joined != bucket.end()) {
            groups[*joined].push_back(i);
            continue;
        }
        bucket.push_back(groups.size());
        groups.push_back({i});
    }
    // This has to precede the sort, whose comparison reads the second member of each group.
    std::erase_if(groups, [](const std::vector<int> &aGroup) { return aGroup.size() < 2; });
    std::stable_sort(groups.begin(), groups.end(),
                     [](const std::vector<int> &a, const std::vector<int> &b) { return a[1] < b[1]; });
    std::vector<TLookupGroup> result;
    result.reserve(groups.size());
    for (const std::vector<int> &group : groups) {
        TLookupGroup &lookups = result.emplace_back();
        for (int i : group)
            lookups.push_back(aLookups[i]);
    }
    return result;
}

QString IdenticalLookupNames(const TLookupGroup &aGroup, QString (*aName)(const QString &))
{
    QStringList names;
    // Nine lookups are all named, eight and then the last. With ten, the ninth is left out: eight
    // names, "…", the tenth name and "(10 lookups)".
    const std::size_t shown = aGroup.size() > kNamedLookups + 1 ? kNamedLookups : aGroup.size() - 1;
    for (std::size_t i = 0; i < shown; ++i)
        names << Quoted(aGroup[i], aName);
    QString text = names.join(QStringLiteral(", "));
    if (shown + 1 < aGroup.size())
        text += QStringLiteral(", …");
    text += QStringLiteral(" and ") + Quoted(aGroup.back(), aName);
    if (shown + 1 < aGroup.size())
        text += QStringLiteral(" (%1 lookups)").arg(aGroup.size());
    return text;
}

} // namespace vt
